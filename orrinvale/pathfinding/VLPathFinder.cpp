// The path finder's construction and the freeing of its graph.
#include "orrinvale/pathfinding/VLPathFinder.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLpathRequest.h"

VLPathFinder::VLPathFinder() {
    // Must come before the allocations below: it frees the statics' old motion-layer arrays and
    // nulls their pointers, which would otherwise be overwritten and leaked.
    FreeGraph();
    mlpFastFindGrid = VLFastFindGrid::mpFastFindGrid;
    mlpListMoveLayers = new VLmotionLayers();
    mlpListAlternativeMoveLayers = new VLmotionLayers();
}

VLPathFinder::~VLPathFinder() {
    // The worker reads the front request and the graph, so it has to end before either is deleted.
    if (mbOn) TurnOff();
    for (int32_t i = 0; i < mlistRequests.GetSize(); ++i) delete mlistRequests[i];
    mlistRequests.Destroy();
    FreeGraph();
}

void VLPathFinder::SetObstacles(VLFastFindGrid* grid, VLmotionLayers* moveLayers,
                                VLmotionLayers* alternativeMoveLayers) {
    mlpFastFindGrid = grid;
    // Passing the array already held keeps it; freeing it first would store a dangling pointer.
    if (moveLayers != mlpListMoveLayers) {
        FreeMoveLayers(mlpListMoveLayers);
        mlpListMoveLayers = moveLayers;
    }
    if (alternativeMoveLayers != mlpListAlternativeMoveLayers) {
        FreeMoveLayers(mlpListAlternativeMoveLayers);
        mlpListAlternativeMoveLayers = alternativeMoveLayers;
    }
}

VLmotionLayers& VLPathFinder::GetMoveLayers() {
    if (mlpListMoveLayers == nullptr) mlpListMoveLayers = new VLmotionLayers();
    return *mlpListMoveLayers;
}

VLmotionLayers& VLPathFinder::GetAlternativeMoveLayers() {
    if (mlpListAlternativeMoveLayers == nullptr) mlpListAlternativeMoveLayers = new VLmotionLayers();
    return *mlpListAlternativeMoveLayers;
}

void VLPathFinder::FreeMoveLayers(VLmotionLayers*& layers) {
    if (layers == nullptr) return;
    for (int32_t l = 0; l < layers->GetSize(); ++l) {
        KXArray<VLmotionArea*>* areas = (*layers)[l];
        for (int32_t a = 0; a < areas->GetSize(); ++a) delete (*areas)[a];
        delete areas;
    }
    delete layers;
    // The parameter is a reference, so the static itself becomes null, which GetMoveLayers and its
    // twin test before making a new array.
    layers = nullptr;
}

namespace {

// Deletes the per-obstacle lists but not the nodes in them, which belong to the arrays in
// listAllNodes.
void FreeObstacleLists(VLpathGraphLayers& graph) {
    for (int32_t l = 0; l < graph.GetSize(); ++l)
        for (int32_t a = 0; a < graph[l].GetSize(); ++a)
            for (int32_t o = 0; o < graph[l][a].GetSize(); ++o) delete graph[l][a][o];
    graph.Destroy();
}

}  // namespace

VLPathFinder::GraphOwner::~GraphOwner() {
    if (mbThreadDone) FreeGraph();
}

// Can run repeatedly: pointers are nulled and lists emptied, which also lets
// InitializeGraphFromProtoStream accept a new graph.
void VLPathFinder::FreeGraph() {
    // The search's statics point into the graph.
    ResetSearch();
    // An obstacle with 3 nodes has one entry here, the start of its array, so delete[] runs once
    // for all three.
    for (int32_t i = 0; i < listAllNodes.GetSize(); ++i) delete[] listAllNodes[i];
    listAllNodes.Destroy();
    FreeObstacleLists(mListPathGraphLayers);
    FreeObstacleLists(mListAlternativePathGraphLayers);
    delete[] pAllLinks;
    pAllLinks = nullptr;
    mulLinkCount = 0;
    // Links hold null for closed configurations, so only this array reaches them all.
    delete[] pAllLinkConfigurations;
    pAllLinkConfigurations = nullptr;
    mulLinkConfigurationCount = 0;
    marrayStates.Destroy();
    mListSectorConversion.Destroy();
    mListHalfDiagonals.Destroy();
    FreeMoveLayers(mlpListMoveLayers);
    FreeMoveLayers(mlpListAlternativeMoveLayers);
}
