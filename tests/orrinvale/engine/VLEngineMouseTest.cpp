// The mouse-event bookkeeping and the sword-fight query of the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/orrinvale/engine/WorldFixture.h"
#include "tests/support/ElementDoubles.h"

namespace {

using MouseTest = worldtest::WorldTest;

// Each row calls IgnoreMouseEvent with one mix of arguments and checks that all three engine flags
// follow their own argument. The bus skips a click and commits just in the rows where click is
// true, so {false, true, false} leaves it with no Commit.
TEST_F(MouseTest, IgnoringArmsTheNextEventsAndCommitsTheBusForClicks) {
    struct Case {
        bool click, drag, doubleClick;
        bool commits;
    };
    const Case cases[] = {
        {true, false, false, true},  {false, true, false, false}, {false, false, true, true},
        {true, true, true, true},    {false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.click) + std::to_string(c.drag) + std::to_string(c.doubleClick));
        Engine().mbIgnoreClick = Engine().mbIgnoreDrag = false;
        // The flag starts as the opposite of the expected value, so a call that left it untouched
        // would fail in every row, including those that expect false.
        Engine().mbDoubleClickIsClick = !c.doubleClick;
        mBus.mbSkipNextClick = false;
        // The bus double is shared by the rows. Without clearing its record, a Commit from an
        // earlier row would be counted again.
        mBus.mCalls.clear();
        Engine().IgnoreMouseEvent(c.click, c.drag, c.doubleClick);
        EXPECT_EQ(Engine().mbIgnoreClick, c.click);
        EXPECT_EQ(mBus.mbSkipNextClick, c.click) << "the bus does not commit at the ignored click";
        EXPECT_EQ(Engine().mbIgnoreDrag, c.drag);
        EXPECT_EQ(Engine().mbDoubleClickIsClick, c.doubleClick);
        EXPECT_EQ(mBus.Count("Commit"), c.commits ? 1u : 0u);
    }
}

TEST_F(MouseTest, AcceptingDisarmsTheClickAndTheDragsSeparately) {
    Engine().IgnoreMouseEvent(true, true, true);
    Engine().AcceptMouseEvent(false, true);
    EXPECT_TRUE(Engine().mbIgnoreClick);
    EXPECT_TRUE(mBus.mbSkipNextClick);
    EXPECT_FALSE(Engine().mbIgnoreDrag);
    EXPECT_TRUE(Engine().mbDoubleClickIsClick) << "accepting leaves the double-click part";
    // Arms the drag again after the first accept cleared it. With click false this adds no commit,
    // so the total stays at the one from the first call.
    Engine().IgnoreMouseEvent(false, true, false);
    Engine().AcceptMouseEvent(true, false);
    EXPECT_FALSE(Engine().mbIgnoreClick);
    EXPECT_FALSE(mBus.mbSkipNextClick);
    EXPECT_TRUE(Engine().mbIgnoreDrag);
    EXPECT_EQ(mBus.Count("Commit"), 1u) << "accepting commits nothing";
}

TEST_F(MouseTest, ASwordFightCountsOnlyForTheSelection) {
    auto* selected = Make<zrtest::TestPC>();
    auto* fighting = Make<zrtest::TestPC>();
    fighting->AddOpponent(Make<zrtest::TestSoldier>(), nullptr);
    Engine().mlistSelectedPCs.InsertLast(selected);
    EXPECT_FALSE(Engine().IsSelectedPCSwordfighting()) << "the fighter is not selected";
    Engine().mlistSelectedPCs.InsertLast(fighting);
    EXPECT_TRUE(Engine().IsSelectedPCSwordfighting());
    // Nothing here ends the fight. Emptying the selection alone must turn the answer back to
    // false.
    Engine().mlistSelectedPCs.Destroy();
    EXPECT_FALSE(Engine().IsSelectedPCSwordfighting());
}

}  // namespace
