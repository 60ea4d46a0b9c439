/*
 * Forwards a scroll's events to its script through Invoke; only IsTaken returns the answer, the
 * others drop it.
 */
#include "virtualmachine/IScrollScript.h"

#include "virtualmachine/VMScriptHandlers.h"


void IScrollScript::Initialize() { Invoke(VMHandlerName::kInitialize); }
int32_t IScrollScript::IsTaken(VMHandle character) { return Invoke(VMHandlerName::kIsTaken, {character}); }
void IScrollScript::Hourglass(int32_t value) { Invoke(VMHandlerName::kHourglass, {Word(value)}); }
