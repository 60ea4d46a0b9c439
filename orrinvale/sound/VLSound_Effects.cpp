// The sounds of the map: effects by their FX id, sword strikes and blows on armour, and the
// characters' exclamations.
#include <algorithm>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/sound/VLSound.h"
#include "zozorev/core/KXRandom.h"

namespace {
// An effect this long or longer follows the listener; a shorter one is judged once.
constexpr uint32_t kPendingLength = 800;
// Where the impacts begin in the combat samples' numbering.
constexpr uint32_t kFirstImpact = 60;
}  // namespace

// 4 x first + second: the unordered pair's place in the strike list.
const uint32_t VLSound::gStrikeMaterialTable[16] = {0, 1, 2, 3, 1, 4, 5, 6, 2, 5, 7, 8, 3, 6, 8, 9};
// 3 x weapon + armour.
const uint32_t VLSound::gImpactMaterialTable[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// Nothing sounds within this call. A sample of 799 ms is judged here and queued with that volume,
// so later listener moves do not change it; one of 800 ms becomes a pending sound, judged again as
// the listener moves.
void VLSound::PlayFx(uint32_t fx, const KXGeoPoint2D& point, VLmaterial material) {
    if (!mbActive) return;
    VLSoundSettings settings;
    settings.meType = SS_FX;
    settings.mpointMap = point;
    settings.mulId = fx;
    settings.mulVariant = static_cast<uint32_t>(material) & 0xFF;
    const uint32_t length = GetSampleLengthMs(settings);
    if (length == 0) return;
    if (length >= kPendingLength) {
        AddPendingSound(settings);
        return;
    }
    VLPlayingParameters parameters;
    if (mGeometry.GetLogicalPlayingParams(settings, false, parameters)) QueueFx(settings, parameters);
}

namespace {
// A combat sound: one of the id's two variants, drawn at random.
VLSoundSettings CombatSettings(uint32_t id, const KXGeoPoint2D& point) {
    // The id arrives complete: PlayStrikeFx has already added its random variant, and PlayImpactFx
    // draws none.
    VLSoundSettings settings;
    settings.meType = SS_COMBAT_FX;
    settings.mpointMap = point;
    settings.mulId = id;
    return settings;
}
}  // namespace

void VLSound::PlayStrikeFx(VLStrikeKind kind, VLWeaponMaterial first, VLWeaponMaterial second,
                           const KXGeoPoint2D& point) {
    // Materials above 3 would index past the 16 entries of the strike table.
    if (!mbActive || first > 3 || second > 3) return;
    const uint32_t variant = static_cast<uint32_t>(KXRandom::Below(2));
    const uint32_t pair = gStrikeMaterialTable[4 * first + second];
    // Each kind takes 20 ids, two for each of 10 pairs. Materials 1 and 2 give pair 5 in either
    // order, so kind 1 with variant 1 gives 2 * (10 + 5) + 1 = 31. Kinds 0 to 2 fill ids 0 to 59,
    // just below kFirstImpact.
    VLSoundSettings settings = CombatSettings(2 * (10 * kind + pair) + variant, point);
    VLPlayingParameters parameters;
    if (mGeometry.GetLogicalPlayingParams(settings, false, parameters)) PlaySound(settings, parameters, 0);
}

void VLSound::PlayImpactFx(VLImpactKind kind, VLWeaponMaterial weapon, VLArmorMaterial armour,
                           const KXGeoPoint2D& point) {
    if (!mbActive || weapon > 3 || armour > 2) return;
    const uint32_t index = 3 * weapon + armour;
    // Each kind takes 12 ids. Kind 1 with weapon 2 and armour 1 has index 7, hence 60 + 12 + 7 =
    // 79.
    VLSoundSettings settings = CombatSettings(kFirstImpact + 12 * kind + gImpactMaterialTable[index], point);
    VLPlayingParameters parameters;
    if (mGeometry.GetLogicalPlayingParams(settings, false, parameters)) PlaySound(settings, parameters, 0);
}

void VLSound::PlayExclamation(VLexclamationGroup group, uint32_t set, uint16_t expression, int32_t variant,
                              const KXGeoPoint2D& point, VLElementActor* actor) {
    if (!mbActive) {
        // The actor still gets the notice that EndPendingSound would send when a sound runs out.
        if (actor != nullptr) actor->SoundIsFinished(expression);
        return;
    }
    VLSoundSettings settings;
    settings.meType = SS_EXCLAMATION;
    // Group 0 ignores the given point and takes the listener's place at this moment; the copy does
    // not move with the listener afterwards.
    settings.mpointMap = group == 0 ? mGeometry.mpointListen : point;
    // Set 0x00030007 with expression 5 gives 0x00030005. EndPendingSound takes the expression back
    // out of the low 16 bits.
    settings.mulId = (set & 0xFFFF0000u) + expression;
    settings.mulVariant = static_cast<uint32_t>(variant);
    settings.mpActor = actor;
    AddPendingSound(settings);
}

// Both the channel and the pending entry must go, as an entry still waiting would start in the
// next frame. The erased entry never reaches EndPendingSound, so that notice to the actor is not
// sent.
void VLSound::StopExclamation(VLElementActor* actor) {
    if (!mbActive) return;
    for (uint32_t channel = 0; channel < mulChannelCount; ++channel) {
        const VLsoundChannelInfo& record = marrayChannels[channel];
        if (record.meType == SS_EXCLAMATION && record.mpActor == actor) {
            StopSound(static_cast<int32_t>(channel));
            break;
        }
    }
    const auto first = std::find_if(mvecPendingSounds.begin(), mvecPendingSounds.end(), [actor](const VLPendingSoundInfo& pending) {
        return pending.meType == SS_EXCLAMATION && pending.mpActor == actor;
    });
    if (first != mvecPendingSounds.end()) mvecPendingSounds.erase(first);
}
