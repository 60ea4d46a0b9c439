/*
 * Turns the text of an input script into the list of steps that a player object later carries out.
 * Load reads the whole file under a size limit and hands it to Parse, which cuts it into numbered
 * lines and gives each line that holds a step to ParseLine with a fresh InputScriptStep. ParseLine
 * fills in that step or leaves the reason in mstrError, and the first bad line ends the reading.
 * Ranges and names are checked at this stage, so a parsed script holds no unknown checkpoint or
 * button and no wait of zero pumps.
 */
#include "launcher/InputScript.h"

#include <SDL.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "zozorev/core/KXCheckpoint.h"

namespace {

// ParseLine lowers a script's name before it is looked up here, and the comparison is exact, so a
// checkpoint whose name held a capital letter could not be named by a script.
constexpr const char* kCheckpoints[] = {KXCheckpoint::kStartPicture, KXCheckpoint::kSlides,
                                        KXCheckpoint::kMovie,        KXCheckpoint::kNewPlayer,
                                        KXCheckpoint::kMainMenu,     KXCheckpoint::kMissionFrame,
                                        KXCheckpoint::kDebriefing,   KXCheckpoint::kExit};

std::string Lower(std::string text) {
    // The cast to unsigned char matters: a byte above 127 may be a negative char, and std::tolower
    // is undefined for negative values other than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The words of a line, split on blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// A decimal number of at most `largest`; nothing else, no sign.
bool Number(const std::string& text, uint32_t largest, uint32_t& value) {
    // Ten digits hold every 32-bit value, and even 9999999999 fits the 64-bit sum, so nothing
    // overflows before the comparison with `largest`. Leading zeros count toward the ten. A
    // refused text leaves `value` untouched.
    if (text.empty() || text.size() > 10) return false;
    uint64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    if (number > largest) return false;
    value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace

bool InputScript::IsCheckpoint(const std::string& name) {
    for (const char* checkpoint : kCheckpoints) {
        if (name == checkpoint) return true;
    }
    return false;
}

bool InputScript::KeyOf(const std::string& text, uint16_t& key) {
    uint32_t number = 0;
    // Digits are taken as a symbol number before names are tried, so "5" means symbol 5, while the
    // key marked 5 is symbol 53. Zero is refused at once; a number above the range goes on to the
    // search by name.
    if (Number(text, SDLK_LAST - 1, number)) {
        if (number == 0) return false;
        key = static_cast<uint16_t>(number);
        return true;
    }
    const std::string wanted = Lower(text);
    // SDL names every symbol it does not know "unknown key": that is no name.
    for (int symbol = 1; symbol < SDLK_LAST; ++symbol) {
        const char* name = SDL_GetKeyName(static_cast<SDLKey>(symbol));
        if (name == nullptr || std::string(name) == "unknown key") continue;
        if (Lower(name) == wanted) {
            key = static_cast<uint16_t>(symbol);
            return true;
        }
    }
    return false;
}

// The line must hold at least one word, which Parse makes sure of, and the step must be fresh,
// since fields the line does not set keep their defaults. A refusal uses the comma operator: it
// stores the message in mstrError, then returns false.
bool InputScript::ParseLine(const std::string& line, InputScriptStep& step) {
    const std::vector<std::string> words = Words(line);
    const std::string word = Lower(words[0]);
    const size_t arguments = words.size() - 1;
    if (word == "checkpoint") {
        step.meKind = InputScriptStep::kCheckpoint;
        if (arguments != 1 && arguments != 2) return mstrError = "checkpoint takes a name and at most a number of pumps", false;
        step.mstrCheckpoint = Lower(words[1]);
        if (!IsCheckpoint(step.mstrCheckpoint)) return mstrError = "no checkpoint '" + words[1] + "'", false;
        // Zero is refused because mulPumps at 0 already means that no limit was given, and the
        // player then uses its own.
        if (arguments == 2 && (!Number(words[2], kMostPumps, step.mulPumps) || step.mulPumps == 0))
            return mstrError = "a checkpoint's pumps run from 1 to 1000000", false;
        return true;
    }
    if (word == "wait") {
        step.meKind = InputScriptStep::kWait;
        // A wait of 0 must not get through: the player counts down before it tests for zero, and
        // an unsigned 0 would wrap to 4294967295 pumps.
        if (arguments != 1 || !Number(words[1], kMostPumps, step.mulPumps) || step.mulPumps == 0)
            return mstrError = "wait takes a number of pumps from 1 to 1000000", false;
        return true;
    }
    if (word == "move") {
        step.meKind = InputScriptStep::kMove;
        uint32_t x = 0, y = 0;
        if (arguments != 2 || !Number(words[1], 0xFFFF, x) || !Number(words[2], 0xFFFF, y))
            return mstrError = "move takes two screen coordinates from 0 to 65535", false;
        step.muwX = static_cast<uint16_t>(x);
        step.muwY = static_cast<uint16_t>(y);
        return true;
    }
    if (word == "press" || word == "release" || word == "click") {
        step.meKind = word == "press" ? InputScriptStep::kPress
                      : word == "release" ? InputScriptStep::kRelease
                                          : InputScriptStep::kClick;
        if (arguments > 1) return mstrError = word + " takes at most one button", false;
        const std::string button = arguments == 1 ? Lower(words[1]) : "left";
        if (button == "left") {
            step.mucButton = SDL_BUTTON_LEFT;
        } else if (button == "middle") {
            step.mucButton = SDL_BUTTON_MIDDLE;
        } else if (button == "right") {
            step.mucButton = SDL_BUTTON_RIGHT;
        } else {
            // words[1] exists here: without an argument the button is "left", which never reaches
            // this branch.
            return mstrError = "no button '" + words[1] + "' (left, middle or right)", false;
        }
        return true;
    }
    if (word == "keydown" || word == "keyup" || word == "key") {
        step.meKind = word == "keydown" ? InputScriptStep::kKeyDown
                      : word == "keyup" ? InputScriptStep::kKeyUp
                                        : InputScriptStep::kKey;
        if (arguments == 0) return mstrError = word + " takes a key", false;
        // The name is the rest of the line, its blanks made single.
        std::string name = words[1];
        for (size_t i = 2; i < words.size(); ++i) name += " " + words[i];
        if (!KeyOf(name, step.muwKey)) return mstrError = "no key '" + name + "'", false;
        return true;
    }
    if (word == "screenshot" || word == "state") {
        step.meKind = word == "screenshot" ? InputScriptStep::kScreenshot : InputScriptStep::kState;
        if (arguments != 1) return mstrError = word + " takes one file name", false;
        const std::string& file = words[1];
        if (file == "." || file == ".." || file.find_first_of("/\\") != std::string::npos)
            return mstrError = word + " takes a file name without a folder", false;
        step.mstrFile = file;
        return true;
    }
    if (word == "disk") {
        step.meKind = InputScriptStep::kDisk;
        const std::string mode = arguments >= 1 ? Lower(words[1]) : std::string();
        if (mode == "stop") {
            step.mbStop = true;
            // The step number travels in mulPumps, and 0 is allowed here, unlike for a wait: it
            // stops the disk before its very first step.
            if (arguments != 2 || !Number(words[2], kMostSteps, step.mulPumps))
                return mstrError = "disk stop takes the number of the step it stops at, from 0 to 1000000", false;
            return true;
        }
        step.mbRefuse = mode == "refuse";
        step.mbRename = arguments >= 2 && Lower(words[2]) == "rename";
        if (step.mbRename && arguments == 3) step.mstrFile = words[3];
        // An empty name passes, as it stands for every file. "disk refuse rename a.sav" sets both
        // flags and the name; "disk refuse a.sav" has two arguments but no "rename" and is refused
        // below, as is a bare "disk", whose mode is empty.
        const bool named = step.mstrFile.empty() || (step.mstrFile != "." && step.mstrFile != ".." &&
                                                     step.mstrFile.find_first_of("/\\") == std::string::npos);
        if ((mode != "refuse" && mode != "accept") || (mode == "accept" && arguments != 1) ||
            (mode == "refuse" && arguments > 1 && !step.mbRename) || arguments > 3 || !named)
            return mstrError = "disk takes refuse, refuse rename [a file's name], stop [a step's number] or accept", false;
        return true;
    }
    if (word == "close" || word == "kill") {
        step.meKind = word == "close" ? InputScriptStep::kClose : InputScriptStep::kKill;
        if (arguments != 0) return mstrError = word + " takes nothing after it", false;
        return true;
    }
    mstrError = "no step '" + words[0] + "'";
    return false;
}

// Clears the results of an earlier reading first, so one object can read several scripts in turn.
// mstrReport is left to Load.
bool InputScript::Parse(const std::string& text) {
    mvecSteps.clear();
    mulErrorLine = 0;
    mstrError.clear();
    uint32_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) {
            mulErrorLine = number;
            mstrError = "a NUL character";
            return false;
        }
        const std::vector<std::string> words = Words(line);
        // The test for no words has to come first, since words[0] is read right after it.
        if (words.empty() || words[0][0] == '#') continue;
        InputScriptStep step;
        step.mulLine = number;
        step.mstrText = line;
        if (!ParseLine(line, step)) {
            mulErrorLine = number;
            return false;
        }
        mvecSteps.push_back(step);
    }
    return true;
}

bool InputScript::Load(const std::string& path) {
    mvecSteps.clear();
    mulErrorLine = 0;
    mstrError.clear();
    mstrReport.clear();
    std::string text;
    // Read whole through the C library, which tells a folder or a failing read apart from an
    // empty file; the size is bounded, so that a device that never ends is no script.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        mstrError = std::string("cannot be read (") + std::strerror(errno) + ")";
    } else {
        char buffer[65536];
        size_t read = 0;
        // The loop ends with `read` above 0 only when the next block would pass the limit, which
        // is how the code below tells a file too large from one at its end. A file of exactly
        // 16777216 bytes is still taken, and the block that would pass the limit is not appended.
        while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() + read <= kLargestFile)
            text.append(buffer, read);
        if (read > 0) {
            mstrError = "is larger than " + std::to_string(kLargestFile) + " bytes";
        } else if (std::ferror(file)) {
            mstrError = std::string("cannot be read (") + std::strerror(errno) + ")";
        }
        std::fclose(file);
    }
    // Parse runs only on a file read without error, because it clears mstrError and would wipe out
    // the reason.
    if (mstrError.empty() && Parse(text)) return true;
    // A refused script is played in no part.
    mvecSteps.clear();
    mstrReport = "Input script " + path;
    if (mulErrorLine != 0) mstrReport += ", line " + std::to_string(mulErrorLine);
    mstrReport += ": " + mstrError;
    return false;
}
