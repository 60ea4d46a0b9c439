// The input script of driven runs: its lines read into steps, its bad lines told by number, and
// the player that hands each step's events to the pump that should see them (the system's own
// input shut out), waits for the run's checkpoints and drives the engine clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "launcher/InputScript.h"
#include "launcher/InputScriptPlayer.h"
#include "tests/support/FatalReport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "tests/zozorev/input/ScreenFixture.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/input/KXInputSource.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

TEST(InputScript, EveryWordReadsIntoItsStep) {
    const std::string text =
        "# the demo's opening\r\n"
        "\n"
        "checkpoint main-menu\r\n"
        "  WAIT 12\n"
        "move 512 384\n"
        "press\n"
        "release right\n"
        "click Middle\n"
        "keydown left shift\n"
        "keyup  LEFT   SHIFT \n"
        "key escape\n"
        "key 13\n"
        "key #\n"
        "key print screen\n"
        "screenshot Main-Menu.tga\n"
        "State fight.txt\n"
        "disk Refuse\n"
        "DISK accept\n"
        "disk refuse Rename\n"
        "disk refuse rename QuickSave_t\n"
        "disk STOP 3\n"
        "Close\n"
        "kill\n"
        "checkpoint Exit 3000";
    InputScript script;
    ASSERT_TRUE(script.Parse(text)) << script.GetErrorLine() << ": " << script.GetError();
    const std::vector<InputScriptStep>& steps = script.GetSteps();
    ASSERT_EQ(steps.size(), 22u);
    EXPECT_EQ(steps[0].meKind, InputScriptStep::kCheckpoint);
    EXPECT_EQ(steps[0].mstrCheckpoint, "main-menu");
    EXPECT_EQ(steps[0].mulPumps, 0u) << "no bound of its own";
    EXPECT_EQ(steps[0].mulLine, 3u);
    EXPECT_EQ(steps[0].mstrText, "checkpoint main-menu") << "the line as written, for reports";
    EXPECT_EQ(steps[1].meKind, InputScriptStep::kWait);
    EXPECT_EQ(steps[1].mulPumps, 12u);
    EXPECT_EQ(steps[1].mstrText, "  WAIT 12");
    EXPECT_EQ(steps[21].meKind, InputScriptStep::kCheckpoint);
    EXPECT_EQ(steps[21].mstrCheckpoint, "exit");
    EXPECT_EQ(steps[21].mulPumps, 3000u);
    EXPECT_EQ(steps[2].meKind, InputScriptStep::kMove);
    EXPECT_EQ(steps[2].muwX, 512);
    EXPECT_EQ(steps[2].muwY, 384);
    const InputScriptStep::Kind buttons[] = {InputScriptStep::kPress, InputScriptStep::kRelease, InputScriptStep::kClick};
    const uint8_t numbers[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[3 + i].meKind, buttons[i]);
        EXPECT_EQ(steps[3 + i].mucButton, numbers[i]);
    }
    const InputScriptStep::Kind keys[] = {InputScriptStep::kKeyDown, InputScriptStep::kKeyUp, InputScriptStep::kKey,
                                          InputScriptStep::kKey,     InputScriptStep::kKey,   InputScriptStep::kKey};
    const uint16_t symbols[] = {SDLK_LSHIFT, SDLK_LSHIFT, SDLK_ESCAPE, SDLK_RETURN, SDLK_HASH, SDLK_PRINT};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(steps[6 + i].meKind, keys[i]) << i;
        EXPECT_EQ(steps[6 + i].muwKey, symbols[i]) << i;
    }
    EXPECT_EQ(steps[11].mulLine, 14u);
    EXPECT_EQ(steps[12].meKind, InputScriptStep::kScreenshot);
    EXPECT_EQ(steps[12].mstrFile, "Main-Menu.tga") << "the name as written";
    EXPECT_EQ(steps[13].meKind, InputScriptStep::kState);
    EXPECT_EQ(steps[13].mstrFile, "fight.txt");
    EXPECT_EQ(steps[14].meKind, InputScriptStep::kDisk);
    EXPECT_TRUE(steps[14].mbRefuse);
    EXPECT_FALSE(steps[14].mbRename);
    EXPECT_EQ(steps[15].meKind, InputScriptStep::kDisk);
    EXPECT_FALSE(steps[15].mbRefuse);
    // The renames refused, of every file or of the files of a leaf name as written.
    for (int i = 16; i < 18; ++i) {
        EXPECT_EQ(steps[i].meKind, InputScriptStep::kDisk);
        EXPECT_TRUE(steps[i].mbRefuse);
        EXPECT_TRUE(steps[i].mbRename);
    }
    EXPECT_TRUE(steps[16].mstrFile.empty());
    EXPECT_EQ(steps[17].mstrFile, "QuickSave_t");
    // The disk stopped at a step.
    EXPECT_EQ(steps[18].meKind, InputScriptStep::kDisk);
    EXPECT_TRUE(steps[18].mbStop);
    EXPECT_FALSE(steps[18].mbRefuse);
    EXPECT_EQ(steps[18].mulPumps, 3u);
    EXPECT_EQ(steps[19].meKind, InputScriptStep::kClose);
    EXPECT_EQ(steps[20].meKind, InputScriptStep::kKill);

    // Every checkpoint of the run is a name a script may wait for.
    for (const char* name : {KXCheckpoint::kStartPicture, KXCheckpoint::kSlides, KXCheckpoint::kMovie,
                             KXCheckpoint::kNewPlayer, KXCheckpoint::kMainMenu, KXCheckpoint::kMissionFrame,
                             KXCheckpoint::kDebriefing, KXCheckpoint::kExit})
        EXPECT_TRUE(InputScript::IsCheckpoint(name)) << name;
}

TEST(InputScript, ABadLineIsToldByItsNumberAndTheStepsBeforeItStay) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"jump 3", "no step 'jump'"},
        {"checkpoint", "checkpoint takes a name and at most a number of pumps"},
        {"checkpoint main menu now", "checkpoint takes a name and at most a number of pumps"},
        {"checkpoint exit 0", "a checkpoint's pumps run from 1 to 1000000"},
        {"checkpoint exit 1000001", "a checkpoint's pumps run from 1 to 1000000"},
        {"checkpoint exit soon", "a checkpoint's pumps run from 1 to 1000000"},
        {"checkpoint credits", "no checkpoint 'credits'"},
        {"wait", "wait takes a number of pumps from 1 to 1000000"},
        {"wait 0", "wait takes a number of pumps from 1 to 1000000"},
        {"wait 1000001", "wait takes a number of pumps from 1 to 1000000"},
        {"wait -3", "wait takes a number of pumps from 1 to 1000000"},
        {"wait 99999999999999999999", "wait takes a number of pumps from 1 to 1000000"},
        {"move 10", "move takes two screen coordinates from 0 to 65535"},
        {"move 10 65536", "move takes two screen coordinates from 0 to 65535"},
        {"move 1x 2", "move takes two screen coordinates from 0 to 65535"},
        {"click left right", "click takes at most one button"},
        {"press thumb", "no button 'thumb' (left, middle or right)"},
        {"key", "key takes a key"},
        {"keydown unknown key", "no key 'unknown key'"},
        {"key 0", "no key '0'"},
        {"key 323", "no key '323'"},
        {"keyup ctrl", "no key 'ctrl'"},
        {"screenshot", "screenshot takes one file name"},
        {"screenshot a.tga b.tga", "screenshot takes one file name"},
        {"screenshot docs/a.tga", "screenshot takes a file name without a folder"},
        {"screenshot ..\\a.tga", "screenshot takes a file name without a folder"},
        {"screenshot ..", "screenshot takes a file name without a folder"},
        {"state", "state takes one file name"},
        {"state Data/world.txt", "state takes a file name without a folder"},
        {"disk", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk full", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk refuse now", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk accept rename", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk refuse rename a b", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk refuse rename Data/Profiles", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk refuse rename ..", "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept"},
        {"disk stop", "disk stop takes the number of the step it stops at, from 0 to 1000000"},
        {"disk stop 1000001", "disk stop takes the number of the step it stops at, from 0 to 1000000"},
        {"disk stop -1", "disk stop takes the number of the step it stops at, from 0 to 1000000"},
        {"disk stop 3 Player", "disk stop takes the number of the step it stops at, from 0 to 1000000"},
        {"close window", "close takes nothing after it"},
        {"kill 9", "kill takes nothing after it"},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.line);
        InputScript script;
        EXPECT_FALSE(script.Parse(std::string("wait 2\n# note\n") + bad.line + "\nkey escape\n"));
        EXPECT_EQ(script.GetErrorLine(), 3u);
        EXPECT_EQ(script.GetError(), bad.error);
        ASSERT_EQ(script.GetSteps().size(), 1u);
    }
    InputScript script;
    EXPECT_FALSE(script.Parse(std::string("wait 2\nkey a\0b\n", 14)));
    EXPECT_EQ(script.GetErrorLine(), 2u);
    EXPECT_EQ(script.GetError(), "a NUL character");
    // Nothing at all is a script without steps.
    EXPECT_TRUE(script.Parse(""));
    EXPECT_TRUE(script.GetSteps().empty());
}

// A script file that cannot be read whole or has a bad line is refused with one line naming the
// file (and the line); an empty file is a script without steps.
TEST(InputScript, AFileThatCannotBeReadOrHasABadLineIsToldInOneLineNamingFileAndLine) {
    std::ofstream("bad.txt") << "checkpoint main-menu\nkey return\njump 3\n";
    std::filesystem::create_directory("folder.txt");
    std::ofstream("empty.txt").close();
    const struct {
        const char* path;
        const char* report;
    } cases[] = {
        {"bad.txt", "Input script bad.txt, line 3: no step 'jump'"},
        {"none.txt", "Input script none.txt: cannot be read (No such file or directory)"},
        {"folder.txt", "Input script folder.txt: cannot be read (Is a directory)"},
        // A device that never ends is no script.
        {"/dev/zero", "Input script /dev/zero: is larger than 16777216 bytes"},
    };
    for (const auto& bad : cases) {
        InputScript script;
        EXPECT_FALSE(script.Load(bad.path)) << bad.path;
        EXPECT_EQ(script.GetReport(), bad.report);
        EXPECT_TRUE(script.GetSteps().empty()) << bad.path;
    }
    InputScript script;
    EXPECT_TRUE(script.Load("empty.txt"));
    EXPECT_TRUE(script.GetSteps().empty());
    std::ofstream("good.txt") << "checkpoint exit\n";
    EXPECT_FALSE(script.Load("bad.txt"));
    EXPECT_TRUE(script.Load("good.txt"));
    EXPECT_EQ(script.GetSteps().size(), 1u);
    EXPECT_EQ(script.GetReport(), "");
}

TEST(InputScript, TheSeedComesFromTheEnvironmentAsADecimalNumber) {
    uint32_t seed = 7;
    unsetenv("ORRIN_SEED");
    EXPECT_FALSE(InputScriptPlayer::SeedFromEnvironment(seed));
    EXPECT_EQ(seed, 7u);
    setenv("ORRIN_SEED", "4294967295", 1);
    EXPECT_TRUE(InputScriptPlayer::SeedFromEnvironment(seed));
    EXPECT_EQ(seed, 4294967295u);
    setenv("ORRIN_SEED", "4294967296", 1);
    EXPECT_FATAL_REPORT(InputScriptPlayer::SeedFromEnvironment(seed), "ORRIN_SEED '4294967296' is no seed");
    setenv("ORRIN_SEED", "12a", 1);
    EXPECT_FATAL_REPORT(InputScriptPlayer::SeedFromEnvironment(seed), "ORRIN_SEED '12a' is no seed");
    // Set to nothing is no seed either, not the clock's.
    setenv("ORRIN_SEED", "", 1);
    EXPECT_FATAL_REPORT(InputScriptPlayer::SeedFromEnvironment(seed), "ORRIN_SEED is set empty: no seed");
    unsetenv("ORRIN_SEED");
    // No script in the environment: nothing is driven.
    unsetenv("ORRIN_INPUT_SCRIPT");
    std::string error = "left over";
    EXPECT_EQ(InputScriptPlayer::StartFromEnvironment(error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(KXClock::IsDriven());
}

// What the environment gets wrong is told, not reported as a crash: the start answers no player
// and the line that says what is wrong, and installs nothing.
TEST(InputScript, ABadScriptOrSettingInTheEnvironmentIsToldAndNothingIsInstalled) {
    std::ofstream("good.txt") << "checkpoint exit\n";
    std::ofstream("bad.txt") << "wait abc\n";
    const struct {
        const char* script;
        const char* seed;
        const char* stall;
        const char* error;
    } cases[] = {
        {"bad.txt", nullptr, nullptr, "Input script bad.txt, line 1: wait takes a number of pumps from 1 to 1000000"},
        {"none.txt", nullptr, nullptr, "Input script none.txt: cannot be read (No such file or directory)"},
        {"good.txt", "-1", nullptr, "ORRIN_SEED '-1' is no seed"},
        // A bad seed is told whether a script plays or not.
        {nullptr, "seven", nullptr, "ORRIN_SEED 'seven' is no seed"},
        {"good.txt", "7", "10s", "ORRIN_STALL_SECONDS '10s' is no number"},
        // So is bad stall seconds, though they only ever watch a script's run; and before the
        // script is read.
        {nullptr, "7", "10s", "ORRIN_STALL_SECONDS '10s' is no number"},
        {nullptr, nullptr, "10s", "ORRIN_STALL_SECONDS '10s' is no number"},
        {"bad.txt", "7", "10s", "ORRIN_STALL_SECONDS '10s' is no number"},
        // The seed first.
        {nullptr, "seven", "10s", "ORRIN_SEED 'seven' is no seed"},
        // Set to nothing, each is told as any other bad value.
        {"good.txt", "", nullptr, "ORRIN_SEED is set empty: no seed"},
        {nullptr, "", nullptr, "ORRIN_SEED is set empty: no seed"},
        {"good.txt", "7", "", "ORRIN_STALL_SECONDS is set empty: no number"},
        {nullptr, "7", "", "ORRIN_STALL_SECONDS is set empty: no number"},
    };
    const auto set = [](const char* variable, const char* value) {
        if (value != nullptr) {
            setenv(variable, value, 1);
        } else {
            unsetenv(variable);
        }
    };
    for (const auto& bad : cases) {
        set("ORRIN_INPUT_SCRIPT", bad.script);
        set("ORRIN_SEED", bad.seed);
        set("ORRIN_STALL_SECONDS", bad.stall);
        std::string error;
        EXPECT_EQ(InputScriptPlayer::StartFromEnvironment(error), nullptr) << bad.error;
        EXPECT_EQ(error, bad.error);
        EXPECT_FALSE(KXClock::IsDriven()) << bad.error;
    }
    // The same settings made good: the script plays.
    set("ORRIN_INPUT_SCRIPT", "good.txt");
    set("ORRIN_SEED", "7");
    set("ORRIN_STALL_SECONDS", nullptr);
    std::string error;
    {
        const std::unique_ptr<InputScriptPlayer> player = InputScriptPlayer::StartFromEnvironment(error);
        EXPECT_NE(player, nullptr);
        EXPECT_EQ(error, "");
        EXPECT_TRUE(KXClock::IsDriven());
    }
    EXPECT_FALSE(KXClock::IsDriven());
    // Good stall seconds without a script: nothing to watch, nothing told, nothing installed.
    set("ORRIN_INPUT_SCRIPT", nullptr);
    set("ORRIN_STALL_SECONDS", "10");
    EXPECT_EQ(InputScriptPlayer::StartFromEnvironment(error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(KXClock::IsDriven());
    unsetenv("ORRIN_STALL_SECONDS");
    unsetenv("ORRIN_SEED");
}

// The player over SDL's own queue and pointer, on a small dummy screen.
class InputScriptPlayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // SDL's own pointer and keys while no player is installed.
        KXInputSource::Reset();
        OpenScreen(320, 240);
    }

    // An event as the video driver queues it.
    static void PushSystemEvent(uint8_t type) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = 200;
            event.motion.y = 100;
            event.motion.xrel = 5;
        } else if (type == SDL_KEYDOWN) {
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_x;
        } else if (type == SDL_MOUSEBUTTONDOWN) {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = SDL_PRESSED;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }

    static std::unique_ptr<InputScriptPlayer> Start(const std::string& text) {
        InputScript script;
        EXPECT_TRUE(script.Parse(text)) << script.GetError();
        auto player = std::make_unique<InputScriptPlayer>(script.GetSteps(), "test.txt");
        player->Install();
        return player;
    }

    // The events the pump has queued since the last call, emptied.
    static std::vector<SDL_Event> Queued() {
        std::vector<SDL_Event> events;
        for (int32_t i = 0; i < KXThreadedInput::mlistInput.GetSize(); ++i)
            events.push_back(KXThreadedInput::mlistInput[i].mEvent);
        KXThreadedInput::CleanUpInputs();
        return events;
    }
};

TEST_F(InputScriptPlayerTest, EachStepPushesItsEventsBeforeThePumpThatShouldSeeThem) {
    auto player = Start(
        "checkpoint main-menu\n"
        "key escape\n"
        "wait 2\n"
        "move 40 30\n"
        "click right\n"
        "keydown left shift\n"
        "keyup 304\n");
    // Nothing before the checkpoint, whatever else the run reaches.
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    KXCheckpoint::Reach(KXCheckpoint::kSlides);
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_TRUE(Queued().empty());
    KXCheckpoint::Reach(KXCheckpoint::kMainMenu);
    EXPECT_EQ(player->GetReached(), (std::vector<std::string>{"slides", "main-menu"}));

    // The checkpoint and the key in one pump: a press and its release.
    KXThreadedInput::MainIteration();
    std::vector<SDL_Event> events = Queued();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_ESCAPE);
    EXPECT_EQ(events[0].key.keysym.unicode, 27);
    EXPECT_EQ(events[1].type, SDL_KEYUP);
    // Two pumps of waiting.
    KXThreadedInput::MainIteration();
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(Queued().empty());
    // The pointer moves from the hands' corner: a motion event that carries the relative motion,
    // and the position the input layer reads; the cursor follows it.
    KXThreadedInput::MainIteration();
    events = Queued();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, SDL_MOUSEMOTION);
    EXPECT_EQ(events[0].motion.xrel, 40);
    EXPECT_EQ(events[0].motion.yrel, 30);
    int32_t x = 0, y = 0;
    KXInputSource::Get().GetMouseState(x, y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(40, 30));
    KXThreadedInput::MainIteration();
    events = Queued();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(events[0].button.button, SDL_BUTTON_RIGHT);
    EXPECT_EQ(events[0].button.x, 40);
    EXPECT_EQ(events[1].type, SDL_MOUSEBUTTONUP);
    KXThreadedInput::MainIteration();
    KXThreadedInput::MainIteration();
    events = Queued();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, SDL_KEYDOWN);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_LSHIFT);
    EXPECT_EQ(events[0].key.keysym.unicode, 0);
    EXPECT_EQ(events[1].type, SDL_KEYUP);
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(player->GetPumps(), 9u);
}

// A driven run sees its script's hands only: the keyboard and mouse events the video driver
// queues (a window's pointer and keys, the echo of a warp) never reach the game, the input layer
// reads the pointer, buttons and keys the script holds, and SDL's own pointer stays where it is.
// A quit request still ends the pump. Once the player goes, the system's input comes again.
TEST_F(InputScriptPlayerTest, TheRunSeesTheScriptsHandsAndNoneOfTheSystemsInput) {
    int sdlX = 0, sdlY = 0;
    SDL_GetMouseState(&sdlX, &sdlY);
    {
        auto player = Start("move 60 50\nkeydown left ctrl\npress\nwait 1\nrelease\nkeyup left ctrl\n");
        for (const uint8_t type : {SDL_MOUSEMOTION, SDL_KEYDOWN, SDL_MOUSEBUTTONDOWN}) PushSystemEvent(type);
        KXThreadedInput::MainIteration();
        std::vector<SDL_Event> events = Queued();
        ASSERT_EQ(events.size(), 1u) << "the system's three events were dropped";
        EXPECT_EQ(events[0].type, SDL_MOUSEMOTION);
        EXPECT_EQ(events[0].motion.xrel, 60);
        EXPECT_EQ(KXThreadedInput::mpointPosition, KXGeoPoint2D(60, 50));
        KXThreadedInput::MainIteration();
        KXThreadedInput::MainIteration();
        EXPECT_EQ(Queued().size(), 2u);
        // What the hands hold: the pointer, Ctrl, the left button; SDL's pointer never moved.
        int32_t x = 0, y = 0;
        EXPECT_EQ(KXInputSource::Get().GetMouseState(x, y), SDL_BUTTON(SDL_BUTTON_LEFT));
        EXPECT_EQ(x, 60);
        EXPECT_EQ(y, 50);
        EXPECT_EQ(KXInputSource::Get().GetKeyState()[SDLK_LCTRL], 1);
        int nowX = 0, nowY = 0;
        SDL_GetMouseState(&nowX, &nowY);
        EXPECT_EQ(nowX, sdlX);
        EXPECT_EQ(nowY, sdlY);
        KXThreadedInput::MainIteration();
        KXThreadedInput::MainIteration();
        KXThreadedInput::MainIteration();
        EXPECT_EQ(Queued().size(), 2u);
        EXPECT_EQ(KXInputSource::Get().GetMouseState(x, y), 0);
        EXPECT_EQ(KXInputSource::Get().GetKeyState()[SDLK_LCTRL], 0);
        EXPECT_TRUE(player->IsDone());
        // The window closed by its user still ends the pump.
        PushSystemEvent(SDL_QUIT);
        EXPECT_FALSE(KXThreadedInput::MainIteration());
    }
    PushSystemEvent(SDL_KEYDOWN);
    KXThreadedInput::MainIteration();
    const std::vector<SDL_Event> events = Queued();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_x);
}

TEST_F(InputScriptPlayerTest, AScreenshotWritesTheScreenAsItStandsAndTakesNoPump) {
    // The screen in two colours: the top-left pixel and the rest.
    KXDrawManager& manager = *mpManager;
    ASSERT_TRUE(manager.Fill(0, nullptr, manager.CreateColor(0, 0, 255), 0));
    const KXGeoBoundingBox2D corner(0, 0, 1, 1);
    ASSERT_TRUE(manager.Fill(0, &corner, manager.CreateColor(255, 0, 0), 0));
    auto player = Start("wait 1\nscreenshot shot.tga\nkey a\n");
    KXThreadedInput::MainIteration();
    EXPECT_FALSE(std::filesystem::exists("shot.tga"));
    KXThreadedInput::MainIteration();
    EXPECT_EQ(Queued().size(), 2u) << "the key in the same pump";
    EXPECT_TRUE(player->IsDone());
    KXPictureTarga picture;
    ASSERT_TRUE(picture.LoadFromFile("shot.tga"));
    EXPECT_EQ(picture.GetWidth(), 320);
    EXPECT_EQ(picture.GetHeight(), 240);
    // Red, green and blue widened from five bits: full is 0xF8.
    ASSERT_TRUE(picture.SetPixelFormat(KXPicturePixelRGB24));
    const uint8_t* pixels = picture.GetDataPointer();
    EXPECT_EQ(pixels[0], 0xF8);
    EXPECT_EQ(pixels[2], 0);
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[5], 0xF8);
    const uint8_t* last = pixels + 239 * picture.GetPitch() + 319 * 3;
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[2], 0xF8);

    // Right after a checkpoint, the screen is taken as the checkpoint leaves it, before any pump
    // draws over it; an earlier reaching of the same name does not count twice.
    auto atCheckpoint = Start("checkpoint movie\nscreenshot first.tga\ncheckpoint movie\nscreenshot second.tga\n");
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    EXPECT_TRUE(std::filesystem::exists("first.tga"));
    EXPECT_FALSE(std::filesystem::exists("second.tga"));
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    EXPECT_TRUE(std::filesystem::exists("second.tga"));
    EXPECT_TRUE(atCheckpoint->IsDone());
    EXPECT_EQ(atCheckpoint->GetPumps(), 0u);
    atCheckpoint.reset();

    // A file that cannot be written ends the run, a screenshot's as a world state's.
    for (const std::string& file : {"taken.tga", "taken.txt"}) {
        SCOPED_TRACE(file);
        std::filesystem::create_directory(file);
        const std::string step = (file == "taken.tga" ? "screenshot " : "state ") + file + "\n";
        EXPECT_FATAL_REPORT(
            {
                auto again = Start(step);
                KXThreadedInput::MainIteration();
            },
            "Input script test.txt, line 1: cannot write " + file);
    }
}

// The world's state, as a screenshot: written at the pump it is due, or at the checkpoint it follows;
// out of a mission it says so, and where the program stands: the screen's size, no menu open.
TEST_F(InputScriptPlayerTest, AStateWritesTheWorldAsItStandsAndTakesNoPump) {
    auto player = Start("wait 1\nstate world.txt\nkey a\ncheckpoint debriefing\nstate lost.txt\n");
    KXThreadedInput::MainIteration();
    EXPECT_FALSE(std::filesystem::exists("world.txt"));
    KXThreadedInput::MainIteration();
    EXPECT_EQ(Queued().size(), 2u) << "the key in the same pump";
    std::ifstream world("world.txt");
    std::stringstream text;
    text << world.rdbuf();
    EXPECT_EQ(text.str(), "mission none\nscreen 320 240\n");
    KXCheckpoint::Reach(KXCheckpoint::kDebriefing);
    EXPECT_TRUE(std::filesystem::exists("lost.txt"));
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(player->GetPumps(), 2u);
}

// The disk step: from its pump on the game's files are refused, the script's own written; accepted
// again, they are written; the player going leaves the disk accepting.
TEST_F(InputScriptPlayerTest, TheDiskStepRefusesTheGamesFilesAndTakesNoPump) {
    auto player = Start("disk refuse\nstate refused.txt\nwait 1\ndisk accept\nkey a\ndisk refuse\n");
    {
        zrtest::ReportLog reports;
        KXThreadedInput::MainIteration();
        EXPECT_TRUE(std::filesystem::exists("refused.txt")) << "the script's own file is written";
        EXPECT_FALSE(KXFileReplacement::Replace("game.cfg", "x", 1));
        EXPECT_FALSE(std::filesystem::exists("game.cfg"));
        EXPECT_FALSE(reports.Messages().empty());
    }
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(KXFileReplacement::Replace("game.cfg", "x", 1));
    EXPECT_EQ(Queued().size(), 2u) << "the key in the same pump";
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(player->IsDone());
    EXPECT_EQ(player->GetPumps(), 3u);
    {
        zrtest::ReportLog reports;
        EXPECT_FALSE(KXFileReplacement::Replace("game.cfg", "y", 1));
    }
    player.reset();
    EXPECT_TRUE(KXFileReplacement::Replace("game.cfg", "y", 1));
    EXPECT_EQ(zrtest::ReadText("game.cfg"), "y");
}

// The renames refused: of every file, or of a file's alone; the files are written whole beside.
TEST_F(InputScriptPlayerTest, TheDiskStepRefusesTheRenamesOfEveryFileOrOfOne) {
    auto player = Start("disk refuse rename\nwait 1\ndisk refuse rename other.cfg\nwait 1\ndisk accept\n");
    zrtest::WriteText("game.cfg", "old");
    {
        zrtest::ReportLog reports;
        KXThreadedInput::MainIteration();
        EXPECT_FALSE(KXFileReplacement::Replace("game.cfg", "x", 1));
        ASSERT_FALSE(reports.Messages().empty());
        EXPECT_EQ(reports.Messages()[0].rfind("The file 'game.cfg' could not be written (rename: ", 0), 0u);
    }
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(KXFileReplacement::Replace("game.cfg", "y", 1));
    {
        zrtest::ReportLog reports;
        EXPECT_FALSE(KXFileReplacement::Replace("other.cfg", "z", 1));
    }
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(player->IsDone());
    EXPECT_TRUE(KXFileReplacement::Replace("other.cfg", "z", 1));
    EXPECT_EQ(zrtest::ReadText("game.cfg"), "y");
    EXPECT_EQ(zrtest::ReadText("other.cfg"), "z");
}

// The close step puts the window's close into SDL's own queue: the pump it falls on ends on it,
// as on a window closed by its user, the keys before it handed over.
TEST_F(InputScriptPlayerTest, TheCloseStepEndsThePumpAsAWindowClosedByItsUser) {
    auto player = Start("wait 1\nkey a\nclose\n");
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_TRUE(KXThreadedInput::MainIteration());
    EXPECT_EQ(Queued().size(), 2u);
    EXPECT_FALSE(KXThreadedInput::MainIteration());
    EXPECT_TRUE(player->IsDone());
}

// The disk stopped at a step: the renames before it are done, that one and everything after it
// not, writes included, until the disk accepts again.
TEST_F(InputScriptPlayerTest, TheDiskStepStopsTheGameAtAStep) {
    auto player = Start("disk stop 1\nwait 1\ndisk accept\n");
    {
        zrtest::ReportLog reports;
        KXThreadedInput::MainIteration();
        EXPECT_TRUE(KXFileReplacement::Replace("game.cfg", "x", 1));
        EXPECT_FALSE(KXFileReplacement::Replace("other.cfg", "y", 1));
        EXPECT_FALSE(KXFileReplacement::Replace("game.cfg", "z", 1));
        EXPECT_TRUE(KXFileReplacement::IsStopped());
    }
    EXPECT_FALSE(std::filesystem::exists("other.cfg"));
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(player->IsDone());
    EXPECT_TRUE(KXFileReplacement::Replace("other.cfg", "y", 1));
    EXPECT_EQ(zrtest::ReadText("game.cfg"), "x");
}

TEST_F(InputScriptPlayerTest, ACheckpointStepPassesEachReachingOnceInOrder) {
    // Two movies: the second step waits for a second reaching, not the one the first passed.
    auto player = Start("checkpoint movie\nkey a\ncheckpoint movie\nkey b\n");
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    KXThreadedInput::MainIteration();
    EXPECT_EQ(Queued().size(), 2u);
    for (int i = 0; i < 3; ++i) KXThreadedInput::MainIteration();
    EXPECT_TRUE(Queued().empty());
    KXCheckpoint::Reach(KXCheckpoint::kMainMenu);
    KXCheckpoint::Reach(KXCheckpoint::kMovie);
    KXThreadedInput::MainIteration();
    const std::vector<SDL_Event> events = Queued();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].key.keysym.sym, SDLK_b);
}

TEST_F(InputScriptPlayerTest, TheClockMovesOnlyBySleepsUntilThePlayerGoes) {
    {
        auto player = Start("key a\n");
        EXPECT_TRUE(KXClock::IsDriven());
        EXPECT_EQ(KXClock::GetTicks(), InputScriptPlayer::kClockStart);
        SDL_Delay(5);
        EXPECT_EQ(KXClock::GetTicks(), InputScriptPlayer::kClockStart);
        KXClock::Sleep(60000);
        EXPECT_EQ(KXClock::GetTicks(), InputScriptPlayer::kClockStart + 60000);
    }
    // Gone: SDL's clock, and the pumps push nothing more.
    EXPECT_FALSE(KXClock::IsDriven());
    KXThreadedInput::MainIteration();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(InputScriptPlayerTest, ACheckpointNeverReachedEndsTheRunWithAFatalReport) {
    EXPECT_FATAL_REPORT(
        {
            auto player = Start("wait 1\ncheckpoint debriefing\n");
            for (uint32_t i = 0; i <= InputScriptPlayer::kCheckpointPatience + 1; ++i) KXThreadedInput::MainIteration();
        },
        "Input script test.txt, line 2: checkpoint debriefing not reached");
}

// A checkpoint given its frames ends the run as soon as they have gone by, telling the steps that
// led there (the last twelve) and where the program stood, whose whole state it leaves in
// "stall.txt"; one more frame's chance is not taken.
TEST_F(InputScriptPlayerTest, ACheckpointPastItsOwnFramesTellsTheStepsAndWhereTheRunStood) {
    std::string text;
    for (int i = 1; i <= 14; ++i) text += "key " + std::string(1, static_cast<char>('a' + i - 1)) + "\n";
    text += "checkpoint exit 20\nkey z\n";
    const auto run = [&](uint32_t pumps) {
        auto player = Start(text);
        for (uint32_t i = 0; i < pumps; ++i) KXThreadedInput::MainIteration();
    };
    // Fourteen pumps for the keys, then twenty waiting: the run goes on.
    run(14 + 20);
    EXPECT_FALSE(std::filesystem::exists("stall.txt"));
    std::remove(zrtest::DebugLogName());
    EXPECT_EXIT(
        {
            KXErrorTesting::ReopenLogs();
            run(14 + 21);
        },
        testing::ExitedWithCode(255),
        "Input script test.txt, line 15: checkpoint exit not reached in 20 frames, after these steps:\n"
        "  line 4: key d\n(.|\n)*  line 14: key n\n  line 15: checkpoint exit 20\n"
        "The program stood at \\(its whole state in stall.txt\\):\n  mission none\n  screen 320 240\n"
        "Input script played 35 frames at -; screens -\n");
    EXPECT_THAT(zrtest::ReadDebugLog(), testing::HasSubstr("\nInput script test.txt, line 15: checkpoint exit not reached\n"));
    EXPECT_EQ(zrtest::ReadText("stall.txt"), "mission none\nscreen 320 240\n");
}

// With a watch for stalls, a run that makes no frame for that long tells where it stopped and the
// steps that led there, and aborts; one that keeps pumping runs on.
TEST_F(InputScriptPlayerTest, ARunThatMakesNoFrameForTheWatchsSecondsIsAborted) {
    EXPECT_DEATH(
        {
            auto player = Start("key a\nwait 5\nkey b\n");
            player->WatchForStalls(1);
            for (int i = 0; i < 3; ++i) KXThreadedInput::MainIteration();
            SDL_Delay(3000);
        },
        "Input script test.txt: no frame for 1 s after frame 3, showing nothing, after these steps:\n"
        "  line 1: key a\n  line 2: wait 5\n");
    auto player = Start("key a\nwait 500\n");
    player->WatchForStalls(1);
    for (int i = 0; i < 30; ++i) {
        KXThreadedInput::MainIteration();
        SDL_Delay(50);
    }
    EXPECT_EQ(player->GetPumps(), 30u);
}

// The watch counts the time since the last frame less what the pumping thread waited for a
// processor: a run slowed by a busy machine is not brought nearer its end.
TEST(StallClockTest, TheTimeSinceTheLastFrameLessTheWaitsForAProcessor) {
    using StallClock = InputScriptPlayer::StallClock;
    const struct {
        const char* name;
        // Each wake: the seconds since the one before, the waits so far, a frame made meanwhile.
        std::vector<std::tuple<double, double, bool>> wakes;
        double counted;
    } cases[] = {
        {"an idle machine: every second counts", {{1, 10, false}, {1, 10, false}, {1, 10, false}}, 3},
        {"a busy machine: three quarters of each second waiting", {{1, 10.75, false}, {1, 11.5, false}, {1, 12.25, false}, {1, 13, false}}, 1},
        {"a frame starts the count again", {{1, 10, false}, {1, 10, false}, {1, 10.5, true}, {1, 10.5, false}}, 1},
        {"a wait told late, when the thread runs again", {{1, 10, false}, {1, 11.9, false}}, 0.1},
        {"a late wake (a stopped process) counts two seconds at most", {{30, 10, false}, {1, 10, false}}, 3},
        {"waits beyond the time count nothing", {{1, 14, false}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StallClock clock(10);
        double counted = 0;
        for (const auto& [seconds, waited, framed] : c.wakes) counted = clock.Tick(seconds, waited, framed);
        EXPECT_NEAR(counted, c.counted, 1e-9);
    }
}

// A thread kept from the processor by another on the same one has its waits told; one that runs
// alone or sleeps waits for nothing.
TEST(StallClockTest, TheWaitsForAProcessorAreReadFromTheSystem) {
    const long self = syscall(SYS_gettid);
    if (!std::ifstream("/proc/self/task/" + std::to_string(self) + "/schedstat")) GTEST_SKIP() << "no schedstat";
    const double before = InputScriptPlayer::WaitedForProcessor(self);
    // Both on the processor this thread runs on, each busy for 400 ms.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const auto busy = [] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end) {
        }
    };
    std::thread other(busy);
    busy();
    other.join();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_GT(InputScriptPlayer::WaitedForProcessor(self) - before, 0.05);
    EXPECT_EQ(InputScriptPlayer::WaitedForProcessor(-1), 0.0);
}

}  // namespace
