/*
 * Forwards an actor's events to its script by giving Invoke a handler name and the arguments, with
 * integers wrapped by Word. State changes share the FilterAIEvent handler, using event numbers 100
 * to 106.
 */
#include "virtualmachine/IActorScript.h"

#include "virtualmachine/VMScriptHandlers.h"


int32_t IActorScript::Initialize() { return Invoke(VMHandlerName::kInitialize); }
int32_t IActorScript::ActionChange(int32_t newAnimation, int32_t previousAnimation) {
    return Invoke(VMHandlerName::kActionChange, {Word(newAnimation), Word(previousAnimation)});
}
int32_t IActorScript::FilterAIEvent(VMHandle element, int32_t event) {
    return Invoke(VMHandlerName::kFilterAIEvent, {element, Word(event)});
}
void IActorScript::HandleEvent(VMHandle element, int32_t value) { Invoke(VMHandlerName::kHandleEvent, {element, Word(value)}); }
void IActorScript::ProcessMessage(int32_t message, int32_t first, int32_t second) {
    Invoke(VMHandlerName::kProcessMessage, {Word(message), Word(first), Word(second)});
}

// The ranges together yield each event from 0 to 52 exactly once: 9 to 35 become 8 to 34, 48 fills
// 35, and 37 to 45 become 39 to 47. Negative types also give -2.
int32_t IActorScript::GetEventOfStimulus(int32_t type) {
    if (type >= 0 && type <= 7) return type;
    if (type >= 9 && type <= 35) return type - 1;
    if (type == 36) return 36;
    if (type >= 37 && type <= 45) return type + 2;
    if (type == 46) return 37;
    if (type == 47) return 38;
    if (type == 48) return 35;
    if (type >= 49 && type <= 53) return type - 1;
    return -2;  // 8 ("EVENT-PC-SHOT-AT-ME"), 54 and above
}

int32_t IActorScript::FilterStateChange(VMHandle element, int32_t state) {
    constexpr int32_t kFirstStateEvent = 100;
    if (state < 0 || state > 6) return 0;
    return FilterAIEvent(element, kFirstStateEvent + state);
}
