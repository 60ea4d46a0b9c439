// What a switchable patch of the level asks of its scenery element: the scenery animation
// (element code 1) that plays the patch's states and its switching, and that can draw its frame
// into the map's background picture and put the background back. The patch makes its element
// while it reads its record, through the factory the mission engine installs, and links it back
// to itself; it reads and saves the element through the element's own slots and shows, hides and
// animates it through the element's active flag and sprite. The engine owns the element once it
// has added it to the world.
#pragma once

class VLElement;
class VLPatch;

class VLPatchElementInterface {
public:
    virtual ~VLPatchElementInterface() = default;

    // The element itself.
    virtual VLElement* GetElement() = 0;
    // The patch whose element this is (not owned).
    virtual void SetPatch(VLPatch* patch) = 0;
    // Saves the background under the element, once.
    virtual void InitializeBackgroundRestoration() = 0;
    // Puts the saved background back into the map's background picture.
    virtual void RestoreBackground() = 0;
    // Draws the current frame into the map's background picture and asks for a full redraw.
    virtual void BlitToMap() = 0;

    // Makes a new scenery element of code 1; the caller owns it.
    using Factory = VLPatchElementInterface* (*)();
    // The factory in use (the engine installs the scenery animations'); null before.
    inline static Factory mpFactory = nullptr;
    static void ResetFactory() { mpFactory = nullptr; }
};
