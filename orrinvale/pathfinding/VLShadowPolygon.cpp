// The view field's set-up, its per-call pipeline and the debug view of its sphere.
#include "orrinvale/pathfinding/VLShadowPolygon.h"

#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "orrinvale/pathfinding/VLViewFieldEngine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// Ambiances are compared for equality and not as bits, so a value of 6 counts as neither fog nor
// night.
constexpr uint32_t kAmbianceFog = 2;
constexpr uint32_t kAmbianceNight = 4;
// The cone gets floor(2 x half-angle / (90 / radius)) inner rays.
constexpr float kRaySpacing = 90.0f;

}  // namespace

VLShadowPolygon::VLShadowPolygon(VLViewFieldEngine* engine)
    : mpGrid(VLFastFindGrid::mpFastFindGrid),
      mpDrawManager(KXDrawManager::mpDrawManager),
      mpEngine(engine),
      mpIteratorPool(std::make_unique<KXItemAllocator<VLdrawIterator>>(kPoolBlock)),
      mpEventPool(std::make_unique<KXItemAllocator<VLdrawEvent>>(kPoolBlock)) {
    // Reads mpDrawManager, which the initialiser list has set by now, so the writer pointers are
    // bound even before Initialize runs.
    ChangeAspect(false);
}

// CleanUp has to run in the body, while the two pools still exist; members are destroyed only
// after it.
VLShadowPolygon::~VLShadowPolygon() { CleanUp(); }

void VLShadowPolygon::Initialize(bool bPattern, uint16_t width, uint16_t height) {
    // Without an engine the source surface is 0xFFFFFFFF and the ambiance 0, which leads to the
    // daytime alpha maximum.
    mulSourceSurface = mpEngine != nullptr ? mpEngine->GetBackgroundSurface() : 0xFFFFFFFF;
    ChangeAspect(bPattern);
    Resize(width, height);
    SetTint(255, 255, 255);
    const uint32_t ambiance = mpEngine != nullptr ? mpEngine->GetAmbiance() : 0;
    mbFogOrNight = ambiance == kAmbianceFog || ambiance == kAmbianceNight;
    musAlphaMaximum = mbFogOrNight ? kAlphaMaximumDark : kAlphaMaximumDay;
}

void VLShadowPolygon::Resize(uint16_t width, uint16_t height) {
    mulStencilWidth = width;
    // One operand is widened before the product: two uint16_t values would multiply as signed int,
    // which 65535 x 65535 overflows, while the unsigned result 4294836225 still fits.
    mulStencilSize = static_cast<uint32_t>(width) * height;
    mpStencil = std::make_unique<int8_t[]>(mulStencilSize);
    // Pixels are written where the stencil holds less than the level, so -1 lets even level 0
    // through.
    std::fill_n(mpStencil.get(), mulStencilSize, int8_t(-1));
}

// Without a draw manager the 16-bit set is taken. Each span writer must match its column writer in
// format and look, because a band that the rows cannot take falls back to that column writer. The
// half-size writers have no pattern form, so bPattern changes nothing below zoom 1.
void VLShadowPolygon::ChangeAspect(bool bPattern) {
    const bool b15 = mpDrawManager != nullptr && mpDrawManager->GetPixelMode() == 15;
    if (b15) {
        mWriter = bPattern ? DrawVerticalLinePattern15 : DrawVerticalLine15;
        mWriterDouble =
            bPattern ? DrawVerticalLineDoublePattern15 : DrawVerticalLineDouble15;
        mWriterHalf = DrawVerticalLineHalf15;
        mSpanWriter = bPattern ? DrawSpansPattern15 : DrawSpans15;
        mSpanWriterDouble = bPattern ? DrawSpansDoublePattern15 : DrawSpansDouble15;
        mSpanWriterHalf = DrawSpansHalf15;
    } else {
        mWriter = bPattern ? DrawVerticalLinePattern16 : DrawVerticalLine16;
        mWriterDouble =
            bPattern ? DrawVerticalLineDoublePattern16 : DrawVerticalLineDouble16;
        mWriterHalf = DrawVerticalLineHalf16;
        mSpanWriter = bPattern ? DrawSpansPattern16 : DrawSpans16;
        mSpanWriterDouble = bPattern ? DrawSpansDoublePattern16 : DrawSpansDouble16;
        mSpanWriterHalf = DrawSpansHalf16;
    }
}

void VLShadowPolygon::SetTint(uint8_t red, uint8_t green, uint8_t blue) {
    musTintRed = red;
    musTintGreen = green;
    musTintBlue = blue;
}

void VLShadowPolygon::DisplayDebug(const KXGeoBoundingBox2D& view, float zoom, VLElementActor* actor,
                                   KXGeoPoint3D& eye, VLviewParameters& parameters, uint32_t surface) {
    // The corner becomes an unsigned source offset in InitializeDisplay, where -1 would wrap to
    // 4294967295.
    if (view.GetTopLeft().x < 0.0f || view.GetTopLeft().y < 0.0f) {
        KXError(true, kSource, __LINE__, "Shadow polygon : unable to zoom in because of too small map !");
        return;
    }
    // Nothing is drawn before the first Initialize has sized the stencil.
    if (!mpStencil) return;
    mulDestinationSurface = surface;
    InitializeDisplay(view, zoom, actor, eye, parameters);

    // What the last call built is freed here and not at the end of that call. The order below
    // matters: the slices come first because ApplyMasks works over their box, and outlines must be
    // built before they can be clipped.
    CleanUp();
    GetProjectionAreas();
    GetObstacles();
    BuildBoundaries();
    ClipBoundaries();
    ApplyMasks();
    // Comes before the slices are drawn, since the writers read the background picture; an empty
    // union has nothing to prepare.
    if (mpEngine != nullptr && mboxUnion.IsSomewhere()) mpEngine->PrepareBackgroundAnimations(mboxUnion);

    for (int32_t i = 0; i < mlistProjectionAreas.GetSize(); ++i) {
        VLprojectionArea* area = mlistProjectionAreas[i];
        // Done at the top of the loop, so that a slice skipped by the next line leaves no edges or
        // events to its successor.
        CleanUpSlice();
        if (!ProjectObstacles(area)) continue;
        PrepareSlice(area);
        if (mfZoom == 1.0f) {
            DisplaySlice(area);
        } else if (mfZoom > 1.0f) {
            DisplaySliceDouble(area);
        } else {
            DisplaySliceHalf(area);
        }
    }
}

void VLShadowPolygon::Display(const KXGeoBoundingBox2D& /*view*/, float /*zoom*/, VLElementActor* /*actor*/,
                              KXGeoPoint3D& /*eye*/, VLviewParameters& /*parameters*/, uint32_t /*surface*/) {}

void VLShadowPolygon::InitializeDisplay(const KXGeoBoundingBox2D& view, float zoom, VLElementActor* actor,
                                        KXGeoPoint3D& eye, VLviewParameters& parameters) {
    const KXGeoPoint2D& viewMin = view.GetTopLeft();
    const KXGeoPoint2D& viewMax = view.GetBottomRight();
    // The far corner becomes inclusive: a view from 0 to 640 is kept as 0 to 639.
    mboxView = KXGeoBoundingBox2D(viewMin.x, viewMin.y, viewMax.x - 1.0f, viewMax.y - 1.0f);
    mfZoom = zoom;
    mulSourceXOffset = static_cast<uint32_t>(KXFloatToInt<int32_t>(viewMin.x));
    mulSourceYOffset = static_cast<uint32_t>(KXFloatToInt<int32_t>(viewMin.y));

    mpActor = actor;
    mpointEye = eye;
    mpointEyeGround = KXGeoPoint2D(eye.x, eye.y);

    mvFacing = parameters.mvFacing;
    // A zero facing has no direction to normalise, so the cone then looks along +x.
    if (mvFacing.x == 0.0f && mvFacing.y == 0.0f) {
        mvFacing = KXGeoVector2D(1.0f, 0.0f);
    } else {
        mvFacing.Normalize(1.0f);
    }
    mulViewMode = parameters.mulViewMode;
    mfViewRadius = static_cast<float>(parameters.musViewRadius);

    const float halfAngle = parameters.mfHalfAngle;
    // The untilted edge is kept because the inner rays are rotated from it; turning an already
    // flattened vector would give wrong angles. After the tilt a direction may be shorter than 1,
    // which flattens the cone as the map does.
    const KXGeoVector2D firstGround = mvFacing.GetRotated(-halfAngle, 1.0f);
    const auto tilted = [](KXGeoVector2D v) {
        v.y *= MapYScale;
        return v;
    };
    mvFirstEdge = tilted(firstGround);
    mvSecondEdge = tilted(mvFacing.GetRotated(halfAngle, 1.0f));

    mpolygonCone.Delete();
    mboxCone.Reset();
    // Needs mfViewRadius set above. The count grows with the radius, which keeps the ray ends
    // about equally far apart. With a half-angle of 30 and a radius of 400 the spacing is 0.225,
    // so 60 / 0.225 gives 266 inner rays, and the 267 gaps between the two edges are about 0.2247
    // each.
    const uint16_t rays = KXFloatToInt<uint16_t>(std::floor(2.0f * halfAngle / (kRaySpacing / mfViewRadius)));
    const float step = 2.0f * halfAngle / static_cast<float>(rays + 1);
    // Only this first entry is a map point; the entries after it are directions from the eye,
    // still to be scaled by the radius.
    mpolygonCone.AddLast(mpointEyeGround);
    mpolygonCone.AddLast(static_cast<const KXGeoPoint2D&>(mvFirstEdge));
    for (uint16_t k = 1; k <= rays; ++k) {
        mpolygonCone.AddLast(KXGeoPoint2D(tilted(firstGround.GetRotated(k * step, 1.0f))));
    }
    mpolygonCone.AddLast(static_cast<const KXGeoPoint2D&>(mvSecondEdge));

    mboxCone.Expand(mpointEyeGround);
    // Starts at 1 to pass over the eye. With the eye at (500, 400) and a radius of 300, the
    // direction (1, 0) expands the box to (800, 400).
    for (uint32_t i = 1; i < mpolygonCone.Size(); ++i) {
        mboxCone.Expand(mpointEyeGround + mfViewRadius * KXGeoVector2D(mpolygonCone.Get(i)));
    }
}

// Uses the eye and radius left by the last InitializeDisplay. A ring's radius follows from the
// flattened sphere: for a view radius of 400, the ring 100 above the eye has the root of 160000 -
// 81633, about 280.
void VLShadowPolygon::DisplaySphere() {
    VLDrawManagerInterface* drawing = VLDrawManagerInterface::mpDrawManager;
    if (mpDrawManager == nullptr || drawing == nullptr) return;
    KXDrawViewport viewport;
    if (!mpDrawManager->GetSurfaceViewport(0, viewport, 0)) return;
    const float radius = mfViewRadius;
    const float limit = kHeightFlattening * radius;
    const auto ringRadius = [&](float height) {
        return KXFloatToInt<uint16_t>(std::sqrt(radius * radius - kFlatteningFactor * height * height));
    };
    // The sphere's height slices, the one at the eye's height marked.
    for (int32_t k = -50; k <= 50; ++k) {
        const float height = 10.0f * static_cast<float>(k);
        // Keeps the value under the square root positive. With a radius of 400 the limit is 140,
        // so rings are drawn from -130 to 130.
        if (std::fabs(height) >= limit) continue;
        drawing->DrawEllipse(viewport, KXGeoPoint2D(mpointEye.x, mpointEye.y - mpointEye.z - height),
                             ringRadius(height), k == 0 ? 0xFA00 : 0x0000);
    }
    // Where it meets the ground.
    if (std::fabs(mpointEye.z) < limit) {
        // The ground lies mpointEye.z below the eye; the height is squared in ringRadius, so its
        // sign does not matter.
        drawing->DrawEllipse(viewport, mpointEyeGround, ringRadius(mpointEye.z), 0xFFFF);
    }
    // Pairs with GetSurfaceViewport above; the earlier returns hold no viewport to release.
    mpDrawManager->ReleaseSurfaceViewport(viewport);
}
