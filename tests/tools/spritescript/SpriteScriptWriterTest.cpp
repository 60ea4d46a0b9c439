// The sprite-script writer's rule for the rows it writes: played once by the game from its first
// frame, a row reaches its effect (the blow, the shot, the grip) before it ends, or the writer
// refuses the profile, naming it, the animation and the row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/spritescript/SpriteScriptWriter.h"

namespace {

// A row of the animation with those waits and that action-done frame.
SpriteScriptRow WaitRow(uint16_t animation, const std::vector<uint16_t>& waits, uint16_t done) {
    SpriteScriptRow row;
    row.muwAnimation = animation;
    row.muwActionDone = done;
    // A frame lasts one tick more than its wait: wait 0 is one tick, wait 2 is three. The other
    // fields of the frame keep their defaults.
    for (const uint16_t wait : waits) {
        SpriteScriptFrame frame;
        frame.muwWait = wait;
        row.mvectorFrames.push_back(frame);
    }
    return row;
}

// The name is fixed because the refusal check expects the error to open with it. The rows come by
// value, so the const table of cases stays whole and the same rows can be used again for the later
// checks.
SpriteScriptProfile ProfileOf(std::vector<SpriteScriptRow> rows) {
    SpriteScriptProfile profile;
    profile.mstrName = "Outlaw";
    profile.mvectorRows = std::move(rows);
    return profile;
}

// For a row done at frame 2 the expected effect falls on the last tick of the frame before: waits
// 1, 1 and done 2 give frame 1, tick 1. Done at 0 means the second tick of the row, so waits 0, 0
// put the effect on frame 1, tick 0, which is also the end, while waits 0, 2 leave two more ticks
// after it. Later facings of an animation are held to the first facing's point, so a two-frame row
// can pass or fail by the row that leads its animation.
TEST(SpriteScriptWriter, RefusesARowThatNeverReachesItsEffectAndTakesTheOthers) {
    const struct {
        const char* name;
        std::vector<SpriteScriptRow> rows;
        // Empty: taken; else the end of the reason.
        std::string refusal;
    } cases[] = {
        // Refused.
        {"a two-picture pose done on its last frame",
         {WaitRow(3, {4, 3}, 1)},
         "the animation 3 (row 0, 2 frames, done at frame 1) never reaches its effect when played once: the game "
         "gives no effect to a row done on its last frame when that is frame 0 or 1"},
        {"one frame done on frame 1", {WaitRow(3, {5}, 1)}, "done on its last frame when that is frame 0 or 1"},
        {"frame 0 without wait done at 0 in a row of two frames without waits: the effect on the end's tick",
         {WaitRow(3, {0, 0}, 0)},
         "(row 0, 2 frames, done at frame 0) never reaches its effect when played once: it ends on the tick of its "
         "effect (frame 1, tick 0)"},
        {"a frame that never ends before the effect",
         {WaitRow(3, {65535, 1, 1}, 2)},
         "its effect (frame 1, tick 1) never comes"},
        {"a row without frames", {WaitRow(3, {}, 0)}, "(row 0, 0 frames, done at frame 0) never reaches its effect "
                                                      "when played once: it has no frame"},
        {"a facing whose row is shorter than the first facing's: the effect on its end",
         {WaitRow(7, {1, 1, 1}, 2), WaitRow(7, {1, 1, 1}, 2), WaitRow(7, {1, 1}, 2)},
         "the animation 7 (row 2, 2 frames, done at frame 2) never reaches its effect when played once: it ends on "
         "the tick of its effect (frame 1, tick 1)"},
        {"after a good animation", {WaitRow(0, {2, 2, 2}, 1), WaitRow(5, {1, 1}, 1)}, "the animation 5 (row 1,"},
        // Taken.
        {"one frame of one tick: no effect by design", {WaitRow(0, {0}, 0)}, ""},
        {"one frame of two ticks: no effect by design", {WaitRow(0, {1}, 0)}, ""},
        {"one frame of three ticks: its second tick", {WaitRow(0, {2}, 0)}, ""},
        {"a two-picture pose done on its first frame's second tick", {WaitRow(3, {4, 3}, 0)}, ""},
        {"the demo's two-picture pose: three frames done on the middle one", {WaitRow(3, {4, 0, 3}, 1)}, ""},
        {"done on the last of three frames: the last tick of the one before", {WaitRow(3, {1, 2, 1}, 2)}, ""},
        {"done past the row", {WaitRow(3, {1, 2, 3}, 9)}, ""},
        {"the end's frame of a longer wait: the effect on an earlier tick of it", {WaitRow(3, {0, 2}, 0)}, ""},
        {"a frame that never ends after the effect", {WaitRow(3, {1, 1, 65535}, 1)}, ""},
        {"every facing reaches the first facing's point",
         {WaitRow(7, {1, 1, 1}, 1), WaitRow(7, {1, 1}, 1), WaitRow(7, {0, 0, 0, 0}, 1)},
         ""},
        {"a number past the game's animations is never played", {WaitRow(283, {1, 1}, 1)}, ""},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.name);
        // Each case gets its own writer, so the GetProfiles check below speaks of this profile
        // alone.
        SpriteScriptWriter writer(0x1234);
        std::string error;
        const bool added = writer.AddProfile(ProfileOf(item.rows), error);
        EXPECT_EQ(added, item.refusal.empty()) << error;
        // An accepted case ends here: the checks below are about the text of a refusal, and an
        // empty string would be found in any text.
        if (item.refusal.empty()) continue;
        // With position 0, rfind can match nowhere but at the start, so this tests the prefix.
        EXPECT_EQ(error.rfind("the profile 'Outlaw': ", 0), 0u) << error;
        EXPECT_NE(error.find(item.refusal), std::string::npos) << error;
        // A refused profile must leave nothing behind in the writer.
        EXPECT_TRUE(writer.GetProfiles().empty());
        std::string why;
        // This static check judges one row of a profile. The refused cases keep their faulty row
        // last, so size() - 1 picks it: row 2 for the shorter facing, row 1 after the good
        // animation.
        EXPECT_FALSE(SpriteScriptWriter::ReachesEffect(ProfileOf(item.rows), item.rows.size() - 1, why));
        EXPECT_EQ(why, error) << "the refusal is the last row's";
        // Held to the file's limits only, the writer takes it: the game's tests write such rows.
        SpriteScriptWriter files(0x1234, SpriteScriptWriter::Rules::FileLimitsOnly);
        EXPECT_TRUE(files.AddProfile(ProfileOf(item.rows), error)) << error;
    }
}

}  // namespace
