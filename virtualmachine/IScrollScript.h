// A scroll's handlers. The character taking the scroll is passed as a handle.
#ifndef VIRTUALMACHINE_ISCROLLSCRIPT_H
#define VIRTUALMACHINE_ISCROLLSCRIPT_H

#include <cstdint>

#include "virtualmachine/VMHandle.h"
#include "virtualmachine/VMScriptInterface.h"

class IScrollScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    void Initialize();
    int32_t IsTaken(VMHandle character);
    void Hourglass(int32_t value);
};

#endif
