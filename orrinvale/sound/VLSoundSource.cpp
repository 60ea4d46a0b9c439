#include "orrinvale/sound/VLSoundSource.h"

#include "orrinvale/engine/VLSaveFields.h"

bool VLSoundSource::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLSoundSource");
    uint8_t type = static_cast<uint8_t>(meType);
    uint8_t altitude = static_cast<uint8_t>(meAltitude);
    uint8_t reserved = 0;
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
