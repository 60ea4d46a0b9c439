/*
 * Turns the text of a mission source into mission records, an identifiers table and two map
 * pictures, against a level already read. Source lines go one by one to MissionReader, which
 * appends a record and usually an identifier per line and resolves most names at once, so lines
 * depend on those above them. Numbers that depend on totals (sector ids, gates, locations,
 * creation ids) wait for Finish, which replays the loading order with running counters.
 * MissionGenMain drives it: level source, mission source, mission file, then pictures, stopping at
 * the first failure.
 */
#include "tools/levelgen/MissionSource.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include "tools/ManifestText.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "tools/levelgen/PatchSource.h"
#include "tools/mappainter/MapPainter.h"
#include "tools/levelgen/SourceWords.h"
#include "tools/levelmap/CartMacroAssembler.h"
#include "tools/levelmap/WaypointMacroAssembler.h"

namespace levelgen {


namespace {

using namespace levelrecords;

// The kinds the loaders give the mission's sectors (VLSector.h).
constexpr uint32_t kArcheryType = 0x800;
constexpr uint32_t kScriptZoneType = 0x88;

// A place's area: its sector id and layer.
struct Place {
    // An area's sector id, or kDefaultArea for "outside". Records that need the default area's
    // real id convert it themselves, as ReadSearch and ReadWaypoint do.
    uint16_t sector = 0;
    // The area's own layer unless the word gave another after "@".
    uint16_t layer = 0;
};

// A facing is one of 16 steps, 0 to 15; another number is a fault of the line.
uint16_t ParseDirection(const std::string& word) { return static_cast<uint16_t>(ParseManifestInteger(word, 0, 15)); }

// Collects one mission source. Identifiers and records stand in separate vectors, linked by
// position: an identifier's index gives the place of its record, and the lists of entries below
// give places in mMission.ids. Positions are kept rather than pointers because the vectors grow
// while lines are read.
class MissionReader {
public:
    // The level is held by reference and must outlive the reader. mlLayers ends one above the
    // highest layer that an area, a lift or a building of the level stands on: with a highest
    // layer of 2 it is 3. ParsePlace uses it to bound "@<layer>".
    explicit MissionReader(const Level& level) : mLevel(level) {
        for (const LevelId& id : level.ids)
            if (id.kind == "area" || id.kind == "lift") mlLayers = std::max(mlLayers, id.layer + 1);
        for (const LevelId& id : level.ids)
            if (id.kind == "building") mlLayers = std::max(mlLayers, id.layer + 1);
    }

    // Takes one line already split into words. Lines must come in source order, since patrols,
    // carts, waypoints and subordinates refer to what was read before.
    void Read(size_t line, const std::vector<std::string>& words);
    // Call it once, after the last line: it gives out the ids that need complete counts, and
    // appends the tenants, which a second call would append again.
    void Finish(Mission& mission);

private:
    // The area of a word "<area>[@<layer>]".
    Place ParsePlace(const std::string& word) const;
    LevelId& Declare(const std::string& name, size_t line, const char* kind);

    // The name, area and point of a record placed in an area: the record's point, sector and
    // layer, and its identifiers' layer.
    template <typename Record>
    LevelId& ReadPlacedPoint(Words& words, size_t line, const char* kind, Record& record) {
        // The order of the source words is fixed by these calls: name, area, point. Declaring
        // first means that the new identifier is the last entry of mMission.ids when the caller
        // stores its position.
        LevelId& id = Declare(words.Next("a name"), line, kind);
        const Place place = ParsePlace(words.Next("an area"));
        record.point = ParsePoint(words.Next("a point"));
        record.sector = place.sector;
        record.layer = place.layer;
        id.layer = place.layer;
        // The reference points into a growing vector, so it must be used before the next Declare.
        return id;
    }
    void ReadSearch(Words& words, LevelId& id);
    void ReadArchery(Words& words, LevelId& id);
    void ReadScriptZone(Words& words, LevelId& id);
    void ReadWaypoint(Words& words);
    void ReadBeamMe(Words& words, LevelId& id);
    void ReadTenants(Words& words);
    void ReadCart(Words& words, LevelId& id);
    // The creation ids of the mission's elements.
    void NumberElements();
    levelrecords::MovingScenery& LastCart(const char* verb);
    // The name, area, point and direction that every object record begins with.
    template <typename Record>
    void ReadObjectPlace(Words& words, size_t line, const char* kind, Record& record, uint32_t& direction);
    // The index of a named sight obstacle of the level.
    uint16_t ParseSight(const std::string& word) const;
    void ReadBonus(Words& words, size_t line);
    void ReadScroll(Words& words, size_t line);
    void ReadTarget(Words& words, size_t line);
    void ReadRescue(Words& words, size_t line);
    void ReadSoldier(Words& words, size_t line);
    void ReadCivilian(Words& words, size_t line);
    // The hiking guide's index of a patrol path named above.
    uint16_t ParsePatrol(const std::string& name) const;

    const Level& mLevel;
    // One above the highest layer in use in the level.
    int32_t mlLayers = 0;
    // Built up here and copied out at the end of Finish, so a source with a fault leaves the
    // caller's mission as it was.
    Mission mMission;
    // From a name to its position in mMission.ids. It holds the mission's own names; those of the
    // level are looked up in mLevel.
    std::map<std::string, size_t> mNames;
    // Which entry of `ids` each archery zone, script point and script zone is.
    std::vector<size_t> mArchery;
    // Script points and script zones have separate lists because the points take their locations
    // first, wherever their lines stand in the source.
    std::vector<size_t> mPoints;
    std::vector<size_t> mZones;
    // Positions in mMission.ids of the reinforcement points, which take gate numbers in Finish.
    std::vector<size_t> mReinforcements;
    // Positions in mMission.ids of the carts, in source order, which is the order they draw their
    // sectors in.
    std::vector<size_t> mCarts;
    // The soldiers and civilians named by each building's "tenants" line, by the building's place
    // in "CAVE": the kind of line each name must have, and the names.
    struct TenantNames {
        // The building's index among the level's buildings, which is also its place in the tenants
        // table.
        size_t building;
        const char* kind;
        std::vector<std::string> names;
    };
    // Filled by ReadTenants and resolved at the end of Finish, when the creation ids exist.
    std::vector<TenantNames> mTenantNames;
};

// Finds the area, lift or building of the level that a word names, with an optional layer:
// "hall@1" gives the sector of "hall" and layer 1, while "hall" alone gives its own layer.
Place MissionReader::ParsePlace(const std::string& word) const {
    // Without "@" the search gives npos, and the substring below is then the whole word.
    const size_t at = word.find('@');
    const std::string name = word.substr(0, at);
    const LevelId* id = mLevel.Find(name);
    ManifestRequire(id != nullptr, "the level has no area named '" + name + "'");
    ManifestRequire(id->kind == "area" || id->kind == "lift" || id->kind == "building",
                    "'" + name + "' names a " + id->kind + " of the level, not an area");
    Place place;
    // "outside" has a sector id in the level's table too, but places carry kDefaultArea for it, so
    // that callers can tell it from a named area.
    place.sector = name == "outside" ? kDefaultArea : static_cast<uint16_t>(id->sector);
    // A negative layer means that the identifier has none; it becomes 0 before the cast to an
    // unsigned value, where -1 would turn into 65535.
    place.layer = static_cast<uint16_t>(id->layer >= 0 ? id->layer : 0);
    if (at != std::string::npos) place.layer = static_cast<uint16_t>(ParseManifestInteger(word.substr(at + 1), 0, mlLayers));
    return place;
}

// Adds an identifier for a new name and leaves its numbers at their defaults for the caller or
// Finish to fill in.
LevelId& MissionReader::Declare(const std::string& name, size_t line, const char* kind) {
    // "," and "@" separate parts of a word (scroll groups, places), and "outside" and "none" have
    // meanings of their own where an area is expected; a name with them could not be referred to
    // without doubt.
    ManifestRequire(!name.empty() && name.find_first_of(",@") == std::string::npos && name != "outside" &&
                        name != "none",
                    "'" + name + "' cannot be a name");
    ManifestRequire(mNames.count(name) == 0, "'" + name + "' is named twice");
    // Mission and level share one set of names, so a word can never mean two objects.
    ManifestRequire(mLevel.Find(name) == nullptr, "'" + name + "' names an object of the level already");
    // The size before the entry is added is the position the new entry gets.
    mNames[name] = mMission.ids.size();
    mMission.ids.emplace_back();
    LevelId& id = mMission.ids.back();
    id.name = name;
    id.line = line;
    id.kind = kind;
    // Valid until the next Declare, which may move the vector's entries.
    return id;
}

// Takes the first word as the kind of record and hands the rest to its reader. Where a record has
// an index, it is the size of its table just before the record is added. Verbs that only extend an
// earlier object (waypoint, cartpart, cartsight, tenants) declare no name.
void MissionReader::Read(size_t line, const std::vector<std::string>& all) {
    Words words(all);
    const std::string verb = words.Next("a record");
    if (verb == "patch") {
        Declare(words.Next("a name"), line, "patch").index = static_cast<int32_t>(mMission.records.patches.size());
        mMission.records.patches.push_back(
            ReadPatch(words, mLevel, static_cast<uint16_t>(mLevel.records.layers.size())));
    } else if (verb == "reinforcement") {
        ReinforcementPoint point;
        LevelId& id = ReadPlacedPoint(words, line, "reinforcement", point);
        point.direction = ParseDirection(words.Next("a direction"));
        // A point in the default area leaves the identifier at -1, so the printed table shows no
        // sector for it; the record itself keeps kDefaultArea.
        id.sector = point.sector == kDefaultArea ? -1 : point.sector;
        // The index stays open: these points are numbered as gates after those of the level, in
        // Finish.
        mReinforcements.push_back(mMission.ids.size() - 1);
        mMission.records.reinforcements.push_back(point);
    } else if (verb == "ambush") {
        AmbushPoint point;
        ReadPlacedPoint(words, line, "ambush", point).index = static_cast<int32_t>(mMission.records.ambushes.size());
        mMission.records.ambushes.push_back(point);
    } else if (verb == "search") {
        ReadSearch(words, Declare(words.Next("a name"), line, "search"));
    } else if (verb == "archery") {
        ReadArchery(words, Declare(words.Next("a name"), line, "archery"));
    } else if (verb == "point") {
        ScriptPoint point;
        ReadPlacedPoint(words, line, "point", point);
        // Its location number is given in Finish, ahead of the script zones.
        mPoints.push_back(mMission.ids.size() - 1);
        mMission.records.scriptPoints.push_back(point);
    } else if (verb == "header") {
        // The header may stand on any line, but once. hasHeader also decides whether
        // WriteMapPictures paints anything.
        ManifestRequire(!mMission.records.hasHeader, "the header is given twice");
        MissionHeader& header = mMission.records.header;
        header.mapName = words.Next("a map name");
        header.ambiance = static_cast<uint32_t>(ParseManifestInteger(words.Next("an ambiance"), 0, 0xFFFFFFFFLL));
        header.stamp = static_cast<uint32_t>(ParseManifestInteger(words.Next("a stamp"), 0, 0xFFFFFFFFLL));
        // The map's size is kept beside the records, for painting the pictures; each side is 64 to
        // 65535.
        mMission.mapWidth = static_cast<uint16_t>(ParseManifestInteger(words.Next("a map width"), 64, 65535));
        mMission.mapHeight = static_cast<uint16_t>(ParseManifestInteger(words.Next("a map height"), 64, 65535));
        mMission.records.hasHeader = true;
    } else if (verb == "beamme") {
        ReadBeamMe(words, Declare(words.Next("a name"), line, "beamme"));
    } else if (verb == "tenants") {
        ReadTenants(words);
    } else if (verb == "patrol") {
        // The path starts empty and is filled by the "waypoint" lines that follow, up to the next
        // "patrol" line.
        Declare(words.Next("a name"), line, "patrol").index = static_cast<int32_t>(mMission.records.paths.size());
        mMission.records.paths.emplace_back();
    } else if (verb == "waypoint") {
        ReadWaypoint(words);
    } else if (verb == "cart") {
        ReadCart(words, Declare(words.Next("a name"), line, "cart"));
    } else if (verb == "cartpart") {
        // Parts join the latest cart. Their number matters for numbering: each part takes a
        // creation id right after its cart.
        levelrecords::MovingScenery& cart = LastCart("cartpart");
        SceneryAnimation part;
        part.sprite.script = words.Next("a sprite script");
        part.sprite.profile = words.Next("a sprite profile");
        const Vertex point = ParsePoint(words.Next("a point"));
        part.sprite.x = point.x;
        part.sprite.y = point.y;
        // The number beside an option is how many words follow it: "height" takes one, "untinted"
        // stands alone.
        const Options options = ParseOptions(words, {{"height", 1}, {"untinted", 0}});
        if (options.count("height") > 0)
            part.sprite.height = static_cast<uint16_t>(ParseManifestInteger(options.at("height")[0], 0, 0xFFFF));
        // Tinting is on unless the line says "untinted"; a target has it the other way round, off
        // unless it says "tint".
        part.shadowTint = options.count("untinted") == 0;
        cart.parts.push_back(part);
    } else if (verb == "cartsight") {
        // These obstacles join the latest cart and take sight obstacle numbers after the level's,
        // cart by cart, in Finish.
        levelrecords::MovingScenery& cart = LastCart("cartsight");
        SightObstacle obstacle;
        // Corners run until the first word that is not a point, where the options begin.
        while (words.More() && IsPointWord(words.Peek())) {
            std::vector<float> values;
            // The added comma closes the last number too, so that the loop finds each value in
            // front of a comma: "10,20,0,35" becomes "10,20,0,35," and gives four values.
            std::string word = words.Next("a corner") + ",";
            for (size_t start = 0, comma; (comma = word.find(',', start)) != std::string::npos; start = comma + 1)
                values.push_back(ParseFloat(word.substr(start, comma - start)));
            // Checked before the indexing below, since a word such as "10,20" leaves just two
            // values.
            ManifestRequire(values.size() == 4, "not a corner x,y,bottom,top");
            obstacle.corners.push_back({values[0], values[1], values[2], values[3]});
        }
        ManifestRequire(obstacle.corners.size() >= 3, "a sight obstacle has 3 corners or more");
        const Options options = ParseOptions(words, {{"clear", 0}, {"soft", 0}});
        // Both words switch a property off: an obstacle without options stops sight and is solid.
        obstacle.stopsSight = options.count("clear") == 0;
        obstacle.solid = options.count("soft") == 0;
        obstacle.FitBox();
        cart.obstacles.push_back(obstacle);
    } else if (verb == "bonus") {
        ReadBonus(words, line);
    } else if (verb == "scroll") {
        ReadScroll(words, line);
    } else if (verb == "target") {
        ReadTarget(words, line);
    } else if (verb == "rescue") {
        ReadRescue(words, line);
    } else if (verb == "soldier") {
        ReadSoldier(words, line);
    } else if (verb == "civilian") {
        ReadCivilian(words, line);
    } else if (verb == "scriptzone") {
        ReadScriptZone(words, Declare(words.Next("a name"), line, "scriptzone"));
    } else {
        ManifestRequire(false, "unknown record '" + verb + "'");
    }
    // Leftover words are a fault, so a misplaced or surplus word does not go unnoticed. The
    // message is built even when the check passes, hence the second test before Peek.
    ManifestRequire(!words.More(), "unexpected '" + (words.More() ? words.Peek() : std::string()) + "'");
}

// Writes one record per direction, alike but for the direction: "search s hall 10,20 4 12" gives
// two records at the same point, facing 4 and 12.
void MissionReader::ReadSearch(Words& words, LevelId& id) {
    const std::string area = words.Next("an area");
    SearchRecord record;
    // With "none" the record keeps its default sector and layer.
    if (area != "none") {
        const Place place = ParsePlace(area);
        // A search record names its area in the sector-pointer form: the default area has an id.
        record.sector = place.sector == kDefaultArea ? static_cast<uint16_t>(mLevel.Find("outside")->sector) : place.sector;
        record.layer = place.layer;
    }
    record.point = ParsePoint(words.Next("a point"));
    id.layer = record.layer;
    // The index of the first of the line's records; the others follow it directly in the table.
    id.index = static_cast<int32_t>(mMission.records.searches.size());
    // Without a direction the loop below would add no record, and the identifier would point at
    // the next line's.
    ManifestRequire(words.More(), "missing a direction");
    while (words.More()) {
        record.direction = ParseDirection(words.Next("a direction"));
        mMission.records.searches.push_back(record);
    }
}

// Reads an area, the zone's polygon, the word "path" and the path's points, where "shoot" marks
// the point before it. The zone's sector id is left to Finish.
void MissionReader::ReadArchery(Words& words, LevelId& id) {
    ArcheryZone zone;
    const Place place = ParsePlace(words.Next("an area"));
    zone.area = place.sector;
    zone.sector.vertices = ParsePolygon(words);
    ManifestRequire(words.More() && words.Next("path") == "path", "an archery zone's path follows 'path'");
    while (words.More()) {
        const std::string word = words.Next("a path point");
        if (word == "shoot") {
            // "shoot" changes the last point added, so it needs one.
            ManifestRequire(!zone.points.empty(), "'shoot' follows a path point");
            zone.points.back().shooting = true;
            continue;
        }
        const Vertex point = ParsePoint(word);
        // The record holds unsigned coordinates, in which a negative one would turn into a large
        // positive one.
        ManifestRequire(point.x >= 0 && point.y >= 0, "a path point lies on the map: '" + word + "'");
        ArcheryPoint pathPoint;
        pathPoint.x = static_cast<uint16_t>(point.x);
        pathPoint.y = static_cast<uint16_t>(point.y);
        // The path stays in the zone's area: the points have no area words of their own.
        pathPoint.sector = place.sector;
        zone.points.push_back(pathPoint);
    }
    ManifestRequire(!zone.points.empty(), "an archery zone has a path");
    // So a path with a shooting point has three points or more: "path 10,10 50,10 shoot 90,10" is
    // accepted, with the middle one marked.
    ManifestRequire(!zone.points.front().shooting && !zone.points.back().shooting,
                    "a path's first and last points are not shooting points");
    id.layer = place.layer;
    id.sectorType = kArcheryType;
    id.index = static_cast<int32_t>(mMission.records.archeryZones.size());
    // The caller declared the zone just before, so its identifier is the last one.
    mArchery.push_back(mMission.ids.size() - 1);
    mMission.records.archeryZones.push_back(zone);
}

void MissionReader::ReadScriptZone(Words& words, LevelId& id) {
    ScriptZone zone;
    const Place place = ParsePlace(words.Next("an area"));
    // Places use kDefaultArea for "outside", which is not a sector id, so such a zone is refused.
    ManifestRequire(place.sector != kDefaultArea, "a script zone lies in an area of the level");
    zone.area = place.sector;
    zone.layer = place.layer;
    zone.sector.vertices = ParsePolygon(words);
    const Options options = ParseOptions(words, {{"script", 1}});
    if (options.count("script") > 0) zone.script = options.at("script")[0];
    id.layer = place.layer;
    id.sectorType = kScriptZoneType;
    // Both its location and its sector id come from Finish, after the script points and the
    // archery zones.
    mZones.push_back(mMission.ids.size() - 1);
    mMission.records.scriptZones.push_back(zone);
}

// Appends to the latest patrol path, even when lines of other kinds stand between. The area, point
// and at most one source of data make up the waypoint.
void MissionReader::ReadWaypoint(Words& words) {
    ManifestRequire(!mMission.records.paths.empty(), "a waypoint follows its 'patrol' line");
    PatrolPath& path = mMission.records.paths.back();
    // Tested before adding: the 256th waypoint finds 255 and is accepted, the next one is refused.
    ManifestRequire(path.waypoints.size() < 256, "a patrol path holds at most 256 waypoints");
    Waypoint waypoint;
    const Place place = ParsePlace(words.Next("an area"));
    // A waypoint names its area by id: the default area has one.
    waypoint.sector = place.sector == kDefaultArea ? static_cast<uint16_t>(mLevel.Find("outside")->sector) : place.sector;
    waypoint.layer = place.layer;
    waypoint.point = ParsePoint(words.Next("a point"));
    // An option marked -1 takes a list of words, here the commands to assemble or the byte values.
    const Options options = ParseOptions(words, {{"commands", -1}, {"macro", -1}, {"cart", -1}, {"script", 1}});
    // Each count is 0 or 1, so the sum is the number of options given. They all write the same
    // data field, and a second one would replace or extend the first.
    ManifestRequire(options.count("commands") + options.count("macro") + options.count("cart") +
                            options.count("script") <=
                        1,
                    "a waypoint has patrol commands, a patrol macro, cart commands or a script, one of them");
    // For a script the data holds its name instead of command bytes, and the flag tells the two
    // apart.
    if (options.count("script") > 0) {
        waypoint.script = true;
        waypoint.data = options.at("script")[0];
    }
    // Each word is one byte. Values above 127 may become negative as a char but keep their bits:
    // 200 is stored as the byte C8.
    if (options.count("commands") > 0)
        for (const std::string& word : options.at("commands"))
            waypoint.data.push_back(static_cast<char>(ParseManifestInteger(word, 0, 255)));
    // Patrol macros and cart commands have separate assemblers; both give bytes that become the
    // whole of the data.
    if (options.count("macro") > 0) {
        const std::vector<uint8_t> bytes = waypointmacro::AssembleWords(options.at("macro"));
        waypoint.data.assign(bytes.begin(), bytes.end());
    }
    if (options.count("cart") > 0) {
        const std::vector<uint8_t> bytes = cartmacro::AssembleWords(options.at("cart"));
        waypoint.data.assign(bytes.begin(), bytes.end());
    }
    path.waypoints.push_back(waypoint);
}

// Reads the place and point, then options that each replace one default of the slot. The
// identifier's index is the slot's place in the table.
void MissionReader::ReadBeamMe(Words& words, LevelId& id) {
    BeamMe slot;
    const Place place = ParsePlace(words.Next("an area"));
    const Vertex point = ParsePoint(words.Next("a point"));
    slot.x = static_cast<int16_t>(point.x);
    slot.y = static_cast<int16_t>(point.y);
    slot.sector = place.sector;
    slot.layer = place.layer;
    const Options options = ParseOptions(
        words, {{"facing", 1}, {"animation", 1}, {"material", 1}, {"flags", -1}, {"script", 1}, {"character", 1}});
    if (options.count("facing") > 0) slot.facing = ParseDirection(options.at("facing")[0]);
    if (options.count("animation") > 0)
        slot.animation = static_cast<uint32_t>(ParseManifestInteger(options.at("animation")[0], 0, 0xFFFF));
    if (options.count("material") > 0)
        slot.material = static_cast<uint32_t>(ParseManifestInteger(options.at("material")[0], 0, 9));
    // The source counts flags from 1 and the array from 0: "flags 3 10" sets entries 2 and 9.
    if (options.count("flags") > 0)
        for (const std::string& word : options.at("flags")) slot.flags[ParseManifestInteger(word, 1, 10) - 1] = 1;
    if (options.count("script") > 0) slot.script = options.at("script")[0];
    if (options.count("character") > 0)
        slot.requiredCharacter = static_cast<uint8_t>(ParseManifestInteger(options.at("character")[0], 0, 6));
    id.layer = place.layer;
    id.index = static_cast<int32_t>(mMission.records.beamMes.size());
    mMission.records.beamMes.push_back(slot);
}

// Sets the building's flag now and puts the names aside for Finish. Several lines may name one
// building: their tenants add up, while the flag is that of the last line.
void MissionReader::ReadTenants(Words& words) {
    const std::string name = words.Next("a building");
    const LevelId* building = mLevel.Find(name);
    ManifestRequire(building != nullptr && building->kind == "building", "the level has no building named '" + name + "'");
    std::vector<BuildingTenants>& tenants = mMission.records.tenants;
    // The first "tenants" line makes an entry for each building of the level, so that an entry's
    // place is the building's index. A mission without such lines keeps an empty table.
    if (tenants.empty()) {
        for (const LevelId& id : mLevel.ids)
            if (id.kind == "building") tenants.emplace_back();
    }
    BuildingTenants& entry = tenants[static_cast<size_t>(building->index)];
    const Options options = ParseOptions(words, {{"arrows", 0}, {"soldiers", -1}, {"civilians", -1}});
    entry.flag = options.count("arrows") > 0 ? 1 : 0;
    // The tenants may be declared below: their places are known once every element is numbered.
    for (const char* kind : {"soldier", "civilian"}) {
        // The option is the plural of the kind ("soldiers" for "soldier"); the kind itself is kept
        // to check the names against later.
        const auto named = options.find(std::string(kind) + "s");
        if (named != options.end()) mTenantNames.push_back({static_cast<size_t>(building->index), kind, named->second});
    }
}

// The cart's patrol path must stand above it together with its waypoints, since the start is
// checked against those read so far. Parts and sight obstacles follow on lines of their own.
void MissionReader::ReadCart(Words& words, LevelId& id) {
    MovingScenery cart;
    const std::string path = words.Next("a patrol path");
    const auto named = mNames.find(path);
    ManifestRequire(named != mNames.end() && mMission.ids[named->second].kind == "patrol",
                    "no patrol path named '" + path + "' above");
    cart.path = static_cast<uint16_t>(mMission.ids[named->second].index);
    cart.footprint.vertices = ParsePolygon(words);
    const Options options = ParseOptions(words, {{"start", 1}, {"clickable", 1}, {"oriented", 1}, {"on", 1}});
    const size_t waypoints = mMission.records.paths[cart.path].waypoints.size();
    // This also keeps the upper limit for "start" right: with an unsigned count of 0, subtracting
    // 1 would give a huge number.
    ManifestRequire(waypoints > 0, "a cart's patrol path has waypoints above it");
    if (options.count("start") > 0)
        cart.startWaypoint = static_cast<uint32_t>(ParseManifestInteger(options.at("start")[0], 0, waypoints - 1));
    if (options.count("clickable") > 0) {
        cart.clickable = true;
        cart.clickAnchor = ParsePoint(options.at("clickable")[0]);
    }
    if (options.count("oriented") > 0) {
        cart.oriented = true;
        cart.orientedAnchor = ParsePoint(options.at("oriented")[0]);
    }
    if (options.count("on") > 0) {
        const LevelId* floor = mLevel.Find(options.at("on")[0]);
        // A sight obstacle with a second sector is a raised floor, the second sector being the
        // floor's plane. Others cannot carry a cart.
        ManifestRequire(floor != nullptr && floor->kind == "sight" && floor->second >= 0,
                        "a cart stands on a raised floor of the level");
        // The obstacle's place in the level's table, not its sight obstacle number.
        cart.obstacle = static_cast<uint16_t>(floor->index);
    }
    id.index = static_cast<int32_t>(mMission.records.carts.size());
    // The footprint's sector and the first obstacle number are given in Finish, once the sectors
    // made before the carts are counted.
    mCarts.push_back(mMission.ids.size() - 1);
    mMission.records.carts.push_back(cart);
}

// The reference is good until the next "cart" line adds to the vector; callers use it within their
// own line.
levelrecords::MovingScenery& MissionReader::LastCart(const char* verb) {
    ManifestRequire(!mMission.records.carts.empty(), std::string("a '") + verb + "' line follows its 'cart' line");
    return mMission.records.carts.back();
}

// Coordinates are cast to whatever type the record declares for them. The direction goes out
// through its own parameter because some callers keep it in a local first and others pass the
// record's facing. On return the new identifier is still the last one, which is where the callers
// set its index.
template <typename Record>
void MissionReader::ReadObjectPlace(Words& words, size_t line, const char* kind, Record& record, uint32_t& direction) {
    LevelId& id = Declare(words.Next("a name"), line, kind);
    const Place place = ParsePlace(words.Next("an area"));
    const Vertex point = ParsePoint(words.Next("a point"));
    record.x = static_cast<decltype(record.x)>(point.x);
    record.y = static_cast<decltype(record.y)>(point.y);
    record.sector = place.sector;
    record.layer = place.layer;
    direction = ParseDirection(words.Next("a direction"));
    id.layer = place.layer;
}

// Gives the obstacle's place in the level's table. Sight obstacles of carts have no names and
// cannot be referred to.
uint16_t MissionReader::ParseSight(const std::string& word) const {
    const LevelId* id = mLevel.Find(word);
    ManifestRequire(id != nullptr && id->kind == "sight", "the level has no sight obstacle named '" + word + "'");
    return static_cast<uint16_t>(id->index);
}

// Has its own reading order: the kind and quantity stand between the name and the area, so
// ReadObjectPlace does not fit.
void MissionReader::ReadBonus(Words& words, size_t line) {
    static const std::map<std::string, uint32_t> kKinds = {
        {"arrows", 0}, {"stones", 1},  {"apples", 2}, {"ale", 3},     {"lamb", 4},     {"plants", 5},  {"nets", 6},
        {"wasps", 7},  {"money", 8},   {"ransom", 9}, {"clover", 10}, {"shield", 11},  {"ampulla", 12}, {"spoon", 13},
        {"crown", 14}, {"stamp", 15},  {"sceptre", 16}, {"book", 17}, {"sword", 18}};
    BonusRecord record;
    const std::string name = words.Next("a name");
    record.kind = static_cast<uint16_t>(ParseNamedValue(words.Next("a bonus kind"), kKinds, 18, "bonus kind"));
    // Ransom (9) and shield (11) are held to 5 at most, others to what 16 bits hold. The test is
    // on the number, so it works for a kind given by name or by number.
    const bool limited = record.kind == 9 || record.kind == 11;
    record.quantity = static_cast<uint16_t>(ParseManifestInteger(words.Next("a quantity"), 1, limited ? 5 : 65535));
    LevelId& id = Declare(name, line, "bonus");
    const Place place = ParsePlace(words.Next("an area"));
    const Vertex point = ParsePoint(words.Next("a point"));
    // The coordinates are stored unsigned, so negative ones are refused before the cast.
    ManifestRequire(point.x >= 0 && point.y >= 0, "a bonus lies on the map");
    record.x = static_cast<uint16_t>(point.x);
    record.y = static_cast<uint16_t>(point.y);
    record.sector = place.sector;
    record.layer = place.layer;
    record.direction = ParseDirection(words.Next("a direction"));
    id.layer = place.layer;
    id.index = static_cast<int32_t>(mMission.bonuses.size());
    const Options options = ParseOptions(words, {{"on", 1}});
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    mMission.bonuses.push_back(record);
}

void MissionReader::ReadScroll(Words& words, size_t line) {
    ScrollRecord record;
    uint32_t direction = 0;
    ReadObjectPlace(words, line, "scroll", record, direction);
    record.facing = direction;
    // ReadObjectPlace declared the scroll, so the last identifier is its own. Civilians use this
    // index in their scroll groups.
    mMission.ids.back().index = static_cast<int32_t>(mMission.scrolls.size());
    const Options options =
        ParseOptions(words, {{"on", 1}, {"absent", -1}, {"alternative", 0}, {"shown", 0}, {"script", 1}});
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    // Each number clears one of three presence entries: "absent 0 2" clears the first and the last
    // and leaves the middle one at its default.
    if (options.count("absent") > 0)
        for (const std::string& word : options.at("absent")) record.present[ParseManifestInteger(word, 0, 2)] = false;
    record.alternativeLook = options.count("alternative") > 0;
    record.shown = options.count("shown") > 0;
    if (options.count("script") > 0) record.script = options.at("script")[0];
    mMission.scrolls.push_back(record);
}

// Unlike the other object readers, it takes four fixed words after the common ones (animation,
// sprite script, profile, action filter), all before the options.
void MissionReader::ReadTarget(Words& words, size_t line) {
    TargetRecord record;
    uint32_t direction = 0;
    ReadObjectPlace(words, line, "target", record, direction);
    mMission.ids.back().index = static_cast<int32_t>(mMission.targets.size());
    record.animation = static_cast<uint32_t>(ParseManifestInteger(words.Next("an animation"), 0, 282));
    record.scriptName = words.Next("a sprite script");
    record.profileName = words.Next("a profile");
    record.filter = static_cast<uint32_t>(ParseManifestInteger(words.Next("an action filter"), 0, 0x7FF));
    const Options options = ParseOptions(
        words, {{"height", 1}, {"map", 1}, {"on", 1}, {"mask", -1}, {"tint", 0}, {"script", 1}});
    // -1 marks a height that was not given; a given one is 0 or more, so the two cannot be mixed
    // up.
    record.z = options.count("height") > 0 ? static_cast<int16_t>(ParseManifestInteger(options.at("height")[0], 0, 32767))
                                           : int16_t(-1);
    // The facing is also the row offset of the animation's facings.
    record.facing = direction;
    // Without "map" the target's own point serves as its map point.
    const Vertex map = options.count("map") > 0 ? ParsePoint(options.at("map")[0]) : Vertex{record.x, record.y};
    record.mapX = map.x;
    record.mapY = map.y;
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    if (options.count("mask") > 0)
        for (const std::string& word : options.at("mask")) {
            const Vertex point = ParsePoint(word);
            // Each point must lie strictly to the right of the one before: 10, 20, 20 fails at the
            // third.
            ManifestRequire(record.mask.empty() || point.x > record.mask.back().x, "a mask's x increases");
            record.mask.push_back(point);
        }
    record.shadowTint = options.count("tint") > 0;
    if (options.count("script") > 0) record.script = options.at("script")[0];
    mMission.targets.push_back(record);
}

// The facing is read straight into the record, as for soldiers and civilians.
void MissionReader::ReadRescue(Words& words, size_t line) {
    RescueRecord record;
    ReadObjectPlace(words, line, "rescue", record, record.facing);
    mMission.ids.back().index = static_cast<int32_t>(mMission.rescues.size());
    record.profile = static_cast<uint32_t>(ParseManifestInteger(words.Next("a character profile"), 0, 0xFFFF));
    const Options options = ParseOptions(words, {{"animation", 1}, {"material", 1}, {"on", 1}, {"script", 1}});
    if (options.count("animation") > 0)
        record.animation = static_cast<uint32_t>(ParseManifestInteger(options.at("animation")[0], 0, 282));
    if (options.count("material") > 0)
        record.material = static_cast<uint32_t>(ParseManifestInteger(options.at("material")[0], 0, 9));
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    if (options.count("script") > 0) record.script = options.at("script")[0];
    mMission.rescues.push_back(record);
}

// The path must stand above the line that names it. Its waypoints may still follow, since just the
// index is taken.
uint16_t MissionReader::ParsePatrol(const std::string& name) const {
    const auto named = mNames.find(name);
    ManifestRequire(named != mNames.end() && mMission.ids[named->second].kind == "patrol",
                    "no patrol path named '" + name + "' above");
    return static_cast<uint16_t>(mMission.ids[named->second].index);
}

// Reads the common words and the profile, then options that leave the record's defaults alone when
// absent. Routes and subordinates are stored as indices, so the named lines must stand above.
void MissionReader::ReadSoldier(Words& words, size_t line) {
    SoldierRecord record;
    ReadObjectPlace(words, line, "soldier", record, record.facing);
    mMission.ids.back().index = static_cast<int32_t>(mMission.soldiers.size());
    record.profile = static_cast<uint32_t>(ParseManifestInteger(words.Next("a soldier profile"), 0, 0xFFFF));
    const Options options =
        ParseOptions(words, {{"action", 1}, {"material", 1}, {"on", 1}, {"mission", 0}, {"reserve", 1}, {"alcohol", 1},
                             {"money", 1}, {"subordinates", -1}, {"route", 1}, {"alert", 1}, {"script", 1}});
    // Call it for an option known to be present: looking up an absent one would throw.
    const auto number = [&options](const char* key, long long maximum) {
        return static_cast<uint32_t>(ParseManifestInteger(options.at(key)[0], 0, maximum));
    };
    if (options.count("action") > 0) record.initialAction = number("action", 0xFFFFFFFF);
    if (options.count("material") > 0) record.material = number("material", 9);
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    record.missionFlag = options.count("mission") > 0;
    if (options.count("reserve") > 0) record.reserveRank = number("reserve", 0xFFFFFFFF);
    if (options.count("alcohol") > 0) record.bloodAlcohol = number("alcohol", 0xFFFFFFFF);
    if (options.count("money") > 0) record.money = number("money", 0xFFFFFFFF);
    if (options.count("subordinates") > 0) {
        // Stored as indices among the mission's soldiers; requiring the kind "soldier" keeps an
        // index of another table from slipping in.
        for (const std::string& name : options.at("subordinates")) {
            const auto named = mNames.find(name);
            ManifestRequire(named != mNames.end() && mMission.ids[named->second].kind == "soldier",
                            "no soldier named '" + name + "' above");
            record.subordinates.push_back(static_cast<uint16_t>(mMission.ids[named->second].index));
        }
    }
    if (options.count("route") > 0) record.route = ParsePatrol(options.at("route")[0]);
    if (options.count("alert") > 0) record.alertPath = ParsePatrol(options.at("alert")[0]);
    if (options.count("script") > 0) record.script = options.at("script")[0];
    mMission.soldiers.push_back(record);
}

// Reads like a soldier's line, with the addition of scroll groups for beggars, whose scrolls must
// be declared above.
void MissionReader::ReadCivilian(Words& words, size_t line) {
    CivilianRecord record;
    ReadObjectPlace(words, line, "civilian", record, record.facing);
    mMission.ids.back().index = static_cast<int32_t>(mMission.civilians.size());
    record.profile = static_cast<uint32_t>(ParseManifestInteger(words.Next("a civilian profile"), 0, 0xFFFF));
    const Options options = ParseOptions(words, {{"action", 1}, {"material", 1}, {"on", 1}, {"money", 1}, {"route", 1},
                                                 {"beggar", 0}, {"scrolls", -1}, {"script", 1}});
    const auto number = [&options](const char* key, long long maximum) {
        return static_cast<uint32_t>(ParseManifestInteger(options.at(key)[0], 0, maximum));
    };
    if (options.count("action") > 0) record.initialAction = number("action", 0xFFFFFFFF);
    if (options.count("material") > 0) record.material = number("material", 9);
    if (options.count("on") > 0) record.obstacle = ParseSight(options.at("on")[0]);
    if (options.count("money") > 0) record.money = number("money", 0xFFFFFFFF);
    if (options.count("route") > 0) record.route = ParsePatrol(options.at("route")[0]);
    // Giving scroll groups makes the civilian a beggar even without the word "beggar".
    record.beggar = options.count("beggar") > 0 || options.count("scrolls") > 0;
    if (options.count("scrolls") > 0) {
        const std::vector<std::string>& groups = options.at("scrolls");
        ManifestRequire(groups.size() <= CivilianRecord::kScrollGroups, "a beggar has at most ten scroll groups");
        // Each word is one group, its names joined by commas, and "-" is an empty group that keeps
        // its place: "s1,s2 - s3" gives groups of two, none and one.
        for (const std::string& group : groups) {
            std::vector<uint16_t> ids;
            size_t start = 0;
            while (group != "-" && start <= group.size()) {
                // The last name has no comma after it, so its end is the word's length. For "a,b"
                // the start goes 0, 2, 4, and 4 is past the length of 3, which ends the loop.
                const size_t comma = std::min(group.find(',', start), group.size());
                const std::string name = group.substr(start, comma - start);
                const auto named = mNames.find(name);
                // An empty name, as after a trailing comma, fails here too, since Declare accepts
                // no empty names.
                ManifestRequire(named != mNames.end() && mMission.ids[named->second].kind == "scroll",
                                "no scroll named '" + name + "' above");
                ids.push_back(static_cast<uint16_t>(mMission.ids[named->second].index));
                start = comma + 1;
            }
            record.scrollGroups.push_back(ids);
        }
    }
    if (options.count("script") > 0) record.script = options.at("script")[0];
    mMission.civilians.push_back(record);
}

// Gives creation ids kind by kind in the fixed order of the list below, whatever the order of the
// source lines. With two patches and one animation in the level, the mission's first element gets
// kFirstFileCreationId + 3.
void MissionReader::NumberElements() {
    // The engine's loading makes the throw preview (0) and the 30 object masters first, then the
    // proto-level's elements in its file's order (one scenery element per patch of "TUPO", the
    // animations of "FLIM"), then the mission's: one per patch of "POUF", the script targets of
    // "BOYZ", its characters to rescue ("TOTO"), its soldiers ("BORG") and its civilians ("OILE"), the
    // scrolls of "SKRO", the
    // bonuses of "ZORG",
    // each cart of "TING" then its parts.
    int32_t creation = static_cast<int32_t>(kFirstFileCreationId + mLevel.records.patches.size() +
                                            mLevel.records.animations.size());
    // Within a kind the ids follow source order, which is also the order of its records. Kinds
    // that are not listed keep -1.
    const auto number = [this, &creation](const char* kind) {
        for (LevelId& id : mMission.ids) {
            if (id.kind != kind) continue;
            id.creation = creation++;
            // The parts have no identifiers but use up ids: a cart with two parts that gets 50
            // leaves 53 for the next cart.
            if (id.kind == "cart")
                creation += static_cast<int32_t>(mMission.records.carts[static_cast<size_t>(id.index)].parts.size());
        }
    };
    for (const char* kind : {"patch", "target", "rescue", "soldier", "civilian", "scroll", "bonus", "cart"}) {
        number(kind);
    }
    // The first id left free after the mission's elements.
    mMission.nextCreation = static_cast<uint32_t>(creation);
}

// The order of the steps is the order in which sectors are drawn; moving one shifts the ids after
// it. If the first free id is 100, two archery zones get 100 and 101, a script zone 102, one patch
// takes 103 to 108 and the first cart gets 109.
void MissionReader::Finish(Mission& mission) {
    // The level's patches make their sectors after the level's own.
    uint32_t sector = mLevel.nextSector + kPatchSectors * static_cast<uint32_t>(mLevel.records.patches.size());
    // Gates go on from those of the level, so a level with 7 gates makes the first reinforcement
    // point gate 7.
    uint32_t gate = mLevel.gates;
    // "HIRN": the reinforcement doors join the gates, the archery zones draw sector ids.
    for (const size_t entry : mReinforcements) mMission.ids[entry].index = static_cast<int32_t>(gate++);
    for (const size_t entry : mArchery) mMission.ids[entry].sector = static_cast<int32_t>(sector++);
    // "GULP": the script points, then the script zones, in the locations; the zones draw ids.
    int32_t location = 0;
    // Points and zones share one counter: two points take locations 0 and 1, and the first zone
    // takes 2.
    for (const size_t entry : mPoints) mMission.ids[entry].index = location++;
    for (const size_t entry : mZones) {
        mMission.ids[entry].index = location++;
        mMission.ids[entry].sector = static_cast<int32_t>(sector++);
    }
    // "POUF": six sectors per patch.
    sector += kPatchSectors * static_cast<uint32_t>(mMission.records.patches.size());
    // "TING", after "RAIL": each cart draws its footprint's sector as it is made, before its parts
    // and its sight obstacles (their numbers go on from the level's).
    uint32_t obstacle = mLevel.nextObstacle;
    // A cart's number is that of its first sight obstacle. One without obstacles does not advance
    // the counter, so the next cart shows the same number.
    for (const size_t entry : mCarts) {
        LevelId& id = mMission.ids[entry];
        id.sector = static_cast<int32_t>(sector++);
        id.number = static_cast<int32_t>(obstacle);
        obstacle += static_cast<uint32_t>(mMission.records.carts[static_cast<size_t>(id.index)].obstacles.size());
    }
    // Records hold sector ids in 16 bits. The counter is the next free id, so exactly 65536 still
    // passes: the last id in use is then 65535.
    if (sector > 0x10000) throw ManifestError{"the level and mission make more than 65536 sectors"};
    NumberElements();
    // "CAVE" names its tenants by their places in the engine's element list, where the elements
    // read from the files stand in their creation order.
    for (const TenantNames& tenants : mTenantNames) {
        // The names are resolved here so that a "tenants" line may stand above its soldiers and
        // civilians. This needs the creation ids from NumberElements.
        for (const std::string& name : tenants.names) {
            const auto named = mNames.find(name);
            ManifestRequire(named != mNames.end() && mMission.ids[named->second].kind == tenants.kind,
                            std::string("no ") + tenants.kind + " named '" + name + "' for the tenants");
            const int32_t creation = mMission.ids[named->second].creation;
            // The place counts from the first element read from the files: creation id
            // kFirstFileCreationId + 5 is place 5. The level's elements come first in that count.
            mMission.records.tenants[tenants.building].elements.push_back(
                static_cast<uint16_t>(creation - static_cast<int32_t>(kFirstFileCreationId)));
        }
    }
    // The free ids after the mission's last sector and gate, shown at the end of the identifiers
    // table.
    mMission.nextSector = sector;
    mMission.gates = gate;
    // The object records go into the mission file's own chunks.
    mMission.records.targets = mMission.targets;
    mMission.records.scrolls = mMission.scrolls;
    mMission.records.bonuses = mMission.bonuses;
    mMission.records.rescues = mMission.rescues;
    mMission.records.soldiers = mMission.soldiers;
    mMission.records.civilians = mMission.civilians;
    // Done last, after the checks that can fail, so the caller gets a complete mission or none.
    mission = mMission;
}

}  // namespace

// Searches from the front; null when the mission has no such name. The pointer is into ids and
// does not outlast a change to that vector.
const LevelId* Mission::Find(const std::string& name) const {
    for (const LevelId& id : ids)
        if (id.name == name) return &id;
    return nullptr;
}

// The reader lives for this call alone. The level must be read completely, patches and animations
// included, since their counts are where the mission's numbers begin.
bool ReadMissionSource(const std::string& text, const Level& level, Mission& mission, std::string& error) {
    MissionReader reader(level);
    return ForEachNumberedManifestLine(
        text, [&reader](size_t line, const std::vector<std::string>& words) { reader.Read(line, words); }, error,
        [&]() { reader.Finish(mission); });
}

// One line per identifier, in source order, for example "point camp: location 0 layer 1".
std::string FormatMissionIds(const Mission& mission) {
    std::ostringstream out;
    for (const LevelId& id : mission.ids) {
        out << id.kind << ' ' << id.name << ':';
        // The index counts in a different table for different kinds, so the word before it names
        // the table.
        const char* table = id.kind == "reinforcement"                     ? "gate"
                            : id.kind == "point" || id.kind == "scriptzone" ? "location"
                            : id.kind == "patrol"                           ? "path"
                            : id.kind == "beamme"                           ? "slot"
                                                                            : "index";
        // A value still at -1 was never given and is left out, so kinds show different fields.
        if (id.index >= 0) out << ' ' << table << ' ' << id.index;
        if (id.sector >= 0) out << " sector " << id.sector;
        if (id.layer >= 0) out << " layer " << id.layer;
        if (id.creation >= 0) out << " creation " << id.creation;
        out << '\n';
    }
    out << "next sector " << mission.nextSector << ", gates " << mission.gates << ", next creation "
        << mission.nextCreation << '\n';
    return out.str();
}

namespace {

// The mini-map's frame: dark wood with a lighter bevel on its outer and inner edges.
uint16_t FramePixel(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    // Distance to the nearest side of the picture, 0 on the border itself. Width and height must
    // be at least 1, or the unsigned subtraction wraps.
    const uint32_t edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
    if (edge < 2) return 0x8B0A;
    // True from two pixels outside the map area inwards. The caller asks for pixels outside the
    // map, so what is left is a ring two pixels wide: with a frame of 14 these are columns 12 and
    // 13 on the left.
    const bool inner = (x + 2 >= kMiniMapFrameX && x < width - kMiniMapFrameX + 2 && y + 2 >= kMiniMapFrameY &&
                        y < height - kMiniMapFrameY + 2);
    if (inner) return 0x3A04;
    // Diagonal stripes: pixels where x + y is 0 to 2 take the first colour, 3 to 5 the second, and
    // so on.
    return ((x + y) / 3) % 2 == 0 ? 0x5205 : 0x4A05;
}

// The picture folder of an ambiance, as the game looks for it.
const char* AmbianceFolder(uint32_t ambiance) {
    // The whole value is compared, so other ambiances, and several bits joined, go to "Day".
    switch (ambiance) {
        case mappainter::kFog: return "Fog";
        case mappainter::kNight: return "Night";
        default: return "Day";
    }
}

// Saves a 16-bit picture. The pixels must number exactly width times height, row by row: the copy
// goes by their count, not by the picture's size.
bool SavePicture(const std::string& path, const std::vector<uint16_t>& pixels, uint16_t width, uint16_t height,
                 std::string& error) {
    KXPictureSixteen sixteen;
    // zlib: several times faster than bzip2 on a painted picture's noise, for a file a little larger.
    sixteen.SetCompression(KXPictureSixteen::kCompressionZlib);
    // Gives the picture its size and pixel format; the buffer copied into below has to exist
    // first.
    sixteen.Clone(KXPicture(width, height, KXPicturePixelRGB565));
    std::copy(pixels.begin(), pixels.end(), sixteen.GetPixels16());
    if (!sixteen.SaveToFile(path)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace

// Writes the map and the mini-map into an ambiance folder beside the mission file, both named
// after the header's map name. A failure on the mini-map leaves the map already written.
bool WriteMapPictures(const std::string& missionPath, const Level& level, const Mission& mission, std::string& error) {
    // A mission without a header has no map name or ambiance, so there is nothing to write and
    // that counts as success.
    if (!mission.records.hasHeader) return true;
    const std::filesystem::path folder =
        std::filesystem::path(missionPath).parent_path() / AmbianceFolder(mission.records.header.ambiance);
    std::error_code made;
    // With an error code the call does not throw. The code is not looked at: if the folder could
    // not be made, saving the picture fails and reports it.
    std::filesystem::create_directories(folder, made);
    const std::string name = mission.records.header.mapName;
    // The map painted from the level's and the mission's records; the mini-map the map reduced to
    // a sixteenth inside a frame of 14 pixels at the left and right and 24 at the top and bottom
    // (the minimap's frame, which shows no map).
    const uint16_t width = std::max<uint16_t>(1, mission.mapWidth);
    const uint16_t height = std::max<uint16_t>(1, mission.mapHeight);
    const std::vector<uint16_t> map =
        mappainter::PaintMap(level.records, mission.records, width, height, mission.records.header.ambiance);
    if (!SavePicture((folder / (name + ".map")).string(), map, width, height, error)) return false;
    uint16_t reducedWidth = 0, reducedHeight = 0;
    // Also gives the reduced size, from which the mini-map's is built: a map of 1600 by 960
    // reduces to 100 by 60, and with the frame becomes 128 by 108.
    const std::vector<uint16_t> reduced = mappainter::ReduceMap(map, width, height, 16, reducedWidth, reducedHeight);
    const uint16_t miniWidth = static_cast<uint16_t>(reducedWidth + 2 * kMiniMapFrameX);
    const uint16_t miniHeight = static_cast<uint16_t>(reducedHeight + 2 * kMiniMapFrameY);
    std::vector<uint16_t> mini(static_cast<size_t>(miniWidth) * miniHeight);
    for (uint32_t y = 0; y < miniHeight; ++y) {
        for (uint32_t x = 0; x < miniWidth; ++x) {
            // The map starts after the left frame and ends before the right one; the same holds
            // for the rows below.
            const bool inX = x >= kMiniMapFrameX && x < static_cast<uint32_t>(kMiniMapFrameX + reducedWidth);
            const bool inY = y >= kMiniMapFrameY && y < static_cast<uint32_t>(kMiniMapFrameY + reducedHeight);
            // Inside, the frame's offsets are taken off to find the pixel of the reduced map; inX
            // and inY are tested first, so the unsigned subtractions cannot wrap.
            mini[y * miniWidth + x] = inX && inY
                                          ? reduced[(y - kMiniMapFrameY) * reducedWidth + (x - kMiniMapFrameX)]
                                          : FramePixel(x, y, miniWidth, miniHeight);
        }
    }
    return SavePicture((folder / (name + ".min")).string(), mini, miniWidth, miniHeight, error);
}

// Returns 0 when written, 1 when a source or an output fails, 2 for a wrong command line. The
// identifiers table is printed after success alone.
int MissionGenMain(int argc, char** argv) {
    // "--ids" is recognised as the last of six arguments; five arguments without it are the plain
    // form.
    const bool ids = argc == 6 && std::string(argv[5]) == "--ids";
    if ((argc != 5 && !ids) || std::string(argv[3]) != "--level") {
        std::cerr << "usage: levelgen <output.vlm> <mission source> --level <level source> [--ids]\n";
        return 2;
    }
    std::string levelText, missionText, folder, error;
    Level level;
    Mission mission;
    // The level is read first because the mission's names and numbers rest on it. Its faults are
    // reported under its own file name.
    if (!ReadManifestFile(argv[4], levelText, folder, error) || !ReadLevelSource(levelText, level, error)) {
        std::cerr << "levelgen: " << argv[4] << ": " << error << "\n";
        return 1;
    }
    // The chain stops at the first failure, whose reason is in error. No output is written before
    // both sources are read, but a failure in the pictures comes after the mission file has been
    // written.
    if (!ReadManifestFile(argv[2], missionText, folder, error) || !ReadMissionSource(missionText, level, mission, error) ||
        !WriteMission(argv[1], mission.records, error) || !WriteMapPictures(argv[1], level, mission, error)) {
        std::cerr << "levelgen: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    if (ids) std::cout << FormatMissionIds(mission);
    return 0;
}

}  // namespace levelgen
