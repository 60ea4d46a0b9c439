/*
 * Fills a script point from its mission record, with sector and layer checked as they are read.
 */
#include "orrinvale/levelmap/VLPointScript.h"

#include "orrinvale/levelmap/VLRecordReader.h"

uint32_t VLPointScript::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, "orrinvale/VLline", "script point");
    // Assigning through the base replaces only the position, so the kind stays.
    static_cast<KXGeoPoint2D&>(*this) = reader.ReadPoint();
    mpSector = reader.SectorOrDefault(reader.Read<uint16_t>());
    musLayer = reader.Layer(reader.Read<uint16_t>());
    mulHasScript = 0;
    return reader.GetBytesRead();
}
