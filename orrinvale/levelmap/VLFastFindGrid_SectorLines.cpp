// Lines and points derived from sectors, and the static repulsive points that scripts place.
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLLineScript.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoLine2D.h"

namespace {

// The force of the lines and points along the level's sectors: inner distance 0, band 5.
constexpr float kSectorInner = 0.0f;
constexpr float kSectorBand = 5.0f;

// Each edge of the sector, from the previous vertex to the current one, the first edge running
// from the last vertex.
template <typename Make>
void ForEachEdge(const VLSector& sector, Make make) {
    const uint32_t count = sector.Size();
    if (count == 0) return;
    KXGeoPoint2D previous = sector.Get(count - 1);
    for (uint32_t i = 0; i < count; ++i) {
        const KXGeoPoint2D& current = sector.Get(i);
        make(previous, current);
        previous = current;
    }
}

// The walkable bit of a line taken from the sector's.
VLlineType WalkableSide(const VLSector& sector) {
    return (sector.meType & VLsectorTypeWalkable) != 0 ? VLlineTypeWalkableSide : 0;
}

// A repulsive line along an edge, force (0, 5), its walkable bit and active flag from the sector.
VLRepulsiveLine* MakeRepulsiveLine(const VLSector& sector, const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
    auto* line = new VLRepulsiveLine(from, to, kSectorInner, kSectorBand);
    line->meType = (line->meType & ~VLlineTypeWalkableSide) | WalkableSide(sector);
    line->mbActive = sector.mbActive;
    line->InitializeNormal();
    return line;
}

// The line the grid makes along an edge of a sector that is not a motion sector (a patch line, a
// material line, a script line or a 0x808 line, the first kind the sector has); null for a sector
// of none of the kinds that make lines.
VLLine* MakeEdgeLine(VLSector& sector, const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
    VLLine* line = nullptr;
    if ((sector.meType & VLsectorTypePatch) != 0 && (sector.meType & VLsectorTypeLayerGeometry) == 0) {
        auto* patchSector = dynamic_cast<VLSectorPatch*>(&sector);
        auto* patchLine = new VLLinePatch(patchSector != nullptr ? patchSector->mpOwner : nullptr);
        patchLine->meType |= VLlineTypeCrossing | VLlineTypePatch | WalkableSide(sector);
        line = patchLine;
    } else if ((sector.meType & VLsectorTypeMaterial) != 0) {
        line = new VLLine(VLlineTypeCrossing | VLlineTypeMaterial);
        line->mpOwner = &sector;
    } else if ((sector.meType & VLsectorTypeScript) != 0) {
        auto* scriptLine = new VLLineScript();
        scriptLine->meType |= VLlineTypeCrossing;
        scriptLine->mpZone = dynamic_cast<VLSectorScript*>(&sector);
        line = scriptLine;
    } else if ((sector.meType & VLsectorTypeBorderLines) != 0) {
        line = new VLLine(VLlineTypeCrossing | VLlineTypeBorder);
        line->mpOwner = &sector;
    } else {
        return nullptr;
    }
    line->SetFirstPoint(from);
    line->SetSecondPoint(to);
    line->mbActive = sector.mbActive;
    return line;
}

}  // namespace

void VLFastFindGrid::AddSectorLines(VLSector* sector, uint16_t layer, bool bLayerList) {
    LayerTemp(layer);
    ForEachEdge(*sector, [&](const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
        VLLine* line;
        if ((sector->meType & VLsectorTypeMotion) != 0) {
            VLRepulsiveLine* repulsive = MakeRepulsiveLine(*sector, from, to);
            repulsive->musMotionArea = sector->GetId();
            line = repulsive;
        } else {
            line = MakeEdgeLine(*sector, from, to);
            if (line == nullptr) return;
        }
        AddLine(line, layer, bLayerList);
        if (!bLayerList) mvectorSpareLines.push_back(line);
    });
}

void VLFastFindGrid::SetLineForMotionSectorActive(bool bActive, uint16_t layer, VLSector* sector) {
    auto apply = [&](VLLine* line) {
        if (line->mbActive == bActive || (line->meType & VLlineTypeMotion) == 0) return;
        const auto* motion = dynamic_cast<const VLMotionLine*>(line);
        if (motion != nullptr && motion->musMotionArea == sector->GetId()) line->mbActive = bActive;
    };
    if (const VLgridLayer* finished = GetLayer(layer)) {
        for (VLLine* line : finished->mLines) apply(line);
    } else if (!IsFinalized() && layer < mvectorLayersTemp.size()) {
        for (VLLine* line : mvectorLayersTemp[layer].mLines) apply(line);
    }
}

void VLFastFindGrid::CreateRepulsiveLines(KXList<VLRepulsiveLine*>& lines, VLSector* sector) const {
    ForEachEdge(*sector, [&](const KXGeoPoint2D& from, const KXGeoPoint2D& to) {
        lines.InsertLast(MakeRepulsiveLine(*sector, from, to));
    });
}

template <typename Take>
void VLFastFindGrid::MakeCornerPoints(VLSector* sector, Take take) const {
    const uint32_t count = sector->Size();
    if (count < 3) return;
    const bool walkable = (sector->meType & VLsectorTypeWalkable) != 0;
    KXGeoPoint2D p0 = sector->Get(0);
    KXGeoPoint2D p1 = sector->Get(1);
    KXGeoVector2D a = p1 - p0;
    // The corners 1 to n - 1, then the closing corners 0 (with vertex 1 after it) in that order:
    // the outgoing edge of corner i runs to vertex i + 1, wrapping to 0 and then to 1.
    for (uint32_t i = 2; i <= count + 1; ++i) {
        const KXGeoPoint2D p2 = sector->Get(i < count ? i : i - count);
        const KXGeoVector2D b = p2 - p1;
        const float d = a.Det(b, 1.0f);
        if (walkable ? d < 0.0f : d > 0.0f) {
            auto* point = new VLRepulsivePoint(p1, kSectorInner, kSectorBand);
            point->SetActionField(a.GetNormal(false, 1.0f), b.GetNormal(false, 1.0f));
            take(point);
        }
        p0 = p1;
        p1 = p2;
        a = b;
    }
}

void VLFastFindGrid::AddSectorPoints(VLSector* sector, uint16_t layer, bool) {
    LayerTemp(layer);
    MakeCornerPoints(sector, [&](VLRepulsivePoint* point) { AddPoint(point, layer, true); });
}

void VLFastFindGrid::CreateRepulsivePoints(KXList<VLRepulsivePoint*>& points, VLSector* sector) const {
    MakeCornerPoints(sector, [&](VLRepulsivePoint* point) { points.InsertLast(point); });
}

uint32_t VLFastFindGrid::AddStaticRepulsivePoint(VLPointScript* point, float inner, float band, uint32_t flags) {
    VLRepulsivePoint repulsive(*point, inner, band);
    repulsive.mbPlayableCharacters = (flags & 0x1) != 0;
    repulsive.mbSoldiers = (flags & 0x2) != 0;
    repulsive.mbCivilians = (flags & 0x4) != 0;
    repulsive.mbCodeZero = (flags & 0x8) != 0;
    marrayStaticRepulsivePoints.InsertLast(repulsive);
    marrayStaticRepulsivePointLayers.InsertLast(point->musLayer);
    return repulsive.mulId;
}

void VLFastFindGrid::DeleteStaticRepulsivePoint(uint32_t id) {
    for (int32_t i = 0; i < marrayStaticRepulsivePoints.GetSize(); ++i) {
        if (marrayStaticRepulsivePoints[i].mulId == id) {
            marrayStaticRepulsivePoints.Delete(i);
            marrayStaticRepulsivePointLayers.Delete(i);
            return;
        }
    }
    KXError(false, kSource, __LINE__, "ACHTUNG : Trying to delete inexisting static repulsive point (ID : %d)",
            static_cast<int>(id));
}

bool VLFastFindGrid::GetStaticRepulsivePoints(KXArray<VLRepulsivePoint*>& points, uint16_t layer,
                                              const KXGeoBoundingBox2D& box, uint32_t elementCode) {
    for (int32_t i = 0; i < marrayStaticRepulsivePoints.GetSize(); ++i) {
        if (marrayStaticRepulsivePointLayers[i] != layer) continue;
        VLRepulsivePoint& point = marrayStaticRepulsivePoints[i];
        const bool applies = (elementCode == 12 && point.mbPlayableCharacters) ||
                             (elementCode == 20 && point.mbSoldiers) || (elementCode == 4 && point.mbCivilians) ||
                             (elementCode == 0 && point.mbCodeZero);
        if (applies && box.IsInside(point)) points.InsertLast(&point);
    }
    return true;
}
