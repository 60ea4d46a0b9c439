/*
 * Plays a scripted session inside the running launcher. Then queues steps, and Run starts the
 * program with an observer on the input pump, which first plays the opening script and after that
 * hands each pump to OnFrame. OnFrame calls the current step until it answers true, moves on, and
 * asks the game to leave after the last step or the first failure. Steps are built before any
 * mission exists, so they take functions that look up elements and places when they run. The first
 * reason stored in mstrFailure is kept and decides what Run returns.
 */
#include "tests/launcher/DemoPlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "launcher/InputScriptPlayer.h"
#include "launcher/VLLauncher.h"
#include "launcher/VLMainLoops.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMenuIntro.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "tests/support/DemoMission.h"
#include "tools/levelgen/LevelSource.h"
#include "zozorev/input/KXThreadedInput.h"

namespace launchertest {

namespace fs = std::filesystem;

namespace {

// The intro's slides and movie ended with Escape; the pointer in the middle of the screen, away from
// the borders that scroll the view; the mission's first second (its script's opening blocks, the
// view's jump to the inn's step) goes by before the first step.
constexpr const char* kOpening =
    "checkpoint slides\nwait 2\nkey escape\ncheckpoint movie\nwait 2\nkey escape\ncheckpoint mission\n"
    "move 400 260\nwait 40\n";

// The main menu chooses Start once, then Exit.
class StartOnce : public VLMainLoops {
public:
    using VLMainLoops::VLMainLoops;

protected:
    // The first call answers Start and later calls answer Exit, so the program ends by itself once
    // the mission has returned to the menu.
    MenuChoice ShowMainMenu() override {
        const uint32_t choice = mbStarted ? VLMenuIntro::kExit : VLMenuIntro::kStart;
        mbStarted = true;
        return {choice, nullptr};
    }

private:
    bool mbStarted = false;
};

}  // namespace

// The level is read first because the mission source is read against it; that second read fills
// mIds, which Named searches.
DemoPlay::DemoPlay(uint32_t seed) : mulSeed(seed) {
    levelgen::Level level;
    std::string error;
    EXPECT_TRUE(levelgen::ReadLevelSource(zrtest::ReadSourceText("demo/levels/thornbury.level"), level, error)) << error;
    EXPECT_TRUE(levelgen::ReadMissionSource(zrtest::ReadSourceText("demo/levels/thornbury.mission"), level, mIds, error))
        << error;
}

DemoPlay& DemoPlay::Then(Step step) {
    mvecSteps.push_back(std::move(step));
    return *this;
}

bool DemoPlay::Run() {
    // The game folder's data, without the profiles of whoever ran the game from the build.
    std::error_code failure;
    // The target is relative to the current folder. No overwrite option is given, so a file
    // already there makes the copy fail and the play stops before the program starts.
    fs::copy(fs::path(ZR_GAME_DIR) / "Data", "Data", fs::copy_options::recursive, failure);
    if (failure) {
        mstrFailure = "the game's data: " + failure.message();
        return false;
    }
    fs::remove_all("Data/Savegame", failure);
    fs::remove("Data/Configuration/profile.cpf", failure);
    setenv("ORRIN_SEED", std::to_string(mulSeed).c_str(), 1);

    InputScript script;
    EXPECT_TRUE(script.Parse(kOpening)) << script.GetError();
    InputScriptPlayer player(script.GetSteps(), "the opening");
    player.Install();
    // The opening's player goes first in each pump, so the first step can run in the same pump in
    // which the opening finishes.
    KXThreadedInput::SetPumpObserver([this, &player] {
        player.OnPump();
        if (player.IsDone()) OnFrame();
    });
    const VLLauncher::LoopsMaker maker = [](VLCampaign& campaign, KXThreadedInput* input, VLSoundInterface* sound) {
        return std::unique_ptr<VLMainLoops>(std::make_unique<StartOnce>(campaign, input, sound));
    };
    std::vector<std::string> text = {"launcher", "-NOFULLSCREEN"};
    std::vector<char*> arguments;
    // The pointers refer into the strings of text, which must neither change nor go away while the
    // launcher runs. The closing null is not counted in the size passed to Run.
    for (std::string& argument : text) arguments.push_back(argument.data());
    arguments.push_back(nullptr);

    VLPathFinder::CreateSemaphore();
    testing::internal::CaptureStderr();
    const int code = VLLauncher::Run(static_cast<int>(text.size()), arguments.data(), maker);
    const std::string log = testing::internal::GetCapturedStderr();
    VLPathFinder::DestroySemaphore();
    unsetenv("ORRIN_SEED");

    // A reason set by a step wins over the exit code, and the exit code over unfinished steps.
    // Step numbers in the message count from one: with mulNext at 2, the third step is named.
    if (code != 0 && mstrFailure.empty()) mstrFailure = "the program ended with " + std::to_string(code);
    if (mulNext < mvecSteps.size() && mstrFailure.empty())
        mstrFailure = "the mission ended before step " + std::to_string(mulNext + 1);
    // Only the log's last 3000 characters are added: a log of 5000 is cut from position 2000, a
    // shorter one is kept whole.
    if (!mstrFailure.empty()) mstrFailure += "\n" + log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    return mstrFailure.empty();
}

void DemoPlay::OnFrame() {
    auto* game = dynamic_cast<VLGame*>(VLGameInterface::mpInstance);
    // Pumps also come while no mission runs, as in the menus; mbLeft keeps the steps from going on
    // after leaving was asked for.
    if (game == nullptr || VLEngine::mpEngine == nullptr || mbLeft) return;
    if (mulNext < mvecSteps.size() && mstrFailure.empty()) {
        // Counted before the call, so a step sees 1 in its first frame; Until measures its
        // patience by this.
        ++mulFramesInStep;
        if (!mvecSteps[mulNext]()) return;
        ++mulNext;
        mulFramesInStep = 0;
        // After the last step, or one that set a failure, control falls through and the mission is
        // left in this same frame.
        if (mulNext < mvecSteps.size() && mstrFailure.empty()) return;
    }
    // Done, or failed: the mission is left as the pause menu's Quit game leaves it.
    mbLeft = true;
    game->mgameOperation.mulType = VLGameOperation::kLeave;
}

VLEngine& DemoPlay::Engine() { return *VLEngine::mpEngine; }

VLElementActorPC* DemoPlay::Hero() {
    VLEngine& engine = Engine();
    for (int32_t i = 0; i < engine.marrayPCs.GetSize(); ++i) {
        auto* pc = dynamic_cast<VLElementActorPC*>(engine.marrayPCs[i]->GetElement());
        if (pc != nullptr && pc->IsOrrin()) return pc;
    }
    return nullptr;
}

// Looks the element up afresh at each call, and gives null for an unknown name or a negative
// creation number.
VLElement* DemoPlay::Named(const std::string& name) const {
    const levelgen::LevelId* id = mIds.Find(name);
    if (id == nullptr || id->creation < 0) return nullptr;
    return Engine().FindElement(static_cast<uint32_t>(id->creation));
}

int32_t DemoPlay::Money() { return VLCampaignInterface::mpInstance->GetValue(VLCampaignValue(1)); }

KXGeoPoint2D DemoPlay::ScreenOf(const VLElement* element, float height) {
    KXGeoPoint2D screen;
    Engine().MapToScreen(element->mpSprite->mpointMap, screen);
    // Screen y grows downwards, so lifting subtracts; a height of 20 at zoom 2 is 40 pixels.
    screen.y -= height * Engine().mfZoom;
    return screen;
}

float DemoPlay::Distance(const VLElement* element, KXGeoPoint2D map) {
    const KXGeoPoint2D& at = element->mpSprite->mpointMap;
    return std::hypot(at.x - map.x, at.y - map.y);
}

float DemoPlay::Distance(const VLElement* element, const VLElement* other) {
    return Distance(element, other->mpSprite->mpointMap);
}

DemoPlay::Step DemoPlay::Wait(uint32_t frames) {
    // The counter is shared because copies of a std::function must count together. Wait(3) answers
    // false, false, true; Wait(0) takes one call, like Wait(1).
    auto left = std::make_shared<uint32_t>(frames);
    return [left] { return *left == 0 || --*left == 0; };
}

DemoPlay::Step DemoPlay::Until(std::function<bool()> condition, std::string what) {
    // The condition is tested before the patience, so one that comes true at call 1500 still
    // passes. A timeout answers true to end the step, and the stored failure stops the play. The
    // step holds this, so it must not outlive its DemoPlay.
    return [this, condition = std::move(condition), what = std::move(what)] {
        if (condition()) return true;
        if (mulFramesInStep < kPatience) return false;
        mstrFailure = "waited " + std::to_string(kPatience) + " frames in vain for " + what + HeroState();
        return true;
    };
}

std::string DemoPlay::HeroState() {
    const VLElementActorPC* hero = Hero();
    if (hero == nullptr) return " (no hero)";
    const KXGeoPoint2D& at = hero->mpSprite->mpointMap;
    const VLOrder* order = hero->mpCurrentOrder;
    return " (the hero at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) +
           ", posture " + std::to_string(hero->mpSprite->mulPosture) + ", animation " +
           (order != nullptr ? std::to_string(static_cast<uint32_t>(order->meAnimation)) : std::string("none")) + ")";
}

DemoPlay::Step DemoPlay::Do(std::function<void()> action) {
    // A fatal assertion in the action returns from the action only: the step still answers true
    // and the play goes on.
    return [action = std::move(action)] {
        action();
        return true;
    };
}

DemoPlay::Step DemoPlay::Look(std::function<VLElement*()> element) {
    return [element = std::move(element)] {
        Engine().CenterOn(element());
        return true;
    };
}

DemoPlay::Step DemoPlay::PointAt(std::function<KXGeoPoint2D()> screen) {
    return [screen = std::move(screen)] {
        const KXGeoPoint2D at = screen();
        // The place must lie on the screen: the casts drop fractions, and a negative coordinate
        // has no unsigned value.
        InputScriptPlayer::PushPointer(static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
        return true;
    };
}

DemoPlay::Step DemoPlay::Click(std::function<KXGeoPoint2D()> screen, uint8_t button) {
    // The pointer first, for a frame, so that the game has focused what lies under it; then the
    // button pressed and released there.
    auto at = std::make_shared<KXGeoPoint2D>();
    auto pointed = std::make_shared<bool>(false);
    return [screen = std::move(screen), button, at, pointed] {
        // Zero and unused in the first call; the second call reads the place stored by the first,
        // so the button lands where the pointer was put even if the element has moved since.
        const auto x = static_cast<uint16_t>(at->x), y = static_cast<uint16_t>(at->y);
        if (!*pointed) {
            *at = screen();
            InputScriptPlayer::PushPointer(static_cast<uint16_t>(at->x), static_cast<uint16_t>(at->y));
            *pointed = true;
            return false;
        }
        InputScriptPlayer::PushButton(button, true, x, y);
        InputScriptPlayer::PushButton(button, false, x, y);
        return true;
    };
}

DemoPlay::Step DemoPlay::ClickOn(std::function<VLElement*()> element, uint8_t button, float height) {
    return Click([element = std::move(element), height] { return ScreenOf(element(), height); }, button);
}

DemoPlay::Step DemoPlay::ClickAt(KXGeoPoint2D map, uint8_t button) {
    return Click(
        [map] {
            KXGeoPoint2D screen;
            Engine().MapToScreen(map, screen);
            return screen;
        },
        button);
}

DemoPlay::Step DemoPlay::Key(uint16_t key) {
    return [key] {
        // Pressed and released within one frame, so the key is never seen held across frames.
        InputScriptPlayer::PushKey(key, true);
        InputScriptPlayer::PushKey(key, false);
        return true;
    };
}

}  // namespace launchertest
