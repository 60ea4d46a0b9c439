// A target's handlers. The element acting on the target is passed as a handle.
#ifndef VIRTUALMACHINE_IELEMENTTARGETSCRIPT_H
#define VIRTUALMACHINE_IELEMENTTARGETSCRIPT_H

#include <cstdint>

#include "virtualmachine/VMHandle.h"
#include "virtualmachine/VMScriptInterface.h"

class IElementTargetScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    int32_t Initialize();
    int32_t ActivatedByApple(VMHandle element);
    int32_t ActivatedByArrow(VMHandle element);
    int32_t ActivatedByHand(VMHandle element);
    int32_t ActivatedByHeal(VMHandle element);
    int32_t ActivatedByLever(VMHandle element);
    int32_t ActivatedByMoney(VMHandle element);
    int32_t ActivatedBySearch(VMHandle element);
    int32_t ActivatedByStone(VMHandle element);
    int32_t ActivatedBySword(VMHandle element);
    int32_t ActivatedByListenable(VMHandle character);

    // The activation commands 147 to 155 and their handlers: 147 arrow, 148 sword, 149 hand,
    // 150 lever, 151 search, 152 stone, 153 apple, 154 heal, 155 money. Null for other commands.
    static const char* GetActivationHandler(int32_t command);
    // Calls the handler of an activation command; 0, with no call, for another command.
    int32_t Activate(int32_t command, VMHandle element);
};

#endif
