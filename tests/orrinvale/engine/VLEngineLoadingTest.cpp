// Mission loading: the header, the background, the chunk loops, the actor chunk and its beam-me
// slots, building tenants, the team, and the leading character; the fatal ends of bad files.
#include <algorithm>
#include <filesystem>

#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLLoadingScreen.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace worldtest {
namespace {

using testing::ElementsAre;

size_t CountStarting(const std::vector<std::string>& messages, const std::string& start) {
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [&](const std::string& message) {
        return message.rfind(start, 0) == 0;
    }));
}

TEST_F(MissionLoadTest, LoadsTheMissionWorld) {
    mHeader.ambiance = 2;
    mHeader.stamp = 41;
    // Fog: the map lies only in "/Day/", the mini-map only in the levels root.
    WritePicture("Data/Levels/Day/Map.map", 1000, 700);
    WritePicture("Data/Levels/Map.min", 100, 70);
    mvecActorExtras.push_back([](ChunkWriter& out) {
        out.Begin("MEOW", 1);
        out.Put(static_cast<uint32_t>(5));
        out.End();
    });
    WriteFiles(
        [](ChunkWriter& out) {
            out.Begin("BGND", 1);
            out.Put(static_cast<uint32_t>(1));
            out.End();
            out.Begin("ZZZZ", 1);
            out.End();
        },
        [](ChunkWriter& out) {
            out.Begin("TUPO", 3);
            out.Put(static_cast<uint16_t>(0));
            out.End();
        });
    zrtest::ReportLog reports;
    ASSERT_TRUE(Engine().InitializeFromMission(nullptr));
    const std::vector<std::string> messages = reports.Messages();

    // The header and the ambiance.
    EXPECT_EQ(Engine().mulAmbiance, 2u);
    EXPECT_EQ(Engine().muwSightRange, 300u);
    EXPECT_EQ(Engine().muwShadowColour, ((85 >> 3) << 11) | ((77 >> 2) << 5) | (90 >> 3));
    EXPECT_EQ(Engine().mulDefaultMaterial, 3u);
    EXPECT_EQ(Engine().mFastFindGrid.GetDefaultMaterial(), 3u);
    // The background: 1000 x 700 map units, 15 x 10 cells.
    EXPECT_EQ(Engine().mfMapWidth, 1000.0f);
    EXPECT_EQ(Engine().mfMapHeight, 700.0f);
    EXPECT_EQ(Engine().mFastFindGrid.GetWidth(), 15u);
    EXPECT_EQ(Engine().mFastFindGrid.GetRows(), 10u + VLFastFindGrid::kSpareRows);
    EXPECT_TRUE(Engine().mFastFindGrid.IsFinalized());
    EXPECT_EQ(gLoadingScreen.mfProgress, 80.0f);
    // The view field is bound to the profile's screen.
    EXPECT_EQ(Engine().mpShadowPolygon->mulStencilWidth, static_cast<uint32_t>(mProfile.GetScreenWidth()));
    EXPECT_EQ(Engine().mpShadowPolygon->mulStencilSize,
              static_cast<uint32_t>(mProfile.GetScreenWidth()) * static_cast<uint32_t>(mProfile.GetScreenHeight()));

    // "BGND" passes silently; the unknown chunks, "MEOW" and the stamps each warn once.
    EXPECT_EQ(CountStarting(messages, "ACHTUNG : Unknown chunk ZZZZ skipped in proto-level file"), 1u);
    EXPECT_EQ(CountStarting(messages, "ACHTUNG : Unknown chunk TUPO skipped in mission file"), 1u);
    EXPECT_EQ(CountStarting(messages, "ACHTUNG : Unimplemented chunk MEOW skipped"), 1u);
    EXPECT_EQ(CountStarting(messages, "ACHTUNG : Proto-level and mission do not match"), 1u);
    EXPECT_EQ(CountStarting(messages, "ACHTUNG : Unknown chunk BGND"), 0u);

    // The civilians, in file order after the preview (0) and the 30 object masters, their money
    // counted.
    ASSERT_EQ(Engine().marrayNPCs.GetSize(), 2);
    EXPECT_EQ(Engine().marrayElements[0]->mulCreationId, 31u);
    EXPECT_EQ(Engine().marrayElements[1]->mulCreationId, 32u);
    EXPECT_EQ(Engine().mulMoneyOnNPCs, 42u);
    // The first civilian is the inn's tenant, with the inn's flag.
    VLSectorBuilding* inn = Engine().mFastFindGrid.GetBuildings()[0];
    ASSERT_EQ(inn->mlistOccupants.GetSize(), 1);
    EXPECT_EQ(inn->mlistOccupants[0], Engine().marrayElements[0]);
    EXPECT_TRUE(inn->mbArrowReserve);

    // Three slots, two filled: the script table gains three entries after the level's elements,
    // the unfilled one empty.
    EXPECT_EQ(Engine().mulBeamMeCount, 3u);
    EXPECT_EQ(Engine().mulBeamMeScriptBase, 2u);
    EXPECT_EQ(Engine().mulCreationMark, 33u);
    ASSERT_EQ(mScriptSide.GetElementCount(), 5u);
    ASSERT_EQ(Engine().marrayPCs.GetSize(), 2);
    EXPECT_EQ(mScriptSide.GetElement(2), Engine().marrayPCs[0]->GetElement());
    EXPECT_EQ(mScriptSide.GetElement(3), nullptr);
    EXPECT_EQ(mScriptSide.GetElement(4), Engine().marrayPCs[1]->GetElement());

    // The character listed first in the characters table leads: the view is on it and it is
    // selected through the bus.
    VLPCInterface* leader = Engine().marrayPCs[1];
    EXPECT_EQ(leader->GetCharacterProfile(), &gFirstListed);
    const auto selected = std::find_if(mBus.mvecMessages.begin(), mBus.mvecMessages.end(),
                                       [](const zrtest::RecordedMessage& m) { return m.Is(VLtypeMessagePC, 13); });
    ASSERT_NE(selected, mBus.mvecMessages.end());
    EXPECT_EQ(selected->mpPC, leader);
    EXPECT_EQ(std::count_if(mBus.mvecMessages.begin(), mBus.mvecMessages.end(),
                            [](const zrtest::RecordedMessage& m) { return m.Is(VLtypeMessagePC, 13); }),
              1);
}

TEST_F(MissionLoadTest, BeamMeSlotsKeepTheirRecords) {
    std::vector<VLbeamMe> seen;
    mCampaign.mPlaceTeam = [&](KXArray<VLElement*>&, std::vector<VLbeamMe>& slots) { seen = slots; };
    mvecSlots[2].script = "Sentry";
    WriteAndLoad();
    ASSERT_EQ(seen.size(), 3u);
    // Material 9 becomes the level's default (3); 8 stays.
    EXPECT_EQ(seen[0].mMaterial, 3u);
    EXPECT_EQ(seen[1].mMaterial, 8u);
    EXPECT_EQ(seen[2].mMaterial, 1u);
    EXPECT_EQ(seen[1].mPosition, KXGeoPoint2D(200.0f, 520.0f));
    EXPECT_EQ(seen[1].muwSlot, 1u);
    EXPECT_EQ(seen[1].muwFacing, 3u);
    EXPECT_EQ(seen[1].mulInitialAnimation, VLanimation(6));
    EXPECT_EQ(seen[1].mulFlags, 0x80400000u);
    EXPECT_EQ(seen[1].mulRequiredCharacter, 2u);
    EXPECT_EQ(seen[1].muwSectorId, 0xFFFFu);
    EXPECT_EQ(seen[1].mstrScript, "");
    EXPECT_EQ(seen[2].mstrScript, "Sentry");
    // No character enabled: nobody leads.
    EXPECT_TRUE(mBus.mvecMessages.empty());
}

VLElement* MakeTarget() { return new zrtest::TestElement(3); }

TEST_F(MissionLoadTest, TenantThatIsNoHumanIsReportedAndSkipped) {
    // A script target (an object, no human) after the civilians, named as a tenant between them.
    VLElementMakers::mpTarget = &MakeTarget;
    mvecActorExtras.push_back([](ChunkWriter& out) {
        out.Begin("BOOM", 5);
        out.Put(static_cast<uint16_t>(1));
        out.End();
    });
    mvecTenants = {{{1, 2, 0}, 0}};
    zrtest::ReportLog reports;
    WriteAndLoad();
    VLSectorBuilding* inn = Engine().mFastFindGrid.GetBuildings()[0];
    ASSERT_EQ(inn->mlistOccupants.GetSize(), 2);
    EXPECT_EQ(inn->mlistOccupants[0], Engine().marrayElements[1]);
    EXPECT_EQ(inn->mlistOccupants[1], Engine().marrayElements[0]);
    EXPECT_FALSE(inn->mbArrowReserve);
    EXPECT_EQ(CountStarting(reports.Messages(), "VERBOTEN : A building occupant is not a human !"), 1u);
    // The target is registered after the civilians, in the script table too.
    EXPECT_EQ(Engine().marrayElements[2]->mulCreationId, 33u);
    EXPECT_EQ(mScriptSide.GetElement(2), Engine().marrayElements[2]);
}

TEST_F(MissionLoadTest, BadFilesEndInTheirFatalReports) {
    WritePicture("Data/Levels/Day/Map.map", 1000, 700);
    WritePicture("Data/Levels/Day/Map.min", 100, 70);
    struct Case {
        const char* mpName;
        std::function<void()> mChange;
        const char* mpMessage;
    };
    const std::vector<Case> cases = {
        {"no proto-level", [this] { mCampaign.mstrProtoLevelName = "Missing"; },
         "STRENGSTENS UNTERSAGT : Unable to open proto-level file !"},
        {"a path for a name", [this] { mCampaign.mstrMissionFileName = "../Levels/Test"; },
         "STRENGSTENS UNTERSAGT : Unable to open mission file !"},
        {"slot layer equal to the count", [this] { mvecSlots[1].layer = 2; },
         "AUF WIEDERSEHEN : Beam-me at (200.000000,520.000000) lying on wrong layer (2) !"},
        {"slot on an obstacle sector", [this] { mvecSlots[0].sector = 1; },
         "AUF WIEDERSEHEN : Beam-me at (100.000000,520.000000) lying on wrong sector (1) !"},
        {"slot on a projection area the level lacks", [this] { mvecSlots[0].projectionArea = 60; },
         "AUF WIEDERSEHEN : Beam-me at (100.000000,520.000000) on unknown projection area (60) !"},
        {"tenant index past the elements", [this] { mvecTenants = {{{9}, 0}}; },
         "AUF WIEDERSEHEN : Building tenant 9 is not an element !"},
        {"tenants of more buildings than the level's",
         [this] { mvecTenants = {{{}, 0}, {{}, 0}, {{}, 0}}; },
         "AUF WIEDERSEHEN : Tenants for 3 buildings in a level of 1 !"},
        {"unknown sub-chunk",
         [this] {
             mvecActorExtras.push_back([](ChunkWriter& out) {
                 out.Begin("GRRR", 1);
                 out.End();
             });
         },
         "Unknow sub chunk GRRR in actor chunk"},
        {"character on a layer the grid lacks", [this] { mvecCivilians[1].layer = 2; },
         "AUF WIEDERSEHEN : Character at (500.000000,200.000000) lying on wrong layer (2) !"},
        {"map name with a folder", [this] { mHeader.mapName = "Day/Map"; },
         "STRENG VERBOTEN : Unable to find map file Day/Map in directory Data/Levels (ambiance /Day/), file error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        const auto slots = mvecSlots;
        const auto tenants = mvecTenants;
        const auto civilians = mvecCivilians;
        const auto extras = mvecActorExtras;
        const auto header = mHeader;
        const auto campaignProto = mCampaign.mstrProtoLevelName;
        const auto campaignMission = mCampaign.mstrMissionFileName;
        c.mChange();
        WriteFiles();
        EXPECT_FATAL_REPORT(Engine().InitializeFromMission(nullptr), c.mpMessage);
        mvecSlots = slots;
        mvecTenants = tenants;
        mvecCivilians = civilians;
        mvecActorExtras = extras;
        mHeader = header;
        mCampaign.mstrProtoLevelName = campaignProto;
        mCampaign.mstrMissionFileName = campaignMission;
    }
}

// A patch record cut inside its scenery element ends the load in a fatal report; should that
// report unwind instead of ending the process, the element made for the patch is the world's
// (nothing is lost) and no longer points back to the patch freed with the failed record.
TEST_F(MissionLoadTest, TheElementOfAPatchCutShortStillJoinsTheWorld) {
    WritePicture("Data/Levels/Day/Map.map", 1000, 700);
    WritePicture("Data/Levels/Day/Map.min", 100, 70);
    auto countScenery = [this] {
        int32_t count = 0;
        for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i)
            if (dynamic_cast<VLElementFX*>(Engine().marrayElements[i]) != nullptr) ++count;
        return count;
    };
    WriteAndLoad();
    const int32_t scenery = countScenery();

    NewEngine();
    WriteFiles(nullptr, [](ChunkWriter& out) {
        out.Begin("POUF", 3);
        out.Put(static_cast<uint16_t>(1));
        out.End();
    });
    struct Unwound {};
    SetTerminationCallback([](const char*, int32_t, const char*) { throw Unwound{}; });
    bool unwound = false;
    try {
        Engine().InitializeFromMission(nullptr);
    } catch (const Unwound&) {
        unwound = true;
    }
    KXErrorTesting::Reset();
    ASSERT_TRUE(unwound);
    EXPECT_EQ(countScenery(), scenery + 1);
}

TEST_F(MissionLoadTest, InitializePreparesTheFirstFrame) {
    WriteAndLoad();
    mBus.mvecMessages.clear();
    Engine().mpointViewOrigin = KXGeoPoint2D(100.0f, 50.0f);
    Engine().mfZoom = 2.0f;
    Engine().Initialize();
    EXPECT_EQ(mAI.Count("InitAI"), 1u);
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_TRUE(mBus.mvecMessages.front().Is(VLtypeMessageSimple, 33));
    // The listening point: the centre of the map view above the 80-pixel overlay, at the zoom.
    EXPECT_EQ(mSound.mCalls.back(), "SetListenPoint((356, 222), 2)");
    Engine().LoadStaticElementFromResource();
    EXPECT_EQ(mTitbits.Count("LoadFromResource"), 1u);
}

TEST_F(MissionLoadTest, ResourceDescriptionsComeFromTheTextFolder) {
    const std::filesystem::path before = std::filesystem::current_path();
    zrtest::ReportLog reports;
    EXPECT_EQ(Engine().GetDynResources(0), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_THAT(reports.Messages(),
                ElementsAre("Warning: unable to load the resource description for the mission '7'\n"));
    mCampaign.mulMissionProfileId = 0;
}

}  // namespace
}  // namespace worldtest
