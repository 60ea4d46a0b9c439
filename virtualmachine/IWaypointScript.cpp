/*
 * Forwards a waypoint's events to its script through Invoke and returns the answers unchanged.
 */
#include "virtualmachine/IWaypointScript.h"

#include "virtualmachine/VMScriptHandlers.h"


int32_t IWaypointScript::Initialize() { return Invoke(VMHandlerName::kInitialize); }
int32_t IWaypointScript::ReachPoint(VMHandle element) { return Invoke(VMHandlerName::kReachPoint, {element}); }
