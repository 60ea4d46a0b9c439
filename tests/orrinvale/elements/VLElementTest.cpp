/*
 * Checks the element base class through small test elements whose scripted sprites are read and
 * set directly. Two pieces of global state feed construction: the creation counter that numbers
 * the elements, and the current VLElementLinks, whose pointers and settings a new element takes
 * over. A test therefore changes the links before it makes its element, and tests that name ids
 * rely on starting with the counter at zero. The later cases follow what builds on this: the
 * drawing order, changes of posture and position, the lookup by id, and the surfaces given back on
 * destruction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orrinvale/mapview/VLGraphicConfig.h"
#include "tests/orrinvale/elements/ElementFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

using elementtest::ElementTest;
using zrtest::TestElement;

using VLElementTest = ElementTest;

// Ids follow the order of construction, not the element code: code 3 gets id 2. After a reset the
// next element gets 0 again although the first one still lives with that id, so ids are unique
// only between two resets. The counter holds the next id to hand out, hence 1 after one element.
TEST_F(VLElementTest, CreationIdsCountFromZeroAndStartAgainAfterAReset) {
    TestElement first(0), second(1), third(3);
    EXPECT_EQ(first.mulCreationId, 0u);
    EXPECT_EQ(second.mulCreationId, 1u);
    EXPECT_EQ(third.mulCreationId, 2u);
    VLElement::ResetCreationCounter();
    TestElement next(0);
    EXPECT_EQ(next.mulCreationId, 0u);
    EXPECT_EQ(gulCreationCounter, 1u);
}

TEST_F(VLElementTest, ConstructionTakesTheLinksAndTheDefaults) {
    int sequenceManager = 0, grid = 0, frameHolder = 0;
    VLElementLinks& links = VLElementLinks::mCurrent;
    // The addresses of local integers stand for the managers. The test only compares these
    // pointers and never reads through them.
    links.mpSequenceManager = reinterpret_cast<VLSequenceManager*>(&sequenceManager);
    links.mpGrid = reinterpret_cast<VLFastFindGrid*>(&grid);
    links.mpFrameHolder = reinterpret_cast<VLFrameHolder*>(&frameHolder);
    // A link that is not null, so that the null path finder expected below shows the base element
    // leaving it alone and not merely copying an empty link.
    links.mpPathFinder = reinterpret_cast<VLPathFinderInterface*>(&grid);
    links.muwShadowColour = 0x1234;
    TestElement element(20);
    EXPECT_EQ(element.mulCode, 20u);
    EXPECT_EQ(element.mpSprite->mulElementCode, 20u);
    EXPECT_EQ(element.mpSequenceManager, links.mpSequenceManager);
    EXPECT_EQ(element.mpGrid, links.mpGrid);
    EXPECT_EQ(element.mpFrameHolder, links.mpFrameHolder);
    EXPECT_EQ(element.mpPathFinder, nullptr) << "only actors take the path finder";
    EXPECT_EQ(element.muwShadowColour, 0x1234);
    EXPECT_TRUE(element.mbActive);
    EXPECT_EQ(element.muwMasterCode, 0);
    EXPECT_EQ(element.muwScriptSlot, 0xFFFF);
    EXPECT_EQ(element.muwMinimapDot, 1);
    EXPECT_EQ(element.mulShadowMode, 1u);
    EXPECT_EQ(element.muwOutlineWidth, 2);
    EXPECT_EQ(element.mulSpriteSurface, VLElement::NoSurface);
    EXPECT_EQ(element.mulOutlineSurface, VLElement::NoSurface);
    EXPECT_EQ(element.mChange.mulKind, VLChange::KindEmpty);
}

// The mode is 1 from construction, so the switch is turned off first to make a change visible. The
// other switches turned off along the way must not matter: the mode comes back to 1 with ground
// animations and map markers both off.
TEST_F(VLElementTest, TheGraphicConfigsTranslucentSwitchBecomesTheShadowMode) {
    TestElement element(20);
    VLGraphicConfig config;
    config.mbGroundAnimations = false;
    config.mbTranslucentSprites = false;
    element.SetGraphicConfig(config);
    EXPECT_EQ(element.mulShadowMode, 0u);
    config.mbTranslucentSprites = true;
    config.mbMapMarkers = false;
    element.SetGraphicConfig(config);
    EXPECT_EQ(element.mulShadowMode, 1u);
}

TEST_F(VLElementTest, TheBlipFollowsTheFlagUnlessTheLevelIsTheForest) {
    const struct {
        bool undiscovered, forest, blip;
    } rows[] = {{false, false, false}, {true, false, true}, {true, true, false}, {false, true, false}};
    for (const auto& row : rows) {
        // The forest flag has to be set before the element is made, because the blip is already
        // expected to be settled right after construction.
        VLElementLinks::mCurrent.mbBandManForest = row.forest;
        TestElement element(4, row.undiscovered);
        EXPECT_EQ(element.mbBlip, row.blip) << row.undiscovered << " " << row.forest;
        // Revealing also runs on the rows without a blip, where it must simply leave the flag
        // false.
        element.RevealBlip();
        EXPECT_FALSE(element.mbBlip);
    }
}

TEST_F(VLElementTest, ElementsWithoutASpriteFactoryCannotBeMade) {
    // The reset takes the sprite factory out of the links, so the next construction must end in
    // the fatal report, which names the element code.
    VLElementLinks::Reset();
    EXPECT_FATAL_REPORT(TestElement element(7), "No sprite can be made for element code 7");
}

TEST_F(VLElementTest, TheBaseSlotsAnswerTheirDefaults) {
    TestElement element(3);
    Sprite(element).mfAverageSpeed = 2.5f;
    Sprite(element).mvPosition3D = KXGeoVector3D(1, 2, 3);
    EXPECT_FALSE(element.IsImmortal());
    EXPECT_FALSE(element.IsEngineLocked());
    EXPECT_FALSE(element.IsTransporting());
    EXPECT_EQ(element.GetAnimalSize(), 3);
    EXPECT_EQ(element.GetMotionDirection(), KXGeoVector2D(0, 0));
    EXPECT_FLOAT_EQ(element.GetAverageSpeed(), 2.5f);
    KXGeoPoint3D detection;
    element.ComputeDetectionPoint(detection);
    EXPECT_EQ(detection.y, 2.0f);
    EXPECT_EQ(detection.z, 3.0f);
    // A bare element counts as dead. The calls below also show that a null argument is accepted
    // and answered with false.
    EXPECT_TRUE(element.IsDead());
    EXPECT_FALSE(element.Instruct(nullptr));
    EXPECT_FALSE(element.IsDangerousAsMenacer(nullptr));
    EXPECT_FALSE(element.IsObviouslyHostile());
    Sprite(element).mboxBounding = KXGeoBoundingBox2D(1, 2, 3, 4);
    EXPECT_EQ(element.GetBoundingBox(), KXGeoBoundingBox2D(1, 2, 3, 4));
}

// Depths 5, 2, 5, 2 belong to ids 0 to 3. Sorting puts depth 2 first, ids 1 and 3, then depth 5,
// ids 0 and 2. std::sort does not keep the order of equal items, so the order within a depth has
// to come from operator< comparing the creation ids.
TEST_F(VLElementTest, EqualDepthsAreDrawnOldestFirst) {
    std::vector<std::unique_ptr<TestElement>> owned;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<TestElement>(3));
    }
    const float depths[] = {5.0f, 2.0f, 5.0f, 2.0f};
    std::vector<VLElement*> order;
    // Filled from the newest to the oldest, so that the expected order cannot be left over from
    // the input.
    for (int i = 3; i >= 0; --i) {
        Sprite(*owned[i]).mfDisplayDepth = depths[i];
        order.push_back(owned[i].get());
    }
    std::sort(order.begin(), order.end(), [](const VLElement* a, const VLElement* b) { return *a < *b; });
    std::vector<uint32_t> ids;
    for (const VLElement* element : order) {
        ids.push_back(element->mulCreationId);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 0, 2}));
    EXPECT_FALSE(*owned[0] > *owned[2]) << "operator> has no tie-break";
    EXPECT_TRUE(*owned[0] > *owned[1]);
}

TEST_F(VLElementTest, DeadPosturesChangeOnlyToCarried) {
    const struct {
        uint32_t from, to;
        bool changes;
    } rows[] = {{12, 1, false}, {13, 1, false}, {12, 7, true}, {13, 7, true}, {1, 10, true}, {10, 12, true}};
    for (const auto& row : rows) {
        TestElement element(4);
        zrtest::ScriptedSprite& sprite = Sprite(element);
        sprite.mulPosture = VLposture(row.from);
        // No row starts from posture 3, so a previous posture that was overwritten can be told
        // from one left alone.
        sprite.mulPreviousPosture = VLposture(3);
        sprite.mbAuxiliaryFlagA = true;
        sprite.mpointMap = KXGeoPoint2D(100, 50);
        sprite.mboxMove = KXGeoBoundingBox2D(-4, -2, 4, 2);
        element.SetPosture(VLposture(row.to));
        SCOPED_TRACE(testing::Message() << row.from << " -> " << row.to);
        if (!row.changes) {
            EXPECT_EQ(sprite.mulPosture, row.from);
            EXPECT_EQ(sprite.mulPreviousPosture, 3u);
            EXPECT_TRUE(sprite.mbAuxiliaryFlagA);
            // A refused change leaves everything as it was: the box on the map has not even been
            // computed.
            EXPECT_FALSE(sprite.mboxMoveMap.IsSomewhere());
            continue;
        }
        EXPECT_EQ(sprite.mulPosture, row.to);
        EXPECT_EQ(sprite.mulPreviousPosture, row.from);
        EXPECT_FALSE(sprite.mbAuxiliaryFlagA);
        // An accepted change also places the move box around the map point: (100, 50) with offsets
        // -4, -2, 4, 2 gives 96, 48, 104, 52.
        EXPECT_EQ(sprite.mboxMoveMap, KXGeoBoundingBox2D(96, 48, 104, 52));
    }
}

TEST_F(VLElementTest, CopyingAPositionTakesTheOthersPlaceAndKeepsTheOwnPosture) {
    VLSightObstacle floor;
    floor.mulMaterial = 2;
    VLSector sector;
    // The flag chooses which point of the other element becomes the map position: its map point
    // (10, 20) or its current frame point (12, 5).
    for (const bool framePoint : {false, true}) {
        TestElement other(4), element(4);
        zrtest::ScriptedSprite& source = Sprite(other);
        source.mpointMap = KXGeoPoint2D(10, 20);
        source.mpointCurrentFrame = KXGeoPoint2D(12, 5);
        // Outside the sixteen directions on purpose: 21 must arrive as 21 - 16 = 5, in the
        // direction and in the target direction.
        source.musDirection = 21;
        source.musLayer = 1;
        source.mpSector = &sector;
        source.mpObstacle = &floor;
        source.mulPosture = VLposture(10);
        zrtest::ScriptedSprite& sprite = Sprite(element);
        sprite.mulPosture = VLposture(1);
        sprite.mulMaterial = 6;
        sprite.mboxMove = KXGeoBoundingBox2D(-1, -1, 1, 1);
        element.CopyPositionMapEtc(&other, framePoint);
        const KXGeoPoint2D expected = framePoint ? KXGeoPoint2D(12, 5) : KXGeoPoint2D(10, 20);
        EXPECT_EQ(sprite.mpointMap, expected);
        EXPECT_EQ(sprite.mpObstacle, &floor);
        EXPECT_EQ(sprite.mulMaterial, 6u) << "the ground material is not taken";
        EXPECT_EQ(sprite.musLayer, 1);
        EXPECT_EQ(sprite.mpSector, &sector);
        EXPECT_EQ(sprite.musDirection, 5);
        EXPECT_EQ(sprite.musTargetDirection, 5);
        EXPECT_EQ(sprite.mulPosture, 1u);
        // The box is rebuilt from the element's own move box at the new place, for example 9, 19,
        // 11, 21 around (10, 20).
        EXPECT_EQ(sprite.mboxMoveMap, KXGeoBoundingBox2D(expected.x - 1, expected.y - 1, expected.x + 1, expected.y + 1));
        EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    }
}

TEST_F(VLElementTest, TheSectorNumberIsTheSectorsIdOrNone) {
    TestElement element(0);
    EXPECT_EQ(element.GetSectorNumber(), VLElement::NoSector);
    VLSector sector;
    Sprite(element).mpSector = &sector;
    EXPECT_EQ(element.GetSectorNumber(), sector.GetId());
}

TEST_F(VLElementTest, ConvertToPointerFindsTheFirstElementOfTheIdPastEmptyEntries) {
    TestElement a(0), b(0), c(0);
    // Two elements now share id 1. The search runs from the front, so b, inserted before c, must
    // be the one found.
    c.mulCreationId = b.mulCreationId;
    KXArray<VLElement*> elements;
    elements.InsertLast(nullptr);
    elements.InsertLast(&a);
    elements.InsertLast(nullptr);
    elements.InsertLast(&b);
    elements.InsertLast(&c);
    EXPECT_EQ(ConvertToPointer(a.mulCreationId, elements), &a);
    EXPECT_EQ(ConvertToPointer(b.mulCreationId, elements), &b);
    EXPECT_EQ(ConvertToPointer(0xFFFFFFFF, elements), nullptr);
    KXArray<VLElement*> empty;
    EXPECT_EQ(ConvertToPointer(0, empty), nullptr);
}

TEST_F(VLElementTest, DestructionFreesTheSpriteAndTheSurfacesItHolds) {
    KXDrawManager manager(false);
    ASSERT_TRUE(manager.OpenScreen(64, 48, 0));
    VLElementLinks::mCurrent.mpDrawManager = &manager;
    const uint32_t spriteSurface = manager.CreateSurface(8, 8, 0, false);
    const uint32_t outlineSurface = manager.CreateSurface(8, 8, 0, false);
    const uint32_t kept = manager.CreateSurface(8, 8, 0, false);
    {
        // The inner block ends the element's life while the manager still exists, so its surfaces
        // can be looked up afterwards. The third surface belongs to no element and must survive.
        TestElement element(1);
        element.mulSpriteSurface = spriteSurface;
        element.mulOutlineSurface = outlineSurface;
    }
    EXPECT_EQ(manager.GetSurface(spriteSurface), nullptr);
    EXPECT_EQ(manager.GetSurface(outlineSurface), nullptr);
    EXPECT_NE(manager.GetSurface(kept), nullptr);
    { TestElement withoutSurfaces(1); }
    // Both surface fields of this element still held NoSurface, so its destruction had nothing to
    // free.
    EXPECT_NE(manager.GetSurface(kept), nullptr);
    KXDrawManager::ResetInstance();
}

}  // namespace
