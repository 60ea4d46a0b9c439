#include "virtualmachine/IElementTargetScript.h"

#include "virtualmachine/VMScriptHandlers.h"

using namespace VMHandlerName;

int32_t IElementTargetScript::Initialize() { return Invoke(kInitialize); }
int32_t IElementTargetScript::ActivatedByApple(VMHandle element) { return Invoke(kActivatedByApple, {element}); }
int32_t IElementTargetScript::ActivatedByArrow(VMHandle element) { return Invoke(kActivatedByArrow, {element}); }
int32_t IElementTargetScript::ActivatedByHand(VMHandle element) { return Invoke(kActivatedByHand, {element}); }
int32_t IElementTargetScript::ActivatedByHeal(VMHandle element) { return Invoke(kActivatedByHeal, {element}); }
int32_t IElementTargetScript::ActivatedByLever(VMHandle element) { return Invoke(kActivatedByLever, {element}); }
int32_t IElementTargetScript::ActivatedByMoney(VMHandle element) { return Invoke(kActivatedByMoney, {element}); }
int32_t IElementTargetScript::ActivatedBySearch(VMHandle element) { return Invoke(kActivatedBySearch, {element}); }
int32_t IElementTargetScript::ActivatedByStone(VMHandle element) { return Invoke(kActivatedByStone, {element}); }
int32_t IElementTargetScript::ActivatedBySword(VMHandle element) { return Invoke(kActivatedBySword, {element}); }
int32_t IElementTargetScript::ActivatedByListenable(VMHandle character) {
    return Invoke(kActivatedByListenable, {character});
}

const char* IElementTargetScript::GetActivationHandler(int32_t command) {
    static const char* const kHandlers[] = {kActivatedByArrow, kActivatedBySword,  kActivatedByHand,
                                            kActivatedByLever, kActivatedBySearch, kActivatedByStone,
                                            kActivatedByApple, kActivatedByHeal,   kActivatedByMoney};
    constexpr int32_t kFirstCommand = 147;
    const int32_t index = command - kFirstCommand;
    return index >= 0 && index < 9 ? kHandlers[index] : nullptr;
}

int32_t IElementTargetScript::Activate(int32_t command, VMHandle element) {
    const char* handler = GetActivationHandler(command);
    return handler ? Invoke(handler, {element}) : 0;
}
