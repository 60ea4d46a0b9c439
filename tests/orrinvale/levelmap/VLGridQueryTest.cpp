// The grid's queries: what lies in an area (with the moving sceneries' objects), and the sector
// under a point on a layer and as the screen shows it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorShadow.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/geometry/KXGeoSegment2D.h"

namespace {

using levelmaptest::MakeSector;

using levelmaptest::Cart;

// Fills a grid of 64-unit cells with lines, points, obstacles, masks and sectors and checks which
// of them its queries return, and in which order. The helpers create an object, give it the shape
// a query looks at and add it to a layer; a test calls Finalize when the grid is filled and then
// asks. The area queries search by cell and append to the caller's list. Moving sceneries are not
// in the grid but come from the engine's list of mobiles. The sector tests look for the one sector
// under a point, on one layer or across them.
class VLGridQueryTest : public levelmaptest::LevelMapActorTest {
protected:
    // 8 x 8 cells (512 x 512 map units), 3 layers.
    void SetUp() override {
        LevelMapActorTest::SetUp();
        MakeGrid(8, 8, 3);
    }

    // Copies a list into a vector in its own order, so the comparisons fix the sequence of the
    // finds as well as their set. The kind of list is a parameter too, since both unique lists and
    // plain arrays are passed in.
    template <template <typename> class List, typename T>
    static std::vector<T*> Items(const List<T*>& list) {
        std::vector<T*> items;
        for (int32_t i = 0; i < list.GetSize(); ++i) items.push_back(list[i]);
        return items;
    }

    VLLine* Line(uint16_t layer, KXGeoPoint2D a, KXGeoPoint2D b, VLlineType type = VLlineTypeMotion) {
        auto* line = new VLLine(a, b, type);
        mpGrid->AddLine(line, layer, true);
        return line;
    }

    // A square sight obstacle of layer 0.
    VLSightObstacle* Obstacle(float x0, float y0, float x1, float y1, VLsightObstacleType type = 0x3) {
        auto* obstacle = new VLSightObstacle(type);
        for (const KXGeoPoint2D& corner : {KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y0), KXGeoPoint2D(x1, y1),
                                           KXGeoPoint2D(x0, y1)}) {
            // The box has to grow with each corner; nothing here derives it from the polygon, and
            // the two must describe the same square.
            obstacle->mpolygonGround.AddLast(corner);
            obstacle->mboxGround.Expand(corner);
        }
        mpGrid->AddObstacle(obstacle, 0, true);
        return obstacle;
    }

    // A character mask of the layer whose line runs along y = lineY over the box's width.
    VLMask* Mask(uint16_t layer, KXGeoBoundingBox2D box, float lineY, VLmaskType type) {
        auto* mask = new VLMask();
        mask->meType = type;
        mask->mbox = box;
        // Both lines get the same course, so only the mask's type decides whether a character
        // query or a projectile query takes it.
        for (KXGeoPolyLine2DArray* line : {&mask->mCharacterLine, &mask->mProjectileLine}) {
            line->AddLast(KXGeoPoint2D(box.GetTopLeft().x, lineY));
            line->AddLast(KXGeoPoint2D(box.GetBottomRight().x, lineY));
        }
        mpGrid->AddMask(mask, layer, true);
        return mask;
    }

    // A jump zone on the layer whose first line's middle lies at `middle`.
    VLSectorJump* Jump(uint16_t layer, std::initializer_list<KXGeoPoint2D> vertices, KXGeoPoint2D middle,
                       VLSector* target) {
        auto* zone = MakeSector<VLSectorJump>(0x8040, vertices);
        zone->musLayer = layer;
        zone->mpTarget = target;
        // Ten wide and centred on the given middle, which is the place that counts when zones
        // overlap. The line goes into the zone's own array and into the grid.
        auto* line = new VLLineJump(KXGeoPoint2D(middle.x - 5, middle.y), KXGeoPoint2D(middle.x + 5, middle.y));
        zone->marrayLines.InsertLast(line);
        mpGrid->AddLine(line, layer, true);
        mpGrid->AddSector(zone, layer, true);
        return zone;
    }
};

// The box from 0 to 127 covers the four cells that meet at (64, 64). The corner line runs through
// that point and is still listed once. The inactive line and the one on layer 1 stay out, and kind
// 0 means no filter, which lets the material line in.
TEST_F(VLGridQueryTest, AreaQueriesListEachObjectOnceAndKeepOnlyWhatMeetsTheArea) {
    VLLine* corner = Line(0, {60, 60}, {70, 70});  // through the corner of four cells
    VLLine* short_ = Line(0, {10, 10}, {20, 10});
    VLLine* off = Line(0, {10, 30}, {20, 30});
    off->mbActive = false;
    VLLine* other = Line(0, {100, 100}, {120, 100}, VLlineTypeMaterial);
    Line(1, {60, 60}, {70, 70});
    auto* point = new VLPoint(50, 50, VLpointTypeRepulsive);
    mpGrid->AddPoint(point, 0, true);
    mpGrid->Finalize();

    KXListUnique<VLLine*> lines;
    mpGrid->GetLines(lines, 0, KXGeoBoundingBox2D(0, 0, 127, 127), VLlineTypeMotion);
    EXPECT_EQ(Items(lines), (std::vector<VLLine*>{corner, short_}));
    lines.Destroy();
    mpGrid->GetLines(lines, 0, KXGeoBoundingBox2D(0, 0, 127, 127), 0);
    EXPECT_EQ(Items(lines), (std::vector<VLLine*>{corner, short_, other}));

    // A box touching the cell but not the line leaves it out; an entry already in the list stays.
    lines.Destroy();
    // Queries append to the list. This entry is neither in the box nor of the kind asked for, yet
    // it remains, and the next find is put behind it.
    lines.InsertLast(other);
    mpGrid->GetLines(lines, 0, KXGeoBoundingBox2D(30, 30, 40, 40), VLlineTypeMotion);
    EXPECT_EQ(Items(lines), std::vector<VLLine*>{other});
    // The box starts at x 15 and y 5 and so cuts the short line, which runs from x 10 to 20 at y
    // 10. The inactive line at y 30 lies in it as well but is not returned.
    mpGrid->GetLines(lines, 0, KXGeoBoundingBox2D(15, 5, 40, 40), VLlineTypeMotion);
    EXPECT_EQ(Items(lines), (std::vector<VLLine*>{other, short_}));

    // Along a segment: only the lines it crosses.
    lines.Destroy();
    // At x 15 the segment meets the short line at (15, 10) and passes over the inactive one at
    // (15, 30).
    mpGrid->GetLines(lines, 0, KXGeoSegment2D(KXGeoPoint2D(15, 0), KXGeoPoint2D(15, 100)), 0);
    EXPECT_EQ(Items(lines), std::vector<VLLine*>{short_});
    lines.Destroy();
    // On this diagonal x + y is 130. The corner line meets it at (65, 65), while the short line
    // reaches a sum of only 30.
    mpGrid->GetLines(lines, 0, KXGeoSegment2D(KXGeoPoint2D(0, 130), KXGeoPoint2D(130, 0)), 0);
    EXPECT_EQ(Items(lines), std::vector<VLLine*>{corner});

    // Points: every point of a touched cell, also outside the box.
    KXListUnique<VLPoint*> points;
    // The point at (50, 50) shares the cell from 0 to 63 with the box but lies well outside the
    // box itself. A caller that needs only points within the box has to compare them itself.
    mpGrid->GetPoints(points, 0, KXGeoBoundingBox2D(0, 0, 10, 10), 0);
    EXPECT_EQ(Items(points), std::vector<VLPoint*>{point});
    points.Destroy();
    mpGrid->GetPoints(points, 0, KXGeoBoundingBox2D(0, 0, 10, 10), VLpointTypeAllAround);
    EXPECT_TRUE(Items(points).empty());
}

// One box, asked of four kinds of objects. Its part from 0 to 10 lies in the first cell, where
// lines, points and obstacles are found although the box begins at (-100, -20). The sector query
// returns nothing for it, so a caller near the left edge has to cut the box to the map first.
TEST_F(VLGridQueryTest, ABoxReachingLeftOfTheMapFindsTheFirstColumnExceptForSectors) {
    VLLine* line = Line(0, {5, 5}, {5, 30});
    auto* point = new VLPoint(5, 5, 0);
    mpGrid->AddPoint(point, 0, true);
    VLSector* sector = MakeSector(VLsectorTypeMotion, {{0, 0}, {30, 0}, {30, 30}});
    mpGrid->AddSector(sector, 0, true);
    VLSightObstacle* obstacle = Obstacle(0, 0, 20, 20);
    mpGrid->Finalize();

    const KXGeoBoundingBox2D left(-100, -20, 10, 10);
    KXListUnique<VLLine*> lines;
    mpGrid->GetLines(lines, 0, left, 0);
    EXPECT_EQ(Items(lines), std::vector<VLLine*>{line});
    KXListUnique<VLPoint*> points;
    mpGrid->GetPoints(points, 0, left, 0);
    EXPECT_EQ(Items(points), std::vector<VLPoint*>{point});
    KXListUnique<VLSightObstacle*> obstacles;
    mpGrid->GetObstacles(obstacles, 0, left, 0);
    EXPECT_EQ(Items(obstacles), std::vector<VLSightObstacle*>{obstacle});
    KXListUnique<VLSector*> sectors;
    mpGrid->GetSectors(sectors, 0, left, 0);
    EXPECT_TRUE(Items(sectors).empty());
    // The same box cut off at 0 finds the sector, so it was the negative start that made the
    // difference.
    mpGrid->GetSectors(sectors, 0, KXGeoBoundingBox2D(0, 0, 10, 10), 0);
    EXPECT_EQ(Items(sectors), std::vector<VLSector*>{sector});
    // Reaching past the right and the bottom, the sectors of the cells inside are found.
    sectors.Destroy();
    mpGrid->GetSectors(sectors, 0, KXGeoBoundingBox2D(10, 10, 5000, 5000), 0);
    EXPECT_EQ(Items(sectors), std::vector<VLSector*>{sector});
}

// The grid's own obstacles come first and those of the sceneries behind them. A carried obstacle
// is returned only when its scenery is on the layer asked for and its own box meets the area:
// beside begins at x 100 and so misses a box that ends at 60, although the cart carrying it
// reaches in.
TEST_F(VLGridQueryTest, ObstacleQueriesAddTheMovingSceneriesObstaclesForSolidAndSightKinds) {
    VLSightObstacle* wall = Obstacle(0, 0, 60, 10);
    VLSightObstacle* floor = Obstacle(0, 20, 60, 30, VLsightObstacleTypeFloor);
    mpGrid->Finalize();
    Cart cart, elsewhere;
    VLSightObstacle carried(0x3), beside(0x3);
    carried.mboxGround = KXGeoBoundingBox2D(30, 40, 40, 50);
    carried.mbActive = false;  // the sceneries' flags are not looked at
    beside.mboxGround = KXGeoBoundingBox2D(100, 40, 110, 50);
    // Spans both carried obstacles, from x 30 to 110. The bounds are set by hand and have to be
    // kept in step with the parts.
    cart.mboxBounds = KXGeoBoundingBox2D(30, 40, 110, 50);
    cart.marrayObstacles.InsertLast(&carried);
    cart.marrayObstacles.InsertLast(&beside);
    elsewhere.mboxBounds = cart.mboxBounds;
    elsewhere.marrayObstacles.InsertLast(&beside);
    // The layer of a scenery is set on its sprite, not on the scenery itself.
    zrtest::ScriptedSprite::Of(cart).musLayer = 0;
    zrtest::ScriptedSprite::Of(elsewhere).musLayer = 1;
    mEngine.marrayMobiles.InsertLast(&elsewhere);
    mEngine.marrayMobiles.InsertLast(&cart);

    const KXGeoBoundingBox2D box(0, 0, 60, 60);
    const struct {
        VLsightObstacleType type;
        // Kind 0 lists both obstacles of the grid but brings no carried one. A caller who wants
        // those has to ask for the solid or the sight-stopping kind.
        std::vector<VLSightObstacle*> expected;
    } rows[] = {
        {0, {wall, floor}},
        {VLsightObstacleTypeSolid, {wall, &carried}},
        {VLsightObstacleTypeStopsSight, {wall, &carried}},
        {VLsightObstacleTypeFloor, {floor}},
    };
    for (const auto& row : rows) {
        KXListUnique<VLSightObstacle*> found;
        mpGrid->GetObstacles(found, 0, box, row.type);
        EXPECT_EQ(Items(found), row.expected) << "box, kind " << row.type;
    }
    KXListUnique<VLSightObstacle*> found;
    // The segment runs down x 35 to y 45: through the wall, across the floor, which kind 1 leaves
    // out, and into the carried obstacle that begins at y 40. Ending at y 15, as in the next
    // query, it meets the wall alone.
    mpGrid->GetObstacles(found, 0, KXGeoSegment2D(KXGeoPoint2D(35, 0), KXGeoPoint2D(35, 45)), 1);
    EXPECT_EQ(Items(found), (std::vector<VLSightObstacle*>{wall, &carried}));
    found.Destroy();
    mpGrid->GetObstacles(found, 0, KXGeoSegment2D(KXGeoPoint2D(35, 0), KXGeoPoint2D(35, 15)), 1);
    EXPECT_EQ(Items(found), std::vector<VLSightObstacle*>{wall});
    found.Destroy();
    // Asked directly, the query for the sceneries does answer to kind 0. On layer 1 it finds the
    // obstacle through elsewhere; the cart that also carries it is on layer 0.
    mpGrid->GetMobileObstacles(found, 1, KXGeoBoundingBox2D(0, 0, 500, 500), 0);
    EXPECT_EQ(Items(found), std::vector<VLSightObstacle*>{&beside});
}

// Near and far lie at the two ends of a cart that is 80 long, and the box up to x 60 covers only
// the left end. That the cart's bounds meet the box is not enough for its far parts to be listed.
TEST_F(VLGridQueryTest, TheSceneriesRepulsiveLinesAndPointsNearABox) {
    auto* point = new VLPoint(10, 10, VLpointTypeRepulsive);
    mpGrid->AddPoint(point, 0, true);
    mpGrid->Finalize();
    Cart cart;
    levelmaptest::Shape(*cart.mpFootprint, {{30, 40}, {110, 40}, {110, 50}, {30, 50}});
    cart.mboxBounds = KXGeoBoundingBox2D(30, 40, 110, 50);
    VLRepulsiveLine near(KXGeoPoint2D(30, 40), KXGeoPoint2D(40, 40), 0, 5);
    VLRepulsiveLine far(KXGeoPoint2D(100, 40), KXGeoPoint2D(110, 40), 0, 5);
    VLRepulsivePoint nearPoint(KXGeoPoint2D(35, 45), 0, 5);
    VLRepulsivePoint farPoint(KXGeoPoint2D(105, 45), 0, 5);
    // Switched off and still expected in the results: as with the carried obstacles, the flag of a
    // scenery's part does not count in these queries.
    nearPoint.mbActive = false;
    cart.marrayRepulsiveLines.InsertLast(&near);
    cart.marrayRepulsiveLines.InsertLast(&far);
    cart.marrayRepulsivePoints.InsertLast(&nearPoint);
    cart.marrayRepulsivePoints.InsertLast(&farPoint);
    zrtest::ScriptedSprite::Of(cart).musLayer = 0;
    mEngine.marrayMobiles.InsertLast(&cart);

    const KXGeoBoundingBox2D box(0, 0, 60, 60);
    KXListUnique<VLLine*> lines;
    // A request for jump lines returns the scenery's repulsive line.
    mpGrid->GetMobileLines(lines, 0, box, VLlineTypeJump);
    EXPECT_EQ(Items(lines), std::vector<VLLine*>{&near});
    KXListUnique<VLPoint*> points;
    // When repulsive points are asked for, the scenery's are added behind the grid's. With kind 0,
    // as in the query after it, only the grid's point comes back.
    mpGrid->GetPoints(points, 0, box, VLpointTypeRepulsive);
    EXPECT_EQ(Items(points), (std::vector<VLPoint*>{point, &nearPoint}));
    points.Destroy();
    mpGrid->GetPoints(points, 0, box, 0);
    EXPECT_EQ(Items(points), std::vector<VLPoint*>{point});

    KXArray<VLElement*> sceneries;
    KXArray<VLRepulsivePoint*> repulsivePoints;
    KXArray<VLRepulsiveLine*> repulsiveLines;
    // True means that something was appended. The second, identical call appends the same entries
    // again, so a caller who wants each object once has to empty the three arrays in between.
    EXPECT_TRUE(mpGrid->GetMobileRepulsiveObjects(sceneries, repulsivePoints, repulsiveLines, 0, box));
    EXPECT_TRUE(mpGrid->GetMobileRepulsiveObjects(sceneries, repulsivePoints, repulsiveLines, 0, box));
    EXPECT_EQ(Items(sceneries), (std::vector<VLElement*>{&cart, &cart}));  // plain lists: nothing is searched
    EXPECT_EQ(Items(repulsiveLines), (std::vector<VLRepulsiveLine*>{&near, &near}));
    EXPECT_EQ(Items(repulsivePoints), (std::vector<VLRepulsivePoint*>{&nearPoint, &nearPoint}));
    // Within the scenery's box but near none of its lines and points; on another layer.
    sceneries.Destroy();
    // The box from x 45 to 95 fits between near, which ends at 40, and far, which starts at 100.
    // With none of its parts near, the scenery itself is not listed either.
    EXPECT_FALSE(mpGrid->GetMobileRepulsiveObjects(sceneries, repulsivePoints, repulsiveLines, 0,
                                                   KXGeoBoundingBox2D(45, 35, 95, 55)));
    EXPECT_FALSE(mpGrid->GetMobileRepulsiveObjects(sceneries, repulsivePoints, repulsiveLines, 1, box));
    EXPECT_EQ(sceneries.GetSize(), 0);
}

// For characters and projectiles a mask counts when its kind fits, its box meets the one given and
// the reference point lies above its line, which means a smaller y. A point at y 75 is above both
// character lines, 80 and 90, and so hidden by both masks; at y 85 it is above the corner mask's
// line only.
TEST_F(VLGridQueryTest, MaskQueriesTakeTheMasksOfTheirKindThatHideWhatIsAsked) {
    VLMask* wide = Mask(0, KXGeoBoundingBox2D(0, 0, 100, 100), 80, VLmaskTypeCharacter | VLmaskTypeBox);
    VLMask* corner = Mask(0, KXGeoBoundingBox2D(70, 70, 100, 100), 90, VLmaskTypeCharacter);
    VLMask* projectile = Mask(0, KXGeoBoundingBox2D(0, 0, 60, 60), 50, VLmaskTypeProjectile);
    // Puts the same mask on a second plane as well. Plane 3 is the one above the grid's three
    // layers, and the projectile queries ask there.
    mpGrid->AddMask(projectile, 3, false);
    VLMask* off = Mask(0, KXGeoBoundingBox2D(0, 0, 60, 60), 50, VLmaskTypeCharacter);
    off->mbActive = false;
    mpGrid->Finalize();

    KXListUnique<VLMask*> masks;
    // Cell (1, 1) begins at 64, so the projectile mask, which ends at 60, is not in it. No box is
    // given here: lying in the cell is enough.
    mpGrid->GetMasks(masks, mpGrid->GetCellIndex(0, 1, 1), 0);
    EXPECT_EQ(Items(masks), (std::vector<VLMask*>{wide, corner}));
    masks.Destroy();
    mpGrid->GetMasksAppliedToCharacter(masks, 0, KXGeoBoundingBox2D(40, 60, 80, 75), KXGeoPoint2D(75, 75));
    EXPECT_EQ(Items(masks), (std::vector<VLMask*>{wide, corner}));
    masks.Destroy();
    mpGrid->GetMasksAppliedToCharacter(masks, 0, KXGeoBoundingBox2D(40, 60, 68, 75), KXGeoPoint2D(75, 85));
    EXPECT_TRUE(Items(masks).empty());  // not behind the wide one; the box misses the corner's
    // Only the width has changed, from 68 to 80. The box now reaches the corner mask, which begins
    // at 70 and whose line at 90 is still below the point.
    mpGrid->GetMasksAppliedToCharacter(masks, 0, KXGeoBoundingBox2D(40, 60, 80, 75), KXGeoPoint2D(75, 85));
    EXPECT_EQ(Items(masks), std::vector<VLMask*>{corner});

    masks.Destroy();
    // The point's y of 40 is above the mask's line at 50. In the query after this one it is 55,
    // past the line, and the mask no longer applies.
    mpGrid->GetMasksAppliedToProjectile(masks, 3, KXGeoBoundingBox2D(10, 10, 20, 20), KXGeoPoint3D(15, 40, 0), false);
    EXPECT_EQ(Items(masks), std::vector<VLMask*>{projectile});
    masks.Destroy();
    mpGrid->GetMasksAppliedToProjectile(masks, 3, KXGeoBoundingBox2D(10, 10, 20, 20), KXGeoPoint3D(15, 55, 0), false);
    EXPECT_TRUE(Items(masks).empty());
    // There is no reference point here, so kind and overlap decide. The corner mask's box holds
    // this area too, but the mask is not of the box kind.
    mpGrid->GetMasksAppliedToBox(masks, 0, KXGeoBoundingBox2D(90, 90, 95, 95));
    EXPECT_EQ(Items(masks), std::vector<VLMask*>{wide});
}

// The answer is a sector's id, -1 where an obstacle covers the point, or -2 where the layer offers
// nothing walkable there. An obstacle outweighs a walkable area whichever of them comes first in
// the cell, so the first walkable hit does not settle the matter. A lift does.
TEST_F(VLGridQueryTest, TheSectorUnderAPointOnALayer) {
    VLSectorMotionArea* yard = AddArea(0, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    AddArea(0, {{50, 50}, {100, 50}, {100, 100}, {50, 100}}, VLsectorTypeMotion);  // an obstacle in it
    VLSectorMotionArea* lane = AddArea(0, {{150, 150}, {250, 150}, {250, 250}, {150, 250}});
    auto* lift = AddArea<VLSectorLift>(0, {{10, 150}, {40, 150}, {40, 190}, {10, 190}}, 0x203);
    VLSectorMotionArea* hidden = AddArea(0, {{20, 20}, {40, 20}, {40, 40}});
    hidden->mbActive = false;
    auto* flat = MakeSector(VLsectorTypeWalkable | VLsectorTypeMotion, {{0, 0}, {30, 0}, {30, 30}});
    mpGrid->AddSector(flat, 0, true);  // no layer geometry: not a candidate
    // On layer 1 the obstacle comes first in the cell.
    AddArea(1, {{50, 50}, {100, 50}, {100, 100}, {50, 100}}, VLsectorTypeMotion);
    AddArea(1, {{0, 0}, {200, 0}, {200, 200}, {0, 200}});
    // Jump zones over the yard, their first lines' middles at (120, 20) and (120, 40).
    VLSectorJump* near = Jump(0, {{110, 0}, {140, 0}, {140, 50}, {110, 50}}, {120, 40}, lane);
    // Has the same outline as near, so only the reference point can choose between them. From
    // (120, 60) the lines are 20 and 40 away, from (120, 0) 40 and 20, and from (120, 30) 10 each,
    // where the zone added first wins.
    VLSectorJump* far = Jump(0, {{110, 0}, {140, 0}, {140, 50}, {110, 50}}, {120, 20}, lane);
    // No area lies beneath this zone. A jump zone is answered only together with something
    // walkable under the point.
    VLSectorJump* alone = Jump(0, {{300, 300}, {340, 300}, {340, 340}}, {320, 320}, lane);
    (void)alone;
    mpGrid->Finalize();

    const struct {
        KXGeoPoint2D point;
        uint16_t layer;
        KXGeoPoint2D reference;
        int32_t expected;
        VLSector* sector;
    } rows[] = {
        {{20, 10}, 0, {0, 0}, yard->GetId(), yard},
        {{30, 30}, 0, {0, 0}, yard->GetId(), yard},       // the inactive area is no candidate
        {{75, 75}, 0, {0, 0}, -1, nullptr},               // in the obstacle
        {{75, 75}, 1, {0, 0}, -1, nullptr},               // whichever comes first
        {{175, 175}, 0, {0, 0}, lane->GetId(), lane},     // two walkable areas: the later one
        {{20, 160}, 0, {0, 0}, lift->GetId(), lift},      // a lift answers at once
        {{125, 10}, 0, {120, 60}, near->GetId(), near},   // the zone whose line is nearer the reference
        {{125, 10}, 0, {120, 0}, far->GetId(), far},
        {{125, 10}, 0, {120, 30}, near->GetId(), near},   // equally near: the earlier zone
        {{320, 305}, 0, {0, 0}, -2, nullptr},             // a zone over nothing walkable
        {{450, 450}, 0, {0, 0}, -2, nullptr},             // an empty cell
        {{20, 10}, 2, {0, 0}, -2, nullptr},
        {{-10, 10}, 0, {0, 0}, -2, nullptr},              // off the map
        {{10, 900}, 0, {0, 0}, -2, nullptr},
        {{10, 10}, 7, {0, 0}, -2, nullptr},
    };
    for (const auto& row : rows) {
        VLSector* sector = nullptr;
        EXPECT_EQ(mpGrid->GetSector(row.point, row.reference, row.layer, sector), row.expected)
            << row.point.x << ", " << row.point.y << " on " << row.layer;
        // The rows for -1 and -2 name no sector, and what the call leaves in the pointer is then
        // not compared.
        if (row.sector != nullptr) {
            EXPECT_EQ(sector, row.sector) << row.point.x << ", " << row.point.y;
        }
    }
}

// Three questions about the same stack of layers. The screen query reports what is on top, even an
// obstacle. The hidden one answers with what lies on layer 0. The accessible one passes over
// obstacles and dead ends on its way down and follows a jump zone to its target. At (125, 125),
// with an obstacle over the ground, they give -1, the ground and the ground.
TEST_F(VLGridQueryTest, TheSectorUnderAPointAsTheScreenShowsIt) {
    VLSectorMotionArea* ground = AddArea(0, {{0, 0}, {300, 0}, {300, 300}, {0, 300}});
    VLSectorMotionArea* roof = AddArea(2, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    AddArea(2, {{100, 100}, {150, 100}, {150, 150}, {100, 150}}, VLsectorTypeMotion);  // an obstacle up there
    auto* lift = AddArea<VLSectorLift>(2, {{200, 0}, {240, 0}, {240, 40}, {200, 40}}, 0x203);
    // The point location answers an associated sector only when it carries the lift bit too (the
    // lift readers give it 0x440, which it passes over).
    auto* associated = MakeSector<VLSectorAssociated>(0x640, {{200, 200}, {240, 200}, {240, 240}, {200, 240}});
    // With an owner, a hit on this sector is answered with the lift instead. The next sector has
    // none: there the screen query returns the sector itself, while the accessible one goes on
    // down to the ground.
    associated->mpOwner = lift;
    associated->musLayer = 1;
    mpGrid->AddSector(associated, 1, true);
    auto* lost = MakeSector<VLSectorAssociated>(0x640, {{250, 250}, {290, 250}, {290, 290}, {250, 290}});
    mpGrid->AddSector(lost, 1, true);  // leads nowhere
    // The zone lies on the ground and leads to the roof on layer 2. The accessible query returns
    // the roof together with the zone's layer 0, so the layer of an answer need not be the one its
    // sector lies on.
    VLSectorJump* zone = Jump(0, {{0, 200}, {50, 200}, {50, 250}, {0, 250}}, {25, 225}, roof);
    mpGrid->Finalize();

    struct Answer {
        int32_t result;
        VLSector* sector;
        uint16_t layer;
    };
    auto screen = [&](KXGeoPoint2D point) {
        // The grid has no layer 99, so a 99 in the table means that the query left the layer
        // alone. The screen query writes 0xFFFF instead when it finds nothing.
        Answer answer{0, nullptr, 99};
        answer.result = mpGrid->GetSectorScreen(point, KXGeoPoint2D(0, 0), answer.sector, answer.layer);
        return answer;
    };
    auto hidden = [&](KXGeoPoint2D point) {
        Answer answer{0, nullptr, 99};
        answer.result = mpGrid->GetSectorScreenHidden(point, KXGeoPoint2D(0, 0), answer.sector, answer.layer);
        return answer;
    };
    auto accessible = [&](KXGeoPoint2D point) {
        Answer answer{0, nullptr, 99};
        // Takes no reference point, unlike the other two queries.
        answer.result = mpGrid->GetSectorScreenAccessible(point, answer.sector, answer.layer);
        return answer;
    };
    const struct {
        const char* name;
        KXGeoPoint2D point;
        Answer screen, hidden, accessible;
    } rows[] = {
        {"nothing", {400, 400}, {-1, nullptr, 0xFFFF}, {-2, nullptr, 99}, {-1, nullptr, 99}},
        {"roof over ground", {50, 50}, {roof->GetId(), roof, 2}, {ground->GetId(), ground, 0},
         {roof->GetId(), roof, 2}},
        {"ground only", {250, 150}, {ground->GetId(), ground, 0}, {ground->GetId(), ground, 0},
         {ground->GetId(), ground, 0}},
        {"obstacle over ground", {125, 125}, {-1, nullptr, 2}, {ground->GetId(), ground, 0},
         {ground->GetId(), ground, 0}},
        {"lift", {220, 20}, {lift->GetId(), lift, 2}, {ground->GetId(), ground, 0},
         {lift->GetId(), lift, 2}},
        {"associated", {220, 220}, {lift->GetId(), lift, 2}, {ground->GetId(), ground, 0},
         {lift->GetId(), lift, 3}},
        {"associated leading nowhere", {270, 270}, {lost->GetId(), lost, 1},
         {ground->GetId(), ground, 0}, {ground->GetId(), ground, 0}},
        {"jump zone", {25, 210}, {zone->GetId(), zone, 0}, {zone->GetId(), zone, 0},
         {roof->GetId(), roof, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Answer answers[] = {screen(row.point), hidden(row.point), accessible(row.point)};
        const Answer expected[] = {row.screen, row.hidden, row.accessible};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(answers[i].result, expected[i].result) << i;
            // Where no sector is expected, only the result and the layer are compared.
            if (expected[i].sector != nullptr) {
                EXPECT_EQ(answers[i].sector, expected[i].sector) << i;
            }
            EXPECT_EQ(answers[i].layer, expected[i].layer) << i;
        }
    }
}

// The outline counts, not the box around it: in the first triangle x is at least as large as y, so
// (90, 10) is inside and (10, 90) is not. A point off the map and a layer the grid does not have
// are answered with false instead of a failure.
TEST_F(VLGridQueryTest, ShadowSectorsOfTheLayerUnderAPoint) {
    auto* shadow = MakeSector<VLSectorShadow>(VLsectorTypeShadow, {{0, 0}, {100, 0}, {100, 100}});
    mpGrid->AddSector(shadow, 1, true);
    auto* dark = MakeSector<VLSectorShadow>(VLsectorTypeShadow, {{200, 0}, {300, 0}, {300, 100}});
    // The point (290, 10) lies within this triangle just as (90, 10) lies within the first. Only
    // this flag keeps it from counting as shadow.
    dark->mbActive = false;
    mpGrid->AddSector(dark, 1, true);
    mpGrid->Finalize();
    EXPECT_TRUE(mpGrid->IsInShadowSector(KXGeoPoint2D(90, 10), 1));
    EXPECT_FALSE(mpGrid->IsInShadowSector(KXGeoPoint2D(10, 90), 1));
    EXPECT_FALSE(mpGrid->IsInShadowSector(KXGeoPoint2D(90, 10), 0));
    EXPECT_FALSE(mpGrid->IsInShadowSector(KXGeoPoint2D(290, 10), 1));
    EXPECT_FALSE(mpGrid->IsInShadowSector(KXGeoPoint2D(-90, 10), 1));
    EXPECT_FALSE(mpGrid->IsInShadowSector(KXGeoPoint2D(90, 10), 9));
}

}  // namespace
