// The open list of the best-first searches, the path graph's and the gates': entries in ascending
// order of their totals (mfTotal), each new one inserted before the first entry whose total is not
// below its own, so that of equal totals the last inserted comes first. An entry met after the
// head on the way is the one inserted (its total lowered in place): it stays where it is and
// nothing is inserted. The head is never compared with it, and entries not met stay, so an entry
// may be listed twice.
#pragma once

#include <cstdint>

#include "zozorev/core/KXList.h"

template <typename T>
void VLAddToOpenList(KXList<T*>& list, T* entry) {
    const int32_t count = list.GetSize();
    int32_t position = 0;
    while (position < count && list[position]->mfTotal < entry->mfTotal) {
        ++position;
        if (position < count && list[position] == entry) return;
    }
    list.Insert(entry, position);
}
