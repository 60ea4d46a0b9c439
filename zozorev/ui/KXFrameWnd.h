// The base of every window and menu: a named box on the screen holding widgets. The window
// manager calls it each loop; it forwards the calls to its widgets in order, leaving out those it
// has excluded, and heads its chain of events with one of its own (code 11) while the mouse is
// inside its box. The widgets are not owned: the game's windows own and delete theirs.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/ui/KXUIEvent.h"

class KXDrawManager;
class KXResourceManager;
class KXWidget;
struct KXUIInput;
struct KXUIRefresh;

class KXFrameWnd {
public:
    KXFrameWnd();
    virtual ~KXFrameWnd() = default;
    KXFrameWnd(const KXFrameWnd&) = delete;
    KXFrameWnd& operator=(const KXFrameWnd&) = delete;

    // Names and places the window, sets up its own event, turns input on and includes every widget.
    virtual bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags);
    // Draws on that surface from now on, and so do its widgets, excluded ones too.
    virtual void AttachToDisplay(uint32_t surface);
    // Its own event while the mouse is in its box, then its widgets' events; null for none, and
    // always null while it is disabled or its input is off.
    virtual KXUIEvent* ProcessInput(const KXUIInput& input);
    // Its widgets' refresh records linked in order; null while disabled.
    virtual KXUIRefresh* ProbeRefresh(uint32_t frame);
    virtual void Refresh();
    // Every widget forgets what it drew.
    virtual void Restore();
    // The widgets over the box forget what they drew and draw again.
    virtual void Restore(KXGeoBoundingBox2D& box);
    virtual KXGeoPoint2D GetOrigin() const { return mboxPosition.GetTopLeft(); }
    virtual KXGeoBoundingBox2D GetPosition() { return mboxPosition; }
    // Moves every widget, excluded ones too, by the move of the box's top-left corner.
    virtual void SetPosition(const KXGeoBoundingBox2D& box);
    // The box moved to the point, through the box form.
    virtual void SetPosition(const KXGeoPoint2D& point);
    // Appends the widget and places it: its box, relative to the window until now, becomes
    // absolute. A widget must be added to one window once: its one event record can stand only
    // once in a chain.
    virtual bool AddWidget(KXWidget* widget);
    // Null removes every widget. The last widget takes the place of the one removed.
    virtual bool DeleteWidget(KXWidget* widget);
    virtual bool ExcludeWidget(KXWidget* widget);
    virtual bool IncludeWidget(KXWidget* widget);
    virtual bool IsExcluded(KXWidget* widget);
    virtual bool IsEnabled() const { return mbEnabled; }
    virtual void SetEnable(bool bEnable) { mbEnabled = bEnable; }
    virtual bool HasTooltip() const { return mbTooltip; }

    const std::wstring& GetName() const { return mstrName; }
    // Whether a widget the window shows (included and enabled) covers the point.
    bool ShowsWidgetAt(const KXGeoPoint2D& point);
    int32_t GetWidgetCount() const { return marrayWidgets.GetSize(); }
    KXWidget* GetWidget(int32_t index) const { return marrayWidgets[index]; }

    bool mbInput = true;  // takes input; the menu host sets it with SetEnable
    bool mbTooltip = false;
    std::wstring mstrTooltipText;

protected:
    // Calls `visit(widget)` on every widget that is not excluded, in order.
    template <typename Visit>
    void ForEachIncluded(Visit visit) {
        for (int32_t i = 0; i < marrayWidgets.GetSize(); ++i)
            if (mlistExcluded.GetSize() == 0 || mlistExcluded.Find(marrayWidgets[i], true) < 0) visit(marrayWidgets[i]);
    }

    KXArray<KXWidget*> marrayWidgets;
    std::wstring mstrName;
    uint32_t mulFlags = 0;
    KXList<KXWidget*> mlistExcluded;
    bool mbEnabled = true;
    KXGeoBoundingBox2D mboxPosition;
    KXDrawManager* mpDrawManager = nullptr;
    uint32_t mulSurface = 0;
    KXResourceManager* mpResourceManager;
    KXUIEvent meventWindow;
};
