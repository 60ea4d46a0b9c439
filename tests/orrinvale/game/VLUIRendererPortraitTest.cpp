// The cross-fading renderer of the dialogue's speaking face, on the test screen over a face of
// four 20 x 10 pictures of far-apart colours (resource 258), so that a blend shows as neither.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/game/VLUIRendererPortrait.h"
#include "zozorev/render/KXDrawManager.h"
#include "tests/orrinvale/menus/GameWidgetFixture.h"

namespace menutest {
namespace {

class VLUIRendererPortraitTest : public GameWidgetFixture {
protected:
    void SetUp() override {
        GameWidgetFixture::SetUp();
        WriteFace("speaker.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("speaker.res"));
        mRenderer = VLUIRendererPortrait();  // over the fixture's resource manager
        mRenderer.AttachHardware(0);
        mRenderer.SetPosition(KXGeoBoundingBox2D(20, 30, 20, 30));
        mRenderer.SetResource(kSpeaker);
    }
    static constexpr int32_t kSpeaker = 258;
    static constexpr uint16_t kColors[4] = {0xF800, 0x07E0, 0x001F, 0xFFE0};

    static void WriteFace(const std::string& path) {
        std::vector<KXPicture> faces;
        for (uint16_t color : kColors) faces.push_back(Solid(20, 10, color));
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddWidget("BTTN", kSpeaker, {&faces[0], &faces[1], &faces[2], &faces[3]});
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    // One render on a page over a cleared box; what the box's middle shows: the picture's number
    // when it shows one alone, 'b' the background, '~' a blend.
    char RenderOn(uint32_t page, uint32_t picture) {
        KXDrawManager::mpDrawManager->Fill(0, nullptr, uitest::kBackground, 0);
        mRenderer.SetFrame(page);
        mRenderer.Render(KXResourceWidgetID(picture));
        const uint16_t pixel = Pixel(30, 35);
        for (uint32_t i = 0; i < 4; ++i)
            if (pixel == kColors[i]) return static_cast<char>('0' + i);
        return pixel == uitest::kBackground ? 'b' : '~';
    }
    std::string Renders(uint32_t page, const std::vector<uint32_t>& pictures) {
        std::string shown;
        for (uint32_t picture : pictures) shown += RenderOn(page, picture);
        return shown;
    }

    VLUIRendererPortrait mRenderer;
};

TEST_F(VLUIRendererPortraitTest, AChangeFadesTheNewPictureInOverFourRendersThenShowsItAlone) {
    const float fades[] = {0.25f, 0.5f, 0.75f, 1.0f};
    // P = 0 to Q = 2: P alone (Q at 0 %), Q at 25, 50 and 75 %, then Q alone.
    EXPECT_EQ(RenderOn(0, 2), '0');
    for (int i = 1; i < 4; ++i) {
        EXPECT_FLOAT_EQ(mRenderer.GetFade(0), fades[i - 1]);
        EXPECT_EQ(RenderOn(0, 2), '~') << i;
    }
    EXPECT_EQ(Renders(0, {2, 2, 2}), "222");
    EXPECT_EQ(mRenderer.GetPrevious(0), KXResourceWidgetID(2));
    EXPECT_EQ(mRenderer.GetFade(0), 1.0f);
}

TEST_F(VLUIRendererPortraitTest, BackToTheOldPictureMidFadeRestartsWithTheRolesSwapped) {
    EXPECT_EQ(Renders(0, {1, 1, 1, 1, 1}), "0~~~1");
    EXPECT_EQ(Renders(0, {3, 3}), "1~");
    // Q = 3 was fading in over P = 1; asking for 1 again fades 1 in over 3.
    EXPECT_EQ(RenderOn(0, 1), '3');
    EXPECT_EQ(mRenderer.GetPrevious(0), KXResourceWidgetID(3));
    EXPECT_EQ(Renders(0, {1, 1, 1, 1}), "~~~1");
}

TEST_F(VLUIRendererPortraitTest, AfterTheHiddenPictureTheNextFadesInOverNothingWithoutReport) {
    EXPECT_EQ(Renders(0, {0, 255}), "0b");
    EXPECT_EQ(mRenderer.GetLastSurface(0), 0u);
    EXPECT_EQ(mRenderer.GetCurrent(0), KXResourceWidgetNone);
    zrtest::ReportLog reports;
    EXPECT_EQ(Renders(0, {2, 2, 2, 2, 2}), "b~~~2");
    EXPECT_TRUE(reports.Messages().empty());
}

TEST_F(VLUIRendererPortraitTest, EachPageRunsItsOwnSequence) {
    EXPECT_EQ(RenderOn(0, 1), '0');
    EXPECT_EQ(RenderOn(0, 1), '~');
    // Page 1 has seen nothing yet: its fade starts from the beginning.
    EXPECT_EQ(RenderOn(1, 1), '0');
    EXPECT_FLOAT_EQ(mRenderer.GetFade(0), 0.5f);
    EXPECT_FLOAT_EQ(mRenderer.GetFade(1), 0.25f);
    // The same picture every render never fades and keeps the page's drawn surface.
    EXPECT_EQ(Renders(1, {1, 1, 1, 1, 1}), "~~~11");
    EXPECT_NE(mRenderer.GetLastSurface(1), KXUIRenderer::kRedrawAll);
    EXPECT_EQ(mRenderer.GetLastSurface(0), KXUIRenderer::kRedrawAll);  // still fading: drawn again
}

TEST_F(VLUIRendererPortraitTest, APictureWithoutSurfaceIsReportedAndFails) {
    zrtest::ReportLog reports;
    EXPECT_FALSE(mRenderer.BlitPicture(KXResourceWidgetID(9), 0.5f));
    ASSERT_EQ(reports.Messages().size(), 1u);
    EXPECT_NE(reports.Messages()[0].find("Unable to retreive a surface for the portrait rendering."), std::string::npos);
    EXPECT_TRUE(mRenderer.BlitPicture(KXResourceWidgetID(1), 0.0f));
}

}  // namespace
}  // namespace menutest
