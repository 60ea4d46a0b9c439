// The natives of VLScriptNatives.def as types and as data: the C++ type of each kind, each
// native's game-side signature (VLnativeSignature::GetActorScript is VMHandle(int32_t)), and the
// list itself (numbers, names, kinds as written, argument counts) for the assembler, the tests and
// the fuzzer.
#pragma once

#include <cstdint>
#include <cstring>

#include "virtualmachine/VMHandle.h"

// The kinds of VLScriptNatives.def, as the game side receives and answers them. Every handle kind
// is the 32-bit handle; the kind tells which objects it may name.
namespace VLnativeKind {
using Zero = void;
using Int = int32_t;
using Unsigned = uint32_t;
using Float = float;
using Bool = bool;
using Level = uint16_t;
using Element = VMHandle;
using Location = VMHandle;
using Door = VMHandle;
using Patch = VMHandle;
using Building = VMHandle;
using Way = VMHandle;
using SoundSource = VMHandle;
using NoElement = VMHandle;
using NoLocation = VMHandle;
}  // namespace VLnativeKind

// The game side's signature of every native, by its name.
namespace VLnativeSignature {
using namespace VLnativeKind;
#define VL_NATIVE(number, name, result, arguments) using name = result arguments;
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
}  // namespace VLnativeSignature

// The number of arguments of a signature.
template <typename Signature> struct VLNativeArity;
template <typename R, typename... A> struct VLNativeArity<R(A...)> {
    static constexpr uint32_t value = sizeof...(A);
};

class VLScriptNatives {
public:
    struct Row {
        uint32_t mulNumber;
        const char* mpName;
        // The kinds as the list writes them: "Element", and "(Int, Bool)".
        const char* mpResult;
        const char* mpArguments;
        uint32_t mulArgumentCount;
    };

    static constexpr Row kRows[] = {
#define VL_NATIVE(number, name, result, arguments) \
    {number, #name, #result, #arguments, VLNativeArity<VLnativeSignature::name>::value},
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE
    };
    static constexpr uint32_t kCount = sizeof kRows / sizeof kRows[0];

    // The row of a name; null for a name the list lacks.
    static const Row* Find(const char* name) {
        for (const Row& row : kRows) {
            if (std::strcmp(row.mpName, name) == 0) {
                return &row;
            }
        }
        return nullptr;
    }

    // Whether row N is numbered N.
    static constexpr bool IsNumberedInOrder() {
        for (uint32_t i = 0; i < kCount; ++i) {
            if (kRows[i].mulNumber != i) {
                return false;
            }
        }
        return true;
    }
};

static_assert(VLScriptNatives::kCount == 265, "the scripts know 265 natives");
static_assert(VLScriptNatives::IsNumberedInOrder(), "the rows are numbered 0, 1, 2 ... in order");
