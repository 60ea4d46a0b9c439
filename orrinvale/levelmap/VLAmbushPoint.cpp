/*
 * Loads an ambush point from either record form through one shared reader, then derives its area
 * from the position.
 */
#include "orrinvale/levelmap/VLAmbushPoint.h"

#include "orrinvale/levelmap/VLRecordReader.h"

namespace {

// Half the area of an ambush point: 100 map units across each way, 100 x 0.57357645 up and down.
constexpr float kAreaHalfWidth = 100.0f;
constexpr float kAreaHalfHeight = 57.357643f;

}  // namespace

uint32_t VLAmbushPoint::InitializeFromMissionStream(KXFile& file) { return Read(file, "ambush point", true); }

uint32_t VLAmbushPoint::InitializeFromOldLevelFile(KXFile& file) { return Read(file, "older ambush point", false); }

uint32_t VLAmbushPoint::Read(KXFile& file, const char* record, bool idForm) {
    VLRecordReader reader(file, kSource, record);
    // The reads must follow the record's layout: point, sector, layer.
    const KXGeoPoint2D point = reader.ReadPoint();
    mPosition.mfX = point.x;
    mPosition.mfY = point.y;
    const uint16_t sector = reader.Read<uint16_t>();
    // Both forms store a 16-bit sector word and differ only in how it is resolved.
    mPosition.mpSector = idForm ? reader.SectorOrDefault(sector) : reader.SectorOrNone(sector);
    mPosition.muwLayer = reader.Read<uint16_t>();
    SetArea();
    return reader.GetBytesRead();
}

void VLAmbushPoint::SetArea() {
    // The box does not follow later changes to mPosition, so call this again after moving the
    // point. A position of (300, 200) spans 200 to 400 across and about 142.64 to 257.36 down.
    mboxArea.Set(KXGeoPoint2D(mPosition.mfX - kAreaHalfWidth, mPosition.mfY - kAreaHalfHeight),
                 KXGeoPoint2D(mPosition.mfX + kAreaHalfWidth, mPosition.mfY + kAreaHalfHeight));
}
