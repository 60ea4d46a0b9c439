// A working list of the grid's own searches: each value at most once, in the order of insertion,
// over an array that keeps its capacity when emptied. A search that runs many times a frame
// empties and refills one of these, and stops allocating once it has grown to its working size.
// It takes the place of a KXListUnique wherever the grid gathers for itself.
#pragma once

#include "zozorev/core/KXArray.h"

template <typename T>
class VLScratchList : public KXArray<T> {
public:
    // Appends the value unless the list holds it already.
    void InsertLast(const T& value) {
        if (this->Find(value, true) == -1) KXArray<T>::InsertLast(value);
    }
};
