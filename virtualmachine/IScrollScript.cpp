#include "virtualmachine/IScrollScript.h"

#include "virtualmachine/VMScriptHandlers.h"

using namespace VMHandlerName;

void IScrollScript::Initialize() { Invoke(kInitialize); }
int32_t IScrollScript::IsTaken(VMHandle character) { return Invoke(kIsTaken, {character}); }
void IScrollScript::Hourglass(int32_t value) { Invoke(kHourglass, {Word(value)}); }
