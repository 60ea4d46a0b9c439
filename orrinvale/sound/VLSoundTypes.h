// The sound engine's vocabulary: the kinds of sounds, the engine's modes, the description of one
// sound request, a pending sound, a queued effect and a mixer channel's record.
#pragma once

#include <cstdint>
#include <vector>

#include "zozorev/geometry/KXGeoPoint2D.h"

class VLElementActor;
class VLSoundCacheEntry;
class VLSoundSource;

// The kind of a sound, and of a channel's use.
enum VLSSType : uint32_t {
    SS_NONE = 0,
    SS_SOURCE = 1,       // a level sound source
    SS_FX = 2,           // an effect of the FX bank
    SS_COMBAT_FX = 3,    // a strike or an impact
    SS_MENU = 4,         // a menu sound: an effect kind that mode changes leave alone
    SS_EXCLAMATION = 5,  // a spoken exclamation
    SS_JINGLE = 8,       // a channel that plays a jingle
};

// The engine's mode.
enum VLsoundMode : uint32_t {
    SOUND_MODE_PAUSE = 0,   // everything paused
    SOUND_MODE_RESUME = 1,  // everything resumed
    SOUND_MODE_MENU = 2,    // the menu music, the game's channels paused
    SOUND_MODE_GAME = 3,    // back to the game
};

// How high a source sounds, which weighs its volume with the zoom (VLSoundGeometry).
enum VLsoundSourceAltitude : uint32_t {
    ALTITUDE_GROUND = 0,
    ALTITUDE_LOW = 1,
    ALTITUDE_HIGH = 2,
    ALTITUDE_ANY_ZOOM = 3,
};

// How loud a request plays: the fraction of full volume (0 to 1 before the altitude's factor) and
// the channel volume handed to the mixer. Channels play without stereo panning.
struct VLPlayingParameters {
    float mfVolume = 0.0f;
    uint16_t muwMixerVolume = 0;
};

// One sound request, copied by value.
struct VLSoundSettings {
    VLSSType meType = SS_NONE;
    // Where on the map the sound is (level sources carry their own points instead).
    KXGeoPoint2D mpointMap;
    // The FX id of an effect or a combat effect, the group key of an exclamation.
    uint32_t mulId = 0;
    // An effect's ground material in its first byte; an exclamation's variant (-1 for a random one).
    uint32_t mulVariant = 0;
    // The source of a level sound; the actor speaking an exclamation.
    VLSoundSource* mpSource = nullptr;
    VLElementActor* mpActor = nullptr;

    uint32_t GetMaterial() const { return mulVariant & 0xFF; }
    int32_t GetExclamationVariant() const { return static_cast<int32_t>(mulVariant); }
};

// A sound that follows the listener until its own length has run out.
struct VLPendingSoundInfo : VLSoundSettings {
    // Channels a pending sound may have besides a mixer channel.
    static constexpr int32_t kWaiting = -2;    // to be started
    static constexpr int32_t kInaudible = -1;  // not playing

    VLPendingSoundInfo() = default;
    explicit VLPendingSoundInfo(const VLSoundSettings& settings) : VLSoundSettings(settings) {}

    int32_t mlChannel = kWaiting;
    // The engine's clock when it first looked at the sound, in milliseconds.
    uint32_t mulStartTime = 0;
    // The sample's length in milliseconds, 0 until known.
    uint32_t mulLength = 0;
};

// A short effect queued for the next frame, judged when it was asked for.
struct VLsoundInfo {
    VLSoundSettings mSettings;
    VLPlayingParameters mParameters;
};

// What a mixer channel plays.
struct VLsoundChannelInfo {
    VLSSType meType = SS_NONE;  // SS_NONE: free
    // The request's id (the exclamation key for an exclamation).
    uint32_t mulId = 0;
    // The sample played; its use count counts this channel.
    VLSoundCacheEntry* mpEntry = nullptr;
    VLSoundSource* mpSource = nullptr;
    VLElementActor* mpActor = nullptr;
};

// The samples behind one id of the FX bank or one exclamation.
enum VLsoundGroupType : uint32_t {
    GROUP_MATERIAL = 0,  // one sample per ground material, in material order
    GROUP_RANDOM = 1,    // any of its samples, or silence
    GROUP_SINGLE = 2,    // one sample
};

struct VLsoundGroup {
    VLsoundGroupType meType = GROUP_SINGLE;
    // Indices into the cache's entries, in bank order.
    std::vector<uint32_t> mvecEntries;
    // Random groups only: n samples and s silent slots play nothing with chance s / (n + s).
    uint16_t muwSilentSlots = 0;
};

// The sample cache's counters of one kind of samples: lookups for playing that found the sample in
// memory, loads, and the byte sizes of the samples in memory.
struct VLsampleCounters {
    uint32_t mulHits = 0;
    uint32_t mulLoads = 0;
    uint32_t mulBytes = 0;
};

// What the debug display shows of the cache: effects, level sources, exclamations, and their sums.
struct VLsampleCacheStats {
    VLsampleCounters mFX;
    VLsampleCounters mSources;
    VLsampleCounters mExclamations;
    VLsampleCounters mTotal;
};
