// The run loop of the interpreter over the 48 opcodes: threaded dispatch through a table of
// labels where the compiler has it, one switch elsewhere.
#include <climits>
#include <cstring>

#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/VMCore.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// Float comparisons answer with these bits or with 0, the bits of 0.0, so a result can go straight
// into float arithmetic or a conditional jump.
constexpr uint32_t kFloatOne = 0x3F800000u;  // the float 1.0
constexpr uint32_t kSignBit = 0x80000000u;

// Symbol offsets count bytes and need not be multiples of 4, so a cell is copied out with memcpy
// instead of being read through a uint32_t pointer.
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
// The argument type picks the overload: Bits(3.0f) copies the representation, 0x40400000, while
// Bits(3) gives the integer 3.
inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}
inline uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }

// The memory areas as the run loop reads them, by the area bits of a symbol: where each starts,
// and the first offset whose 4 bytes no longer lie inside it.
struct Cells {
    uint8_t* base[4];
    uint32_t end[4];

    template <class Area>
    void Set(int index, const Area& area) {
        base[index] = area.data;
        // An area of 10 bytes gets end 7, so offsets 0 to 6 pass; one shorter than 4 bytes gets
        // end 0 and refuses every offset. One comparison per operand is then enough.
        end[index] = area.size >= 4 ? area.size - 3 : 0;
    }
};

// Both special cases are undefined for signed division in C++ and can trap on real processors.
// Other quotients round toward zero: -7 / 2 gives -3.
inline uint32_t IntegerDiv(uint32_t a, uint32_t b) {
    if (b == 0) return 0;
    if (AsInt(a) == INT_MIN && AsInt(b) == -1) return a;
    return Bits(AsInt(a) / AsInt(b));
}

}  // namespace

// Popping stops at baseDepth, so the records of an outer run, suspended in a native that called
// back in, survive a fault in the inner one.
void VMCore::Unwind(int32_t baseDepth) {
    while (mStack.GetDepth() > baseDepth) mStack.DeleteActivationRecord();
    mlPC = -1;
}

void VMCore::Abort(int32_t baseDepth, const char* problem) {
    // A native may have unloaded the code: the class is named only while it is still there.
    KXError(false, kSource, __LINE__, "VMCore::Run: %s at instruction %d of class %s.\n", problem, mlPC,
            IsClassLoaded() ? mpClass->mstrName.c_str() : "(none)");
    // Unwinding comes after the report because it overwrites mlPC, which the report prints.
    Unwind(baseDepth);
}

void VMCore::Run() {
    if (!IsClassLoaded() || mStack.GetDepth() == 0) return;
    // The run ends when the record on top now is popped.
    const int32_t baseDepth = mStack.GetDepth() - 1;
    // Kept to be compared with mpClass after each native call, since `code` points into this
    // class.
    const ClassInformations* const runClass = mpClass;
    const VMQuad* const code = runClass->marrayQuads.data();
    const uint32_t codeSize = static_cast<uint32_t>(runClass->marrayQuads.size());
    const char* problem = nullptr;

    // The program counter, the jumps left and the memory areas live in locals while the code
    // runs, out of reach of the cells it writes; the members take them back whenever the
    // machine calls out or stops.
    const VMQuad* const codeEnd = code + codeSize;
    const VMQuad* quad = nullptr;  // the instruction running
    // Set by jumps and by running off the end; otherwise the position is worked out from `quad`.
    uint32_t pc = 0;               // a place jumped to
    uint32_t jumpsLeft = mulJumpsLeft;
    const bool bJumpLimit = mulJumpLimit != 0;
    Cells cells;
    const auto enterAreas = [&] {
        AreaView area[4];
        GetAreas(area);
        for (int i = 0; i < 4; ++i) cells.Set(i, area[i]);
    };
    // The locals and temporaries of the record on top, after a call, a return or a resize.
    const auto enterRecord = [&] {
        // Calls and returns leave the static area and member data alone, so only these two views
        // are renewed.
        VMActivationRecord& record = mStack.GetCurrent();
        cells.Set(kAreaLocal, AreaView{record.mLocals.Data(), static_cast<uint32_t>(record.mLocals.Size())});
        cells.Set(kAreaTemporary,
                  AreaView{record.mTemporaries.Data(), static_cast<uint32_t>(record.mTemporaries.Size())});
    };
    enterAreas();
    const auto here = [&] { return static_cast<uint32_t>(quad - code); };
    // The place is passed in because a refused jump reports its target while `quad` still stands
    // on the jump itself.
    const auto sync = [&](uint32_t at) {
        mlPC = static_cast<int32_t>(at);
        mulJumpsLeft = jumpsLeft;
        mpCurrentQuad = quad;
    };

// A jump or call that the jump limit refuses.
#define VM_COUNT_JUMP() \
    if (bJumpLimit && jumpsLeft-- == 0) goto overrun;
// The instruction's operands, each a cell that must exist.
#define VM_CELL(name, place)                                 \
    uint8_t* name;                                           \
    {                                                        \
        const uint32_t symbol = quad->GetSymbol(place);      \
        const uint32_t offset = VMSymbolOffset(symbol);      \
        if (offset >= cells.end[symbol >> 14]) goto badCell; \
        name = cells.base[symbol >> 14] + offset;            \
    }
// The operands are checked before anything is written, and the source is loaded before the store,
// so x and y may name the same cell.
#define VM_UNARY(opcode, expression) \
    VM_OP(opcode) {                  \
        VM_CELL(x, 0)                \
        VM_CELL(y, 1)                \
        const uint32_t a = Load(y);  \
        Store(x, expression);        \
        VM_NEXT()                    \
    }
// As above, both sources are loaded first, so an instruction such as x = x + x works.
#define VM_BINARY(opcode, expression) \
    VM_OP(opcode) {                   \
        VM_CELL(x, 0)                 \
        VM_CELL(y, 1)                 \
        VM_CELL(z, 2)                 \
        const uint32_t a = Load(y);   \
        const uint32_t b = Load(z);   \
        Store(x, expression);         \
        VM_NEXT()                     \
    }

// Goes on at the place `to` of the code, or with the next instruction.
#define VM_PLACE(to)                      \
    {                                     \
        pc = (to);                        \
        if (pc >= codeSize) goto outside; \
        quad = code + pc;                 \
    }
// The target is read from the current instruction into pc before `quad` moves, so `to` may itself
// use `quad`.
#define VM_JUMP(to)   \
    {                 \
        VM_PLACE(to)  \
        VM_DISPATCH() \
    }
// Since `quad` advances by one, comparing it with codeEnd is enough to keep the next dispatch
// inside the code.
#define VM_NEXT()                         \
    {                                     \
        if (++quad == codeEnd) {          \
            pc = codeSize;                \
            goto outside;                 \
        }                                 \
        VM_DISPATCH()                     \
    }

// Threaded dispatch where the compiler takes the address of a label: every instruction ends by
// jumping through the table to the next one's code. Elsewhere one switch in a loop.
#if defined(__GNUC__) && !defined(VM_PORTABLE_DISPATCH)
#define VM_OP(opcode) op_##opcode:
// The jump has no bounds check of its own: it relies on the table having an entry for each of the
// 256 values of a byte.
#define VM_DISPATCH() goto* kOperations[quad->mOpcode];
#define VM_OTHER_OPCODES op_unknown:
#define VM_FALLTHROUGH
// The 48 named labels and 13 groups of 16 fill the table exactly: 48 + 208 = 256.
#define VM_UNKNOWN4 &&op_unknown, &&op_unknown, &&op_unknown, &&op_unknown
#define VM_UNKNOWN16 VM_UNKNOWN4, VM_UNKNOWN4, VM_UNKNOWN4, VM_UNKNOWN4
    // This catches a changed number of opcodes but not a changed order; the labels below must
    // follow the enumeration by hand.
    static_assert(kOpcodeCount == 48, "one label per opcode, in opcode order");
    static const void* const kOperations[256] = {
        &&op_kOpEmpty, &&op_kOpNop, &&op_kOpParam, &&op_kOpBeginFunction, &&op_kOpEndFunction, &&op_kOpCall,
        &&op_kOpReturn, &&op_kOpReturnVal, &&op_kOpGetParam, &&op_kOpSetParam, &&op_kOpGetReturn,
        &&op_kOpNativeParam, &&op_kOpNativeCall, &&op_kOpNativeGetReturn, &&op_kOpGoto, &&op_kOpIfNotZeroGoto,
        &&op_kOpIfZeroGoto, &&op_kOpAffect0Integer, &&op_kOpAffect0Float, &&op_kOpAffect0ConstantInteger,
        &&op_kOpAffect0ConstantFloat, &&op_kOpAffect1MinusInteger, &&op_kOpAffect1MinusFloat,
        &&op_kOpAffect1CastToInteger, &&op_kOpAffect1CastToFloat, &&op_kOpAffect2IntegerAdd,
        &&op_kOpAffect2IntegerSub, &&op_kOpAffect2IntegerMult, &&op_kOpAffect2IntegerDiv,
        &&op_kOpAffect2IntegerArithmeticOr, &&op_kOpAffect2IntegerArithmeticAnd, &&op_kOpAffect2IntegerArithmeticXor,
        &&op_kOpAffect2FloatAdd, &&op_kOpAffect2FloatSub, &&op_kOpAffect2FloatMult, &&op_kOpAffect2FloatDiv,
        &&op_kOpAffect2IntegerInfEq, &&op_kOpAffect2IntegerInf, &&op_kOpAffect2IntegerSupEq, &&op_kOpAffect2IntegerSup,
        &&op_kOpAffect2IntegerNEq, &&op_kOpAffect2IntegerEq, &&op_kOpAffect2FloatInfEq, &&op_kOpAffect2FloatInf,
        &&op_kOpAffect2FloatSupEq, &&op_kOpAffect2FloatSup, &&op_kOpAffect2FloatNEq, &&op_kOpAffect2FloatEq,
        VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16,
        VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16, VM_UNKNOWN16};
    // The start goes through the same range check as a jump: an mlPC of -1 becomes 0xFFFFFFFF and
    // ends at `outside`. It does not count against the jump limit.
    VM_JUMP(static_cast<uint32_t>(mlPC))
#else
#define VM_OP(opcode) case opcode:
#define VM_DISPATCH() continue;
#define VM_OTHER_OPCODES default:
#define VM_FALLTHROUGH [[fallthrough]];
    VM_PLACE(static_cast<uint32_t>(mlPC))
    for (;;) {
        // In this form VM_DISPATCH is a `continue`, which leaves the switch and starts the next
        // round of the loop with the new `quad`.
        switch (quad->mOpcode) {
#endif

    VM_OP(kOpEmpty) {
        // This opcode has its own report, so it skips Abort, but the jumps left must still go back
        // to the member for a run suspended below.
        sync(here());
        KXError(false, kSource, 100, "VMCore::Empty: Operation not allowed.\n");
        Unwind(baseDepth);
        return;
    }
    VM_OP(kOpNop) VM_NEXT()
    VM_OP(kOpParam) {
        VM_CELL(x, 0)
        mStack.PushParameter(x, 4);
        VM_NEXT()
    }
    VM_OP(kOpBeginFunction) {
        VMActivationRecord& record = mStack.GetCurrent();
        // The symbol fields hold byte counts here, not cells: 12 and 8 make room for three locals
        // and two temporaries. With `keep` false, both areas start zeroed, whatever an earlier
        // call left in them.
        record.mLocals.Resize(quad->GetSymbol(0), false);
        record.mTemporaries.Resize(quad->GetSymbol(1), false);
        // Resizing may have moved the storage, and the ends have changed, so no cell may be
        // touched before this.
        enterRecord();
        VM_NEXT()
    }
    VM_OP(kOpEndFunction) {
        // Only reports: execution goes on with the next instruction, or ends at `outside` when
        // there is none.
        KXError(false, kSource, 140, "VMCore::EndFunction: Operation not allowed (add a Return !!!).\n");
        VM_NEXT()
    }
    VM_OP(kOpCall) {
        // With a limit of 3, three jumps or calls pass and the fourth goes to `overrun`. Returns
        // are not counted.
        VM_COUNT_JUMP()
        if (mStack.GetDepth() >= kMaxCallDepth) {
            problem = "the calls are nested too deep";
            goto fault;
        }
        // A call at instruction 5 returns to 6. The record starts with no locals; the callee's
        // kOpBeginFunction sizes them.
        mStack.NewActivationRecord(here() + 1, 0);
        enterRecord();
        VM_JUMP(quad->GetIndex())
    }
    VM_OP(kOpReturnVal) {
        // The value must be read before the fall-through into kOpReturn, which pops the record
        // that x may lie in. It is kept twice: in mlReturnValue for the game, and in the caller's
        // slot for kOpGetReturn.
        VM_CELL(x, 0)
        mlReturnValue = AsInt(Load(x));
        // At depth 3 the running record has index 2 and its caller index 1. The outermost record
        // has no caller, hence the test.
        if (mStack.GetDepth() > 1) mStack.GetRecord(mStack.GetDepth() - 2).mlReturnSlot = mlReturnValue;
    }
    VM_FALLTHROUGH
    VM_OP(kOpReturn) {
        const uint32_t returnAddress = mStack.DeleteActivationRecord();
        // This test comes before the jump because the record opened by Call holds kReturnToGame,
        // which is no place in the code.
        if (mStack.GetDepth() <= baseDepth) {
            mulJumpsLeft = jumpsLeft;
            mlPC = -1;
            return;
        }
        // The cached views still point at the popped record's areas until this call.
        enterRecord();
        VM_JUMP(returnAddress)
    }
// A cell and the parameter at the instruction's offset, copied one way.
#define VM_PARAMETER_COPY(opcode, to, from)                                                              \
    VM_OP(opcode) {                                                                                      \
        VM_CELL(x, 0)                                                                                    \
        uint8_t* const parameter = mStack.GetCurrent().mParameters.GetCell(AsInt(quad->GetValue()));     \
        if (!parameter) goto badParameter;                                                               \
        std::memcpy(to, from, 4);                                                                        \
        VM_NEXT()                                                                                        \
    }
    // The instruction's value is a byte offset into the parameters, so 4 names the second
    // argument. GetCell refuses an offset unless all four bytes lie inside.
    VM_PARAMETER_COPY(kOpGetParam, x, parameter)
    VM_PARAMETER_COPY(kOpSetParam, parameter, x)
    VM_OP(kOpGetReturn) {
        VM_CELL(x, 0)
        Store(x, Bits(mStack.GetCurrent().mlReturnSlot));
        VM_NEXT()
    }
    VM_OP(kOpNativeParam) {
        VM_CELL(x, 0)
        if (!mNativeStack.Push(x)) {
            problem = "more native arguments than the buffer holds";
            goto fault;
        }
        VM_NEXT()
    }
    VM_OP(kOpNativeCall) {
        const uint32_t number = quad->GetIndex();
        // The index comes from the bytecode, so the range is tested first and then the entry,
        // which may be null.
        if (number >= mparrayNativeFunctions.size() || !mparrayNativeFunctions[number]) {
            problem = "an unknown native is called";
            goto fault;
        }
        // The native may run script calls on this object, which go on from the members.
        sync(here());
        mlNativeReturnValue = mparrayNativeFunctions[number](&mNativeStack);
        // Script calls made by the native count down the member, so the local copy has to be taken
        // back from it.
        jumpsLeft = mulJumpsLeft;
        // The native may have rebound the object or unloaded the code.
        if (mpClass != runClass || !IsClassLoaded()) {
            problem = "the class changed during a native call";
            goto fault;
        }
        // The native may have resized any area, so all four views are renewed before the next
        // operand is resolved.
        enterAreas();
        VM_NEXT()
    }
    VM_OP(kOpNativeGetReturn) {
        VM_CELL(x, 0)
        Store(x, Bits(mlNativeReturnValue));
        VM_NEXT()
    }
    VM_OP(kOpGoto) {
        // Counting comes before the move, so an overrun is reported at the jump, not at its
        // target.
        VM_COUNT_JUMP()
        VM_JUMP(quad->GetIndex())
    }
    VM_OP(kOpIfNotZeroGoto) {
        VM_CELL(x, 0)
        if (Load(x) != 0) {
            // Only a jump that is taken counts; falling through costs nothing. The test above
            // looks at raw bits, so a float -0.0, 0x80000000, counts as not zero.
            VM_COUNT_JUMP()
            VM_JUMP(quad->GetValue())
        }
        VM_NEXT()
    }
    VM_OP(kOpIfZeroGoto) {
        VM_CELL(x, 0)
        if (Load(x) == 0) {
            // Here, too, only integer 0 and float +0.0, whose bits are all clear, take the jump.
            VM_COUNT_JUMP()
            VM_JUMP(quad->GetValue())
        }
        VM_NEXT()
    }
    VM_OP(kOpAffect0ConstantInteger)
    VM_OP(kOpAffect0ConstantFloat) {
        // One body serves both types because the constant is stored as raw bits: the float 1.5 is
        // simply 0x3FC00000.
        VM_CELL(x, 0)
        Store(x, quad->GetValue());
        VM_NEXT()
    }
    // Integer arithmetic runs on unsigned values so that overflow wraps: 0x7FFFFFFF + 1 gives
    // 0x80000000, where signed overflow would be undefined. Ordered integer comparisons go back
    // through AsInt, or 0xFFFFFFFF would rank above 1 instead of as -1. Float minus flips the sign
    // bit, so 0.0 becomes -0.0, which 0 - a would not give. A NaN operand makes every float
    // comparison answer 0 except kOpAffect2FloatNEq, which answers 1.0.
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
    VM_OTHER_OPCODES {
        // The spare table entries, or the switch's default, lead here, so a bad opcode ends the
        // call like any other fault.
        problem = "an unknown opcode";
        goto fault;
    }
#if !defined(__GNUC__) || defined(VM_PORTABLE_DISPATCH)
        }
    }
#endif
#undef VM_NEXT
#undef VM_JUMP
#undef VM_PLACE
#undef VM_FALLTHROUGH
#undef VM_UNKNOWN16
#undef VM_UNKNOWN4
#undef VM_OTHER_OPCODES
#undef VM_DISPATCH
#undef VM_OP
#undef VM_PARAMETER_COPY
#undef VM_BINARY
#undef VM_UNARY
#undef VM_CELL
#undef VM_COUNT_JUMP

// Each label from here to `fault` only sets the text and then shares the same ending; a `goto
// fault` from an opcode has set its own text already.
badCell:
    problem = "a symbol names no cell";
    goto fault;
badParameter:
    problem = "a parameter offset lies outside the parameters";
    goto fault;
overrun:
    problem = "the call made more jumps than its limit allows";
fault:
    // Abort prints mlPC, which is out of date while the loop runs, so the members are brought up
    // to date first.
    sync(here());
    Abort(baseDepth, problem);
    return;
outside:
    // Uses pc and not here(), because `quad` may still stand on the jump, or be null when the very
    // first place was refused. Running off the end reports codeSize.
    sync(pc);
    Abort(baseDepth, "the code jumps outside its class");
}
