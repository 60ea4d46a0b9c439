// The mission's handlers, called on the engine's script object (class "StartUp").
#ifndef VIRTUALMACHINE_IENGINESCRIPT_H
#define VIRTUALMACHINE_IENGINESCRIPT_H

#include <cstdint>

#include "virtualmachine/VMScriptInterface.h"

// Adds no fields and inherits its constructors, so it is built just as VMScriptInterface is. The
// methods returning void give the caller no view of the script's answer.
class IEngineScript : public VMScriptInterface {
public:
    using VMScriptInterface::VMScriptInterface;

    int32_t Initialize(int32_t value);
    int32_t Hourglass(int32_t seconds);
    int32_t CheckVictoryCondition(int32_t seconds);
    int32_t Briefing();
    void ProcessMessage(int32_t message, int32_t first, int32_t second);
    void Finalize(int32_t outcome);
    void PostInitialize();
};

#endif
