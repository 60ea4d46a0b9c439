// A scroll: a parchment of the mission that may stay hidden until a civilian reveals it, that a
// playable character picks up, and whose own script decides what taking it means. On the
// easiest difficulty a scroll the level does not place there turns into an amulet when it is
// revealed. Calls into scroll scripts never nest: one scroll at a time is the executing one.
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IScrollScript.h"

class VLElementScroll : public VLElementObject, public IScrollScript, public VMCoreCustom {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementScroll";

    static constexpr uint32_t kElementCode = 11;
    static constexpr VLobjectType kType = VLobjectType(12);

    // 0 hidden, 1 shown, 2 taken (or replaced by an amulet), 3 being taken.
    enum Status : uint32_t {};

    // A copy of the parchment master (its absence is fatal), entered in aAllScrolls.
    VLElementScroll();
    // Leaves aAllScrolls.
    ~VLElementScroll() override;

    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;
    // Drawn as an object in status 1 and 3 only.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // While active: the script's Hourglass every 25th frame, then one frame further. Always true.
    bool Hourglass() override;
    // The mission record: x, y (u16), facing (u32), reserved (u32), projection area, sector,
    // layer (u16), presence at the three difficulties, alternative look, shown from the start
    // (bytes), the script reference. A truncated record is fatal.
    void InitializeFromMissionStream(KXFile& file) override;
    // Tag "VLElementScroll", status, script ticks, the script's members (stream version above 7,
    // scripts on and bound), then the object's part.
    bool Serialize(KXFile& file) override;
    float GetRadius() const override { return 0.0f; }

    // Active when it is to become an amulet, else when present at the difficulty; animation 191
    // with the alternative look, else 190.
    void InitializeStatus();
    // Difficulty 0 and not present there.
    bool IsToBeReplacedByAmulet() const;
    // Active and hidden.
    bool IsRevealable() const;
    // A revealable scroll shows (the result is the scroll) or gives way to a visible clover (the
    // result is the bonus, registered with the engine); otherwise nothing and null. Without an
    // engine to own the clover, a scroll that would give way to one stays hidden.
    VLElement* Reveal();
    // Status 3 and the pick-up animation; the script's IsTaken decides: true gives status 2.
    bool IsTaken(VLPCInterface* pc);
    Status GetStatus() const { return mStatus; }
    // Stores the status; status 3 starts the pick-up animation; the minimap dot follows.
    void SetStatus(Status status);
    // Dot 1 in status 1 and 3, else 0.
    void UpdateMinimapDot();
    // Runs the script's Initialize (when bound), then starts the row at a random frame.
    void Initialize();
    static void InitializeAllScrolls();

    // The scroll whose script runs; a second one at the same time is fatal.
    static void SetScrollExecutingScript(VLElementScroll* scroll);
    static void ResetScrollExecutingScript() { pScrollExecutingScript = nullptr; }
    static VLElementScroll* GetScrollExecutingScript() { return pScrollExecutingScript; }

    // For Toolbox::InitializeScriptFromStream.
    void AttachScriptInterface() { SetScript(this); }

    // A scroll, to be read from a save game (its save part follows).
    static VLElementScroll* MakeForMasterCode(uint16_t masterCode);

    Status mStatus = Status(0);
    uint32_t mulScriptTicks = 0;
    bool mabPresentAtDifficulty[3] = {false, false, false};
    bool mbAlternativeLook = false;

    // Every scroll, in construction order.
    inline static std::vector<VLElementScroll*> aAllScrolls;
    // Test seam: forgets every scroll and the executing one.
    static void ResetStatics() {
        aAllScrolls.clear();
        pScrollExecutingScript = nullptr;
    }

private:
    // The script is bound and the mission scripts run.
    bool ScriptRuns() const;
    // Runs `call` as the executing scroll.
    template <typename Body>
    auto RunScript(Body body);

    inline static VLElementScroll* pScrollExecutingScript = nullptr;
};
