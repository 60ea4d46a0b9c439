// An actor's handlers. Elements are passed as handles (VMHandleRegistry).
#ifndef VIRTUALMACHINE_IACTORSCRIPT_H
#define VIRTUALMACHINE_IACTORSCRIPT_H

#include <cstdint>

#include "virtualmachine/VMHandle.h"
#include "virtualmachine/VMScriptInterface.h"

class IActorScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    int32_t Initialize();
    int32_t ActionChange(int32_t newAnimation, int32_t previousAnimation);
    int32_t FilterAIEvent(VMHandle element, int32_t event);
    void HandleEvent(VMHandle element, int32_t value);
    void ProcessMessage(int32_t message, int32_t first, int32_t second);

    // The event number "FilterAIEvent" receives for a brain's stimulus type.
    static int32_t GetEventOfStimulus(int32_t stimulusType);
    // "FilterAIEvent" for a brain's change to a state 0 to 6 (event 100 + state); other states
    // make no call and answer 0.
    int32_t FilterStateChange(VMHandle element, int32_t state);
};

#endif
