// The A* search over the active path graph of one walkable area, and the building of the route
// from the nodes it passed: round each node from the place where the route reaches it to the
// place where it leaves, then smoothed.
#include <cmath>

#include "orrinvale/pathfinding/VLOpenList.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLPathfindingCommon.h"
#include "orrinvale/pathfinding/VLpathRequest.h"

namespace {

// Masks of a node the search may enter but neither ends at nor leaves.
bool IsPassOnly(uint8_t mask) { return mask == 5 || mask == 10; }

// The outcome of the walks round a node: the exit place it starts from, the way round and the
// entry place it reaches (0: none reached).
struct Round {
    uint8_t mubExit = 0;
    bool mbClockwise = false;
    uint8_t mubEntry = 0;
};

// Walks both ways round the node from the exit place, in lock step (clockwise first in each step),
// each way stopping at the first place outside the mask; a way that finds an entry place after
// stepping over fewer places than `best` takes the round. A counter-clockwise find ends the walk,
// and so does the end of a step with a clockwise find; with `ccwWinsTies` a counter-clockwise find
// in that same step still takes the round. Three steps at most: the fourth is back at the exit.
void WalkRound(uint8_t exit, uint8_t mask, uint8_t entry, bool ccwWinsTies, int32_t& best, Round& round) {
    uint8_t clockwise = exit;
    uint8_t counter = exit;
    bool clockwiseAlive = true;
    bool counterAlive = true;
    for (int32_t step = 1; step <= 3 && (clockwiseAlive || counterAlive); ++step) {
        const int32_t count = step - 1;
        bool found = false;
        if (clockwiseAlive) {
            clockwise = VLPathFinder::NextDockingPlace(clockwise, true);
            if ((mask & clockwise) == 0) {
                clockwiseAlive = false;
            } else if ((entry & clockwise) != 0) {
                found = true;
                if (count < best) {
                    best = count;
                    round = {exit, true, clockwise};
                }
            }
        }
        if (counterAlive) {
            counter = VLPathFinder::NextDockingPlace(counter, false);
            if ((mask & counter) == 0) {
                counterAlive = false;
            } else if ((entry & counter) != 0) {
                if (count < best || (ccwWinsTies && found && count == best)) {
                    best = count;
                    round = {exit, false, counter};
                }
                return;
            }
        }
        if (found) return;
    }
}

// Adds in front of the path the docking points round the node from the exit places back to the
// entry places; the entry place reached, 0 (nothing added) when none is.
uint8_t PassAround(const VLpathGraphNode* node, uint8_t entry, uint8_t exit, KXGeoPolyLine2DList& path) {
    // 1.
    if (exit == 0) return 0;
    const KXGeoVector2D& h = VLPathFinder::mCurrentHalfDiagonal;
    // 2. One place where the route both arrives and leaves.
    const uint8_t common = entry & exit;
    if (VLPathFinder::NumberOfPlaces(common) == 1) {
        path.AddFirst(VLPathFinder::DockingPoint(node, common, h));
        return common;
    }
    // 3, 4. The shortest walk from an exit place to an entry place over the node's places.
    const uint8_t mask = node->marrayDockingMasks[VLPathFinder::muwCurrentHalfDiagonal];
    int32_t best = 5;
    Round round;
    if (VLPathFinder::NumberOfPlaces(exit) == 1) {
        WalkRound(exit, mask, entry, true, best, round);
    } else {
        for (const uint8_t place : vlpathfinding::kPlaces)
            if ((exit & place) != 0) WalkRound(place, mask, entry, false, best, round);
    }
    if (round.mubEntry == 0) return 0;
    for (uint8_t place = round.mubExit; place != round.mubEntry;
         place = VLPathFinder::NextDockingPlace(place, round.mbClockwise))
        path.AddFirst(VLPathFinder::DockingPoint(node, place, h));
    path.AddFirst(VLPathFinder::DockingPoint(node, round.mubEntry, h));
    return round.mubEntry;
}

}  // namespace

void VLPathFinder::ResetSearch() {
    muwCurrentLayer = 0;
    mlpCurrentPathGraphArea = nullptr;
    mlpCurrentMotionArea = nullptr;
    muwCurrentHalfDiagonal = 0;
    mCurrentHalfDiagonal = KXGeoVector2D(0.0f, 0.0f);
    mListOpenNodes.Destroy();
    mlpEndNode = nullptr;
    mfShortestDistanceFound = 2e10f;
    muwNumberOfAttempts = 1;
    mPath.Delete();
    mlpPathRequest = nullptr;
    mbIgnore = false;
    mbCutShort = false;
    mubStatus = 0;
}

bool VLPathFinder::FindPath(uint16_t layer, uint16_t sector, uint16_t sizeIndex, const KXGeoPoint2D& start,
                            const KXGeoPoint2D& goal) {
    const bool startMoved = mlpPathRequest != nullptr && mlpPathRequest->mulStartMoved != 0;
    return FindPathInArea(layer, ConvertSector(sector), sizeIndex, start, goal, startMoved);
}

bool VLPathFinder::FindPathInArea(uint16_t layer, uint16_t area, uint16_t sizeIndex, const KXGeoPoint2D& start,
                                  const KXGeoPoint2D& goal, bool startMoved) {
    // 1, 2.
    mPath.Delete();
    if (!SelectSearch(layer, area, sizeIndex)) return false;
    ResetGraph();
    // 3. Nowhere to stand at the goal.
    if (!ObjectPositionAutorized(goal)) return false;
    // 4. A start moved out of an obstacle may have a straight way the requester never tried.
    if (startMoved && IsReachableFast(start, goal) &&
        IsReachableGrid(start, goal)) {
        mPath.AddLast(goal);
        return true;
    }
    // 5, 6.
    LinkSource(start, goal);
    mlpEndNode = FindPathNodes(goal);
    if (mlpEndNode == nullptr) return false;

    // 7. Back from the goal, round every node of the route. The parent links lead back to a first
    // node; their number is bounded by the links, whatever the graph holds.
    mPath.AddFirst(goal);
    uint8_t places = mlpEndNode->mubArrivalPlaces;
    const VLpathGraphNode* node = mlpEndNode;
    for (uint32_t steps = 0; node->mpParentLink != nullptr; ++steps) {
        if (steps > mulLinkCount) {
            mPath.Delete();
            return false;
        }
        const VLpathGraphLink* link = node->mpParentLink;
        places = PassAroundNode(link, places, mPath);
        node = link->mpSource;
    }
    PassAroundLastNode(node, node->mubDeparturePlaces, places, mPath);
    mPath.AddFirst(start);

    // 8. Smoothing: a point goes when the box slides straight from the point before it to the one
    // after it, both ends moved a little towards each other.
    uint32_t count = mPath.Size();
    if (count > 3) {
        KXGeoPoint2D a = mPath.Get(0);
        KXGeoPoint2D b = mPath.Get(1);
        for (uint32_t i = 2; i < count; ++i) {
            const KXGeoPoint2D c = mPath.Get(i);
            const KXGeoVector2D v = (c - a) * 5e-5f;
            if (IsReachableGrid(a + v, c - v)) {
                mPath.Delete(i - 1);
                --count;
                --i;
            } else {
                a = b;
            }
            b = c;
        }
    }
    return true;
}

VLpathGraphNode* VLPathFinder::FindPathNodes(const KXGeoPoint2D& goal) {
    VLpathGraphNode* best = nullptr;
    uint16_t attemptsLeft = muwNumberOfAttempts;
    while (mListOpenNodes.GetSize() > 0) {
        // 1. A cancelled request, or the worker held or stopping.
        if (mbIgnore || mbCutShort) return nullptr;
        // 2.
        VLpathGraphNode* node = mListOpenNodes[0];
        mListOpenNodes.Delete(0);
        const uint8_t mask = node->marrayDockingMasks[muwCurrentHalfDiagonal];
        // 3. The goal test.
        if (IsReachableFast(goal, node->mpointPosition)) {
            const uint8_t places = IsPassOnly(mask) ? 0 : ReachedPlaces(goal, node, mask);
            if (places != 0) {
                if (node->mfTotal < mfShortestDistanceFound) {
                    --attemptsLeft;
                    mfShortestDistanceFound = node->mfTotal;
                    node->mubArrivalPlaces = places;
                    best = node;
                }
                if (attemptsLeft == 0) return best;
            }
        }
        // 4. Expansion.
        if (IsPassOnly(mask)) continue;
        for (int32_t i = 0; i < node->mlistActiveLinks.GetSize(); ++i) {
            VLpathGraphLink* link = node->mlistActiveLinks[i];
            if (link->mlistConfigurations[muwCurrentHalfDiagonal] == nullptr) continue;
            VLpathGraphNode* destination = link->mpDestination;
            const float cost = node->mfCost + link->mfCost;
            if (!(cost < destination->mfCost && cost < mfShortestDistanceFound)) continue;
            destination->mpParentLink = link;
            destination->mfCost = cost;
            if (destination->mulVisited == 0) {
                destination->mfEstimate = EstimateDistance(destination->mpointPosition, goal);
                destination->mulVisited = 1;
            }
            destination->mfTotal = cost + destination->mfEstimate;
            AddToListOpenNodes(destination);
        }
    }
    return best;
}

void VLPathFinder::AddToListOpenNodes(VLpathGraphNode* node) { VLAddToOpenList(mListOpenNodes, node); }

float VLPathFinder::EstimateDistance(const KXGeoPoint2D& a, const KXGeoPoint2D& b) { return (b - a).Norm(1.0f); }

uint8_t VLPathFinder::PassAroundNode(const VLpathGraphLink* link, uint8_t exitPlaces, KXGeoPolyLine2DList& path) {
    const VLpathGraphLinkConfiguration* configuration = link->mlistConfigurations[muwCurrentHalfDiagonal];
    const uint8_t entry = configuration != nullptr ? configuration->mubArrivalPlaces : 0;
    const uint8_t chosen = PassAround(link->mpDestination, entry, exitPlaces, path);
    // 5. The places at the source whose leg reaches the chosen place.
    uint8_t sources = 0;
    if (chosen == 0 || configuration == nullptr) return 0;
    for (int32_t i = 0; i < configuration->mlistDestinationPlaces.GetSize(); ++i)
        if (configuration->mlistDestinationPlaces[i] == chosen) sources |= configuration->mlistSourcePlaces[i];
    return sources;
}

void VLPathFinder::PassAroundLastNode(const VLpathGraphNode* node, uint8_t departurePlaces, uint8_t exitPlaces,
                                      KXGeoPolyLine2DList& path) {
    PassAround(node, departurePlaces, exitPlaces, path);
}

void VLPathFinder::GetPath(KXGeoPolyLine2DList& path) {
    path.Delete();
    for (uint32_t i = 0; i < mPath.Size(); ++i) path.AddLast(mPath.Get(i));
    mubStatus = 1;
}
