// The frame of the menus a mission opens (the parchment pop-up, the debriefing, the pause menu):
// the options fixture (a screen, the demo's interface, the player "Tuck", the menu driver) with a
// mission's engine, a campaign whose current mission is the test level, the game object's double
// (whose frame draws the map's stand-in) and the test level's description: its texts written
// through the level description's editing calls into a level resource file in "Data/Text", read
// back by the engine as it reads a mission's.
//
// The test level's pop-up texts: 0 two pages long with the shield picture, 1 long with picture
// entry 0, 2 short with the shield, 3 short with a picture that fills the text's box; its won
// debriefings 0 (two pages long) and 1, its lost debriefing 0; its short briefings 0 to 2.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuLoadSave.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "tests/orrinvale/menus/OptionsFixture.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace menutest {

// The long texts: sentences of the band's chronicle until the text has `words` words.
inline std::wstring Chronicle(int words) {
    static const wchar_t* const sentences[] = {
        L"The outlaws of the green wood gather at dusk beneath the old oak.",
        L"Word has come from the village that the sheriff's men ride north along the river road.",
        L"They carry the harvest tax in three iron chests, guarded by archers and a captain on a grey horse.",
        L"Take the chests before the ford, and let no villager be harmed.",
        L"The miller has promised to keep the mill wheel turning loudly, so that the guards hear nothing of the band.",
        L"When the bell of the abbey rings twice, the way through the marsh is clear.",
    };
    std::wstring text;
    int count = 0;
    for (int i = 0; count < words; ++i) {
        const std::wstring sentence = sentences[i % 6];
        size_t start = 0;
        while (count < words && start < sentence.size()) {
            size_t end = sentence.find(L' ', start);
            if (end == std::wstring::npos) end = sentence.size();
            if (!text.empty()) text += L' ';
            text += sentence.substr(start, end - start);
            ++count;
            start = end + 1;
        }
    }
    return text;
}

class MissionMenuFixture : public OptionsFixture {
public:
    // "T1": the file "VLLevelT1.red".
    static constexpr uint32_t kLevel = 'T' | ('1' << 8);
    static constexpr uint32_t kArchiveBase = 5000;
    static constexpr int kLongText = 220;  // words: two pages, with the shield or without

    void SetUp() override { StartMission(); }
    void StartMission(uint16_t mode = 16, uint16_t width = 640, uint16_t height = 480) {
        StartOptions(mode, width, height);
        mCampaign.mulMissionProfileId = kLevel;
        mCampaign.mulMissionLocation = 4;
        WriteLevel();
        zrtest::SyncPathFinder::Install();
        mpEngine = std::make_unique<VLEngine>(nullptr, &mSound);
        VLMenuPopupScroll::ResetStatics();
    }
    void TearDown() override {
        mpEngine.reset();
        VLPathFinderInterface::ResetFactory();
        VLMenuPopupScroll::ResetStatics();
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(0);
        OptionsFixture::TearDown();
    }

    // The shield of the pop-ups: 100 x 120, a green field in a brown frame.
    static void WriteShield(const std::string& path) {
        KXPictureTarga targa;
        static_cast<KXPicture&>(targa) = KXPicture(100, 120, KXPicturePixelRGB565);
        uint16_t* pixels = targa.GetPixels16();
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 100; ++x) {
                const bool frame = x < 6 || x >= 94 || y < 6 || y >= 114;
                const bool band = (x + y) / 12 % 2 == 0;
                pixels[y * 100 + x] = frame ? 0x8A22 : band ? 0x2444 : 0x3586;
            }
        }
        ASSERT_TRUE(targa.SaveToFile(path));
    }
    // A picture as large as the text's box, for the pop-up whose page places nothing.
    static void WriteWall(const std::string& path) {
        KXPictureTarga targa;
        static_cast<KXPicture&>(targa) = KXPicture(400, 320, KXPicturePixelRGB565);
        std::fill_n(targa.GetPixels16(), 400 * 320, uint16_t{0x8A22});
        ASSERT_TRUE(targa.SaveToFile(path));
    }

    // The description and its archive in "Data/Text", the archive attached to the resources.
    void WriteLevel() {
        namespace fs = std::filesystem;
        fs::create_directories("Data/Text");
        CResDataBase::RemoveAll();
        CResDataBase::SetBaseIdentifier(kArchiveBase);
        WriteShield("shield.tga");
        CResDescrManager manager;
        ASSERT_TRUE(manager.AddPopupText(kLevel, 0, Chronicle(kLongText), L"shield.tga"));
        ASSERT_TRUE(manager.AddPopupText(kLevel, 1, Chronicle(kLongText), L"shield.tga"));
        ASSERT_TRUE(manager.AddPopupText(kLevel, 2, L"The sheriff has doubled the guard at the gate.", L"shield.tga"));
        WriteWall("wall.tga");
        ASSERT_TRUE(manager.AddPopupText(kLevel, 3, L"Behind the wall.", L"wall.tga"));
        manager.GetLevel(kLevel)->mPopup.mvectorPictures[1] = 0;
        ASSERT_TRUE(manager.AddDebriefing(kLevel, 0, true, Chronicle(kLongText)));
        ASSERT_TRUE(manager.AddDebriefing(kLevel, 1, true, L"The chests are ours and the river road is quiet again."));
        ASSERT_TRUE(manager.AddDebriefing(kLevel, 0, false, L"The captain's archers drove the band back into the wood."));
        ASSERT_TRUE(manager.AddShortBriefing(kLevel, 0, L"Take the three chests before the ford."));
        ASSERT_TRUE(manager.AddShortBriefing(kLevel, 1, L"Harm no villager."));
        ASSERT_TRUE(manager.AddShortBriefing(kLevel, 2, L"Bring the captain's horse to the camp."));
        ASSERT_TRUE(manager.Save(kLevel));
        std::string name;
        manager.GenerateFilename(name, kLevel);
        fs::rename(name, "Data/Text/" + name);
        ASSERT_TRUE(CResDataBase::Save("Data/Text/Level.res"));
        ASSERT_TRUE(mpResources->AttachResourceFile("Data/Text/Level.res"));
        mOptions.mstrTextPath = "Data/Text";
    }

    // The level's record as the engine holds it.
    CResDescrManager::SResDescLevel* Level() { return mpEngine->GetDynResources(0); }
    VLEngine& Engine() { return *mpEngine; }

    // A save game of the player with its file.
    VLSaveGame* AddSave(const std::wstring& text, const std::string& fileName = std::string()) {
        VLSaveGame* save = fileName.empty() ? Profile()->GetSaveGame(Profile()->CreateSaveGame(text))
                                            : Profile()->CreateSaveGame(text, fileName);
        std::filesystem::create_directories(Profile()->GetSaveGameDirectory());
        std::ofstream(save->GetFileName()) << "save";
        return save;
    }
    // The centre of a row of the load or save window's list.
    static KXGeoPoint2D ListRow(bool bLoad, uint16_t row) {
        VLMenuScreen screen(0, VLMenuLoadSave::kBackground, 0, nullptr);
        VLMenuLoadSave window(&screen, bLoad);
        window.Create();
        return window.GetList().GetRenderer().CalculateTextBox(row, 0).GetCenter();
    }
    // A double click on the first row of the load window loads that save.
    void LoadFirstRow() {
        const KXGeoPoint2D row = ListRow(true, 0);
        mDriver.Wait(2).Move(row.x, row.y).Wait(kRest).Click().Wait(1).Click();
    }
    // A point of a window of that size, centred on the screen.
    KXGeoPoint2D InWindow(float x, float y, float width = 496, float height = 463) const {
        return KXGeoPoint2D(x + static_cast<float>(mpManager->GetScreenWidth() / 2) - width * 0.5f,
                            y + static_cast<float>(mpManager->GetScreenHeight() / 2) - height * 0.5f);
    }
    zrtest::MenuDriver& ClickIn(const KXGeoPoint2D& point) { return mDriver.Move(point.x, point.y).Wait(kRest).Click(); }

    // The window at the head of the top layer of the screen.
    template <typename W>
    static W* Top(VLMenuScreen& screen) {
        return static_cast<W*>(screen.GetLayer(screen.GetLayerCount() - 1)[0]);
    }

    zrtest::RecordingMessenger mBus;
    zrtest::Installed<VLMessengerInterface> mInstalledBus{&mBus};
    zrtest::RecordingCampaign mCampaign;
    zrtest::Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    zrtest::RecordingGame mGame;
    zrtest::Installed<VLGameInterface> mInstalledGame{&mGame};
    std::unique_ptr<VLEngine> mpEngine;
};

}  // namespace menutest
