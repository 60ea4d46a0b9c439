// The assembler of mission scripts: a small text language turned into the classes of a ".scb"
// bytecode file, written through the game's own bytecode writer.
//
//     ; A comment runs from ';' or '#' to the end of the line.
//     native Rand 12              ; names a native number for NativeCall (over a known name)
//
//     class Maths "kept text"     ; a class, with an optional first string
//         member int calls        ; bool, int, float: a 4-byte cell, at offsets 0, 4, 8 ...
//         member Actor hero       ; any other type name is a native type (a handle cell)
//         member event Alarm      ; void, event, function, nativefunction: no cell
//
//     function Factorial n        ; a function and its parameter names (byte offsets 0, 4 ...)
//         local acc i             ; locals (area 10), 4 bytes each
//         temp t                  ; temporaries (area 11), 4 bytes each
//         BeginFunction           ; no operands: the sizes of the declared locals and temporaries
//         GetParam i, n           ; a parameter by name or by byte offset
//         Affect0ConstantInteger acc, 1
//     loop:                       ; a label, local to its function
//         Affect2IntegerSup t, i, acc
//         IfZeroGoto t, done
//         ...
//         Goto loop
//     done:
//         ReturnVal acc
//
// One instruction per line, named as the interpreter's opcodes (any letter case), operands
// separated by spaces or commas. A symbol is a declared name or an explicit cell:
// static[0], member[4], local[8], temp[12]. Call takes a function of the same class, NativeCall
// a native name or number, jumps a label or an instruction index. A function's locals size (the
// size a call by name gets) is that of its declared locals.
//
// A native known with its argument count (DefineNative with a count, the game's natives) is
// checked where its arguments are pushed in straight-line code: a NativeCall of it after a run of
// NativeParams of another count, since the previous NativeCall or the function's start, with no
// jump in the run and no label inside it, is an error.
#ifndef TOOLS_SCRIPTASSEMBLER_H
#define TOOLS_SCRIPTASSEMBLER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SCSerialize;

struct ScriptAssemblerError {
    int32_t mlLine;
    std::string mstrMessage;
};

// A native known by name: its number and its argument count (-1: not known).
struct ScriptNative {
    uint32_t mulNumber;
    int32_t mlArgumentCount;
};

class ScriptAssembler {
public:
    // Makes a native known by name to every source this assembler reads; with an argument count
    // (not negative), its calls are checked against the arguments pushed before them.
    void DefineNative(const std::string& name, uint32_t number, int32_t argumentCount = -1) {
        mNatives[name] = ScriptNative{number, argumentCount};
    }
    // Makes the game's 265 natives known (orrinvale/script/VLScriptNatives.def), with their counts.
    void DefineGameNatives();

    // Assembles a source and appends its classes to `output`. On any error nothing is appended
    // and GetErrors() lists every error found, with its line.
    bool Assemble(const std::string& source, SCSerialize& output);
    // Reads a source file, assembles it and writes the bytecode at `outputPath` (".scb" is
    // added when missing).
    bool AssembleFile(const std::string& sourcePath, const std::string& outputPath);

    const std::vector<ScriptAssemblerError>& GetErrors() const { return mErrors; }
    // One "<fileName>:<line>: <message>" line per error.
    std::string FormatErrors(const std::string& fileName) const;

private:
    std::map<std::string, ScriptNative> mNatives;
    std::vector<ScriptAssemblerError> mErrors;
};

// An integer literal of a script: decimal, or hexadecimal after "0x", with an optional sign,
// that fits in 32 bits (negative numbers down to -2^31), as its bits.
bool ParseScriptInteger(const std::string& text, uint32_t& value);

// The command line "scbasm <source> <output.scb>", with the game's natives known: 0 on success, 1
// with the errors on `err`.
int ScriptAssemblerMain(int argc, char** argv);

#endif
