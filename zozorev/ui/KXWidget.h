// The base of every widget: what the windows (KXFrameWnd) and the window manager (KXUI) see of a
// button, a picture, a label, a slider, a list box or an input field. It holds what all widgets
// share and the widget's one event record and one refresh record, which its ProcessInput and
// ProbeRefresh fill and return (nothing is allocated per loop).
//
// Every concrete widget is a template over a renderer (KXWidgetRendered and its descendants).
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/ui/KXUIEvent.h"
#include "zozorev/ui/KXUIRefresh.h"

class KXGeoPoint2D;
struct KXUIInput;

class KXWidget {
public:
    KXWidget() = default;
    virtual ~KXWidget() = default;

    // Draws into that surface from now on.
    virtual void AttachToDisplay(uint32_t surface) = 0;
    // Lets the resource manager free the widget's pictures.
    virtual void DismissResource() = 0;
    // Draws the widget in its current state; whether something was drawn.
    virtual bool Refresh() = 0;
    // Forgets what was drawn on both pages, so that the next probes ask for a full redraw.
    virtual void Restore() = 0;
    // What this refresh pass must do with the widget; `frame` picks the page by its parity. Null
    // for nothing.
    virtual KXUIRefresh* ProbeRefresh(uint32_t frame) = 0;
    // The widget's event of this loop, or null.
    virtual KXUIEvent* ProcessInput(const KXUIInput& input) = 0;
    // Moves the box so that its top-left corner is the point, keeping its size.
    virtual void SetPosition(const KXGeoPoint2D& point);
    virtual void SetPosition(const KXGeoBoundingBox2D& box);

    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags);

    const KXGeoBoundingBox2D& GetPosition() const { return mboxPosition; }
    const std::wstring& GetName() const { return mstrName; }
    uint32_t GetFlags() const { return mulFlags; }
    uint32_t GetInputState() const { return mulInputState; }
    bool IsCreated() const { return mbCreated; }
    // The event record as the last loop left it; its code is also the widget's memory of its
    // last event.
    const KXUIEvent& GetEvent() const { return meventRecord; }
    // Leaves the widget as its own input loop leaves a press held from outside: the input state
    // and the code kept in its event record.
    void HoldPress(uint32_t state, KXUIMsg msg) {
        mulInputState = state;
        meventRecord.mMsg = msg;
    }

    // Settings the owner writes directly.
    bool mbEnabled = true;       // takes input and shows its normal pictures; 0 hides pictures and labels
    bool mbFocusOnHover = true;  // buttons report focus and show their hover pictures under the mouse
    bool mbIdleVisible = true;   // an idle button draws its normal picture
    bool mbTooltip = false;      // the window manager shows mstrTooltipText after the mouse rests here
    uint16_t muwHotKey = 0;      // a key of the UI keyboard that acts as a click; 0 for none
    std::wstring mstrTooltipText;

protected:
    // Fills the event record as a lone event of this widget and returns it.
    KXUIEvent* Report(KXUIMsg msg, uint32_t param = 0) { return meventRecord.Set(msg, this, param); }
    // Select, or reselect when the record still holds a selection (2 or 7) from the last loop.
    KXUIMsg SelectOrReselect() const {
        const KXUIMsg last = meventRecord.mMsg;
        return last == KXUIMsgSelect || last == KXUIMsgReselect ? KXUIMsgReselect : KXUIMsgSelect;
    }

    bool mbCreated = false;
    uint32_t mulFlags = 0;
    std::wstring mstrName;
    KXGeoBoundingBox2D mboxPosition;
    KXUIEvent meventRecord;
    KXUIRefresh mrefreshRecord;
    uint32_t mulInputState = 0;
};
