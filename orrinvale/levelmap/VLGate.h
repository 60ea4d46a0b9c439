// A gate: a passage between two sectors of the level (walkable motion areas, buildings, lifts),
// with a side A and a side B, each with a sector, a layer and a point where a walker stands.
// Gates are the nodes of the gate graph, through which the movements choose the passages from one
// area to another before the fine path is searched; the links made by Link are its edges. The
// gates in use are doors (VLDoor) and the gates between pairs of jump lines (VLGateJump); a plain
// gate is only their common base. The grid keeps the level's gates in its gate table, links them
// pairwise when the level is finished and deletes them with every link.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;
class VLElement;
class VLGate;
class VLSector;

// The kinds of gate.
using VLgateKind = uint32_t;
inline constexpr VLgateKind VLgateKindPlain = 0;
inline constexpr VLgateKind VLgateKindDoor = 1;
inline constexpr VLgateKind VLgateKindJump = 2;

// An edge of the gate graph, shared by the two gates it joins: both touch the shared sector, and
// the distance is the straight one between their points in it.
struct VLlinkGate {
    // The gate passed to Link, and the gate whose Link made the record.
    VLGate* mpFirst = nullptr;
    VLGate* mpSecond = nullptr;
    VLSector* mpSector = nullptr;
    float mfDistance = 0.0f;

    // The gate of the link that is not `gate`.
    VLGate* GetOther(const VLGate* gate) const { return mpFirst == gate ? mpSecond : mpFirst; }
};

// Every link made, in creation order; the links are deleted by the grid's destructor.
extern KXList<VLlinkGate*> glistAllGateLinks;
// Deletes every link and empties the list (the grid's destructor, and tests).
void DeleteAllGateLinks();

class VLGate {
public:
    // A plain gate: kind 0, enabled, no sectors, empty link lists.
    VLGate();
    // Scripts no longer reach it.
    virtual ~VLGate();
    VLGate(const VLGate&) = delete;
    VLGate& operator=(const VLGate&) = delete;

    // Whether the actor may cross the gate, from side A or from side B; `firstGate` tells that the
    // gate is the first of a path, `option` is the caller's, `reinforcements` whether
    // reinforcement doors may be used. A plain gate lets nobody through.
    virtual bool IsActorAutorized(bool fromA, VLElement* actor, bool firstGate, bool option, bool reinforcements);
    // Saves or loads the gate's changing state; a plain gate has none and answers true.
    virtual bool Serialize(KXFile& file);

    // Links this gate with another through each sector they share: this side B with the other's
    // side B, this B with its A, this A with its B, this A with its A, in that order; each pairing
    // that holds makes a link (first gate the other, second this one) appended to the two link
    // lists named and to glistAllGateLinks.
    void Link(VLGate* other);

    // The sector and layer of one side, and its point.
    VLSector* GetSector(bool sideA) const { return sideA ? mpSectorA : mpSectorB; }
    const KXGeoPoint2D& GetPoint(bool sideA) const { return sideA ? mpointA : mpointB; }

    VLgateKind mulKind = VLgateKindPlain;
    // A door that is not enabled lets nobody through.
    bool mbEnabled = true;
    VLSector* mpSectorA = nullptr;
    VLSector* mpSectorB = nullptr;
    uint16_t musLayerA = 0;
    uint16_t musLayerB = 0;
    KXGeoPoint2D mpointA;
    KXGeoPoint2D mpointB;
    // The cost of crossing the gate in the gate graph.
    float mfLength = 0.0f;
    // The links to the gates touching the side B sector, and the side A sector.
    KXList<VLlinkGate*> mlistLinksB;
    KXList<VLlinkGate*> mlistLinksA;
    // The state of the gate graph's search: the cost so far, the estimate from the exit point to
    // the goal and their sum with the length, whether it was reached, the direction (1 from side A
    // to side B, 0 the other way) and the link it was reached by (null for a first gate).
    float mfCost = 0.0f;
    float mfEstimate = 0.0f;
    float mfTotal = 0.0f;
    bool mbReached = false;
    uint32_t mulDirection = 0;
    VLlinkGate* mpReachedBy = nullptr;
};
