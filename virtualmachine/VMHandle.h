// A game object as a script value: a 32-bit handle that VMHandleRegistry resolves; 0 is none.
#ifndef VIRTUALMACHINE_VMHANDLE_H
#define VIRTUALMACHINE_VMHANDLE_H

#include <cstdint>

using VMHandle = uint32_t;

#endif
