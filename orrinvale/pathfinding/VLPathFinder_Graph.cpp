// The path graph's part of chunk "STAT", and the conversion from sector ids to area indices.
#include <cfloat>
#include <memory>
#include <vector>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The fewest bytes each entry of a counted table takes in the file: a half-diagonal, an obstacle
// (its node count), a node (mask count, corner, two edges, condition, link count), a link (two
// node places, cost, condition, configuration count), a configuration (its passage byte), and the
// single bytes and indices of the lists.
constexpr uint32_t kHalfDiagonalBytes = 8;
constexpr uint32_t kObstacleBytes = 2;
constexpr uint32_t kNodeBytes = 20;
constexpr uint32_t kLinkBytes = 26;
constexpr uint32_t kConfigurationBytes = 1;
constexpr uint32_t kByteBytes = 1;
constexpr uint32_t kIndexBytes = 2;

// Reads the graph's fields: every count is bounded by what is left of the chunk, every index by
// its table.
class GraphReader {
public:
    explicit GraphReader(KXFile& file) : mFile(file), mReader(file, VLPathFinder::kGraphSource, "path graph") {}

    template <typename T>
    T Read() {
        return mReader.Read<T>();
    }
    // A u16 count of entries of at least `bytes` bytes each.
    uint16_t Count(uint32_t bytes, const char* what) {
        const uint16_t count = mReader.Read<uint16_t>();
        const uint32_t left = Toolbox::ChunkBytesLeft(mFile);
        if (static_cast<uint64_t>(count) * bytes > left)
            KXError(true, VLPathFinder::kGraphSource, __LINE__, "The path graph counts %u %s, more than the %u bytes left hold",
                    static_cast<unsigned>(count), what, static_cast<unsigned>(left));
        return count;
    }
    uint16_t Index(uint16_t index, int32_t size, const char* table) const { return mReader.Index(index, size, table); }
    // A count that must equal the motion reader's.
    void Expect(uint16_t count, int32_t expected, const char* what) const {
        if (count != expected)
            KXError(true, VLPathFinder::kGraphSource, __LINE__, "The path graph has %u %s where the motion chunk has %d",
                    static_cast<unsigned>(count), what, static_cast<int>(expected));
    }
    KXGeoVector2D ReadVector() {
        const int16_t x = Read<int16_t>();
        const int16_t y = Read<int16_t>();
        return KXGeoVector2D(x, y);
    }

private:
    KXFile& mFile;
    VLRecordReader mReader;
};

// The node at a place (layer, area, obstacle, index) of the graph, and its layer and area.
struct NodePlace {
    VLpathGraphNode* mpNode;
    uint16_t musLayer;
    uint16_t musArea;
};

NodePlace ReadNodePlace(GraphReader& reader, const VLpathGraphLayers& graph) {
    const uint16_t layer = reader.Index(reader.Read<uint16_t>(), graph.GetSize(), "layer");
    const uint16_t area = reader.Index(reader.Read<uint16_t>(), graph[layer].GetSize(), "area");
    const uint16_t obstacle = reader.Index(reader.Read<uint16_t>(), graph[layer][area].GetSize(), "obstacle");
    const KXList<VLpathGraphNode*>& nodes = *graph[layer][area][obstacle];
    return {nodes[reader.Index(reader.Read<uint16_t>(), nodes.GetSize(), "node")], layer, area};
}

// Indices read before their table: per owner, its place in the flat list of indices.
template <typename Owner>
struct PendingIndices {
    struct Entry {
        Owner* mpOwner;
        size_t mFirst;
        size_t mCount;
    };
    std::vector<Entry> mEntries;
    std::vector<uint16_t> mIndices;

    void Read(GraphReader& reader, Owner* owner, uint16_t count) {
        mEntries.push_back({owner, mIndices.size(), count});
        for (uint16_t i = 0; i < count; ++i) mIndices.push_back(reader.Read<uint16_t>());
    }
    // Hands each owner's indices, checked against the table, in order.
    template <typename Resolve>
    void ForEach(const GraphReader& reader, uint32_t size, const char* table, Resolve resolve) const {
        for (const Entry& entry : mEntries)
            for (size_t i = entry.mFirst; i < entry.mFirst + entry.mCount; ++i)
                resolve(entry.mpOwner, reader.Index(mIndices[i], static_cast<int32_t>(size), table));
    }
};

}  // namespace

void VLPathFinder::InitializeGraphFromProtoStream(KXFile& file) {
    if (mListPathGraphLayers.GetSize() > 0 || mListHalfDiagonals.GetSize() > 0)
        KXError(true, kGraphSource, __LINE__, "The path graph is read a second time");
    GraphReader reader(file);
    const VLmotionLayers& moveLayers = GetMoveLayers();

    // 1. The half-diagonals.
    const uint16_t halfDiagonals = reader.Count(kHalfDiagonalBytes, "half-diagonals");
    for (uint16_t i = 0; i < halfDiagonals; ++i) {
        const float x = reader.Read<float>();
        const float y = reader.Read<float>();
        mListHalfDiagonals.InsertLast(KXGeoVector2D(x, y));
        if (mlpFastFindGrid != nullptr) mlpFastFindGrid->GetHalfDiagonals().InsertLast(KXGeoVector2D(x, y));
    }

    // 2. Layers, areas, obstacles and their nodes.
    PendingIndices<VLpathGraphNode> nodeLinks;
    const uint16_t layers = reader.Read<uint16_t>();
    reader.Expect(layers, moveLayers.GetSize(), "layers");
    for (uint16_t l = 0; l < layers; ++l) {
        mListPathGraphLayers.InsertLast(VLpathGraphAreas());
        mListAlternativePathGraphLayers.InsertLast(VLpathGraphAreas());
        marrayStates.InsertLast(KXArray<uint32_t>());
        const uint16_t areas = reader.Read<uint16_t>();
        reader.Expect(areas, moveLayers[l]->GetSize(), "areas on a layer");
        for (uint16_t a = 0; a < areas; ++a) {
            mListPathGraphLayers[l].InsertLast(VLpathGraphObstacles());
            mListAlternativePathGraphLayers[l].InsertLast(VLpathGraphObstacles());
            marrayStates[l].InsertLast(0);
            VLpathGraphObstacles& obstacles = mListPathGraphLayers[l][a];
            const uint16_t obstacleCount = reader.Count(kObstacleBytes, "obstacles");
            for (uint16_t o = 0; o < obstacleCount; ++o) {
                obstacles.InsertLast(new KXList<VLpathGraphNode*>());
                mListAlternativePathGraphLayers[l][a].InsertLast(new KXList<VLpathGraphNode*>());
                const uint16_t count = reader.Count(kNodeBytes, "nodes");
                if (count == 0) continue;
                auto* nodes = new VLpathGraphNode[count];
                listAllNodes.InsertLast(nodes);
                for (uint16_t n = 0; n < count; ++n) {
                    VLpathGraphNode& node = nodes[n];
                    obstacles[o]->InsertLast(&node);
                    const uint16_t masks = reader.Count(kByteBytes, "docking masks");
                    // The search reads the mask of every size.
                    if (masks != halfDiagonals)
                        KXError(true, kGraphSource, __LINE__, "The path graph gives a node %u docking masks for %u sizes",
                                static_cast<unsigned>(masks), static_cast<unsigned>(halfDiagonals));
                    for (uint16_t m = 0; m < masks; ++m) node.marrayDockingMasks.InsertLast(reader.Read<uint8_t>());
                    node.mpointPosition = reader.ReadVector();
                    node.mvSecondEdge = reader.ReadVector();
                    node.mvFirstEdge = reader.ReadVector();
                    node.mulStateCondition = reader.Read<uint32_t>();
                    nodeLinks.Read(reader, &node, reader.Count(kIndexBytes, "links of a node"));
                }
            }
        }
    }

    // 3. The links.
    PendingIndices<VLpathGraphLink> linkConfigurations;
    mulLinkCount = reader.Count(kLinkBytes, "links");
    if (mulLinkCount > 0) pAllLinks = new VLpathGraphLink[mulLinkCount];
    for (uint32_t k = 0; k < mulLinkCount; ++k) {
        VLpathGraphLink& link = pAllLinks[k];
        const NodePlace destination = ReadNodePlace(reader, mListPathGraphLayers);
        const NodePlace source = ReadNodePlace(reader, mListPathGraphLayers);
        // A search stays in one area, whose nodes alone it prepares.
        if (destination.musLayer != source.musLayer || destination.musArea != source.musArea)
            KXError(true, kGraphSource, __LINE__, "The path graph leads link %u out of its source's area",
                    static_cast<unsigned>(k));
        link.mpDestination = destination.mpNode;
        link.mpSource = source.mpNode;
        link.mfCost = reader.Read<float>();
        // Costs add up along a route, which must only grow: the search and the route built from
        // its parent links end.
        if (!(link.mfCost >= 0.0f && link.mfCost <= FLT_MAX))
            KXError(true, kGraphSource, __LINE__, "The path graph gives link %u the cost %f", static_cast<unsigned>(k),
                    static_cast<double>(link.mfCost));
        link.mulStateCondition = reader.Read<uint32_t>();
        const uint16_t configurations = reader.Count(kIndexBytes, "configurations of a link");
        if (configurations != halfDiagonals)
            KXError(true, kGraphSource, __LINE__, "The path graph gives a link %u configurations for %u sizes",
                    static_cast<unsigned>(configurations), static_cast<unsigned>(halfDiagonals));
        linkConfigurations.Read(reader, &link, configurations);
    }

    // 4. The configurations; a closed one has nothing after its passage byte.
    mulLinkConfigurationCount = reader.Count(kConfigurationBytes, "link configurations");
    if (mulLinkConfigurationCount > 0) pAllLinkConfigurations = new VLpathGraphLinkConfiguration[mulLinkConfigurationCount];
    for (uint32_t g = 0; g < mulLinkConfigurationCount; ++g) {
        VLpathGraphLinkConfiguration& configuration = pAllLinkConfigurations[g];
        configuration.mubPassage = reader.Read<uint8_t>();
        if (configuration.mubPassage == VLpathGraphLinkConfiguration::kClosed) continue;
        configuration.mubArrivalPlaces = reader.Read<uint8_t>();
        for (KXList<uint8_t>* places : {&configuration.mlistSourcePlaces, &configuration.mlistDestinationPlaces}) {
            const uint16_t count = reader.Count(kByteBytes, "places");
            for (uint16_t i = 0; i < count; ++i) places->InsertLast(reader.Read<uint8_t>());
        }
        if (configuration.mlistSourcePlaces.GetSize() != configuration.mlistDestinationPlaces.GetSize())
            KXError(true, kGraphSource, __LINE__, "The path graph pairs %d source places with %d destination places",
                    static_cast<int>(configuration.mlistSourcePlaces.GetSize()),
                    static_cast<int>(configuration.mlistDestinationPlaces.GetSize()));
    }

    // 5, 6. The indices become pointers.
    linkConfigurations.ForEach(reader, mulLinkConfigurationCount, "configuration",
                               [](VLpathGraphLink* link, uint16_t index) {
                                   VLpathGraphLinkConfiguration* configuration = &pAllLinkConfigurations[index];
                                   link->mlistConfigurations.InsertLast(
                                       configuration->mubPassage == VLpathGraphLinkConfiguration::kClosed ? nullptr
                                                                                                          : configuration);
                               });
    nodeLinks.ForEach(reader, mulLinkCount, "link", [](VLpathGraphNode* node, uint16_t index) {
        // A route is built back from each link to the node that holds it.
        if (pAllLinks[index].mpSource != node)
            KXError(true, kGraphSource, __LINE__, "The path graph lists link %u at a node that is not its source",
                    static_cast<unsigned>(index));
        node->mlistActiveLinks.InsertLast(&pAllLinks[index]);
    });

    // 7. The sector conversion: the areas' sectors and their obstacles' were made in this order.
    mListSectorConversion.Destroy();
    uint16_t number = 0;
    for (int32_t l = 0; l < moveLayers.GetSize(); ++l) {
        const KXArray<VLmotionArea*>& areas = *moveLayers[l];
        for (int32_t a = 0; a < areas.GetSize(); ++a) {
            mListSectorConversion.InsertLast({number, static_cast<uint16_t>(a)});
            number = static_cast<uint16_t>(number + areas[a]->mlistObstacles.GetSize() + 1);
        }
    }

    // 8. Every area sector's index.
    for (int32_t l = 0; l < moveLayers.GetSize(); ++l) {
        const KXArray<VLmotionArea*>& areas = *moveLayers[l];
        for (int32_t a = 0; a < areas.GetSize(); ++a)
            if (VLSectorMotionArea* area = areas[a]->mpArea) area->musAreaIndex = ConvertSector(area->GetId());
    }
}

uint16_t VLPathFinder::ConvertSector(uint16_t sector) {
    for (int32_t i = 0; i < mListSectorConversion.GetSize(); ++i)
        if (mListSectorConversion[i].musSector == sector) return mListSectorConversion[i].musArea;
    KXError(false, kGraphSource, __LINE__, "ConvertSector failed (sector %d)", static_cast<int>(sector));
    return 0;
}

void VLPathFinder::ResetGraph() {
    mlpEndNode = nullptr;
    mListOpenNodes.Destroy();
    mfShortestDistanceFound = 2e10f;
    if (mlpCurrentPathGraphArea == nullptr) return;
    for (int32_t o = 0; o < mlpCurrentPathGraphArea->GetSize(); ++o) {
        const KXList<VLpathGraphNode*>& nodes = *(*mlpCurrentPathGraphArea)[o];
        for (int32_t n = 0; n < nodes.GetSize(); ++n) {
            VLpathGraphNode* node = nodes[n];
            node->mulVisited = 0;
            node->mfCost = 1e10f;
            node->mfEstimate = 1e10f;
            node->mfTotal = 2e10f;
            node->mpParentLink = nullptr;
        }
    }
}
