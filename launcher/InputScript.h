// The input script of a driven run: what a player does, one step a line, as the tests' menu
// driver words it, plus the step that waits for one of the run's checkpoints (KXCheckpoint).
//
//   # a comment (a line whose first word starts with '#'); blank lines are skipped
//   checkpoint main-menu     waits until the run reaches that checkpoint (no pump)
//   checkpoint exit 3000     the same, the run given at most that many frames (pumps) to reach
//                            it: one that has not reached it by then has stopped moving and ends
//                            with a fatal report of what it was doing (50000 when not given)
//   wait 12                  lets 12 pumps of the system events go by
//   move 512 384             the pointer to that place of the screen
//   press [left|right|middle], release [...], click [...]      a mouse button (left when none)
//   keydown KEY, keyup KEY, key KEY                           a key: SDL's name or its number
//   screenshot start.tga     writes the screen as it stands into that TGA file of the working
//                            folder (a plain file name), at any moment of the run
//   state fight.txt          writes the world of the running mission as text into that file of the
//                            working folder (launcher/WorldState.h), at any moment of the run
//   disk refuse              from then on every file the game writes is refused, as by a full
//                            disk (zozorev/core/KXFileReplacement.h: the files stay as they were);
//   disk refuse rename [NAME]  from then on the files are written whole but the renames that put
//                            them in place are refused (those of the files of that leaf name
//                            alone, when it is given), as by a folder that fails;
//   disk stop 3              the game stops writing as a program stopped before its step 3 (from
//                            0) from then on: the renames that put its files in place and the
//                            removals of its files and of a deleted player's folder, counted from
//                            this step; that one and every later write, rename and removal are not
//                            done (zozorev/core/KXFileReplacement.h), the run going on;
//   disk accept              the files are written again. The script's own screenshots and
//                            states are written either way
//   close                    the window closed by its user (SDL's quit event, which the pump
//                            takes as the window manager's): the program ends as it does then
//   kill                     the program killed at that pump (SIGKILL), as by `kill -9` or a
//                            machine that loses its power: nothing of it runs after
//
// Each step but `checkpoint`, `wait`, `screenshot`, `state` and `disk` takes one pump (`close`
// and `kill` the run's last): its events are handed
// to that pump before it polls SDL's queue (the system's own keyboard and mouse events are not
// taken in a driven run, launcher/InputScriptPlayer.h); a screenshot or a state is taken at the
// pump it is due, before the steps after it, or right after a checkpoint step at the checkpoint
// itself.
// Words and key names are read whatever their case; a key name may hold spaces ("left shift").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct InputScriptStep {
    enum Kind { kCheckpoint, kMove, kPress, kRelease, kClick, kKeyDown, kKeyUp, kKey, kWait, kScreenshot, kState, kDisk,
                kClose, kKill };

    Kind meKind = kWait;
    // The line of the script the step stands on, from 1.
    uint32_t mulLine = 0;
    // kCheckpoint: one of KXCheckpoint's names.
    std::string mstrCheckpoint;
    // The line as the script wrote it, for reports.
    std::string mstrText;
    // kMove: the screen position.
    uint16_t muwX = 0, muwY = 0;
    // kPress, kRelease, kClick: SDL's button number (1 left, 2 middle, 3 right).
    uint8_t mucButton = 1;
    // kKeyDown, kKeyUp, kKey: SDL's key symbol.
    uint16_t muwKey = 0;
    // kWait: the pumps, at least 1. kCheckpoint: the most pumps it may wait, 0 when not given.
    // kDisk with mbStop: the step the disk stops at.
    uint32_t mulPumps = 0;
    // kScreenshot, kState: the file's name, without a folder; kDisk: the leaf name of the files
    // whose renames are refused (empty for every file).
    std::string mstrFile;
    // kDisk: whether the disk refuses the game's files, and whether only their renames; or whether
    // it stops at a step.
    bool mbRefuse = false;
    bool mbRename = false;
    bool mbStop = false;
};

class InputScript {
public:
    // The most pumps one `wait` may ask for; the last step `disk stop` may name.
    static constexpr uint32_t kMostPumps = 1000000;
    static constexpr uint32_t kMostSteps = 1000000;

    // The largest script file read, in bytes.
    static constexpr size_t kLargestFile = 16u << 20;

    // Reads the script's text. On a bad line answers false, keeps the steps before it and tells
    // the line and what is wrong with it.
    bool Parse(const std::string& text);
    // Reads the script file. A file that cannot be read whole (missing, a folder, unreadable,
    // larger than kLargestFile) or a bad line answers false and keeps no step, GetReport telling it in one
    // line: "Input script <file>, line <n>: <what is wrong>", or "Input script <file>: <what is
    // wrong>" for the file itself. An empty file is a script without steps.
    bool Load(const std::string& path);

    const std::vector<InputScriptStep>& GetSteps() const { return mvecSteps; }
    // The bad line (0 when the file itself is at fault) and what is wrong with it.
    uint32_t GetErrorLine() const { return mulErrorLine; }
    const std::string& GetError() const { return mstrError; }
    // What Load found wrong, naming the file; empty after a good load.
    const std::string& GetReport() const { return mstrReport; }

    // SDL's key symbol of a name (as SDL_GetKeyName gives it, any case) or of a decimal number
    // below SDL's last symbol; false for anything else.
    static bool KeyOf(const std::string& text, uint16_t& key);
    // Whether the name is one of the run's checkpoints.
    static bool IsCheckpoint(const std::string& name);

private:
    bool ParseLine(const std::string& line, InputScriptStep& step);

    std::vector<InputScriptStep> mvecSteps;
    uint32_t mulErrorLine = 0;
    std::string mstrError;
    std::string mstrReport;
};
