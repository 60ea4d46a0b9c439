// The sounds of the menus' widgets, a mix-in of each noisy widget: after each input pass the
// widget hands its events and its state here, and the first event of the pass that the widget's
// table names makes one menu sound, the table's kind for that event in the widget's family:
// (family << 16) + kind. A sound made in a state is not made again until the state changes, so
// a widget that reports its focus in every frame while the mouse rests on it sounds once.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <utility>

#include "zozorev/ui/KXUIEvent.h"

// The sound family of a widget.
enum VLWidgetNoisyID : uint32_t {
    VLNoisyButtons = 2,
    VLNoisySliders = 11,
    VLNoisyListBoxes = 20,
    VLNoisyInputFields = 42,
};

// The sound of an event: 0 the select sound, 1 the focus sound.
enum VLWidgetNoisyEvent : uint32_t {
    VLNoisySelect = 0,
    VLNoisyFocus = 1,
};

class VLWidgetNoisy {
public:
    VLWidgetNoisy(VLWidgetNoisyID id, std::initializer_list<std::pair<const KXUIMsg, VLWidgetNoisyEvent>> sounds)
        : mId(id), mmapSounds(sounds) {}

    // The menu sound's key of a kind of this widget.
    uint32_t GetSoundKey(VLWidgetNoisyEvent kind) const { return (static_cast<uint32_t>(mId) << 16) + kind; }
    // After an input pass: a state other than the last one seen, or `bForce`, allows a sound
    // again; then, unless a sound was made in this state, the first event of the chain that the
    // table names plays its sound. One sound at most per call.
    void ProcessEvents2MakeNoise(const KXUIEvent* events, uint32_t state, bool bForce);

    VLWidgetNoisyID GetNoisyID() const { return mId; }

private:
    VLWidgetNoisyID mId;
    std::map<KXUIMsg, VLWidgetNoisyEvent> mmapSounds;
    uint32_t mulLastState = 0;
    bool mbMade = false;
};
