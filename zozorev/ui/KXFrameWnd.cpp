/*
 * Passes the calls of each loop on to a window's widgets and joins the records they return into
 * linked chains. Input, refresh and restore go through ForEachIncluded and stop at once when the
 * window is disabled. Attaching and moving go over the whole array instead, so that an excluded
 * widget is on the right surface and in the right place when it is included again.
 */
#include "zozorev/ui/KXFrameWnd.h"

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIEventChain.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIRefresh.h"
#include "zozorev/ui/KXWidget.h"

KXFrameWnd::KXFrameWnd() : mpResourceManager(KXResourceManager::mpResourceManager) {}

bool KXFrameWnd::Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) {
    meventWindow.Set(KXUIMsgWindow, this);
    mboxPosition = box;
    mulFlags = flags;
    mstrName = name;
    mbInput = true;
    mlistExcluded.Destroy();
    return true;
}

void KXFrameWnd::AttachToDisplay(uint32_t surface) {
    // A draw manager that is not null also tells AddWidget that the window has a surface, so
    // widgets added later are attached at once.
    mpDrawManager = KXDrawManager::mpDrawManager;
    mulSurface = surface;
    for (int32_t i = 0; i < marrayWidgets.GetSize(); ++i) marrayWidgets[i]->AttachToDisplay(surface);
}

KXUIEvent* KXFrameWnd::ProcessInput(const KXUIInput& input) {
    if (!mbEnabled || !mbInput) return nullptr;
    KXUIEventChain chain;
    if (mboxPosition.IsInside(input.mpointPosition)) {
        // The same event record is used on every call, so a link left from the last chain must be
        // cut before it is appended again.
        meventWindow.mpNext = nullptr;
        chain.Append(&meventWindow);
    }
    ForEachIncluded([&](KXWidget* widget) { chain.Append(widget->ProcessInput(input)); });
    return chain.GetFirst();
}

bool KXFrameWnd::ShowsWidgetAt(const KXGeoPoint2D& point) {
    bool shown = false;
    ForEachIncluded([&](KXWidget* widget) {
        shown = shown || (widget->mbEnabled && widget->GetPosition().IsBoxed(point));
    });
    return shown;
}

KXUIRefresh* KXFrameWnd::ProbeRefresh(uint32_t frame) {
    if (!mbEnabled) return nullptr;
    KXUIRefresh* first = nullptr;
    KXUIRefresh* last = nullptr;
    ForEachIncluded([&](KXWidget* widget) {
        KXUIRefresh* record = widget->ProbeRefresh(frame);
        if (record == nullptr) return;
        (last != nullptr ? last->mpNext : first) = record;
        last = record;
    });
    return first;
}

void KXFrameWnd::Refresh() {
    if (mbEnabled) ForEachIncluded([](KXWidget* widget) { widget->Refresh(); });
}

void KXFrameWnd::Restore() {
    if (mbEnabled) ForEachIncluded([](KXWidget* widget) { widget->Restore(); });
}

void KXFrameWnd::Restore(KXGeoBoundingBox2D& box) {
    if (!mbEnabled) return;
    ForEachIncluded([&](KXWidget* widget) {
        // A widget box that holds the box meets it too.
        if (!widget->GetPosition().IsIntersecting(box)) return;
        widget->Restore();
        widget->Refresh();
    });
}

void KXFrameWnd::SetPosition(const KXGeoBoundingBox2D& box) {
    // Taken before mboxPosition changes. A corner going from (10, 10) to (30, 15) moves each
    // widget by (20, 5); a new size alone moves none.
    const KXGeoVector2D offset(mboxPosition.GetTopLeft(), box.GetTopLeft());
    for (int32_t i = 0; i < marrayWidgets.GetSize(); ++i)
        marrayWidgets[i]->SetPosition(marrayWidgets[i]->GetPosition() + offset);
    mboxPosition = box;
}

void KXFrameWnd::SetPosition(const KXGeoPoint2D& point) {
    SetPosition(mboxPosition + KXGeoVector2D(mboxPosition.GetTopLeft(), point));
}

bool KXFrameWnd::AddWidget(KXWidget* widget) {
    marrayWidgets.InsertLast(widget);
    if (mpDrawManager != nullptr) widget->AttachToDisplay(mulSurface);
    // A widget at (5, 5) in a window at (100, 50) lands at (105, 55). Adding it again would add
    // the origin a second time.
    widget->SetPosition(GetOrigin() + KXGeoVector2D(widget->GetPosition().GetTopLeft()));
    return true;
}

bool KXFrameWnd::DeleteWidget(KXWidget* widget) {
    if (widget == nullptr) {
        marrayWidgets.Destroy();
        return true;
    }
    const int32_t index = marrayWidgets.Find(widget, true);
    if (index < 0) return false;
    const int32_t last = marrayWidgets.GetSize() - 1;
    // Removing B from A, B, C, D leaves A, D, C, so the order in which widgets are called changes
    // too.
    marrayWidgets[index] = marrayWidgets[last];
    marrayWidgets.Delete(last);
    return true;
}

bool KXFrameWnd::ExcludeWidget(KXWidget* widget) {
    // Refusing a widget already excluded keeps it in the list once, so a single IncludeWidget
    // brings it back.
    if (marrayWidgets.Find(widget, true) < 0 || IsExcluded(widget)) return false;
    mlistExcluded.InsertFirst(widget);
    return true;
}

bool KXFrameWnd::IncludeWidget(KXWidget* widget) {
    const int32_t index = mlistExcluded.Find(widget, true);
    if (index < 0) return false;
    mlistExcluded.Delete(index);
    return true;
}

bool KXFrameWnd::IsExcluded(KXWidget* widget) {
    return mlistExcluded.Find(widget, true) >= 0;
}
