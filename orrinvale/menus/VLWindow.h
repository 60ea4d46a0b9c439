// A window that remembers the widgets added to it, so that their pictures can be let go together:
// the base of the menu windows and of a few panels of the mission's overlay. The widgets stay the
// derived windows' members; the window never deletes them.
#pragma once

#include <vector>

#include "zozorev/ui/KXFrameWnd.h"

class VLWindow : public KXFrameWnd {
public:
    // Adds the widget to the frame; remembers it when the frame took it.
    bool AddWidget(KXWidget* widget) override;
    // Removes the widget from the frame and lets its pictures go (false, nothing changed, for a
    // widget the frame lacks). Null: every remembered widget's pictures go, and the frame is
    // emptied.
    bool DeleteWidget(KXWidget* widget) override;
    // The widget's resource lets its surfaces go; they are loaded again when next needed.
    static void DismissWidgetResource(KXWidget* widget);

    const std::vector<KXWidget*>& GetOwnedWidgets() const { return mvecWidgets; }

private:
    std::vector<KXWidget*> mvecWidgets;
};
