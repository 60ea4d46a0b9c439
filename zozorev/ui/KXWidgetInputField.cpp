// The input field over the engine's renderer, compiled once here.
#include "zozorev/ui/KXWidgetInputField.h"

template class KXWidgetInputField<KXUIRendererInputField>;
