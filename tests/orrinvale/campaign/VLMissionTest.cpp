// A mission of the campaign: the accessibility rules in their order with their reasons, the blazon
// kinds of the types, the two orderings, an empty pseudo mission won at once, and the save stream.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace campaigntest {
namespace {

// Tests a mission against records that it edits in place. The fixture adds the missions A1 and P1
// to the design records and resets the campaign; A1 is the one mostly tested, P1 serves as the
// other mission that rules refer to and as the pseudo mission. Tests change the record, the
// campaign or the mission and then ask the mission again, which reads its record at the time of
// the call. The save test writes one mission and reads it back whole, shortened and with an
// unknown record.
class MissionTest : public CampaignTest {
protected:
    // The records are complete before Reset. Keep the order of the missions: the save test expects
    // A1 at place 1.
    void SetUp() override {
        CampaignTest::SetUp();
        AddHeroes();
        Records().Character("Peasant", false);
        Records().Camp();
        mpProfile = &Records().Mission(Id("A1"), 1);
        Records().Mission(Id("P1"), 5);
        Campaign().Reset();
    }
    // Looks A1 up on each call, so that no reference to a mission has to outlive a
    // Campaign().Reset().
    VLMission& Tested() { return MissionOf(Id("A1")); }
    // Gang members beyond the hero.
    void GrowGang(size_t size) {
        while (Campaign().GetGang().size() < size) Campaign().AddNewPeasantToGang(0);
    }

    // Points at A1's record itself, not at a copy: what a test writes here is what the mission
    // sees.
    VLMissionProfile* mpProfile = nullptr;
};

// Each row starts from a mission that is accessible with a gang of four and changes only what it
// names. The last row breaks two rules at once and expects the money's reason, which shows that
// money is checked before the gang.
TEST_F(MissionTest, TheFirstFailingRuleGivesTheReason) {
    struct Row {
        const char* mpCase;
        std::function<void(VLMissionProfile&, VLCampaign&, VLMission&)> mSet;
        const char* mpReason;
    };
    // Money and gang limits include their bounds: 100 passes a minimum of 100 and 99 fails. A
    // maximum of 200000 means no limit, as 1000000 passes it, while 199999 still refuses 200000.
    // The age limit excludes its bound: age 5 fails at limit 5, so limit 0 refuses even a mission
    // of age 0. A lost mission counts as played. An unknown id counts as not played, so it fails
    // the required list and passes the other.
    const Row kRows[] = {
        {"money at the minimum", [](auto& p, auto& c, auto&) { p.mulMinMoney = 100; c.SetValue(VLCampaign::kMoney, 100); },
         "OK"},
        {"money one below", [](auto& p, auto& c, auto&) { p.mulMinMoney = 100; c.SetValue(VLCampaign::kMoney, 99); },
         "Not enough money"},
        {"no upper limit", [](auto& p, auto& c, auto&) { p.mulMaxMoney = 200000; c.SetValue(VLCampaign::kMoney, 1000000); },
         "OK"},
        {"199999 at 200000", [](auto& p, auto& c, auto&) { p.mulMaxMoney = 199999; c.SetValue(VLCampaign::kMoney, 200000); },
         "Too much money"},
        {"gang of 4 in 4..4", [](auto& p, auto&, auto&) { p.muwMinGang = p.muwMaxGang = 4; }, "OK"},
        {"gang of 3 in 4..4", [](auto& p, auto& c, auto&) { p.muwMinGang = p.muwMaxGang = 4; c.RemoveFromGang(c.GetGang()[0]); },
         "Not enough gang members"},
        {"gang of 5 in 4..4", [](auto& p, auto& c, auto&) { p.muwMinGang = p.muwMaxGang = 4; c.AddNewPeasantToGang(0); },
         "Too many gang members"},
        {"age at the limit", [](auto& p, auto&, auto& m) { p.muwAgeLimit = 5; m.muwAge = 5; }, "Age limit exceeded"},
        {"age one below", [](auto& p, auto&, auto& m) { p.muwAgeLimit = 5; m.muwAge = 4; }, "OK"},
        {"age limit 0", [](auto& p, auto&, auto&) { p.muwAgeLimit = 0; }, "Age limit exceeded"},
        {"phase 2 allowed at 2", [](auto& p, auto& c, auto&) { p.mbPhaseRestriction = true; p.mabAllowedInPhase[2] = true; c.SetARES(2); },
         "OK"},
        {"phase 2 allowed at -1", [](auto& p, auto&, auto&) { p.mbPhaseRestriction = true; p.mabAllowedInPhase[2] = true; },
         "OK"},
        {"phase 2 allowed at 3", [](auto& p, auto& c, auto&) { p.mbPhaseRestriction = true; p.mabAllowedInPhase[2] = true; c.SetARES(3); },
         "Incompatible with ARES state"},
        {"phase 10 reads the obligation", [](auto& p, auto& c, auto&) { p.mbPhaseRestriction = true; p.mbObligatory = true; c.SetARES(10); },
         "OK"},
        {"phase 11 is no phase", [](auto& p, auto& c, auto&) { p.mbPhaseRestriction = true; p.mbObligatory = true; c.SetARES(11); },
         "Incompatible with ARES state"},
        {"required played, not played", [](auto& p, auto&, auto&) { p.mvecRequiredPlayed = {Id("P1")}; },
         "Some missions are required to be played"},
        {"required played, lost", [](auto& p, auto& c, auto&) { p.mvecRequiredPlayed = {Id("P1")}; c.GetMission(Id("P1"))->mulState = 2; },
         "OK"},
        {"required not played, won", [](auto& p, auto& c, auto&) { p.mvecRequiredNotPlayed = {Id("P1")}; c.GetMission(Id("P1"))->mulState = 1; },
         "Some missions are required not to be played"},
        {"required, unknown", [](auto& p, auto&, auto&) { p.mvecRequiredPlayed = {Id("ZZ")}; },
         "Some missions are required to be played"},
        {"not played, unknown", [](auto& p, auto&, auto&) { p.mvecRequiredNotPlayed = {Id("ZZ")}; }, "OK"},
        {"money and gang both wrong", [](auto& p, auto& c, auto&) { p.mulMinMoney = 500; p.muwMinGang = 9; (void)c; },
         "Not enough money"},
    };
    for (const Row& row : kRows) {
        // Reset renews the campaign but not the design record, so the record is copied here and
        // put back after the row; otherwise the limits of one row would decide the next.
        const VLMissionProfile saved = *mpProfile;
        Campaign().Reset();
        // Four members make the 4..4 rows fit exactly; the rows that remove or add one get 3 and
        // 5.
        GrowGang(4);
        // The mission is fetched after the Reset above, so the row changes the state that is then
        // judged.
        row.mSet(*mpProfile, Campaign(), Tested());
        std::string reason;
        EXPECT_EQ(Tested().IsAccessible(reason), std::string(row.mpReason) == "OK") << row.mpCase;
        // The reason is written on success too, as "OK", and not left empty.
        EXPECT_EQ(reason, row.mpReason) << row.mpCase;
        // The form without a reason must give the same answer as the one with it.
        EXPECT_EQ(Tested().IsAccessible(), std::string(row.mpReason) == "OK") << row.mpCase;
        *mpProfile = saved;
    }
}

TEST_F(MissionTest, TypesRequireAndProduceBlazons) {
    // Only type 1 does both; type 5 requires blazons without producing them and type 6 produces
    // them without requiring them.
    const struct {
        uint32_t mulType;
        bool mbRequire, mbProduce;
    } kRows[] = {{0, false, false}, {1, true, true},   {2, false, false}, {3, false, false},
                 {4, false, false}, {5, true, false},  {6, false, true}};
    for (const auto& row : kRows) {
        // The type is changed in the record without a Reset, since the mission asks its record on
        // each call.
        mpProfile->meType = VLmissionType(row.mulType);
        EXPECT_EQ(Tested().RequireBlazons(), row.mbRequire) << row.mulType;
        EXPECT_EQ(VLMission::DoesRequireBlazons(&Tested()), row.mbRequire) << row.mulType;
        EXPECT_EQ(Tested().ProduceBlazons(), row.mbProduce) << row.mulType;
    }
}

TEST_F(MissionTest, ObligatoryMissionsComeFirstAndLevelsThenPrioritiesOrder) {
    // Two records of their own, outside the campaign's tables; both missions keep pointing at
    // them, so the changes below take effect at the next comparison.
    VLMissionProfile a, b;
    VLMission first(&a), second(&b);
    a.mbObligatory = true;
    EXPECT_TRUE(VLMission::CompareByObligation(&first, &second));
    EXPECT_FALSE(VLMission::CompareByObligation(&second, &first));
    b.mbObligatory = true;
    // Two obligatory missions are equal: neither comes before the other. A sort needs this strict
    // order, and answering true both ways would break it.
    EXPECT_FALSE(VLMission::CompareByObligation(&first, &second));
    EXPECT_FALSE(VLMission::CompareByObligation(&second, &first));

    a.mstrLevelName = b.mstrLevelName = "Mill";
    a.muwPriority = 2;
    b.muwPriority = 1;
    // On the same level the lower priority number comes first: 1 before 2.
    EXPECT_TRUE(VLMission::CompareByLocationAndPriority(&second, &first));
    EXPECT_FALSE(VLMission::CompareByLocationAndPriority(&first, &second));
    // Level names go first, byte by byte: "Mill" before "mill".
    b.mstrLevelName = "mill";
    // The priorities are still 2 and 1 and would put the second mission first, so this also shows
    // that the level name outweighs the priority.
    EXPECT_TRUE(VLMission::CompareByLocationAndPriority(&first, &second));
}

TEST_F(MissionTest, AnEmptyPseudoMissionIsWonAtOnce) {
    VLMissionProfile& pseudo = *MissionOf(Id("P1")).mpProfile;
    // Winning carries this value into the campaign's ARES state, which is how the test sees that
    // the win was applied and not just marked.
    pseudo.mcAresOnWin = 4;
    VLMission::WinEmptyPseudoMission(&MissionOf(Id("P1")));
    EXPECT_EQ(MissionOf(Id("P1")).mulState, VLMission::Won);
    EXPECT_EQ(Campaign().GetARES(), 4);
    // A goal of one blazon, or another type, stays.
    MissionOf(Id("P1")).mulState = VLMission::NotFinished;
    // Entry 2 of the values is the blazon goal; a single blazon is enough to keep the mission from
    // being won by itself.
    pseudo.mauwCampaignValues[2] = 1;
    VLMission::WinEmptyPseudoMission(&MissionOf(Id("P1")));
    VLMission::WinEmptyPseudoMission(&Tested());
    EXPECT_EQ(MissionOf(Id("P1")).mulState, VLMission::NotFinished);
    EXPECT_EQ(Tested().mulState, VLMission::NotFinished);
}

TEST_F(MissionTest, AMissionComesBackWholeAndABrokenStreamFails) {
    // Set before the mission is made, because the constructor takes the blazon price from this
    // entry.
    mpProfile->mauwCampaignValues[4] = 150;
    VLMission mission(mpProfile);
    EXPECT_EQ(mission.muwBlazonPrice, 150u);
    mission.muwAge = 3;
    mission.mulState = VLMission::Lost;
    {
        KXFile file("mission.sav", KXFile::ModeWrite);
        ASSERT_TRUE(mission.Serialize(file));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("mission.sav");
    // Tag, age, price, state, four reserved bytes, the record's place.
    ASSERT_EQ(bytes.size(), 16u + 2 + 2 + 4 + 4 + 4);
    // The record's place begins after 16 + 2 + 2 + 4 + 4 = 28 bytes, low byte first, so A1's place
    // 1 shows in byte 28.
    EXPECT_EQ(bytes[28], 1);
    const auto read = [](const std::vector<char>& content, VLMission& into) {
        // The stream is a temporary and closes at the end of this statement, so the bytes are on
        // file before KXFile opens it.
        std::ofstream("mission.sav", std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
        KXFile file("mission.sav", KXFile::ModeRead);
        return into.Serialize(file);
    };
    VLMission loaded;
    ASSERT_TRUE(read(bytes, loaded));
    // The same pointer, not an equal record: the saved place is looked up in the tables again.
    EXPECT_EQ(loaded.mpProfile, mpProfile);
    EXPECT_EQ(loaded.muwAge, 3u);
    EXPECT_EQ(loaded.muwBlazonPrice, 150u);
    EXPECT_EQ(loaded.mulState, VLMission::Lost);

    // Cut anywhere after the tag, or a record the tables lack: false with one report, the record
    // kept.
    std::vector<char> unknown = bytes;
    unknown[28] = 40;
    std::vector<std::vector<char>> broken = {unknown};
    // Sizes 16 to 31 give 16 shortened streams, and with the unknown record 17 are tried.
    for (size_t size = 16; size < bytes.size(); ++size) broken.emplace_back(bytes.begin(), bytes.begin() + size);
    for (const auto& content : broken) {
        zrtest::ReportLog reports;
        // Starts with P1's record while the stream names A1's, so a failed read that had already
        // replaced the record would show.
        VLMission into(MissionOf(Id("P1")).mpProfile);
        EXPECT_FALSE(read(content, into)) << content.size();
        EXPECT_EQ(reports.mvecReports.size(), 1u) << content.size();
        EXPECT_EQ(into.mpProfile, MissionOf(Id("P1")).mpProfile);
    }
}

}  // namespace
}  // namespace campaigntest
