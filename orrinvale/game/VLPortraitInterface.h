// A playable character's portrait on the overlay, as the world uses it. A character reaches its
// own through VLPCInterface::GetPortrait.
#pragma once

#include <cstdint>

class KXFile;

class VLPortraitInterface {
public:
    virtual ~VLPortraitInterface() = default;

    // Makes the guard widget blink.
    virtual void BlinkGuard() = 0;
    // Whether the action button of that id is enabled.
    virtual bool IsActionWidgetEnabled(uint16_t id) const = 0;
    // The life bar: the life points out of the most.
    virtual void SetLifeLevel(uint16_t life, uint16_t most) = 0;
    // The action button of a slot (0 to 2), and all of them (enabling re-checks each one).
    virtual void DisableActionWidget(uint16_t slot) = 0;
    virtual void EnableActionWidget(uint16_t slot) = 0;
    virtual void DisableAllActionWidgets() = 0;
    virtual void EnableAllActionWidgets() = 0;
    virtual void SelectActionWidget(uint16_t slot) = 0;
    virtual void UnselectAllActionWidgets() = 0;
    // The portrait of a character who died.
    virtual void Burn() = 0;
    // Its part of the character's save stream.
    virtual bool Serialize(KXFile& file) = 0;
    // The button calling a reinforcement (the character died).
    virtual void EnableTrumpet() = 0;
};
