// The animated sprite's playing: the fifteen progression modes, the action-done point, playing for
// orders, the freeze, replacements, profiles and timings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/mapview/SpriteFixture.h"
#include "tests/support/FatalReport.h"
#include "zozorev/core/KXRandom.h"

namespace {

using spritetest::Profile;
using spritetest::Row;
using spritetest::Waits;

using spritetest::kWalk;
constexpr VLanimation kOther = VLanimation(2);
constexpr VLanimation kThird = VLanimation(3);

// Turns a plain number into the enum, so the tables can list modes as integers and can also pass
// 15, which the mode table treats as no mode at all.
VLframeProgression Mode(uint32_t mode) { return VLframeProgression(mode); }

// The tests drive a sprite at two levels. Run calls MaybeInitializeFrame and IncrementFrame
// directly and reads the frame, while Play goes through PerformAction with an order and reads its
// answers. Both work on the sprite that WithRow builds, whose script holds animation 1 and no
// other.
class VLSpritePlayingTest : public spritetest::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        LoadBank();
    }

    // A sprite whose animation 1 is one row of frames with those waits and that action-done frame,
    // standing on the row before the animation starts.
    VLSprite& WithRow(const std::vector<uint16_t>& waits, uint16_t done = 0) {
        // Each script gets a new file name because profiles are cached by file and profile name. A
        // second "P" under a used name would come back with the old waits instead of the new ones.
        // The counter goes up here, and the load below reads the same value.
        WriteScript({Profile("P", {Waits(1, waits, done)})}, "row" + std::to_string(++mulScripts));
        VLSprite& sprite = Make();
        sprite.LoadFrameInfo(spritetest::kCharacter, "row" + std::to_string(mulScripts), "P", false);
        // PerformAction finds the row itself, but MaybeInitializeFrame and IncrementFrame work on
        // muwRow as it stands. Tests that skip PerformAction need it set before the start, since
        // modes 12 and 13 take their first frame from the row's length.
        sprite.muwRow = sprite.GetEntry(kWalk);
        return sprite;
    }

    // Starts the animation in the mode and advances it `calls` times: the frame after each call,
    // with "*" where the call reported the end of a cycle.
    static std::string Run(VLSprite& sprite, uint32_t mode, int calls) {
        // Starting leaves the wait counter at 65535 in the advancing modes. The first
        // IncrementFrame then wraps it to 0, so the first call shows the first tick of the start
        // frame and does not move past it.
        sprite.MaybeInitializeFrame(kWalk, Mode(mode));
        std::string frames;
        for (int i = 0; i < calls; ++i) {
            const uint16_t end = sprite.IncrementFrame(Mode(mode));
            // The frame is read after the call. A "*" therefore stands beside the frame on which
            // the end was reported, not beside the one that follows it.
            frames += (i == 0 ? "" : " ") + std::to_string(sprite.muwFrame) + (end == 1 ? "*" : "");
        }
        return frames;
    }

    // The results of `calls` PerformAction calls for one order.
    static std::string Play(VLSprite& sprite, VLOrder& order, int calls, uint32_t mode = 0) {
        // One digit per call, in order. If the order is new to the sprite, the first digit is the
        // 1 of the starting call, on which nothing advances.
        std::string results;
        for (int i = 0; i < calls; ++i)
            results += std::to_string(sprite.PerformAction(&order, kWalk, Mode(mode), false));
        return results;
    }

    // Shared by WithRow and the test of the pure forms, so that script names stay distinct within
    // a test.
    uint32_t mulScripts = 0;
};

// The table fixes both the frame after each call and the call that reports the end. Mode 3 shows
// why both matter: four frames give "0 2*" and start over, while three frames step from 2 to 4 and
// 6 with no end reported.
TEST_F(VLSpritePlayingTest, TheFifteenModesAdvanceAndEndAsTheirTableSays) {
    const struct {
        const char* name;
        uint32_t mode;
        // A wait counts the ticks after a frame's first one, so a frame of wait w shows for w + 1
        // calls. Three frames of wait 1 take 6 calls a cycle, and the end falls on the second tick
        // of frame 2.
        std::vector<uint16_t> waits;
        // Matters here for mode 6 alone, which begins on this frame and then loops over the whole
        // row: with 1 in a row of three it gives 1, 2, 0, 1.
        uint16_t done;
        int calls;
        const char* frames;
    } rows[] = {
        {"loop, every third call on waits 0", 0, {0, 0, 0}, 0, 6, "0 1 2* 0 1 2*"},
        {"loop, every sixth call on waits 1", 0, {1, 1, 1}, 0, 12, "0 0 1 1 2 2* 0 0 1 1 2 2*"},
        {"loop of one frame of wait 0", 0, {0}, 0, 3, "0* 0* 0*"},
        {"loop without end", 1, {0, 0, 0}, 0, 6, "0 1 2 0 1 2"},
        {"one frame a call, waits ignored", 2, {5, 5, 5}, 0, 7, "1 2 3* 0 1 2 3*"},
        {"two frames a tick", 3, {0, 0, 0, 0}, 0, 4, "0 2* 0 2*"},
        {"two frames a tick past an odd row", 3, {0, 0, 0}, 0, 4, "0 2 4 6"},
        {"from the action-done frame", 6, {0, 0, 0}, 1, 4, "1 2* 0 1"},
        {"once, holding the last frame", 8, {0, 0, 0}, 0, 5, "0 1 2 2 2"},
        {"once, holding the frame before it", 9, {0, 0, 0}, 0, 4, "0 1 1 1"},
        {"still", 10, {0, 0, 0}, 0, 3, "0 0 0"},
        {"first frame", 11, {0, 0, 0}, 0, 2, "0 0"},
        {"last frame", 12, {0, 0, 0}, 0, 2, "2 2"},
        {"backwards loop", 13, {0, 0, 0}, 0, 6, "2 1 0* 2 1 0*"},
        {"backwards loop on waits 1", 13, {1, 1}, 0, 5, "1 1 0 0* 1"},
        {"once two frames a tick", 14, {0, 0, 0, 0, 0}, 0, 4, "0 2 4 4"},
        {"no such mode", 15, {0, 0, 0}, 0, 3, "0 0 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new sprite for each case, because MaybeInitializeFrame sets the start frame only when
        // the animation changes. A sprite already playing kWalk would carry its old frame into the
        // next mode.
        VLSprite& sprite = WithRow(row.waits, row.done);
        EXPECT_EQ(Run(sprite, row.mode, row.calls), row.frames);
    }
}

TEST_F(VLSpritePlayingTest, AFramePastTheRowReadsTheRowsLastFrame) {
    // The fields of a frame are bank id, wait, distance, offset x, offset y and sound. They differ
    // from frame to frame, so the values below can only have come from frame 2.
    WriteScript({Profile("P", {Row(1, {{0, 0, 3, 0, 0, 7}, {1, 0, 5, 2, 2, 8}, {2, 0, 6, 4, 4, 9}})})});
    VLSprite& sprite = Load("P");
    sprite.muwRow = sprite.GetEntry(kWalk);
    sprite.muwFrame = 6;  // where mode 3 leaves an odd row
    EXPECT_EQ(sprite.GetBankIDFor(sprite.muwRow, 6), 2u);
    EXPECT_EQ(sprite.GetDistance(sprite.muwRow, 6), 6);
    EXPECT_EQ(sprite.GetOffset(sprite.muwRow, 6), KXGeoVector2D(4, 4));
    EXPECT_EQ(sprite.GetSoundID(sprite.muwRow, 6), 9);
    // Takes no arguments and reads muwRow and muwFrame, which is why the frame was set to 6 above.
    EXPECT_EQ(sprite.GetCurrentSpriteWidth(), 8);
    // A row the script lacks has no frames, and reads as zeros and no bank frame.
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(40), 0);
    // A missing frame needs a value of its own, because bank id 0 is a real picture, used by frame
    // 0 of the row above.
    EXPECT_EQ(sprite.GetBankIDFor(40, 0), VLSprite::kNoBankID);
    EXPECT_EQ(sprite.GetWaitTime(40, 0), 0);
    EXPECT_EQ(sprite.GetSpriteWidth(40, 0), 0);
}

// The sprite stays on frame 1 while the facing goes down by 2 a call, modulo 16. Eight calls bring
// it back to where it began, and the next call goes on to frame 2.
TEST_F(VLSpritePlayingTest, ModeSevenTurnsAFullCircleOnTheActionDoneFrame) {
    VLSprite& sprite = WithRow({0, 0, 0}, 1);
    // An odd start makes the facing wrap from 1 to 15, so the modulo is tested as well as the
    // subtraction.
    sprite.musDirection = 3;
    sprite.MaybeInitializeFrame(kWalk, Mode(7));
    EXPECT_EQ(sprite.IncrementFrame(Mode(7)), 0);
    EXPECT_EQ(sprite.IncrementFrame(Mode(7)), 0);
    ASSERT_EQ(sprite.muwFrame, 1);
    std::vector<uint16_t> facings;
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sprite.IncrementFrame(Mode(7)), 0);
        EXPECT_EQ(sprite.muwFrame, 1);
        // The target facing moves along with the facing, so after each step the sprite has no turn
        // left to make.
        EXPECT_EQ(sprite.musTargetDirection, sprite.musDirection);
        facings.push_back(sprite.musDirection);
    }
    EXPECT_EQ(facings, (std::vector<uint16_t>{1, 15, 13, 11, 9, 7, 5, 3}));
    EXPECT_EQ(sprite.IncrementFrame(Mode(7)), 1) << "the last frame's only tick";
    EXPECT_EQ(sprite.muwFrame, 2);
}

TEST_F(VLSpritePlayingTest, RandomStartsDrawFromTheGeneratorWithTheirOdds) {
    for (const uint32_t mode : {4u, 5u}) {
        SCOPED_TRACE(mode);
        const int32_t threshold = mode == 4 ? VLSprite::kRandomStartMode4 : VLSprite::kRandomStartMode5;
        VLSprite& sprite = WithRow({0, 0});
        sprite.MaybeInitializeFrame(kWalk, Mode(mode));
        // The counter wraps from 65535 to 0 here. The random gate is tried from frame 0 with the
        // counter at 0, so both must hold before the draws are counted.
        sprite.IncrementFrame(Mode(mode));  // onto the first tick of frame 0
        ASSERT_EQ(sprite.muwWaitCounter, 0);
        // Replays the generator: the sprite starts on the first draw at or below the threshold.
        KXRandom::Seed(77);
        // Begins at 1 because the draw that succeeds is a call too: if the first draw is already
        // low enough, the sprite starts on call 1.
        int expected = 1;
        while (KXRandom::Draw() > threshold) ++expected;
        // The loop above has used up draws, so the same seed is set again to give the sprite the
        // same sequence. The counts agree only if each gated call takes exactly one draw.
        KXRandom::Seed(77);
        int calls = 0;
        // The limit on calls ends the loop if the sprite never starts, so the test then fails on
        // the count and does not hang.
        while (sprite.muwFrame == 0 && calls < 100000) {
            ++calls;
            EXPECT_EQ(sprite.IncrementFrame(Mode(mode)), 0);
        }
        EXPECT_EQ(calls, expected);
        // Over many gated calls, one start in 250 (or 100).
        int starts = 0;
        const int trials = 200000;
        for (int i = 0; i < trials; ++i) {
            // Both fields go back to the gated state before each trial. Otherwise a start would
            // leave the sprite on frame 1, and the following calls would not be trials of the
            // gate.
            sprite.muwFrame = 0;
            sprite.muwWaitCounter = 0;
            sprite.IncrementFrame(Mode(mode));
            starts += sprite.muwFrame == 1 ? 1 : 0;
        }
        // A draw equal to the threshold also starts the sprite, so threshold + 1 of the 2^31
        // possible draws succeed. That makes about 800 starts in mode 4 and 2000 in mode 5.
        const double expectedStarts = trials * (threshold + 1.0) / 2147483648.0;
        // For rare events the standard deviation is close to the square root of the mean. Five of
        // them allow about 141 starts either way around 800, and about 224 around 2000.
        EXPECT_NEAR(starts, expectedStarts, 5 * std::sqrt(expectedStarts));
    }
}

TEST_F(VLSpritePlayingTest, TheModulatedFormScalesTheWaitsOfModesZeroAndSix) {
    VLSprite& sprite = WithRow({1, 1});
    sprite.MaybeInitializeFrame(kWalk, Mode(0));
    std::string frames;
    for (int i = 0; i < 6; ++i) {
        const int32_t result = sprite.PerformIncrementModulated(2.0f, Mode(0));
        frames += std::to_string(sprite.muwFrame) + ":" + std::to_string(result) + " ";
    }
    // A wait of 1 doubled shows each frame for three ticks; the row's action-done frame 0 answers
    // 0 on its first tick.
    EXPECT_EQ(frames, "0:0 0:2 0:2 1:2 1:2 1:3 ");
    // These modes have no modulated form: the call answers 0 and leaves both the frame and the
    // counter as they were.
    for (const uint32_t mode : {1u, 2u, 8u, 13u}) {
        const uint16_t frame = sprite.muwFrame, wait = sprite.muwWaitCounter;
        EXPECT_EQ(sprite.IncrementFrameModulated(2.0f, Mode(mode)), 0);
        EXPECT_EQ(sprite.muwFrame, frame);
        EXPECT_EQ(sprite.muwWaitCounter, wait);
    }
    // Mode 6 ends on the last frame whose own wait is 0 at once.
    VLSprite& zero = WithRow({3, 0});
    zero.muwFrame = 0;
    // Wait 3 times factor 2 is 6, so the counter stands on the last tick of frame 0. The next call
    // enters frame 1, whose wait of 0 stays 0 when doubled, so its first tick is also its last.
    zero.muwWaitCounter = 6;
    EXPECT_EQ(zero.IncrementFrameModulated(2.0f, Mode(6)), 1);
}

TEST_F(VLSpritePlayingTest, TheActionDonePointFollowsTheRowsShape) {
    const struct {
        const char* name;
        std::vector<uint16_t> waits;
        uint16_t done;
        uint16_t frame;
        // Counted from 0, so a frame's second tick is 1 and its last tick equals its wait. For {1,
        // 2, 5, 1} with frame 3, the point is the last tick of frame 2, which is (2, 5).
        uint16_t wait;
    } rows[] = {
        {"one frame of wait 0: never", {0}, 0, 761, 1984},
        {"one frame of wait 1: never", {1}, 0, 761, 1984},
        {"one frame of wait 2: its second tick", {2}, 0, 0, 1},
        {"frame 0 of wait 0: the next frame", {0, 4, 4}, 0, 1, 0},
        {"frame 0 that waits: its second tick", {3, 4, 4}, 0, 0, 1},
        {"inside the row", {1, 1, 1, 1}, 2, 2, 0},
        {"on the last frame: the last tick of the one before", {1, 2, 5, 1}, 3, 2, 5},
        {"past the row", {1, 2, 3}, 9, 1, 2},
        {"on the last of two frames: never", {1, 1}, 1, 65535, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VLSprite& sprite = WithRow(row.waits, row.done);
        sprite.InitializeActionDone(kWalk);
        EXPECT_EQ(sprite.muwActionDoneFrame, row.frame);
        EXPECT_EQ(sprite.muwActionDoneWait, row.wait);
    }
}

// The pure forms that the tools' sprite-script writer holds its rows to are the sprite's own: the
// point is the one InitializeActionDone sets, and a row reaches it exactly when PerformAction,
// playing it once from its first frame, answers 0 before 3. Every row of up to three frames of
// waits 0 to 2 and action-done frames 0 to 3, and rows with a frame that never ends, each as the
// first facing of an animation whose other facings are every row of up to two frames (the point
// is the first facing's, whichever facing plays).
TEST_F(VLSpritePlayingTest, ThePureActionDoneFormsAreThoseOfPlayingTheRowOnce) {
    // Starts from the empty row. Each pass adds a wait of 0, 1 or 2 to the rows of the pass
    // before, which gives 1 + 3 + 9 + 27 = 40 rows, ordered by length.
    std::vector<std::vector<uint16_t>> shapes = {{}}, facings;
    for (size_t begin = 0, length = 1; length <= 3; ++length) {
        // The end is fixed before the loop because the loop itself appends to shapes. The rows are
        // reached by index because push_back may move the storage.
        const size_t end = shapes.size();
        for (size_t shape = begin; shape < end; ++shape) {
            for (const uint16_t wait : {0, 1, 2}) {
                shapes.push_back(shapes[shape]);
                shapes.back().push_back(wait);
            }
        }
        begin = end;
    }
    facings.assign(shapes.begin(), shapes.begin() + 13);  // none, and every row of one or two frames
    for (const std::vector<uint16_t>& never : {std::vector<uint16_t>{65535}, {65535, 1, 1}, {1, 65535, 2}, {2, 65535}})
        shapes.push_back(never);
    // Past the frames that never end: their counter wraps once and they go on.
    constexpr int kTicks = 2 * 65536 + 16;
    // 44 rows, 4 action-done frames and 14 facings make 2464 plays. Counting both outcomes shows
    // that the comparison isn't passing merely because one answer never comes up.
    int reached = 0, missed = 0;
    for (const std::vector<uint16_t>& base : shapes) {
        // The value 3 lies past even the longest of these rows, so the case of an action-done
        // frame outside the row is covered too.
        for (uint16_t done = 0; done <= 3; ++done) {
            // All the rows belong to animation 1, so the position in the list is the facing: the
            // base row is facing 0 and facings[i] is facing i + 1.
            std::vector<SpriteScriptRow> rows = {Waits(1, base, done)};
            for (const std::vector<uint16_t>& facing : facings) rows.push_back(Waits(1, facing, done));
            const std::string name = "rows" + std::to_string(++mulScripts);
            WriteScript({Profile("P", rows)}, name);
            VLSprite& sprite = Make();
            sprite.LoadFrameInfo(spritetest::kCharacter, name, "P", false);
            const auto count = static_cast<uint16_t>(base.size());
            // Worked out from the base row even when another facing is played. That is how a
            // shorter facing can miss the point.
            const VLSprite::ActionDonePoint point = VLSprite::ActionDonePointOf(base.data(), count, done);
            for (uint16_t direction = 0; direction < rows.size(); ++direction) {
                const std::vector<uint16_t>& played = direction == 0 ? base : facings[direction - 1];
                SCOPED_TRACE(testing::Message() << "waits " << testing::PrintToString(base) << " done " << done
                                                << " playing " << testing::PrintToString(played));
                sprite.musDirection = direction;
                VLOrder order;
                // Restart is asked for because the sprite is still on kWalk from the facing
                // before. Without it the new order would go on from the old frame instead of
                // playing the row from its start.
                int32_t result = sprite.PerformAction(&order, kWalk, Mode(0), true);
                EXPECT_EQ(sprite.muwActionDoneFrame, point.muwFrame);
                EXPECT_EQ(sprite.muwActionDoneWait, point.muwWait);
                bool effect = result == 0;
                // Stops at the first 3, so a 0 from a second cycle cannot count. The limit on
                // ticks ends the plays that never answer 3.
                for (int tick = 0; tick < kTicks && result != 3; ++tick) {
                    result = sprite.PerformAction(&order, kWalk, Mode(0), false);
                    effect = effect || result == 0;
                }
                EXPECT_EQ(VLSprite::ReachesActionDone(played.data(), static_cast<uint16_t>(played.size()), point),
                          effect);
                ++(effect ? reached : missed);
            }
        }
    }
    // Both answers are common.
    EXPECT_GT(reached, 500);
    EXPECT_GT(missed, 500);
}

// PerformAction answers 1 when it starts an order, 2 while the animation plays, 0 at the
// action-done point and 3 at the end of the cycle.
TEST_F(VLSpritePlayingTest, AnOrderStartsItsAnimationThenPlaysItToTheActionDoneMomentAndTheEnd) {
    VLSprite& sprite = WithRow({0, 0, 0, 0}, 2);
    VLOrder order;
    EXPECT_EQ(sprite.PerformAction(&order, kWalk, Mode(0), false), 1);
    EXPECT_EQ(sprite.muwFrame, 0);
    EXPECT_EQ(sprite.muwWaitCounter, 65535) << "nothing advances on the first call";
    EXPECT_EQ(sprite.mulOrderID, order.mulID);
    // Frames 0, 1, 2 (the action-done point (2, 0)), 3 (the end), then round again.
    EXPECT_EQ(Play(sprite, order, 6), "220322");
    // Six calls leave the sprite on frame 1 of the second cycle, short of the point (2, 0), so the
    // action no longer counts as done.
    EXPECT_TRUE(sprite.IsActionDone(nullptr, kWalk) == false);

    // A new order of the same animation goes on with the cycle; with restart it starts again.
    VLOrder next;
    const uint16_t frame = sprite.muwFrame;
    // The new order gets its starting 1, but the frame stays at 1 because the animation is the
    // same and no restart was asked for.
    EXPECT_EQ(sprite.PerformAction(&next, kWalk, Mode(0), false), 1);
    EXPECT_EQ(sprite.muwFrame, frame);
    VLOrder again;
    EXPECT_EQ(sprite.PerformAction(&again, kWalk, Mode(0), true), 1);
    EXPECT_EQ(sprite.muwFrame, 0);
    EXPECT_EQ(sprite.muwWaitCounter, 65535);
    EXPECT_EQ(Play(sprite, again, 3), "220");
    EXPECT_TRUE(sprite.IsActionDone(&again, kThird)) << "the animation does not enter";
    EXPECT_TRUE(sprite.IsActionDone(nullptr, kWalk));
    EXPECT_FALSE(sprite.IsActionDone(&order, kWalk)) << "not the order played last";
    // Without an order the animation plays on.
    EXPECT_EQ(sprite.PerformAction(nullptr, kWalk, Mode(0), false), 3);
}

TEST_F(VLSpritePlayingTest, AOneFrameRowOfWaitZeroOrOneNeverAnswersZero) {
    for (const uint16_t wait : {0, 1}) {
        SCOPED_TRACE(wait);
        VLSprite& sprite = WithRow({wait});
        VLOrder order;
        const std::string results = Play(sprite, order, 9);
        // With wait 0 each tick after the start is the last of its cycle. With wait 1 the two
        // ticks alternate between 2 and 3. The action-done point lies out of reach in both.
        EXPECT_EQ(results, wait == 0 ? "133333333" : "123232323");
        EXPECT_EQ(results.find('0'), std::string::npos);
    }
}

TEST_F(VLSpritePlayingTest, WhileFrozenEveryPlayingOperationAnswersTwoAndNothingMoves) {
    VLSprite& sprite = WithRow({0, 0, 0}, 1);
    VLOrder order;
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    // The first call only started the order; this one puts the sprite on frame 0. It is then one
    // tick short of the action-done point (1, 0), which the call after the freeze relies on.
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    mEngine.mbFrozen = true;
    const uint16_t frame = sprite.muwFrame, wait = sprite.muwWaitCounter;
    VLOrder fresh;
    for (const uint32_t mode : {0u, 2u, 3u, 7u, 11u, 12u, 13u}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(sprite.PerformAction(&order, kWalk, Mode(mode), false), 2);
        // The script has no animation 2, which would be fatal when unfrozen. The answer 2 shows
        // that the freeze is tested before the row is looked up.
        EXPECT_EQ(sprite.PerformAction(&fresh, kOther, Mode(mode), true), 2) << "not even a new order starts";
        EXPECT_EQ(sprite.PerformVirginIncrement(Mode(mode)), 2);
        EXPECT_EQ(sprite.PerformIncrementModulated(3.0f, Mode(mode)), 2);
        // The increments answer 0 and not 2, since 0 is their word for no end of cycle, and 1
        // would claim that one had been reached.
        EXPECT_EQ(sprite.IncrementFrame(Mode(mode)), 0);
        EXPECT_EQ(sprite.IncrementFrameModulated(3.0f, Mode(mode)), 0);
        EXPECT_EQ(sprite.muwFrame, frame);
        EXPECT_EQ(sprite.muwWaitCounter, wait);
        // The frozen calls must not take over the new order's id. Otherwise the old order would
        // start again with a 1 after the freeze instead of going on.
        EXPECT_EQ(sprite.mulOrderID, order.mulID);
    }
    mEngine.mbFrozen = false;
    EXPECT_EQ(sprite.PerformAction(&order, kWalk, Mode(0), false), 0) << "on to the action-done frame";
    EXPECT_NE(sprite.muwFrame, frame);
}

TEST_F(VLSpritePlayingTest, WithoutAnOrderTheIncrementAnswersTheRowsActionDoneFrameAndItsEnd) {
    VLSprite& sprite = WithRow({0, 1, 0}, 1);
    sprite.MaybeInitializeFrame(kWalk, Mode(0));
    std::string results;
    for (int i = 0; i < 5; ++i) results += std::to_string(sprite.PerformVirginIncrement(Mode(0)));
    // Frame 0 gives 2, the first tick of frame 1 gives 0, its second tick gives 2, frame 2 gives
    // 3, and the next cycle begins with 2.
    EXPECT_EQ(results, "20232");
}

TEST_F(VLSpritePlayingTest, TheAnimationPlaysTheRowOfTheFacingAndAMissingOneIsFatal) {
    std::vector<SpriteScriptRow> rows;
    // Each facing's wait equals its number, so reading the wait of the current row tells which row
    // was picked.
    for (uint16_t facing = 0; facing < 16; ++facing) rows.push_back(Waits(1, {facing}));
    rows.push_back(Waits(5, {0}));
    WriteScript({Profile("Walker", rows)});
    VLSprite& sprite = Load("Walker");
    sprite.musDirection = 5;
    VLOrder order;
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    EXPECT_EQ(sprite.muwRow, 5);
    EXPECT_EQ(sprite.GetWaitTime(sprite.muwRow, 0), 5);
    EXPECT_EQ(sprite.GetEntry(VLanimation(5)), 16);

    EXPECT_FATAL_REPORT(sprite.PerformAction(&order, kOther, Mode(0), false),
                        "Trying to play non-existing animation 2 of sprite Walker");
    EXPECT_FATAL_REPORT(sprite.PerformAction(&order, VLSprite::NoAnimation, Mode(0), false),
                        "Trying to play non-existing animation 283 of sprite Walker");
    // Animation 5 has one row: a facing past it lies beyond the profile's last row.
    EXPECT_FATAL_REPORT(sprite.PerformAction(&order, VLanimation(5), Mode(0), false),
                        "Trying to play non-existing animation 5 of sprite Walker");
    // A replacement is checked as what it plays.
    sprite.ReplaceAnim(kWalk, kOther);
    EXPECT_FATAL_REPORT(sprite.PerformAction(&order, kWalk, Mode(0), false),
                        "Trying to play non-existing animation 2 of sprite Walker");
}

TEST_F(VLSpritePlayingTest, ReplacementsChainAndRestore) {
    WriteScript({Profile("P", {Waits(1, {0}), Waits(2, {0, 0}), Waits(3, {0, 0, 0})})});
    VLSprite& sprite = Load("P");
    VLOrder order;
    sprite.ReplaceAnim(kWalk, kOther);
    sprite.ReplaceAnim(kOther, kThird);
    // The second call finds that kWalk already plays as kOther and changes that entry to kThird.
    // It adds no entry for kOther itself.
    EXPECT_EQ(sprite.mlistReplacedAnims.GetSize(), 1);
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    EXPECT_EQ(sprite.meAnimation, kThird) << "a plays as c";
    EXPECT_EQ(sprite.muwRow, sprite.GetEntry(kThird));
    sprite.ReplaceAnim(kWalk, kOther);
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    EXPECT_EQ(sprite.meAnimation, kOther);
    sprite.RestoreAnim(kOther);  // not a replaced animation: nothing
    EXPECT_EQ(sprite.mlistReplacedAnims.GetSize(), 1);
    sprite.RestoreAnim(kWalk);
    EXPECT_EQ(sprite.mlistReplacedAnims.GetSize(), 0);
    // The replaced and the replacing animations are kept in two parallel lists, so a restore has
    // to shorten both.
    EXPECT_EQ(sprite.mlistReplacingAnims.GetSize(), 0);
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    EXPECT_EQ(sprite.meAnimation, kWalk);
    sprite.ReplaceAnim(kOther, kThird);
    sprite.ReplaceAnim(kWalk, kOther);
    // In this order both entries stay. Nothing plays as kOther when its replacement is set, so
    // there is no entry to rewrite, and kWalk then gets one of its own.
    EXPECT_EQ(sprite.mlistReplacedAnims.GetSize(), 2);
}

TEST_F(VLSpritePlayingTest, StartingSetsTheModesStartFrameOnlyForAnotherAnimation) {
    const struct {
        uint32_t mode;
        uint16_t frame;
        uint16_t wait;
    } rows[] = {{0, 0, 65535}, {5, 0, 65535}, {6, 2, 65535}, {9, 0, 65535}, {10, 0, 0},
                {12, 3, 65535}, {13, 3, 65535}, {14, 7, 9}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        VLSprite& sprite = WithRow({0, 0, 0, 0}, 2);
        // The values 7 and 9 are ones that no start sets, so they show what a mode leaves alone:
        // mode 14 keeps both.
        sprite.muwFrame = 7;
        sprite.muwWaitCounter = 9;
        sprite.mvForecast = KXGeoVector3D(1, 2, 3);
        EXPECT_TRUE(sprite.MaybeInitializeFrame(kWalk, Mode(row.mode)));
        EXPECT_EQ(sprite.muwFrame, row.frame);
        EXPECT_EQ(sprite.muwWaitCounter, row.wait);
        EXPECT_TRUE(sprite.mvForecast.x == 0 && sprite.mvForecast.y == 0 && sprite.mvForecast.z == 0);
        // Now the animation is the current one, so the call answers false and changes nothing,
        // even when asked for a mode other than the one it was started in.
        EXPECT_FALSE(sprite.MaybeInitializeFrame(kWalk, Mode(0)));
        EXPECT_EQ(sprite.muwFrame, row.frame);
    }
}

TEST_F(VLSpritePlayingTest, TimingsAddTheWaitsOfTheBaseRow) {
    WriteScript({Profile("P", {Waits(1, {1, 2, 3, 4}, 2), Row(2, {}), Waits(3, {0, 0}, 7)})});
    VLSprite& sprite = Load("P");
    // Each frame takes its wait plus one tick: 2 + 3 + 4 + 5 = 14.
    EXPECT_EQ(sprite.GetTimeForAnim(kWalk), 14);
    EXPECT_EQ(sprite.GetTimeForAnim(kOther), 0);
    EXPECT_EQ(sprite.GetTimeForAnim(VLanimation(9)), 0) << "no row";
    EXPECT_EQ(sprite.GetTotalTimeForRow(sprite.GetEntry(kWalk)), 14);
    // This equals 1 + 2 + 3, the waits of frames 0 to 2, without the extra tick per frame that the
    // total time above includes.
    EXPECT_EQ(sprite.GetFramesFromStartTillActionDone(kWalk), 6);
    EXPECT_EQ(sprite.GetFramesFromStartTillActionDone(kOther), 0);
    EXPECT_EQ(sprite.GetFramesFromStartTillActionDone(kThird), 0) << "frames past the row do not count";
    EXPECT_EQ(sprite.GetWaitTime(kWalk, 3), 4);

    sprite.muwRow = sprite.GetEntry(kWalk);
    sprite.InitializeActionDone(kWalk);  // (2, 0)
    const struct {
        uint16_t frame;
        uint16_t wait;
        // Signed, because -1 says that the point has passed. From frame 0 at tick 0, one tick of
        // its wait is left and frame 1 adds its wait of 2, which makes 3.
        int16_t ticks;
    } rows[] = {{0, 0, 1 + 2}, {0, 1, 0 + 2}, {1, 2, 0}, {2, 0, 0}, {2, 1, -1}, {3, 0, -1}};
    for (const auto& row : rows) {
        sprite.muwFrame = row.frame;
        sprite.muwWaitCounter = row.wait;
        EXPECT_EQ(sprite.GetFramesFromNowTillActionDone(), row.ticks) << row.frame << " " << row.wait;
    }
    // An action-done point never reached counts the frames the row has.
    sprite.muwActionDoneFrame = VLSprite::kNeverFrame;
    sprite.muwActionDoneWait = VLSprite::kNeverWait;
    sprite.muwFrame = 1;
    sprite.muwWaitCounter = 0;
    // From the first tick of frame 1 the waits 2, 3 and 4 are added up to the end of the row, then
    // the wait of the unreachable point. The cast brings the expected sum into the 16 bits of the
    // result.
    EXPECT_EQ(sprite.GetFramesFromNowTillActionDone(), static_cast<int16_t>(2 + 3 + 4 + VLSprite::kNeverWait));
}

TEST_F(VLSpritePlayingTest, AFramesSoundIsReportedOnItsFirstTickOnly) {
    // Frames 0 and 1 share sound 7, which tests the rule for repeats, and frame 2 has a wait of 1,
    // which gives it a second tick that must be silent.
    WriteScript({Profile("P", {Row(1, {{0, 0, 0, 0, 0, 7}, {0, 0, 0, 0, 0, 7}, {0, 1, 0, 0, 0, 9}})})});
    VLSprite& sprite = Load("P");
    sprite.muwRow = sprite.GetEntry(kWalk);
    sprite.MaybeInitializeFrame(kWalk, Mode(0));
    std::vector<uint16_t> sounds;
    for (int i = 0; i < 6; ++i) {
        sprite.IncrementFrame(Mode(0));
        sounds.push_back(sprite.GetCurrentSoundID());
    }
    // Frame 0, frame 1 with the same sound straight after, frame 2 on its two ticks, then frames
    // 0 and 1 again.
    EXPECT_EQ(sounds, (std::vector<uint16_t>{7, 0, 9, 0, 7, 0}));
}

TEST_F(VLSpritePlayingTest, TheStateIsPushedAndPoppedAndTheForcedAnimationTakesItsOffset) {
    WriteScript({Profile("P", {Waits(1, {0}), Waits(1, {0}), Waits(2, {0, 0, 0})})});
    VLSprite& sprite = Load("P");
    EXPECT_TRUE(sprite.ForceAnimation(kWalk, 1));
    // The offset is added to the animation's first row, 0 + 1. The counter is set to 0 and not
    // 65535, so the sprite already stands on the first tick.
    EXPECT_EQ(sprite.muwRow, 1);
    EXPECT_EQ(sprite.muwWaitCounter, 0);
    EXPECT_EQ(sprite.meAnimation, kWalk);
    sprite.PushState();
    sprite.ForceAnimation(kOther, 0);
    sprite.muwFrame = 2;
    // Row, frame, counter and animation now all differ from the pushed ones, so each check after
    // the pop shows that its field was restored.
    sprite.muwWaitCounter = 5;
    sprite.PopState();
    EXPECT_EQ(sprite.muwRow, 1);
    EXPECT_EQ(sprite.muwFrame, 0);
    EXPECT_EQ(sprite.muwWaitCounter, 0);
    EXPECT_EQ(sprite.meAnimation, kWalk);
    EXPECT_TRUE(sprite.ResetSpriteFrame(true));
    EXPECT_EQ(sprite.muwFrame, 0) << "the one frame of row 1";
    EXPECT_EQ(sprite.muwWaitCounter, 65535);
}

TEST_F(VLSpritePlayingTest, AnotherRowKeepsTheFrameAndItsProgression) {
    WriteScript({Profile("P", {Waits(1, {0, 0, 0}), Waits(1, {0, 0, 0}), Waits(2, {0, 0, 0})})});
    VLSprite& sprite = Load("P");
    sprite.ForceAnimation(kWalk, 0);
    sprite.muwFrame = 2;
    sprite.muwWaitCounter = 1;
    // Row 2 belongs to animation 2, yet meAnimation stays kWalk: the call changes the row and
    // nothing else that is checked here.
    sprite.SetCurrentRow(2);
    EXPECT_EQ(sprite.GetCurrentRow(), 2);
    EXPECT_EQ(sprite.muwFrame, 2) << "a turning body keeps its frame";
    EXPECT_EQ(sprite.muwWaitCounter, 1);
    EXPECT_EQ(sprite.meAnimation, kWalk);
}

TEST_F(VLSpritePlayingTest, SwitchingProfilesKeepsTheAnimationAndTheFrameWhereTheRowHasIt) {
    // The row of animation 7 stands first so that kWalk begins at row 1 in "Man" but at row 0 in
    // "Blip". A switch that kept the row number would then be caught.
    WriteScript({Profile("Man", {Waits(7, {0}), Waits(1, {0, 0, 0, 0}), Waits(1, {0, 0, 0, 0})}),
                 Profile("Blip", {Waits(1, {0, 0}), Waits(1, {0, 0})})});
    VLSprite& sprite = Load("Man");
    sprite.LoadFrameInfo(spritetest::kCharacter, "test", "Blip", true);
    EXPECT_EQ(sprite.mstrAlternateName, "Blip");
    sprite.musDirection = 1;
    VLOrder order;
    sprite.PerformAction(&order, kWalk, Mode(0), false);
    EXPECT_EQ(sprite.muwRow, 2);
    sprite.muwFrame = 1;
    sprite.SwitchAlternateProfile();
    EXPECT_TRUE(sprite.mbAlternateProfile);
    // The row is found again in the new profile: the entry of kWalk there is 0, plus facing 1.
    EXPECT_EQ(sprite.muwRow, 1);
    EXPECT_EQ(sprite.muwFrame, 1);
    EXPECT_EQ(sprite.GetNumberOfFrameForSprite(sprite.muwRow), 2) << "the blip's rows";
    sprite.SwitchAlternateProfile();
    // Frame 3 exists in the four frames of "Man" but not in the two of "Blip", so the switch goes
    // back to frame 0.
    sprite.muwFrame = 3;
    sprite.SwitchAlternateProfile();
    EXPECT_EQ(sprite.muwFrame, 0) << "past the blip's row";
}

TEST_F(VLSpritePlayingTest, ARiderFallsWithItsHorse) {
    WriteScript({Profile("P", {Waits(1, {0, 0, 0, 0}), Waits(2, {0, 0, 0, 0, 0, 0})})});
    VLSprite& rider = Load("P");
    VLSprite& horse = Load("P");
    rider.muwRow = rider.GetEntry(kWalk);
    horse.muwFrame = 2;
    horse.muwWaitCounter = 0;
    EXPECT_TRUE(rider.SynchronizeHorseFalling(horse));
    EXPECT_EQ(rider.muwFrame, 2);
    horse.muwWaitCounter = 1;
    // The same frame on its second tick answers false. Of the cases tried here, the first tick of
    // frame 2 is the one that answers true.
    EXPECT_FALSE(rider.SynchronizeHorseFalling(horse));
    horse.muwFrame = 1;
    horse.muwWaitCounter = 0;
    EXPECT_FALSE(rider.SynchronizeHorseFalling(horse));
    horse.muwFrame = 5;
    EXPECT_FALSE(rider.SynchronizeHorseFalling(horse));
    // The horse's frame 5 lies past the rider's row of four, so the rider stays on its own last
    // frame.
    EXPECT_EQ(rider.muwFrame, 3);
}

}  // namespace
