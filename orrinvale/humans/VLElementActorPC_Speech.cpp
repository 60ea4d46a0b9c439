// What a playable character says: its exclamations filtered by the player's talk level, kept from
// repeating while they are fresh, and held back for every character while the chorus timer runs.
#include <cstdint>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// Flags of HeroSpeaking: 2 cuts the character's exclamation short, 8 speaks whatever was said
// lately.
constexpr uint16_t kInterrupt = 2;
constexpr uint16_t kForced = 8;
// Ticks an expression stays fresh (the long one for expression 11), and the chorus's ticks.
constexpr uint16_t kFreshTicks = 75;
constexpr uint16_t kLongFreshTicks = 150;
constexpr uint16_t kLongExpression = 11;
constexpr uint16_t kChorusTicks = 25;
constexpr VLexclamationGroup kCharacterGroup = VLexclamationGroup(0);

// The talk-level class of expressions 0 to 25 (0: in no class, always said).
constexpr uint8_t kTalkClass[26] = {1, 5, 3, 2, 5, 3, 5, 3, 1, 3, 1, 8, 7, 6, 1, 3, 2, 5, 5, 5, 5, 5, 4, 4, 2, 2};

// The talk level lets the expression through: level 0 says nothing, 1 to 8 only the classes
// below the level, 9 and above everything. Without a player profile nothing is held back.
bool IsTalkative(uint16_t expression) {
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (profile == nullptr) return true;
    const uint16_t level = profile->GetTalkLevel();
    if (level == 0) return false;
    const uint8_t talkClass = expression < 26 ? kTalkClass[expression] : 0;
    return level >= 9 || talkClass == 0 || talkClass < level;
}

}  // namespace

void VLElementActorPC::HeroSpeaking(uint16_t expression, uint16_t flags, uint16_t parameter) {
    if ((flags & kForced) == 0 && !CanHeroSay(expression)) return;
    if (!IsTalkative(expression)) return;
    VLSoundInterface* sound = VLSoundInterface::mpInstance;
    // Nothing records the exclamation being spoken (only SoundIsFinished clears it), so this
    // holds only once something does.
    if (muwHeroExclamation != NoExclamation) {
        if ((flags & kInterrupt) == 0) return;
        if (sound != nullptr) sound->StopExclamation(this);
    }
    if (sound != nullptr) {
        sound->PlayExclamation(kCharacterGroup, mpProfile->mulExclamationId, expression,
                               parameter == 255 ? -1 : static_cast<int32_t>(parameter), mpSprite->mpointMap, this);
    }
    mlistHeroesExpressions.InsertFirst(
        VLheroesExpression{expression, expression == kLongExpression ? kLongFreshTicks : kFreshTicks});
    guwChorusTimer = kChorusTicks;
}

bool VLElementActorPC::CanHeroSay(uint16_t expression) const {
    if (guwChorusTimer != 0) return false;
    for (int32_t i = 0; i < mlistHeroesExpressions.GetSize(); ++i) {
        if (mlistHeroesExpressions[i].muwExpression == expression) return false;
    }
    return true;
}

void VLElementActorPC::RefreshHeroMouth() {
    for (int32_t i = mlistHeroesExpressions.GetSize() - 1; i >= 0; --i) {
        VLheroesExpression& entry = mlistHeroesExpressions[i];
        if (entry.muwTicksLeft > 0) --entry.muwTicksLeft;
        if (entry.muwTicksLeft == 0) mlistHeroesExpressions.Delete(i);
    }
}

void VLElementActorPC::SoundIsFinished(uint16_t expression) {
    if (expression == muwHeroExclamation) muwHeroExclamation = NoExclamation;
}
