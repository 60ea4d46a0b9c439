// The command line of the program and the language folders of the file layer, both set up before
// any manager exists. The options fill gGlobalOptions (orrinvale/game/VLglobalOptions.h).
#pragma once

#include <cstdint>
#include <string>

// Examines the argument at the index: when it is one of the options (whole and case-sensitive),
// applies it, moves the index past it and its value and answers 1; otherwise answers 0 and leaves
// the index. "-SOUNDDEVICE" without a value after it is no option (0).
uint32_t EvaluateArg(char** arguments, uint32_t& index, uint32_t count);

// Every argument from the second on through EvaluateArg; the first one it refuses is named on
// standard error in one line ("Invalid arguments %s on command line", the argument as
// OneLine gives it) and the rest are ignored. Start-up goes on either way.
void ParseCommandLine(int argc, char** argv);

// The text as one printable line, for a diagnostic that quotes what the user gave: each control
// character (a line break, an escape) written as \xNN.
std::string OneLine(const std::string& text);

// The language folders, in the order the file layer looks into them: "1033" first, then the
// first folder of the language table that exists in the working folder.
extern const char* const gLanguageFolders[16];
void AddLanguageFolder();
