// The index of a state picture inside a widget resource of the resource manager. Which widget
// state shows which index is the widget's choice; the resource kind only fixes how many there
// are. A distinct type, so that the state form of KXResourceManager::GetSurfaceForResource
// stays apart from its plain index form.
#pragma once

#include <cstdint>

enum KXResourceWidgetID : uint32_t {
    KXResourceWidgetNone = 255,  // nothing is drawn; every lookup of it fails
};
