/*
 * Forwards a zone's events to its script through Invoke, with the actor's handle on entry and
 * exit.
 */
#include "virtualmachine/IZoneScript.h"

#include "virtualmachine/VMScriptHandlers.h"


int32_t IZoneScript::Initialize() { return Invoke(VMHandlerName::kInitialize); }
int32_t IZoneScript::EnterZone(VMHandle actor) { return Invoke(VMHandlerName::kEnterZone, {actor}); }
int32_t IZoneScript::ExitZone(VMHandle actor) { return Invoke(VMHandlerName::kExitZone, {actor}); }
