// A file descriptor closed when its holder goes.
#pragma once

#include <unistd.h>

class KXDescriptor {
public:
    explicit KXDescriptor(int descriptor = -1) : miDescriptor(descriptor) {}
    ~KXDescriptor() { Reset(); }
    KXDescriptor(const KXDescriptor&) = delete;
    KXDescriptor& operator=(const KXDescriptor&) = delete;

    int Get() const { return miDescriptor; }
    // The descriptor handed over: the holder closes it no more.
    int Release() {
        const int descriptor = miDescriptor;
        miDescriptor = -1;
        return descriptor;
    }
    void Reset(int descriptor = -1) {
        if (miDescriptor >= 0) close(miDescriptor);
        miDescriptor = descriptor;
    }

private:
    int miDescriptor;
};
