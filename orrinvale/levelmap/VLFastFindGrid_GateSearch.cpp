// The gate graph's search: which passages lead from one sector to another.
#include <cmath>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLLevelMapCommon.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLOpenList.h"

namespace {

// Ways longer than this many gates are refused by FindPathGates.
constexpr int32_t kMaximumStepsBack = 101;

// A gate crossed from side A (direction 1) leaves at side B, and the reverse.
bool IsCrossedFromA(const VLGate& gate) { return gate.mulDirection == 1; }
VLSector* ExitSector(const VLGate& gate) { return gate.GetSector(!IsCrossedFromA(gate)); }
const KXGeoPoint2D& ExitPoint(const VLGate& gate) { return gate.GetPoint(!IsCrossedFromA(gate)); }

// Inserts the gate and those it was reached by at the front of the list; false when more than
// `limit` steps back would be needed (0: no limit).
bool Unwind(KXList<VLGate*>& gates, VLGate* gate, int32_t limit) {
    // The goal gate goes in first and each earlier gate in front of it, so the list ends up in
    // walking order. On false, the gates inserted so far stay in the list.
    gates.InsertFirst(gate);
    int32_t steps = 0;
    while (gate->mpReachedBy != nullptr) {
        // With a limit of 101 the 101st step back still passes and the 102nd fails, so up to 102
        // gates are accepted.
        if (limit > 0 && ++steps > limit) return false;
        gate = gate->mpReachedBy->GetOther(gate);
        gates.InsertFirst(gate);
    }
    return true;
}

}  // namespace

// The search keeps its state in the gates themselves, so this must run before each search. Costs,
// estimates and directions may keep old values, since they are read only after a gate has been
// reached and written anew.
void VLFastFindGrid::ResetGraphGates() {
    mlistOpenGates.Destroy();
    for (int32_t i = 0; i < marrayGates.GetSize(); ++i) {
        marrayGates[i]->mbReached = false;
        marrayGates[i]->mpReachedBy = nullptr;
    }
}

void VLFastFindGrid::AddToListOpenGates(VLGate* gate) { VLAddToOpenList(mlistOpenGates, gate); }

// Seeds the open list with the gates the actor may enter from the start sector. If that sector is
// no motion area, the list stays empty and the search that follows finds nothing.
void VLFastFindGrid::StartGates(VLElement* actor, const KXGeoPoint2D& start, VLSector* startSector,
                                const KXGeoPoint2D& target, bool reinforcements) {
    ResetGraphGates();
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(startSector);
    if (area == nullptr) return;
    for (int32_t i = 0; i < area->mlistGates.GetSize(); ++i) {
        VLGate* gate = area->mlistGates[i];
        // The flags run parallel to the gates: entry i tells whether gate i is entered from side A
        // here.
        const bool fromA = area->mlistGateFlags[i];
        if (!gate->IsActorAutorized(fromA, actor, true, false, reinforcements)) continue;
        gate->mbReached = true;
        gate->mpReachedBy = nullptr;
        // Must be set before the estimate, because ExitPoint reads it to pick the far side.
        gate->mulDirection = fromA ? 1 : 0;
        gate->mfCost = vllevelmap::Distance(start, gate->GetPoint(fromA));
        gate->mfEstimate = vllevelmap::Distance(ExitPoint(*gate), target);
        // The gate's own length counts in the total but not yet in the cost: cost 30, length 10
        // and estimate 50 give a total of 90.
        gate->mfTotal = gate->mfCost + gate->mfEstimate + gate->mfLength;
        AddToListOpenGates(gate);
    }
}

// Follows links from the gates StartGates left in the open list. The goal is tested when a gate is
// taken out, not when it is reached, so a cheaper way found in between can still replace the link
// it was reached by. Null means the list ran empty.
template <typename Goal>
VLGate* VLFastFindGrid::SearchGates(VLElement* actor, const KXGeoPoint2D& target, bool withLength,
                                    bool reinforcements, Goal goal) {
    while (mlistOpenGates.GetSize() > 0) {
        VLGate* gate = mlistOpenGates[0];
        mlistOpenGates.Delete(0);
        if (goal(*gate)) return gate;

        const bool fromA = IsCrossedFromA(*gate);
        VLSector* exit = ExitSector(*gate);
        const KXList<VLlinkGate*>& links = fromA ? gate->mlistLinksB : gate->mlistLinksA;
        for (int32_t i = 0; i < links.GetSize(); ++i) {
            VLlinkGate* link = links[i];
            if (link == gate->mpReachedBy) continue;
            // A link between two gates on the side the walker comes from leads back.
            const bool sameSide = fromA ? link->mpFirst->mpSectorA == link->mpSecond->mpSectorA
                                        : link->mpFirst->mpSectorB == link->mpSecond->mpSectorB;
            if (sameSide) continue;
            VLGate* next = link->GetOther(gate);
            // With cost 30, link distance 25 and length 10, the next gate costs 65, or 55 when
            // lengths are left out.
            const float cost = gate->mfCost + link->mfDistance + (withLength ? gate->mfLength : 0.0f);
            // An equal cost keeps the way found first.
            if (next->mbReached && !(cost < next->mfCost)) continue;
            // Must be read before mbReached is set below; a gate reached again keeps its first
            // estimate.
            const bool firstReach = !next->mbReached;
            next->mpReachedBy = link;
            next->mfCost = cost;
            // Walking out into the sector on side B of the next gate means crossing that gate from
            // B, hence 0.
            next->mulDirection = exit == next->mpSectorB ? 0 : 1;
            if (firstReach) next->mfEstimate = vllevelmap::Distance(ExitPoint(*next), target);
            next->mbReached = true;
            next->mfTotal = cost + next->mfEstimate + next->mfLength;
            // A gate that refuses stays reached: only a strictly cheaper way tries it again.
            if (next->IsActorAutorized(IsCrossedFromA(*next), actor, false, false, reinforcements))
                AddToListOpenGates(next);
        }
    }
    return nullptr;
}

VLGate* VLFastFindGrid::FindPathGatesNodes(VLElement* actor, const KXGeoPoint2D&, VLSector*, uint16_t,
                                           const KXGeoPoint2D& goal, VLSector* goalSector, uint16_t,
                                           bool reinforcements) {
    return SearchGates(actor, goal, true, reinforcements,
                       [goalSector](const VLGate& gate) { return ExitSector(gate) == goalSector; });
}

// The door itself is the goal, from whichever side it is reached, and gate lengths do not add to
// the cost.
VLGate* VLFastFindGrid::FindPathToDoorNodes(VLElement* actor, const KXGeoPoint2D&, VLSector*, uint16_t, VLDoor* door,
                                            bool reinforcements) {
    return SearchGates(actor, door->mpointMiddle, false, reinforcements,
                       [door](const VLGate& gate) { return &gate == door; });
}

bool VLFastFindGrid::FindPathGates(KXList<VLGate*>& gates, VLElement* actor, const KXGeoPoint2D& start,
                                   VLSector* startSector, uint16_t startLayer, const KXGeoPoint2D& goal,
                                   VLSector* goalSector, uint16_t goalLayer, bool reinforcements) {
    StartGates(actor, start, startSector, goal, reinforcements);
    VLGate* last =
        FindPathGatesNodes(actor, start, startSector, startLayer, goal, goalSector, goalLayer, reinforcements);
    // A way found holds at least one gate, even if the start already lies in the goal sector,
    // since only gates are tested against the goal.
    return last != nullptr && Unwind(gates, last, kMaximumStepsBack);
}

bool VLFastFindGrid::FindPathIntoDoor(KXList<VLGate*>& gates, VLElement* actor, const KXGeoPoint2D& start,
                                      VLSector* startSector, uint16_t startLayer, VLDoor* door, bool reinforcements) {
    StartGates(actor, start, startSector, door->mpointMiddle, reinforcements);
    VLGate* last = FindPathToDoorNodes(actor, start, startSector, startLayer, door, reinforcements);
    return last != nullptr && Unwind(gates, last, 0);
}

bool VLFastFindGrid::FindPathToDoor(KXList<VLGate*>& gates, KXGeoPoint2D& point, VLSector*& sector,
                                    uint16_t& layer, VLElement* actor, const KXGeoPoint2D& start,
                                    VLSector* startSector, uint16_t startLayer, VLDoor* door, bool reinforcements) {
    if (!FindPathIntoDoor(gates, actor, start, startSector, startLayer, door, reinforcements)) return false;
    // Unwind leaves the door as the last entry, provided the list came in empty. Without it the
    // list holds just the gates to cross before the door, possibly none.
    gates.Delete(gates.GetSize() - 1);
    // The side the way enters the door from.
    const bool sideA = IsCrossedFromA(*door);
    point = door->GetPoint(sideA);
    sector = door->GetSector(sideA);
    layer = sideA ? door->musLayerA : door->musLayerB;
    return true;
}
