/*
 * Gives the menus access to the engine and the resource manager that tolerates their absence: each
 * function looks up the global instance on every call and answers null, false or 0 when there is
 * none.
 */
#include "orrinvale/menus/VLLevelTexts.h"

#include "orrinvale/engine/VLEngine.h"
#include "zozorev/render/KXResourceManager.h"

namespace VLLevelTexts {

CResDescrManager::SResDescLevel* CurrentLevel() {
    return VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetDynResources(0) : nullptr;
}

bool HasTextResource(uint32_t resource) {
    const KXResourceManager* resources = KXResourceManager::mpResourceManager;
    return resources != nullptr && resources->HasTextResource(static_cast<int32_t>(resource));
}

// Without a resource manager the text is left untouched, so the result must be checked first.
bool GetString(uint32_t resource, uint32_t index, std::wstring& text) {
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    return resources != nullptr && resources->GetStringForResource(static_cast<int32_t>(resource), index, text);
}

uint32_t GetFrameCounter() { return VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetFrameCounter() : 0; }

}  // namespace VLLevelTexts
