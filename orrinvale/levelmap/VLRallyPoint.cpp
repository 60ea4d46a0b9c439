/*
 * Fills a rally point's position and value from the older record, leaving its door pointer
 * untouched.
 */
#include "orrinvale/levelmap/VLRallyPoint.h"

#include "orrinvale/levelmap/VLRecordReader.h"

uint32_t VLRallyPoint::InitializeFromOldLevelFile(KXFile& file) {
    VLRecordReader reader(file, "orrinvale/VLline", "rally point");
    const KXGeoPoint2D point = reader.ReadPoint();
    mPosition.mfX = point.x;
    mPosition.mfY = point.y;
    // Here a missing sector is allowed and does not become the default motion area.
    mPosition.mpSector = reader.SectorOrNone(reader.Read<uint16_t>());
    mPosition.muwLayer = reader.Read<uint16_t>();
    muwValue = reader.Read<uint16_t>();
    return reader.GetBytesRead();
}
