// The mouse on the map: the mouse-event bookkeeping.
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"

void VLEngine::IgnoreMouseEvent(bool click, bool drag, bool doubleClick) {
    if (click) {
        mbIgnoreClick = true;
        if (mpMessenger != nullptr) {
            mpMessenger->SetSkipNextClick(true);
        }
    }
    if (drag) {
        mbIgnoreDrag = true;
    }
    mbDoubleClickIsClick = doubleClick;
    if ((click || doubleClick) && mpMessenger != nullptr) {
        mpMessenger->Commit();
    }
}

void VLEngine::AcceptMouseEvent(bool click, bool drag) {
    if (click) {
        mbIgnoreClick = false;
        if (mpMessenger != nullptr) {
            mpMessenger->SetSkipNextClick(false);
        }
    }
    if (drag) {
        mbIgnoreDrag = false;
    }
}
