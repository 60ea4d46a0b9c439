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
