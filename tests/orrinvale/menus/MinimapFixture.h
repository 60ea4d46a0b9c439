// The minimap's frame: a 320 x 240 screen, the faces (resource 61: pictures 1 to 3 of 40 x 30, the
// left column in the colour key) and 21 dots of 3 x 3 (resource 30, dot i in DotColor(i)), a
// mission engine over a level of 600 x 400 map pixels whose mini-map picture is 88 x 88 (a 60 x 40
// map part in a frame of 14 x 24), the active profile at 320 x 240 whose map was never placed,
// and a minimap made at (237, 38). A derived fixture may give other sizes of the faces and the
// mini-map picture to the constructor.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMinimap.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SyncPathFinder.h"
#include "tests/zozorev/input/ScreenFixture.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXUIInput.h"

namespace minimaptest {

constexpr uint16_t kKey = 0x07C0;
constexpr uint16_t kMapColor = 0x4208;
constexpr uint16_t kFrameColor = 0x8410;
constexpr float kMapWidth = 88, kMapHeight = 88;
constexpr float kLevelWidth = 600, kLevelHeight = 400;

inline uint16_t FaceColor(uint32_t face) { return static_cast<uint16_t>(0x1000 * (face + 1)); }
inline uint16_t DotColor(uint32_t dot) { return static_cast<uint16_t>(0xF800 | (dot + 1)); }

class MinimapFixture : public ScreenFixture {
protected:
    MinimapFixture() = default;
    MinimapFixture(const KXGeoVector2D& face, const KXGeoVector2D& miniMap) : mvFace(face), mvMiniMap(miniMap) {}

    void SetUp() override {
        ScreenFixture::SetUp();
        OpenScreen(320, 240);
        mpResources = std::make_unique<KXResourceManager>();
        WritePictures("minimap.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("minimap.res"));
        VLPlayerProfileManager::mInstance.Reset();
        VLPlayerProfile* profile =
            VLPlayerProfileManager::mInstance.AddProfile(L"Tester", VLPlayerProfile::Normal);
        profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(320, 240);
        VLPlayerProfileManager::mInstance.SetActiveProfile(profile);
        zrtest::SyncPathFinder::Install();
        zrtest::ScriptedSprite::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        mpEngine->mfMapWidth = kLevelWidth;
        mpEngine->mfMapHeight = kLevelHeight;
        mpEngine->mfViewWidth = 320;
        mpEngine->mfViewHeight = 240;
        mpEngine->mulMiniMapSurface = MakeMiniMap();
        mpMinimap = std::make_unique<VLMinimap>();
        mpMinimap->Create(L"Minimap", KXGeoBoundingBox2D(237, 38, 237, 38), 0);
        mpMinimap->AttachToDisplay(0);
    }
    void TearDown() override {
        mpMinimap.reset();
        mvecElements.clear();  // the engine deletes its elements
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLPlayerProfileManager::mInstance.Reset();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        ScreenFixture::TearDown();
    }

    static KXPicture Solid(uint16_t width, uint16_t height, uint16_t color, bool keyedColumn) {
        KXPicture picture(width, height, KXPicturePixelRGB565);
        uint16_t* pixels = picture.GetPixels16();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels[y * width + x] = keyedColumn && x == 0 ? kKey : color;
        return picture;
    }
    void WritePictures(const std::string& path) const {
        std::vector<KXPicture> faces, dots;
        const auto width = static_cast<uint16_t>(mvFace.x), height = static_cast<uint16_t>(mvFace.y);
        for (uint32_t face = 0; face < 4; ++face) faces.push_back(Solid(width, height, FaceColor(face), true));
        for (uint32_t dot = 0; dot < 21; ++dot) dots.push_back(Solid(3, 3, DotColor(dot), false));
        std::vector<const KXPicture*> facePointers, dotPointers;
        for (const KXPicture& face : faces) facePointers.push_back(&face);
        for (const KXPicture& dot : dots) dotPointers.push_back(&dot);
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddPictureCollection(VLMinimap::kFacesResource, facePointers);
        writer.AddPictureCollection(VLMinimap::kDotsResource, dotPointers);
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }
    // The mini-map picture: the map part in one colour, its frame in another, the top-left pixel
    // in the colour key.
    uint32_t MakeMiniMap() {
        const uint32_t surface = mpManager->CreateSurface(static_cast<uint16_t>(mvMiniMap.x),
                                                          static_cast<uint16_t>(mvMiniMap.y), 0, false);
        KXGeoBoundingBox2D all(KXGeoPoint2D(), KXGeoPoint2D() + mvMiniMap);
        KXGeoBoundingBox2D map(KXGeoPoint2D() + VLMinimap::vNonMapArea, KXGeoPoint2D() + mvMiniMap - VLMinimap::vNonMapArea);
        KXGeoBoundingBox2D corner(0, 0, 1, 1);
        mpManager->Fill(surface, &all, kFrameColor, 0);
        mpManager->Fill(surface, &map, kMapColor, 0);
        mpManager->SetColorKeyingForSurface(surface, kKey);
        mpManager->Fill(surface, &corner, kKey, 0);
        return surface;
    }

    // An element of the engine (which owns it) at a level point.
    template <typename Element>
    Element* Add(Element* element, const KXGeoPoint2D& point) {
        element->mpSprite->mpointMap = point;
        mpEngine->marrayElements.InsertLast(element);
        mvecElements.push_back(element);
        return element;
    }

    // The engine's element list, in its order.
    std::vector<VLElement*> Elements() const {
        std::vector<VLElement*> list;
        for (int32_t i = 0; i < mpEngine->marrayElements.GetSize(); ++i) list.push_back(mpEngine->marrayElements[i]);
        return list;
    }
    // One input loop of the minimap with the mouse at a point and the buttons.
    KXUIEvent* Input(float x, float y, uint16_t buttons = 0) {
        KXUIInput input;
        input.mpointPosition = KXGeoPoint2D(x, y);
        input.muwButtonState = buttons;
        return mpMinimap->ProcessInput(input);
    }
    // The large map unfolded at a place, the animation done.
    void Unfold(float x, float y) {
        ASSERT_TRUE(mpMinimap->SetMinimapPosition(KXGeoPoint2D(x, y)));
        mpMinimap->DisplayMap(true, true);
    }

    // The size of the small window's faces and of the mini-map picture.
    KXGeoVector2D mvFace = KXGeoVector2D(40, 30);
    KXGeoVector2D mvMiniMap = KXGeoVector2D(kMapWidth, kMapHeight);
    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<VLEngine> mpEngine;
    std::unique_ptr<VLMinimap> mpMinimap;
    std::vector<VLElement*> mvecElements;
};

}  // namespace minimaptest
