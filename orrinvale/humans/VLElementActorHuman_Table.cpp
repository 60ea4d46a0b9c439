// Sword fights across a table, a low wall or any edge the level marks as a pair of jump lines:
// each fighter stands at the edge of its own sector and the blades meet over the gap.
#include <algorithm>
#include <cmath>

#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// The largest difference of height between the two lines of a table.
constexpr float kMaxTableHeight = 40.0f;
// The room a fighter takes along the edge.
constexpr float kTableBand = 15.0f;
// Start value of the nearest-line search; the caller's own limit is tested beside it, so it never
// widens the search.
constexpr float kNoLine = 1e15f;

float Distance(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

}  // namespace

// Walks the jump lines of the sector this human stands in and returns the nearest one closer than
// maxDistance, or null. With a side given, a line counts only if its opposite line belongs to that
// sector, so a line found that way has a non-null mpOpposite, which IsTableSwordfightNeeded relies
// on.
VLLineJump* VLElementActorHuman::GetNearestJumpLine(float maxDistance, VLSector* side) const {
    const auto* area = dynamic_cast<const VLSectorMotionArea*>(mpSprite->mpSector);
    if (area == nullptr) return nullptr;
    VLLineJump* nearest = nullptr;
    float best = kNoLine;
    for (int32_t i = 0; i < area->mlistJumpLines.GetSize(); ++i) {
        VLLineJump* line = area->mlistJumpLines[i];
        if (side != nullptr && (line->mpOpposite == nullptr || line->mpOpposite->mpOwner != side)) continue;
        const float distance = line->ComputeDistance(mpSprite->mpointMap);
        // Both tests are strict: a line exactly at maxDistance is left out, and of two equally
        // near lines the first in the list wins.
        if (distance < maxDistance && distance < best) {
            best = distance;
            nearest = line;
        }
    }
    return nearest;
}

// Returns the line on this human's side of the gap, or null when both share a sector or the
// opponent is out of reach.
VLLineJump* VLElementActorHuman::IsTableSwordfightNeeded(VLElementActorHuman* opponent) const {
    if (opponent->mpSprite->mpSector == mpSprite->mpSector) return nullptr;
    const float reach = GetSwordRange(2);
    const VLLineJump* line = opponent->GetNearestJumpLine(reach, mpSprite->mpSector);
    if (line == nullptr) return nullptr;
    VLLineJump* mine = line->mpOpposite;
    if (std::fabs(mine->mfStartHeight - line->mfStartHeight) > kMaxTableHeight) return nullptr;
    // Width of the gap plus the opponent's distance from his edge; this human's own way to his
    // line is not counted. With a reach of 60 and middles 35 apart, an opponent 20 from his line
    // gives 55 and is reached; at 30 it gives 65 and is not.
    const float gap = Distance(mine->GetMiddle(), line->GetMiddle()) + line->ComputeDistance(opponent->mpSprite->mpointMap);
    return gap <= reach ? mine : nullptr;
}

bool VLElementActorHuman::IsTableSwordfighting() const {
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        if (mlistOpponents[i].mpOpponent->mpSprite->mpSector != mpSprite->mpSector) return true;
    }
    return false;
}

uint32_t VLElementActorHuman::GetNumberOfTableSwordfightOpponents(const VLSector* sector) const {
    uint32_t count = 0;
    for (int32_t i = 0; i < mlistOpponents.GetSize(); ++i) {
        if (mlistOpponents[i].mpOpponent->mpSprite->mpSector == sector) ++count;
    }
    return count;
}

// Works in fractions of the line, 0 at its first point and 1 at its second. The point is written
// only when the result is true.
bool VLElementActorHuman::FindPositionForTableSwordfight(KXGeoPoint2D& point, VLElementActorHuman* opponent,
                                                         VLLineJump* line) const {
    const KXGeoPoint2D a = line->GetFirstPoint();
    const KXGeoVector2D d(line->GetSecondPoint().x - a.x, line->GetSecondPoint().y - a.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line without length has no room along it.
    if (length <= 0.0f) return false;
    const float width = kTableBand / length;
    const auto at = [&](float t) { return KXGeoPoint2D(a.x + t * d.x, a.y + t * d.y); };
    const float t = line->ComputeNearestPoint(mpSprite->mpointMap);

    // The others of this side fighting the same opponent.
    float others[2] = {0.0f, 0.0f};
    int32_t count = 0;
    for (int32_t i = 0; i < opponent->mlistOpponents.GetSize(); ++i) {
        const VLElementActorHuman* other = opponent->mlistOpponents[i].mpOpponent;
        if (other == this || other->mpSprite->mpSector != mpSprite->mpSector) continue;
        // Two others already hold places, so a third leaves no room.
        if (count == 2) return false;
        others[count++] = line->ComputeNearestPoint(other->mpSprite->mpointMap);
    }
    if (count == 0) {
        point = at(t);
        return true;
    }
    // One other at 0.4 with a width of 0.25 blocks 0.15 to 0.65. Two others block everything
    // between them as well.
    const float low = (count == 1 ? others[0] : std::min(others[0], others[1])) - width;
    const float high = (count == 1 ? others[0] : std::max(others[0], others[1])) + width;
    // Already clear of the others: he keeps his own position, and TranslateEngaging then launches
    // no walk.
    if (t <= low || t >= high) {
        point = mpSprite->mpointMap;
        return true;
    }
    // Both ends of the blocked stretch lie on the line, so the nearer one is taken; squared
    // distances are enough to compare.
    if (low >= 0.0f && high <= 1.0f) {
        const KXGeoPoint2D up = at(high);
        const KXGeoPoint2D down = at(low);
        const KXGeoPoint2D& own = mpSprite->mpointMap;
        const float toUp = (up.x - own.x) * (up.x - own.x) + (up.y - own.y) * (up.y - own.y);
        const float toDown = (down.x - own.x) * (down.x - own.x) + (down.y - own.y) * (down.y - own.y);
        point = toDown < toUp ? down : up;
    } else if (low >= 0.0f) {
        point = at(low);
    } else if (high <= 1.0f) {
        point = at(high);
    } else {
        return false;
    }
    return true;
}
