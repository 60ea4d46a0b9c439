// A named argument of a function-like script type.
#ifndef VIRTUALMACHINE_SCFUNCTIONARG_H
#define VIRTUALMACHINE_SCFUNCTIONARG_H

#include <string>

#include "virtualmachine/SCType.h"

class SCFunctionArg {
public:
    bool operator==(const SCFunctionArg& other) const { return mstrName == other.mstrName && mType == other.mType; }

    std::string mstrName;
    SCType mType;
};

#endif
