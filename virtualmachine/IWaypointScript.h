// A waypoint's handlers. The element reaching the waypoint is passed as a handle.
#ifndef VIRTUALMACHINE_IWAYPOINTSCRIPT_H
#define VIRTUALMACHINE_IWAYPOINTSCRIPT_H

#include <cstdint>

#include "virtualmachine/VMHandle.h"
#include "virtualmachine/VMScriptInterface.h"

class IWaypointScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    int32_t Initialize();
    int32_t ReachPoint(VMHandle element);
};

#endif
