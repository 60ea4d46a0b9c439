// The text descriptions of the game's sounds, effect banks and exclamation files, one record per
// line (words, quotes and comments as in every manifest, tools/ManifestText.h). Paths are relative
// to the output folder, with "/" between folders and never "..".
//
//   sound <path> <rate> <bits 8|16> <channels 1|2> <milliseconds>   a WAV file, silent until the
//                                                 voice lines under it add their sounds:
//     tone|square|saw <hz> <amplitude> [options]    a wave
//     noise <seed> <amplitude> [smooth <0..0.999>] [options]   white noise, smoothed into a rumble
//     level <amplitude> [options]                   a constant level
//   options: to <hz> (a glide to that pitch), at <ms> (the start), for <ms> (the span; to the end
//   of the sound without it), attack <ms>, release <ms> (linear rise and fall), pan <-1..1>
//
//   bank <path>                                   an effect or menu bank ("FXBK"), whose records
//                                                 are the lines under it:
//     material <id> <sample>...                     kind 0: one sample per ground material
//     random <id> <silent slots> <sample>...        kind 1: any sample, or one of the silent slots
//     single <id> <sample>                          kind 2
//     other <kind> <id>                             a bare record of another kind
//
//   exclamations <collection> <count> <path>...   exclamation files ("NEUF") of `count`
//                                                 exclamations over the sample-name table of
//                                                 that resource id, each without variants until:
//     variants <first>[-<last>] <index>...          the variants of those exclamations
#pragma once

#include <string>
#include <vector>

#include "tools/sound/SoundBankWriter.h"
#include "tools/sound/SoundSynthesiser.h"

struct SoundDescription {
    std::vector<SoundRecipe> mvecSounds;
    std::vector<SoundBankContents> mvecBanks;
    std::vector<ExclamationFileContents> mvecExclamations;

    // Adds the records of the text. False with "line N: reason".
    bool Read(const std::string& text, std::string& error);
    bool ReadFile(const std::string& path, std::string& error);
    // Writes every file below the folder, making the folders on the way. False with the reason.
    bool Write(const std::string& folder, std::string& error) const;
};

// soundmake <output folder> <description>...: reads the descriptions in order and writes every
// file they describe. 0 when written, 1 when a description or a file fails (the reason goes to the
// error stream), 2 for a wrong command line.
int SoundMakeMain(int argc, char** argv);
