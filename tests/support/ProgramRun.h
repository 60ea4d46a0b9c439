// The real program played from an input script in a fresh copy of the game folder, as a player
// plays it (launcher/InputScript.h), and the world states the script's `state` steps wrote there
// read back (launcher/WorldState.h): what the end-to-end tests check a run by.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zrtest {

struct ProgramRun {
    // The program's exit code; -1 when it did not exit.
    int mnCode = -1;
    // The checkpoints the run reached, in order.
    std::vector<std::string> mvecCheckpoints;
    std::filesystem::path mFolder;
    // The program's standard error.
    std::string mstrLog;
};

// Copies the game folder `game` into `folder` and runs the program there on the script with the
// seed; the program's output goes to "out.txt" and "err.txt" of the folder. The program runs on
// SDL's video driver `videoDriver` ("dummy", "x11"), or on the test's own when it is empty.
ProgramRun PlayProgram(const std::filesystem::path& game, const std::filesystem::path& folder,
                       const std::filesystem::path& script, const std::string& seed,
                       const std::string& videoDriver = std::string());

// The tail of a run's log, for a failure's message.
std::string LogTail(const std::string& log);

// A human of a world state.
struct HumanState {
    uint32_t mulId = 0;
    // "hero", "character", "soldier" or "civilian".
    std::string mstrKind;
    int32_t mlX = 0, mlY = 0;
    int32_t mlLife = 0;
    int32_t mlConcussion = 0;
    bool mbUnconscious = false;
    int32_t mlActionState = 0;
    // -1 without an order.
    int32_t mlAnimation = -1;
    // -1 for those who have no bow counter.
    int32_t mlArrows = -1;
    std::vector<uint32_t> mvecOpponents;

    bool IsOutOfAction() const { return mlLife <= 0 || mbUnconscious; }
    // The map distance to the other.
    float DistanceTo(const HumanState& other) const;
};

struct ArrowState {
    uint32_t mulId = 0;
    int32_t mlX = 0, mlY = 0;
    uint32_t mulShooter = 0;
};

// A moving scenery of a world state (a cart).
struct CartState {
    uint32_t mulId = 0;
    int32_t mlX = 0, mlY = 0;
    bool mbStopped = false, mbActive = false;
};

// A world state file, read back; mbRead false when the file is missing or malformed.
struct WorldState {
    bool mbRead = false;
    bool mbMission = false;
    uint32_t mulFrame = 0;
    bool mbWon = false, mbLost = false;
    std::vector<HumanState> mvecHumans;
    std::vector<CartState> mvecCarts;
    std::vector<ArrowState> mvecArrows;

    // The human of that creation id, or the hero; null when there is none.
    const HumanState* Find(uint32_t id) const;
    const HumanState* Hero() const;
};

WorldState ReadWorldState(const std::filesystem::path& path);

// The states the run wrote under the names `<stem>1.txt`, `<stem>2.txt` and on, up to the first
// missing one.
std::vector<WorldState> ReadWorldStates(const std::filesystem::path& folder, const std::string& stem);

}  // namespace zrtest
