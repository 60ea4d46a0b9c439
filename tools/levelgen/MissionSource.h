// The level generator's mission source: a text of named objects from which it writes the level
// map's part of a mission file (MissionRecordWriter), for a level read from its own source
// (LevelSource.h), whose names it uses. It gives every object the sector id, gate index, table
// index and location index that the game's readers will give it, replaying their creation order:
// after the level's sectors (and the six of each of its patches) come the archery zones of "HIRN",
// then the script zones of "GULP"; the reinforcement doors follow the level's gates; the script
// points come before the script zones in the locations.
//
// One object per line, in the words of the level source. An area is an area, lift area or
// building of the level, or "outside" (the default motion area), on its own layer or
// "<area>@<layer>"; a direction is 0 to 15 (0 up, clockwise).
//
//   reinforcement <name> <area> <point> <direction>
//                                   a reinforcement point in a walkable area: the reader makes a
//                                   reinforcement door to it from off the map, placed by the
//                                   border search along the direction (ComputeBorderPoint)
//   ambush <name> <area> <point>    an ambush point
//   search <name> <area>|none <point> <direction>...
//                                   a search place and the directions to look in from it (one
//                                   record each)
//   archery <name> <area> <polygon> path <point> [shoot] <point> [shoot] ...
//                                   an archery zone and its archers' path; "shoot" makes the point
//                                   before it a shooting point (never the first nor the last)
//   point <name> <area> <point>     a script point
//   scriptzone <name> <area> <polygon> [script <class>]
//                                   a script zone, with the script class that runs its handlers
//
//   patrol <name>                   a patrol path (its index in the hiking guide); the waypoint
//                                   lines after it are its waypoints, in order (256 at most)
//   waypoint <area> <point> [commands <byte>...] [macro <word>...] [cart <word>...] [script <class>]
//                                   a waypoint with raw command bytes (0 to 255 each), an NPC's
//                                   macro block (WaypointMacroAssembler.h: direction, branch, turn,
//                                   wait ...), the command bytes of a cart's macro
//                                   (CartMacroAssembler.h: direction, branch, speed ...) or the
//                                   script class that handles it
//
//   patch <name> ...                a patch of the mission ("POUF"), as the level's (PatchSource.h)
//
//   cart <name> <patrol> <polygon> [start <n>] [clickable <point>] [oriented <point>] [on <sight>]
//                                   a moving scenery ("TING", after "RAIL") on the patrol path,
//                                   from its waypoint n (0), its footprint polygon relative to its
//                                   origin; the anchor of a clickable or oriented cart; the raised
//                                   floor it stands on. Its sector id is the footprint's, its
//                                   number its first sight obstacle's
//   cartpart <script> <profile> <point> [height <h>] [untinted]
//                                   a visible part of the last cart, relative to its origin
//   cartsight <x,y,bottom,top>... [clear] [soft]
//                                   a sight obstacle of the last cart, relative to its origin
//
//   header <map> <ambiance> <stamp> <width> <height>
//                                   the mission header "FOOT": the map pictures' name (levelgen
//                                   paints "<ambiance>/<map>.map" and ".min", of the width and
//                                   height in map units and a sixteenth of it in a frame of 14 x 24
//                                   pixels on each side, beside the mission file), the
//                                   ambiance (1 day, 2 fog, 4 night, ...) and the level's stamp
//   beamme <name> <area> <point> [facing <0-15>] [animation <n>] [material <0-9>]
//          [flags <1-10>...] [script <class>] [character <0-6>]
//                                   a beam-me slot of the mission team ("SCOT" in "BOYZ"), its
//                                   slot number in file order; material 9 (the default) takes the
//                                   level's default material
//   tenants <building> [arrows] [soldiers <soldier>...] [civilians <civilian>...]
//                                   the building's entry of "CAVE" (every building of the level
//                                   gets one): its arrows flag and the soldiers and civilians
//                                   (named by their lines, above or below) who live in it, the
//                                   soldiers first, written as their places in the engine's
//                                   element list once the mission is loaded
//   bonus <name> <kind> <quantity> <area> <point> <direction> [on <sight>]
//                                   a bonus: arrows stones apples ale lamb plants nets wasps
//                                   money ransom clover shield ampulla spoon crown stamp sceptre
//                                   book sword, or 0 to 18; "on" the raised floor (a sight
//                                   obstacle of the level) it lies on
//   scroll <name> <area> <point> <direction> [on <sight>] [absent <difficulty>...]
//          [alternative] [shown] [script <class>]
//                                   a scroll, present at every difficulty but those given (0 to 2)
//   target <name> <area> <point> <direction> <animation> <sprite script> <profile> <filter>
//          [height <z>] [map <point>] [on <sight>] [mask <points>] [tint]
//          [script <class>]
//                                   a script target: its scenery sprite and action filter (bits),
//                                   the point its 3-D position comes from (raised by the height),
//                                   the map point it stands at (the point unless given)
//   rescue <name> <area> <point> <direction> <profile> [animation <n>] [material <0-9>]
//          [on <sight>] [script <class>]
//                                   a character to rescue ("TOTO" in "BOYZ"): its character
//                                   profile's place in the design table, its first animation (3)
//   soldier <name> <area> <point> <direction> <profile> [action <n>] [material <0-9>] [on <sight>]
//           [mission] [reserve <n>] [alcohol <n>] [money <n>] [subordinates <soldier>...]
//           [route <patrol>] [alert <patrol>] [script <class>]
//                                   a soldier ("BORG" in "BOYZ", after the characters to rescue):
//                                   his soldier profile's place in the design table, his initial
//                                   action (0), the mission flag, reserve rank, blood alcohol and
//                                   coins, the soldiers above he leads (their places among the
//                                   mission's soldiers), his route and his alert path
//   civilian <name> <area> <point> <direction> <profile> [action <n>] [material <0-9>] [on <sight>]
//            [money <n>] [route <patrol>] [beggar] [scrolls <group>...] [script <class>]
//                                   a civilian ("OILE" in "BOYZ", after the soldiers): its civilian
//                                   profile's place in the design table, its initial action (0),
//                                   coins and route; a beggar (its profile must be one: the record
//                                   holds the scroll groups only then) names its scroll groups in
//                                   order, at most ten, each the scrolls above it joined by commas,
//                                   "-" for an empty group
//
// The object records are kept in the mission (bonuses, scrolls, targets) for the mission's own
// chunks, which the mission loader's writer frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelgen/LevelSource.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"

namespace levelgen {

// The sectors each patch makes: its four state sectors and its two areas.
constexpr uint32_t kPatchSectors = 6;
// The creation id of the first element read from a mission's files (after the throw preview's 0
// and the 30 object masters').
constexpr uint32_t kFirstFileCreationId = 31;
// The frame of the mini-map picture around the map, at the left and right, and at the top and
// bottom.
constexpr uint16_t kMiniMapFrameX = 14;
constexpr uint16_t kMiniMapFrameY = 24;

struct Mission {
    levelrecords::Mission records;
    std::vector<levelrecords::BonusRecord> bonuses;
    std::vector<levelrecords::ScrollRecord> scrolls;
    std::vector<levelrecords::TargetRecord> targets;
    std::vector<levelrecords::RescueRecord> rescues;
    std::vector<levelrecords::SoldierRecord> soldiers;
    std::vector<levelrecords::CivilianRecord> civilians;
    // The named objects in source order.
    std::vector<LevelId> ids;
    // Where the counters stand after the mission: the next sector id and the gates made.
    uint32_t nextSector = 0;
    uint32_t gates = 0;
    // The creation id after the files' elements: the first of the team's.
    uint32_t nextCreation = 0;
    // The map pictures' size in map units (the header's).
    uint16_t mapWidth = 0;
    uint16_t mapHeight = 0;

    // The entry of a name; null for none.
    const LevelId* Find(const std::string& name) const;
};

// Reads the mission source for the level; false, with "line N: reason", at the first fault.
bool ReadMissionSource(const std::string& text, const Level& level, Mission& mission, std::string& error);
// The identifiers table, one line per object, then the counters.
std::string FormatMissionIds(const Mission& mission);

// With a header, the map and mini-map pictures in the folder of the header's ambiance ("Day",
// "Fog" or "Night"; "Day" for the others) beside the mission file: the map painted from the
// level's and the mission's records (tools/mappainter/MapPainter.h), the mini-map the map reduced
// to a sixteenth inside its frame.
bool WriteMapPictures(const std::string& missionPath, const Level& level, const Mission& mission, std::string& error);

// levelgen <output.vlm> <mission source> --level <level source> [--ids]: writes the mission file;
// --ids prints each object's table index, sector, layer and the creation id of the element the
// engine's loading makes of it (targets, scrolls, bonuses, carts, patches).
// 0 when written, 1 when a source or the file fails, 2 for a wrong command line.
int MissionGenMain(int argc, char** argv);

}  // namespace levelgen
