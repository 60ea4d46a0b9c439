// The debriefing texts against a string table of plain formats: the mission's statistics line by
// line, the camp report of the production sectors, and the statistics' save stream.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLElmswoldStat.h"
#include "orrinvale/campaign/VLMissionStat.h"
#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXFile.h"

namespace campaigntest {
namespace {

// Checks the debriefing texts and the save stream of the mission statistics. A small string table
// with plain formats stands in for the game's texts, so an expected string shows which format was
// chosen and which numbers went into it. The fixture installs that table, fills the design records
// and resets the campaign. The tests then fill a VLMissionStat or the production sectors directly
// and compare the finished text. The last test writes the statistics to a file, reads them into a
// second object and tries two shortened copies.
class FormatTexts : public KXStringTableSource {
public:
    // An index without an entry returns false and leaves the text untouched, so a test that makes
    // the code ask for a new text needs an entry here first.
    bool GetStringForResource(int32_t, uint32_t index, std::wstring& text) override {
        static const std::map<uint32_t, std::wstring> kTexts = {
            {68, L"%d fought"},     {69, L"%d shot"},      {70, L"%d healed"},        {71, L"full"},
            {72, L"Report"},        {73, L"gained %d"},    {74, L"spared %d of %d"},  {75, L"recruits %d"},
            {76, L"joined"},        {77, L"lost %d"},      {78, L"score %d"},         {79, L"total %d"},
            {80, L"time %s"},       {81, L"spared %d%%"},  {83, L"played %s"},        {84, L"killed %d"},
            {85, L"found %d (%d, %d)"}, {86, L"with"},     {87, L" led by %s"},       {89, L"%d arrows"},
            {98, L"man"},           {99, L"men"},          {329, L"nothing"},         {350, L"%dm%02ds"},
            {351, L"%dh%02dm%02ds"}};
        const auto found = kTexts.find(index);
        if (found == kTexts.end()) return false;
        text = found->second;
        return true;
    }
};

class MissionStatTest : public CampaignTest {
protected:
    // The play time is set after Reset, on the campaign the tests go on to use. 3725 seconds are
    // 3600 + 2 * 60 + 5, hence the "1h02m05s" in the mission texts.
    void SetUp() override {
        CampaignTest::SetUp();
        Toolbox::SetStringTableSource(&mFormats);
        Records().Camp();
        AddHeroes();
        Records().Character("Frere Amyas", true);
        Records().Character("Farmer", false);
        Campaign().Reset();
        Campaign().SetValue(VLCampaign::kPlayTime, 3725);
    }

    // The name is set before the member joins the gang. The returned pointer is the one the gang
    // was given, so the tests use it but do not delete it.
    VLPCDescription* Member(uint32_t record, const wchar_t* name) {
        auto* member = new VLPCDescription(Campaign().mProfiles.marrayCharacters[record], false);
        member->mStatus.mstrName = name;
        Campaign().AddToGang(member);
        return member;
    }
    // Appends to the sector and clears nothing: a second call for the same sector adds to the
    // occupants of the first.
    static void Occupy(VLSectorProduction& sector, std::initializer_list<VLPCDescription*> members) {
        for (VLPCDescription* member : members) {
            VLSectorProduction::Occupant occupant;
            occupant.mpDescription = member;
            sector.mvecOccupants.push_back(occupant);
        }
    }

    FormatTexts mFormats;
};

TEST_F(MissionStatTest, TheMissionTextLineByLine) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below can capture nothing; the gang member
        // reaches them as an argument.
        void (*fill)(VLMissionStat&, VLPCDescription*);
        const wchar_t* expected;
    };
    // The first row shows which lines depend on a value: with no money and no kills the "gained",
    // "found" and "killed" lines are left out, while "spared", "recruits", "lost" and "score" are
    // printed with their zeros.
    const Case cases[] = {
        {"no money anywhere, nothing lost", [](VLMissionStat&, VLPCDescription*) {},
         L"\nspared 0 of 0\nrecruits 0\nlost 0\n\nscore 0\ntime 1h02m05s\n"},
        {"money, recruits and a new character",
         [](VLMissionStat& stat, VLPCDescription* member) {
             stat.AddMoneyGained(250);
             // The "found" line gives the sum and then its parts: 30 in bonuses and 12 carried
             // make "found 42 (30, 12)".
             stat.SetMoneyInBonuses(30);
             stat.SetMoneyCarried(12);
             stat.SetSoldiersSpared(4);
             stat.SetEnemySoldiers(9);
             // The new character counts as a recruit too: 2 set here and 1 added below give
             // "recruits 3".
             stat.SetRecruits(2);
             stat.AddNewPC(member);
             stat.AddLostCharacter();
             stat.AddKilledSoldier();
             stat.AddKilledSoldier();
             stat.AddScoreGained(40);
         },
         L"gained 250\nfound 42 (30, 12)\n\nspared 4 of 9\nrecruits 3\nAlda Brook joined\nlost 1\nkilled 2\n\nscore 40\n"
         L"time 1h02m05s\n"},
        {"a new character lost again",
         [](VLMissionStat& stat, VLPCDescription* member) {
             // A character added twice is held twice and a removal takes one entry away, so 2 - 1
             // leaves "recruits 1" and a single "joined" line.
             stat.AddNewPC(member);
             stat.AddNewPC(member);
             stat.RemoveNewPC(member);
             stat.SetMoneyCarried(5);
         },
         L"found 5 (0, 5)\n\nspared 0 of 0\nrecruits 1\nAlda Brook joined\nlost 0\n\nscore 0\ntime 1h02m05s\n"},
    };
    VLPCDescription* member = Member(3, L"Alda Brook");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Made anew for each row, so that no counter or name carries over from the row before.
        VLMissionStat stat;
        row.fill(stat, member);
        EXPECT_EQ(stat.GetText(), row.expected);
    }
}

// The lines that hold a string go through the game's formatter, which tells on standard error how
// it rewrote each format; the mission's length holds numbers only and is filled without it, so no
// format of a length shows there unfilled.
TEST_F(MissionStatTest, TheLengthOfTheMissionIsFilledWithoutTheStringFormatter) {
    VLMissionStat stat;
    testing::internal::CaptureStderr();
    const std::wstring text = stat.GetText();
    const std::string diagnostics = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find(L"time 1h02m05s\n"), std::wstring::npos) << Toolbox::Convert(text);
    // The line with the finished length does pass the formatter, which proves that the capture
    // works; without this, the two checks for absent formats could pass on an empty capture.
    EXPECT_NE(diagnostics.find("Converted time %s to time %ls\n"), std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("%dh"), std::string::npos) << diagnostics;
    EXPECT_EQ(diagnostics.find("%dm"), std::string::npos) << diagnostics;
    Campaign().SetValue(VLCampaign::kPlayTime, 65);
    testing::internal::CaptureStderr();
    // The seconds come in as the argument: 65 is 60 + 5, and below an hour the format without
    // hours is used.
    EXPECT_EQ(VLDebriefingStat::FormatDuration(65), L"1m05s");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MissionStatTest, TheCampReportOfTheSectors) {
    // The closing lines take their numbers from the player, not from the campaign: 1500 seconds
    // are 25 * 60, so "25m00s" and not the 3725 seconds of SetUp.
    mPlayer.mulScore = 1200;
    mPlayer.mulSparedShare = 75;
    mPlayer.mulPlayTime = 1500;
    const std::wstring score = L"total 1200\nspared 75%\nplayed 25m00s\n";
    EXPECT_EQ(VLElmswoldStat().GetText(), L"Report nothing\n\n" + score);

    VLPCDescription* hero = Campaign().GetGang()[0];
    ASSERT_EQ(hero->mpProfile->mstrName, "Orrin des villes");
    VLPCDescription* archer = Member(0, L"Orrin");
    VLPCDescription* monk = Member(2, L"Amyas");
    VLPCDescription* farmer = Member(3, L"Alda");
    VLSectorProduction& arrows = Campaign().GetProductionSector(VLSectorProduction::Arrows);
    arrows.muwLastProduction = 4;
    Occupy(arrows, {archer});
    VLSectorProduction& infirmary = Campaign().GetProductionSector(VLSectorProduction::Type(11));
    // Of the three occupants the monk is named as leader and the other two match the "2 healed";
    // this test sets no last production here. The two spaces before "led" are expected, as text 87
    // begins with one itself.
    Occupy(infirmary, {farmer, monk, hero});
    EXPECT_EQ(VLElmswoldStat().GetText(),
              L"Report\n4 arrows with 1 man.\n2 healed  led by Amyas.\n\n" + score);

    // Two occupants with the specialist, a full stock.
    Occupy(arrows, {farmer});
    arrows.mbFull = true;
    std::wstring text;
    VLElmswoldStat::GetProductionText(&arrows, text);
    EXPECT_EQ(text, L"4 arrows with 2 men led by Orrin full.\n");
    arrows.muwLastProduction = 0;
    // Emptied so that the line of the call before cannot be mistaken for this one's. With a last
    // production of 0 the sector gives no line, although it has occupants and is full.
    text.clear();
    VLElmswoldStat::GetProductionText(&arrows, text);
    EXPECT_EQ(text, L"");
}

TEST_F(MissionStatTest, TheStatisticsSaveAndReadBack) {
    VLMissionStat stat;
    // The counter is unsigned with 32 bits, so -20 wraps to 4294967296 - 20 = 0xFFFFFFEC, and the
    // stream must bring back those same bits.
    stat.AddMoneyGained(-20);
    stat.SetEnemySoldiers(7);
    stat.AddScoreGained(300);
    stat.AddNewPC(Member(3, L"Bertil Fenn"));
    {
        // The inner block closes the file before it is opened again for reading.
        KXFile file("stat", KXFile::ModeCreate);
        ASSERT_TRUE(stat.Serialize(file));
    }
    VLMissionStat copy;
    {
        KXFile file("stat", KXFile::ModeRead);
        ASSERT_TRUE(copy.Serialize(file));
    }
    EXPECT_EQ(copy.mulMoneyGained, 0xFFFFFFECu);
    EXPECT_EQ(copy.mulEnemySoldiers, 7u);
    EXPECT_EQ(copy.mulScoreGained, 300u);
    EXPECT_EQ(copy.mvecNewCharacters, (std::vector<std::wstring>{L"Bertil Fenn"}));
    {
        KXFile file("again", KXFile::ModeCreate);
        ASSERT_TRUE(copy.Serialize(file));
    }
    // Comparing the two files byte for byte also covers the fields that have no check of their own
    // above.
    EXPECT_EQ(zrtest::ReadFileBytes("stat"), zrtest::ReadFileBytes("again"));
    // 16 + 36 bytes of counters, then the names: cut inside the names or the counters, refused.
    for (size_t keep : {size_t{30}, size_t{16 + 36 + 4 + 2 + 3}}) {
        SCOPED_TRACE(keep);
        std::vector<char> bytes = zrtest::ReadFileBytes("stat");
        // 30 bytes end 14 bytes into the counters; 16 + 36 + 4 + 2 + 3 = 61 bytes end in the
        // middle of the second character of the name.
        bytes.resize(keep);
        zrtest::WriteFileBytes("cut", bytes);
        zrtest::ReportLog reports;
        VLMissionStat cut;
        KXFile file("cut", KXFile::ModeRead);
        EXPECT_FALSE(cut.Serialize(file));
        EXPECT_FALSE(reports.Messages().empty());
    }
}

}  // namespace
}  // namespace campaigntest
