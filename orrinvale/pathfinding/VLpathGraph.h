// The path graph of a level: per layer, per walkable area, per obstacle polygon, the nodes at its
// corners, joined by links within the area. An actor's size enters the graph as its size index
// (its half-diagonal's place in the level's list): every node keeps, per size, the mask of its
// docking places (1 up-left, 2 up-right, 4 down-right, 8 down-left), and every link, per size, a
// configuration that tells how the straight leg joins the places at both ends, or none when the
// link is closed to that size. Nodes and links carry the state condition of the area states that
// switch them.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"

struct VLmotionArea;
struct VLpathGraphLink;

// A corner of an obstacle polygon. The search fields (visited to parent link) belong to the
// current search; the arrival and departure places to the search that ends or starts at it.
struct VLpathGraphNode {
    KXGeoPoint2D mpointPosition;
    uint32_t mulVisited = 0;
    float mfCost = 0.0f;
    float mfEstimate = 0.0f;
    float mfTotal = 0.0f;
    VLpathGraphLink* mpParentLink = nullptr;
    uint8_t mubArrivalPlaces = 0;
    uint8_t mubDeparturePlaces = 0;
    // The outgoing links usable in the current area states, and those switched off.
    KXList<VLpathGraphLink*> mlistActiveLinks;
    KXList<VLpathGraphLink*> mlistInactiveLinks;
    uint32_t mulStateCondition = 0;
    // The two edges at the corner.
    KXGeoVector2D mvFirstEdge;
    KXGeoVector2D mvSecondEdge;
    // By size index, the docking places usable by actors of that size (0 none).
    KXArray<uint8_t> marrayDockingMasks;
};

// How a link passes for one size: the places at the destination where it arrives, and the pairs
// (a mask of source places, the one destination place the straight leg from them reaches). A
// passage byte of 0xFF closes the link; the loader turns such a configuration into none.
struct VLpathGraphLinkConfiguration {
    static constexpr uint8_t kClosed = 0xFF;

    uint8_t mubPassage = 0;
    uint8_t mubArrivalPlaces = 0;
    KXList<uint8_t> mlistSourcePlaces;
    KXList<uint8_t> mlistDestinationPlaces;
};

// A link from its source node (which lists it) to its destination, with the cost added to the
// path's and, by size index, its configuration or null (closed to that size).
struct VLpathGraphLink {
    VLpathGraphNode* mpDestination = nullptr;
    VLpathGraphNode* mpSource = nullptr;
    float mfCost = 0.0f;
    uint32_t mulStateCondition = 0;
    KXList<VLpathGraphLinkConfiguration*> mlistConfigurations;
};

// A sector id and the index of the area it is the sector of.
struct SectorToArea {
    uint16_t musSector = 0;
    uint16_t musArea = 0;
};

// Layer, area, obstacle: the nodes of each obstacle polygon, in a list the graph owns.
using VLpathGraphObstacles = KXArray<KXList<VLpathGraphNode*>*>;
using VLpathGraphAreas = KXArray<VLpathGraphObstacles>;
using VLpathGraphLayers = KXArray<VLpathGraphAreas>;
// Layer, area: the motion areas, owned by the path finder.
using VLmotionLayers = KXArray<KXArray<VLmotionArea*>*>;
