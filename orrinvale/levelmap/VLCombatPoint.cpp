/*
 * Rates combat points against a threat, saves whether they are occupied, and works out which way
 * to face at a hot corner. SetPositions must run before the corner's direction queries, which
 * build on the direction it stores.
 */
#include "orrinvale/levelmap/VLCombatPoint.h"

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"
#include "zozorev/geometry/KXGeoVector2D.h"


uint32_t VLCombatPoint::IsGoodHidingPlace(const KXGeoPoint3D& threat, VLFastFindGrid* grid) {
    // The second position is tested first, so the answer is 1 when the threat is reachable from
    // both.
    if (grid->IsReachable(mSecond, threat, VLsightObstacleTypeSolid)) return 1;
    if (grid->IsReachable(mFirst, threat, VLsightObstacleTypeSolid)) return 0;
    return 2;
}

bool VLCombatPoint::SerializeOccupied(KXFile& file, const char* key) {
    // A key that fails validation stops the transfer before the flag is touched.
    if (Toolbox::ValidateStream(file, key) < 0 || file.Serialize(&mbOccupied, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}

bool VLHidePoint::SerializeStatus(KXFile& file) { return SerializeOccupied(file, "VLHidePoint::SerializeStatus"); }

bool VLHotCorner::SerializeStatus(KXFile& file) { return SerializeOccupied(file, "VLHotCorner::SerializeStatus"); }

uint32_t VLHotCorner::IsGoodHidingPlace(const KXGeoPoint3D& threat, VLFastFindGrid* grid) {
    const KXGeoVector2D seen((threat.x - mFirst.x) * MapYScale, threat.y - mFirst.y);
    int32_t off = muwDirection - seen.GetSector0to15(1.0f);
    if (off < 0) off = -off;
    // Folds the difference to the shorter way round, 0 to 8: directions 15 and 1 differ by 14,
    // which becomes 2.
    if (off > 8) off = 16 - off;
    // Outside 2 to 6 the threat lies too nearly along the corner's direction or its reverse, and
    // the answer is 2 without asking the grid.
    if (off >= 2 && off <= 6) return VLCombatPoint::IsGoodHidingPlace(threat, grid);
    return 2;
}

void VLHotCorner::SetPositions(const VLposition& a, const VLposition& b) {
    mPositionA = a;
    mPositionB = b;
    const KXGeoVector2D way((b.mfX - a.mfX) * MapYScale, b.mfY - a.mfY);
    muwDirection = way.GetSector0to15(1.0f);
}

bool VLHotCorner::IsThreatClockwise(const VLposition& q) const {
    const KXGeoVector2D w(mPositionB.mfX - mPositionA.mfX, mPositionB.mfY - mPositionA.mfY);
    const KXGeoVector2D u(q.mfX - mPositionB.mfX, q.mfY - mPositionB.mfY);
    // A threat exactly on the line through both positions gives 0 and counts as clockwise.
    return w.Det(u, 1.0f) >= 0.0f;
}

uint16_t VLHotCorner::GetHideDirection(const VLposition& q) const {
    // Adding 13 is a turn of -3 that keeps the sum positive for the modulo: direction 2 gives 15
    // for a clockwise threat, otherwise 5.
    return static_cast<uint16_t>((muwDirection + (IsThreatClockwise(q) ? 13 : 3)) % 16);
}

uint16_t VLHotCorner::GetFireDirection(const VLposition& q) const {
    // A quarter turn to the opposite side from the hide direction: direction 2 gives 6 for a
    // clockwise threat, otherwise 14.
    return static_cast<uint16_t>((muwDirection + (IsThreatClockwise(q) ? 4 : 12)) % 16);
}
