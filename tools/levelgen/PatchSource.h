// The patch line of the level generator's sources, shared by the level (chunk "TUPO") and the
// mission (chunk "POUF"):
//
//   patch <name> <layer> <script> <profile> <point> trigger <polygon> [second <polygon>]
//         [height <h>] [off <mask or sight>...] [on <mask or sight>...]
//         [off-highlight <polygon>] [on-highlight <polygon>] [off-block <polygon>] [on-block <polygon>]
//         [doors <door>...] [door-trigger] [shown-off] [shown-on] [unusable] [irreversible] [restore]
//
// A switchable patch of the level on the layer: its scenery animation (the sprite script and
// profile at the point, raised by the height) plays its switching animation; walking into the
// trigger area (or, with door-trigger, through its doors) switches it. "off" and "on" name the
// masks and sight obstacles of each state, the highlight sectors show it and the block sectors
// stop walkers in it; "shown-off" and "shown-on" keep the animation shown in that state;
// "unusable", "irreversible" and "restore" clear the usable and reversible flags and set the
// background restoration. The patch's element record is written with the scenery animation
// writer.
#pragma once

#include <cstdint>

#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/SourceWords.h"
#include "tools/levelmap/PatchRecordWriter.h"

namespace levelgen {

// Reads a patch line after its name, naming the level's masks, sight obstacles and doors.
levelrecords::Patch ReadPatch(Words& words, const Level& level, uint16_t layers);

}  // namespace levelgen
