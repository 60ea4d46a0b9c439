// The numbered values and small helpers that several of the script natives' sources share.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/levelmap/VLObjectScript.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/script/VLScript.h"

namespace vlscript {

// The playable characters the natives see: the engine's first 255.
constexpr int32_t kMostPCs = 255;

// The script zone a location handle names (a location of kind zone), or null.
inline VLSectorScript* ZoneOf(VMHandle handle) {
    VLObjectScript* location = VLScript::GetScriptObject<VLObjectScript>(handle);
    return location != nullptr && location->mulKind == VLObjectScript::kZone ? dynamic_cast<VLSectorScript*>(location)
                                                                             : nullptr;
}

}  // namespace vlscript
