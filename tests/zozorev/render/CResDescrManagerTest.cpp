/*
 * Exercises CResDescrManager, which keeps level descriptions in identifier order and stores each
 * in its own ".red" file, against real files in the working folder. Tests either fill a
 * description by hand through the pointer ResizeLevels returns, or go through the Add calls, which
 * also make text and picture records in the CResDataBase archive. That archive is reached through
 * static calls and outlives a fixture object, so its base identifier is reset before and after
 * each test. The integrity test builds a complete level and then damages one part of it, because
 * the check reports the first failure it meets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/DataWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDataText.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace {

using Level = CResDescrManager::SResDescLevel;
constexpr uint32_t kNone = CResDescrManager::kNone;

// Level identifiers are their file name's characters: '1' gives "VLLevel1.red".
constexpr uint32_t Named(const char* characters) {
    uint32_t level = 0;
    // Stops at the terminator or after four characters, so "42" packs to 0x34 | 0x32 << 8 =
    // 0x3234. The cast through unsigned char keeps a character above 0x7F from spreading its sign
    // into the higher bytes.
    for (int i = 0; i < 4 && characters[i] != 0; ++i)
        level |= uint32_t{static_cast<unsigned char>(characters[i])} << (8 * i);
    return level;
}

class CResDescrManagerTest : public testing::Test {
protected:
    void SetUp() override { CResDataBase::SetBaseIdentifier(0); }
    void TearDown() override { CResDataBase::SetBaseIdentifier(0); }

    // Writes a ".red" file of u32 values.
    static void WriteRed(const std::string& name, const std::vector<uint32_t>& values) {
        KXFile file(name, KXFile::ModeWrite);
        DataWriter writer(file);
        for (const uint32_t value : values) writer.Put(value);
        // ASSERT_TRUE returns only from this helper, so a failed write is reported but the calling
        // test goes on.
        ASSERT_TRUE(writer.Finish());
    }

    static std::string FileName(uint32_t level) {
        std::string name;
        // The temporary manager holds no levels, so the name it gives can depend on the identifier
        // alone.
        CResDescrManager().GenerateFilename(name, level);
        return name;
    }

    static void WriteTarga(const std::string& path) {
        KXPictureTarga targa;
        // Assigns the KXPicture part alone; whatever KXPictureTarga adds keeps the state its
        // constructor gave it.
        static_cast<KXPicture&>(targa) = KXPicture(2, 2, KXPicturePixelRGB565);
        std::fill_n(targa.GetPixels16(), 4, uint16_t{0xF800});
        ASSERT_TRUE(targa.SaveToFile(path));
    }

    // A level that passes every check: mission, both debriefings, a pop-up, a short briefing and
    // a dialogue whose sample exists.
    void MakeCompleteLevel(uint32_t level) {
        WriteTarga("mission.tga");
        // The temporary stream closes at the end of this statement, so the sample is on disk
        // before a check can look for it.
        std::ofstream("voice.wav") << "RIFF";
        const std::wstring texts[3] = {L"Title", L"Short", L"Long"};
        ASSERT_TRUE(mManager.SetMissionDescription(level, texts, L"mission.tga"));
        ASSERT_TRUE(mManager.AddDebriefing(level, 0, true, L"Won"));
        ASSERT_TRUE(mManager.AddDebriefing(level, 0, false, L"Lost"));
        ASSERT_TRUE(mManager.AddPopupText(level, 0, L"Pop-up", L"mission.tga"));
        ASSERT_TRUE(mManager.AddShortBriefing(level, 0, L"Go"));
        ASSERT_TRUE(mManager.AddDialogue(level, 0, 0, L"Hello", "voice.wav", 7));
    }

    CResDescrManager mManager;
};

TEST_F(CResDescrManagerTest, FileNamesCarryTheIdentifiersBytesLowestFirst) {
    // Read from the lowest byte, 0x31, 0x30 and 0x31 give "101" and the zero byte ends the name.
    // An identifier that uses all four bytes, as in the last case, needs no terminator.
    EXPECT_EQ(FileName(0x00313031), "VLLevel101.red");
    EXPECT_EQ(FileName(Named("A")), "VLLevelA.red");
    EXPECT_EQ(FileName(0), "VLLevel.red");
    EXPECT_EQ(FileName(0x34333231), "VLLevel1234.red");
}

TEST_F(CResDescrManagerTest, LevelsAreKeptInIdentifierOrder) {
    for (const char* name : {"7", "3", "5"}) WriteRed(FileName(Named(name)), std::vector<uint32_t>(11, 0));
    for (const char* name : {"7", "3", "5"}) ASSERT_TRUE(mManager.Load(Named(name))) << name;
    ASSERT_EQ(mManager.GetLevelCount(), 3u);
    EXPECT_EQ(mManager.GetLevelAt(0)->mulLevel, Named("3"));
    EXPECT_EQ(mManager.GetLevelAt(1)->mulLevel, Named("5"));
    EXPECT_EQ(mManager.GetLevelAt(2)->mulLevel, Named("7"));
    EXPECT_EQ(mManager.GetLevelAt(3), nullptr);
    EXPECT_EQ(mManager.GetLevel(Named("5")), mManager.GetLevelAt(1));
    // The absent identifiers lie between, after and before the held ones, so the ordered lookup is
    // tried at each place where it can miss.
    for (const char* absent : {"4", "9", "0"}) EXPECT_EQ(mManager.GetLevel(Named(absent)), nullptr) << absent;

    // Descriptions stay where they are while others come.
    Level* five = mManager.GetLevel(Named("5"));
    // The forty new identifiers all sort after '7' (55) and make the table grow, which must not
    // move a description that a caller points to. Removing one of the 3 + 40 levels leaves the 42
    // expected below.
    for (uint32_t level = 100; level < 140; ++level) mManager.ResizeLevels(level);
    EXPECT_EQ(mManager.GetLevel(Named("5")), five);
    mManager.RemoveLevel(Named("5"));
    EXPECT_EQ(mManager.GetLevel(Named("5")), nullptr);
    EXPECT_EQ(mManager.GetLevelCount(), 42u);
}

TEST_F(CResDescrManagerTest, AnEmptyLevelIsElevenValuesAndDescriptionsReadBackTheSame) {
    mManager.ResizeLevels(Named("1"));
    ASSERT_TRUE(mManager.Save(Named("1")));
    EXPECT_EQ(std::filesystem::file_size("VLLevel1.red"), 44u);

    Level* level = mManager.ResizeLevels(Named("2"));
    level->mMission = {3, 4};
    level->mvectorDialogues = {{5, 6, {7, 8}}, {9, 10, {}}};
    level->mPopup = {11, {12, kNone, 13}};
    level->mDebriefing = {2, 14, 1, 15};
    level->mShortBriefing = {4, 16};
    ASSERT_TRUE(mManager.Save());
    // A dialogue adds three values of its own (text, samples, portrait count), and each portrait
    // or pop-up picture adds one more. That makes 11 + 6 + 2 + 3 = 22 values, or 88 bytes.
    EXPECT_EQ(std::filesystem::file_size("VLLevel2.red"), 4u * (11 + 2 * 3 + 2 + 3));

    CResDescrManager loaded;
    ASSERT_TRUE(loaded.Load(Named("2")));
    const Level* read = loaded.GetLevel(Named("2"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->mMission.mulText, 3u);
    EXPECT_EQ(read->mMission.mulPicture, 4u);
    ASSERT_EQ(read->mvectorDialogues.size(), 2u);
    EXPECT_EQ(read->mvectorDialogues[0].mulSamples, 6u);
    EXPECT_EQ(read->mvectorDialogues[0].mvectorPortraits, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(read->mvectorDialogues[1].mulText, 9u);
    EXPECT_TRUE(read->mvectorDialogues[1].mvectorPortraits.empty());
    EXPECT_EQ(read->mPopup.mulText, 11u);
    EXPECT_EQ(read->mPopup.mvectorPictures, (std::vector<uint32_t>{12, kNone, 13}));
    EXPECT_EQ(read->mDebriefing.mulWonCount, 2u);
    EXPECT_EQ(read->mDebriefing.mulLostText, 15u);
    EXPECT_EQ(read->mShortBriefing.mulCount, 4u);
    EXPECT_EQ(read->mShortBriefing.mulText, 16u);

    // Loading every file of the folder finds both; other names are left alone.
    std::ofstream("VLLevel.red") << "no identifier";
    std::ofstream("VLLevel12345.red") << "too long an identifier";
    std::ofstream("Other3.red") << "not a level";
    // This level has no file. Load without an identifier replaces what is held, so it must be gone
    // afterwards and the count is 2, not 3; the working folder must hold no other level files for
    // that.
    mManager.ResizeLevels(Named("9"));
    ASSERT_TRUE(mManager.Load());
    ASSERT_EQ(mManager.GetLevelCount(), 2u);
    EXPECT_EQ(mManager.GetLevelAt(0)->mulLevel, Named("1"));
    EXPECT_EQ(mManager.GetLevelAt(1)->mPopup.mulText, 11u);
}

TEST_F(CResDescrManagerTest, FilesThatCannotBeReadLeaveNoDescription) {
    struct Case {
        const char* name;
        std::vector<uint32_t> values;
    };
    // The first two values are the mission and the third is the dialogue count, followed directly
    // by the pop-up count when there are no dialogues. With one dialogue its portrait count is the
    // sixth value and the file is 14 values long. The counts are chosen to break careless size
    // sums: 0x40000000 entries of four bytes come to 2^32, which is 0 in 32 bits.
    const Case cases[] = {
        {"cut short", std::vector<uint32_t>(10, 0)},
        {"dialogue count beyond the file", {0, 0, 0x40000000, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"portrait count beyond the file", {0, 0, 1, 0, 0, 0x7FFFFFFF, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pop-up count beyond the file", {0, 0, 0, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRed("VLLevel1.red", c.values);
        // A description is already held here, so the test also shows that a failed load drops the
        // old one instead of keeping stale data.
        mManager.ResizeLevels(Named("1"))->mMission.mulText = 5;
        EXPECT_FALSE(mManager.Load(Named("1")));
        EXPECT_EQ(mManager.GetLevel(Named("1")), nullptr);
    }
    EXPECT_FALSE(mManager.Load(Named("2")));
    EXPECT_EQ(mManager.GetLevelCount(), 0u);
    EXPECT_FALSE(mManager.Save(Named("2")));  // not held

    // Identifiers whose bytes do not make a bare file name are neither read nor written.
    for (const uint32_t level : {Named("a/b"), Named("..")}) {
        // The level is held first, so the refusal to save comes from its name and not from its
        // absence.
        mManager.ResizeLevels(level);
        EXPECT_FALSE(mManager.Save(level));
        EXPECT_FALSE(mManager.Load(level));
    }
}

TEST_F(CResDescrManagerTest, EditingMakesTheArchivesRecords) {
    const uint32_t level = Named("1");
    ASSERT_TRUE(mManager.AddShortBriefing(level, 0, L"first"));
    ASSERT_TRUE(mManager.AddShortBriefing(level, 0, L"again"));
    const Level* description = mManager.GetLevel(level);
    // Both calls name index 0: the second text replaces the first, yet the count rises with each
    // call and ends at 2 for one string.
    EXPECT_EQ(description->mShortBriefing.mulCount, 2u);
    const auto* briefing = dynamic_cast<const CResDataText*>(CResDataBase::GetResource(description->mShortBriefing.mulText));
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->GetStrings(), std::vector<std::wstring>{L"again"});

    WriteTarga("pop.tga");
    // Starting at index 2 grows the table to three entries. Index 0 is filled by the next call,
    // while index 1 stays a gap: kNone among the pictures and an empty string among the texts.
    ASSERT_TRUE(mManager.AddPopupText(level, 2, L"third", L"pop.tga"));
    ASSERT_TRUE(mManager.AddPopupText(level, 0, L"first", L"pop.tga"));
    EXPECT_EQ(description->mPopup.mvectorPictures.size(), 3u);
    EXPECT_EQ(description->mPopup.mvectorPictures[1], kNone);
    EXPECT_EQ(description->mPopup.mvectorPictures[0], description->mPopup.mvectorPictures[2]);  // one record per file
    const auto* popups = dynamic_cast<const CResDataText*>(CResDataBase::GetResource(description->mPopup.mulText));
    ASSERT_NE(popups, nullptr);
    EXPECT_EQ(popups->GetStrings(), (std::vector<std::wstring>{L"first", L"", L"third"}));

    // Dialogue 1 with portrait 1 makes the skipped dialogue 0 and portrait 0 as kNone entries. The
    // sample file is not written by this test, and the call succeeds all the same.
    ASSERT_TRUE(mManager.AddDialogue(level, 1, 1, L"line", "line.wav", 42));
    ASSERT_EQ(description->mvectorDialogues.size(), 2u);
    EXPECT_EQ(description->mvectorDialogues[0].mulText, kNone);
    EXPECT_EQ(description->mvectorDialogues[1].mvectorPortraits, (std::vector<uint32_t>{kNone, 42}));

    // Index 0xFFFFFFFF would need 2^32 entries, a size that wraps to 0 in 32 bits, so it has to be
    // refused before the table is resized.
    EXPECT_FALSE(mManager.AddDialogue(level, 0xFFFFFFFF, 0, L"x", "x.wav", 1));
    EXPECT_FALSE(mManager.AddShortBriefing(level, 0xFFFFFFFF, L"x"));
    std::vector<uint32_t> table{1};
    EXPECT_FALSE(CResDescrManager::ResizeTableIDs(table, 0xFFFFFFFF));
    EXPECT_TRUE(CResDescrManager::ResizeTableIDs(table, 0));
    EXPECT_EQ(table, std::vector<uint32_t>{1});
}

TEST_F(CResDescrManagerTest, TheIntegrityCheckReportsTheFirstFailureOfALevel) {
    const uint32_t level = Named("42");
    MakeCompleteLevel(level);
    std::wstring report = L"old";
    EXPECT_TRUE(mManager.CheckDataIntegrity(report));
    EXPECT_EQ(report, L"Level 42");

    struct Case {
        const char* name;
        void (*spoil)(Level&);
        const wchar_t* message;
    };
    const Case cases[] = {
        {"no mission text", [](Level& l) { l.mMission.mulText = kNone; }, L": missing mission description text."},
        {"mission text not in the archive", [](Level& l) { l.mMission.mulText = 999; },
         L": missing mission description text."},
        {"no mission picture", [](Level& l) { l.mMission.mulPicture = kNone; },
         L": missing or incorrect mission description picture."},
        {"no lost debriefing", [](Level& l) { l.mDebriefing.mulLostCount = 0; }, L": not enough debriefings found."},
        {"won debriefing text missing", [](Level& l) { l.mDebriefing.mulWonText = kNone; },
         L": debriefing text missing."},
        {"pop-up text missing", [](Level& l) { l.mPopup.mulText = kNone; }, L": popup text missing."},
        {"pop-up picture missing", [](Level& l) { l.mPopup.mvectorPictures.push_back(kNone); },
         L": popup picture error."},
        {"no short briefing", [](Level& l) { l.mShortBriefing.mulCount = 0; }, L": short briefing text missing."},
        {"dialogue text missing", [](Level& l) { l.mvectorDialogues[0].mulText = kNone; }, L": dialog text missing."},
        {"dialogue sample missing", [](Level& l) { std::filesystem::remove("voice.wav"); (void)l; },
         L": dialog sound file missing."},
        {"dialogue portrait missing", [](Level& l) { l.mvectorDialogues[0].mvectorPortraits.push_back(kNone); },
         L": dialog portrait not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CResDataBase::SetBaseIdentifier(0);
        // The level is removed before it is rebuilt because the Add calls raise the counts of a
        // level that is still held. Rebuilding also writes voice.wav again after the case that
        // deletes it.
        mManager.RemoveLevel(level);
        MakeCompleteLevel(level);
        c.spoil(*mManager.GetLevel(level));
        EXPECT_FALSE(mManager.CheckDataIntegrity(report));
        EXPECT_EQ(report, std::wstring(L"Level 42") + c.message);
    }

    // An empty text of a table fails the table's check; the pop-up checks need pop-ups.
    CResDataBase::SetBaseIdentifier(0);
    mManager.RemoveLevel(level);
    MakeCompleteLevel(level);
    // A pop-up text of kNone passes here because there are no pictures; the case above with the
    // same text and one picture fails.
    mManager.GetLevel(level)->mPopup = {kNone, {}};
    EXPECT_TRUE(mManager.CheckDataIntegrity(report));
    // Index 0 is already filled, so adding index 2 leaves an empty lost text at index 1, and the
    // check treats that as missing.
    ASSERT_TRUE(mManager.AddDebriefing(level, 2, false, L"gap at 1"));
    EXPECT_FALSE(mManager.CheckDataIntegrity(report));
    EXPECT_EQ(report, L"Level 42: debriefing text missing.");
}

}  // namespace
