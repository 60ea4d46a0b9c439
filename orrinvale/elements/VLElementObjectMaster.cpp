/*
 * Builds the templates that objects are copied from and keeps them in one process-wide map keyed
 * by object type. Constructing a master does not enter it in the map: AddMasterObject does that,
 * and from then on the map owns the master, because DeleteMasters deletes what it holds. Pointers
 * got from the two lookups are therefore good only until the next DeleteMasters.
 */
#include "orrinvale/elements/VLElementObjectMaster.h"

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/render/KXDrawManager.h"

#include <map>

namespace {

constexpr VLframeKind kObjects = VLframeKind(3);

// Made once and never torn down: a map destroyed at the process's exit would leave the masters
// it still holds (a mission load ended by a fatal report) owned by nothing.
std::map<VLobjectType, VLElementObjectMaster*>& MasterMap() {
    static auto* map = new std::map<VLobjectType, VLElementObjectMaster*>();
    return *map;
}

}  // namespace

VLElementObjectMaster::VLElementObjectMaster(const char* scriptName, const char* profileName, uint16_t masterCode,
                                             VLobjectType type, bool accessory)
    : VLElementObjectMaster(std::string(scriptName), std::string(profileName), masterCode, type, accessory) {}

VLElementObjectMaster::VLElementObjectMaster(const std::string& scriptName, const std::string& profileName,
                                             uint16_t masterCode, VLobjectType type, bool accessory)
    : VLElementObjectMaster(masterCode, type) {
    LoadFromFile(scriptName, profileName, accessory);
}

VLElementObjectMaster::VLElementObjectMaster(uint16_t masterCode, VLobjectType type)
    : VLElementObject(kElementCode, false, VLaction(0)) {
    muwMasterCode = masterCode;
    mObjectType = type;
}

uint32_t VLElementObjectMaster::LoadFromFile(const std::string& scriptName, const std::string& profileName,
                                             bool accessory) {
    mbAccessory = accessory;
    mpSprite->LoadFrameInfo(kObjects, scriptName, profileName, false);
    if (mpDrawManager != nullptr) {
        // Loading again replaces the surface, so the old one is released first or its handle would
        // be lost.
        if (mulSpriteSurface != NoSurface) {
            mpDrawManager->DeleteSurface(mulSpriteSurface);
        }
        // The size comes from the sprite, so the profile has to be loaded before this.
        mulSpriteSurface = mpDrawManager->CreateSurface(mpSprite->GetMaxWidth(), mpSprite->GetMaxHeight(), 0, false);
    }
    return mulSpriteSurface;
}

void VLElementObjectMaster::AddMasterObject(VLobjectType type, VLElementObjectMaster* master) {
    MasterMap()[type] = master;
}

VLElementObjectMaster* VLElementObjectMaster::GetMaster(VLobjectType type) {
    // find, not operator[], which would enter a null master for an unknown type.
    const auto found = MasterMap().find(type);
    return found != MasterMap().end() ? found->second : nullptr;
}

VLElementObjectMaster* VLElementObjectMaster::GetMasterByCode(uint16_t masterCode) {
    // Walks in ascending type order, so of two masters sharing a code the one with the lower type
    // is found.
    for (const auto& [type, master] : MasterMap()) {
        if (master != nullptr && master->muwMasterCode == masterCode) {
            return master;
        }
    }
    return nullptr;
}

void VLElementObjectMaster::DeleteMasters() {
    // A master entered under two types is deleted once.
    std::map<VLElementObjectMaster*, bool> deleted;
    for (const auto& [type, master] : MasterMap()) {
        if (master != nullptr && !deleted[master]) {
            deleted[master] = true;
            delete master;
        }
    }
    // Without this the lookups would go on handing out deleted masters.
    MasterMap().clear();
}
