// The path finder's part of the save game (the queued requests and the area state words; the
// graph itself comes from the level file again), and the debug displays of the graph.
#include <memory>
#include <mutex>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLDebugDrawing.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Leg colours: always open, switched by the area's state; the docking ticks.
constexpr uint16_t kOpenLeg = 0x4BBA;
constexpr uint16_t kSwitchedLeg = 0xFA00;
constexpr uint16_t kDockingTick = 0xFFFF;

// One request's fields, in file order.
bool SerializeRequest(VLSaveFields& fields, VLpathRequest& request) {
    bool orderFlag = request.mulOrderFlag != 0;
    bool startMoved = request.mulStartMoved != 0;
    if (!fields.Value(request.meAnimation) || !fields.Bool(orderFlag) || !fields.Bool(startMoved) ||
        !fields.Value(request.mfEndValue) || !fields.Value(request.mubPriority) || !fields.Value(request.muwSector) ||
        !fields.Value(request.muwPathFinderIndex) || !fields.Value(request.muwLayer) ||
        !fields.Value(request.muwSpare) || !fields.Point(request.mpointGoal) || !fields.Point(request.mpointStart)) {
        return false;
    }
    if (fields.IsLoading()) {
        request.mulOrderFlag = orderFlag ? 1 : 0;
        request.mulStartMoved = startMoved ? 1 : 0;
    }
    KXFile& file = fields.GetFile();
    if (!SerializeElementPointerForEngine(file, &request.mpActor) ||
        !SerializeElementPointerForEngine(file, &request.mpTarget)) {
        return false;
    }
    VLSequenceManager* manager = VLSequenceManager::mpInstance;
    if (manager == nullptr) {
        KXError(false, VLPathFinder::kSource, __LINE__, "Serialize failed reason is %s", "no running sequence manager");
        return false;
    }
    return manager->SerializeSequenceElementPointer(file, &request.mpSequenceElement);
}

// The screen line of a map segment when some of it lies in view.
void DrawMapSegment(const KXGeoPoint2D& from, const KXGeoPoint2D& to, const KXGeoBoundingBox2D& view, float zoom,
                    uint16_t colour) {
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    KXGeoPoint2D p;
    KXGeoPoint2D q;
    if (draw != nullptr && VLSegmentToScreen(KXGeoSegment2D(from, to), view, zoom, p, q))
        draw->DrawLine(0, p, q, colour);
}

// Every active node of the graph, layer by layer, area by area, obstacle by obstacle.
template <typename Visit>
void ForEachActiveNode(Visit visit) {
    VLpathGraphLayers& graph = VLPathFinder::mListPathGraphLayers;
    for (int32_t l = 0; l < graph.GetSize(); ++l)
        for (int32_t a = 0; a < graph[l].GetSize(); ++a)
            for (int32_t o = 0; o < graph[l][a].GetSize(); ++o) {
                KXList<VLpathGraphNode*>& nodes = *graph[l][a][o];
                for (int32_t n = 0; n < nodes.GetSize(); ++n) visit(nodes[n]);
            }
}

}  // namespace

bool VLPathFinder::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    if (!fields.Tag("VLPathFinder")) return false;
    if (loading) TurnOff();
    // A cancelled front is not saved: the flag is written false.
    bool ignore = false;
    if (!fields.Bool(ignore)) return false;
    if (loading) {
        mbIgnore = ignore;
        // The records the queue held are the path finder's.
        for (int32_t i = 0; i < mlistRequests.GetSize(); ++i) delete mlistRequests[i];
        mlistRequests.Destroy();
        mlpPathRequest = nullptr;
    }
    const int32_t first = !loading && mbIgnore && mlistRequests.GetSize() > 0 ? 1 : 0;
    uint16_t count = loading ? 0 : static_cast<uint16_t>(mlistRequests.GetSize() - first);
    if (!fields.Value(count)) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (loading) {
            // Held until the queue takes it: a read that fails or is refused leaves nothing behind.
            auto request = std::make_unique<VLpathRequest>();
            if (!SerializeRequest(fields, *request)) return false;
            mlistRequests.InsertLast(request.release());
        } else if (!SerializeRequest(fields, *mlistRequests[first + i])) {
            return false;
        }
    }
    // The state words of the level's layers and areas.
    for (int32_t l = 0; l < marrayStates.GetSize(); ++l)
        for (int32_t a = 0; a < marrayStates[l].GetSize(); ++a)
            if (!fields.Value(marrayStates[l][a])) return false;
    if (loading) {
        SetStatesAll();
        TurnOn();
    }
    return true;
}

void VLPathFinder::DrawGraph(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) {
    if (sizeIndex >= mListHalfDiagonals.GetSize()) return;
    // No search reads the graph meanwhile (walking a list moves its cursor).
    std::lock_guard<std::mutex> noSearch(mSearchLock);
    const KXGeoVector2D h = mListHalfDiagonals[sizeIndex];
    ForEachActiveNode([&](VLpathGraphNode* node) {
        for (int32_t k = 0; k < node->mlistActiveLinks.GetSize(); ++k) {
            const VLpathGraphLink* link = node->mlistActiveLinks[k];
            if (sizeIndex >= link->mlistConfigurations.GetSize()) continue;
            const VLpathGraphLinkConfiguration* configuration = link->mlistConfigurations[sizeIndex];
            if (configuration == nullptr) continue;
            const uint16_t colour = link->mulStateCondition == 0 ? kOpenLeg : kSwitchedLeg;
            const int32_t pairs = configuration->mlistSourcePlaces.GetSize();
            for (int32_t i = 0; i < pairs && i < configuration->mlistDestinationPlaces.GetSize(); ++i) {
                const uint8_t from = configuration->mlistSourcePlaces[i];
                const uint8_t to = configuration->mlistDestinationPlaces[i];
                // An entry of several places has no docking point of its own: no leg is drawn.
                if (NumberOfPlaces(from) != 1 || NumberOfPlaces(to) != 1) continue;
                DrawMapSegment(DockingPoint(node, from, h), DockingPoint(link->mpDestination, to, h), view, zoom,
                               colour);
            }
        }
    });
}

void VLPathFinder::DrawNodes(const KXGeoBoundingBox2D& view, float zoom, uint16_t sizeIndex) {
    if (sizeIndex >= mListHalfDiagonals.GetSize()) return;
    std::lock_guard<std::mutex> noSearch(mSearchLock);
    struct Tick {
        uint8_t mubPlace;
        KXGeoVector2D mvOffset;
    };
    static const Tick kTicks[] = {{1, KXGeoVector2D(-10.0f, -10.0f)},
                                  {2, KXGeoVector2D(10.0f, -10.0f)},
                                  {8, KXGeoVector2D(-10.0f, 10.0f)},
                                  {4, KXGeoVector2D(10.0f, 10.0f)}};
    ForEachActiveNode([&](VLpathGraphNode* node) {
        if (!view.IsInside(node->mpointPosition) || sizeIndex >= node->marrayDockingMasks.GetSize()) return;
        const uint8_t mask = node->marrayDockingMasks[sizeIndex];
        for (const Tick& tick : kTicks)
            if ((mask & tick.mubPlace) != 0)
                DrawMapSegment(node->mpointPosition, node->mpointPosition + tick.mvOffset, view, zoom, kDockingTick);
    });
}
