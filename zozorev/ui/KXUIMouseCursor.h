// One animated cursor of the UI mouse: its drawing kind and its frames with their durations.
#pragma once

#include <cstdint>

#include "zozorev/core/KXArray.h"

struct KXUIMouseCursor {
    enum Kind : uint32_t { kPlain = 1, kShadow = 2 };  // in the low four bits of mulKind

    uint32_t mulKind = kPlain;
    uint16_t muwShadowKey = 0;    // the alpha-keying blit's key colour and level, shadow cursors only
    uint16_t muwShadowLevel = 0;
    KXArray<uint32_t> marrayFrames;     // surface handles
    KXArray<uint32_t> marrayDurations;  // refreshes each frame stays
};
