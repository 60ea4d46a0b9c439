/*
 * Turns queued requests for portrait panels into an ordered list and a layout of slots.
 * AddPortrait and RemovePortrait touch only the queues and the panel's shown flag; Update then
 * takes out the removals, puts in and sorts the additions, and places the result. The shift is the
 * index of the panel in the first slot, and the rotation methods change it but leave the move to
 * the next Update.
 */
#include "orrinvale/menus/VLPortraitBar.h"

#include <algorithm>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "zozorev/ui/KXUI.h"

namespace {

constexpr uint32_t kSlots = VLWidgetPortrait::kSlots;

bool Contains(const std::vector<VLWidgetPortrait*>& list, const VLWidgetPortrait* panel) {
    return std::find(list.begin(), list.end(), panel) != list.end();
}

void Erase(std::vector<VLWidgetPortrait*>& list, const VLWidgetPortrait* panel) {
    list.erase(std::remove(list.begin(), list.end(), panel), list.end());
}

// A panel without a character or profile counts as 0, behind those with a positive priority.
uint16_t Priority(const VLWidgetPortrait* panel) {
    const VLPCInterface* pc = panel->GetPC();
    const VLCharacterProfile* profile = pc != nullptr ? pc->GetCharacterProfile() : nullptr;
    return profile != nullptr ? profile->muwPortraitPriority : 0;
}

}  // namespace

// Two equal panels give true both ways round, so this is no strict ordering such as std::sort
// requires.
bool AreOrderedByPriority(VLWidgetPortrait* a, VLWidgetPortrait* b) { return Priority(a) >= Priority(b); }

void VLPortraitBar::AddPortrait(VLWidgetPortrait* panel) {
    if (!Contains(mAdditions, panel)) {
        mAdditions.push_back(panel);
        panel->SetShown(true);
    }
    Erase(mRemovals, panel);
}

void VLPortraitBar::RemovePortrait(VLWidgetPortrait* panel) {
    if (!Contains(mRemovals, panel)) {
        mRemovals.push_back(panel);
        panel->SetShown(false);
    }
    Erase(mAdditions, panel);
}

void VLPortraitBar::RemoveAllPortraits() {
    const std::vector<VLWidgetPortrait*> panels = mPortraits;
    for (VLWidgetPortrait* panel : panels) RemovePortrait(panel);
}

void VLPortraitBar::Reset() {
    // The waiting additions go first, or the Update below would put them into the bar it is
    // emptying.
    mAdditions.clear();
    RemoveAllPortraits();
    Update();
    mbShiftPending = false;
    mulShift = 0;
}

void VLPortraitBar::Update() {
    if (!mAdditions.empty() || !mRemovals.empty()) {
        // MakePlacement relies on the final list, so it comes last; it also carries out a waiting
        // rotation, which is why the other branch is needed only when both queues are empty.
        MakeAllRemovals();
        MakeAllAdditions();
        MakePlacement();
    } else if (mbShiftPending) {
        MakePlacement();
    }
}

void VLPortraitBar::MakeAllRemovals() {
    for (VLWidgetPortrait* panel : mRemovals) {
        // A removal may be queued for a panel that never got into the bar, when it cancelled a
        // waiting addition. Such a panel has no window to take out.
        if (!Contains(mPortraits, panel)) continue;
        Erase(mPortraits, panel);
        if (mpUI != nullptr) mpUI->RemoveWindow(panel);
    }
    mRemovals.clear();
}

void VLPortraitBar::MakeAllAdditions() {
    for (VLWidgetPortrait* panel : mAdditions) {
        // A panel already in the bar can be queued again; it is neither listed nor given to the
        // window manager twice.
        if (GetPortraitIndex(panel) == -1) {
            mPortraits.push_back(panel);
            if (mpUI != nullptr) mpUI->AddWindow(panel);
        }
        // The minimap stays above the panels.
        if (mpUI != nullptr && VLMinimapInterface::mpInstance != nullptr)
            if (KXFrameWnd* minimap = VLMinimapInterface::mpInstance->GetWindow()) mpUI->MoveToFront(minimap);
    }
    // Bubble sort, highest priority first: panels of equal priority keep their order of entry.
    for (size_t last = mPortraits.size(); last > 1; --last) {
        bool swapped = false;
        for (size_t i = 1; i < last; ++i) {
            // The strict comparison is what keeps equals in order: priorities 2, 5, 2 become 5, 2,
            // 2 with the first 2 still ahead of the other.
            if (Priority(mPortraits[i - 1]) < Priority(mPortraits[i])) {
                std::swap(mPortraits[i - 1], mPortraits[i]);
                swapped = true;
            }
        }
        if (!swapped) break;
    }
    mAdditions.clear();
}

void VLPortraitBar::MakePlacement() {
    const uint32_t n = GetPortraitNumber();
    if (n <= kSlots) {
        for (uint32_t i = 0; i < n; ++i) {
            mPortraits[i]->Displace(static_cast<uint16_t>(i));
            mPortraits[i]->SetEnable(true);
        }
        mulShift = 0;
    } else {
        // Removals may have left the shift beyond the new count. It must be below n before the
        // unsigned subtraction in the loop, which could otherwise wrap.
        mulShift %= n;
        for (uint32_t i = 0; i < n; ++i) {
            // The shifted panel takes slot 0 and the rest follow in a circle. With 7 panels and a
            // shift of 2, panels 2 to 6 get slots 0 to 4, while panels 0 and 1 get 5 and 6 and are
            // disabled.
            const uint32_t slot = (i + n - mulShift) % n;
            if (slot < kSlots) {
                mPortraits[i]->Displace(static_cast<uint16_t>(slot));
                mPortraits[i]->SetEnable(true);
            } else {
                mPortraits[i]->SetEnable(false);
            }
        }
    }
    mbShiftPending = false;
}

void VLPortraitBar::ShiftPortraitsToLeft() {
    const uint32_t n = GetPortraitNumber();
    if (n <= kSlots) return;
    // Adding n before taking 1 away keeps the unsigned value from going below zero: with 7 panels,
    // a shift of 0 becomes 6.
    mulShift = (mulShift + n - 1) % n;
    mbShiftPending = true;
}

void VLPortraitBar::ShiftPortraitsToRight() {
    const uint32_t n = GetPortraitNumber();
    if (n <= kSlots) return;
    mulShift = (mulShift + 1) % n;
    mbShiftPending = true;
}

// The reverse of MakePlacement: it goes from slot to panel, so 7 panels with a shift of 5 give
// panels 5, 6, 0, 1, 2. It leaves the enabled state alone, and an empty bar never reaches the
// division by n.
void VLPortraitBar::Resize() {
    const uint32_t n = GetPortraitNumber();
    for (uint32_t k = 0; k < std::min(n, kSlots); ++k)
        mPortraits[(mulShift + k) % n]->Displace(static_cast<uint16_t>(k));
}

void VLPortraitBar::SetAllPortraitOpened(bool open) {
    for (VLWidgetPortrait* panel : mPortraits) {
        if (!open) {
            // Closing has no condition, so burnt panels and those of characters no longer
            // selectable are closed too.
            panel->Close();
        } else if (!panel->IsBurnt() && panel->GetPC() != nullptr && panel->GetPC()->IsSelectable()) {
            panel->Open();
        }
    }
}

void VLPortraitBar::SetPortraitOpened(const VLPCInterface* character, bool open) {
    VLWidgetPortrait* panel = FindPortrait(character);
    if (panel == nullptr) return;
    if (open) {
        panel->Open();
    } else {
        panel->Close();
    }
}

void VLPortraitBar::DoTetrisQA(uint32_t slot) {
    for (VLWidgetPortrait* panel : mPortraits)
        if (panel->IsEnabled()) panel->DoTetrisQA(slot);
}

void VLPortraitBar::UpdateBlinkings() {
    for (VLWidgetPortrait* panel : mPortraits) panel->UpdateBlinkingWidgets();
}

// If several panels in the bar match, the last one wins; among the additions it is the first. A
// null character matches panels that have none.
VLWidgetPortrait* VLPortraitBar::FindPortrait(const VLPCInterface* character) const {
    VLWidgetPortrait* found = nullptr;
    for (VLWidgetPortrait* panel : mPortraits)
        if (panel->GetPC() == character) found = panel;
    for (VLWidgetPortrait* panel : mAdditions)
        if (panel->GetPC() == character) return panel;
    return found;
}

VLWidgetPortrait* VLPortraitBar::FindPortrait(const VLPCDescription* description) const {
    // Waiting additions are not searched, so a panel is found this way only after the Update that
    // puts it in.
    for (VLWidgetPortrait* panel : mPortraits)
        if (panel->GetPC() != nullptr && panel->GetPC()->GetDescription() == description) return panel;
    return nullptr;
}

int32_t VLPortraitBar::GetPortraitIndex(const VLWidgetPortrait* panel) const {
    const auto found = std::find(mPortraits.begin(), mPortraits.end(), panel);
    return found == mPortraits.end() ? -1 : static_cast<int32_t>(found - mPortraits.begin());
}
