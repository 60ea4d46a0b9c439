// A jump zone: a polygon on a layer marking a place crossed only by jumping, with the jump lines
// whose records name it. Its target is the motion area it stands for (the accessible place under a
// screen point inside it) and the owner of the lines paired with its own.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLSector.h"
#include "zozorev/core/KXArray.h"

class VLLineJump;
class VLPCInterface;

class VLSectorJump : public VLSector {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // Kind 0x8040 (jump, layer geometry).
    VLSectorJump() : VLSector(VLsectorTypeJump | VLsectorTypeLayerGeometry) {}

    using VLSector::InitializeFromProtoStream;
    // Reads a jump zone record: the sector record (not clamped), the target as a u16 sector id
    // (0xFFFF: the grid's default motion area), the u16 layer and the bool that restricts drops.
    // Answers the bytes read. A truncated record, a target the level does not have, or a layer
    // beyond its planes is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file);

    // Each line's height: the opposite line's start height less its own. A drop below -40 from a
    // zone restricting drops, or towards one, restricts the line; nothing clears it.
    void InitializeJumpHeights();
    // The height of one of the zone's lines (the first entry of it); 0 for a line of another zone.
    float GetJumpHeight(const VLLineJump* line) const;
    // Whether the character can use line i now: it stands in the line's owner area and the line's
    // gate lets it cross towards the line (option true, no reinforcement doors).
    bool IsJumpable(uint32_t line, VLPCInterface* pc, bool firstGate) const;
    // The usable line nearest to a jump from `from` to `to`: the smallest sum of the squared
    // distances from `from` to its middle and from `to` to its opposite's middle; the first of
    // equal sums; null when none is usable.
    VLLineJump* GetNearestJumpableJumpLine(VLPCInterface* pc, const KXGeoPoint2D& from, const KXGeoPoint2D& to,
                                           bool firstGate) const;
    bool IsJumpable(VLPCInterface* pc, const KXGeoPoint2D& from, const KXGeoPoint2D& to, bool firstGate) const {
        return GetNearestJumpableJumpLine(pc, from, to, firstGate) != nullptr;
    }

    // In reading order; not owned (the grid keeps the lines).
    KXArray<VLLineJump*> marrayLines;
    KXArray<float> marrayHeights;
    VLSector* mpTarget = nullptr;
    bool mbRestrictDrops = false;
};
