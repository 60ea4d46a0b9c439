// A playable character's interface resources: the pictures chosen by the character's name, the
// tooltips' menu texts of the actions, and the portrait joining and leaving the overlay (not at the camp
// unless forced).
#include <gtest/gtest.h>

#include <string>

#include "tests/orrinvale/humans/PCSlotsFixture.h"

namespace {

constexpr uint32_t kNoResource = 0xFFFFFFFF;

// The name must match in full. "paysan a" and "Pelham " with its trailing space fall back like the
// empty name: picture 71 for both the portrait and the fight, and none for the slots. A known name
// with portrait 71, such as "Orrin des villes", still has its own fighting picture 299.
TEST(PCResourcesTest, PicturesFollowTheCharactersNameWholeAndCaseSensitively) {
    struct Case {
        const char* name;
        uint32_t visage, fighting, slot0, slot1, slot2;
    };
    const Case cases[] = {
        {"Orrin des champs", 71, 299, 76, 77, 78}, {"Orrin des villes", 71, 299, 76, 77, 78},
        {"Grand Piers", 42, 302, 43, 44, 45},      {"Frere Amyas", 72, 303, 79, 80, 81},
        {"Pelham", 74, 300, 85, 86, 87},           {"Hal Redmayne", 75, 301, 88, 89, 90},
        {"Lady Elowenne", 73, 304, 82, 83, 84},    {"Paysan A", 113, 305, 192, 193, kNoResource},
        {"Paysan B", 114, 306, 116, 117, kNoResource},   {"Paysan C", 115, 307, 194, 195, kNoResource},
        {"paysan a", 71, 71, kNoResource, kNoResource, kNoResource}, {"Pelham ", 71, 71, kNoResource, kNoResource, kNoResource},
        {"", 71, 71, kNoResource, kNoResource, kNoResource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VLElementActorPC::GetResourceForCharacter(c.name), c.visage);
        EXPECT_EQ(VLElementActorPC::GetFightingResourceForCharacter(c.name), c.fighting);
        // The action in the slot plays no part.
        EXPECT_EQ(VLElementActorPC::ConvertActionToResource(c.name, VLaction(1), 0), c.slot0);
        EXPECT_EQ(VLElementActorPC::ConvertActionToResource(c.name, VLaction(17), 1), c.slot1);
        EXPECT_EQ(VLElementActorPC::ConvertActionToResource(c.name, VLaction(0), 2), c.slot2);
        // Slots run from 0 to 2, so an index of 3 gives no picture, whatever the name.
        EXPECT_EQ(VLElementActorPC::ConvertActionToResource(c.name, VLaction(1), 3), kNoResource);
    }
}

// The tooltip of an action is a menu text, named by its number (none: 0xFFFFFFFF).
TEST(PCResourcesTest, EachActionHasItsTooltipAndTheOthersNone) {
    // Indexed by the action's number. Some actions share a text: 2 and 3 both give 309, 6 and 7
    // give 314, 13 and 14 give 312. Action 9 has none although its neighbours do.
    const uint32_t expected[31] = {kNoResource, 304,   309,   309,   305,   308,   314,   314,   310,  kNoResource, 317,
                                   307,   313,   312,   312,   316,   311,   306,   318,   315,  319,   kNoResource,
                                   kNoResource, kNoResource, kNoResource, kNoResource, kNoResource, kNoResource, kNoResource, kNoResource, kNoResource};
    for (uint32_t action = 0; action < 31; ++action) {
        SCOPED_TRACE(action);
        EXPECT_EQ(VLElementActorPC::GetTooltipTextForAction(VLaction(action)), expected[action]);
    }
    // A number far beyond the listed ones must also answer none, and not be used as an index.
    EXPECT_EQ(VLElementActorPC::GetTooltipTextForAction(VLaction(1000)), kNoResource);
}

class PCInterfaceTest : public pctest::PCSlotsTest {};

// At the camp a call does nothing unless forced. Elsewhere the portrait is added or removed only
// if that changes something, and forcing does not alter this: hiding a hidden portrait makes no
// call, as the last row shows.
TEST_F(PCInterfaceTest, AtTheCampThePortraitStaysAsItIsUnlessForced) {
    VLElementActorPC* pc = MakeCharacter({VLaction(2)}, {0, 0, 0});
    zrtest::RecordingPortrait& portrait = PortraitOf(*pc);
    struct Step {
        bool camp;
        bool show;  // DisplayInterface, else HideInterface
        bool force;
        bool shownBefore;
        const char* call;  // the game's call, or none
    };
    const Step steps[] = {
        {true, true, false, false, nullptr},
        {true, true, true, false, "AddPortrait(ptr)"},
        {true, false, false, true, nullptr},
        {true, false, true, true, "RemovePortrait(ptr)"},
        {false, true, false, false, "AddPortrait(ptr)"},
        {false, true, false, true, nullptr},
        {false, false, false, true, "RemovePortrait(ptr)"},
        {false, false, true, false, nullptr},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "camp " << s.camp << " show " << s.show << " force " << s.force << " shown "
                                        << s.shownBefore);
        mGame.mCalls.clear();
        mGame.mbCamp = s.camp;
        // The state is set directly for each row, so a row does not depend on what the calls
        // before it did.
        portrait.mbShown = s.shownBefore;
        EXPECT_EQ(pc->IsInterfaceDisplayed(), s.shownBefore);
        if (s.show) {
            pc->DisplayInterface(s.force);
        } else {
            pc->HideInterface(s.force);
        }
        // Comparing the whole list also rules out a second or a different call beside the expected
        // one.
        EXPECT_EQ(mGame.mCalls, s.call == nullptr ? std::vector<std::string>{} : std::vector<std::string>{s.call});
    }
}

TEST_F(PCInterfaceTest, ACharactersFightingPictureIsThatOfItsOwnName) {
    VLElementActorPC* pc = MakeCharacter({2}, {0, 0, 0}, {}, "Hal Redmayne");
    // Called without a name, the method looks up the character's own: 301, the fighting picture
    // listed for "Hal Redmayne" in the first test.
    EXPECT_EQ(pc->GetFightingResourceForCharacter(), 301u);
}

}  // namespace
