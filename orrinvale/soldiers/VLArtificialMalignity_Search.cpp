// The soldier's search: an area around a centre becomes his ordered tour of the level's seek
// points (the nearest, the freshest and, when one is asked for, the one in the direction the enemy
// took), he walks it point after point, and a search that follows an enemy towards houses may move
// its centre behind a house door.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"

namespace {


// Scores: below this a candidate at all; the minimum searches start here.
constexpr float kCandidateScore = 1000000.0f;
// Scores are squared distances, so a search starting from 65432 finds a preferred point only
// within about 255 units of the centre.
constexpr float kNoSearchScore = 65432.0f;
// A layer apart costs this much in a score, in the tour's appending and in its detours.
constexpr float kLayerScore = 100.0f;
// Charged once for each neighbour on another layer: a point squeezed between two stops of a
// different layer pays 400.
constexpr float kLayerDetour = 200.0f;
// The first candidate below this interest makes the random count pointless.
constexpr int8_t kFreshInterest = 90;
// Each alerted soldier this near makes the search this much larger.
constexpr float kCrowdDistanceSquared = 250000.0f;
constexpr float kCrowdFactor = 1.2f;
// A door counts only this near (max-norm) the centre.
constexpr int32_t kDoorReach = 300;
constexpr uint16_t kSearchPriority = 5;
constexpr uint16_t kSearchDullIQ = 29;
constexpr uint8_t kSearchedInterest = 50;
constexpr uint16_t kNearBeggar = 50;
constexpr uint32_t kHouseLook = 3;
constexpr VLremark kNothingHere = VLremark(45);

// Layers are left out here; callers add their own charge for a change of layer.
float StraightDistance(const VLposition& a, const VLposition& b) {
    const float dx = b.mfX - a.mfX;
    const float dy = b.mfY - a.mfY;
    return std::sqrt(dx * dx + dy * dy);
}

// The difference of two 16-way directions, -8 .. 7.
int32_t Turn(uint16_t from, uint16_t to) {
    // The mask wraps the difference round the circle: from 14 to 1 gives -13 & 15 = 3, and from 1
    // to 14 gives 13, which becomes -3.
    const int32_t turn = (static_cast<int32_t>(to) - static_cast<int32_t>(from)) & 15;
    return turn > 7 ? turn - 16 : turn;
}

// A scored seek point of the search under way.
struct Scored {
    VLSeekPoint* mpPoint;
    float mfScore;
};

// The search's scratch: kept between searches so that a search allocates nothing once it has run.
std::vector<Scored>& Scratch() {
    // One buffer serves the searches of all soldiers, so its contents hold only until the next
    // search clears it.
    static std::vector<Scored> scratch;
    return scratch;
}
std::vector<VLSeekPoint*>& Chosen() {
    static std::vector<VLSeekPoint*> chosen;
    return chosen;
}

}  // namespace

// Sets up a new search in place of the running one: the tour is emptied, filled from the level's
// points, then given up to two private points at its front. The centre is taken by value because
// the door search may move it, without touching the caller's position.
void VLArtificialMalignity::SeekArea(VLposition centre, uint16_t radius, uint16_t flags, uint16_t direction) {
    VLElementActorSoldier& soldier = Soldier();
    StopAll();
    soldier.Unfocus();
    // Such a soldier does not search at all; he has already been stopped and unfocused by now.
    if (Camp() == 0 || muwReserveRank == kLastReserve) {
        ReturnToDuty(0);
        return;
    }
    if ((flags & SeekMissingComrade) == 0) SetCheckpointWendle(nullptr);
    muwCurrentTaskPriority = kSearchPriority;
    // When this returns true the search ends here, with the former tour, flags and centre still in
    // place.
    if (ExamineOtherBodies()) return;

    // The beggar detectables are rebuilt from scratch, so the pending identification is dropped
    // with the old list. Without an engine the list stays empty.
    if (GetIQ() > kSearchDullIQ && !mbCombatTrainer) {
        soldier.mlistDetectables[DETECTABLE_BEGGAR].Destroy();
        mpBeggarUnderIdentification = nullptr;
        if (const VLEngine* engine = VLEngine::mpEngine) {
            for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
                VLElementActorHuman* human = AsHumanActor(engine->marrayActors[i]);
                if (human != nullptr && human->IsTrueOrFalseBeggar()) soldier.AddDetectable(human, DETECTABLE_BEGGAR);
            }
        }
    }

    // Centre and flags must be stored before the points are chosen: AddToSeekPointList measures
    // the first leg from mSearchCentre, and ChooseSeekPoints may clear SeekRandomCount in
    // muwSeekFlags. The parameter flags keeps what the caller asked for.
    mSearchCentre = centre;
    muwSeekFlags = flags;
    mlistSeekPointsToVisit.Destroy();
    // The point he walked to is free for the others again.
    if (mpCurrentSeekPoint != nullptr) mpCurrentSeekPoint->mbTaken = false;
    mpCurrentSeekPoint = nullptr;

    // With a radius of 0 no level point is taken, and the centre itself becomes the tour further
    // down.
    if (radius != 0 && !mbCombatTrainer) ChooseSeekPoints(centre, radius, direction);

    if ((flags & SeekCentreWithDirection) != 0) {
        // This may move the local centre behind a door. The private points made below then lie
        // there, while mSearchCentre and the points already chosen still belong to the original
        // centre.
        if ((flags & SeekBehindDoor) != 0) FindDoorEnemyCouldBeBehind(centre, direction);
        VLSeekPoint* point = nullptr;
        if (direction == vlsoldier::kNoDirection) {
            point = new VLSeekPoint(&centre);
        } else {
            VLSeekPointDirection record;
            record.mPosition = centre;
            record.muwDirection = direction;
            point = new VLSeekPoint(&record);
        }
        point->muwIndex = kFirstPrivateSeekPoint;
        // The old private point can go now, because the tour was emptied and mpCurrentSeekPoint
        // cleared above, so neither still refers to it. The array owns these points, unlike the
        // level's seek points.
        delete mapPrivateSeekPoints[0];
        mapPrivateSeekPoints[0] = point;
        mlistSeekPointsToVisit.InsertFirst(point);
    }
    // Inserted after the directed point and thus ahead of it: with both flags set he visits the
    // plain centre first. The size test ensures that the tour starts with at least one point.
    if ((flags & SeekCentreFirst) != 0 || mlistSeekPointsToVisit.GetSize() == 0) {
        auto* point = new VLSeekPoint(&centre);
        point->muwIndex = kSecondPrivateSeekPoint;
        delete mapPrivateSeekPoints[1];
        mapPrivateSeekPoints[1] = point;
        mlistSeekPointsToVisit.InsertFirst(point);
    }

    // In a house he first looks around on a timer, and the finished tour waits; elsewhere he sets
    // off at once.
    if (vlsoldier::InHouse(soldier.mpSprite->mpSector)) {
        mlistDirectionsToLook.Destroy();
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_WATCHING_SIDEWARDS);
        LaunchTimer(kHouseLook);
    } else {
        SeekNextPoint();
    }
}

// Works in stages: score the level's points, pick the preferred one, sort the candidates, work out
// how many are wanted, then draw them. The radius only sets that number; a point outside it can
// still be drawn when nearer ones fail their draw.
void VLArtificialMalignity::ChooseSeekPoints(const VLposition& centre, uint16_t radius, uint16_t direction) {
    const KXArray<VLSeekPoint*>& points = Statics().GetSeekPoints();
    std::vector<Scored>& scored = Scratch();
    scored.clear();
    // Multiplied as floats, since a large uint16_t radius squared would overflow an int.
    const float radiusSquared = static_cast<float>(radius) * static_cast<float>(radius);
    // Starting at 1 keeps the wanted number above zero when no point lies within the radius.
    uint32_t wanted = 1;
    for (int32_t i = 0; i < points.GetSize(); ++i) {
        VLSeekPoint* point = points[i];
        const float dx = point->mPosition.mfX - centre.mfX;
        const float dy = point->mPosition.mfY - centre.mfY;
        float score = dx * dx + dy * dy;
        // The layer charge is added to a squared distance, so it weighs little: a point 30 away
        // and one layer apart scores 900 + 100 = 1000, as if it were about 32 away.
        if (point->mPosition.muwLayer != centre.muwLayer) {
            score += kLayerScore * static_cast<float>(std::abs(static_cast<int32_t>(point->mPosition.muwLayer) -
                                                               static_cast<int32_t>(centre.muwLayer)));
        }
        if (score < radiusSquared) ++wanted;
        scored.push_back({point, score});
    }

    // The point in the preferred direction: in front, else beside it, on the centre's layer.
    VLSeekPoint* preferred = nullptr;
    if (direction != vlsoldier::kNoDirection) {
        float bestFront = kNoSearchScore;
        float bestSide = kNoSearchScore;
        VLSeekPoint* side = nullptr;
        for (const Scored& entry : scored) {
            if (entry.mpPoint->mPosition.muwLayer != centre.muwLayer) continue;
            const KXGeoVector2D towards(entry.mpPoint->mPosition.mfX - centre.mfX, entry.mpPoint->mPosition.mfY - centre.mfY);
            // Directions are sixteenths of a circle. With direction 15, a point in sector 0 gives
            // a turn of 1 and counts as in front; one in sector 1 gives 2 and counts as beside.
            const int32_t turn = std::abs(Turn(direction, static_cast<uint16_t>(towards.GetSector0to15(MapYScale))));
            if (turn <= 1 && entry.mfScore < bestFront) {
                bestFront = entry.mfScore;
                preferred = entry.mpPoint;
            } else if (turn == 2 && entry.mfScore < bestSide) {
                bestSide = entry.mfScore;
                side = entry.mpPoint;
            }
        }
        // A point beside the direction is used only when there is none in front, even if it is
        // nearer.
        if (preferred == nullptr) preferred = side;
    }

    // Drops points 1000 units or more away. The negated comparison would also drop a score that is
    // not a number, which the sort below could not order.
    scored.erase(std::remove_if(scored.begin(), scored.end(), [](const Scored& entry) {
                     return !(entry.mfScore < kCandidateScore);
                 }),
                 scored.end());
    // A stable sort keeps points of equal score in the level's order.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const Scored& a, const Scored& b) { return a.mfScore < b.mfScore; });
    // Only the best scored candidate is asked; if it was searched lately, the full number is used
    // instead of a random one.
    if (!scored.empty() && scored.front().mpPoint->CalculateInterest() < kFreshInterest) {
        muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekRandomCount);
    }

    // Alerted comrades near by make the search larger.
    float crowd = 1.0f;
    const VLElementActorSoldier& soldier = Soldier();
    if (const VLEngine* engine = VLEngine::mpEngine) {
        for (int32_t i = 0; i < engine->marraySoldiers.GetSize(); ++i) {
            auto* other = dynamic_cast<VLElementActorSoldier*>(engine->marraySoldiers[i]->GetElement());
            if (other == nullptr || other == &soldier || other->mAlert == ALERT_GREEN) continue;
            const float dx = other->mpSprite->mpointMap.x - soldier.mpSprite->mpointMap.x;
            const float dy = other->mpSprite->mpointMap.y - soldier.mpSprite->mpointMap.y;
            // Measured on the map between the two soldiers, not from the search centre; 250000 is
            // 500 units squared.
            if (!(dx * dx + dy * dy < kCrowdDistanceSquared)) continue;
            crowd *= kCrowdFactor;
            // If a near soldier is already on a search with a random count, this one gives up his
            // own random count and takes the full number.
            if (other->mSubstate >= SUBSTATE_SEEKING_SEEKPOINT &&
                other->mSubstate <= SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_2 &&
                (other->muwSeekFlags & SeekRandomCount) != 0) {
                muwSeekFlags = static_cast<uint16_t>(muwSeekFlags & ~SeekRandomCount);
            }
        }
    }
    // For example, 4 points within the radius make wanted 5, and two alerted soldiers near by
    // raise it to 5 * 1.44 = 7.2 before the conversion.
    uint16_t target = KXFloatToInt<uint16_t>(static_cast<float>(wanted) * crowd);
    if ((muwSeekFlags & SeekRandomCount) != 0) {
        // The number is drawn between a tenth of the target and the target, so 20 becomes
        // something from 2 to 20.
        target = static_cast<uint16_t>(RandomValue(DISTRIBUTION_UNIFORM,
                                                   KXFloatToInt<int16_t>(static_cast<float>(target) * 0.1f),
                                                   static_cast<int16_t>(target)));
    }

    // The draw: the best scored first, each kept with the chance of its interest, in random order.
    std::vector<VLSeekPoint*>& chosen = Chosen();
    chosen.clear();
    float sum = 0.0f;
    // The target is measured in summed interest, not in points: a target of 3 takes three points
    // of interest 100, or six of interest 50. The loop also ends when the candidates run out.
    for (size_t next = 0; sum < static_cast<float>(target) && next < scored.size(); ++next) {
        VLSeekPoint* point = scored[next].mpPoint;
        const int8_t interest = point->CalculateInterest();
        if (!(KXRandom::Draw() % 100 < interest)) continue;
        // The modulus is one more than the size so that the end is a possible place too; this also
        // covers the empty list.
        const size_t at = static_cast<size_t>(KXRandom::Draw()) % (chosen.size() + 1);
        chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(at), point);
        sum += static_cast<float>(interest) / 100.0f;
    }
    // The random order only decides in which order the points are offered; AddToSeekPointList then
    // puts each where it lengthens the walk least.
    for (VLSeekPoint* point : chosen) AddToSeekPointList(point);
    // The preferred point skips the draw above, but SeekNextPoint still tests its interest before
    // he walks there.
    if (preferred != nullptr) {
        // Once in the tour: at its front.
        const int32_t at = mlistSeekPointsToVisit.Find(preferred, true);
        // Removed first if it was also drawn, so that it is not in the tour twice.
        if (at >= 0) mlistSeekPointsToVisit.Delete(at);
        mlistSeekPointsToVisit.InsertFirst(preferred);
    }
}

// Cheapest insertion: appending is compared with the detour each slot between existing stops would
// cause, and the smallest cost wins. The order of the stops already there does not change.
void VLArtificialMalignity::AddToSeekPointList(VLSeekPoint* point) {
    KXList<VLSeekPoint*>& tour = mlistSeekPointsToVisit;
    if (tour.GetSize() == 0) {
        tour.InsertLast(point);
        return;
    }
    const VLposition& added = point->mPosition;
    const VLposition& last = tour[tour.GetSize() - 1]->mPosition;
    float best = StraightDistance(last, added);
    if (added.muwLayer != last.muwLayer) {
        best += kLayerScore * static_cast<float>(static_cast<int32_t>(added.muwLayer) - static_cast<int32_t>(last.muwLayer));
    }
    int32_t where = tour.GetSize();
    for (int32_t i = 0; i < tour.GetSize(); ++i) {
        // The slot before the first stop is measured from the search centre, as if the walk began
        // there.
        const VLposition& before = i == 0 ? mSearchCentre : tour[i - 1]->mPosition;
        const VLposition& at = tour[i]->mPosition;
        // The extra way caused by going through the new point: between (0,0) and (100,0), a point
        // at (50,50) costs 70.7 + 70.7 - 100 = 41.4, and one lying on the leg costs nothing.
        float detour = StraightDistance(before, added) + StraightDistance(added, at) - StraightDistance(before, at);
        if (added.muwLayer != before.muwLayer) detour += kLayerDetour;
        if (added.muwLayer != at.muwLayer) detour += kLayerDetour;
        // Strictly smaller, so on a tie the earlier slot stands, and appending stands against an
        // equal detour.
        if (detour < best) {
            best = detour;
            where = i;
        }
    }
    tour.Insert(point, where);
}

// Takes the next step of the search: first a waiting beggar, then the next point that passes its
// test, else the end of the search. The point he had is released first, so others may take it.
void VLArtificialMalignity::SeekNextPoint() {
    if (mpCurrentSeekPoint != nullptr) mpCurrentSeekPoint->mbTaken = false;
    muwCurrentTaskPriority = kSearchPriority;
    while (mlistSeekPointsToVisit.GetSize() > 0 && mlistSeekPointsToVisit[0] == nullptr) mlistSeekPointsToVisit.DeleteFirst();

    // The two lists run in parallel and are used from the end, so the latest entry comes first;
    // both must lose their entry together. The tour stays untouched for a later call.
    if (mlistSeekWalkHumans.GetSize() > 0 && mlistSeekWalkPositions.GetSize() > 0) {
        mpBeggarUnderIdentification = mlistSeekWalkHumans[mlistSeekWalkHumans.GetSize() - 1];
        mEventPosition = mlistSeekWalkPositions[mlistSeekWalkPositions.GetSize() - 1];
        mlistSeekWalkHumans.Delete(mlistSeekWalkHumans.GetSize() - 1);
        mlistSeekWalkPositions.Delete(mlistSeekWalkPositions.GetSize() - 1);
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT_APPROACHING_BEGGAR);
        GoNear(mEventPosition, kNearBeggar, 0);
        return;
    }

    while (mlistSeekPointsToVisit.GetSize() > 0) {
        VLSeekPoint* point = mlistSeekPointsToVisit[0];
        mlistSeekPointsToVisit.DeleteFirst();
        // A point another soldier walks to is his: it is skipped, and left taken.
        if (point == nullptr || point->mbTaken || !(KXRandom::Draw() % 100 < point->CalculateInterest())) {
            // A skipped point must not stay current, nor the one released above: a later call
            // would clear mbTaken on it although another soldier may hold it by then.
            mpCurrentSeekPoint = nullptr;
            continue;
        }
        mpCurrentSeekPoint = point;
        // The interest falls when he sets out, not when he arrives, so other searches already find
        // the point less worth a visit.
        point->SubtractInterest(kSearchedInterest);
        point->mbTaken = true;
        SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
        SetEmoticon(vlsoldier::kWondering);
        // A copy, so that the walk cannot alter the position of the shared seek point.
        VLposition target = point->mPosition;
        GoTo(target, (muwSeekFlags & SeekWalk) == 0 ? GoRun : 0, 1.0f);
        return;
    }

    // Read before ReturnToDuty so that the remark below depends on the search just finished,
    // whatever that call changes.
    const uint16_t flags = muwSeekFlags;
    const int32_t report = mReconnaissanceReport.mReportType;
    ReturnToDuty(0);
    // SeekRandomCount is tested as ChooseSeekPoints left it, so a search that lost its random
    // count may still end with the remark.
    if (report < 2 && (flags & (SeekRandomCount | SeekReturnToOfficer)) == 0) Say(kNothingHere, 0);
}

// Looks for the nearest building door that leads out of the centre's sector roughly in the given
// direction, and moves the centre to its far side. If none qualifies the centre stays as it was.
void VLArtificialMalignity::FindDoorEnemyCouldBeBehind(VLposition& centre, uint16_t direction) {
    VLElementActorSoldier& soldier = Soldier();
    if (soldier.mpGrid == nullptr) return;
    const VLSector* own = soldier.mpSprite->mpSector;
    const VLSector* ownHouse = vlsoldier::InHouse(own) ? own : nullptr;
    KXArray<VLGate*>& gates = soldier.mpGrid->GetGates();
    const VLDoor* best = nullptr;
    int32_t bestCost = VLArtificialIntelligence::kNoCost;
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        auto* door = dynamic_cast<VLDoor*>(gates[i]);
        if (door == nullptr || door->mulKind != VLgateKindDoor || door->mulDoorKind != VLdoorKindBuilding) continue;
        // A door into the house he is standing in is passed over.
        if (ownHouse != nullptr && door->mpSectorB == ownHouse) continue;
        // Side A must lie in the centre's sector; side B is then where the centre would go.
        if (door->mpSectorA != centre.mpSector) continue;
        if (!door->IsActorAutorized(true, &soldier, true, false, false)) continue;
        const KXGeoVector2D towards(door->mpointA.x - centre.mfX, door->mpointA.y - centre.mfY);
        // At most one sixteenth of a turn to either side of the direction is accepted.
        if (std::abs(Turn(direction, static_cast<uint16_t>(towards.GetSector0to15(MapYScale)))) > 1) continue;
        const int32_t cost = KXFloatToInt<int32_t>(towards.MaxNorm(1.0f));
        if (cost < bestCost) {
            bestCost = cost;
            best = door;
        }
    }
    if (best != nullptr && bestCost < kDoorReach) {
        // Sector and layer change along with the coordinates, so that the position is consistent
        // on side B.
        centre = VLposition{best->mpointB.x, best->mpointB.y, best->mpSectorB, best->musLayerB};
    }
}
