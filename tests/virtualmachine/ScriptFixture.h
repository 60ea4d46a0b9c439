// The fixture of the script machine's tests: sources assembled into the program's code manager,
// script objects to call them with, and the code manager emptied after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/ScriptAssembler.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"

namespace zrtest {

inline uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
inline uint32_t Bits(int32_t value) { return static_cast<uint32_t>(value); }
inline float FloatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class ScriptTest : public testing::Test {
protected:
    void TearDown() override {
        KXSimpleVirtualMachine::Destroy();
        VMCore::ResetTypeSerializers();
    }

public:
    // Assembles the source into the loaded classes.
    static void Load(const std::string& source) {
        ScriptAssembler assembler;
        ASSERT_TRUE(assembler.Assemble(source, KXSimpleVirtualMachine::mCodeManager))
            << assembler.FormatErrors("source");
    }

    // Pushes the arguments, calls the function and answers the return value's bits.
    static uint32_t CallWith(VMCore& machine, const std::string& function, const std::vector<uint32_t>& arguments) {
        for (uint32_t argument : arguments) machine.PushParameter(reinterpret_cast<const uint8_t*>(&argument), 4);
        machine.Call(function);
        int32_t result = 0;
        machine.GetReturnValue(result);
        return static_cast<uint32_t>(result);
    }
};

}  // namespace zrtest
