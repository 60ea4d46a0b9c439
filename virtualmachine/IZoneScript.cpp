#include "virtualmachine/IZoneScript.h"

#include "virtualmachine/VMScriptHandlers.h"

using namespace VMHandlerName;

int32_t IZoneScript::Initialize() { return Invoke(kInitialize); }
int32_t IZoneScript::EnterZone(VMHandle actor) { return Invoke(kEnterZone, {actor}); }
int32_t IZoneScript::ExitZone(VMHandle actor) { return Invoke(kExitZone, {actor}); }
