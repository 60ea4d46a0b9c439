/*
 * Turns script assembly text into class bytecode in two passes. The reading pass takes one line at
 * a time, adds each declaration or instruction to the class and function opened last, and fixes
 * offsets and instruction indices as it goes, while operands stay text. The resolving pass runs
 * after the last line and turns the operands into symbols, indices and values, so a label,
 * function or native may be used above the line that defines it. Both passes append to one error
 * list and carry on, and classes are handed to the output only when that list is empty. The outer
 * functions wrap this for a string, for a file and for the command line.
 */
#include "tools/ScriptAssembler.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "orrinvale/script/VLScriptNatives.h"
#include "virtualmachine/ClassInformations.h"
#include "virtualmachine/SCSerialize.h"

namespace {

// Parameters, locals, temporaries and member variables each take one cell of this many bytes, so
// their offsets run 0, 4, 8 and so on.
constexpr uint32_t kCellSize = 4;
constexpr uint32_t kAreaLimit = 0x4000;  // a symbol's offset has 14 bits

// An instruction as read. Its operands stay text until Resolve, because a name may be defined
// further down; the line is kept for errors found that late.
struct Instruction {
    int32_t line;
    uint8_t opcode;
    std::vector<std::string> operands;
};

// One function while it is being read. Parameters are kept apart from the cells because only the
// get and set parameter instructions look them up; other operands see cells and members.
struct Function {
    int32_t line = 0;
    std::string name;
    std::map<std::string, uint32_t> parameters;  // name -> byte offset
    std::map<std::string, uint16_t> cells;       // local and temporary names -> symbol
    uint32_t localsSize = 0;
    uint32_t temporariesSize = 0;
    // Labels are looked up only within their own function, but the index counts from the start of
    // the class, as jump targets do.
    std::map<std::string, uint32_t> labels;  // name -> instruction index in the class
    // The class's instruction count when the function line was read. Instruction k of this
    // function therefore has index entry + k in the class.
    uint32_t entry = 0;
    std::vector<Instruction> code;
};

// One class while it is being read. The code of its functions lies end to end in the order they
// were declared, forming a single instruction array.
struct Class {
    int32_t line = 0;
    std::unique_ptr<ClassInformations> info;
    std::map<std::string, uint16_t> members;  // name -> symbol
    uint32_t memberSize = 0;
    std::vector<Function> functions;
    // Instructions accepted so far in all functions of the class. Entries and labels are taken
    // from it, so it must grow by exactly one for each instruction stored.
    uint32_t codeSize = 0;
};

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may give.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsIdentifier(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

bool ParseInteger(const std::string& text, uint32_t& value) { return ParseScriptInteger(text, value); }

bool ParseFloat(const std::string& text, float& value) {
    // Without this test an empty text would pass: strtof would convert nothing and leave the end
    // pointer on the terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    // The whole text must be used up: "1.5" is accepted, while "1.5x" stops at the x and is
    // refused.
    return *end == '\0';
}

// The table is built on the first call from the virtual machine's own names, in lower case.
// ReadInstruction lowers its word too, so instructions match in any case, whereas keywords such as
// "class" must be written in lower case.
const std::map<std::string, uint8_t>& Opcodes() {
    static const std::map<std::string, uint8_t> opcodes = [] {
        std::map<std::string, uint8_t> byName;
        for (uint8_t op = 0; op < kOpcodeCount; ++op) byName[Lower(VMQuad::GetName(op))] = op;
        return byName;
    }();
    return opcodes;
}

int OperandCount(uint8_t opcode) {
    switch (VMQuad::GetLayout(opcode)) {
    case VMOperandLayout::kNone: return 0;
    case VMOperandLayout::kSymbol:
    case VMOperandLayout::kIndex: return 1;
    case VMOperandLayout::kTwoSymbols:
    case VMOperandLayout::kSymbolValue: return 2;
    case VMOperandLayout::kThreeSymbols: break;
    }
    return 3;
}

// The state of one run: call ReadLine for each line in order, then Finish once, which moves the
// classes out. The error list belongs to the caller and must outlive this object.
class Assembly {
public:
    Assembly(const std::map<std::string, ScriptNative>& natives, std::vector<ScriptAssemblerError>& errors)
        : mNatives(natives), mErrors(errors) {}

    void ReadLine(int32_t line, const std::string& text);
    // Resolves every name and moves the classes out; false when any error was found.
    bool Finish(std::vector<std::unique_ptr<ClassInformations>>& classes);

private:
    void Error(int32_t line, const std::string& message) { mErrors.push_back({line, message}); }
    void ReadClass(int32_t line, const std::vector<std::string>& words, const std::string& quoted);
    void ReadMember(int32_t line, const std::vector<std::string>& words);
    void ReadFunction(int32_t line, const std::vector<std::string>& words);
    void ReadCells(int32_t line, const std::vector<std::string>& words, bool temporaries);
    void ReadInstruction(int32_t line, const std::vector<std::string>& words);
    bool Declare(int32_t line, const std::string& name, bool taken);

    void Resolve(Class& c);
    bool ResolveSymbol(const Class& c, const Function& f, const Instruction& in, const std::string& text,
                       uint16_t& out);
    bool ResolveTarget(const Function& f, const Instruction& in, const std::string& text, uint32_t& out);
    // The check of a call of a native with a known count (see ScriptAssembler.h).
    void CheckNativeArguments(const Function& f, size_t call, const std::string& name, const ScriptNative& native);

    // The pointer leads into a vector, so it holds only until the next class is added; fetch it
    // anew for each line.
    Class* CurrentClass() { return mClasses.empty() ? nullptr : &mClasses.back(); }
    Function* CurrentFunction() {
        Class* c = CurrentClass();
        return c && !c->functions.empty() ? &c->functions.back() : nullptr;
    }

    // A copy, so "native" lines in one source do not change the assembler's own table for the next
    // source.
    std::map<std::string, ScriptNative> mNatives;
    std::vector<ScriptAssemblerError>& mErrors;
    std::vector<Class> mClasses;
};

void Assembly::ReadLine(int32_t line, const std::string& text) {
    // Cut the comment, keep a quoted string aside, and split on spaces and commas.
    std::string code;
    std::string quoted;
    bool hasQuoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only characters outside quotes get here, since a quoted string is skipped as a whole
        // below. In class A "x;y" the semicolon is part of the string and cuts nothing.
        if (c == ';' || c == '#') break;
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string::npos) {
                Error(line, "a quoted string has no end");
                return;
            }
            quoted = text.substr(i + 1, close - i - 1);
            hasQuoted = true;
            // Continues from the closing quote, which the loop's increment then steps over.
            i = close;
            continue;
        }
        code += c == ',' ? ' ' : c;
    }
    std::istringstream split(code);
    std::vector<std::string> words;
    for (std::string word; split >> word;) words.push_back(word);
    // Blank lines and pure comments end here silently; only a string standing alone is an error.
    if (words.empty()) {
        if (hasQuoted) Error(line, "a quoted string outside a class line");
        return;
    }
    // A label, alone or before an instruction.
    if (words[0].size() > 1 && words[0].back() == ':') {
        // A label takes the index of the next instruction, since codeSize has not counted it yet.
        // With 5 instructions in the class, "again:" becomes 5, and so does the index of an
        // instruction on the same line. A lone ":" is too short for a label and goes on to the
        // instruction lookup.
        const std::string label = words[0].substr(0, words[0].size() - 1);
        Function* f = CurrentFunction();
        if (!f) {
            Error(line, "label '" + label + "' outside a function");
        } else if (!IsIdentifier(label)) {
            Error(line, "'" + label + "' is not a valid label name");
        } else if (!f->labels.emplace(label, CurrentClass()->codeSize).second) {
            Error(line, "label '" + label + "' is defined twice");
        }
        // The label is dropped even when it was faulty, so the rest of the line is still read and
        // its own errors are reported in the same run.
        words.erase(words.begin());
        if (words.empty()) return;
    }
    const std::string keyword = words[0];
    if (hasQuoted && keyword != "class") {
        Error(line, "a quoted string is only allowed on a class line");
        return;
    }
    if (keyword == "class") ReadClass(line, words, quoted);
    else if (keyword == "member") ReadMember(line, words);
    else if (keyword == "function") ReadFunction(line, words);
    else if (keyword == "local" || keyword == "temp") ReadCells(line, words, keyword == "temp");
    else if (keyword == "native") {
        uint32_t number = 0;
        if (words.size() != 3 || !IsIdentifier(words[1]) || !ParseInteger(words[2], number)) {
            Error(line, "expected 'native <name> <number>'");
        } else {
            // Replaces an entry of the same name, including a game native. The count -1 means
            // unknown and turns off the argument check. Calls are resolved after the last line, so
            // the definition also holds for calls above it, and the last of several wins.
            mNatives[words[1]] = ScriptNative{number, -1};
        }
    } else {
        ReadInstruction(line, words);
    }
}

void Assembly::ReadClass(int32_t line, const std::vector<std::string>& words, const std::string& quoted) {
    if (words.size() != 2 || !IsIdentifier(words[1])) {
        Error(line, "expected 'class <name> [\"text\"]'");
        return;
    }
    for (const Class& c : mClasses) {
        // There is no return here: the second class is still added, so the lines below it are not
        // read into the class before it and do not cause misleading errors.
        if (c.info->mstrName == words[1]) Error(line, "class '" + words[1] + "' is defined twice");
    }
    Class c;
    c.line = line;
    c.info = std::make_unique<ClassInformations>();
    c.info->mstrName = words[1];
    c.info->mstrFirstString = quoted;
    mClasses.push_back(std::move(c));
}

// The common test for new member, parameter and cell names. The caller works out whether the name
// is taken, because each kind has its own scope; the error is already recorded when this returns
// false.
bool Assembly::Declare(int32_t line, const std::string& name, bool taken) {
    if (!IsIdentifier(name)) {
        Error(line, "'" + name + "' is not a valid name");
        return false;
    }
    if (taken) {
        Error(line, "'" + name + "' is declared twice");
        return false;
    }
    return true;
}

void Assembly::ReadMember(int32_t line, const std::vector<std::string>& words) {
    Class* c = CurrentClass();
    if (!c) return Error(line, "member outside a class");
    if (words.size() != 3) return Error(line, "expected 'member <type> <name>'");
    const std::string& name = words[2];
    if (!Declare(line, name, c->members.count(name) != 0)) return;

    static const std::map<std::string, uint8_t> kKinds = {
        {"bool", SCType::kBool},   {"int", SCType::kInt},           {"float", SCType::kFloat},
        {"void", SCType::kVoid},   {"event", SCType::kEvent},       {"function", SCType::kFunction},
        {"nativefunction", SCType::kNativeFunction}};
    auto member = std::make_unique<MemberVariable>();
    const auto kind = kKinds.find(words[1]);
    if (kind != kKinds.end()) {
        member->mType.mucKind = kind->second;
    } else if (IsIdentifier(words[1]) && words[1].size() <= 255) {
        // A word outside the table is taken as the name of a native type, so a misspelt "flaot" is
        // not reported here.
        member->mType.SetToNativeType(words[1]);
    } else {
        return Error(line, "'" + words[1] + "' is not a valid type");
    }
    member->mstrName = name;
    // Set for all members, but only variables move memberSize on. A member that is no variable
    // thus carries the offset the next variable will get.
    member->mlOffset = static_cast<int32_t>(c->memberSize);
    if (member->mType.IsAVariable()) {
        // The area holds 0x4000 / 4 = 4096 variables: the last starts at 16380 and ends exactly at
        // the limit, and one more is refused.
        if (c->memberSize + kCellSize > kAreaLimit) return Error(line, "too many members for the 16 KiB member area");
        c->members[name] = VMSymbol(kAreaMember, static_cast<uint16_t>(c->memberSize));
        c->memberSize += kCellSize;
    }
    c->info->mlistMembers.push_back(std::move(member));
}

void Assembly::ReadFunction(int32_t line, const std::vector<std::string>& words) {
    Class* c = CurrentClass();
    if (!c) return Error(line, "function outside a class");
    if (words.size() < 2 || !IsIdentifier(words[1])) return Error(line, "expected 'function <name> [parameters]'");
    for (const Function& f : c->functions) {
        // As with classes, the repeated function is still added so that its body is not appended
        // to the function before it.
        if (f.name == words[1]) Error(line, "function '" + words[1] + "' is defined twice");
    }
    Function f;
    f.line = line;
    f.name = words[1];
    f.entry = c->codeSize;
    for (size_t i = 2; i < words.size(); ++i) {
        if (Declare(line, words[i], f.parameters.count(words[i]) != 0)) {
            // The offset comes from the word's position: in "function f a b", a is at 0 and b at
            // 4. A refused name still uses up its place, so the parameters after it keep their
            // offsets.
            f.parameters[words[i]] = static_cast<uint32_t>((i - 2) * kCellSize);
        }
    }
    c->functions.push_back(std::move(f));
}

void Assembly::ReadCells(int32_t line, const std::vector<std::string>& words, bool temporaries) {
    Function* f = CurrentFunction();
    if (!f) return Error(line, words[0] + " outside a function");
    if (words.size() < 2) return Error(line, "expected '" + words[0] + " <names>'");
    // Locals and temporaries each count from 0, since the area is part of the symbol. After "local
    // a b" and "temp t", a is at 0, b at 4 and t at 0 of the other area.
    uint32_t& size = temporaries ? f->temporariesSize : f->localsSize;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& name = words[i];
        // Locals and temporaries share one set of names, which must also differ from the member
        // variables read so far.
        const bool taken = f->cells.count(name) != 0 || CurrentClass()->members.count(name) != 0;
        if (!Declare(line, name, taken)) continue;
        if (size + kCellSize > kAreaLimit) return Error(line, "too many " + words[0] + "s for a 16 KiB area");
        f->cells[name] = VMSymbol(temporaries ? kAreaTemporary : kAreaLocal, static_cast<uint16_t>(size));
        size += kCellSize;
    }
}

void Assembly::ReadInstruction(int32_t line, const std::vector<std::string>& words) {
    const auto found = Opcodes().find(Lower(words[0]));
    if (found == Opcodes().end()) return Error(line, "unknown instruction '" + words[0] + "'");
    Function* f = CurrentFunction();
    if (!f) return Error(line, "instruction outside a function");
    const uint8_t opcode = found->second;
    const size_t count = words.size() - 1;
    const size_t expected = static_cast<size_t>(OperandCount(opcode));
    // This check lets Resolve index the operands without testing how many there are. Only the
    // function-opening instruction may leave its operands out, as Resolve fills in the declared
    // sizes.
    if (count != expected && !(opcode == kOpBeginFunction && count == 0)) {
        return Error(line, std::string(VMQuad::GetName(opcode)) + " takes " + std::to_string(expected) +
                               " operand" + (expected == 1 ? "" : "s") + ", found " + std::to_string(count));
    }
    f->code.push_back({line, opcode, std::vector<std::string>(words.begin() + 1, words.end())});
    ++CurrentClass()->codeSize;
}

// Tries an explicit cell first, then the function's own cells, then the class's members. On
// failure it records the error and leaves the output as it was.
bool Assembly::ResolveSymbol(const Class& c, const Function& f, const Instruction& in, const std::string& text,
                             uint16_t& out) {
    // An explicit cell: area[offset].
    const size_t open = text.find('[');
    if (open != std::string::npos && text.back() == ']') {
        static const std::map<std::string, VMArea> kAreas = {
            {"static", kAreaStatic}, {"member", kAreaMember}, {"local", kAreaLocal}, {"temp", kAreaTemporary}};
        const auto area = kAreas.find(text.substr(0, open));
        uint32_t offset = 0;
        // In "local[8]" the bracket is at 5 and the length is 8, so one character, "8", is read as
        // the offset. A negative offset wraps to a huge unsigned value and is refused by the
        // limit.
        if (area == kAreas.end() || !ParseInteger(text.substr(open + 1, text.size() - open - 2), offset) ||
            offset >= kAreaLimit) {
            Error(in.line, "'" + text + "' is not a valid cell (static, member, local or temp, offsets 0 to 16383)");
            return false;
        }
        out = VMSymbol(area->second, static_cast<uint16_t>(offset));
        return true;
    }
    if (const auto cell = f.cells.find(text); cell != f.cells.end()) {
        out = cell->second;
        return true;
    }
    if (const auto member = c.members.find(text); member != c.members.end()) {
        out = member->second;
        return true;
    }
    Error(in.line, "unknown symbol '" + text + "'");
    return false;
}

// Looks for a label of this function, then for a plain number, which is taken as an instruction
// index within the class. Labels of other functions are not found.
bool Assembly::ResolveTarget(const Function& f, const Instruction& in, const std::string& text, uint32_t& out) {
    if (const auto label = f.labels.find(text); label != f.labels.end()) {
        out = label->second;
        return true;
    }
    if (ParseInteger(text, out)) return true;
    Error(in.line, "unknown label '" + text + "'");
    return false;
}

// Counts the parameter instructions between the previous native call, or the function's start, and
// this call, and compares them with the known count. It gives no verdict where control flow could
// make the count on the page differ from the one at run time.
void Assembly::CheckNativeArguments(const Function& f, size_t call, const std::string& name,
                                    const ScriptNative& native) {
    size_t start = call;
    while (start > 0 && f.code[start - 1].opcode != kOpNativeCall) --start;
    int32_t pushed = 0;
    for (size_t k = start; k < call; ++k) {
        const uint8_t opcode = f.code[k].opcode;
        if (opcode == kOpGoto || opcode == kOpIfZeroGoto || opcode == kOpIfNotZeroGoto || opcode == kOpReturn ||
            opcode == kOpReturnVal) {
            // A jump or return inside the run means that the pushes may not all be executed, so
            // the count proves nothing.
            return;
        }
        if (opcode == kOpNativeParam) ++pushed;
    }
    // Code reached by a jump into the run pushes what the run does not show.
    for (const auto& label : f.labels) {
        // Labels hold class indices, while start and call count within the function, hence the
        // added entry. With entry 10, start 2 and call 5, labels at 13 to 15 cancel the check. One
        // at 12 does not, because a jump there still runs every push.
        if (label.second > f.entry + start && label.second <= f.entry + call) return;
    }
    if (pushed != native.mlArgumentCount) {
        Error(f.code[call].line, "native '" + name + "' takes " + std::to_string(native.mlArgumentCount) +
                                     " argument" + (native.mlArgumentCount == 1 ? "" : "s") + ", " +
                                     std::to_string(pushed) + " pushed before it");
    }
}

// Builds the function table and the instruction array of one class. Quads must be appended in
// reading order, one per instruction, or the entries and labels fixed earlier would point
// elsewhere. A failed operand does not stop the loop, so further errors are found too; Finish then
// withholds the result.
void Assembly::Resolve(Class& c) {
    ClassInformations& info = *c.info;
    info.mulMemberDataSize = c.memberSize;
    info.marrayQuads.reserve(c.codeSize);
    for (const Function& f : c.functions) {
        auto function = std::make_unique<FunctionInformations>();
        function->mstrName = f.name;
        function->mulWord[FunctionInformations::kEntryWord] = f.entry;
        function->mulWord[FunctionInformations::kLocalsSizeWord] = f.localsSize;
        info.mlistFunctions.push_back(std::move(function));
        if (f.code.empty()) Error(f.line, "function '" + f.name + "' has no instructions");

        for (size_t k = 0; k < f.code.size(); ++k) {
            const Instruction& in = f.code[k];
            VMQuad quad;
            quad.mOpcode = in.opcode;
            const std::vector<std::string>& ops = in.operands;
            uint16_t symbol = 0;
            uint32_t value = 0;
            switch (VMQuad::GetLayout(in.opcode)) {
            case VMOperandLayout::kNone:
                break;
            case VMOperandLayout::kSymbol:
            case VMOperandLayout::kThreeSymbols:
            case VMOperandLayout::kTwoSymbols:
                if (in.opcode == kOpBeginFunction) {
                    // The declared sizes are the defaults, and operands replace them from the
                    // left: a single operand 32 sets the locals to 32 bytes and keeps the declared
                    // temporaries.
                    uint32_t sizes[2] = {f.localsSize, f.temporariesSize};
                    for (size_t i = 0; i < ops.size(); ++i) {
                        // The sizes travel in 16-bit symbol fields, so a larger number would be
                        // cut off by the casts below.
                        if (!ParseInteger(ops[i], sizes[i]) || sizes[i] > 0xFFFF) {
                            Error(in.line, "'" + ops[i] + "' is not a byte count from 0 to 65535");
                        }
                    }
                    quad.SetSymbol(0, static_cast<uint16_t>(sizes[0]));
                    quad.SetSymbol(1, static_cast<uint16_t>(sizes[1]));
                    break;
                }
                for (size_t i = 0; i < ops.size(); ++i) {
                    if (ResolveSymbol(c, f, in, ops[i], symbol)) quad.SetSymbol(static_cast<int>(i), symbol);
                }
                break;
            case VMOperandLayout::kIndex:
                if (in.opcode == kOpGoto) {
                    ResolveTarget(f, in, ops[0], value);
                } else if (in.opcode == kOpCall) {
                    // Only functions of the same class are searched, including those defined
                    // further down. A number is taken as the entry index itself; it cannot clash
                    // with a name, since names do not start with a digit.
                    bool found = false;
                    for (const Function& callee : c.functions) {
                        if (callee.name == ops[0]) {
                            value = callee.entry;
                            found = true;
                        }
                    }
                    if (!found && !ParseInteger(ops[0], value)) Error(in.line, "unknown function '" + ops[0] + "'");
                } else if (const auto native = mNatives.find(ops[0]); native != mNatives.end()) {
                    value = native->second.mulNumber;
                    // Only a native with a known count is checked. Calls by plain number have no
                    // table entry and are not checked either.
                    if (native->second.mlArgumentCount >= 0) CheckNativeArguments(f, k, ops[0], native->second);
                } else if (!ParseInteger(ops[0], value)) {
                    Error(in.line, "unknown native '" + ops[0] + "'");
                }
                quad.SetIndex(value);
                break;
            case VMOperandLayout::kSymbolValue: {
                if (ResolveSymbol(c, f, in, ops[0], symbol)) quad.SetSymbol(0, symbol);
                const std::string& operand = ops[1];
                if (in.opcode == kOpGetParam || in.opcode == kOpSetParam) {
                    if (const auto parameter = f.parameters.find(operand); parameter != f.parameters.end()) {
                        // A parameter's value is its byte offset, which may also be written
                        // directly: the second parameter is either its name or 4.
                        value = parameter->second;
                    } else if (!ParseInteger(operand, value)) {
                        Error(in.line, "unknown parameter '" + operand + "'");
                    }
                } else if (in.opcode == kOpIfZeroGoto || in.opcode == kOpIfNotZeroGoto) {
                    ResolveTarget(f, in, operand, value);
                } else if (in.opcode == kOpAffect0ConstantInteger) {
                    if (!ParseInteger(operand, value)) Error(in.line, "'" + operand + "' is not a 32-bit integer");
                } else {
                    float number = 0.0f;
                    if (!ParseFloat(operand, number)) Error(in.line, "'" + operand + "' is not a number");
                    // Copies the float's bit pattern instead of converting it: 1.0 is stored as
                    // 0x3F800000, not as 1.
                    std::memcpy(&value, &number, sizeof value);
                }
                quad.SetValue(value);
                break;
            }
            }
            info.marrayQuads.push_back(quad);
        }
    }
}

// Resolves every class even when reading already failed, so that one run reports the errors of
// both passes. Classes are moved out only after all of them resolved, so the caller's list never
// receives a part of the program.
bool Assembly::Finish(std::vector<std::unique_ptr<ClassInformations>>& classes) {
    for (Class& c : mClasses) Resolve(c);
    if (!mErrors.empty()) return false;
    for (Class& c : mClasses) classes.push_back(std::move(c.info));
    return true;
}

}  // namespace

// Accepts -2147483648 to 4294967295, so a cell can be written as signed or unsigned: "-1" and
// "4294967295" give the same 32 bits, and "4294967296" is refused. The value is written only on
// success, which callers rely on to keep their defaults.
bool ParseScriptInteger(const std::string& text, uint32_t& value) {
    // strtoll would skip leading blanks and accept the text, so they are refused here.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    // A leading zero never makes the number octal: "010" is ten.
    const size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
    // Looks behind an optional sign, and setting bit 0x20 makes "X" count as "x". A bare "0x" is
    // refused later, because the conversion stops at the x.
    const bool hexadecimal = text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] | 0x20) == 'x';
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, hexadecimal ? 16 : 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > UINT32_MAX) return false;
    value = static_cast<uint32_t>(parsed);
    return true;
}

// These natives come with their argument counts, so calls to them by name are checked, unlike
// those defined by a "native" line.
void ScriptAssembler::DefineGameNatives() {
    for (const VLScriptNatives::Row& row : VLScriptNatives::kRows) {
        DefineNative(row.mpName, row.mulNumber, static_cast<int32_t>(row.mulArgumentCount));
    }
}

// Starts with a fresh error list, and the output gains classes only when the whole source is free
// of errors.
bool ScriptAssembler::Assemble(const std::string& source, SCSerialize& output) {
    mErrors.clear();
    Assembly assembly(mNatives, mErrors);
    std::istringstream lines(source);
    int32_t number = 0;
    for (std::string line; std::getline(lines, line);) assembly.ReadLine(++number, line);
    std::vector<std::unique_ptr<ClassInformations>> classes;
    if (!assembly.Finish(classes)) return false;
    for (auto& c : classes) output.AddClass(std::move(c));
    return true;
}

bool ScriptAssembler::AssembleFile(const std::string& sourcePath, const std::string& outputPath) {
    mErrors.clear();
    // Binary mode leaves a carriage return at the end of lines from Windows files; ReadLine's
    // splitting drops it as a blank.
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        mErrors.push_back({0, "cannot read " + sourcePath});
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SCSerialize bytecode;
    if (!Assemble(text.str(), bytecode)) return false;
    std::string path = outputPath;
    // The output is opened by its path without the extension, so "a.scb" and "a" name the same
    // result.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".scb") == 0) path.resize(path.size() - 4);
    // The steps run from left to right, each only if the one before it succeeded, and a failure of
    // any of them is reported as the same write error.
    if (!bytecode.OpenSCB(path.c_str(), false) || bytecode.WriteSCB() == 0 || !bytecode.CloseSCB()) {
        mErrors.push_back({0, "cannot write " + path + ".scb"});
        return false;
    }
    return true;
}

// Gives one "file:line: message" line per error, in the order found: errors of the reading pass
// come before those of the resolving pass, so line numbers may go back.
std::string ScriptAssembler::FormatErrors(const std::string& fileName) const {
    std::string text;
    for (const ScriptAssemblerError& error : mErrors) {
        text += fileName + ":" + std::to_string(error.mlLine) + ": " + error.mstrMessage + "\n";
    }
    return text;
}

// The exit code is 2 for a wrong number of arguments, 1 when assembling or writing failed, and 0
// on success. Errors go to the error stream under the source's name.
int ScriptAssemblerMain(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: scbasm <source> <output.scb>\n";
        return 2;
    }
    ScriptAssembler assembler;
    assembler.DefineGameNatives();
    if (!assembler.AssembleFile(argv[1], argv[2])) {
        std::cerr << assembler.FormatErrors(argv[1]);
        return 1;
    }
    return 0;
}
