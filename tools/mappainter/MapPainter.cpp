/*
 * Paints a picture of a level, seen from above with raised things shifted up the screen, as RGB565
 * pixels, and can shrink such a picture by averaging. A Painter serves one PaintMap call: it lays
 * the ground, then what stands on it, then the light, each step painting over the shared canvas.
 * Steps also pass data forward: the masks and distances from the walkable ground place walls and
 * bushes, the stream mask darkens wall faces, and the list of lamps feeds the final grading. The
 * order of calls in Paint is therefore part of the logic.
 */
#include "tools/mappainter/MapPainter.h"

#include <algorithm>

#include "tools/mappainter/GroundTextures.h"
#include "tools/mappainter/PaintCanvas.h"

namespace mappainter {

namespace {

using namespace levelrecords;

// The walls round the walkable areas: their thickness and the height of their face.
constexpr uint16_t kWallThickness = 24;
// Walls turns this many rows above a wall's lower edge into its face, so the face is cut from the
// wall's thickness and not added to it.
constexpr int32_t kWallFace = 6;
// A gate's posts: their side and height; the height of a lantern's post.
constexpr float kPostSide = 10.0f;
constexpr float kPostHeight = 14.0f;
constexpr int32_t kLanternHeight = 28;
// The width of a well's rim.
constexpr float kRimWidth = 9.0f;
// The door kinds (LevelSource.h): the building doors and the gate.
constexpr uint8_t kBuildingDoor = 1;
// The two building kinds get a door leaf in DrawBuilding, the gate kind is drawn by Gates. The
// passages of all kinds listed on a farm entry are still opened by Walkable.
constexpr uint8_t kHouseDoor = 2;
constexpr uint8_t kGateDoor = 3;

// Keeps the order of the vertices, on which the edge walks and the winding test in Faces depend.
std::vector<Point> ToPoints(const std::vector<Vertex>& vertices) {
    std::vector<Point> points;
    points.reserve(vertices.size());
    for (const Vertex& v : vertices) points.push_back({static_cast<float>(v.x), static_cast<float>(v.y)});
    return points;
}

struct Box {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// An empty list gives a box of zeros, so its sides are 0 and not some huge negative span.
Box BoxOf(const std::vector<Point>& points) {
    Box box;
    if (points.empty()) return box;
    box = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    return box;
}

// The mean of the corners, not the centre of the area: extra corners on one side pull it that way.
// An empty list divides by 1 instead of 0.
Point Centre(const std::vector<Point>& points) {
    Point c;
    for (const Point& p : points) {
        c.x += p.x;
        c.y += p.y;
    }
    const float n = points.empty() ? 1.0f : static_cast<float>(points.size());
    return {c.x / n, c.y / n};
}

// Counts how often a ray from the point toward larger x crosses an edge; an odd count means
// inside. With no corners the loop does not run and the answer is false.
bool Contains(const std::vector<Point>& polygon, Point p) {
    bool inside = false;
    const size_t n = polygon.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // The first test holds only when the edge's ends lie on different sides of the ray, so b.y
        // - a.y cannot be zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

// The distance from a point to the polygon's edges.
float EdgeDistance(const std::vector<Point>& polygon, float x, float y) {
    float best = 1e9f;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % n];
        const float dx = b.x - a.x, dy = b.y - a.y;
        const float length2 = dx * dx + dy * dy;
        // The point's projection on the edge, 0 at a and 1 at b. An edge of no length keeps t at 0
        // and is measured as a point.
        float t = length2 > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / length2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const float ex = x - a.x - t * dx, ey = y - a.y - t * dy;
        // Squared distances are compared, so one root at the end is enough.
        best = std::min(best, ex * ex + ey * ey);
    }
    return Canvas::SquareRoot(best);
}

// A prism to draw: corners on the ground with their bottom and top heights.
struct Prism {
    // Project makes the outlines from these corners index by index, so their order round the prism
    // matters but their direction does not.
    std::vector<SightObstacle::Corner> corners;
    Surface top = Surface::Flagstones;
    Surface face = Surface::Masonry;
};

// Keeps references to the level and the mission, which must outlive it, and is meant to paint
// once: a second Paint would append the lamps again.
class Painter {
public:
    Painter(const ProtoLevel& level, const Mission& mission, uint16_t width, uint16_t height, uint32_t ambiance)
        : mLevel(level), mMission(mission), mAmbiance(ambiance), mCanvas(width, height), mNoise(Seed(level, mission)),
          mWidth(mCanvas.Width()), mHeight(mCanvas.Height()),
          mWalk(static_cast<size_t>(mWidth) * mHeight, 0), mOpen(static_cast<size_t>(mWidth) * mHeight, 0),
          mWater(static_cast<size_t>(mWidth) * mHeight, 0) {}

    // The ground steps come first and may overlap freely. Streams has to run before Bushes and
    // Walls, which read mWater, and Walkable before anything that reads the masks. Lanterns stand
    // on top of the buildings' pixels, and Grade comes last because it changes the colours of the
    // finished picture.
    std::vector<uint16_t> Paint() {
        Country();
        Walkable();
        Materials();
        Passages();
        Paths();
        Ruts();
        Streams();
        Walls();
        Bushes();
        Obstacles();
        Blocks();
        Stairs();
        Landings();
        Gates();
        Buildings();
        Lanterns();
        Grade();
        return mCanvas.ToRGB565();
    }

private:
    // Hashes a stamp and the map's name, so the same level gives the same picture each time. The
    // ambiance is left out on purpose of the hash: the day, night and fog pictures of a level
    // share one pattern of stones and grass.
    static uint32_t Seed(const ProtoLevel& level, const Mission& mission) {
        // A level without a block lends the stamp of the mission's header instead.
        uint32_t seed = 2166136261u ^ (level.hasBlock ? level.block.stamp : mission.header.stamp);
        for (const char c : mission.header.mapName) seed = (seed ^ static_cast<uint8_t>(c)) * 16777619u;
        return seed;
    }
    // Does no bounds check; a caller with a point that may lie off the map must ask Inside first.
    size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * mWidth + x; }
    Colour Tex(Surface surface, int32_t x, int32_t y) const { return Texture(surface, x, y, mNoise); }
    Surface DefaultGround() const {
        return SurfaceOfMaterial(mLevel.hasBlock ? mLevel.block.defaultMaterial : 0);
    }
    // Multiplies what is already painted, so calling it twice on a pixel darkens it twice. Points
    // off the map are ignored.
    void Darken(int32_t x, int32_t y, float k) {
        if (mCanvas.Inside(x, y)) mCanvas.At(x, y) = Scale(mCanvas.At(x, y), k);
    }

    // The meadow everywhere.
    void Country() {
        mCanvas.FillRect(0, 0, mWidth, mHeight, [this](int32_t x, int32_t y) { mCanvas.At(x, y) = Tex(Surface::Meadow, x, y); });
    }

    // The ground layer's walkable areas in the default ground, and the doors' passages open
    // through the walls.
    void Walkable() {
        // Writes the masks without a bounds check and so counts on FillPolygon to call back for
        // canvas pixels only.
        const auto mark = [this](const std::vector<Vertex>& vertices, std::vector<uint8_t>& mask) {
            mCanvas.FillPolygon(ToPoints(vertices), [&](int32_t x, int32_t y) { mask[Index(x, y)] = 1; });
        };
        // Only layer 0 is the ground; the areas of higher layers do not open the walls.
        if (!mLevel.layers.empty()) {
            for (const MotionArea& area : mLevel.layers[0]) mark(area.sector.vertices, mWalk);
        }
        for (const FarmEntry& entry : mLevel.farm)
            for (const Door& door : entry.doors) mark(door.sector.vertices, mOpen);
        // Walkable ground and passages count as one open region here, so no worn edge appears
        // where a passage meets the yard.
        std::vector<uint8_t> outside(mWalk.size());
        for (size_t i = 0; i < mWalk.size(); ++i) outside[i] = mWalk[i] == 0 && mOpen[i] == 0;
        mInside = DistanceTo(outside, mWidth, mHeight, 8);
        std::vector<uint8_t> open(mWalk.size());
        for (size_t i = 0; i < mWalk.size(); ++i) open[i] = mWalk[i] != 0 || mOpen[i] != 0;
        // The same region, now as the target, measured from the other side. The limit of 24 + 8 =
        // 32 covers the wall's thickness and the clearance that Bushes asks for.
        mOutside = DistanceTo(open, mWidth, mHeight, kWallThickness + 8);
        const Surface ground = DefaultGround();
        for (int32_t y = 0; y < mHeight; ++y) {
            for (int32_t x = 0; x < mWidth; ++x) {
                if (mWalk[Index(x, y)] == 0 && mOpen[Index(x, y)] == 0) continue;
                Colour c = Tex(ground, x, y);
                // The edge: the ground worn darker along the walls.
                const uint16_t d = mInside[Index(x, y)];
                // A pixel at distance 1 keeps 0.78 of its light, one at distance 4 keeps 0.96, and
                // from 5 on the ground is unchanged.
                if (d <= 4) c = Scale(c, 0.72f + 0.06f * static_cast<float>(d));
                mCanvas.At(x, y) = c;
            }
        }
    }

    // Fills the polygon with a surface, its border ragged by the noise over `ragged` pixels.
    void Patch(const std::vector<Point>& polygon, Surface surface, float ragged) {
        // A skipped pixel keeps what was painted before, so the ragged border shows the older
        // ground and not a blend.
        mCanvas.FillPolygon(polygon, [&](int32_t x, int32_t y) {
            if (ragged > 0.0f) {
                const float d = EdgeDistance(polygon, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // With a border of 4, a pixel 1 from the edge and a noise of 0.5 is skipped, since
                // 2 > 1. Deeper pixels need a higher noise, so the gaps thin out inward.
                if (d < ragged && mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 3.0f, 200) * ragged > d)
                    return;
            }
            mCanvas.At(x, y) = Tex(surface, x, y);
        });
    }

    // The ground's material sectors.
    void Materials() {
        const uint32_t fallback = mLevel.hasBlock ? mLevel.block.defaultMaterial : 0;
        for (const uint16_t index : mLevel.groundMaterials) {
            // An index past the end of the material list is passed over, so one bad sector does
            // not stop the rest.
            if (index >= mLevel.materials.size()) continue;
            const Material& material = mLevel.materials[index];
            // SurfaceOfMaterial would turn a kind above 8 into earth, so the level's default is
            // put in its place first.
            Patch(ToPoints(material.sector.vertices), SurfaceOfMaterial(material.kind > 8 ? fallback : material.kind), 4.0f);
        }
    }

    // Gravel in the doors' passages and round the beam-me slots that stand on gravel.
    void Passages() {
        for (const FarmEntry& entry : mLevel.farm)
            for (const Door& door : entry.doors) Patch(ToPoints(door.sector.vertices), Surface::Gravel, 3.0f);
        for (const BeamMe& slot : mMission.beamMes) {
            // Kind 8 means gravel for a slot, while SurfaceOfMaterial reads 8 as a hole; the two
            // numberings must not be mixed.
            if (slot.material != 8) continue;
            const float cx = slot.x, cy = slot.y;
            mCanvas.FillSegment({cx - 6.0f, cy}, {cx + 6.0f, cy}, 20.0f, [&](int32_t x, int32_t y, float d) {
                // Everything up to 14 pixels from the short line is gravel, and the noise moves
                // the rim between 14 and 20. The radius of 20 given to FillSegment is the upper
                // end of that range.
                if (d > 14.0f + mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 4.0f, 201) * 6.0f) return;
                mCanvas.At(x, y) = Tex(Surface::Gravel, x, y);
            });
        }
    }

    // The trodden tracks of the walkers' patrol paths (those no cart drives): the ground worn
    // smoother and paler along them, on the walkable ground only.
    void Paths() {
        // Marks the paths that a cart drives. A cart with a path index past the end marks nothing,
        // and Ruts passes over it as well.
        std::vector<bool> carts(mMission.paths.size(), false);
        for (const MovingScenery& cart : mMission.carts)
            if (cart.path < carts.size()) carts[cart.path] = true;
        for (size_t path = 0; path < mMission.paths.size(); ++path) {
            if (carts[path]) continue;
            const std::vector<Waypoint>& waypoints = mMission.paths[path].waypoints;
            for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
                const Point a{static_cast<float>(waypoints[i].point.x), static_cast<float>(waypoints[i].point.y)};
                const Point b{static_cast<float>(waypoints[i + 1].point.x), static_cast<float>(waypoints[i + 1].point.y)};
                mCanvas.FillSegment(a, b, 12.0f, [&](int32_t x, int32_t y, float d) {
                    // Keeps the track off walls and country where a path's straight line cuts a
                    // corner. Door passages outside the walkable areas are left out too.
                    if (mWalk[Index(x, y)] == 0) return;
                    const float edge = 6.0f + mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 5.0f, 205) * 6.0f;
                    if (d > edge) return;
                    // The wear rises over the outer 3 pixels to a half: with an edge at 9, a pixel
                    // at 7.5 gets 0.25 and one at 6 or nearer gets 0.5. The ground below keeps
                    // showing through.
                    const float wear = std::min(1.0f, (edge - d) / 3.0f) * 0.5f;
                    mCanvas.At(x, y) = Mix(mCanvas.At(x, y), Shade(Hex(0xA08462), (mNoise.Hash(x, y, 206) - 0.5f) * 12.0f), wear);
                });
            }
        }
    }

    // The ruts of the carts: two dark lines along their patrol paths.
    void Ruts() {
        for (const MovingScenery& cart : mMission.carts) {
            if (cart.path >= mMission.paths.size()) continue;
            const std::vector<Point> footprint = ToPoints(cart.footprint.vertices);
            const Box box = BoxOf(footprint);
            // The ruts lie 0.4 of the footprint's width to each side: a cart 40 wide leaves them
            // 16 from its path. Narrow carts get at least 4, so the two lines do not merge.
            const float half = std::max(4.0f, (box.right - box.left) * 0.4f);
            const std::vector<Waypoint>& waypoints = mMission.paths[cart.path].waypoints;
            for (size_t i = 0; i + 1 < waypoints.size(); ++i) {
                const Point a{static_cast<float>(waypoints[i].point.x), static_cast<float>(waypoints[i].point.y)};
                const Point b{static_cast<float>(waypoints[i + 1].point.x), static_cast<float>(waypoints[i + 1].point.y)};
                const float dx = b.x - a.x, dy = b.y - a.y;
                const float length = Canvas::SquareRoot(dx * dx + dy * dy);
                // Two waypoints at the same place give no direction, and the division below would
                // fail.
                if (length <= 0.0f) continue;
                // The segment's direction turned by a right angle and stretched to half the
                // track's width.
                const float px = -dy / length * half, py = dx / length * half;
                for (const float side : {-1.0f, 1.0f}) {
                    mCanvas.FillSegment({a.x + px * side, a.y + py * side}, {b.x + px * side, b.y + py * side}, 1.6f,
                                        [&](int32_t x, int32_t y, float) { Darken(x, y, 0.72f); });
                }
            }
        }
    }

    // A stream along every water animation: between the ends of its mask line (or 32 pixels each
    // side of its point), the whole height of the map, winding a little, with wet banks.
    void Streams() {
        for (const SceneryAnimation& animation : mLevel.animations) {
            if (animation.sprite.script != "water") continue;
            float left = static_cast<float>(animation.sprite.x) - 32.0f;
            float right = static_cast<float>(animation.sprite.x) + 32.0f;
            // Only the x of the first and last mask points is used; with fewer than two the
            // default of 32 to each side stays.
            if (animation.mask.size() >= 2) {
                left = animation.mask.front().first;
                right = animation.mask.back().first;
            }
            const float middle = (left + right) * 0.5f;
            // The minimum also covers a mask line drawn from right to left, whose width comes out
            // negative.
            const float span = std::max(8.0f, right - left);
            for (int32_t y = 0; y < mHeight; ++y) {
                const float fy = static_cast<float>(y);
                // The noise is read along y only, so centre and widths change smoothly from row to
                // row and the banks stay connected.
                const float centre = middle + (mNoise.Smooth(fy, 0.0f, 90.0f, 210) - 0.5f) * span * 0.3f;
                // Half the water's width. For a span of 64 and a noise of 0.5 it is 17.9, and the
                // bank then ends at 17.9 + 5 + 2 = 24.9 from the centre.
                const float water = span * 0.28f + (mNoise.Smooth(fy, 0.0f, 23.0f, 211) - 0.5f) * 6.0f;
                const float bank = water + 5.0f + mNoise.Smooth(fy, 0.0f, 9.0f, 212) * 4.0f;
                const int32_t x0 = static_cast<int32_t>(centre - bank - 1.0f);
                const int32_t x1 = static_cast<int32_t>(centre + bank + 1.0f);
                // The canvas and the mask are written directly here, so the range is cut to the
                // map first.
                for (int32_t x = std::max(0, x0); x <= std::min(mWidth - 1, x1); ++x) {
                    const float d = static_cast<float>(x) + 0.5f - centre;
                    const float a = d < 0.0f ? -d : d;
                    if (a <= water) {
                        Colour c = Tex(Surface::Water, x, y);
                        // Shallower and lighter near the banks.
                        if (water - a < 3.0f) c = Mix(c, Hex(0x5A7A74), 0.5f);
                        mCanvas.At(x, y) = c;
                        // Kept for Walls and Bushes, which run later. Only the water is marked,
                        // not its banks.
                        mWater[Index(x, y)] = 1;
                    } else if (a <= bank) {
                        Colour c = Mix(Tex(Surface::Earth, x, y), Hex(0x4A3A28), 0.55f);
                        if (a - water < 1.5f) c = Scale(c, 0.7f);
                        mCanvas.At(x, y) = c;
                    }
                }
            }
        }
    }

    // Bushes scattered over the country, clear of the walls by 40 pixels: dark clumps, lit from
    // the top left, with their shadows.
    void Bushes() {
        // The country is divided into cells of this size with at most one bush each, which spreads
        // the bushes without comparing them with one another.
        const int32_t cell = 56;
        for (int32_t cy = 0; cy * cell < mHeight; ++cy) {
            for (int32_t cx = 0; cx * cell < mWidth; ++cx) {
                if (mNoise.Hash(cx, cy, 260) > 0.3f) continue;
                // The middle stays between 0.2 and 0.8 of the cell, so bushes of neighbouring
                // cells do not start at the same spot.
                const float px = (static_cast<float>(cx) + 0.2f + mNoise.Hash(cx, cy, 261) * 0.6f) * cell;
                const float py = (static_cast<float>(cy) + 0.2f + mNoise.Hash(cx, cy, 262) * 0.6f) * cell;
                const float radius = 6.0f + mNoise.Hash(cx, cy, 263) * 8.0f;
                const int32_t ix = static_cast<int32_t>(px), iy = static_cast<int32_t>(py);
                // The middle itself must lie on the map, at least 32 from the open ground and off
                // the water; the index is only valid after the Inside test.
                if (!mCanvas.Inside(ix, iy) || mOutside[Index(ix, iy)] < kWallThickness + 8 + 0 ||
                    mWater[Index(ix, iy)] != 0)
                    continue;
                bool clear = true;
                // Tests a ring of points round the bush as well: at a radius of 10 they lie 26
                // pixels away. Points off the map are not held against it, so bushes may stand at
                // the map's border.
                for (int32_t k = -1; k <= 1 && clear; ++k)
                    for (int32_t j = -1; j <= 1 && clear; ++j) {
                        const int32_t sx = ix + j * static_cast<int32_t>(radius + 16.0f);
                        const int32_t sy = iy + k * static_cast<int32_t>(radius + 16.0f);
                        if (mCanvas.Inside(sx, sy) && (mOutside[Index(sx, sy)] < kWallThickness + 8 || mWater[Index(sx, sy)] != 0))
                            clear = false;
                    }
                if (!clear) continue;
                mCanvas.FillSegment({px + radius * 0.5f, py + radius * 0.35f}, {px + radius * 0.9f, py + radius * 0.5f},
                                    radius, [&](int32_t x, int32_t y, float) { Darken(x, y, 0.8f); });
                mCanvas.FillSegment({px, py}, {px, py}, radius + 2.0f, [&](int32_t x, int32_t y, float d) {
                    // The noise moves the outline 2 pixels in or out of the radius, which is why
                    // the segment is filled to radius + 2.
                    const float edge = radius - 2.0f + mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 3.0f, 264) * 4.0f;
                    if (d > edge) return;
                    Colour c = Tex(Surface::Bush, x, y);
                    const float lx = static_cast<float>(x) - px, ly = static_cast<float>(y) - py;
                    // The light falls off along the diagonal: at a radius of 10, the point 5 left
                    // and 5 above the middle gains 14, the opposite one loses 14.
                    c = Shade(c, -(lx + ly) / radius * 14.0f);
                    if (edge - d < 1.2f) c = Scale(c, 0.7f);
                    mCanvas.At(x, y) = c;
                });
            }
        }
    }

    // Works from the masks and not from colours, so the answer is the same before and after a
    // pixel is painted, and Walls may ask about neighbours in any state. Off the map there is no
    // wall. It needs the distances that Walkable fills.
    bool IsWall(int32_t x, int32_t y) const {
        if (!mCanvas.Inside(x, y)) return false;
        const size_t i = Index(x, y);
        return mWalk[i] == 0 && mOpen[i] == 0 && mOutside[i] > 0 && mOutside[i] <= kWallThickness;
    }

    // Stone walls round the walkable areas: the top in capstones, the face toward the viewer in
    // courses, a shadow below and to the right.
    void Walls() {
        for (int32_t y = 0; y < mHeight; ++y) {
            for (int32_t x = 0; x < mWidth; ++x) {
                if (!IsWall(x, y)) {
                    // The walls' shadow on the ground south and east of them.
                    if (IsWall(x, y - 1) || IsWall(x, y - 2)) Darken(x, y, 0.62f);
                    else if (IsWall(x, y - 3) || IsWall(x - 2, y)) Darken(x, y, 0.8f);
                    continue;
                }
                // Counts the steps down to the first pixel that is no wall, giving up at 7. For a
                // wall whose lowest row is 100, row 100 gives 1, row 95 gives 6 and row 94 gives
                // 7.
                int32_t below = 1;
                while (below <= kWallFace && IsWall(x, y + below)) ++below;
                // A row with fewer than 7 steps to the wall's lower edge belongs to the face, the
                // rows above it to the top.
                const bool face = below <= kWallFace;
                Colour c;
                if (face) {
                    c = Scale(Tex(Surface::Masonry, x, y), 0.82f);
                    // Streams ran before and marked its water under the wall; the top covers the
                    // stream, and the face shows an opening where it passes.
                    if (mWater[Index(x, y)] != 0) c = Hex(0x16181E);  // the culvert's mouth
                } else {
                    c = Shade(Tex(Surface::Flagstones, x, y), 6.0f);
                    if (!IsWall(x, y - 1) || !IsWall(x - 1, y) || !IsWall(x + 1, y)) c = Scale(c, 0.6f);
                    else if (face) c = Scale(c, 0.9f);
                }
                // The lowest row of the face, dark where the wall meets the ground.
                if (face && below == 1) c = Scale(c, 0.55f);
                // The last row of the top, just above the face, catches the light: in the example
                // above that is row 94, as row 101 is free.
                if (!face && y + below < mHeight && below == kWallFace + 1 && !IsWall(x, y + below)) c = Shade(c, 14.0f);
                mCanvas.At(x, y) = c;
            }
        }
    }

    // A prism: its shadow, its faces toward the viewer and its top.
    struct Projected {
        // The three outlines have the same number of points, and an index means the same corner in
        // each.
        std::vector<Point> top;
        std::vector<Point> bottom;
        std::vector<Point> footprint;
    };
    // A height moves a point straight up the screen by as many pixels, so a corner at y = 200 with
    // a top of 30 is drawn at 170. The footprint keeps the ground position for shadows and facing.
    static Projected Project(const Prism& prism) {
        Projected p;
        for (const SightObstacle::Corner& c : prism.corners) {
            p.top.push_back({c.x, c.y - c.top});
            p.bottom.push_back({c.x, c.y - c.bottom});
            p.footprint.push_back({c.x, c.y});
        }
        return p;
    }
    // Has to be drawn before the prism itself, which then covers the part of the shadow under it.
    void Shadow(const Prism& prism) {
        const Projected p = Project(prism);
        float height = 0.0f;
        for (const SightObstacle::Corner& c : prism.corners) height = std::max(height, c.top);
        std::vector<Point> shadow = p.footprint;
        // A height of 50 moves the footprint 15 to the right and 6 down; from 80 on the shadow
        // grows no longer.
        const float shift = std::min(24.0f, height * 0.3f);
        for (Point& s : shadow) {
            s.x += shift;
            s.y += shift * 0.4f;
        }
        mCanvas.FillPolygon(shadow, [&](int32_t x, int32_t y) { Darken(x, y, 0.66f); });
    }
    // The faces of the prism turned toward the viewer, each shaded by its facing.
    template <typename FaceShader>
    void Faces(const Prism& prism, FaceShader shade) {
        // The shader is called per pixel with the depth below the face's top edge and the face's
        // light, so a caller can add beams or bark without knowing the geometry.
        const Projected p = Project(prism);
        const size_t n = p.footprint.size();
        // Twice the signed area of the footprint. Its sign gives the direction of turning, so
        // corners may be listed either way round. A square listed top left, top right, bottom
        // right, bottom left comes out positive.
        float area = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const Point& a = p.footprint[i];
            const Point& b = p.footprint[(i + 1) % n];
            area += a.x * b.y - b.x * a.y;
        }
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const float dx = p.footprint[j].x - p.footprint[i].x, dy = p.footprint[j].y - p.footprint[i].y;
            // The outward normal: (dy, -dx) for a polygon turning clockwise on the screen.
            float nx = dy, ny = -dx;
            if (area < 0.0f) {
                nx = -nx;
                ny = -ny;
            }
            // Faces turned up the screen are hidden behind the prism. The test also drops edges of
            // no length, so the division by the length below is sound.
            if (ny <= 0.0f) continue;
            const float length = Canvas::SquareRoot(nx * nx + ny * ny);
            // A face turned straight down the screen gets 0.78; one turned half to the right gets
            // about 0.7, one turned half to the left about 0.86.
            const float light = 0.78f - 0.12f * (nx / length);
            const std::vector<Point> quad = {p.top[i], p.top[j], p.bottom[j], p.bottom[i]};
            const Point topLeft = p.top[i], topRight = p.top[j];
            mCanvas.FillPolygon(quad, [&](int32_t x, int32_t y) {
                // How far below the face's top edge the pixel lies.
                const float t = topRight.x != topLeft.x ? (static_cast<float>(x) - topLeft.x) / (topRight.x - topLeft.x) : 0.0f;
                // The top edge may slope when its corners differ in height, so the depth is
                // measured from the edge's height at this x. The clamp keeps pixels just beside
                // the edge from running past its ends.
                const float edge = topLeft.y + (topRight.y - topLeft.y) * std::clamp(t, 0.0f, 1.0f);
                shade(x, y, static_cast<float>(y) + 0.5f - edge, light);
            });
        }
    }
    // Darkens along every edge, including the one from the last corner back to the first.
    void Outline(const std::vector<Point>& polygon, float k) {
        for (size_t i = 0; i < polygon.size(); ++i) {
            mCanvas.FillSegment(polygon[i], polygon[(i + 1) % polygon.size()], 0.75f,
                                [&](int32_t x, int32_t y, float) { Darken(x, y, k); });
        }
    }
    // Draws no shadow; the caller does that. The top is painted after the faces and the outline
    // after both, so each cleans the edge of the one before.
    void DrawPrism(const Prism& prism) {
        Faces(prism, [&](int32_t x, int32_t y, float depth, float light) {
            Colour c = Scale(Tex(prism.face, x, y), light);
            // A thin bright line where the face meets the top, which separates the two when their
            // colours are close.
            if (depth < 1.5f) c = Shade(c, 18.0f);
            mCanvas.At(x, y) = c;
        });
        const Projected p = Project(prism);
        mCanvas.FillPolygon(p.top, [&](int32_t x, int32_t y) { mCanvas.At(x, y) = Tex(prism.top, x, y); });
        Outline(p.top, 0.55f);
    }

    // The top follows the obstacle's material and the face is wood for kind 1, stone for all
    // others. Callers may replace either before drawing.
    static Prism PrismOf(const SightObstacle& obstacle) {
        Prism prism;
        prism.corners = obstacle.corners;
        prism.top = SurfaceOfMaterial(obstacle.material);
        prism.face = obstacle.material == 1 ? Surface::Timber : Surface::Masonry;
        return prism;
    }

    // Looks through the patches of the level and of the mission alike; one inside the footprint is
    // enough. Obstacles takes such an obstacle for a well.
    bool HoldsPatch(const std::vector<Point>& footprint) const {
        // The namespace is spelled out because the member function Patch hides the record of the
        // same name inside this class.
        for (const levelrecords::Patch& patch : mLevel.patches)
            if (Contains(footprint, {static_cast<float>(patch.position.x), static_cast<float>(patch.position.y)})) return true;
        for (const levelrecords::Patch& patch : mMission.patches)
            if (Contains(footprint, {static_cast<float>(patch.position.x), static_cast<float>(patch.position.y)})) return true;
        return false;
    }
    // True when a mask with type bit 0x2 lists the obstacle's index. The index refers to the
    // level's own order, so the sorted position in Obstacles must not be passed here.
    bool UnderRail(size_t obstacle) const {
        for (const PlacedMask& mask : mLevel.masks)
            for (const uint16_t index : mask.mask.obstacles)
                if (index == obstacle && (mask.mask.type & 0x2) != 0) return true;
        return false;
    }

    // A raised floor: boards on top (the material lying on it), the space under it dark between
    // posts, a beam along its front edge and, under a projectile mask, a rail.
    void DrawFloor(const SightObstacle& obstacle, bool rail) {
        Prism prism = PrismOf(obstacle);
        // The first material on the floor decides the boards; without one, or with an index past
        // the end, the obstacle's own material stays.
        if (!obstacle.materials.empty() && obstacle.materials[0] < mLevel.materials.size())
            prism.top = SurfaceOfMaterial(mLevel.materials[obstacle.materials[0]].kind);
        const Projected p = Project(prism);
        Faces(prism, [&](int32_t x, int32_t y, float depth, float light) {
            Colour c = Mix(Hex(0x2A2118), Hex(0x3C2E20), mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 8.0f, 220));
            // Posts every 60 pixels, and the beam under the floor's edge.
            const int32_t post = (x + 3) % 60;
            // The first 7 pixels below the edge are the beam. Under it, posts 7 wide repeat by x:
            // those round x = 60 cover 57 to 63, their two outer columns darker.
            if (depth < 7.0f) c = Scale(Tex(Surface::Timber, x, y), light + 0.1f);
            else if (post < 7) c = Scale(Tex(Surface::Timber, x, y), post == 0 || post == 6 ? light * 0.6f : light);
            // Hay and barrels in the dark: a few lighter strands.
            else if (mNoise.Hash(x / 2, y, 221) > 0.97f) c = Hex(0x6A5A30);
            mCanvas.At(x, y) = c;
        });
        mCanvas.FillPolygon(p.top, [&](int32_t x, int32_t y) { mCanvas.At(x, y) = Tex(prism.top, x, y); });
        Outline(p.top, 0.5f);
        // The front edge: a light beam along the top's edges toward the viewer.
        const size_t n = p.top.size();
        for (size_t i = 0; i < n; ++i) {
            const Point a = p.top[i], b = p.top[(i + 1) % n];
            const Point fa = p.footprint[i], fb = p.footprint[(i + 1) % n];
            const Point c = Centre(p.footprint);
            const Point mid{(fa.x + fb.x) * 0.5f, (fa.y + fb.y) * 0.5f};
            // Keeps only the edges on the lower side of the footprint that run more across than
            // down the screen. The test uses the footprint, since a sloping top could move the
            // middle.
            if (mid.y <= c.y || (fb.x - fa.x) * (fb.x - fa.x) < (fb.y - fa.y) * (fb.y - fa.y)) continue;
            mCanvas.FillSegment({a.x, a.y - 1.0f}, {b.x, b.y - 1.0f}, 1.5f,
                                [&](int32_t x, int32_t y, float) { mCanvas.At(x, y) = Shade(Tex(Surface::Timber, x, y), 40.0f); });
            if (!rail) continue;
            // The rail: posts every 24 pixels, 14 high, and the hand rail on them.
            const float length = Canvas::SquareRoot((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            // An edge 100 long gets 4 spaces and so 5 posts, both ends included. The minimum of 1
            // keeps the division by the number of posts valid for short edges.
            const int32_t posts = std::max(1, static_cast<int32_t>(length / 24.0f));
            for (int32_t k = 0; k <= posts; ++k) {
                const float t = static_cast<float>(k) / static_cast<float>(posts);
                // The foot stands 2 above the edge and the post is 12 high, so its end meets the
                // hand rail at 14.
                const Point foot{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t - 2.0f};
                mCanvas.FillSegment(foot, {foot.x, foot.y - 12.0f}, 1.3f, [&](int32_t x, int32_t y, float d) {
                    mCanvas.At(x, y) = Scale(Tex(Surface::Timber, x, y), d < 0.7f ? 1.25f : 0.8f);
                });
            }
            mCanvas.FillSegment({a.x, a.y - 14.0f}, {b.x, b.y - 14.0f}, 1.4f, [&](int32_t x, int32_t y, float d) {
                mCanvas.At(x, y) = Shade(Tex(Surface::Timber, x, y), d < 0.6f ? 30.0f : 0.0f);
            });
            // A darkened line just under the hand rail, moved 2 to the right as the other shadows
            // are.
            mCanvas.FillSegment({a.x + 2.0f, a.y - 11.0f}, {b.x + 2.0f, b.y - 11.0f}, 1.0f,
                                [&](int32_t x, int32_t y, float) { Darken(x, y, 0.75f); });
        }
    }

    // A well: the prism in stone, its top a rim round the dark water.
    void DrawWell(const SightObstacle& obstacle) {
        Prism prism = PrismOf(obstacle);
        // The rim is stone whatever the obstacle's material says.
        prism.top = Surface::Flagstones;
        DrawPrism(prism);
        const Projected p = Project(prism);
        const Box box = BoxOf(p.top);
        const float side = std::min(box.right - box.left, box.bottom - box.top);
        // Shrinks the top toward its middle so that the rim is 9 wide on the shorter side: a top
        // 60 across gives 1 - 18 / 60 = 0.7 and a hole of 42. A small top uses half its size
        // instead.
        const float k = side > 2.0f * kRimWidth + 2.0f ? 1.0f - 2.0f * kRimWidth / side : 0.5f;
        const Point c = Centre(p.top);
        std::vector<Point> hole;
        for (const Point& q : p.top) hole.push_back({c.x + (q.x - c.x) * k, c.y + (q.y - c.y) * k});
        const Box inner = BoxOf(hole);
        mCanvas.FillPolygon(hole, [&](int32_t x, int32_t y) {
            // Measured from the hole's highest point, so the far wall fills the first 8 rows at
            // most: its light goes from 0.55 at the top to 0.27 in row 7.
            const float down = static_cast<float>(y) - inner.top;
            Colour colour;
            if (down < 8.0f) {
                // The shaft's far wall, darker as it goes down.
                colour = Scale(Tex(Surface::Masonry, x, y), 0.55f - down * 0.04f);
            } else {
                colour = Mix(Hex(0x0E1620), Hex(0x25405A), mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 6.0f, 230));
                // A glint on the water here and there.
                if (mNoise.Hash(x / 3, y, 231) > 0.985f) colour = Mix(colour, Hex(0x6A90B0), 0.6f);
            }
            mCanvas.At(x, y) = colour;
        });
        Outline(hole, 0.45f);
    }

    // A tall wooden obstacle: a sawn trunk, bark on its faces and the rings on its top.
    void DrawTrunk(const SightObstacle& obstacle) {
        Prism prism = PrismOf(obstacle);
        Faces(prism, [&](int32_t x, int32_t y, float depth, float light) {
            Colour c = Scale(Tex(Surface::Timber, x, y), light * 0.85f);
            // Dividing y by 4 stretches each mark over four pixels down the trunk.
            if (mNoise.Hash(x, y / 4, 280) > 0.85f) c = Scale(c, 0.7f);  // the bark's furrows
            if (depth < 1.5f) c = Shade(c, 14.0f);
            mCanvas.At(x, y) = c;
        });
        const Projected p = Project(prism);
        const Point c = Centre(p.top);
        mCanvas.FillPolygon(p.top, [&](int32_t x, int32_t y) {
            const float dx = static_cast<float>(x) + 0.5f - c.x, dy = static_cast<float>(y) + 0.5f - c.y;
            // Whole pixels from the middle, shifted by up to 2 through the noise so the rings are
            // not perfect circles; each fourth one is dark.
            const int32_t ring = static_cast<int32_t>(Canvas::SquareRoot(dx * dx + dy * dy) +
                                                      mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 6.0f, 281) * 2.0f);
            mCanvas.At(x, y) = ring % 4 == 0 ? Hex(0x8A6438) : Hex(0xC09660);
        });
        Outline(p.top, 0.5f);
    }

    // Draws in two passes over one order. All shadows come first, so no obstacle's shadow falls on
    // the picture of another; then the obstacles themselves, the ones lower on the screen over
    // those behind them.
    void Obstacles() {
        std::vector<size_t> order(mLevel.obstacles.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // The lowest corner on the screen decides the order. An obstacle without corners sorts to
        // the front of the list.
        const auto front = [this](size_t i) {
            float y = -1e9f;
            for (const SightObstacle::Corner& c : mLevel.obstacles[i].corners) y = std::max(y, c.y);
            return y;
        };
        // The stable sort keeps the level's order for equal fronts, so the picture does not change
        // between runs.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return front(a) < front(b); });
        for (const size_t i : order) Shadow(PrismOf(mLevel.obstacles[i]));
        for (const size_t i : order) {
            const SightObstacle& obstacle = mLevel.obstacles[i];
            std::vector<Point> footprint;
            for (const SightObstacle::Corner& c : obstacle.corners) footprint.push_back({c.x, c.y});
            const Box box = BoxOf(footprint);
            float height = 0.0f;
            for (const SightObstacle::Corner& c : obstacle.corners) height = std::max(height, c.top);
            // The tests go from the most certain mark to the loosest: a floor wins over a patch, a
            // patch over the shape. Kind 1 counts as a trunk when it is at least as high as its
            // longer side, so 20 by 24 and 30 high is a trunk, 20 high a plain prism.
            if (obstacle.hasFloor) DrawFloor(obstacle, UnderRail(i));
            else if (HoldsPatch(footprint)) DrawWell(obstacle);
            else if (obstacle.material == 1 && height >= std::max(box.right - box.left, box.bottom - box.top))
                DrawTrunk(obstacle);
            else DrawPrism(PrismOf(obstacle));
        }
    }

    // The motion blocks of the ground layer that switch (a state condition) and that no sight
    // obstacle stands on: a cart.
    void Blocks() {
        if (mLevel.layers.empty()) return;
        for (const MotionArea& area : mLevel.layers[0]) {
            for (const MotionObstacle& block : area.obstacles) {
                const std::vector<Point> polygon = ToPoints(block.sector.vertices);
                const Point c = Centre(polygon);
                bool covered = false;
                // The block's middle stands for the whole block: if any obstacle's footprint holds
                // it, the obstacle has been drawn already and the block would cover it.
                for (const SightObstacle& obstacle : mLevel.obstacles) {
                    std::vector<Point> footprint;
                    for (const SightObstacle::Corner& corner : obstacle.corners) footprint.push_back({corner.x, corner.y});
                    covered = covered || Contains(footprint, c);
                }
                if (covered) continue;
                // A block with a condition becomes a cart, one without a fire pit.
                if (block.condition != 0) DrawCart(BoxOf(polygon));
                else DrawFirePit(polygon);
            }
        }
    }

    // A fire pit over the block: a ring of stones along its edge round ash and embers.
    void DrawFirePit(const std::vector<Point>& polygon) {
        const Box box = BoxOf(polygon);
        const Point c = Centre(polygon);
        const float radius = std::min(box.right - box.left, box.bottom - box.top) * 0.5f;
        // Too small a block, or one without area, is left out.
        if (radius < 3.0f) return;
        // A segment from a point to itself is used as a disc, with d as the distance from the
        // middle.
        mCanvas.FillSegment(c, c, radius, [&](int32_t x, int32_t y, float d) {
            Colour colour;
            if (d > radius - 6.0f) {
                // The stones: cells of 5 pixels, each its own grey, dark between them.
                const int32_t cell = (x / 5) * 7 + (y / 5) * 13;
                // The two factors give neighbouring cells different keys, so the hash can give
                // each stone its own tone.
                colour = Mix(Hex(0x6E6A62), Hex(0xA8A498), mNoise.Hash(cell, 0, 270));
                if (x % 5 == 0 || y % 5 == 0 || d > radius - 1.0f) colour = Scale(colour, 0.55f);
            } else {
                colour = Mix(Hex(0x2A2622), Hex(0x5A5650), mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 4.0f, 271));
                const float ember = mNoise.Hash(x / 2, y / 2, 272);
                // Embers lie in the inner half only, and the hash that picks them also sets their
                // heat: 0.9 is halfway between the two colours.
                if (d < radius * 0.5f && ember > 0.8f) colour = Mix(Hex(0xC04010), Hex(0xF0A030), (ember - 0.8f) * 5.0f);
                // x and y are swapped to lay the upright timber on its side, like burnt logs.
                if (d < radius * 0.35f && (mNoise.Hash(x / 3, y / 6, 273) > 0.6f)) colour = Scale(Tex(Surface::Timber, y, x), 0.7f);
            }
            mCanvas.At(x, y) = colour;
        });
    }

    // A cart in the box: its bed of boards raised on two wheels, its shafts toward the south.
    void DrawCart(const Box& box) {
        const float w = box.right - box.left, h = box.bottom - box.top;
        // How high the bed floats above the ground: a box 40 deep gives 12, and deep boxes stop at
        // 14.
        const float lift = std::min(14.0f, h * 0.3f);
        Prism bed;
        const float inset = w * 0.12f;
        // The corners take x, y, bottom and top. The bed is 8 thick and ends a quarter of the
        // depth before the box's lower side, which leaves room for the shafts.
        bed.corners = {{box.left + inset, box.top + 4.0f, lift, lift + 8.0f},
                       {box.right - inset, box.top + 4.0f, lift, lift + 8.0f},
                       {box.right - inset, box.bottom - h * 0.25f, lift, lift + 8.0f},
                       {box.left + inset, box.bottom - h * 0.25f, lift, lift + 8.0f}};
        bed.top = Surface::Planks;
        bed.face = Surface::Timber;
        Shadow(bed);
        // The shafts, then the wheels at the sides, then the bed over them.
        const float shaftY = box.bottom - h * 0.25f - lift;
        for (const float x : {box.left + w * 0.35f, box.right - w * 0.35f}) {
            // The shafts start at the lower edge of the bed's front face on the screen, a quarter
            // of the depth up and then by the lift.
            mCanvas.FillSegment({x, shaftY}, {x, box.bottom - 2.0f}, 1.2f,
                                [&](int32_t px, int32_t py, float) { mCanvas.At(px, py) = Tex(Surface::Timber, px, py); });
        }
        DrawPrism(bed);
        for (const float x : {box.left + inset - 2.0f, box.right - inset + 2.0f}) {
            const Point centre{x, box.top + h * 0.45f};
            // An upright line with a width of 3 to each side reads as a wheel seen from its edge;
            // beyond 2 from the line it is dark as the tyre. It is painted after the bed and so
            // lies over its sides.
            mCanvas.FillSegment({centre.x, centre.y - lift * 0.6f}, {centre.x, centre.y + lift * 0.6f}, 3.0f,
                                [&](int32_t px, int32_t py, float d) {
                                    Colour c = Tex(Surface::Timber, px, py);
                                    mCanvas.At(px, py) = d > 2.0f ? Scale(c, 0.45f) : Scale(c, 0.8f);
                                });
        }
    }

    // The stairs of every stairs lift: its area and the sector standing for it, steps across the
    // shorter side between two stringers.
    void Stairs() {
        for (const LiftEntry& entry : mLevel.lifts) {
            if (entry.lift.kind != 1 && entry.lift.kind != 0) continue;
            std::vector<Point> points = ToPoints(entry.lift.associated.vertices);
            if (points.empty()) continue;
            const Box near = BoxOf(points);
            // The lift's own area: the lift area of another layer overlapping it across.
            for (size_t layer = 1; layer < mLevel.layers.size(); ++layer) {
                for (const MotionArea& area : mLevel.layers[layer]) {
                    if (!area.lift) continue;
                    const Box box = BoxOf(ToPoints(area.sector.vertices));
                    // Only the overlap in x is tested, because the area and its sector lie one
                    // behind the other down the screen. Areas that merely touch are left out.
                    if (box.right <= near.left || box.left >= near.right) continue;
                    // Grows the outline, so the stairs reach from the associated sector over the
                    // lift's area without a gap.
                    for (const Point& p : ToPoints(area.sector.vertices)) points.push_back(p);
                }
            }
            const Box box = BoxOf(points);
            const int32_t x0 = static_cast<int32_t>(box.left), x1 = static_cast<int32_t>(box.right);
            const int32_t y0 = static_cast<int32_t>(box.top), y1 = static_cast<int32_t>(box.bottom);
            // The steps follow each other along the longer side; a square counts as running down
            // the screen.
            const bool across = (y1 - y0) >= (x1 - x0);
            // Shadow to the right, then the steps.
            mCanvas.FillRect(x1, y0 + 6, x1 + 8, y1 + 4, [&](int32_t x, int32_t y) { Darken(x, y, 0.7f); });
            mCanvas.FillRect(x0, y0, x1, y1, [&](int32_t x, int32_t y) {
                const int32_t along = across ? y - y0 : x - x0;
                // The distance to the nearer long side, 0 on the outermost pixel; the first four
                // are the stringer.
                const int32_t side = across ? std::min(x - x0, x1 - 1 - x) : std::min(y - y0, y1 - 1 - y);
                Colour c;
                if (side < 4) {
                    c = Scale(Tex(Surface::Timber, x, y), side == 0 ? 0.5f : 0.85f);
                } else {
                    // A step is 8 deep: pixel 0 is lit, 1 to 5 are the tread, 6 and 7 the shaded
                    // riser.
                    const int32_t step = along % 8;
                    // The boards of the texture run along x, so the coordinates are swapped for
                    // stairs that run sideways, to keep the boards along the steps.
                    c = Tex(Surface::Planks, across ? x : y, across ? y : x);
                    if (step >= 6) c = Scale(c, 0.5f);          // the riser in shade
                    else if (step == 0) c = Shade(c, 22.0f);     // the nosing catching the light
                }
                mCanvas.At(x, y) = c;
            });
        }
    }

    // Straw where every jump lands: a heap along each pair's line at the lower end.
    void Landings() {
        for (const JumpPair& pair : mLevel.jumpPairs) {
            // Comparing the sums of the end heights is comparing their means. At equal heights the
            // straw goes to the first line.
            const JumpLine& low = pair.a.startHeight + pair.a.endHeight <= pair.b.startHeight + pair.b.endHeight ? pair.a : pair.b;
            const Point a{static_cast<float>(low.start.x), static_cast<float>(low.start.y)};
            const Point b{static_cast<float>(low.end.x), static_cast<float>(low.end.y)};
            mCanvas.FillSegment(a, b, 9.0f, [&](int32_t x, int32_t y, float d) {
                // The heap's rim varies from 5 to 9 pixels, and 9 is the radius the segment is
                // filled to.
                const float edge = 5.0f + mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 3.0f, 240) * 4.0f;
                if (d > edge) return;
                Colour c = Tex(Surface::Straw, x, y);
                if (d > edge - 1.5f) c = Scale(c, 0.75f);
                mCanvas.At(x, y) = c;
            });
        }
    }

    // Every gate: a post at each end of its passage across its way, and boards between them.
    void Gates() {
        for (const FarmEntry& entry : mLevel.farm) {
            for (const Door& door : entry.doors) {
                if (door.kind != kGateDoor || door.sector.vertices.empty()) continue;
                // From side A to side B is the way through the gate; the boards stand at right
                // angles to it.
                const float dx = static_cast<float>(door.sideB.x - door.sideA.x);
                const float dy = static_cast<float>(door.sideB.y - door.sideA.y);
                const float length = Canvas::SquareRoot(dx * dx + dy * dy);
                // Without a way through there is no direction to build the gate on, and the length
                // is divided by below.
                if (length <= 0.0f) continue;
                const Point across{-dy / length, dx / length};
                const Point middle{static_cast<float>(door.middle.x), static_cast<float>(door.middle.y)};
                // Finds how far the passage reaches to each side by projecting its corners on the
                // across direction. For a way straight down the screen, across is (-1, 0); with
                // the middle at x = 100 and corners at 80 and 120, low is -20 and high is 20,
                // which puts the posts at 120 and 80.
                float low = 1e9f, high = -1e9f;
                for (const Vertex& v : door.sector.vertices) {
                    const float t = (static_cast<float>(v.x) - middle.x) * across.x + (static_cast<float>(v.y) - middle.y) * across.y;
                    low = std::min(low, t);
                    high = std::max(high, t);
                }
                const Point postA{middle.x + across.x * low, middle.y + across.y * low};
                const Point postB{middle.x + across.x * high, middle.y + across.y * high};
                // The boards between the posts, planks across the way, with a brace.
                mCanvas.FillSegment(postA, postB, 5.0f, [&](int32_t x, int32_t y, float d) {
                    // Swapping x and y turns the boards upright on the map.
                    Colour c = Shade(Tex(Surface::Planks, y, x), -10.0f);
                    if (d > 4.0f) c = Scale(c, 0.4f);
                    mCanvas.At(x, y) = c;
                });
                // The brace starts on one side of the boards and ends on the other, 2.5 from their
                // middle line, which makes it a slight diagonal.
                const Point braceA{postA.x - dx / length * 2.5f, postA.y - dy / length * 2.5f};
                const Point braceB{postB.x + dx / length * 2.5f, postB.y + dy / length * 2.5f};
                mCanvas.FillSegment(braceA, braceB, 0.9f, [&](int32_t x, int32_t y, float) {
                    mCanvas.At(x, y) = Shade(Tex(Surface::Timber, x, y), 30.0f);
                });
                // Two dark straps across the boards, at 0.3 and 0.7 of the gate's width.
                for (const float t : {0.3f, 0.7f}) {
                    const Point p{postA.x + (postB.x - postA.x) * t, postA.y + (postB.y - postA.y) * t};
                    mCanvas.FillSegment({p.x - dx / length * 4.0f, p.y - dy / length * 4.0f},
                                        {p.x + dx / length * 4.0f, p.y + dy / length * 4.0f}, 0.8f,
                                        [&](int32_t x, int32_t y, float) { mCanvas.At(x, y) = Hex(0x2E2E30); });
                }
                // The posts come last, so they cover the ends of the boards.
                for (const Point& post : {postA, postB}) {
                    Prism prism;
                    prism.top = Surface::Planks;
                    prism.face = Surface::Timber;
                    const float h = kPostSide * 0.5f;
                    prism.corners = {{post.x - h, post.y - h, 0.0f, kPostHeight},
                                     {post.x + h, post.y - h, 0.0f, kPostHeight},
                                     {post.x + h, post.y + h, 0.0f, kPostHeight},
                                     {post.x - h, post.y + h, 0.0f, kPostHeight}};
                    Shadow(prism);
                    DrawPrism(prism);
                }
            }
        }
    }

    // The mask over a building: the one whose box holds the middle of one of the building's doors
    // (within 8 pixels), of the character kind.
    const PlacedMask* MaskOf(const Building& building) const {
        // The first mask that fits wins, so the level's order decides between overlapping ones. A
        // null answer means the building is not drawn.
        for (const PlacedMask& placed : mLevel.masks) {
            const Mask& mask = placed.mask;
            if ((mask.type & 0x1) == 0) continue;
            for (const Door& door : building.doors) {
                const float x = door.middle.x, y = door.middle.y;
                if (x >= mask.left - 8 && x <= mask.left + mask.width + 8 && y >= mask.top - 8 &&
                    y <= mask.top + mask.height + 8)
                    return &placed;
            }
        }
        return nullptr;
    }

    // The set pixels of a mask's bitmap, row by row; false when the bitmap is short.
    static bool DecodeMask(const Mask& mask, std::vector<uint8_t>& pixels) {
        const int32_t width = mask.width, height = mask.height;
        if (width <= 0 || height <= 0) return false;
        // Cleared first, so rows that are cut short stay empty. On a false answer the pixels may
        // be partly filled and should not be used.
        pixels.assign(static_cast<size_t>(width) * height, 0);
        size_t at = 0;
        const std::vector<uint8_t>& bits = mask.bitmap;
        for (int32_t row = 0; row < height; ++row) {
            if (at >= bits.size()) return false;
            // Each row starts with a byte giving the number of bytes that follow, itself not
            // counted. This is where the next row begins, however many bytes the packets below
            // use.
            const size_t end = at + 1 + bits[at];
            ++at;
            int32_t x = 0;
            // The highest bit is the leftmost pixel. Bits past the width still advance x but are
            // dropped: a row 10 wide takes two bytes and ignores the last six bits.
            const auto put = [&](uint8_t byte) {
                for (int32_t b = 0; b < 8; ++b, ++x)
                    if (x < width && (byte & (0x80 >> b)) != 0) pixels[static_cast<size_t>(row) * width + x] = 1;
            };
            while (at < end && at < bits.size()) {
                // A control byte's low 7 bits are a count. With the top bit set the next byte is
                // repeated that often, otherwise that many bytes are taken as they are: 0x82 0xFF
                // sets 16 pixels, 0x02 reads two separate bytes.
                const uint8_t control = bits[at++];
                const uint8_t count = control & 0x7F;
                if ((control & 0x80) != 0) {
                    if (at >= bits.size()) return false;
                    const uint8_t byte = bits[at++];
                    for (uint8_t k = 0; k < count; ++k) put(byte);
                } else {
                    for (uint8_t k = 0; k < count && at < bits.size(); ++k) put(bits[at++]);
                }
            }
            at = end;
        }
        return true;
    }

    // Every building under its mask: the roof in the upper part of the mask's pixels, a timbered
    // wall in the lower, its doors and windows in the wall.
    void Buildings() {
        for (const FarmEntry& entry : mLevel.farm) {
            if (!entry.building) continue;
            const PlacedMask* placed = MaskOf(entry.house);
            std::vector<uint8_t> bits;
            // A building without a mask, or with a bitmap that cannot be read, leaves the ground
            // as it is.
            if (placed == nullptr || !DecodeMask(placed->mask, bits)) continue;
            const Mask& mask = placed->mask;
            DrawBuilding(mask, bits, entry.house);
        }
    }

    // Needs bits to hold width times height entries, as DecodeMask makes them. The mask gives the
    // outline, so a house of any shape is cut out of the rectangle that the roof and wall rules
    // work on.
    void DrawBuilding(const Mask& mask, const std::vector<uint8_t>& bits, const Building& building) {
        const int32_t left = mask.left, top = mask.top, width = mask.width, height = mask.height;
        // Three fifths of the height are roof: a mask 80 high has 48 rows of roof and 32 of wall.
        // The minimum leaves at least one row of roof.
        const int32_t roof = std::max(1, height * 3 / 5);
        const int32_t wallTop = top + roof;
        const int32_t foot = top + height;
        const float middle = static_cast<float>(left) + static_cast<float>(width) * 0.5f;
        // Shadow to the right of the house, on the ground.
        mCanvas.FillRect(left + width, top + 8, left + width + 10, foot + 3, [&](int32_t x, int32_t y) { Darken(x, y, 0.68f); });
        mCanvas.FillRect(left + 6, foot, left + width + 10, foot + 4, [&](int32_t x, int32_t y) { Darken(x, y, 0.75f); });
        // The doors' spans along the wall.
        struct Span {
            float from, to;
        };
        std::vector<Span> doors;
        for (const Door& door : building.doors) {
            if (door.kind != kBuildingDoor && door.kind != kHouseDoor) continue;
            float low = door.middle.x, high = door.middle.x;
            for (const Vertex& v : door.sector.vertices) {
                low = std::min(low, static_cast<float>(v.x));
                high = std::max(high, static_cast<float>(v.x));
            }
            // Half the leaf's width follows the door's sector within limits: a sector 30 wide
            // gives 9, very narrow ones 6 and wide ones 11.
            const float half = std::clamp((high - low) * 0.3f, 6.0f, 11.0f);
            doors.push_back({static_cast<float>(door.middle.x) - half, static_cast<float>(door.middle.x) + half});
        }
        // The leaf is 20 high, or less where the wall is low, so that it stays under the eaves. In
        // the example of 80 it starts in row 60.
        const int32_t doorTop = std::max(wallTop + 3, foot - 20);
        for (int32_t y = top; y < foot; ++y) {
            for (int32_t x = left; x < left + width; ++x) {
                // The bounds are tested before the bitmap, and only set pixels are painted, so the
                // ground stays visible round the roof.
                if (!mCanvas.Inside(x, y) || bits[static_cast<size_t>(y - top) * width + (x - left)] == 0) continue;
                Colour c;
                if (y < wallTop) {
                    // The roof: two planes lit from the left, the ridge along its top, the eaves
                    // darker.
                    c = Tex(Surface::Tiles, x, y);
                    c = Shade(c, static_cast<float>(x) < middle ? 10.0f : -14.0f);
                    if (y - top < 3) c = y - top == 0 ? Scale(c, 0.55f) : Shade(Scale(c, 0.8f), 24.0f);
                    if (wallTop - y <= 2) c = Scale(c, 0.6f);
                    // The distance to the nearer side of the mask; the two outer columns are
                    // darkened as the roof's border.
                    const int32_t hip = x - left < width - 1 - (x - left) ? x - left : width - 1 - (x - left);
                    if (hip < 2) c = Scale(c, 0.55f);
                } else {
                    c = Tex(Surface::Plaster, x, y);
                    const int32_t fromLeft = x - left, fromRight = left + width - 1 - x;
                    // Beams stand at both ends, every 32 pixels and along the top and foot of the
                    // wall.
                    const bool beam = fromLeft < 4 || fromRight < 4 || (fromLeft % 32) < 3 || y - wallTop < 3 || foot - y <= 2;
                    if (beam) c = Scale(Tex(Surface::Timber, x, y), 0.8f);
                    if (wallTop + 3 <= y && y < wallTop + 5) c = Scale(c, 0.7f);  // under the eaves
                    const float fx = static_cast<float>(x) + 0.5f;
                    for (const Span& door : doors) {
                        // The doors come after the beams and replace them. The frame reaches 2
                        // pixels beyond the leaf at the sides and above.
                        if (fx < door.from - 2.0f || fx > door.to + 2.0f || y < doorTop - 2) continue;
                        const bool frame = fx < door.from || fx > door.to || y < doorTop;
                        c = frame ? Scale(Tex(Surface::Timber, x, y), 0.65f)
                                  : Scale(Tex(Surface::Timber, x, y), (x % 5 == 0) ? 0.5f : 0.9f);
                        if (!frame && y == doorTop + (foot - doorTop) / 2 &&
                            static_cast<int32_t>(fx) == static_cast<int32_t>(door.to) - 3)
                            c = Hex(0xB0A070);  // the latch
                    }
                }
                mCanvas.At(x, y) = c;
            }
        }
        // Windows in the wall where no door is: one every 40 pixels.
        const int32_t windowTop = wallTop + 6, windowBottom = std::min(foot - 6, wallTop + 14);
        // With 80 rows the window takes rows 54 to 61. On a wall too low for 4 rows the house gets
        // none.
        if (windowBottom - windowTop < 4) return;
        // The step counts from the mask's left side: a house 100 wide has places at 16 and 56, as
        // the next at 96 would not fit.
        for (int32_t cx = left + 16; cx + 16 <= left + width; cx += 40) {
            bool clear = true;
            // A window is dropped when its middle comes within 12 pixels of a door's leaf, so the
            // two frames do not touch.
            for (const Span& door : doors)
                if (static_cast<float>(cx) + 8.0f > door.from - 4.0f && static_cast<float>(cx) - 8.0f < door.to + 4.0f) clear = false;
            if (!clear) continue;
            mCanvas.FillRect(cx - 5, windowTop, cx + 5, windowBottom, [&](int32_t x, int32_t y) {
                // The rectangle lies within the mask's box, so the index is valid; the test keeps
                // windows out of holes in the outline.
                if (bits[static_cast<size_t>(y - top) * width + (x - left)] == 0) return;
                const bool frame = x == cx - 5 || x == cx + 4 || x == cx || y == windowTop || y == windowBottom - 1;
                mCanvas.At(x, y) = frame ? Scale(Tex(Surface::Timber, x, y), 0.7f)
                                         : Mix(Hex(0x1E2830), Hex(0x5A6E7A), static_cast<float>(windowBottom - y) / 10.0f);
            });
        }
    }

    // A lantern on a post in every light sector, at its middle.
    void Lanterns() {
        for (const Light& light : mLevel.lights) {
            const Point c = Centre(ToPoints(light.sector.vertices));
            const int32_t x = static_cast<int32_t>(c.x), y = static_cast<int32_t>(c.y);
            mCanvas.FillSegment({c.x + 2.0f, c.y}, {c.x + 14.0f, c.y + 5.0f}, 1.5f, [&](int32_t px, int32_t py, float) { Darken(px, py, 0.7f); });
            mCanvas.FillRect(x - 3, y - 2, x + 4, y + 1, [&](int32_t px, int32_t py) {
                mCanvas.At(px, py) = Scale(Tex(Surface::Masonry, px, py), 0.9f);
            });
            mCanvas.FillRect(x - 1, y - kLanternHeight, x + 2, y - 2, [&](int32_t px, int32_t py) {
                mCanvas.At(px, py) = Scale(Tex(Surface::Timber, px, py), px == x - 1 ? 1.1f : 0.7f);
            });
            // A lamp burns if its sector names the ambiance, but by day it stays dark in either
            // case.
            const bool lit = (light.ambiances & mAmbiance) != 0 && mAmbiance != kDay;
            mCanvas.FillRect(x - 4, y - kLanternHeight - 8, x + 5, y - kLanternHeight + 1, [&](int32_t px, int32_t py) {
                const bool frame = px == x - 4 || px == x + 4 || py == y - kLanternHeight - 8 || py == y - kLanternHeight;
                mCanvas.At(px, py) = frame ? Hex(0x2A2A2C) : (lit ? Hex(0xFFE89A) : Hex(0xB8A878));
            });
            // Every lantern is noted, lit or not; Grade sorts out the ones that belong to the
            // ambiance.
            mLamps.push_back({light, {c.x, c.y - static_cast<float>(kLanternHeight) + 4.0f}});
        }
    }

    // The ambiance: night darkens and cools the picture, fog washes it out; the light sectors the
    // ambiance keeps glow round their lanterns.
    void Grade() {
        // Other ambiances keep the painted colours, so the day picture leaves here unchanged.
        if (mAmbiance != kNight && mAmbiance != kFog) return;
        const bool night = mAmbiance == kNight;
        const Colour tint = night ? Colour{0.26f, 0.30f, 0.46f} : Colour{0.86f, 0.88f, 0.9f};
        const Colour fog = Hex(0xBCC2C8);
        struct Glow {
            Point centre;
            Point ground;
            float radius;
        };
        std::vector<Glow> glows;
        for (const Lamp& lamp : mLamps) {
            if ((lamp.light.ambiances & mAmbiance) == 0) continue;
            const Box box = BoxOf(ToPoints(lamp.light.sector.vertices));
            // The glow reaches beyond the sector: a longer side of 100 gives a radius of 98.
            glows.push_back({lamp.at, Centre(ToPoints(lamp.light.sector.vertices)),
                             std::max(box.right - box.left, box.bottom - box.top) * 0.9f + 8.0f});
        }
        for (int32_t y = 0; y < mHeight; ++y) {
            for (int32_t x = 0; x < mWidth; ++x) {
                const Colour c = mCanvas.At(x, y);
                float glow = 0.0f;
                for (const Glow& g : glows) {
                    // The factor on y flattens the glow into an ellipse: a radius of 98 reaches
                    // only 70 up and down.
                    const float dx = static_cast<float>(x) - g.ground.x, dy = (static_cast<float>(y) - g.ground.y) * 1.4f;
                    const float d2 = dx * dx + dy * dy;
                    if (d2 >= g.radius * g.radius) continue;
                    const float t = 1.0f - Canvas::SquareRoot(d2) / g.radius;
                    // Bright in the middle and soft at the rim: halfway out t is 0.5, which gives
                    // 0.75 and at night 0.675. Taking the maximum keeps overlapping lamps from
                    // adding up.
                    glow = std::max(glow, t * (2.0f - t) * (night ? 0.9f : 0.55f));
                    const float hx = static_cast<float>(x) - g.centre.x, hy = static_cast<float>(y) - g.centre.y;
                    const float h2 = hx * hx + hy * hy;
                    // A small halo of 12 pixels round the lantern itself: 6 away it is 0.75.
                    if (h2 < 144.0f) glow = std::max(glow, 1.0f - h2 / 144.0f);
                }
                Colour graded{c.r * tint.r, c.g * tint.g, c.b * tint.b};
                if (!night) {
                    const float haze = 0.45f + mNoise.Smooth(static_cast<float>(x), static_cast<float>(y), 120.0f, 250) * 0.2f;
                    graded = Mix(graded, fog, haze);
                }
                // Made from the colour before the tint, so lit ground shows its day colour,
                // warmer, instead of a brightened night one.
                const Colour warm{c.r * 1.05f + 30.0f, c.g * 0.92f + 18.0f, c.b * 0.6f};
                mCanvas.At(x, y) = Mix(graded, warm, std::min(1.0f, glow));
            }
        }
    }

    struct Lamp {
        // A copy, so the list does not depend on the level's storage while Grade reads it.
        Light light;
        Point at;
    };

    const ProtoLevel& mLevel;
    const Mission& mMission;
    uint32_t mAmbiance;
    // Members are set up in the order of their declaration, so the canvas must stand above the
    // width and height read from it, and those above the masks sized by them.
    Canvas mCanvas;
    Noise mNoise;
    int32_t mWidth;
    int32_t mHeight;
    // Per pixel: on a walkable area of the ground layer; in a door's passage; under a stream.
    std::vector<uint8_t> mWalk;
    std::vector<uint8_t> mOpen;
    std::vector<uint8_t> mWater;
    // The distance to the nearest pixel off the walkable ground, and to the nearest on it.
    std::vector<uint16_t> mInside;
    std::vector<uint16_t> mOutside;
    std::vector<Lamp> mLamps;
};

}  // namespace

std::vector<uint16_t> PaintMap(const ProtoLevel& level, const Mission& mission, uint16_t width, uint16_t height,
                               uint32_t ambiance) {
    // A width or height of 0 becomes 1, so the masks and distances have at least one pixel to work
    // on.
    Painter painter(level, mission, std::max<uint16_t>(1, width), std::max<uint16_t>(1, height), ambiance);
    return painter.Paint();
}

std::vector<uint16_t> ReduceMap(const std::vector<uint16_t>& map, uint16_t width, uint16_t height, uint16_t factor,
                                uint16_t& reducedWidth, uint16_t& reducedHeight) {
    // A factor of 0 is taken as 1, which keeps the divisions below valid.
    factor = std::max<uint16_t>(1, factor);
    // The division drops a remainder: 100 by a factor of 8 gives 12, and the last 4 columns enter
    // no average. A side shorter than the factor still gives one pixel.
    reducedWidth = static_cast<uint16_t>(std::max(1, width / factor));
    reducedHeight = static_cast<uint16_t>(std::max(1, height / factor));
    std::vector<uint16_t> out(static_cast<size_t>(reducedWidth) * reducedHeight, 0);
    // A map with too few pixels gives a picture of zeros in the reduced size, with both sizes
    // already set for the caller.
    if (map.size() < static_cast<size_t>(width) * height) return out;
    for (uint32_t by = 0; by < reducedHeight; ++by) {
        for (uint32_t bx = 0; bx < reducedWidth; ++bx) {
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (uint32_t y = by * factor; y < std::min<uint32_t>(height, (by + 1) * factor); ++y) {
                for (uint32_t x = bx * factor; x < std::min<uint32_t>(width, (bx + 1) * factor); ++x) {
                    const uint16_t p = map[static_cast<size_t>(y) * width + x];
                    // The three channels are summed apart, since averaging the packed words would
                    // carry bits from one colour into the next.
                    r += p >> 11;
                    g += (p >> 5) & 0x3F;
                    b += p & 0x1F;
                    ++n;
                }
            }
            // With a width or height of 0 the block holds no pixel, and the division below would
            // fail.
            if (n == 0) continue;
            // Adding half the count rounds to the nearest value: reds of 10, 11, 11 and 11 give
            // (43 + 2) / 4 = 11. An average does not exceed the largest input, so each channel
            // stays in its own bits.
            out[static_cast<size_t>(by) * reducedWidth + bx] =
                static_cast<uint16_t>((r + n / 2) / n << 11 | (g + n / 2) / n << 5 | (b + n / 2) / n);
        }
    }
    return out;
}

}  // namespace mappainter
