// Writes the factory key-set presets ("keyset1.cfg", "keyset2.cfg") from a text of key names:
//
//   # a comment runs to the end of the line
//   set <1 or 2>              starts a key set
//   <index 0..28> <key name>  the key of a command index, named as SDL 1.2 names it ("up",
//                             "left shift", "[+]", "f1", "a" ...; quote names with blanks), or
//                             "none" for an unbound entry
//
// Each set gives every index from 0 to 28 once. A key must be one that the game's scan-code
// table knows; Escape, Print, the back-quote and Tab are the translator's own keys and stay
// unbound; two commands (0 to 27) never share a key. The preset is written through the game's own
// key configuration, its symbols converted back to scan codes, with the preset number
// set + 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class KeySetManifest {
public:
    KeySetManifest() = delete;

    using Keys = std::array<uint16_t, 29>;

    // The key symbols of the text's set (1 or 2). False with the reason, which names the line.
    static bool ReadSet(const std::string& text, uint16_t set, Keys& keys, std::string& error);
    // Writes the preset of the set that the text file describes. False with the reason; a partly
    // written file is removed.
    static bool Build(const std::string& textPath, uint16_t set, const std::string& outputPath, std::string& error);
    static bool BuildFromText(const std::string& text, uint16_t set, const std::string& outputPath,
                              std::string& error);
    // The key symbol SDL names so among the keys of the scan-code table; 0 for "none"; 0xFFFF
    // when there is none.
    static uint16_t FindKey(const std::string& name);
};

// keysetmake <output> <key sets> <set>: the command line of Build. 0 when written, 1 when the text
// fails (the reason goes to the error stream), 2 for a wrong command line.
int KeySetManifestMain(int argc, char** argv);
