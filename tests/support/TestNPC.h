// The NPC actor made concrete for tests: the real NPC and brain with the parts only the civilian
// and soldier classes give answered from fields. Its brain handles an accepted stimulus by noting
// it (mvecThought) and answering mulThinkAnswer, or through mHandler when set; SetState and
// ReturnToDuty are noted and SetState sets the state and substate; InitOneAI runs InitState; its
// speech id and VIP marks are fields. With
// code 20 it stands for a soldier and with code 4 for a civilian where only the code counts; it
// answers the soldier queries (SoldierQueries) whatever its code, which AsSoldier asks only of
// code 20.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "tests/support/ElementDoubles.h"

namespace zrtest {

class TestNPC : public VLElementActorNPC, public SoldierQueries {
public:
    struct StateChange {
        VLaIState meState;
        VLsubstate meSubstate;
    };
    // A call to step out of a house and fight before its door.
    struct DoorFight {
        VLposition mSpot;
        uint16_t muwFacing;
        uint16_t muwDelay;
        VLElementActorHuman* mpOpponent;
    };

    static constexpr uint32_t kSoldier = 20;
    static constexpr uint32_t kCivilian = 4;
    // A lock bit of the brain that nothing in the world sets or releases (the busy lock follows
    // the actor, the characters' lock their strangles).
    static constexpr uint8_t kTestLock = 0x10;

    explicit TestNPC(uint32_t code = kSoldier, uint32_t camp = 0) : VLElementActorNPC(code, &mStatus), mulCamp(camp) {}

    VLElement* GetElement() override { return this; }

    // The human's parts.
    uint16_t GetConcussionHealingSpeed() const override { return muwConcussionHealingSpeed; }
    int16_t GetMaxLifePoints() override { return 100; }
    VLWeaponMaterial GetWeaponMaterial() const override { return VLWeaponMaterial(0); }
    VLArmorMaterial GetArmorMaterial() const override { return VLArmorMaterial(0); }
    uint32_t GetCamp() const override { return mulCamp; }
    bool IsAbleToFight() override { return mbAbleToFight; }
    bool IsAbleToHelp() override { return mbAbleToHelp; }

    // The brain's parts.
    bool SerializeExactlyThisAI(KXFile&) override { return true; }
    uint32_t LoadAttributesFromFile(KXFile&) override { return 0; }
    void SetState(VLaIState state, VLsubstate substate) override {
        mvecStates.push_back({state, substate});
        mState = state;
        mSubstate = substate;
    }
    void DisplayCharacterAttributes(KXDrawManager*, uint16_t&) override {}
    uint32_t Think(VLStimulus& stimulus) override { return ThinkOnFrame(stimulus); }
    void ReturnToDuty(uint16_t flags) override { mvecReturnsToDuty.push_back(flags); }
    // Sent before a house's door to fight: noted.
    void SendBeforeDoorToFight(VLposition spot, uint16_t facing, uint16_t delay, VLElementActorHuman* opponent) override {
        mvecDoorFights.push_back({spot, facing, delay, opponent});
    }
    // A soldier brain's attentive mode left: counted.
    void ClearAttentiveMode() override { ++mulClearAttentiveMode; }
    void ForgetAllNearbyCoins() override { ++mulForgetAllNearbyCoins; }
    // The searches asked of him: their radii.
    void SeekArea(VLposition, uint16_t radius, uint16_t, uint16_t) override { mvecSearchRadii.push_back(radius); }
    void InitOneAI() override {
        ++mulInitOneAI;
        mbInitStateResult = InitState();
    }
    void The16thFrame(uint8_t) override { mvecSixteenthFrames.push_back(UniversalFrame()); }
    // The voice and the VIP marks the civilian and soldier classes give.
    uint32_t GetSpeechID() override { return mulSpeechID; }
    bool IsVIP() const override { return mbVIP; }
    bool IsCivilianVIP() const override { return mbCivilianVIP; }

    // The stimuli the brain handled, after the gate.
    std::vector<VLStimulus> mvecThought;
    uint32_t mulThinkAnswer = 1;
    std::function<uint32_t(VLStimulus&)> mHandler;
    std::vector<StateChange> mvecStates;
    std::vector<uint16_t> mvecReturnsToDuty;
    std::vector<uint16_t> mvecSearchRadii;
    uint32_t mulClearAttentiveMode = 0;
    uint32_t mulForgetAllNearbyCoins = 0;
    std::vector<DoorFight> mvecDoorFights;
    // The universal frames of its sixteenth-frame work.
    std::vector<uint32_t> mvecSixteenthFrames;
    uint32_t mulInitOneAI = 0;
    bool mbInitStateResult = false;
    VLHumanStatus mStatus;
    uint16_t muwConcussionHealingSpeed = 0;
    uint32_t mulCamp = 0;
    uint32_t mulSpeechID = 0;
    bool mbVIP = false;
    bool mbCivilianVIP = false;
    // What the soldier class answers from his state; false, as a human answers, unless set.
    bool mbAbleToFight = false;
    bool mbAbleToHelp = false;

protected:
    uint32_t ThinkAccepted(VLStimulus& stimulus) override {
        mvecThought.push_back(stimulus);
        return mHandler ? mHandler(stimulus) : mulThinkAnswer;
    }
};

}  // namespace zrtest
