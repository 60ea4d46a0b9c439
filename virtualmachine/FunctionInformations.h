// A function of a script class: its name and six words, of which the run time reads the entry
// (the index of its first instruction) and the size of the locals that a call by name gets.
#ifndef VIRTUALMACHINE_FUNCTIONINFORMATIONS_H
#define VIRTUALMACHINE_FUNCTIONINFORMATIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "virtualmachine/FunctionParameters.h"

class SCStream;

class FunctionInformations {
public:
    static constexpr int kWordCount = 6;
    static constexpr int kEntryWord = 0;
    static constexpr int kLocalsSizeWord = 4;

    virtual ~FunctionInformations() = default;

    uint32_t GetEntry() const { return mulWord[kEntryWord]; }
    uint32_t GetLocalsSize() const { return mulWord[kLocalsSizeWord]; }

    // The name after a 4-byte length, then the six words.
    int32_t Serialize(SCStream& stream);

    std::string mstrName;
    uint32_t mulWord[kWordCount] = {};
    std::vector<FunctionParameters> mlistParameters;  // compiler side; empty after loading
};

#endif
