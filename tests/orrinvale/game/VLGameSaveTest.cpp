// Mission saves: a save read in place and written again is the same file, with its thumbnail;
// the game object's block by stream version and cut anywhere; a missing file, a world cut short;
// damaged saves refused with the mission as it was; the play time in both campaigns; the
// "Continue", "Restart" and camp saves.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/menus/VLWindowMissionState.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace gametest {
namespace {

class VLGameSaveTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        OpenScreen(640, 480);
        mpProfile = ActiveProfile();
    }
    // The save game of that file name (made when missing).
    VLSaveGame* Save(const char* name) { return mpProfile->CreateSaveGame(L"A save", name); }
    void Tick(int frames) {
        for (int i = 0; i < frames; ++i) mpGame->GetEngine()->PerformHourglass();
    }
    // The reports heard, but the path finder's notes.
    static std::vector<std::string> Reports(const zrtest::ReportLog& log) {
        std::vector<std::string> messages;
        for (const std::string& message : log.Messages())
            if (message.find("PATHFINDER") == std::string::npos)
                messages.push_back(message);
        return messages;
    }

    VLPlayerProfile* mpProfile = nullptr;
};

TEST_F(VLGameSaveTest, ASaveReadInPlaceAndWrittenAgainIsTheSameFileWithItsThumbnail) {
    KXRandom::Seed(84);
    // The sprites keep their positions in the save, as the animated sprite does.
    zrtest::ScriptedSprite::sbSavePositions = true;
    struct Restore {
        ~Restore() { zrtest::ScriptedSprite::sbSavePositions = false; }
    } restore;
    VLGame& game = Build();
    Tick(200);
    game.mbMenToBlazonConversion = true;
    // Saved while the campaign map is open: its window shows it, both flags set.
    game.mbCampaignMapOpen = true;
    game.mbCampaignMapShown = true;
    mCampaign.malValues[1] = 250;
    // The game's own markers ride in the world's stream.
    ASSERT_EQ(VLTitbitsInterface::mpInstance, game.mpTitbits.get());
    const uint32_t marker =
        game.mpTitbits->AddTitbit(KXGeoPoint3D(30, 40, 0), 0, VLtitbitShield, nullptr, 3, nullptr, false, 0xFFFFFFFF);
    game.GetEngine()->PerformSnapshot();
    VLSaveGame* a = Save("A");
    VLSaveGame* b = Save("B");
    zrtest::ReportLog reports;
    ASSERT_TRUE(game.Serialize(0x3141, a, true));
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(256));
    game.mbMenToBlazonConversion = false;
    game.mbCampaignMapOpen = false;
    game.mbCampaignMapShown = false;
    mCampaign.malValues[1] = 7;
    game.mpTitbits->GetTitbits().clear();
    Tick(3);
    ASSERT_TRUE(game.Serialize(0x3141, a, false));
    EXPECT_EQ(game.mpTitbits->GetPhase(marker), 3);
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(257));
    EXPECT_EQ(game.mulMessageFrames, 100u);
    EXPECT_TRUE(game.mbMenToBlazonConversion);
    EXPECT_TRUE(game.mbCampaignMapShown);
    EXPECT_EQ(mCampaign.malValues[1], 250);
    ASSERT_TRUE(game.Serialize(0x3141, b, true));
    EXPECT_TRUE(Reports(reports).empty());
    const std::vector<uint8_t> bytesA = Bytes(a->GetFileName());
    const std::vector<uint8_t> bytesB = Bytes(b->GetFileName());
    EXPECT_GT(bytesA.size(), 16u);
    ASSERT_EQ(bytesA.size(), bytesB.size());
    const auto differ = std::mismatch(bytesA.begin(), bytesA.end(), bytesB.begin());
    EXPECT_EQ(differ.first, bytesA.end()) << "first difference at byte " << (differ.first - bytesA.begin());
    // The header: "VLSG", version 48, the mission, stream version 48.
    EXPECT_EQ(std::string(bytesA.begin(), bytesA.begin() + 4), "VLSG");
    EXPECT_EQ(a->GetMissionID(), 0x3141u);
    KXPictureSixteen thumbnail;
    ASSERT_TRUE(thumbnail.LoadFromFile(a->GetThumbFileName()));
    EXPECT_EQ(thumbnail.GetWidth(), 160);
    EXPECT_EQ(thumbnail.GetHeight(), 120);
}

// The main menu's load: the content whose checksum was checked at the mission's start is what the
// first frame reads of that save; any other save is read from its file.
TEST_F(VLGameSaveTest, TheFirstFrameReadsTheContentCheckedAtTheStartOfThatSaveOnly) {
    VLGame& game = Build();
    VLSaveGame* a = Save("A");
    VLSaveGame* b = Save("B");
    mCampaign.malValues[1] = 250;
    ASSERT_TRUE(game.Serialize(0x3141, a, true));
    mCampaign.malValues[1] = 7;
    ASSERT_TRUE(game.Serialize(0x3141, b, true));
    const std::vector<uint8_t> bytesA = Bytes(a->GetFileName());
    const auto check = [&](VLSaveGame* save) {
        game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, save};
        const bool checked = game.TryHandedLoad();
        game.mgameOperation.mulType = VLGameOperation::kNone;
        return checked;
    };
    // A checked, then its file replaced by B's: the first frame reads what was checked.
    ASSERT_TRUE(check(a));
    std::filesystem::copy_file(b->GetFileName(), a->GetFileName(), std::filesystem::copy_options::overwrite_existing);
    mCampaign.malValues[1] = 0;
    ASSERT_TRUE(game.Serialize(0x3141, a, false));
    EXPECT_EQ(mCampaign.malValues[1], 250);
    // Read once: A's file, B's bytes now, is read from the file next time.
    mCampaign.malValues[1] = 0;
    ASSERT_TRUE(game.Serialize(0x3141, a, false));
    EXPECT_EQ(mCampaign.malValues[1], 7);
    // A checked, B loaded: B's file.
    std::ofstream(a->GetFileName(), std::ios::binary).write(reinterpret_cast<const char*>(bytesA.data()),
                                                           static_cast<std::streamsize>(bytesA.size()));
    ASSERT_TRUE(check(a));
    mCampaign.malValues[1] = 0;
    ASSERT_TRUE(game.Serialize(0x3141, b, false));
    EXPECT_EQ(mCampaign.malValues[1], 7);
    // Nothing is kept of A after that.
    mCampaign.malValues[1] = 0;
    std::filesystem::copy_file(b->GetFileName(), a->GetFileName(), std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(game.Serialize(0x3141, a, false));
    EXPECT_EQ(mCampaign.malValues[1], 7);
}

TEST_F(VLGameSaveTest, AStreamOfVersionSixCarriesNeitherPairOfButtonFlags) {
    VLGame& game = Build();
    struct Row {
        uint32_t version;
        size_t bytes;
        bool pairs;
        bool postInitialized;
    };
    for (const Row& row : {Row{48, 16 + 8, true, true}, Row{6, 16 + 4, false, true}, Row{2, 16 + 3, false, false}}) {
        game.mbPostInitialized = true;
        game.mbStartMissionEnabled = game.mbQuitMissionEnabled = true;
        game.mbStartMissionTempDisabled = game.mbQuitMissionTempDisabled = true;
        const std::vector<uint8_t> bytes =
            worldtest::WorldTest::Write([&](KXFile& file) { return game.Serialize(file); }, nullptr, row.version);
        EXPECT_EQ(bytes.size(), row.bytes) << row.version;
        game.mbPostInitialized = false;
        ASSERT_TRUE(worldtest::WorldTest::Read(bytes, [&](KXFile& file) { return game.Serialize(file); }, row.version));
        EXPECT_EQ(game.mbStartMissionEnabled && game.mbQuitMissionEnabled, row.pairs) << row.version;
        EXPECT_EQ(game.mbStartMissionTempDisabled && game.mbQuitMissionTempDisabled, row.pairs) << row.version;
        EXPECT_EQ(game.mbStartMissionEnabled || game.mbStartMissionTempDisabled, row.pairs) << row.version;
        // Before version 3 the flag is not in the stream and keeps its value.
        EXPECT_EQ(game.mbPostInitialized, !row.postInitialized ? false : true) << row.version;
    }
}

// A won mission's start button, or the quit button, is never lost by a save: saved while the
// guard watch holds it, it keeps its wish and shows once the hold is released; saved while the
// mission-state window is out of it (the window disables it until it goes back, and a loaded game
// has no window out), it is loaded wanted.
TEST_F(VLGameSaveTest, AStartOrQuitButtonSavedHeldOrUnderItsWindowComesBack) {
    VLGame& game = Build();
    struct Case {
        const char* name;
        bool start;  // the start button, else the quit button
        bool held;
        bool window;
    };
    for (const Case& c : {Case{"start held", true, true, false}, Case{"start under its window", true, false, true},
                          Case{"quit under its window", false, false, true}}) {
        SCOPED_TRACE(c.name);
        KXWidget& button = c.start ? static_cast<KXWidget&>(game.mbuttonStartMission) : game.mbuttonQuitMission;
        bool& wanted = c.start ? game.mbStartMissionEnabled : game.mbQuitMissionEnabled;
        const auto hold = [&](bool held) {
            if (c.start) {
                game.DisableWidgetStartMissionTemp(held);
            } else {
                game.DisableWidgetQuitMissionTemp(held);
            }
        };
        hold(false);
        game.EnableWidgetStartMission(c.start);
        game.EnableWidgetQuitMission(!c.start);
        hold(c.held);
        if (c.window) game.DisplayMissionState(L"Leave the map?", VLsubTypeSimpleMessage(42), c.start);
        ASSERT_FALSE(button.mbEnabled);
        ASSERT_EQ(wanted, c.held);
        VLSaveGame* save = Save("A");
        ASSERT_TRUE(game.Serialize(0x3141, save, true));
        game.DeleteMissionStateWindow();
        game.EnableWidgetStartMission(false);
        game.EnableWidgetQuitMission(false);
        hold(false);
        ASSERT_TRUE(game.Serialize(0x3141, save, false));
        EXPECT_TRUE(wanted);
        EXPECT_EQ(button.mbEnabled, !c.held);
        EXPECT_EQ(game.mframeMissionButtons.IsExcluded(&button), c.held);
        hold(false);
        EXPECT_TRUE(button.mbEnabled) << "released, it shows";
        EXPECT_FALSE(game.mframeMissionButtons.IsExcluded(&button));
    }
}

TEST_F(VLGameSaveTest, TheBlockCutAtEveryByteFailsWithTheReportNeverFatally) {
    VLGame& game = Build();
    const std::vector<uint8_t> bytes = worldtest::WorldTest::Write([&](KXFile& file) { return game.Serialize(file); });
    ASSERT_EQ(bytes.size(), 24u);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        zrtest::ReportLog reports;
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(worldtest::WorldTest::Read(part, [&](KXFile& file) { return game.Serialize(file); })) << cut;
        ASSERT_FALSE(reports.Messages().empty()) << cut;
        EXPECT_EQ(reports.Messages().back().rfind("Serialize failed reason is", 0), 0u) << cut;
    }
}

TEST_F(VLGameSaveTest, AMissingFileGivesTheMessageAndChangesNothing) {
    VLGame& game = Build();
    mCampaign.malValues[1] = 99;
    zrtest::ReportLog reports;
    VLSaveGame* missing = Save("Missing");
    EXPECT_FALSE(game.Serialize(0x3141, missing, false));
    ASSERT_FALSE(reports.Messages().empty());
    EXPECT_EQ(reports.Messages().back(), "Unable to access to the file '" + missing->GetFileName() + "' for serialization.");
    EXPECT_EQ(mCampaign.malValues[1], 99);
    EXPECT_EQ(game.mulMessageFrames, 0u);
    EXPECT_FALSE(std::filesystem::exists(missing->GetFileName()));
}

TEST_F(VLGameSaveTest, ASaveCutInsideTheWorldLeavesTheMissionAndTheFileUnchanged) {
    VLGame& game = Build();
    VLSaveGame* cut = Save("Cut");
    ASSERT_TRUE(game.Serialize(0x3141, cut, true));
    std::vector<uint8_t> bytes = Bytes(cut->GetFileName());
    const std::vector<uint8_t> whole = bytes;
    bytes.resize(bytes.size() - 40);
    {
        std::ofstream out(cut->GetFileName(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, cut};
    zrtest::ReportLog reports;
    EXPECT_EQ(game.GameLoop(), VLGame::kResultLoadRefused);
    EXPECT_FALSE(Reports(reports).empty());
    EXPECT_EQ(Bytes(cut->GetFileName()), bytes);
    // "Continue" still holds the whole save: nothing was copied onto it.
    EXPECT_EQ(Bytes(mpProfile->GetSaveGame(std::string("Continue"))->GetFileName()), whole);
}

// A table of damaged saves, each loaded into a running mission: refused with the game's message,
// and the mission (campaign and world, as a save writes them) exactly as it was; the mission ticks
// on, and the whole save still loads afterwards. A save carries its checksum record after its
// content: 64 bytes flipped in any block of it (where a reader would read the flipped floats and
// counts as whole) are refused by the checksum; the structural damages are refused in three forms,
// sealed, as a save written before the checksum and sealed again over the damage (its checksum
// holding), whose readers must refuse them alone. The log says what each was found to be: a file
// ending without its record is cut when its readers ran past its end (or it ends inside its
// record), else damaged; one sealed again is refused by its readers.
TEST_F(VLGameSaveTest, ADamagedSaveIsRefusedAndTheMissionGoesOnAsItWas) {
    // The sprites keep their positions in the save, as the animated sprite does.
    zrtest::ScriptedSprite::sbSavePositions = true;
    struct Restore {
        ~Restore() { zrtest::ScriptedSprite::sbSavePositions = false; }
    } restore;
    VLGame& game = Build();
    Tick(50);
    VLSaveGame* good = Save("Good");
    ASSERT_TRUE(game.Serialize(0x3141, good, true));
    const uint32_t savedFrame = game.GetEngine()->mulFrameCounter;
    const std::vector<uint8_t> whole = Bytes(good->GetFileName());
    // The checksum record: "CRCS", the content's length, its CRC-32.
    ASSERT_GT(whole.size(), KXChecksum::kRecordSize);
    const size_t content = whole.size() - KXChecksum::kRecordSize;
    EXPECT_EQ(std::string(whole.begin() + static_cast<std::ptrdiff_t>(content),
                          whole.begin() + static_cast<std::ptrdiff_t>(content) + 4),
              "CRCS");
    size_t checked = 0;
    EXPECT_EQ(KXChecksum::Check(whole, checked), KXChecksum::Seal::kWhole);
    EXPECT_EQ(checked, content);
    // The parts are found by their tags (the digest of the class name).
    const auto tagAt = [&](const char* name, size_t from) {
        VLSaveSnapshot written;
        EXPECT_TRUE(written.Write([&](KXFile& file) { return Toolbox::ValidateStream(file, name) == KXFile::NoError; }));
        const std::vector<uint8_t>& tag = written.GetBytes();
        const auto found = std::search(whole.begin() + static_cast<std::ptrdiff_t>(from), whole.end(), tag.begin(), tag.end());
        return static_cast<size_t>(found - whole.begin());
    };
    // The game object's block, then the elements' count (after the block's eight flags) and the
    // first element's header (master code, creation id).
    const size_t block = tagAt("VLGame", 0);
    const size_t elements = block + 16 + 8;
    const size_t firstId = elements + 4 + 2;
    // Every block of the save in file order: its first byte. The campaign blocks are the test
    // campaign's eight values each; the world's first fields come before its first tag.
    const size_t campaignAtStart = 16;
    const size_t campaignNow = campaignAtStart + 32;
    const size_t world = campaignNow + 32;
    std::vector<std::pair<std::string, size_t>> blocks = {{"the header", 0},
                                                          {"the campaign at the start", campaignAtStart},
                                                          {"the campaign now", campaignNow},
                                                          {"the world's camera and counters", world}};
    // The tagged parts of the world this mission writes (no sound, messenger or minimap here).
    size_t from = world;
    for (const char* name : {"VLShortBriefings", "VLGame", "VLElement", "VLFastFindGrid", "VLHikingGuide",
                             "VLSequenceManager", "VLGroundMark", "VLTitbits", "VLPathFinder", "VLMissionStat"}) {
        const size_t at = tagAt(name, from);
        ASSERT_LT(at, content) << name;
        blocks.emplace_back(name, at);
        from = at + 16;
    }
    struct Damage {
        std::string mstrName;
        size_t mAt;
        std::vector<uint8_t> mvecBytes;
        size_t mKeep;     // 0: the whole length
        bool mbFlipped;   // the bytes at mAt are flipped, as many as mvecBytes holds
        bool mbUnsealed;  // the damage is also refused in a save written before the checksum
    };
    std::vector<Damage> rows = {
        {"cut inside the header", 0, {}, 10, false, true},
        {"cut right after the header", 0, {}, 16, false, true},
        {"cut inside the campaign", 0, {}, 40, false, true},
        {"cut inside the elements", 0, {}, elements + 60, false, true},
        {"cut near the end", 0, {}, content - 40, false, true},
        {"cut inside the checksum record", 0, {}, whole.size() - 5, false, false},
        {"the magic changed", 0, {'X'}, 0, false, true},
        {"another mission's header", 8, {0x42, 0x42}, 0, false, true},
        {"the game object's tag changed", block + 2, {'X'}, 0, false, true},
        {"the elements' count made huge", elements, {0xF0, 0xFF, 0xFF, 0x7F}, 0, false, true},
        {"an element's id out of range", firstId, {0xF0, 0xFF, 0xFF, 0x7F}, 0, false, true},
        {"64 bytes flipped in the middle", content / 2 - 32, std::vector<uint8_t>(64), 0, true, false},
        {"the record's checksum flipped", content + 8, std::vector<uint8_t>(4), 0, true, false},
        {"the record's length flipped", content + 4, std::vector<uint8_t>(1), 0, true, false},
        {"the record's name flipped", content, std::vector<uint8_t>(1), 0, true, false},
    };
    // 64 bytes flipped in each block (fewer where the block is shorter), after its tag.
    for (size_t b = 0; b < blocks.size(); ++b) {
        const size_t start = b < 4 ? blocks[b].second : blocks[b].second + 16;
        const size_t end = b + 1 < blocks.size() ? blocks[b + 1].second : content;
        ASSERT_LT(start, end) << blocks[b].first;
        rows.push_back({"flipped in " + blocks[b].first, start, std::vector<uint8_t>(std::min<size_t>(64, end - start)), 0,
                        true, false});
    }
    Tick(7);
    game.mbMenToBlazonConversion = true;
    mCampaign.malValues[1] = 321;
    size_t loads = 0;
    enum Form { kSealed, kUnsealed, kResealed };
    for (const Damage& row : rows) {
        for (const Form form : {kSealed, kUnsealed, kResealed}) {
            if (form != kSealed && !row.mbUnsealed) continue;
            SCOPED_TRACE(row.mstrName + (form == kUnsealed   ? ", written before the checksum"
                                         : form == kResealed ? ", sealed again"
                                                             : ""));
            std::vector<uint8_t> bytes = whole;
            if (form != kSealed) bytes.resize(content);
            for (size_t i = 0; i < row.mvecBytes.size(); ++i)
                bytes[row.mAt + i] = row.mbFlipped ? static_cast<uint8_t>(~bytes[row.mAt + i]) : row.mvecBytes[i];
            if (row.mKeep != 0) bytes.resize(row.mKeep);
            if (form == kResealed) KXChecksum::AppendRecord(bytes);
            VLSaveGame* damaged = Save("Damaged");
            zrtest::WriteBytes(damaged->GetFileName(), bytes);
            VLSaveSnapshot before;
            ASSERT_TRUE(before.Write([&](KXFile& file) { return game.TransferSave(file, 0x3141); }));
            const uint32_t frame = game.GetEngine()->mulFrameCounter;
            game.mulMessageFrames = 0;
            zrtest::ReportLog reports;
            EXPECT_FALSE(game.Serialize(0x3141, damaged, false));
            EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(VLGame::kRefusedLoadText));
            EXPECT_EQ(game.mulMessageFrames, VLGame::kMessageFrames);
            const std::vector<std::string> said = Reports(reports);
            const std::string file = "The save '" + damaged->GetFileName() + "' ";
            size_t sealedLength = 0;
            const KXChecksum::Seal seal = KXChecksum::Check(bytes, sealedLength);
            std::string verdict;
            if (form == kResealed) {
                verdict = file + "holds its checksum: its refusal is a fault of the game, not of the file (see " +
                          KXRefusedReports::GetRecordFileName() + ").";
            } else if (seal == KXChecksum::Seal::kBroken) {
                verdict = file + "does not match its checksum: it is damaged.";
            } else if (row.mKeep != 0) {
                verdict = file + "is cut: it ends at byte " + std::to_string(bytes.size()) + ", before its end.";
            } else {
                verdict = file + "has no checksum record and its readers refuse it before its end: it is damaged.";
            }
            EXPECT_NE(std::find(said.begin(), said.end(), verdict), said.end()) << verdict;
            VLSaveSnapshot after;
            ASSERT_TRUE(after.Write([&](KXFile& file) { return game.TransferSave(file, 0x3141); }));
            EXPECT_EQ(after.GetBytes(), before.GetBytes());
            EXPECT_EQ(game.GetEngine()->mulFrameCounter, frame);
            EXPECT_EQ(mCampaign.malValues[1], 321);
            EXPECT_TRUE(game.mbMenToBlazonConversion);
            // The file is left as it lies.
            EXPECT_EQ(Bytes(damaged->GetFileName()), bytes);
            Tick(2);
            ++loads;
        }
    }
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, savedFrame + 7u + 2u * loads);
    ASSERT_TRUE(game.Serialize(0x3141, good, false));
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, savedFrame);
    EXPECT_FALSE(game.mbMenToBlazonConversion);
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(257));
}

// A save written before the checksum record is read as it stands when it reads whole to its last
// byte, and sealed when it is written again; one with bytes after its world is refused.
TEST_F(VLGameSaveTest, ASaveWrittenBeforeTheChecksumLoadsWholeAndIsSealedWhenWrittenAgain) {
    KXRandom::Seed(84);
    // The sprites keep their positions in the save, as the animated sprite does.
    zrtest::ScriptedSprite::sbSavePositions = true;
    struct Restore {
        ~Restore() { zrtest::ScriptedSprite::sbSavePositions = false; }
    } restore;
    VLGame& game = Build();
    Tick(20);
    VLSaveGame* old = Save("Old");
    ASSERT_TRUE(game.Serialize(0x3141, old, true));
    const std::vector<uint8_t> sealed = Bytes(old->GetFileName());
    std::vector<uint8_t> bytes(sealed.begin(), sealed.end() - static_cast<std::ptrdiff_t>(KXChecksum::kRecordSize));
    zrtest::WriteBytes(old->GetFileName(), bytes);
    const uint32_t frame = game.GetEngine()->mulFrameCounter;
    Tick(5);
    {
        zrtest::ReportLog reports;
        ASSERT_TRUE(game.Serialize(0x3141, old, false));
        // Told apart from a cut one in the log: it read whole.
        EXPECT_EQ(Reports(reports), std::vector<std::string>{"The save '" + old->GetFileName() +
                                                             "' has no checksum record and reads whole: it was written "
                                                             "before the record and is read as it stands."});
    }
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, frame);
    EXPECT_EQ(game.mstrMessage, Toolbox::GetMenuText(257));
    ASSERT_TRUE(game.Serialize(0x3141, old, true));
    EXPECT_EQ(Bytes(old->GetFileName()), sealed);
    // Bytes after the world: not one whole save.
    bytes.push_back(0);
    zrtest::WriteBytes(old->GetFileName(), bytes);
    Tick(5);
    zrtest::ReportLog reports;
    EXPECT_FALSE(game.Serialize(0x3141, old, false));
    EXPECT_EQ(game.GetEngine()->mulFrameCounter, frame + 5u);
}

TEST_F(VLGameSaveTest, NinetySecondsOfPlayStandInBothCampaigns) {
    VLGame& game = Build();
    game.StartPlayTimeRecording();
    mClock.Advance(90000);
    VLSaveGame* save = Save("Timed");
    ASSERT_TRUE(game.Serialize(0x3141, save, true));
    EXPECT_EQ(mCampaign.malValues[6], 90);
    // The clock runs again; the saved campaign holds 90 too.
    mClock.Advance(5000);
    mCampaign.malValues[6] = 0;
    game.mulPlayTimeStart = 0;
    ASSERT_TRUE(game.Serialize(0x3141, save, false));
    EXPECT_EQ(mCampaign.malValues[6], 90);
}

TEST_F(VLGameSaveTest, ASuspendAfter2999MillisecondsAddsTwoSecondsASecondOneNothing) {
    VLGame& game = Build();
    game.StartPlayTimeRecording();
    mClock.Advance(2999);
    EXPECT_EQ(game.GetCurrentPlayingTime(), 2u);
    game.SuspendPlayTimeRecording();
    EXPECT_EQ(mCampaign.malValues[6], 2);
    game.SuspendPlayTimeRecording();
    EXPECT_EQ(mCampaign.malValues[6], 2);
    EXPECT_EQ(game.mulPlayTimeStart, 0u);
}

TEST_F(VLGameSaveTest, ContinueFollowsOtherSavesButNotItselfOrRestart) {
    VLGame& game = Build();
    VLSaveGame* other = Save("Savegame_000");
    ASSERT_TRUE(game.Serialize(0x3141, other, true));
    VLSaveGame* next = mpProfile->GetSaveGame(std::string("Continue"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(Bytes(next->GetFileName()), Bytes(other->GetFileName()));
    EXPECT_EQ(next->GetText(), Toolbox::GetMenuText(246));
    // Saving into "Continue", loading it, loading "Restart": nothing copied onto "Continue".
    std::filesystem::remove(next->GetFileName());
    game.MakeContinueSaveGame(next);
    EXPECT_FALSE(std::filesystem::exists(next->GetFileName()));
    ASSERT_TRUE(game.SerializeForRestart(true));
    VLSaveGame* restart = mpProfile->GetSaveGame(std::string("Restart"));
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(game.mulMessageFrames, 100u);  // from the first save
    ASSERT_TRUE(game.SerializeForRestart(false));
    EXPECT_FALSE(std::filesystem::exists(next->GetFileName()));
    ASSERT_TRUE(game.Serialize(0x3141, next, true));
    ASSERT_TRUE(game.Serialize(0x3141, next, false));
    EXPECT_TRUE(game.mbMenuPending);
}

TEST_F(VLGameSaveTest, LoadingContinueOpensThePauseMenuNextFrame) {
    VLGame& game = Build();
    VLSaveGame* next = mpProfile->CreateSaveGame(L"Continue", "Continue");
    ASSERT_TRUE(game.Serialize(0x3141, next, true));
    game.mgameOperation = VLGameOperation{VLGameOperation::kLoad, next};
    mMenus.mIngameOperation = VLGameOperation{VLGameOperation::kLeave, nullptr};
    EXPECT_EQ(game.GameLoop(), VLGame::kResultMainMenu);
    EXPECT_EQ(mMenus.Count("DisplayIngameMenu"), 1u);
}

TEST_F(VLGameSaveTest, TheRestartSaveAtTheCampWritesNothingAndAnswersTrue) {
    VLGame& game = Build(8, 1);
    EXPECT_TRUE(game.SerializeForRestart(true));
    EXPECT_TRUE(game.SerializeForRestart(false));
    EXPECT_EQ(mpProfile->GetSaveGame(std::string("Restart")), nullptr);
    // The camp save is written at the camp only, with no message.
    EXPECT_TRUE(game.SerializeForElmswold());
    VLSaveGame* camp = mpProfile->GetSaveGame(std::string("Elmswold"));
    ASSERT_NE(camp, nullptr);
    EXPECT_TRUE(std::filesystem::exists(camp->GetFileName()));
    EXPECT_EQ(game.mulMessageFrames, 0u);
}

TEST_F(VLGameSaveTest, WithoutTheCampaignBackupTheSaveHoldsTheCurrentCampaignAndReads) {
    VLGame& game = Build();
    mCampaign.mbBackupMissing = true;
    mCampaign.malValues[2] = 31;
    VLSaveGame* save = Save("NoBackup");
    zrtest::ReportLog reports;
    ASSERT_TRUE(game.Serialize(0x3141, save, true));
    EXPECT_EQ(Reports(reports).size(), 1u);
    mCampaign.malValues[2] = 0;
    ASSERT_TRUE(game.Serialize(0x3141, save, false));
    EXPECT_EQ(mCampaign.malValues[2], 31);
}

}  // namespace
}  // namespace gametest
