/*
 * Compiles one key set of a text into a binary preset. ReadSet checks the lines and collects key
 * symbols, with FindKey turning each name into a symbol through the game's own scan-code table.
 * BuildFromText then puts the symbols into a VLKeyConfig, converts them back to scan codes and
 * serialises it. Nothing is opened for writing until the whole set has passed its checks.
 */
#include "tools/keyset/KeySetManifest.h"

#include <SDL.h>

#include <iostream>

#include "orrinvale/engine/VLKeyConfig.h"
#include "orrinvale/game/ConvertKeys.h"
#include "tools/ManifestText.h"
#include "zozorev/core/KXFile.h"

namespace {

// Kept apart from 0, which is the valid answer for "none".
constexpr uint16_t kNoKey = 0xFFFF;

// The translator's fixed keys: Escape, Print, the back-quote, Tab.
bool IsFixedKey(uint16_t symbol) {
    return symbol == SDLK_ESCAPE || symbol == SDLK_PRINT || symbol == SDLK_BACKQUOTE || symbol == SDLK_TAB;
}

}  // namespace

uint16_t KeySetManifest::FindKey(const std::string& name) {
    if (name == "none") return 0;
    // The counter is wider than a byte so that it can reach 256 and end the loop. ConvertKeys
    // overwrites the scan code with its symbol, and 0 there is passed over as a code without a
    // key.
    for (uint16_t scanCode = 1; scanCode < 256; ++scanCode) {
        uint16_t symbol = scanCode;
        ConvertKeys(&symbol, 1);
        if (symbol != 0 && name == SDL_GetKeyName(static_cast<SDLKey>(symbol))) return symbol;
    }
    // The fixed keys are still found by name, so that ReadSet can refuse them as the translator's
    // own instead of calling them unknown.
    for (uint16_t symbol : {uint16_t{SDLK_ESCAPE}, uint16_t{SDLK_PRINT}, uint16_t{SDLK_BACKQUOTE}, uint16_t{SDLK_TAB}}) {
        if (name == SDL_GetKeyName(static_cast<SDLKey>(symbol))) return symbol;
    }
    return kNoKey;
}

bool KeySetManifest::ReadSet(const std::string& text, uint16_t set, Keys& keys, std::string& error) {
    if (set != 1 && set != 2) {
        error = "a key set is 1 or 2";
        return false;
    }
    keys.fill(0);
    std::array<bool, 29> given{};
    bool bFound = false;
    bool bInSet = false;
    const auto record = [&](const std::vector<std::string>& words) {
        if (words[0] == "set") {
            ManifestRequire(words.size() == 2, "a set line is: set <1 or 2>");
            const auto number = static_cast<uint16_t>(ParseManifestInteger(words[1], 1, 2));
            // Lines of the other set, or before the first set line, are checked for form and key
            // name but not stored.
            bInSet = number == set;
            ManifestRequire(!(bInSet && bFound), "key set " + words[1] + " is given twice");
            bFound = bFound || bInSet;
            return;
        }
        ManifestRequire(words.size() == 2, "a key line is: <index> <key name>");
        const auto index = static_cast<size_t>(ParseManifestInteger(words[0], 0, 28));
        const uint16_t symbol = FindKey(words[1]);
        ManifestRequire(symbol != kNoKey, "no key is named '" + words[1] + "'");
        ManifestRequire(!IsFixedKey(symbol), "'" + words[1] + "' is the translator's own key");
        if (!bInSet) return;
        ManifestRequire(!given[index], "index " + words[0] + " is given twice");
        // Index 28 and unbound entries are exempt: "5 a" then "9 a" fails, while "5 a" then "28 a"
        // passes.
        for (size_t other = 0; other < 28 && index < 28 && symbol != 0; ++other) {
            ManifestRequire(!(given[other] && keys[other] == symbol), "'" + words[1] + "' is bound twice");
        }
        given[index] = true;
        keys[index] = symbol;
    };
    // These checks need the whole text: a missing set or index shows only after the last line.
    const auto finish = [&]() {
        ManifestRequire(bFound, "there is no key set " + std::to_string(set));
        for (size_t index = 0; index < given.size(); ++index) {
            ManifestRequire(given[index], "key set " + std::to_string(set) + " lacks index " + std::to_string(index));
        }
    };
    return ForEachManifestLine(text, record, error, finish);
}

bool KeySetManifest::Build(const std::string& textPath, uint16_t set, const std::string& outputPath,
                           std::string& error) {
    std::string text, folder;
    return ReadManifestFile(textPath, text, folder, error) && BuildFromText(text, set, outputPath, error);
}

bool KeySetManifest::BuildFromText(const std::string& text, uint16_t set, const std::string& outputPath,
                                   std::string& error) {
    Keys keys;
    if (!ReadSet(text, set, keys, error)) return false;
    bool bWritten = false;
    {
        // The block ends the file object's life before Delete is called on the same path.
        KXFile file;
        if (file.Open(outputPath, KXFile::ModeWrite) != KXFile::NoError) {
            error = "cannot write '" + outputPath + "'";
            return false;
        }
        VLKeyConfig preset(keys.data(), static_cast<uint16_t>(set + 1));
        // Converted in place, so this must come after the constructor and before Serialize.
        ConvertKeysToScanCodes(preset.GetKeys(), VLKeyConfig::StoredKeyCount);
        bWritten = preset.Serialize(file);
        if (!bWritten) error = "cannot write '" + outputPath + "'";
    }
    if (!bWritten) KXFile::Delete(outputPath);
    return bWritten;
}

int KeySetManifestMain(int argc, char** argv) {
    if (argc != 4 || (std::string(argv[3]) != "1" && std::string(argv[3]) != "2")) {
        std::cerr << "usage: keysetmake <output> <key sets> <1 or 2>\n";
        return 2;
    }
    std::string error;
    // The usage check has limited the argument to "1" or "2", so subtracting '0' gives the set
    // number.
    if (!KeySetManifest::Build(argv[2], static_cast<uint16_t>(argv[3][0] - '0'), argv[1], error)) {
        std::cerr << "keysetmake: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
