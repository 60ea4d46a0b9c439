// Bonuses and relics: the conversion tables, the record read through the game's reader from the
// writer's bytes, quantities of ransom and shield, the amulet limit, discovery along a clear line
// of sight, focus, and the record's fatal faults.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "orrinvale/elements/VLElementBonus.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/FatalReport.h"
#include "tools/DataWriter.h"
#include "tools/levelmap/ObjectRecordWriter.h"

namespace {

using Kind = VLElementBonus::BonusType;

// Bonuses of this fixture look up their master under 0x3000 plus the object type, so a type
// without a master cannot be built here.
class BonusTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::initializer_list<uint32_t> types = {14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                                 26, 27, 28, 29, 30, 31, 32};
        // These are the nineteen types in the last column of the conversion table below, one for
        // each kind from 0 to 18. Type 5 is absent, and the save game test relies on that.
        MakeMasters(types);
        Engine().muwSightRange = 400;
        MakeLevel();
    }

    // The record through the game's reader.
    VLElementBonus* Read(const levelrecords::BonusRecord& record) {
        WriteRecord("bonus.bin", [&](DataWriter& out) { return levelrecords::PutBonusRecord(out, record); });
        KXFile file("bonus.bin", KXFile::ModeRead);
        VLElementBonus* bonus = VLElementBonus::CreateBonusFromMissionStream(file);
        // A record takes 22 bytes. Any other position would mean that the reader left a field out
        // or ran on into whatever follows the record.
        EXPECT_EQ(file.Tell(), 22u);
        Engine().AddElement(bonus, true, true);
        return bonus;
    }
};

TEST_F(BonusTest, ConversionTables) {
    // Row {4, 13, 19} reads: kind 4 gives action 13 and type 19, type 19 gives action 13, and
    // action 13 gives type 19 back.
    const struct {
        uint32_t kind, action, type;
    } rows[] = {{0, 1, 17},  {1, 5, 24},  {2, 11, 16}, {3, 12, 15}, {4, 13, 19}, {5, 16, 21}, {6, 17, 20},
                {7, 19, 25}, {8, 4, 22},  {9, 0, 23},  {10, 0, 14}, {11, 0, 18}, {12, 0, 26}, {13, 0, 27},
                {14, 0, 28}, {15, 0, 29}, {16, 0, 30}, {17, 0, 31}, {18, 0, 32}};
    for (const auto& row : rows) {
        EXPECT_EQ(VLElementBonus::ConvertToAction(Kind(row.kind)), row.action) << row.kind;
        EXPECT_EQ(VLElementBonus::ConvertToObjectType(Kind(row.kind)), row.type) << row.kind;
        EXPECT_EQ(VLElementBonus::ConvertToAction(VLobjectType(row.type)), row.action) << row.type;
        // Kinds 9 to 18 share action 0, so that action cannot name a single type. The way back is
        // checked for the other rows only, and action 0 has to give type 0.
        if (row.action != 0) {
            EXPECT_EQ(VLElementBonus::ConvertToObjectType(VLaction(row.action)), row.type) << row.action;
        }
    }
    // Action 14 stands in no row but shares type 19 with action 13. Since type 19 converts to 13,
    // going from action 14 to a type and back does not return 14.
    EXPECT_EQ(VLElementBonus::ConvertToObjectType(VLaction(14)), 19u);  // guzzle: the legs of lamb
    EXPECT_EQ(VLElementBonus::ConvertToObjectType(VLaction(0)), 0u);
    // 19 is one past the last kind. The converters answer 0 for it, while a record with the same
    // kind is fatal.
    EXPECT_EQ(VLElementBonus::ConvertToAction(Kind(19)), 0u);
    EXPECT_EQ(VLElementBonus::ConvertToObjectType(Kind(19)), 0u);
    // No bonus kind gives the parchment.
    EXPECT_EQ(VLElementBonus::ConvertToAction(VLobjectType(12)), 0u);
}

TEST_F(BonusTest, RecordPlacesTheBonusHiddenOnItsFloor) {
    levelrecords::BonusRecord record;
    record.kind = 9;
    record.quantity = 3;
    record.x = 250;
    record.y = 260;
    // The expected facing is the low hex digit of 0x35; the 3 above it must not reach the sprite's
    // direction.
    record.direction = 0x35;  // facing 5
    // A conspicuous value in the reserved field shows that the reader steps over it without
    // letting it disturb the fields around it.
    record.reserved = 0xDEADBEEF;
    record.obstacle = 0;
    record.layer = 1;
    VLElementBonus* bonus = Read(record);
    EXPECT_EQ(bonus->muwQuantity, 1000);  // ransom: 3 is worth 1000
    EXPECT_EQ(bonus->mObjectType, 23u);
    EXPECT_EQ(bonus->mAction, 0u);
    EXPECT_EQ(bonus->muwMasterCode, 0x3000 + 23);
    EXPECT_TRUE(bonus->mbActive);
    // The blip flag marks a bonus that is still undiscovered; a bonus read from a record starts
    // with it unless the forest flag is set.
    EXPECT_TRUE(bonus->mbBlip);
    const VLSpriteInterface& sprite = *bonus->mpSprite;
    EXPECT_EQ(sprite.mpointMap, KXGeoPoint2D(250, 260));
    EXPECT_EQ(sprite.musLayer, 1);
    EXPECT_EQ(sprite.mpSector, Grid().GetDefaultMotionArea());
    EXPECT_EQ(sprite.mpObstacle, mpFloor);
    EXPECT_EQ(sprite.musDirection, 5);
    EXPECT_EQ(sprite.musTargetDirection, 5);
    EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
    // Previous and current position must agree at the start, so that the bonus does not seem to
    // have moved before its first frame.
    EXPECT_EQ(sprite.mvPreviousPosition3D.x, sprite.mvPosition3D.x);
    EXPECT_EQ(sprite.mvPreviousPosition3D.y, sprite.mvPosition3D.y);
    EXPECT_EQ(sprite.mpointAuxiliaryB, KXGeoPoint2D(250, 260));
    EXPECT_EQ(Sprite(*bonus).GetDisplayDepth(), sprite.mvPosition3D.y);
}

TEST_F(BonusTest, RecordWithoutFloorIsPlacedUncheckedAndTheForestShowsIt) {
    VLElementLinks::mCurrent.mbBandManForest = true;
    // The obstacle keeps its default, which names none. That is why a point outside the level
    // passes here, although a record that names an obstacle has its point checked against it.
    levelrecords::BonusRecord record;
    record.kind = 2;
    record.quantity = 7;
    record.x = 900;  // on no floor at all
    record.y = 900;
    VLElementBonus* bonus = Read(record);
    EXPECT_EQ(bonus->mpSprite->mpObstacle, nullptr);
    EXPECT_EQ(bonus->mpSprite->mpointMap, KXGeoPoint2D(900, 900));
    EXPECT_FALSE(bonus->mbBlip);
    EXPECT_EQ(bonus->muwQuantity, 7);
    EXPECT_EQ(bonus->mAction, 11u);
}

TEST_F(BonusTest, ShieldShowsItsQuantityAndRansomKeepsOtherValues) {
    // The second constructor argument says whether the bonus starts hidden, the third is its
    // quantity.
    VLElementBonus shield(Kind(11), false, 2);
    EXPECT_EQ(shield.muwQuantity, 2);
    // The animation follows the quantity as 189 plus the quantity: 2 gives 191, and 5 gives 194
    // below.
    EXPECT_EQ(Sprite(shield).GetCurrentAnimation(), 191u);
    // The direction is changed before SetQuantity because that call also has to carry it over into
    // the forced row, which then reads 7.
    shield.mpSprite->musDirection = 7;
    shield.SetQuantity(5);
    EXPECT_EQ(Sprite(shield).GetCurrentAnimation(), 194u);
    EXPECT_EQ(Sprite(shield).muwForcedRowOffset, 7);
    // Quantities 1 to 5 are codes for amounts, and 7 has no code and stays as it is. Only the
    // record reader insists on 1 to 5.
    const std::pair<uint16_t, uint16_t> amounts[] = {{1, 100}, {2, 500}, {3, 1000}, {4, 2500}, {5, 5000}, {7, 7}};
    VLElementBonus ransom(Kind(9), false, 1);
    for (const auto& [quantity, amount] : amounts) {
        ransom.SetQuantity(quantity);
        EXPECT_EQ(ransom.muwQuantity, amount) << quantity;
    }
}

TEST_F(BonusTest, BonusesStartAtRandomFrames) {
    std::set<uint16_t> frames;
    for (int i = 0; i < 20; ++i) {
        VLElementBonus bonus(Kind(2), false, 1);
        EXPECT_LT(bonus.mpSprite->GetCurrentFrame(), 4);
        frames.insert(bonus.mpSprite->GetCurrentFrame());
    }
    // One single frame would mean a fixed start. With four equally likely frames, twenty equal
    // draws would have a chance of one in 4 to the power of 19.
    EXPECT_GT(frames.size(), 1u);
}

TEST_F(BonusTest, ACloverCannotBeTakenWithTenAmulets) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    VLElementBonus clover(Kind(10), false, 1);
    // The first campaign value is the number of amulets held. Nine still leaves room for one more,
    // and ten is the limit.
    mCampaign.malValues[0] = 9;
    EXPECT_TRUE(clover.IsTakable(pc));
    mCampaign.malValues[0] = 10;
    EXPECT_FALSE(clover.IsTakable(pc));
    VLElementBonus apples(Kind(2), false, 3);  // the object's rule still holds for the others
    EXPECT_FALSE(apples.IsTakable(pc));
}

TEST_F(BonusTest, AHiddenBonusIsDiscoveredAlongAClearLineOfSightByAConsciousCharacter) {
    // A wall 100 high across the way between the character and the bonus.
    VLSightObstacle* wall = levelmaptest::ReadObstacle(levelmaptest::Block(190, 0, 210, 400, 0, 100));
    // The wall spans x 190 to 210, and the sight line runs from x 100 to x 300 at y 100, so it has
    // to pass through the wall.
    Grid().AddObstacle(wall, 0, true);
    Grid().Finalize();
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(100, 100));
    Engine().marrayPCs.InsertLast(pc);
    auto* bonus = Make<VLElementBonus>(Kind(2), true, 1);
    Place(*bonus, KXGeoPoint2D(300, 100));
    ASSERT_TRUE(bonus->mbBlip);
    // Hourglass returns true whether or not the bonus was found, so the blip flag is the only sign
    // of discovery.
    EXPECT_TRUE(bonus->Hourglass());
    EXPECT_TRUE(bonus->mbBlip);

    wall->mbActive = false;
    // Sight results are cached. Without the reset, the blocked answer from the first check could
    // outlive the wall and hide what the next checks are meant to show.
    Grid().ResetSightCache();
    // From here one condition at a time is broken and then restored, so each refusal has a single
    // cause.
    pc->mbUnconscious = true;
    bonus->Hourglass();
    EXPECT_TRUE(bonus->mbBlip);
    pc->mbUnconscious = false;
    pc->mbActive = false;
    bonus->Hourglass();
    EXPECT_TRUE(bonus->mbBlip);
    pc->mbActive = true;
    Engine().muwSightRange = 150;  // too far
    bonus->Hourglass();
    EXPECT_TRUE(bonus->mbBlip);
    Engine().muwSightRange = 400;
    // The bonus is 200 away, beyond 150 and within 400. With every condition met it is found at
    // last; this check comes last because the earlier ones need a hidden bonus.
    bonus->Hourglass();
    EXPECT_FALSE(bonus->mbBlip);
}

// A character whose eyes stand at a fixed point whatever its posture.
struct FixedEyesPC : zrtest::TestPC {
    void ComputeEyesPoint(KXGeoPoint3D& point, VLposture) const override { point = mvEyes; }
    KXGeoPoint3D mvEyes;
};

TEST_F(BonusTest, CarriedOnTheShouldersACharacterSeesFurther) {
    auto* pc = MakeActor<FixedEyesPC>(KXGeoPoint2D(100, 100));
    // The eyes share the bonus's x and stand at height 0, so the distance comes from the 110 in y
    // alone.
    pc->mvEyes = KXGeoPoint3D(100, 100, 0);
    Engine().marrayPCs.InsertLast(pc);
    auto* bonus = Make<VLElementBonus>(Kind(2), true, 1);
    Place(*bonus, KXGeoPoint2D(100, 210));
    // |d|^2 = (110 * 1.7434468)^2 = 36779: beyond a radius of 170 (28900), within 1.3 times its
    // square (37570); beyond that too for a radius of 160 (33280).
    const struct {
        // The factor 1.3 applies to the square, so a radius of 170 reaches about 194 and one of
        // 160 about 182, against a distance of about 192. The row that discovers the bonus stands
        // last, so the others start from a hidden one.
        uint16_t range;
        uint32_t posture;
        bool discovered;
    } rows[] = {{160, 16, false}, {170, 1, false}, {170, 16, true}};
    for (const auto& row : rows) {
        Engine().muwSightRange = row.range;
        pc->mpSprite->mulPosture = VLposture(row.posture);
        bonus->RefreshDiscovered();
        EXPECT_EQ(!bonus->mbBlip, row.discovered) << row.range << " " << row.posture;
    }
}

TEST_F(BonusTest, FocusRefusesShieldsAlwaysAndRelicsInTheFirstMission) {
    zrtest::TestPC* pc = MakePC(KXGeoPoint2D(50, 50));
    const KXGeoPoint2D on(200, 195);
    auto* relic = Make<VLElementBonus>(Kind(14), false, 1);
    Place(*relic, KXGeoPoint2D(200, 200));
    // The shield lies exactly where the relic lies, so its refusal cannot come from the position.
    auto* shield = Make<VLElementBonus>(Kind(11), false, 1);
    Place(*shield, KXGeoPoint2D(200, 200));
    // This accepted case is the baseline: each refusal after it changes one thing.
    EXPECT_TRUE(relic->IsFocusable(on, pc, VLfocus(3)));
    EXPECT_FALSE(relic->IsFocusable(on, nullptr, VLfocus(3)));
    EXPECT_FALSE(shield->IsFocusable(on, pc, VLfocus(3)));
    mCampaign.mbFirstMission = true;
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));
    MakePC(KXGeoPoint2D(60, 50));
    // The first mission is switched off again before the check, so that only the second selected
    // character can cause the refusal.
    mCampaign.mbFirstMission = false;
    EXPECT_FALSE(relic->IsFocusable(on, pc, VLfocus(3)));  // two selected
}

TEST_F(BonusTest, SaveGamesRebuildBonusesFromTheirMasterCodes) {
    // Type 18 belongs to kind 11, the shield. The caller owns the bonus returned, hence the
    // unique_ptr.
    std::unique_ptr<VLElementBonus> shield(VLElementBonus::MakeForMasterCode(0x3000 + 18));
    ASSERT_NE(shield, nullptr);
    EXPECT_EQ(shield->mObjectType, 18u);
    EXPECT_EQ(VLElementBonus::MakeForMasterCode(0x3000 + 5), nullptr);  // no master of that code
}

using BonusDeathTest = BonusTest;

TEST_F(BonusDeathTest, RecordFaultsAreFatal) {
    levelrecords::BonusRecord off;
    off.kind = 0;
    off.x = 150;  // outside the floor's screen box
    off.y = 250;
    off.obstacle = 0;
    EXPECT_FATAL_REPORT(Read(off),
                        "DA FÄLLT MIR NICHTS MEHR EIN ! Bonus (150,250) map position not lying in projection area "
                        "screen box !");
    // The same point is reported differently against obstacle 1, so the message depends on the
    // obstacle named as well as on the coordinates.
    levelrecords::BonusRecord wall = off;
    wall.obstacle = 1;
    EXPECT_FATAL_REPORT(Read(wall), "DA FÄLLT MIR NICHTS MEHR EIN ! Bonus (150,250) not lying on projection area !");
    levelrecords::BonusRecord kind;
    kind.kind = 19;
    EXPECT_FATAL_REPORT(Read(kind), "A bonus record has the kind 19 (at most 18)");
    // 0 and 6 are the nearest values on either side of the permitted range.
    for (uint16_t bad : {0, 6}) {
        levelrecords::BonusRecord ransom;
        ransom.kind = 9;
        ransom.quantity = bad;
        EXPECT_FATAL_REPORT(Read(ransom), "A bonus record of kind 9 has the quantity " + std::to_string(bad) + " (1 to 5)");
    }
    levelrecords::BonusRecord sector;
    sector.sector = 4000;
    EXPECT_FATAL_REPORT(Read(sector), "A bonus record names sector 4000, which the level does not have");
    levelrecords::BonusRecord obstacle;
    // The level has two sight obstacles, numbered 0 and 1, so 2 is the first number out of range.
    obstacle.obstacle = 2;
    EXPECT_FATAL_REPORT(Read(obstacle), "A bonus record names sight obstacle 2 of 2");
    // Two bytes of the 22 are written by hand, because the record writer used by Read puts out a
    // whole record.
    WriteRecord("cut.bin", [](DataWriter& out) { return out.Put(uint16_t(1)); });
    KXFile cut("cut.bin", KXFile::ModeRead);
    EXPECT_FATAL_REPORT(VLElementBonus::CreateBonusFromMissionStream(cut), "Truncated bonus record");
}

}  // namespace
