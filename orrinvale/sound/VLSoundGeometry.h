// Where sounds are heard from and how loud: the listening point (the centre of the map view), the
// view's zoom and the hearing distances it implies, and the category volumes of the player's
// options. It turns a request's place on the map into a volume, and that into the channel volume
// given to the mixer; it also gives the music's, the jingles' and the dialogue's volumes.
//
// The map is seen at a tilt: every distance multiplies the y difference by 1.7434468 (the inverse
// of the sine of 35 degrees) before taking the Euclidean length.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXFile;

// A falloff, in constructor order: far distance, the volume beyond it, near distance, the volume
// up to it.
struct VLSoundRange {
    VLSoundRange(float far, float farVolume, float near, float nearVolume)
        : mfFar(far), mfFarVolume(farVolume), mfNear(near), mfNearVolume(nearVolume) {}
    float mfFar;
    float mfFarVolume;
    float mfNear;
    float mfNearVolume;
};

class VLSoundGeometry {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSoundGeometry";

    // Volumes below it are inaudible; mixer volumes below the other are 0.
    static constexpr float kAudible = 0.01f;
    static constexpr float kMixerSilence = 0.02f;

    // Stores the zoom and the four distances it implies: below 1, with t = 1 - 2z, effects 1200 +
    // 400t far, 360 + 120t near, exclamations 960 + 320t far, the same near; from 1, with t = 1 - z,
    // 800 + 400t, 240 + 80t, 640 + 320t.
    void SetZoomFactor(float zoom);
    // The near volume up to the near distance, the far volume beyond the far one, and a straight
    // line between.
    float GetVolumeForDistance(float distance, const VLSoundRange& range) const;
    // The volume weighed by the altitude's factor at the zoom z: ground v x z x 0.5; 1: v x z up
    // to 1, v x (1 - 0.5(z - 1)) above; 2: v x 0.5 / z up to 1, v x (0.5 - 0.25(z - 1)) above;
    // 3: v. Another altitude gives 0, and above zoom 1 a fatal report.
    float GetVolumeForAltitude(float volume, VLsoundSourceAltitude altitude) const;
    // Measures a level source from the listening point: the nearest of its points and, along a
    // polyline, of the feet of the perpendiculars that fall on its segments.
    void UpdateGeometryForListenPos(const VLSoundSource* source);
    // How loud the request is: false when inaudible (below 0.01). A level source that sounds
    // everywhere is always audible. The flag does not weigh the volume.
    bool GetLogicalPlayingParams(const VLSoundSettings& request, bool flag, VLPlayingParameters& parameters);
    // The mixer volume: 0 below 0.02, else the volume x 255, truncated (the mixer caps it at 128).
    void Get2DPlayingParams(VLPlayingParameters& parameters) const;
    // Music (halved: in the menus, or in a mission by the zoom), jingle and dialogue volumes on
    // 0 to 255; callers halve them once more for the mixer.
    uint16_t GetVolumeForMusic(bool inGame) const;
    uint16_t GetVolumeForJingle() const;
    uint16_t GetVolumeForDialogue() const;
    // The geometry's part of a save: the tag of "VLSoundGeometry", the listening point and the
    // zoom, the distances computed again from it. A failed transfer is reported ("Serialize failed
    // reason is %s") and answers false.
    bool Serialize(KXFile& file);

    KXGeoPoint2D mpointListen;
    float mfZoom = 0.0f;
    // The player's category volumes, 0 to 1.
    float mfSpeechVolume = 0.0f;
    float mfEffectsVolume = 0.0f;
    float mfMusicVolume = 0.0f;
    float mfDialogueVolume = 0.0f;
    // The last level source measured: its nearest point (relative to the listener, y scaled) and
    // distance, with the work space of its points, their distances and the feet on its segments
    // (distance -1 where none falls on the segment).
    KXGeoPoint2D mpointNearest;
    float mfNearestDistance = 0.0f;
    std::vector<KXGeoPoint2D> mvecPoints;
    std::vector<float> mvecDistances;
    std::vector<KXGeoPoint2D> mvecFeet;
    std::vector<float> mvecFootDistances;
    // Set by the zoom.
    float mfEffectFar = 0.0f;
    float mfEffectNear = 0.0f;
    float mfExclamationFar = 0.0f;
    float mfExclamationNear = 0.0f;
};
