// The markers drawn: the depth walk between the humans, the running twin beside its target, the
// rows of the stars, the blinking and selected targets, the production marks, the floating
// numbers, the no-action cursor's ticks, the dotted chains, the pictures as loaded, and the game's
// message kept inside its area.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/mapview/VLFrameHolder.h"
#include "tests/orrinvale/game/TitbitsFixture.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/VLDrawManagerDouble.h"
#include "tests/support/VLSpriteBankEngineDouble.h"
#include "tools/resource/ResourceFileWriter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

using titbitstest::Human;
using titbitstest::PC;
using Drawn = titbitstest::SpyTitbits::Drawn;

constexpr uint16_t kWidth = 10;
constexpr uint16_t kHeight = 8;
constexpr uint16_t kFrames = 4;
const KXGeoBoundingBox2D kView(0.0f, 0.0f, 256.0f, 192.0f);

class VLTitbitsDrawTest : public titbitstest::TitbitsTest {
protected:
    void BeforeTitbits() override {
        for (const char* folder : {"Data/Configuration", "Data/Characters", "Data/Animations/Day"})
            std::filesystem::create_directories(folder);
        mpScreen = std::make_unique<KXDrawManager>(false);
        ASSERT_TRUE(mpScreen->OpenScreen(256, 192, 0));
        std::string error;
        SpriteBankWriter bank(0x53505254);
        ASSERT_TRUE(bank.AddFrame("a", 8, 8, std::vector<uint16_t>(64, 0x1234), error)) << error;
        ASSERT_TRUE(bank.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
            << error;
        mpHolder = std::make_unique<VLFrameHolder>();
        mpHolder->mpDrawManager = mpScreen.get();
        mpHolder->InitializeSpriteBank();
        mBankEngine.LoadMission(*mpHolder, VLSpriteBankEngineDouble::kAmbianceDay);
        // Every collection of the rows: four frames of one size, a colour of its own.
        std::vector<KXPicture> pictures;
        std::vector<int32_t> ids;
        for (int32_t id : VLTitbits::kRowCollections)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        pictures.reserve(ids.size() * kFrames);
        {
            KXFile file("markers.RES", KXFile::ModeWrite);
            ResourceFileWriter writer(file);
            for (int32_t id : ids) {
                std::vector<const KXPicture*> collection;
                for (uint16_t k = 0; k < kFrames; ++k) {
                    pictures.emplace_back(kWidth, kHeight, KXPicturePixelRGB565);
                    uint16_t* pixels = pictures.back().GetPixels16();
                    for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = static_cast<uint16_t>(0x0841 * (id % 30) + k);
                    collection.push_back(&pictures.back());
                }
                writer.AddPictureCollection(id, collection);
            }
            ASSERT_TRUE(writer.Finish()) << writer.GetError();
        }
        mpResources = std::make_unique<KXResourceManager>();
        ASSERT_TRUE(mpResources->AttachResourceFile("markers.RES"));
    }
    void SetUp() override {
        TitbitsTest::SetUp();
        Titbits().LoadFromResource();
    }
    void TearDown() override {
        VLTitbitsInterface::ResetInstance();
        mpTitbits.reset();
        mpHolder.reset();
        VLFrameHolder::ResetInstance();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpScreen.reset();
        KXDrawManager::ResetInstance();
        TitbitsTest::TearDown();
    }

    // A frame as the map view draws it: the chains are not drawn, the humans are given.
    std::vector<std::string> Frame(const std::vector<std::pair<std::string, float>>& humans) {
        std::vector<std::string> order;
        Titbits().mvecDrawn.clear();
        Titbits().PrepareRefresh();
        size_t seen = 0;
        const auto note = [&] {
            for (; seen < Titbits().mvecDrawn.size(); ++seen)
                order.push_back("marker " + std::to_string(Titbits().mvecDrawn[seen].mulId));
        };
        for (const auto& [name, depth] : humans) {
            Titbits().Refresh(0, 1.0f, kView, depth);
            note();
            order.push_back(name);
        }
        Titbits().Refresh(0, 1.0f, kView, 1000000.0f);
        note();
        return order;
    }
    // Draws the marker of that index alone and answers what the spy saw.
    Drawn DrawOne(uint32_t index = 0) {
        Titbits().mvecDrawn.clear();
        Titbits().RefreshOne(0, 1.0f, kView, index);
        return Titbits().mvecDrawn.at(0);
    }
    PC* SelectedPC() {
        PC* pc = Make<PC>();
        Engine().mlistSelectedPCs.InsertLast(pc);
        return pc;
    }

    std::unique_ptr<KXDrawManager> mpScreen;
    std::unique_ptr<VLFrameHolder> mpHolder;
    std::unique_ptr<KXResourceManager> mpResources;
    VLSpriteBankEngineDouble mBankEngine;
};

TEST_F(VLTitbitsDrawTest, TheRowsTakeTheirPicturesAndTheSurfaceTheGreatestFrame) {
    const VLSprite& sprite = Titbits().GetSprite();
    for (uint16_t row = 0; row < VLTitbits::kRows; ++row) EXPECT_EQ(sprite.GetNumberOfFrameForSprite(row), kFrames);
    EXPECT_EQ(sprite.GetWaitTime(6, 3), 2);
    for (uint16_t row : {7, 8, 9, 20}) EXPECT_EQ(Titbits().GetRowFrameCount(row), kFrames);
    EXPECT_EQ(mpScreen->GetWidth(Titbits().GetSurface()), 12);
    EXPECT_EQ(mpScreen->GetHeight(Titbits().GetSurface()), kHeight);
}

TEST_F(VLTitbitsDrawTest, MarkersAtAHumansDepthGoBeforeHimAndDeeperOnesAfter) {
    const uint32_t at = Add(VLtitbitImpact, nullptr, 0, KXGeoPoint3D(50, 50, 0));
    const uint32_t deeper = Add(VLtitbitImpact, nullptr, 0, KXGeoPoint3D(60, 60, 0));
    const uint32_t last = Add(VLtitbitImpact, nullptr, 0, KXGeoPoint3D(70, 70, 0));
    Titbits().GetTitbits()[0].mfDepth = 100.0f;
    Titbits().GetTitbits()[1].mfDepth = 100.02f;
    Titbits().GetTitbits()[2].mfDepth = 5000.0f;
    const std::vector<std::string> order = Frame({{"first", 100.0f}, {"second", 300.0f}});
    EXPECT_EQ(order, (std::vector<std::string>{"marker " + std::to_string(at), "first",
                                               "marker " + std::to_string(deeper), "second",
                                               "marker " + std::to_string(last)}));
    EXPECT_EQ(Titbits().GetDrawIndex(), 3);
}

TEST_F(VLTitbitsDrawTest, ARunningTwinIsDrawnRightAfterItsTargetThreePixelsRight) {
    PC* pc = SelectedPC();
    Human* target = HumanAt(120.0f);
    Sprite(*target).mpointMap = KXGeoPoint2D(100.0f, 140.0f);
    Human* behind = HumanAt(119.0f);
    (void)behind;
    const uint32_t id = Add(VLtitbitTarget, target, 1, KXGeoPoint3D(), true, pc);
    // The twin was added 0.001 in front; on an element both take the element's depth - 0.01.
    Frame({{"behind", 119.0f}, {"target", 120.0f}});
    const std::vector<Drawn>& drawn = Titbits().mvecDrawn;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].meKind, VLtitbitTarget);
    EXPECT_EQ(drawn[1].meKind, VLtitbitRunning);
    EXPECT_EQ(drawn[0].mulId, id);
    EXPECT_TRUE(drawn[0].mbShown);
    EXPECT_EQ(drawn[0].muwRow, 6);
    EXPECT_EQ(drawn[0].muwFrame, 1);
    // The frame's top-left at the element's point less (w / 2, h + 50).
    EXPECT_EQ(drawn[0].mpointSprite, KXGeoPoint2D(95.0f, 82.0f));
    EXPECT_EQ(drawn[1].mpointSprite, KXGeoPoint2D(98.0f, 82.0f));
    // At a point both keep their depths: the twin goes first, at the same place.
    Titbits().GetTitbits().clear();
    Add(VLtitbitTarget, nullptr, 1, KXGeoPoint3D(40.0f, 60.0f, 0.0f), true, pc);
    Frame({});
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].meKind, VLtitbitRunning);
    EXPECT_EQ(drawn[0].mpointSprite, drawn[1].mpointSprite);
    EXPECT_EQ(drawn[1].mpointSprite, KXGeoPoint2D(35.0f, 56.0f));
}

TEST_F(VLTitbitsDrawTest, StarsGrowWithConcussionOnAHumanAndWithLifeAtAPoint) {
    Human* human = HumanAt(50.0f);
    human->mbConcussed = true;
    human->mbStarsShown = true;
    human->mStars = KXGeoPoint3D(80.0f, 90.0f, 30.0f);
    Add(VLtitbitStars, human);
    for (const auto& [concussion, row] : {std::pair<uint16_t, uint16_t>{70, 2}, {100, 3}, {150, 4}, {250, 5}, {10, 1}}) {
        human->muwConcussion = concussion;
        const Drawn drawn = DrawOne();
        EXPECT_TRUE(drawn.mbShown);
        EXPECT_EQ(drawn.muwRow, row) << concussion;
        EXPECT_EQ(Titbits().GetTitbits()[0].muwRow, row) << concussion;
        // The row's box centred 10 over the stars point.
        EXPECT_EQ(drawn.mpointSprite, KXGeoPoint2D(75.0f, 46.0f));
    }
    human->mbStarsShown = false;
    EXPECT_FALSE(DrawOne().mbShown);
    Titbits().GetTitbits().clear();
    for (const auto& [phase, row] : {std::pair<uint16_t, uint16_t>{20, 5}, {7, 2}, {3, 1}}) {
        Titbits().GetTitbits().clear();
        Add(VLtitbitStars, nullptr, phase);
        const Drawn drawn = DrawOne();
        EXPECT_EQ(drawn.muwRow, row) << phase;
        EXPECT_LT(drawn.muwFrame, kFrames);
    }
}

TEST_F(VLTitbitsDrawTest, TargetsShowWithTheirCharacterSelectedOrWhileTheyBlink) {
    PC* pc = Make<PC>();
    Add(VLtitbitTarget, nullptr, 0, KXGeoPoint3D(50, 50, 0), false, pc);
    Add(VLtitbitShield, nullptr, 0, KXGeoPoint3D(60, 60, 0), false, nullptr);
    int shown = 0;
    for (int frame = 0; frame < 16; ++frame) {
        Titbits().PrepareRefresh();
        shown += DrawOne(0).mbShown;
        EXPECT_FALSE(DrawOne(1).mbShown);
    }
    EXPECT_EQ(shown, 0);
    for (VLtitbitInfo& titbit : Titbits().GetTitbits()) titbit.mbBlinking = true;
    for (int frame = 0; frame < 16; ++frame) {
        Titbits().PrepareRefresh();
        shown += DrawOne(0).mbShown;
    }
    EXPECT_EQ(shown, 11);
    Engine().mlistSelectedPCs.InsertLast(pc);
    Titbits().ResetBlinking();
    for (int frame = 0; frame < 16; ++frame) {
        Titbits().PrepareRefresh();
        EXPECT_TRUE(DrawOne(0).mbShown);
        EXPECT_TRUE(DrawOne(1).mbShown);
    }
}

TEST_F(VLTitbitsDrawTest, ProductionMarksByTypeBowAndConversionMode) {
    PC* pc = Make<PC>();
    Add(VLtitbitProduction, pc);
    struct Case {
        uint32_t type;
        bool bow;
        bool conversion;
        bool shown;
        uint16_t row;
    };
    const Case cases[] = {{3, false, false, true, 29},  {9, false, false, false, 0}, {9, true, false, true, 35},
                          {12, true, false, false, 0},  {11, false, false, true, 37}, {3, false, true, false, 0}};
    for (const Case& c : cases) {
        pc->mulProductionZone = c.type;
        pc->mulActions = c.bow ? 2u : 0u;
        mGame.mbMenToBlazons = c.conversion;
        const Drawn drawn = DrawOne();
        EXPECT_EQ(drawn.mbShown, c.shown) << c.type;
        if (c.shown) {
            EXPECT_EQ(drawn.muwRow, c.row) << c.type;
        }
    }
}

TEST_F(VLTitbitsDrawTest, NumbersRiseFromFiftyOverAHumanAndFromTheirPoint) {
    Human* human = HumanAt(10.0f);
    Sprite(*human).mpointMap = KXGeoPoint2D(120.0f, 150.0f);
    Add(VLtitbitNumber, human, 25, KXGeoPoint3D(0.0f, 0.0f, 2.0f));
    Add(VLtitbitNumber, nullptr, 25, KXGeoPoint3D(40.0f, 80.0f, 5.0f));
    const KXGeoBoundingBox2D view(20.0f, 30.0f, 276.0f, 222.0f);
    const float half = static_cast<float>(Titbits().GetTextWidth(L"25") / 2);
    ASSERT_GT(half, 0.0f);
    for (uint16_t tick : {0, 1, 7}) {
        Titbits().GetTitbits()[0].muwFrame = tick;
        Titbits().GetTitbits()[1].muwFrame = tick;
        EXPECT_EQ(Titbits().GetNumberPoint(Titbits().GetTitbits()[0], 1.0f, view),
                  KXGeoPoint2D(100.0f - half, 70.0f - 2.0f * tick));
        EXPECT_EQ(Titbits().GetNumberPoint(Titbits().GetTitbits()[1], 1.0f, view),
                  KXGeoPoint2D(20.0f, 45.0f - 3.0f * tick));
    }
    // The record's x and y move it on the screen; the zoom scales the map part only.
    Titbits().GetTitbits()[0].mPosition = KXGeoPoint3D(4.0f, -6.0f, 2.0f);
    Titbits().GetTitbits()[0].muwFrame = 0;
    EXPECT_EQ(Titbits().GetNumberPoint(Titbits().GetTitbits()[0], 2.0f, view),
              KXGeoPoint2D(200.0f - half + 4.0f, 140.0f - 6.0f));
    // A number on an element out of play is not drawn.
    human->mbActive = false;
    EXPECT_FALSE(DrawOne(0).mbShown);
    EXPECT_TRUE(DrawOne(1).mbShown);
}

TEST_F(VLTitbitsDrawTest, TheNoActionCursorShowsTenTicksInTwenty) {
    Add(VLtitbitNoAction, nullptr, 5, KXGeoPoint3D(50, 50, 0));
    for (uint32_t tick = 0; tick < 40; ++tick) {
        Engine().mulFrameCounter = tick;
        const Drawn drawn = DrawOne();
        EXPECT_EQ(drawn.mbShown, (tick / 10) % 2 == 1) << tick;
        if (drawn.mbShown) {
            EXPECT_EQ(drawn.muwFrame, 7);
        }
    }
}

TEST_F(VLTitbitsDrawTest, AChainRunsFromTheCharacterThroughItsSlotsWithTheDashCarried) {
    VLDrawManagerDouble draw;
    PC* pc = SelectedPC();
    Sprite(*pc).mpointMap = KXGeoPoint2D(0.0f, 0.0f);
    Human* target = HumanAt(5.0f);
    Sprite(*target).mpointMap = KXGeoPoint2D(0.0f, 25.0f);
    pc->maulQuickActionMarkers[0] = Add(VLtitbitTarget, target, 1, KXGeoPoint3D(), false, pc);
    // Slot 1 empty; slot 2's first marker of phase 2 is passed over for the next.
    pc->maulQuickActionMarkers[1] = VLTitbits::NoId;
    const uint32_t id = Add(VLtitbitTarget, nullptr, 2, KXGeoPoint3D(30.0f, 25.0f, 0.0f), false, pc);
    Titbits().AddTitbit(KXGeoPoint3D(40.0f, 25.0f, 0.0f), 0, VLtitbitTarget, nullptr, 0, pc, false, id);
    pc->maulQuickActionMarkers[2] = id;
    Titbits().PrepareRefresh();
    Titbits().PrepareRefresh();
    Titbits().RefreshTitbitChain(pc);
    ASSERT_EQ(draw.mvectorDotted.size(), 2u);
    EXPECT_EQ(draw.mvectorDotted[0].from, KXGeoPoint2D(0.0f, 0.0f));
    EXPECT_EQ(draw.mvectorDotted[0].to, KXGeoPoint2D(0.0f, 25.0f));
    EXPECT_FLOAT_EQ(draw.mvectorDotted[0].offset, 2.0f);
    EXPECT_EQ(draw.mvectorDotted[1].to, KXGeoPoint2D(40.0f, 25.0f));
    // Dots at 2, 12, 22 on the first piece: the next falls 7 into the second.
    EXPECT_FLOAT_EQ(draw.mvectorDotted[1].offset, 7.0f);
    EXPECT_EQ(draw.mvectorDotted[0].colour, 0);
}

// Outlined texts in the demo's fonts on a grey screen: at a point (four dark passes a pixel off
// diagonally, then the light text), centred along a box's top edge (flag 2), and laid out in a box;
// a plain line beside them.
TEST_F(VLTitbitsDrawTest, OutlinedTextsMatchTheirGoldenPicture) {
    mpScreen->Fill(0, nullptr, mpScreen->CreateColor(120, 120, 140), 0);
    Titbits().RenderTextBackground(L"Gold 125", KXGeoPoint2D(10.0f, 10.0f));
    Titbits().RenderTextBackground(L"Game saved", KXGeoBoundingBox2D(0.0f, 60.0f, 256.0f, 100.0f), 2);
    Titbits().RenderTextBackground(L"A text laid out in a box", KXGeoBoundingBox2D(20.0f, 110.0f, 140.0f, 180.0f), 1);
    Titbits().RenderText(L"plain", KXGeoPoint2D(180.0f, 10.0f));
    zrtest::ExpectGoldenPicture(*mpScreen, 0, "tests/orrinvale/game/golden/titbitstexts-565.tga");
}

// The game's message in an area of three lines' height: each case's pixels stay inside the area
// (and its one-pixel outline); a word wider than a line is cut into lines, one too long for the
// whole area shortened in its middle, and what the area cannot hold even so is left out and said
// so.
TEST_F(VLTitbitsDrawTest, AMessageStaysInsideItsAreaAndSaysWhetherItIsWhole) {
    const float line = static_cast<float>(Titbits().GetTextHeight());
    const KXGeoBoundingBox2D area(10.0f, 40.0f, 246.0f, 40.0f + 3.0f * line);
    const struct {
        std::wstring text;
        bool bWhole;
    } cases[] = {
        {L"Game saved", true},
        {L"The chosen action cannot be used there.", true},
        {std::wstring(20, L'W'), true},
        {std::wstring(120, L'W'), true},
        {L"One\nTwo\nThree\nFour", false},
        {L"The sheriff's men hold the bridge and the ford, and the outlaws who went ahead have not come back to the camp.",
         false},
    };
    const uint16_t grey = mpScreen->CreateColor(120, 120, 140);
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        mpScreen->Fill(0, nullptr, grey, 0);
        EXPECT_EQ(Titbits().RenderMessage(row.text, area), row.bWhole);
        KXDrawViewport view;
        ASSERT_TRUE(mpScreen->GetSurfaceViewport(0, view, 0));
        uint32_t inside = 0, outside = 0;
        for (uint16_t y = 0; y < view.muHeight; ++y)
            for (uint16_t x = 0; x < view.muWidth; ++x) {
                if (view.GetPixel(x, y) == grey) continue;
                // The outline reaches a pixel beyond the area's letters.
                const bool in = x + 1 >= area.GetTopLeft().x && x <= area.GetBottomRight().x &&
                                y + 1 >= area.GetTopLeft().y && y <= area.GetBottomRight().y;
                ++(in ? inside : outside);
            }
        mpScreen->ReleaseSurfaceViewport(view);
        EXPECT_GT(inside, 0u);
        EXPECT_EQ(outside, 0u);
    }
}

}  // namespace
