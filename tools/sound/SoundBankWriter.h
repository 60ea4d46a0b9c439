// Writes the sound engine's banks: the "FXBK" effect and menu banks, and the "NEUF" exclamation
// files (layouts at the top of orrinvale/sound/VLSoundCache.h). The fields the game skips are
// written as zeros; a bank's count is its records plus the samples inside its groups, which both
// readers' counters reach at the last record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SoundBankRecord {
    // 0 material group, 1 random group, 2 single sample; any other kind is a bare record.
    uint32_t mulKind = 2;
    uint32_t mulId = 0;
    uint16_t muwSilentSlots = 0;
    std::vector<std::string> mvecSamples;
};

struct SoundBankContents {
    std::string mstrPath;
    std::vector<SoundBankRecord> mvecRecords;
};

struct ExclamationFileContents {
    std::string mstrPath;
    // The resource id of the table of sample names.
    uint32_t mulCollection = 0;
    // Per exclamation, its variants: indices into the table.
    std::vector<std::vector<uint32_t>> mvecExclamations;
};

class SoundBankWriter {
public:
    SoundBankWriter() = delete;

    // False with the reason when the file cannot be written (a partly written file is removed).
    static bool WriteBank(const std::string& path, const SoundBankContents& bank, std::string& error);
    static bool WriteExclamations(const std::string& path, const ExclamationFileContents& file, std::string& error);
    // The count a bank's header holds.
    static uint32_t CountOf(const SoundBankContents& bank);
};
