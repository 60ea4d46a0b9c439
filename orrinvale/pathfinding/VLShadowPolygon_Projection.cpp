// The view field's shadows on one floor slice: each visible obstacle's silhouette, with heights
// taken over the floor (the floor pass, first winding count) and over a plane a head's height
// above it (the head pass, second winding count), projected from the eye onto that plane. Points
// at or above the eye's height go to far points outside the slice, joined along its border.
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/geometry/KXGeoLine2D.h"

namespace {

// The plane z = 0: the ground as a reference plane where a pass needs one.
const KXGeoPlane3D& GroundPlane() {
    // The lambda runs once, on the first call, so InitializeAll is done before the plane becomes
    // const, and later calls return the same object.
    static const KXGeoPlane3D plane = [] {
        KXGeoPlane3D ground(KXGeoPoint3D(0, 0, 0), KXGeoPoint3D(1, 0, 0), KXGeoPoint3D(0, 1, 0));
        ground.InitializeAll();
        return ground;
    }();
    return plane;
}

// A null floor stands for the ground, at height 0 everywhere. A raised floor may slope, so its
// height has to be asked at the exact x and y.
float HeightOf(const KXGeoPlane3D* floor, float x, float y) { return floor != nullptr ? floor->ComputeZ(x, y) : 0.0f; }

// Whether some corner of the obstacle meets the condition.
template <class Condition>
bool AnyPoint(const VLSightObstacle* obstacle, Condition condition) {
    // An obstacle without points meets no condition, so a pass that asks here leaves it out.
    const KXList<VLObstaclePoint>& points = obstacle->mlistPoints;
    for (int32_t k = 0; k < points.GetSize(); ++k) {
        if (condition(points[k])) return true;
    }
    return false;
}

}  // namespace

// For each obstacle a SetRelativeHeight variant fills the outlines and ProjectObstacleDown or
// ProjectObstacleUp turns them into edges. mfEyeHeightOverFloor must be set before the call, and
// it has to be measured over the same plane as the outlines, because ProjectPoint compares the two
// heights directly.
bool VLShadowPolygon::ProjectPasses(VLprojectionArea* area) {
    const KXGeoPlane3D* floor = area->mpObstacle != nullptr ? &area->mpObstacle->mplaneTop : nullptr;
    const bool bGround = floor == nullptr;
    bool bProjected = true;

    if (mfEyeHeightOverFloor <= 0.0f) {
        // The eye at or below the floor: everything is seen from below its head plane (on the
        // ground, the plane z = 0 stands for the floor).
        const KXGeoPlane3D* plane = bGround ? &GroundPlane() : floor;
        // The outlines made in this branch hold heights over the head plane, so the eye's height
        // is moved to that plane too: an eye 10 under the floor, with a head height of 50 for
        // example, becomes -60. The field keeps the lowered value when the branch returns.
        mfEyeHeightOverFloor -= kHeadHeight;
        for (int32_t i = 0; i < mlistVisibleObstacles.GetSize(); ++i) {
            VLvisibleObstacle* visible = mlistVisibleObstacles[i];
            if (!visible->mbBelowTopHead || !IsUsefulForUp(visible->mpObstacle, plane)) continue;
            SetRelativeHeightUp(visible, plane);
            // The projection stands before bProjected in the condition; the other way round, one
            // false result would skip the projection of the obstacles after it.
            bProjected = ProjectObstacleUp(visible, plane) && bProjected;
        }
        return bProjected;
    }

    for (int32_t i = 0; i < mlistVisibleObstacles.GetSize(); ++i) {
        VLvisibleObstacle* visible = mlistVisibleObstacles[i];
        // A raised floor does not shade itself seen from above.
        if (!bGround && visible->mpObstacle == area->mpObstacle) continue;
        const VLSightObstacle* obstacle = visible->mpObstacle;
        if (visible->mbAboveBottom) {
            if (bGround) {
                // Ground outlines are not clipped. Corners below 0 keep a negative height, and
                // ProjectPoint leaves those where they are when looking down.
                SetRelativeHeightGround(visible);
            } else {
                SetRelativeHeightDown(visible, floor);
            }
            bProjected = ProjectObstacleDown(visible, floor, false) && bProjected;
        }
        // From here to the end of the loop body the eye is measured over the head plane. An eye 30
        // above the floor with a head height of 50 gives -20 and looks up at that plane; an eye at
        // 80 gives 30 and looks down on it.
        mfEyeHeightOverFloor -= kHeadHeight;
        // SetRelativeHeight appends to mlistOutlines, so the outlines of the floor pass must go
        // first or they would be projected again with the second count.
        visible->FreeOutlines();
        if (mfEyeHeightOverFloor <= 0.0f) {
            if (visible->mbBelowTopHead &&
                (bGround ? IsUsefulForHeadGroundUp(obstacle) : IsUsefulForUp(obstacle, floor))) {
                if (bGround) {
                    SetRelativeHeightGroundHeadUp(visible);
                } else {
                    SetRelativeHeightUp(visible, floor);
                }
                bProjected = ProjectObstacleUp(visible, floor) && bProjected;
            }
        } else if (visible->mbAboveBottom &&
                   (bGround ? IsUsefulForHeadGroundDown(obstacle) : IsUsefulForHeadDown(obstacle, floor))) {
            if (bGround) {
                SetRelativeHeightGroundHeadDown(visible);
            } else {
                SetRelativeHeightDownHead(visible, floor);
            }
            bProjected = ProjectObstacleDown(visible, floor, true) && bProjected;
        }
        // Undoes the lowering, so that the floor pass of the next obstacle sees the height over
        // the floor again.
        mfEyeHeightOverFloor += kHeadHeight;
    }
    return bProjected;
}

// Usefulness -----------------------------------------------------------------------------------

bool VLShadowPolygon::IsUsefulForGround(const VLSightObstacle* obstacle) const {
    return AnyPoint(obstacle, [](const VLObstaclePoint& p) { return p.fTop >= 0.0f; });
}

bool VLShadowPolygon::IsUsefulForDown(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const {
    return AnyPoint(obstacle, [&](const VLObstaclePoint& p) { return p.fTop >= HeightOf(floor, p.x, p.y); });
}

// Some top has to reach the head plane for the obstacle to hide part of it from an eye above. With
// every top lower, clipping at or above that plane would leave an empty outline.
bool VLShadowPolygon::IsUsefulForHeadDown(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const {
    return AnyPoint(obstacle,
                    [&](const VLObstaclePoint& p) { return p.fTop >= HeightOf(floor, p.x, p.y) + kHeadHeight; });
}

bool VLShadowPolygon::IsUsefulForHeadGroundDown(const VLSightObstacle* obstacle) const {
    return AnyPoint(obstacle, [](const VLObstaclePoint& p) { return p.fTop >= kHeadHeight; });
}

// Seen from below, some bottom has to reach down to the head plane. One corner is enough; on a
// sloping floor the clipping sorts out the others.
bool VLShadowPolygon::IsUsefulForUp(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const {
    return AnyPoint(obstacle,
                    [&](const VLObstaclePoint& p) { return p.fBottom <= HeightOf(floor, p.x, p.y) + kHeadHeight; });
}

bool VLShadowPolygon::IsUsefulForHeadGroundUp(const VLSightObstacle* obstacle) const {
    return AnyPoint(obstacle, [](const VLObstaclePoint& p) { return p.fBottom <= kHeadHeight; });
}

// Relative heights ------------------------------------------------------------------------------

void VLShadowPolygon::SetRelativeHeight(VLvisibleObstacle* visible, const KXGeoPlane3D* floor, float offset,
                                        Clip clip) {
    // Clips each closed boundary against the reference, which is the floor raised by offset, and
    // writes the result as an outline of x, y and height over that reference. Kept corners are
    // copied, cut segments add a point of height 0, and dropped corners may leave the foot of
    // their vertical edge on the reference.
    const KXList<VLObstaclePoint>& points = visible->mpObstacle->mlistPoints;
    const bool bUp = clip == Clip::kBelow || clip == Clip::kAtOrBelow;
    // g > 0 on the kept side of the reference, g = 0 on it.
    const auto side = [bUp](float height, float reference) { return bUp ? reference - height : height - reference; };
    // kBelow is strict, so a corner exactly on the reference is dropped; the two kinds with "at"
    // in their name share the default and keep it.
    const auto isKept = [clip](float g) {
        switch (clip) {
            case Clip::kNone: return true;
            case Clip::kBelow: return g > 0.0f;
            default: return g >= 0.0f;
        }
    };
    const auto reference = [&](const VLObstaclePoint& p) { return HeightOf(floor, p.x, p.y) + offset; };

    for (int32_t b = 0; b < visible->mlistBoundaries.GetSize(); ++b) {
        const KXList<VLboundaryIndex>& boundary = *visible->mlistBoundaries[b];
        const int32_t count = boundary.GetSize();
        // The list is handed over to mlistOutlines and is not deleted here. An empty boundary
        // still adds an empty outline, which both ProjectObstacle methods skip.
        auto* outline = new KXList<KXGeoPoint3D>();
        visible->mlistOutlines.InsertLast(outline);
        if (count == 0) continue;
        // Starting from the last corner makes the closing segment the first one handled: four
        // corners give 3-0, 0-1, 1-2, 2-3.
        VLboundaryIndex previous = boundary[count - 1];
        for (int32_t i = 0; i < count; ++i) {
            const VLboundaryIndex corner = boundary[i];
            const VLObstaclePoint& p = points[previous.muwPoint];
            const VLObstaclePoint& c = points[corner.muwPoint];
            const float dp = reference(p);
            const float d = reference(c);
            const float hp = previous.mbTop ? p.fTop : p.fBottom;
            const float h = corner.mbTop ? c.fTop : c.fBottom;
            const float gp = side(hp, dp);
            const float g = side(h, d);
            const bool bKept = isKept(g);
            const bool bPreviousKept = isKept(gp);
            // Only a segment between two tops or between two bottoms is cut at the reference.
            // Where the boundary changes from top to bottom or back, no crossing point is
            // computed.
            const bool bSameKind = previous.mbTop == corner.mbTop;
            // Where the segment from p to c meets the reference, for values gp and g of its ends.
            const auto crossing = [&](float from, float to) {
                // The calls pass values on different sides of the reference, at most one of them
                // 0, so the divisor is never 0. With 30 at p and -10 at c, t is 30 / 40 = 0.75,
                // three quarters of the way to c.
                const float t = from / (from - to);
                outline->InsertLast(KXGeoPoint3D(p.x + t * (c.x - p.x), p.y + t * (c.y - p.y), 0.0f));
            };
            if (bKept) {
                // The crossing goes in before the corner to keep the points in walking order. If g
                // is 0 the crossing repeats the corner; CreateIterator later drops an edge without
                // width.
                if (!bPreviousKept && bSameKind) crossing(gp, g);
                // The height keeps its sign: positive for the outlines seen from above, negative
                // for those seen from below, as ProjectPoint expects.
                outline->InsertLast(KXGeoPoint3D(c.x, c.y, h - d));
                previous = corner;
                continue;
            }
            if (bPreviousKept && bSameKind) crossing(gp, g);
            // A dropped corner on the far side of the reference: its vertical edge may still reach
            // it. Going down the bottoms are examined with their tops, going up the tops with their
            // bottoms.
            const bool bExamined = bUp ? corner.mbTop : !corner.mbTop;
            if (bExamined) {
                // The other end of the same vertical edge is measured against the same reference
                // d. A value of 0 or more means that the edge reaches or pierces the reference
                // straight above or below the dropped corner.
                const float other = side(bUp ? c.fBottom : c.fTop, d);
                const bool bPreviousExamined = previous.mbTop == corner.mbTop;
                const float otherPrevious = side(bUp ? p.fBottom : p.fTop, dp);
                if (other < 0.0f) {
                    // The vertical edges stopped reaching the reference between the two corners.
                    // In a downward pass with tops 30 over it at p and 10 under it at c, the
                    // outline ends at t = 0.75.
                    if (bPreviousExamined && otherPrevious > 0.0f) crossing(otherPrevious, other);
                } else {
                    if (bPreviousExamined && otherPrevious < 0.0f) crossing(otherPrevious, other);
                    // The foot of the vertical edge lies on the reference itself, hence height 0,
                    // which ProjectPoint maps to its own place.
                    outline->InsertLast(KXGeoPoint3D(c.x, c.y, 0.0f));
                }
            }
            previous = corner;
        }
    }
}

void VLShadowPolygon::SetRelativeHeightGround(VLvisibleObstacle* visible) {
    SetRelativeHeight(visible, nullptr, 0.0f, Clip::kNone);
}
void VLShadowPolygon::SetRelativeHeightDown(VLvisibleObstacle* visible, const KXGeoPlane3D* floor) {
    SetRelativeHeight(visible, floor, 0.0f, Clip::kAtOrAbove);
}
void VLShadowPolygon::SetRelativeHeightDownHead(VLvisibleObstacle* visible, const KXGeoPlane3D* floor) {
    SetRelativeHeight(visible, floor, kHeadHeight, Clip::kAtOrAbove);
}
void VLShadowPolygon::SetRelativeHeightGroundHeadDown(VLvisibleObstacle* visible) {
    SetRelativeHeight(visible, nullptr, kHeadHeight, Clip::kAtOrAbove);
}
// With the strict clip a top exactly on the head plane is dropped first, then comes back with
// height 0 through its vertical edge if the bottom is not above the plane.
void VLShadowPolygon::SetRelativeHeightUp(VLvisibleObstacle* visible, const KXGeoPlane3D* floor) {
    SetRelativeHeight(visible, floor, kHeadHeight, Clip::kBelow);
}
void VLShadowPolygon::SetRelativeHeightGroundHeadUp(VLvisibleObstacle* visible) {
    SetRelativeHeight(visible, nullptr, kHeadHeight, Clip::kAtOrBelow);
}

// Projection -----------------------------------------------------------------------------------

uint32_t VLShadowPolygon::ProjectPoint(const KXGeoPoint3D& p, KXGeoPoint2D& out, bool bBeyond, bool bDown) const {
    // Both e and p.z are heights over the plane being projected on. For kProjectionEyeLevel out is
    // not written, nor for kProjectionBeyond without bBeyond, so the caller has to preset it.
    const float e = mfEyeHeightOverFloor;
    const float h = p.z;
    // Tested before the eye level, so a point lying on the plane stays finite even when the eye is
    // on the plane as well.
    if (h == 0.0f) {
        out = KXGeoPoint2D(p.x, p.y);
        return kProjectionFinite;
    }
    // Near the eye's height the ray runs parallel to the plane and e - h tends to 0. Sorting these
    // points out here keeps the division in project() away from zero.
    if (h - e > -kEyeLevelTolerance && h - e < kEyeLevelTolerance) return kProjectionEyeLevel;
    // Points on the near side of the plane stay where they are.
    if (bDown ? h <= 0.0f : h >= 0.0f) {
        out = KXGeoPoint2D(p.x, p.y);
        return kProjectionFinite;
    }
    const auto project = [&]() {
        // By similar triangles: an eye at 100 and a point at 50 give scale 2, so a point 30 away
        // from the eye lands 60 away. A point at 150 gives scale -2 and lands mirrored behind the
        // eye, which ProjectOutline allows for when it takes the direction.
        const float scale = e / (e - h);
        out = KXGeoPoint2D(mpointEye.x + (p.x - mpointEye.x) * scale, mpointEye.y + (p.y - mpointEye.y) * scale);
    };
    if (bDown ? h > e : h < e) {
        if (bBeyond) project();
        return kProjectionBeyond;
    }
    project();
    // Only the distance in x is limited. A very steep rise in y is split later by CreateIterator.
    const float dx = out.x - mpointEye.x;
    return dx >= -kFarDistance && dx <= kFarDistance ? kProjectionFinite : kProjectionFar;
}

uint8_t VLShadowPolygon::InfiniteProjectionSide(const KXGeoPoint2D& /*from*/, const KXGeoVector2D& direction) const {
    // A direction with any x component goes to the right or left side; only a vertical one goes to
    // the bottom or top, y growing downwards. A zero direction counts as top.
    if (direction.x == 0.0f) return direction.y > 0.0f ? kSideBottom : kSideTop;
    return direction.x > 0.0f ? kSideRight : kSideLeft;
}

uint8_t VLShadowPolygon::InfiniteProjectionSide(const KXGeoVector2D& direction) const {
    const float ax = direction.x < 0.0f ? -direction.x : direction.x;
    const float ay = direction.y < 0.0f ? -direction.y : direction.y;
    if (ax > ay) return direction.x > 0.0f ? kSideRight : kSideLeft;
    return direction.y > 0.0f ? kSideBottom : kSideTop;
}

uint8_t VLShadowPolygon::ProjectInfinitePoint(KXGeoPoint2D& out, const KXGeoPoint2D& from,
                                              const KXGeoVector2D& direction) const {
    const KXGeoLine2D line(from, direction);
    uint8_t side = InfiniteProjectionSide(from, direction);
    // mpCurrentArea must be set before outlines with far points are projected; it is used here
    // without a test.
    const KXGeoBoundingBox2D& box = mpCurrentArea->mboxMap;
    // Runs at most twice: the top or bottom case may switch to a side, and the side case returns
    // at once.
    while (true) {
        switch (side) {
            case kSideRight:
            case kSideLeft: {
                const float x = mpointEye.x + (side == kSideRight ? kFarDistance : -kFarDistance);
                out = KXGeoPoint2D(x, line.EvalY(x));
                return side;
            }
            default: {
                const float y = side == kSideTop ? box.GetTopLeft().y - kFarMargin : box.GetBottomRight().y + kFarMargin;
                const float x = line.EvalX(y);
                if (x > box.GetBottomRight().x + kFarSlack) {
                    side = kSideRight;
                } else if (x < box.GetTopLeft().x - kFarSlack) {
                    side = kSideLeft;
                } else {
                    out = KXGeoPoint2D(x, y);
                    return side;
                }
            }
        }
    }
}

// The result is true whatever the outlines hold. The test for an empty outline is needed because
// ProjectOutline reads the first or last point without asking.
bool VLShadowPolygon::ProjectObstacleDown(VLvisibleObstacle* visible, const KXGeoPlane3D* floor, bool bHead) {
    for (int32_t i = 0; i < visible->mlistOutlines.GetSize(); ++i) {
        const KXList<KXGeoPoint3D>* outline = visible->mlistOutlines[i];
        if (outline->GetSize() != 0 && IsBoundaryInsideBox(outline)) ProjectOutline(*outline, floor, true, bHead);
    }
    return true;
}

bool VLShadowPolygon::ProjectObstacleUp(VLvisibleObstacle* visible, const KXGeoPlane3D* floor) {
    for (int32_t i = 0; i < visible->mlistOutlines.GetSize(); ++i) {
        const KXList<KXGeoPoint3D>* outline = visible->mlistOutlines[i];
        if (outline->GetSize() != 0 && IsBoundaryInsideBox(outline)) ProjectOutline(*outline, floor, false, true);
    }
    return true;
}

// Makes one edge for each pair of neighbouring finite points. A stretch of points without a finite
// projection is replaced by two far points, one where the outline leaves and one where it returns,
// joined by CreateIteratorAroundBox.
void VLShadowPolygon::ProjectOutline(const KXList<KXGeoPoint3D>& outline, const KXGeoPlane3D* floor, bool bDown,
                                     bool bSecondCount) {
    const int32_t count = outline.GetSize();
    // Looking down the outline is walked in order from its last point; looking up backwards from
    // its first.
    const auto at = [&](int32_t step) -> const KXGeoPoint3D& { return outline[bDown ? step : count - 1 - step]; };
    // In both directions this is the point before at(0) on the closed outline, so the closing edge
    // comes first.
    const KXGeoPoint3D* p = &(bDown ? outline[count - 1] : outline[0]);
    const KXGeoPoint2D eye = mpointEyeGround;
    const auto view = [&](const KXGeoPoint2D& q) {
        KXGeoPoint2D out;
        SetScreenCoords(out, q, floor);
        return out;
    };

    // Preset because ProjectPoint leaves an eye-level point unwritten.
    KXGeoPoint2D pp(p->x, p->y);
    uint32_t cp = ProjectPoint(*p, pp, true, bDown);
    KXGeoPoint2D cursor;
    if (cp == kProjectionFinite) cursor = view(pp);
    const bool bOpen = cp != kProjectionFinite;
    // 0 means that no far point has been met yet; CreateIteratorAroundBox does not take it for a
    // side.
    uint8_t side = 0;
    KXGeoPoint2D firstEntry;
    uint8_t firstSide = 0;
    KXGeoPoint2D lastExit;

    for (int32_t step = 0; step < count; ++step) {
        const KXGeoPoint3D& c = at(step);
        KXGeoPoint2D pc(c.x, c.y);
        const uint32_t cc = ProjectPoint(c, pc, true, bDown);
        if (cp == kProjectionFinite && cc == kProjectionFinite) {
            const KXGeoPoint2D next = view(pc);
            CreateIterator(cursor, next, bSecondCount);
            cursor = next;
        } else if (cp == kProjectionFinite) {
            // The outline leaves towards a far point.
            const KXGeoVector2D direction = cc == kProjectionFar      ? pc - pp
                                            : cc == kProjectionBeyond ? pp - pc
                                                                      : KXGeoPoint2D(c.x, c.y) - eye;
            KXGeoPoint2D far;
            side = ProjectInfinitePoint(far, pp, direction);
            const KXGeoPoint2D exit = view(far);
            CreateIterator(cursor, exit, bSecondCount);
            cursor = exit;
            lastExit = exit;
        } else if (cc == kProjectionFinite) {
            // The outline comes back from a far point.
            const KXGeoVector2D direction = cp == kProjectionFar      ? pp - pc
                                            : cp == kProjectionBeyond ? pc - pp
                                                                      : KXGeoPoint2D(p->x, p->y) - eye;
            KXGeoPoint2D far;
            const uint8_t farSide = ProjectInfinitePoint(far, pc, direction);
            const KXGeoPoint2D entry = view(far);
            // An entry without an earlier exit belongs to an outline that started far away. It is
            // kept until the end, when the last exit is known.
            if (side == 0) {
                firstEntry = entry;
                firstSide = farSide;
            } else {
                CreateIteratorAroundBox(cursor, side, entry, farSide, bSecondCount);
            }
            side = farSide;
            const KXGeoPoint2D next = view(pc);
            CreateIterator(entry, next, bSecondCount);
            cursor = next;
        }
        p = &c;
        pp = pc;
        cp = cc;
    }
    // An outline that started far is closed from its last exit to its first entry.
    if (bOpen) CreateIteratorAroundBox(lastExit, side, firstEntry, firstSide, bSecondCount);
}
