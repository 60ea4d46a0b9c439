// The civilian brain's lifecycle: the change of state, the set-up at level start, the return to
// duty, the stuck check of the sixteenth frame, the beggar's begging and the attribute block no
// mission reader calls.
#include "orrinvale/ai/VLArtificialBonhomie.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr uint16_t kNoPath = 0xFFFF;
// A self-starting civilian without a route waits 20 to 59 frames on its post first.
constexpr uint32_t kFirstWait = 20;
constexpr uint32_t kFirstWaitSpread = 40;
// The lock that keeps a beggar from reacting, and the busy lock.
constexpr uint8_t kBeggarLock = 1;
constexpr uint8_t kBusyLock = 2;
// The stuck check: on phases that are multiples of 64, acting at the fourth idle check in a row.
constexpr uint8_t kStuckPhase = 64;
constexpr uint32_t kIdleCommand = 161;
// The begging: one chance in three, then one of five remarks. Animation 250 is a lament.
constexpr uint32_t kBegChance = 3;
constexpr uint32_t kBegRemarks = 5;
constexpr uint32_t kLamentAnimation = 250;

// The substates in which a civilian is meant to be moving.
bool IsWalkingSubstate(uint32_t substate) {
    static constexpr uint16_t kWalkingSubstates[] = {7, 9, 13, 23, 68, 142, 143, 220, 221, 224, 225, 226, 228, 238};
    for (const uint16_t walking : kWalkingSubstates) {
        if (walking == substate) return true;
    }
    return false;
}

}  // namespace

// SetState -------------------------------------------------------------------------------------------------

void VLArtificialBonhomie::SetState(VLaIState state, VLsubstate substate) {
    VLElementActorCivilian& civilian = Civilian();
    RegisterLogLine(LOG_STATE_CHANGE, static_cast<uint16_t>(substate));
    switch (state) {
    case AISTATE_SEEKING:
    case AISTATE_FLEEING:
        SetAlertStatus(ALERT_YELLOW, 0);
        break;
    case AISTATE_SLEEPING:
    case AISTATE_DEFAULT:
    case AISTATE_WONDERING:
        SetAlertStatus(ALERT_GREEN, 0);
        break;
    default:
        break;
    }
    if (civilian.IsBound() && Toolbox::AreScriptsOn()) {
        VLScriptInterface* script = VLScriptInterface::mpInstance;
        void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
        if (script != nullptr) script->SetScriptThis(static_cast<VLElement*>(&civilian));
        VLElement* about = state <= AISTATE_SEEKING ? static_cast<VLElement*>(&civilian) : mpPrimaryTarget;
        const VMHandle handle = script != nullptr ? script->GetElementHandle(about) : 0;
        civilian.FilterStateChange(handle, static_cast<int32_t>(state));
        if (script != nullptr) script->SetScriptThis(previous);
    }
    mState = state;
    mSubstate = substate;
}

// InitOneAI ------------------------------------------------------------------------------------------------

void VLArtificialBonhomie::InitOneAI() {
    VLElementActorCivilian& civilian = Civilian();
    VLSpriteInterface& sprite = *civilian.mpSprite;
    civilian.mwLastFacing = static_cast<int16_t>(sprite.musDirection);
    civilian.InitViewRadius();
    civilian.SetLifePoints(100, nullptr, false);

    // Whom it watches: the playable characters, and the band's soldiers when it is of their foes.
    if (const VLEngine* engine = VLEngine::mpEngine) {
        for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
            VLElementActor* actor = engine->marrayActors[i];
            if (actor->IsPlayableCharacter()) civilian.AddDetectable(actor, DETECTABLE_HUMAN);
        }
        if (civilian.GetCamp() == 1) {
            const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[0];
            for (int32_t i = 0; i < soldiers.GetSize(); ++i) civilian.AddDetectable(soldiers[i]->GetElement(), DETECTABLE_HUMAN);
        }
    }

    const bool unsupported = InitState();
    const bool startsItself = unsupported && !mbScriptLock && mubLockBits == 0;
    // A walker of a route sets off at once, standing on duty as much as after an unknown action.
    const bool setsOff = StartsDutyAtLevelStart(unsupported);

    // The route of the mission record, which must be the hiking guide's.
    const VLHikingGuide* guide = VLHikingGuide::mpInstance;
    const int32_t paths = guide != nullptr ? guide->GetPathCount() : 0;
    if (muwPatrolPathID != kNoPath && static_cast<int32_t>(muwPatrolPathID) >= paths) {
        KXError(true, kSource, __LINE__, "Assigned illegal path on point (%f,%f) !", static_cast<double>(sprite.mpointMap.x),
                static_cast<double>(sprite.mpointMap.y));
    }
    mPath.Init(muwPatrolPathID);
    mbStartFlag = false;
    civilian.StoreInitialPositionParameters();

    if (civilian.IsBeggar()) NonScriptLockAI(kBeggarLock);

    if (mubLockBits == 0) {
        const auto hasRoute = [this] { return mPath.GetWaypoints() != nullptr && mPath.GetWaypoints()->GetSize() > 0; };
        if (hasRoute() && !mPath.TestIfPathIsFine(&civilian)) {
            muwPatrolPathID = kNoPath;
            mPath.Init(kNoPath);
        }
        if (hasRoute()) {
            mbOnRoute = true;
            mTimerSubstate = mSubstate;
            if (setsOff) ReturnToDuty(0);
        } else {
            mbOnRoute = false;
            if (startsItself) {
                LaunchTimer(kFirstWait + KXRandom::Draw() % kFirstWaitSpread);
                SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
                mTimerSubstate = mSubstate;
            }
        }
    }
    mulInitOneAIFrame = UniversalFrame();
}

// ReturnToDuty ----------------------------------------------------------------------------------------------

void VLArtificialBonhomie::ReturnToDuty(uint16_t flags) {
    VLElementActorCivilian& civilian = Civilian();
    muwHelpCries = 0;
    if (civilian.IsVeryVeryBusy()) {
        NonScriptLockAI(kBusyLock);
        mbWasVeryBusy = true;
        VLStimulus back = MakeStimulus(EVENT_RETURN_TO_DUTY);
        Think(back);
        return;
    }
    ReturnToDutyCommonStuff(flags);
}

// The sixteenth frame: the stuck check -----------------------------------------------------------------------

void VLArtificialBonhomie::The16thFrame(uint8_t phase) {
    if (phase % kStuckPhase != 0) return;
    CheckStuck(IsWalkingSubstate(mSubstate), Civilian().GetCommand() == kIdleCommand);
}

// Begging -----------------------------------------------------------------------------------------------------

void VLArtificialBonhomie::RandomSpeech(uint8_t phase) {
    if (phase != 0) return;
    VLElementActorCivilian& civilian = Civilian();
    if (civilian.IsBeggar()) {
        if (muwBeggarSilence > 0) {
            --muwBeggarSilence;
        } else if (mCurrentRemark == REMARK_NONE && KXRandom::Draw() % kBegChance == 0) {
            const uint32_t pick = KXRandom::Draw() % kBegRemarks;
            Say(pick <= 2 ? REMARK_L_AUMONE : pick == 3 ? REMARK_MAIS_QUI_A_FAIT_CA : REMARK_C_EST_AFFREUX, 0);
        }
    }
    const VLOrder* order = civilian.mpCurrentOrder;
    if (order != nullptr && order->meAnimation == kLamentAnimation) Say(REMARK_C_EST_AFFREUX, 0);
}

// The attribute block -------------------------------------------------------------------------------------------

uint32_t VLArtificialBonhomie::LoadAttributesFromFile(KXFile& file) {
    uint8_t reaction = 0;
    uint8_t alcohol = 0;
    file.Serialize(&mulRecordWord, 4);
    file.Serialize(&reaction, 1);
    file.Serialize(&alcohol, 1);
    switch (reaction & 0x7F) {
    case 0: mulReactionWord = 0; break;
    case 1: mulReactionWord = 1; break;
    case 2: mulReactionWord = 3; break;
    case 3: mulReactionWord = 4; break;
    default: break;
    }
    mubBloodAlcohol = alcohol;
    return 6;
}
