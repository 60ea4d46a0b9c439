// The console's tests: its lines recorded, a fresh console over a world's engine, and helpers that
// type lines into it as the game object hands it characters.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/game/VLConsole.h"
#include "orrinvale/game/VLglobalOptions.h"

namespace consoletest {

// Every line, edit line and show of the console, in order.
class RecordingOutput : public VLConsoleOutput {
public:
    void Print(const std::string& line) override { mvecLines.push_back(line); }
    void PrintEx(const std::string& line) override { mvecLines.push_back(line); }
    void EditLine(uint16_t cursor, const std::string& line) override {
        mstrEditLine = line;
        muwCursor = cursor;
        ++mulEditLines;
    }
    void Show(bool show) override { mvecShows.push_back(show); }
    void Clear() override {
        mvecLines.clear();
        ++mulClears;
    }
    std::vector<std::string> mvecLines;
    std::vector<bool> mvecShows;
    std::string mstrEditLine;
    uint16_t muwCursor = 0;
    uint32_t mulEditLines = 0;
    uint32_t mulClears = 0;
};

// The output installed and no console for the length of a test; the console deleted at its end.
class ConsoleScope {
public:
    ConsoleScope() {
        VLConsole::DeleteInstance();
        VLConsole::mpOutput = &mOutput;
        mSavedConfiguration = gGlobalOptions.mstrConfigurationPath;
        gGlobalOptions.mstrConfigurationPath = "Data/Configuration";
    }
    ~ConsoleScope() {
        VLConsole::DeleteInstance();
        VLConsole::mpOutput = nullptr;
        VLConsole::mpHardware = nullptr;
        gGlobalOptions.mstrConfigurationPath = mSavedConfiguration;
    }
    RecordingOutput mOutput;
    std::string mSavedConfiguration;
};

// Types the text character by character; true while the console stays open.
inline bool Type(VLConsole& console, const std::string& text) {
    bool open = true;
    for (char c : text) open = console.HandleCharacter(static_cast<uint8_t>(c));
    return open;
}
// Types the line and Enter; whether the console stays open.
inline bool Enter(VLConsole& console, const std::string& line) {
    Type(console, line);
    return console.HandleCharacter(13);
}
// The console unlocked with the default word.
inline void Unlock(VLConsole& console) { Enter(console, VLConsole::kDefaultUnlockWord); }

}  // namespace consoletest
