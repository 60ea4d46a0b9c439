/*
 * Translates an instruction's operand block between little-endian file bytes and host-order
 * fields, and names opcodes. Loading and storing both copy the whole block, then convert the
 * fields that GetLayout reports for the opcode, so a load followed by a store gives back the same
 * eight bytes. mOpcode must be set before either call, since it alone picks the layout.
 */
#include "virtualmachine/VMQuad.h"

namespace {

// Indexed by opcode value, so the order must follow VMOpcode. A missing name would still compile,
// shifting the later ones and leaving a null at the end.
const char* const kNames[kOpcodeCount] = {
    "Empty", "Nop", "Param", "BeginFunction", "EndFunction", "Call", "Return", "ReturnVal",
    "GetParam", "SetParam", "GetReturn", "NativeParam", "NativeCall", "NativeGetReturn", "Goto",
    "IfNotZeroGoto", "IfZeroGoto", "Affect0Integer", "Affect0Float", "Affect0ConstantInteger",
    "Affect0ConstantFloat", "Affect1MinusInteger", "Affect1MinusFloat", "Affect1CastToInteger",
    "Affect1CastToFloat", "Affect2IntegerAdd", "Affect2IntegerSub", "Affect2IntegerMult",
    "Affect2IntegerDiv", "Affect2IntegerArithmeticOr", "Affect2IntegerArithmeticAnd",
    "Affect2IntegerArithmeticXor", "Affect2FloatAdd", "Affect2FloatSub", "Affect2FloatMult",
    "Affect2FloatDiv", "Affect2IntegerInfEq", "Affect2IntegerInf", "Affect2IntegerSupEq",
    "Affect2IntegerSup", "Affect2IntegerNEq", "Affect2IntegerEq", "Affect2FloatInfEq",
    "Affect2FloatInf", "Affect2FloatSupEq", "Affect2FloatSup", "Affect2FloatNEq", "Affect2FloatEq"};

// Bytes 34 12 give 0x1234 on any host, because shifts work on values and not on memory order.
uint16_t Little16(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
uint32_t Little32(const uint8_t* bytes) {
    // Each byte is widened before its shift; left as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
void PutLittle16(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}
void PutLittle32(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

VMOperandLayout VMQuad::GetLayout(uint8_t opcode) {
    switch (opcode) {
    case kOpEmpty: case kOpNop: case kOpEndFunction: case kOpReturn:
        return VMOperandLayout::kNone;
    case kOpParam: case kOpReturnVal: case kOpGetReturn: case kOpNativeParam: case kOpNativeGetReturn:
        return VMOperandLayout::kSymbol;
    case kOpBeginFunction: case kOpAffect0Integer: case kOpAffect0Float: case kOpAffect1MinusInteger:
    case kOpAffect1MinusFloat: case kOpAffect1CastToInteger: case kOpAffect1CastToFloat:
        return VMOperandLayout::kTwoSymbols;
    case kOpCall: case kOpNativeCall: case kOpGoto:
        return VMOperandLayout::kIndex;
    case kOpGetParam: case kOpSetParam: case kOpIfNotZeroGoto: case kOpIfZeroGoto:
    case kOpAffect0ConstantInteger: case kOpAffect0ConstantFloat:
        return VMOperandLayout::kSymbolValue;
    // Opcodes 25 to 47 land here, but so does a byte past the last opcode. The layout therefore
    // does not prove an opcode valid; a null from GetName tells the two apart.
    default:
        return VMOperandLayout::kThreeSymbols;
    }
}

const char* VMQuad::GetName(uint8_t opcode) { return opcode < kOpcodeCount ? kNames[opcode] : nullptr; }

void VMQuad::LoadOperands(const uint8_t (&file)[8]) {
    // Copied first so that bytes outside the layout survive. The cases read from the file block
    // again, not from the copy.
    std::memcpy(mOperands, file, sizeof mOperands);
    switch (GetLayout(mOpcode)) {
    case VMOperandLayout::kNone:
        break;
    // Each layout falls through to the narrower one: three symbols convert places 2, 1 and 0, two
    // symbols places 1 and 0.
    case VMOperandLayout::kThreeSymbols:
        SetSymbol(2, Little16(file + 4));
        [[fallthrough]];
    case VMOperandLayout::kTwoSymbols:
        SetSymbol(1, Little16(file + 2));
        [[fallthrough]];
    case VMOperandLayout::kSymbol:
        SetSymbol(0, Little16(file));
        break;
    case VMOperandLayout::kIndex:
        SetIndex(Little32(file));
        break;
    case VMOperandLayout::kSymbolValue:
        SetSymbol(0, Little16(file));
        // The value starts at byte 4, so bytes 2-3 keep what the copy put there. File bytes 05 00
        // 00 00 2A 00 00 00 give symbol 5 and value 42.
        SetValue(Little32(file + 4));
        break;
    }
}

void VMQuad::StoreOperands(uint8_t (&file)[8]) const {
    // Carries the unused bytes along; the cases then put the used fields in file order, which
    // changes nothing on a little-endian host.
    std::memcpy(file, mOperands, sizeof file);
    switch (GetLayout(mOpcode)) {
    case VMOperandLayout::kNone:
        break;
    case VMOperandLayout::kThreeSymbols:
        PutLittle16(file + 4, GetSymbol(2));
        [[fallthrough]];
    case VMOperandLayout::kTwoSymbols:
        PutLittle16(file + 2, GetSymbol(1));
        [[fallthrough]];
    case VMOperandLayout::kSymbol:
        PutLittle16(file, GetSymbol(0));
        break;
    case VMOperandLayout::kIndex:
        PutLittle32(file, GetIndex());
        break;
    case VMOperandLayout::kSymbolValue:
        PutLittle16(file, GetSymbol(0));
        PutLittle32(file + 4, GetValue());
        break;
    }
}
