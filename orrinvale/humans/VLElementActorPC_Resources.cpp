// A playable character's interface resources: the visage, the fighting picture and the action
// buttons chosen by the character's name, the menu texts of the actions' tooltips, and the
// portrait joining or leaving the overlay's portrait bar.
#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

constexpr uint32_t kNoResource = 0xFFFFFFFF;

// The resources of one character by its name: visage, fighting picture, buttons of slots 0 to 2.
struct CharacterResources {
    const char* mName;
    uint32_t mulVisage;
    uint32_t mulFighting;
    uint32_t maulButtons[3];
};

constexpr CharacterResources kCharacters[] = {
    {"Orrin des champs", 71, 299, {76, 77, 78}}, {"Orrin des villes", 71, 299, {76, 77, 78}},
    {"Grand Piers", 42, 302, {43, 44, 45}},      {"Frere Amyas", 72, 303, {79, 80, 81}},
    {"Pelham", 74, 300, {85, 86, 87}},           {"Hal Redmayne", 75, 301, {88, 89, 90}},
    {"Lady Elowenne", 73, 304, {82, 83, 84}},    {"Paysan A", 113, 305, {192, 193, kNoResource}},
    {"Paysan B", 114, 306, {116, 117, kNoResource}},   {"Paysan C", 115, 307, {194, 195, kNoResource}},
};
// Any other name.
constexpr CharacterResources kStranger = {"", 71, 71, {kNoResource, kNoResource, kNoResource}};

// Names compare whole and case-sensitively.
const CharacterResources& ResourcesOf(const std::string& name) {
    for (const CharacterResources& row : kCharacters) {
        if (name == row.mName) return row;
    }
    return kStranger;
}

// The menu text of each action's tooltip (actions 0 to 20; the others have none).
constexpr uint32_t kTooltips[21] = {kNoResource, 304, 309, 309, 305, 308, 314, 314, 310, kNoResource, 317,
                                    307,   313, 312, 312, 316, 311, 306, 318, 315, 319};

}  // namespace

uint32_t VLElementActorPC::GetResourceForCharacter(const std::string& name) { return ResourcesOf(name).mulVisage; }

uint32_t VLElementActorPC::GetFightingResourceForCharacter(const std::string& name) {
    return ResourcesOf(name).mulFighting;
}

uint32_t VLElementActorPC::GetFightingResourceForCharacter() const {
    return GetFightingResourceForCharacter(mpProfile->mstrName);
}

bool VLElementActorPC::WasDrawnOnScreen() const { return mpSprite != nullptr && mpSprite->IsTargetDrawn(); }

uint32_t VLElementActorPC::ConvertActionToResource(const std::string& name, VLaction, uint16_t slot) {
    return slot < 3 ? ResourcesOf(name).maulButtons[slot] : kNoResource;
}

uint32_t VLElementActorPC::GetTooltipTextForAction(VLaction action) { return action < 21 ? kTooltips[action] : kNoResource; }

void VLElementActorPC::DisplayInterface(bool force) {
    VLGameInterface* game = VLGameInterface::mpInstance;
    if (game == nullptr || mpPortrait == nullptr || (!force && game->IsCamp())) return;
    if (!IsInterfaceDisplayed()) game->AddPortrait(mpPortrait);
}

void VLElementActorPC::HideInterface(bool force) {
    VLGameInterface* game = VLGameInterface::mpInstance;
    if (game == nullptr || mpPortrait == nullptr || (!force && game->IsCamp())) return;
    if (IsInterfaceDisplayed()) game->RemovePortrait(mpPortrait);
}

bool VLElementActorPC::IsInterfaceDisplayed() const { return mpPortrait != nullptr && mpPortrait->IsShown(); }
