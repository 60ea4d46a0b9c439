// The soldier on the mission map: an NPC actor whose second base is the soldier brain
// (VLArtificialMalignity); both share one VLArtificialIntelligence. It reads its own mission
// record, takes its capacities and looks from its soldier profile of the design tables (its
// capacities scaled by the player's difficulty for the hostile camp), keeps an attentive (guard)
// stance, turns and walks astray when drunk, smells of apples after being hit by one, protects
// itself with a shield, stands in line beside its neighbours, and carries out the brain's soldier
// commands: stances, looks sidewards, escaping wasps, picking up money, drinking ale, the bow.
//
// One header; one source file per concern: construction, the profile's queries, the record and
// the world's questions (VLElementActorSoldier.cpp), the orders (_Orders), the frame, wounds,
// shield and neighbours (_Body), the mouse (_Mouse).
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"

class VLHumanStatus;

class VLElementActorSoldier : public VLElementActorNPC, public VLArtificialMalignity, public VLSoldierInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementActorSoldier.cpp";

    static constexpr uint32_t kCode = 20;
    // The soldier's master code (the civilian's is 0x102): no save rebuilds a soldier, who comes
    // from the mission file only.
    static constexpr uint16_t kMasterCode = 0x103;
    // The apple smell's length, in frames, and its map marker.
    static constexpr uint32_t kAppleSmellFrames = 1500;
    static constexpr uint32_t kAppleTitbit = 13;
    // The four bytes of the voice whose special remark comes late in its animation.
    static constexpr uint32_t kLateVoice =
        static_cast<uint32_t>('L') << 24 | static_cast<uint32_t>('H') << 16 | static_cast<uint32_t>('D') << 8 |
        static_cast<uint32_t>('S');

    // Code 20 and master code 0x103, no status until the record gives a profile; green and
    // counted; apple smell none.
    VLElementActorSoldier();
    ~VLElementActorSoldier() override;

    // The maker the mission loader calls for each soldier record.
    static VLElement* Make();

    // The element, the actor, the human --------------------------------------------------------
    void InitializeFromProtoStream(KXFile&) override {}
    // The record (fields 1 to 19): profile, looks, place, the initial action, the script.
    void InitializeFromMissionStream(KXFile& file) override;
    // The NPC's part, then the tag and the apple smell (_Save.cpp); the profile and the rest of the
    // record come from the mission.
    bool Serialize(KXFile& file) override;
    void SendCondolationCard(VLSequenceElement* element) override;
    void Kill(VLElement* killer) override;
    bool Hourglass() override;
    void Translate(VLSequenceElement* element, VLcommand command) override;
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override;
    bool MakeActionTransition(uint32_t flags, VLSequenceElement* element) override;
    bool MakePostureTransition(uint32_t flags, VLSequenceElement* element) override;
    bool MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element) override;
    uint32_t Execute(VLOrder* order) override;
    VLpriority DeterminePriority(VLSequenceElement* element) override;
    // A drunk soldier's walk wanders.
    void PostProcessPath(VLSequenceElementMovement* movement) override;
    void GetWounded(uint32_t damage, VLElement* by) override;
    uint16_t GetConcussionHealingSpeed() const override;
    int16_t GetMaxLifePoints() override;
    bool IsHeavy() const override;
    bool IsRider() const override;
    bool IsVIP() const override;
    void UpdateShield() override;
    bool IsHurtableByArrow(const VLElementArrow* arrow) const override;
    VLWeaponMaterial GetWeaponMaterial() const override;
    VLArmorMaterial GetArmorMaterial() const override;
    bool IsAbleToFight() override;
    bool IsAbleToHelp() override;
    uint16_t GetFightingAbility() const override;
    uint16_t GetShootingAbility() const override;
    uint16_t GetEndurance() const override;
    uint32_t GetCamp() const override;
    bool IsInLineFormation() const override;
    VLElementActorHuman* GetLeftCombatNeighbour() override { return mpLeftCombatNeighbour; }
    VLElementActorHuman* GetRightCombatNeighbour() override { return mpRightCombatNeighbour; }
    void SetLeftCombatNeighbour(VLElementActorHuman* human) override { mpLeftCombatNeighbour = human; }
    void SetRightCombatNeighbour(VLElementActorHuman* human) override { mpRightCombatNeighbour = human; }
    void UpdateLeftCombatNeighbour(VLElementActorHuman* human) override;
    void UpdateRightCombatNeighbour(VLElementActorHuman* human) override;
    bool IsSoldierObservingSwordfight() const override;
    // EVENT-SWORDSTRIKE about the opponent to the brain.
    void WarnForStrike(VLElementActorHuman* opponent) override;
    // EVENT-DOOR-COMBAT with the place, the two numbers and the opponent to the brain.
    void SendBeforeDoorToFight(VLposition position, uint16_t first, uint16_t second,
                               VLElementActorHuman* opponent) override;
    uint32_t GetSpeechID() override;

    // The mouse (_Mouse.cpp): the soldier as the target of an attack, then the NPC's rules ---------
    // Focus 5 (the selection rule's use) and 15 (strangling) are the soldier's own.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // A live, conscious soldier without a scroll shows the attack cursor (64, outlined; 35 without
    // outline for a VIP the hero alone may fight) and asks for his double status bar.
    VLChange* MouseFocus(VLPCInterface* selected) override;
    // A VIP refuses any character but the hero (who says so); a live, conscious enemy without a
    // scroll is attacked (across a table when it stands between them); else the NPC's rules.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) override;

    // The world's questions (VLSoldierInterface) --------------------------------------------------
    VLElement* GetElement() override { return this; }
    uint16_t GetRank() const override;
    const VLSoldierProfile* GetSoldierProfile() const override { return mpProfile; }
    uint32_t GetSoldierFlags() const override;
    bool IsCombatTrainer() const override { return mbCombatTrainer; }
    void MakeBadSwordstrikeExperience(VLcommand command, bool flag) override;
    bool IsInStance() const override { return mbAttentiveStance; }
    void PassHouseDoor(bool entering) override { VLArtificialMalignity::PassHouseDoor(entering); }
    // On: the marker (once) and 1500 frames of smell; off: none.
    void SetAppleSmell(bool smell) override;
    uint16_t GetAppleSmell() const override { return static_cast<uint16_t>(mulAppleSmell); }
    bool IsChasedByWasp() const override { return mbChasedByWasp; }
    void SetChasedByWasp(bool chased) override { mbChasedByWasp = chased; }
    // The reserve rank.
    uint16_t GetCompanyNumber() const override { return muwReserveRank; }

    // The soldier's own operations ------------------------------------------------------------------
    // The stance wanted; a change launches the command that takes or leaves it.
    void SetAttentiveMode(bool on, bool animated);
    // A slow turn (speed 2) for a turn of 3 to 13 sectors, else speed 5.
    void TurnDrunken();
    void SetOutlineColors();

    // The script natives are static members of every actor: the brain's operations of the same
    // names are named here.
    using VLArtificialMalignity::SetState;
    using VLArtificialMalignity::Think;
    using VLElementActorNPC::Face;
    using VLElementActorNPC::SetAIState;

    // Frames of apple smell left.
    uint32_t mulAppleSmell = 0;
    // A wasp chases him (the wasps set and clear it; not saved).
    bool mbChasedByWasp = false;
    // The wandering passes of the drunk's last walk.
    uint16_t muwWanderingPasses = 0;

private:
    // The execution of the soldier's own animations; false for the NPC's.
    bool ExecuteSoldier(VLOrder* order, uint32_t& result);
    // The walks and turns of the stance, a drunk's walk, the sprint (294), the gallop's loop
    // reports (10), the sword's guard (52) and the sword charge (156); false for the NPC's.
    bool ExecuteMoving(VLOrder* order, uint32_t& result);
    // The current element follows another element (a seek).
    bool IsFollowing() const;
    // One step of a moving order: a seek's step when the element follows another, else a turn
    // (the drunk's when `drunken`) and a motion step at `speed`, or at the element's speed factor
    // when `speed` is negative.
    int32_t MoveStep(VLOrder* order, VLanimation animation, uint32_t method, bool drunken = false,
                     float speed = -1.0f);
    // The charge at the brain's target, ending in a sword fight when he is in reach on arrival.
    int32_t ExecuteSwordCharge(VLOrder* order);
    // The stance: launches (level 1) an element of the command for the soldier.
    void LaunchOwnCommand(VLcommand command);
    // Both brain messages.
    void TellBrain(VLStimulus stimulus);

    std::unique_ptr<VLHumanStatus> mpOwnStatus;
};
