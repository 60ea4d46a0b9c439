/*
 * Rearms on a change of state, then looks along the event chain for the first message with a
 * sound.
 */
#include "orrinvale/menus/VLWidgetNoisy.h"

#include "orrinvale/sound/VLSoundInterface.h"

void VLWidgetNoisy::ProcessEvents2MakeNoise(const KXUIEvent* events, uint32_t state, bool bForce) {
    if (state != mulLastState || bForce) {
        mulLastState = state;
        mbMade = false;
    }
    if (mbMade || events == nullptr) return;
    for (const KXUIEvent* event = events; event != nullptr; event = event->mpNext) {
        const auto sound = mmapSounds.find(event->mMsg);
        if (sound == mmapSounds.end()) continue;
        // Set before the interface is checked, so the state's one sound counts as made even when
        // there is no interface to play it.
        mbMade = true;
        if (VLSoundInterface::mpInstance != nullptr) VLSoundInterface::mpInstance->PlayMenuSound(GetSoundKey(sound->second));
        return;
    }
}
