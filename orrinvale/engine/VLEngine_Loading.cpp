// Loading a mission: the object masters and the ambiance's look.
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/engine/VLEngine.h"

namespace {

struct MasterRow {
    const char* mpScript;
    const char* mpProfile;
    uint16_t muwMasterCode;
    uint32_t mulType;
    bool mbAccessory;
};

// In the order of creation (the masters take consecutive creation ids in it).
const MasterRow kMasters[] = {
    {"ACCESSORIES_Arrow", "ACCESSOIRES Fleche", 0x3001, 5, true},
    {"ACCESSORIES_Stone", "ACCESSOIRES Cailloux", 0x3004, 6, true},
    {"ACCESSORIES_Ale", "ACCESSOIRES Ale", 0x3009, 3, true},
    {"ACCESSORIES_Apple", "ACCESSOIRES Pomme", 0x3002, 4, true},
    {"ACCESSORIES_MoneyBag", "ACCESSOIRES Bourse d'argent", 0x3003, 7, true},
    {"ACCESSORIES_Wasp", "ACCESSOIRES Guepes", 0x3005, 11, true},
    {"ACCESSORIES_Coat", "Manteau", 0x300a, 13, true},
    {"ACCESSORIES_Net", "ACCESSOIRES Filet", 0x3007, 9, true},
    {"ACCESSORIES_Coin", "ACCESSOIRES Piece d'or", 0x3008, 8, true},
    {"ACCESSORIES_WaspSting", "Guepe", 0x3006, 10, true},
    {"BONUS_Ale", "BONUS Ale", 0x4001, 15, false},
    {"BONUS_FourLeavedClover", "BONUS Trefle", 0x4002, 14, false},
    {"BONUS_Apples", "BONUS Pommes", 0x4004, 16, false},
    {"BONUS_Arrows", "BONUS Fleches", 0x4003, 17, false},
    {"BONUS_Shield", "Shield", 0x4005, 18, false},
    {"BONUS_LegOfLamb", "BONUS Gigots", 0x4006, 19, false},
    {"BONUS_Nets", "BONUS Filets", 0x4007, 20, false},
    {"BONUS_Plants", "BONUS Plantes", 0x4008, 21, false},
    {"BONUS_MoneyBag", "BONUS Bourses d'argent", 0x4009, 22, false},
    {"BONUS_Stones", "BONUS Cailloux", 0x400a, 24, false},
    {"BONUS_WaspsNest", "BONUS Guepes", 0x400b, 25, false},
    {"BONUS_Parchment", "BONUS Parchemin", 0x400c, 12, false},
    {"BONUS_GoldBagsRansom", "BONUS Sac d'or rancon", 0x400d, 23, false},
    {"RELIC_Ampulla", "Huile", 0x400e, 26, false},
    {"RELIC_Spoon", "Cuillere", 0x400f, 27, false},
    {"RELIC_Crown", "Couronne", 0x4010, 28, false},
    {"RELIC_Stamp", "Sceau", 0x4011, 29, false},
    {"RELIC_Sceptre", "Sceptre", 0x4012, 30, false},
    {"RELIC_Book", "Registre", 0x4013, 31, false},
    {"RELIC_Sword", "Epee", 0x4014, 32, false},
};

}  // namespace

void VLEngine::CreateMasters() {
    for (const MasterRow& row : kMasters) {
        const VLobjectType type = VLobjectType(row.mulType);
        VLElementObjectMaster::AddMasterObject(
            type, new VLElementObjectMaster(row.mpScript, row.mpProfile, row.muwMasterCode, type, row.mbAccessory));
    }
}

VLSpriteVariant VLEngine::GetDefaultVariant() const {
    switch (mulAmbiance) {
        case 2:
            return VLSpriteVariantFog;
        case 4:
            return VLSpriteVariantNight;
        default:
            return VLSpriteVariantDay;
    }
}
