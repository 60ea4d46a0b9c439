// The AI's test world: a small level made by the level generator (a field with a wall and its
// sight obstacle, a hut with its door, a lamp for dark missions, a raised dais with the door of a
// shed on it) and its mission (two ambush points, seek points, one at the hut's door), loaded by
// the mission engine as the game loads a mission, on the service doubles and the real path finder
// (its worker not started), with the real AI installed (VLAIStatics), the draws seeded and the
// clock driven; the object masters play every animation. Tests place NPCs (TestNPC) and playable
// characters (VLElementActorPC over a small character table), start the AI (the engine's
// Initialize, which runs InitAI) and tick the world.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "tests/support/CallLog.h"
#include "tests/support/RecordingMessenger.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/TestNPC.h"
#include "tools/DataWriter.h"
#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/MissionSource.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

class AIWorld : public testing::Test {
protected:
    // The idle command an NPC stands in between orders.
    static constexpr uint32_t kIdle = 161;
    // The level's particulars.
    struct Options {
        // The proto-level's forest flag: the outlaws' own woods.
        bool mbForest = false;
        // The mission's ambiance (1 day, 2 fog, 4 night).
        uint32_t mulAmbiance = 1;
        uint32_t mulSeed = 1984;
    };

    void SetUp() override;
    // Takes the world down.
    void TearDown() override;

    // Writes the level and its mission and loads them into a new engine (SetUp loads the default
    // one).
    void Load(const Options& options);

    // An NPC of the code (20 soldier, 4 civilian) standing at the point on the field, facing, with
    // that initial action; the engine owns it. Its sprite plays every animation and ends a walk
    // within the walk's distance of its target.
    TestNPC* AddNPC(uint32_t code, const KXGeoPoint2D& point, uint16_t facing = 0, uint32_t initialAction = 0,
                    uint32_t camp = 1);
    // A playable character of the small table's outlaw, standing at the point.
    VLElementActorPC* AddCharacter(const KXGeoPoint2D& point, uint16_t facing = 0);
    // The NPC of a mission record (`NPC::Make`'s element), read from the bytes the record's writer
    // puts; the whole record is read.
    template <typename NPC, typename Record>
    static NPC* ReadRecord(const Record& record, bool (*put)(DataWriter&, const Record&)) {
        {
            KXFile file("npc.bin", KXFile::ModeWrite);
            DataWriter out(file);
            EXPECT_TRUE(put(out, record));
            EXPECT_TRUE(out.Finish());
        }
        KXFile file("npc.bin", KXFile::ModeRead);
        auto* npc = static_cast<NPC*>(NPC::Make());
        npc->InitializeFromMissionStream(file);
        EXPECT_EQ(file.Tell(), file.GetSize()) << "the whole record is read";
        return npc;
    }
    // The NPC read from its record joins the engine, standing; its sprite plays every animation
    // and ends a walk within the walk's distance of its target.
    void AddStanding(VLElementActorNPC& npc);
    // Places an element at the point of the field (its sector, layer 0, facing).
    void Place(VLElement& element, const KXGeoPoint2D& point, uint16_t facing);

    // The AI's start: the engine's Initialize (which runs InitAI).
    void Start();
    // Frames of the world (the engine's tick), 40 ms of the driven clock each.
    void Tick(uint32_t frames = 1);
    // The driven clock back to 0, as for a new world (a run repeated in one test).
    static void ResetClock();

    // Every gate of the level lets nobody through: a panic finds no door to flee into.
    void CloseEveryDoor();

    VLEngine& Engine() { return *mpEngine; }
    VLAIStatics& AI() { return *mpAI; }
    uint32_t Frame() const { return mpEngine->mulFrameCounter; }
    // The id of a named object of the level or of the mission.
    const levelgen::LevelId& LevelObject(const std::string& name) const;
    const levelgen::LevelId& MissionObject(const std::string& name) const;

private:
    void WriteFiles(const Options& options);

protected:

    RecordingMessenger mBus;
    RecordingScriptSide mScriptSide;
    RecordingCampaign mCampaign;
    ActiveProfileDouble mProfile;
    RecordingGame mGame;
    GlobalOptionsDouble mOptions;
    RecordingSound mSound;
    RecordingTitbits mTitbits;
    RecordingMinimap mMinimap;
    RecordingShortBriefings mShortBriefings;
    RecordingMissionStat mMissionStat;
    Installed<VLMessengerInterface> mInstalledBus{&mBus};
    Installed<VLScriptInterface> mInstalledScript{&mScriptSide};
    Installed<VLCampaignInterface> mInstalledCampaign{&mCampaign};
    Installed<VLActiveProfileInterface> mInstalledProfile{&mProfile};
    Installed<VLGameInterface> mInstalledGame{&mGame};
    Installed<VLGlobalOptionsInterface> mInstalledOptions{&mOptions};
    Installed<VLSoundInterface> mInstalledSound{&mSound};
    Installed<VLTitbitsInterface> mInstalledTitbits{&mTitbits};
    Installed<VLMinimapInterface> mInstalledMinimap{&mMinimap};
    Installed<VLShortBriefingsInterface> mInstalledShortBriefings{&mShortBriefings};
    Installed<VLMissionStatInterface> mInstalledMissionStat{&mMissionStat};
    VLProfileManager mProfiles;
    std::deque<VLPCDescription> mDescriptions;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    levelgen::Level mLevel;
    levelgen::Mission mMission;
};

}  // namespace zrtest
