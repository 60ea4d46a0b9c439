// The view field: an actor's field of view drawn on the map as a cone from its eye, tinted over
// the map picture and fading with distance, split into one slice per floor it reaches (the ground
// and every raised floor), cut by the shadows of the sight obstacles and hidden behind the level's
// foreground masks.
//
// The engine owns one for its whole life; an actor that shows its cone borrows it for one call of
// DisplayDebug. Each call rebuilds everything it draws: the floor slices with their cone outlines
// and radii, the stencil of the masks over the slices' box, then per slice the edges of its
// outlines, which are stepped column by column in 16.16 fixed point, and the vertical runs that a
// winding count walk finds inside them. The runs of a band of 32 columns are kept and then drawn
// together row by row (a cache line a row rather than one a pixel) by the band's span writer.
// The writers read the level's untouched background picture and write the map view's surface, so
// a cone pixel never depends on what was drawn before, nor on the order the pixels are written.
//
// Raster coordinates are map pixels relative to the view's top-left corner. At zoom 1 raster
// pixel (x, y) is screen pixel (x, y), at zoom 2 the 2 x 2 block at (2x, 2y), and at zoom 0.5
// raster pixels go in steps of 2 and (x, y) lands on (x / 2, y / 2). The stencil holds one signed
// byte per screen pixel: the layer of the mask covering it, or -1.
//
// Concern files: VLShadowPolygon.cpp (set-up, pipeline, sphere), _Slices (floor slices),
// _Obstacles (shadow casters and their silhouettes), _Projection (the shadows on a slice),
// _Radius (the cone's radius on each floor), _Raster (edges, events, column walk), _Writers (the
// pixel law down one column), _Bands (the runs of a band drawn row by row on the vector unit),
// _Stencil (masks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "orrinvale/pathfinding/VLViewFieldBands.h"
#include "zozorev/core/KXItemAllocator.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPolygon2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"
#include "zozorev/render/KXDrawViewport.h"

class KXDrawManager;
class KXGeoPlane3D;
class VLElementActor;
class VLFastFindGrid;
class VLMask;
class VLSightObstacle;
struct VLObstaclePoint;
class VLViewFieldEngine;
struct VLviewParameters;

class VLShadowPolygon {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "vlshadowpolygon";

    // The view volume is a sphere of the view radius flattened to this fraction in height.
    static constexpr float kHeightFlattening = 0.35f;
    // 1 / 0.35².
    static constexpr float kFlatteningFactor = 8.163265f;
    // The tint weight at the eye, in 1/256: by day, and in fog or at night.
    static constexpr uint16_t kAlphaMaximumDay = 192;
    static constexpr uint16_t kAlphaMaximumDark = 120;
    // The tint weight of the cone's far outline, in 1/256.
    static constexpr int32_t kAlphaFar = 4;
    // Full tint in the writers' alpha (2^24).
    static constexpr int32_t kAlphaFull = 16777216;
    // Edges and events are taken from pools of blocks of this many.
    static constexpr uint32_t kPoolBlock = 500;
    // The height of a head over the floor: the head pass's reference plane.
    static constexpr float kHeadHeight = 40.0f;
    // Far points lie this far from the eye in x; on the top or bottom side they lie this far
    // outside the slice's map box, and go to the right or left side beyond this slack.
    static constexpr float kFarDistance = 10000.0f;
    static constexpr float kFarMargin = 100.0f;
    static constexpr float kFarSlack = 1000.0f;
    // A corner this close to the eye's height projects to infinity.
    static constexpr float kEyeLevelTolerance = 0.5f;
    // What ProjectPoint found: a point, one farther than kFarDistance in x, one beyond the eye (no
    // crossing with the plane ahead), one at the eye's height.
    static constexpr uint32_t kProjectionFinite = 0;
    static constexpr uint32_t kProjectionFar = 1;
    static constexpr uint32_t kProjectionBeyond = 2;
    static constexpr uint32_t kProjectionEyeLevel = 3;

    // Which slice's item a corner of a silhouette outline is: an obstacle's point, at its top or
    // bottom height.
    struct VLboundaryIndex {
        uint16_t muwPoint = 0;
        bool mbTop = false;
    };

    // One floor slice: the ground (no obstacle) or the top face of a raised floor.
    struct VLprojectionArea {
        VLSightObstacle* mpObstacle = nullptr;
        // Map box: the clipped cone (ground) or the floor's ground box cut to the cone box, grown by
        // the eye point.
        KXGeoBoundingBox2D mboxMap;
        // Box of the clipped cone in drawn coordinates (y minus height), and the same relative to
        // the view's top-left corner.
        KXGeoBoundingBox2D mboxScreen;
        KXGeoBoundingBox2D mboxView;
        // The cone on this floor in drawn coordinates: the eye, then the ray ends; and the same
        // clipped to the visible part.
        KXGeoPolygon2DList mpolygonCone;
        KXGeoPolygon2DList mpolygonClipped;
        // The radius of the drawn cone (brought towards 400 by lights in fog or at night), and the
        // cone's radius on this floor.
        float mfRadius = 0.0f;
        float mfDayRadius = 0.0f;
    };

    // An obstacle that can cast a shadow into the cone, with its silhouette outlines.
    struct VLvisibleObstacle {
        VLSightObstacle* mpObstacle = nullptr;
        // A debug copy cut by a plane (CutObstacles), owned.
    VLSightObstacle* mpCutObstacle = nullptr;
        bool mbAboveTop = false;
        bool mbBelowBottom = false;
        bool mbAboveBottom = false;
        bool mbBelowTopHead = false;
        // Built once per call, and the same with heights relative to the slice's reference plane,
        // rebuilt for every slice and pass. Both own their outlines.
        KXList<KXList<VLboundaryIndex>*> mlistBoundaries;
        KXList<KXList<KXGeoPoint3D>*> mlistOutlines;

        ~VLvisibleObstacle();
        void FreeOutlines();
    };

    // One straight edge of a slice, stepped along x in 16.16 fixed point.
    struct VLdrawIterator {
        // Ordinary edges: 1 when given from right to left; limit and alpha edges: 1 when given
        // from left to right.
        uint32_t mulDirection;
        uint32_t mulLimit;
        // Which winding count an ordinary edge changes (0 the first, 1 the second); 1 for limits.
        uint32_t mulSecondCount;
        int32_t x0, y0, x1, y1;
        int32_t y;
        int32_t slope;
        int32_t alpha;
        int32_t alphaSlope;

        // The winding sign of crossing the edge.
        int32_t Sign() const { return mulDirection != 0 ? -1 : 1; }
        // The integer part of y.
        int32_t Row() const { return y >> 16; }
    };

    // Event kinds and actions.
    static constexpr uint32_t kEventEdge = 0;
    static constexpr uint32_t kEventCounter = 1;
    static constexpr uint32_t kEventAlpha = 2;
    static constexpr uint32_t kActionBegin = 3;
    static constexpr uint32_t kActionEnd = 4;

    // A change that takes effect at a column.
    struct VLdrawEvent {
        uint32_t mulSecondCount;
        uint32_t mulKind;
        uint32_t mulAction;
        VLdrawIterator* mpIterator;
        int32_t lColumn;
    };

    // Sides of the slice box, for the joints along its border.
    static constexpr uint8_t kSideTop = 1;
    static constexpr uint8_t kSideRight = 2;
    static constexpr uint8_t kSideBottom = 4;
    static constexpr uint8_t kSideLeft = 8;

    // A span writer: (level, x, first row, last row, alpha, alpha step).
    using Writer = void (VLShadowPolygon::*)(uint16_t, int32_t, int32_t, int32_t, int32_t, int32_t);

    // A vertical run kept for its band: the raster column, the first and last rows, the alpha at
    // the first row and its step, and the tint it is drawn with.
    struct VLspan {
        int32_t x, first, last;
        int32_t alpha, step;
        uint16_t red, green, blue;
    };
    // The columns of a band (in raster columns at zoom 1 and 2, in screen columns at zoom 0.5): a
    // row of a band at zoom 1 is a whole cache line of the screen, which the band walk reads and
    // writes at once.
    static constexpr int32_t kBandColumns = 32;
    // A band writer: draws every kept run at the level and empties the list.
    using SpanWriter = void (VLShadowPolygon::*)(uint16_t);

    // Takes the grid and the draw manager of the running instances, and the engine (may be null:
    // no background picture, day, no ground animations). No stencil yet.
    explicit VLShadowPolygon(VLViewFieldEngine* engine);
    ~VLShadowPolygon();
    VLShadowPolygon(const VLShadowPolygon&) = delete;
    VLShadowPolygon& operator=(const VLShadowPolygon&) = delete;

    // Set-up (VLShadowPolygon.cpp) -------------------------------------------------------------

    // At mission load and when the pattern option changes: binds the level's background picture,
    // picks the writers, sizes the stencil, sets the tint to white and the alpha maximum from the
    // ambiance (fog or night darker).
    void Initialize(bool bPattern, uint16_t width, uint16_t height);
    // A new stencil of the size, every cell -1.
    void Resize(uint16_t width, uint16_t height);
    // Picks the three span writers from the look and the screen's pixel format (15-bit only when
    // the draw manager says exactly 15).
    void ChangeAspect(bool bPattern);
    // The tint of the next cones, 8-bit components; it stays until changed.
    void SetTint(uint8_t red, uint8_t green, uint8_t blue);

    // Draws the actor's cone into the surface (0 the screen). A view reaching left of or above the
    // map is a fatal report.
    void DisplayDebug(const KXGeoBoundingBox2D& view, float zoom, VLElementActor* actor, KXGeoPoint3D& eye,
                      VLviewParameters& parameters, uint32_t surface);
    // Draws nothing.
    void Display(const KXGeoBoundingBox2D& view, float zoom, VLElementActor* actor, KXGeoPoint3D& eye,
                 VLviewParameters& parameters, uint32_t surface);
    // Draws the view sphere of the last call on the screen: its height slices, the one at the
    // eye's height in 0xFA00, and the ring where it meets the ground in 0xFFFF.
    void DisplaySphere();
    // The per-call set-up: view, zoom, actor, eye, facing, radius, the two cone edges, the cone
    // polygon and its box.
    void InitializeDisplay(const KXGeoBoundingBox2D& view, float zoom, VLElementActor* actor, KXGeoPoint3D& eye,
                           VLviewParameters& parameters);

    // Floor slices (VLShadowPolygon_Slices.cpp) ------------------------------------------------

    // The slices of the cone, ground first then by layer, and the union of their screen boxes.
    void GetProjectionAreas();
    // Whether the map box may reach into the cone's wedge (a conservative test on the two edges).
    bool IsBoxInsideField(const KXGeoBoundingBox2D& box) const;
    // View pixels of a map point on a floor (null: the ground): (x - view x0, y - height - view y0).
    void SetScreenCoords(KXGeoPoint2D& out, const KXGeoPoint2D& in, const KXGeoPlane3D* floor) const;
    // Frees the slices, the visible obstacles and the raster's items.
    void CleanUp();

    // Shadow casters (VLShadowPolygon_Obstacles.cpp) --------------------------------------------

    // The sight obstacles that the cone's wedge meets, with the faces the eye sees.
    void GetObstacles();
    // Every visible obstacle's silhouette outlines as seen from the eye.
    void BuildBoundaries();
    // Deletes the outlines that lie beyond either edge of the cone.
    void ClipBoundaries();
    // Whether some corner lies right of the first edge and some left of the second.
    bool IsBoundaryInsideField(const KXList<VLObstaclePoint>* points, const KXList<VLboundaryIndex>* outline) const;
    // Whether the outline's map box meets the current slice's map box.
    bool IsBoundaryInsideBox(const KXList<KXGeoPoint3D>* outline) const;
    // A debug copy of every visible obstacle cut by the plane (the part above it), kept in
    // mpCutObstacle when something is left. The flag is not used.
    void CutObstacles(const KXGeoPlane3D* plane, bool bUnused);
    // Debug views: the obstacles that have outlines, and the cut copies, in the colour.
    void DisplayBoundaries(uint16_t colour) const;
    void DisplayCutObstacles(uint16_t colour) const;

    // Shadows on a slice (VLShadowPolygon_Projection.cpp) ---------------------------------------

    // Whether some corner of the obstacle can reach the reference plane of a pass.
    bool IsUsefulForGround(const VLSightObstacle* obstacle) const;
    bool IsUsefulForDown(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const;
    bool IsUsefulForHeadDown(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const;
    bool IsUsefulForHeadGroundDown(const VLSightObstacle* obstacle) const;
    bool IsUsefulForUp(const VLSightObstacle* obstacle, const KXGeoPlane3D* floor) const;
    bool IsUsefulForHeadGroundUp(const VLSightObstacle* obstacle) const;
    // The outlines with heights over a reference plane, the part on the eye's side of it kept:
    // over the ground (all), over the floor, over the floor's head plane or the ground's (looking
    // down), under the floor's head plane or the ground's (looking up).
    void SetRelativeHeightGround(VLvisibleObstacle* visible);
    void SetRelativeHeightDown(VLvisibleObstacle* visible, const KXGeoPlane3D* floor);
    void SetRelativeHeightDownHead(VLvisibleObstacle* visible, const KXGeoPlane3D* floor);
    void SetRelativeHeightGroundHeadDown(VLvisibleObstacle* visible);
    void SetRelativeHeightUp(VLvisibleObstacle* visible, const KXGeoPlane3D* floor);
    void SetRelativeHeightGroundHeadUp(VLvisibleObstacle* visible);
    // A relative-height point projected from the eye onto the reference plane (one of the
    // kProjection codes; `out` is left alone at the eye's height, and beyond the eye unless
    // bBeyond).
    uint32_t ProjectPoint(const KXGeoPoint3D& p, KXGeoPoint2D& out, bool bBeyond, bool bDown) const;
    // The far point on the line through `from` along the direction, and its side.
    uint8_t ProjectInfinitePoint(KXGeoPoint2D& out, const KXGeoPoint2D& from, const KXGeoVector2D& direction) const;
    // The side a direction leads to: by the sign of x, vertical ones to the top or bottom.
    uint8_t InfiniteProjectionSide(const KXGeoPoint2D& from, const KXGeoVector2D& direction) const;
    // The side by the dominant axis, ties to the top or bottom.
    uint8_t InfiniteProjectionSide(const KXGeoVector2D& direction) const;
    // The shadow edges of an obstacle seen from above the reference plane (first count, or second
    // for the head pass) and from below it (second count). Always true.
    bool ProjectObstacleDown(VLvisibleObstacle* visible, const KXGeoPlane3D* floor, bool bHead);
    bool ProjectObstacleUp(VLvisibleObstacle* visible, const KXGeoPlane3D* floor);
    // Frees the raster's items and the visible obstacles' relative outlines.
    void CleanUpSlice();
    // Makes the slice current: its raster bounds (even at zoom 0.5), starting counts and eye
    // height over its floor, then the shadow edges of the visible obstacles on it (the floor pass
    // and the head pass). False when the slice is empty.
    bool ProjectObstacles(VLprojectionArea* area);

    // Radius (VLShadowPolygon_Radius.cpp) ------------------------------------------------------

    // The cone's radius on the slice's floor; 0 when the cone does not reach it.
    float ComputeRadius(const VLprojectionArea* area) const;
    // The radius brought towards 400 by the light sectors that the cone looks at in fog or at
    // night.
    float ComputeNightRadius(float radius, const VLprojectionArea* area) const;

    // Raster (VLShadowPolygon_Raster.cpp) ------------------------------------------------------

    void CreateIterator(const KXGeoPoint2D& p1, const KXGeoPoint2D& p2, bool bSecondCount);
    void CreateLimitIterator(const KXGeoPoint2D& p1, const KXGeoPoint2D& p2);
    void CreateAlphaIterator(const KXGeoPoint2D& p1, int32_t alpha1, const KXGeoPoint2D& p2, int32_t alpha2);
    // Closes an outline along the slice box's top side, walking the border clockwise from p1 on
    // side1 to p2 on side2.
    void CreateIteratorAroundBox(const KXGeoPoint2D& p1, uint8_t side1, const KXGeoPoint2D& p2, uint8_t side2,
                                 bool bSecondCount);
    void AddEvent(VLdrawEvent* event);
    void AddToActiveIterators(VLdrawIterator* iterator);
    void RemoveFromActiveIterators(VLdrawIterator* iterator);
    // The limit, floor and alpha edges of the current slice, and the active list sorted.
    void PrepareSlice(VLprojectionArea* area);
    void DisplaySlice(VLprojectionArea* area);
    void DisplaySliceDouble(VLprojectionArea* area);
    void DisplaySliceHalf(VLprojectionArea* area);

    // Span writers (VLShadowPolygon_Writers.cpp) -----------------------------------------------
    // The named instances of the one writer, DrawVerticalLine, over format, zoom and look. Each
    // tints one vertical run at raster column x from the first to the last row with the alpha law;
    // y1 <= y0 writes nothing; a pixel is written only where the stencil holds less than the level.

    static const Writer DrawVerticalLine16;
    static const Writer DrawVerticalLinePattern16;
    static const Writer DrawVerticalLine15;
    static const Writer DrawVerticalLinePattern15;
    static const Writer DrawVerticalLineDouble16;
    static const Writer DrawVerticalLineDoublePattern16;
    static const Writer DrawVerticalLineDouble15;
    static const Writer DrawVerticalLineDoublePattern15;
    static const Writer DrawVerticalLineHalf16;
    static const Writer DrawVerticalLineHalf15;

    // The band writers (VLShadowPolygon_Bands.cpp), one for each writer above: they leave exactly
    // the pixels its writer leaves for each kept run, in the order kept. Runs are cut into bands of
    // kBandColumns neighbouring columns, each drawn row by row on the vector unit; a band whose runs
    // the rows cannot take (two runs of one column meeting, odd rows or columns at zoom 0.5), or a
    // machine without a vector unit, goes through the writer, run by run.
    static const SpanWriter DrawSpans16;
    static const SpanWriter DrawSpansPattern16;
    static const SpanWriter DrawSpans15;
    static const SpanWriter DrawSpansPattern15;
    static const SpanWriter DrawSpansDouble16;
    static const SpanWriter DrawSpansDoublePattern16;
    static const SpanWriter DrawSpansDouble15;
    static const SpanWriter DrawSpansDoublePattern15;
    static const SpanWriter DrawSpansHalf16;
    static const SpanWriter DrawSpansHalf15;
    // Keeps a run for the band writers with the current tint, or half of it; a run of one row or
    // less is dropped (no writer draws it).
    void AddSpan(int32_t x, int32_t first, int32_t last, int32_t alpha, int32_t step, bool bHalfTint);

    // Stencil (VLShadowPolygon_Stencil.cpp) ----------------------------------------------------

    // Clears the stencil over the slices' box and writes the masks of their layers into it.
    void ApplyMasks();
    // Writes one mask's pixels into the stencil as `level`, over the view-relative box, skipping
    // the mask's first x offset pixels and y offset rows.
    void ApplyMaskToStencilBuffer(const VLMask* mask, const KXGeoBoundingBox2D& box, uint16_t xOffset,
                                  uint16_t yOffset, uint8_t level);
    void ApplyMaskToStencilBufferHalf(const VLMask* mask, const KXGeoBoundingBox2D& box, uint16_t xOffset,
                                      uint16_t yOffset, uint8_t level);
    // Sets the cells of the box to -1, four at a time, never past a row's end.
    void ClearStencilBuffer(const KXGeoBoundingBox2D& box);

    // State ------------------------------------------------------------------------------------

    VLFastFindGrid* mpGrid = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLViewFieldEngine* mpEngine = nullptr;

    KXDrawViewport mDestinationViewport;
    uint16_t* mpDestinationPixels = nullptr;
    uint32_t mulDestinationPitch = 0;
    uint32_t mulDestinationSurface = 0;
    KXDrawViewport mSourceViewport;
    uint16_t* mpSourcePixels = nullptr;
    uint32_t mulSourcePitch = 0;
    uint32_t mulSourceSurface = 0xFFFFFFFF;

    std::unique_ptr<int8_t[]> mpStencil;
    uint32_t mulStencilWidth = 0;
    uint32_t mulStencilSize = 0;

    bool mbFogOrNight = false;
    uint32_t mulViewMode = 0;
    KXGeoBoundingBox2D mboxView;
    float mfZoom = 1.0f;
    uint32_t mulSourceXOffset = 0;
    uint32_t mulSourceYOffset = 0;
    KXGeoVector2D mvFacing;
    float mfViewRadius = 0.0f;
    KXGeoPoint3D mpointEye;
    KXGeoPoint2D mpointEyeGround;
    float mfEyeHeightOverFloor = 0.0f;
    // The eye is above the current slice's floor (on the ground an eye at exactly 0 counts).
    bool mbEyeAboveFloor = true;
    VLElementActor* mpActor = nullptr;
    uint16_t musAlphaMaximum = kAlphaMaximumDay;
    uint16_t musTintRed = 255;
    uint16_t musTintGreen = 255;
    uint16_t musTintBlue = 255;
    KXGeoVector2D mvFirstEdge;
    KXGeoVector2D mvSecondEdge;
    KXGeoPolygon2DList mpolygonCone;
    KXGeoBoundingBox2D mboxCone;
    KXGeoBoundingBox2D mboxUnion;
    VLprojectionArea* mpCurrentArea = nullptr;
    KXList<VLprojectionArea*> mlistProjectionAreas;
    KXList<VLvisibleObstacle*> mlistVisibleObstacles;

    int32_t mlFirstColumn = 0;
    int32_t mlLastColumn = -1;
    int32_t mlTopRow = 0;
    int32_t mlBottomRow = -1;
    int16_t msFirstCount = 1;
    int16_t msSecondCount = 1;

    std::unique_ptr<KXItemAllocator<VLdrawIterator>> mpIteratorPool;
    std::unique_ptr<KXItemAllocator<VLdrawEvent>> mpEventPool;
    // Kept as arrays that keep their capacity, so a warm renderer allocates nothing per slice.
    std::vector<VLdrawIterator*> mvectorAllIterators;
    std::vector<VLdrawIterator*> mvectorActiveIterators;
    std::vector<VLdrawEvent*> mvectorEvents;
    VLdrawIterator* mpLeadingAlpha = nullptr;
    VLdrawIterator* mpTrailingAlpha = nullptr;

    Writer mWriter = nullptr;
    Writer mWriterDouble = nullptr;
    Writer mWriterHalf = nullptr;
    SpanWriter mSpanWriter = nullptr;
    SpanWriter mSpanWriterDouble = nullptr;
    SpanWriter mSpanWriterHalf = nullptr;
    // The runs of the band being walked; kept for its capacity.
    std::vector<VLspan> mvectorSpans;

private:
    // Which side of a reference plane SetRelativeHeight keeps.
    enum class Clip { kNone, kAtOrAbove, kBelow, kAtOrBelow };
    void SetRelativeHeight(VLvisibleObstacle* visible, const KXGeoPlane3D* floor, float offset, Clip clip);
    // Steps 3 and 4 of a slice: the passes over the visible obstacles.
    bool ProjectPasses(VLprojectionArea* area);
    // One relative-height outline walked and projected: in order looking down, backwards looking
    // up.
    void ProjectOutline(const KXList<KXGeoPoint3D>& outline, const KXGeoPlane3D* floor, bool bDown,
                        bool bSecondCount);

    // Raster helpers. An edge from the pool with its slope, and its y at the column where it
    // starts: true when it starts left of the slice (y stepped to the first column), false when an
    // event at x0 is to bring it in.
    VLdrawIterator* NewIterator(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t direction, uint32_t limit,
                                bool bSecondCount);
    bool StartEdge(VLdrawIterator* edge) const;
    void NewEvent(uint32_t kind, uint32_t action, VLdrawIterator* iterator, int32_t column, bool bSecondCount);
    void FloorEdges(const KXGeoPolygon2DArray& polygon, bool bBackwards, bool bSecondCount);
    void SortActiveIterators();
    // The column walk shared by the three drawers: columns advance by `step`, the runs of each
    // band go to `writer`.
    void DrawColumns(VLprojectionArea* area, int32_t step, SpanWriter writer);
    // Keeps one column's runs.
    void WalkColumn(int32_t x, int32_t step);
    // Draws the kept runs with the surfaces locked; false when they could not be (the slice stops).
    bool FlushSpans(uint16_t level, SpanWriter writer);
    bool LockSurfaces();
    void ReleaseSurfaces();

    // The writers' one law over format, zoom and look.
    template <class Format, int Zoom, bool Pattern>
    void DrawVerticalLine(uint16_t level, int32_t x, int32_t y0, int32_t y1, int32_t alpha, int32_t step);
    // The band writers' walk over the same.
    template <class Format, int Zoom, bool Pattern>
    void DrawSpans(uint16_t level);
    // One band: the runs [first, end) of the kept list, all within kBandColumns columns of the first.
    template <class Format, int Zoom, bool Pattern>
    void DrawBand(uint16_t level, size_t first, size_t end);

    // Stencil helper: calls put(i) for every set pixel i (0 to width - 1) of a mask row, from the
    // row's x offset on.
    template <class Put>
    static void ForEachMaskPixel(const VLMask* mask, uint32_t row, uint32_t length, uint32_t xOffset, uint32_t width,
                                 Put put);

    bool mbSurfacesLocked = false;
    int32_t mlColumnAlphaStep = 0;
    // The band writers' prepared runs; kept for their capacity.
    std::vector<VLbandRun> mvectorBandRuns;
};
