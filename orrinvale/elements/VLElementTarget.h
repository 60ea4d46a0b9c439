// A script target: a piece of interactive scenery of the mission that the playable characters
// act on (by hand, a lever, searching, healing, money, an apple, an arrow, a stone, a sword, or
// by listening at it). It is a scenery animation that says which character may act on it and
// how (its action filter), gives the mouse cursor and the quick-action marker for that, walks a
// clicked character to it, and runs the matching handler of its own mission script when the
// character's interaction reaches it as a command.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IElementTargetScript.h"
#include "zozorev/core/KXArray.h"

class VLPCInterface;
class VLSequenceElement;

class VLElementTarget : public VLElementFX, public IElementTargetScript, public VMCoreCustom {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementtarget";

    static constexpr uint32_t kElementCode = 9;
    static constexpr uint16_t kMasterCode = 0x0800;

    // Bits of the action filter.
    static constexpr uint32_t kBow = 0x001;
    static constexpr uint32_t kTake = 0x002;
    static constexpr uint32_t kHandle = 0x004;
    static constexpr uint32_t kVIP = 0x008;
    static constexpr uint32_t kLever = 0x010;
    static constexpr uint32_t kStone = 0x020;
    static constexpr uint32_t kApple = 0x040;
    static constexpr uint32_t kHeal = 0x080;
    static constexpr uint32_t kMoney = 0x100;
    static constexpr uint32_t kListen = 0x200;
    static constexpr uint32_t kSearch = 0x400;

    // Master code 0x0800, facing 0, row 0 frame 0, always shown, outline colour 0 pure red.
    VLElementTarget();

    // What a character's click asks (0x406, 0x100 with contextual action 23, 0x010 with 9, 0x008
    // for a VIP), and what the other focus kinds ask (4, 7, 8, 9, 10; any other kind nothing).
    static uint32_t GetActionFilterFor(VLPCInterface* pc);
    static uint32_t GetActionFilterFor(VLfocus focus);
    uint32_t GetActionFilter() const { return mulActionFilter; }
    // The first bit of the filter that matches the character, through one table: the command
    // (0 none), the cursor (0 none), the quick-action marker (3 none).
    uint16_t GetCommand(VLPCInterface* pc) const;
    uint16_t GetMouseCursor(VLPCInterface* pc) const;
    uint16_t GetQATitbit(VLPCInterface* pc) const;
    // The 3-D position raised by half the height of the bounding box.
    KXGeoPoint3D GetCenter() const;

    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;
    VLChange* MouseFocus(VLPCInterface* pc) override;
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* pc) override;
    // Commands 147 to 155 run their handler, 164 to 166 play field 21's animation; the script
    // side's current object is this target meanwhile. Always true.
    bool Instruct(VLSequenceElement* element) override;
    // One frame further by the frame progression while active; always true.
    bool Hourglass() override;
    // The mission record (its 21 items); a truncated record is fatal.
    void InitializeFromMissionStream(KXFile& file) override;
    // Tag "VLElementTarget", animation, frame progression, the script's members, the linked
    // animations (version 31 on), then the scenery part.
    bool Serialize(KXFile& file) override;

    // A listening character: once, with the listen bit and the scripts on, the handler's answer.
    int32_t Heard(VLPCInterface* pc);

    // For Toolbox::InitializeScriptFromStream.
    void AttachScriptInterface() { SetScript(this); }

    // A target, to be read from a save game (its save part follows).
    static VLElementTarget* MakeForMasterCode(uint16_t masterCode);

    VLanimation mAnimation = VLanimation(3);
    VLframeProgression mFrameProgression = VLframeProgression(0);
    uint32_t mulActionFilter = 0;
    // Not owned.
    KXArray<VLElementFX*> marrayLinkedFX;

private:
    // The script is bound and the mission scripts run.
    bool ScriptRuns() const;
    // Runs the handler of the activation command with the acting element, this target being the
    // script side's current object; then ends the element.
    void Activate(VLSequenceElement* element, int32_t command);
    // The click while a quick action is recorded.
    void RecordApproach(VLPCInterface* pc, VLanimation animation, uint16_t command);
};
