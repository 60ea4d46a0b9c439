/*
 * Compiles a text description of a level into the records of a proto-level file.
 * SourceReader::Read checks each line, stores an entry and registers its name; entries refer to
 * one another by index. Finish then assigns sector and gate numbers in the order the records are
 * loaded, builds the records from them and lists the identifiers. Patch lines wait until that is
 * done, as they are parsed against the finished level. LevelGenMain writes the result and can
 * print the identifiers.
 */
#include "tools/levelgen/LevelSource.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "tools/ManifestText.h"
#include "tools/levelgen/MissionSource.h"
#include "tools/levelgen/PatchSource.h"
#include "tools/levelgen/SourceWords.h"
#include "tools/pathgraph/PathGraphCompiler.h"

namespace levelgen {

namespace {

using namespace levelrecords;

// The sector kinds the loaders give (VLSector.h).
constexpr uint32_t kAreaType = 0x43;
// An area's 0x43 with 0x200 added.
constexpr uint32_t kLiftType = 0x243;
// Holds the area's 0x40 and 0x2 without its 0x1, which is how a block differs from an area.
constexpr uint32_t kBlockType = 0x42;
// The type given to "outside", the default motion area that no source line declares.
constexpr uint32_t kOutsideType = 0x3;
constexpr uint32_t kMaterialType = 0x90;
constexpr uint32_t kPlaneType = 0x20;
constexpr uint32_t kAssociatedType = 0x440;
constexpr uint32_t kBuildingType = 0x2003;
constexpr uint32_t kDoorType = 0x1040;
constexpr uint32_t kLightType = 0x4000;
constexpr uint32_t kZoneType = 0x8040;

// The mask kinds (VLMask.h).
constexpr uint8_t kMaskCharacter = 0x1;
constexpr uint8_t kMaskProjectile = 0x2;
constexpr uint8_t kMaskBox = 0x4;
constexpr uint8_t kMaskObstacle = 0x10;

// Written for a side of an elevation line that has no sight obstacle.
constexpr uint16_t kNone = 0xFFFF;

// The kinds a name can stand for. A lift area is an Area here, and lift lines and sounds have no
// kind, because they carry no name.
enum class Kind { Area, Block, Material, Sight, Elevation, Door, Building, Light, Zone, Jump, Mask, Animation, Patch };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Area: return "area";
    case Kind::Block: return "block";
    case Kind::Material: return "material";
    case Kind::Sight: return "sight";
    case Kind::Elevation: return "elevation";
    case Kind::Door: return "door";
    case Kind::Building: return "building";
    case Kind::Light: return "light";
    case Kind::Zone: return "zone";
    case Kind::Jump: return "jump";
    case Kind::Mask: return "mask";
    case Kind::Animation: return "animation";
    case Kind::Patch: return "patch";
    }
    return "";
}

// A fault of an object found after its line was read.
struct PlacedError {
    // Carries its own line number, because these faults come up after the line-by-line reading has
    // ended. ReadLevelSource catches it and puts the line into the message.
    size_t line;
    std::string reason;
};

[[noreturn]] void FailAt(size_t line, const std::string& reason) { throw PlacedError{line, reason}; }

// A named object, with what the loaders will make of it.
struct Named {
    // Filled in two steps: the readers set the name, line, kind and type, and Number adds the
    // sector and gate numbers that depend on the whole source.
    LevelId id;
};

struct Area : Named {
    uint16_t layer = 0;
    std::vector<Vertex> polygon;
    bool lift = false;
    bool flag = false;
    uint32_t condition = 0;
    // Indexes into mBlocks in source order, which is also the order in which the blocks are
    // numbered and written.
    std::vector<size_t> blocks;
    // Stays -1 until a lift line claims the area. It allows a second lift line to be refused and a
    // missing one to be found in Finish.
    int32_t liftRecord = -1;
};

struct Block : Named {
    size_t area = 0;
    std::vector<Vertex> polygon;
    // With a value other than 0 the block is still written as an obstacle, but its edges are left
    // out of the area's segments.
    uint32_t condition = 0;
};

struct MaterialSector : Named {
    uint8_t kind = 0;
    std::vector<Vertex> polygon;
};

struct Sight : Named {
    SightObstacle record;
    // Index of the area whose floor this obstacle raises, or -1. The record needs the area's
    // sector number, so Record fills that in later.
    int32_t floor = -1;
    std::vector<size_t> on;
};

struct Elevation : Named {
    uint16_t layer = 0;
    Vertex start;
    Vertex end;
    // Both sides are indexes into mSights, -1 when the line gives none.
    int32_t a = -1;
    int32_t b = -1;
};

struct LiftRecord {
    size_t line = 0;
    // Index into mAreas. The sector made for the lift line itself is kept in that area's
    // id.second.
    size_t area = 0;
    uint8_t kind = 1;
    int16_t facing = 0;
    std::vector<Vertex> polygon;
};

// A building is just a numbered name; the doors point at it through their side B.
struct BuildingEntry : Named {
};

// A side of a door: an area or building (or the default motion area), its layer and its point.
struct Side {
    bool outside = false;
    Kind kind = Kind::Area;
    size_t index = 0;
    // -1 means that the source gave no "@layer", and SideLayer then derives one.
    int32_t layer = -1;
    Vertex point;
};

struct DoorEntry : Named {
    uint8_t kind = 0;
    Side from;
    Side to;
    bool hasMiddle = false;
    Vertex middle;
    std::vector<Vertex> passage;
    DoorRights rights;
    DoorRights alternate;
    bool disabled = false;
};

struct Light : Named {
    uint16_t layer = 0;
    uint32_t ambiances = 0;
    std::vector<Vertex> polygon;
};

struct Zone : Named {
    uint16_t layer = 0;
    bool outside = false;
    size_t target = 0;
    std::vector<Vertex> polygon;
    bool restrict = false;
    // Counts the jump line ends that use the zone; Finish refuses a zone left at 0.
    uint32_t lines = 0;
};

struct Jump : Named {
    size_t zoneA = 0;
    size_t zoneB = 0;
    JumpLine a;
    JumpLine b;
    bool flag = false;
};

struct MaskEntry : Named {
    uint16_t layer = 0;
    Mask mask;
    std::vector<size_t> over;
    bool ellipse = false;
};

struct AnimationEntry : Named {
    SceneryAnimation record;
};

// A patch line's words after its name, read once the level's doors have their gate places.
struct PatchLine : Named {
    std::vector<std::string> words;
};

const std::map<std::string, uint32_t> kMaterialKinds = {{"ground", 0}, {"wood", 1},   {"stone", 2},
                                                        {"grass", 3},  {"leaves", 4}, {"water", 5},
                                                        {"bush", 6},   {"ice", 7},    {"hole", 8}};
const std::map<std::string, uint32_t> kLiftKinds = {{"stairs", 1}, {"ladder", 2}, {"wall", 3}};
const std::map<std::string, uint32_t> kDoorKinds = {{"plain", 0},     {"building", 1}, {"house", 2},
                                                    {"gate", 3},      {"lift-down", 4}, {"lift", 5},
                                                    {"lift-far", 6}, {"passage", 7}};
const std::map<std::string, uint32_t> kAmbiances = {{"day", 1},      {"fog", 2},      {"night", 4},
                                                    {"attack", 8},   {"custom1", 16}, {"custom2", 32},
                                                    {"custom3", 64}, {"custom4", 128}};

// The three groups share out kinds 0 to 7 without overlap. Number and Record both pick doors by
// them, so a kind outside the groups would be neither numbered nor written; ReadDoor refuses such
// a kind.
bool IsBuildingDoor(uint8_t kind) { return kind == 1 || kind == 2; }
bool IsLiftDoor(uint8_t kind) { return kind >= 4 && kind <= 6; }
bool IsFreeDoor(uint8_t kind) { return kind == 0 || kind == 3 || kind == 7; }

// The edges of a polygon, each from a vertex to the next.
void AppendEdges(std::vector<Segment>& segments, const std::vector<Vertex>& polygon) {
    // The modulo closes the ring: a triangle gives edges 0-1, 1-2 and 2-0. An empty polygon adds
    // nothing, as the loop body with its division is not entered.
    for (size_t i = 0; i < polygon.size(); ++i) segments.push_back({polygon[i], polygon[(i + 1) % polygon.size()]});
}

// An empty polygon is allowed and gives a sector without vertices, as for a door without a passage
// or a lift line without points.
Sector SectorOf(const std::vector<Vertex>& polygon) {
    Sector sector;
    sector.vertices = polygon;
    return sector;
}

// Collects the source between the calls of Read and the single call of Finish. Record, Fill and
// ReadPatches are const and take the identifiers as they find them, so Number has to run before
// them.
class SourceReader {
public:
    void Read(size_t line, const std::vector<std::string>& words);
    void Finish(Level& level);

private:
    // The object a name gives, of the kinds allowed.
    size_t Resolve(const std::string& name, std::initializer_list<Kind> kinds, Kind* which = nullptr) const;
    // Names the object; its identifiers, to fill.
    LevelId& Declare(Named& object, const std::string& name, size_t line, Kind kind, size_t index);
    uint16_t ParseLayer(const std::string& word) const;
    void RequireLayers() const { ManifestRequire(mbLayers, "the layer count ('layers') comes first"); }
    Side ParseSide(const std::string& word, const std::string& point) const;

    void ReadArea(Words& words, size_t line);
    void ReadBlock(Words& words, size_t line);
    void ReadMaterial(Words& words, size_t line);
    void ReadSight(Words& words, size_t line);
    void ReadElevation(Words& words, size_t line);
    void ReadLift(Words& words, size_t line);
    void ReadDoor(Words& words, size_t line);
    void ReadLight(Words& words, size_t line);
    void ReadZone(Words& words, size_t line);
    void ReadJump(Words& words, size_t line);
    void ReadMask(Words& words, size_t line);
    void ReadAnimation(Words& words, size_t line);
    void ReadSound(Words& words);
    void ReadPatches(Level& level) const;

    // Gives every object its identifiers in the readers' creation order.
    void Number(Level& level);
    void Fill(Level& level) const;
    void Record(Level& level) const;
    uint16_t SideSector(const Side& side) const;
    uint16_t SideLayer(const Side& side) const;

    bool mbLayers = false;
    // The level block "SPOK", when the source gives it.
    bool mbBlock = false;
    levelrecords::LevelBlock mBlock;
    uint16_t musLayers = 0;
    std::vector<PathGraph::HalfDiagonal> mSizes;
    // One namespace for all kinds, so an area and a door cannot share a name. The second value is
    // the place in that kind's own container.
    std::map<std::string, std::pair<Kind, size_t>> mNames;
    // Deques, because mOrder keeps the addresses of the named entries: adding at the end of a
    // deque leaves earlier elements where they are, while a growing vector would move them.
    std::deque<Area> mAreas;
    std::deque<Block> mBlocks;
    std::deque<MaterialSector> mMaterials;
    std::vector<size_t> mGround;
    std::deque<Sight> mSights;
    std::deque<Elevation> mElevations;
    std::vector<LiftRecord> mLifts;
    std::deque<BuildingEntry> mBuildings;
    std::deque<DoorEntry> mDoors;
    std::deque<Light> mLights;
    std::deque<Zone> mZones;
    std::deque<Jump> mJumps;
    std::deque<MaskEntry> mMasks;
    std::deque<AnimationEntry> mAnimations;
    std::vector<SoundSource> mSounds;
    std::deque<PatchLine> mPatches;
    // The named objects in the order they were declared.
    std::vector<const Named*> mOrder;
    // The sector number of the default motion area, set by Number; SideSector must not be asked
    // about it earlier.
    int32_t mlOutside = -1;
    // Blamed for a fault that belongs to no single line, such as too many sectors in total.
    size_t mulLastLine = 1;
};

// The object must already be in its container, since its address is kept in mOrder. Commas and "@"
// are refused because points and door sides are split at them, and "outside" is reserved for the
// default motion area.
LevelId& SourceReader::Declare(Named& object, const std::string& name, size_t line, Kind kind, size_t index) {
    ManifestRequire(!name.empty() && name.find_first_of(",@") == std::string::npos && name != "outside",
                    "'" + name + "' cannot be a name");
    ManifestRequire(mNames.count(name) == 0, "'" + name + "' is named twice");
    mNames[name] = {kind, index};
    mOrder.push_back(&object);
    object.id.name = name;
    object.id.line = line;
    object.id.kind = KindName(kind);
    return object.id;
}

// Finds names declared so far, so a line can refer only to lines above it. The result is an index
// into the container of the matching kind, and `which` tells the caller the kind when several are
// allowed.
size_t SourceReader::Resolve(const std::string& name, std::initializer_list<Kind> kinds, Kind* which) const {
    const auto named = mNames.find(name);
    ManifestRequire(named != mNames.end(), "no object named '" + name + "' above");
    for (const Kind kind : kinds) {
        if (named->second.first != kind) continue;
        if (which != nullptr) *which = kind;
        return named->second.second;
    }
    std::string wanted;
    for (const Kind kind : kinds) wanted += std::string(wanted.empty() ? "" : " or ") + KindName(kind);
    const Kind found = named->second.first;
    const bool vowel = found == Kind::Area || found == Kind::Elevation;
    // This requirement cannot hold and always reports the fault, for example "'mill' names a
    // building, not: area"; the return after it gives the function a value on paper.
    ManifestRequire(false, "'" + name + "' names " + (vowel ? "an " : "a ") + KindName(found) + ", not: " + wanted);
    return 0;
}

uint16_t SourceReader::ParseLayer(const std::string& word) const {
    RequireLayers();
    // Checked apart, because a layer count of 0 would make the range below run from 0 to -1. With
    // three layers, 0 to 2 are accepted.
    ManifestRequire(musLayers > 0, "the level has no layers");
    return static_cast<uint16_t>(ParseManifestInteger(word, 0, musLayers - 1));
}

Side SourceReader::ParseSide(const std::string& word, const std::string& point) const {
    Side side;
    const size_t at = word.find('@');
    // "yard@2" splits into the name "yard" and layer 2. Without an "@" the whole word is the name,
    // as substr then takes everything.
    const std::string name = word.substr(0, at);
    if (at != std::string::npos) side.layer = ParseManifestInteger(word.substr(at + 1), 0, musLayers);
    // An outside side keeps the default kind Area and index 0, so code that uses a side has to
    // test `outside` before the other two.
    if (name == "outside") {
        side.outside = true;
    } else {
        side.index = Resolve(name, {Kind::Area, Kind::Building}, &side.kind);
    }
    side.point = ParsePoint(point);
    return side;
}

void SourceReader::Read(size_t line, const std::vector<std::string>& all) {
    Words words(all);
    mulLastLine = line;
    const std::string verb = words.Next("a record");
    if (verb == "layers") {
        ManifestRequire(!mbLayers, "the layer count is given twice");
        // Layer numbers are checked against the count as they are read, so it has to stand before
        // any named object.
        ManifestRequire(mNames.empty(), "the layer count comes first");
        musLayers = static_cast<uint16_t>(ParseManifestInteger(words.Next("the layer count"), 0, 255));
        mbLayers = true;
    } else if (verb == "levelblock") {
        ManifestRequire(!mbBlock, "the level block is given twice");
        mBlock.stamp = static_cast<uint32_t>(ParseManifestInteger(words.Next("a stamp"), 0, 0xFFFFFFFFLL));
        mBlock.defaultMaterial = static_cast<uint32_t>(ParseManifestInteger(words.Next("a default material"), 0, 9));
        mBlock.forest = words.More() && words.Next("forest") == "forest";
        mbBlock = true;
    } else if (verb == "size") {
        PathGraph::HalfDiagonal size;
        size.x = ParseFloat(words.Next("a half width"));
        size.y = ParseFloat(words.Next("a half height"));
        ManifestRequire(size.x > 0.0f && size.y > 0.0f, "a size is positive");
        mSizes.push_back(size);
    } else if (verb == "ground") {
        while (words.More()) mGround.push_back(Resolve(words.Next("a material"), {Kind::Material}));
        ManifestRequire(!mGround.empty(), "'ground' names materials");
    } else if (verb == "area") {
        ReadArea(words, line);
    } else if (verb == "block") {
        ReadBlock(words, line);
    } else if (verb == "material") {
        ReadMaterial(words, line);
    } else if (verb == "sight") {
        ReadSight(words, line);
    } else if (verb == "elevation") {
        ReadElevation(words, line);
    } else if (verb == "lift") {
        ReadLift(words, line);
    } else if (verb == "building") {
        RequireLayers();
        // The building is put on the last layer, musLayers - 1, which would not exist in a level
        // without layers. SideLayer makes the same choice for a door's building side.
        ManifestRequire(musLayers > 0, "a building needs a layer to lie on");
        mBuildings.emplace_back();
        LevelId& id = Declare(mBuildings.back(), words.Next("a name"), line, Kind::Building, mBuildings.size() - 1);
        id.sectorType = kBuildingType;
        id.layer = musLayers - 1;
        id.index = static_cast<int32_t>(mBuildings.size() - 1);
    } else if (verb == "door") {
        ReadDoor(words, line);
    } else if (verb == "light") {
        ReadLight(words, line);
    } else if (verb == "zone") {
        ReadZone(words, line);
    } else if (verb == "jump") {
        ReadJump(words, line);
    } else if (verb == "mask") {
        ReadMask(words, line);
    } else if (verb == "animation") {
        ReadAnimation(words, line);
    } else if (verb == "sound") {
        ReadSound(words);
    } else if (verb == "patch") {
        RequireLayers();
        // Stored before Declare, which keeps its address. Its remaining words are taken unread,
        // and their faults surface in ReadPatches under this line's number.
        mPatches.emplace_back();
        const std::string name = words.Next("a name");
        Declare(mPatches.back(), name, line, Kind::Patch, mPatches.size() - 1);
        while (words.More()) mPatches.back().words.push_back(words.Next("a word"));
    } else {
        ManifestRequire(false, "unknown record '" + verb + "'");
    }
    // Each record must use up its words, which catches misspelt or surplus ones. The message is
    // put together even when the check passes, hence the test before Peek.
    ManifestRequire(!words.More(), "unexpected '" + (words.More() ? words.Peek() : std::string()) + "'");
}

void SourceReader::ReadArea(Words& words, size_t line) {
    Area area;
    const std::string name = words.Next("a name");
    area.layer = ParseLayer(words.Next("a layer"));
    area.polygon = ParsePolygon(words);
    // The number beside a keyword is how many words follow it; -1 stands for a list of varying
    // length, as in the lock and mask options elsewhere.
    const Options options = ParseOptions(words, {{"lift", 0}, {"flag", 0}, {"when", 1}});
    area.lift = options.count("lift") > 0;
    area.flag = options.count("flag") > 0;
    if (options.count("when") > 0)
        area.condition = static_cast<uint32_t>(ParseManifestInteger(options.at("when")[0], 0, UINT32_MAX));
    mAreas.push_back(area);
    // Declared on the stored copy and not on the local variable, which dies at the end of the
    // call. The other readers follow the same order: store, then declare.
    LevelId& id = Declare(mAreas.back(), name, line, Kind::Area, mAreas.size() - 1);
    id.layer = area.layer;
    id.sectorType = area.lift ? kLiftType : kAreaType;
    if (area.lift) {
        id.kind = "lift";
        // A lift area owns a second sector, made for its lift line; Number gives it its number.
        id.secondType = kAssociatedType;
    }
}

void SourceReader::ReadBlock(Words& words, size_t line) {
    Block block;
    const std::string name = words.Next("a name");
    block.area = Resolve(words.Next("an area"), {Kind::Area});
    block.polygon = ParsePolygon(words);
    const Options options = ParseOptions(words, {{"when", 1}});
    if (options.count("when") > 0)
        block.condition = static_cast<uint32_t>(ParseManifestInteger(options.at("when")[0], 0, UINT32_MAX));
    mBlocks.push_back(block);
    LevelId& id = Declare(mBlocks.back(), name, line, Kind::Block, mBlocks.size() - 1);
    id.sectorType = kBlockType;
    // A block has no layer of its own in the source and takes that of its area.
    id.layer = mAreas[block.area].layer;
    // The area's list decides the numbering: its blocks come directly after it, even when blocks
    // of another area stand between them in the source.
    mAreas[block.area].blocks.push_back(mBlocks.size() - 1);
}

void SourceReader::ReadMaterial(Words& words, size_t line) {
    MaterialSector material;
    const std::string name = words.Next("a name");
    material.kind = static_cast<uint8_t>(ParseNamedValue(words.Next("a kind"), kMaterialKinds, 255, "material"));
    material.polygon = ParsePolygon(words);
    mMaterials.push_back(material);
    LevelId& id = Declare(mMaterials.back(), name, line, Kind::Material, mMaterials.size() - 1);
    id.sectorType = kMaterialType;
    // The place among the materials, which "ground" lines and the "on" option of a sight obstacle
    // write into the records.
    id.index = static_cast<int32_t>(mMaterials.size() - 1);
}

void SourceReader::ReadSight(Words& words, size_t line) {
    Sight sight;
    const std::string name = words.Next("a name");
    while (words.More() && IsPointWord(words.Peek())) {
        const std::string word = words.Next("a corner");
        std::vector<float> values;
        size_t start = 0;
        while (true) {
            const size_t comma = word.find(',', start);
            // At the last value no comma is found, and the huge count makes substr take the rest.
            // "10,20,0,40" gives x 10, y 20, bottom 0 and top 40; a word with three values is
            // refused below.
            values.push_back(ParseFloat(word.substr(start, comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        ManifestRequire(values.size() == 4, "not a corner x,y,bottom,top: '" + word + "'");
        sight.record.corners.push_back({values[0], values[1], values[2], values[3]});
    }
    ManifestRequire(sight.record.corners.size() >= 3, "a sight obstacle needs 3 corners or more");
    // Called once all corners are in, since it works on the corner list of the record.
    sight.record.FitBox();
    const Options options = ParseOptions(
        words, {{"floor", 1}, {"clear", 0}, {"soft", 0}, {"walkable", 0}, {"viewfloor", 0}, {"top", 1}, {"on", -1}});
    if (options.count("floor") > 0) sight.floor = static_cast<int32_t>(Resolve(options.at("floor")[0], {Kind::Area}));
    // An obstacle stops sight and is solid unless "clear" or "soft" takes that away; "walkable"
    // and "viewfloor" work the other way round and have to be asked for.
    sight.record.stopsSight = options.count("clear") == 0;
    sight.record.solid = options.count("soft") == 0;
    sight.record.walkableTop = options.count("walkable") > 0;
    sight.record.viewFieldFloor = options.count("viewfloor") > 0;
    if (options.count("top") > 0)
        sight.record.material = static_cast<uint8_t>(ParseNamedValue(options.at("top")[0], kMaterialKinds, 255, "material"));
    if (options.count("on") > 0)
        for (const std::string& material : options.at("on")) sight.on.push_back(Resolve(material, {Kind::Material}));
    mSights.push_back(sight);
    LevelId& id = Declare(mSights.back(), name, line, Kind::Sight, mSights.size() - 1);
    id.index = static_cast<int32_t>(mSights.size() - 1);
    // Obstacle numbers start at 1 while the index starts at 0, so the first sight line is obstacle
    // 1 at index 0.
    id.number = id.index + 1;
    // Only an obstacle with a floor makes a plane sector, and it takes the layer of the area that
    // it raises.
    if (sight.floor >= 0) {
        id.secondType = kPlaneType;
        id.layer = mAreas[static_cast<size_t>(sight.floor)].layer;
    }
}

void SourceReader::ReadElevation(Words& words, size_t line) {
    Elevation elevation;
    const std::string name = words.Next("a name");
    elevation.layer = ParseLayer(words.Next("a layer"));
    elevation.start = ParsePoint(words.Next("a start point"));
    elevation.end = ParsePoint(words.Next("an end point"));
    const Options options = ParseOptions(words, {{"a", 1}, {"b", 1}});
    // The two sides name sight obstacles, not motion areas, and end up as their indexes in the
    // record.
    if (options.count("a") > 0) elevation.a = static_cast<int32_t>(Resolve(options.at("a")[0], {Kind::Sight}));
    if (options.count("b") > 0) elevation.b = static_cast<int32_t>(Resolve(options.at("b")[0], {Kind::Sight}));
    mElevations.push_back(elevation);
    Declare(mElevations.back(), name, line, Kind::Elevation, mElevations.size() - 1).layer = elevation.layer;
}

void SourceReader::ReadLift(Words& words, size_t line) {
    LiftRecord lift;
    lift.line = line;
    lift.area = Resolve(words.Next("a lift area"), {Kind::Area});
    Area& area = mAreas[lift.area];
    ManifestRequire(area.lift, "'" + area.id.name + "' is no lift area");
    // One lift line for each lift area; a second would overwrite the link and number the area's
    // associated sector twice.
    ManifestRequire(area.liftRecord < 0, "'" + area.id.name + "' has a lift line already");
    lift.kind = static_cast<uint8_t>(ParseNamedValue(words.Next("a lift kind"), kLiftKinds, 255, "lift kind"));
    lift.facing = static_cast<int16_t>(ParseManifestInteger(words.Next("a facing"), 0, 15));
    lift.polygon = ParsePoints(words);
    // The polygon may be left out altogether, but one or two points do not make one.
    ManifestRequire(lift.polygon.empty() || lift.polygon.size() >= 3, "a polygon needs 3 points or more");
    // The order of the lift lines, not that of their areas, decides how the lifts and their doors
    // are numbered and written.
    mLifts.push_back(lift);
    area.liftRecord = static_cast<int32_t>(mLifts.size() - 1);
}

void SourceReader::ReadDoor(Words& words, size_t line) {
    DoorEntry door;
    const std::string name = words.Next("a name");
    door.kind = static_cast<uint8_t>(ParseNamedValue(words.Next("a door kind"), kDoorKinds, 255, "door kind"));
    // Each word is taken in its own statement. As two arguments of one ParseSide call, the name
    // and the point could be fetched in either order.
    const std::string from = words.Next("side A");
    door.from = ParseSide(from, words.Next("side A's point"));
    const std::string to = words.Next("side B");
    door.to = ParseSide(to, words.Next("side B's point"));
    // Doors are described from the walkable side, so a building can stand only on side B. Number
    // and Record rely on this and look up a door's building or lift through side B alone.
    ManifestRequire(door.from.outside || door.from.kind == Kind::Area, "side A of a door is an area or outside");
    const bool toBuilding = !door.to.outside && door.to.kind == Kind::Building;
    const bool toLift = !door.to.outside && door.to.kind == Kind::Area && mAreas[door.to.index].lift;
    if (IsBuildingDoor(door.kind)) {
        ManifestRequire(toBuilding, "side B of a building door is a building");
    } else if (IsLiftDoor(door.kind)) {
        // A lift door must lead into an area marked "lift"; side A may be an ordinary area or
        // outside.
        ManifestRequire(toLift, "side B of a lift door is a lift area");
    } else {
        ManifestRequire(IsFreeDoor(door.kind), "a door's kind is plain, gate, passage, building, house, lift-down, "
                                               "lift or lift-far");
        // A building lists its own doors, and free doors are not among them, so a free door into
        // one is refused.
        ManifestRequire(!toBuilding, "only building doors lead into buildings");
    }
    const Options options =
        ParseOptions(words, {{"middle", 1}, {"passage", -1}, {"lock", -1}, {"alternate", -1}, {"disabled", 0}});
    if (options.count("middle") > 0) {
        door.hasMiddle = true;
        door.middle = ParsePoint(options.at("middle")[0]);
    }
    if (options.count("passage") > 0) {
        for (const std::string& point : options.at("passage")) door.passage.push_back(ParsePoint(point));
        ManifestRequire(door.passage.size() >= 3, "a polygon needs 3 points or more");
    }
    // Both keywords take the same words and differ only in the rights they fill. "lock pc
    // unlockable" sets lockedPC and unlockable in the normal rights and leaves the alternate ones
    // alone.
    for (const auto& [keyword, rights] : {std::make_pair("lock", &door.rights), std::make_pair("alternate", &door.alternate)}) {
        if (options.count(keyword) == 0) continue;
        for (const std::string& who : options.at(keyword)) {
            if (who == "pc") {
                rights->lockedPC = true;
            } else if (who == "villains") {
                rights->lockedVillains = true;
            } else if (who == "civilians") {
                rights->lockedCivilians = true;
            } else if (who == "unlockable") {
                rights->unlockable = true;
            } else {
                ManifestRequire(false, "who is pc, villains, civilians or unlockable, not '" + who + "'");
            }
        }
    }
    door.disabled = options.count("disabled") > 0;
    mDoors.push_back(door);
    Declare(mDoors.back(), name, line, Kind::Door, mDoors.size() - 1).sectorType = kDoorType;
}

void SourceReader::ReadLight(Words& words, size_t line) {
    Light light;
    const std::string name = words.Next("a name");
    light.layer = ParseLayer(words.Next("a layer"));
    const std::string ambiances = words.Next("the ambiances");
    size_t start = 0;
    while (true) {
        const size_t plus = ambiances.find('+', start);
        // Each name adds its bit: "day+night" gives 1 | 4 = 5. After the last plus sign substr
        // takes the rest of the word.
        light.ambiances |= ParseNamedValue(ambiances.substr(start, plus - start), kAmbiances, UINT32_MAX, "ambiance");
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    light.polygon = ParsePolygon(words);
    mLights.push_back(light);
    LevelId& id = Declare(mLights.back(), name, line, Kind::Light, mLights.size() - 1);
    id.sectorType = kLightType;
    id.layer = light.layer;
}

void SourceReader::ReadZone(Words& words, size_t line) {
    Zone zone;
    const std::string name = words.Next("a name");
    zone.layer = ParseLayer(words.Next("a layer"));
    const std::string target = words.Next("a target area");
    // Tested before Resolve, which would not find "outside": it is not in the name table.
    zone.outside = target == "outside";
    if (!zone.outside) zone.target = Resolve(target, {Kind::Area});
    zone.polygon = ParsePolygon(words);
    const Options options = ParseOptions(words, {{"restrict", 0}});
    zone.restrict = options.count("restrict") > 0;
    mZones.push_back(zone);
    LevelId& id = Declare(mZones.back(), name, line, Kind::Zone, mZones.size() - 1);
    id.sectorType = kZoneType;
    id.layer = zone.layer;
    // Jump lines refer to their zones by this index, not by the sector number.
    id.index = static_cast<int32_t>(mZones.size() - 1);
}

void SourceReader::ReadJump(Words& words, size_t line) {
    Jump jump;
    const std::string name = words.Next("a name");
    // The line reads zone A with its two ends, then zone B with its two ends. The pairs hold
    // pointers, so the loops write straight into the jump although the pairs themselves are
    // copies.
    for (auto [zone, jumpLine] : {std::make_pair(&jump.zoneA, &jump.a), std::make_pair(&jump.zoneB, &jump.b)}) {
        *zone = Resolve(words.Next("a jump zone"), {Kind::Zone});
        for (auto [point, height] : {std::make_pair(&jumpLine->start, &jumpLine->startHeight),
                                     std::make_pair(&jumpLine->end, &jumpLine->endHeight)}) {
            // The three numbers are limited to 16 signed bits, so the casts below lose nothing.
            const std::vector<long long> values =
                ParseTuple(words.Next("a line end"), 3, INT16_MIN, INT16_MAX, "a line end x,y,height");
            *point = {static_cast<int16_t>(values[0]), static_cast<int16_t>(values[1])};
            *height = static_cast<int16_t>(values[2]);
        }
        jumpLine->zone = static_cast<uint16_t>(*zone);
        // Counted through the index, so that Finish can refuse a zone that no jump uses.
        ++mZones[*zone].lines;
    }
    const Options options = ParseOptions(words, {{"flag", 0}});
    jump.flag = options.count("flag") > 0;
    mJumps.push_back(jump);
    Declare(mJumps.back(), name, line, Kind::Jump, mJumps.size() - 1);
}

void SourceReader::ReadMask(Words& words, size_t line) {
    MaskEntry entry;
    const std::string name = words.Next("a name");
    entry.layer = ParseLayer(words.Next("a layer"));
    const Vertex corner = ParsePoint(words.Next("the box's corner"));
    const std::vector<long long> size = ParseTuple(words.Next("the box's size"), 2, 1, 2040, "a size width,height");
    Mask& mask = entry.mask;
    mask.left = corner.x;
    mask.top = corner.y;
    mask.width = static_cast<int16_t>(size[0]);
    mask.height = static_cast<int16_t>(size[1]);
    const Options options = ParseOptions(
        words, {{"character", -1}, {"projectile", -1}, {"box", 0}, {"over", -1}, {"shape", 1}});
    // The two outlines differ only in their list and their bit. The type gathers the bits of all
    // options given: "character" together with "box" makes 0x1 | 0x4 = 0x5.
    for (const auto& [keyword, points, bit] :
         {std::make_tuple("character", &mask.characterLine, kMaskCharacter),
          std::make_tuple("projectile", &mask.projectileLine, kMaskProjectile)}) {
        if (options.count(keyword) == 0) continue;
        for (const std::string& point : options.at(keyword)) points->push_back(ParsePoint(point));
        mask.type |= bit;
    }
    if (options.count("box") > 0) mask.type |= kMaskBox;
    if (options.count("over") > 0) {
        for (const std::string& sight : options.at("over")) entry.over.push_back(Resolve(sight, {Kind::Sight}));
        // The bit tells that the mask carries a list of obstacles; the list itself is kept as
        // sight indexes and copied in Record.
        mask.type |= kMaskObstacle;
    }
    if (options.count("shape") > 0) {
        const std::string& shape = options.at("shape")[0];
        ManifestRequire(shape == "full" || shape == "ellipse", "a mask's shape is full or ellipse");
        entry.ellipse = shape == "ellipse";
    }
    // The bitmap is drawn here from the shape, filled in full when none is given, and then encoded
    // into the mask.
    MaskPicture picture;
    picture.width = static_cast<uint32_t>(mask.width);
    picture.height = static_cast<uint32_t>(mask.height);
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            // Takes the pixel's centre on a scale from -0.5 to 0.5, so that an ellipse fitting the
            // box becomes a circle of radius 0.5, squared 0.25. In a 4 x 4 mask, pixel (0,0) gives
            // 0.28125 and stays empty, while (1,0) gives 0.15625 and is set.
            const float dx = (x + 0.5f) / picture.width - 0.5f;
            const float dy = (y + 0.5f) / picture.height - 0.5f;
            picture.pixels.push_back(!entry.ellipse || dx * dx + dy * dy <= 0.25f ? 1 : 0);
        }
    }
    std::string error;
    // A picture that cannot be encoded is reported like any other fault of the line, with the
    // encoder's reason.
    ManifestRequire(EncodeMaskBitmap(picture, mask.bitmap, error), error);
    mMasks.push_back(entry);
    LevelId& id = Declare(mMasks.back(), name, line, Kind::Mask, mMasks.size() - 1);
    id.layer = entry.layer;
    id.index = static_cast<int32_t>(mMasks.size() - 1);
}

void SourceReader::ReadAnimation(Words& words, size_t line) {
    AnimationEntry entry;
    const std::string name = words.Next("a name");
    SceneryAnimation& record = entry.record;
    record.sprite.script = words.Next("a sprite script");
    record.sprite.profile = words.Next("a sprite profile");
    const Vertex point = ParsePoint(words.Next("a point"));
    record.sprite.x = point.x;
    record.sprite.y = point.y;
    const Options options = ParseOptions(
        words, {{"height", 1}, {"untinted", 0}, {"inactive", 0}, {"always", 0}, {"mask", -1}});
    if (options.count("height") > 0)
        record.sprite.height = static_cast<uint16_t>(ParseManifestInteger(options.at("height")[0], 0, 0xFFFF));
    // Tint and activity are on by default, and their keywords turn them off; "always" turns its
    // flag on.
    record.shadowTint = options.count("untinted") == 0;
    record.active = options.count("inactive") == 0;
    record.alwaysShown = options.count("always") > 0;
    if (options.count("mask") > 0) {
        for (const std::string& word : options.at("mask")) {
            const Vertex vertex = ParsePoint(word);
            // Equal x values are allowed, so the outline may run straight up or down: x 10, 10, 15
            // passes, and a following 12 is refused.
            ManifestRequire(record.mask.empty() || vertex.x >= record.mask.back().first,
                            "an animation's mask goes left to right");
            record.mask.emplace_back(vertex.x, vertex.y);
        }
    }
    mAnimations.push_back(entry);
    Declare(mAnimations.back(), name, line, Kind::Animation, mAnimations.size() - 1).index =
        static_cast<int32_t>(mAnimations.size() - 1);
}

// sound <sample> once|loop|random|delete, then everywhere or the points (at P...), near and far
// distances, volumes in percent, covering level, a random repeat's delays and steps, altitude,
// ambiance mask and inactive.
void SourceReader::ReadSound(Words& words) {
    SoundSource source;
    source.sample = static_cast<uint32_t>(ParseManifestInteger(words.Next("a sample number"), 0, 999));
    const std::string kind = words.Next("once, loop, random or delete");
    const std::map<std::string, uint8_t> kinds = {{"once", 0}, {"loop", 1}, {"random", 2}, {"delete", 3}};
    ManifestRequire(kinds.count(kind) > 0, "a sound source is once, loop, random or delete");
    source.type = kinds.at(kind);
    const Options options = ParseOptions(words, {{"everywhere", 0}, {"near", 1}, {"far", 1}, {"volume", 2},
                                                 {"cover", 1}, {"delay", 2}, {"steps", 1}, {"altitude", 1},
                                                 {"ambiance", 1}, {"inactive", 0}, {"at", -1}});
    // Reads one word of an option within 0 and a limit. The option must have been given, as the
    // map's at() throws for a missing key; hence the count tests before the calls.
    const auto number = [&options](const char* name, size_t index, long long most) {
        return ParseManifestInteger(options.at(name)[index], 0, most);
    };
    source.everywhere = options.count("everywhere") > 0;
    source.active = options.count("inactive") == 0;
    // Exactly one of the two has to be there: neither and both are refused alike.
    ManifestRequire(source.everywhere != (options.count("at") > 0), "a sound source is everywhere or at points");
    if (options.count("at") > 0)
        for (const std::string& word : options.at("at")) source.points.push_back(ParsePoint(word));
    if (options.count("near") > 0) source.nearDistance = static_cast<uint16_t>(number("near", 0, 0xFFFF));
    if (options.count("far") > 0) source.farDistance = static_cast<uint16_t>(number("far", 0, 0xFFFF));
    if (options.count("volume") > 0) {
        source.nearVolume = static_cast<uint16_t>(number("volume", 0, 0xFFFF));
        source.farVolume = static_cast<uint16_t>(number("volume", 1, 0xFFFF));
    }
    if (options.count("cover") > 0) source.covering = static_cast<uint16_t>(number("cover", 0, 0xFFFF));
    if (options.count("delay") > 0) {
        source.minDelay = static_cast<uint16_t>(number("delay", 0, 0xFFFF));
        source.maxDelay = static_cast<uint16_t>(number("delay", 1, 0xFFFF));
    }
    if (options.count("steps") > 0) source.steps = static_cast<uint16_t>(number("steps", 0, 0xFFFF));
    // Checked whether or not "steps" was given, so the record's own default has to pass as well.
    ManifestRequire(source.steps > 0, "a sound source takes at least one step");
    if (options.count("altitude") > 0) source.altitude = static_cast<uint8_t>(number("altitude", 0, 3));
    if (options.count("ambiance") > 0) source.ambiances = static_cast<uint32_t>(number("ambiance", 0, UINT32_MAX));
    // A sound has no name and is not declared, so no other line can refer to it and it gets no
    // identifier.
    mSounds.push_back(source);
}

void SourceReader::ReadPatches(Level& level) const {
    for (const PatchLine& line : mPatches) {
        try {
            Words words(line.words);
            // The reader is handed the level with its identifiers and numbers already filled,
            // along with the patches added before this one.
            level.records.patches.push_back(ReadPatch(words, level, musLayers));
        } catch (const ManifestError& error) {
            // The patch reader's fault carries no line, so it is thrown again with the line where
            // the patch was declared.
            FailAt(line.id.line, error.mstrReason);
        }
    }
}

uint16_t SourceReader::SideSector(const Side& side) const {
    // Valid only after Number has run. The cast to 16 bits keeps the value, because Number refuses
    // a level with more than 65536 sectors and so the highest number is 65535.
    if (side.outside) return static_cast<uint16_t>(mlOutside);
    return static_cast<uint16_t>(side.kind == Kind::Building ? mBuildings[side.index].id.sector
                                                              : mAreas[side.index].id.sector);
}

uint16_t SourceReader::SideLayer(const Side& side) const {
    // A layer written in the source wins. Otherwise outside gives 0, a building the last layer and
    // an area its own: with three layers a building side is on layer 2.
    if (side.layer >= 0) return static_cast<uint16_t>(side.layer);
    if (side.outside) return 0;
    return side.kind == Kind::Building ? static_cast<uint16_t>(musLayers - 1) : mAreas[side.index].layer;
}

void SourceReader::Finish(Level& level) {
    if (!mbLayers) FailAt(1, "the source gives no layer count ('layers')");
    for (const Area& area : mAreas)
        if (area.lift && area.liftRecord < 0) FailAt(area.id.line, "lift area '" + area.id.name + "' has no lift line");
    for (const Zone& zone : mZones)
        if (zone.lines == 0) FailAt(zone.id.line, "jump zone '" + zone.id.name + "' has no jump line");
    // The order of the four steps matters. Record and Fill use the numbers, and the patches need
    // both: Record starts by emptying the records, so patches added earlier would be lost, and
    // Fill supplies the identifiers they are read against.
    Number(level);
    Record(level);
    Fill(level);
    ReadPatches(level);
}

void SourceReader::Number(Level& level) {
    // Two running counters imitate the loader, which numbers sectors and gates as it creates them.
    // Each step below has to follow the order of the records written by Record, or the references
    // between them would point at the wrong objects.
    int32_t sector = 0;
    int32_t gate = 0;
    // "STAT": the areas layer by layer, each followed by its blocks; then the default motion area.
    for (uint16_t layer = 0; layer < musLayers; ++layer) {
        // Within a layer the source order counts. Area A with blocks b1 and b2, followed by area
        // B, gives A 0, b1 1, b2 2 and B 3; the default area then gets 4.
        for (Area& area : mAreas) {
            if (area.layer != layer) continue;
            area.id.sector = sector++;
            for (const size_t block : area.blocks) mBlocks[block].id.sector = sector++;
        }
    }
    mlOutside = sector++;
    // "TEXT", then "WOAW": a raised floor makes its plane sector.
    for (MaterialSector& material : mMaterials) material.id.sector = sector++;
    for (Sight& sight : mSights)
        if (sight.floor >= 0) sight.id.second = sector++;
    // A door's passage sector is made even when it has no vertex; the door joins the gate table.
    const auto numberDoors = [&](bool (*ofKind)(uint8_t), size_t to) {
        // Numbers the doors of one group, in source order. SIZE_MAX accepts any target; otherwise
        // only doors leading to that lift or building are taken. Comparing the index is enough, as
        // ReadDoor has tied each group to one kind of side B.
        for (DoorEntry& door : mDoors) {
            if (!ofKind(door.kind) || (to != SIZE_MAX && door.to.index != to)) continue;
            door.id.sector = sector++;
            // Doors are counted by owner and not by source line: a lift door written after a free
            // door still gets the lower gate number.
            door.id.index = gate++;
        }
    };
    // " AZ ": each lift its associated sector, then its doors.
    for (const LiftRecord& lift : mLifts) {
        mAreas[lift.area].id.second = sector++;
        numberDoors(IsLiftDoor, lift.area);
    }
    // "FARM": each building and its doors, then the free doors.
    for (size_t b = 0; b < mBuildings.size(); ++b) {
        // A building without doors still takes a sector, and Record writes an entry for it as
        // well.
        mBuildings[b].id.sector = sector++;
        numberDoors(IsBuildingDoor, b);
    }
    numberDoors(IsFreeDoor, SIZE_MAX);
    // "DARK" (a light of another ambiance is made and dropped), "PPPP".
    for (Light& light : mLights) light.id.sector = sector++;
    for (Zone& zone : mZones) zone.id.sector = sector++;
    // Jumps make gates but no sectors, and their gates follow those of all doors: with five doors
    // the first jump is gate 5.
    for (Jump& jump : mJumps) jump.id.index = gate++;
    // Sector numbers are stored in 16 bits, so 65536 sectors, numbered 0 to 65535, are the most
    // that fit.
    if (sector > 0x10000) FailAt(mulLastLine, "the level makes more than 65536 sectors");
    level.nextSector = static_cast<uint32_t>(sector);
    // Obstacles count from 1: five sight lines take 1 to 5, and the next number is 6.
    level.nextObstacle = static_cast<uint32_t>(mSights.size()) + 1;
    level.gates = static_cast<uint32_t>(gate);
}

void SourceReader::Record(Level& level) const {
    ProtoLevel& records = level.records;
    // Starts from empty records, so nothing of an earlier reading into the same Level remains.
    records = ProtoLevel();
    records.hasBlock = mbBlock;
    records.block = mBlock;

    // "STAT": the areas with their blocks and walls, and a graph of the level's shape.
    records.layers.resize(musLayers);
    records.graph.halfDiagonals = mSizes;
    records.graph.layers.resize(musLayers);
    // Walks the layers and areas exactly as Number does, so that a record's place in the file
    // agrees with its sector number.
    for (uint16_t layer = 0; layer < musLayers; ++layer) {
        for (const Area& area : mAreas) {
            if (area.layer != layer) continue;
            MotionArea motion;
            motion.lift = area.lift;
            motion.condition = area.condition;
            motion.sector = SectorOf(area.polygon);
            AppendEdges(motion.segments, area.polygon);
            motion.flag = area.flag ? 1 : 0;
            for (const size_t index : area.blocks) {
                const Block& block = mBlocks[index];
                motion.obstacles.push_back({block.condition, SectorOf(block.polygon)});
                // Unconditional blocks add their edges to those of the area. A four-cornered area
                // with one such block has 8 segments; if the block has a condition, it has 4.
                if (block.condition == 0) AppendEdges(motion.segments, block.polygon);
            }
            records.layers[layer].push_back(motion);
            // One empty graph entry for each motion area keeps the two lists parallel, so that the
            // same layer and place mean the same area in both.
            records.graph.layers[layer].emplace_back();
        }
    }

    for (const MaterialSector& material : mMaterials) records.materials.push_back({material.kind, SectorOf(material.polygon)});
    for (const size_t material : mGround) records.groundMaterials.push_back(static_cast<uint16_t>(material));
    for (const Sight& sight : mSights) {
        SightObstacle obstacle = sight.record;
        if (sight.floor >= 0) {
            obstacle.hasFloor = true;
            // The area's sector number goes into the record and not its index among the areas;
            // blocks and areas of lower layers make the two differ.
            obstacle.motionArea = static_cast<uint16_t>(mAreas[sight.floor].id.sector);
            obstacle.layer = mAreas[sight.floor].layer;
        }
        for (const size_t material : sight.on) obstacle.materials.push_back(static_cast<uint16_t>(material));
        records.obstacles.push_back(obstacle);
    }
    for (const Elevation& elevation : mElevations) {
        ElevationLine line;
        line.start = elevation.start;
        line.end = elevation.end;
        // The sides hold places in the list of sight obstacles, which is written in source order
        // and so agrees with these indexes.
        line.areaA = elevation.a >= 0 ? static_cast<uint16_t>(elevation.a) : kNone;
        line.areaB = elevation.b >= 0 ? static_cast<uint16_t>(elevation.b) : kNone;
        records.elevationLines.push_back({line, elevation.layer});
    }

    // The doors as the records hold them.
    auto doorRecord = [this](const DoorEntry& entry) {
        Door door;
        door.kind = entry.kind;
        door.enabled = !entry.disabled;
        door.rights = entry.rights;
        door.alternate = entry.alternate;
        door.sector = SectorOf(entry.passage);
        door.sideA = entry.from.point;
        door.sectorA = SideSector(entry.from);
        door.layerA = SideLayer(entry.from);
        door.sideB = entry.to.point;
        door.sectorB = SideSector(entry.to);
        door.layerB = SideLayer(entry.to);
        // Without a given middle the point halfway is used. The sum is made in int and cannot
        // overflow 16 bits; the division drops the fraction, so x 10 and 15 give 12.
        door.middle = entry.hasMiddle ? entry.middle
                                      : Vertex{static_cast<int16_t>((entry.from.point.x + entry.to.point.x) / 2),
                                               static_cast<int16_t>((entry.from.point.y + entry.to.point.y) / 2)};
        return door;
    };
    for (const LiftRecord& lift : mLifts) {
        LiftEntry entry;
        entry.sector = static_cast<uint16_t>(mAreas[lift.area].id.sector);
        entry.lift.kind = lift.kind;
        entry.lift.associated = SectorOf(lift.polygon);
        entry.lift.facing = lift.facing;
        // Selects by the same test and in the same order as numberDoors; a change in one has to be
        // made in the other.
        for (const DoorEntry& door : mDoors)
            if (IsLiftDoor(door.kind) && door.to.index == lift.area) entry.lift.doors.push_back(doorRecord(door));
        records.lifts.push_back(entry);
    }
    for (size_t b = 0; b < mBuildings.size(); ++b) {
        FarmEntry entry;
        for (const DoorEntry& door : mDoors)
            if (IsBuildingDoor(door.kind) && door.to.index == b) entry.house.doors.push_back(doorRecord(door));
        records.farm.push_back(entry);
    }
    // The free doors share one entry without a building, placed after the buildings as in Number.
    // It is left out when there are none.
    FarmEntry freeDoors;
    freeDoors.building = false;
    for (const DoorEntry& door : mDoors)
        if (IsFreeDoor(door.kind)) freeDoors.doors.push_back(doorRecord(door));
    if (!freeDoors.doors.empty()) records.farm.push_back(freeDoors);

    for (const Light& light : mLights) records.lights.push_back({light.layer, SectorOf(light.polygon), light.ambiances});
    for (const Zone& zone : mZones) {
        JumpZone record;
        record.sector = SectorOf(zone.polygon);
        // A zone leading outside gets a marker value and not the default area's sector number,
        // unlike a door, whose outside side is written as that number.
        record.target = zone.outside ? JumpZone::kDefaultArea : static_cast<uint16_t>(mAreas[zone.target].id.sector);
        record.layer = zone.layer;
        record.restrictDrops = zone.restrict;
        records.jumpZones.push_back(record);
    }
    for (const Jump& jump : mJumps) records.jumpPairs.push_back({jump.a, jump.b, jump.flag});
    for (const MaskEntry& entry : mMasks) {
        // Copied field by field; the obstacle list is filled separately below from the indexes
        // kept beside the mask.
        PlacedMask placed{entry.layer, Mask()};
        placed.mask.type = entry.mask.type;
        placed.mask.characterLine = entry.mask.characterLine;
        placed.mask.projectileLine = entry.mask.projectileLine;
        placed.mask.left = entry.mask.left;
        placed.mask.top = entry.mask.top;
        placed.mask.width = entry.mask.width;
        placed.mask.height = entry.mask.height;
        placed.mask.bitmap = entry.mask.bitmap;
        // Obstacle masks name the level's sight obstacles by their place in layer 0's list, the
        // reading order.
        for (const size_t sight : entry.over) placed.mask.obstacles.push_back(static_cast<uint16_t>(sight));
        records.masks.push_back(placed);
    }
    for (const AnimationEntry& entry : mAnimations) records.animations.push_back(entry.record);
    records.soundSources = mSounds;
}

void SourceReader::Fill(Level& level) const {
    level.ids.clear();
    // Copies the identifiers in the order of declaration, not of number. They have to be complete
    // by now, since later changes to the entries would not reach the copies.
    for (const Named* object : mOrder) level.ids.push_back(object->id);
    LevelId outside;
    outside.name = "outside";
    outside.kind = "area";
    outside.sector = mlOutside;
    outside.sectorType = kOutsideType;
    // The default area is added last under a name that Declare refuses to sources, so it cannot
    // clash and can be found like the others.
    level.ids.push_back(outside);
}

}  // namespace

const LevelId* Level::Find(const std::string& name) const {
    // A plain search through the list. The pointer leads into `ids` and must not be kept across a
    // change to that vector; an unknown name gives null.
    for (const LevelId& id : ids)
        if (id.name == name) return &id;
    return nullptr;
}

bool ReadLevelSource(const std::string& text, Level& level, std::string& error) {
    // A new reader for each call, so that names and entries of one source do not leak into the
    // next.
    SourceReader reader;
    if (!ForEachNumberedManifestLine(
            text, [&reader](size_t line, const std::vector<std::string>& words) { reader.Read(line, words); }, error))
        return false;
    try {
        reader.Finish(level);
    } catch (const PlacedError& failure) {
        error = "line " + std::to_string(failure.line) + ": " + failure.reason;
        return false;
    }
    return true;
}

std::string FormatLevelIds(const Level& level) {
    std::ostringstream out;
    for (const LevelId& id : level.ids) {
        out << id.kind << ' ' << id.name << ':';
        // The table each identifier indexes, by kind.
        const std::string table = id.kind == "door" || id.kind == "jump" ? "gate"
                                  : id.kind == "sight"                   ? "index"
                                                                          : id.kind;
        // Identifiers that an object does not have are negative and are left out. The first sight
        // line, with a floor on layer 0, may read "sight roof: obstacle 1 index 0 layer 0 plane
        // sector 7".
        if (id.number >= 0) out << " obstacle " << id.number;
        if (id.index >= 0) out << ' ' << table << ' ' << id.index;
        if (id.sector >= 0) out << " sector " << id.sector;
        if (id.layer >= 0) out << " layer " << id.layer;
        if (id.second >= 0) out << (id.kind == "lift" ? " associated sector " : " plane sector ") << id.second;
        out << '\n';
    }
    out << "next sector " << level.nextSector << ", next sight obstacle " << level.nextObstacle << ", gates "
        << level.gates << '\n';
    return out.str();
}

int LevelGenMain(int argc, char** argv) {
    // The output comes first and the source second; "--ids" is recognised only as the last of the
    // three arguments.
    const bool ids = argc == 4 && std::string(argv[3]) == "--ids";
    if (argc != 3 && !ids) {
        std::cerr << "usage: levelgen <output.vlp> <source> [--ids]\n";
        return 2;
    }
    std::string text, folder, error;
    Level level;
    // The chain stops at the first failure, so the output is not touched until the source has been
    // read and numbered without a fault.
    if (!ReadManifestFile(argv[2], text, folder, error) || !ReadLevelSource(text, level, error) ||
        !pathgraph::WriteLevelWithPathGraph(argv[1], level.records, error)) {
        std::cerr << "levelgen: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    // Printed after the level has been written, so a failed run leaves nothing on the standard
    // output.
    if (ids) std::cout << FormatLevelIds(level);
    return 0;
}

}  // namespace levelgen
