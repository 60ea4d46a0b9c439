#include "tools/pathgraph/PathGraphCompiler.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <numeric>
#include <set>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLMotionLine.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tools/levelmap/ProtoLevelLoader.h"

namespace pathgraph {

namespace {

using levelrecords::PathGraph;
using levelrecords::Segment;
using levelrecords::Vertex;

constexpr uint8_t kPlaces[] = {1, 2, 4, 8};
// The configuration that closes a link to a size, shared by every link: the first of the table.
constexpr uint16_t kClosed = 0;

float Det(const KXGeoVector2D& a, const KXGeoVector2D& b) { return a.Det(b, 1.0f); }

// The directions spanned by a few vectors: a wedge of less than a half-turn from `low` turning to
// `high` (Det(low, high) > 0), a half-plane on the positive side of `low`, or the whole plane.
class Cone {
public:
    explicit Cone(std::initializer_list<KXGeoVector2D> generators) {
        for (const KXGeoVector2D& low : generators) {
            for (const KXGeoVector2D& high : generators) {
                if (Det(low, high) <= 0.0f) continue;
                bool between = true;
                for (const KXGeoVector2D& other : generators)
                    between = between && Det(low, other) >= 0.0f && Det(other, high) >= 0.0f;
                if (between) {
                    meKind = kWedge;
                    mLow = low;
                    mHigh = high;
                    return;
                }
            }
        }
        for (const KXGeoVector2D& low : generators) {
            bool side = true;
            bool opposite = false;
            for (const KXGeoVector2D& other : generators) {
                side = side && Det(low, other) >= 0.0f;
                opposite = opposite || (Det(low, other) == 0.0f && low * other < 0.0f);
            }
            if (side && opposite) {
                meKind = kHalfPlane;
                mLow = low;
                return;
            }
        }
    }

    // Whether the direction points strictly inside.
    bool HasInside(const KXGeoVector2D& v) const {
        switch (meKind) {
            case kWedge: return Det(mLow, v) > 0.0f && Det(v, mHigh) > 0.0f;
            case kHalfPlane: return Det(mLow, v) > 0.0f;
            default: return v.x != 0.0f || v.y != 0.0f;
        }
    }

private:
    enum Kind { kWedge, kHalfPlane, kPlane };
    Kind meKind = kPlane;
    KXGeoVector2D mLow;
    KXGeoVector2D mHigh;
};

// From a docking point of each place, the direction of the node's corner: the quadrant the
// actor's box must not reach into, by its two axes.
const KXGeoVector2D kTowardsCorner[4][2] = {{{1, 0}, {0, 1}}, {{-1, 0}, {0, 1}}, {{-1, 0}, {0, -1}}, {{1, 0}, {0, -1}}};

// A corner of an outline or an obstacle polygon that becomes a node.
struct Corner {
    KXGeoPoint2D position;
    // Towards the previous and the next corners of its polygon.
    KXGeoVector2D toPrevious;
    KXGeoVector2D toNext;
    // As the node keeps them: open side positive.
    KXGeoVector2D firstEdge;
    KXGeoVector2D secondEdge;
    uint32_t condition = 0;
    // The obstacle's angle at the corner is below a half-turn: routes may bend round it.
    bool turnsOut = false;
    uint16_t obstacle = 0;
    uint16_t index = 0;
    // By size index.
    std::vector<uint8_t> masks;
    // By place (1, 2, 4, 8): the directions in which the obstacle grown by the actor's box lies
    // from the docking point.
    std::vector<Cone> cones;
};

// A leg of a link for one size: from source place to destination place, and the state bits it
// needs.
struct Leg {
    uint16_t size;
    uint8_t from;
    uint8_t to;
    uint32_t needs;
};

// A switchable obstacle sector of the area being compiled, with its wall lines.
struct Switchable {
    VLSector* mpSector;
    std::vector<VLLine*> mvecLines;
    void Switch(bool on) const {
        for (VLLine* line : mvecLines) line->mbActive = on;
    }
};

// The bits that switch off a sector of a one-bit condition: the other value of its switch.
uint32_t Negation(uint32_t condition) {
    uint32_t negation = 0;
    for (uint32_t bit = 0; bit < 32; ++bit)
        if ((condition >> bit) & 1u) negation |= 1u << (bit ^ 1u);
    return negation;
}

// Whether some switch would have to be at 01 and at 10 together.
bool IsContradictory(uint32_t needs) { return (needs & (needs >> 1) & 0x55555555u) != 0; }

// The polygon's corners with repeated neighbours dropped.
std::vector<KXGeoPoint2D> Corners(const VLSector& sector) {
    std::vector<KXGeoPoint2D> corners;
    for (uint32_t i = 0; i < sector.Size(); ++i)
        if (corners.empty() || !(corners.back() == sector.Get(i))) corners.push_back(sector.Get(i));
    while (corners.size() > 1 && corners.back() == corners.front()) corners.pop_back();
    return corners;
}

// Twice the signed area.
float SignedArea(const std::vector<KXGeoPoint2D>& corners) {
    float sum = 0.0f;
    for (size_t i = 0; i < corners.size(); ++i) {
        const KXGeoPoint2D& a = corners[i];
        const KXGeoPoint2D& b = corners[(i + 1) % corners.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// A vector as the file keeps it, in 16 bits: reduced by the components' common divisor, then
// halved until it fits.
Vertex ToVertex(const KXGeoVector2D& vector) {
    long x = std::lround(vector.x);
    long y = std::lround(vector.y);
    const long divisor = std::gcd(x, y);
    if (divisor > 1) {
        x /= divisor;
        y /= divisor;
    }
    while (x > 32767 || x < -32767 || y > 32767 || y < -32767) {
        x /= 2;
        y /= 2;
    }
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

Vertex ToVertex(const KXGeoPoint2D& point) {
    return {static_cast<int16_t>(std::lround(point.x)), static_cast<int16_t>(std::lround(point.y))};
}

// The docking point of a place of a corner for the current size, as the search computes it.
KXGeoPoint2D Dock(const Corner& corner, uint8_t place) {
    VLpathGraphNode probe;
    probe.mpointPosition = corner.position;
    return VLPathFinder::DockingPoint(&probe, place, VLPathFinder::mCurrentHalfDiagonal);
}

int32_t PlaceIndex(uint8_t place) { return place == 1 ? 0 : place == 2 ? 1 : place == 4 ? 2 : 3; }

// The configurations of the graph, each kept once.
class ConfigurationTable {
public:
    explicit ConfigurationTable(PathGraph& graph) : mGraph(graph) {
        PathGraph::Configuration closed;
        closed.passage = 0xFF;
        mGraph.configurations = {closed};
    }
    uint16_t Add(const PathGraph::Configuration& configuration) {
        std::vector<uint8_t> key{configuration.arrivalPlaces};
        key.insert(key.end(), configuration.sourcePlaces.begin(), configuration.sourcePlaces.end());
        key.insert(key.end(), configuration.destinationPlaces.begin(), configuration.destinationPlaces.end());
        const auto found = mIndices.find(key);
        if (found != mIndices.end()) return found->second;
        const uint16_t index = static_cast<uint16_t>(std::min<size_t>(mGraph.configurations.size(), 0xFFFF));
        mGraph.configurations.push_back(configuration);
        mIndices.emplace(key, index);
        return index;
    }

private:
    PathGraph& mGraph;
    std::map<std::vector<uint8_t>, uint16_t> mIndices;
};

// The compiler of one walkable area.
class AreaCompiler {
public:
    AreaCompiler(uint16_t layer, uint16_t area, const VLmotionArea& motion,
                 const std::map<uint16_t, std::vector<VLLine*>>& sectorLines, PathGraph& graph,
                 ConfigurationTable& configurations)
        : musLayer(layer), musArea(area), mMotion(motion), mSectorLines(sectorLines), mGraph(graph),
          mConfigurations(configurations),
          musSizes(static_cast<uint16_t>(VLPathFinder::mListHalfDiagonals.GetSize())) {}

    bool Compile(std::vector<Segment>& segments, std::string& error) {
        if (!CollectCorners(error)) return false;
        ComputeMasks();
        // Legs are tried with the area's switchable sectors off, each then alone on.
        for (const Switchable& switchable : mvecSwitchables) switchable.Switch(false);
        for (size_t i = 0; i < mvecCorners.size(); ++i)
            for (size_t j = 0; j < mvecCorners.size(); ++j)
                if (i != j) Link(i, j);
        for (const Switchable& switchable : mvecSwitchables) switchable.Switch(true);
        if (mGraph.links.size() > 0xFFFF) {
            error = "the path graph has more than 65535 links";
            return false;
        }
        WriteNodes();
        segments = mvecWalls;
        return true;
    }

private:
    // The nodes of the outline (corners pointing into the area) and of every obstacle sector.
    bool CollectCorners(std::string& error) {
        if (mMotion.mpArea != nullptr) AddPolygon(*mMotion.mpArea, 0, 0, false);
        for (int32_t o = 0; o < mMotion.mlistObstacles.GetSize(); ++o) {
            VLSector* sector = mMotion.mlistObstacles[o];
            const uint32_t condition = sector->mulStateCondition;
            if (std::bitset<32>(condition).count() > 1) {
                error = "obstacle sector " + std::to_string(sector->GetId()) + " of area " + std::to_string(musArea) +
                        " on layer " + std::to_string(musLayer) +
                        " is switched by more than one state bit; its switching off cannot be a condition";
                return false;
            }
            AddPolygon(*sector, static_cast<uint16_t>(o + 1), condition, true);
            if (condition != 0) {
                const auto lines = mSectorLines.find(sector->GetId());
                mvecSwitchables.push_back(
                    {sector, lines != mSectorLines.end() ? lines->second : std::vector<VLLine*>()});
            }
        }
        return true;
    }

    void AddPolygon(const VLSector& sector, uint16_t obstacle, uint32_t condition, bool block) {
        const std::vector<KXGeoPoint2D> corners = Corners(sector);
        const float area = corners.size() >= 3 ? SignedArea(corners) : 0.0f;
        if (area == 0.0f) return;
        const float sense = area > 0.0f ? 1.0f : -1.0f;
        // The open side of an obstacle's edge is outside it, of the outline's inside it.
        const float open = block ? -sense : sense;
        const size_t count = corners.size();
        uint16_t index = 0;
        for (size_t k = 0; k < count; ++k) {
            const KXGeoPoint2D& previous = corners[(k + count - 1) % count];
            const KXGeoPoint2D& here = corners[k];
            const KXGeoPoint2D& next = corners[(k + 1) % count];
            const KXGeoVector2D in = here - previous;
            const KXGeoVector2D out = next - here;
            const float turn = Det(in, out) * sense;
            // Never switched off: a wall of the fast test.
            if (condition == 0) AddWall(previous, here);
            if (!block && turn >= 0.0f) continue;
            Corner corner;
            corner.position = here;
            corner.toPrevious = previous - here;
            corner.toNext = out;
            corner.firstEdge = in * open;
            corner.secondEdge = out * open;
            corner.condition = condition;
            corner.turnsOut = block ? turn > 0.0f : true;
            corner.obstacle = obstacle;
            corner.index = index++;
            if (corner.turnsOut)
                for (const auto& axes : kTowardsCorner)
                    corner.cones.emplace_back(Cone{corner.toPrevious, corner.toNext, axes[0], axes[1]});
            mvecCorners.push_back(corner);
        }
    }

    // A wall edge for the fast test, both ends moved about two units inwards; short ones dropped.
    void AddWall(const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
        const float dx = to.x - from.x;
        const float dy = to.y - from.y;
        const float longest = std::max(std::fabs(dx), std::fabs(dy));
        if (longest <= 4.0f) return;
        const KXGeoVector2D inwards(std::round(2.0f * dx / longest), std::round(2.0f * dy / longest));
        mvecWalls.push_back({ToVertex(from + inwards), ToVertex(to - inwards)});
    }

    // Whether a point lies in the walkable part of the area: inside its outline, outside its
    // obstacle sectors. ObjectPositionAutorized alone takes a box lying wholly inside an obstacle.
    bool IsWalkable(const KXGeoPoint2D& point) const {
        if (mMotion.mpArea == nullptr || !mMotion.mpArea->IsInside(point)) return false;
        for (int32_t o = 0; o < mMotion.mlistObstacles.GetSize(); ++o)
            if (mMotion.mlistObstacles[o]->IsInside(point)) return false;
        return true;
    }

    // Per size, the places where an actor stands free, in the area, with every obstacle sector on.
    void ComputeMasks() {
        for (Corner& corner : mvecCorners) corner.masks.assign(musSizes, 0);
        for (uint16_t size = 0; size < musSizes; ++size) {
            VLPathFinder::SelectSearch(musLayer, musArea, size);
            for (Corner& corner : mvecCorners) {
                for (const uint8_t place : kPlaces) {
                    const KXGeoPoint2D point = Dock(corner, place);
                    if (IsWalkable(point) && VLPathFinder::ObjectPositionAutorized(point)) corner.masks[size] |= place;
                }
            }
        }
    }

    // Whether the leg's line stays out of the grown obstacle at both docking points.
    static bool WrapsRound(const Corner& from, uint8_t fromPlace, const Corner& to, uint8_t toPlace,
                           const KXGeoVector2D& leg) {
        const Cone& start = from.cones[static_cast<size_t>(PlaceIndex(fromPlace))];
        const Cone& end = to.cones[static_cast<size_t>(PlaceIndex(toPlace))];
        return !start.HasInside(leg) && !start.HasInside(-leg) && !end.HasInside(leg) && !end.HasInside(-leg);
    }

    // The state bits a leg that IsReachableGrid passes with the switchable sectors off needs: those
    // that switch off each sector that alone blocks it.
    uint32_t Needs(const KXGeoPoint2D& from, const KXGeoPoint2D& to) const {
        const KXGeoVector2D& h = VLPathFinder::mCurrentHalfDiagonal;
        KXGeoBoundingBox2D reach;
        reach.Expand(from - h);
        reach.Expand(from + h);
        reach.Expand(to - h);
        reach.Expand(to + h);
        uint32_t needs = 0;
        for (const Switchable& switchable : mvecSwitchables) {
            if (!reach.IsIntersecting(switchable.mpSector->mbox)) continue;
            switchable.Switch(true);
            if (!VLPathFinder::IsReachableGrid(from, to)) needs |= Negation(switchable.mpSector->mulStateCondition);
            switchable.Switch(false);
        }
        return needs;
    }

    // The links from corner i to corner j.
    void Link(size_t i, size_t j) {
        const Corner& source = mvecCorners[i];
        const Corner& destination = mvecCorners[j];
        if (!source.turnsOut || !destination.turnsOut) return;
        std::vector<Leg> legs;
        for (uint16_t size = 0; size < musSizes; ++size) {
            if (source.masks[size] == 0 || destination.masks[size] == 0) continue;
            VLPathFinder::SelectSearch(musLayer, musArea, size);
            for (const uint8_t to : kPlaces) {
                if ((destination.masks[size] & to) == 0) continue;
                const KXGeoPoint2D end = Dock(destination, to);
                for (const uint8_t from : kPlaces) {
                    if ((source.masks[size] & from) == 0) continue;
                    const KXGeoPoint2D start = Dock(source, from);
                    if (!WrapsRound(source, from, destination, to, end - start)) continue;
                    if (!VLPathFinder::IsReachableGrid(start, end)) continue;
                    const uint32_t needs = source.condition | destination.condition | Needs(start, end);
                    if (!IsContradictory(needs)) legs.push_back({size, from, to, needs});
                }
            }
        }
        std::set<uint32_t> conditions;
        for (const Leg& leg : legs) conditions.insert(leg.needs);
        for (const uint32_t condition : conditions) AddLink(i, j, legs, condition);
    }

    // One link holding the legs that need no bit beyond the condition.
    void AddLink(size_t i, size_t j, const std::vector<Leg>& legs, uint32_t condition) {
        const Corner& source = mvecCorners[i];
        const Corner& destination = mvecCorners[j];
        PathGraph::Link link;
        link.source = {musLayer, musArea, source.obstacle, source.index};
        link.destination = {musLayer, musArea, destination.obstacle, destination.index};
        link.cost = (destination.position - source.position).Norm(1.0f);
        link.condition = condition;
        for (uint16_t size = 0; size < musSizes; ++size) {
            PathGraph::Configuration configuration;
            for (const uint8_t to : kPlaces) {
                uint8_t from = 0;
                for (const Leg& leg : legs)
                    if (leg.size == size && leg.to == to && (leg.needs & ~condition) == 0) from |= leg.from;
                if (from == 0) continue;
                configuration.arrivalPlaces |= to;
                configuration.sourcePlaces.push_back(from);
                configuration.destinationPlaces.push_back(to);
            }
            link.configurations.push_back(configuration.arrivalPlaces == 0 ? kClosed
                                                                           : mConfigurations.Add(configuration));
        }
        if (mvecLinks.size() <= i) mvecLinks.resize(mvecCorners.size());
        mvecLinks[i].push_back(static_cast<uint16_t>(std::min<size_t>(mGraph.links.size(), 0xFFFF)));
        mGraph.links.push_back(link);
    }

    // The nodes into the graph's area, by obstacle, with the links each is the source of.
    void WriteNodes() {
        PathGraph::Area& area = mGraph.layers[musLayer][musArea];
        area.assign(static_cast<size_t>(mMotion.mlistObstacles.GetSize()) + 1u, PathGraph::Obstacle());
        for (size_t c = 0; c < mvecCorners.size(); ++c) {
            const Corner& corner = mvecCorners[c];
            PathGraph::Node node;
            node.dockingMasks = corner.masks;
            node.position = ToVertex(corner.position);
            node.firstEdge = ToVertex(corner.firstEdge);
            node.secondEdge = ToVertex(corner.secondEdge);
            node.condition = corner.condition;
            if (c < mvecLinks.size()) node.links = mvecLinks[c];
            area[corner.obstacle].push_back(node);
        }
    }

    const uint16_t musLayer;
    const uint16_t musArea;
    const VLmotionArea& mMotion;
    const std::map<uint16_t, std::vector<VLLine*>>& mSectorLines;
    PathGraph& mGraph;
    ConfigurationTable& mConfigurations;
    const uint16_t musSizes;
    std::vector<Corner> mvecCorners;
    std::vector<Switchable> mvecSwitchables;
    std::vector<Segment> mvecWalls;
    // By corner, the links it is the source of, by their index in the graph.
    std::vector<std::vector<uint16_t>> mvecLinks;
};

// The motion lines of a layer by the sector they edge.
std::map<uint16_t, std::vector<VLLine*>> LinesBySector(const VLFastFindGrid& grid, uint16_t layer) {
    std::map<uint16_t, std::vector<VLLine*>> lines;
    const VLgridLayer* plane = grid.GetLayer(layer);
    if (plane == nullptr) return lines;
    for (VLLine* line : plane->mLines)
        if (const auto* motion = dynamic_cast<const VLMotionLine*>(line)) lines[motion->musMotionArea].push_back(line);
    return lines;
}

}  // namespace

bool CompilePathGraph(CompiledGraph& compiled, std::string& error) {
    compiled = CompiledGraph();
    PathGraph& graph = compiled.graph;
    for (int32_t i = 0; i < VLPathFinder::mListHalfDiagonals.GetSize(); ++i)
        graph.halfDiagonals.push_back({VLPathFinder::mListHalfDiagonals[i].x, VLPathFinder::mListHalfDiagonals[i].y});
    ConfigurationTable configurations(graph);
    const VLmotionLayers& layers = VLPathFinder::GetMoveLayers();
    graph.layers.resize(static_cast<size_t>(layers.GetSize()));
    compiled.segments.resize(static_cast<size_t>(layers.GetSize()));
    for (uint16_t l = 0; l < layers.GetSize(); ++l) {
        const KXArray<VLmotionArea*>& areas = *layers[l];
        graph.layers[l].resize(static_cast<size_t>(areas.GetSize()));
        compiled.segments[l].resize(static_cast<size_t>(areas.GetSize()));
        const std::map<uint16_t, std::vector<VLLine*>> lines =
            VLPathFinder::mlpFastFindGrid != nullptr ? LinesBySector(*VLPathFinder::mlpFastFindGrid, l)
                                                     : std::map<uint16_t, std::vector<VLLine*>>();
        for (uint16_t a = 0; a < areas.GetSize(); ++a) {
            AreaCompiler area(l, a, *areas[a], lines, graph, configurations);
            if (!area.Compile(compiled.segments[l][a], error)) return false;
        }
    }
    if (graph.configurations.size() > 0xFFFF) {
        error = "the path graph has more than 65535 link configurations";
        return false;
    }
    return true;
}

void MapSizeOf(const levelrecords::ProtoLevel& level, uint16_t& width, uint16_t& height) {
    int32_t x = 0;
    int32_t y = 0;
    auto take = [&](const levelrecords::Sector& sector) {
        for (const Vertex& vertex : sector.vertices) {
            x = std::max<int32_t>(x, vertex.x);
            y = std::max<int32_t>(y, vertex.y);
        }
    };
    for (const auto& areas : level.layers) {
        for (const levelrecords::MotionArea& area : areas) {
            take(area.sector);
            for (const levelrecords::MotionObstacle& obstacle : area.obstacles) take(obstacle.sector);
        }
    }
    width = static_cast<uint16_t>(std::min(x / 64 + 1, 1023));
    height = static_cast<uint16_t>(std::min(y / 64 + 1, 1023));
}

bool WriteLevelWithPathGraph(const std::string& path, levelrecords::ProtoLevel& level, std::string& error) {
    // The graph's sizes and areas, which the readers check against the motion part.
    PathGraph shape;
    shape.halfDiagonals = level.graph.halfDiagonals;
    for (const auto& areas : level.layers) shape.layers.push_back(PathGraph::Layer(areas.size()));
    level.graph = shape;
    if (!levelrecords::WriteProtoLevel(path, level, error)) return false;

    ProtoLevelLoader::Options options;
    MapSizeOf(level, options.width, options.height);
    CompiledGraph compiled;
    {
        ProtoLevelLoader loader(options);
        loader.Load(path);
        if (!CompilePathGraph(compiled, error)) return false;
    }
    level.graph = compiled.graph;
    for (size_t l = 0; l < level.layers.size() && l < compiled.segments.size(); ++l)
        for (size_t a = 0; a < level.layers[l].size() && a < compiled.segments[l].size(); ++a)
            level.layers[l][a].segments = compiled.segments[l][a];
    return levelrecords::WriteProtoLevel(path, level, error);
}

}  // namespace pathgraph
