/*
 * Runs the launcher in a game folder with an input script and reads back what the run left behind.
 * PlayProgram first copies the game into a new folder, RunProgram uses a folder as it stands, and
 * both go through RunInFolder, which builds one shell command, waits for it and collects the exit
 * code, the error log and its checkpoints. Copies and process starts share one mutex, while the
 * runs themselves may overlap. The rest reads files: save and profile lookups by byte pattern, and
 * text reports of a world parsed line by line into a WorldState, which the finders then search.
 */
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tests/support/FileBytes.h"

// Passed on to the shell, so the program inherits the test's environment along with what the
// command adds.
extern char** environ;

namespace fs = std::filesystem;

namespace zrtest {

namespace {

// The copies of the game and the starts of the programs, one at a time in the process. A start
// (a fork) while another thread writes its copy of the program hands that file, open for writing,
// to the child until it execs; the other thread's start of its program then fails, "Text file
// busy", and the more so on a busy machine, where the child waits longer for a processor.
std::mutex gCopyOrStart;

// Runs the shell command to its end; its status as waitpid gives it, -1 when it could not start.
int RunShell(const std::string& command) {
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t child = 0;
    {
        // posix_spawn returns once the child has started the shell.
        const std::lock_guard<std::mutex> lock(gCopyOrStart);
        // The lock covers only the start; the wait below is outside it, so that programs can run
        // side by side.
        if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(arguments), environ) != 0)
            return -1;
    }
    int status = 0;
    // A signal to the test process can interrupt the wait before the child has ended, so EINTR
    // means waiting again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

}  // namespace

// Gives a shell prefix that ends in "&&", so the program does not start if a limit cannot be set.
// The limits count processor time, not time on the clock: a program that sleeps uses up none of
// it.
std::string RunBounds(uint32_t seconds) {
    // The soft limit ends the program with SIGXCPU (no core written); the hard one, a little
    // later, with SIGKILL should it take that signal.
    std::string bounds = "ulimit -c 0 && ulimit -S -t " + std::to_string(seconds) + " && ulimit -H -t " +
                         std::to_string(seconds + 10) + " && ";
    // A value already in the environment wins. Otherwise it is a quarter of the limit, at least 1:
    // 240 seconds give 60, and 3 give 1.
    if (std::getenv("ORRIN_STALL_SECONDS") == nullptr)
        bounds += "export ORRIN_STALL_SECONDS=" + std::to_string(std::max(seconds / 4, 1u)) + " && ";
    return bounds;
}

// A command prefix that drops root for user and group 65534. It is empty for any other user, who
// could not switch, and RunInFolder then starts the launcher directly.
std::string NobodyRunner() { return geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : ""; }

// Another user needs read and search rights on every folder along the path to reach a file. The
// walk goes upward and stops before the root or the temporary folder, and rights are only added,
// none taken away.
void OpenWayForEveryone(const fs::path& from) {
    for (fs::path folder = from; folder != folder.parent_path() && folder != fs::temp_directory_path();
         folder = folder.parent_path())
        fs::permissions(folder, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
}

// Only root can give files away, so for other users this succeeds without a change. The folders
// above the game are opened but keep their owner. The path is put in single quotes for the shell
// and must contain none.
bool GiveToNobody(const fs::path& game) {
    if (geteuid() != 0) return true;
    OpenWayForEveryone(game.parent_path());
    return std::system(("chown -R 65534:65534 '" + game.string() + "'").c_str()) == 0;
}

// The copied files would otherwise carry the time of copying, so each regular file gets its
// source's time back. Without an overwrite option the copy throws on a file that already exists,
// so `to` should be a fresh folder.
void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::copy(from, to, fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
        if (entry.is_regular_file())
            fs::last_write_time(to / fs::relative(entry.path(), from), entry.last_write_time());
    }
}

namespace {

// Copies the script into the run folder as kRunnerScript, readable by every user, and gives its
// path from the folder: a program run as another user reads it there, whatever that user may
// reach of the source tree it comes from.
fs::path ScriptInRunFolder(const fs::path& folder, const fs::path& script) {
    const fs::path copy = folder / kRunnerScript;
    std::error_code error;
    // When the script already is the run folder's copy, copying it onto itself would fail. A copy
    // that does not exist yet only sets `error` and counts as different.
    if (!fs::equivalent(script, copy, error)) {
        const std::lock_guard<std::mutex> lock(gCopyOrStart);
        fs::copy_file(script, copy, fs::copy_options::overwrite_existing);
    }
    // Sets the whole mode instead of adding to it, since the copy may have taken over narrower
    // rights from the source.
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Relative on purpose: the command changes into the run folder before the launcher starts.
    return kRunnerScript;
}

// The program run in the game folder as it stands: PlayProgram's run.
ProgramRun RunInFolder(const fs::path& folder, const fs::path& script, const std::string& seed, const std::string& videoDriver,
                       uint32_t seconds, const std::string& runner, const std::string& arguments) {
    // Zero asks for the default limit; RunProgram passes it.
    if (seconds == 0) seconds = kProgramSeconds;
    ProgramRun run;
    run.mFolder = fs::absolute(folder);
    // Without a runner the script is read where it lies. The command changes folder first, so that
    // path should be absolute.
    const fs::path played = runner.empty() ? script : ScriptInRunFolder(run.mFolder, script);
    const std::string driver = videoDriver.empty() ? std::string() : "SDL_VIDEODRIVER='" + videoDriver + "' ";
    // The variables stand before the runner, which passes them on to the launcher. Seed, runner
    // and arguments are not quoted, so the shell splits the last two into words. Both output files
    // are overwritten by the next run in the same folder.
    const std::string command = "cd '" + run.mFolder.string() + "' && " + RunBounds(seconds) + driver +
                                "ORRIN_INPUT_SCRIPT='" + played.string() + "' ORRIN_SEED=" + seed + " " + runner +
                                (runner.empty() ? "" : " ") + "./launcher " + arguments + " > out.txt 2> err.txt";
    const int status = RunShell(command);
    // -1 means that the shell did not start or did not exit normally.
    run.mnCode = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A shell reports a program ended by a signal as 128 plus the signal's number: SIGXCPU, 24 on
    // Linux, shows as 152. An end by the hard limit's SIGKILL does not count as timed out here.
    run.mbTimedOut = run.mnCode == 128 + SIGXCPU;
    std::ifstream log(run.mFolder / "err.txt");
    for (std::string line; std::getline(log, line);) {
        run.mstrLog += line + "\n";
        // A checkpoint's line may follow what another report left unfinished on its line (the
        // unknown action's report ends with a dot after its line break).
        const size_t at = line.find("Checkpoint ");
        // Skips the 11 characters of "Checkpoint " and keeps the rest of the line.
        if (at != std::string::npos) run.mvecCheckpoints.push_back(line.substr(at + 11));
    }
    return run;
}

}  // namespace

ProgramRun PlayProgram(const fs::path& game, const fs::path& folder, const fs::path& script, const std::string& seed,
                       const std::string& videoDriver, uint32_t seconds, const std::string& arguments) {
    {
        // The lock must be released before the run: RunShell takes the same mutex, which is not
        // recursive, and would wait for itself.
        const std::lock_guard<std::mutex> lock(gCopyOrStart);
        CopyFolder(game, fs::absolute(folder));
    }
    return RunInFolder(folder, script, seed, videoDriver, seconds, std::string(), arguments);
}

// Nothing is copied or reset, so saves from an earlier run in the folder are there for the next
// one.
ProgramRun RunProgram(const fs::path& folder, const fs::path& script, const std::string& seed, const std::string& runner) {
    return RunInFolder(folder, script, seed, std::string(), 0, runner, "-NOFULLSCREEN");
}

// Keeps the last 4000 bytes, where the cause of a failed run is likeliest to be: a log of 5000
// loses its first 1000.
std::string LogTail(const std::string& log) { return log.size() > 4000 ? log.substr(log.size() - 4000) : log; }

// Takes the first folder found that holds a QuickSave; directory order is unspecified, so the
// answer is definite only with one such folder. An empty path means none, and a missing
// Data/Savegame throws.
fs::path QuickSaveFolder(const fs::path& game) {
    for (const auto& entry : fs::directory_iterator(game / "Data/Savegame"))
        if (fs::exists(entry.path() / "QuickSave")) return entry.path();
    return fs::path();
}

// Looks for the save's name directly followed by the same name with "_t", each after a two-byte
// length, low byte first. For "ab" that is 02 00 a b 04 00 a b _ t. The high byte is fixed at
// zero, so both names must be shorter than 256 bytes.
bool ListsSave(const fs::path& profiles, const std::string& leaf) {
    const std::vector<uint8_t> bytes = ReadBytes(profiles);
    std::string entry;
    for (const std::string& name : {leaf, leaf + "_t"}) {
        entry.push_back(static_cast<char>(name.size()));
        entry.push_back('\0');
        entry += name;
    }
    return std::string(bytes.begin(), bytes.end()).find(entry) != std::string::npos;
}

// The name is sought as a four-byte length in letters, low byte first, then two bytes a letter:
// "Al" is 02 00 00 00 41 00 6C 00. The zero high byte fits plain ASCII names only.
bool NamesPlayer(const fs::path& profiles, const std::string& name) {
    const std::vector<uint8_t> bytes = ReadBytes(profiles);
    std::string entry;
    for (int i = 0; i < 4; ++i) entry.push_back(static_cast<char>((name.size() >> (8 * i)) & 0xff));
    for (const char letter : name) {
        entry.push_back(letter);
        entry.push_back('\0');
    }
    return std::string(bytes.begin(), bytes.end()).find(entry) != std::string::npos;
}

// Straight-line distance in the report's units: places 3 and 4 apart on the two axes give 5.
float HumanState::DistanceTo(const HumanState& other) const {
    const float dx = static_cast<float>(other.mlX - mlX);
    const float dy = static_cast<float>(other.mlY - mlY);
    return std::sqrt(dx * dx + dy * dy);
}

// The finders return a pointer into the state's own vector, or null when nothing matches. It is
// valid only while that state lives and its vector is unchanged.
const HumanState* WorldState::Find(uint32_t id) const {
    for (const HumanState& human : mvecHumans) {
        if (human.mulId == id) return &human;
    }
    return nullptr;
}

const HumanState* WorldState::Hero() const {
    for (const HumanState& human : mvecHumans) {
        if (human.mstrKind == "hero") return &human;
    }
    return nullptr;
}

// The first human of kind "character" in the report's order; further ones are not considered.
const HumanState* WorldState::Companion() const {
    for (const HumanState& human : mvecHumans) {
        if (human.mstrKind == "character") return &human;
    }
    return nullptr;
}

const ScrollState* WorldState::Scroll(uint32_t id) const {
    for (const ScrollState& scroll : mvecScrolls) {
        if (scroll.mulId == id) return &scroll;
    }
    return nullptr;
}

// Objectives are looked up by the number of their text, as their line holds no other id.
const ObjectiveState* WorldState::Objective(uint32_t text) const {
    for (const ObjectiveState& objective : mvecObjectives) {
        if (objective.mulText == text) return &objective;
    }
    return nullptr;
}

namespace {

// "x,y" into the two numbers.
bool ReadPoint(std::istream& in, int32_t& x, int32_t& y) {
    char comma = 0;
    // Both numbers must parse and the character between them must be a comma: "10,20" passes,
    // "10;20" does not.
    return static_cast<bool>(in >> x >> comma >> y) && comma == ',';
}

// The words of a human's line after "human": id, kind, then the named values.
bool ReadHuman(std::istringstream& in, HumanState& human) {
    std::string word;
    if (!(in >> human.mulId >> human.mstrKind)) return false;
    // After id and kind the values may come in any order, except "opponents": as in "human 7 hero
    // at 10,20 life 100 opponents 3 9", it takes the rest of the line and so must be last.
    while (in >> word) {
        if (word == "at") {
            if (!ReadPoint(in, human.mlX, human.mlY)) return false;
        } else if (word == "opponents") {
            for (std::string opponent; in >> opponent;) {
                if (opponent != "-") human.mvecOpponents.push_back(static_cast<uint32_t>(std::stoul(opponent)));
            }
        } else {
            std::string value;
            if (!(in >> value)) return false;
            // A dash means no value and becomes -1. A word not known below is passed over with its
            // value, but that value must still be a number, or stoi throws and ReadWorldState
            // gives up the report.
            const int32_t number = value == "-" ? -1 : std::stoi(value);
            if (word == "facing") human.mlFacing = number;
            if (word == "life") human.mlLife = number;
            if (word == "concussion") human.mlConcussion = number;
            if (word == "unconscious") human.mbUnconscious = number != 0;
            if (word == "state") human.mlActionState = number;
            if (word == "animation") human.mlAnimation = number;
            if (word == "posture") human.mlPosture = number;
            if (word == "sprite") human.mlSprite = number;
            if (word == "arrows") human.mlArrows = number;
            if (word == "purses") human.mlPurses = number;
            if (word == "money") human.mlMoney = number;
            if (word == "mind") human.mlMind = number;
            if (word == "substate") human.mlSubstate = number;
            if (word == "band") human.mbInBand = number == 1;
            if (word == "selected") human.mbSelected = number == 1;
            if (word == "profile") human.mlProfile = number;
            if (word == "coma") human.mbComa = number == 1;
            // Zero means no guard, so a dash ends up as 0 here instead of -1.
            if (word == "guard") human.mulGuard = number > 0 ? static_cast<uint32_t>(number) : 0;
            if (word == "amulet-button") human.mbAmuletButton = number == 1;
            if (word == "guard-button") human.mbGuardButton = number == 1;
        }
    }
    return true;
}

// Words and numbers in pairs into the map: "gained 200 lying 200 ...".
bool ReadFigures(std::istringstream& in, std::map<std::string, int32_t>& figures) {
    std::string word, value;
    while (in >> word) {
        if (!(in >> value)) return false;
        // A word that comes twice keeps its last number; a word without one fails the line.
        figures[word] = std::stoi(value);
    }
    return true;
}

// The rest of the line after its first word and a space.
std::string RestOf(const std::string& line) {
    const size_t space = line.find(' ');
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

// The lines after the first: what a world holds, or the player's figures without a mission.
bool ReadLines(std::ifstream& file, WorldState& state) {
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "human") {
            HumanState human;
            if (!ReadHuman(in, human)) return false;
            state.mvecHumans.push_back(human);
        } else if (kind == "arrow") {
            ArrowState arrow;
            std::string at, from;
            // The label words "at" and "from" are read to step over them and are not compared; the
            // other kinds mostly do the same.
            if (!(in >> arrow.mulId >> at) || !ReadPoint(in, arrow.mlX, arrow.mlY) || !(in >> from >> arrow.mulShooter))
                return false;
            state.mvecArrows.push_back(arrow);
        } else if (kind == "coin") {
            CoinState coin;
            std::string at;
            if (!(in >> coin.mulId >> at) || !ReadPoint(in, coin.mlX, coin.mlY)) return false;
            state.mvecCoins.push_back(coin);
        } else if (kind == "bonus") {
            BonusState bonus;
            std::string type, at, worth, hidden, taken;
            // Flags read into a bool accept only 0 or 1; another number fails the line.
            if (!(in >> bonus.mulId >> type >> bonus.mulType >> at) || !ReadPoint(in, bonus.mlX, bonus.mlY) ||
                !(in >> worth >> bonus.mlWorth >> hidden >> bonus.mbHidden >> taken >> bonus.mbTaken))
                return false;
            state.mvecBonuses.push_back(bonus);
        } else if (kind == "band") {
            std::string money, amulets;
            if (!(in >> money >> state.mlBandMoney >> amulets >> state.mlBandAmulets)) return false;
        } else if (kind == "statistics") {
            if (!ReadFigures(in, state.mmapStatistics)) return false;
        } else if (kind == "profile") {
            if (!ReadFigures(in, state.mmapProfile)) return false;
        } else if (kind == "campaign") {
            if (!ReadFigures(in, state.mmapCampaign)) return false;
        } else if (kind == "buttons") {
            if (!ReadFigures(in, state.mmapButtons)) return false;
        } else if (kind == "cart") {
            CartState cart;
            std::string at, stopped, active;
            if (!(in >> cart.mulId >> at) || !ReadPoint(in, cart.mlX, cart.mlY) ||
                !(in >> stopped >> cart.mbStopped >> active >> cart.mbActive))
                return false;
            std::string parts, name;
            int32_t frame = 0;
            // The list of parts is optional: a cart line may end after its active flag. When
            // there, its label is followed by pairs of name and frame.
            if (in >> parts) {
                while (in >> name >> frame) cart.mvecParts.emplace_back(name, frame);
            }
            state.mvecCarts.push_back(cart);
        } else if (kind == "door") {
            uint32_t place = 0;
            std::string locked;
            bool value = false;
            if (!(in >> place >> locked >> value)) return false;
            state.mmapDoorLocked[place] = value;
        } else if (kind == "objective") {
            ObjectiveState objective;
            std::string main, done;
            if (!(in >> objective.mulText >> main >> objective.mbMain >> done >> objective.mbDone)) return false;
            state.mvecObjectives.push_back(objective);
        } else if (kind == "text") {
            state.mvecText.push_back(RestOf(line));
        } else if (kind == "summary") {
            state.mvecSummary.push_back(RestOf(line));
        } else if (kind == "message") {
            state.mvecMessage.push_back(RestOf(line));
        } else if (kind == "scroll") {
            ScrollState scroll;
            std::string at, status, dot, carried, carrier;
            if (!(in >> scroll.mulId >> at) || !ReadPoint(in, scroll.mlX, scroll.mlY) ||
                !(in >> status >> scroll.mulStatus >> dot >> scroll.mulDot >> carried >> carrier))
                return false;
            // A dash, for a scroll nobody carries, becomes 0.
            scroll.mulCarrier = carrier == "-" ? 0 : static_cast<uint32_t>(std::stoul(carrier));
            state.mvecScrolls.push_back(scroll);
        } else if (kind == "minimap") {
            std::string shown, at, marks;
            if (!(in >> shown >> state.mbMinimapShown >> at) || at != "at" ||
                !ReadPoint(in, state.mlMinimapX, state.mlMinimapY) || !(in >> marks))
                return false;
            for (std::string mark; in >> mark;) {
                // A lone dash stands for an empty list of marks.
                if (mark != "-") state.mvecMinimapMarks.push_back(static_cast<uint32_t>(std::stoul(mark)));
            }
        } else if (kind == "view") {
            std::string actor, key, mode;
            if (!(in >> actor >> key >> state.mbViewKey >> mode >> state.mbViewMode)) return false;
            state.mulViewCone = actor == "-" ? 0 : static_cast<uint32_t>(std::stoul(actor));
        } else if (kind == "parchment") {
            // Parchment lines are joined into one string with nothing between them, unlike texts
            // and messages, which stay separate entries.
            state.mstrParchment += RestOf(line);
        } else if (kind == "asked") {
            state.mvecAsked.push_back(RestOf(line));
        } else if (kind == "pointer") {
            if (!(in >> state.mlPointer)) return false;
        } else if (kind == "ending") {
            if (!(in >> state.mlEnding)) return false;
            // The first RestOf drops the word "ending", the second the number, which leaves the
            // words after it.
            state.mstrEnding = RestOf(RestOf(line));
        } else if (kind == "screen") {
            if (!(in >> state.mlScreenWidth >> state.mlScreenHeight)) return false;
        } else if (kind == "window") {
            state.mvecWindows.push_back(RestOf(line));
        } else if (!kind.empty()) {
            // An unknown kind fails the whole report, so a new kind of line needs a branch here;
            // blank lines are passed over.
            return false;
        }
    }
    return true;
}

}  // namespace

// `mbRead` is set only at the very end, so each early return marks the report as unread, even if
// some fields are already filled. Callers must check it before using the rest.
WorldState ReadWorldState(const fs::path& path) {
    WorldState state;
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line)) return state;
    {
        std::istringstream in(line);
        std::string mission, word, frame, won, lost, name;
        // The first line is "mission none" or, for example, "mission frame 120 won 0 lost 0 name
        // X", where the name is optional and a single word. With "none" the lines below are still
        // read, but `mbMission` stays false.
        if (!(in >> mission >> word) || mission != "mission") return state;
        if (word != "none") {
            if (word != "frame" || !(in >> state.mulFrame >> won >> state.mbWon >> lost >> state.mbLost)) return state;
            if (in >> name && !(name == "name" && in >> state.mstrName)) return state;
            state.mbMission = true;
        }
    }
    // stoi and stoul throw on a word that is no number or is out of range; such a report counts as
    // unread instead of ending the test.
    try {
        if (!ReadLines(file, state)) return state;
    } catch (const std::exception&) {
        return state;
    }
    state.mbRead = true;
    return state;
}

// Numbers start at 1 and the first gap ends the list: with 1 and 3 present, only 1 is read. A file
// that exists but does not parse still takes its place, with `mbRead` false.
std::vector<WorldState> ReadWorldStates(const fs::path& folder, const std::string& stem) {
    std::vector<WorldState> states;
    for (int i = 1;; ++i) {
        const fs::path path = folder / (stem + std::to_string(i) + ".txt");
        if (!fs::exists(path)) break;
        states.push_back(ReadWorldState(path));
    }
    return states;
}

std::map<std::string, WorldState> ReadWorldStates(const fs::path& folder, std::initializer_list<const char*> names, bool bMission) {
    std::map<std::string, WorldState> read;
    for (const char* name : names) {
        read[name] = ReadWorldState(folder / (std::string(name) + ".txt"));
        // EXPECT records the failure under the report's name and goes on, so the map has an entry
        // for each name, read or not.
        EXPECT_TRUE(read[name].mbRead && (!bMission || read[name].mbMission)) << name;
    }
    return read;
}

}  // namespace zrtest
