// A playable character's portrait on the overlay, as the world uses it. A character reaches its
// own through VLPCInterface::GetPortrait.
#pragma once

#include <cstdint>

class KXFile;
class VLMessagePC;
class VLPCInterface;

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

    // Set up by the character (the messages stay the character's): the resources of the scroll
    // (three), the visage, the amulet, the guard and the trumpet; an action button of a slot with
    // its resource, the messages of selecting it, of unselecting it (may be null), of selecting no
    // action, of dropping one and five pieces, and its tooltip text; two action buttons in place
    // of three; a quick-action button of a slot with its two resources and the messages of
    // blinking, starting and aborting it.
    virtual void SetScrollResource(uint32_t first, uint32_t second, uint32_t third) = 0;
    virtual void SetVisageResource(uint32_t resource) = 0;
    virtual void SetAmuletResource(uint32_t resource) = 0;
    virtual void SetGuardResource(uint32_t resource) = 0;
    virtual void SetTrumpetResource(uint32_t resource) = 0;
    virtual void SetParametersForAction(uint16_t slot, uint32_t resource, VLMessagePC* select, VLMessagePC* unselect,
                                        VLMessagePC* noAction, VLMessagePC* dropOne, VLMessagePC* dropFive,
                                        uint32_t tooltip) = 0;
    virtual void SetTwoButtonsMode() = 0;
    virtual void SetQuickActionResource(uint16_t slot, uint32_t first, uint32_t second, VLMessagePC* blink,
                                        VLMessagePC* start, VLMessagePC* abort) = 0;
    // The ammunition count shown on the action button of a slot.
    virtual void SetAmmoCount(uint16_t slot, uint16_t count) = 0;
    // On the overlay's portrait bar (the game object's AddPortrait and RemovePortrait set it).
    virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
    // The button calling a reinforcement (the character died).
    virtual void EnableTrumpet() = 0;

    // Makes the portrait of a character (the overlay's widget class registers its maker; without
    // one there is no portrait).
    using Maker = VLPortraitInterface* (*)(uint16_t id, VLPCInterface* pc);
    inline static Maker mpMaker = nullptr;
    static VLPortraitInterface* Make(uint16_t id, VLPCInterface* pc) {
        return mpMaker != nullptr ? mpMaker(id, pc) : nullptr;
    }
    static void ResetMaker() { mpMaker = nullptr; }
};
