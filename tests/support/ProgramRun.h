// The real program played from an input script in a fresh copy of the game folder, as a player
// plays it (launcher/InputScript.h), and the world states the script's `state` steps wrote there
// read back (launcher/WorldState.h): what the end-to-end tests check a run by.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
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
    // The run used up its processor time and was ended.
    bool mbTimedOut = false;
};

// The processor time a run may use unless its caller gives its own: the build's
// ZR_PROGRAM_SECONDS, several times what the longest run takes.
constexpr uint32_t kProgramSeconds = ZR_PROGRAM_SECONDS;

// The shell's words that bound a run of the program by what it does, never by the machine's
// load, for a command that starts it after them: it may use `seconds` of processor time, past
// which the system ends it (SIGXCPU, exit code 152 from the shell), and it watches itself for a
// run that makes no frame for a quarter of that of its own time, its waits for a processor left
// out (ORRIN_STALL_SECONDS, unless the environment sets it). A busy machine makes a run take
// longer, never fail.
std::string RunBounds(uint32_t seconds = kProgramSeconds);

// Copies the game folder `game` into `folder` and runs the program there on the script with the
// seed; the program's output goes to "out.txt" and "err.txt" of the folder. The program runs on
// SDL's video driver `videoDriver` ("dummy", "x11"), or on the test's own when it is empty. The
// run has the bounds of RunBounds for `seconds` of processor time (0: kProgramSeconds); past
// them it is ended (mbTimedOut). The copies and the starts of runs made from several threads at
// once are made one at a time. The copy keeps the files' times (CopyFolder). The program's
// arguments are `arguments`, as the shell reads them.
ProgramRun PlayProgram(const std::filesystem::path& game, const std::filesystem::path& folder,
                       const std::filesystem::path& script, const std::string& seed,
                       const std::string& videoDriver = std::string(), uint32_t seconds = 0,
                       const std::string& arguments = "-NOFULLSCREEN");

// The words that follow those of a save or a deletion the disk refused for want of room (the
// script's `disk refuse`, as a full disk): what it is, and what the player can do.
constexpr const char* kFullDiskWords = "The disk is full: free some room on the disk of the saved games and try again.";

// The name of the script's copy in the run folder of a program started by a runner (RunProgram).
constexpr const char* kRunnerScript = "input-script.txt";

// Runs the program as PlayProgram does, in the game folder `folder` as it stands (no copy), the
// program started by the shell words `runner` put before it when they are given (another user's
// rights, for one: "setpriv --reuid=65534 ... "). Such a program is handed a copy of the script in
// the folder, kRunnerScript (over the last one), readable by every user and named from the folder
// it is started in, so that it reads nothing outside the folder: that user may be unable to reach
// the source tree the script comes from (a clone in a folder only its owner may enter). The caller
// opens the folder to that user, and the folders above it: the program writes its release log and
// crash files by their full paths.
ProgramRun RunProgram(const std::filesystem::path& folder, const std::filesystem::path& script, const std::string& seed,
                      const std::string& runner = std::string());

// The shell words that run the program as another user, "nobody" (65534), where the tests run as
// the superuser (who reads and writes every file, so that a right refused is seen only by another
// user); empty for the tests' own user, who stands for himself.
std::string NobodyRunner();
// The folder and those above it, up to the temporary folder, opened for every user to go through.
void OpenWayForEveryone(const std::filesystem::path& from);
// The game folder given to the user NobodyRunner plays as, with everything in it, the folders above
// it opened for him; false when it cannot be. Nothing to do for the tests' own user.
bool GiveToNobody(const std::filesystem::path& game);

// Copies the folder `from` to `to` with everything in it, each file keeping its time of last
// writing, as a player's copy that keeps them would (a plain copy dates every file by when it was
// copied, in the order it was copied): a folder without the player's "Start" file (an earlier
// version's) has Start tell "Continue" from "Restart" by those times.
void CopyFolder(const std::filesystem::path& from, const std::filesystem::path& to);

// The tail of a run's log, for a failure's message.
std::string LogTail(const std::string& log);

// The player's folder of a game folder that holds his quick save; empty when none does.
std::filesystem::path QuickSaveFolder(const std::filesystem::path& game);
// Whether a profiles file (the save folder's "Profiles" or a player's "Player") lists the save
// `leaf`: its entry's file and thumbnail names, each after its 16-bit length.
bool ListsSave(const std::filesystem::path& profiles, const std::string& leaf);
// Whether a profiles file names the player `name` (plain letters): its 32-bit length, then each
// character in 16 bits, as the profile's record holds it.
bool NamesPlayer(const std::filesystem::path& profiles, const std::string& name);

// A human of a world state.
struct HumanState {
    uint32_t mulId = 0;
    // "hero", "character", "soldier" or "civilian".
    std::string mstrKind;
    int32_t mlX = 0, mlY = 0;
    // 0 to 15.
    int32_t mlFacing = 0;
    int32_t mlLife = 0;
    int32_t mlConcussion = 0;
    bool mbUnconscious = false;
    int32_t mlActionState = 0;
    // -1 without an order.
    int32_t mlAnimation = -1;
    // His posture, and the animation his sprite plays (what is drawn).
    int32_t mlPosture = -1;
    int32_t mlSprite = -1;
    // -1 for those who have no bow counter.
    int32_t mlArrows = -1;
    // A member of the band's purses, an NPC's money; -1 for the others.
    int32_t mlPurses = -1;
    int32_t mlMoney = -1;
    // An NPC's brain: its state (1 on duty, 2 wondering, 3 seeking, 4 attacking ...) and
    // substate; -1 for the others.
    int32_t mlMind = -1;
    int32_t mlSubstate = -1;
    // A member of the band: enabled (playable), and selected; false for the others.
    bool mbInBand = false;
    bool mbSelected = false;
    // A member's place in the characters' design table; -1 for the others.
    int32_t mlProfile = -1;
    // A member of the band lying in a coma, and the creation id of the soldier who guards him (0
    // for none); false and 0 for the others.
    bool mbComa = false;
    uint32_t mulGuard = 0;
    // What a member's portrait shows in a coma: the amulet that wakes him, or his guard.
    bool mbAmuletButton = false, mbGuardButton = false;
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

// A coin from a purse, lying or flying.
struct CoinState {
    uint32_t mulId = 0;
    int32_t mlX = 0, mlY = 0;
};

// A bonus: its object type, its worth (a ransom's money, else its quantity), whether it still
// lies hidden and whether it was taken.
struct BonusState {
    uint32_t mulId = 0;
    uint32_t mulType = 0;
    int32_t mlX = 0, mlY = 0;
    int32_t mlWorth = 0;
    bool mbHidden = false, mbTaken = false;
};

// A scroll: its status (0 hidden, 1 shown, 2 taken, 3 being taken), its mark on the map of the
// level (0 none), and who carries it (0 nobody).
struct ScrollState {
    uint32_t mulId = 0;
    int32_t mlX = 0, mlY = 0;
    uint32_t mulStatus = 0;
    uint32_t mulDot = 0;
    uint32_t mulCarrier = 0;
};

// An objective of the pause menu: its short briefing's number, a main one or not, met or not.
struct ObjectiveState {
    uint32_t mulText = 0;
    bool mbMain = false;
    bool mbDone = false;
};

// A moving scenery of a world state (a cart).
struct CartState {
    uint32_t mulId = 0;
    int32_t mlX = 0, mlY = 0;
    bool mbStopped = false, mbActive = false;
    // Its pictures: each part's sprite script and the frame it shows.
    std::vector<std::pair<std::string, int32_t>> mvecParts;
};

// A world state file, read back; mbRead false when the file is missing or malformed.
struct WorldState {
    bool mbRead = false;
    bool mbMission = false;
    uint32_t mulFrame = 0;
    // The mission's name ("Thornbury", "Elmswold" at the camp); empty without a mission.
    std::string mstrName;
    bool mbWon = false, mbLost = false;
    std::vector<HumanState> mvecHumans;
    std::vector<CartState> mvecCarts;
    std::vector<ArrowState> mvecArrows;
    std::vector<CoinState> mvecCoins;
    std::vector<BonusState> mvecBonuses;
    std::vector<ScrollState> mvecScrolls;
    // The map of the level unfolded, the top-left corner of its unfolded map on the screen, and
    // the creation ids of the elements it marks as revealed.
    bool mbMinimapShown = false;
    int32_t mlMinimapX = 0, mlMinimapY = 0;
    std::vector<uint32_t> mvecMinimapMarks;
    // The creation id of the actor whose view cone the map shows (0 for none), and the switches
    // with which the pointer chooses it: the view key held, the hand button's view mode on.
    uint32_t mulViewCone = 0;
    bool mbViewKey = false, mbViewMode = false;
    // The band's money and amulets; -1 when not told.
    int32_t mlBandMoney = -1;
    int32_t mlBandAmulets = -1;
    // The mission's statistics ("gained", "lying", "carried", "spared", "of", "recruits", "joined",
    // "lost", "killed", "score", "seconds") and the debriefing's lines; without a mission, the
    // player's figures ("score", "money", "spared", "progression", "seconds") and the main menu's
    // lines.
    std::map<std::string, int32_t> mmapStatistics;
    std::vector<std::string> mvecText;
    std::map<std::string, int32_t> mmapProfile;
    std::vector<std::string> mvecSummary;
    // In a mission, the campaign's figures as the main menu sums them up ("score", "money",
    // "spared", "progression"), and the start and quit buttons shown and the mission-state window
    // out ("start", "quit", "question": 1 or 0).
    std::map<std::string, int32_t> mmapCampaign;
    std::map<std::string, int32_t> mmapButtons;
    // The doors by their place among the level's gates: locked for the band.
    std::map<uint32_t, bool> mmapDoorLocked;
    std::vector<ObjectiveState> mvecObjectives;
    // The words shown at the foot of the map, a line each; empty while none are shown.
    std::vector<std::string> mvecMessage;
    // An ended mission's victory or defeat text, chosen by the mission's script, and its words;
    // -1 while the mission goes on.
    int32_t mlEnding = -1;
    std::string mstrEnding;
    // The page of the parchment open at the moment (empty while none is); the mouse pointer shown.
    std::string mstrParchment;
    // The lines of the question or notice open at the moment; empty while none is.
    std::vector<std::string> mvecAsked;
    int32_t mlPointer = -1;
    // The screen's size, and the windows heading the menu screens alive, the one shown last.
    int32_t mlScreenWidth = 0, mlScreenHeight = 0;
    std::vector<std::string> mvecWindows;

    // The scroll of that creation id; null when there is none.
    const ScrollState* Scroll(uint32_t id) const;

    // The human of that creation id, or the hero; null when there is none.
    const HumanState* Find(uint32_t id) const;
    const HumanState* Hero() const;
    // The first member of the band who is not the hero; null when there is none.
    const HumanState* Companion() const;
    // The objective of that number; null when the pause menu does not list it.
    const ObjectiveState* Objective(uint32_t text) const;
};

WorldState ReadWorldState(const std::filesystem::path& path);

// The states the run wrote under the names `<stem>1.txt`, `<stem>2.txt` and on, up to the first
// missing one.
std::vector<WorldState> ReadWorldStates(const std::filesystem::path& folder, const std::string& stem);

// The states the run wrote under the names `<name>.txt`, by name, each expected read (and of a
// mission, with `bMission`).
std::map<std::string, WorldState> ReadWorldStates(const std::filesystem::path& folder, std::initializer_list<const char*> names,
                                                  bool bMission = false);

}  // namespace zrtest
