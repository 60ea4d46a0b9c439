// A symbol of the script compiler: a named cell with its storage class and byte offset, or a
// function or native with its index.
#ifndef VIRTUALMACHINE_SCSYMBOL_H
#define VIRTUALMACHINE_SCSYMBOL_H

#include <cstdint>
#include <string>

class SCSymbol {
public:
    // Storage classes, and the symbol area each is encoded in.
    enum Storage : int32_t {
        kStatic = 2,     // area 00
        kMember = 3,     // area 01
        kParameter = 4,  // area 10
        kLocal = 5,      // area 10
        kTemporary = 6   // area 11
    };

    std::string mstrName;
    int32_t mlStorage = 0;
    int32_t mlOffset = 0;
    int8_t mcReference = 0;
    // For a function or a native: its entry or number; negative while it is not defined.
    int32_t mlIndex = -1;
};

#endif
