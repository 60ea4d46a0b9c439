#ifndef ZOZOREV_CORE_KXLISTUNIQUE_H
#define ZOZOREV_CORE_KXLISTUNIQUE_H

#include <cstdint>

#include "zozorev/core/KXList.h"

// A list that never takes in a value it already holds; sameness is T's equality, as Find sees it.
// Refusing a value leaves the cursor on the element that holds it. The filtering belongs to this
// class's own insertions: through a KXList reference, or by assignment, the list takes duplicates.
template <typename T>
class KXListUnique : public KXList<T> {
public:
    void InsertFirst(const T& value) {
        if (this->Find(value, true) == -1) {
            KXList<T>::InsertFirst(value);
        }
    }

    void InsertLast(const T& value) {
        if (this->Find(value, true) == -1) {
            KXList<T>::InsertLast(value);
        }
    }

    void Insert(const T& value, int32_t position) {
        if (this->Find(value, true) == -1) {
            KXList<T>::Insert(value, position);
        }
    }

    // Appends, in source order, every element of the source that this list does not hold yet; a
    // value repeated in the source is appended once, at its first occurrence.
    void InsertLast(const KXList<T>& source) {
        const int32_t count = source.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            const T& value = source[k];
            if (this->Find(value, true) == -1) {
                KXList<T>::InsertLast(value);
            }
        }
        this->Invalidate();
    }

    // Inserts, in source order before the element at the position, every element of the source
    // that this list does not hold yet.
    void Insert(const KXList<T>& source, int32_t position) {
        const int32_t count = source.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            const T& value = source[k];
            if (this->Find(value, true) == -1) {
                KXList<T>::Insert(value, position++);
            }
        }
        this->Invalidate();
    }
};

#endif
