// The overlays of the map view: the actors' status bars and information, the level's hidden
// structure and the debug displays the console switches on, the noises and the thunderbolts, and
// the records of the bad boxes and patrol paths.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLEngineCommon.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoIntersection2D.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/geometry/KXGeoSegment2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

// Draws status, debug and effect overlays on the map view and keeps the records some of them need.
// Several displays build an OverlayFrame from the view box and zoom; it clips shapes in map units
// and then converts them to screen units. Bad boxes, bad paths and noises are stored when reported
// and drawn later by DisplayBadPolyLines and DisplayNoises. The noise and thunderbolt displays
// also age and delete their entries, so drawing them changes state. The line, sector and obstacle
// displays query the fast-find grid and let the objects found draw themselves. NoteOverlay logs
// display calls when a call list is attached.
void VLEngine::AddBadBoxToDisplay(const KXGeoBoundingBox2D& box) {
    const KXGeoPoint2D& min = box.GetTopLeft();
    const KXGeoPoint2D& max = box.GetBottomRight();
    // The first corner is repeated at the end, so that pairing corners i and i + 1 for i from 0 to
    // 3 closes the rectangle without a special case.
    const KXGeoPoint2D corners[] = {min, KXGeoPoint2D(min.x, max.y), max, KXGeoPoint2D(max.x, min.y), min};
    auto record = std::make_unique<VLdisplayPolyLine>();
    for (int i = 0; i < 4; ++i) {
        // Segments and colours are filled in step, because DisplayBadPolyLines reads both arrays
        // with the same index.
        record->marraySegments.InsertLast(KXGeoSegment2D(corners[i], corners[i + 1]));
        record->marrayColours.InsertLast(kBadColour);
    }
    mvecDisplayPolyLines.push_back(std::move(record));
    mulDisplayPolyLineAdded = 1;
}

// Records are matched by the address of the path array, not by its waypoints. The first report of
// a path copies its geometry; a later report for the same array just turns one more segment bad,
// so the segments stay as they were at the first report.
void VLEngine::AddBadPathToDisplay(KXArrayAutoDelete<VLWaypoint*>& path, uint16_t index) {
    for (const std::unique_ptr<VLdisplayPolyLine>& record : mvecDisplayPolyLines) {
        if (record->mpSource != &path) continue;
        // An index past the last segment is ignored here, and the search still ends, so no second
        // record is made for the path.
        if (index < record->marrayColours.GetSize()) record->marrayColours[index] = kBadColour;
        return;
    }
    auto record = std::make_unique<VLdisplayPolyLine>();
    record->mpSource = &path;
    // N waypoints give N - 1 segments, so a path of one waypoint or none leaves an empty record
    // that draws nothing.
    for (int32_t i = 1; i < path.GetSize(); ++i) {
        const VLWaypoint* from = path[i - 1];
        const VLWaypoint* to = path[i];
        record->marraySegments.InsertLast(KXGeoSegment2D(KXGeoPoint2D(from->msX, from->msY), KXGeoPoint2D(to->msX, to->msY)));
        // The index names a segment by its starting waypoint: index 2 marks the stretch from
        // waypoint 2 to waypoint 3, which is built when i is 3.
        record->marrayColours.InsertLast(i - 1 == index ? kBadColour : kFineColour);
    }
    mvecDisplayPolyLines.push_back(std::move(record));
    // Raised for a new record; the recolouring branch above returns before reaching it.
    mulDisplayPolyLineAdded = 1;
}

// Gives the move box of the first player character in its current posture. On false the caller's
// box is left untouched, which happens with no player characters, no element or no sprite.
bool VLEngine::GetFirstPCMoveBox(KXGeoBoundingBox2D& box) const {
    if (marrayPCs.GetSize() == 0) return false;
    const VLElement* element = marrayPCs[0]->GetElement();
    if (element == nullptr || element->mpSprite == nullptr) return false;
    box = element->mpSprite->GetMoveBox(element->mpSprite->mulPosture);
    return true;
}

// The frame every display draws in -------------------------------------------------------------

namespace {

// Where shapes are clipped (the view box, or a grown one), the view's origin, the zoom and the
// surface of the draw manager's own lines and boxes.
struct OverlayFrame {
    // May be null; Line and Box test it before drawing, but ClipSegment works without it, so
    // callers that draw for themselves must make their own test.
    KXDrawManager* mpDraw;
    uint32_t mulSurface;
    // In map units, since clipping comes before the conversion to the screen.
    KXGeoBoundingBox2D mClip;
    // Kept apart from the clip box so that a grown clip box does not shift the picture: the origin
    // stays at the view's own top left corner.
    KXGeoPoint2D mOrigin;
    float mfZoom;

    // Map point to screen point: with the origin at (100, 50) and a zoom of 2, the point (110, 60)
    // lands on (20, 20).
    KXGeoPoint2D Screen(const KXGeoPoint2D& p) const {
        KXGeoPoint2D s(p.x - mOrigin.x, p.y - mOrigin.y);
        if (mfZoom != 1.0f) {
            s.x *= mfZoom;
            s.y *= mfZoom;
        }
        return s;
    }
    // The part of the segment in the clip box, on the screen; false when none is left.
    bool ClipSegment(const KXGeoPoint2D& a, const KXGeoPoint2D& b, KXGeoPoint2D& p, KXGeoPoint2D& q) const {
        // Any result other than a segment counts as nothing to draw, and p and q are then left
        // unset, so callers must not use them after false.
        const KXGeoIntersection2D clipped = mClip.Clip(KXGeoSegment2D(a, b));
        if (clipped.GetType() != KXGeoIntersectionSegment) return false;
        p = Screen(clipped.GetSegment().GetFirstPoint());
        q = Screen(clipped.GetSegment().GetSecondPoint());
        return true;
    }
    void Line(const KXGeoPoint2D& a, const KXGeoPoint2D& b, uint16_t colour) const {
        KXGeoPoint2D p, q;
        if (mpDraw != nullptr && ClipSegment(a, b, p, q)) mpDraw->DrawLine(mulSurface, p, q, colour);
    }
    // Fills the part of a map box that lies in the clip box; the result is a solid box, not an
    // outline.
    void Box(const KXGeoBoundingBox2D& box, uint16_t colour) const {
        if (mpDraw == nullptr || !mClip.IsIntersecting(box)) return;
        const KXGeoBoundingBox2D clipped = mClip.Clip(box);
        // Second guard for a box that passes the intersection test but has nothing left after
        // clipping.
        if (!clipped.IsSomewhere()) return;
        const KXGeoBoundingBox2D screen(Screen(clipped.GetTopLeft()), Screen(clipped.GetBottomRight()));
        mpDraw->Fill(mulSurface, &screen, colour, 0);
    }
    // A box of the half-size around a point.
    void Box(const KXGeoPoint2D& centre, float half, uint16_t colour) const {
        Box(KXGeoBoundingBox2D(centre.x - half, centre.y - half, centre.x + half, centre.y + half), colour);
    }
};

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kOrange = 0xFA00;
constexpr uint16_t kBlue = 0x00FF;
constexpr uint16_t kYellow = 0xDFF0;

// The view box less 1.0 at its maximum corner, as the grid's queries take it.
KXGeoBoundingBox2D QueryBox(const KXGeoBoundingBox2D& view) {
    return KXGeoBoundingBox2D(view.GetTopLeft(), view.GetBottomRight() - KXGeoVector2D(1.0f, 1.0f));
}

// Moves both corners outwards by the same amount, in map units. The callers clip against the grown
// box but keep the original view's corner as their origin.
KXGeoBoundingBox2D Grown(const KXGeoBoundingBox2D& view, float by) {
    return KXGeoBoundingBox2D(view.GetTopLeft() - KXGeoVector2D(by, by), view.GetBottomRight() + KXGeoVector2D(by, by));
}

// Indexed by the sprite's material number, so the order matters, and DisplayNoises must keep the
// index below 8. kWater has to stay the index of "water" in this table.
const char* const kMaterialNames[] = {"ground", "wood", "stone", "grass", "leaves", "water", "bush", "ice"};
constexpr uint32_t kWater = 5;

}  // namespace

// Takes printf-style arguments and does nothing without a call list. Text beyond 159 characters is
// cut off, as the buffer also holds the terminator.
void VLEngine::NoteOverlay(const char* format, ...) {
    if (mpOverlayCalls == nullptr) return;
    char text[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    mpOverlayCalls->emplace_back(text);
}

// Actor status and information ----------------------------------------------------------------------

void VLEngine::DisplayStatusBar(VLElementActorHuman* human, float fraction, uint16_t offset, uint8_t red,
                                uint8_t green, uint8_t blue) {
    VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
    if (primitives == nullptr || mpDrawManager == nullptr) return;
    const KXGeoPoint2D& position = human->mpSprite->mpointMap;
    // The corner is snapped to whole map units once, and all three boxes below are built from it,
    // so their edges line up.
    const float x = static_cast<uint16_t>(KXFloatToInt<int32_t>(position.x - 10.0f));
    const float y = static_cast<uint16_t>(KXFloatToInt<int32_t>(position.y + offset));
    // The bar is 20 units wide, so a fraction of 0.5 fills 10 of them. The fraction is not limited
    // here; DisplayDoubleStatusBar keeps it between 0 and 1 before calling.
    const float filled = x + 20.0f * fraction;
    // The black background covers the full width and must be painted first. The filled part goes
    // over it as one row in the full colour and two rows at half strength, for example red 255 and
    // then 127.
    primitives->FillBox(KXGeoBoundingBox2D(x, y, x + 20.0f, y + 3.0f), mpDrawManager->CreateColor(0, 0, 0));
    primitives->FillBox(KXGeoBoundingBox2D(x, y, filled, y + 1.0f), mpDrawManager->CreateColor(red, green, blue));
    primitives->FillBox(KXGeoBoundingBox2D(x, y + 1.0f, filled, y + 3.0f),
                        mpDrawManager->CreateColor(red / 2, green / 2, blue / 2));
}

void VLEngine::DisplayDoubleStatusBar(VLElementActorHuman* human) {
    const int16_t maximum = human->GetMaxLifePoints();
    // No maximum leaves the bar empty.
    float life = maximum > 0 ? static_cast<float>(human->GetLifePoints()) / static_cast<float>(maximum) : 0.0f;
    // Keeps the bar within its frame when the life points are negative or above the maximum.
    life = std::clamp(life, 0.0f, 1.0f);
    DisplayStatusBar(human, life, 8, 255, 0, 0);
    // Civilians get no second bar. Offset 12 puts it one unit below the life bar, which starts at
    // 8 and is 3 high.
    if (!human->IsCivilian()) {
        // The bar shows what is left, not the fatigue itself: a fatigue of 30 gives 0.7, and 100
        // or more gives an empty bar.
        const float rest = std::max((100.0f - static_cast<float>(human->muwFatigue)) * 0.01f, 0.0f);
        DisplayStatusBar(human, rest, 12, 3, 205, 255);
    }
}

void VLEngine::DisplayActorInfo(uint32_t, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayActorInfo");
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        VLElement* element = marrayElements[i];
        const uint32_t c = element->mulCode;
        // Keeps active elements whose code has 0 or 3 in its two lowest bits, or 5 or 9 in its
        // lowest four. A code of 0x15 passes through its low digit 5, while 0x11 matches none of
        // the tests.
        if (!element->mbActive || (c & 3) == 2 ||
            !((c & 3) == 0 || (c & 3) == 3 || (c & 0xF) == 5 || (c & 0xF) == 9)) {
            continue;
        }
        const VLSpriteInterface& sprite = *element->mpSprite;
        if ((c & 7) == 4) {
            KXGeoPoint3D point;
            element->ComputeDetectionPoint(point);
            // Height is subtracted from y to place a 3D point on the flat map, so a point at y 300
            // and height 40 is drawn at y 260. The other displays here project heights the same
            // way.
            frame.Box(KXGeoPoint2D(point.x, point.y - point.z), 2.0f, 0xAFFA);
            if (VLElementActorHuman* human = AsHumanActor(element)) {
                // The detection point's variable is reused for the eyes, so its box has to be
                // drawn before this call. The smaller eye box then goes on top.
                human->ComputeEyesPoint(point, VLposture(0));
                frame.Box(KXGeoPoint2D(point.x, point.y - point.z), 1.0f, 0xFC00);
            }
        }
        if ((c & 3) == 0) frame.Line(sprite.mpointAuxiliaryB, sprite.mpointMap, kWhite);
        const KXGeoBoundingBox2D& box = sprite.mboxMoveMap;
        // The corners run around the box in order, and the modulo in the loop joins the last one
        // back to the first.
        const KXGeoPoint2D corners[] = {box.GetTopLeft(), KXGeoPoint2D(box.GetBottomRight().x, box.GetTopLeft().y),
                                        box.GetBottomRight(), KXGeoPoint2D(box.GetTopLeft().x, box.GetBottomRight().y)};
        for (int side = 0; side < 4; ++side) frame.Line(corners[side], corners[(side + 1) % 4], kWhite);
        const VLElementActor* actor = (c & 3) == 0 ? AsActor(element) : nullptr;
        // Actors with anticollision disabled skip the repulsion circles; elements that are not
        // actors always ask for them.
        if (actor == nullptr || !actor->mbAnticollisionDisabled) {
            KXArray<VLRepulsivePoint*> points;
            KXArray<VLRepulsiveLine*> lines;
            element->GetRepulsiveObjects(points, lines, nullptr);
            KXDrawViewport screen;
            // Without the viewport the whole display ends here, so this element's remaining marks
            // and all later elements are left out.
            if (mpDrawManager == nullptr || !mpDrawManager->GetSurfaceViewport(0, screen, 0)) return;
            VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
            for (int32_t p = 0; p < points.GetSize() && primitives != nullptr; ++p) {
                const VLRepulsivePoint& point = *points[p];
                // Two circles for each point, white at the inner radius and 0xDDDD at the outer
                // one. They go through the drawing interface with the viewport obtained above, not
                // through the frame.
                primitives->DrawCircle(screen, point, KXFloatToWhole16(point.mfInner), kWhite);
                primitives->DrawCircle(screen, point, KXFloatToWhole16(point.mfOuter), 0xDDDD);
            }
            // Pairs with GetSurfaceViewport above and must be reached once for each viewport
            // obtained, before the loop goes on to the next element.
            mpDrawManager->ReleaseSurfaceViewport(screen);
        }
        frame.Box(sprite.GetCurrentPointMap(), 2.0f, kWhite);
        KXGeoVector2D facing;
        // The direction is one of 16 sectors; MapYScale scales the vector's y to match the map's
        // flattened view. The black line then runs 10 lengths of that vector from the map point.
        facing.SetSector0to15(static_cast<uint8_t>(sprite.musDirection), MapYScale);
        frame.Line(sprite.mpointMap, sprite.mpointMap + facing * 10.0f, kBlack);
    }
}

void VLEngine::DisplayDetectionPoints(uint32_t, const KXGeoBoundingBox2D& view, float zoom) {
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        if (!marrayElements[i]->IsActor()) continue;
        KXGeoPoint3D point;
        marrayElements[i]->ComputeDetectionPoint(point);
        frame.Box(KXGeoPoint2D(point.x, point.y - point.z), 2.0f, kWhite);
    }
}

void VLEngine::DisplayNPCInfo(uint32_t, const KXGeoBoundingBox2D&, float) {
    NoteOverlay("DisplayNPCInfo");
    // Writes a log for the view cone's actor alone, and does nothing unless that actor is an NPC.
    if (mpViewConeActor == nullptr || !mpViewConeActor->IsNPC()) return;
    if (VLNPCInterface* npc = AsNPC(mpViewConeActor)) npc->DisplayLog();
}

void VLEngine::DisplayCompanyNumbers(uint32_t, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayCompanyNumbers");
    const VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    if (titbits == nullptr) return;
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    for (int32_t i = 0; i < marraySoldiers.GetSize(); ++i) {
        const KXGeoPoint2D& at = marraySoldiers[i]->GetElement()->mpSprite->mpointMap;
        // The label area is 40 wide and 20 high, centred under the soldier's map point. It is
        // tested in map units and converted to the screen just for the text.
        const KXGeoBoundingBox2D box(at.x - 20.0f, at.y, at.x + 20.0f, at.y + 20.0f);
        if (!view.IsInside(box)) continue;
        wchar_t number[16];
        std::swprintf(number, 16, L"%d", static_cast<int>(marraySoldiers[i]->GetCompanyNumber()));
        titbits->RenderText(number, KXGeoBoundingBox2D(frame.Screen(box.GetTopLeft()), frame.Screen(box.GetBottomRight())),
                            2);
    }
}

// Guard for DisplayTrajectory. An object of type 5 is shown only while the trajectory is crumpled,
// and an armed gesture hides any preview; having no messenger counts as no gesture armed.
bool VLEngine::IsTrajectoryShown() const {
    if (!mbValidTrajectory || mpTrajectoryProjectile == nullptr) return false;
    if (mpTrajectoryProjectile->mObjectType == VLobjectType(5) && !mbTrajectoryCrumpled) return false;
    return mpMessenger == nullptr || !mpMessenger->IsGestureArmed();
}

void VLEngine::DisplayTrajectory(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayTrajectory");
    // Dereferenced without a test, so IsTrajectoryShown must have returned true before this
    // display is called.
    VLElementProjectile& preview = *mpTrajectoryProjectile;
    // Leaves a ground mark at the projected end point when the counter is 0, except for objects of
    // type 2.
    if (muwTrajectoryMarkCounter == 0 && preview.mObjectType != VLobjectType(2)) {
        const KXGeoPoint3D& target = preview.mptEnd;
        // A layer with its top bit set is replaced by layer 0 for the mark.
        const uint16_t layer = (preview.mpSprite->musLayer & 0x8000) != 0 ? 0 : preview.mpSprite->musLayer;
        mGroundMark.AddGroundMark(KXGeoPoint2D(target.x, target.y - target.z), layer);
    }
    // The counter runs from 0 to 10, so a mark falls on one call in eleven. It advances for type 2
    // as well, although that type leaves no marks.
    if (++muwTrajectoryMarkCounter > 10) muwTrajectoryMarkCounter = 0;
    // Both colours are created on the first call and kept for all later ones.
    static const uint16_t fine = mpDrawManager != nullptr ? mpDrawManager->CreateColor(0, 231, 191) : 0;
    static const uint16_t missing = mpDrawManager != nullptr ? mpDrawManager->CreateColor(255, 100, 150) : 0;
    preview.DisplayTrajectory(surface, view, zoom, mbTrajectoryCrumpled ? missing : fine, 0);
}

void VLEngine::DisplayFreeShadowPolygon(const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayFreeShadowPolygon");
    if (mpShadowPolygon != nullptr) {
        mpShadowPolygon->DisplayDebug(view, zoom, nullptr, mpointFreeTest, mFreeViewParameters, 0);
    }
    const KXGeoPoint3D& p = mpointFreeTest;
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    KXGeoPoint2D a, b;
    // The segment rises from the point's ground position to the point itself. The fall tests are
    // run only when part of it is in the clip box, and a and b come back in screen units.
    if (frame.ClipSegment(KXGeoPoint2D(p.x, p.y), KXGeoPoint2D(p.x, p.y - p.z), a, b)) {
        KXGeoPoint3D impact;
        VLSightObstacle* obstacle = nullptr;
        uint16_t colour = kWhite;
        // First fall, from height 1000 down to the point. If it fails, the line turns orange and
        // the obstacle reported, if there is one, is drawn in the same colour.
        if (!mFastFindGrid.IsReachableImpactFall(KXGeoPoint3D(p.x, p.y, 1000.0f), p.z, impact, obstacle,
                                                 VLsightObstacleType(2))) {
            colour = kOrange;
            if (obstacle != nullptr) obstacle->Display(mpDrawManager, 0, view, zoom, kOrange);
        }
        if (mpDrawManager != nullptr) mpDrawManager->DrawLine(0, a, b, colour);
        // Second fall, from the point down to -1.0, tried only when the first one got through. A
        // failure here supplies the impact, which gets a blue box at its projected place.
        if (colour == kWhite && !mFastFindGrid.IsReachableImpactFall(p, -1.0f, impact, obstacle, VLsightObstacleType(2))) {
            const KXGeoPoint2D at(impact.x, impact.y - impact.z);
            const KXGeoBoundingBox2D box(at.x - 4.0f, at.y - 4.0f, at.x + 4.0f, at.y + 4.0f);
            if (view.IsInside(box)) frame.Box(box, kBlue);
        }
    }
    // Outside the clipping test above, so the sphere is drawn even when the test point is off the
    // view.
    if (mulDisplaySphere != 0 && mpShadowPolygon != nullptr) mpShadowPolygon->DisplaySphere();
}

// Level displays ----------------------------------------------------------------------------------

void VLEngine::DisplayDoors(uint32_t, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayDoors");
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    KXArray<VLGate*>& gates = mFastFindGrid.GetGates();
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        // The gate list can hold other kinds, and the static_cast below is valid only for doors,
        // so this test must stay in front of it.
        if (gates[i]->mulKind != VLgateKindDoor) continue;
        const auto* door = static_cast<const VLDoor*>(gates[i]);
        const KXGeoPoint2D& a = door->mpointA;
        const KXGeoPoint2D& m = door->mpointMiddle;
        const KXGeoPoint2D& b = door->mpointB;
        // Kind 0 is drawn as one straight line from A to B; other kinds bend through the middle
        // point, which then gets its own white box further down.
        if (door->mulDoorKind == 0) {
            frame.Line(a, b, kBlue);
        } else {
            frame.Line(a, m, kBlue);
            frame.Line(m, b, kBlue);
        }
        frame.Box(a, 2.0f, 0x0CC0);
        if (door->mulDoorKind != 0) frame.Box(m, 2.0f, kWhite);
        frame.Box(b, 2.0f, kOrange);
    }
}

void VLEngine::DisplayLines(uint32_t, const KXGeoBoundingBox2D& view, float zoom, uint16_t layer, VLlineType type,
                            uint16_t colour) {
    NoteOverlay("DisplayLines(%u, 0x%X, 0x%04X)", layer, static_cast<unsigned>(type), colour);
    const KXGeoBoundingBox2D box = QueryBox(view);
    // The unique list keeps a line from being drawn twice if the query reports it more than once.
    KXListUnique<VLLine*> lines;
    mFastFindGrid.GetLines(lines, layer, box, type);
    // The reduced query box also serves as the view for drawing, so what is searched and what is
    // drawn share the same bounds.
    for (int32_t i = 0; i < lines.GetSize(); ++i) lines[i]->Display(mpDrawManager, box, zoom, colour);
}

void VLEngine::DisplaySectors(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t layer,
                              VLsectorType type, uint16_t colour) {
    NoteOverlay("DisplaySectors(%u, 0x%X, 0x%04X)", layer, static_cast<unsigned>(type), colour);
    const KXGeoBoundingBox2D box = QueryBox(view);
    KXListUnique<VLSector*> sectors;
    mFastFindGrid.GetSectors(sectors, layer, box, type);
    for (int32_t i = 0; i < sectors.GetSize(); ++i) sectors[i]->Display(mpDrawManager, surface, box, zoom, colour);
}

void VLEngine::DisplayObstacles(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t,
                                VLsightObstacleType type, uint16_t colour) {
    NoteOverlay("DisplayObstacles(0x%X, 0x%04X)", static_cast<unsigned>(type), colour);
    const KXGeoBoundingBox2D box = QueryBox(view);
    KXListUnique<VLSightObstacle*> obstacles;
    // The grid is asked for layer 0 whatever layer the caller passed; that parameter is left
    // unnamed for this reason.
    mFastFindGrid.GetObstacles(obstacles, 0, box, type);
    // Shields carried by player characters are added by hand for actions 12 to 14. They join the
    // list whatever obstacle type was asked for and without a test against the view box.
    for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
        VLElementActorHuman* human = AsHumanActor(marrayActors[i]);
        const VLPCInterface* pc = human != nullptr ? AsPC(human) : nullptr;
        if (pc == nullptr) continue;
        const uint32_t action = static_cast<uint32_t>(pc->GetCurrentAction());
        // The list borrows the address of a member of the human, so it must not outlive the actor;
        // here it ends with the function.
        if (action >= 12 && action <= 14) obstacles.InsertLast(&human->mShieldObstacle);
    }
    for (int32_t i = 0; i < obstacles.GetSize(); ++i) obstacles[i]->Display(mpDrawManager, surface, box, zoom, colour);
}

void VLEngine::DisplayAllObstacles(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    DisplayObstacles(surface, view, zoom, 0, VLsightObstacleType(2), kWhite);
}

void VLEngine::DisplayProjectionAreas(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    DisplayObstacles(surface, view, zoom, 0, VLsightObstacleType(4), kWhite);
    // The obstacle of the view cone's actor is drawn last, so its orange lies over the white of
    // the general pass.
    if (mpViewConeActor != nullptr && mpViewConeActor->mpSprite->mpObstacle != nullptr) {
        mpViewConeActor->mpSprite->mpObstacle->Display(mpDrawManager, surface, QueryBox(view), zoom, kOrange);
    }
}

void VLEngine::DisplayPathFindGraph(uint32_t, const KXGeoBoundingBox2D& view, float zoom, uint16_t graph, bool,
                                    bool drawGraph, bool drawNodes) {
    NoteOverlay("DisplayPathFindGraph(%u)", graph);
    if (mpPathFinder == nullptr) return;
    // The two switches are independent; with both on, the nodes are drawn after the graph and so
    // lie over it.
    if (drawGraph) mpPathFinder->DrawGraph(view, zoom, graph);
    if (drawNodes) mpPathFinder->DrawNodes(view, zoom, graph);
}

void VLEngine::DisplayElevation(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayElevation");
    for (uint16_t layer = 0; layer < mFastFindGrid.GetLayerCount(); ++layer) {
        DisplayLines(surface, view, zoom, layer, VLlineTypeElevation, kYellow);
    }
    const OverlayFrame frame{mpDrawManager, 0, view, view.GetTopLeft(), zoom};
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        VLElement* element = marrayElements[i];
        const uint32_t c = element->mulCode;
        // Selects by the low bits of the code. Codes ending in 3 need a closer look below: objects
        // of type 10 are hidden, while an element that is not a VLElementObject at all stays
        // visible.
        bool shown = (c & 3) == 0 || (c & 0xF) == 9 || (c & 3) == 2;
        if (!shown && (c & 3) == 3) {
            const auto* object = dynamic_cast<const VLElementObject*>(element);
            shown = object == nullptr || object->mObjectType != VLobjectType(10);
        }
        if (!element->mbActive || !shown) continue;
        const VLSpriteInterface& sprite = *element->mpSprite;
        const KXGeoVector3D& position = sprite.mvPosition3D;
        const KXGeoPoint2D ground(position.x, position.y);
        frame.Box(sprite.mpointMap, 3.0f, 0xF800);
        frame.Box(ground, 2.0f, kBlack);
        // Shows height as a vertical line: a position of (200, 300) at height 40 has its black box
        // at (200, 300) and a blue line up to (200, 260).
        frame.Line(ground, KXGeoPoint2D(position.x, position.y - position.z), kBlue);
    }
}

void VLEngine::DisplayScriptZones(const KXGeoBoundingBox2D& view, float) {
    NoteOverlay("DisplayScriptZones");
    if (mulDisplayScriptZones == 0) return;
    // DisplaySectors trims its box again, so the far corner ends 2.0 inside the view. The zoom
    // comes from the engine's own mfZoom, not from the argument.
    DisplaySectors(0, QueryBox(view), mfZoom, 0, VLsectorTypeScript, 0xF000);
}

void VLEngine::DisplayLightZones(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayLightZones");
    // Sector queries take one layer at a time, so all layers are visited in turn.
    for (uint16_t layer = 0; layer < mFastFindGrid.GetLayerCount(); ++layer) {
        DisplaySectors(surface, view, zoom, layer, VLsectorTypeShadow, kWhite);
    }
}

void VLEngine::DisplayAnimationLines(uint32_t, const KXGeoBoundingBox2D&, float) {
    NoteOverlay("DisplayAnimationLines");
    VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
    if (primitives == nullptr) return;
    for (int32_t i = 0; i < marrayMaskedFX.GetSize(); ++i) {
        const KXGeoPolyLine2DArray& mask = marrayMaskedFX[i]->GetMask();
        KXGeoPolyLine2DList polyline;
        // DrawPolyLine takes a list, so the mask's points are copied over in order. The outline is
        // white while the effect's element is active and orange otherwise.
        for (uint32_t p = 0; p < mask.Size(); ++p) polyline.AddLast(mask.Get(p));
        primitives->DrawPolyLine(polyline, marrayMaskedFX[i]->GetElement()->mbActive ? kWhite : kOrange);
    }
}

void VLEngine::DisplayBadPolyLines(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayBadPolyLines");
    // Clipping 4 units outside the view puts the cut ends of the 3.0-thick lines beyond its edge,
    // where the cut does not show.
    const OverlayFrame frame{mpDrawManager, surface, Grown(view, 4.0f), view.GetTopLeft(), zoom};
    for (const std::unique_ptr<VLdisplayPolyLine>& record : mvecDisplayPolyLines) {
        for (int32_t i = 0; i < record->marraySegments.GetSize(); ++i) {
            const KXGeoSegment2D& segment = record->marraySegments[i];
            KXGeoPoint2D p, q;
            if (mpDrawManager != nullptr && frame.ClipSegment(segment.GetFirstPoint(), segment.GetSecondPoint(), p, q)) {
                mpDrawManager->DrawThickAntiAliasedLine(surface, p, q, 3.0f, record->marrayColours[i]);
            }
        }
    }
}

void VLEngine::DisplayCheatWarnings() {
    NoteOverlay("DisplayCheatWarnings");
    const VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance;
    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if ((mulCheatFlags & 1) == 0 || titbits == nullptr) return;
    // The warning is centred on nothing but this width, so without a profile its text box has no
    // width at all.
    const float width = profile != nullptr ? KXFloatToWhole16(profile->GetScreenWidth()) : 0.0f;
    titbits->RenderText(L"Warning: The teleport cheat may mess up scripts!", KXGeoBoundingBox2D(0.0f, 0.0f, width, 30.0f),
                        2);
}

// Noises and thunderbolts ----------------------------------------------------------------------------

void VLEngine::AddNoiseToDisplay(const VLnoise* noise) {
    // Stores a copy of the noise with age 0, so the caller's noise may change afterwards. With the
    // noise display off nothing is stored.
    if (mulDisplayNoise != 0) mvecDisplayedNoises.push_back({*noise, 0});
}

void VLEngine::DisplayNoise(const VLnoise* noise, uint16_t startRadius, const KXGeoBoundingBox2D&, float) {
    VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
    KXDrawViewport screen;
    if (primitives == nullptr || mpDrawManager == nullptr || !mpDrawManager->GetSurfaceViewport(0, screen, 0)) return;
    // The hearing range is the volume times the shared hearing factor, made a whole number;
    // DisplayNoises uses the same product to decide when a stored noise has run out.
    const int32_t range = static_cast<uint16_t>(
        KXFloatToInt<int32_t>(static_cast<float>(noise->muwVolume) * VLNPCInterface::mfHearingFactor));
    const KXGeoPoint2D centre(noise->mPosition.mfX, noise->mPosition.mfY);
    // Ground rings 20 apart, from the start radius up to the range. A start radius at or beyond
    // the range draws none.
    for (int32_t r = startRadius; r < range; r += 20) primitives->DrawEllipse(screen, centre, static_cast<uint16_t>(r), kWhite);
    // Horizontal slices of a sphere of the hearing range, from the top down in steps of 20. The
    // bounds keep h short of the range in both directions, so the root below is of a positive
    // number, and the noise's height limits how far down the slices go.
    for (int16_t h = static_cast<int16_t>(range - 1); h > 1 - range && h > -static_cast<int32_t>(noise->muwHeight);
         h = static_cast<int16_t>(h - 20)) {
        // Pythagoras gives the slice's radius: with a range of 100, the slice at h 99 has a radius
        // of about 14 and the one at h 19 about 98.
        const auto radius = static_cast<uint16_t>(KXFloatToInt<int32_t>(std::sqrt(static_cast<float>(range * range - h * h))));
        primitives->DrawEllipse(screen, KXGeoPoint2D(centre.x, centre.y - h), radius, 0x000A);
    }
    mpDrawManager->ReleaseSurfaceViewport(screen);
}

void VLEngine::DisplayNoises(const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayNoises");
    if (mulDisplayNoise == 0) return;
    DisplaySectors(0, QueryBox(view), mfZoom, 0, VLsectorTypeMaterial, 0x00AF);
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLElement* element = marrayPCs[i]->GetElement();
        const VLSpriteInterface& sprite = *element->mpSprite;
        const KXGeoPoint2D& at = sprite.mpointMap;
        const KXGeoPoint2D s((at.x - view.GetTopLeft().x) * zoom, (at.y - view.GetTopLeft().y) * zoom);
        const uint32_t material = static_cast<uint32_t>(sprite.mulMaterial);
        // The bound protects the name table; a material outside it gets no label.
        if (material < 8 && mpDrawManager != nullptr) {
            mpDrawManager->Print(KXFloatToWhole16(s.x + 10.0f), KXFloatToWhole16(s.y - 40.0f), "%s", kMaterialNames[material]);
        }
        VLElementActor* actor = AsActor(element);
        VLDrawManagerInterface* primitives = VLDrawManagerInterface::mpDrawManager;
        if (material == kWater && actor != nullptr && primitives != nullptr) {
            // Marks the distance to the edge of the water sector as a diamond, with its upright
            // half shortened by MapYScale to match the map's flattened view.
            const float d = actor->GetDistanceToBoundaryOfMaterialSector();
            const float e = d * MapYScale;
            const KXGeoPoint2D top(at.x, at.y - e), bottom(at.x, at.y + e), left(at.x - d, at.y), right(at.x + d, at.y);
            primitives->DrawSegment(KXGeoSegment2D(top, left), 0x001F);
            primitives->DrawSegment(KXGeoSegment2D(top, right), 0x001F);
            primitives->DrawSegment(KXGeoSegment2D(bottom, left), 0x001F);
            primitives->DrawSegment(KXGeoSegment2D(bottom, right), 0x001F);
        }
        if (VLElementActorHuman* human = AsHumanActor(element)) DisplayNoise(&human->mNoise, muwRippleRadius, view, zoom);
    }
    // Steps the ripple by 7 and wraps it within 0 to 19: 0, 7, 14, then 1. Since the rings are 20
    // apart, the wrap continues the same pattern and the rings seem to travel outwards. It moves
    // once per call, after the loop, so all player characters share one phase.
    muwRippleRadius = muwRippleRadius + 7 <= 19 ? muwRippleRadius + 7 : muwRippleRadius - 13;
    for (size_t i = 0; i < mvecDisplayedNoises.size();) {
        VLdisplayedNoise& shown = mvecDisplayedNoises[i];
        // The age doubles as the start radius, so the inner edge of the rings moves outwards by 67
        // a call. A noise with a range of 100 is drawn at ages 0 and 67 and removed when the age
        // reads 134.
        if (static_cast<float>(shown.muwAge) <= static_cast<float>(shown.mNoise.muwVolume) * VLNPCInterface::mfHearingFactor) {
            DisplayNoise(&shown.mNoise, shown.muwAge, view, zoom);
            shown.muwAge = static_cast<uint16_t>(shown.muwAge + 67);
            ++i;
        } else {
            // The index stays put after the removal, because the next noise has moved into this
            // place.
            mvecDisplayedNoises.erase(mvecDisplayedNoises.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (marrayNPCs.GetSize() == 0) return;
    // Prefers the view cone's actor when it is an NPC and falls back to the first NPC, which
    // exists because the empty list returned above.
    VLNPCInterface* npc = mpViewConeActor != nullptr && mpViewConeActor->IsNPC() ? AsNPC(mpViewConeActor) : nullptr;
    if (npc == nullptr) npc = marrayNPCs[0];
    const uint32_t deafness = npc->GetDeafness();
    if (deafness == 0) return;
    const KXGeoPoint2D& at = npc->GetElement()->mpSprite->mpointMap;
    const KXGeoPoint2D s((at.x - view.GetTopLeft().x) * zoom, (at.y - view.GetTopLeft().y) * zoom);
    const auto r = static_cast<uint16_t>(deafness * static_cast<uint32_t>(KXFloatToInt<int32_t>(zoom)));
    const float v = r * MapYScale;
    // The ring's points are already in screen units, so this frame has a zero origin and a zoom of
    // 1 and does nothing but clip to the view's size.
    const OverlayFrame screen{mpDrawManager, 0, KXGeoBoundingBox2D(0.0f, 0.0f, mfViewWidth, mfViewHeight),
                              KXGeoPoint2D(0.0f, 0.0f), 1.0f};
    const auto ring = [&](uint8_t i) {
        KXGeoVector2D u;
        u.SetSector0to15(i, 1.0f);
        return KXGeoPoint2D(s.x + r * u.x, s.y + v * u.y);
    };
    // Closes the ring from point 15 back to 0; the loop then adds the other 15 of its 16 sides.
    screen.Line(ring(15), ring(0), kBlack);
    for (uint8_t i = 0; i < 15; ++i) screen.Line(ring(i), ring(static_cast<uint8_t>(i + 1)), kBlack);
}

void VLEngine::DisplayThunderBolts(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom) {
    NoteOverlay("DisplayThunderBolts");
    const OverlayFrame frame{mpDrawManager, surface, Grown(view, 4.0f), view.GetTopLeft(), zoom};
    // Each strike is drawn on the refreshes its countdown reads 4 down to 0, then deleted.
    for (auto thunder = mlistThunders.begin(); thunder != mlistThunders.end();) {
        const KXGeoPoint2D& target = thunder->mpoint;
        // Two separate bolts strike the same target, the second with half as many steps and drawn
        // double. Their points are drawn at random on each refresh, so the shape flickers.
        for (int pass = 1; pass <= 2; ++pass) {
            // The bolt starts at map y 0, between 64 to the left and 63 to the right of the
            // target.
            KXGeoPoint2D from(target.x + static_cast<float>(KXRandom::Draw() & 0x7F) - 64.0f, 0.0f);
            const uint16_t height = static_cast<uint16_t>(KXFloatToInt<int32_t>(target.y));
            // For a target at y 300 the first bolt gets 20 steps and the second 10. Fewer than 2
            // steps leave no room for a segment, so a target above y 30 gets no first bolt and one
            // above y 60 no second.
            const int32_t steps = height / (pass == 1 ? 15 : 30);
            if (steps < 2) continue;
            for (int32_t j = 1; j < steps; ++j) {
                KXGeoPoint2D to = target;
                // The last segment ends exactly on the target; earlier joints are scattered around
                // it sideways and around evenly spaced heights. At y 300 with 20 steps, joint 1
                // lies at 15 plus a shift from -16 to 15.
                if (j < steps - 1) {
                    to.x = target.x + static_cast<float>(KXRandom::Draw() & 0x3F) - 32.0f;
                    to.y = static_cast<float>((height / steps) * j + (KXRandom::Draw() & 0x1F) - 16);
                }
                KXGeoPoint2D p, q;
                if (mpDrawManager != nullptr && frame.ClipSegment(from, to, p, q)) {
                    mpDrawManager->DrawLine(surface, p, q, kWhite);
                    // Drawn again one screen unit to the right to thicken the second bolt; the
                    // shift comes after the conversion, so the zoom does not change it.
                    if (pass == 2) mpDrawManager->DrawLine(surface, p + KXGeoVector2D(1.0f, 0.0f), q + KXGeoVector2D(1.0f, 0.0f), kWhite);
                }
                from = to;
            }
        }
        // Tested after drawing, so a strike whose countdown reads 0 still appears once more before
        // it is erased.
        if (thunder->muwCountdown == 0) {
            thunder = mlistThunders.erase(thunder);
        } else {
            --thunder->muwCountdown;
            ++thunder;
        }
    }
}
