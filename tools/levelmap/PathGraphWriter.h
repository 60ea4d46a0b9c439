// The writer of the path graph's part of the level's motion chunk "STAT" (read by
// VLPathFinder::InitializeGraphFromProtoStream after the level map's part): the half-diagonals of
// the actor sizes, per layer, area and obstacle polygon the nodes, then the links and the link
// configurations. Layers and areas must be those of the motion part (the reader checks), and node
// places and indices those of the graph written; both are the caller's to keep.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/LevelRecordWriter.h"

class DataWriter;

namespace levelrecords {

struct PathGraph {
    struct HalfDiagonal {
        float x = 0.0f;
        float y = 0.0f;
    };
    // A corner: by size index its docking mask, its position, its two edges, its state condition,
    // and the indices of its outgoing links.
    struct Node {
        std::vector<uint8_t> dockingMasks;
        Vertex position;
        Vertex firstEdge;
        Vertex secondEdge;
        uint32_t condition = 0;
        std::vector<uint16_t> links;
    };
    // Where a node is: layer, area, obstacle and its index in the obstacle.
    struct NodePlace {
        uint16_t layer = 0;
        uint16_t area = 0;
        uint16_t obstacle = 0;
        uint16_t node = 0;
    };
    struct Link {
        NodePlace destination;
        NodePlace source;
        float cost = 0.0f;
        uint32_t condition = 0;
        // By size index, the index of its configuration.
        std::vector<uint16_t> configurations;
    };
    // A passage of 0xFF closes the link to the sizes that name it; nothing else of it is written.
    struct Configuration {
        uint8_t passage = 0;
        uint8_t arrivalPlaces = 0;
        std::vector<uint8_t> sourcePlaces;
        std::vector<uint8_t> destinationPlaces;
    };
    using Obstacle = std::vector<Node>;
    using Area = std::vector<Obstacle>;
    using Layer = std::vector<Area>;

    std::vector<HalfDiagonal> halfDiagonals;
    std::vector<Layer> layers;
    std::vector<Link> links;
    std::vector<Configuration> configurations;
};

// Refuses a table of more than 65535 entries before writing anything.
bool PutPathGraph(DataWriter& out, const PathGraph& graph);

}  // namespace levelrecords
