// The argument buffer handed to a native function: 48 bytes (12 arguments of 4 bytes) and the
// offset of its first free byte. The script pushes its arguments in order; each native takes
// its own arguments off the top.
#ifndef VIRTUALMACHINE_VMNATIVESTACK_H
#define VIRTUALMACHINE_VMNATIVESTACK_H

#include <cstdint>
#include <cstring>

class VMNativeStack {
public:
    static constexpr int32_t kSize = 48;

    // Appends a 4-byte argument; false, with nothing written, when the buffer is full.
    bool Push(const uint8_t* cell) {
        if (mlTop > kSize - 4) return false;
        std::memcpy(mBase + mlTop, cell, 4);
        mlTop += 4;
        return true;
    }
    // Takes the last `count` arguments off the buffer, in push order; false, with nothing
    // taken, when fewer were pushed.
    bool Pop(uint32_t* arguments, int32_t count) {
        if (count < 0 || count * 4 > mlTop) return false;
        mlTop -= 4 * count;
        std::memcpy(arguments, mBase + mlTop, 4 * static_cast<size_t>(count));
        return true;
    }
    int32_t GetTop() const { return mlTop; }
    void Clear() { mlTop = 0; }

private:
    uint8_t mBase[kSize] = {};
    int32_t mlTop = 0;
};

#endif
