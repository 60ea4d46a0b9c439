// The list box of numbered items over the engine's renderer, compiled once here.
#include "zozorev/ui/KXWidgetListBox.h"

template class KXWidgetListBox<KXUIRendererListbox, uint32_t>;
