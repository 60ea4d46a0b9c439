// A class of a bytecode file: its name, its members, its functions and its instructions.
#ifndef VIRTUALMACHINE_CLASSINFORMATIONS_H
#define VIRTUALMACHINE_CLASSINFORMATIONS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "virtualmachine/FunctionInformations.h"
#include "virtualmachine/MemberVariable.h"
#include "virtualmachine/SCQuad.h"
#include "virtualmachine/VMQuad.h"

class SCStream;

class ClassInformations {
public:
    // The most member data or locals a class may ask for: more than any symbol can address.
    static constexpr uint32_t kMaxAreaSize = 0x10000;

    virtual ~ClassInformations() = default;

    // One class record in the stream's direction. Reading checks every count, length, size and
    // opcode as it goes: a stream fault leaves the stream failed for the caller to report; an
    // opcode above 47 is reported fatally here. Writing takes the counts from the lists and the
    // instructions from the compiler's list, or from the run-time array when that list is empty.
    int32_t Serialize(SCStream& stream);

    std::string mstrFirstString;  // kept with the class, never read by the run time
    std::string mstrName;
    uint32_t mulMemberDataSize = 0;
    std::vector<std::unique_ptr<MemberVariable>> mlistMembers;
    std::vector<std::unique_ptr<FunctionInformations>> mlistFunctions;
    std::vector<SCQuad> mlistSCQuads;  // compiler side; empty after loading
    std::vector<VMQuad> marrayQuads;   // the run-time instructions, by index
    std::vector<std::string> mlistStrings;

private:
    void SerializeQuads(SCStream& stream);
};

#endif
