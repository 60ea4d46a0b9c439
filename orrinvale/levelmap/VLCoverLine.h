// A cover line, read only from the older level form; nothing of the game reads its value or
// sector.
#pragma once

#include "orrinvale/levelmap/VLLine.h"

class VLCoverLine : public VLLine {
public:
    // Kind 0x200.
    VLCoverLine() : VLLine(VLlineTypeCover) {}

    void Initialize() {}
    // Reads the older record: i16 start x, i16 start y, two u16 dropped, i16 end x, i16 end y, the
    // sector as a u16 id of the grid's sector table (0xFFFF: none), a u16 value. Answers the bytes
    // read. A truncated record, or an id outside the sector table, is a fatal report.
    uint32_t InitializeFromOldLevelFile(KXFile& file);

    uint16_t musValue = 0;
    VLSector* mpSector = nullptr;
};
