// Plays an input script in a running program. Installed, it watches every pump of the system
// events (KXThreadedInput::SetPumpObserver) and every checkpoint the run reaches
// (KXCheckpoint::SetObserver), and drives the engine clock: time moves only by the sleeps and
// waits that go through it, each jumping straight to its end, so a minute of play takes seconds
// and a run with one seed plays the same every time. The path finder's worker runs threadless,
// its search made at each pump, so that a route comes back at the same frame of every run.
//
// The run sees the script's hands only: the input layer reads the pointer, the buttons and the
// keys the script holds (a KXInputSource of the player's, the pointer starting in the top-left
// corner), and the pump takes none of the system's keyboard and mouse events
// (KXThreadedInput::SetSystemInputClosed): a window's pointer, its focus, its keys, the echo of a
// pointer warp, all of which differ with the video driver, never reach the game. SDL's own pointer
// is never moved. So a run depends on its script and its seed alone, whatever the driver.
//
// At each pump it takes the steps that are due: a checkpoint step passes once the run has reached
// that checkpoint (after the one before it), a wait lets its pumps go by, and an input step hands
// its events to the pump that tells it (KXThreadedInput::PushScriptedEvent: a move as one motion
// event carrying the relative motion, buttons and keys as their press and release); a screenshot
// step writes the screen surface as the last frame left it (a TGA picture, as the game's own
// screenshots), a state step the world of the running mission as text (launcher/WorldState.h).
// A close step puts SDL's quit event into SDL's own queue, which the pump takes as a window closed
// by its user; a kill step kills the program there (SIGKILL), nothing of it running after.
// Once the script is done the run goes on, still driven, until it ends.
//
// A run that stops moving ends at once with what it was doing. A checkpoint step not passed
// within its frames (its own bound, or kCheckpointPatience) is a fatal report; before it, the
// standard error tells the steps that led there and where the program stood (its world state's
// first line, its screen and windows), and "stall.txt" in the working folder holds the whole state.
// With ORRIN_STALL_SECONDS set, a run that makes no frame for that many seconds of its own time (a
// loop that never pumps, or a wait that never ends) tells the steps that led there and where it
// stood at its last frame, and aborts. Its own time is the time of the thread that pumps less what
// it spent waiting for a processor (StallClock): a busy machine slows a run down without bringing
// it nearer its end, so that a run stops on what the program does, never on the machine's load.
// Each pump notes what the player sees (DescribeShown) and the screen's size; the exit checkpoint
// writes them with the frames played on the standard error, in one line:
//
//   Input script played 24180 frames at 800x600, 640x480; screens VLMenuIntro, map, VLMenuIngame
//
// The shell starts it from the environment: ORRIN_INPUT_SCRIPT names the script file and
// ORRIN_SEED the seed of the engine's draws, never the command line.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "launcher/InputScript.h"

class InputScriptPlayer {
public:
    // The driven clock's first reading.
    static constexpr uint32_t kClockStart = 100000;
    // A checkpoint step without a bound of its own that waits past this many pumps ends the run
    // with a fatal report.
    static constexpr uint32_t kCheckpointPatience = 50000;
    // The steps a stalled run's report tells, up to the one it stopped at.
    static constexpr size_t kReportedSteps = 12;

    // `name` is the script's file, for reports.
    InputScriptPlayer(std::vector<InputScriptStep> steps, std::string name);
    // Takes the observers, the clock and the hands back.
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    // Installs the observers, the driven clock and the hands (the system's input closed).
    void Install();
    // From now on, a run that makes no frame for that many seconds of its own time is reported
    // and aborted. The thread that calls it is the one watched, the one that pumps.
    void WatchForStalls(uint32_t seconds);

    // What the watchdog counts of the time since the last frame, a wake at a time: the real time
    // since the wake before, less what the watched thread waited for a processor meanwhile (as
    // the system counts it, in total, perhaps late: a thread still waiting has its wait counted
    // when it runs, and the count catches up then). A wake that came late (a busy watchdog, or a
    // process stopped and continued) counts as kLongestWake at most.
    class StallClock {
    public:
        static constexpr double kLongestWake = 2.0;
        // `waited`: the thread's waits for a processor so far, in seconds.
        explicit StallClock(double waited) : mdWaitedAtFrame(waited) {}
        // A wake, `seconds` after the one before, with the thread's waits so far and whether a
        // frame was made meanwhile; answers the seconds counted since the last frame.
        double Tick(double seconds, double waited, bool bFramed);

    private:
        double mdSince = 0;
        double mdWaitedAtFrame = 0;
    };
    // The seconds the thread of that id has waited for a processor, as the system tells
    // (/proc/self/task/<id>/schedstat); 0 where it does not.
    static double WaitedForProcessor(long thread);

    // What the observers call (tests call them too).
    void OnPump();
    void OnCheckpoint(const char* name);

    // The player's hands, for drivers of their own (tests) as for the steps: the pointer moved to
    // a place of the screen (a motion that the game sees), a mouse button pressed or released
    // there, a key; each an event for the next pump and what the hands hold from then on.
    static void PushPointer(uint16_t x, uint16_t y);
    static void PushButton(uint8_t button, bool bPressed, uint16_t x, uint16_t y);
    static void PushKey(uint16_t key, bool bPressed);
    // The window closed by its user: SDL's quit event, which the next poll of the pump takes.
    static void PushClose();

    bool IsDone() const { return mulNext >= mvecSteps.size(); }
    uint32_t GetPumps() const { return mulPumps; }
    // What the player saw (DescribeShown's words, each once, in the order first seen) and the
    // screen's sizes ("800x600").
    const std::vector<std::string>& GetShown() const { return mvecShown; }
    const std::vector<std::string>& GetSizes() const { return mvecSizes; }
    // The exit checkpoint's line: the frames, the sizes, the screens.
    std::string DescribePlay() const;
    const std::vector<std::string>& GetReached() const { return mvecReached; }
    static uint32_t GetClock() { return sulNow; }

    // The environment's script, loaded and installed; null without ORRIN_INPUT_SCRIPT. The shell
    // calls it before anything else starts, and what the environment gets wrong is a usage error,
    // no fatal report: a bad ORRIN_SEED or ORRIN_STALL_SECONDS (told first, in that order, and
    // with a script or without one), a script that cannot be read or has a bad line
    // (InputScript::Load) answer null with `error` telling it in one line, and nothing is
    // installed. `error` is empty otherwise. ORRIN_STALL_SECONDS watches a script's run alone.
    static std::unique_ptr<InputScriptPlayer> StartFromEnvironment(std::string& error);
    // ORRIN_SEED as a decimal number; false when it is not set. Anything but a number from 0 to
    // 4294967295, set empty included, is a fatal report (the shell has told it as a usage error
    // before).
    static bool SeedFromEnvironment(uint32_t& seed);
    // What a variable (ORRIN_SEED, ORRIN_STALL_SECONDS) holds: nothing, not being set (kUnset), a
    // decimal number from 0 to 4294967295 (kRead, in `number`), or anything else (kBad, with
    // `error` calling it "<variable> '<value>' is no <what>", quoted so that a blank in it shows,
    // a control character in it written as \xNN, or "<variable> is set empty: no <what>").
    enum class Setting { kUnset, kRead, kBad };
    static Setting NumberFromEnvironment(const char* variable, const char* what, uint32_t& number, std::string& error);

private:
    // Writes the screen into the step's file; no screen, or a file that cannot be written, is a
    // fatal report.
    void TakeScreenshot(const InputScriptStep& step);
    // Writes the world's state into the step's file; a file that cannot be written is a fatal
    // report.
    void WriteState(const InputScriptStep& step);
    // The `disk` step: every file the game writes (or their renames alone, or a file's renames)
    // refused from now on, or written again.
    static void SetDiskRefusing(const InputScriptStep& step);
    // Passes the checkpoint step when its checkpoint has been reached since the last one passed.
    bool PassCheckpoint(const InputScriptStep& step);
    // Notes what the pump shows and the screen's size.
    void NoteShown();
    // The steps up to the step `current`, a line each, for a stalled run's report (the steps never
    // change: the watchdog reads them too).
    std::string DescribeSteps(size_t current) const;
    // The checkpoint step has waited past its frames: the report, the state, the end.
    void ReportStall(const InputScriptStep& step, uint32_t frames);
    // The watchdog's thread: wakes every second while the run lasts, and watches the thread
    // `watched`.
    void Watch(uint32_t seconds, long watched);

    std::vector<InputScriptStep> mvecSteps;
    std::string mstrName;
    size_t mulNext = 0;
    // Pumps left of the current wait; 0 when it has not started.
    uint32_t mulWaitLeft = 0;
    uint32_t mulPumps = 0;
    uint32_t mulPatience = 0;
    // The checkpoints reached, and how many of them the checkpoint steps have passed.
    std::vector<std::string> mvecReached;
    size_t mulSeen = 0;
    uint16_t muwX = 0, muwY = 0;
    bool mbInstalled = false;
    std::vector<std::string> mvecShown, mvecSizes;
    // The screen's size last noted, so that a pump notes only a change.
    uint16_t muwNotedWidth = 0, muwNotedHeight = 0;
    // The watchdog's view of the run: the pumps so far and the step reached (atomic, as the pump
    // moves them on), and what the last pump showed (guarded).
    std::atomic<uint32_t> mulWatchedPumps{0};
    std::atomic<size_t> mulWatchedStep{0};
    std::mutex mShownGuard;
    std::string mstrLastShown;
    std::thread mWatchdog;
    std::mutex mWatchGuard;
    std::condition_variable mWatchWake;
    bool mbWatchEnds = false;

    static uint32_t sulNow;
};
