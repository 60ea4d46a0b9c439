/*
 * Writes the path graph as nested counted tables: half-diagonals, then layers, areas, obstacles
 * and nodes, then links and configurations. GraphFits first walks the whole graph, so an oversized
 * list deep inside is refused before any output. After that PutPathGraph walks it again in the
 * same nesting and writes a count ahead of each list. Links and nodes refer to one another by
 * position, so the order of the vectors must be kept.
 */
#include "tools/levelmap/PathGraphWriter.h"

#include "tools/DataWriter.h"
#include "tools/levelmap/RecordCounts.h"

namespace levelrecords {

namespace {

template <typename Values>
bool Fits(const Values& values) {
    // 65535 is the largest count a u16 can hold; 65536 is refused.
    return values.size() <= 0xFFFF;
}

// Every table and list of the graph holds at most 65535 entries.
bool GraphFits(const PathGraph& graph) {
    if (!Fits(graph.halfDiagonals) || !Fits(graph.layers) || !Fits(graph.links) || !Fits(graph.configurations))
        return false;
    for (const PathGraph::Layer& layer : graph.layers) {
        if (!Fits(layer)) return false;
        for (const PathGraph::Area& area : layer) {
            if (!Fits(area)) return false;
            for (const PathGraph::Obstacle& obstacle : area) {
                if (!Fits(obstacle)) return false;
                for (const PathGraph::Node& node : obstacle)
                    if (!Fits(node.dockingMasks) || !Fits(node.links)) return false;
            }
        }
    }
    for (const PathGraph::Link& link : graph.links)
        if (!Fits(link.configurations)) return false;
    // A configuration's place lists are tested whatever its passage is, even when they will not be
    // written.
    for (const PathGraph::Configuration& configuration : graph.configurations)
        if (!Fits(configuration.sourcePlaces) || !Fits(configuration.destinationPlaces)) return false;
    return true;
}

// The list's element type sets the width of each entry, so docking masks take one byte each and
// link indices two.
template <typename T>
bool PutValues(DataWriter& out, const std::vector<T>& values) {
    if (!PutCount16(out, values.size())) return false;
    for (const T value : values)
        if (!out.Put(value)) return false;
    return true;
}

bool PutNode(DataWriter& out, const PathGraph::Node& node) {
    // The second edge comes before the first.
    return PutValues(out, node.dockingMasks) && PutVertex(out, node.position) && PutVertex(out, node.secondEdge) &&
           PutVertex(out, node.firstEdge) && out.Put(node.condition) && PutValues(out, node.links);
}

// The order is from the outermost table inwards, the same as the nesting in which the nodes are
// written.
bool PutPlace(DataWriter& out, const PathGraph::NodePlace& place) {
    return out.Put(place.layer) && out.Put(place.area) && out.Put(place.obstacle) && out.Put(place.node);
}

}  // namespace

bool PutPathGraph(DataWriter& out, const PathGraph& graph) {
    if (!GraphFits(graph)) return out.Fail("a path graph table of more than 65535 entries");
    if (!PutCount16(out, graph.halfDiagonals.size())) return false;
    for (const PathGraph::HalfDiagonal& halfDiagonal : graph.halfDiagonals)
        if (!out.Put(halfDiagonal.x) || !out.Put(halfDiagonal.y)) return false;
    if (!PutCount16(out, graph.layers.size())) return false;
    // An empty level of the nesting still writes its 0, which keeps later indices right. Two
    // layers, the first empty and the second with one area of one obstacle without nodes, give the
    // counts 2, 0, 1, 1, 0.
    for (const PathGraph::Layer& layer : graph.layers) {
        if (!PutCount16(out, layer.size())) return false;
        for (const PathGraph::Area& area : layer) {
            if (!PutCount16(out, area.size())) return false;
            for (const PathGraph::Obstacle& obstacle : area) {
                if (!PutCount16(out, obstacle.size())) return false;
                for (const PathGraph::Node& node : obstacle)
                    if (!PutNode(out, node)) return false;
            }
        }
    }
    if (!PutCount16(out, graph.links.size())) return false;
    for (const PathGraph::Link& link : graph.links)
        if (!PutPlace(out, link.destination) || !PutPlace(out, link.source) || !out.Put(link.cost) ||
            !out.Put(link.condition) || !PutValues(out, link.configurations))
            return false;
    if (!PutCount16(out, graph.configurations.size())) return false;
    for (const PathGraph::Configuration& configuration : graph.configurations) {
        if (!out.Put(configuration.passage)) return false;
        // A closed configuration ends after its passage byte. It still takes up an index, so the
        // links' references to later configurations stay right.
        if (configuration.passage == 0xFF) continue;
        if (!out.Put(configuration.arrivalPlaces) || !PutValues(out, configuration.sourcePlaces) ||
            !PutValues(out, configuration.destinationPlaces))
            return false;
    }
    return true;
}

}  // namespace levelrecords
