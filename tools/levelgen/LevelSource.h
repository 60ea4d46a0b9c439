// The level generator's source: a text of named objects from which it writes a proto-level file
// (ProtoLevelWriter), giving every object the sector id, sight obstacle number and table index
// that the game's readers will give it when they load the file, by replaying their creation order.
//
// One object per line, words separated by blanks ("#" starts a comment, ManifestText.h). Names are
// unique across all objects. A point is "x,y" in whole map units; a polygon is a run of points; a
// layer is 0 to the layer count - 1; bits are a number (C notation). An object names only objects
// of lines above it.
//
//   layers <count>                           the level's floors; first, once
//   size <hx> <hy>                           an actor size of the path graph (its half-diagonal),
//                                            in size-index order
//   area <name> <layer> <polygon> [lift] [flag] [when <bits>]
//                                            a walkable motion area; "lift": a lift (it needs a
//                                            lift line); "flag": the area flag (characters enter
//                                            crouched); "when": its state condition
//   block <name> <area> <polygon> [when <bits>]
//                                            an obstacle sector inside an area, on its layer;
//                                            "when": the state bits that switch it on (0: a wall)
//   material <name> <kind> <polygon>         a ground material sector: ground wood stone grass
//                                            leaves water bush ice hole, or 0 to 255 (above 8:
//                                            the level's default material)
//   ground <material>...                     materials lying on the ground (layer 0)
//   sight <name> <x,y,bottom,top>... [floor <area>] [clear] [soft] [walkable] [viewfloor]
//         [top <kind>] [on <material>...]
//                                            a sight obstacle of 3 corners or more; "floor": a
//                                            raised floor of the area (on its layer); "clear":
//                                            does not stop sight; "soft": not solid; "walkable":
//                                            a walkable top; "viewfloor": a floor of the view
//                                            field; "top": the material of its top; "on": the
//                                            material sectors lying on it
//   elevation <name> <layer> <point> <point> [a <sight>] [b <sight>]
//                                            an elevation line between two floor areas (the
//                                            ground when left out)
//   lift <area> <kind> <facing> [<polygon>]  the record of a lift area: stairs ladder wall or 0 to
//                                            255, the facing (0 to 15) of actors on it, the
//                                            sector standing for it on another layer
//   building <name>                          a building (inside, on the top layer)
//   door <name> <kind> <side> <point> <side> <point> [middle <point>] [passage <polygon>]
//        [lock <who>...] [alternate <who>...] [disabled]
//                                            a door from side A to side B: kinds plain gate
//                                            passage (free doors), building house (side B a
//                                            building; "house": no civilians), lift-down lift
//                                            lift-far (side B a lift area); a side is an area, a
//                                            lift area, a building or "outside" (the default
//                                            motion area), on its own layer or "<side>@<layer>";
//                                            the middle defaults to the middle of the two
//                                            points; who: pc villains civilians unlockable
//   light <name> <layer> <ambiances> <polygon>
//                                            a light sector, kept by the missions of the
//                                            ambiances: day fog night attack custom1 ... custom4
//                                            joined by "+", or bits
//   zone <name> <layer> <target> <polygon> [restrict]
//                                            a jump zone standing for the target area (or
//                                            "outside"); "restrict": drops of more than 40 from
//                                            its lines are restricted
//   jump <name> <zone> <x,y,h> <x,y,h> <zone> <x,y,h> <x,y,h> [flag]
//                                            a pair of jump lines, a in the first zone and b in
//                                            the second, with the ground's height at their ends
//   mask <name> <layer> <point> <width,height> [character <points>] [projectile <points>]
//        [box] [over <sight>...] [shape full|ellipse]
//                                            a foreground mask over the box: the lines along the
//                                            foot of the foreground (left to right), the box kind,
//                                            its sight obstacles, the shape of its bitmap
//   animation <name> <script> <profile> <point> [height <h>] [untinted] [inactive] [always]
//             [mask <points>]
//                                            a scenery animation ("FLIM"): the sprite script and
//                                            profile at the point, raised by the height; "untinted":
//                                            shadow pixels keyed out; "inactive": not played;
//                                            "always": shown whatever the player's option; the mask
//                                            line along its foot, left to right
//   sound <sample> <once|loop|random|delete> (everywhere | at <points>) [near <d>] [far <d>]
//         [volume <near %> <far %>] [cover <level>] [delay <min> <max>] [steps <n>]
//         [altitude <0-3>] [ambiance <bits>] [inactive]
//                                            a level sound source ("LOUD"), its id its place among
//                                            the sound lines: the level sample "snd_<sample>.wav"
//                                            heard from a point or along a polyline; "delay" and
//                                            "steps" for a random repeat; "ambiance": the mission
//                                            ambiances it exists in (all when left out)
//   patch <name> ...                         a switchable patch ("TUPO", PatchSource.h); its doors,
//                                            masks and sight obstacles may stand anywhere in the
//                                            source
//
// The file's chunks follow the readers' order. "STAT" holds the areas of each layer in source
// order, each with its blocks; its wall segments are the area's edges and those of its blocks
// that never switch (when 0); its path graph holds the sizes and the layers' areas, without
// nodes, until the path-graph compiler fills it (levelgen's writing, which also writes the wall
// segments again shortened at their ends: tools/pathgraph/PathGraphCompiler.h). "FARM" holds one
// entry per building, then one entry of the free doors. "TUPO" follows "FACE", then "FLIM" when the level has animations, then "LOUD" when it has sound sources. A mission of the
// level has its own source (MissionSource.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelmap/ProtoLevelWriter.h"

namespace levelgen {

// What the loaders make of a named object. -1: none.
struct LevelId {
    std::string name;
    std::string kind;
    size_t line = 0;
    // Its sector (id and kind bits at load), and its second sector: the plane of a raised floor,
    // the sector standing for a lift on another layer.
    int32_t sector = -1;
    uint32_t sectorType = 0;
    int32_t second = -1;
    uint32_t secondType = 0;
    int32_t layer = -1;
    // A sight obstacle's number (the saved form is the number - 1).
    int32_t number = -1;
    // Its place in its table: materials, sight obstacles, gates, buildings, masks.
    int32_t index = -1;
    // The creation id of the element the engine's loading makes of it (a mission's objects).
    int32_t creation = -1;
};

struct Level {
    levelrecords::ProtoLevel records;
    // The named objects in source order, then the default motion area ("outside").
    std::vector<LevelId> ids;
    // Where the loaders' counters stand after the level: the next sector id, the next sight
    // obstacle number, the gates made. The writers of later chunks (patches, mission chunks) go
    // on from them.
    uint32_t nextSector = 0;
    uint32_t nextObstacle = 0;
    uint32_t gates = 0;

    // The entry of a name; null for none.
    const LevelId* Find(const std::string& name) const;
};

// Reads the source into the level; false, with "line N: reason", at the first fault.
bool ReadLevelSource(const std::string& text, Level& level, std::string& error);
// The identifiers table, one line per object, then the counters.
std::string FormatLevelIds(const Level& level);

// levelgen <output.vlp> <source> [--ids]: writes the proto-level file, its path graph compiled on
// the level as the game loads it (pathgraph::WriteLevelWithPathGraph); with --ids prints the
// identifiers table. 0 when written, 1 when the source, the file or the compiler fails (the
// reason, naming the line, goes to the error stream), 2 for a wrong command line.
int LevelGenMain(int argc, char** argv);

}  // namespace levelgen
