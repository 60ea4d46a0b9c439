#include "virtualmachine/IEngineScript.h"

#include "virtualmachine/VMScriptHandlers.h"

using namespace VMHandlerName;

int32_t IEngineScript::Initialize(int32_t value) { return Invoke(kInitialize, {Word(value)}); }
int32_t IEngineScript::Hourglass(int32_t seconds) { return Invoke(kHourglass, {Word(seconds)}); }
int32_t IEngineScript::CheckVictoryCondition(int32_t seconds) {
    return Invoke(kCheckVictoryCondition, {Word(seconds)});
}
int32_t IEngineScript::Briefing() { return Invoke(kBriefing); }
void IEngineScript::ProcessMessage(int32_t message, int32_t first, int32_t second) {
    Invoke(kProcessMessage, {Word(message), Word(first), Word(second)});
}
void IEngineScript::Finalize(int32_t outcome) { Invoke(kFinalize, {Word(outcome)}); }
void IEngineScript::PostInitialize() { Invoke(kPostInitialize); }
