// The game's widget templates over the renderers the game uses them with, compiled once here.
#include "orrinvale/menus/VLWidgetBlinkButton.h"
#include "orrinvale/menus/VLWidgetButton.h"
#include "orrinvale/menus/VLWidgetFallingButton.h"
#include "orrinvale/menus/VLWidgetKeyConfigListBox.h"
#include "orrinvale/menus/VLWidgetListBox.h"
#include "orrinvale/menus/VLWidgetNoisyButton.h"
#include "orrinvale/menus/VLWidgetPicture.h"
#include "orrinvale/menus/VLWidgetRadioButton.h"
#include "orrinvale/menus/VLWidgetRadioButtonEx.h"
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"

// These definitions are the counterpart of the extern template declarations in the headers, which
// stop other units from instantiating the same classes. A declaration left without its definition
// here leads to unresolved symbols at link time.
template class VLWidgetButton<VLUIRendererShifting>;
template class VLWidgetButton<VLUIRendererShiftingTitbit>;
template class VLWidgetButton<VLUIRendererCustom>;
template class VLWidgetButton<KXUIRendererBitmap>;
// The falling buttons derive from the two shifting instances above, yet instantiating a derived
// class explicitly does not do so for its base, so both levels are listed.
template class VLWidgetFallingButton<VLUIRendererShifting>;
template class VLWidgetFallingButton<VLUIRendererShiftingTitbit>;
template class VLWidgetNoisyButton<KXUIRendererShadow>;
template class VLWidgetBlinkButton<KXUIRendererBitmap>;
template class VLWidgetRadioButton<KXUIRendererBitmap>;
template class VLWidgetRadioButtonEx<KXUIRendererShadow>;
template class VLWidgetListBox<KXUIRendererListbox, uint32_t>;
template class VLWidgetPicture<VLUIRendererPicture>;
// The engine's base list is listed too, because its header declares both levels extern.
template class KXWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring>;
template class VLWidgetListBox<VLUIRendererKeyConfigListBox, std::wstring>;
template class KXWidgetLabel<VLUIRendererPopupScrollText>;
