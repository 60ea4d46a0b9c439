/*
 * Keeps a list beside the frame's own, changed only after the frame accepts an addition or a
 * single removal, so the two agree.
 */
#include "orrinvale/menus/VLWindow.h"

#include <algorithm>

#include "zozorev/ui/KXWidget.h"

bool VLWindow::AddWidget(KXWidget* widget) {
    if (!KXFrameWnd::AddWidget(widget)) return false;
    mvecWidgets.push_back(widget);
    return true;
}

bool VLWindow::DeleteWidget(KXWidget* widget) {
    if (widget == nullptr) {
        // The resources are dismissed before the list is cleared, since the list is what tells
        // which widgets to visit.
        for (KXWidget* owned : mvecWidgets) DismissWidgetResource(owned);
        mvecWidgets.clear();
        return KXFrameWnd::DeleteWidget(nullptr);
    }
    if (!KXFrameWnd::DeleteWidget(widget)) return false;
    DismissWidgetResource(widget);
    const auto found = std::find(mvecWidgets.begin(), mvecWidgets.end(), widget);
    if (found != mvecWidgets.end()) mvecWidgets.erase(found);
    return true;
}

void VLWindow::DismissWidgetResource(KXWidget* widget) { widget->DismissResource(); }
