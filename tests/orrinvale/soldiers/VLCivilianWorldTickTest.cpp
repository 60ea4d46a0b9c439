// A civilian and the soldiers of its camp through the world tick: the civilian sees a character
// with its own eyes, stares, runs to the nearest calm soldier crying for help, alerts him, reports
// and points, then panics away, while the soldier waits for it, takes the report and searches the
// place or runs to his officer; without an able soldier the civilian cries for help and flees. A
// save taken on the civilian's run loads into a new world and saves the same bytes again, and the
// loaded world plays on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SeedCorpus.h"

namespace soldiertest {
namespace {

using WorldBytes = std::vector<char>;

class CivilianWorldTickTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        AddRankedProfiles();
        // A townsman of the sheriff's side (camp 1: the profile's camp value 0).
        auto* townsman = new VLCivilianProfile();
        townsman->mstrKey = "peasant";
        townsman->mstrName = "Peasant";
        townsman->mstrThirdName = "Townsman";
        townsman->meType = VLcivilianType(0);
        townsman->meAttitude = VLcivilianAttitude(0);
        townsman->mulExclamationId = 0x4E4E4943;  // "CINN"
        mProfiles.marrayCivilians.InsertLast(townsman);
    }

    // A new world from the files, whose sprites save their positions (the character moves).
    void Reload() {
        Load(Options());
        zrtest::ScriptedSprite::sbSavePositions = true;
    }

    // A townsman of the record's writer at the point, facing, standing.
    VLElementActorCivilian* AddTownsman(uint16_t x, uint16_t y, uint16_t facing) {
        levelrecords::CivilianRecord record;
        record.x = x;
        record.y = y;
        record.facing = facing;
        record.sector = static_cast<uint16_t>(LevelObject("field").sector);
        record.profile = 0;
        auto* civilian = ReadRecord<VLElementActorCivilian>(record, &levelrecords::PutCivilianRecord);
        AddStanding(*civilian);
        return civilian;
    }
    VLElementActorSoldier* AddFacing(uint16_t x, uint16_t y, uint16_t facing, uint32_t profile = Hostile) {
        levelrecords::SoldierRecord record = Record(x, y, profile);
        record.facing = facing;
        return AddSoldier(record);
    }

    static std::vector<uint16_t> Remarks(const VLElementActorNPC& npc) {
        std::vector<uint16_t> remarks;
        for (int32_t i = 0; i < npc.mLog.GetSize(); ++i) {
            if (npc.mLog[i].meType == LOG_SPEECH) remarks.push_back(npc.mLog[i].muwValue);
        }
        return remarks;
    }
    static size_t TimesSaid(const VLElementActorNPC& npc, uint16_t remark) {
        const std::vector<uint16_t> remarks = Remarks(npc);
        return static_cast<size_t>(std::count(remarks.begin(), remarks.end(), remark));
    }

    WorldBytes SaveWorld() {
        {
            KXFile file("world.bin", KXFile::ModeWrite);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        return zrtest::ReadFileBytes("world.bin");
    }
    bool LoadWorld(const WorldBytes& bytes) {
        zrtest::WriteFileBytes("load.bin", bytes);
        KXFile file("load.bin", KXFile::ModeRead);
        return Engine().Serialize(file);
    }
    // Saves now, builds the world again with `place`, loads the save and saves it again: the same
    // bytes. The test goes on in the loaded world.
    void SaveLoadSaveAgain(const std::function<void()>& place) {
        const WorldBytes saved = SaveWorld();
        Reload();
        place();
        Start();
        ASSERT_TRUE(LoadWorld(saved));
        const WorldBytes again = SaveWorld();
        const size_t first =
            static_cast<size_t>(std::mismatch(saved.begin(), saved.end(), again.begin(), again.end()).first - saved.begin());
        EXPECT_TRUE(saved == again) << "first difference at byte " << first << " of " << saved.size() << " and "
                                    << again.size();
    }

    // Ticks until the condition holds, at most the frames; whether it came.
    bool TickUntil(const std::function<bool()>& condition, uint32_t frames) {
        for (uint32_t i = 0; i < frames && !condition(); ++i) Tick();
        return condition();
    }
};

// The field's wall stands from (590, 200) to (610, 600). The townsman stands at (300, 400) looking
// north, the character 80 before him; the soldier south-east of them with his back to them.
constexpr uint16_t kNorth = 0;
constexpr uint16_t kSouth = 8;

struct ReportRow {
    const char* mpName;
    // The soldier's answer value: above 49 he searches the place himself.
    uint16_t muwAnswerValue;
    // An officer stands in the south of the field.
    bool mbOfficer;
};

TEST_F(CivilianWorldTickTest, ACivilianWhoSeesACharacterFetchesASoldierReportsAndFleesAndTheSoldierActs) {
    const ReportRow rows[] = {
        {"no officer: he searches the place", 0, false},
        {"a brave soldier: he searches the place", 60, true},
        {"an officer near: he runs to him", 0, true},
    };
    for (const ReportRow& row : rows) {
        SCOPED_TRACE(row.mpName);
        Reload();
        ProfileAt(Hostile).muwAnswerValue = row.muwAnswerValue;
        VLElementActorCivilian* townsman = nullptr;
        VLElementActorSoldier* soldier = nullptr;
        VLElementActorSoldier* officer = nullptr;
        VLElementActorPC* hero = nullptr;
        const auto place = [&]() {
            townsman = AddTownsman(300, 400, kNorth);
            soldier = AddFacing(450, 480, kSouth);
            officer = row.mbOfficer ? AddFacing(450, 740, kSouth, Officer) : nullptr;
            hero = AddCharacter(KXGeoPoint2D(300.0f, 320.0f));
            // What stands so far came with the mission.
            Engine().mulCreationMark = hero->mulCreationId + 1;
        };
        place();
        Start();
        ASSERT_EQ(townsman->mState, AISTATE_DEFAULT);
        ASSERT_EQ(soldier->mState, AISTATE_DEFAULT);

        // It sees him with its own eyes, stops and stares.
        ASSERT_TRUE(TickUntil([&] { return townsman->mState != AISTATE_DEFAULT; }, 200));
        EXPECT_EQ(townsman->mState, AISTATE_WONDERING);
        EXPECT_EQ(townsman->mSubstate, SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME);
        EXPECT_EQ(townsman->mpPrimaryTarget, hero);
        EXPECT_EQ(townsman->mReconnaissanceReport.mReportType, VLreportType(5));
        EXPECT_FLOAT_EQ(townsman->mEventPosition.mfY, 320.0f);
        EXPECT_EQ(townsman->mAlert, ALERT_GREEN);
        EXPECT_EQ(soldier->mState, AISTATE_DEFAULT) << "the soldier saw nothing";
        // The character slips away behind the wall.
        Place(*hero, KXGeoPoint2D(900.0f, 400.0f), 0);

        // Its moment over, it runs to the soldier crying for help.
        ASSERT_TRUE(TickUntil([&] { return townsman->mSubstate != SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME; }, 60));
        EXPECT_EQ(townsman->mSubstate, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER);
        EXPECT_EQ(townsman->mpContact, soldier) << "the nearest calm soldier of its camp";
        EXPECT_EQ(TimesSaid(*townsman, 83), 1u);
        EXPECT_EQ(townsman->mAlert, ALERT_YELLOW);
        Tick(3);
        ASSERT_EQ(townsman->mSubstate, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER) << "on its way";

        // Saved on its way (its cry over: a save drops a remark under way), the world saves the
        // same bytes again and plays on.
        if (townsman->mCurrentRemark != REMARK_NONE) {
            // The sound engine numbers a civilian's exclamations from the first of its kind.
            townsman->SoundIsFinished(static_cast<uint16_t>(townsman->mCurrentRemark - REMARK_OH_LE_PAUVRE));
        }
        ASSERT_EQ(townsman->mCurrentRemark, REMARK_NONE);
        SaveLoadSaveAgain(place);
        EXPECT_EQ(townsman->mSubstate, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER);
        EXPECT_EQ(townsman->mpContact, soldier);

        // It alerts him, he waits for it; it reports and points, then panics away.
        std::vector<uint32_t> substates{townsman->mSubstate};
        bool waited = false;
        ASSERT_TRUE(TickUntil(
            [&] {
                if (substates.back() != townsman->mSubstate) substates.push_back(townsman->mSubstate);
                waited = waited || soldier->mSubstate == SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN;
                return townsman->mState == AISTATE_FLEEING;
            },
            600));
        EXPECT_TRUE(waited) << "the soldier waited for its report";
        // It may see him on its way (143 until it reaches him) or reach him first.
        substates.erase(std::remove(substates.begin(), substates.end(), 143u), substates.end());
        ASSERT_EQ(substates.size(), 5u);
        EXPECT_EQ(std::vector<uint32_t>(substates.begin(), substates.begin() + 4), (std::vector<uint32_t>{142, 144, 145, 146}));
        EXPECT_EQ(townsman->mState, AISTATE_FLEEING);
        EXPECT_EQ(townsman->mAlert, ALERT_RED);
        // After its cry for help on its way (a log line read back from the save keeps only its
        // type), its report ("They went that way!") and the panic's cry.
        const std::vector<uint16_t> remarks = Remarks(*townsman);
        ASSERT_EQ(remarks.size(), 3u);
        EXPECT_EQ(std::vector<uint16_t>(remarks.begin() + 1, remarks.end()), (std::vector<uint16_t>{81, 83}));
        EXPECT_EQ(townsman->mpContact, soldier);

        // The soldier took the report: he knows where the character was.
        EXPECT_EQ(soldier->mState, AISTATE_SEEKING);
        EXPECT_GE(soldier->mReconnaissanceReport.mReportType, VLreportType(5));
        EXPECT_FLOAT_EQ(soldier->mEventPosition.mfY, 320.0f);
        ASSERT_TRUE(TickUntil(
            [&] {
                return soldier->mSubstate != SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN &&
                       soldier->mSubstate != SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN_LOOK;
            },
            200));
        EXPECT_EQ(soldier->mState, AISTATE_SEEKING);
        if (row.mbOfficer && row.muwAnswerValue <= 49) {
            EXPECT_EQ(soldier->mSubstate, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
            EXPECT_EQ(soldier->mpContact, officer);
        } else {
            EXPECT_NE(soldier->mSubstate, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
            EXPECT_FLOAT_EQ(soldier->mSearchCentre.mfX, 300.0f) << "he searches where the character was";
            EXPECT_FLOAT_EQ(soldier->mSearchCentre.mfY, 320.0f);
        }
    }
}

TEST_F(CivilianWorldTickTest, WithoutAnAbleSoldierTheCivilianCriesForHelpAndFlees) {
    const struct {
        const char* mpName;
        bool mbSoldier;
        uint32_t mulProfile;
        bool mbHeld;
    } rows[] = {
        {"no soldier", false, Hostile, false},
        {"a soldier of the band's side", true, Royalist, false},
        {"a soldier the script holds", true, Hostile, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpName);
        Reload();
        VLElementActorCivilian* townsman = AddTownsman(300, 400, kNorth);
        VLElementActorSoldier* soldier = row.mbSoldier ? AddFacing(450, 480, kSouth, row.mulProfile) : nullptr;
        VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(300.0f, 320.0f));
        Engine().mulCreationMark = hero->mulCreationId + 1;
        Start();
        if (row.mbHeld) soldier->ScriptLockAI(false);

        ASSERT_TRUE(TickUntil([&] { return townsman->mState != AISTATE_DEFAULT; }, 200));
        ASSERT_EQ(townsman->mSubstate, SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME);
        Place(*hero, KXGeoPoint2D(900.0f, 400.0f), 0);
        const KXGeoPoint2D stood = townsman->mpSprite->mpointMap;
        ASSERT_TRUE(TickUntil([&] { return townsman->mState == AISTATE_FLEEING; }, 60));
        // It cries for help as its search fails, and again as its panic starts.
        EXPECT_EQ(Remarks(*townsman), (std::vector<uint16_t>{83, 83}));
        EXPECT_EQ(townsman->mpContact, nullptr);
        EXPECT_EQ(townsman->mAlert, ALERT_RED);
        EXPECT_EQ(townsman->mlistDetectables[DETECTABLE_SOLDIER].GetSize(), 0) << "it forgets the soldiers";
        // It runs away from where the character was.
        Tick(20);
        const KXGeoPoint2D now = townsman->mpSprite->mpointMap;
        EXPECT_GT((now - KXGeoPoint2D(300.0f, 320.0f)).Norm(1.0f), (stood - KXGeoPoint2D(300.0f, 320.0f)).Norm(1.0f));
        if (soldier != nullptr) {
            EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);
        }
    }
}

}  // namespace
}  // namespace soldiertest
