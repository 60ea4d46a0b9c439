// The widget templates over the engine's renderers, compiled once here.
#include "zozorev/ui/KXUIRendererAlphaConstant.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"
#include "zozorev/ui/KXWidgetRadioButton.h"

// Explicit instantiation of a derived widget does not cover its base, so the base has its own line
// per renderer.
template class KXWidgetRendered<KXUIRendererBitmap>;
template class KXWidgetRendered<KXUIRendererShadow>;
template class KXWidgetRendered<KXUIRendererText>;
template class KXWidgetRendered<KXUIRendererAlphaConstant>;
template class KXWidgetPicture<KXUIRendererBitmap>;
template class KXWidgetPicture<KXUIRendererShadow>;
template class KXWidgetPicture<KXUIRendererAlphaConstant>;
template class KXWidgetMultiPicture<KXUIRendererBitmap>;
template class KXWidgetLabel<KXUIRendererText>;
// These lines pair with the extern template declarations in KXWidgetButton.h. A renderer declared
// there but not instantiated here can leave symbols unresolved at link time, so add or remove both
// together.
template class KXWidgetButton<KXUIRendererBitmap>;
template class KXWidgetButton<KXUIRendererShadow>;
template class KXWidgetToggleButton<KXUIRendererBitmap>;
template class KXWidgetRadioButton<KXUIRendererBitmap>;
