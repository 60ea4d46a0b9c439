/*
 * Builds a text list from a constant table, one formatted line per row in table order, and hands
 * it over in a single write once the last line is in.
 */
#include "launcher/ExtractHunk.h"

#include <cstdio>
#include <string>

#include "zozorev/core/KXFileReplacement.h"

namespace {

struct HunkLine {
    // Must take a string and then an int, in that order, because the tag and version are passed to
    // it unchecked.
    const char* mpFormat;
    const char* mpTag;
    int mVersion;
};

// The chunks of the level files, in the list's order (the tags keep their blanks).
const HunkLine kHunks[] = {
    {"Mask[ %s, %d ]\n", "FACE", 2},         {"Motion[ %s, %d ]\n", "STAT", 2},
    {"Animation[ %s, %d ]\n", "FLIM", 2},    {"Sight[ %s, %d ]\n", "WOAW", 3},
    {"Miscellaneous[ %s, %d ]\n", "SPOK", 3}, {"Bond[ %s, %d ]\n", "007 ", 2},
    {"Patch[ %s, %d ]\n", "TUPO", 3},        {"Sound[ %s, %d ]\n", "LOUD", 2},
    {"Material[ %s, %d ]\n", "TEXT", 2},     {"Lift[ %s, %d ]\n", " AZ ", 2},
    {"Building[ %s, %d ]\n", "FARM", 4},     {"Light[ %s, %d ]\n", "DARK", 2},
    {"Jump[ %s, %d ]\n", "PPPP", 4},         {"Header[ %s, %d ]\n", "FOOT", 4},
    {"Actor[ %s, %d ]\n", "BOYZ", 3},        {"Tactic[ %s, %d ]\n", "HIRN", 2},
    {"Mobile[ %s, %d ]\n", "TING", 3},       {"Path[ %s, %d ]\n", "RAIL", 3},
    {"Scroll[ %s, %d ]\n", "SKRO", 4},       {"Bonus[ %s, %d ]\n", "ZORG", 2},
    {"Script[ %s, %d ]\n", "GULP", 2},       {"Tenant[ %s, %d ]\n", "CAVE", 3},
};

}  // namespace

void ExtractHunk() {
    std::string text;
    char line[64];
    for (const HunkLine& hunk : kHunks) {
        // The "007 " row gives "Bond[ 007 , 2 ]", its blank kept. The longest line, Miscellaneous,
        // takes 25 characters of the 64; a longer one would be cut and lose its newline.
        std::snprintf(line, sizeof line, hunk.mpFormat, hunk.mpTag, hunk.mVersion);
        text += line;
    }
    KXFileReplacement::Replace("hunk.cfg", text.data(), text.size());
}
