// The static area shared by every script object (symbol area 00). Nothing gives it a size, so
// it stays empty and a symbol naming it has no cell.
#ifndef VIRTUALMACHINE_VMSTATICAREA_H
#define VIRTUALMACHINE_VMSTATICAREA_H

#include "virtualmachine/VMArray.h"

class VMStaticArea : public VMArray {};

#endif
