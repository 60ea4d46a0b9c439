// The playable characters' portrait panels along the bottom of the screen. The bar holds the
// panels in priority order (a higher priority further left) and shows at most five of them in five
// slots; with six or more, the game's arrow buttons rotate them through the slots. Additions and
// removals are queued and carried out together, with the layout, by Update once per frame, so
// that the panels and the window manager's stack change at one point of the frame. The bar owns
// no panel: it only adds their windows to the game's window manager and removes them.
#pragma once

#include <cstdint>
#include <vector>

class KXUI;
class VLElementActorPC;
class VLPCDescription;
class VLPCInterface;
class VLWidgetPortrait;

class VLPortraitBar {
public:
    explicit VLPortraitBar(KXUI* ui) : mpUI(ui) {}

    // Queue an addition or a removal; each cancels the opposite request still queued for that
    // panel, and the panel's displayed flag tells at once what it will be.
    void AddPortrait(VLWidgetPortrait* panel);
    void RemovePortrait(VLWidgetPortrait* panel);
    // Queues the removal of every panel in the bar; pending additions stay.
    void RemoveAllPortraits();
    // Empties the bar at once.
    void Reset();
    // Carries out the queues, then lays the bar out; or only the rotation waiting.
    void Update();
    void MakeAllRemovals();
    void MakeAllAdditions();
    void MakePlacement();
    // Rotate by one slot, with six panels or more.
    void ShiftPortraitsToLeft();
    void ShiftPortraitsToRight();
    // The shown panels to their slots again (a change of resolution).
    void Resize();
    // Opens the panels that are not burnt and whose characters are selectable, or closes them all.
    void SetAllPortraitOpened(bool open);
    void SetPortraitOpened(const VLPCInterface* character, bool open);
    // Collapses a quick-action slot in every shown panel.
    void DoTetrisQA(uint32_t slot);
    void UpdateBlinkings();
    // The character's panel, a waiting addition first; null when none.
    VLWidgetPortrait* FindPortrait(const VLPCInterface* character) const;
    // The panel in the bar whose character was built from the description.
    VLWidgetPortrait* FindPortrait(const VLPCDescription* description) const;
    int32_t GetPortraitIndex(const VLWidgetPortrait* panel) const;
    uint32_t GetPortraitNumber() const { return static_cast<uint32_t>(mPortraits.size()); }
    VLWidgetPortrait* GetPortrait(uint32_t index) const { return index < mPortraits.size() ? mPortraits[index] : nullptr; }
    uint32_t GetShift() const { return mulShift; }

private:
    std::vector<VLWidgetPortrait*> mPortraits;
    std::vector<VLWidgetPortrait*> mAdditions;
    std::vector<VLWidgetPortrait*> mRemovals;
    KXUI* mpUI;
    uint32_t mulShift = 0;
    bool mbShiftPending = false;
};

// True when a's character's priority is at least b's.
bool AreOrderedByPriority(VLWidgetPortrait* a, VLWidgetPortrait* b);
