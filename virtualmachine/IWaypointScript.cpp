#include "virtualmachine/IWaypointScript.h"

#include "virtualmachine/VMScriptHandlers.h"

using namespace VMHandlerName;

int32_t IWaypointScript::Initialize() { return Invoke(kInitialize); }
int32_t IWaypointScript::ReachPoint(VMHandle element) { return Invoke(kReachPoint, {element}); }
