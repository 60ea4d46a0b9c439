/*
 * Turns the program's arguments into settings in gGlobalOptions and registers the language folders
 * with the file layer. ParseCommandLine runs the loop while EvaluateArg moves the shared index on,
 * so an index left in place marks the refused argument. Options take effect as they are read, so
 * those before a refused one stay in force.
 */
#include "launcher/VLCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "launcher/ExtractHunk.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "zozorev/core/KXFile.h"

// The order is the priority: with both 1031 and 1036 present, only 1031 is added. The last entry
// must stay equal to kTableEnd, which stops the search.
const char* const gLanguageFolders[16] = {"1031", "2047", "1036", "1040", "2070", "3082", "1049", "1041",
                                          "1029", "1045", "1046", "1028", "1042", "2052", "1054", "0000"};

namespace {

// The language every installation has.
const char* const kBaseLanguage = "1033";
const char* const kTableEnd = "0000";

}  // namespace

uint32_t EvaluateArg(char** arguments, uint32_t& index, uint32_t count) {
    if (arguments == nullptr || index >= count || arguments[index] == nullptr) return 0;
    const char* argument = arguments[index];
    VLglobalOptions& options = gGlobalOptions;
    const auto is = [argument](const char* option) { return std::strcmp(argument, option) == 0; };
    if (is("-NOFULLSCREEN")) {
        options.mbFullScreen = false;
    } else if (is("-FULLSCREEN")) {
        options.mbFullScreen = true;
    } else if (is("-NOSCRIPT")) {
        options.mbScripts = false;
    } else if (is("-SOUNDDEVICE")) {
        // The device number is the next argument; there must be one.
        if (index + 1 >= count || arguments[index + 1] == nullptr) return 0;
        options.muwSoundDevice = static_cast<uint16_t>(std::atoi(arguments[index + 1]));
        // Steps over the option and its value, then returns before the shared increment below:
        // from index 3, the next option is read at 5.
        index += 2;
        return 1;
    } else if (is("-CHECKSOUNDDATA")) {
        options.mbCheckSoundData = true;
    } else if (is("-GENERATESKIPDATA")) {
        options.mbGenerateSkipData = true;
    } else if (is("-SETREG")) {
        options.mbSetReg = true;
    } else if (is("-GETMAJORVER")) {
        // Program::Run switches on this number and returns that part of the version as the exit
        // code; a later query replaces an earlier one.
        options.muwVersionQuery = 1;
    } else if (is("-GETMINORVER")) {
        options.muwVersionQuery = 2;
    } else if (is("-GETBUILVLER")) {
        options.muwVersionQuery = 3;
    } else if (is("-SIMULATE")) {
        options.mbSimulate = true;
    } else if (is("-EXTRACTHUNK")) {
        ExtractHunk();
        options.mbSetReg = true;
    } else if (is("-GAMEPAD")) {
        options.mbGamepad = true;
    } else {
        return 0;
    }
    ++index;
    return 1;
}

void ParseCommandLine(int argc, char** argv) {
    const uint32_t count = argc > 0 ? static_cast<uint32_t>(argc) : 0;
    uint32_t index = 1;
    while (index < count) {
        if (EvaluateArg(argv, index, count) == 0) {
            // The index has not moved, so it still points at the refused argument.
            const std::string argument = OneLine(argv[index] != nullptr ? argv[index] : "");
            std::fprintf(stderr, "Invalid arguments %s on command line\n", argument.c_str());
            break;
        }
    }
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would compare as below 0x20 and be escaped; the
        // cast lets UTF-8 letters through unchanged.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

void AddLanguageFolder() {
    KXFile::AddAlternatePath(kBaseLanguage);
    for (const char* folder : gLanguageFolders) {
        if (std::strcmp(folder, kTableEnd) == 0) break;
        if (KXFile::Exists(folder)) {
            KXFile::AddAlternatePath(folder);
            break;
        }
    }
}
