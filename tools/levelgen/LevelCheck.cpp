/*
 * Loads a level through the game's readers and prints what the resulting grid holds.
 * LevelCheckMain parses the options, switches the scripts off, loads the level and passes the
 * loader's grid to FormatLevelCounts and, when a route is asked for, to FormatGateRoute. Counts
 * are grouped by the type bits of each sector and line, named through two ordered tables. The
 * route search needs an element to walk it, so a stand-alone walker is built just for that.
 */
#include "tools/levelgen/LevelCheck.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLActorKinds.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/levelmap/VLObjectScript.h"
#include "tools/levelmap/ProtoLevelLoader.h"
#include "zozorev/core/Toolbox.h"

namespace levelgen {

namespace {

// The first kind whose bits an object holds names it.
struct KindName {
    // One or more bits; an object must hold all of them to match the entry.
    uint32_t mulBits;
    const char* mpName;
};

// The order matters, because types share bits. 0x243 is a lift, since 0x200 is tested before the
// 0x3 of an area; 0x43 reaches "area", while 0x42 lacks bit 0x1 and falls to "obstacle".
constexpr KindName kSectorKinds[] = {
    {0x200, "lift"},   {0x2000, "building"}, {0x1000, "door"},   {0x8000, "jump zone"}, {0x4000, "light"},
    {0x10, "material"}, {0x20, "plane"},     {0x400, "associated"}, {0x4, "patch"},   {0x8, "script"},
    {0x3, "area"},     {0x2, "obstacle"},
};
// Ordered like the sector table: a line of type 0x6 is named elevation, as 0x4 is tested before
// 0x2.
constexpr KindName kLineKinds[] = {
    {0x400, "jump"},  {0x4, "elevation"}, {0x20, "material"}, {0x40, "patch"},
    {0x10, "script"}, {0x800, "border"},  {0x2, "motion"},
};

template <size_t N>
const char* NameOf(uint32_t bits, const KindName (&kinds)[N]) {
    for (const KindName& kind : kinds)
        if ((bits & kind.mulBits) == kind.mulBits) return kind.mpName;
    return "other";
}

// "name count" of each kind met, in the order of the table.
template <size_t N>
std::string Breakdown(const std::map<std::string, uint32_t>& counts, const KindName (&kinds)[N]) {
    // The map is sorted by name, so the output order is taken from the table, with "other" last.
    // One door and three areas give " (door 1, area 3)"; no counts give an empty string without
    // brackets.
    std::string text;
    std::vector<std::string> names;
    for (const KindName& kind : kinds) names.emplace_back(kind.mpName);
    names.emplace_back("other");
    for (const std::string& name : names) {
        const auto found = counts.find(name);
        if (found == counts.end()) continue;
        text += (text.empty() ? " (" : ", ") + name + " " + std::to_string(found->second);
    }
    return text.empty() ? text : text + ")";
}

// The walker the route is asked for: never on a map, so without a sprite.
class RouteWalker : public VLElement {
public:
    RouteWalker() : VLElement(VLCivilianRightsCode, false) {}
    static VLSpriteInterface* NoSprite(uint32_t) { return nullptr; }

    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    VLChange* MouseFocus(VLPCInterface*) override { return nullptr; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    VLChange* Refresh(uint32_t, float, const KXGeoBoundingBox2D&, uint32_t) override { return nullptr; }
    bool Hourglass() override { return true; }
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}
};

// The walkable place under the point on the layer; null when none.
VLSector* PlaceAt(const VLFastFindGrid& grid, const KXGeoPoint2D& point, uint16_t layer) {
    VLSector* sector = nullptr;
    // A negative answer counts as no place, whatever was left in the sector pointer.
    return grid.GetSector(point, point, layer, sector) >= 0 ? sector : nullptr;
}

bool ParsePlace(const char* text, KXGeoPoint2D& point, uint16_t& layer) {
    float x = 0.0f;
    float y = 0.0f;
    unsigned value = 0;
    char end = 0;
    // The final %c catches trailing text: "10,20,3" converts three items and passes, "10,20,3x"
    // converts four and is refused. The outputs are written only on success.
    if (std::sscanf(text, "%f,%f,%u%c", &x, &y, &value, &end) != 3 || value > 0xFFFF) return false;
    point = KXGeoPoint2D(x, y);
    layer = static_cast<uint16_t>(value);
    return true;
}

bool ParseNumber(const char* text, uint32_t maximum, uint32_t& value) {
    char* end = nullptr;
    // Base 0 also takes hexadecimal and octal, so "0x1F" is 31 and "010" is 8.
    const unsigned long read = std::strtoul(text, &end, 0);
    // An empty word and one with trailing characters are both refused, and the caller's value is
    // then left as it was.
    if (*text == '\0' || *end != '\0' || read > maximum) return false;
    value = static_cast<uint32_t>(read);
    return true;
}

}  // namespace

std::unique_ptr<VLElement> MakeCivilianWalker() {
    // The sprite factory sits in links shared by other elements. It is replaced just while the
    // walker is built, then the saved copy is put back; otherwise elements made later would go
    // through NoSprite too.
    const VLElementLinks links = VLElementLinks::mCurrent;
    VLElementLinks::mCurrent.mpSpriteFactory = RouteWalker::NoSprite;
    auto walker = std::make_unique<RouteWalker>();
    VLElementLinks::mCurrent = links;
    return walker;
}

std::string FormatLevelCounts(VLFastFindGrid& grid) {
    std::ostringstream out;
    out << "level: " << grid.GetLayerCount() << " layers, map " << grid.GetWidth() << " x "
        << grid.GetRows() - VLFastFindGrid::kSpareRows << " cells, ambiance "
        << (grid.GetEngine() != nullptr ? grid.GetEngine()->GetAmbiance() : 0) << "\n";
    // The loop runs one past the layer count, because the grid can hold an extra plane there. With
    // three layers, 0 to 2 print as "layer" and 3 as "plane".
    for (uint16_t plane = 0; plane <= grid.GetLayerCount(); ++plane) {
        const VLgridLayer* layer = grid.GetLayer(plane);
        if (layer == nullptr) continue;
        std::map<std::string, uint32_t> sectors, lines;
        for (VLSector* sector : layer->mSectors) ++sectors[NameOf(sector->meType, kSectorKinds)];
        for (VLLine* line : layer->mLines) ++lines[NameOf(line->meType, kLineKinds)];
        out << (plane < grid.GetLayerCount() ? "layer " : "plane ") << plane << ": sectors " << layer->mSectors.musCount
            << Breakdown(sectors, kSectorKinds) << ", lines " << layer->mLines.musCount << Breakdown(lines, kLineKinds)
            << ", points " << layer->mPoints.musCount << ", sight obstacles " << layer->mObstacles.musCount
            << ", masks " << layer->mMasks.musCount << "\n";
    }
    uint32_t sectors = 0;
    // The table may have null entries, so its size is not the number of sectors; each comparison
    // adds 0 or 1.
    for (int32_t id = 0; id < grid.GetSectorTable().GetSize(); ++id) sectors += grid.GetSectorTable()[id] != nullptr;
    uint32_t doors = 0;
    uint32_t jumps = 0;
    for (int32_t i = 0; i < grid.GetGates().GetSize(); ++i) {
        doors += grid.GetGates()[i]->mulKind == VLgateKindDoor;
        jumps += grid.GetGates()[i]->mulKind == VLgateKindJump;
    }
    // The first projection area is not counted as a raised floor: four areas print 3. An empty
    // table prints 0 and not -1.
    out << "sectors " << sectors << ", sight obstacles " << grid.GetSightObstacles().GetSize() << " (raised floors "
        << grid.GetProjectionAreas().GetSize() - (grid.GetProjectionAreas().GetSize() > 0 ? 1 : 0) << "), gates "
        << grid.GetGates().GetSize() << " (doors " << doors << ", jump gates " << jumps << "), buildings "
        << grid.GetBuildings().GetSize() << ", sizes " << grid.GetHalfDiagonals().GetSize() << "\n";
    // What the mission's chunks and the patches add.
    uint32_t points = 0;
    for (int32_t i = 0; i < grid.GetScriptObjects().GetSize(); ++i)
        points += grid.GetScriptObjects()[i]->mulKind == VLObjectScript::kPoint;
    // Script objects that are not points are all reported as zones, so ten objects with four
    // points print six zones.
    out << "patches " << grid.GetPatches().GetSize() << ", reinforcement doors "
        << grid.GetReinforcementDoors().GetSize() << ", locations " << grid.GetScriptObjects().GetSize()
        << " (script points " << points << ", script zones " << grid.GetScriptObjects().GetSize() - points << ")\n";
    // The mission's patrol paths, read by the loader's hiking guide.
    if (const VLHikingGuide* guide = VLHikingGuide::mpInstance) {
        int32_t waypoints = 0;
        for (uint16_t p = 0; p < guide->GetPathCount(); ++p) waypoints += guide->GetPath(p)->GetSize();
        out << "patrol paths " << guide->GetPathCount() << " (waypoints " << waypoints << ")\n";
    }
    return out.str();
}

std::string FormatGateRoute(VLFastFindGrid& grid, const KXGeoPoint2D& start, uint16_t startLayer,
                            const KXGeoPoint2D& goal, uint16_t goalLayer) {
    std::ostringstream out;
    VLSector* from = PlaceAt(grid, start, startLayer);
    VLSector* to = PlaceAt(grid, goal, goalLayer);
    // When both ends lack a place, the start is the one named. The fault is returned as the
    // report's text, so LevelCheckMain still answers 0.
    if (from == nullptr || to == nullptr) {
        out << "route: no walkable place under " << (from == nullptr ? "the start" : "the goal") << "\n";
        return out.str();
    }
    out << "route from sector " << from->GetId() << " to sector " << to->GetId() << ": ";
    // Within one sector there is no gate to cross, so the search and its walker are skipped.
    if (from == to) {
        out << "the same sector\n";
        return out.str();
    }
    const std::unique_ptr<VLElement> walker = MakeCivilianWalker();
    KXList<VLGate*> gates;
    if (!grid.FindPathGates(gates, walker.get(), start, from, startLayer, goal, to, goalLayer, false)) {
        out << "no way\n";
        return out.str();
    }
    out << gates.GetSize() << " gates\n";
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        const VLGate* gate = gates[i];
        // Direction 1 prints GetSector(true) as the sector left and GetSector(false) as the one
        // entered; another value swaps them.
        const bool fromA = gate->mulDirection == 1;
        // The number printed is the gate's place in the grid's table, not its place in the route.
        // The cast only suits Find's parameter type.
        out << "  gate " << grid.GetGates().Find(const_cast<VLGate*>(gate), true) << ": ";
        // A gate that is not a VLDoor is reported as a jump.
        if (const auto* door = dynamic_cast<const VLDoor*>(gate)) {
            out << "door of kind " << door->mulDoorKind;
        } else {
            out << "jump";
        }
        out << ", sector " << gate->GetSector(fromA)->GetId() << " to sector " << gate->GetSector(!fromA)->GetId()
            << "\n";
    }
    return out.str();
}

int LevelCheckMain(int argc, char** argv) {
    const char* usage =
        "usage: levelcheck <level.vlp> [--mission <mission.vlm>] [--map <width> <height>] [--ambiance <bits>] "
        "[--material <kind>] [--route <x,y,layer> <x,y,layer>]\n";
    if (argc < 2) {
        std::cerr << usage;
        return 2;
    }
    ProtoLevelLoader::Options options;
    std::string mission;
    bool route = false;
    KXGeoPoint2D start, goal;
    uint16_t startLayer = 0;
    uint16_t goalLayer = 0;
    // An option that is unknown or lacks its words matches no branch, leaves "fine" false and ends
    // in the usage text. A repeated option replaces the earlier one.
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        uint32_t width = 0, height = 0;
        bool fine = false;
        if (option == "--map" && i + 2 < argc) {
            fine = ParseNumber(argv[i + 1], 1023, width) && ParseNumber(argv[i + 2], 1023, height) && width > 0 &&
                   height > 0;
            // Stored before the check below, which is harmless: a refused size returns before the
            // loader is made.
            options.width = static_cast<uint16_t>(width);
            options.height = static_cast<uint16_t>(height);
            i += 2;
        } else if (option == "--ambiance" && i + 1 < argc) {
            fine = ParseNumber(argv[++i], UINT32_MAX, options.ambiance);
        } else if (option == "--material" && i + 1 < argc) {
            fine = ParseNumber(argv[++i], UINT32_MAX, options.defaultMaterial);
        } else if (option == "--mission" && i + 1 < argc) {
            mission = argv[++i];
            fine = true;
        } else if (option == "--route" && i + 2 < argc) {
            fine = ParsePlace(argv[i + 1], start, startLayer) && ParsePlace(argv[i + 2], goal, goalLayer);
            route = true;
            i += 2;
        }
        if (!fine) {
            std::cerr << usage;
            return 2;
        }
    }
    // No mission bytecode is loaded: the script zones are read as with "-NOSCRIPT".
    Toolbox::SetScriptsSwitch([] { return false; });
    // The loader is made after the options are complete and the scripts switch is set, since both
    // have to be in place before Load runs.
    ProtoLevelLoader loader(options);
    if (mission.empty()) {
        loader.Load(argv[1]);
    } else {
        loader.Load(argv[1], mission);
    }
    std::cout << FormatLevelCounts(loader.GetGrid());
    if (route) std::cout << FormatGateRoute(loader.GetGrid(), start, startLayer, goal, goalLayer);
    return 0;
}

}  // namespace levelgen
