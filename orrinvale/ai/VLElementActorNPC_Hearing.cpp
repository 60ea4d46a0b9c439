// The NPC's hearing: the volume of a noise as this NPC hears it, and its deafness, which decays
// and rises to the level's covering sounds.
#include <cmath>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLNoiseReach.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"

namespace {

// The default volume of each kind of noise; the characters' steps (3 and 13) keep their own.
constexpr uint16_t kDefaultVolume[] = {300, 70, 50, 0, 500, 200, 200, 70, 200, 200, 400, 400, 500, 0, 0};
constexpr uint32_t kNoiseKinds = sizeof(kDefaultVolume) / sizeof(kDefaultVolume[0]);

// Deafness above this falls by 50 per multiple of it each frame; at or below it, by 10.
constexpr uint16_t kDeafnessStep = 300;

}  // namespace

void VLElementActorNPC::SetNoiseVolume(VLnoise& noise, VLElement*) {
    const uint32_t type = noise.meType;
    if (type >= kNoiseKinds || type == NOISE_PC_MOVEMENT || type == NOISE_PC_FIGHTING) return;
    noise.muwVolume = kDefaultVolume[type];
}

uint16_t VLElementActorNPC::GetHearVolume(VLnoise* noise) {
    if (noise == nullptr || noise->meType == NOISE_SILENT) return 0;
    const int16_t heard = VLNoiseReach(*noise).At(mpSprite->mvPosition3D);
    if (heard <= 0) return 0;
    const int16_t net = static_cast<int16_t>(heard - GetDeafness());
    return net > 0 ? static_cast<uint16_t>(net) : 0;
}

uint16_t VLElementActorNPC::GetDeafness() {
    const uint32_t now = UniversalFrame();
    if (mulDeafnessFrame == now) return muwDeafness;
    if (mulDeafnessFrame < now) {
        // Once per elapsed frame, stopping at 0.
        uint32_t frames = now - mulDeafnessFrame;
        uint16_t deafness = muwDeafness;
        while (frames > 0 && deafness > kDeafnessStep) {
            deafness = static_cast<uint16_t>(deafness - 50 * (deafness / kDeafnessStep));
            --frames;
        }
        // At or below 300 the fall is linear.
        const uint32_t fall = frames > deafness / 10u + 1u ? deafness : frames * 10u;
        deafness = fall >= deafness ? 0 : static_cast<uint16_t>(deafness - fall);
        muwDeafness = deafness;
    }
    if (VLSoundInterface* sound = VLSoundInterface::mpInstance) {
        const uint16_t covering = sound->GetLargestNoiseCoveringVolume(mpSprite->mvPosition3D);
        if (covering > muwDeafness) muwDeafness = covering;
    }
    mulDeafnessFrame = now;
    return muwDeafness;
}

void VLElementActorNPC::UpdateHearing(uint8_t index, uint16_t volume) {
    if (IsDead()) return;
    KXList<VLDetectable>& humans = mlistDetectables[DETECTABLE_HUMAN];
    if (index >= humans.GetSize()) return;
    VLDetectable& entry = humans[index];
    const bool heard = volume != 0;
    const bool rising = heard && !entry.mbHeard;
    entry.mbHeard = heard;
    if (!rising || entry.mbDetected) return;
    auto* character = static_cast<VLElementActorHuman*>(entry.mpElement);
    VLStimulus stimulus = MakeStimulus(EVENT_HEAR);
    stimulus.mlInfoKind = VLStimulus::InfoNoise;
    stimulus.mInfo.mNoise.mPosition = Position(character, true);
    stimulus.mInfo.mNoise.meType = character->IsSwordfighting() ? NOISE_PC_FIGHTING : NOISE_PC_MOVEMENT;
    stimulus.mInfo.mNoise.muwVolume = volume;
    Think(stimulus);
}
