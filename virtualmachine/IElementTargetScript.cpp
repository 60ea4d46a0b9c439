/*
 * Forwards what is done to a target to the script handler for that act. A caller can use the
 * method for the act directly, or pass a command number to Activate, which finds the handler name
 * through GetActivationHandler. Both ways end in Invoke with the acting element's handle as the
 * only argument.
 */
#include "virtualmachine/IElementTargetScript.h"

#include "virtualmachine/VMScriptHandlers.h"


int32_t IElementTargetScript::Initialize() { return Invoke(VMHandlerName::kInitialize); }
int32_t IElementTargetScript::ActivatedByApple(VMHandle element) { return Invoke(VMHandlerName::kActivatedByApple, {element}); }
int32_t IElementTargetScript::ActivatedByArrow(VMHandle element) { return Invoke(VMHandlerName::kActivatedByArrow, {element}); }
int32_t IElementTargetScript::ActivatedByHand(VMHandle element) { return Invoke(VMHandlerName::kActivatedByHand, {element}); }
int32_t IElementTargetScript::ActivatedByHeal(VMHandle element) { return Invoke(VMHandlerName::kActivatedByHeal, {element}); }
int32_t IElementTargetScript::ActivatedByLever(VMHandle element) { return Invoke(VMHandlerName::kActivatedByLever, {element}); }
int32_t IElementTargetScript::ActivatedByMoney(VMHandle element) { return Invoke(VMHandlerName::kActivatedByMoney, {element}); }
int32_t IElementTargetScript::ActivatedBySearch(VMHandle element) { return Invoke(VMHandlerName::kActivatedBySearch, {element}); }
int32_t IElementTargetScript::ActivatedByStone(VMHandle element) { return Invoke(VMHandlerName::kActivatedByStone, {element}); }
int32_t IElementTargetScript::ActivatedBySword(VMHandle element) { return Invoke(VMHandlerName::kActivatedBySword, {element}); }
// This handler has no command number in the table below, so Activate cannot reach it.
int32_t IElementTargetScript::ActivatedByListenable(VMHandle character) {
    return Invoke(VMHandlerName::kActivatedByListenable, {character});
}

const char* IElementTargetScript::GetActivationHandler(int32_t command) {
    // The order is that of the command numbers, since the index is the command minus 147: command
    // 150 gives index 3, the lever. A new entry also needs the bound 9 below raised.
    static const char* const kHandlers[] = {VMHandlerName::kActivatedByArrow, VMHandlerName::kActivatedBySword,  VMHandlerName::kActivatedByHand,
                                            VMHandlerName::kActivatedByLever, VMHandlerName::kActivatedBySearch, VMHandlerName::kActivatedByStone,
                                            VMHandlerName::kActivatedByApple, VMHandlerName::kActivatedByHeal,   VMHandlerName::kActivatedByMoney};
    constexpr int32_t kFirstCommand = 147;
    const int32_t index = command - kFirstCommand;
    return index >= 0 && index < 9 ? kHandlers[index] : nullptr;
}

// The null test keeps a missing handler name from reaching Invoke. A handler that answers 0 looks
// the same as an unknown command; GetActivationHandler tells them apart.
int32_t IElementTargetScript::Activate(int32_t command, VMHandle element) {
    const char* handler = GetActivationHandler(command);
    return handler ? Invoke(handler, {element}) : 0;
}
