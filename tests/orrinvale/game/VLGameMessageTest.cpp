// The game's message over the map at each screen size the player can choose: every message a
// mission shows, drawn by the game's own frame over the test mission, stands whole inside the
// screen, above the wooden panels and below the controls of the top-right corner and the money
// lines; a long one wraps onto lines where a short screen cannot hold it on one. The frame with
// the action hint is held to a golden picture at each size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLTitbits.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/support/GoldenPicture.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace gametest {
namespace {

struct ScreenSize {
    uint16_t muwWidth;
    uint16_t muwHeight;
};

// The pixels of the screen, row by row.
std::vector<uint16_t> ScreenPixels(KXDrawManager& manager) {
    KXDrawViewport view;
    std::vector<uint16_t> pixels;
    if (!manager.GetSurfaceViewport(0, view, 0)) return pixels;
    pixels.reserve(static_cast<size_t>(view.muWidth) * view.muHeight);
    for (uint16_t y = 0; y < view.muHeight; ++y)
        for (uint16_t x = 0; x < view.muWidth; ++x) pixels.push_back(view.GetPixel(x, y));
    manager.ReleaseSurfaceViewport(view);
    return pixels;
}

// The smallest box (right and bottom edges outside it) holding every pixel that differs between
// two screens of that width; empty when none does.
KXGeoBoundingBox2D Changed(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after, uint16_t width) {
    int32_t left = width, top = INT32_MAX, right = -1, bottom = -1;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int32_t x = static_cast<int32_t>(i % width), y = static_cast<int32_t>(i / width);
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    if (right < 0) return KXGeoBoundingBox2D();
    return KXGeoBoundingBox2D(static_cast<float>(left), static_cast<float>(top), static_cast<float>(right + 1),
                              static_cast<float>(bottom + 1));
}

bool Overlap(const KXGeoBoundingBox2D& a, const KXGeoBoundingBox2D& b) {
    return a.GetTopLeft().x < b.GetBottomRight().x && b.GetTopLeft().x < a.GetBottomRight().x &&
           a.GetTopLeft().y < b.GetBottomRight().y && b.GetTopLeft().y < a.GetBottomRight().y;
}

class VLGameMessageTest : public GameTest, public testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteTestMission();
        WriteMeadows();
        OpenScreen(GetParam().muwWidth, GetParam().muwHeight);
    }
    // The map of the mission in bands of meadow, so that the message's dark outline shows.
    static void WriteMeadows() {
        KXPicture meadows(1000, 700, KXPicturePixelRGB565);
        uint16_t* pixels = meadows.GetPixels16();
        for (uint32_t y = 0; y < 700; ++y)
            for (uint32_t x = 0; x < 1000; ++x) pixels[y * 1000 + x] = (y / 48) % 2 == 0 ? 0x4BC6 : 0x5C67;
        KXPictureSixteen picture;
        picture.Clone(meadows);
        ASSERT_TRUE(picture.SaveToFile("Data/Levels/Day/Map.map"));
    }
    // The screen after a frame of the game showing the message (none: no message).
    std::vector<uint16_t> Frame(VLGame& game, const std::wstring& message) {
        if (!message.empty()) game.DisplayMessage(message, 1);
        game.Refresh(false, false);
        return ScreenPixels(*mpScreen);
    }
    uint16_t Width() const { return GetParam().muwWidth; }
    float Height() const { return GetParam().muwHeight; }
};

TEST_P(VLGameMessageTest, EveryMessageStandsWholeAboveThePanelsAndBelowTheCornerControls) {
    // Every message a mission shows at the foot of the map: the hint of an action clicked where
    // it cannot be used, the crossed hand's two reasons, the paid beggar's four answers, a save's
    // and a load's words, a refused load (damaged, or a file that cannot be read), a save the disk
    // refused.
    std::vector<uint32_t> texts = {VLEngine::kActionUnusedText, VLElementObject::kCarriesAllText,
                                   VLElementObject::kNoUseText};
    for (uint32_t k = 0; k < VLElementActorCivilian::kBeggarAnswers; ++k)
        texts.push_back(VLElementActorCivilian::kBeggarAnswerText + k);
    for (uint32_t text : {VLGame::kSavedText, VLGame::kLoadedText, VLGame::kRefusedLoadText, VLGame::kSaveRefusedText})
        texts.push_back(text);

    VLGame& game = Build(1, 1);
    const float panels = std::min(game.mpictureBorderBottomLeft.GetPosition().GetTopLeft().y,
                                  game.mpictureBorderBottomRight.GetPosition().GetTopLeft().y);
    ASSERT_EQ(panels, Height() - 165.0f);
    // The folded minimap's place (the demo's button is 70 x 45) and the buttons of the corner.
    const KXGeoBoundingBox2D minimap(Width() - 96.0f, 40.0f, Width() - 26.0f, 85.0f);
    const std::vector<KXGeoBoundingBox2D> corner = {minimap, game.mbuttonZoomUp.GetPosition(),
                                                    game.mbuttonZoomDown.GetPosition(), game.mbuttonHold.GetPosition()};
    const std::vector<uint16_t> plain = Frame(game, L"");
    ASSERT_EQ(Frame(game, L""), plain) << "a frame without a message draws the same";
    const float line = static_cast<float>(VLTitbits::mpTitbitsManager->GetTextHeight());
    std::vector<std::wstring> messages;
    for (uint32_t text : texts) messages.push_back(Toolbox::GetMenuText(text));
    // The camp's start, a save and a load refused while the player's folder is held, with where his
    // link leads: 95 characters, or the longest path there is (shortened in its middle to fit).
    const std::string folder = "Data/Savegame/Profile_001";
    const std::string near = "/media/robert/removable-disk-of-the-greenwood/games/orrin-vale/saves-kept-by-robert/Profile_001";
    for (const std::string& target : {near, "/media/" + std::string(4080, 'r') + "/Profile_001"}) {
        const std::wstring unreached =
            Toolbox::FillWords(Toolbox::GetMenuText(370), {folder, target, "No such file or directory"});
        for (uint32_t text : {VLGame::kHeldSetOutText, VLGame::kSaveRefusedText, VLGame::kHeldLoadText})
            messages.push_back(Toolbox::GetMenuText(text) + L" " + unreached);
    }
    // A load refused because the save's file cannot be read, or is no plain file, at the longest
    // path of a quick save.
    const std::string unread = "Data/Savegame/Profile_4294967295/ExQuickSave";
    messages.push_back(Toolbox::FillWords(Toolbox::GetMenuText(VLGame::kUnreadLoadText), {"Input/output error", unread}));
    messages.push_back(Toolbox::FillWords(Toolbox::GetMenuText(VLGame::kNoFileLoadText), {unread}));
    for (const std::wstring& message : messages) {
        SCOPED_TRACE(testing::Message() << std::string(message.begin(), message.begin() + std::min<size_t>(message.size(), 160))
                                        << " at " << Width() << " x " << Height());
        ASSERT_FALSE(message.empty());
        const KXGeoBoundingBox2D drawn = Changed(plain, Frame(game, message), Width());
        ASSERT_TRUE(drawn.IsSomewhere());
        // Inside the screen with room to spare: nothing runs off either side.
        EXPECT_GE(drawn.GetTopLeft().x, 4.0f);
        EXPECT_LE(drawn.GetBottomRight().x, Width() - 4.0f);
        // Above the wooden panels, clear of them.
        EXPECT_LE(drawn.GetBottomRight().y, panels - 1.0f);
        // Below the money and amulet lines, clear of the corner's controls.
        EXPECT_GE(drawn.GetTopLeft().y, 2.0f * line);
        for (const KXGeoBoundingBox2D& control : corner) EXPECT_FALSE(Overlap(drawn, control));
        // Centred across the screen.
        EXPECT_NEAR(drawn.GetTopLeft().x + drawn.GetBottomRight().x, Width(), 4.0f);
        // Every word shown.
        EXPECT_TRUE(VLTitbits::mpTitbitsManager->RenderMessage(message, game.GetMessageArea()));
    }
    // The action hint wraps onto two lines where one cannot hold it, and stays on one at 1024.
    const std::wstring actionHint = Toolbox::GetMenuText(VLEngine::kActionUnusedText);
    const KXGeoBoundingBox2D hint = Changed(plain, Frame(game, actionHint), Width());
    // (A line's glyphs and their outline stand within a line's height and two pixels.)
    const float height = hint.GetBottomRight().y - hint.GetTopLeft().y;
    if (Width() >= 1024) {
        EXPECT_LE(height, line + 2.0f);
    } else {
        EXPECT_GT(height, line + 2.0f);
        EXPECT_LE(height, 2.0f * line + 2.0f);
    }
}

TEST_P(VLGameMessageTest, TheActionHintMatchesItsGoldenPicture) {
    VLGame& game = Build(1, 1);
    Frame(game, Toolbox::GetMenuText(VLEngine::kActionUnusedText));
    zrtest::ExpectGoldenPicture(*mpScreen, 0,
                                "tests/orrinvale/game/golden/message-hint-" + std::to_string(Width()) + "-565.sxt");
}

INSTANTIATE_TEST_SUITE_P(Sizes, VLGameMessageTest,
                         testing::Values(ScreenSize{640, 480}, ScreenSize{800, 600}, ScreenSize{1024, 768}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return std::to_string(info.param.muwWidth) + "x" + std::to_string(info.param.muwHeight);
                         });

}  // namespace
}  // namespace gametest
