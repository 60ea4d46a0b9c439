#ifndef ZOZOREV_CORE_KXARRAY_H
#define ZOZOREV_CORE_KXARRAY_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "zozorev/core/KXSearchRecord.h"

// The engine's growable array: contiguous elements reached by index in constant time, searched by
// value with the same call and search record as KXList. Destroy keeps the capacity, so an array
// refilled after it does not reallocate until it outgrows its former size. Indexes and ranges are
// the caller's contract and are not checked.
//
// Find marks the cursor valid and every change of the elements marks it invalid, as in KXList.
// Copies carry neither the cursor nor the search record.
template <typename T>
class KXArray {
public:
    KXArray() : mCursorInvalid(true) {}
    KXArray(const KXArray& source) : mCursorInvalid(true) { Copy(source); }
    KXArray(KXArray&& source) noexcept : mElements(std::move(source.mElements)), mCursorInvalid(true) {
        source.mElements.clear();
        source.mCursorInvalid = true;
    }

    KXArray& operator=(const KXArray& source) {
        Copy(source);
        return *this;
    }

    KXArray& operator=(KXArray&& source) noexcept {
        if (&source != this) {
            mElements = std::move(source.mElements);
            source.mElements.clear();
            source.mCursorInvalid = true;
            mCursorInvalid = true;
        }
        return *this;
    }

    int32_t GetSize() const { return static_cast<int32_t>(mElements.size()); }
    int32_t GetCapacity() const { return static_cast<int32_t>(mElements.capacity()); }

    T& operator[](int32_t index) { return mElements[static_cast<std::size_t>(index)]; }
    const T& operator[](int32_t index) const { return mElements[static_cast<std::size_t>(index)]; }

    // Answers the index of the value or -1, searching upward when forward is true, else downward.
    int32_t Find(const T& value, bool forward) const {
        typename std::vector<T>::const_iterator hit;
        mCursorInvalid = false;
        return mSearch.Scan(mElements.begin(), mElements.end(), GetSize(), value, forward, hit);
    }

    // Removes every element but keeps the capacity; the search record stays as it was.
    void Destroy() {
        mElements.clear();
        mCursorInvalid = true;
    }

    // The elements become copies of the source's.
    void Copy(const KXArray& source) {
        if (&source != this) {
            mElements.assign(source.mElements.begin(), source.mElements.end());
        }
        mCursorInvalid = true;
    }

    void InsertLast(const T& value) {
        mElements.push_back(value);
        mCursorInvalid = true;
    }

    // Appends copies of the source's elements in order; an array may append itself.
    void InsertLast(const KXArray& source) { Insert(source, GetSize()); }

    // Inserts copies of the source's elements before the element at the index, in one growth.
    void Insert(const KXArray& source, int32_t index) {
        if (&source == this) {
            const KXArray copy(source);
            Insert(copy, index);
            return;
        }
        mElements.insert(mElements.begin() + index, source.mElements.begin(), source.mElements.end());
        mCursorInvalid = true;
    }

    void Delete(int32_t index) {
        mElements.erase(mElements.begin() + index);
        mCursorInvalid = true;
    }

    // Removes the elements from first to last, both included; first = last + 1 removes nothing.
    void Delete(int32_t first, int32_t last) {
        if (first <= last) {
            mElements.erase(mElements.begin() + first, mElements.begin() + last + 1);
        }
        mCursorInvalid = true;
    }

    bool IsCursorValid() const { return !mCursorInvalid; }
    const KXSearchRecord<T>& GetSearchRecord() const { return mSearch; }

protected:
    std::vector<T> mElements;

private:
    mutable bool mCursorInvalid;
    mutable KXSearchRecord<T> mSearch;
};

#endif
