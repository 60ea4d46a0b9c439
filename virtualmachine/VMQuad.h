// The run-time instruction of the script machine: an opcode and an 8-byte operand block.
//
// The operand block is read by the opcode's layout: 16-bit symbols in the first, second and
// third places (bytes 0-1, 2-3, 4-5 of the block), a 32-bit index in the first place (bytes 0-3)
// or a symbol in the first place and a 32-bit value in the third and fourth (bytes 4-7).
// Operands are held in host order; bytes a layout does not use are carried untouched.
#ifndef VIRTUALMACHINE_VMQUAD_H
#define VIRTUALMACHINE_VMQUAD_H

#include <cstdint>
#include <cstring>

enum VMOpcode : uint8_t {
    kOpEmpty,
    kOpNop,
    kOpParam,
    kOpBeginFunction,
    kOpEndFunction,
    kOpCall,
    kOpReturn,
    kOpReturnVal,
    kOpGetParam,
    kOpSetParam,
    kOpGetReturn,
    kOpNativeParam,
    kOpNativeCall,
    kOpNativeGetReturn,
    kOpGoto,
    kOpIfNotZeroGoto,
    kOpIfZeroGoto,
    kOpAffect0Integer,
    kOpAffect0Float,
    kOpAffect0ConstantInteger,
    kOpAffect0ConstantFloat,
    kOpAffect1MinusInteger,
    kOpAffect1MinusFloat,
    kOpAffect1CastToInteger,
    kOpAffect1CastToFloat,
    kOpAffect2IntegerAdd,
    kOpAffect2IntegerSub,
    kOpAffect2IntegerMult,
    kOpAffect2IntegerDiv,
    kOpAffect2IntegerArithmeticOr,
    kOpAffect2IntegerArithmeticAnd,
    kOpAffect2IntegerArithmeticXor,
    kOpAffect2FloatAdd,
    kOpAffect2FloatSub,
    kOpAffect2FloatMult,
    kOpAffect2FloatDiv,
    kOpAffect2IntegerInfEq,
    kOpAffect2IntegerInf,
    kOpAffect2IntegerSupEq,
    kOpAffect2IntegerSup,
    kOpAffect2IntegerNEq,
    kOpAffect2IntegerEq,
    kOpAffect2FloatInfEq,
    kOpAffect2FloatInf,
    kOpAffect2FloatSupEq,
    kOpAffect2FloatSup,
    kOpAffect2FloatNEq,
    kOpAffect2FloatEq,
    kOpcodeCount
};

// How an opcode reads its operand block.
enum class VMOperandLayout : uint8_t {
    kNone,          // 0, 1, 4, 6
    kSymbol,        // S: 2, 7, 10, 11, 13
    kTwoSymbols,    // SS: 3 (two byte counts), 17, 18, 21 to 24
    kIndex,         // I: 5, 12, 14
    kSymbolValue,   // S+I: 8, 9, 15, 16, 19, 20
    kThreeSymbols   // SSS: 25 to 47
};

// A symbol names 4 bytes of script memory: its top two bits select the area, its low 14 bits
// are a byte offset into it.
enum VMArea : uint8_t { kAreaStatic, kAreaMember, kAreaLocal, kAreaTemporary };

constexpr uint16_t VMSymbol(VMArea area, uint16_t offset) {
    return static_cast<uint16_t>((area << 14) | (offset & 0x3FFF));
}
constexpr VMArea VMSymbolArea(uint16_t symbol) { return static_cast<VMArea>(symbol >> 14); }
constexpr uint16_t VMSymbolOffset(uint16_t symbol) { return symbol & 0x3FFF; }

struct VMQuad {
    static constexpr int32_t kFileSize = 9;  // the opcode byte and the operand block

    uint8_t mOpcode = kOpEmpty;
    uint8_t mOperands[8] = {};

    // Place 0, 1 or 2.
    uint16_t GetSymbol(int place) const { return Read<uint16_t>(2 * place); }
    void SetSymbol(int place, uint16_t symbol) { Write(2 * place, symbol); }
    // Group I: the index in the first place.
    uint32_t GetIndex() const { return Read<uint32_t>(0); }
    void SetIndex(uint32_t index) { Write(0, index); }
    // Group S+I: the value in the third and fourth places.
    uint32_t GetValue() const { return Read<uint32_t>(4); }
    void SetValue(uint32_t value) { Write(4, value); }

    // Converts between the block as it lies in a file (little-endian) and in memory.
    void LoadOperands(const uint8_t (&file)[8]);
    void StoreOperands(uint8_t (&file)[8]) const;

    static VMOperandLayout GetLayout(uint8_t opcode);
    // The opcode's method name ("Nop", "Affect2IntegerAdd"...), null above 47.
    static const char* GetName(uint8_t opcode);

private:
    template <typename T> T Read(int at) const {
        T value;
        std::memcpy(&value, mOperands + at, sizeof value);
        return value;
    }
    template <typename T> void Write(int at, T value) { std::memcpy(mOperands + at, &value, sizeof value); }
};

#endif
