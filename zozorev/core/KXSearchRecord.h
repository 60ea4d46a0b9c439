#ifndef ZOZOREV_CORE_KXSEARCHRECORD_H
#define ZOZOREV_CORE_KXSEARCHRECORD_H

#include <cstdint>

// The record of the last value search of a list or an array: the value sought, the direction
// of the search and its result. Both containers search through Scan, so that they answer alike.
template <typename T>
class KXSearchRecord {
public:
    KXSearchRecord() : mForward(true), mFoundIndex(-1), mKey() {}

    // Looks for the value in [first, last), which holds count elements: from first upward when
    // forward is true (the lowest index holding the value), else from last downward (the highest).
    // Answers the index found or -1; on a hit, hit is left on the element found.
    template <typename Iterator>
    int32_t Scan(Iterator first, Iterator last, int32_t count, const T& value, bool forward, Iterator& hit) {
        mKey = value;
        mForward = forward;
        mFoundIndex = -1;
        if (forward) {
            int32_t index = 0;
            for (Iterator it = first; it != last; ++it, ++index) {
                if (*it == mKey) {
                    hit = it;
                    mFoundIndex = index;
                    break;
                }
            }
        } else {
            int32_t index = count;
            for (Iterator it = last; it != first;) {
                --it;
                --index;
                if (*it == mKey) {
                    hit = it;
                    mFoundIndex = index;
                    break;
                }
            }
        }
        return mFoundIndex;
    }

    bool IsForward() const { return mForward; }
    int32_t GetFoundIndex() const { return mFoundIndex; }
    const T& GetKey() const { return mKey; }

private:
    bool mForward;
    int32_t mFoundIndex;
    T mKey;
};

#endif
