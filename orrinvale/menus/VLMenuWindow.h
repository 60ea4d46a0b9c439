// A window of a menu screen (VLMenuScreen): it shows and closes itself through its screen, takes
// its fonts from it, receives the interface events of its layer (HandleEvent) and a call before
// each refresh (HandlePreRefresh), and lays its widgets out in columns and rows.
//
// Its life brackets a change of the screen's background: the constructor can save the background
// and make what the screen shows now the background behind the window (a frozen image), and can
// paint the window's picture, centred, into the background; Dispose puts the saved background
// back and lets the picture go.
//
// The menus follow one pattern: the caller makes the screen and the window on its stack, calls
// the window's Create, then Show(true, true), which returns once a handler of the window has
// stored its result and called Close; the caller reads the result, and window and screen go in
// reverse order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/menus/VLWindow.h"

class KXFont;
class VLMenuScreen;

class VLMenuWindow : public VLWindow {
public:
    // No saved background: all bits set.
    static constexpr uint32_t kNoSurface = 0xFFFFFFFF;

    // With `bSaveBackground`, the screen's background is saved, and the screen as it is now
    // becomes the background behind the window.
    VLMenuWindow(VLMenuWindow* parent, VLMenuScreen* screen, bool bSaveBackground);
    // The background is saved; with `bSnapshot` the screen as it is now becomes the background;
    // then the picture is painted into the background, centred on the screen, its key colour left
    // out.
    VLMenuWindow(VLMenuWindow* parent, VLMenuScreen* screen, int32_t picture, bool bSnapshot);
    // Dispose.
    ~VLMenuWindow() override;

    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) override;
    // Shows the window on its screen; a modal show returns once the window's layer is gone. A
    // window closed before it was shown is not shown: the call returns at once.
    void Show(bool bModal, bool bCentre);
    // Closes the window through its screen; before the window is shown, marks it so that Show
    // returns at once.
    void Close();
    // Lets the picture go and puts the saved background back; a second call does nothing.
    void Dispose();
    // Deletes the saved background without putting it back.
    void ForgetSaveSurface();
    KXFont* GetFont(const std::string& name);

    // The interface events of the window's layer, one record at a time; what it answers is
    // ignored by the screen.
    virtual uint32_t HandleEvent(KXUIEvent* event);
    // Called before each refresh of the screen while the window's layer is the top one.
    virtual void HandlePreRefresh() {}

    // Layouts of the widgets' current boxes, widths and heights truncated to whole pixels:
    // a column in the window's bottom-right corner, its last widget on the bottom edge;
    void AlignBottomRight(const std::vector<KXWidget*>& widgets, uint32_t spacing);
    // a column in the top-right corner (narrower widgets of both stand flush with the right edge);
    void AlignTopRight(const std::vector<KXWidget*>& widgets, uint32_t spacing);
    // a column centred on the first widget's column, from the first widget down;
    void AlignOnFirstWidget(const std::vector<KXWidget*>& widgets, uint32_t spacing);
    // a row centred in the window's width (measured from x 0), on the first widget's line.
    void CenterHorizontally(const std::vector<KXWidget*>& widgets, uint32_t spacing);

    VLMenuScreen* GetMenuScreen() const { return mpMenuScreen; }
    VLMenuWindow* GetParent() const { return mpParent; }
    uint32_t GetSavedBackground() const { return mulSavedBackground; }
    bool IsPictureShown() const { return mbPictureShown; }

protected:
    VLMenuScreen* mpMenuScreen;
    VLMenuWindow* mpParent;
    int32_t mlPicture = 0;
    uint32_t mulSavedBackground = kNoSurface;
    bool mbPictureShown = false;

private:
    // A screen-sized copy of the screen's background.
    uint32_t SaveBackground() const;
    // The column of both right-hand layouts, from the top-left corner of its first widget.
    void AlignColumnRight(const std::vector<KXWidget*>& widgets, uint32_t spacing, float top);

    // Closed before being shown.
    bool mbClosedEarly = false;
};
