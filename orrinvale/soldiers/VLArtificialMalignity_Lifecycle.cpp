// The soldier brain's lifecycle: the change of state with its side effects, the set-up at level
// start, the return to duty, the bored look-around, the sixteenth-frame checks and the attribute
// block nothing reads any more.
#include <cmath>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLValueSets.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The bow, and the arrows a band man of the forest starts with.
constexpr VLaction kBow = VLaction(1);
constexpr uint16_t kForestArrows = 3;
constexpr int16_t kLevelStartValue = 50;
// The script hears a change of state as event 100 + the state.
constexpr uint16_t kNoPath = 0xFFFF;
// The commands that tell an idle soldier: struck still (55 to 58), or his idle wait.
constexpr uint32_t kIdleCommand = 161;
// While he stands in the wasp substate, any other command counts as the end of it: The16thFrame
// then raises EVENT_WASP_AWAY.
constexpr uint32_t kWaspCommand = 137;
// The sword fight's and the observer's pulse.
constexpr uint32_t kFightPulse = 10;
// The bored remark: one chance in so many, for an officer, for a VIP.
constexpr uint32_t kBoredChance = 12;
constexpr VLremark kOfficerRemark = VLremark(61);
constexpr VLremark kVIPRemark = VLremark(114);
constexpr VLremark kDrunkRemark = VLremark(36);
// Compared with a strict greater-than, so 21 still talks and 20 no longer does.
constexpr uint8_t kTalkativeAlcohol = 20;
// The money and the ale: how near to go, with a way found to an accessible place; the timers.
constexpr uint16_t kGoNearObject = 20;
constexpr uint32_t kOfficerTimer = 20;
constexpr uint32_t kMoneyTimer = 5;
constexpr uint32_t kAleTimer = 1;

// The substates in which a soldier is meant to be moving.
bool IsWalkingSubstate(uint32_t substate) {
    // Kept by hand: a walking substate missing from this table reaches CheckStuck as one in which
    // standing still is normal.
    static constexpr uint16_t kWalking[] = {7,   9,   13,  23,  42,  43,  46,  51,  54,  63,  72,  73,  76,  77,  79,  92,
                                            94,  102, 107, 110, 111, 121, 122, 125, 128, 134, 135, 141, 155, 156, 157, 168,
                                            172, 173, 174, 181, 188, 193, 195, 198, 199, 204, 207, 208, 209, 210, 220, 221,
                                            222, 223, 224, 229, 230, 232, 236, 238, 239, 240, 241, 246, 250};
    for (const uint16_t walking : kWalking) {
        if (walking == substate) return true;
    }
    return false;
}

// The money, brawl and loot substates.
bool IsMoneySubstate(uint32_t substate) { return InRange(substate, 41, 52); }

}  // namespace

// SetState ----------------------------------------------------------------------------------------------

void VLArtificialMalignity::SetState(VLaIState state, VLsubstate substate) {
    VLElementActorSoldier& soldier = Soldier();
    RegisterLogLine(LOG_STATE_CHANGE, static_cast<uint16_t>(substate));
    // The old timer dies here, so a caller that wants one for the new substate must launch it
    // after SetState, as ReturnToDuty does.
    soldier.KillTimer(false);
    // Until the assignments near the end, mState and mSubstate still hold what he is leaving. The
    // exit tests depend on that, so the new values must not be stored earlier.
    if (mState == AISTATE_MENACING && state != AISTATE_MENACING) SetGuardedPC(nullptr);
    // The alert path replaces his route once, at the first change to a state other than
    // AISTATE_DEFAULT; mbAlertPathTaken keeps later changes from starting it again from its
    // beginning.
    if (!mbAlertPathTaken && muwAlertPathID != kNoPath && state != AISTATE_DEFAULT) {
        mbAlertPathTaken = true;
        mPath.Init(muwAlertPathID);
        mbOnRoute = true;
    }
    // The script hears only of a new substate. Setting the same one again skips this block, yet
    // still kills the timer, checks the formations and sets stance and alert.
    if (substate != mSubstate && soldier.IsBound() && Toolbox::AreScriptsOn()) {
        VLScriptInterface* script = VLScriptInterface::mpInstance;
        // The script's current object is swapped for this soldier during the call and put back
        // afterwards, so a script that was already running finds its own object again.
        void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
        if (script != nullptr) script->SetScriptThis(static_cast<VLElement*>(&soldier));
        // This leans on the order of the enum: up to AISTATE_SEEKING the event is about the
        // soldier himself, beyond it about his primary target.
        VLElement* about = state <= AISTATE_SEEKING ? static_cast<VLElement*>(&soldier) : mpPrimaryTarget;
        const VMHandle handle = script != nullptr ? script->GetElementHandle(about) : 0;
        soldier.FilterStateChange(handle, static_cast<int32_t>(state));
        if (script != nullptr) script->SetScriptThis(previous);
    }
    if (mState == AISTATE_SLEEPING && state != AISTATE_SLEEPING) soldier.SetViewStatus(1);
    // Takes the new substate as an argument, since mSubstate is still the old one here.
    LeaveFormations(substate);
    if (mState == AISTATE_SEEKING && state != AISTATE_SEEKING) {
        soldier.mlistDetectables[DETECTABLE_BEGGAR].Destroy();
        mpBeggarUnderIdentification = nullptr;
    }
    mState = state;
    mSubstate = substate;
    // Knocked out or dead, he lets go of the body he examined.
    if (substate == SUBSTATE_SLEEPING_UNCONSCIOUS || substate == SUBSTATE_SLEEPING_FOREVER) SetBodyBeingExamined(nullptr);
    SetStanceAndAlert(state, substate);
}

// Each tie to a comrade or a shooting place survives only in its own listed substates; any other
// cuts it. Substate 187, for instance, keeps the archer behind him and the combat neighbours but
// drops the shield bearer and the shooting point, while 178 does the reverse.
void VLArtificialMalignity::LeaveFormations(VLsubstate substate) {
    if (mpArcherBehindMe != nullptr && !IsAnyOf(substate, {183, 187, 188})) UpdateArcherBehindMe(nullptr);
    if (mpShieldBearerBeforeMe != nullptr && !InRange(substate, 176, 180) && !IsAnyOf(substate, {185, 186})) {
        UpdateShieldBearerBeforeMe(nullptr);
    }
    // One neighbour is enough to enter, and both sides are then cleared together.
    if ((mpLeftCombatNeighbour != nullptr || mpRightCombatNeighbour != nullptr) &&
        !IsAnyOf(substate, {160, 161, 162, 172, 173, 236, 183, 187, 188})) {
        Soldier().UpdateLeftCombatNeighbour(nullptr);
        Soldier().UpdateRightCombatNeighbour(nullptr);
    }
    if ((mpMyShootingPoint != nullptr || mpMyArcherySector != nullptr) && !IsAnyOf(substate, {158, 159}) &&
        !InRange(substate, 176, 180) && !InRange(substate, 198, 202)) {
        SetMyShootingPoint(nullptr);
        SetMyArcherySector(nullptr);
    }
}

// Alert starts at yellow and each case changes it only where needed: green for sleep, default duty
// and the net, red for attacking. States without a case of their own, such as menacing, get the
// attentive mode and stay yellow. Where the state does not itself call for attention,
// mbForcedAttentiveMode decides.
void VLArtificialMalignity::SetStanceAndAlert(VLaIState state, VLsubstate substate) {
    VLElementActorSoldier& soldier = Soldier();
    const bool forced = mbForcedAttentiveMode;
    VLalert alert = ALERT_YELLOW;
    switch (state) {
    case AISTATE_SLEEPING:
    case AISTATE_DEFAULT:
        soldier.SetAttentiveMode(forced, false);
        alert = ALERT_GREEN;
        break;
    case AISTATE_WONDERING:
        if (substate == SUBSTATE_WONDERING_UNDER_NET) {
            soldier.SetAttentiveMode(forced, false);
            alert = ALERT_GREEN;
        } else if (substate == 29 || IsMoneySubstate(substate) || substate == 67) {
            soldier.SetAttentiveMode(true, false);
        } else {
            soldier.SetAttentiveMode(forced, false);
        }
        break;
    case AISTATE_SEEKING:
    case AISTATE_FLEEING:
        // Called to or lectured by an officer: the weapon is put away.
        if (InRange(substate, 91, 95) || substate == 108 || InRange(substate, 133, 136) || substate == 245) {
            soldier.SetAttentiveMode(forced, true);
        } else if (substate == 132 || substate == 248) {
            soldier.SetAttentiveMode(forced, false);
        } else if (substate != SUBSTATE_SEEKING_GOT_STOP_EVENT) {
            // After a stop event neither branch runs, so the stance stays as it was; the alert is
            // still set to yellow below.
            soldier.SetAttentiveMode(true, false);
        }
        break;
    case AISTATE_ATTACKING:
        // The three listed substates switch the attentive mode off without asking the forced flag.
        soldier.SetAttentiveMode(!IsAnyOf(substate, {191, 192, 195}), false);
        alert = ALERT_RED;
        break;
    default:
        soldier.SetAttentiveMode(true, false);
        break;
    }
    SetAlertStatus(alert, 0);
}

void VLArtificialMalignity::ClearAttentiveMode() {
    mbAttentiveMode = false;
    mbAttentiveStance = false;
}

// InitOneAI -------------------------------------------------------------------------------------------

void VLArtificialMalignity::InitOneAI() {
    VLElementActorSoldier& soldier = Soldier();
    VLSpriteInterface& sprite = *soldier.mpSprite;
    // Taken before the scaling further down, so both entries hold the unmodified life points, even
    // for a soldier whose points are then changed.
    const uint8_t life = static_cast<uint8_t>(soldier.GetLifePoints());
    maubLifePointsAtStart[0] = life;
    maubLifePointsAtStart[1] = life;
    if (soldier.mpBow != nullptr && soldier.IsBandManForest()) soldier.SetAmmoAmount(kBow, kForestArrows);
    mwLevelStartValue = kLevelStartValue;

    soldier.mvPostDirection.SetSector0to15(static_cast<uint8_t>(sprite.musDirection), MapYScale);
    soldier.InitViewRadius();
    TransformPatrolIDsToRealPatrol();
    InitializePatrol();

    // The enemies he watches: the playable characters and the soldiers of the other camp.
    const uint32_t camp = Camp();
    // Without an engine the list of enemies simply stays empty.
    if (const VLEngine* engine = VLEngine::mpEngine) {
        for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
            VLElementActorHuman* human = AsHumanActor(engine->marrayActors[i]);
            if (human == nullptr || !human->IsHuman() || human->mulCode == 4) continue;
            if (human->GetCamp() != camp) soldier.AddDetectable(human, DETECTABLE_HUMAN);
        }
    }
    VLAIStatics& statics = Statics();
    // Camp 0 sets one flag and any other camp the second. The life points are scaled only on the
    // second side, and never for a VIP.
    if (camp == 0) {
        statics.mbThereAreRoyalistSoldiers = true;
    } else {
        statics.mbThereAreMorvanistSoldiers = true;
        if (!soldier.IsVIP()) {
            soldier.StoreLifePoints(static_cast<int16_t>(
                GetModifiedCapacity(static_cast<uint16_t>(soldier.GetLifePoints()), 0.5f, 1.5f, 10000)));
        }
    }

    // A walker of a route sets off at once: after an initial action the brain does not know, and
    // after one that has him stand upright on duty (the route is his duty).
    const bool startPatrol = StartsDutyAtLevelStart(InitState());

    // Out of an obstacle.
    if (VLFastFindGrid* grid = soldier.mpGrid) {
        // The move box is relative to the soldier, so it is shifted to his map position before the
        // grid can judge it.
        KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(sprite.mpointMap.x, sprite.mpointMap.y);
        if (!grid->IsPositionAutorized(box, sprite.musLayer)) {
            // The search works on box itself, so the original is kept for the display of bad boxes
            // should it fail.
            const KXGeoBoundingBox2D stuck = box;
            if (grid->FindAutorizedPosition(box, sprite.mpointMap, sprite.musLayer)) {
                const KXGeoPoint2D centre = box.GetCenter();
                sprite.mpointMap = centre;
                sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(centre.x, centre.y);
                // Only the map position is declared valid, after point and box have been moved
                // together; ComputePositionAll then brings the other positions into line with it.
                sprite.mulPositionValidity = VLPositionInterface::ValidMap;
                sprite.ComputePositionAll();
            } else {
                if (VLEngine::mpEngine != nullptr) VLEngine::mpEngine->AddBadBoxToDisplay(stuck);
                KXError(false, kSource, __LINE__,
                        "NPC at position (%u, %u) stuck in obstacle, unable to find a good position for him.",
                        static_cast<unsigned>(sprite.mpointMap.x), static_cast<unsigned>(sprite.mpointMap.y));
            }
        }
    }
    // Must follow the move out of the obstacle, or the position stored as his initial one would be
    // the blocked one.
    soldier.StoreInitialPositionParameters();

    // The route (the mission record's), unless the path test refuses it; the route and the alert
    // path must be the hiking guide's.
    const VLHikingGuide* guide = VLHikingGuide::mpInstance;
    // With no guide the count is 0, and every assigned path is then reported.
    const int32_t paths = guide != nullptr ? guide->GetPathCount() : 0;
    for (const uint16_t path : {muwPatrolPathID, muwAlertPathID}) {
        // Valid numbers run from 0 to paths - 1: with 3 paths, 2 passes and 3 is reported. The
        // marker for no path is excluded first, since it would otherwise fail the comparison.
        if (path != kNoPath && static_cast<int32_t>(path) >= paths) {
            KXError(true, kSource, __LINE__, "Assigned illegal path on point (%f,%f) !",
                    static_cast<double>(sprite.mpointMap.x), static_cast<double>(sprite.mpointMap.y));
        }
    }
    mPath.Init(muwPatrolPathID);
    // The test needs the path loaded, hence Init before it. A refused route is loaded again as no
    // path, which leads the next check to the branch that clears mbOnRoute.
    if (mPath.GetWaypoints() != nullptr && mPath.GetWaypoints()->GetSize() > 0 && !mPath.TestIfPathIsFine(&soldier)) {
        muwPatrolPathID = kNoPath;
        mPath.Init(kNoPath);
    }
    if (mPath.GetWaypoints() != nullptr && mPath.GetWaypoints()->GetSize() > 0) {
        mbOnRoute = true;
        // Saved before SetState below overwrites it.
        mSavedSubstate = mSubstate;
        if (startPatrol) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ENROUTE);
            ReturnToDuty(0);
        }
    } else {
        mbOnRoute = false;
    }

    mbAmbushStatusesCleared = true;
    // One status per ambush point, under the same index as in the statics. Emptying the array
    // first keeps a repeated call from doubling the entries.
    marrayAmbushPointStatuses.Destroy();
    for (int32_t i = 0; i < statics.marrayAmbushPoints.GetSize(); ++i) marrayAmbushPointStatuses.InsertLast(AMBUSH_OUTSIDE);
    mulInitOneAIFrame = UniversalFrame();
}

// ReturnToDuty --------------------------------------------------------------------------------------------

void VLArtificialMalignity::ReturnToDuty(uint16_t flags) {
    VLElementActorSoldier& soldier = Soldier();
    // The duties below are tried in order, and the first that gives him something to do returns.
    // The quiet flag rules out the officer, the money and the ale, but not a patrol chief's way
    // back. When nothing takes hold, he ends at his patrol or post through
    // ReturnToDutyCommonStuff.
    const bool loud = (flags & ReturnQuiet) == 0;
    soldier.mlistDetectables[DETECTABLE_BEGGAR].Destroy();
    mpBeggarUnderIdentification = nullptr;
    ClearSwordstrikeExperiences();
    soldier.Unfocus();
    muwFleeingViewCounter = 0;
    SetBodyBeingExamined(nullptr);

    if (loud && (muwSeekFlags & SeekReturnToOfficer) != 0 && mpContact != nullptr) {
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SOLDIER_RETURN_TO_OFFICER);
        SetEmoticon(EMOTICON_NONE);
        // Cleared first, so that its value after GoNear belongs to this call alone. If GoNear sets
        // it, the trip is given up and the search for a duty goes on below.
        mbPendingReachPoint = false;
        // To where the officer gave him his instruction, which he reports to.
        GoNear(mOfficerPosition, vlsoldier::kGoNearOfficer, GoRun);
        if (!mbPendingReachPoint) {
            LaunchTimer(kOfficerTimer);
            return;
        }
        mbPendingReachPoint = false;
    }
    if (loud && (muwSeekFlags & SeekAlertOfficer) != 0) {
        // Cleared before the call, so flags that AlertOfficer may set are not wiped and the same
        // alert is not tried again on the next return.
        muwSeekFlags = 0;
        if (AlertOfficer(mSearchCentre, 0)) return;
    }

    mbAlarmGiven = false;
    muwSeekFlags = 0;
    muwCheckCounter = 0;
    mbPhalanxFlag = false;
    mpContact = nullptr;
    muwCurrentTaskPriority = muwBaseTaskPriority;

    if (soldier.mlistDetectables[DETECTABLE_WENDLE].GetSize() > 0 && mpCheckpointWendle != nullptr) {
        // A negative result from Find means he is not on the list yet, which keeps him from being
        // entered twice.
        if (mlistFriendsToCheck.Find(mpCheckpointWendle, true) < 0) mlistFriendsToCheck.InsertLast(mpCheckpointWendle);
        SetCheckpointWendle(nullptr);
    }

    // The order of the conditions matters: the question is put even on a quiet return, and only
    // then does loud decide whether he goes.
    if (IsMoneySubstate(mSubstate) && AnswerQuestion(VLquestion(7), false) && loud) {
        // Money he already has in mind stands unless an angry officer is near it. In that case, or
        // with none in mind, the list is cleaned up, and the nearest seen piece is taken only if
        // he still has none.
        if (mpObjectOfInterest == nullptr || !IsAnyAngryOfficerNear(Position(mpObjectOfInterest, false))) {
            CleanUpListOfSeenMoney();
            if (mpObjectOfInterest == nullptr) mpObjectOfInterest = GetNearestSeenMoneyAndRemoveItFromList();
        }
        if (mpObjectOfInterest != nullptr) {
            SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
            GoNear(Position(mpObjectOfInterest, false), kGoNearObject, GoAccessible);
            LaunchTimer(kMoneyTimer);
            return;
        }
    }

    // A null sector means that no return point is set. Only a chief with subordinates and nobody
    // above him walks back to it; for everyone else it is dropped, so it serves once at most.
    if (mReturnPoint.mpSector != nullptr) {
        if (mpPatrolChief == nullptr && mlistSubordinates.GetSize() > 0) {
            SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_PATROL_CHIEF_RETURN_TO_PATROL);
            // A copy, because the member is emptied right after the order to go.
            VLposition back = mReturnPoint;
            GoTo(back, 0, 1.0f);
            mReturnPoint.mpSector = nullptr;
            return;
        }
        mReturnPoint.mpSector = nullptr;
    }

    if (mlistSeenObjects.GetSize() > 0 && loud) {
        VLElementObject* ale = mlistSeenObjects[0];
        // Taken off the list at once, so each return fetches one object and a later return takes
        // the next.
        mlistSeenObjects.DeleteFirst();
        mpObjectOfInterest = ale;
        mpObjectBeingFetched = ale;
        SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_ALE);
        GoNear(Position(ale, false), kGoNearObject, GoAccessible);
        // Where he stands now becomes the return point, which the block above looks at on a later
        // return.
        mReturnPoint = Position(&soldier, true);
        LaunchTimer(kAleTimer);
        return;
    }

    InitializePatrol();
    ReturnToDutyCommonStuff(flags);
}

// The bored look-around and the sixteenth frame -------------------------------------------------------

uint32_t VLArtificialMalignity::DefaultBoredStandardProcedure() {
    // Returns 1 when he starts to look around and 0 when he is left alone. A missing order does
    // not stop him. The change of substate also makes a second call return 0 until he is back on
    // post.
    const VLOrder* order = Soldier().mpCurrentOrder;
    if (mSubstate != SUBSTATE_DEFAULT_ONPOST || (order != nullptr && order->meAnimation == 1) || mbPostInPosture8 ||
        mbPostInPosture24) {
        return 0;
    }
    SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST_LOOKING_SIDEWARDS);
    StopAll();
    LookSidewards(VLlookDirection(KXRandom::Draw() % 4));
    return 1;
}

void VLArtificialMalignity::The16thFrame(uint8_t phase) {
    VLElementActorSoldier& soldier = Soldier();
    // Read once for the checks that follow; Think may change the substate in between, but this
    // value stays.
    const uint32_t command = soldier.GetCommand();
    if (mSubstate == SUBSTATE_WONDERING_WASP_IN_ARMOUR && command != kWaspCommand) {
        VLStimulus away = MakeStimulus(EVENT_WASP_AWAY);
        Think(away);
    }
    if (mSubstate == SUBSTATE_FLEEING_BAND_MAN_RUN_TO_LEAVE_MAP && command == kIdleCommand) {
        BandManForestCassos();
    }
    // The pulse is launched only when no timer runs, so a running one is not pushed back; during a
    // freeze none is started.
    if (!mbTimer && !Statics().mbFreeze &&
        (mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT || mSubstate == SUBSTATE_ATTACKING_OBSERVE)) {
        LaunchTimer(kFightPulse);
    }
    const VLOrder* order = soldier.mpCurrentOrder;
    // The draw comes last, so it is made only for a soldier on default duty with animation 0. One
    // who is neither of rank 1 nor a VIP can win it and still says nothing.
    if (mState == AISTATE_DEFAULT && order != nullptr && order->meAnimation == 0 && KXRandom::Draw() % kBoredChance == 0) {
        if (soldier.GetRank() == 1) {
            Say(kOfficerRemark, 0);
        } else if (soldier.IsVIP()) {
            Say(kVIPRemark, 0);
        }
    }
    RefreshArrowProtection(true);
    // Only phases 0, 64, 128 and 192 go on; if the phase rises by 16 a call, that is one call in
    // four.
    if (phase % 64 != 0) return;
    // What he does now: the checks above may have given him an order.
    const uint32_t current = soldier.GetCommand();
    CheckStuck(IsWalkingSubstate(mSubstate), InRange(current, 55, 58) || current == kIdleCommand);
    // Tested at phase 0 alone, so the level falls by one per round of the phase, whether or not he
    // speaks. From 22 he can remark at 22 and 21, then sobers silently from 20 to 0.
    if (phase == 0 && mubBloodAlcohol != 0) {
        if (mAlert == ALERT_GREEN && mState != AISTATE_SLEEPING && mubBloodAlcohol > kTalkativeAlcohol) {
            Say(kDrunkRemark, 0);
        }
        --mubBloodAlcohol;
    }
}

// The attribute block ----------------------------------------------------------------------------------

uint32_t VLArtificialMalignity::LoadAttributesFromFile(KXFile& file) {
    uint32_t index = 0;
    uint16_t ignored = 0;
    uint8_t reaction = 0;
    uint8_t alcohol = 0;
    // The block is 4 + 2 + 1 + 1 bytes in this order; the two ignored bytes must still be read to
    // reach the ones behind them.
    file.Serialize(&index, 4);
    file.Serialize(&ignored, 2);
    file.Serialize(&reaction, 1);
    file.Serialize(&alcohol, 1);
    mulSoldierProfileIndex = index;
    const KXArray<VLSoldierProfile*>& profiles = VLProfileManager::GetInstance()->marraySoldiers;
    if (profiles.GetSize() > 0) {
        // An index past the end falls back to the first profile, though the raw index stays
        // stored: 12 with 10 profiles keeps 12 but points to entry 0. With no profiles, mpProfile
        // is left as it was.
        mpProfile = profiles[index < static_cast<uint32_t>(profiles.GetSize()) ? static_cast<int32_t>(index) : 0];
    }
    // The top bit is masked off, and 1, 2 and 3 become the single bits 1, 2 and 4. A byte of 0x83
    // counts as 3 and gives 4; any other value leaves the word unchanged.
    switch (reaction & 0x7F) {
    case 1: mulReactionWord = 1; break;
    case 2: mulReactionWord = 2; break;
    case 3: mulReactionWord = 4; break;
    default: break;
    }
    mubBloodAlcohol = alcohol;
    // The size of the block in bytes, the sum of the four reads.
    return 8;
}
