// What the player is shown of the demo mission, played in the real program (DemoPlay), held to
// the world: the hero's figure drawn on his feet before and after each kind of load, the zoom
// buttons after each click and key, the inn's tenants outlined while the outline display is on,
// and the minimap's default place at the top right of the map view at each zoom and resolution.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cmath>
#include <memory>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "launcher/InputScriptPlayer.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMinimap.h"
#include "tests/launcher/DemoPlay.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetButton.h"

namespace launchertest {
namespace {

// The band's frames put the feet 22 pixels from the left of a frame 44 wide, 10 above its bottom.
constexpr float kFeetFromBottom = 10.0f;
// The zoom buttons' places on the 800 x 600 screen of a first start.
constexpr uint16_t kZoomInX = 785, kZoomInY = 20;
constexpr uint16_t kZoomOutX = 785, kZoomOutY = 67;

VLGame& Game() { return *dynamic_cast<VLGame*>(VLGameInterface::mpInstance); }

// The screen's size changed as the graphic options change it in play: the profile's, the
// screen's, the view's, the overlay's.
DemoPlay::Step Resolution(uint16_t width, uint16_t height) {
    return DemoPlay::Do([width, height] {
        VLPlayerProfileManager::mInstance.GetActiveProfile()->mGraphicConfig.mpointResolution = KXGeoPoint2D(width, height);
        KXDrawManager::mpDrawManager->SwitchScreen(width, height, 16);
        KXThreadedInput::SetTheClippingBox(KXGeoBoundingBox2D(0, 0, width, height));
        DemoPlay::Engine().Resize();
        Game().ChangeResolution(width, height);
    });
}

// A click at a place of the screen as a hand makes it: the pointer there for two frames, then the
// left button pressed for a frame and released.
DemoPlay::Step ClickScreen(uint16_t x, uint16_t y) {
    auto frame = std::make_shared<uint32_t>(0);
    return [x, y, frame] {
        switch ((*frame)++) {
        case 0: InputScriptPlayer::PushPointer(x, y); return false;
        case 1: return false;
        case 2: InputScriptPlayer::PushButton(1, true, x, y); return false;
        default: InputScriptPlayer::PushButton(1, false, x, y); return true;
        }
    };
}

// A key struck while another is held (Left Shift + F12).
DemoPlay::Step KeyWith(uint16_t held, uint16_t key) {
    return [held, key] {
        InputScriptPlayer::PushKey(held, true);
        InputScriptPlayer::PushKey(key, true);
        InputScriptPlayer::PushKey(key, false);
        InputScriptPlayer::PushKey(held, false);
        return true;
    };
}

// How far the hero's drawn figure stands from his feet (the map point his ring is drawn at): its
// box's middle from the point across, and its feet's row from it down the screen; empty when it
// stands on them.
std::string FigureOffFeet() {
    const VLElementActorPC* hero = DemoPlay::Hero();
    const VLSpriteInterface& sprite = *hero->mpSprite;
    const KXGeoBoundingBox2D& box = sprite.GetBoundingBox();
    const KXGeoPoint2D& feet = sprite.mpointMap;
    const float across = (box.GetTopLeft().x + box.GetBottomRight().x) / 2.0f - feet.x;
    const float down = box.GetBottomRight().y - kFeetFromBottom - feet.y;
    if (std::fabs(across) <= 2.0f && std::fabs(down) <= 2.0f) return "";
    std::ostringstream text;
    text << "the figure drawn " << across << " across and " << down << " down from his feet at " << feet.x << ","
         << feet.y;
    return text.str();
}

// Sends the hero walking to a place, then for 60 frames of the walk holds his figure on his feet.
void WalkOnHisFeet(DemoPlay& play, KXGeoPoint2D to, const std::string& when, std::string& failure) {
    auto frames = std::make_shared<uint32_t>(0);
    play.Then(DemoPlay::ClickAt(to))
        .Then(play.Until([] { return DemoPlay::Hero()->mpSprite->mpointMap != DemoPlay::Hero()->mpSprite->mpointGoal; },
                         "the hero walks " + when))
        .Then([frames, when, &failure] {
            const std::string off = FigureOffFeet();
            if (!off.empty() && failure.empty()) failure = when + ", frame " + std::to_string(*frames) + ": " + off;
            return ++*frames >= 60;
        });
}

// Quick saved, the hero walks; after the quick load (F12), the load of the quick save before it
// (Left Shift + F12) and the load a menu asks for (the save chosen in the load window), he walks
// again: in every frame his figure stands on his feet, where his ring is drawn. (The character
// made anew by a load had kept his sprite script's offset instead of his profile's, and was drawn
// some 12 pixels left of and 38 above his ring while he walked.)
TEST(DemoScreen, TheHerosFigureStandsOnItsRingBeforeAndAfterEveryKindOfLoad) {
    DemoPlay play;
    std::string failure;
    play.Then(DemoPlay::Key(SDLK_F11)).Then(DemoPlay::Wait(10));
    WalkOnHisFeet(play, KXGeoPoint2D(380, 640), "before any load", failure);
    play.Then(DemoPlay::Key(SDLK_F11)).Then(DemoPlay::Wait(10)).Then(DemoPlay::Key(SDLK_F12)).Then(DemoPlay::Wait(10));
    WalkOnHisFeet(play, KXGeoPoint2D(300, 560), "after the quick load", failure);
    play.Then(KeyWith(SDLK_LSHIFT, SDLK_F12)).Then(DemoPlay::Wait(10));
    WalkOnHisFeet(play, KXGeoPoint2D(420, 620), "after the load of the quick save before", failure);
    play.Then(DemoPlay::Do([] {
            VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
            Game().mgameOperation = VLGameOperation(VLGameOperation::kLoad, profile->GetSaveGame("QuickSave"));
        }))
        .Then(DemoPlay::Wait(10));
    WalkOnHisFeet(play, KXGeoPoint2D(360, 600), "after the menu's load", failure);
    const bool played = play.Run();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(played) << play.GetFailure();
}

// The zoom buttons after each click on them and each zoom key: "-" zooms out to a half, where "+"
// stays alive and "-" turns grey; "+" brings the zoom back to 1 with both alive; the keypad's "+"
// zooms to 2, where "+" is grey, and its "-" back to 1; "-" clicked again zooms out again. (The
// end of each zoom had greyed both buttons for good.)
TEST(DemoScreen, TheZoomButtonsFollowTheZoomAfterEveryClickAndKey) {
    struct Expected {
        float zoom;
        bool in, out;
    };
    DemoPlay play;
    std::string failure;
    const auto zoomed = [&play](const char* what, Expected expected, std::string& failure) {
        return play.Until(
            [expected, what, &failure] {
                VLEngine& engine = DemoPlay::Engine();
                if (engine.IsZooming() || engine.mfZoom != expected.zoom) return false;
                VLGame& game = Game();
                if (failure.empty() &&
                    (game.mbuttonZoomUp.mbEnabled != expected.in || game.mbuttonZoomDown.mbEnabled != expected.out))
                    failure = std::string(what) + ": \"+\" " + (game.mbuttonZoomUp.mbEnabled ? "alive" : "grey") +
                              ", \"-\" " + (game.mbuttonZoomDown.mbEnabled ? "alive" : "grey");
                return true;
            },
            what);
    };
    play.Then(DemoPlay::Wait(5))
        .Then(ClickScreen(kZoomOutX, kZoomOutY))
        .Then(zoomed("the click on -", {0.5f, true, false}, failure))
        .Then(DemoPlay::Wait(3))
        .Then(ClickScreen(kZoomInX, kZoomInY))
        .Then(zoomed("the click on +", {1.0f, true, true}, failure))
        .Then(DemoPlay::Wait(3))
        .Then(DemoPlay::Key(SDLK_KP_PLUS))
        .Then(zoomed("the keypad's +", {2.0f, false, true}, failure))
        .Then(DemoPlay::Wait(3))
        .Then(DemoPlay::Key(SDLK_KP_MINUS))
        .Then(zoomed("the keypad's -", {1.0f, true, true}, failure))
        .Then(DemoPlay::Wait(3))
        .Then(ClickScreen(kZoomOutX, kZoomOutY))
        .Then(zoomed("the second click on -", {0.5f, true, false}, failure));
    const bool played = play.Run();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(played) << play.GetFailure();
}

// The pixels of the screen inside the element's drawn box that have its outline's colour.
uint32_t OutlinePixels(const VLElementActorNPC* npc) {
    KXDrawManager* draw = KXDrawManager::mpDrawManager;
    VLEngine& engine = DemoPlay::Engine();
    KXGeoPoint2D top, bottom;
    engine.MapToScreen(npc->mpSprite->GetBoundingBox().GetTopLeft(), top);
    engine.MapToScreen(npc->mpSprite->GetBoundingBox().GetBottomRight(), bottom);
    const uint16_t colour = npc->mauwOutlineColors[npc->mOutlineColor];
    KXDrawViewport screen;
    if (!draw->GetSurfaceViewport(0, screen, 0)) return 0;
    uint32_t count = 0;
    for (int32_t y = std::max(0, static_cast<int32_t>(top.y) - 4); y < std::min<int32_t>(screen.muHeight, bottom.y + 4); ++y)
        for (int32_t x = std::max(0, static_cast<int32_t>(top.x) - 4); x < std::min<int32_t>(screen.muWidth, bottom.x + 4); ++x)
            count += screen.GetPixel(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) == colour;
    draw->ReleaseSurfaceViewport(screen);
    return count;
}

// The footman and the innkeeper live in the inn, hidden inside: `x` (the outline display) draws
// each as his outline where he is, and `x` again hides them.
TEST(DemoScreen, TheOutlineDisplayOutlinesTheInnsTenantsInside) {
    DemoPlay play;
    const auto tenants = [&play] {
        return std::vector<VLElementActorNPC*>{dynamic_cast<VLElementActorNPC*>(play.Named("inn-footman")),
                                               dynamic_cast<VLElementActorNPC*>(play.Named("innkeeper"))};
    };
    std::string failure;
    const auto outlined = [&tenants, &failure](bool expected, const char* when) {
        return DemoPlay::Do([&tenants, &failure, expected, when] {
            for (VLElementActorNPC* tenant : tenants()) {
                if (tenant == nullptr || tenant->mbActive || !tenant->IsInsideBuilding()) {
                    failure += std::string(when) + ": a tenant is not hidden inside the inn\n";
                    continue;
                }
                const uint32_t pixels = OutlinePixels(tenant);
                if ((pixels >= 20) != expected)
                    failure += std::string(when) + ": tenant " + std::to_string(tenant->mulCreationId) + " shows " +
                               std::to_string(pixels) + " outline pixels\n";
            }
        });
    };
    play.Then(DemoPlay::Look([&tenants] { return tenants()[0]; }))
        .Then(DemoPlay::Wait(5))
        .Then(outlined(false, "before x"))
        .Then(DemoPlay::Key(SDLK_x))
        .Then(DemoPlay::Wait(3))
        .Then(outlined(true, "with x"))
        .Then(DemoPlay::Key(SDLK_x))
        .Then(DemoPlay::Wait(3))
        .Then(outlined(false, "after x again"));
    const bool played = play.Run();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(played) << play.GetFailure();
}

// The minimap, unfolded by the mission's script and never moved by the player, stands at the top
// right of the map view, its right edge at the small window's (left of the zoom buttons) and its
// top under the small window, at each zoom and after each change of resolution; it no longer hangs
// in the view's middle.
TEST(DemoScreen, TheMinimapStandsAtTheTopRightOfTheMapAtEveryZoomAndResolution) {
    DemoPlay play;
    std::string failure;
    const auto placed = [&failure](const std::string& when) {
        return DemoPlay::Do([&failure, when] {
            const auto* minimap = dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance);
            const float width = KXDrawManager::mpDrawManager->GetWidth(0);
            const float height = KXDrawManager::mpDrawManager->GetHeight(0);
            const KXGeoBoundingBox2D& box = minimap->GetMapBox();
            const float zoomButtons = Game().mbuttonZoomUp.GetPosition().GetTopLeft().x;
            const bool right = box.GetBottomRight().x == minimap->GetSmallBox().GetBottomRight().x &&
                               box.GetBottomRight().x <= zoomButtons && box.GetBottomRight().x >= width - 40.0f &&
                               box.GetTopLeft().x >= width / 2.0f;
            const bool top = box.GetTopLeft().y >= 38.0f && box.GetTopLeft().y <= 100.0f &&
                             box.GetBottomRight().y <= height - 80.0f;
            if (!minimap->IsDisplayed() || !right || !top) {
                std::ostringstream text;
                text << when << ": " << box.GetTopLeft().x << "," << box.GetTopLeft().y << " - "
                     << box.GetBottomRight().x << "," << box.GetBottomRight().y << " on " << width << " x " << height
                     << (minimap->IsDisplayed() ? "" : ", folded") << "\n";
                failure += text.str();
            }
        });
    };
    const auto resolution = Resolution;
    play.Then(DemoPlay::Wait(10))
        .Then(placed("800 x 600, zoom 1"))
        .Then(DemoPlay::Key(SDLK_KP_PLUS))
        .Then(play.Until([] { return DemoPlay::Engine().mfZoom == 2.0f && !DemoPlay::Engine().IsZooming(); }, "zoom 2"))
        .Then(placed("800 x 600, zoom 2"))
        .Then(resolution(1024, 768))
        .Then(DemoPlay::Wait(3))
        .Then(placed("1024 x 768, zoom 2"))
        .Then(resolution(640, 480))
        .Then(DemoPlay::Wait(3))
        .Then(placed("640 x 480, zoom 2"))
        .Then(DemoPlay::Key(SDLK_KP_MINUS))
        .Then(play.Until([] { return DemoPlay::Engine().mfZoom == 1.0f && !DemoPlay::Engine().IsZooming(); }, "zoom 1"))
        .Then(placed("640 x 480, zoom 1"))
        .Then(resolution(800, 600))
        .Then(DemoPlay::Wait(3))
        .Then(placed("800 x 600 again, zoom 1"));
    const bool played = play.Run();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(played) << play.GetFailure();
}

VLMinimap& TheMinimap() { return *dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance); }

KXGeoPoint2D Middle(const KXGeoBoundingBox2D& box) {
    return KXGeoPoint2D(std::floor((box.GetTopLeft().x + box.GetBottomRight().x) / 2.0f),
                        std::floor((box.GetTopLeft().y + box.GetBottomRight().y) / 2.0f));
}

// A button's places a hand may point at: its middle, the middle of its left edge and its four
// corners, each three pixels inside.
std::vector<KXGeoPoint2D> Places(const KXGeoBoundingBox2D& box) {
    const float left = box.GetTopLeft().x + 3.0f, top = box.GetTopLeft().y + 3.0f;
    const float right = box.GetBottomRight().x - 4.0f, bottom = box.GetBottomRight().y - 4.0f;
    return {Middle(box),        KXGeoPoint2D(left, Middle(box).y), KXGeoPoint2D(left, top),
            KXGeoPoint2D(right, top), KXGeoPoint2D(left, bottom),        KXGeoPoint2D(right, bottom)};
}

// A click at a place of the screen (the pointer already there).
DemoPlay::Step Press(std::function<KXGeoPoint2D()> place) {
    return DemoPlay::Do([place] {
        const KXGeoPoint2D at = place();
        InputScriptPlayer::PushButton(1, true, static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
        InputScriptPlayer::PushButton(1, false, static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
    });
}

std::string Text(const KXGeoBoundingBox2D& box) {
    std::ostringstream text;
    text << "(" << box.GetTopLeft().x << "," << box.GetTopLeft().y << ")-(" << box.GetBottomRight().x << ","
         << box.GetBottomRight().y << ")";
    return text.str();
}

// Whether two boxes share a pixel (their right and bottom edges outside them).
bool Overlap(const KXGeoBoundingBox2D& a, const KXGeoBoundingBox2D& b) {
    return a.GetTopLeft().x < b.GetBottomRight().x && b.GetTopLeft().x < a.GetBottomRight().x &&
           a.GetTopLeft().y < b.GetBottomRight().y && b.GetTopLeft().y < a.GetBottomRight().y;
}

// The controls of the screen's top right corner on each screen the player can choose: the zoom
// buttons, the hold button, the minimap's folded button, and the minimap's map unfolded at its
// default place, hanging under its button.
struct Corner {
    uint16_t muwWidth, muwHeight;
    KXGeoBoundingBox2D mZoomIn, mZoomOut, mHold, mMinimapButton, mMinimapMap;
};
const Corner kCorners[] = {
    {640, 480, {614, 0, 640, 46}, {614, 46, 640, 92}, {540, 0, 610, 40}, {544, 40, 614, 85}, {458, 85, 614, 219}},
    {800, 600, {774, 0, 800, 46}, {774, 46, 800, 92}, {700, 0, 770, 40}, {704, 40, 774, 85}, {618, 85, 774, 219}},
    {1024, 768, {998, 0, 1024, 46}, {998, 46, 1024, 92}, {924, 0, 994, 40}, {928, 40, 998, 85}, {842, 85, 998, 219}},
};

// At each screen size, the minimap folded and unfolded, the controls of the top right corner lie
// where the table puts them, whole on the screen, none over another (the start and quit buttons
// below them included; those two stand over the unfolded map, which leaves them the mouse); and
// each takes the pointer all over (it shows its hover face) and a click: "-" zooms out, "+" zooms
// in again, and the folded minimap's button unfolds the map. (The minimap's button had covered the
// zoom buttons' left edge, "-" as far as its middle, and the hold button's foot; the unfolded map
// the foot of "-".)
TEST(DemoScreen, TheTopRightControlsLieApartAndEachTakesItsClickAtEverySizeFoldedOrNot) {
    DemoPlay play;
    std::string failure;
    const auto fail = [&failure](const std::string& when, const std::string& what) { failure += when + ": " + what + "\n"; };
    // The mission's script unfolds the minimap in its opening.
    play.Then(play.Until([] { return TheMinimap().IsDisplayed() && TheMinimap().GetMapProgress() == 0.0f; }, "the map unfolded"));
    for (const Corner& corner : kCorners) {
        for (const bool unfolded : {false, true}) {
            const std::string when = std::to_string(corner.muwWidth) + " x " + std::to_string(corner.muwHeight) +
                                     (unfolded ? ", the minimap unfolded" : ", the minimap folded");
            play.Then(Resolution(corner.muwWidth, corner.muwHeight))
                .Then(DemoPlay::Wait(3))
                .Then(DemoPlay::Do([unfolded] { TheMinimap().DisplayMap(unfolded, true); }))
                .Then(DemoPlay::Wait(3))
                .Then(DemoPlay::Do([&corner, unfolded, when, fail] {
                    VLGame& game = Game();
                    VLMinimap& minimap = TheMinimap();
                    if (minimap.IsDisplayed() != unfolded || minimap.GetMapProgress() != 0.0f)
                        fail(when, "the minimap did not stand still as asked");
                    const struct {
                        const char* name;
                        KXGeoBoundingBox2D box;
                        KXGeoBoundingBox2D expected;
                    } controls[] = {
                        {"\"+\"", game.mbuttonZoomUp.GetPosition(), corner.mZoomIn},
                        {"\"-\"", game.mbuttonZoomDown.GetPosition(), corner.mZoomOut},
                        {"the hold button", game.mbuttonHold.GetPosition(), corner.mHold},
                        {unfolded ? "the minimap's map" : "the minimap's button",
                         unfolded ? minimap.GetMapBox() : minimap.GetSmallBox(),
                         unfolded ? corner.mMinimapMap : corner.mMinimapButton},
                    };
                    std::vector<std::pair<std::string, KXGeoBoundingBox2D>> boxes;
                    for (const auto& control : controls) {
                        if (!(control.box == control.expected))
                            fail(when, std::string(control.name) + " at " + Text(control.box) + ", not " + Text(control.expected));
                        boxes.emplace_back(control.name, control.box);
                    }
                    const KXGeoBoundingBox2D screen(0, 0, corner.muwWidth, corner.muwHeight);
                    for (const auto& [name, box] : boxes)
                        if (box.GetTopLeft().x < 0 || box.GetTopLeft().y < 0 || box.GetBottomRight().x > corner.muwWidth ||
                            box.GetBottomRight().y > corner.muwHeight)
                            fail(when, name + " off the screen at " + Text(box));
                    const size_t beforeTheFlags = boxes.size();
                    boxes.emplace_back("the start button", game.mbuttonStartMission.GetPosition());
                    boxes.emplace_back("the quit button", game.mbuttonQuitMission.GetPosition());
                    for (size_t i = 0; i < boxes.size(); ++i)
                        for (size_t j = i + 1; j < boxes.size(); ++j) {
                            const bool flagOverTheMap = unfolded && i == beforeTheFlags - 1 && j >= beforeTheFlags;
                            if (!flagOverTheMap && Overlap(boxes[i].second, boxes[j].second))
                                fail(when, boxes[i].first + " " + Text(boxes[i].second) + " over " + boxes[j].first +
                                               " " + Text(boxes[j].second));
                        }
                }));
            // Each button under the pointer at each of its places shows its hover face, alone; the
            // minimap's button (its corners cut) at its middle. Each takes a click by its left edge, where the
            // minimap's button lies nearest.
            const auto hovered = [&play, when, fail](const std::string& name, std::function<KXGeoBoundingBox2D()> box,
                                                     std::function<bool()> shown, size_t places) {
                for (size_t place = 0; place < places; ++place) {
                    play.Then(DemoPlay::PointAt([box, place] { return Places(box())[place]; }))
                        .Then(DemoPlay::Wait(3))
                        .Then(DemoPlay::Do([name, shown, when, fail, place] {
                            if (!shown()) fail(when, name + " does not take the pointer at its place " + std::to_string(place));
                        }));
                }
                play.Then(DemoPlay::PointAt([box] { return Places(box())[1]; })).Then(DemoPlay::Wait(3));
            };
            const auto zoomed = [&play, when](float zoom) {
                return play.Until([zoom] { return DemoPlay::Engine().mfZoom == zoom && !DemoPlay::Engine().IsZooming(); },
                                  when + ", zoom " + std::to_string(zoom));
            };
            // The button shows its hover face, and the minimap, which takes the mouse for itself
            // wherever it shows, does not hold it.
            const auto focused = [](const KXWidget& widget) {
                return widget.GetInputState() == KXWidgetButton<KXUIRendererBitmap>::kFocus &&
                       Game().mui.mpExclusiveWindow != TheMinimap().GetWindow() && TheMinimap().GetSmallState() == 0;
            };
            const auto out = [] { return Game().mbuttonZoomDown.GetPosition(); };
            const auto in = [] { return Game().mbuttonZoomUp.GetPosition(); };
            const auto hold = [] { return Game().mbuttonHold.GetPosition(); };
            const auto button = [] { return TheMinimap().GetSmallBox(); };
            hovered("\"-\"", out, [focused] { return focused(Game().mbuttonZoomDown); }, 6);
            play.Then(Press([out] { return Places(out())[1]; })).Then(zoomed(0.5f));
            hovered("\"+\"", in, [focused] { return focused(Game().mbuttonZoomUp); }, 6);
            play.Then(Press([in] { return Places(in())[1]; })).Then(zoomed(1.0f));
            hovered("the hold button", hold, [focused] { return focused(Game().mbuttonHold); }, 6);
            if (!unfolded) {
                hovered("the minimap's button", button,
                        [] { return TheMinimap().GetSmallState() == 1 && Game().mui.mpExclusiveWindow == TheMinimap().GetWindow(); }, 1);
                play.Then(Press([button] { return Middle(button()); }))
                    .Then(play.Until([] { return TheMinimap().IsDisplayed() && TheMinimap().GetMapProgress() == 0.0f; },
                                     when + ", the map unfolded by its button"));
            }
        }
    }
    const bool played = play.Run();
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(played) << play.GetFailure();
}

}  // namespace
}  // namespace launchertest
