// The record of one running script function: the parameters its caller pushed, the slot its
// callees return into, where to go on when it returns, and its locals and temporaries.
#ifndef VIRTUALMACHINE_VMACTIVATIONRECORD_H
#define VIRTUALMACHINE_VMACTIVATIONRECORD_H

#include <cstdint>

#include "virtualmachine/VMArray.h"

struct VMActivationRecord {
    // The return address of the outermost record of a call from the game.
    static constexpr uint32_t kReturnToGame = 0xFFFFFFFFu;

    VMArray mParameters;
    int32_t mlReturnSlot = 0;
    uint32_t mulReturnAddress = kReturnToGame;
    VMArray mLocals;       // symbol area 10
    VMArray mTemporaries;  // symbol area 11
};

#endif
