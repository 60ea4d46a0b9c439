// The level checker: loads a proto-level file (and a mission file) through the game's readers
// (ProtoLevelLoader) and tells what the level map holds, layer by layer and kind by kind, and
// which gates lead from one point to another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLElement;
class VLFastFindGrid;

namespace levelgen {

// The objects of each plane's lists by kind, then the level's tables, then the patches and the
// mission's reinforcement doors and locations.
std::string FormatLevelCounts(VLFastFindGrid& grid);

// A walker with the civilians' rights (the element code that passes plain doors as civilians do),
// for the gate search outside a mission: it is never on a map, so it has no sprite.
std::unique_ptr<VLElement> MakeCivilianWalker();

// The gates from the walkable place under one point to the one under another, for the civilian
// walker, each with its place in the gate table, its kind and the sectors it leads from and to.
std::string FormatGateRoute(VLFastFindGrid& grid, const KXGeoPoint2D& start, uint16_t startLayer,
                            const KXGeoPoint2D& goal, uint16_t goalLayer);

// levelcheck <level.vlp> [--mission <mission.vlm>] [--map <width> <height>] [--ambiance <bits>]
//            [--material <kind>] [--route <x,y,layer> <x,y,layer>]
// Loads the level (and the mission's chunks after it), the map's size in cells (32 x 32 when not
// given), the mission's ambiance (1) and the level's default material (0) standing in for the
// mission's, and the scripts off (no bytecode is loaded); prints the counts and, when asked, the
// route. 0 when loaded; a level that the readers refuse ends in their fatal report; 2
// for a wrong command line.
int LevelCheckMain(int argc, char** argv);

}  // namespace levelgen
