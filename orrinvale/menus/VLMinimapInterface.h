// The minimap, as the world uses it.
#pragma once

class KXFile;

class VLMinimapInterface {
public:
    virtual ~VLMinimapInterface() = default;

    virtual void DisplayMap(bool show, bool flag) = 0;
    virtual bool Serialize(KXFile& file) = 0;

    // The minimap in use (null before it is installed).
    inline static VLMinimapInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
