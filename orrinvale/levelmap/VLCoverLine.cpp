/*
 * Fills a cover line from the older level record and turns its sector id into a pointer through
 * the running grid, whose sector table must therefore be loaded already.
 */
#include "orrinvale/levelmap/VLCoverLine.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "zozorev/core/KXError.h"

uint32_t VLCoverLine::InitializeFromOldLevelFile(KXFile& file) {
    constexpr char kSource[] = "orrinvale/VLline";
    VLRecordReader reader(file, kSource, "cover line");
    const int16_t x1 = reader.Read<int16_t>();
    const int16_t y1 = reader.Read<int16_t>();
    reader.Read<uint16_t>();
    reader.Read<uint16_t>();
    const int16_t x2 = reader.Read<int16_t>();
    const int16_t y2 = reader.Read<int16_t>();
    const uint16_t sector = reader.Read<uint16_t>();
    musValue = reader.Read<uint16_t>();
    mFirstPoint = KXGeoPoint2D(x1, y1);
    mSecondPoint = KXGeoPoint2D(x2, y2);
    mpSector = nullptr;
    if (sector != 0xFFFF) {
        const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
        const int32_t size = grid != nullptr ? grid->GetSectorTable().GetSize() : 0;
        // Without a running grid the size is 0, so each id but 0xFFFF ends in this report before
        // the grid is dereferenced below.
        if (sector >= size) KXError(true, kSource, __LINE__, "VERBOTEN : Serializing unknown sector.");
        mpSector = grid->GetSectorById(sector);
    }
    return reader.GetBytesRead();
}
