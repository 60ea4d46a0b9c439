/*
 * Counts the calls of natives that have no game side yet and looks names up in the pending list.
 */
#include "orrinvale/script/VLScriptPending.h"

#include "zozorev/core/KXError.h"

void VLScriptPending::Call(const char* name) {
    // A new name starts at 0, so just its first call since a reset is reported.
    if (mmapCalls[name]++ == 0) {
        KXError(false, "orrinvale/VLScript", __LINE__, "Script Error: the native %s is not available yet.", name);
    }
}

bool VLScriptPending::IsPending(const std::string& name) {
    static const char* const kPending[] = {
#define SCRIPT_PENDING(name) #name,
#include "orrinvale/script/VLScriptPending.def"
#undef SCRIPT_PENDING
    };
    for (const char* pending : kPending) {
        if (name == pending) {
            return true;
        }
    }
    return false;
}
