// The template of one object kind: its master code, object type, accessory flag, sprite script
// and a drawing surface sized for its largest frame. Every object of the kind copies its master
// (VLElementObject::Create). The mission engine builds the 30 masters when a mission loads
// (VLEngine::CreateMasters) and deletes them with itself; a master is never in the world: it
// neither shows nor acts.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/elements/VLElementObject.h"

class VLElementObjectMaster : public VLElementObject {
public:
    static constexpr uint32_t kElementCode = 11;

    // Stores code and type, then loads the sprite script's profile (LoadFromFile).
    VLElementObjectMaster(const char* scriptName, const char* profileName, uint16_t masterCode, VLobjectType type,
                          bool accessory);
    VLElementObjectMaster(const std::string& scriptName, const std::string& profileName, uint16_t masterCode,
                          VLobjectType type, bool accessory);
    // Stores code and type; loads nothing.
    VLElementObjectMaster(uint16_t masterCode, VLobjectType type);

    // A master never shows or acts.
    float GetRadius() const override { return 0.0f; }
    bool Hourglass() override { return false; }
    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    bool MouseClicked(const KXGeoPoint2D&, uint16_t, VLPCInterface*) override { return false; }
    VLChange* MouseFocus(VLPCInterface*) override { return nullptr; }
    VLChange* Refresh(uint32_t, float, const KXGeoBoundingBox2D&, uint32_t) override { return nullptr; }

    // Stores the accessory flag, loads the profile of the objects' sprite script and makes the
    // drawing surface of the widest by the highest frame; its handle.
    uint32_t LoadFromFile(const std::string& scriptName, const std::string& profileName, bool accessory);

    // The master map: one master per type. Entering a type again replaces the entry (the old
    // master is not deleted). The map lives as long as the process: the masters of a mission
    // load that a fatal report ends are still held there when the process exits.
    static void AddMasterObject(VLobjectType type, VLElementObjectMaster* master);
    // Null for a type without master.
    static VLElementObjectMaster* GetMaster(VLobjectType type);
    // The master of that master code, or null.
    static VLElementObjectMaster* GetMasterByCode(uint16_t masterCode);
    // Deletes every master and empties the map.
    static void DeleteMasters();

};
