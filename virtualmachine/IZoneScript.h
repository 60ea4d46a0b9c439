// A script zone's handlers. The actor entering or leaving is passed as a handle.
#ifndef VIRTUALMACHINE_IZONESCRIPT_H
#define VIRTUALMACHINE_IZONESCRIPT_H

#include <cstdint>

#include "virtualmachine/VMHandle.h"
#include "virtualmachine/VMScriptInterface.h"

class IZoneScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    int32_t Initialize();
    int32_t EnterZone(VMHandle actor);
    int32_t ExitZone(VMHandle actor);
};

#endif
