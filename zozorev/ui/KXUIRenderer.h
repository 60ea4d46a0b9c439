// The base of the widget renderers: it draws one state picture of a widget resource (chosen by a
// KXResourceWidgetID) into its box on the target surface, and remembers per screen page what it
// last drew, so that the refresh loop redraws only what changed.
//
// The widget templates hold their renderer by value and call its functions directly, not through
// virtual slots: a renderer type R used as a widget's template argument provides
//
//     bool     Render(KXResourceWidgetID state);            draws the state; records what it drew
//     uint32_t GetWillBeRendered(KXResourceWidgetID state); the surface Render would draw now, 0
//                                                           for nothing, -1 to ask for erase and redraw
//     bool     IsRealPoint(const KXGeoPoint2D& point) const; the pixel-exact hit test
//     bool     SetResource(int32_t id);
//
// besides what it inherits from this class. A derived renderer replaces any of them by declaring
// a function of the same signature; the widget over it then calls that one.
//
// Pages: the refresh pass's frame number, set through SetFrame, picks one of the two last-surface
// slots by its parity.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/KXResourceWidgetID.h"

class KXDrawManager;
class KXGeoPoint2D;
class KXGeoVector2D;
class KXResourceManager;

class KXUIRenderer {
public:
    static constexpr int32_t kNoResource = -1;
    // A last surface no real handle equals: the next probe asks for an erase and a redraw.
    static constexpr uint32_t kRedrawAll = 0xFFFFFFFF;
    // The source of the renderers' reports.
    static constexpr const char* kSource = "zozorev/KXUIRenderer";

    KXUIRenderer();
    virtual ~KXUIRenderer() = default;
    KXUIRenderer(const KXUIRenderer&) = default;
    KXUIRenderer& operator=(const KXUIRenderer&) = default;

    // Draws through the current draw manager into that surface.
    virtual void AttachHardware(uint32_t surface);
    // Both forms size a box without width from the resource.
    virtual void SetPosition(const KXGeoBoundingBox2D& box);
    virtual void SetPosition(const KXGeoPoint2D& point);

    // Records the resource; sizes the box from it when the box has no width or another width.
    // False when the box is unset (the resource is recorded all the same) or the size cannot be
    // read.
    bool SetResource(int32_t id);
    bool Render(KXResourceWidgetID) { return false; }
    uint32_t GetWillBeRendered(KXResourceWidgetID state);
    void DismissResource();
    // The point is relative to the box's top-left corner. A hit is a pixel of the picture that is
    // not its colour key; a point outside the picture is no hit.
    bool IsRealPoint(const KXGeoPoint2D& point) const;

    KXGeoBoundingBox2D& GetPosition() { return mboxPosition; }
    const KXGeoBoundingBox2D& GetPosition() const { return mboxPosition; }
    int32_t GetResource() const { return mlResource; }
    KXResourceWidgetID GetLastState() const { return mLastState; }
    void SetFlags(uint32_t flags) { mulFlags = flags; }
    uint32_t GetFlags() const { return mulFlags; }
    void SetText(const std::wstring& text) { mstrText = text; }
    const std::wstring& GetText() const { return mstrText; }

    // The refresh pass; its parity picks the page.
    void SetFrame(uint32_t frame) { mulFrame = frame; }
    uint32_t GetPage() const { return mulFrame & 1; }
    uint32_t GetLastSurface() const { return mulLastSurface[GetPage()]; }
    uint32_t GetLastSurface(uint32_t page) const { return mulLastSurface[page & 1]; }
    // Both pages forget what they show.
    void ForgetDrawn() { mulLastSurface[0] = mulLastSurface[1] = kRedrawAll; }

protected:
    // The state's picture of the resource: false, with handle 0, when the resource is none, the
    // state lies beyond its pictures or the resource cannot be had; handle 0 for a state without
    // picture.
    bool GetStatePicture(int32_t resource, KXResourceWidgetID state, uint32_t& handle) const;
    // The common start of drawing a state picture: records the state and, on this page, the
    // picture. False after the report when the state has none in the resource (beyond its
    // pictures); false without report for the state 255. Handle 0 when nothing is to be drawn.
    bool TakeStatePicture(KXResourceWidgetID state, uint32_t& handle);
    // The resource's size (the largest picture); false after the report when it has none.
    bool GetResourceSize(KXGeoVector2D& size) const;
    // Bottom-right = top-left + the resource's size; false after the report when it has none.
    bool SizeFromResource();
    float GetBoxWidth() const { return mboxPosition.GetBottomRight().x - mboxPosition.GetTopLeft().x; }

    KXResourceManager* mpResourceManager;
    KXGeoBoundingBox2D mboxPosition;
    KXDrawManager* mpDrawManager = nullptr;
    uint32_t mulSurface = 0;
    uint32_t mulFlags = 0;
    std::wstring mstrText;
    int32_t mlResource = kNoResource;
    KXResourceWidgetID mLastState = KXResourceWidgetID(0);
    uint32_t mulLastSurface[2] = {0, 0};
    uint32_t mulFrame = 0;
};
