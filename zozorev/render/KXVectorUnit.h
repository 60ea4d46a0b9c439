// The vector unit the pixel kernels run on (the blends and scaled copies, the view cone's bands,
// the frame decoders): the widest that the kernels are built for (AVX3, AVX2, SSE4, then the
// scalar rules: the build's targets) and the processor has, chosen at run time, or the widest at
// or below a cap that the environment sets. `ORRIN_SIMD=NAME` caps it at a Highway target name as
// Highway prints it ("AVX3", "AVX2", "SSE4", "EMU128" ...; a name no kernel is built for caps at
// the next built unit below it: "AVX3_DL" at AVX3, "SSSE3" at the scalar rules), so that a
// machine with a wider unit tests and measures the narrower ones too; the program, the test
// programs and the benchmark programs read it first thing.
#pragma once

#include <string>
#include <vector>

class KXVectorUnit {
public:
    // The variable that caps the unit.
    static constexpr const char* kVariable = "ORRIN_SIMD";

    // What the variable holds: not set (kUnset, nothing changed), a unit's name (kCapped, the cap
    // in force), or anything else (kBad, nothing changed, `error` telling it in one line:
    // "ORRIN_SIMD '<value>' is no vector unit", quoted so that a blank in it shows, a control
    // character in it written as \xNN, or
    // "ORRIN_SIMD is set empty: no vector unit").
    enum class Setting { kUnset, kCapped, kBad };
    static Setting CapFromEnvironment(std::string& error);

    // Caps the unit at the one named: the kernels run on the widest the processor has at or
    // below it, or on the scalar rules where it has none. False for a name that is no unit, the
    // cap left as it was.
    static bool Cap(const std::string& name);
    // Lifts the cap: the widest unit the processor has.
    static void Uncap();

    // The name of the unit the kernels run on now ("AVX2", "SSE4" ...; "SCALAR" or "EMU128" on
    // the scalar rules).
    static const char* InUse();
    // Every name Cap takes, widest first.
    static const std::vector<std::string>& Names();
};
