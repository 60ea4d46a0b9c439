// The sword pointer form of the world's save streams (VLSword::SerializePointer): one byte,
// true when the pointer is set, then the sword's own record; reading a true byte makes a sword
// and lets it read itself, a false one leaves the pointer as it is. The weapons implement it
// and install it; without it the world holds no sword, and the form is that single false byte.
#pragma once

class KXFile;
class VLSword;

class VLSwordInterface {
public:
    virtual ~VLSwordInterface() = default;

    // False after a report when a transfer fails.
    virtual bool SerializePointer(KXFile& file, VLSword*& sword) = 0;

    // The weapons in use (null before they are installed).
    inline static VLSwordInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
