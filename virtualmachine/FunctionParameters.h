// A parameter of a script function, as the compiler knows it. No bytecode file holds one.
#ifndef VIRTUALMACHINE_FUNCTIONPARAMETERS_H
#define VIRTUALMACHINE_FUNCTIONPARAMETERS_H

#include <cstdint>
#include <string>

#include "virtualmachine/SCType.h"

class SCStream;

class FunctionParameters {
public:
    // The type, then the name after a 4-byte length unless the type is void.
    int32_t Serialize(SCStream& stream);

    SCType mType;
    std::string mstrName;
};

#endif
