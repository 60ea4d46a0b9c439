// The numbered values and small helpers that several of the game object's sources share.
#pragma once

#include <cstdint>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/ui/KXWidget.h"

namespace vlgame {

// The HUD frame's height.
constexpr float kHUDHeight = 80.0f;
// How far the wooden panels' bottom corners reach up from the screen's foot.
constexpr float kPanelsHeight = 165.0f;
// The top-left corner of the minimap's folded button, W - kMinimapLeft across and kMinimapTop
// down on a screen W wide: its right edge meets the zoom buttons' left edge (W - 26) and its top
// the hold button's foot (40), the demo's button being 70 x 45. Placed at (W - 83, 38), it would
// cover the zoom buttons' left edge, the "-" as far as its middle, and the hold button's foot.
constexpr float kMinimapLeft = 96.0f;
constexpr float kMinimapTop = 40.0f;
// The quick-action slots of a character.
constexpr uint16_t kQuickActionSlots = 3;
// Menu text of the "Continue" save's shown name.
constexpr uint32_t kContinueText = 246;
// The frames each picture of a mark's sprite row is shown.
constexpr uint16_t kWaitTime = 2;

inline void SetTooltip(KXWidget& widget, uint32_t text) {
    widget.mstrTooltipText = Toolbox::GetMenuText(text);
    widget.mbTooltip = true;
}

// Posts a PC message without a character.
inline void PostPC(VLsubTypePCMessage subType, uint32_t parameter = 0) {
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) {
        bus->ForwardMessage(VLMessagePC(subType, nullptr, parameter));
    }
}

}  // namespace vlgame
