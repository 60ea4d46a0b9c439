#ifndef ZOZOREV_CORE_KXLIST_H
#define ZOZOREV_CORE_KXLIST_H

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <utility>

#include "zozorev/core/KXPool.h"
#include "zozorev/core/KXSearchRecord.h"

// Where GoTo starts its walk to an index, and how far it walks: from the first element, the end
// position (index count) or the cursor, whichever the rule below picks. The halvings truncate.
struct KXListWalk {
    enum Origin { kStay, kFirst, kCursor, kEnd };

    Origin origin;
    int32_t steps;  // forward when positive, backward when negative

    static constexpr KXListWalk Plan(int32_t target, int32_t count, bool cursorValid, int32_t cursor) {
        if (!cursorValid) {
            return target > (count + 1) / 2 ? KXListWalk{kEnd, target - count} : KXListWalk{kFirst, target};
        }
        if (target == cursor) {
            return KXListWalk{kStay, 0};
        }
        if (target < cursor) {
            return target < (cursor + 1) / 2 ? KXListWalk{kFirst, target} : KXListWalk{kCursor, target - cursor};
        }
        return target >= (cursor + count) / 2 ? KXListWalk{kEnd, target - count} : KXListWalk{kCursor, target - cursor};
    }
};

// The engine's doubly linked list. Elements are reached by index through a cursor that remembers
// the last position reached, so that walking the list upward or downward by index costs one step
// per access. Every change of the list's structure invalidates the cursor. Indexes, positions and
// ranges are the caller's contract and are not checked.
//
// The cursor and the search record of the last Find are not part of the list's value: reading a
// list moves its cursor even through a const reference, and copies never carry them over.
template <typename T>
class KXList {
public:
    KXList() : mCursorInvalid(true), mCursorIndex(0) {}

    KXList(const KXList& source) : mElements(source.mElements), mCursorInvalid(true), mCursorIndex(0) {}

    KXList(KXList&& source) noexcept : mElements(std::move(source.mElements)), mCursorInvalid(true), mCursorIndex(0) {
        source.mElements.clear();
        source.mCursorInvalid = true;
    }

    // The search record of this list stays as it was.
    KXList& operator=(const KXList& source) {
        if (&source != this) {
            mElements.clear();
            Insert(source, 0);
        }
        return *this;
    }

    KXList& operator=(KXList&& source) noexcept {
        if (&source != this) {
            mElements = std::move(source.mElements);
            source.mElements.clear();
            source.mCursorInvalid = true;
            mCursorInvalid = true;
        }
        return *this;
    }

    int32_t GetSize() const { return static_cast<int32_t>(mElements.size()); }

    // Moves the cursor to the index, from 0 to the count (the count names the end position).
    void GoTo(int32_t index) const {
        const KXListWalk walk = KXListWalk::Plan(index, GetSize(), !mCursorInvalid, mCursorIndex);
        switch (walk.origin) {
        case KXListWalk::kStay:
            break;
        case KXListWalk::kFirst:
            mCursor = std::next(mElements.begin(), walk.steps);
            break;
        case KXListWalk::kEnd:
            mCursor = std::prev(mElements.end(), -walk.steps);
            break;
        case KXListWalk::kCursor:
            std::advance(mCursor, walk.steps);
            break;
        }
        mCursorIndex = index;
        mCursorInvalid = false;
    }

    const T& operator[](int32_t index) const {
        GoTo(index);
        return *mCursor;
    }

    // Assigning through the reference leaves the cursor valid.
    T& operator[](int32_t index) { return const_cast<T&>(std::as_const(*this)[index]); }

    // Answers the index of the value or -1, searching upward when forward is true, else downward.
    // A hit leaves the cursor on the element found; a miss leaves it invalid.
    int32_t Find(const T& value, bool forward) const {
        ConstIterator hit;
        const int32_t found = mSearch.Scan(mElements.begin(), mElements.end(), GetSize(), value, forward, hit);
        mCursorInvalid = found < 0;
        if (found >= 0) {
            mCursor = hit;
            mCursorIndex = found;
        }
        return found;
    }

    void InsertFirst(const T& value) {
        mElements.push_front(value);
        mCursorInvalid = true;
    }

    void InsertLast(const T& value) {
        mElements.push_back(value);
        mCursorInvalid = true;
    }

    // Inserts the value before the element at the position; at a position equal to the count, appends.
    void Insert(const T& value, int32_t position) {
        if (position == GetSize()) {
            mElements.push_back(value);
        } else {
            GoTo(position);
            mElements.insert(mCursor, value);
        }
        mCursorInvalid = true;
    }

    // Appends copies of the source's elements in order. The source's count is taken first, so a
    // list may append itself.
    void InsertLast(const KXList& source) {
        const int32_t count = source.GetSize();
        mCursorInvalid = true;  // appending to itself must not walk from a cursor on the end position
        for (int32_t k = 0; k < count; ++k) {
            mElements.push_back(source[k]);
        }
        mCursorInvalid = true;
    }

    // Inserts copies of the source's elements, in order, before the element at the position.
    void Insert(const KXList& source, int32_t position) {
        if (position == GetSize()) {
            InsertLast(source);
            return;
        }
        if (&source == this) {
            Insert(KXList(source), position);
            return;
        }
        GoTo(position);
        const ConstIterator anchor = mCursor;
        const int32_t count = source.GetSize();
        for (int32_t k = 0; k < count; ++k) {
            mElements.insert(anchor, source[k]);
        }
        mCursorInvalid = true;
    }

    void Delete(int32_t index) {
        GoTo(index);
        mElements.erase(mCursor);
        mCursorInvalid = true;
    }

    // Removes the elements from first to last, both included; first = last + 1 removes nothing.
    void Delete(int32_t first, int32_t last) {
        if (first <= last) {
            GoTo(first);
            const ConstIterator begin = mCursor;
            GoTo(last);
            mElements.erase(begin, std::next(mCursor));
        }
        mCursorInvalid = true;
    }

    void DeleteFirst() {
        mElements.pop_front();
        mCursorInvalid = true;
    }

    void DeleteLast() {
        mElements.pop_back();
        mCursorInvalid = true;
    }

    // Removes every element; the search record stays as it was.
    void Destroy() {
        mElements.clear();
        mCursorInvalid = true;
    }

    // Grows at the end with value-initialised elements (zeros, null pointers, empty strings) or
    // shrinks from the end.
    void Resize(int32_t count) {
        mElements.resize(static_cast<std::size_t>(count), T());
        mCursorInvalid = true;
    }

    // Orders the elements by T's less-than; equal elements keep their order.
    void Sort() {
        mElements.sort();
        mCursorInvalid = true;
    }

    // The cursor and the search record, for the owners that build on them.
    bool IsCursorValid() const { return !mCursorInvalid; }
    int32_t GetCursorIndex() const { return mCursorIndex; }
    const KXSearchRecord<T>& GetSearchRecord() const { return mSearch; }

protected:
    // The nodes come from the pool: lists gain and lose elements every frame.
    using Storage = std::list<T, KXPoolAllocator<T>>;
    using ConstIterator = typename Storage::const_iterator;

    void Invalidate() { mCursorInvalid = true; }

    Storage mElements;

private:
    mutable ConstIterator mCursor;
    mutable bool mCursorInvalid;
    mutable int32_t mCursorIndex;
    mutable KXSearchRecord<T> mSearch;
};

#endif
