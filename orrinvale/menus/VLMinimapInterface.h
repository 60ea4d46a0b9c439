// The minimap, as the world uses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KXFile;
class KXFrameWnd;
class KXGeoBoundingBox2D;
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
    // The overlay's minimap window: made with a name at a box's corner, moved, given a tooltip;
    // the window the overlay's window manager holds (null when there is none to hold).
    virtual bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) = 0;
    virtual void SetPosition(const KXGeoBoundingBox2D& box) = 0;
    virtual void SetTooltip(const std::wstring& text) = 0;
    virtual KXFrameWnd* GetWindow() = 0;
    // The key of the UI keyboard that folds and unfolds it (0 none).
    virtual void SetToggleKey(uint16_t key) = 0;
    // The boxes of the screen that the unfolded map never covers (the overlay's controls beside
    // it); the layout gives them before it places the minimap (SetPosition).
    virtual void KeepClearOf(const std::vector<KXGeoBoundingBox2D>& boxes) = 0;

    // The minimap in use (null before it is installed).
    inline static VLMinimapInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
