// The demo's pointers: every cursor the game can ask for has a picture in the demo's interface,
// read back through the game's own resource reader, drawn in a mode the input object knows, small
// enough for its work surfaces, with its hot spot on the picture; and the pointers that tell a
// click that acts from one that does not look apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DemoInterface.h"
#include "tests/zozorev/render/DrawManagerFixture.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// One row of the table below: a cursor number and, in words, the place in the game that asks for
// it. Only the number reaches the resource reader; the words serve the failure messages, so a
// wrong description fails no test.
struct GameCursor {
    uint16_t muwId;
    const char* mszWhere;
};

// Every cursor number the game sets, with the code that asks for it.
constexpr GameCursor kGameCursors[] = {
    {17, "the menus, the launcher, the overlay, walking (VLEngine_Mouse, VLMenuScreen, VLGame_Overlay)"},
    {22, "an action that cannot be used now (VLEngine_Mouse)"},
    {28, "walking, adding to the route (VLEngine_Mouse)"},
    {29, "nowhere to go, adding to the route (VLEngine_Mouse)"},
    {35, "nowhere to go (VLEngine_Mouse); a soldier only the hero fights (VLElementActorSoldier_Mouse)"},
    {36, "climbing (VLEngine_Mouse)"},
    {52, "the bow at an enemy (VLEngine_Mouse)"},
    {53, "the bow at nothing (VLEngine_Mouse)"},
    {62, "the bow at a VIP (VLEngine_Mouse)"},
    {63, "the bow at a civilian (VLEngine_Mouse)"},
    {64, "attacking a soldier, the sword fight (VLElementActorSoldier_Mouse, VLEngine_Mouse)"},
    {65, "finishing off a knocked-out soldier (VLElementActorNPC_Mouse)"},
    {66, "a jump up (VLEngine_Mouse)"},
    {67, "a jump down (VLEngine_Mouse)"},
    {91, "carrying, searching, taking (VLElementActorHuman_Mouse, VLElementActorPC_Map, VLElementObject, VLElementTarget)"},
    {92, "too heavy, not to be taken (VLElementActorHuman_Mouse, VLElementObject)"},
    {93, "reviving a friend (VLElementActorHuman_Mouse)"},
    {94, "knocking out somebody (VLEngine_Mouse)"},
    {95, "knocking out, nobody there (VLEngine_Mouse)"},
    {96, "a lock the lockpick opens (VLEngine_Mouse)"},
    {97, "a lock the lockpick cannot open (VLEngine_Mouse)"},
    {98, "the big shield over a friend (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {99, "a friend's shoulders (VLElementActorPC_Map)"},
    {100, "the purse where it lands (VLEngine_Mouse)"},
    {101, "the purse, nowhere to land (VLEngine_Mouse)"},
    {102, "tying up a body (VLElementActorNPC_Mouse)"},
    {103, "paying a beggar, a VIP target (VLElementActorCivilian_Mouse, VLElementTarget)"},
    {104, "nothing to pay with (VLElementActorCivilian_Mouse)"},
    {105, "healing somebody (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {106, "healing, nobody there (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {112, "looting a body, money on the ground (VLElementActorNPC_Mouse, VLElementTarget)"},
    {166, "a long shot at a VIP (VLEngine_Mouse)"},
    {167, "a long shot at a civilian (VLEngine_Mouse)"},
    {168, "a long shot at an enemy (VLEngine_Mouse)"},
    {169, "strangling somebody (VLEngine_Mouse)"},
    {170, "strangling, nobody there (VLEngine_Mouse)"},
    {171, "setting down the ale (VLEngine_Mouse)"},
    {172, "the ale, nowhere to set it down (VLEngine_Mouse)"},
    {173, "the net where it lands (VLEngine_Mouse)"},
    {174, "the net, nowhere to land (VLEngine_Mouse)"},
    {175, "the wasps' nest where it lands (VLEngine_Mouse)"},
    {176, "the wasps' nest, nowhere to land (VLEngine_Mouse)"},
    {177, "an apple at somebody (VLEngine_Mouse)"},
    {178, "an apple, nobody there (VLEngine_Mouse)"},
    {179, "a stone at somebody (VLEngine_Mouse)"},
    {180, "a stone, nobody there (VLEngine_Mouse)"},
    {181, "the view mode, following (VLEngine_Mouse)"},
    {182, "pulling a lever (VLEngine_Mouse, VLElementTarget)"},
    {183, "pulling, no lever there (VLEngine_Mouse)"},
    {197, "taking a thing (VLElementTarget)"},
    {198, "handling a thing (VLElementTarget)"},
    {202, "taking one of a heap (VLElementObject)"},
    {203, "taking two of a heap (VLElementObject)"},
    {204, "taking three of a heap (VLElementObject)"},
    {205, "taking four of a heap (VLElementObject)"},
    {206, "taking five of a heap (VLElementObject)"},
    {222, "recording an action on somebody (VLEngine_Mouse)"},
    {223, "recording an action on a friend (VLEngine_Mouse)"},
    {245, "the shield over a friend (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {246, "the big shield held towards the pointer (VLEngine_Mouse)"},
    {247, "the shield held towards the pointer (VLEngine_Mouse)"},
    {248, "a scroll somebody carries (VLElementActorNPC_Mouse)"},
    {268, "the big shield, nobody to cover (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {269, "the shield, nobody to cover (VLEngine_Mouse, VLWidgetPortrait_Input)"},
    {270, "a door that opens (VLEngine_Mouse)"},
    {271, "a locked door (VLEngine_Mouse)"},
    {274, "a lever the character can pull (VLElementTarget)"},
    {275, "a target out of the bow's reach (VLEngine_Mouse)"},
};

// Pointers the player must tell apart: where the click acts, and where it does not.
constexpr uint16_t kTwins[][2] = {
    {17, 35},   {28, 29},   {52, 53},   {52, 168},  {53, 275},  {62, 63},   {91, 92},   {94, 95},
    {96, 97},   {96, 271},  {100, 101}, {103, 104}, {105, 106}, {169, 170}, {171, 172}, {173, 174},
    {175, 176}, {177, 178}, {179, 180}, {182, 183}, {245, 247}, {245, 269}, {98, 246},  {98, 268},
    {270, 271}, {202, 203}, {64, 65},   {222, 223},
};

// Gives each test a fresh resource reader attached to the demo's interface file, on top of the
// drawing fixture whose manager measures the surfaces the reader hands out. The tests go from a
// cursor number to a surface handle, and from the handle to its size and pixels.
class DemoCursorsTest : public DrawManagerFixture {
protected:
    // The assertions here are fatal: if the interface cannot be installed or attached, GoogleTest
    // skips the test body, so the tests may use mpResources without checking it. TearDown still
    // runs then, and may find mpResources null.
    void SetUp() override {
        Open();
        const std::string path = zrtest::InstallDemoInterface();
        ASSERT_FALSE(path.empty());
        mpResources = std::make_unique<KXResourceManager>();
        ASSERT_TRUE(mpResources->AttachResourceFile(path));
    }
    // Undoes SetUp in reverse: the reader goes first, the base fixture last. Resetting a null
    // pointer does nothing, so this also holds when SetUp stopped early.
    void TearDown() override {
        mpResources.reset();
        KXResourceManager::ResetInstance();
        DrawManagerFixture::TearDown();
    }

    // The pixels of a cursor's first frame; empty when it has none.
    std::vector<uint16_t> FirstFrame(uint16_t id) {
        uint32_t handle = 0;
        // The count is asked first, so frame 0 is never requested of a cursor without pictures. A
        // handle of 0 or 1 counts as no picture, as does the invalid handle, even when the call
        // itself succeeds.
        if (mpResources->GetNumberOfPictureOfCollection(id) == 0 || !mpResources->GetSurfaceForResource(id, 0u, handle) ||
            handle <= 1 || handle == KXDrawManager::kInvalidHandle)
            return {};
        return Read(handle);
    }

    // Owned by the fixture and made anew for each test, so nothing one test loads through it is
    // left in it for the next.
    std::unique_ptr<KXResourceManager> mpResources;
};

// Walks the whole table. A missing picture or surface is fatal and ends the test at that cursor,
// leaving the later rows unchecked in that run; the other checks let the walk go on and gather
// further failures.
TEST_F(DemoCursorsTest, EveryCursorTheGameShowsHasAPictureWithItsHotSpotOnIt) {
    // The pixel value that counts as empty; every other value counts as drawn.
    constexpr uint16_t kKey = 0x07C0;
    for (const GameCursor& cursor : kGameCursors) {
        // Puts the number and the description into each failure of this round, such as "36:
        // climbing (VLEngine_Mouse)"; without it a failure would not tell which row it came from.
        SCOPED_TRACE(std::to_string(cursor.muwId) + ": " + cursor.mszWhere);
        const uint32_t frames = mpResources->GetNumberOfPictureOfCollection(cursor.muwId);
        ASSERT_GE(frames, 1u) << "no picture";
        // The modes the input object draws: plain, shadowed, blurred, the lens.
        const uint16_t mode = mpResources->GetFlagsForMouse(cursor.muwId) & 0xF;
        // Only the low four bits hold the mode: flags of 0x12 give mode 2. A mode of 0, or of 5 to
        // 15, fails.
        EXPECT_GE(mode, 1);
        EXPECT_LE(mode, 4);
        EXPECT_GE(mpResources->GetFrameLengthForMouse(cursor.muwId), 1);
        // Declared outside the loop because the hot spot is compared with them afterwards. They
        // then hold the size of the last frame; at least one frame is certain here, so they are
        // never the initial zeros.
        uint16_t width = 0, height = 0;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            // Starts at 0 for each frame, so a handle left from the frame before cannot pass for
            // this one's.
            uint32_t handle = 0;
            ASSERT_TRUE(mpResources->GetSurfaceForResource(cursor.muwId, frame, handle));
            // The same test of a usable handle as in FirstFrame; the two must change together.
            ASSERT_TRUE(handle > 1 && handle != KXDrawManager::kInvalidHandle) << "frame " << frame;
            width = mpManager->GetWidth(handle);
            height = mpManager->GetHeight(handle);
            EXPECT_LE(width, KXThreadedInput::kWorkSize);
            EXPECT_LE(height, KXThreadedInput::kWorkSize);
            const std::vector<uint16_t> pixels = Read(handle);
            size_t drawn = 0;
            for (uint16_t pixel : pixels) drawn += pixel != kKey ? 1 : 0;
            // Something to see, and not a solid block.
            EXPECT_GT(drawn, pixels.size() / 8) << "frame " << frame;
            // For a picture of 32 by 32, 1024 pixels, more than 128 and at most 1023 must be
            // drawn. A single empty pixel is enough to pass this upper bound.
            EXPECT_LT(drawn, pixels.size()) << "frame " << frame;
        }
        const KXGeoPoint2D& hotSpot = mpResources->GetHotSpotForMouse(cursor.muwId);
        EXPECT_GE(hotSpot.x, 0.0f);
        EXPECT_GE(hotSpot.y, 0.0f);
        // The far edge is outside the picture: with a width of 32, a hot spot at 31 passes and one
        // at 32 fails.
        EXPECT_LT(hotSpot.x, width);
        EXPECT_LT(hotSpot.y, height);
    }
}

// Compares first frames only. Twins that differ just in a later frame, in their hot spot or in
// their drawing mode count as alike and fail.
TEST_F(DemoCursorsTest, PointersOfDifferentOutcomesLookApart) {
    for (const auto& twins : kTwins) {
        SCOPED_TRACE(std::to_string(twins[0]) + " and " + std::to_string(twins[1]));
        const std::vector<uint16_t> first = FirstFrame(twins[0]);
        // Without this, two cursors that both lack a picture would be reported as looking alike,
        // hiding the real cause.
        ASSERT_FALSE(first.empty());
        // The vectors differ as soon as their lengths or any one pixel differ, so this asks for
        // pictures that are not identical, not for a measured degree of difference.
        EXPECT_NE(first, FirstFrame(twins[1]));
    }
}

}  // namespace
