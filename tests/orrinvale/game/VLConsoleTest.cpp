// The debug console over a world's engine on the service doubles: the edit line, the history,
// completion, the matching of typed lines, the lock and its digest setting, the help, the hardware
// report, the display switches and the campaign's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/orrinvale/game/ConsoleFixture.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXSettings.h"
#include "zozorev/core/KXHardware.h"

namespace consoletest {
namespace {

// Types characters into the debug console and compares the edit line, the recorded output lines
// and the switches or values that the commands change. A ConsoleScope, made after the world, holds
// that recorded output while a test runs, and Console() hands the shared console the engine of the
// current test. Run() clears the record, types one line with Enter and returns what it printed.
// Debug commands answer after Unlock(), so tests of locked behaviour do their typing before it or
// leave it out. The derived suites feed rows for completion, toggles and campaign amounts through
// the same helpers.
class VLConsoleTest : public worldtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        mpScope = std::make_unique<ConsoleScope>();
    }
    // Reverses SetUp: the scope ends first, so it does not outlive the engine that Console()
    // handed to the console.
    void TearDown() override {
        mpScope.reset();
        WorldTest::TearDown();
    }
    // The console, made on first use, with the world's engine.
    VLConsole& Console() {
        VLConsole* console = VLConsole::GetInstance();
        // The instance is reached through a static call while the engine belongs to one test, so
        // the engine is set again at each call. Calling Console() twice in a test changes nothing.
        console->SetEngine(mpEngine.get());
        return *console;
    }
    // A reference to the record itself: clearing it here empties what the console's output is
    // collected in, and later prints land in the same vector.
    std::vector<std::string>& Lines() { return mpScope->mOutput.mvecLines; }
    // The lines of typing one line and Enter.
    std::vector<std::string> Run(const std::string& line) {
        // Drops the output of earlier lines, so that the result holds just what this line printed.
        // The result is a copy and survives the next Run().
        Lines().clear();
        Enter(Console(), line);
        return Lines();
    }
    std::unique_ptr<ConsoleScope> mpScope;
};

// The same word is entered twice: locked it prints nothing and leaves the info request off,
// unlocked it prints its message and sets the request.
TEST_F(VLConsoleTest, TypedLettersShowUpperCaseAndLockedEnterRunsNoDebugCommand) {
    VLConsole& console = Console();
    EXPECT_TRUE(Type(console, "fps"));
    EXPECT_STREQ(console.GetEditLine(), "FPS");
    EXPECT_EQ(mpScope->mOutput.mstrEditLine, "FPS");
    EXPECT_EQ(console.GetCursor(), 3);
    EXPECT_TRUE(console.HandleCharacter(13)) << "a line that matches nothing keeps the console open";
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(mBus.mbShowInfoRequest);
    EXPECT_STREQ(console.GetEditLine(), "");
    EXPECT_STREQ(console.GetHistoryLine(0), "FPS") << "the line is kept in the history";

    Unlock(console);
    EXPECT_EQ(Run("FPS"), std::vector<std::string>{"FPS displayed."});
    EXPECT_TRUE(mBus.mbShowInfoRequest);
}

// HandleCharacter answers false when the console closes. The recorded show call says the same to
// the display, and the history index stays at 0 because nothing was stored.
TEST_F(VLConsoleTest, AnEmptyLineClosesTheConsoleWithoutAHistoryEntry) {
    VLConsole& console = Console();
    EXPECT_FALSE(console.HandleCharacter(13));
    EXPECT_EQ(mpScope->mOutput.mvecShows, std::vector<bool>{false});
    EXPECT_EQ(console.GetHistoryIndex(), 0);
    EXPECT_STREQ(console.GetHistoryLine(0), "");
}

TEST_F(VLConsoleTest, AfterElevenLinesUpShowsTheEleventhThenTheTenth) {
    VLConsole& console = Console();
    for (int line = 1; line <= 11; ++line) Enter(console, "LINE" + std::to_string(line));
    EXPECT_STREQ(console.GetHistoryLine(0), "LINE11") << "the first line was overwritten";
    console.HandleCharacter(VLConsole::kCharUp);
    EXPECT_STREQ(console.GetEditLine(), "LINE11");
    // A recalled line puts the cursor behind its last letter, here after the six characters of
    // LINE11.
    EXPECT_EQ(console.GetCursor(), 6);
    // Going back from slot 0 has to wrap to the last slot, where LINE10 is still kept.
    console.HandleCharacter(VLConsole::kCharUp);
    EXPECT_STREQ(console.GetEditLine(), "LINE10");
    console.HandleCharacter(VLConsole::kCharDown);
    EXPECT_STREQ(console.GetEditLine(), "LINE11");
}

TEST_F(VLConsoleTest, CursorKeysBackspaceAndDeleteEditInsideTheLine) {
    VLConsole& console = Console();
    Type(console, "abcd");
    // Two steps left from 4 put the cursor at 2, between B and C. Backspace then removes B and
    // moves to 1, Delete removes the C at the cursor without moving it, and the typed x goes in at
    // 1, giving AXD.
    console.HandleCharacter(VLConsole::kCharLeft);
    console.HandleCharacter(VLConsole::kCharLeft);
    console.HandleCharacter(8);
    EXPECT_STREQ(console.GetEditLine(), "ACD");
    console.HandleCharacter(VLConsole::kCharDelete);
    EXPECT_STREQ(console.GetEditLine(), "AD");
    Type(console, "x");
    EXPECT_STREQ(console.GetEditLine(), "AXD");
    // More presses than the line has characters, so that the cursor runs into the end here and
    // into the start in the loop below.
    for (int i = 0; i < 5; ++i) console.HandleCharacter(VLConsole::kCharRight);
    EXPECT_EQ(console.GetCursor(), 3) << "the cursor stops at the end";
    for (int i = 0; i < 5; ++i) console.HandleCharacter(VLConsole::kCharLeft);
    console.HandleCharacter(8);
    EXPECT_STREQ(console.GetEditLine(), "AXD") << "backspace at the start deletes nothing";
    // The count is taken right before the ignored codes, so that an equal count afterwards shows
    // that neither of them redrew the line.
    const uint32_t redraws = mpScope->mOutput.mulEditLines;
    EXPECT_TRUE(console.HandleCharacter(200)) << "other codes up to 255 are ignored";
    EXPECT_TRUE(console.HandleCharacter(5));
    EXPECT_EQ(mpScope->mOutput.mulEditLines, redraws) << "without a redraw";
    EXPECT_STREQ(console.GetEditLine(), "AXD");
}

TEST_F(VLConsoleTest, TheEditLineKeeps131CharactersAndRefusesCompletionsThatWouldNotFit) {
    VLConsole& console = Console();
    Unlock(console);
    // Nine characters more than the line holds: the surplus is dropped and the first 131 stay.
    Type(console, std::string(140, 'x'));
    EXPECT_EQ(std::string(console.GetEditLine()), std::string(131, 'X'));
    EXPECT_EQ(console.GetCursor(), 131);
    // 129 characters and a space: "HI" would fit, "HIGHLANDER" would not.
    for (int i = 0; i < 131; ++i) console.HandleCharacter(8);
    // 128 + 1 + 2 = 131 characters, so the line is exactly full. HIGHLANDER in place of HI would
    // need 128 + 1 + 10 = 139, and Tab leaves the line as it was instead of cutting the word.
    Type(console, std::string(128, 'x') + " HI");
    console.HandleCharacter(9);
    EXPECT_EQ(std::string(console.GetEditLine()), std::string(128, 'X') + " HI");
}

TEST_F(VLConsoleTest, ParsingSplitsInPlaceAndTwoSpacesGiveAnEmptyWord) {
    // An array and not a pointer to a literal, because parsing turns the letters to upper case and
    // splits the words inside this buffer.
    char line[] = "status  pc";
    uint32_t count = 0;
    char** words = VLConsole::ParseCommandLine(line, count);
    // The count is the number of spaces plus one: two spaces in a row make three words with an
    // empty one between them, and an empty line still makes one empty word.
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(words[0], "STATUS");
    EXPECT_STREQ(words[1], "");
    EXPECT_STREQ(words[2], "PC");
    // The caller frees the array of pointers alone; the words lie in the line's own buffer, which
    // must live as long as they are read.
    delete[] words;
    char empty[] = "";
    words = VLConsole::ParseCommandLine(empty, count);
    EXPECT_EQ(count, 1u);
    EXPECT_STREQ(words[0], "");
    delete[] words;
}

// Tab after a typed word, again and again: the commands offered in turn.
struct CompletionRow {
    // Typed once, before the first Tab.
    const char* mpTyped;
    // The whole edit line expected after each Tab, in order. Where the first entry comes back, the
    // row shows that the cycle wraps.
    std::vector<std::string> mvecOffered;
};

class VLConsoleCompletionTest : public VLConsoleTest, public testing::WithParamInterface<CompletionRow> {};

TEST_P(VLConsoleCompletionTest, TabCyclesThroughTheDebugCommandsOfThatStart) {
    VLConsole& console = Console();
    Unlock(console);
    Type(console, GetParam().mpTyped);
    // Nothing is typed between the Tabs, and the search keeps to the letters typed at first. Were
    // the offered word taken as the new start, HIGHLANDER2 could never lead back to HIGHLANDER.
    for (const std::string& offered : GetParam().mvecOffered) {
        console.HandleCharacter(9);
        EXPECT_EQ(console.GetEditLine(), offered);
        EXPECT_EQ(console.GetCursor(), offered.size());
    }
}

// The words come in the console's own order, not the alphabet's: for A, AI is the last before
// ALARM returns. A start that fits no command, such as QQ, leaves the line alone.
INSTANTIATE_TEST_SUITE_P(
    Words, VLConsoleCompletionTest,
    testing::Values(CompletionRow{"HI", {"HIGHLANDER", "HIGHLANDER2", "HIGHLANDER", "HIGHLANDER2"}},
                    CompletionRow{"A", {"ALARM", "AMOR", "AMULETS", "ASSERTFALSE", "ANIM", "AI", "ALARM"}},
                    // Only first words complete, whatever the word before.
                    CompletionRow{"STATUS P", {"STATUS PROJECTION", "STATUS PCSIGHT", "STATUS PROJECTION"}},
                    CompletionRow{"QQ", {"QQ"}}));

TEST_F(VLConsoleTest, CompletionKeepsTheTextAfterTheCursorAndDoesNothingWhileLocked) {
    VLConsole& console = Console();
    Type(console, "HI");
    console.HandleCharacter(9);
    EXPECT_STREQ(console.GetEditLine(), "HI") << "locked";
    // Enter empties the edit line; HI would otherwise still stand in front of what is typed next.
    console.HandleCharacter(13);
    Unlock(console);
    Type(console, "WA 5");
    // Moves the cursor from 4 to 2, right behind WA. Completion replaces the word up to the cursor
    // and keeps the rest, so " 5" stays behind WAKEUP and the cursor goes to 6, from where the
    // next Tab swaps in WASP.
    for (int i = 0; i < 2; ++i) console.HandleCharacter(VLConsole::kCharLeft);
    console.HandleCharacter(9);
    EXPECT_STREQ(console.GetEditLine(), "WAKEUP 5");
    EXPECT_EQ(console.GetCursor(), 6);
    console.HandleCharacter(9);
    EXPECT_STREQ(console.GetEditLine(), "WASP 5");
    console.HandleCharacter(9);
    EXPECT_STREQ(console.GetEditLine(), "WAPPEN 5");
}

TEST_F(VLConsoleTest, TheUnlockWordPraisesRunsNothingAndHelpThenListsTheDebugCommands) {
    VLConsole& console = Console();
    ASSERT_TRUE(console.IsLocked());
    EXPECT_EQ(Run("help"), std::vector<std::string>{}) << "HELP is no release command";
    // ZELTOR is a command that works while locked, typed here behind the unlock word. It must not
    // run in the same line: the obstacle switch stays 0 and the praise is the one message.
    EXPECT_EQ(Run(std::string(VLConsole::kDefaultUnlockWord) + " ZELTOR"),
              std::vector<std::string>{"Praised be His Name."});
    EXPECT_FALSE(console.IsLocked());
    EXPECT_EQ(Engine().mulDisplayObstacles, 0u) << "the release list was taken before the unlock";

    const std::vector<std::string> lines = Run("HELP");
    // Two heading lines, one line for each of the 63 debug commands and an empty line at the end.
    // The last command is therefore at index 64 and the empty line at 65.
    ASSERT_EQ(lines.size(), 2u + 63u + 1u);
    EXPECT_EQ(lines[0], "Orrin Vale Console Help File.");
    EXPECT_EQ(lines[1], "Available command in this release:");
    EXPECT_EQ(lines[2], "AI Display AI information.");
    EXPECT_EQ(lines[8], "BIG BROTHER Display some actor infos.");
    EXPECT_EQ(lines[64], "CHROMA Change the color of one PC on the fly.");
    EXPECT_EQ(lines[65], "");
    // The sizes of both lists are fixed here, so adding or removing a debug command changes this
    // number and the help's line count above.
    ASSERT_EQ(console.GetDebugCheats().GetSize(), 63);
    ASSERT_EQ(console.GetReleaseCheats().GetSize(), 9);
}

TEST_F(VLConsoleTest, TheUnlockDigestIsASettingOfTheConfiguration) {
    // The settings must be on disk before Console() makes the console, which already holds their
    // digest when it is first asked. The path is relative to the working directory.
    std::filesystem::create_directories("Data/Configuration");
    {
        // The inner block closes the stream, so the text is written out before the console is
        // made.
        std::ofstream settings("Data/Configuration/Console.cfg");
        settings << "UnlockDigest = " << VLConsole::Digest("MARIGOLD") << "\n";
    }
    VLConsole& console = Console();
    EXPECT_EQ(console.GetUnlockDigest(), VLConsole::Digest("MARIGOLD"));
    Unlock(console);
    EXPECT_TRUE(console.IsLocked()) << "the default word no longer unlocks";
    // Typed in lower case, yet it matches the digest of the upper-case word, because the edit line
    // turns letters to upper case. A digest made from a lower-case word would never match typed
    // input.
    EXPECT_EQ(Run("marigold"), std::vector<std::string>{"Praised be His Name."});
    EXPECT_FALSE(console.IsLocked());
    // The well-known MD5 value of "abc". Digest takes the text as it is, without turning it to
    // upper case.
    EXPECT_EQ(VLConsole::Digest("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Ties the demo's settings to the constant in the code: changing the default word without the
// digest in the data, or the other way round, fails here.
TEST_F(VLConsoleTest, TheDemoDataSetsTheDigestOfTheDefaultWord) {
    KXSettings settings;
    const std::string path = zrtest::SourceTreePath("demo/configuration/Console").string();
    ASSERT_TRUE(settings.Open(path));
    std::string digest;
    ASSERT_TRUE(settings.ReadStringValue(VLConsole::kDigestKey, digest));
    EXPECT_EQ(digest, VLConsole::Digest(VLConsole::kDefaultUnlockWord));
}

TEST_F(VLConsoleTest, StatusAloneRunsTheFirstStatusHandlerWhichDoesNothing) {
    VLConsole& console = Console();
    Unlock(console);
    // STATUS HARDWARE reports on the machine behind mpHardware, so a made-up one is put there and
    // the result does not hang on the computer that runs the tests.
    KXHardware machine(KXHardwareFeatures{}, "i686");
    VLConsole::mpHardware = &machine;
    EXPECT_TRUE(Run("STATUS").empty());
    EXPECT_EQ(Run("STATUS HARDWARE").size(), 25u);
    EXPECT_TRUE(Run("STATUS NOTHING").empty()) << "second words that differ match no command";
}

// The processor speed shows rounded; a negative cache size shows unknown.
TEST_F(VLConsoleTest, TheHardwareReportReadsTheMachineItIsGiven) {
    VLConsole& console = Console();
    KXHardwareFeatures features;
    features.mbMMX = true;
    KXHardware machine(features, "i686");
    machine.mstrDescription = "Vendor";
    machine.mulProcessorType = 12;
    machine.msL1InstructionCache = 32;
    machine.msL1DataCache = -1;
    machine.msL2Cache = 512;
    // 399 goes up to 400 and 501 down to 500, while 450 stays, so the rounding is not to full
    // hundreds. Zero counts as an unknown speed.
    const std::vector<std::pair<uint16_t, std::string>> speeds = {
        {399, "Processor Speed............... 400 Mhz"},
        {501, "Processor Speed............... 500 Mhz"},
        {450, "Processor Speed............... 450 Mhz"},
        {0, "Processor Speed............... Unknown"}};
    for (const auto& [speed, line] : speeds) {
        machine.musSpeed = speed;
        // DisplayConfig is called directly and not through Run(), so the record has to be emptied
        // by hand; otherwise the 25 lines of each pass would pile up.
        Lines().clear();
        console.DisplayConfig(machine);
        ASSERT_EQ(Lines().size(), 25u);
        EXPECT_EQ(Lines()[3], "Processor..................... Athlon ");
        EXPECT_EQ(Lines()[4], line);
    }
    // These lines are left from the last pass, the one with speed 0. They do not depend on the
    // speed, so one look after the loop is enough.
    EXPECT_EQ(Lines()[0], "=> CPU Information");
    EXPECT_EQ(Lines()[2], "Vendor String................. Vendor");
    EXPECT_EQ(Lines()[5], "Architecture.................. Monoprocessor");
    EXPECT_EQ(Lines()[6], "FPU........................... Detected");
    EXPECT_EQ(Lines()[7], "Multi Media eXtension......... Detected");
    EXPECT_EQ(Lines()[8], "3DNow!! Extension............. Not Detected");
    EXPECT_EQ(Lines()[11], "Level 1 Instruction Cache..... 32");
    EXPECT_EQ(Lines()[12], "Level 1 Data Cache............ Unknown");
    EXPECT_EQ(Lines()[13], "Level 2 Cache................. 512");
    EXPECT_EQ(Lines()[17], "Total Physical Memory........ 512 MBytes");
    // Type 12 was shown as "Athlon " with its trailing space; a type without a name must fall back
    // to Unknown.
    machine.mulProcessorType = 17;
    Lines().clear();
    console.DisplayConfig(machine);
    EXPECT_EQ(Lines()[3], "Processor..................... Unknown");
}

// One row per toggle command: the switch it flips and its messages, the first time and the second.
struct ToggleRow {
    const char* mpCommand;
    // Reads the switch as a number, so that bool and integer switches compare with 0 and 1 alike.
    // It gets both the engine and the AI statics because the switch may sit in either; a few rows
    // ignore both and read a static or global option.
    std::function<uint32_t(VLEngine&, VLAIStatics&)> mSwitch;
    // Empty where the command flips its switch without a word, as SPHERE and ANIM do.
    std::vector<std::string> mvecFirst;
    std::vector<std::string> mvecSecond;
};

// Builds the table anew at each call, for the tests as well as for their names. The order counts:
// the last two rows are the ones typed while locked, so new debug rows belong before them.
std::vector<ToggleRow> ToggleRows() {
    using E = VLEngine;
    using A = VLAIStatics;
    // MOTION joins its two switches with &, so it reads 1 only when lines and doors are both on.
    // LIGHT prints the same text both times, and there the switch alone shows the difference.
    return {
        {"AI", [](E&, A&) { return uint32_t{VLAIInterface::mbAttributeDisplay}; }, {"Attributes displayed"}, {"Attributes hidden"}},
        {"BABYLON", [](E&, A& ai) { return uint32_t{ai.mbSpeechDisplay}; },
         {"Patati Patata Bla Bla Laber Rhabarber Patatitata..."}, {"Shht !"}},
        {"BIG BROTHER", [](E& e, A&) { return uint32_t{e.mbDisplayElementInfo}; }, {"Actor infos displayed !"},
         {"Actors infos hidden !"}},
        {"COMPANIES", [](E& e, A&) { return e.mulDisplayCompanies; }, {"Company number displayed"}, {"Company number hidden"}},
        {"DIES IRAE", [](E&, A&) { return uint32_t{VLGlobalOptionsInterface::mpInstance->IsWrathOn()}; },
         {"Dies irae", "Mine is the vengeance, says the Lord !"}, {"Dies irae", "The Lord pardons..."}},
        {"ZELTOR", [](E& e, A&) { return e.mulDisplayObstacles; }, {"3D-obstacles displayed."}, {"3D-obstacles hidden."}},
        {"ELEVATION", [](E& e, A&) { return e.mulDisplayElevation; }, {"Elevation display enabled."},
         {"Elevation display disabled."}},
        {"KARVEL", [](E& e, A&) { return e.mulDisplayPathGraph; }, {"The seven bridges of Koenigsberg."}, {"Graph hidden."}},
        {"FREEZE", [](E&, A& ai) { return uint32_t{ai.mbFreeze}; }, {"freeze", "Enemies frozen."},
         {"freeze", "Enemies defrosted."}},
        {"GOLDENEYE", [](E&, A& ai) { return uint32_t{ai.mbGoldenEyeMode}; }, {"Invisibility On."}, {"Invisibility Off."}},
        {"MOTION", [](E& e, A&) { return e.mulDisplayMotionLines & e.mulDisplayMotionDoors; },
         {"Motion obstacles displayed."}, {"Motion obstacles hidden."}},
        {"NOISE", [](E& e, A&) { return e.mulDisplayNoise; },
         {"noise", "Noise display enabled.", "  White circles: Noises",
          "  Black circles: Deafness because of covering noises, explosions etc...",
          "  A NPC can hear a nois when he resp. his black circle is entirely within a white circle."},
         {"noise", "Noise display disabled."}},
        {"MIRELLA ANDROVE", [](E&, A& ai) { return uint32_t{ai.mbStupidSoldiersCheat}; },
         {"Mirella Androve", "Soldiers are stupid !"}, {"Mirella Androve", "Soldiers are smart !"}},
        {"PROJECTION", [](E& e, A&) { return e.mulDisplayProjection; }, {"Projection areas displayed."},
         {"Projection areas hidden."}},
        {"RAILROAD", [](E& e, A&) { return uint32_t{e.mbDisplayRailroad}; }, {"Railroads displayed."}, {"Railroads hidden."}},
        {"SHADOW", [](E& e, A&) { return e.mulDisplayShadow; }, {"Free shadow polygon enabled"},
         {"Free shadow polygon disabled"}},
        {"SPHERE", [](E& e, A&) { return e.mulDisplaySphere; }, {}, {}},
        {"ANIM", [](E& e, A&) { return e.mulDisplayAnimationLines; }, {}, {}},
        {"SEEKANDDESTROY", [](E& e, A&) { return e.mulDisplaySeekPoints; }, {"Seek points displayed"}, {"Seek points hidden"}},
        {"LIGHT", [](E& e, A&) { return e.mulDisplayLight; }, {"Light zones\n"}, {"Light zones\n"}},
        {"PCSIGHT", [](E& e, A&) { return e.mulDisplayPCViewCones; }, {"PCs can see\n"}, {"PCs can't see\n"}},
        {"CESTLAZONE", [](E& e, A&) { return e.mulDisplayScriptZones; }, {"Zone", "Script zone display enabled."},
         {"Zone", "Script zone display disabled."}},
        // The release list's twin.
        {"ZELTOR", [](E& e, A&) { return e.mulDisplayObstacles; }, {"3D-obstacles displayed."}, {"3D-obstacles hidden."}},
        {"ZAV", [](E&, A& ai) { return uint32_t{ai.mbStupidSoldiersCheat}; },
         {"Mirella Androve", "Soldiers are stupid !"}, {"Mirella Androve", "Soldiers are smart !"}},
    };
}

// The parameter is the row's index and not the row, because the position decides whether the
// console is unlocked and becomes part of the test's name.
class VLConsoleToggleTest : public VLConsoleTest, public testing::WithParamInterface<size_t> {};

TEST_P(VLConsoleToggleTest, EachToggleFlipsItsSwitchAndPrintsItsTwoMessagesInTurn) {
    // A copy is needed: the table is a temporary that is gone after this statement, and a
    // reference into it would dangle.
    const ToggleRow row = ToggleRows()[GetParam()];
    // Made before any command runs. The console is never passed this object, yet its commands flip
    // the members that the row's switch reads from it.
    VLAIStatics ai;
    // This switch is static and outlasts the test, so its value is kept and put back at the end.
    // It starts as false because the first check expects 0.
    const bool saved = VLAIInterface::mbAttributeDisplay;
    VLAIInterface::mbAttributeDisplay = false;
    VLConsole& console = Console();
    // The last two rows are typed while locked.
    if (GetParam() + 2 < ToggleRows().size()) Unlock(console);
    // The switch must go 0, 1, 0 over the two runs. Checking it before the first run rules out a
    // command that merely sets the value it already had.
    EXPECT_EQ(row.mSwitch(Engine(), ai), 0u);
    EXPECT_EQ(Run(row.mpCommand), row.mvecFirst);
    EXPECT_EQ(row.mSwitch(Engine(), ai), 1u);
    EXPECT_EQ(Run(row.mpCommand), row.mvecSecond);
    EXPECT_EQ(row.mSwitch(Engine(), ai), 0u);
    VLAIInterface::mbAttributeDisplay = saved;
}

// The end of the range must equal the number of rows in ToggleRows(): a row added without raising
// 24 is never run, and a smaller table would be read past its end.
INSTANTIATE_TEST_SUITE_P(Commands, VLConsoleToggleTest, testing::Range<size_t>(0, 24),
                         [](const testing::TestParamInfo<size_t>& info) {
                             // Test names may hold letters, digits and underscores, so the spaces
                             // are replaced: row 2 becomes BIG_BROTHER_2.
                             std::string name = ToggleRows()[info.param].mpCommand;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             // The index keeps the names unique, as the test library requires:
                             // ZELTOR stands in the table twice and becomes ZELTOR_5 and
                             // ZELTOR_22.
                             return name + "_" + std::to_string(info.param);
                         });

// KARVEL sets the second graph's switch to 0 even while it turns the first one on. BIG is just the
// first half of a two-word command and must not match by itself.
TEST_F(VLConsoleTest, KarvelClearsTheSecondGraphAndBigAloneFlipsNothing) {
    VLConsole& console = Console();
    Unlock(console);
    Engine().mulDisplayPathGraph2 = 1;
    Run("KARVEL");
    EXPECT_EQ(Engine().mulDisplayPathGraph2, 0u);
    EXPECT_TRUE(Run("BIG").empty());
    EXPECT_FALSE(Engine().mbDisplayElementInfo);
}

// The campaign's commands and their release twins.
struct CampaignRow {
    const char* mpLine;
    // False for the release commands, which have to work while the console is still locked.
    bool mbUnlock;
    // Index into the campaign's malValues: the rows use 0 for amulets, 1 for money and 3 for
    // blazons.
    uint32_t mulValue;
    // Compared with the value after the command, which equals the amount added because the
    // campaign starts at zero in each test.
    int32_t mlAdded;
};

class VLConsoleCampaignTest : public VLConsoleTest, public testing::WithParamInterface<CampaignRow> {};

TEST_P(VLConsoleCampaignTest, AmountsGoToTheirCampaignValue) {
    VLConsole& console = Console();
    if (GetParam().mbUnlock) Unlock(console);
    Run(GetParam().mpLine);
    EXPECT_EQ(mCampaign.malValues[GetParam().mulValue], GetParam().mlAdded);
}

// Without an amount the commands add 100 amulets, 1000 money or 1 blazon. Money also takes words,
// so CENT adds 100 and HUNDREDTHOUSAND 100000, while a word that is neither a number nor known,
// such as X, adds 0.
INSTANTIATE_TEST_SUITE_P(Values, VLConsoleCampaignTest,
                         testing::Values(CampaignRow{"AMULETS", true, 0, 100}, CampaignRow{"AMULETS 5", true, 0, 5},
                                         CampaignRow{"GOODLUCK 5", false, 0, 5}, CampaignRow{"EZB", true, 1, 1000},
                                         CampaignRow{"EZB THOUSAND", true, 1, 1000}, CampaignRow{"EZB 250", true, 1, 250},
                                         CampaignRow{"EZB X", true, 1, 0}, CampaignRow{"CASH CENT", false, 1, 100},
                                         CampaignRow{"EZB HUNDREDTHOUSAND", true, 1, 100000},
                                         CampaignRow{"WAPPEN", true, 3, 1}, CampaignRow{"WAPPEN 7", true, 3, 7}));

// Texts are compared letter for letter, odd spellings and line breaks included, so new wording in
// the console needs the same change here. back() reads the latest recorded call, which is why
// those checks stand right behind their command.
TEST_F(VLConsoleTest, CommandsPrintTheirMessages) {
    VLConsole& console = Console();
    Unlock(console);
    EXPECT_EQ(Run("AMULETS 5"), (std::vector<std::string>{"Amulets [amount]", "5 amulets added to the campaign."}));
    EXPECT_EQ(Run("EZB"), (std::vector<std::string>{"Money !", "Try also the following :", "CASH CENT", "CASH THOUSAND",
                                                    "CASH TENTHOUSAND", "CASH HUNDREDTHOUSAND"}));
    // With an amount the list of further commands is left out and just the heading remains.
    EXPECT_EQ(Run("EZB 3"), std::vector<std::string>{"Money !"});
    EXPECT_EQ(Run("KOLKOZ"), std::vector<std::string>{"New member !"});
    EXPECT_EQ(mCampaign.mCalls.back(), "AddNewPeasantToGang(65535)");
    EXPECT_EQ(Run("WAPPEN"), std::vector<std::string>{"Blazons !"});
    EXPECT_EQ(mGame.mCalls.back(), "UpdateInformationBars()");
    EXPECT_EQ(Run("REPORT"), std::vector<std::string>{"Reporting...\n"});
    EXPECT_EQ(mCampaign.mCalls.back(), "LogReport()");
    EXPECT_EQ(Run("ASSERTFALSE"), std::vector<std::string>{"assert( false );"});
    EXPECT_TRUE(Run("FORGET").empty());
    EXPECT_TRUE(Run("VALDROSK").empty());
    // Four values where five are needed: the command answers with its usage line.
    EXPECT_EQ(Run("CHROMA 1 2 3 4"),
              std::vector<std::string>{"USAGE: CHROMA <start hue> <end hue> <rotation> <saturation> <value>"});
    EXPECT_EQ(Run("LEVEL TEXT"),
              (std::vector<std::string>{"Displayes all texts of the current level. Possible options are:",
                                        " DG for dialogues", " DB for debriefings", " PT for popup texts",
                                        " SB for short berinfings"}));
    // An unknown option prints nothing, unlike a missing one, which lists the choices.
    EXPECT_TRUE(Run("LEVEL TEXT XX").empty());
    EXPECT_EQ(Run("LEVEL TEXT SB"), std::vector<std::string>{"Displaying all short briefings..."});
    EXPECT_TRUE(Engine().mbShowAllIngameTexts);
    EXPECT_EQ(Run("LEVEL TEXT DG"), std::vector<std::string>{"Displaying all dialogues..."});
    EXPECT_TRUE(Engine().mbShowAllDialogues);
    // Nothing is selected and no view cone is on in this world, so from here to MORPHEUS the
    // commands stop after asking for what they need.
    EXPECT_EQ(Run("COMA"), (std::vector<std::string>{"Coma !", "Please, select the PC to make sleep."}));
    EXPECT_EQ(Run("AMOR"), (std::vector<std::string>{"Arrows", "You must selected at meast one PC."}));
    EXPECT_EQ(Run("SAN OREVIO"), (std::vector<std::string>{"San Orevio", "You must select at least one PC."}));
    EXPECT_EQ(Run("HADES"),
              (std::vector<std::string>{"HADES", "Please enable view cone of a NPC before using this command."}));
    EXPECT_EQ(Run("MORPHEUS"),
              (std::vector<std::string>{"MORPHEUS", "Please enable view cone of a NPC before using this command."}));
    EXPECT_EQ(Run("HONOLULU").size(), 4u);
    EXPECT_EQ(Run("CAMPAIGN"), std::vector<std::string>{"Verboten : Please enter a valid filename !"});
    EXPECT_EQ(Run("CAMPAIGN MISSING"), std::vector<std::string>{"Kaputt !"});
}

TEST_F(VLConsoleTest, CampaignLoadsTheCampaignOfASaveAndStopsAtARefusedHeader) {
    // A value that differs from the zero set later, so that finding it again proves it came from
    // the file.
    mCampaign.malValues[1] = 4321;
    {
        // The header goes first and the campaign's values after it, the order in which the command
        // reads them back. The block closes the file before it is loaded.
        KXFile file("SAVE1", KXFile::ModeWrite);
        VLSaveGame::Header header;
        ASSERT_TRUE(VLSaveGame::SerializeHeader(file, header));
        ASSERT_TRUE(mCampaign.Serialize(file));
    }
    {
        KXFile file("BROKEN", KXFile::ModeWrite);
        // Four bytes that the header check refuses. Loading then stops before the campaign is
        // touched: no message, and the value stays 0. A file that is not there prints "Kaputt !"
        // instead.
        file.Serialize("XXXX", 4);
    }
    mCampaign.malValues[1] = 0;
    VLConsole& console = Console();
    Unlock(console);
    EXPECT_EQ(Run("CAMPAIGN SAVE1"), std::vector<std::string>{"Campaign values loaded !"});
    EXPECT_EQ(mCampaign.malValues[1], 4321);
    mCampaign.malValues[1] = 0;
    EXPECT_TRUE(Run("CAMPAIGN BROKEN").empty());
    EXPECT_EQ(mCampaign.malValues[1], 0);
    // Exactly one file name is accepted; a further word brings the same message as none at all.
    EXPECT_EQ(Run("CAMPAIGN SAVE1 MORE"), std::vector<std::string>{"Verboten : Please enter a valid filename !"});
}

TEST_F(VLConsoleTest, OptimizeMergesTheFrameHeapAndPrintsEverySizeClass) {
    VLFrameHolder bank;
    uint16_t* first = bank.mMemoryManager.AllocMem(64);
    uint16_t* second = bank.mMemoryManager.AllocMem(64);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Freeing takes the size again, the same 64 as at allocation. Two freed blocks leave the heap
    // something to merge.
    bank.mMemoryManager.FreeMem(first, 64);
    bank.mMemoryManager.FreeMem(second, 64);
    VLConsole& console = Console();
    Unlock(console);
    const std::vector<std::string> lines = Run("OPTIMIZE");
    // One heading and 17 size classes, doubling from 32 to 2097152, which puts the largest at
    // index 17.
    ASSERT_EQ(lines.size(), 18u);
    // rfind with position 0 finds the text only at the very start of the line, so the figures
    // behind it are left open.
    EXPECT_EQ(lines[0].rfind("Free Blocks map after optimisation (", 0), 0u);
    EXPECT_EQ(lines[1].rfind("00032: ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("00064: ", 0), 0u);
    EXPECT_EQ(lines[17].rfind("2097152: ", 0), 0u);

    const std::vector<std::string> status = Run("STATUS FRAMECACHE");
    ASSERT_EQ(status.size(), 13u);
    EXPECT_EQ(status[1], "Current status of frame cache.");
    // Both blocks were given back, so nothing is logically allocated, while the heap keeps its
    // 2097152 of physical memory.
    EXPECT_EQ(status[3], "Physically allocated ram 2097152, Logically allocated 0");
    EXPECT_EQ(status[4], "Cache hit 0, Cache Miss 0, Hit Ratio 0.000000 %");
    EXPECT_EQ(Run("STATUS SHADOW").size(), 1u);
    EXPECT_TRUE(std::filesystem::exists("dump.txt"));
}

TEST_F(VLConsoleTest, LooseClosesTheConsoleThroughTheLostFlagAndWinThroughItsRequest) {
    VLConsole& console = Console();
    Unlock(console);
    // Enter hands on the console's answer, and false means that it closed. The last recorded show
    // call must agree.
    EXPECT_FALSE(Enter(console, "LOOSE"));
    EXPECT_TRUE(Engine().mbEndedLost);
    EXPECT_EQ(mpScope->mOutput.mvecShows.back(), false);
    // Cleared so that the lost flag cannot be what closes the console at the next command.
    Engine().mbEndedLost = false;
    EXPECT_FALSE(Enter(console, "WIN"));
    EXPECT_TRUE(Engine().mbMissionWon);
    EXPECT_FALSE(console.IsCloseRequested()) << "the request is spent when the console closes";
    // At the camp WIN does nothing.
    Engine().mbMissionWon = false;
    // The won flag was cleared just before, so finding it still false shows that the command was
    // refused. The true answer shows that no close was requested either.
    mCampaign.mulMissionLocation = 8;
    EXPECT_TRUE(Enter(console, "WINNER"));
    EXPECT_FALSE(Engine().mbMissionWon);
}

}  // namespace
}  // namespace consoletest
