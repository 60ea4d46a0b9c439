#include "orrinvale/levelmap/VLAmbushPoint.h"

#include "orrinvale/levelmap/VLRecordReader.h"

namespace {

constexpr char kSource[] = "orrinvale/VLline";

// Half the area of an ambush point: 100 map units across each way, 100 x 0.57357645 up and down.
constexpr float kAreaHalfWidth = 100.0f;
constexpr float kAreaHalfHeight = 57.357643f;

}  // namespace

uint32_t VLAmbushPoint::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "ambush point");
    const KXGeoPoint2D point = reader.ReadPoint();
    mPosition.mfX = point.x;
    mPosition.mfY = point.y;
    mPosition.mpSector = reader.SectorOrDefault(reader.Read<uint16_t>());
    mPosition.muwLayer = reader.Read<uint16_t>();
    SetArea();
    return reader.GetBytesRead();
}

uint32_t VLAmbushPoint::InitializeFromOldLevelFile(KXFile& file) {
    VLRecordReader reader(file, kSource, "older ambush point");
    const KXGeoPoint2D point = reader.ReadPoint();
    mPosition.mfX = point.x;
    mPosition.mfY = point.y;
    mPosition.mpSector = reader.SectorOrNone(reader.Read<uint16_t>());
    mPosition.muwLayer = reader.Read<uint16_t>();
    SetArea();
    return reader.GetBytesRead();
}

void VLAmbushPoint::SetArea() {
    mboxArea.Set(KXGeoPoint2D(mPosition.mfX - kAreaHalfWidth, mPosition.mfY - kAreaHalfHeight),
                 KXGeoPoint2D(mPosition.mfX + kAreaHalfWidth, mPosition.mfY + kAreaHalfHeight));
}
