/*
 * Turns compiler instructions into two output forms, a fixed-size bytecode record and a readable
 * listing line. For the record, the opcode's operand layout decides which operands become encoded
 * symbols, an index or a raw value in a VMQuad, whose bytes are then written. The listing skips
 * that conversion and prints straight from the operands, but its text tables rely on the numeric
 * order of the opcodes.
 */
#include "virtualmachine/SCQuad.h"

#include <algorithm>

#include "virtualmachine/SCErrorMessages.h"
#include "virtualmachine/SCGlobal.h"
#include "virtualmachine/SCSymbol.h"
#include "virtualmachine/VMQuad.h"

namespace {

// The operator of the listing of opcodes 25 to 47.
const char* const kOperators[] = {" + ", " - ", " * ", " / ", " | ", " & ", " ^ ", " + ", " - ", " * ", " / ",
                                  " <= ", " < ", " >= ", " > ", " != ", " == ", " <= ", " < ", " >= ", " > ",
                                  " != ", " == "};

}  // namespace

// Joins the area given by the symbol's storage class with the symbol's offset. An integer, a
// float, a null symbol or a symbol whose storage is still 0 is reported and leaves `out`
// untouched.
bool SCQuad::InitializeVMQuadSymbolWithSCQuadArg(uint16_t& out, SCQuadArg& arg) {
    const SCSymbol* symbol = arg.mlKind == SCQuadArg::kSymbol ? arg.mValue.mpSymbol : nullptr;
    VMArea area;
    switch (symbol ? symbol->mlStorage : 0) {
    case SCSymbol::kStatic: area = kAreaStatic; break;
    case SCSymbol::kMember: area = kAreaMember; break;
    // Parameters and locals share one area, so equal offsets in the two classes encode as the same
    // cell.
    case SCSymbol::kParameter: case SCSymbol::kLocal: area = kAreaLocal; break;
    case SCSymbol::kTemporary: area = kAreaTemporary; break;
    default:
        std::fprintf(stderr, "SCQuad::InitializeVMQuadSymbolWithSCQuadArg: Unknown storage for symbol.");
        return false;
    }
    // The symbol is not null here: a null one was switched on as storage 0 and has returned. The
    // offset is cut to its low 16 bits before the area is added.
    out = VMSymbol(area, static_cast<uint16_t>(symbol->mlOffset));
    return true;
}

bool SCQuad::InitializeVMQuadWithSCQuad(SCQuad& quad, VMQuad& out) {
    std::fprintf(stderr, "InitializeVMQuadWithSCQuad... la uso?\n");
    const uint8_t opcode = quad.mucOpcode;
    // Tested before GetLayout is called, so that the layout is asked for known opcodes only.
    if (opcode >= kOpcodeCount) {
        std::fprintf(stderr, "SCQuad::InitializeVMQuadWithSCQuad: Unknown SCQuad.");
        return false;
    }
    // An empty instruction is reported but still converted, so it keeps its place in the output.
    if (opcode == kOpEmpty)
        std::fprintf(stderr, "SCQuad::Serialize(): Serialize a Q_EMPTY(not initialized) instruction !");
    // Clears what an earlier conversion left in `out`; the cases below set just the fields their
    // layout uses.
    out = VMQuad();
    out.mOpcode = opcode;
    uint16_t symbol = 0;
    switch (VMQuad::GetLayout(opcode)) {
    case VMOperandLayout::kNone:
        break;
    case VMOperandLayout::kSymbol:
    case VMOperandLayout::kThreeSymbols:
    case VMOperandLayout::kTwoSymbols: {
        // The two symbol places carry sizes here, not symbols: operand 1, the volatile size, and
        // operand 2, the temporary size, each cut to 16 bits.
        if (opcode == kOpBeginFunction) {
            out.SetSymbol(0, static_cast<uint16_t>(quad.mArg[1].GetBits()));
            out.SetSymbol(1, static_cast<uint16_t>(quad.mArg[2].GetBits()));
            break;
        }
        const int count = VMQuad::GetLayout(opcode) == VMOperandLayout::kSymbol ? 1
                          : VMQuad::GetLayout(opcode) == VMOperandLayout::kTwoSymbols ? 2 : 3;
        // An operand that cannot be encoded leaves its place as VMQuad() set it, and the remaining
        // places are still filled.
        for (int place = 0; place < count; ++place) {
            if (InitializeVMQuadSymbolWithSCQuadArg(symbol, quad.mArg[place])) out.SetSymbol(place, symbol);
        }
        break;
    }
    case VMOperandLayout::kIndex: {
        // A jump holds its target as a plain value, so an integer operand of 12 becomes index 12
        // with no symbol lookup.
        if (opcode == kOpGoto) {
            out.SetIndex(quad.mArg[0].GetBits());
            break;
        }
        const SCSymbol* target = quad.mArg[0].mlKind == SCQuadArg::kSymbol ? quad.mArg[0].mValue.mpSymbol : nullptr;
        // A missing symbol counts as undefined, like one whose index is still -1. Either is stored
        // below as 0xFFFFFFFF, whether or not there is an output file for the message.
        const int32_t index = target ? target->mlIndex : -1;
        if (index < 0 && SCGlobal::mpfileOutput) {
            const char* message = SCErrorMessages::Get(12);
            std::fprintf(SCGlobal::mpfileOutput,
                         opcode == kOpCall ? "InitializeVMQuadWithSCQuad(Q_CALL):%s (%s)\n"
                                           : "InitializeVMQuadWithSCQuad(Q_NATIVECALL):%s (%s)\n",
                         message ? message : "", target ? target->mstrName.c_str() : "");
        }
        out.SetIndex(static_cast<uint32_t>(index));
        break;
    }
    case VMOperandLayout::kSymbolValue: {
        // SETPARAM has its value in operand 0 and its symbol in operand 1; the other opcodes of
        // this layout have them the other way round. `1 - symbolArg` picks the value in both
        // cases.
        const int symbolArg = opcode == kOpSetParam ? 1 : 0;
        if (InitializeVMQuadSymbolWithSCQuadArg(symbol, quad.mArg[symbolArg])) out.SetSymbol(0, symbol);
        out.SetValue(quad.mArg[1 - symbolArg].GetBits());
        break;
    }
    }
    return true;
}

// Answers 1 for one record or one line, and 0 when reading is asked for, the opcode is unknown or
// the record cannot be written.
int32_t SCQuad::Serialize(FILE* file, bool writing, bool binary) {
    if (!writing) {
        std::fprintf(stderr, "SCQuad::Serialize: Not yet implemented !!!");
        return 0;
    }
    if (binary) {
        VMQuad run;
        if (!InitializeVMQuadWithSCQuad(*this, run)) return 0;
        uint8_t record[VMQuad::kFileSize];
        // Byte 0 is the opcode and bytes 1 to 8 are the operands, which makes up the 9 bytes.
        record[0] = run.mOpcode;
        uint8_t operands[8];
        run.StoreOperands(operands);
        std::copy(operands, operands + 8, record + 1);
        // The record is written as a single item, so the result is 1 or 0 and not a number of
        // bytes.
        return static_cast<int32_t>(std::fwrite(record, VMQuad::kFileSize, 1, file));
    }
    const SCQuadArg& x = mArg[0];
    const SCQuadArg& y = mArg[1];
    const SCQuadArg& z = mArg[2];
    auto text = [file](const char* s) { std::fputs(s, file); };
    switch (mucOpcode) {
    case kOpNop: text("\tNOP "); break;
    case kOpParam: text("\tPARAM "); x.Serialize(file); break;
    case kOpBeginFunction:
        std::fprintf(file, "\tBEGINFUNCTION: slSizeOfVolatile %u, slSizeOfTemporary %u", y.GetBits(), z.GetBits());
        break;
    case kOpEndFunction: text("\tENDFUNCTION "); break;
    case kOpCall: text("\tCALL "); x.Serialize(file); break;
    case kOpReturn: text("\tRETURN "); break;
    case kOpReturnVal: text("\tRETURN "); x.Serialize(file); break;
    case kOpGetParam: text("\t"); x.Serialize(file); text(" := GETPARAM "); y.Serialize(file); break;
    case kOpSetParam: text("\tSETPARAM "); x.Serialize(file); text(" "); y.Serialize(file); break;
    case kOpGetReturn: text("\t"); x.Serialize(file); text(" := GETRETURN"); break;
    case kOpNativeParam: text("\tNATIVEPARAM "); x.Serialize(file); break;
    case kOpNativeCall: text("\tNATIVECALL "); x.Serialize(file); break;
    case kOpNativeGetReturn: text("\t"); x.Serialize(file); text(" := NATIVEGETRETURN "); break;
    case kOpGoto: text("\tGOTO "); x.Serialize(file); break;
    case kOpIfNotZeroGoto:
    case kOpIfZeroGoto:
        text("\tIF ( ");
        x.Serialize(file);
        text(mucOpcode == kOpIfNotZeroGoto ? " != 0 ) THEN GOTO " : " == 0 ) THEN GOTO ");
        y.Serialize(file);
        break;
    case kOpAffect0Integer: case kOpAffect0Float:
    case kOpAffect0ConstantInteger: case kOpAffect0ConstantFloat:
    case kOpAffect1MinusInteger: case kOpAffect1MinusFloat:
    case kOpAffect1CastToInteger:
    case kOpAffect1CastToFloat: {
        static const char* const kAssign[] = {" := ",   " := ",   " :=I ",      " :=F ",
                                              " :=I -", " :=F -", " := (INT) ", " := (FLOAT) "};
        text("\t");
        x.Serialize(file);
        // Indexed by distance from kOpAffect0Integer, so the eight opcodes above must stay
        // consecutive and in the order of these texts.
        text(kAssign[mucOpcode - kOpAffect0Integer]);
        y.Serialize(file);
        break;
    }
    default:
        // The distance from opcode 25 selects the operator: opcode 27 takes entry 2 and prints "x
        // := y * z". An opcode with no text of its own yields an empty line.
        if (mucOpcode >= kOpAffect2IntegerAdd && mucOpcode < kOpcodeCount) {
            text("\t");
            x.Serialize(file);
            text(" := ");
            y.Serialize(file);
            text(kOperators[mucOpcode - kOpAffect2IntegerAdd]);
            z.Serialize(file);
        }
        break;
    }
    text("\n");
    return 1;
}
