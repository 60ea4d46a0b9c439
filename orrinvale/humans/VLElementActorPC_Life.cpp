// Life, coma and damage of the playable character. Life points and the coma flag live in the
// campaign status, so that they outlast the mission.
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/game/VLPortraitInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

int16_t VLElementActorPC::GetLifePoints() const { return mpPCStatus->mwLifePoints; }

void VLElementActorPC::StoreLifePoints(int16_t life) { mpPCStatus->mwLifePoints = life; }

bool VLElementActorPC::IsInComa() const { return mpPCStatus->mbInComa; }

void VLElementActorPC::SetLifePoints(int16_t life, VLElement* by, bool show) {
    const int16_t before = GetLifePoints();
    VLElementActorHuman::SetLifePoints(life, by, show);
    const int16_t now = GetLifePoints();
    if (mpPortrait != nullptr) {
        mpPortrait->SetLifeLevel(static_cast<uint16_t>(now), MaxLife);
    }
    if (now == 0 && !IsInComa()) {
        HeroSpeaking(10, 0, 255);
    } else if (now < before - 20) {
        HeroSpeaking(8, 0, 255);
    }
}

uint16_t VLElementActorPC::GetConcussionHealingSpeed() const { return mpProfile->muwConcussionHealingSpeed; }

bool VLElementActorPC::IsAbleToFight() {
    const VLposture posture = mpSprite->mulPosture;
    return !IsDead() && !mbUnconscious && mbActive && posture != 21 && posture != 22;
}
