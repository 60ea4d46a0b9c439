// The minimap, as the world uses it.
#pragma once

class KXFile;
class VLElement;

class VLMinimapInterface {
public:
    virtual ~VLMinimapInterface() = default;

    virtual void DisplayMap(bool show, bool flag) = 0;
    // Marks an element on the minimap (a scroll's bearer).
    virtual void SetHighlighted(VLElement* element) = 0;
    // Shows the elements that wait to be displayed.
    virtual void DisplayForDelayedElements() = 0;
    virtual bool Serialize(KXFile& file) = 0;

    // The minimap in use (null before it is installed).
    inline static VLMinimapInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
