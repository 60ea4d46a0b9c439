// The path-graph compiler: makes the path graph of a level from its walkable areas and obstacle
// sectors as the game's readers loaded and finished them (ProtoLevelLoader), deciding every
// question with the path finder's own predicates so that the graph and the search agree.
//
// Per layer and area, graph obstacle 0 is the area's outline, with a node at each of its corners
// that points into the area, and graph obstacle k + 1 the area's obstacle sector k, with a node at
// each of its corners. A node's edge vectors run along its corner's two edges, directed so that
// Det(edge, w) > 0 exactly when w lies on the open side of that edge (the first edge is the one
// towards the previous corner). Its docking mask for a size holds the places where
// ObjectPositionAutorized holds with every obstacle sector switched on, so that a place is usable
// whatever the states, and whose docking point lies inside the area's outline and outside its
// obstacle sectors (the predicate alone accepts a box lying wholly inside an obstacle, round which
// no route may walk). A node of a switchable obstacle sector takes the sector's condition.
//
// Links join nodes of one area whose corners turn outwards (the obstacle's angle at the corner
// below a half-turn). A leg, the straight move between a docking place of the source and one of
// the destination, is kept when it wraps round both corners (its line does not cut into the
// obstacle grown by the actor's box at either docking point: a shortest route only bends there)
// and IsReachableGrid passes it with the area's switchable sectors off; the switchable sectors that
// alone would block it then name the state bits that switch them off, which the leg needs besides
// its end nodes' conditions. Legs needing contradictory bits are dropped. Each set of needed bits
// makes one link from the source to the destination, its condition those bits, holding the legs
// that need no more; per size one pair per destination place (the source places whose leg reaches
// it), or the one shared closed configuration (0xFF) when it has none; its cost the distance
// between the nodes.
//
// The area's fast-test segments are its walls that never switch (its outline's edges and those of
// its obstacle sectors of condition 0), each shortened by about two units at both ends, so that a
// segment ending at a corner of the area's own walls does not count as crossing them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelmap/ProtoLevelWriter.h"

namespace pathgraph {

struct CompiledGraph {
    levelrecords::PathGraph graph;
    // Per layer and area, the segments of the path finder's fast straight-line test.
    std::vector<std::vector<std::vector<levelrecords::Segment>>> segments;
};

// Compiles the graph of the level loaded in the grid and the path finder (their statics, as the
// proto-level loader leaves them): the sizes, layers and areas are those of the level. False with
// the reason when an obstacle sector's condition names more than one state bit (its switching
// off could not be written as one condition), or when a table outgrows the file's 16-bit counts.
// The grid's lines are as they were when it returns.
bool CompilePathGraph(CompiledGraph& compiled, std::string& error);

// The map in cells that holds the level's motion areas and obstacle sectors: the largest
// coordinate / 64 + 1 each way, at most 1023.
void MapSizeOf(const levelrecords::ProtoLevel& level, uint16_t& width, uint16_t& height);

// How the level generator writes a level: at the path with a graph of sizes and areas only, loaded
// again through the game's readers on a map of MapSizeOf, its graph compiled, then written again
// with the graph and the fast-test segments (both also left in `level`). False with the reason
// when a write or the compiler fails; a level the readers refuse ends in their fatal report.
bool WriteLevelWithPathGraph(const std::string& path, levelrecords::ProtoLevel& level, std::string& error);

}  // namespace pathgraph
