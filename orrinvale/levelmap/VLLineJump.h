// A jump line: one side of a place crossed only by jumping (a gap, a wall top, a drop to a lower
// floor). Lines come in pairs, one on each side of the jump; each pair is a jump gate of the gate
// graph, and the playable characters who can jump use the lines to find where to take off and
// where to land. The line's owner (VLLine::mpOwner) is the motion area a character must stand in
// to use it: the target of the opposite line's jump zone.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLLine.h"

class VLGateJump;
class VLSectorJump;
template <typename T> class KXList;

class VLLineJump : public VLLine {
public:
    // Kind 0x400, not restricted.
    VLLineJump() : VLLine(VLlineTypeJump) {}
    VLLineJump(const KXGeoPoint2D& start, const KXGeoPoint2D& end) : VLLine(start, end, VLlineTypeJump) {}

    // Reads a 14-byte jump line record: i16 start x, start y, start height, end x, end y, end
    // height, and the u16 index of its zone among `zones` (the zones read before it), whose lines
    // it joins. Answers the bytes read. A truncated record or a zone index outside `zones` is a
    // fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, const KXList<VLSectorJump*>& zones);

    // Makes a and b a pair, as the level's jump chunk does: each the other's opposite with the
    // pair flag; each takes the layer of the other's zone and, as its owner, the other zone's
    // target, whose jump lines it joins; one new jump gate (a, b) becomes the gate of both and is
    // answered (the caller keeps it in the grid's gate table and registers the lines).
    static VLGateJump* Pair(VLLineJump* a, VLLineJump* b, bool pairFlag);

    // The middle of the line.
    KXGeoPoint2D GetMiddle() const {
        return KXGeoPoint2D((mFirstPoint.x + mSecondPoint.x) * 0.5f, (mFirstPoint.y + mSecondPoint.y) * 0.5f);
    }

    VLLineJump* mpOpposite = nullptr;
    VLGateJump* mpGate = nullptr;
    // The zone whose lines it is (not owned).
    VLSectorJump* mpZone = nullptr;
    // The layer of the opposite line's zone; the line is registered on it.
    uint16_t musLayer = 0xFFFF;
    // The ground's height at the ends; linear between them.
    float mfStartHeight = 0.0f;
    float mfEndHeight = 0.0f;
    bool mbPairFlag = false;
    // A jump from this line drops more than 40 and one of the two zones restricts drops.
    bool mbRestricted = false;
};
