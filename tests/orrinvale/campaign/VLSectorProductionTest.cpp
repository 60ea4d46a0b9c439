// The camp's production sectors: the output of the time away (stock, training, healing) with and
// without the specialist, only after a won mission; the stock laid out five at a point and
// counted back at the end of the camp level; the relics on show; the occupants taken from the
// zone and put back in it; and the save stream of a sector with its occupants.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orrinvale/campaign/VLSectorProduction.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/campaign/CampaignWorldFixture.h"
#include "tests/support/ReportLog.h"

namespace campaigntest {
namespace {

using Sector = VLSectorProduction;

// Plays the camp's sectors in a small campaign world with one mission and two specialists. A test
// sets rate, stock and occupants, then SetDataToCurrentMission adds the output of a won mission,
// lays stock or relics out as bonuses at the production points and moves the occupants to their
// places. GetDataFromCurrentMission goes the other way and takes stock and occupants back from the
// level. Occupants pass between sector and level only while a script zone is attached. The tests
// read the results from the sector's fields, the active bonuses and the calls counted on the
// script side.
class SectorProductionTest : public CampaignWorldTest {
protected:
    void SetUp() override {
        // The base fixture comes first: the records, the campaign and the grid used below belong
        // to it.
        CampaignWorldTest::SetUp();
        Records().Camp();
        // The production time of 3 is a factor in every output expected below.
        Records().Mission(Id("M1"), 1, "Meadow").muwProductionTime = 3;
        Records().Character("Orrin des champs", true, {1, 2, 4}, {6, 0, 3});
        Records().Character("Orrin des villes", true, {1, 2, 4}, {6, 0, 3});
        // From here on the gang is not empty: the stream tests take its front member without
        // adding one.
        Campaign().Reset();
        mZone.musLayer = 0;
        // The zone lies in the same motion area that AddPoints gives its points.
        mZone.muwArea = Grid().GetDefaultMotionArea()->GetId();
    }

    // The state is overwritten and not added to, so one test can play the same mission as won and
    // later as lost.
    VLMission& Played(uint32_t state) {
        VLMission& mission = MissionOf(Id("M1"));
        mission.mulState = state;
        return mission;
    }
    // A gang member of a new record (a bow with `archer`).
    VLPCDescription* Member(const std::string& name, bool archer = false) {
        // The campaign gets the new description through AddToGang; the tests keep only the
        // pointer. Action 1 is the bow that the archery ground asks for, and 2 stands in for any
        // other skill.
        auto* member = new VLPCDescription(&Records().Character(name, false, {archer ? 1u : 2u}), false);
        Campaign().AddToGang(member);
        return member;
    }
    // Puts occupants straight into the sector, past the zone, so a test can set them without
    // characters in the level. A null member is allowed and makes an entry without a description.
    // The position (50, 60) is where a placed character is expected later.
    static void Occupy(Sector& sector, std::initializer_list<VLPCDescription*> members) {
        for (VLPCDescription* member : members) {
            Sector::Occupant occupant;
            occupant.mpDescription = member;
            occupant.mPosition = KXGeoPoint2D(50, 60);
            sector.mvecOccupants.push_back(occupant);
        }
    }
    // Production points at x = 100, 200, ... on the ground.
    void AddPoints(Sector& sector, int count) {
        // The count sets how much a sector can lay out: three points hold 3 x 5 = 15 pieces.
        for (int i = 0; i < count; ++i) {
            VLPointScript point;
            point.x = 100.0f * static_cast<float>(i + 1);
            point.y = 400.0f;
            point.mpSector = Grid().GetDefaultMotionArea();
            sector.AddProductionPoint(point);
        }
    }
    // The active bonuses of the world, in the order they came.
    std::vector<VLElementBonus*> Bonuses() {
        // Bonuses switched off are left out, so clearing mbActive is how a test takes a pile away
        // or empties the level for its next case.
        std::vector<VLElementBonus*> bonuses;
        for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) {
            auto* bonus = dynamic_cast<VLElementBonus*>(Engine().marrayElements[i]);
            if (bonus != nullptr && bonus->mbActive) bonuses.push_back(bonus);
        }
        return bonuses;
    }
    // A character of the gang member standing in the level.
    VLElementActorPC* InLevel(VLPCDescription* member) {
        // The team is emptied first, so the only character made is this member's and front()
        // cannot return an earlier one. It stands at (700, 700), the position the zone test
        // expects to read back.
        Campaign().ResetMissionTeam();
        Campaign().AddToMissionTeam(member);
        std::vector<VLbeamMe> slots(1);
        slots[0].mPosition = KXGeoPoint2D(700, 700);
        return Populate(slots).front();
    }

    VLSectorScript mZone;
};

TEST_F(SectorProductionTest, EachSectorMakesItsActionsAmmunition) {
    // The place in the list is the sector's type. The last four, 9 to 12, make no ammunition and
    // give action 0.
    const std::vector<uint32_t> actions = {1, 4, 5, 11, 12, 13, 16, 17, 19, 0, 0, 0, 0};
    // Stops the test here if the count is wrong, because the loop uses the type as an index.
    ASSERT_EQ(Campaign().GetProductionSectors().size(), 13u);
    for (uint32_t type = 0; type < Sector::TypeCount; ++type) {
        EXPECT_EQ(Sector::ConvertTypeToAction(Sector::Type(type)), actions[type]) << type;
        EXPECT_EQ(Campaign().GetProductionSectors()[type].GetType(), type);
    }
}

TEST_F(SectorProductionTest, ArrowsFollowRateOccupantsTimeAndTheSpecialist) {
    const struct {
        bool mbSpecialist;
        uint16_t muwMade;
    } kRows[] = {{false, 3}, {true, 4}};
    for (const auto& row : kRows) {
        Sector sector(Sector::Arrows);
        sector.muwProductionRate = 500;
        // Both rows have two occupants, so only the specialist's factor differs. The name is
        // written in another case than in the record and must still be recognised.
        Occupy(sector, {Member("Wat"), Member(row.mbSpecialist ? "orrin DES champs" : "Tyler")});
        sector.SetDataToCurrentMission(&Played(VLMission::Won));
        // 1.0 x 0.5 x 2 x 3 = 3; with the specialist 1.5 x 0.5 x 2 x 3 = 4.5, truncated.
        EXPECT_EQ(sector.GetProducedAmount(), row.muwMade) << row.mbSpecialist;
        // The stock was empty before, so it ends equal to what was made.
        EXPECT_EQ(sector.muwAmount, row.muwMade);
        EXPECT_EQ(sector.GetSpecialist() != nullptr, row.mbSpecialist);
    }
}

TEST_F(SectorProductionTest, ALostMissionMakesNothingButTheStockIsLaidOut) {
    Sector& sector = Campaign().GetProductionSector(Sector::Stones);
    // Rate, occupant and production time would all allow an output, so the zero below comes from
    // the lost mission alone.
    sector.muwProductionRate = 1000;
    sector.muwAmount = 7;
    Occupy(sector, {Member("Wat")});
    AddPoints(sector, 2);
    sector.SetDataToCurrentMission(&Played(VLMission::Lost));
    EXPECT_EQ(sector.GetProducedAmount(), 0u);
    // Laying the stones out does not lower the stored amount; only the count at the end of the
    // level replaces it.
    EXPECT_EQ(sector.muwAmount, 7u);
    const std::vector<VLElementBonus*> bonuses = Bonuses();
    ASSERT_EQ(bonuses.size(), 2u);
    // Seven stones at two points: five fill the first and the second gets the remaining two.
    EXPECT_EQ(bonuses[0]->muwQuantity, 5u);
    EXPECT_EQ(bonuses[1]->muwQuantity, 2u);
    EXPECT_EQ(bonuses[0]->mAction, VLaction(5));
    EXPECT_EQ(bonuses[1]->mpSprite->mpointMap, KXGeoPoint2D(200, 400));
    // Stones are not made known to the script; no mission at all makes nothing either.
    EXPECT_EQ(mScriptSide.Count("AddElement"), 0u);
    sector.SetDataToCurrentMission(nullptr);
    EXPECT_EQ(sector.muwAmount, 7u);
}

TEST_F(SectorProductionTest, TheStockLiesFiveAtAPointAndWhatStillLiesIsCountedBack) {
    // Three points hold 15. A stock of 12 leaves the last pile at 2; of 20 only 15 are laid out.
    // Exactly 15 already counts as full.
    const struct {
        uint16_t muwAmount;
        std::vector<uint16_t> mvecLaid;
        bool mbFull;
    } kRows[] = {{12, {5, 5, 2}, false}, {20, {5, 5, 5}, true}, {15, {5, 5, 5}, true}, {0, {}, false}};
    for (const auto& row : kRows) {
        // The rows share one level, so the piles of the row before must go or they would be listed
        // again.
        for (VLElementBonus* bonus : Bonuses()) bonus->mbActive = false;
        Sector sector(Sector::Arrows);
        sector.muwAmount = row.muwAmount;
        AddPoints(sector, 3);
        sector.SetDataToCurrentMission(&Played(VLMission::Lost));
        std::vector<uint16_t> laid;
        for (const VLElementBonus* bonus : Bonuses()) laid.push_back(bonus->muwQuantity);
        EXPECT_EQ(laid, row.mvecLaid) << row.muwAmount;
        EXPECT_EQ(sector.MaxAmountReached(), row.mbFull) << row.muwAmount;
    }
    // The last lay-out (15) minus a pile taken, plus an arrow lying in the level and one in flight.
    Sector sector(Sector::Arrows);
    for (VLElementBonus* bonus : Bonuses()) bonus->mbActive = false;
    sector.muwAmount = 20;
    AddPoints(sector, 3);
    sector.SetDataToCurrentMission(&Played(VLMission::Lost));
    // One pile of five is gone, which leaves 15 - 5 = 10.
    Bonuses()[1]->mbActive = false;
    Make<VLElementArrow>();
    Make<VLElementArrow>()->mbFlying = true;
    sector.GetDataFromCurrentMission();
    // Ten in the piles and the arrow on the ground make 11; the flying one adds nothing. The
    // result replaces the former 20, so the five that found no point are not kept.
    EXPECT_EQ(sector.muwAmount, 11u);
    // The stone sector counts no arrow.
    Sector stones(Sector::Stones);
    // The arrow piles and the loose arrows are still in the level, yet the stones stay at 0.
    stones.GetDataFromCurrentMission();
    EXPECT_EQ(stones.muwAmount, 0u);
}

TEST_F(SectorProductionTest, ASectorWithoutPointsIsFullAtOnce) {
    Sector sector(Sector::Nets);
    // Without points there is room for nothing, so even an empty stock reaches the limit. With
    // three points, as in the test above, an empty stock is not full.
    sector.SetDataToCurrentMission(&Played(VLMission::Lost));
    EXPECT_TRUE(sector.MaxAmountReached());
    EXPECT_TRUE(Bonuses().empty());
}

// The gain is 300 / 100 x 3 = 9 for each occupant, neither shared out nor multiplied by their
// number; the specialist doubles it to 18.
TEST_F(SectorProductionTest, TrainingGainsTheSameForOneOrFiveOccupants) {
    const struct {
        Sector::Type meType;
        size_t mulOccupants;
        bool mbSpecialist;
        VLHumanStatus::VLSkillName meSkill;
        uint32_t mulGain;
    } kRows[] = {
        {Sector::ArcheryTraining, 1, false, VLHumanStatus::Shooting, 9},
        {Sector::ArcheryTraining, 5, false, VLHumanStatus::Shooting, 9},
        {Sector::ArcheryTraining, 2, true, VLHumanStatus::Shooting, 18},
        {Sector::FightTraining, 5, false, VLHumanStatus::Fighting, 9},
    };
    for (const auto& row : kRows) {
        Sector sector(row.meType);
        sector.muwProductionRate = 300;
        std::vector<VLPCDescription*> members;
        for (size_t i = 0; i < row.mulOccupants; ++i) {
            // Only the first member bears the specialist's name, but the doubled gain is expected
            // for every archer in the sector, the specialist included.
            members.push_back(Member(row.mbSpecialist && i == 0 ? "Orrin des champs" : "Bowman", true));
            Occupy(sector, {members.back()});
        }
        // Without the bow nobody trains at the archery ground.
        VLPCDescription* swordsman = Member("Swordsman");
        // The swordsman is in the sector in every row, so the same member shows both outcomes: no
        // gain at the archery ground, and 9 at the fight training, which asks for no bow.
        Occupy(sector, {swordsman});
        sector.SetDataToCurrentMission(&Played(VLMission::Won));
        for (const VLPCDescription* member : members) {
            EXPECT_EQ(member->mStatus.GetExperience(row.meSkill), row.mulGain) << row.meType << " " << row.mulOccupants;
        }
        EXPECT_EQ(swordsman->mStatus.GetExperience(row.meSkill), row.meType == Sector::FightTraining ? 9u : 0u);
    }
}

TEST_F(SectorProductionTest, TheInfirmaryHealsUpTo100AndPutsTheOccupantBack) {
    VLPCDescription* patient = Member("Patient");
    // Only the patient gets a character in the level. The other member belongs to the gang but has
    // nobody to heal or move.
    VLElementActorPC* pc = InLevel(patient);
    pc->SetLifePoints(80, nullptr, false);
    VLPCDescription* away = Member("Away");
    Sector& infirmary = Campaign().GetProductionSector(Sector::Infirmary);
    // Attaching hands the sector its zone and its rate of 1000, and marks the zone with the
    // sector's number, 11. The placed character carries the same number afterwards.
    infirmary.AttachToScriptSector(&mZone, 1000);
    EXPECT_EQ(mZone.mulZoneValue, 11u);
    Occupy(infirmary, {patient, away});
    zrtest::ReportLog reports;
    // 1000 / 100 x 3 = 30 points: 80 becomes 100, not 110.
    infirmary.SetDataToCurrentMission(&Played(VLMission::Won));
    EXPECT_EQ(pc->GetLifePoints(), 100);
    // The patient stood at (700, 700) and was moved to the position kept in the occupant's entry.
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(50, 60));
    EXPECT_EQ(pc->GetProductionZone(), 11u);
    // The occupant away from the level is skipped, as the engine reports.
    EXPECT_FALSE(reports.mvecReports.empty());

    // A floor the level does not have is none; without its zone the sector moves nobody.
    infirmary.mvecOccupants[0].muwProjectionArea = 60;
    infirmary.mvecOccupants[0].mPosition = KXGeoPoint2D(70, 80);
    // Without a mission nothing is produced, but the occupants are still put in their places. The
    // unknown floor 60 does not stop the move; the character just ends up with no obstacle.
    infirmary.SetDataToCurrentMission(nullptr);
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(70, 80));
    EXPECT_EQ(pc->mpSprite->mpObstacle, nullptr);
    // Detaching takes the zone away, so the new position (90, 90) is not applied and the character
    // stays at (70, 80).
    infirmary.DetachFromScriptSector();
    infirmary.mvecOccupants[0].mPosition = KXGeoPoint2D(90, 90);
    infirmary.SetDataToCurrentMission(nullptr);
    EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(70, 80));
}

TEST_F(SectorProductionTest, TheRelicSectorShowsTheFirstRelicsWhateverTheResult) {
    const auto collect = [this](std::initializer_list<uint32_t> types) {
        for (uint32_t type : types) {
            // The relic lives for one round of the loop only, so the collection must not keep its
            // address.
            VLElementBonus relic{VLobjectType(type), false, 1};
            Campaign().AddRelicToCollection(&relic);
        }
    };
    // Switches each bonus off as it is read, so the next call lists only what the next lay-out
    // adds.
    const auto shown = [this] {
        std::vector<uint32_t> types;
        for (VLElementBonus* bonus : Bonuses()) {
            types.push_back(bonus->mObjectType);
            bonus->mbActive = false;
        }
        return types;
    };
    // Two relics for three points: the third stays empty.
    collect({28, 26});
    Sector& relics = Campaign().GetProductionSector(Sector::Relics);
    AddPoints(relics, 3);
    relics.SetDataToCurrentMission(&Played(VLMission::Won));
    // The order is that of the pick-up, not of the type numbers: 28 comes before 26.
    EXPECT_EQ(shown(), (std::vector<uint32_t>{28, 26}));
    // Five: the first three in pick-up order, after a lost mission too; made known to the script.
    collect({30, 26, 31});
    // The second 26 counts as a relic of its own: 2 + 3 = 5.
    EXPECT_EQ(Campaign().GetCollectedRelics().size(), 5u);
    relics.SetDataToCurrentMission(&Played(VLMission::Lost));
    EXPECT_EQ(shown(), (std::vector<uint32_t>{28, 26, 30}));
    // Two relics from the first lay-out and three from the second, each made known once.
    EXPECT_EQ(mScriptSide.Count("AddElement"), 5u);
}

TEST_F(SectorProductionTest, TheZoneGivesTheOccupantsTheSectorTakes) {
    VLElementActorPC* archer = InLevel(Member("Archer", true));
    VLElementActorPC* farmer = InLevel(Member("Farmer"));
    // The farmer goes into the zone first though the archer was made first, so the expected order
    // shows that the sector follows the zone's list.
    mZone.mlistOccupants.InsertLast(farmer);
    mZone.mlistOccupants.InsertLast(archer);
    // Apples take everyone in the zone, the archery ground only the member with the bow, and the
    // relic sector nobody.
    const struct {
        Sector::Type meType;
        std::vector<VLElementActorPC*> mvecTaken;
    } kRows[] = {
        {Sector::Apples, {farmer, archer}},
        {Sector::ArcheryTraining, {archer}},
        {Sector::Relics, {}},
    };
    for (const auto& row : kRows) {
        Sector& sector = Campaign().GetProductionSector(row.meType);
        // Each row attaches the zone anew, because the row before ended by detaching it from its
        // own sector.
        sector.AttachToScriptSector(&mZone, 10);
        sector.GetDataFromCurrentMission();
        // Stops here on a wrong count, since the loop below indexes the sector's occupants by the
        // expected list.
        ASSERT_EQ(sector.GetOccupantCount(), row.mvecTaken.size()) << row.meType;
        for (size_t i = 0; i < row.mvecTaken.size(); ++i) {
            EXPECT_EQ(sector.mvecOccupants[i].mpDescription, row.mvecTaken[i]->GetDescription());
            EXPECT_EQ(sector.mvecOccupants[i].mPosition, KXGeoPoint2D(700, 700));
            // The characters stand on no projected floor, which the entry records with the marker
            // value and not with an index of 0.
            EXPECT_EQ(sector.mvecOccupants[i].muwProjectionArea, Sector::NoProjectionArea);
        }
        // Leaving the camp forgets the zone and the points.
        EXPECT_EQ(sector.DetachFromScriptSector(), &mZone);
        EXPECT_EQ(sector.mpScriptSector, nullptr);
    }
}

TEST_F(SectorProductionTest, ASectorComesBackWholeAndOldStreamsReadTheirOccupants) {
    Sector sector(Sector::Ale);
    sector.muwProductionRate = 250;
    sector.muwAmount = 17;
    sector.muwLastProduction = 4;
    sector.mbFull = true;
    // The second entry has no description, so the stream must carry an empty one too and bring it
    // back as null.
    Occupy(sector, {Campaign().GetGang().front(), nullptr});
    sector.mvecOccupants[0].muwProjectionArea = 6;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return sector.Serialize(file); });

    // Starts as another type, so the Ale expected below can come only from the stream.
    Sector loaded(Sector::Arrows);
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return loaded.Serialize(file); }));
    EXPECT_EQ(loaded.GetType(), Sector::Ale);
    EXPECT_EQ(loaded.muwProductionRate, 250u);
    EXPECT_EQ(loaded.muwAmount, 17u);
    EXPECT_EQ(loaded.GetProducedAmount(), 4u);
    EXPECT_TRUE(loaded.MaxAmountReached());
    ASSERT_EQ(loaded.GetOccupantCount(), 2u);
    EXPECT_EQ(loaded.mvecOccupants[0].mpDescription, Campaign().GetGang().front());
    EXPECT_EQ(loaded.mvecOccupants[0].mPosition, KXGeoPoint2D(50, 60));
    EXPECT_EQ(loaded.mvecOccupants[0].muwProjectionArea, 6u);
    EXPECT_EQ(loaded.mvecOccupants[1].mpDescription, nullptr);

    // Version 46 holds a placeholder instead of the index, older versions nothing; both read 65535.
    for (uint32_t version : {46u, 45u}) {
        const std::vector<uint8_t> old = Write([&](KXFile& file) { return sector.Serialize(file); }, nullptr, version);
        // The index takes two bytes for each occupant. Two occupants make version 45 four bytes
        // shorter, while the placeholder keeps version 46 at the full length.
        EXPECT_EQ(old.size(), bytes.size() - (version == 46 ? 0u : 4u)) << version;
        Sector read(Sector::Arrows);
        ASSERT_TRUE(Read(old, [&](KXFile& file) { return read.Serialize(file); }, version)) << version;
        ASSERT_EQ(read.GetOccupantCount(), 2u);
        // The saved index was 6, so this also shows that the placeholder is not taken for one.
        EXPECT_EQ(read.mvecOccupants[0].muwProjectionArea, Sector::NoProjectionArea) << version;
        // The second occupant's position is right only if the reader skipped exactly as many bytes
        // as the version holds for the first.
        EXPECT_EQ(read.mvecOccupants[1].mPosition, KXGeoPoint2D(50, 60)) << version;
    }
}

TEST_F(SectorProductionTest, ABrokenSectorStreamFailsWithAReport) {
    Sector sector(Sector::Nets);
    Occupy(sector, {Campaign().GetGang().front()});
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return sector.Serialize(file); });
    // Cut anywhere after the tag: every transfer counts, the type and the occupants too.
    for (size_t size = 16; size < bytes.size(); ++size) {
        zrtest::ReportLog reports;
        Sector read(Sector::Arrows);
        EXPECT_FALSE(Read(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)),
                          [&](KXFile& file) { return read.Serialize(file); }))
            << size;
        // One report for each cut: reading ends at the first failed transfer and does not go on to
        // report the ones after it.
        EXPECT_EQ(reports.mvecReports.size(), 1u) << size;
    }
    // A type beyond the relics, and a description the campaign does not have.
    std::vector<uint8_t> badType = bytes;
    // The type follows the tag directly. The relics are 12, so 13 is the first number without a
    // sector.
    badType[16] = 13;
    std::vector<uint8_t> badMember = bytes;
    // Past the tag come the type (4 bytes), three 16-bit numbers (2 each), the full flag (1) and
    // the number of occupants (4). That leads to byte 31, where the first occupant's description
    // begins; 9 names none that the campaign has.
    badMember[16 + 4 + 2 + 2 + 2 + 1 + 4] = 9;
    for (const auto& bad : {badType, badMember}) {
        zrtest::ReportLog reports;
        Sector read(Sector::Arrows);
        EXPECT_FALSE(Read(bad, [&](KXFile& file) { return read.Serialize(file); }));
        EXPECT_EQ(reports.mvecReports.size(), 1u);
    }
}

}  // namespace
}  // namespace campaigntest
