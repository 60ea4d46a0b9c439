/*
 * Turns a sound's place on the map into a volume, in stages: the tilted distance to the listening
 * point, a falloff over it, a factor for altitude and zoom, then the player's category volume.
 * GetLogicalPlayingParams runs these stages and leaves the result in the parameters, where
 * Get2DPlayingParams picks it up, so it must run first. A new zoom has to go through
 * SetZoomFactor, because the hearing distances are stored with it.
 */
#include "orrinvale/sound/VLSoundGeometry.h"

#include <cmath>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {

// The nearest distance before a source is measured.
constexpr float kFarAway = 1000000.0f;

float Length(const KXGeoPoint2D& offset) { return std::sqrt(offset.x * offset.x + offset.y * offset.y); }

}  // namespace

void VLSoundGeometry::SetZoomFactor(float zoom) {
    mfZoom = zoom;
    // The two formulas meet at zoom 1, where both give 800, 240 and 640. Zoom 0.5 gives 1200, 360
    // and 960, zoom 2 gives 400, 160 and 320: sounds carry less far as the zoom grows.
    if (zoom < 1.0f) {
        const float t = 1.0f - 2.0f * zoom;
        mfEffectFar = 1200.0f + 400.0f * t;
        mfEffectNear = 360.0f + 120.0f * t;
        mfExclamationFar = 960.0f + 320.0f * t;
    } else {
        const float t = 1.0f - zoom;
        mfEffectFar = 800.0f + 400.0f * t;
        mfEffectNear = 240.0f + 80.0f * t;
        mfExclamationFar = 640.0f + 320.0f * t;
    }
    mfExclamationNear = mfEffectNear;
}

float VLSoundGeometry::GetVolumeForDistance(float distance, const VLSoundRange& range) const {
    // Testing both ends first keeps a zero span out of the division, since equal distances always
    // take one of these returns. With far 800, near 240 and volumes 0 and 1, a distance of 520
    // gives 1 - 280 / 560 = 0.5.
    if (distance > range.mfFar) return range.mfFarVolume;
    if (distance <= range.mfNear) return range.mfNearVolume;
    return range.mfNearVolume +
           (distance - range.mfNear) / (range.mfFar - range.mfNear) * (range.mfFarVolume - range.mfNearVolume);
}

float VLSoundGeometry::GetVolumeForAltitude(float volume, VLsoundSourceAltitude altitude) const {
    const float z = mfZoom;
    // At zooms 0.5, 1 and 2 a volume of 1 becomes 0.25, 0.5 and 1 on the ground, 0.5, 1 and 0.5 at
    // low altitude, and 1, 0.5 and 0.25 at high.
    switch (altitude) {
    case ALTITUDE_GROUND:
        return volume * z * 0.5f;
    case ALTITUDE_LOW:
        return z <= 1.0f ? volume * z : volume * (1.0f - 0.5f * (z - 1.0f));
    case ALTITUDE_HIGH:
        return z <= 1.0f ? volume * 0.5f / z : volume * (0.5f - 0.25f * (z - 1.0f));
    case ALTITUDE_ANY_ZOOM:
        return volume;
    }
    if (z > 1.0f) KXError(true, kSource, __LINE__, "Unknown altitude for sound source !");
    return 0.0f;
}

void VLSoundGeometry::UpdateGeometryForListenPos(const VLSoundSource* source) {
    const int32_t count = source->marrayPoints.GetSize();
    // A source without points keeps this distance and so gets its far volume.
    mfNearestDistance = kFarAway;
    mvecPoints.resize(static_cast<size_t>(count));
    mvecDistances.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& point = source->marrayPoints[i];
        KXGeoPoint2D& offset = mvecPoints[i];
        offset.x = point.x - mpointListen.x;
        offset.y = (point.y - mpointListen.y) * GroundYScale;
        mvecDistances[i] = Length(offset);
        if (mvecDistances[i] < mfNearestDistance) {
            mfNearestDistance = mvecDistances[i];
            mpointNearest = offset;
        }
    }
    const size_t segments = count >= 2 ? static_cast<size_t>(count - 1) : 0;
    mvecFeet.resize(segments);
    mvecFootDistances.resize(segments);
    for (size_t i = 0; i < segments; ++i) {
        // The listener is the origin: the foot of its perpendicular on the segment's line, when it
        // falls between the two ends.
        const KXGeoPoint2D& a = mvecPoints[i];
        const KXGeoPoint2D& b = mvecPoints[i + 1];
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float squared = dx * dx + dy * dy;
        // t is the foot's place along the segment, 0 at a and 1 at b. From a (-30, 40) to b (50,
        // 40) it is 2400 / 6400 = 0.375, so the foot is (0, 40), nearer than either end. Two equal
        // points have no direction and get -1; their own distances are already counted.
        const float t = squared > 0.0f ? -(a.x * dx + a.y * dy) / squared : -1.0f;
        if (t < 0.0f || t > 1.0f) {
            mvecFootDistances[i] = -1.0f;
            continue;
        }
        mvecFeet[i] = KXGeoPoint2D(a.x + t * dx, a.y + t * dy);
        mvecFootDistances[i] = Length(mvecFeet[i]);
        if (mvecFootDistances[i] < mfNearestDistance) {
            mfNearestDistance = mvecFootDistances[i];
            mpointNearest = mvecFeet[i];
        }
    }
}

bool VLSoundGeometry::GetLogicalPlayingParams(const VLSoundSettings& request, bool, VLPlayingParameters& parameters) {
    if (request.meType == SS_SOURCE && request.mpSource != nullptr) {
        const VLSoundSource& source = *request.mpSource;
        if (source.mbEverywhere) {
            parameters.mfVolume = GetVolumeForAltitude(1.0f, source.meAltitude) * mfEffectsVolume;
            return true;
        }
        const VLSoundRange range(source.muwFarDistance, source.muwFarVolume / 255.0f, source.muwNearDistance,
                                 source.muwNearVolume / 255.0f);
        UpdateGeometryForListenPos(&source);
        const float volume = GetVolumeForDistance(mfNearestDistance, range);
        parameters.mfVolume = GetVolumeForAltitude(volume, source.meAltitude) * mfEffectsVolume;
        return parameters.mfVolume >= kAudible;
    }
    // Whatever is not an exclamation gets the effects' distances and volume here, and both kinds
    // are weighed as ground sounds.
    const bool bSpeech = request.meType == SS_EXCLAMATION;
    const VLSoundRange range = bSpeech ? VLSoundRange(mfExclamationFar, 0.0f, mfExclamationNear, 1.0f)
                                       : VLSoundRange(mfEffectFar, 0.0f, mfEffectNear, 1.0f);
    const KXGeoPoint2D offset(request.mpointMap.x - mpointListen.x, (request.mpointMap.y - mpointListen.y) * GroundYScale);
    float volume = GetVolumeForAltitude(GetVolumeForDistance(Length(offset), range), ALTITUDE_GROUND);
    volume *= bSpeech ? mfSpeechVolume : mfEffectsVolume;
    parameters.mfVolume = volume;
    return volume >= kAudible;
}

void VLSoundGeometry::Get2DPlayingParams(VLPlayingParameters& parameters) const {
    // A volume from 0.01 up to 0.02 counts as audible yet mixes at 0.
    parameters.muwMixerVolume =
        parameters.mfVolume < kMixerSilence ? 0 : KXFloatToInt<uint16_t>(parameters.mfVolume * 255.0f);
}

uint16_t VLSoundGeometry::GetVolumeForMusic(bool inGame) const {
    // In a mission at full music volume, zoom 1 gives 210 and zoom 2 gives 120, halved to 105 and
    // 60.
    const float volume = inGame ? (255.0f - 90.0f * (mfZoom - 0.5f)) * mfMusicVolume : mfMusicVolume * 255.0f;
    return static_cast<uint16_t>(KXFloatToInt<uint16_t>(volume) / 2);
}

uint16_t VLSoundGeometry::GetVolumeForJingle() const { return KXFloatToInt<uint16_t>(mfEffectsVolume * 255.0f); }

uint16_t VLSoundGeometry::GetVolumeForDialogue() const { return KXFloatToInt<uint16_t>(mfDialogueVolume * 255.0f); }

bool VLSoundGeometry::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool bDone = fields.Tag("VLSoundGeometry") && fields.Point(mpointListen) && fields.Value(mfZoom);
    // Runs after a failed read too, so that the distances match whatever zoom is held.
    SetZoomFactor(mfZoom);
    return bDone;
}
