// The path finder: plans the walking routes of actors around the static obstacles of the level, on
// a worker thread of its own, over the path graph that the level file carries after the motion
// areas in chunk "STAT". One path finder exists per mission, owned by the engine; the graph and
// the motion areas are held in its statics, shared by the main thread and the worker.
//
// One header, one source file per concern (VLPathFinder_<Concern>.cpp): here the graph and its
// loading (VLPathFinder_Graph.cpp) with the construction and the freeing (VLPathFinder.cpp). The
// area states, the searches, the request queue and the worker thread join with their own files.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLmotionArea.h"
#include "orrinvale/pathfinding/VLpathGraph.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXFile;
class VLFastFindGrid;

class VLPathFinder {
public:
    // Frees what the statics still hold, takes the grid singleton and makes the two motion-layer
    // arrays, empty.
    VLPathFinder();
    // Frees the graph and the motion areas (FreeGraph).
    ~VLPathFinder();
    VLPathFinder(const VLPathFinder&) = delete;
    VLPathFinder& operator=(const VLPathFinder&) = delete;

    // The graph and its loading (VLPathFinder_Graph.cpp) -------------------------------------------

    // Reads the graph part of "STAT", after the level map's motion reader: the half-diagonals
    // (also given to the grid's list), then per layer, area and obstacle the nodes with their
    // docking masks, corner, edges, condition and link indices, then the links, the link
    // configurations; resolves every index once; rebuilds the sector conversion and gives every
    // area sector its area index. The graph's layers and areas are the motion reader's. A count
    // that the chunk cannot hold, a layer or area count other than the motion reader's, an index
    // outside its table, a truncated record or a second graph is a fatal report.
    void InitializeGraphFromProtoStream(KXFile& file);
    // Takes over the grid and the two motion-layer arrays in place of its own (freeing the arrays
    // it held, not the grid).
    void SetObstacles(VLFastFindGrid* grid, VLmotionLayers* moveLayers, VLmotionLayers* alternativeMoveLayers);

    // The area index of a sector id: the first entry of the conversion table for it. An id no
    // area has is reported (not fatal) and gives area 0.
    static uint16_t ConvertSector(uint16_t sector);
    // The motion-layer arrays, made empty when there are none yet (the motion reader fills them).
    static VLmotionLayers& GetMoveLayers();
    static VLmotionLayers& GetAlternativeMoveLayers();
    // Frees the nodes, links, configurations, the per-layer, per-area and per-obstacle containers
    // of both graphs, the motion areas and their arrays, and empties every static of the graph.
    // The destructor's work, and the tests' reset.
    static void FreeGraph();

    // The size indices' half-diagonals, in file order.
    inline static KXArray<KXGeoVector2D> mListHalfDiagonals;
    // Layer, area, obstacle: the nodes switched on; and the twin holding those switched off.
    inline static VLpathGraphLayers mListPathGraphLayers;
    inline static VLpathGraphLayers mListAlternativePathGraphLayers;
    // One state word per layer and area, 0 after loading.
    inline static KXArray<KXArray<uint32_t>> marrayStates;
    // Layer, area: the motion areas (the level map's reader fills them), and their twins.
    inline static VLmotionLayers* mlpListMoveLayers = nullptr;
    inline static VLmotionLayers* mlpListAlternativeMoveLayers = nullptr;
    // Sector id to area index.
    inline static KXArray<SectorToArea> mListSectorConversion;
    // The node arrays, one per obstacle, for freeing.
    inline static KXList<VLpathGraphNode*> listAllNodes;
    // Every link and every configuration of the level, in file order.
    inline static VLpathGraphLink* pAllLinks = nullptr;
    inline static uint32_t mulLinkCount = 0;
    inline static VLpathGraphLinkConfiguration* pAllLinkConfigurations = nullptr;
    inline static uint32_t mulLinkConfigurationCount = 0;
    // The level map's grid.
    inline static VLFastFindGrid* mlpFastFindGrid = nullptr;

private:
    // Frees the motion areas of the arrays and the arrays; null afterwards.
    static void FreeMoveLayers(VLmotionLayers*& layers);
};
