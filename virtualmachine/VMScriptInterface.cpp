#include "virtualmachine/VMScriptInterface.h"

#include "virtualmachine/VMCore.h"
#include "zozorev/core/KXError.h"

int32_t VMScriptInterface::Invoke(std::string_view handler, std::initializer_list<uint32_t> arguments) {
    if (!mpScript) {
        KXError(false, "orrinvale/virtualmachine/VMScriptInterface", __LINE__,
                "Cannot call %.*s: the thing has no script object.\n", static_cast<int>(handler.size()),
                handler.data());
        return 0;
    }
    for (uint32_t argument : arguments) {
        mpScript->PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
    }
    // A handler the bound class lacks answers 0, never the result of an earlier call: a stale 1
    // from "Hourglass" must not read as a won mission from "CheckVictoryCondition".
    if (!mpScript->Call(handler)) return 0;
    int32_t result;
    mpScript->GetReturnValue(result);
    return result;
}
