/*
 * Pops a native's arguments, or reports the shortage and answers false.
 */
#include "orrinvale/script/VLNativeCall.h"

#include "zozorev/core/KXError.h"

bool VLNativeCall::Take(VMNativeStack& stack, uint32_t* words, int32_t count, const char* name) {
    if (stack.Pop(words, count)) {
        return true;
    }
    // The top counts bytes, so 8 prints as 2 arguments.
    KXError(false, "orrinvale/VLScript", __LINE__, "Script Error: %s takes %d arguments, only %d were pushed.", name,
            count, stack.GetTop() / 4);
    return false;
}
