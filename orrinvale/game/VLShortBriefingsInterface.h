// The short briefings of a mission (VLShortBriefings: the objectives the mission script adds and
// marks done during play) as the world, the script and the pause menu use them.
#pragma once

#include <cstdint>

class KXFile;
class KXGeoBoundingBox2D;
class VLMenuWindow;

class VLShortBriefingsInterface {
public:
    virtual ~VLShortBriefingsInterface() = default;

    virtual bool Serialize(KXFile& file) = 0;

    // Adds a text id, not done, to the primary (true) or the secondary list unless either holds it.
    virtual void AddShortBriefing(uint32_t id, bool primary) = 0;
    // Marks the entry of the id done (the primary list first); an absent id changes nothing.
    virtual void DoneShortBriefing(uint32_t id) = 0;
    virtual bool HasShortBriefing(uint32_t id) const = 0;
    // The size of the primary (true) or the secondary list.
    virtual uint32_t GetShortBriefingNumber(bool primary) const = 0;
    // The widgets that show both lists in a box of a menu window, and their removal.
    virtual void CreateWidgets(VLMenuWindow* window, const KXGeoBoundingBox2D& box) = 0;
    virtual void DestroyWidgets() = 0;

    // The short briefings of the mission (null outside a mission).
    inline static VLShortBriefingsInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
