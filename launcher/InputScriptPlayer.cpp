/*
 * Plays a parsed input script into the running program in place of a person at the mouse and
 * keyboard. Install puts the player's own clock, input source and observers into the engine; from
 * then on each pump calls OnPump, which carries out the steps that are due, and each checkpoint
 * calls OnCheckpoint, which records its name for the steps that wait on it. Scripted events also
 * update gHands, so that code polling the input state agrees with code reading events. A second
 * thread, when asked for, watches the pump count and aborts a run that stands still. The
 * destructor stops that thread and then takes the hooks out.
 */
#include "launcher/InputScriptPlayer.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "launcher/VLCommandLine.h"
#include "launcher/WorldState.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "zozorev/core/KXCheckpoint.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXMemoryFile.h"
#include "zozorev/input/KXInputSource.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureTarga.h"

// The run's time, which moves only by the milliseconds handed to the clock's second callback in
// Install, never by the real clock. Timing therefore does not depend on how fast the machine is.
uint32_t InputScriptPlayer::sulNow = InputScriptPlayer::kClockStart;

namespace {

// The script's hands: the pointer where the last move left it, the buttons and the keys it holds.
// The input layer reads them in place of the system's while a player is installed.
class ScriptedHands final : public KXInputSource {
public:
    uint8_t GetMouseState(int32_t& x, int32_t& y) override {
        x = mlX;
        y = mlY;
        return mucButtons;
    }
    // The movement since the last call of this method, not since the last event: after a first
    // "move 512 384" one call gives 512 and 384, and the next gives 0 and 0.
    uint8_t GetRelativeMouseState(int32_t& dx, int32_t& dy) override {
        dx = mlX - mlLastX;
        dy = mlY - mlLastY;
        mlLastX = mlX;
        mlLastY = mlY;
        return mucButtons;
    }
    const uint8_t* GetKeyState() override { return mucKeys; }

    // The hands at rest: the pointer in the top-left corner, nothing held.
    void Reset() { *this = ScriptedHands(); }

    int32_t mlX = 0, mlY = 0, mlLastX = 0, mlLastY = 0;
    uint8_t mucButtons = 0;
    uint8_t mucKeys[kKeyCount] = {};
};

// It lives outside the player because the input layer holds a pointer to it; Install puts it back
// to rest, so nothing held in an earlier run carries over.
ScriptedHands gHands;

}  // namespace

InputScriptPlayer::InputScriptPlayer(std::vector<InputScriptStep> steps, std::string name)
    : mvecSteps(std::move(steps)), mstrName(std::move(name)) {}

// The watchdog must be joined before anything else goes, since it reads this object's members, and
// destroying a std::thread that is still joinable ends the program. The hooks are taken out only
// if Install put them in, so a player that was merely built leaves the engine's settings alone.
InputScriptPlayer::~InputScriptPlayer() {
    {
        // Set under the lock, so that the change cannot fall between the watcher's test of the
        // flag and its going to sleep, where the wake would be lost.
        const std::lock_guard<std::mutex> lock(mWatchGuard);
        mbWatchEnds = true;
    }
    mWatchWake.notify_all();
    if (mWatchdog.joinable()) mWatchdog.join();
    if (!mbInstalled) return;
    KXThreadedInput::SetPumpObserver(nullptr);
    KXThreadedInput::SetSystemInputClosed(false);
    KXInputSource::Reset();
    KXCheckpoint::SetObserver(nullptr);
    KXClock::Reset();
    VLPathFinder::SetThreadless(false);
    KXFileReplacement::ResetStatics();
}

// The observers keep `this`, so the player must stay at one address and live until its destructor
// has removed them.
void InputScriptPlayer::Install() {
    mbInstalled = true;
    sulNow = kClockStart;
    KXClock::SetSource([] { return sulNow; }, [](uint32_t milliseconds) { sulNow += milliseconds; });
    KXThreadedInput::SetPumpObserver([this] { OnPump(); });
    // The run sees the script's hands only, whatever the video driver's window does.
    gHands.Reset();
    KXInputSource::Set(&gHands);
    KXThreadedInput::SetSystemInputClosed(true);
    KXCheckpoint::SetObserver([this](const char* name) { OnCheckpoint(name); });
    // The path finder's worker runs on the main thread, at each pump: a route comes back at the
    // same frame every run.
    VLPathFinder::SetThreadless(true);
}

// Call it on the thread that pumps: the thread watched is the one calling here. Zero seconds means
// no watch, and a second call while a watchdog exists does nothing.
void InputScriptPlayer::WatchForStalls(uint32_t seconds) {
    if (seconds == 0 || mWatchdog.joinable()) return;
    const long watched = syscall(SYS_gettid);
    mWatchdog = std::thread([this, seconds, watched] { Watch(seconds, watched); });
}

// Answers how long the run has stood still by its own doing. Time spent waiting for a processor
// since the last frame is taken off, so a busy machine does not look like a stall: 5 seconds
// without a frame, 2 of them spent waiting, count as 3. A frame starts the count afresh.
double InputScriptPlayer::StallClock::Tick(double seconds, double waited, bool bFramed) {
    if (bFramed) {
        mdSince = 0;
        mdWaitedAtFrame = waited;
        return 0;
    }
    // One wake adds at most kLongestWake, so a watcher that was itself held up for long does not
    // charge the whole gap to the run.
    mdSince += std::clamp(seconds, 0.0, kLongestWake);
    return std::max(0.0, mdSince - (waited - mdWaitedAtFrame));
}

// Linux gives these figures for each thread. Where they cannot be read the answer is 0, and then
// no waiting is taken off.
double InputScriptPlayer::WaitedForProcessor(long thread) {
    // Its time on a processor, its time waiting for one (in nanoseconds), its turns.
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    unsigned long long ran = 0, waited = 0;
    return stat >> ran >> waited ? static_cast<double>(waited) / 1e9 : 0.0;
}

// Runs on the watchdog's thread. The pump count and the step come to it through atomics and the
// shown screen under mShownGuard; mvecSteps is read without a lock because nothing changes it once
// the player is built.
void InputScriptPlayer::Watch(uint32_t seconds, long watched) {
    using Clock = std::chrono::steady_clock;
    uint32_t last = mulWatchedPumps.load();
    StallClock clock(WaitedForProcessor(watched));
    Clock::time_point woken = Clock::now();
    std::unique_lock<std::mutex> lock(mWatchGuard);
    // wait_for gives back the predicate's value: true once the destructor has set the flag, which
    // ends the watch, and false after a second without it, which runs one check.
    while (!mWatchWake.wait_for(lock, std::chrono::seconds(1), [this] { return mbWatchEnds; })) {
        const Clock::time_point now = Clock::now();
        const double interval = std::chrono::duration<double>(now - woken).count();
        woken = now;
        const uint32_t pumps = mulWatchedPumps.load();
        const bool bFramed = pumps != last;
        last = pumps;
        if (clock.Tick(interval, WaitedForProcessor(watched), bFramed) < seconds) continue;
        std::string shown;
        {
            // Copied out so that the lock is not held while the report is written.
            const std::lock_guard<std::mutex> guard(mShownGuard);
            shown = mstrLastShown;
        }
        std::fprintf(stderr, "Input script %s: no frame for %u s after frame %u, showing %s, after these steps:\n%s",
                     mstrName.c_str(), seconds, pumps, shown.empty() ? "nothing" : shown.c_str(),
                     DescribeSteps(mulWatchedStep.load()).c_str());
        std::fflush(stderr);
        // The watched thread may be stuck anywhere, so the program is ended from here rather than
        // by asking that thread to stop.
        std::abort();
    }
}

// Gives up to kReportedSteps steps, ending with `current`. When all steps are done `current`
// equals the size of the list, and the minimum keeps the range inside it.
std::string InputScriptPlayer::DescribeSteps(size_t current) const {
    std::string text;
    const size_t end = std::min(current + 1, mvecSteps.size());
    for (size_t i = end > kReportedSteps ? end - kReportedSteps : 0; i < end; ++i)
        text += "  line " + std::to_string(mvecSteps[i].mulLine) + ": " + mvecSteps[i].mstrText + "\n";
    return text;
}

std::string InputScriptPlayer::DescribePlay() const {
    const auto list = [](const std::vector<std::string>& words) {
        std::string text;
        for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
        return text.empty() ? std::string("-") : text;
    };
    return "Input script played " + std::to_string(mulPumps) + " frames at " + list(mvecSizes) + "; screens " +
           list(mvecShown);
}

// Keeps two lists in the order first seen, each entry once: a run that goes from menu to mission
// and back names the menu a single time. While nothing is shown neither the size nor the screen is
// noted.
void InputScriptPlayer::NoteShown() {
    const std::string shown = DescribeShown();
    if (shown.empty()) return;
    const KXDrawManager* draw = KXDrawManager::mpDrawManager;
    if (draw != nullptr && draw->IsScreenOpen() &&
        (draw->GetScreenWidth() != muwNotedWidth || draw->GetScreenHeight() != muwNotedHeight)) {
        muwNotedWidth = draw->GetScreenWidth();
        muwNotedHeight = draw->GetScreenHeight();
        const std::string size = std::to_string(muwNotedWidth) + "x" + std::to_string(muwNotedHeight);
        if (std::find(mvecSizes.begin(), mvecSizes.end(), size) == mvecSizes.end()) mvecSizes.push_back(size);
    }
    if (shown == mstrLastShown) return;
    if (std::find(mvecShown.begin(), mvecShown.end(), shown) == mvecShown.end()) mvecShown.push_back(shown);
    // Only the writing needs the lock: this thread alone changes mstrLastShown, so its own reading
    // above cannot clash, while the watchdog may be copying the string.
    const std::lock_guard<std::mutex> guard(mShownGuard);
    mstrLastShown = shown;
}

void InputScriptPlayer::ReportStall(const InputScriptStep& step, uint32_t frames) {
    // The whole state beside the run; its first line and where the program stood on the
    // standard error, with the steps that led there.
    const std::string state = DescribeWorldState(VLEngine::mpEngine);
    std::ofstream("stall.txt", std::ios::binary) << state;
    std::string where;
    std::istringstream lines(state);
    for (std::string line; std::getline(lines, line);) {
        // `where` is empty only at the first line, which is how that line gets in whatever it
        // says.
        if (where.empty() || line.rfind("screen ", 0) == 0 || line.rfind("window ", 0) == 0) where += "  " + line + "\n";
    }
    std::fprintf(stderr,
                 "Input script %s, line %u: checkpoint %s not reached in %u frames, after these steps:\n%s"
                 "The program stood at (its whole state in stall.txt):\n%s%s\n",
                 mstrName.c_str(), step.mulLine, step.mstrCheckpoint.c_str(), frames, DescribeSteps(mulNext).c_str(),
                 where.c_str(), DescribePlay().c_str());
    KXError(true, "InputScript", __LINE__, "Input script %s, line %u: checkpoint %s not reached", mstrName.c_str(),
            step.mulLine, step.mstrCheckpoint.c_str());
}

// The name is recorded whether or not a step waits for it yet, so a checkpoint reached early can
// still satisfy a later step.
void InputScriptPlayer::OnCheckpoint(const char* name) {
    if (std::strcmp(name, KXCheckpoint::kExit) == 0) std::fprintf(stderr, "%s\n", DescribePlay().c_str());
    mvecReached.emplace_back(name);
    // The screenshots and states that follow the step waiting for this checkpoint are taken at
    // once: the screen is as the checkpoint left it (the start picture, say, which the next pumps
    // draw over).
    const auto isTaken = [this](size_t step) {
        return step < mvecSteps.size() &&
               (mvecSteps[step].meKind == InputScriptStep::kScreenshot || mvecSteps[step].meKind == InputScriptStep::kState);
    };
    // PassCheckpoint stands last because it uses up the checkpoint it finds. With no screenshot or
    // state next, the step is left for the following pump, which finds the name in mvecReached.
    if (IsDone() || mvecSteps[mulNext].meKind != InputScriptStep::kCheckpoint || !isTaken(mulNext + 1) ||
        !PassCheckpoint(mvecSteps[mulNext]))
        return;
    for (++mulNext; isTaken(mulNext); ++mulNext) {
        if (mvecSteps[mulNext].meKind == InputScriptStep::kScreenshot) {
            TakeScreenshot(mvecSteps[mulNext]);
        } else {
            WriteState(mvecSteps[mulNext]);
        }
    }
}

// Searches only the checkpoints after the last one passed. If A, B, A were reached, waiting for B
// takes the second and moves mulSeen to 2, and waiting for A then takes the third; another wait
// for B has to see it reached again. A failed search leaves mulSeen as it was.
bool InputScriptPlayer::PassCheckpoint(const InputScriptStep& step) {
    size_t found = mulSeen;
    while (found < mvecReached.size() && mvecReached[found] != step.mstrCheckpoint) ++found;
    if (found == mvecReached.size()) return false;
    mulSeen = found + 1;
    mulPatience = 0;
    return true;
}

void InputScriptPlayer::PushPointer(uint16_t x, uint16_t y) {
    // A move to where the pointer already stands sends no event, though the step still takes its
    // pump.
    if (gHands.mlX == x && gHands.mlY == y) return;
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_MOUSEMOTION;
    event.motion.state = gHands.mucButtons;
    event.motion.x = x;
    event.motion.y = y;
    // The distance has to be worked out before the hands take the new position, or it would come
    // out as 0.
    event.motion.xrel = static_cast<Sint16>(x - gHands.mlX);
    event.motion.yrel = static_cast<Sint16>(y - gHands.mlY);
    gHands.mlX = x;
    gHands.mlY = y;
    KXThreadedInput::PushScriptedEvent(event);
}

void InputScriptPlayer::PushButton(uint8_t button, bool bPressed, uint16_t x, uint16_t y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = bPressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = bPressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    // SDL_BUTTON turns a number into its bit, so right, number 3, becomes 4. Other buttons held
    // keep their bits, and the hands change before the event is pushed.
    if (bPressed) {
        gHands.mucButtons = static_cast<uint8_t>(gHands.mucButtons | SDL_BUTTON(button));
    } else {
        gHands.mucButtons = static_cast<uint8_t>(gHands.mucButtons & ~SDL_BUTTON(button));
    }
    KXThreadedInput::PushScriptedEvent(event);
}

void InputScriptPlayer::PushKey(uint16_t key, bool bPressed) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = bPressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bPressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(key);
    // The character a typed key gives: the symbols below 128 are their own characters.
    event.key.keysym.unicode = bPressed && key < 128 ? key : 0;
    // A symbol beyond the table is sent as an event only, which keeps the write inside mucKeys.
    if (key < KXInputSource::kKeyCount) gHands.mucKeys[key] = bPressed ? 1 : 0;
    KXThreadedInput::PushScriptedEvent(event);
}

void InputScriptPlayer::PushClose() {
    // Into SDL's own queue, where a window manager's close lands: the system's input closed to the
    // run still ends the pump on it.
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

void InputScriptPlayer::TakeScreenshot(const InputScriptStep& step) {
    KXDrawManager* manager = KXDrawManager::mpDrawManager;
    KXPictureTarga picture;
    if (manager == nullptr || !picture.LoadFromSurface(manager, 0))
        KXError(true, "InputScript", __LINE__, "Input script %s, line %u: no screen to take", mstrName.c_str(),
                step.mulLine);
    // Written past the game's file layer: a disk refusing the game's files takes the script's too.
    std::vector<uint8_t> bytes;
    std::ofstream file(step.mstrFile, std::ios::binary);
    // The picture is built in memory first and then written in one go. The flush forces buffered
    // bytes out here, so that a failure shows up in this test and not unnoticed when the stream
    // closes.
    if (!KXMemoryFile::Write([&](KXFile& out) { return picture.SaveToStream(out); }, bytes) ||
        !file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())) ||
        !file.flush())
        KXError(true, "InputScript", __LINE__, "Input script %s, line %u: cannot write %s", mstrName.c_str(),
                step.mulLine, step.mstrFile.c_str());
}

// Each disk step replaces the whole fault set before it. For "accept" no flag is set, so the fault
// goes out with the kind it was constructed with and an empty file name.
void InputScriptPlayer::SetDiskRefusing(const InputScriptStep& step) {
    KXFileReplacement::Fault fault;
    if (step.mbRefuse) fault.meKind = step.mbRename ? KXFileReplacement::FaultKind::kRename : KXFileReplacement::FaultKind::kWrite;
    if (step.mbStop) {
        fault.meKind = KXFileReplacement::FaultKind::kStopStep;
        // For this kind of fault mullByte carries the number of the step to stop at.
        fault.mullByte = step.mulPumps;
    }
    fault.mstrFile = step.mstrFile;
    KXFileReplacement::SetFault(fault);
}

void InputScriptPlayer::WriteState(const InputScriptStep& step) {
    std::ofstream file(step.mstrFile, std::ios::binary);
    if (!(file << DescribeWorldState(VLEngine::mpEngine)) || !file.flush())
        KXError(true, "InputScript", __LINE__, "Input script %s, line %u: cannot write %s", mstrName.c_str(),
                step.mulLine, step.mstrFile.c_str());
}

// Called once for each pump. Steps that take no pump are carried out in a row until one that takes
// a pump returns, so "screenshot", "disk accept" and "click" can all fall in the same call.
void InputScriptPlayer::OnPump() {
    ++mulPumps;
    // Published before any work is done, so that a hang later in this pump is reported with the
    // right frame and step.
    mulWatchedPumps.store(mulPumps);
    mulWatchedStep.store(mulNext);
    NoteShown();
    VLPathFinder::SearchHandedRequest();
    while (!IsDone()) {
        const InputScriptStep& step = mvecSteps[mulNext];
        switch (step.meKind) {
        case InputScriptStep::kCheckpoint:
            if (!PassCheckpoint(step)) {
                const uint32_t frames = step.mulPumps != 0 ? step.mulPumps : kCheckpointPatience;
                // The count goes up only while the checkpoint is still missing. With a limit of 3,
                // the first three pumps return quietly and the fourth reports the stall; passing a
                // checkpoint sets the count back to 0.
                if (++mulPatience > frames) ReportStall(step, frames);
                return;
            }
            ++mulNext;
            continue;  // takes no pump
        case InputScriptStep::kScreenshot:
            TakeScreenshot(step);
            ++mulNext;
            continue;  // takes no pump
        case InputScriptStep::kState:
            WriteState(step);
            ++mulNext;
            continue;  // takes no pump
        case InputScriptStep::kDisk:
            SetDiskRefusing(step);
            ++mulNext;
            continue;  // takes no pump
        case InputScriptStep::kWait:
            // Zero means that the wait has not begun. "wait 2" goes to 1 on its first pump and to
            // 0 on its second, and the next step is played on the third.
            if (mulWaitLeft == 0) mulWaitLeft = step.mulPumps;
            if (--mulWaitLeft == 0) ++mulNext;
            return;
        case InputScriptStep::kMove:
            // Kept for the button steps after it, whose events carry the place of the last move.
            muwX = step.muwX;
            muwY = step.muwY;
            PushPointer(muwX, muwY);
            break;
        case InputScriptStep::kPress: PushButton(step.mucButton, true, muwX, muwY); break;
        case InputScriptStep::kRelease: PushButton(step.mucButton, false, muwX, muwY); break;
        // Both events go into one pump, and the hands already show the button up when the step
        // ends. Code that polls the state instead of reading events needs a press, a wait and a
        // release; the same goes for kKey below.
        case InputScriptStep::kClick:
            PushButton(step.mucButton, true, muwX, muwY);
            PushButton(step.mucButton, false, muwX, muwY);
            break;
        case InputScriptStep::kKeyDown: PushKey(step.muwKey, true); break;
        case InputScriptStep::kKeyUp: PushKey(step.muwKey, false); break;
        case InputScriptStep::kKey:
            PushKey(step.muwKey, true);
            PushKey(step.muwKey, false);
            break;
        case InputScriptStep::kClose: PushClose(); break;
        case InputScriptStep::kKill: raise(SIGKILL); break;
        }
        ++mulNext;
        return;
    }
}

// A null answer has two meanings, told apart by `error`: empty when no script was asked for,
// filled when a setting or the script is bad. Nothing is installed until everything has been read.
std::unique_ptr<InputScriptPlayer> InputScriptPlayer::StartFromEnvironment(std::string& error) {
    error.clear();
    // A bad number is told whether a script plays or not, before anything starts; the stall's
    // watch, though, only ever keeps a script's run.
    uint32_t number = 0;
    // The seed is only checked here and its value dropped; SeedFromEnvironment reads it again for
    // use.
    if (NumberFromEnvironment("ORRIN_SEED", "seed", number, error) == Setting::kBad) return nullptr;
    uint32_t seconds = 0;
    const Setting watch = NumberFromEnvironment("ORRIN_STALL_SECONDS", "number", seconds, error);
    if (watch == Setting::kBad) return nullptr;
    const char* path = std::getenv("ORRIN_INPUT_SCRIPT");
    if (path == nullptr || path[0] == '\0') return nullptr;
    InputScript script;
    if (!script.Load(path)) {
        error = script.GetReport();
        return nullptr;
    }
    auto player = std::make_unique<InputScriptPlayer>(script.GetSteps(), path);
    player->Install();
    if (watch == Setting::kRead) player->WatchForStalls(seconds);
    return player;
}

// Answers false when no seed is set, leaving `seed` as the caller had it. A malformed one is
// raised as an error, not passed over.
bool InputScriptPlayer::SeedFromEnvironment(uint32_t& seed) {
    std::string error;
    const Setting setting = NumberFromEnvironment("ORRIN_SEED", "seed", seed, error);
    if (setting == Setting::kBad) KXError(true, "InputScript", __LINE__, "%s", error.c_str());
    return setting == Setting::kRead;
}

InputScriptPlayer::Setting InputScriptPlayer::NumberFromEnvironment(const char* variable, const char* what,
                                                                    uint32_t& number, std::string& error) {
    const char* text = std::getenv(variable);
    if (text == nullptr) return Setting::kUnset;
    // Set to nothing is a setting all the same, and no number: a run that meant one is told so
    // rather than run on the clock's draws.
    if (text[0] == '\0') {
        error = std::string(variable) + " is set empty: no " + what;
        return Setting::kBad;
    }
    uint64_t value = 0;
    // Ten characters at most keep the sum well inside 64 bits; 4294967296 has ten digits too and
    // is caught by the comparison after the loop. Signs and blanks are refused.
    bool bGood = std::strlen(text) <= 10;
    for (const char* c = text; bGood && *c != '\0'; ++c) {
        bGood = *c >= '0' && *c <= '9';
        value = value * 10 + static_cast<uint64_t>(*c - '0');
    }
    if (!bGood || value > 0xFFFFFFFFu) {
        // Quoted, so that a blank in it shows, each control character as \xNN.
        error = std::string(variable) + " '" + OneLine(text) + "' is no " + what;
        return Setting::kBad;
    }
    number = static_cast<uint32_t>(value);
    return Setting::kRead;
}
