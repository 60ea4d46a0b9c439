// The compiler's instruction: an opcode and three operands. The bytecode writer turns each into
// a run-time instruction (VMQuad) by the opcode's operand layout.
#ifndef VIRTUALMACHINE_SCQUAD_H
#define VIRTUALMACHINE_SCQUAD_H

#include <cstdint>
#include <cstdio>

#include "virtualmachine/SCQuadArg.h"

struct VMQuad;

class SCQuad {
public:
    SCQuad() = default;
    SCQuad(uint8_t opcode, SCQuadArg first = SCQuadArg(), SCQuadArg second = SCQuadArg(), SCQuadArg third = SCQuadArg())
        : mucOpcode(opcode), mArg{first, second, third} {}

    // Converts one instruction; false for an opcode above 47.
    static bool InitializeVMQuadWithSCQuad(SCQuad& quad, VMQuad& out);
    // The symbol of an operand: its offset with the area bits of its storage class.
    static bool InitializeVMQuadSymbolWithSCQuadArg(uint16_t& out, SCQuadArg& arg);

    // Writing with `binary` writes the 9-byte instruction record; without it, a listing line.
    // Reading is not supported and answers 0. Returns the items written.
    int32_t Serialize(FILE* file, bool writing, bool binary);

    uint8_t mucOpcode = 0;
    SCQuadArg mArg[3];
};

#endif
