// The widget over a renderer type R (see KXUIRenderer.h for what R provides), from which every
// concrete widget descends. It binds the widget to its renderer, held by value, and turns the
// widget's state into refresh records: each widget kind maps its state to the picture it shows
// (TransformStateIntoID), and GenerateCode compares what the renderer would draw for it with what
// the current page already shows.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXResourceWidgetID.h"
#include "zozorev/ui/KXUIRenderer.h"
#include "zozorev/ui/KXUIRendererAlphaConstant.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidget.h"

template <typename R>
class KXWidgetRendered : public KXWidget {
public:
    // Binds the renderer: a resource of 0 means none (-1). A box without width takes the
    // resource's size at its top-left corner. True whatever the renderer answered.
    virtual bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags, int32_t resource) {
        if (resource == 0) resource = KXUIRenderer::kNoResource;
        KXWidget::Create(name, box, flags);
        mrenderer.SetPosition(box);
        mrenderer.SetResource(resource);
        mrenderer.SetFlags(flags);
        mrenderer.SetText(name);
        if (mboxPosition.GetBottomRight().x - mboxPosition.GetTopLeft().x == 0) mboxPosition = mrenderer.GetPosition();
        return true;
    }

    void AttachToDisplay(uint32_t surface) override { mrenderer.AttachHardware(surface); }
    void DismissResource() override { mrenderer.DismissResource(); }
    bool Refresh() override { return mrenderer.Render(TransformStateIntoID()); }
    void Restore() override { mrenderer.ForgetDrawn(); }

    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        mrenderer.SetFrame(frame);
        mrefreshRecord.mboxArea = mrenderer.GetPosition();
        mrefreshRecord.mulCode = GenerateCode(TransformStateIntoID());
        mrefreshRecord.mpNext = nullptr;
        mrefreshRecord.mpWidget = this;
        return &mrefreshRecord;
    }

    void SetPosition(const KXGeoPoint2D& point) override {
        KXWidget::SetPosition(point);
        mrenderer.SetPosition(point);
    }
    void SetPosition(const KXGeoBoundingBox2D& box) override {
        mrenderer.SetPosition(box);
        mboxPosition = mrenderer.GetPosition();
    }

    // The picture the current state shows; 255 for none.
    virtual KXResourceWidgetID TransformStateIntoID() { return KXResourceWidgetNone; }
    virtual void SetResource(int32_t id) {
        mrenderer.SetResource(id);
        mboxPosition = mrenderer.GetPosition();
    }
    virtual void SetText(const std::wstring& text) {
        mstrName = text;
        mrenderer.SetText(text);
    }
    // The refresh code of the state on the renderer's current page.
    virtual uint32_t GenerateCode(KXResourceWidgetID state) {
        const uint32_t last = mrenderer.GetLastSurface();
        const uint32_t now = state == KXResourceWidgetNone ? 0 : mrenderer.GetWillBeRendered(state);
        if (now == KXUIRenderer::kRedrawAll) return KXUIRefresh::kEraseRedraw;
        if (now == last) return KXUIRefresh::kUnchanged;
        return now == 0 ? KXUIRefresh::kErase : KXUIRefresh::kRedraw;
    }

    R& GetRenderer() { return mrenderer; }
    const R& GetRenderer() const { return mrenderer; }

protected:
    // The point lies in the box (half-open) on a drawn pixel of the picture.
    bool IsOverPicture(const KXGeoPoint2D& point) const {
        return mboxPosition.IsBoxed(point) && mrenderer.IsRealPoint(point - KXGeoVector2D(mboxPosition.GetTopLeft()));
    }

    R mrenderer;
};

// The instances over the engine's renderers are compiled once, in KXWidgetInstances.cpp.
extern template class KXWidgetRendered<KXUIRendererBitmap>;
extern template class KXWidgetRendered<KXUIRendererShadow>;
extern template class KXWidgetRendered<KXUIRendererText>;
extern template class KXWidgetRendered<KXUIRendererAlphaConstant>;
