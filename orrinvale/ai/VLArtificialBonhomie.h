// The civilian's brain: what townsfolk, children, beggars and VIPs do on top of the brain every NPC
// shares (VLArtificialIntelligence, a virtual base, so that the civilian actor holds one brain). A
// civilian who sees an enemy of its camp stops, stares a moment and runs to the nearest soldier of
// its camp able to fight, tells him and points the way, or, without such a soldier, cries for
// help and flees; a body or a cry of pain does the same; a friend is admired; a fight or a panic
// makes it flee; a child chased after an apple runs off in zigzags; a beggar asks for alms now and
// then and keeps quiet for a while after being paid. The route, the post, patrols, macros, timers
// and the think gate are the shared brain's.
//
// The brain is the second base of the civilian actor (VLElementActorCivilian) and never stands
// alone: it reaches its body through Civilian().
//
// One header; one source file per concern: construction, the think frame and the alerting and
// unexpected events (VLArtificialBonhomie.cpp), the expected events (_Expected), the search for a
// soldier and the child's flight (_Alert), the lifecycle (_Lifecycle), the save record (_Save).
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLArtificialIntelligence.h"

class VLElementActorCivilian;

class VLArtificialBonhomie : public virtual VLArtificialIntelligence {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLartificialbonhomie";

    // AlertSoldier's flag: the second search, with the path test.
    static constexpr uint16_t AlertWithPathTest = 0x2;
    // A fleeing civilian cries for help at most this often between two returns to duty.
    static constexpr uint16_t kMostHelpCries = 7;
    // The chances to beg a paid beggar skips.
    static constexpr uint16_t kPaidBeggarSilence = 3;

    // DEFAULT, reaction word 2; started, may go away.
    VLArtificialBonhomie();
    ~VLArtificialBonhomie() override;

    // The shared brain's virtual operations ------------------------------------------------------
    void ReturnToDuty(uint16_t flags) override;
    void SetState(VLaIState state, VLsubstate substate) override;
    // The record word, the reaction word (its low 7 bits: 0, 1, 2, 3 give 0, 1, 3, 4) and the
    // blood alcohol: 6 bytes. No mission reader calls it.
    uint32_t LoadAttributesFromFile(KXFile& file) override;
    void InitOneAI() override;
    void The16thFrame(uint8_t phase) override;
    bool SerializeExactlyThisAI(KXFile& file) override;
    uint32_t Think(VLStimulus& stimulus) override;
    void DontGoAway(bool stay) override { mbMayGoAway = !stay; }
    void DisplayCharacterAttributes(KXDrawManager*, uint16_t&) override {}
    // A beggar's begging, and the remark of a civilian playing animation 250; on phase 0 only.
    void RandomSpeech(uint8_t phase) override;

    // The handlers ---------------------------------------------------------------------------------
    uint32_t ThinkAlertingEvent(VLStimulus& stimulus);
    uint32_t ThinkUnexpectedEvent(VLStimulus& stimulus);
    uint32_t ThinkExpectedEvent(VLStimulus& stimulus);
    void EventViewStandardProcedure(VLElementActorHuman* human);
    void EventHearStandardProcedure(VLnoise& noise);
    void EventSeesBodyStandardProcedure(VLElementActorHuman* body);
    void EventSeesObjectStandardProcedure(VLElementObject*) {}

    // Sends the civilian to the nearest calm soldier of its camp able to fight (AlertWithPathTest:
    // only those it can reach); false when there is none, or when a soldier of its camp it sees
    // already fights or flees.
    bool AlertSoldier(VLposition position, uint16_t flags);
    // A chased child's destination: straight away from the chaser give or take two directions,
    // as far as the grid lets it run in a straight line (300 down to 20); false when nowhere.
    bool ProposeGoodAppleChaseFleeDestination(VLposition& out);

    // Fields, in the order of the class ------------------------------------------------------------
    // Cleared by InitOneAI; kept and saved for whoever reads it.
    bool mbStartFlag = true;
    // An element kept with the brain; saved.
    VLElement* mpSavedElement = nullptr;
    bool mbMayGoAway = true;
    // The 32-bit word LoadAttributesFromFile reads; nothing else reads it.
    uint32_t mulRecordWord = 0;
    // The random speeches a paid beggar still skips.
    uint16_t muwBeggarSilence = 0;
    // The cries for help since the last return to duty.
    uint16_t muwHelpCries = 0;

protected:
    VLElementActorCivilian& Civilian();
    const VLElementActorCivilian& Civilian() const;
    uint32_t ThinkAccepted(VLStimulus& stimulus) override;

private:
    // The alerting run's arrival (substate 142), the child's runs (225, 226).
    void ReachSoldier();
    void ChildRun();
    void ChildSupplementalRun();
    // Faces the element's place at the height of its sprite.
    void FaceElement(VLElement* element);
    // Panics away from the event position, or from the element's place (8 runs, red).
    void PanicAwayFromEvent();
    // The soldier the civilian alerts takes its call (CALL-ALERT, or CALL-REPORT); his answer.
    uint32_t Call(VLElementActorNPC* soldier, VLstimulusType type);
    // One pass of AlertSoldier: the calm soldier of its camp nearest in cost, or none.
    VLElementActorNPC* FindSoldierToAlert(bool pathTest);
    // Forgets the soldiers it watches.
    void ForgetSoldierDetectables();
};
