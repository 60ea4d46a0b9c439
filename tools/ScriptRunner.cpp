/*
 * Turns the words of a command line into 32-bit cells, pushes them to a machine bound to the named
 * class, calls the function and prints the returned word. The loaded bytecode is static state of
 * the virtual machine, so Initialize and Destroy bracket the run. The arguments are parsed before
 * anything is loaded, so a bad number leaves that state untouched.
 */
#include "tools/ScriptRunner.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "tools/ScriptAssembler.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace {

// An integer as the assembler reads it; else, when it has a point, an exponent, "inf" or "nan",
// a float.
bool ParseArgument(const std::string& text, uint32_t& bits) {
    // Integers are tried first, so that 0x1E is 30 although it holds an 'E'.
    if (ParseScriptInteger(text, bits)) return true;
    // An integer too big for 32 bits, such as 99999999999, stops here instead of being rounded to
    // a float.
    if (text.find_first_of(".eEnN") == std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(text.c_str(), &end);
    std::memcpy(&bits, &value, sizeof bits);
    // Text left over ("1.5x") or a value out of range ("1e99") is refused.
    return *end == '\0' && errno == 0;
}

}  // namespace

int RunScript(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 3) {
        err << "usage: scbrun <file.scb> <Class> <Function> [arguments...]\n";
        return 2;
    }
    std::vector<uint32_t> words;
    for (size_t i = 3; i < arguments.size(); ++i) {
        uint32_t bits = 0;
        if (!ParseArgument(arguments[i], bits)) {
            err << "scbrun: '" << arguments[i] << "' is not a number\n";
            return 2;
        }
        words.push_back(bits);
    }
    std::string path = arguments[0];
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".scb") == 0) path.resize(path.size() - 4);

    KXSimpleVirtualMachine::Destroy();
    if (!KXSimpleVirtualMachine::Initialize(path)) {
        err << "scbrun: cannot load " << arguments[0] << "\n";
        return 1;
    }
    int status = 1;
    {
        // The inner block ends the machine's life before the Destroy below it.
        KXSimpleVirtualMachine machine;
        if (!machine.Bind(arguments[1])) {
            err << "scbrun: no class " << arguments[1] << "\n";
        } else if (!machine.HasFunction(arguments[2])) {
            err << "scbrun: class " << arguments[1] << " has no function " << arguments[2] << "\n";
        } else {
            for (uint32_t word : words) machine.PushParameter(reinterpret_cast<const uint8_t*>(&word), 4);
            machine.Call(arguments[2]);
            int32_t result = 0;
            machine.GetReturnValue(result);
            float asFloat;
            std::memcpy(&asFloat, &result, sizeof asFloat);
            out << arguments[2] << " returned " << result << " (float " << asFloat << ")\n";
            status = 0;
        }
    }
    KXSimpleVirtualMachine::Destroy();
    return status;
}

int ScriptRunnerMain(int argc, char** argv) {
    return RunScript(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
