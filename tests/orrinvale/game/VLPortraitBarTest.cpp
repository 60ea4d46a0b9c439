// The portrait bar: its queues, the order of Update, the priority sort, the slots and their
// rotation, the searches and the quick-action collapse of the shown panels only.
#include <gtest/gtest.h>

#include <string>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "tests/orrinvale/game/PortraitFixture.h"
#include "zozorev/ui/KXUI.h"

namespace gametest {
namespace {

// Drives a bar through its requests and Update, then reads the result from the bar, from the
// panels' boxes or from the windows of mUI.
class PortraitBarTest : public PortraitTest {
protected:
    // A panel of a new character of that priority.
    VLWidgetPortrait* Panel(uint16_t priority, const std::wstring& name = L"Orrin") {
        // The profile is kept on the heap because the PC holds a plain pointer to it, which must
        // survive the vector's growth.
        mvecProfiles.push_back(std::make_unique<VLCharacterProfile>());
        mvecProfiles.back()->muwPortraitPriority = priority;
        PC* pc = MakePC(name);
        pc->mpProfile = mvecProfiles.back().get();
        return &MakePanel(pc);
    }
    // Equal priorities keep the sort from moving anything, so a panel's index here is also its
    // place in the bar.
    std::vector<VLWidgetPortrait*> Panels(int count) {
        std::vector<VLWidgetPortrait*> panels;
        for (int i = 0; i < count; ++i) panels.push_back(Panel(1));
        return panels;
    }
    // Which panel (by index in `panels`) each slot shows, and the panels disabled, as "slots|off".
    std::string Layout(const std::vector<VLWidgetPortrait*>& panels) {
        // A slot nobody stands in stays '-'. The width is floor(960 / 5) = 192 and the first slot
        // starts at 32, so a panel with its left edge at 224 is in slot (224 - 32) / 192 = 1.
        std::string slots(5, '-'), off;
        const float width = std::floor((1024.0f - 64.0f) / 5.0f);
        for (size_t i = 0; i < panels.size(); ++i) {
            if (!panels[i]->IsEnabled()) {
                off += std::to_string(i);
                continue;
            }
            const float left = panels[i]->GetBoundingBox().GetTopLeft().x;
            const int slot = static_cast<int>((left - 32.0f) / width);
            if (slot >= 0 && slot < 5) slots[slot] = static_cast<char>('0' + i);
        }
        return slots + "|" + off;
    }

    // Declared before the bar, which takes its address at construction and is destroyed first.
    KXUI mUI;
    VLPortraitBar mBar{&mUI};
    std::vector<std::unique_ptr<VLCharacterProfile>> mvecProfiles;
};

TEST_F(PortraitBarTest, QueuedRequestsCancelEachOther) {
    VLWidgetPortrait* p = Panel(1);
    mBar.AddPortrait(p);
    mBar.RemovePortrait(p);
    // The shown flag follows the last request at once, while the bar's own count changes with
    // Update.
    EXPECT_FALSE(p->IsShown());
    mBar.Update();
    EXPECT_EQ(mBar.GetPortraitNumber(), 0u);
    // The reverse order keeps it; two additions add it once.
    mBar.RemovePortrait(p);
    mBar.AddPortrait(p);
    mBar.AddPortrait(p);
    EXPECT_TRUE(p->IsShown());
    mBar.Update();
    EXPECT_EQ(mBar.GetPortraitNumber(), 1u);
    // Removal then addition in one frame: removed first, added again.
    mBar.RemovePortrait(p);
    mBar.Update();
    // The Update before this has already taken p out, so it joins again as a new entry. Both
    // additions have priority 1 and p was queued first, which gives it index 0.
    mBar.AddPortrait(p);
    mBar.AddPortrait(Panel(1));
    mBar.Update();
    EXPECT_EQ(mBar.GetPortraitNumber(), 2u);
    EXPECT_EQ(mBar.GetPortraitIndex(p), 0);
}

TEST_F(PortraitBarTest, EqualPrioritiesKeepTheirEntryOrderAndAHigherOneStandsLeft) {
    VLWidgetPortrait* first = Panel(3);
    VLWidgetPortrait* second = Panel(3);
    VLWidgetPortrait* low = Panel(1);
    mBar.AddPortrait(low);
    mBar.AddPortrait(first);
    mBar.Update();
    // The second panel of priority 3 arrives one Update after the first, so the entry order must
    // hold across updates and not just within one queue.
    mBar.AddPortrait(second);
    mBar.Update();
    VLWidgetPortrait* high = Panel(9);
    mBar.AddPortrait(high);
    mBar.Update();
    const std::vector<VLWidgetPortrait*> order = {high, first, second, low};
    for (uint32_t i = 0; i < order.size(); ++i) EXPECT_EQ(mBar.GetPortrait(i), order[i]) << i;
    // Equal priorities count as ordered, so the function answers "may stand in this order" and is
    // not the strict comparison that std::sort requires.
    EXPECT_TRUE(AreOrderedByPriority(first, second));
    EXPECT_FALSE(AreOrderedByPriority(low, first));
}

TEST_F(PortraitBarTest, SixPanelsRotateThroughTheFiveSlots) {
    std::vector<VLWidgetPortrait*> panels = Panels(5);
    for (VLWidgetPortrait* panel : panels) mBar.AddPortrait(panel);
    mBar.Update();
    // Shifts are requests too: the layout is read after the next Update.
    mBar.ShiftPortraitsToRight();
    mBar.Update();
    EXPECT_EQ(mBar.GetShift(), 0u);
    EXPECT_EQ(Layout(panels), "01234|") << "five panels: the arrows do nothing";

    panels.push_back(Panel(1));
    mBar.AddPortrait(panels.back());
    mBar.Update();
    EXPECT_EQ(Layout(panels), "01234|5");
    mBar.ShiftPortraitsToRight();
    mBar.Update();
    EXPECT_EQ(Layout(panels), "12345|0");
    // Two shifts in one frame add up. From a shift of 1 they go past 0 and wrap round the six
    // panels, so panel 5 takes the first slot and panel 4 drops out.
    mBar.ShiftPortraitsToLeft();
    mBar.ShiftPortraitsToLeft();
    mBar.Update();
    EXPECT_EQ(Layout(panels), "50123|4");

    // Back to five: the shift falls to 0 and every panel is enabled.
    mBar.RemovePortrait(panels[2]);
    mBar.Update();
    EXPECT_EQ(mBar.GetShift(), 0u);
    // The test's own list must lose the same panel, so that Layout's indexes match the five left
    // in the bar.
    panels.erase(panels.begin() + 2);
    EXPECT_EQ(Layout(panels), "01234|");
}

TEST_F(PortraitBarTest, SearchesSeeWaitingAdditionsThatTheCountsDoNot) {
    VLWidgetPortrait* shown = Panel(1);
    mBar.AddPortrait(shown);
    mBar.Update();
    VLWidgetPortrait* waiting = Panel(1);
    mBar.AddPortrait(waiting);
    EXPECT_EQ(mBar.FindPortrait(waiting->GetPC()), waiting);
    EXPECT_EQ(mBar.FindPortrait(shown->GetPC()), shown);
    EXPECT_EQ(mBar.GetPortraitIndex(waiting), -1);
    EXPECT_EQ(mBar.GetPortraitNumber(), 1u);
    // The search by PC looks through the waiting additions, but the search by description finds a
    // panel only once Update has placed it.
    EXPECT_EQ(mBar.FindPortrait(waiting->GetPC()->GetDescription()), nullptr);
    EXPECT_EQ(mBar.FindPortrait(shown->GetPC()->GetDescription()), shown);
    // Reset drops the waiting additions along with the placed panels, so the search by PC no
    // longer finds the queued one.
    mBar.Reset();
    EXPECT_EQ(mBar.GetPortraitNumber(), 0u);
    EXPECT_EQ(mBar.FindPortrait(waiting->GetPC()), nullptr);
}

TEST_F(PortraitBarTest, TetrisSkipsAPanelRotatedOutOfView) {
    std::vector<VLWidgetPortrait*> panels = Panels(6);
    for (VLWidgetPortrait* panel : panels) {
        mBar.AddPortrait(panel);
        for (int k = 0; k < 3; ++k) panel->mabuttonQuickAction[k].GetRenderer().mlTitbit = 10 + k;
    }
    mBar.Update();
    // The collapse from button 1 moves button 2's picture into it, 12 over 11. The sixth panel has
    // no slot at shift 0 and keeps its 11.
    mBar.DoTetrisQA(1);
    EXPECT_EQ(panels[0]->mabuttonQuickAction[1].GetRenderer().mlTitbit, 12);
    EXPECT_EQ(panels[5]->mabuttonQuickAction[1].GetRenderer().mlTitbit, 11) << "rotated out";
}

TEST_F(PortraitBarTest, AdditionsKeepTheMinimapInFront) {
    KXFrameWnd minimap;
    struct Window : zrtest::RecordingMinimap {
        KXFrameWnd* mpWindow = nullptr;
        KXFrameWnd* GetWindow() override { return mpWindow; }
    } installed;
    installed.mpWindow = &minimap;
    // Makes the recording minimap the current one for this test. The bar can then reach the
    // minimap's window through GetWindow.
    zrtest::Installed<VLMinimapInterface> install(&installed);
    minimap.Create(L"Minimap", KXGeoBoundingBox2D(0, 0, 10, 10), 0);
    // The minimap goes in before the panels. The last window is the front one, so the additions
    // would cover it unless it were brought forward again.
    mUI.AddWindow(&minimap);
    mBar.AddPortrait(Panel(1));
    mBar.AddPortrait(Panel(1));
    mBar.Update();
    ASSERT_EQ(mUI.GetWindowCount(), 3);
    EXPECT_EQ(mUI.GetWindow(mUI.GetWindowCount() - 1), &minimap);
    mBar.Reset();
    // Reset takes the two panels' windows out and leaves the minimap's.
    EXPECT_EQ(mUI.GetWindowCount(), 1);
}

}  // namespace
}  // namespace gametest
