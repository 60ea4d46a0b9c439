// Element doubles. TestElement is a concrete element of any code whose abstract slots answer
// settable values and count their calls (AnsweringElement gives the same slots to other element
// classes). TestActor is the actor core itself, with only the slots every element class leaves
// abstract filled (ConcreteElement); TestHuman is the human actor with its life, ammunition,
// materials and the kind queries of the NPC classes from small tables, and TestPC and TestSoldier
// are humans of those kinds. The query doubles answer the queries of one kind from public fields
// and record what they are told (an NPC's brain records its stimuli, remarks and the enemies it
// forgets); a test element of that kind mixes them in (the actor doubles of the command pipeline
// do the same), so that AsHuman, AsPC, AsNPC, AsSoldier, AsMobile and AsScenery find them. Making
// an element needs a sprite factory (ScriptedSprite::Install).
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLAnimalInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/elements/VLObjectInterface.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

namespace zrtest {

// The slots that every element class leaves abstract (focus, drawing, reading from the level
// files), answering settable values, over any element class.
template <typename Base>
class ConcreteElement : public Base {
public:
    using Base::Base;

    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return mbFocusable; }
    VLChange* Refresh(uint32_t, float, const KXGeoBoundingBox2D&, uint32_t) override {
        ++mulRefreshes;
        return &this->mChange;
    }
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}

    bool mbFocusable = false;
    uint32_t mulRefreshes = 0;
};

// The abstract slots of an element, and its mouse and per-frame slots besides, answering
// settable values and counting their calls, over any element class (VLElement, or a kind whose
// own slots are still abstract).
template <typename Base>
class AnsweringElement : public ConcreteElement<Base> {
public:
    using ConcreteElement<Base>::ConcreteElement;

    VLChange* MouseFocus(VLPCInterface*) override { return &this->mChange; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return mbTakesClicks; }
    bool Hourglass() override {
        ++mulHourglasses;
        return mbHourglassResult;
    }

    bool mbTakesClicks = false;
    bool mbHourglassResult = true;
    uint32_t mulHourglasses = 0;
};

class TestElement : public AnsweringElement<VLElement> {
public:
    explicit TestElement(uint32_t code, bool undiscovered = false) : AnsweringElement(code, undiscovered) {}
};

// The element a query double is mixed into.
template <typename Query>
class ElementQueries : public Query {
public:
    VLElement* GetElement() override { return dynamic_cast<VLElement*>(this); }
};

// A line a character says (HeroSpeaking).
struct SpokenLine {
    uint16_t muwLine, muwFirst, muwSecond;
};

// The archer's side of a human double: its pending shots a flag that ClearShootList clears, and
// the aims it is asked for noted.
template <typename Base>
class ArcherAnswers : public Base {
public:
    using Base::Base;

    bool HasPendingShots() const override { return mbPendingShots; }
    bool ClearShootList() override {
        const bool had = mbPendingShots;
        mbPendingShots = false;
        return had;
    }
    void AimWithBowAt(const KXGeoPoint3D& target) override { mvecAims.push_back(target); }

    bool mbPendingShots = false;
    std::vector<KXGeoPoint3D> mvecAims;
};

class HumanQueries : public ArcherAnswers<ElementQueries<VLHumanInterface>> {
public:
    uint32_t GetCamp() const override { return mulCamp; }
    bool IsVIP() const override { return mbVIP; }
    int16_t GetLifePoints() const override { return mwLifePoints; }
    bool IsConcussed() const override { return mbConcussed; }
    bool IsSwordfighting() const override { return mbSwordfighting; }
    bool IsBlockingDoor() const override { return mbBlockingDoor; }
    void HeroSpeaking(uint16_t line, uint16_t first, uint16_t second) override {
        mvecSpoken.push_back({line, first, second});
    }
    void ComputeFeetPoint(KXGeoPoint3D& point) const override { point = mFeet; }
    void ComputeEyesPoint(KXGeoPoint3D& point, VLposture) const override { point = mEyes; }
    void ComputeBeltPoint(KXGeoPoint3D& point) const override { point = mBelt; }
    void RefreshProducedNoise() override { ++mulNoiseRefreshes; }
    bool IsRider() const override { return mbRider; }
    VLElement* GetCarrier() const override { return mpCarrier; }
    void UpdateRoll() override { ++mulRollUpdates; }
    uint16_t GetConcussion() const override { return muwConcussion; }
    bool CanHaveUnconsciousStars() const override { return mbStarsShown; }
    void ComputeStarsPoint(KXGeoPoint3D& point) const override { point = mStars; }
    bool IsOutOfOrder() const override { return mbOutOfOrder; }

    uint32_t mulCamp = 0;
    bool mbVIP = false;
    int16_t mwLifePoints = 100;
    bool mbConcussed = false;
    bool mbSwordfighting = false;
    bool mbBlockingDoor = false;
    std::vector<SpokenLine> mvecSpoken;
    uint32_t mulRollUpdates = 0;
    KXGeoPoint3D mFeet, mEyes, mBelt;
    uint32_t mulNoiseRefreshes = 0;
    bool mbRider = false;
    VLElement* mpCarrier = nullptr;
    uint16_t muwConcussion = 0;
    bool mbStarsShown = false;
    KXGeoPoint3D mStars;
    bool mbOutOfOrder = false;
};

// A seek handed to a character, as the tests compare it: the interaction's command, actor and
// target, then the seek's run flag, reach, map marker and movement flags.
struct SeekFields {
    uint32_t command;
    const VLElement* actor;
    const VLElement* target;
    bool run;
    uint32_t reach;
    uint16_t marker;
    uint32_t movementFlags;

    bool operator==(const SeekFields& other) const;
};
std::ostream& operator<<(std::ostream& out, const SeekFields& seek);

class PCQueries : public ElementQueries<VLPCInterface> {
public:
    bool IsReinforcementTime() override { return mbReinforcementTime; }
    bool IsInComa() const override { return mbInComa; }
    bool CanExecuteCommands(bool, bool) override { return mbCanExecuteCommands; }
    void ResetComa() override { mbInComa = false; }
    VLElement* GetGuard() const override { return mpGuard; }
    bool IsCharacterActive() const override { return mbCharacterActive; }
    void SetCharacterActive(bool active) override { mbCharacterActive = active; }
    bool IsEnabled() const override { return mbEnabled; }
    void SetEnabled(bool enabled) override { mbEnabled = enabled; }
    bool IsSelectable() const override { return mbSelectable; }
    bool HasAction(VLaction action) const override { return action < 32 && (mulActions >> action & 1) != 0; }
    VLaction GetAction(uint16_t slot) const override { return slot < 3 ? maeSlotActions[slot] : VLaction(0); }
    uint32_t GetActionIndex(VLaction action) const override {
        for (uint32_t slot = 0; slot < 3; ++slot) {
            if (maeSlotActions[slot] == action) return slot;
        }
        return action == 13 ? GetActionIndex(VLaction(14)) : 0xFFFFFFFF;
    }
    bool IsActionSlotDisabled(uint16_t slot) const override { return slot < 3 && mabSlotDisabled[slot]; }
    void DisableAction(uint32_t slot) override {
        if (slot < 3) mabSlotDisabled[slot] = true;
    }
    void SetCurrentAction(VLaction action) override { meCurrentAction = action; }
    void RestartOutlineBlink() override { ++mulOutlineBlinkRestarts; }
    void ShowSelection(const KXGeoBoundingBox2D&, float) override { ++mulSelectionsShown; }
    bool HasContextualAction(VLaction action) const override {
        return action < 32 && (mulContextualActions >> action & 1) != 0;
    }
    uint16_t GetAmmoAmount(VLaction action) const override { return action < 32 ? mauwAmmunitionCarried[action] : 0; }
    uint16_t GetMaximalAmmoAmount(VLaction action) const override {
        return action < 32 ? mauwMaximalAmmunition[action] : 0;
    }
    uint16_t GetBeamMeIndex() const override { return muwBeamMeIndex; }
    VLPCDescription* GetDescription() const override { return mpDescription; }
    const VLCharacterProfile* GetCharacterProfile() const override { return mpProfile; }
    VLteleportEffect& GetTeleportEffect() override { return mTeleportEffect; }
    VLElement* GetCarryingLink(uint32_t link) const override { return link < 2 ? mapCarried[link] : nullptr; }
    VLPortraitInterface* GetPortrait() const override { return mpPortrait; }
    VLElement* GetCarriedBody() const override { return mpCarriedBody; }
    uint32_t GetProductionZone() const override { return mulProductionZone; }
    void SetProductionZone(uint32_t zone) override { mulProductionZone = zone; }
    bool IsOrrin() const override { return mbOrrin; }
    VLaction GetCurrentAction() const override { return meCurrentAction; }
    void SetActionToRestore(VLaction action) override { meActionToRestore = action; }
    void DisableAllActionsTemp() override { mvecQuickCalls.push_back("disable"); }
    void EnableAllActionsTemp() override { mvecQuickCalls.push_back("enable"); }
    bool IsQuickActionInUse(uint16_t slot) const override { return slot < 3 && mabQuickActionInUse[slot]; }
    void StartQuickAction(uint16_t slot) override { mvecQuickCalls.push_back("start " + std::to_string(slot)); }
    void AbortQuickAction(uint16_t slot) override { mvecQuickCalls.push_back("abort " + std::to_string(slot)); }
    void DoTetris(uint16_t slot) override { mvecQuickCalls.push_back("tetris " + std::to_string(slot)); }
    void SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) override;
    void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker) override {
        mvecStored.push_back({kind, slot, marker, nullptr, 0, nullptr, nullptr});
    }
    void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker, VLElement* element,
                                uint16_t clickCode) override {
        mvecStored.push_back({kind, slot, marker, element, clickCode, nullptr, nullptr});
    }
    void SetReinforcementCountdown(uint16_t frames) override { muwReinforcementCountdown = frames; }
    void AppendPostureRecovery(VLSequence*) override { ++mulPostureRecoveries; }
    void DisplayInterface(bool force) override { mvecInterfaceShown.push_back(force); }
    void HideInterface(bool force) override { mvecInterfaceHidden.push_back(force); }
    // Keeps the slot and takes its slot number, place, layer, sector and facing.
    void InitializeFromTemplate(VLbeamMe& slot) override;
    // Noted (the double owns the interaction from then on).
    void AddInteractionWithSeek(VLSequenceElementInteraction* interaction, bool run, uint32_t reach,
                                uint16_t markerValue, bool, bool, uint32_t movementFlags) override {
        mvecSeeks.push_back({interaction, run, reach, markerValue, movementFlags});
    }
    // Noted (the double owns the sequence from then on).
    void AddSequenceWithSeek(VLSequence* sequence, bool run, uint32_t reach, uint16_t markerValue,
                             VLElementActorHuman* npc, bool warn) override {
        mvecSequenceSeeks.push_back({sequence, run, reach, markerValue, npc, warn});
    }
    bool IsInRangeForProjectile(VLobjectType type, KXGeoPoint3D&, VLElement*) const override {
        return type < 32 && (mulInRangeTypes >> type & 1) != 0;
    }
    uint16_t CalculateShootingLevel(VLElement*, const KXGeoPoint2D&, uint16_t, bool night) override {
        mvecShootingLevelNights.push_back(night);
        return muwShootingLevel;
    }
    void MakeFastQA(uint16_t slot) override { mvecFastSlots.push_back(slot); }
    uint32_t GetFightingResourceForCharacter() const override { return mulFightingResource; }
    uint32_t GetQuickActionMarker(uint16_t slot) const override { return slot < 3 ? maulQuickActionMarkers[slot] : 0xFFFFFFFF; }
    bool WasDrawnOnScreen() const override { return mbDrawnOnScreen; }

    // The slots MakeFastQA hurried; the sword's picture; the markers of the quick-action slots;
    // drawn on the screen at its last drawing.
    std::vector<uint16_t> mvecFastSlots;
    uint32_t mulFightingResource = 0;
    uint32_t maulQuickActionMarkers[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    bool mbDrawnOnScreen = true;
    bool mbReinforcementTime = false;
    // The forces of the HideInterface calls, and the slots of the InitializeFromTemplate calls.
    std::vector<bool> mvecInterfaceHidden;
    // The forces of the DisplayInterface calls.
    std::vector<bool> mvecInterfaceShown;
    std::vector<VLbeamMe> mvecTemplates;
    uint32_t mulSelectionsShown = 0;
    bool mbInComa = false;
    bool mbCanExecuteCommands = true;
    VLElement* mpGuard = nullptr;
    bool mbCharacterActive = true;
    bool mbEnabled = true;
    bool mbSelectable = true;
    // Bit a: the action a.
    uint32_t mulActions = 0;
    // The actions of the profile's three slots, and the slots disabled.
    VLaction maeSlotActions[3] = {VLaction(0), VLaction(0), VLaction(0)};
    bool mabSlotDisabled[3] = {false, false, false};
    VLaction meCurrentAction = VLaction(0);
    uint32_t mulOutlineBlinkRestarts = 0;
    uint32_t mulContextualActions = 0;
    // The ammunition of each action (0 to 31) carried (TestPC answers its human's instead), and the
    // most the character may carry.
    uint16_t mauwAmmunitionCarried[32] = {};
    uint16_t mauwMaximalAmmunition[32] = {};
    uint16_t muwBeamMeIndex = 0;
    VLPCDescription* mpDescription = nullptr;
    const VLCharacterProfile* mpProfile = nullptr;
    VLteleportEffect mTeleportEffect;
    VLElement* mapCarried[2] = {nullptr, nullptr};
    VLPortraitInterface* mpPortrait = nullptr;
    VLElement* mpCarriedBody = nullptr;
    uint32_t mulProductionZone = 12;
    bool mbOrrin = false;
    VLaction meActionToRestore = VLaction(0);
    bool mabQuickActionInUse[3] = {false, false, false};
    // "start 1", "abort 0", "tetris 2", "disable", "enable", in call order.
    std::vector<std::string> mvecQuickCalls;
    // A quick action stored: kind 0 for two sequences (owned by the double from then on).
    struct Stored {
        VLquickitos meKind;
        uint16_t muwSlot;
        uint32_t mulMarker;
        VLElement* mpElement;
        uint16_t muwClickCode;
        VLSequence* mpMain;
        VLSequence* mpSecond;
    };
    std::vector<Stored> mvecStored;
    uint16_t muwReinforcementCountdown = 0;
    uint32_t mulPostureRecoveries = 0;
    // The seeks handed over (the interactions owned by the double).
    struct Seek {
        VLSequenceElementInteraction* mpInteraction;
        bool mbRun;
        uint32_t mulReach;
        uint16_t muwMarkerValue;
        uint32_t mulMovementFlags;

        SeekFields Fields() const;
    };
    std::vector<Seek> mvecSeeks;
    // The sequences handed over with their seeks (owned by the double, as the real character owns
    // them from the hand-over on: ForgetSequenceSeeks deletes them, as it drops a held sequence).
    struct SequenceSeek {
        VLSequence* mpSequence;
        bool mbRun;
        uint32_t mulReach;
        uint16_t muwMarkerValue;
        VLElementActorHuman* mpNPC;
        bool mbWarn;
    };
    std::vector<SequenceSeek> mvecSequenceSeeks;
    void ForgetSequenceSeeks();
    // Bit t: a throw of object type t is in range.
    uint32_t mulInRangeTypes = 0;
    // The shooting level answered, and the night flag of each question.
    uint16_t muwShootingLevel = 0;
    std::vector<bool> mvecShootingLevelNights;

    PCQueries() = default;
    ~PCQueries() override;
    PCQueries(const PCQueries&) = delete;
    PCQueries& operator=(const PCQueries&) = delete;
};

class NPCQueries : public ElementQueries<VLNPCInterface> {
public:
    struct Remark {
        VLremark meRemark;
        uint16_t muwValue;
    };

    void SetViewStatus(uint8_t status) override { mvecViewStatus.push_back(status); }
    uint32_t GetMoney() const override { return mulMoney; }
    void SetMoney(uint32_t money) override { mulMoney = money; }
    uint32_t Think(VLStimulus& stimulus) override {
        mvecStimuli.push_back(stimulus);
        return mulThinkAnswer;
    }
    void Say(VLremark remark, uint16_t value) override { mvecRemarks.push_back({remark, value}); }
    void SetEmoticon(VLemoticonType emoticon) override { meEmoticon = emoticon; }
    bool IsScriptLockedAI() const override { return mbScriptLocked; }
    void NonScriptLockAI(uint8_t level) override { mucNonScriptLock = level; }
    uint8_t GetBrainFlags() const override { return mucBrainFlags; }
    void SetBrainFlags(uint8_t flags) override { mucBrainFlags = flags; }
    void SetRestoreDetectableObjects(bool restore, bool next) override {
        mbRestoreDetectables = restore;
        mbRestoreDetectablesNext = next;
    }
    uint32_t GetReactionAttribute() const override { return mulReaction; }
    void SetReactionAttribute(uint32_t reaction) override { mulReaction = reaction; }
    VLElement* GetCurrentEnemy() const override { return mpCurrentEnemy; }
    uint32_t GetAlertLevel() const override { return mulAlertLevel; }
    bool IsDetecting(VLElement* element) override { return Detects(element); }
    bool IsDetecting180Degrees(VLElement* element) override { return Detects(element); }
    void BlinkEnemy(VLElementActorHuman* enemy) override { mvecBlinked.push_back(enemy); }
    bool IsStatusBarShown() const override { return mbStatusBarShown; }
    void ShowDoubleStatusBar() override { ++mulDoubleStatusBarRequests; }
    bool IsBeggar() const override { return mbBeggar; }
    bool CanGiveMoneyToBeggar(VLElementActorHuman*) override { return mbGivesMoney; }
    void GiveMoneyToBeggar(VLElementActorHuman* beggar) override { mvecGivenTo.push_back(beggar); }
    bool IsCivilianVIP() const override { return mbCivilianVIP; }
    uint32_t GetDeafness() const override { return mulDeafness; }
    void DisplayLog() override { ++mulLogsShown; }

    std::vector<uint8_t> mvecViewStatus;
    uint32_t mulMoney = 0;
    // The brain: what it was told and said, and its answers.
    std::vector<VLStimulus> mvecStimuli;
    std::vector<Remark> mvecRemarks;
    uint32_t mulThinkAnswer = 1;
    VLemoticonType meEmoticon = VLemoticonType(0);
    bool mbScriptLocked = false;
    uint8_t mucNonScriptLock = 0;
    uint8_t mucBrainFlags = 0;
    bool mbRestoreDetectables = false;
    bool mbRestoreDetectablesNext = false;
    uint32_t mulReaction = 0;
    VLElement* mpCurrentEnemy = nullptr;
    uint32_t mulAlertLevel = 0;
    // What it detects, and the enemies it forgot.
    std::vector<VLElement*> mvecDetected;
    std::vector<VLElementActorHuman*> mvecBlinked;
    bool mbStatusBarShown = false;
    uint32_t mulDoubleStatusBarRequests = 0;
    bool mbBeggar = false;
    bool mbGivesMoney = false;
    std::vector<VLElementActorHuman*> mvecGivenTo;
    bool mbCivilianVIP = false;
    uint32_t mulDeafness = 0;
    uint32_t mulLogsShown = 0;

private:
    bool Detects(VLElement* element) const {
        return std::find(mvecDetected.begin(), mvecDetected.end(), element) != mvecDetected.end();
    }
};

class SoldierQueries : public ElementQueries<VLSoldierInterface> {
public:
    struct Experience {
        VLcommand meCommand;
        bool mbFlag;
    };

    uint16_t GetRank() const override { return muwRank; }
    const VLSoldierProfile* GetSoldierProfile() const override { return mpSoldierProfile; }
    uint32_t GetSoldierFlags() const override { return mulSoldierFlags; }
    bool IsCombatTrainer() const override { return mbCombatTrainer; }
    void MakeBadSwordstrikeExperience(VLcommand command, bool flag) override {
        mvecBadStrikes.push_back({command, flag});
    }
    bool IsInStance() const override { return mbStance; }
    void PassHouseDoor(bool entering) override { mvecHouseDoors.push_back(entering); }
    // The smell lasts 100 updates of the real soldier; the double keeps the counter as set.
    void SetAppleSmell(bool smell) override { muwAppleSmell = smell ? 100 : 0; }
    uint16_t GetAppleSmell() const override { return muwAppleSmell; }
    bool IsChasedByWasp() const override { return mbChasedByWasp; }
    uint16_t GetCompanyNumber() const override { return muwCompanyNumber; }
    void SetChasedByWasp(bool chased) override { mbChasedByWasp = chased; }

    uint16_t muwRank = 0;
    const VLSoldierProfile* mpSoldierProfile = nullptr;
    uint32_t mulSoldierFlags = 0;
    bool mbCombatTrainer = false;
    std::vector<Experience> mvecBadStrikes;
    bool mbStance = false;
    std::vector<bool> mvecHouseDoors;
    uint16_t muwAppleSmell = 0;
    bool mbChasedByWasp = false;
    uint16_t muwCompanyNumber = 0;
};

class AnimalQueries : public ElementQueries<VLAnimalInterface> {
public:
    VLspecies GetSpecies() const override { return meSpecies; }

    VLspecies meSpecies = VLspecies(0);
};

class MobileQueries : public ElementQueries<VLMobileInterface> {
public:
    MobileQueries();
    ~MobileQueries() override;

    bool IsStopped() const override { return mbStopped; }
    uint32_t GetPartCount() const override { return static_cast<uint32_t>(mvecParts.size()); }
    VLElement* GetPart(uint32_t index) const override { return index < mvecParts.size() ? mvecParts[index] : nullptr; }
    const VLSector& GetFootprint() const override { return *mpFootprint; }
    const KXGeoBoundingBox2D& GetBounds() const override { return mboxBounds; }
    const KXArray<VLSightObstacle*>& GetObstacles() const override { return marrayObstacles; }
    const KXArray<VLRepulsivePoint*>& GetRepulsivePoints() const override { return marrayRepulsivePoints; }
    const KXArray<VLRepulsiveLine*>& GetRepulsiveLines() const override { return marrayRepulsiveLines; }
    void InitializeSound() override { ++mulSoundStarts; }

    bool mbStopped = false;
    std::vector<VLElement*> mvecParts;
    VLSector* mpFootprint;
    KXGeoBoundingBox2D mboxBounds;
    // Not owned.
    KXArray<VLSightObstacle*> marrayObstacles;
    KXArray<VLRepulsivePoint*> marrayRepulsivePoints;
    KXArray<VLRepulsiveLine*> marrayRepulsiveLines;
    uint32_t mulSoundStarts = 0;
};

class ObjectQueries : public ElementQueries<VLObjectInterface> {
public:
    float GetRadius() const override { return mfRadius; }
    float mfRadius = 0.0f;
};

class SceneryQueries : public ElementQueries<VLSceneryInterface> {
public:
    const KXGeoPolyLine2DArray& GetMask() const override { return mMask; }
    bool IsElementBehind(const VLElement* element) const override {
        for (const VLElement* behind : mvecBehind) {
            if (behind == element) {
                return true;
            }
        }
        return false;
    }

    KXGeoPolyLine2DArray mMask;
    std::vector<const VLElement*> mvecBehind;
};

// An actor of the actor core (code 0 by default): it overrides nothing of the actor's own.
class TestActor : public ConcreteElement<VLElementActor> {
public:
    explicit TestActor(uint32_t code = 0, bool undiscovered = false) : ConcreteElement(code, undiscovered) {}
};

// A human on the human actor, of the kind its code names (TestPC, TestSoldier, TestCivilian):
// life, ammunition (by action, 0 to 30), materials and the speed of concussion healing from its
// fields, and the kind queries that the NPC classes answer (camp, VIP, rider, heavy, fighting and
// shooting ability, endurance, blood alcohol, line formation) likewise. It records the lines it
// says and counts its cries of pain. Its skills record is its own.
class TestHuman : public ConcreteElement<VLElementActorHuman> {
public:
    explicit TestHuman(uint32_t code, bool blip = false) : ConcreteElement(code, blip, &mStatus) {}
    // The human's own rules, not the settable answer.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override {
        return VLElementActorHuman::IsFocusable(point, asker, focus);
    }

    uint16_t GetConcussionHealingSpeed() const override { return muwConcussionHealingSpeed; }
    void StoreLifePoints(int16_t life) override { mwLifePoints = life; }
    int16_t GetLifePoints() const override { return mwLifePoints; }
    int16_t GetMaxLifePoints() override { return 100; }
    void DecreaseAmmoAmount(VLaction action, uint16_t amount, bool) override {
        if (action < kActions) mauwAmmunition[action] -= std::min(mauwAmmunition[action], amount);
    }
    uint16_t GetAmmoAmount(VLaction action) const override { return action < kActions ? mauwAmmunition[action] : 0; }
    void IncreaseAmmoAmount(VLaction action, uint16_t amount) override {
        if (action < kActions) mauwAmmunition[action] = static_cast<uint16_t>(mauwAmmunition[action] + amount);
    }
    void SetAmmoAmount(VLaction action, uint16_t amount) override {
        if (action < kActions) mauwAmmunition[action] = amount;
    }
    VLWeaponMaterial GetWeaponMaterial() const override { return meWeaponMaterial; }
    VLArmorMaterial GetArmorMaterial() const override { return meArmorMaterial; }
    uint32_t GetCamp() const override { return mulCamp; }
    bool IsVIP() const override { return mbVIP; }
    bool IsRider() const override { return mbRider; }
    bool IsHeavy() const override { return mbHeavy; }
    bool IsHurtableByArrow(const VLElementArrow*) const override { return mbHurtableByArrow; }
    uint16_t GetFightingAbility() const override { return muwFightingAbility; }
    uint16_t GetShootingAbility() const override { return muwShootingAbility; }
    uint16_t GetEndurance() const override { return muwEndurance; }
    uint16_t GetBloodAlcohol() const override { return muwBloodAlcohol; }
    bool IsInLineFormation() const override { return mbLineFormation; }
    void HeroSpeaking(uint16_t line, uint16_t first, uint16_t second) override {
        mvecSpoken.push_back({line, first, second});
    }
    void SayOuch() override { ++mulOuches; }

    static constexpr uint32_t kActions = 31;
    VLHumanStatus mStatus;
    int16_t mwLifePoints = 100;
    uint16_t muwConcussionHealingSpeed = 0;
    uint16_t mauwAmmunition[kActions] = {};
    VLWeaponMaterial meWeaponMaterial = VLWeaponMaterial(0);
    VLArmorMaterial meArmorMaterial = VLArmorMaterial(0);
    uint32_t mulCamp = 0;
    bool mbVIP = false;
    bool mbRider = false;
    bool mbHeavy = false;
    bool mbHurtableByArrow = true;
    uint16_t muwFightingAbility = 0;
    uint16_t muwShootingAbility = 0;
    uint16_t muwEndurance = 0;
    uint16_t muwBloodAlcohol = 0;
    bool mbLineFormation = false;
    std::vector<SpokenLine> mvecSpoken;
    uint32_t mulOuches = 0;
};

// A playable character (code 12): a human answering the character queries.
class TestPC : public TestHuman, public PCQueries {
public:
    TestPC() : TestHuman(12) {}
    // The human's and the character's question are one.
    bool IsOrrin() const override { return mbOrrin; }
    uint16_t GetAmmoAmount(VLaction action) const override { return TestHuman::GetAmmoAmount(action); }
};

// A soldier (code 20): a human answering the NPC and soldier queries.
class TestSoldier : public TestHuman, public NPCQueries, public SoldierQueries {
public:
    explicit TestSoldier(uint32_t camp = 0) : TestHuman(20) { mulCamp = camp; }
};

// A civilian (code 4): a human answering the NPC queries.
class TestCivilian : public TestHuman, public NPCQueries {
public:
    explicit TestCivilian(uint32_t camp = 0) : TestHuman(4) { mulCamp = camp; }
};

}  // namespace zrtest
