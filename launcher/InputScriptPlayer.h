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
// Once the script is done the run goes on, still driven, until it ends.
//
// The shell starts it from the environment: ORRIN_INPUT_SCRIPT names the script file and
// ORRIN_SEED the seed of the engine's draws, never the command line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/InputScript.h"

class InputScriptPlayer {
public:
    // The driven clock's first reading.
    static constexpr uint32_t kClockStart = 100000;
    // A checkpoint step that waits past this many pumps ends the run with a fatal report.
    static constexpr uint32_t kCheckpointPatience = 50000;

    // `name` is the script's file, for reports.
    InputScriptPlayer(std::vector<InputScriptStep> steps, std::string name);
    // Takes the observers, the clock and the hands back.
    ~InputScriptPlayer();
    InputScriptPlayer(const InputScriptPlayer&) = delete;
    InputScriptPlayer& operator=(const InputScriptPlayer&) = delete;

    // Installs the observers, the driven clock and the hands (the system's input closed).
    void Install();

    // What the observers call (tests call them too).
    void OnPump();
    void OnCheckpoint(const char* name);

    // The player's hands, for drivers of their own (tests) as for the steps: the pointer moved to
    // a place of the screen (a motion that the game sees), a mouse button pressed or released
    // there, a key; each an event for the next pump and what the hands hold from then on.
    static void PushPointer(uint16_t x, uint16_t y);
    static void PushButton(uint8_t button, bool bPressed, uint16_t x, uint16_t y);
    static void PushKey(uint16_t key, bool bPressed);

    bool IsDone() const { return mulNext >= mvecSteps.size(); }
    uint32_t GetPumps() const { return mulPumps; }
    const std::vector<std::string>& GetReached() const { return mvecReached; }
    static uint32_t GetClock() { return sulNow; }

    // The environment's script, loaded (a bad one is a fatal report before anything else starts)
    // and installed; null without ORRIN_INPUT_SCRIPT.
    static std::unique_ptr<InputScriptPlayer> StartFromEnvironment();
    // ORRIN_SEED as a decimal number; false when it is not set. Anything but a number from 0 to
    // 4294967295 is a fatal report.
    static bool SeedFromEnvironment(uint32_t& seed);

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

    static uint32_t sulNow;
};
