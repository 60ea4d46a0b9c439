/*
 * Turns the raw numbers of level records into sectors, layers and indices that callers can use
 * without testing them again. Sectors and layers are checked against the current grid, indices
 * against the size the caller passes. A number that does not fit ends in a fatal report naming the
 * source and the record.
 */
#include "orrinvale/levelmap/VLRecordReader.h"

#include <cstdlib>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "zozorev/core/KXError.h"

void VLRecordReader::Truncated() const {
    KXError(true, mpSource, __LINE__, "Truncated %s record", mpRecord);
    std::abort();  // a fatal report does not return
}

VLSector* VLRecordReader::Sector(uint16_t id) const {
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLSector* sector = grid != nullptr ? grid->GetSectorById(id) : nullptr;
    if (sector == nullptr) KXError(true, mpSource, __LINE__, "A %s record names sector %u, which the level does not have",
                                   mpRecord, static_cast<unsigned>(id));
    return sector;
}

VLSector* VLRecordReader::SectorOrDefault(uint16_t id) const {
    // 0xFFFF is reserved for the default motion area, so it is never looked up as an id.
    if (id != 0xFFFF) return Sector(id);
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    VLSector* area = grid != nullptr ? grid->GetDefaultMotionArea() : nullptr;
    if (area == nullptr)
        KXError(true, mpSource, __LINE__, "A %s record names the default motion area, which the level lacks", mpRecord);
    return area;
}

uint16_t VLRecordReader::Layer(uint16_t layer) const {
    const VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    // There is one plane more than the layer count: a count of 2 accepts layers 0 to 2 and refuses
    // 3. Without a grid every layer is refused.
    const uint32_t planes = grid != nullptr ? grid->GetLayerCount() + 1u : 0u;
    if (layer >= planes)
        KXError(true, mpSource, __LINE__, "A %s record names layer %u of a level of %u planes", mpRecord,
                static_cast<unsigned>(layer), static_cast<unsigned>(planes));
    return layer;
}

uint16_t VLRecordReader::Index(uint16_t index, int32_t size, const char* table) const {
    // A size of 4 accepts 0 to 3; an empty table refuses every index.
    if (index >= size)
        KXError(true, mpSource, __LINE__, "A %s record names %s %u of %d", mpRecord, table, static_cast<unsigned>(index),
                static_cast<int>(size));
    return index;
}
