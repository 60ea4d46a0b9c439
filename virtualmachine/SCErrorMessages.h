// The script compiler's message table: errors (level 0) and warnings (levels 1 and 2).
#ifndef VIRTUALMACHINE_SCERRORMESSAGES_H
#define VIRTUALMACHINE_SCERRORMESSAGES_H

#include <cstdint>

class SCErrorMessages {
public:
    static constexpr int kCount = 31;

    // Message i, or null when i is outside the table or the message's level is above the
    // warning level.
    static const char* Get(int i);

    static int32_t mslWarningLevel;
};

#endif
