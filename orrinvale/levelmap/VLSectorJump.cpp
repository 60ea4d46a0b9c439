/*
 * Reads a jump zone's record and answers which of its jump lines a playable character can use.
 * InitializeJumpHeights compares each line with its opposite, so the lines must be linked and have
 * their start heights first. GetJumpHeight then looks the results up, while the nearest-line
 * search filters by IsJumpable before it compares distances.
 */
#include "orrinvale/levelmap/VLSectorJump.h"

#include <cfloat>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLGateJump.h"
#include "orrinvale/levelmap/VLLevelMapCommon.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// A drop from a line deeper than this may be restricted.
constexpr float kRestrictedDrop = -40.0f;

}  // namespace

uint32_t VLSectorJump::InitializeFromProtoStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "jump zone");
    VLSector::InitializeFromProtoStream(file, false);
    mpTarget = reader.SectorOrDefault(reader.Read<uint16_t>());
    musLayer = reader.Layer(reader.Read<uint16_t>());
    mbRestrictDrops = reader.Read<bool>();
    return reader.GetBytesRead();
}

// Pads the heights to one per line, so that an index means the same line in both arrays; a line
// without an opposite keeps the value it had, 0 at first.
void VLSectorJump::InitializeJumpHeights() {
    while (marrayHeights.GetSize() < marrayLines.GetSize()) marrayHeights.InsertLast(0.0f);
    for (int32_t i = 0; i < marrayLines.GetSize(); ++i) {
        VLLineJump* line = marrayLines[i];
        const VLLineJump* opposite = line->mpOpposite;
        if (opposite == nullptr) continue;
        // From a start height of 100 to an opposite of 50 the height is -50, which is deeper than
        // -40 and can restrict the line; exactly -40 does not.
        const float height = opposite->mfStartHeight - line->mfStartHeight;
        marrayHeights[i] = height;
        const bool restrictsDrops =
            mbRestrictDrops || (opposite->mpZone != nullptr && opposite->mpZone->mbRestrictDrops);
        if (height < kRestrictedDrop && restrictsDrops) line->mbRestricted = true;
    }
}

float VLSectorJump::GetJumpHeight(const VLLineJump* line) const {
    // Bounded by both arrays, so a line whose height is not yet computed answers 0 instead of
    // reading past the end.
    for (int32_t i = 0; i < marrayLines.GetSize() && i < marrayHeights.GetSize(); ++i)
        if (marrayLines[i] == line) return marrayHeights[i];
    return 0.0f;
}

bool VLSectorJump::IsJumpable(uint32_t index, VLPCInterface* pc, bool firstGate) const {
    if (pc == nullptr || index >= static_cast<uint32_t>(marrayLines.GetSize())) return false;
    const VLLineJump* line = marrayLines[static_cast<int32_t>(index)];
    VLElement* element = pc->GetElement();
    const VLSector* standing = element != nullptr && element->mpSprite != nullptr ? element->mpSprite->mpSector : nullptr;
    if (line->mpOwner == nullptr || line->mpOwner != standing || line->mpGate == nullptr) return false;
    // The first argument tells the gate which of its two sides the line is.
    return line->mpGate->IsActorAutorized(line == line->mpGate->mpLineA, element, firstGate, true, false);
}

VLLineJump* VLSectorJump::GetNearestJumpableJumpLine(VLPCInterface* pc, const KXGeoPoint2D& from,
                                                     const KXGeoPoint2D& to, bool firstGate) const {
    VLLineJump* best = nullptr;
    float cost = FLT_MAX;
    for (int32_t i = 0; i < marrayLines.GetSize(); ++i) {
        if (!IsJumpable(static_cast<uint32_t>(i), pc, firstGate)) continue;
        VLLineJump* line = marrayLines[i];
        const float c = vllevelmap::SquareDistance(line->mpOpposite->GetMiddle(), to) + vllevelmap::SquareDistance(line->GetMiddle(), from);
        if (c < cost) {
            best = line;
            cost = c;
        }
    }
    return best;
}
