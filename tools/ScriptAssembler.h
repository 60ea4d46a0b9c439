// The assembler of mission scripts: a small text language turned into the classes of a ".scb"
// bytecode file, written through the game's own bytecode writer.
//
//     ; A comment runs from ';' or '#' to the end of the line.
//     native Rand 12              ; names a native number for NativeCall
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

class ScriptAssembler {
public:
    // Makes a native known by name to every source this assembler reads.
    void DefineNative(const std::string& name, uint32_t number) { mNatives[name] = number; }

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
    std::map<std::string, uint32_t> mNatives;
    std::vector<ScriptAssemblerError> mErrors;
};

// An integer literal of a script: decimal, or hexadecimal after "0x", with an optional sign,
// that fits in 32 bits (negative numbers down to -2^31), as its bits.
bool ParseScriptInteger(const std::string& text, uint32_t& value);

// The command line "scbasm <source> <output.scb>": 0 on success, 1 with the errors on `err`.
int ScriptAssemblerMain(int argc, char** argv);

#endif
