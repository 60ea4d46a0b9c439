// Clicks on places of the demo mission that the hero can or cannot reach, played in the real
// program (DemoPlay): beyond the courtyard's east wall lie the wall itself, the garden's gate,
// locked for the band, the garden behind it and, past the garden, the edge of the level. What the
// cursor shows over each place, whether the hero answers that he cannot go there (his spoken
// line 14, which the sound plays in his voice) and whether he goes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSound.h"
#include "tests/launcher/DemoPlay.h"
#include "zozorev/input/KXThreadedInput.h"

namespace launchertest {
namespace {

// The walk cursor, the cursor of a place off the ground, the cursor of a door the band cannot
// open.
constexpr uint16_t kWalkCursor = 17;
constexpr uint16_t kNowhereCursor = 35;
constexpr uint16_t kLockedDoorCursor = 271;
// The line a character says when it cannot go where it is sent.
constexpr uint16_t kCannotLine = 14;

// Whether the hero has just said the line.
bool HasSaid(const VLElementActorPC* hero, uint16_t line) {
    for (int32_t i = 0; i < hero->mlistHeroesExpressions.GetSize(); ++i) {
        if (hero->mlistHeroesExpressions[i].muwExpression == line) return true;
    }
    return false;
}

// Whether a channel of the sound plays the hero's exclamation of that line.
bool IsHeard(const VLElementActorPC* hero, uint16_t line) {
    const auto* sound = dynamic_cast<const VLSound*>(VLSoundInterface::mpInstance);
    if (sound == nullptr) return false;
    for (int32_t i = 0; i < sound->marrayChannels.GetSize(); ++i) {
        const VLsoundChannelInfo& channel = sound->marrayChannels[i];
        const bool his = channel.meType == SS_EXCLAMATION && channel.mpActor == hero;
        if (his && (channel.mulId & 0xFFFF) == line) return true;
    }
    return false;
}

struct Place {
    const char* what;
    KXGeoPoint2D map;
    uint16_t cursor;
    // The hero answers that he cannot go there.
    bool cannot;
    // The hero walks there.
    bool goes;
};

std::ostream& operator<<(std::ostream& out, const Place& place) { return out << place.what; }

class DemoReachTest : public testing::TestWithParam<Place> {};

TEST_P(DemoReachTest, TheCursorAndTheHeroAnswerAClick) {
    const Place& place = GetParam();
    DemoPlay play;
    KXGeoPoint2D start;
    uint16_t cursor = 0;
    const auto screen = [&place] {
        KXGeoPoint2D at;
        DemoPlay::Engine().MapToScreen(place.map, at);
        return at;
    };
    play.Then(DemoPlay::Do([&] {
            const KXList<VLPCInterface*>& selected = DemoPlay::Engine().mlistSelectedPCs;
            ASSERT_EQ(selected.GetSize(), 1);
            ASSERT_EQ(selected[0], static_cast<VLPCInterface*>(DemoPlay::Hero())) << "the hero selected";
            start = DemoPlay::Hero()->mpSprite->mpointMap;
            DemoPlay::Engine().CenterOn(place.map);
        }))
        // The selection's echo and the chorus after it are over.
        .Then(DemoPlay::Wait(30))
        .Then(DemoPlay::PointAt(screen))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&] {
            cursor = KXThreadedInput::GetCurrentCursor();
            EXPECT_FALSE(HasSaid(DemoPlay::Hero(), kCannotLine));
        }))
        .Then(DemoPlay::ClickAt(place.map));
    if (place.cannot) {
        play.Then(play.Until([] { return HasSaid(DemoPlay::Hero(), kCannotLine); }, "the hero saying he cannot"))
            .Then(play.Until([] { return IsHeard(DemoPlay::Hero(), kCannotLine); }, "the line heard"));
    }
    if (place.goes) {
        play.Then(play.Until([&] { return DemoPlay::Distance(DemoPlay::Hero(), place.map) < 5.0f; }, "the hero there"));
    } else {
        play.Then(DemoPlay::Wait(150)).Then(DemoPlay::Do([&] {
            // He stays where he stood.
            EXPECT_LT(DemoPlay::Distance(DemoPlay::Hero(), start), 1.0f);
            if (!place.cannot) {
                EXPECT_FALSE(HasSaid(DemoPlay::Hero(), kCannotLine));
            }
        }));
    }
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, place.cursor);
}

// The courtyard ends at x 600, the garden begins at x 640 and ends at x 1000; the gate's passage
// joins them at y 380 to 420. A place off the ground shows so under the cursor, and a click there
// does nothing. The garden has a gate, so the cursor offers the walk; the gate being locked for
// the band, no way of gates leads there and the hero says so; over the gate itself the cursor
// shows the locked door.
INSTANTIATE_TEST_SUITE_P(
    Places, DemoReachTest,
    testing::Values(Place{"TheCourtyardsEastWall", {620.0f, 300.0f}, kNowhereCursor, false, false},
                    Place{"BeyondTheLevelsEastEdge", {1010.0f, 400.0f}, kNowhereCursor, false, false},
                    Place{"TheLockedGardenGate", {620.0f, 400.0f}, kLockedDoorCursor, true, false},
                    Place{"TheGardenBehindTheLockedGate", {800.0f, 400.0f}, kWalkCursor, true, false},
                    Place{"TheCourtyardBeforeTheWall", {500.0f, 300.0f}, kWalkCursor, false, true}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace launchertest
