/*
 * Turns the words of one patch line into a Patch record. The fixed words are taken first, in
 * order, from the shared Words cursor; ParseOptions then gathers the rest into a map, so the
 * options may stand in any order on the line. The helpers read that map and look names up in the
 * Level, which must already hold the named objects. The scenery animation is filled along the way
 * and becomes the patch's element bytes at the end.
 */
#include "tools/levelgen/PatchSource.h"

#include <string>
#include <vector>

#include "tools/levelmap/SceneryAnimationWriter.h"

namespace levelgen {

namespace {

using namespace levelrecords;

// Accepts the object if its kind equals one of the given kinds, so that a caller can use its index
// knowing what it counts. The list must not be empty, since the failure message reads its first
// entry.
const LevelId& Named(const Level& level, const std::string& name, const std::vector<std::string>& kinds) {
    const LevelId* id = level.Find(name);
    ManifestRequire(id != nullptr, "no object named '" + name + "' above");
    for (const std::string& kind : kinds)
        if (id->kind == kind) return *id;
    ManifestRequire(false, "'" + name + "' names a " + id->kind + ", not a " + kinds.front());
    return *id;
}

// An option that was not given yields a sector without vertices, which is how the optional areas
// stay empty. A given one with only 1 or 2 points is a fault.
Sector Polygon(const Options& options, const char* keyword) {
    Sector sector;
    if (options.count(keyword) == 0) return sector;
    for (const std::string& word : options.at(keyword)) sector.vertices.push_back(ParsePoint(word));
    ManifestRequire(sector.vertices.size() >= 3, std::string("'") + keyword + "' takes a polygon of 3 points or more");
    return sector;
}

// A state's masks (by their place among their layer's masks) and sight obstacles.
void ReadState(const Options& options, const char* keyword, const Level& level, PatchState& state) {
    if (options.count(keyword) == 0) return;
    for (const std::string& name : options.at(keyword)) {
        const LevelId& id = Named(level, name, {"mask", "sight"});
        if (id.kind == "sight") {
            state.obstacles.push_back(static_cast<uint16_t>(id.index));
            continue;
        }
        // A mask is stored as its layer and its rank there, not as its index. With masks 0 and 2
        // on layer 0 and mask 1 on layer 1, naming mask 2 counts only mask 0 and gives place 1.
        uint16_t place = 0;
        for (const LevelId& other : level.ids)
            if (other.kind == "mask" && other.layer == id.layer && other.index < id.index) ++place;
        state.masks.push_back({static_cast<uint16_t>(id.layer), place});
    }
}

}  // namespace

Patch ReadPatch(Words& words, const Level& level, uint16_t layers) {
    // Keeps the range below from being empty: 3 layers allow 0 to 2, but 0 layers would give an
    // upper bound of -1.
    ManifestRequire(layers > 0, "the level has no layers");
    Patch patch;
    patch.layer = static_cast<uint16_t>(ParseManifestInteger(words.Next("a layer"), 0, layers - 1));
    SceneryAnimation animation;
    animation.sprite.script = words.Next("a sprite script");
    animation.sprite.profile = words.Next("a sprite profile");
    patch.position = ParsePoint(words.Next("a point"));
    animation.sprite.x = patch.position.x;
    animation.sprite.y = patch.position.y;
    // Consumes the line to its end, so the fixed words must be read before this. An object named
    // like one of these keywords cannot be listed after "off", "on" or "doors", because the word
    // would start a new option.
    const Options options = ParseOptions(words, {{"trigger", -1},      {"second", -1},     {"height", 1},
                                                 {"off", -1},          {"on", -1},         {"off-highlight", -1},
                                                 {"on-highlight", -1}, {"off-block", -1},  {"on-block", -1},
                                                 {"doors", -1},        {"door-trigger", 0}, {"shown-off", 0},
                                                 {"shown-on", 0},      {"unusable", 0},    {"irreversible", 0},
                                                 {"restore", 0}});
    ManifestRequire(options.count("trigger") > 0, "a patch has a trigger area");
    patch.trigger = Polygon(options, "trigger");
    patch.second = Polygon(options, "second");
    if (options.count("height") > 0)
        animation.sprite.height = static_cast<uint16_t>(ParseManifestInteger(options.at("height")[0], 0, 0xFFFF));
    ReadState(options, "off", level, patch.off);
    ReadState(options, "on", level, patch.on);
    patch.off.highlight = Polygon(options, "off-highlight");
    patch.on.highlight = Polygon(options, "on-highlight");
    patch.off.blocking = Polygon(options, "off-block");
    patch.on.blocking = Polygon(options, "on-block");
    if (options.count("doors") > 0)
        for (const std::string& name : options.at("doors"))
            patch.doors.push_back(static_cast<uint16_t>(Named(level, name, {"door"}).index));
    patch.doorsTrigger = options.count("door-trigger") > 0;
    patch.elementWhenOff = options.count("shown-off") > 0;
    patch.elementWhenOn = options.count("shown-on") > 0;
    patch.switchAnimation = true;
    // This flag and the next are true unless their word is given, the reverse of the other bare
    // words.
    patch.usable = options.count("unusable") == 0;
    patch.reversible = options.count("irreversible") == 0;
    patch.backgroundRestoration = options.count("restore") > 0;
    std::string error;
    // Must stay after the position and height are set, since the element bytes are made from the
    // animation as it stands here.
    ManifestRequire(SceneryAnimationBytes(animation, patch.element, error), error);
    return patch;
}

}  // namespace levelgen
