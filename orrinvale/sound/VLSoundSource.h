// A level sound source: a sound that belongs to a place of the map (a river, a crowd, a forge, a
// bell), heard from a point or along a polyline with its own falloff, played once, looped, or
// repeated after random delays. The level file lists them ("LOUD"); moving scenery and the mission
// engine's change records add more while the mission runs. The sound engine plays an active source
// as a pending sound that follows the listener.
#pragma once

#include <cstdint>

#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLRecordReader;

class VLSoundSource {
public:
    // How a source repeats.
    enum Type : uint32_t {
        TypeOnce = 0,           // plays once, then becomes inactive
        TypeLoop = 1,           // loops for ever
        TypeRandomRepeat = 2,   // plays again after a random delay
        TypeOnceThenDelete = 3, // plays once, then is deleted
    };

    // A loop without sample or points: sample number all ones, steps 1, everything else 0.
    VLSoundSource() = default;
    virtual bool IsClockSoundSource() const { return false; }
    // A script's handle to the source goes stale.
    virtual ~VLSoundSource();
    // The source's part of a save: the tag of "VLSoundSource", type and altitude (a byte each),
    // the sample number, everywhere, near and far distance, covering level, near and far volume,
    // minimum and maximum delay, steps, delay counter, active twice (the second read wins), a
    // reserved byte, the point count and the points. The ambiance mask is not saved. A failed
    // transfer is reported ("Serialize failed reason is %s") and ends the part with false.
    virtual bool Serialize(KXFile& file);

    // One record of the level's "LOUD" chunk: sample number, active, type (with a random repeat's
    // delays and steps, the steps kept plus one), everywhere, and for a placed source its
    // distances, points (i16), volumes in percent (above 100 read as 100, kept as x 255 / 100) and
    // covering level; then the altitude and the ambiance mask. A point count beyond the chunk's
    // bytes left is fatal, as a truncated record is.
    void InitializeFromProtoStream(KXFile& file);
    // How much other noise the source masks at a 3-D position (y up by z on the map): its covering
    // level less the whole distance (y scaled by the tilt) to its point or polyline, 0 beyond; an
    // everywhere source its covering level; 0 while inactive or without points.
    uint16_t GetNoiseCoveringVolumeFor(const KXGeoPoint3D& position) const;
    // The covering lookup first rejects a position far from the box of the points; the box is
    // made again when the point count changes, and by UpdateBounds after points move.
    void UpdateBounds() const;

    // The level ambiances in which the source exists.
    uint32_t mulAmbianceMask = 0;
    Type meType = TypeLoop;
    // The level sample "snd_%03ld.wav" of that number.
    uint32_t mulSampleNumber = 0xFFFFFFFF;
    // Heard at the same volume wherever the listener is.
    bool mbEverywhere = false;
    // Map pixels, y scaled by the tilt.
    uint16_t muwNearDistance = 0;
    uint16_t muwFarDistance = 0;
    // How much other noise the source masks at its own place.
    uint16_t muwCoveringLevel = 0;
    // 0 to 255.
    uint16_t muwNearVolume = 0;
    uint16_t muwFarVolume = 0;
    // One point or a polyline (not closed).
    KXArray<KXGeoPoint2D> marrayPoints;
    VLsoundSourceAltitude meAltitude = ALTITUDE_GROUND;
    // Frames between two plays of a random-repeat source.
    uint16_t muwMinDelay = 0;
    uint16_t muwMaxDelay = 0;
    uint16_t muwSteps = 1;
    // Frames left before the next play.
    uint16_t muwDelayCounter = 0;
    // The source should sound.
    bool mbActive = false;

private:
    // The points' box, in map units; empty (min above max) until UpdateBounds.
    mutable float mfMinX = 0.0f;
    mutable float mfMinY = 0.0f;
    mutable float mfMaxX = 0.0f;
    mutable float mfMaxY = 0.0f;
    mutable int32_t mlBoundedCount = -1;
};
