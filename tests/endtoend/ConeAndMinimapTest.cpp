// The view cone and the minimap played in the real program from input scripts
// (tests/endtoend/cone-and-minimap), each in a fresh copy of the game folder with one seed, and
// checked by the world states the scripts write (launcher/WorldState.h). view.txt: the view key
// (Left Alt) held over a soldier shows his view cone, which stays once the key is let go, until a
// right click with the key held hides it; the hand button turns on a view mode that needs no key,
// which a right click on the map ends (the cone staying) and a right click on the hand ends with
// the cone. minimap.txt: the unfolded minimap dragged into the screen's top right corner stops
// wholly on the screen, over none of the buttons of the corner, and stands there again after Quit
// game and Start. reveal-resized.txt and reveal-quick-load.txt: the beggar's reveal at 1024 x 768,
// the minimap folded in the screen's bottom right corner, with the screen set to 640 x 480 while it
// lasts, or saved (F11) while it lasts and loaded (F12) at 640 x 480: the map stands wholly on the
// screen and clear of the corner's buttons at every moment, and comes back on the small screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "7";

zrtest::ProgramRun Play(const std::string& name, const std::string& script) {
    return zrtest::PlayProgram(ZR_GAME_DIR, name, zrtest::SourceTreePath(script), kSeed);
}

std::vector<zrtest::WorldState> Read(const zrtest::ProgramRun& run, const std::vector<std::string>& names) {
    std::vector<zrtest::WorldState> states;
    for (const std::string& name : names) {
        states.push_back(zrtest::ReadWorldState(run.mFolder / (name + ".txt")));
        EXPECT_TRUE(states.back().mbRead) << name;
        EXPECT_TRUE(states.back().mbMission) << name;
    }
    return states;
}

const zrtest::HumanState* Human(const zrtest::WorldState& state, uint32_t id) {
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mulId == id) return &human;
    }
    return nullptr;
}

TEST(ConeAndMinimap, TheViewConeChosenWithLeftAltStaysOnceTheKeyIsLetGoUntilARightClickHidesIt) {
    const zrtest::ProgramRun run = Play("view", "tests/endtoend/cone-and-minimap/view.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<zrtest::WorldState> states =
        Read(run, {"start", "held", "released", "cleared", "mode", "mode-left", "ended"});
    ASSERT_EQ(states.size(), 7u);
    const zrtest::WorldState &start = states[0], &held = states[1], &released = states[2], &cleared = states[3];
    const zrtest::WorldState &mode = states[4], &modeLeft = states[5], &ended = states[6];
    // No cone at the start; the key held over the gate's guard shows his.
    EXPECT_EQ(start.mulViewCone, 0u);
    EXPECT_FALSE(start.mbViewKey || start.mbViewMode);
    const uint32_t guard = held.mulViewCone;
    ASSERT_NE(guard, 0u);
    ASSERT_NE(Human(held, guard), nullptr);
    EXPECT_EQ(Human(held, guard)->mstrKind, "soldier");
    EXPECT_TRUE(held.mbViewKey);
    // Let go, the key's switch is off and the cone stays, a hundred frames later.
    EXPECT_FALSE(released.mbViewKey);
    EXPECT_EQ(released.mulViewCone, guard);
    // The key held again and a right click on the open ground hide it; the right click did nothing
    // else (the hero stands where he stood).
    EXPECT_EQ(cleared.mulViewCone, 0u);
    EXPECT_FALSE(cleared.mbViewKey || cleared.mbViewMode);
    ASSERT_NE(released.Hero(), nullptr);
    ASSERT_NE(cleared.Hero(), nullptr);
    EXPECT_EQ(cleared.Hero()->mlX, released.Hero()->mlX);
    EXPECT_EQ(cleared.Hero()->mlY, released.Hero()->mlY);
    // The hand button's view mode: the guard pointed at without the key, his cone stays while the
    // pointer rests elsewhere; a right click on the map ends the mode and leaves the cone.
    EXPECT_TRUE(mode.mbViewMode);
    EXPECT_FALSE(mode.mbViewKey);
    EXPECT_EQ(mode.mulViewCone, guard);
    EXPECT_FALSE(modeLeft.mbViewMode);
    EXPECT_EQ(modeLeft.mulViewCone, guard);
    // A right click on the hand ends the mode and hides the cone.
    EXPECT_FALSE(ended.mbViewMode);
    EXPECT_EQ(ended.mulViewCone, 0u);
}

TEST(ConeAndMinimap, TheMinimapDraggedIntoTheCornerStaysOnTheScreenOffItsButtonsFromMissionToMission) {
    const zrtest::ProgramRun run = Play("minimap", "tests/endtoend/cone-and-minimap/minimap.txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    const std::vector<zrtest::WorldState> states = Read(run, {"start", "dragged", "again"});
    ASSERT_EQ(states.size(), 3u);
    const zrtest::WorldState &start = states[0], &dragged = states[1], &again = states[2];
    ASSERT_EQ(dragged.mlScreenWidth, 800);
    ASSERT_EQ(dragged.mlScreenHeight, 600);
    // The mission's script unfolds it at its place under its button: (618, 85), Thornbury's map
    // being 156 x 134.
    EXPECT_TRUE(start.mbMinimapShown);
    EXPECT_EQ(start.mlMinimapX, 618);
    EXPECT_EQ(start.mlMinimapY, 85);
    const int32_t width = 156, height = 134;
    // Dragged by its middle to the screen's top right corner, it went as far as it could towards
    // it: wholly on the screen, over none of the corner's controls (the hand button, "+", "-" and
    // its own button). (The drag had left it at (717, -65), over the zoom buttons and the hand.)
    EXPECT_TRUE(dragged.mbMinimapShown);
    const int32_t left = dragged.mlMinimapX, top = dragged.mlMinimapY;
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_EQ(left + width, 800) << "at the screen's right edge";
    EXPECT_LE(top + height, 600);
    const struct {
        const char* mpName;
        int32_t x0, y0, x1, y1;
    } controls[] = {
        {"the hand button", 700, 0, 770, 40},
        {"\"+\"", 774, 0, 800, 46},
        {"\"-\"", 774, 46, 800, 92},
        {"the minimap's button", 704, 40, 774, 85},
    };
    for (const auto& control : controls) {
        const bool over = left < control.x1 && control.x0 < left + width && top < control.y1 && control.y0 < top + height;
        EXPECT_FALSE(over) << "the map at " << left << "," << top << " over " << control.mpName;
    }
    // Quit game and Start: the mission goes on, the map where the drag left it.
    EXPECT_TRUE(again.mbMinimapShown);
    EXPECT_EQ(again.mlMinimapX, left);
    EXPECT_EQ(again.mlMinimapY, top);
}

// The map's place at a moment of a journey: the screen's width, whether it is unfolded, its corner.
struct MapAt {
    const char* mpState;
    int32_t mlScreenWidth;
    bool mbShown;
    int32_t mlX, mlY;
};

// Thornbury's mini-map is 156 x 134.
constexpr int32_t kMapWidth = 156, kMapHeight = 134;

// The map wholly on the screen and over none of the corner's controls of a screen of its width:
// the hand button, "+", "-" and its own button.
testing::AssertionResult OnTheScreenClearOfTheCorner(const zrtest::WorldState& state) {
    const int32_t width = state.mlScreenWidth, height = state.mlScreenHeight;
    const int32_t left = state.mlMinimapX, top = state.mlMinimapY;
    if (left < 0 || top < 0 || left + kMapWidth > width || top + kMapHeight > height)
        return testing::AssertionFailure() << "the map at " << left << "," << top << " off the screen of " << width
                                           << " x " << height;
    const struct {
        const char* mpName;
        int32_t x0, y0, x1, y1;
    } controls[] = {
        {"the hand button", width - 100, 0, width - 30, 40},
        {"\"+\"", width - 26, 0, width, 46},
        {"\"-\"", width - 26, 46, width, 92},
        {"the minimap's button", width - 96, 40, width - 26, 85},
    };
    for (const auto& control : controls) {
        if (left < control.x1 && control.x0 < left + kMapWidth && top < control.y1 && control.y0 < top + kMapHeight)
            return testing::AssertionFailure() << "the map at " << left << "," << top << " over " << control.mpName;
    }
    return testing::AssertionSuccess();
}

// Plays a journey and checks the map's place at each of its states, and that it stands on the
// screen and clear of the corner at every one of them.
void PlayTheReveal(const std::string& name, const std::vector<MapAt>& places) {
    const zrtest::ProgramRun run = Play(name, "tests/endtoend/cone-and-minimap/" + name + ".txt");
    ASSERT_EQ(run.mnCode, 0) << zrtest::LogTail(run.mstrLog);
    for (const MapAt& place : places) {
        SCOPED_TRACE(place.mpState);
        const zrtest::WorldState state = zrtest::ReadWorldState(run.mFolder / (std::string(place.mpState) + ".txt"));
        ASSERT_TRUE(state.mbRead);
        ASSERT_TRUE(state.mbMission);
        EXPECT_EQ(state.mstrName, "Thornbury");
        EXPECT_FALSE(state.mbLost);
        ASSERT_EQ(state.mlScreenWidth, place.mlScreenWidth);
        EXPECT_EQ(state.mbMinimapShown, place.mbShown);
        EXPECT_EQ(state.mlMinimapX, place.mlX);
        EXPECT_EQ(state.mlMinimapY, place.mlY);
        EXPECT_TRUE(OnTheScreenClearOfTheCorner(state));
    }
}

// At 1024 x 768 the map, unfolded at its place under its button, is dragged into the bottom right
// corner, (868, 634), and folded; the beggar's reveal unfolds it in the middle of the screen
// (434, 317), and the screen set to 640 x 480 meanwhile keeps it in the middle of the new one
// (242, 173). Folded back when the reveal ends, it stands where a screen of 640 x 480 puts a place
// that lies wholly off it: its default place under its button, (458, 85), where its button unfolds
// it. (It went back to (868, 634), off the screen, its button unfolding it there.)
TEST(ConeAndMinimap, TheRevealWithTheScreenChangedPutsTheMapBackOnTheNewScreen) {
    PlayTheReveal("reveal-resized", {{"start", 1024, true, 842, 85},
                                     {"dragged", 1024, true, 868, 634},
                                     {"folded", 1024, false, 868, 634},
                                     {"reveal", 1024, true, 434, 317},
                                     {"resized", 640, true, 242, 173},
                                     {"back", 640, false, 458, 85},
                                     {"unfolded", 640, true, 458, 85}});
}

// The same reveal saved with F11 at 1024 x 768; after it the map folds back into the corner, and
// at 640 x 480 (its default place there) F12 loads the save: the reveal goes on in the middle of the
// small screen, and the map folds back to the small screen's place for the corner, not to the
// corner of the large one.
TEST(ConeAndMinimap, TheRevealSavedOnALargeScreenAndLoadedOnASmallOnePutsTheMapBackOnIt) {
    PlayTheReveal("reveal-quick-load", {{"reveal", 1024, true, 434, 317},
                                        {"saved", 1024, false, 868, 634},
                                        {"resized", 640, false, 458, 85},
                                        {"loaded", 640, true, 242, 173},
                                        {"back", 640, false, 458, 85},
                                        {"unfolded", 640, true, 458, 85}});
}

}  // namespace
