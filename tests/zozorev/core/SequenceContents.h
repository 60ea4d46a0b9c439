#pragma once

// Test helpers shared by the indexed containers (KXArray, KXList): build one from
// values and read its elements back through operator[].

#include <cstdint>
#include <vector>

template <template <typename> class Sequence, typename T>
std::vector<T> Elements(const Sequence<T>& sequence) {
    std::vector<T> out;
    for (int32_t i = 0; i < sequence.GetSize(); ++i) {
        out.push_back(sequence[i]);
    }
    return out;
}

template <typename Sequence>
Sequence MakeSequence(const std::vector<int>& values) {
    Sequence sequence;
    for (int v : values) {
        sequence.InsertLast(v);
    }
    return sequence;
}
