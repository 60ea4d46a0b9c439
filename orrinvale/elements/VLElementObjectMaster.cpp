#include "orrinvale/elements/VLElementObjectMaster.h"

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr VLframeKind kObjects = VLframeKind(3);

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
        if (mulSpriteSurface != NoSurface) {
            mpDrawManager->DeleteSurface(mulSpriteSurface);
        }
        mulSpriteSurface = mpDrawManager->CreateSurface(mpSprite->GetMaxWidth(), mpSprite->GetMaxHeight(), 0, false);
    }
    return mulSpriteSurface;
}

void VLElementObjectMaster::AddMasterObject(VLobjectType type, VLElementObjectMaster* master) {
    mmasterMap[type] = master;
}

VLElementObjectMaster* VLElementObjectMaster::GetMaster(VLobjectType type) {
    const auto found = mmasterMap.find(type);
    return found != mmasterMap.end() ? found->second : nullptr;
}

VLElementObjectMaster* VLElementObjectMaster::GetMasterByCode(uint16_t masterCode) {
    for (const auto& [type, master] : mmasterMap) {
        if (master != nullptr && master->muwMasterCode == masterCode) {
            return master;
        }
    }
    return nullptr;
}

void VLElementObjectMaster::DeleteMasters() {
    // A master entered under two types is deleted once.
    std::map<VLElementObjectMaster*, bool> deleted;
    for (const auto& [type, master] : mmasterMap) {
        if (master != nullptr && !deleted[master]) {
            deleted[master] = true;
            delete master;
        }
    }
    mmasterMap.clear();
}
