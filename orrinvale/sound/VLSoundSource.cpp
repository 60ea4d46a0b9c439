/*
 * Loads a sound source from the level's data, transfers it to and from a save, and works out how
 * much noise it covers at a position. Either way of loading replaces the points, which form a
 * polyline or a single place for GetNoiseCoveringVolumeFor to measure against. That method first
 * rejects distant positions by a box around the points, which UpdateBounds fills on demand.
 */
#include "orrinvale/sound/VLSoundSource.h"

#include <algorithm>
#include <cmath>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/core/Toolbox.h"


bool VLSoundSource::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLSoundSource");
    // The enums travel as single bytes through locals and are stored only once this whole group
    // has passed, whereas the other fields change as they are read.
    uint8_t type = static_cast<uint8_t>(meType);
    uint8_t altitude = static_cast<uint8_t>(meAltitude);
    uint8_t reserved = 0;
    // The active flag takes two bytes in the record; on loading, mbActive comes from the second
    // and the first is dropped.
    bool active = mbActive;
    if (!fields.Tag("VLSoundSource") || !fields.Value(type) || !fields.Value(altitude) ||
        !fields.Value(mulSampleNumber) || !fields.Bool(mbEverywhere) || !fields.Value(muwNearDistance) ||
        !fields.Value(muwFarDistance) || !fields.Value(muwCoveringLevel) || !fields.Value(muwNearVolume) ||
        !fields.Value(muwFarVolume) || !fields.Value(muwMinDelay) || !fields.Value(muwMaxDelay) ||
        !fields.Value(muwSteps) || !fields.Value(muwDelayCounter) || !fields.Bool(active) || !fields.Bool(mbActive) ||
        !fields.Value(reserved))
        return false;
    meType = Type(type);
    meAltitude = VLsoundSourceAltitude(altitude);
    uint16_t count = static_cast<uint16_t>(marrayPoints.GetSize());
    if (!fields.Value(count)) return false;
    if (!fields.IsLoading()) {
        for (int32_t i = 0; i < marrayPoints.GetSize(); ++i) {
            if (!fields.Point(marrayPoints[i])) return false;
        }
        return true;
    }
    // Read one by one: a count beyond the bytes left fails at the first point missing.
    marrayPoints.Destroy();
    for (uint16_t i = 0; i < count; ++i) {
        KXGeoPoint2D point;
        if (!fields.Point(point)) return false;
        marrayPoints.InsertLast(point);
    }
    return true;
}

VLSoundSource::~VLSoundSource() { VLScriptInterface::Forget(this); }

void VLSoundSource::InitializeFromProtoStream(KXFile& file) {
    VLRecordReader reader(file, "VLSoundSource", "sound source");
    mulSampleNumber = reader.Read<uint32_t>();
    mbActive = reader.Read<uint8_t>() != 0;
    const uint8_t type = reader.Read<uint8_t>();
    if (type > TypeOnceThenDelete) KXError(true, "VLSoundSource", __LINE__, "Unknown sound source type %u !", type);
    meType = Type(type);
    // The record's length varies: the delays are present for this type alone, and the block from
    // the distances to the covering level only for a source that does not sound everywhere.
    // Reading either unconditionally would shift the fields after it.
    if (meType == TypeRandomRepeat) {
        muwMinDelay = reader.Read<uint16_t>();
        muwMaxDelay = reader.Read<uint16_t>();
        muwSteps = static_cast<uint16_t>(reader.Read<uint16_t>() + 1);
    }
    mbEverywhere = reader.Read<uint8_t>() != 0;
    marrayPoints.Destroy();
    if (!mbEverywhere) {
        muwNearDistance = reader.Read<uint16_t>();
        muwFarDistance = reader.Read<uint16_t>();
        reader.Read<uint8_t>();
        const uint16_t count = reader.Read<uint16_t>();
        // Checked before any point is read, at four bytes a point: 300 points need 1200 bytes
        // left.
        if (count * 4u > Toolbox::ChunkBytesLeft(file))
            KXError(true, "VLSoundSource", __LINE__, "Sound source of %u points beyond its chunk !", count);
        for (uint16_t i = 0; i < count; ++i) marrayPoints.InsertLast(reader.ReadPoint());
        reader.Read<uint8_t>();
        // Turns a percentage into 0 to 255, taking anything above 100 as 100: 50 gives 127, 250
        // gives 255. Each call consumes two bytes, so near must be read before far.
        const auto volume = [&reader] {
            return static_cast<uint16_t>(std::min<uint16_t>(reader.Read<uint16_t>(), 100) * 255 / 100);
        };
        muwNearVolume = volume();
        muwFarVolume = volume();
        muwCoveringLevel = reader.Read<uint16_t>();
    }
    meAltitude = VLsoundSourceAltitude(reader.Read<uint8_t>());
    mulAmbianceMask = reader.Read<uint32_t>();
}

void VLSoundSource::UpdateBounds() const {
    mlBoundedCount = marrayPoints.GetSize();
    if (mlBoundedCount == 0) return;
    mfMinX = mfMaxX = marrayPoints[0].x;
    mfMinY = mfMaxY = marrayPoints[0].y;
    for (int32_t i = 1; i < mlBoundedCount; ++i) {
        mfMinX = std::min(mfMinX, marrayPoints[i].x);
        mfMaxX = std::max(mfMaxX, marrayPoints[i].x);
        mfMinY = std::min(mfMinY, marrayPoints[i].y);
        mfMaxY = std::max(mfMaxY, marrayPoints[i].y);
    }
}

uint16_t VLSoundSource::GetNoiseCoveringVolumeFor(const KXGeoPoint3D& position) const {
    const int32_t count = marrayPoints.GetSize();
    // A source without points covers nothing, even if it sounds everywhere; this return also keeps
    // the code below from reading point 0 of an empty array.
    if (!mbActive || count == 0) return 0;
    if (mbEverywhere) return muwCoveringLevel;
    if (mlBoundedCount != count) UpdateBounds();
    const float x = position.x;
    // Height is folded into the map's y: a position at y 500 and z 100 is measured from y 400.
    const float y = position.y - position.z;
    // The nearest place of the source lies in the box: a position a whole level and one beyond it
    // on either axis is too far to be covered.
    const float reach = muwCoveringLevel + 1.0f;
    if (x <= mfMinX - reach || x >= mfMaxX + reach || (mfMinY - y) * GroundYScale >= reach || (y - mfMaxY) * GroundYScale >= reach)
        return 0;
    const auto distance = [x, y](float px, float py) {
        const float dx = px - x;
        const float dy = (py - y) * GroundYScale;
        return std::sqrt(dx * dx + dy * dy);
    };
    float nearest = distance(marrayPoints[0].x, marrayPoints[0].y);
    for (int32_t i = 1; i < count; ++i) {
        const KXGeoPoint2D& a = marrayPoints[i - 1];
        const KXGeoPoint2D& b = marrayPoints[i];
        nearest = std::min(nearest, distance(b.x, b.y));
        // The foot on the segment of the line through the position along the segment's normal,
        // flattened by the tilt and normalised.
        const float sx = b.x - a.x;
        const float sy = b.y - a.y;
        float nx = -sy;
        float ny = sx * MapYScale;
        const float length = std::sqrt(nx * nx + ny * ny);
        // Two equal points give no normal to divide by; their distance is already in the minimum.
        if (length == 0.0f) continue;
        nx /= length;
        ny /= length;
        // a + s (b - a) = (x, y) + t n
        const float determinant = sx * -ny + nx * sy;
        if (determinant == 0.0f) continue;
        // From a (0, 0) to b (100, 0) the normal is (0, 1); for a position (30, 20) the
        // determinant is -100 and s = -30 / -100 = 0.3. The foot (30, 0) is 20 x 1.7434468 = 34.87
        // away, nearer than either end.
        const float s = ((x - a.x) * -ny + nx * (y - a.y)) / determinant;
        if (s < 0.0f || s > 1.0f) continue;
        nearest = std::min(nearest, distance(a.x + s * sx, a.y + s * sy));
    }
    // The fraction is dropped: a level of 100 at a distance of 34.87 leaves 66. Comparing before
    // subtracting keeps the unsigned difference from wrapping.
    const uint32_t whole = static_cast<uint32_t>(nearest);
    return whole <= muwCoveringLevel ? static_cast<uint16_t>(muwCoveringLevel - whole) : 0;
}
