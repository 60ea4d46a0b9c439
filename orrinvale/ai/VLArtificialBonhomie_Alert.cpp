// The civilian brain's errands: the search for a soldier to alert, the run to him, and a chased
// child's flight.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLArtificialBonhomie.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

// A soldier it cannot reach costs this, more than any minimum search starts from (VLArtificialIntelligence::kNoCost).
constexpr uint32_t kUnreachable = 0xFFFF;
// A soldier on another layer counts this much farther.
constexpr uint32_t kOtherLayer = 1000;
// Near enough to tell the soldier, squared (vlai::kNearSoldier, 70 map units).
constexpr float kTellingDistance2 = 4900.0f;
// The chased child's runs: the farthest and nearest straight runs and their step, the directions
// tried on each side of the first, the run flags while more runs follow, the speeds.
constexpr int32_t kFarthestRun = 300;
// Included in the search: the loop still tries a run of exactly this length.
constexpr int32_t kNearestRun = 20;
constexpr int32_t kRunStep = 10;
constexpr int32_t kSideDirections = 7;
constexpr uint16_t kRunOn = 0x401;
constexpr float kCloseChaser = 150.0f;
constexpr float kFastRun = 1.2f;
constexpr uint32_t kChaseEndTimer = 20;
// The soldier's apple chase of a child.
constexpr uint32_t kFirstChaseSubstate = 38;
constexpr uint32_t kLastChaseSubstate = 40;

bool IsUnrest(VLaIState state) {
    return state == AISTATE_ATTACKING || state == AISTATE_MENACING || state == AISTATE_FLEEING;
}

}  // namespace

// The search for a soldier -------------------------------------------------------------------------------

bool VLArtificialBonhomie::AlertSoldier(VLposition position, uint16_t flags) {
    // Works in up to two passes. The first takes the nearest soldier without asking for a path and
    // lets GoNear find out whether there is one; only if that fails does a second pass pay for the
    // path searches and leave out soldiers beyond reach.
    const bool pathTest = (flags & AlertWithPathTest) != 0;
    VLElementActorNPC* soldier = FindSoldierToAlert(pathTest);
    if (soldier == nullptr) {
        ForgetSoldierDetectables();
        return false;
    }
    // This substate makes the arrival lead to ReachSoldier, and lets a soldier seen on the way be
    // called at once.
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER);
    mpContact = soldier;
    VLposition destination;
    uint16_t direction = 0;
    soldier->ForecastDestinationForIA(destination, direction);
    GoNear(destination, vlai::kNearSoldier, GoRun);
    if (!mbPendingCouldntReach) {
        Say(REMARK_A_L_AIDE, 0);
        return true;
    }
    // Cleared before the second try, which tests the same flag after its own GoNear and would
    // otherwise take the old failure for a new one.
    mbPendingCouldntReach = false;
    // The added flag bounds the recursion: the second call has pathTest set and cannot get here
    // again.
    if (!pathTest) return AlertSoldier(position, static_cast<uint16_t>(flags | AlertWithPathTest));
    ForgetSoldierDetectables();
    // The state and mpContact set above remain after this failure, so the caller must move the
    // civilian on, by a panic or a return to duty.
    return false;
}

VLElementActorNPC* VLArtificialBonhomie::FindSoldierToAlert(bool pathTest) {
    VLElementActorCivilian& civilian = Civilian();
    const VLEngine* engine = VLEngine::mpEngine;
    const uint32_t camp = civilian.GetCamp();
    // Only camps 0 and 1 are looked up in the engine's lists; a civilian of another camp finds
    // nobody.
    if (engine == nullptr || camp > 1) return nullptr;
    const VLSpriteInterface& own = *civilian.mpSprite;
    VLElementActorNPC* best = nullptr;
    uint32_t bestCost = VLArtificialIntelligence::kNoCost;
    const KXArray<VLSoldierInterface*>& soldiers = engine->marraySoldiersByCamp[camp];
    for (int32_t i = 0; i < soldiers.GetSize(); ++i) {
        auto* soldier = dynamic_cast<VLElementActorNPC*>(soldiers[i]->GetElement());
        if (soldier == nullptr || soldier == &civilian || !soldier->IsAbleToFight() || soldier->IsScriptLockedAI()) {
            continue;
        }
        // Left out of the second pass, which follows the first while the list is still filled. It
        // comes before the state tests, so soldiers too busy to be chosen are watched as well.
        if (!pathTest) civilian.AddDetectable(soldier, DETECTABLE_SOLDIER);
        // A soldier already in a fight in sight ends the search: nobody is alerted.
        if (IsUnrest(soldier->mState) && civilian.IsDetecting360Degrees(soldier)) return nullptr;
        if (soldier->mState != AISTATE_DEFAULT) continue;
        const VLSpriteInterface& his = *soldier->mpSprite;
        // The cap comes before the cast so that the value fits. A distance of 812.7 costs 812, and
        // 1812 if the soldier stands on another layer.
        uint32_t cost = static_cast<uint32_t>(std::min(std::trunc(MaxNormDistance(soldier)), 65535.0f));
        if (his.musLayer != own.musLayer) cost += kOtherLayer;
        // A soldier in the same sector is taken as reachable without a search. Otherwise only the
        // answer counts, the gates found are thrown away, and a missing grid counts as no path.
        if (pathTest && his.mpSector != own.mpSector) {
            KXList<VLGate*> gates;
            VLFastFindGrid* grid = civilian.mpGrid;
            if (grid == nullptr || !grid->FindPathGates(gates, &civilian, own.mpointMap, own.mpSector, own.musLayer,
                                                        his.mpointMap, his.mpSector, his.musLayer, false)) {
                cost = kUnreachable;
            }
        }
        // The strict comparison keeps the earlier soldier of the list when two cost the same.
        if (cost < bestCost) {
            bestCost = cost;
            best = soldier;
        }
    }
    return best;
}

// Checks everything again on arrival, because the soldier may have moved or become busy during the
// run.
void VLArtificialBonhomie::ReachSoldier() {
    VLElementActorCivilian& civilian = Civilian();
    VLElementActorNPC* soldier = mpContact;
    if (soldier == nullptr) {
        ReturnToDuty(0);
        return;
    }
    if (soldier->mState != AISTATE_DEFAULT) {
        // A soldier no longer at his duty is replaced by a new search from the first pass. If that
        // fails the civilian goes back to duty, not into a panic.
        if (!AlertSoldier(mEventPosition, 0)) ReturnToDuty(0);
        return;
    }
    const KXGeoVector2D gap = soldier->mpSprite->mpointMap - civilian.mpSprite->mpointMap;
    // Compares squares to save the root. A gap of 50 by 50 gives 5000 and is still too far, 40 by
    // 50 gives 4100 and is near enough. When too far, the substate stays, so the next arrival
    // comes back here.
    if (gap.x * gap.x + gap.y * gap.y > kTellingDistance2) {
        VLposition destination;
        uint16_t direction = 0;
        soldier->ForecastDestinationForIA(destination, direction);
        GoNear(destination, vlai::kNearSoldier, GoRun);
        return;
    }
    if (Call(soldier, CALL_ALERT) == 0) {
        Panic(VLArtificialIntelligence::kPanicRuns, false, ALERT_RED);
        return;
    }
    ForgetSoldierDetectables();
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER_SEEN);
    // The civilian already stands by the soldier, so no movement will bring the arrival the new
    // substate waits for; it is made by hand. The state must be set first, or the event would lead
    // back into this method.
    VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
    Think(reached);
}

// The chased child -------------------------------------------------------------------------------------------

bool VLArtificialBonhomie::ProposeGoodAppleChaseFleeDestination(VLposition& out) {
    // Needs a primary target and a grid. The destination is written only on success, so after
    // false the caller must not use it.
    VLElementActorCivilian& civilian = Civilian();
    const VLSpriteInterface& sprite = *civilian.mpSprite;
    VLFastFindGrid* grid = civilian.mpGrid;
    if (mpPrimaryTarget == nullptr || grid == nullptr) return false;
    const KXGeoPoint2D own = sprite.mpointMap;
    const KXGeoVector2D away = own - mpPrimaryTarget->mpSprite->mpointMap;
    const int32_t straight = away.GetSector0to15(MapYScale);
    // Adds -2 to +2 to the direction straight away from the chaser; the 14 stands for -2 modulo 16
    // and keeps the sum from going negative. With straight 1, a draw of 0 gives 15 and a draw of 4
    // gives 3.
    const int32_t start = (straight + static_cast<int32_t>(KXRandom::Draw() % 5) + 14) % 16;
    const KXGeoBoundingBox2D box = sprite.GetMoveBox(sprite.mulPosture);
    // Length goes before direction: all fifteen directions are tried at 300 before one is tried at
    // 290. When nothing is free, that makes 29 lengths and 435 tests of the grid.
    for (int32_t distance = kFarthestRun; distance >= kNearestRun; distance -= kRunStep) {
        for (int32_t offset = 0; offset <= 2 * kSideDirections; ++offset) {
            // 0, +1, -1, +2, -2, ...
            const int32_t turn = (offset + 1) / 2 * (offset % 2 == 1 ? 1 : -1);
            KXGeoVector2D unit;
            // The turn runs from -7 to 7, so adding 16 keeps the sum positive before the mask
            // wraps it: start 2 with turn -5 gives 13. The one direction of sixteen left out is
            // the opposite of the start.
            unit.SetSector0to15(static_cast<uint8_t>((start + turn + 16) & 15), MapYScale);
            const KXGeoPoint2D candidate(own.x + static_cast<float>(distance) * unit.x,
                                         own.y + static_cast<float>(distance) * unit.y);
            if (grid->IsStraightMovementAutorized(own, candidate, sprite.musLayer, box)) {
                out = VLposition{candidate.x, candidate.y, sprite.mpSector, sprite.musLayer};
                return true;
            }
        }
    }
    return false;
}

void VLArtificialBonhomie::ChildRun() {
    VLElementActorHuman* chaser = mpPrimaryTarget;
    VLposition destination;
    if (chaser == nullptr) {
        ReturnToDuty(0);
        return;
    }
    if (!ProposeGoodAppleChaseFleeDestination(destination)) {
        Panic(vlai::PointOf(Position(chaser, true)), VLArtificialIntelligence::kPanicRuns, ALERT_RED);
        return;
    }
    // Strictly nearer than 150 the child runs at 1.2 times the speed; at 150 or more it runs at
    // 1.0.
    const float speed = MaxNormDistance(chaser) < kCloseChaser ? kFastRun : 1.0f;
    GoTo(destination, kRunOn, speed);
    const VLNPCInterface* npc = AsNPC(chaser);
    const auto* brain = dynamic_cast<const VLArtificialIntelligence*>(npc);
    // A chaser that is no NPC, or has no such brain, counts as not chasing. While the chase lasts
    // the substate stays as it is, and the next arrival calls this method again.
    const bool chasing = brain != nullptr && brain->mSubstate >= kFirstChaseSubstate && brain->mSubstate <= kLastChaseSubstate;
    if (!chasing) {
        // Allows one run more after the one just ordered. The counter is the one the panic uses.
        mubPanicRuns = 1;
        SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_CHILD_CHASED_SUPPLEMENTAL_RUNS);
    }
}

void VLArtificialBonhomie::ChildSupplementalRun() {
    // Shared by the ways the flight can end: no runs left, no chaser, or nowhere to go. The timer
    // then brings the child back to duty.
    const auto end = [this] {
        SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_CHILD_CHASED_END);
        FaceElement(mpPrimaryTarget);
        LaunchTimer(kChaseEndTimer);
    };
    if (mubPanicRuns == 0 || mpPrimaryTarget == nullptr) {
        end();
        return;
    }
    // Counted down before the flags are chosen, so that the last run, with 0 left, is ordered as a
    // plain GoRun.
    --mubPanicRuns;
    VLposition destination;
    if (!ProposeGoodAppleChaseFleeDestination(destination)) {
        end();
        return;
    }
    GoTo(destination, mubPanicRuns > 0 ? kRunOn : GoRun, 1.0f);
}
