/*
 * Reads the coordinates as signed 16-bit numbers into the point's position, leaving its kind and
 * active flag alone.
 */
#include "orrinvale/levelmap/VLPoint.h"

#include "orrinvale/levelmap/VLRecordReader.h"

uint32_t VLPoint::InitializeFromOldLevelFile(KXFile& file) {
    VLRecordReader reader(file, "orrinvale/VLline", "point");
    const int16_t px = reader.Read<int16_t>();
    const int16_t py = reader.Read<int16_t>();
    x = px;
    y = py;
    return reader.GetBytesRead();
}
