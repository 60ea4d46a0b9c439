// The calling protocol of a native, seen from its side. The script pushes one 4-byte word per
// argument, in parameter order, onto its native argument buffer; the native takes its own
// arguments off the top (the first parameter lies deepest), hands each to its game-side function
// as that parameter's type and answers one 32-bit word.
//
// The only conversions: a bool parameter receives exactly true for any non-zero word, a float
// parameter the float whose bits the word holds; int, unsigned and handle words pass unchanged.
// A function without result (the natives of result 0) answers 0, a bool 1 or 0, a level its
// u16 in the low half. A buffer holding fewer words than the native takes is refused: reported,
// nothing taken, nothing called, 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "virtualmachine/VMNativeStack.h"

class VLNativeCall {
public:
    // Takes the function's arguments off the buffer and calls it with them.
    template <typename R, typename... A>
    static int32_t Call(VMNativeStack& stack, R (*function)(A...), const char* name) {
        uint32_t words[sizeof...(A) + 1];
        if (!Take(stack, words, sizeof...(A), name)) {
            return 0;
        }
        return Invoke(function, words, std::index_sequence_for<A...>());
    }

    // A word as a parameter of type T.
    template <typename T>
    static T FromWord(uint32_t word) {
        if constexpr (std::is_same_v<T, bool>) {
            return word != 0;
        } else if constexpr (std::is_same_v<T, float>) {
            float value;
            std::memcpy(&value, &word, sizeof value);
            return value;
        } else {
            static_assert(std::is_integral_v<T> && sizeof(T) == 4, "a native takes 32-bit words");
            return static_cast<T>(word);
        }
    }

private:
    static bool Take(VMNativeStack& stack, uint32_t* words, int32_t count, const char* name);

    template <typename R, typename... A, std::size_t... I>
    static int32_t Invoke(R (*function)(A...), const uint32_t* words, std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            function(FromWord<A>(words[I])...);
            return 0;
        } else {
            static_assert(std::is_integral_v<R> && sizeof(R) <= 4, "a native answers one 32-bit word");
            // A bool answers 1 or 0, a u16 its value, a 32-bit result its bits.
            return static_cast<int32_t>(function(FromWord<A>(words[I])...));
        }
    }
};
