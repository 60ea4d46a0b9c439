// How a human takes a sword blow or a piercing hit, loses life and dies, and the noise a playable
// character makes each frame.
#include <array>
#include <cstdint>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr VLtitbitKind kLifeChange = VLtitbitKind(4);
// Both guard states parry; this one lets strikes 12 and 13 past, while kHintedGuard stops those as
// well.
constexpr uint32_t kGuardState = 10;
constexpr uint32_t kHintedGuard = 11;

// The noise rows: how loud an order's animation is on each ground material.
enum Loudness : uint8_t { Silent, Standing, Walking, Running, Rolling, Loud50, Loud80, Fighting };

// Volumes of a row by material 0 to 7 (ground, wood, stone, grass, leaves, water, bush, ice).
constexpr uint16_t kWalking[8] = {20, 40, 20, 40, 10, 200, 40, 20};
constexpr uint16_t kRunning[8] = {70, 150, 75, 150, 50, 400, 150, 75};
constexpr uint16_t kRolling[8] = {50, 100, 50, 100, 30, 300, 100, 50};

// The row of every animation up to 304 (above it, and without an order, silent).
constexpr std::array<uint8_t, 305> LoudnessTable() {
    // Value-initialised to 0, which is Silent, so an animation that no call below names makes no
    // noise.
    std::array<uint8_t, 305> table{};
    const auto set = [&table](uint32_t first, uint32_t last, Loudness loudness) {
        for (uint32_t a = first; a <= last; ++a) table[a] = loudness;
    };
    for (uint32_t a : {0u, 1u, 3u, 14u, 292u, 293u}) set(a, a, Standing);
    set(85, 94, Standing);
    set(158, 160, Standing);
    for (uint32_t a : {2u, 13u, 49u, 50u, 81u, 82u, 255u, 256u, 295u, 303u}) set(a, a, Walking);
    set(4, 8, Walking);
    set(15, 24, Walking);
    set(34, 39, Walking);
    for (uint32_t a : {51u, 83u, 84u, 294u, 296u, 297u, 304u}) set(a, a, Running);
    set(9, 12, Running);
    for (uint32_t a : {127u, 188u}) set(a, a, Rolling);
    for (uint32_t a : {27u, 33u, 98u}) set(a, a, Loud50);
    set(30, 30, Loud80);
    set(59, 79, Fighting);
    for (uint32_t a : {96u, 100u}) set(a, a, Fighting);
    return table;
}
constexpr std::array<uint8_t, 305> kLoudness = LoudnessTable();

// The draw of 1 to 99 that a protection must stay below.
int32_t DrawAgainstProtection() { return KXRandom::Below(99) + 1; }

}  // namespace

// Returns flags for what got through. Cut and stun have separate draws, so one blow can do either,
// both or neither. A flag does not prove a loss of life: SetLifePoints may still refuse the
// change.
uint32_t VLElementActorHuman::ReceiveSwordDamage(const VLSequenceElementDamage* blow) {
    const VLswordStrike strike = blow->meSwordStrike;
    if (mulActionState == kHintedGuard) return SwordParried;
    // Strikes 12 and 13 return 0 here: neither parried nor hurtful.
    if (mulActionState == kGuardState) return strike == 12 || strike == 13 ? 0 : SwordParried;
    // Without a sword there is no protection to read below, so both flags are returned at once,
    // with no life or concussion changed by this method.
    if (mpSword == nullptr) return SwordWounded | SwordStunned;

    VLElement* const origin = blow->mpOrigin;
    VLElementActorHuman* const striker = AsHumanActor(origin);
    static const VLSword kBare;
    const VLSword& weapon = blow->mpSword != nullptr ? *blow->mpSword : kBare;
    uint32_t result = 0;

    const int32_t cutDraw = DrawAgainstProtection();
    // A blow of no origin meets protection 0, which is below even the smallest draw.
    const uint16_t protection =
        origin != nullptr ? mpSword->GetProtection(this, origin, weapon.GetStrikeDirection(strike)) : 0;
    // Protection 30 lets draws 31 to 99 through, 69 cases of 99; protection 99 stops the cut
    // altogether.
    if (protection < cutDraw) {
        const uint16_t cut = weapon.GetStrikeCuttingEffect(strike, striker);
        if (cut != 0) {
            GetWounded(cut, origin);
            result |= SwordWounded;
            if (IsDead() && striker != nullptr && mpStatus != nullptr && striker->mpStatus != nullptr) {
                const int32_t own = static_cast<int32_t>(mpStatus->GetLevel(VLHumanStatus::Fighting));
                const int32_t theirs = static_cast<int32_t>(striker->mpStatus->GetLevel(VLHumanStatus::Fighting));
                // A stronger victim is worth the difference on top: level 60 killed by level 45
                // gives 20 + 15 = 35, level 30 killed by level 45 gives the plain 20.
                const int32_t above = own > theirs ? own - theirs : 0;
                striker->AddExperience(VLHumanStatus::Fighting, static_cast<uint32_t>(20 + above));
            }
        }
    }

    const int32_t stunDraw = DrawAgainstProtection();
    const uint16_t stunProtection = mpSword->mpProfile != nullptr ? mpSword->mpProfile->muwStunProtection : 0;
    const uint16_t stun = weapon.GetStrikeStunningEffect(strike);
    if (stunProtection < stunDraw && stun != 0) {
        AddConcussionOfTheBrain(static_cast<int16_t>(stun), origin);
        result |= SwordStunned;
    }
    return result;
}

// Unlike a sword blow, no guard state, protection or draw is consulted: damage and concussion are
// applied as the hit carries them.
void VLElementActorHuman::ReceivePiercingDamage(const VLSequenceElementDamage* hit) {
    GetWounded(hit->muwDamage, hit->mpOrigin);
    AddConcussionOfTheBrain(static_cast<int16_t>(hit->muwConcussionDamage), hit->mpOrigin);
}

// The difference may be negative; SetLifePoints brings it back to 0. Life 20 and damage 35 pass
// -15, which becomes 0.
void VLElementActorHuman::GetWounded(uint32_t damage, VLElement* by) {
    SetLifePoints(static_cast<int16_t>(GetLifePoints() - static_cast<int32_t>(damage)), by, true);
}

void VLElementActorHuman::SetLifePoints(int16_t life, VLElement* by, bool show) {
    // A dead human keeps its life value, so nothing here revives it and Kill does not run a second
    // time.
    if (IsDead()) return;
    if (life < 0) life = 0;
    const int16_t current = GetLifePoints();
    // At the camp the characters cannot be hurt.
    const bool atCamp = VLGameInterface::mpInstance != nullptr && VLGameInterface::mpInstance->IsCamp();
    if (atCamp && IsPlayableCharacter() && life < current && Toolbox::AreScriptsOn()) return;
    // A gain shows nothing; a loss shows its size, so 80 to 65 shows 15. An unchanged life shows
    // 0.
    if (show && life <= current && VLTitbitsInterface::mpInstance != nullptr) {
        VLTitbitsInterface::mpInstance->AddTitbit(KXGeoPoint3D(0.0f, 0.0f, 2.0f), mpSprite->musLayer, kLifeChange, this,
                                                 static_cast<uint16_t>(current - life), nullptr, false, 0xFFFFFFFF);
    }
    // The titbit above reports the requested loss even though an invulnerable human is stored at
    // 100 whatever was asked.
    StoreLifePoints(mbInvulnerable ? int16_t{100} : life);
    if (IsDead()) Kill(by);
}

// Clears what a dead body must not keep: the fight, the stars over it, the concussion and the
// unconscious flag. The killer is not used here.
void VLElementActorHuman::Kill(VLElement*) {
    QuitSwordFight();
    if (VLTitbitsInterface::mpInstance != nullptr) VLTitbitsInterface::mpInstance->RemoveUnconsciousStarsIf(this);
    muwConcussion = 0;
    mbUnconscious = false;
}

void VLElementActorHuman::RefreshProducedNoise() {
    if (IsNPC()) return;
    const VLSpriteInterface& sprite = *mpSprite;
    // The position is copied before the early return, so even a silenced character's noise follows
    // it.
    mNoise.mPosition.mfX = sprite.mpointMap.x;
    mNoise.mPosition.mfY = sprite.mpointMap.y;
    mNoise.mPosition.muwLayer = sprite.musLayer;
    mNoise.mPosition.mpSector = sprite.mpSector;
    mNoise.muwHeight = static_cast<uint16_t>(KXFloatToInt<int32_t>(sprite.mvPosition3D.z));
    // Zero volume inside a building or while inactive; mboxNoise is left as it was.
    if ((sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding)) || !mbActive) {
        mNoise.muwVolume = 0;
        return;
    }

    // 283 has no entry set in the table, so a character without an order is silent.
    const uint32_t animation = mpCurrentOrder != nullptr ? uint32_t{mpCurrentOrder->meAnimation} : 283;
    const uint8_t loudness = animation < kLoudness.size() ? kLoudness[animation] : uint8_t{Silent};
    const VLmaterial material = sprite.mulMaterial;
    uint16_t& volume = mNoise.muwVolume;
    switch (loudness) {
    // Returns at once: standing changes the volume but leaves mboxNoise as last computed.
    case Standing: volume = 15; return;
    case Walking: if (material < 8) volume = kWalking[material]; break;
    case Running: if (material < 8) volume = kRunning[material]; break;
    case Rolling:
        if (material < 8) {
            volume = kRolling[material];
        } else if (material == 10) {
            volume = 50;
        }
        break;
    case Loud50: volume = 50; break;
    case Loud80: volume = 80; break;
    case Fighting: volume = 200; break;
    default: volume = 0; break;
    }
    const KXGeoPoint2D centre(mNoise.mPosition.mfX, mNoise.mPosition.mfY);
    // The box reaches 100 beyond the volume: walking through water, volume 200, spans 300 to each
    // side in x. In y the volume is first scaled by MapYScale, the 100 is not.
    const float halfX = static_cast<float>(volume) + 100.0f;
    const float halfY = static_cast<float>(volume) * MapYScale + 100.0f;
    mboxNoise = KXGeoBoundingBox2D(centre.x - halfX, centre.y - halfY, centre.x + halfX, centre.y + halfY);
}
