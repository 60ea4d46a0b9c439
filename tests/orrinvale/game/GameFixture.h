// The frame of the game object's tests: the mission tests' world on the service doubles (the
// small two-layer mission "Test", or the demo mission Thornbury), a headless screen of the
// profile's size with the demo's interface (its overlay pictures and menu texts), the input
// object with its cursor, a driven clock and a fake pointer, the menus, titbits and minimap as
// recording doubles, and a game object built over them for a mission of a location and a type.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/campaign/VLMissionProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/mapview/VLFontManager.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/DemoInterface.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ScriptedInput.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace gametest {

// The camp's location.
constexpr uint32_t kCamp = 8;

// The words of a save refused (menu text `text`) by a full disk, as the fault seam's refused
// writes give it: what follows them says so and what the player can do.
inline std::wstring FullDiskRefusal(uint32_t text) {
    return Toolbox::GetMenuText(text) + L" " + Toolbox::GetMenuText(VLSaveGame::kDiskFullText);
}

// A character of the team made again from code 1 with its gang member's description.
inline VLPCDescription* gpFirstDescription = nullptr;
inline VLElement* RebuildCharacter(VLPCDescription* description) {
    auto* pc = new zrtest::TestPC();
    pc->mpDescription = description;
    pc->mpProfile = description == gpFirstDescription ? &worldtest::gFirstListed : &worldtest::gThirdListed;
    return pc;
}

class GameTest : public worldtest::MissionLoadTest {
protected:
    void SetUp() override {
        MissionLoadTest::SetUp();
        mpEngine.reset();
        KXInputSource::Set(&mSource);
        mSavedOptions = gGlobalOptions;
        gGlobalOptions.mstrLevelsPath = "Data/Levels";
        gGlobalOptions.mbScripts = false;
        gGlobalOptions.mbTextConsole = false;
        mCampaign.mpCurrentMission = &mMission;
        mMissionProfile.mulMissionId = 0x3141;
        mMission.mpProfile = &mMissionProfile;
        // Every element's sprite plays every animation; the team's characters are made again
        // from their master code when a save is read.
        VLElementLinks::mCurrent.mpSpriteFactory = &worldtest::ObjectSprite;
        gpFirstDescription = mCampaign.mvecDescriptions[0];
        VLElementMakers::SetMasterRow(1, &RebuildCharacter);
    }
    void TearDown() override {
        mpGame.reset();
        zrtest::ScriptedSprite::sbReadSceneryRecords = false;
        VLPlayerProfileManager::mInstance.Reset();
        VLSaveSnapshot::ForgetReadWhole();
        VLMessenger::DeleteInstance();
        VLMessengerInterface::mpInstance = &mBus;
        VLFontManager::ResetInstance();
        mpResources.reset();
        KXResourceManager::ResetInstance();
        mpInput.reset();
        KXThreadedInput::ResetStatics();
        mpDevices.reset();
        KXInput::ResetInstance();
        mpScreen.reset();
        KXDrawManager::ResetInstance();
        KXInputSource::Reset();
        gGlobalOptions = mSavedOptions;
        active = 1;
        MissionLoadTest::TearDown();
    }

    // The screen of the profile's size (mode 15 forces 5-5-5), the demo's interface and the input
    // object with its cursor.
    void OpenScreen(uint16_t width, uint16_t height, uint16_t mode = 16) {
        mProfile.mfScreenWidth = width;
        mProfile.mfScreenHeight = height;
        mpScreen = std::make_unique<KXDrawManager>(false);
        if (mode == 15) mpScreen->SetForcedPixelMode(15);
        ASSERT_TRUE(mpScreen->OpenScreen(width, height, 0));
        mpDevices = std::make_unique<KXInput>(0x45);
        ASSERT_TRUE(zrtest::AttachDemoInterface(mpResources, mpInput));
        // The loading screen shown while the mission loads.
        ASSERT_TRUE(zrtest::WritePlainLoadingScreen());
    }

    // The small mission "Test" written with its map pictures.
    void WriteTestMission() {
        WritePicture("Data/Levels/Day/Map.map", 1000, 700);
        WritePicture("Data/Levels/Day/Map.min", 100, 70);
        WriteFiles();
    }

    // The demo mission Thornbury, written from its sources by the level generator as the game's
    // data has it, with the demo's design tables; its scenery animations read their sprite records
    // when the game object loads it.
    void WriteThornbury() {
        levelgen::Mission mission;
        WriteDemoMission(mission);
        // The game object makes the world's engine.
        mpEngine.reset();
        zrtest::ScriptedSprite::sbReadSceneryRecords = true;
    }

    // The game object of a mission at the location, of the type.
    VLGame& Build(uint32_t location = 1, uint32_t type = 1) {
        mMissionProfile.meLocation = VLmissionLocation(location);
        mMissionProfile.meType = VLmissionType(type);
        mpGame.reset();
        mpGame = std::make_unique<VLGame>(&mMission, mpInput.get(), &mSound);
        return *mpGame;
    }

    static KXGeoPoint2D TopLeft(const KXWidget& widget) { return widget.GetPosition().GetTopLeft(); }

    // A player profile, active, with its save folder (forgotten at the end of the test).
    VLPlayerProfile* ActiveProfile() {
        gGlobalOptions.mstrSavegamePath = "Data/Savegame";
        VLPlayerProfile* profile =
            VLPlayerProfileManager::mInstance.AddProfile(L"Tester", VLPlayerProfile::DifficultyLevel(1));
        profile->mGraphicConfig.mpointResolution = KXGeoPoint2D(mProfile.mfScreenWidth, mProfile.mfScreenHeight);
        VLPlayerProfileManager::mInstance.SetActiveProfile(profile);
        std::filesystem::create_directories(profile->GetSaveGameDirectory());
        return profile;
    }

    // The calls of that name a recording double heard, in order.
    static std::vector<std::string> Calls(const zrtest::CallLog& log, const std::string& name) {
        std::vector<std::string> calls;
        for (const std::string& call : log.mCalls)
            if (call.compare(0, name.size() + 1, name + "(") == 0) calls.push_back(call);
        return calls;
    }

    // A file's bytes.
    static std::vector<uint8_t> Bytes(const std::string& path) { return zrtest::ReadBytes(path); }

    zrtest::FakeInputSource mSource;
    zrtest::DrivenClock mClock;
    zrtest::RecordingMenus mMenus;
    zrtest::Installed<VLMenusInterface> mInstalledMenus{&mMenus};
    VLMissionProfile mMissionProfile;
    VLMission mMission;
    VLglobalOptions mSavedOptions;
    std::unique_ptr<KXDrawManager> mpScreen;
    std::unique_ptr<KXInput> mpDevices;
    std::unique_ptr<KXResourceManager> mpResources;
    std::unique_ptr<KXThreadedInput> mpInput;
    std::unique_ptr<VLGame> mpGame;
};

}  // namespace gametest
