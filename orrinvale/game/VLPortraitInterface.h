// A playable character's portrait on the overlay, as the world uses it. A character reaches its
// own through VLPCInterface::GetPortrait.
#pragma once

#include <cstdint>

class VLPortraitInterface {
public:
    virtual ~VLPortraitInterface() = default;

    // Makes the guard widget blink.
    virtual void BlinkGuard() = 0;
    // Whether the action button of that id is enabled.
    virtual bool IsActionWidgetEnabled(uint16_t id) const = 0;
};
