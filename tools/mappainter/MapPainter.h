// The map painter: the picture of a mission's map (".map") painted from the records that the level
// generator writes for the level and the mission, so that what the player sees stands where the
// level's sectors, obstacles, doors and masks are. One pixel is one map unit; a point at height z
// above the ground is drawn at (x, y - z), as the map view draws the tops of sight obstacles.
//
// What it paints, in order: the country outside the walkable areas (a meadow); the walkable areas
// of the ground layer in the level's default material with their edges darkened; the ground's
// material sectors (grass, wood, stone, water ...); gravel in the doors' passages and where a
// beam-me slot stands on gravel (material 8); the tracks trodden along the walkers' patrol paths
// and the ruts of the carts' patrol paths; a stream along every scenery animation of the "water"
// script, between the ends of its mask line, with its wet banks; stone walls round the walkable
// areas, their tops and their faces toward the viewer, with culverts where a stream passes; bushes
// in the country clear of the walls; every sight obstacle as a prism with its top in the projection
// (a raised floor as a loft of boards on posts with its front edge beam, and a rail where a
// projectile mask lies over it; an obstacle holding a patch's point as a well: a stone rim round
// dark water; a wooden one as tall as it is wide as a sawn trunk), each with its shadow; the motion
// blocks that no obstacle covers: a cart where the block switches, a fire pit where it always
// stands; the stairs of every stairs lift; straw where a jump lands; every gate with its two posts
// and its boards; every building under its mask, roof and timbered wall filling the mask's pixels
// exactly, with its doors where the level's building doors are; a lantern in every light sector.
// The night and fog pictures are the day's graded to the ambiance, with the glow of the light
// sectors that the ambiance keeps.
//
// Deterministic: the noise is seeded by the level's stamp and the map's name.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/levelmap/MissionRecordWriter.h"
#include "tools/levelmap/ProtoLevelWriter.h"

namespace mappainter {

// The ambiances with pictures of their own: 1 day, 2 fog, 4 night (any other is painted as day).
constexpr uint32_t kDay = 1;
constexpr uint32_t kFog = 2;
constexpr uint32_t kNight = 4;

// The map of the mission on the level, width x height 5-6-5 pixels, row by row from the top.
std::vector<uint16_t> PaintMap(const levelrecords::ProtoLevel& level, const levelrecords::Mission& mission,
                               uint16_t width, uint16_t height, uint32_t ambiance);

// The map reduced by `factor`: each pixel the mean (rounded, per 5-6-5 channel) of a factor x factor
// block; the width and height are the map's divided by the factor (at least 1; a partial block at
// the right or bottom edge is left out unless it is the only one).
std::vector<uint16_t> ReduceMap(const std::vector<uint16_t>& map, uint16_t width, uint16_t height, uint16_t factor,
                                uint16_t& reducedWidth, uint16_t& reducedHeight);

}  // namespace mappainter
