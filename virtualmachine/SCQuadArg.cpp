/*
 * Gives an operand's value as raw bits for the bytecode and as text for the listing, chosen by its
 * kind.
 */
#include "virtualmachine/SCQuadArg.h"

#include <cstring>

#include "virtualmachine/SCSymbol.h"

// The reference mark is copied now, while the index, storage and name are read through the pointer
// later. The symbol must therefore outlive the operand.
SCQuadArg::SCQuadArg(SCSymbol* symbol) : mlKind(kSymbol), mcReference(symbol ? symbol->mcReference : 0) {
    mValue.mpSymbol = symbol;
}

uint32_t SCQuadArg::GetBits() const {
    switch (mlKind) {
    case kInteger: return static_cast<uint32_t>(mValue.mlInteger);
    case kFloat: {
        uint32_t bits;
        // Copies the float's bits without converting the number: 1.0f gives 0x3F800000.
        std::memcpy(&bits, &mValue.mfFloat, sizeof bits);
        return bits;
    }
    // An undefined symbol, with index -1, gives 0xFFFFFFFF; a null one gives 0.
    case kSymbol: return mValue.mpSymbol ? static_cast<uint32_t>(mValue.mpSymbol->mlIndex) : 0;
    default: return 0;
    }
}

void SCQuadArg::Serialize(FILE* file) const {
    switch (mlKind) {
    case kSymbol: {
        const SCSymbol* symbol = mValue.mpSymbol;
        if (!symbol) return;
        const char* letter = "";
        switch (symbol->mlStorage) {
        case SCSymbol::kStatic: letter = "G"; break;
        case SCSymbol::kMember: letter = "H"; break;
        case SCSymbol::kParameter: case SCSymbol::kLocal: letter = "S"; break;
        case SCSymbol::kTemporary: letter = "T"; break;
        }
        // A member named hp prints as "H@hp", or as "H&@hp" when its reference is 1.
        const char* mark = mcReference == 1 ? "&@" : mcReference == -1 ? "*@" : "@";
        std::fprintf(file, "%s%s%s", letter, mark, symbol->mstrName.c_str());
        break;
    }
    case kInteger: std::fprintf(file, "%d", mValue.mlInteger); break;
    case kFloat: std::fprintf(file, "%f", static_cast<double>(mValue.mfFloat)); break;
    default: break;
    }
}
