// An operand of a compiler instruction: a symbol, an integer or a float.
#ifndef VIRTUALMACHINE_SCQUADARG_H
#define VIRTUALMACHINE_SCQUADARG_H

#include <cstdint>
#include <cstdio>

class SCSymbol;

class SCQuadArg {
public:
    enum Kind : int32_t { kUndefined = 0, kSymbol = 1, kInteger = 2, kFloat = 3 };

    SCQuadArg() = default;
    explicit SCQuadArg(SCSymbol* symbol);
    explicit SCQuadArg(int32_t value) : mlKind(kInteger) { mValue.mlInteger = value; }
    explicit SCQuadArg(float value) : mlKind(kFloat) { mValue.mfFloat = value; }

    // The operand's 32-bit value: an integer, a float's bits, or a symbol's index.
    uint32_t GetBits() const;
    // Prints the operand for a listing: a symbol as its storage letter, reference mark and name,
    // an integer with "%d", a float with "%f".
    void Serialize(FILE* file) const;

    int32_t mlKind = kUndefined;
    union {
        SCSymbol* mpSymbol;
        int32_t mlInteger;
        float mfFloat;
    } mValue = {nullptr};
    int8_t mcReference = 0;
};

#endif
