// A rally point: where the soldiers of a house gather, at the outside side of one of its doors.
// The AI makes one for each door of each house when play starts.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"

class KXFile;
class VLGate;

class VLRallyPoint {
public:
    // At the position with the value (the AI gives 100); no door yet.
    VLRallyPoint(const VLposition& position, uint16_t value) : mPosition(position), muwValue(value) {}
    VLRallyPoint() = default;
    virtual ~VLRallyPoint() = default;

    // Reads the older record: i16 x, i16 y, the sector in the saved sector-pointer form (0xFFFF:
    // none), u16 layer, u16 value. Answers the bytes read; a truncated record or a sector id the
    // level does not have is a fatal report.
    uint32_t InitializeFromOldLevelFile(KXFile& file);

    VLposition mPosition;
    uint16_t muwValue = 0;
    // The house door the point belongs to (not owned), set by the AI.
    VLGate* mpDoor = nullptr;
};
