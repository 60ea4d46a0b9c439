// A member variable of a script class: its type, its name and the byte offset of its value in
// an object's member data.
#ifndef VIRTUALMACHINE_MEMBERVARIABLE_H
#define VIRTUALMACHINE_MEMBERVARIABLE_H

#include <cstdint>
#include <string>

#include "virtualmachine/SCType.h"

class SCStream;

class MemberVariable {
public:
    // Names in a bytecode file are at most this long.
    static constexpr uint32_t kMaxNameLength = 255;

    // The type, then the name after a 4-byte length, then the offset.
    int32_t Serialize(SCStream& stream);

    SCType mType;
    std::string mstrName;
    int32_t mlOffset = 0;
};

#endif
