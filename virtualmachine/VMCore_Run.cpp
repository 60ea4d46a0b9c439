// The run loop of the interpreter: one switch over the 48 opcodes.
#include <climits>
#include <cstring>

#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/VMCore.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

constexpr char kSource[] = "orrinvale/virtualmachine/VMCore";
constexpr uint32_t kFloatOne = 0x3F800000u;  // the float 1.0
constexpr uint32_t kSignBit = 0x80000000u;

inline uint32_t Load(const uint8_t* cell) {
    uint32_t value;
    std::memcpy(&value, cell, 4);
    return value;
}
inline void Store(uint8_t* cell, uint32_t value) { std::memcpy(cell, &value, 4); }
inline int32_t AsInt(uint32_t bits) { return static_cast<int32_t>(bits); }
inline float AsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}
inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
inline uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }

inline uint32_t IntegerDiv(uint32_t a, uint32_t b) {
    if (b == 0) return 0;
    if (AsInt(a) == INT_MIN && AsInt(b) == -1) return a;
    return Bits(AsInt(a) / AsInt(b));
}

}  // namespace

inline uint8_t* VMCore::Cell(const VMQuad& quad, int place) {
    const uint16_t symbol = quad.GetSymbol(place);
    const AreaView& area = mArea[VMSymbolArea(symbol)];
    const uint32_t offset = VMSymbolOffset(symbol);
    return offset + 4 <= area.size ? area.data + offset : nullptr;
}

void VMCore::Unwind(int32_t baseDepth) {
    while (mStack.GetDepth() > baseDepth) mStack.DeleteActivationRecord();
    mlPC = -1;
}

void VMCore::Abort(int32_t baseDepth, const char* problem) {
    // A native may have unloaded the code: the class is named only while it is still there.
    KXError(false, kSource, __LINE__, "VMCore::Run: %s at instruction %d of class %s.\n", problem, mlPC,
            IsClassLoaded() ? mpClass->mstrName.c_str() : "(none)");
    Unwind(baseDepth);
}

void VMCore::Run() {
    if (!IsClassLoaded() || mStack.GetDepth() == 0) return;
    // The run ends when the record on top now is popped.
    const int32_t baseDepth = mStack.GetDepth() - 1;
    const ClassInformations* const runClass = mpClass;
    const VMQuad* const code = runClass->marrayQuads.data();
    const uint32_t codeSize = static_cast<uint32_t>(runClass->marrayQuads.size());
    const char* problem = nullptr;
    RefreshAreas();

// The instruction's operands, each a cell that must exist.
#define VM_CELL(name, place)                      \
    uint8_t* const name = Cell(quad, place);      \
    if (!name) {                                  \
        problem = "a symbol names no cell";       \
        goto fault;                               \
    }
#define VM_UNARY(opcode, expression)                                \
    case opcode: {                                                  \
        VM_CELL(x, 0)                                               \
        VM_CELL(y, 1)                                               \
        const uint32_t a = Load(y);                                 \
        Store(x, expression);                                       \
        break;                                                      \
    }
#define VM_BINARY(opcode, expression)                               \
    case opcode: {                                                  \
        VM_CELL(x, 0)                                               \
        VM_CELL(y, 1)                                               \
        VM_CELL(z, 2)                                               \
        const uint32_t a = Load(y);                                 \
        const uint32_t b = Load(z);                                 \
        Store(x, expression);                                       \
        break;                                                      \
    }

    for (;;) {
        if (static_cast<uint32_t>(mlPC) >= codeSize) {
            problem = "the code jumps outside its class";
            goto fault;
        }
        {
            const VMQuad& quad = code[mlPC];
            mpCurrentQuad = &quad;
            switch (quad.mOpcode) {
            case kOpEmpty:
                KXError(false, kSource, 100, "VMCore::Empty: Operation not allowed.\n");
                Unwind(baseDepth);
                return;
            case kOpNop:
                break;
            case kOpParam: {
                VM_CELL(x, 0)
                mStack.PushParameter(x, 4);
                break;
            }
            case kOpBeginFunction: {
                VMActivationRecord& record = mStack.GetCurrent();
                record.mLocals.Resize(quad.GetSymbol(0), false);
                record.mTemporaries.Resize(quad.GetSymbol(1), false);
                RefreshAreas();
                break;
            }
            case kOpEndFunction:
                KXError(false, kSource, 140, "VMCore::EndFunction: Operation not allowed (add a Return !!!).\n");
                break;
            case kOpCall:
                if (!CountJump()) goto overrun;
                if (mStack.GetDepth() >= kMaxCallDepth) {
                    problem = "the calls are nested too deep";
                    goto fault;
                }
                mStack.NewActivationRecord(static_cast<uint32_t>(mlPC + 1), 0);
                mlPC = static_cast<int32_t>(quad.GetIndex());
                RefreshAreas();
                continue;
            case kOpReturn:
            case kOpReturnVal: {
                if (quad.mOpcode == kOpReturnVal) {
                    VM_CELL(x, 0)
                    mlReturnValue = AsInt(Load(x));
                    if (mStack.GetDepth() > 1) mStack.GetRecord(mStack.GetDepth() - 2).mlReturnSlot = mlReturnValue;
                }
                const uint32_t returnAddress = mStack.DeleteActivationRecord();
                if (mStack.GetDepth() <= baseDepth) {
                    mlPC = -1;
                    return;
                }
                mlPC = static_cast<int32_t>(returnAddress);
                RefreshAreas();
                continue;
            }
            case kOpGetParam:
            case kOpSetParam: {
                VM_CELL(x, 0)
                uint8_t* const parameter = mStack.GetCurrent().mParameters.GetCell(AsInt(quad.GetValue()));
                if (!parameter) {
                    problem = "a parameter offset lies outside the parameters";
                    goto fault;
                }
                if (quad.mOpcode == kOpGetParam) std::memcpy(x, parameter, 4);
                else std::memcpy(parameter, x, 4);
                break;
            }
            case kOpGetReturn: {
                VM_CELL(x, 0)
                Store(x, Bits(mStack.GetCurrent().mlReturnSlot));
                break;
            }
            case kOpNativeParam: {
                VM_CELL(x, 0)
                if (!mNativeStack.Push(x)) {
                    problem = "more native arguments than the buffer holds";
                    goto fault;
                }
                break;
            }
            case kOpNativeCall: {
                const uint32_t number = quad.GetIndex();
                if (number >= mparrayNativeFunctions.size() || !mparrayNativeFunctions[number]) {
                    problem = "an unknown native is called";
                    goto fault;
                }
                mlNativeReturnValue = mparrayNativeFunctions[number](&mNativeStack);
                // The native may have run script calls, rebound the object or unloaded the code.
                if (mpClass != runClass || !IsClassLoaded()) {
                    problem = "the class changed during a native call";
                    goto fault;
                }
                RefreshAreas();
                break;
            }
            case kOpNativeGetReturn: {
                VM_CELL(x, 0)
                Store(x, Bits(mlNativeReturnValue));
                break;
            }
            case kOpGoto:
                if (!CountJump()) goto overrun;
                mlPC = AsInt(quad.GetIndex());
                continue;
            case kOpIfNotZeroGoto:
            case kOpIfZeroGoto: {
                VM_CELL(x, 0)
                if ((Load(x) != 0) == (quad.mOpcode == kOpIfNotZeroGoto)) {
                    if (!CountJump()) goto overrun;
                    mlPC = AsInt(quad.GetValue());
                    continue;
                }
                break;
            }
            case kOpAffect0ConstantInteger:
            case kOpAffect0ConstantFloat: {
                VM_CELL(x, 0)
                Store(x, quad.GetValue());
                break;
            }
            VM_UNARY(kOpAffect0Integer, a)
            VM_UNARY(kOpAffect0Float, a)
            VM_UNARY(kOpAffect1MinusInteger, 0u - a)
            VM_UNARY(kOpAffect1MinusFloat, a ^ kSignBit)
            VM_UNARY(kOpAffect1CastToInteger, Bits(KXFloatToInt<int32_t>(AsFloat(a))))
            VM_UNARY(kOpAffect1CastToFloat, Bits(static_cast<float>(AsInt(a))))
            VM_BINARY(kOpAffect2IntegerAdd, a + b)
            VM_BINARY(kOpAffect2IntegerSub, a - b)
            VM_BINARY(kOpAffect2IntegerMult, a * b)
            VM_BINARY(kOpAffect2IntegerDiv, IntegerDiv(a, b))
            VM_BINARY(kOpAffect2IntegerArithmeticOr, a | b)
            VM_BINARY(kOpAffect2IntegerArithmeticAnd, a & b)
            VM_BINARY(kOpAffect2IntegerArithmeticXor, a ^ b)
            VM_BINARY(kOpAffect2FloatAdd, Bits(AsFloat(a) + AsFloat(b)))
            VM_BINARY(kOpAffect2FloatSub, Bits(AsFloat(a) - AsFloat(b)))
            VM_BINARY(kOpAffect2FloatMult, Bits(AsFloat(a) * AsFloat(b)))
            VM_BINARY(kOpAffect2FloatDiv, Bits(AsFloat(a) / AsFloat(b)))
            VM_BINARY(kOpAffect2IntegerInfEq, AsInt(a) <= AsInt(b) ? 1u : 0u)
            VM_BINARY(kOpAffect2IntegerInf, AsInt(a) < AsInt(b) ? 1u : 0u)
            VM_BINARY(kOpAffect2IntegerSupEq, AsInt(a) >= AsInt(b) ? 1u : 0u)
            VM_BINARY(kOpAffect2IntegerSup, AsInt(a) > AsInt(b) ? 1u : 0u)
            VM_BINARY(kOpAffect2IntegerNEq, a != b ? 1u : 0u)
            VM_BINARY(kOpAffect2IntegerEq, a == b ? 1u : 0u)
            VM_BINARY(kOpAffect2FloatInfEq, AsFloat(a) <= AsFloat(b) ? kFloatOne : 0u)
            VM_BINARY(kOpAffect2FloatInf, AsFloat(a) < AsFloat(b) ? kFloatOne : 0u)
            VM_BINARY(kOpAffect2FloatSupEq, AsFloat(a) >= AsFloat(b) ? kFloatOne : 0u)
            VM_BINARY(kOpAffect2FloatSup, AsFloat(a) > AsFloat(b) ? kFloatOne : 0u)
            VM_BINARY(kOpAffect2FloatNEq, AsFloat(a) != AsFloat(b) ? kFloatOne : 0u)
            VM_BINARY(kOpAffect2FloatEq, AsFloat(a) == AsFloat(b) ? kFloatOne : 0u)
            default:
                problem = "an unknown opcode";
                goto fault;
            }
        }
        ++mlPC;
    }
#undef VM_BINARY
#undef VM_UNARY
#undef VM_CELL

overrun:
    problem = "the call made more jumps than its limit allows";
fault:
    Abort(baseDepth, problem);
}
