/*
 * Forwards mission events to the engine's script object, handing Invoke a handler name and any
 * integers, wrapped by Word, in parameter order. Answers are returned unchanged, except that
 * ProcessMessage, Finalize and PostInitialize drop them.
 */
#include "virtualmachine/IEngineScript.h"

#include "virtualmachine/VMScriptHandlers.h"


int32_t IEngineScript::Initialize(int32_t value) { return Invoke(VMHandlerName::kInitialize, {Word(value)}); }
int32_t IEngineScript::Hourglass(int32_t seconds) { return Invoke(VMHandlerName::kHourglass, {Word(seconds)}); }
int32_t IEngineScript::CheckVictoryCondition(int32_t seconds) {
    return Invoke(VMHandlerName::kCheckVictoryCondition, {Word(seconds)});
}
int32_t IEngineScript::Briefing() { return Invoke(VMHandlerName::kBriefing); }
void IEngineScript::ProcessMessage(int32_t message, int32_t first, int32_t second) {
    Invoke(VMHandlerName::kProcessMessage, {Word(message), Word(first), Word(second)});
}
void IEngineScript::Finalize(int32_t outcome) { Invoke(VMHandlerName::kFinalize, {Word(outcome)}); }
void IEngineScript::PostInitialize() { Invoke(VMHandlerName::kPostInitialize); }
