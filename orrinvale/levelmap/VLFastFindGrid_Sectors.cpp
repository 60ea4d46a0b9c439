// The sector under a map point: on one layer, on the topmost layers as the screen shows them, and
// the place where an actor may be sent.
#include <cfloat>

#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorAssociated.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"

namespace {

// The answers of the point location.
constexpr int32_t kNothing = -2;
constexpr int32_t kInObstacle = -1;
constexpr uint16_t kNoLayer = 0xFFFF;

// The kinds that answer the point location at once.
constexpr VLsectorType kFirstPassKinds = VLsectorTypePatch | VLsectorTypeLift | VLsectorTypeDoor;

// A sector id as the queries answer it: signed 16-bit.
int32_t Answer(const VLSector* sector) { return static_cast<int16_t>(sector->GetId()); }

// The box, then the polygon, holds the point.
bool Holds(const VLSector* sector, const KXGeoPoint2D& point) {
    return sector->mbox.IsInside(point) && sector->IsInside(point);
}

// A candidate of the point location: active, of layer geometry.
bool IsCandidate(const VLSector* sector) { return sector->mbActive && sector->IsOfType(VLsectorTypeLayerGeometry); }

// The lift an associated sector leads to, or null.
VLSectorLift* LeadsTo(const VLSector* sector) {
    const auto* associated = dynamic_cast<const VLSectorAssociated*>(sector);
    return associated != nullptr ? associated->mpOwner : nullptr;
}

// The screen's use of an answer on a layer: an associated sector leads to its lift, which answers on
// its own layer.
int32_t ScreenAnswer(int32_t result, uint16_t onLayer, VLSector*& sector, uint16_t& layer) {
    layer = onLayer;
    if (result <= 0 || !sector->IsOfType(VLsectorTypeAssociated)) return result;
    VLSectorLift* lift = LeadsTo(sector);
    if (lift == nullptr) return result;
    sector = lift;
    if (!lift->IsOfType(VLsectorTypeLift)) return result;
    layer = lift->musLayer;
    return Answer(lift);
}

}  // namespace

int32_t VLFastFindGrid::GetSector(const KXGeoPoint2D& point, const KXGeoPoint2D& reference, uint16_t layer,
                                  VLSector*& sector) const {
    const VLgridBlock* block = GetBlockAt(point, layer);
    if (block == nullptr) return kNothing;
    bool candidates = false;
    // The patch, lift and door sectors: the first holding the point answers.
    for (VLSector* candidate : block->mSectors) {
        if (!IsCandidate(candidate)) continue;
        candidates = true;
        if ((candidate->meType & kFirstPassKinds) != 0 && Holds(candidate, point)) {
            sector = candidate;
            return Answer(candidate);
        }
    }
    if (!candidates) return kNothing;
    // The motion sectors: the last walkable one holding the point, unless an obstacle holds it.
    VLSector* answer = nullptr;
    for (VLSector* candidate : block->mSectors) {
        if (!IsCandidate(candidate) || (candidate->meType & kFirstPassKinds) != 0) continue;
        if ((candidate->meType & VLsectorTypeMotion) == 0 || !Holds(candidate, point)) continue;
        if ((candidate->meType & VLsectorTypeWalkable) == 0) return kInObstacle;
        answer = candidate;
        sector = candidate;
    }
    if (answer == nullptr) return kNothing;
    // The jump zones holding the point: the one whose first line's middle lies nearest to the
    // reference.
    float best = FLT_MAX;
    for (VLSector* candidate : block->mSectors) {
        if (!IsCandidate(candidate) || (candidate->meType & kFirstPassKinds) != 0) continue;
        if ((candidate->meType & VLsectorTypeJump) == 0 || !Holds(candidate, point)) continue;
        const auto* zone = dynamic_cast<const VLSectorJump*>(candidate);
        if (zone == nullptr || zone->marrayLines.GetSize() == 0) continue;
        const KXGeoVector2D toMiddle = zone->marrayLines[0]->GetMiddle() - reference;
        const float score = toMiddle.SquareNorm(1.0f);
        if (score < best) {
            best = score;
            answer = candidate;
        }
    }
    sector = answer;
    return Answer(answer);
}

int32_t VLFastFindGrid::GetSectorScreen(const KXGeoPoint2D& point, const KXGeoPoint2D& reference, VLSector*& sector,
                                        uint16_t& layer) const {
    for (int32_t l = static_cast<int32_t>(musLayerCount) - 1; l >= 0; --l) {
        const int32_t result = GetSector(point, reference, static_cast<uint16_t>(l), sector);
        if (result != kNothing) return ScreenAnswer(result, static_cast<uint16_t>(l), sector, layer);
    }
    layer = kNoLayer;
    return kInObstacle;
}

int32_t VLFastFindGrid::GetSectorScreenHidden(const KXGeoPoint2D& point, const KXGeoPoint2D& reference,
                                              VLSector*& sector, uint16_t& layer) const {
    int32_t first = kNothing;
    VLSector* firstSector = sector;
    for (int32_t l = static_cast<int32_t>(musLayerCount) - 1; l >= 0; --l) {
        VLSector* found = sector;
        const int32_t result = GetSector(point, reference, static_cast<uint16_t>(l), found);
        if (result == kNothing) continue;
        if (first == kNothing) {
            first = result;
            firstSector = found;
            layer = static_cast<uint16_t>(l);
            continue;
        }
        sector = found;
        return ScreenAnswer(result, static_cast<uint16_t>(l), sector, layer);
    }
    sector = firstSector;
    return first;
}

int32_t VLFastFindGrid::GetSectorScreenAccessible(const KXGeoPoint2D& point, VLSector*& sector,
                                                  uint16_t& layer) const {
    const KXGeoPoint2D reference(0.0f, 0.0f);
    for (int32_t l = static_cast<int32_t>(musLayerCount) - 1; l >= 0; --l) {
        const int32_t result = GetSector(point, reference, static_cast<uint16_t>(l), sector);
        if (result >= 0 && sector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion)) {
            layer = static_cast<uint16_t>(l);
            return result;
        }
        if (result > 0 && sector->IsOfType(VLsectorTypeAssociated)) {
            VLSectorLift* lift = LeadsTo(sector);
            if (lift == nullptr) continue;
            sector = lift;
            if (lift->IsOfType(VLsectorTypeLift)) {
                layer = musLayerCount;
                return Answer(lift);
            }
            continue;
        }
        if (result > 0 && sector->IsOfType(VLsectorTypeJump)) {
            const auto* zone = dynamic_cast<const VLSectorJump*>(sector);
            if (zone == nullptr || zone->mpTarget == nullptr) continue;
            layer = zone->musLayer;
            sector = zone->mpTarget;
            return Answer(sector);
        }
    }
    return kInObstacle;
}

bool VLFastFindGrid::IsInShadowSector(const KXGeoPoint2D& point, uint16_t layer) const {
    const VLgridBlock* block = GetBlockAt(point, layer);
    if (block == nullptr) return false;
    for (const VLSector* sector : block->mSectors)
        if (sector->mbActive && sector->IsOfType(VLsectorTypeShadow) && sector->IsInside(point)) return true;
    return false;
}
