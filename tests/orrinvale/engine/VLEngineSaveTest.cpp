// The world's save and load: a world loaded from its mission, played on, saved, read into a world
// freshly loaded from the same mission and saved again gives the same bytes; the elements of the
// team and of play are made again by master code; older stream versions; cut streams; every
// pointer form of the save streams read into a slot whose old value names nothing, and a world
// read back into itself.
#include <algorithm>
#include <cstdint>

#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/ai/VLAIStreams.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLRepulsiveLine.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "tests/orrinvale/engine/MissionLoadFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXRandom.h"

#include <gmock/gmock.h>

namespace worldtest {
namespace {

// The characters of the team, made again from code 1 with their gang member's description.
VLPCDescription* gpFirstDescription = nullptr;

VLElement* RebuildCharacter(VLPCDescription* description) {
    auto* pc = new zrtest::TestPC();
    pc->mpDescription = description;
    pc->mpProfile = description == gpFirstDescription ? &gFirstListed : &gThirdListed;
    return pc;
}

// An element made in play (an object, master code 0x4001).
class PlayObject : public zrtest::TestElement {
public:
    PlayObject() : TestElement(3) { muwMasterCode = 0x4001; }
};
VLElement* MakePlayObject(VLPCDescription*) { return new PlayObject(); }

class WorldSaveTest : public MissionLoadTest {
protected:
    void SetUp() override {
        MissionLoadTest::SetUp();
        gpFirstDescription = mCampaign.mvecDescriptions[0];
        VLElementMakers::SetMasterRow(1, &RebuildCharacter);
        VLElementMakers::SetMasterRow(0x4001, &MakePlayObject);
        WritePicture("Data/Levels/Day/Map.map", 1000, 700);
        WritePicture("Data/Levels/Day/Map.min", 100, 70);
        WriteFiles();
    }

    // A fresh engine with the mission loaded.
    void LoadMission() {
        NewEngine();
        // A screen that the level's map (1000 x 700) covers, as every level's covers the screen:
        // the camera put back on the map after a load stays where it is.
        Engine().mfViewWidth = 800.0f;
        Engine().mfViewHeight = 600.0f;
        ASSERT_TRUE(Engine().InitializeFromMission(nullptr));
    }
    std::vector<uint8_t> Save(uint32_t version = KXFile::CurrentStreamVersion) {
        bool written = false;
        std::vector<uint8_t> bytes = Write([this](KXFile& file) { return Engine().Serialize(file); }, &written, version);
        EXPECT_TRUE(written);
        return bytes;
    }
    bool Load(const std::vector<uint8_t>& bytes, uint32_t version = KXFile::CurrentStreamVersion) {
        return Read(bytes, [this](KXFile& file) { return Engine().Serialize(file); }, version);
    }

    // The bytes the tag of the key text takes in a stream.
    static std::vector<uint8_t> TagBytes(const char* key) {
        return Write([key](KXFile& file) { return Toolbox::ValidateStream(file, key) >= 0; });
    }

    // The world saved at an older version, with the blocks of that version (16 bytes up to 26,
    // 44 more up to 22) after the titbits' record, which this version never writes.
    std::vector<uint8_t> OlderStream(uint32_t version) {
        std::vector<uint8_t> saved = Save(version);
        if (version > 26) return saved;
        const std::vector<uint8_t> tag = TagBytes("RecordingTitbits");
        auto at = std::search(saved.begin(), saved.end(), tag.begin(), tag.end());
        EXPECT_NE(at, saved.end());
        std::vector<uint8_t> older(saved.begin(), at + 20);
        older.insert(older.end(), version <= 22 ? 60 : 16, 0xAB);
        older.insert(older.end(), at + 20, saved.end());
        return older;
    }

    // Play: frames, a selection, a failed path request, globals, an object made in play.
    void Play() {
        VLEngine& engine = Engine();
        engine.mulFrameCounter = 200;
        // The leader was selected at the load.
        engine.mlistSelectedPCs.Destroy();
        engine.mlistSelectedPCs.InsertLast(engine.marrayPCs[1]);
        engine.mlistSelectedPCs.InsertLast(engine.marrayPCs[0]);
        engine.mlistSavedSelection.InsertLast(engine.marrayPCs[0]);
        auto* request = new VLpathRequest();
        request->mpActor = engine.marrayActors[0];
        request->mpointGoal = KXGeoPoint2D(400.0f, 300.0f);
        request->mpointStart = KXGeoPoint2D(150.0f, 300.0f);
        request->meAnimation = VLanimation(6);
        request->mulOrderFlag = 1;
        request->mfEndValue = 12.5f;
        request->mulFailureFrame = 190;
        engine.mlistPathRequests.InsertLast(request);
        engine.InitScriptGlobal(3, 17);
        engine.mulCheatFlags = 1;
        engine.mbShieldChoosingProtectee = false;
        engine.mShieldAimPoint = KXGeoPoint3D(1.0f, 2.0f, 3.0f);
        engine.mpShieldProtectee = engine.marrayPCs[0];
        engine.mpointViewOrigin = KXGeoPoint2D(64.0f, 32.0f);
        engine.mpLostVIP = engine.marrayPCs[1];
        PlayObject* object = new PlayObject();
        engine.AddElement(object, false, true);
        // The camera: followed actor, view cone, a scripted move under way, a glide.
        engine.mpFollowedActor = engine.marrayActors[0];
        engine.mbFollowOn = true;
        engine.mpointFollowAnchor = KXGeoPoint2D(300.0f, 200.0f);
        engine.mpViewConeActor = AsActor(engine.marrayPCs[0]->GetElement());
        engine.mpointRequestedCentre = KXGeoPoint2D(500.0f, 350.0f);
        engine.mpointCameraTarget = engine.mpointViewOrigin;
        engine.muwCameraSpeed = 3;
        engine.mfCameraRampSpeed = 6.0f;
        engine.muwCameraRampStep = 2;
        engine.mfTargetZoom = -1.0f;
        engine.muwHorizontalScrollStep = 4;
        engine.mvScroll = KXGeoVector2D(6.0f, 0.0f);
        // Where a load puts such a camera, so that the world saved again has the same bytes.
        engine.PlaceCameraAfterLoad();
    }
};

TEST_F(WorldSaveTest, SaveLoadSaveGivesTheSameBytes) {
    LoadMission();
    Play();
    const std::vector<uint8_t> a = Save();
    const uint32_t objectId = Engine().marrayElements[Engine().marrayElements.GetSize() - 1]->mulCreationId;

    LoadMission();
    VLElement* firstCivilian = Engine().marrayElements[0];
    ASSERT_TRUE(Load(a));
    const std::vector<uint8_t> b = Save();
    ASSERT_EQ(a.size(), b.size());
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_EQ(differ.first, a.end()) << "first difference at byte " << (differ.first - a.begin());

    VLEngine& engine = Engine();
    // The level's elements stay; the team and the object made in play are made again, with their
    // creation ids, from their master codes.
    EXPECT_EQ(engine.marrayElements[0], firstCivilian);
    ASSERT_EQ(engine.marrayElements.GetSize(), 5);
    ASSERT_EQ(engine.marrayPCs.GetSize(), 2);
    EXPECT_EQ(engine.marrayPCs[0]->GetElement()->mulCreationId, 33u);
    EXPECT_EQ(engine.marrayPCs[0]->GetElement()->muwMasterCode, 1u);
    EXPECT_EQ(engine.marrayPCs[1]->GetCharacterProfile(), &gFirstListed);
    EXPECT_EQ(engine.marrayElements[4]->mulCreationId, objectId);
    EXPECT_EQ(engine.mpFollowedActor, engine.marrayActors[0]);
    EXPECT_EQ(engine.mpViewConeActor, AsActor(engine.marrayPCs[0]->GetElement()));
    EXPECT_EQ(engine.mpointRequestedCentre, KXGeoPoint2D(500.0f, 350.0f));
    EXPECT_EQ(engine.muwCameraRampStep, 2u);
    EXPECT_EQ(engine.muwHorizontalScrollStep, 4u);
    // The state read back.
    EXPECT_EQ(engine.mulFrameCounter, 200u);
    ASSERT_EQ(engine.mlistSelectedPCs.GetSize(), 2);
    EXPECT_EQ(engine.mlistSelectedPCs[0], engine.marrayPCs[1]);
    ASSERT_EQ(engine.mlistPathRequests.GetSize(), 1);
    EXPECT_EQ(engine.mlistPathRequests[0]->mpActor, engine.marrayActors[0]);
    EXPECT_EQ(engine.mlistPathRequests[0]->mfEndValue, 12.5f);
    EXPECT_EQ(engine.GetScriptGlobal(3), 17);
    EXPECT_EQ(engine.mpLostVIP, engine.marrayPCs[1]);
    EXPECT_EQ(engine.mpShieldProtectee, engine.marrayPCs[0]);
    // The creation counter goes on from where the save left it.
    EXPECT_GT(gulCreationCounter, objectId);
}

// The mission's real statistics ride in the world's stream and come back whole.
TEST_F(WorldSaveTest, TheMissionStatisticsSaveWithTheWorld) {
    VLMissionStat statistics;
    VLMissionStatInterface::mpInstance = &statistics;
    LoadMission();
    Play();
    statistics.AddMoneyGained(75);
    statistics.SetEnemySoldiers(6);
    statistics.AddKilledSoldier();
    statistics.mvecNewCharacters = {L"Alda Brook", L"Bertil Fenn"};
    const std::vector<uint8_t> a = Save();
    const VLMissionStat saved = statistics;
    statistics = VLMissionStat();
    LoadMission();
    const bool loaded = Load(a);
    const std::vector<uint8_t> b = Save();
    VLMissionStatInterface::mpInstance = &mMissionStat;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(a, b);
    EXPECT_EQ(statistics.mulMoneyGained, 75u);
    EXPECT_EQ(statistics.mulEnemySoldiers, saved.mulEnemySoldiers);
    EXPECT_EQ(statistics.mulSoldiersKilled, 1u);
    EXPECT_EQ(statistics.mvecNewCharacters, saved.mvecNewCharacters);
}

TEST_F(WorldSaveTest, ALoadEmptiesTheThunderList) {
    LoadMission();
    const std::vector<uint8_t> saved = Save();
    LoadMission();
    Engine().mlistThunders.push_front(VLEngine::VLthunder{4, KXGeoPoint2D(100.0f, 100.0f)});
    Engine().mlistThunders.push_front(VLEngine::VLthunder{1, KXGeoPoint2D(200.0f, 150.0f)});
    ASSERT_TRUE(Load(saved));
    EXPECT_TRUE(Engine().mlistThunders.empty()) << "the strikes of before the load are not drawn after it";
}

// Thrown things in play, on sprites that play the objects' animations; each item is thrown as a
// character throws it.
class ThrownSaveTest : public WorldSaveTest {
protected:
    void SetUp() override {
        WorldSaveTest::SetUp();
        VLElementLinks::mCurrent.mpSpriteFactory = &ObjectSprite;
        // The sprites' parts give their positions back, as the animated sprite's do.
        zrtest::ScriptedSprite::sbSavePositions = true;
    }
    void TearDown() override {
        zrtest::ScriptedSprite::sbSavePositions = false;
        WorldSaveTest::TearDown();
    }
    template <typename T, typename... Args>
    T* Throw(const KXGeoPoint3D& from, const KXGeoPoint3D& to, float apex, Args&&... args) {
        T* item = new T(std::forward<Args>(args)...);
        EXPECT_TRUE(item->Create(true));
        item->SetQuantity(1);
        item->ComputeTrajectory(from, VLElementProjectile::ComputeInitialThrowVelocity(to - from, apex, 0.6f, 0, nullptr));
        if constexpr (std::is_same_v<T, VLElementNet>) item->InitializeTrajectory();
        item->Hourglass();
        item->mposThrow.mfX = from.x;
        item->mposThrow.mfY = from.y;
        item->mposThrow.muwLayer = 0;
        item->mposThrow.mpSector = Engine().mFastFindGrid.GetSectorById(0);
        Engine().AddElement(item, false, true);
        return item;
    }
    // A purse that bursts into coins and a net that lands in the yard; 200 seeded ticks; then an
    // arrow still in flight, a selection and a pending path request. The arrow.
    VLElementArrow* ThrowAndPlay() {
        KXRandom::Seed(43);
        Throw<VLElementPurse>(KXGeoPoint3D(300.0f, 200.0f, 30.0f), KXGeoPoint3D(380.0f, 220.0f, -0.01f), 10.0f,
                              nullptr)
            ->muwCoins = 5;
        Throw<VLElementNet>(KXGeoPoint3D(450.0f, 500.0f, 30.0f), KXGeoPoint3D(500.0f, 500.0f, -0.01f), 20.0f);
        for (int tick = 0; tick < 200; ++tick) Engine().PerformHourglass();
        VLElementArrow* arrow =
            Throw<VLElementArrow>(KXGeoPoint3D(100.0f, 560.0f, 40.0f), KXGeoPoint3D(560.0f, 100.0f, 0.0f), 60.0f);
        EXPECT_TRUE(arrow->mbFlying);
        EXPECT_EQ(Of<VLElementCoin>(Engine()).size(), 5u);
        Play();
        return arrow;
    }
    static void ExpectSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        ASSERT_EQ(a.size(), b.size());
        const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
        EXPECT_EQ(differ.first, a.end()) << "first difference at byte " << (differ.first - a.begin());
    }
    template <typename T>
    static std::vector<T*> Of(VLEngine& engine) {
        std::vector<T*> found;
        for (int32_t i = 0; i < engine.marrayElements.GetSize(); ++i)
            if (T* item = dynamic_cast<T*>(engine.marrayElements[i])) found.push_back(item);
        return found;
    }
};

TEST_F(ThrownSaveTest, ThrownThingsAreMadeAgainByMasterCodeAndTheWorldSavesAlike) {
    LoadMission();
    const uint32_t arrowId = ThrowAndPlay()->mulCreationId;
    const std::vector<uint8_t> a = Save();

    LoadMission();
    ASSERT_TRUE(Load(a));
    ExpectSameBytes(a, Save());

    // Each is made again from its master code with its creation id, and reads its state.
    const std::vector<VLElementArrow*> arrows = Of<VLElementArrow>(Engine());
    ASSERT_EQ(arrows.size(), 1u);
    EXPECT_EQ(arrows[0]->mulCreationId, arrowId);
    EXPECT_EQ(arrows[0]->muwMasterCode, 0x3001u);
    EXPECT_TRUE(arrows[0]->mbFlying);
    const std::vector<VLElementPurse*> purses = Of<VLElementPurse>(Engine());
    ASSERT_EQ(purses.size(), 1u);
    EXPECT_FALSE(purses[0]->mbActive) << "burst";
    const std::vector<VLElementCoin*> coins = Of<VLElementCoin>(Engine());
    ASSERT_EQ(coins.size(), 5u);
    for (VLElementCoin* coin : coins) EXPECT_EQ(coin->GetSourcePurse(), purses[0]);
    EXPECT_EQ(purses[0]->mlistCoins.GetSize(), 5);
    const std::vector<VLElementNet*> nets = Of<VLElementNet>(Engine());
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_FALSE(nets[0]->mbFlying);
    EXPECT_EQ(nets[0]->muwMasterCode, 0x3007u);
}

// The demo mission, its wagon rolling along its lane: started as the mission's script starts it,
// it runs its waypoint's macro on the way, and is still between waypoints at the save.
class DemoSaveTest : public ThrownSaveTest {
protected:
    void SetUp() override {
        ThrownSaveTest::SetUp();
        WriteDemoMission(mMission);
    }
    void LoadDemo() {
        NewEngine();
        LoadDemoMission();
    }
    VLElementMobile& Cart() {
        const std::vector<VLElementMobile*> carts = Of<VLElementMobile>(Engine());
        EXPECT_EQ(carts.size(), 1u);
        return *carts.at(0);
    }

    // Where the cart and what travels with it stand.
    struct CartPlace {
        KXGeoPoint2D mCart;
        std::vector<KXGeoPoint2D> mvecParts;
        KXGeoBoundingBox2D mFootprint;
        KXGeoBoundingBox2D mBounds;
        std::vector<KXGeoBoundingBox2D> mvecObstacles;
        std::vector<KXGeoPoint2D> mvecRepulsive;
        KXGeoPoint2D mAnchor;
        KXGeoPoint2D mGoal;
        KXGeoVector2D mDirection;
    };
    static CartPlace PlaceOf(const VLElementMobile& cart) {
        CartPlace place{cart.mpSprite->mpointMap, {}, cart.mSector.mbox, cart.mboxBounds, {}, {}, cart.mptAnchor,
                        cart.mpSprite->mpointGoal, cart.mpSprite->mvIncrementMap};
        for (int32_t i = 0; i < cart.marrayParts.GetSize(); ++i)
            place.mvecParts.push_back(cart.marrayParts[i]->mpSprite->mpointMap);
        for (int32_t i = 0; i < cart.marrayObstacles.GetSize(); ++i)
            place.mvecObstacles.push_back(cart.marrayObstacles[i]->mboxGround);
        for (int32_t i = 0; i < cart.marrayRepulsiveLines.GetSize(); ++i)
            place.mvecRepulsive.push_back(cart.marrayRepulsiveLines[i]->GetFirstPoint());
        for (int32_t i = 0; i < cart.marrayRepulsivePoints.GetSize(); ++i)
            place.mvecRepulsive.push_back(*cart.marrayRepulsivePoints[i]);
        return place;
    }
    static void ExpectNear(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
        EXPECT_NEAR(a.x, b.x, 1.0e-3f);
        EXPECT_NEAR(a.y, b.y, 1.0e-3f);
    }
    static void ExpectNear(const KXGeoBoundingBox2D& a, const KXGeoBoundingBox2D& b) {
        ExpectNear(a.GetTopLeft(), b.GetTopLeft());
        ExpectNear(a.GetBottomRight(), b.GetBottomRight());
    }
    static void ExpectSamePlace(const CartPlace& a, const CartPlace& b) {
        EXPECT_EQ(a.mCart, b.mCart);
        EXPECT_EQ(a.mvecParts, b.mvecParts);
        ExpectNear(a.mFootprint, b.mFootprint);
        ExpectNear(a.mBounds, b.mBounds);
        ExpectNear(a.mAnchor, b.mAnchor);
        EXPECT_EQ(a.mGoal, b.mGoal);
        EXPECT_EQ(a.mDirection, b.mDirection);
        ASSERT_EQ(a.mvecObstacles.size(), b.mvecObstacles.size());
        for (size_t i = 0; i < a.mvecObstacles.size(); ++i) ExpectNear(a.mvecObstacles[i], b.mvecObstacles[i]);
        ASSERT_EQ(a.mvecRepulsive.size(), b.mvecRepulsive.size());
        for (size_t i = 0; i < a.mvecRepulsive.size(); ++i) ExpectNear(a.mvecRepulsive[i], b.mvecRepulsive[i]);
    }

    levelgen::Mission mMission;
};

TEST_F(DemoSaveTest, TheDemoWithItsWagonRollingSavesLoadsAndSavesTheSameBytes) {
    LoadDemo();
    VLElementMobile& cart = Cart();
    // The wagon is clickable: it waits at its first waypoint for the script's start.
    ASSERT_TRUE(cart.mbStopped);
    const KXGeoPoint2D start = cart.mpSprite->mpointMap;
    VLSequenceElement command(0, VLcommand(VLElementMobile::kStart), &cart);
    cart.ExecuteImmediately(&command);
    ASSERT_FALSE(cart.mbStopped);
    ThrowAndPlay();
    // It went along the lane (at speed 3 from the middle waypoint's macro on), turned at its east
    // end and rolls back west between two waypoints, towards the middle one.
    EXPECT_NE(cart.mpSprite->mpointMap, start);
    EXPECT_EQ(cart.mfSpeed, 3.0f);
    EXPECT_EQ(cart.mpReachedWaypoint, nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        const VLWaypoint& waypoint = *cart.GetWaypoint(i);
        EXPECT_NE(cart.mpSprite->mpointMap, KXGeoPoint2D(waypoint.msX, waypoint.msY)) << i;
    }
    const auto heading = cart.mpPath->GetCurrentWaypointIndex();
    EXPECT_EQ(heading, 1);
    EXPECT_LT(cart.mpSprite->mvIncrementMap.x, 0.0f);
    const CartPlace saved = PlaceOf(cart);
    const std::vector<uint8_t> a = Save();
    // Where it is a hundred ticks on.
    for (int tick = 0; tick < 100; ++tick) Engine().PerformHourglass();
    const CartPlace later = PlaceOf(cart);

    LoadDemo();
    ASSERT_TRUE(Load(a));
    ExpectSameBytes(a, Save());
    VLElementMobile& loaded = Cart();
    EXPECT_EQ(loaded.mpPath->GetCurrentWaypointIndex(), heading);
    EXPECT_EQ(loaded.mfSpeed, 3.0f);
    EXPECT_FALSE(loaded.mbStopped);
    ExpectSamePlace(PlaceOf(loaded), saved);

    // Loaded, it rolls on as the saved one did.
    for (int tick = 0; tick < 100; ++tick) Engine().PerformHourglass();
    ExpectSamePlace(PlaceOf(loaded), later);
}

TEST_F(ThrownSaveTest, EveryAccessoryAndTheShieldBonusHaveTheirRows) {
    LoadMission();
    std::vector<uint16_t> codes = {0x4005};
    for (uint16_t code = 0x3001; code <= 0x300a; ++code) codes.push_back(code);
    for (uint16_t code : codes) {
        SCOPED_TRACE(code);
        const VLElementMakers::Master maker = VLElementMakers::GetMasterRow(code);
        ASSERT_NE(maker, nullptr);
        std::unique_ptr<VLElement> made(maker(nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->muwMasterCode, code) << "made from its master";
    }
}

TEST_F(WorldSaveTest, WithoutElementsOfPlayPhaseOneBuildsNothing) {
    mvecFilled = {nullptr, nullptr, nullptr};
    LoadMission();
    const std::vector<uint8_t> a = Save();
    LoadMission();
    std::vector<VLElement*> before;
    for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) before.push_back(Engine().marrayElements[i]);
    // No row may be asked for.
    VLElementMakers::Reset();
    ASSERT_TRUE(Load(a));
    ASSERT_EQ(static_cast<size_t>(Engine().marrayElements.GetSize()), before.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Engine().marrayElements[static_cast<int32_t>(i)], before[i]);
}

TEST_F(WorldSaveTest, UnknownCodesAndBadDescriptionsFailTheLoad) {
    LoadMission();
    Play();
    const std::vector<uint8_t> a = Save();
    struct Case {
        const char* mpName;
        std::function<void()> mChange;
        const char* mpMessage;
    };
    const std::vector<Case> cases = {
        {"no row for the object", [] { VLElementMakers::SetMasterRow(0x4001, nullptr); },
         "No element can be made for master code 0x4001"},
        {"description index the campaign lacks", [this] { mCampaign.mvecDescriptions.resize(1); },
         "Saved character description 1 is not in the campaign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        LoadMission();
        const auto descriptions = mCampaign.mvecDescriptions;
        c.mChange();
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(a));
        EXPECT_THAT(reports.Messages(), testing::Contains(c.mpMessage));
        mCampaign.mvecDescriptions = descriptions;
        VLElementMakers::SetMasterRow(0x4001, &MakePlayObject);
    }
}

TEST_F(WorldSaveTest, CutStreamsFailWithAReport) {
    LoadMission();
    Play();
    const std::vector<uint8_t> a = Save();
    for (size_t cut : {size_t(0), size_t(3), size_t(20), size_t(400), a.size() / 3, a.size() / 2, a.size() - 1}) {
        SCOPED_TRACE(cut);
        LoadMission();
        zrtest::ReportLog reports;
        EXPECT_FALSE(Load(std::vector<uint8_t>(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(cut))));
        EXPECT_FALSE(reports.mvecReports.empty());
    }
}

TEST_F(WorldSaveTest, OlderVersionsReadTheirFields) {
    // Version 5: no cheat flags, shield-choosing flag, frozen flag, shield point or protectee.
    LoadMission();
    Play();
    const std::vector<uint8_t> five = OlderStream(5);
    LoadMission();
    Engine().mbShieldChoosingProtectee = false;
    Engine().mShieldAimPoint = KXGeoPoint3D(4.0f, 4.0f, 4.0f);
    Engine().mpShieldProtectee = Engine().marrayPCs[0];
    ASSERT_TRUE(Load(five, 5));
    EXPECT_TRUE(Engine().mbShieldChoosingProtectee);
    EXPECT_EQ(Engine().mShieldAimPoint.x, 0.0f);
    EXPECT_EQ(Engine().mShieldAimPoint.z, 0.0f);
    EXPECT_EQ(Engine().mpShieldProtectee, nullptr);
    EXPECT_EQ(Engine().mulCheatFlags, 0u);

    // Version 11: the shield-choosing flag is not there and reads true; 12 has it.
    LoadMission();
    Play();
    const std::vector<uint8_t> eleven = OlderStream(11);
    EXPECT_EQ(OlderStream(12).size(), eleven.size() + 1);
    LoadMission();
    Engine().mbShieldChoosingProtectee = false;
    ASSERT_TRUE(Load(eleven, 11));
    EXPECT_TRUE(Engine().mbShieldChoosingProtectee);
    EXPECT_EQ(Engine().mShieldAimPoint.z, 3.0f);

    // Versions 25 and 22: 16 and 60 bytes of older blocks after the titbits are skipped, and the
    // world saved again at that version is the stream without them.
    for (uint32_t version : {25u, 22u}) {
        SCOPED_TRACE(version);
        LoadMission();
        Play();
        const std::vector<uint8_t> saved = Save(version);
        const std::vector<uint8_t> older = OlderStream(version);
        EXPECT_EQ(older.size(), saved.size() + (version == 25 ? 16 : 60));
        LoadMission();
        ASSERT_TRUE(Load(older, version));
        EXPECT_EQ(Save(version), saved);
    }
}

TEST_F(WorldSaveTest, PlayableCharacterPointerReadsNoneForOtherElements) {
    LoadMission();
    const std::vector<uint8_t> bytes =
        Write([this](KXFile& file) {
            VLElement* civilian = Engine().marrayElements[0];
            return VLElementPointers::Serialize(file, civilian);
        });
    VLPCInterface* pc = Engine().marrayPCs[0];
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return VLEngine::SerializePCPointer(file, pc); }));
    EXPECT_EQ(pc, nullptr);
    VLPCInterface* none = nullptr;
    EXPECT_EQ(Write([&](KXFile& file) { return VLEngine::SerializePCPointer(file, none); }),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
}

// A slot as a load finds it: its element was deleted with the load (the team and everything made
// in play go before their slots are read). Any read through it faults.
template <typename T>
T* Gone() {
    return reinterpret_cast<T*>(static_cast<uintptr_t>(0x40));
}

// Each pointer form of the save streams, read into a slot that names nothing, replaces it with
// what the stream names, never looking at the old value: the element forms (the engine's creation
// id, typed, a character, the brains' two forms), the level's (sector, gate, sight obstacle,
// raised floor, line, patch), the sequences', the weapon's, and the records that name a sender or
// a carrier.
TEST_F(WorldSaveTest, EveryPointerFormReplacesItsSlotWithoutReadingWhatItHeld) {
    LoadMission();
    VLEngine& engine = Engine();
    VLPCInterface* pc = engine.marrayPCs[0];
    VLElementActor* actor = AsActor(pc->GetElement());
    for (VLElement* named : {pc->GetElement(), static_cast<VLElement*>(nullptr)}) {
        SCOPED_TRACE(named != nullptr ? "a character" : "none");
        VLElementActor* const expected = named != nullptr ? actor : nullptr;
        VLElement* source = named;
        const std::vector<uint8_t> id = Write([&](KXFile& file) { return VLElementPointers::Serialize(file, source); });
        VLElement* element = Gone<VLElement>();
        ASSERT_TRUE(Read(id, [&](KXFile& file) { return VLElementPointers::Serialize(file, element); }));
        EXPECT_EQ(element, named);
        VLElementActor* typed = Gone<VLElementActor>();
        ASSERT_TRUE(Read(id, [&](KXFile& file) { return SerializeElementPointerForEngine(file, &typed); }));
        EXPECT_EQ(typed, expected);
        VLPCInterface* character = Gone<VLPCInterface>();
        ASSERT_TRUE(Read(id, [&](KXFile& file) { return VLEngine::SerializePCPointer(file, character); }));
        EXPECT_EQ(character, named != nullptr ? pc : nullptr);
        VLElementActor* engineForm = Gone<VLElementActor>();
        ASSERT_TRUE(Read(id, [&](KXFile& file) {
            VLSaveFields fields(file, "test");
            return VLAIStreams::EngineElement(fields, engineForm);
        }));
        EXPECT_EQ(engineForm, expected);
        const std::vector<uint8_t> place = Write([&](KXFile& file) {
            VLSaveFields fields(file, "test");
            return VLAIStreams::Element(fields, source);
        });
        VLElementActor* brainForm = Gone<VLElementActor>();
        ASSERT_TRUE(Read(place, [&](KXFile& file) {
            VLSaveFields fields(file, "test");
            return VLAIStreams::Element(fields, brainForm);
        }));
        EXPECT_EQ(brainForm, expected);
    }

    // The level's forms, each naming none and, where the level has one, its first entry.
    VLFastFindGrid& grid = engine.mFastFindGrid;
    {
        const KXArray<VLSector*>& sectors = grid.GetSectorTable();
        ASSERT_GT(sectors.GetSize(), 0);
        for (VLSector* named : {sectors[0], static_cast<VLSector*>(nullptr)}) {
            VLSector* source = named;
            const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return grid.SerializeSectorPointer(file, &source); });
            VLSector* slot = Gone<VLSector>();
            ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return grid.SerializeSectorPointer(file, &slot); }));
            EXPECT_EQ(slot, named);
        }
    }
    const auto level = [&](const char* name, auto& table, auto serialize) {
        SCOPED_TRACE(name);
        using Entry = std::remove_pointer_t<std::remove_reference_t<decltype(table[0])>>;
        std::vector<Entry*> names{nullptr};
        if (table.GetSize() > 0) names.push_back(table[0]);
        for (Entry* named : names) {
            Entry* source = named;
            const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return serialize(file, source); });
            Entry* slot = Gone<Entry>();
            ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return serialize(file, slot); }));
            EXPECT_EQ(slot, named);
        }
    };
    level("gate", grid.GetGates(), [&](KXFile& file, VLGate*& gate) { return grid.SerializeGatePointer(file, &gate); });
    level("sight obstacle", grid.GetSightObstacles(),
          [&](KXFile& file, VLSightObstacle*& obstacle) { return grid.SerializeSightObstaclePointer(file, &obstacle); });
    level("raised floor", grid.GetProjectionAreas(),
          [&](KXFile& file, VLSightObstacle*& area) { return grid.SerializeProjectionAreaPointer(file, &area); });
    level("patch", grid.GetPatches(), [&](KXFile& file, VLPatch*& patch) { return grid.SerializePatchPointer(file, patch); });
    {
        VLLine* none = nullptr;
        const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return grid.SerializeLinePointer(file, none); });
        VLLine* line = Gone<VLLine>();
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return grid.SerializeLinePointer(file, line); }));
        EXPECT_EQ(line, nullptr);
    }

    // The sequences' forms read none; the weapon's reads none and leaves its slot as it was (its
    // owners read into a slot of their own).
    {
        VLOrder* order = nullptr;
        VLSequenceElement* sequenceElement = nullptr;
        VLSequence* sequence = nullptr;
        VLSword* sword = nullptr;
        const std::vector<uint8_t> bytes = Write([&](KXFile& file) {
            return VLSequenceManager::PreSerializePointer(file, &order) &&
                   VLSequenceManager::PreSerializePointer(file, &sequenceElement, false) &&
                   VLSequenceManager::PreSerializePointer(file, &sequence) &&
                   engine.mSequenceManager.SerializeSequenceElementPointer(file, &sequenceElement) &&
                   VLSword::SerializePointer(file, sword);
        });
        order = Gone<VLOrder>();
        sequence = Gone<VLSequence>();
        sword = Gone<VLSword>();
        VLSequenceElement* queued = Gone<VLSequenceElement>();
        sequenceElement = Gone<VLSequenceElement>();
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
            return VLSequenceManager::PreSerializePointer(file, &order) &&
                   VLSequenceManager::PreSerializePointer(file, &queued, false) &&
                   VLSequenceManager::PreSerializePointer(file, &sequence) &&
                   engine.mSequenceManager.SerializeSequenceElementPointer(file, &sequenceElement) &&
                   VLSword::SerializePointer(file, sword);
        }));
        EXPECT_EQ(order, nullptr);
        EXPECT_EQ(queued, nullptr);
        EXPECT_EQ(sequence, nullptr);
        EXPECT_EQ(sequenceElement, nullptr);
        EXPECT_EQ(sword, Gone<VLSword>());
    }

    // A stimulus's sender, a human's carrier.
    {
        VLStimulus stimulus;
        const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return stimulus.Serialize(file); });
        stimulus.mpSender = Gone<VLNPCInterface>();
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return stimulus.Serialize(file); }));
        EXPECT_EQ(stimulus.mpSender, nullptr);
    }
    {
        auto* human = dynamic_cast<VLElementActorHuman*>(pc->GetElement());
        ASSERT_NE(human, nullptr);
        human->mpCarrier = nullptr;
        const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return human->VLElementActorHuman::Serialize(file); });
        human->mpCarrier = Gone<VLPCInterface>();
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return human->VLElementActorHuman::Serialize(file); }));
        EXPECT_EQ(human->mpCarrier, nullptr);
    }
}

// A world read back into the world it was saved from, as a load from the debriefing or the pause
// menu reads it: the team and what play made are deleted and made again before the slots that
// named them are read. Each of those slots (the lost character, the shield's protectee, the
// followed actor and the view cone's, the selections, the path request's actor) names the one
// made again, and the world saves the same bytes again.
TEST_F(WorldSaveTest, AWorldReadIntoItselfNamesTheCharactersMadeAgain) {
    LoadMission();
    Play();
    VLEngine& engine = Engine();
    // The camera follows the second character, whom the read makes again too.
    engine.mpFollowedActor = AsActor(engine.marrayPCs[1]->GetElement());
    const auto id = [](VLPCInterface* pc) { return pc != nullptr ? pc->GetElement()->mulCreationId : 0u; };
    const uint32_t lost = id(engine.mpLostVIP), protectee = id(engine.mpShieldProtectee);
    const uint32_t followed = engine.mpFollowedActor->mulCreationId, cone = engine.mpViewConeActor->mulCreationId;
    const uint32_t selected = id(engine.mlistSelectedPCs[0]), requester = engine.mlistPathRequests[0]->mpActor->mulCreationId;
    const std::vector<uint8_t> saved = Save();
    ASSERT_TRUE(Load(saved));

    const auto live = [&engine](const void* pointer) {
        for (int32_t i = 0; i < engine.marrayElements.GetSize(); ++i)
            if (engine.marrayElements[i] == pointer) return true;
        return false;
    };
    ASSERT_NE(engine.mpLostVIP, nullptr);
    EXPECT_TRUE(live(engine.mpLostVIP->GetElement()));
    EXPECT_EQ(id(engine.mpLostVIP), lost);
    ASSERT_NE(engine.mpShieldProtectee, nullptr);
    EXPECT_EQ(id(engine.mpShieldProtectee), protectee);
    ASSERT_TRUE(live(engine.mpFollowedActor));
    EXPECT_EQ(engine.mpFollowedActor->mulCreationId, followed);
    ASSERT_TRUE(live(engine.mpViewConeActor));
    EXPECT_EQ(engine.mpViewConeActor->mulCreationId, cone);
    ASSERT_EQ(engine.mlistSelectedPCs.GetSize(), 2);
    EXPECT_TRUE(live(engine.mlistSelectedPCs[0]->GetElement()));
    EXPECT_EQ(id(engine.mlistSelectedPCs[0]), selected);
    ASSERT_EQ(engine.mlistPathRequests.GetSize(), 1);
    ASSERT_TRUE(live(engine.mlistPathRequests[0]->mpActor));
    EXPECT_EQ(engine.mlistPathRequests[0]->mpActor->mulCreationId, requester);
    EXPECT_EQ(Save(), saved);
}

}  // namespace
}  // namespace worldtest

namespace worldtest {
namespace {

TEST_F(WorldSaveTest, ScriptActorsAndLocationsAreSavedByWhatTheyName) {
    LoadMission();
    VLElement* civilian = Engine().marrayElements[1];
    VMHandle handle = mScriptSide.GetElementHandle(civilian);
    // An actor in the element list is its creation id; one that is not, and none, are 0xFFFFFFFF.
    EXPECT_EQ(Write([&](KXFile& file) {
                  VLEngine::SerializeActor(file, handle);
                  return true;
              }),
              (std::vector<uint8_t>{32, 0, 0, 0}));
    zrtest::TestElement stray(3);
    VMHandle strayHandle = mScriptSide.GetElementHandle(&stray);
    VMHandle none = 0;
    for (VMHandle* h : {&strayHandle, &none}) {
        EXPECT_EQ(Write([&](KXFile& file) {
                      VLEngine::SerializeActor(file, *h);
                      return true;
                  }),
                  (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    }
    VMHandle read = 77;
    ASSERT_TRUE(Read({32, 0, 0, 0}, [&](KXFile& file) {
        VLEngine::SerializeActor(file, read);
        return true;
    }));
    EXPECT_EQ(mScriptSide.GetElementOfHandle(read), civilian);
    for (std::vector<uint8_t> bytes : {std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, std::vector<uint8_t>{99, 0, 0, 0}}) {
        read = 77;
        ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
            VLEngine::SerializeActor(file, read);
            return true;
        }));
        EXPECT_EQ(read, 0u);
    }

    // A location: present, reserved, x, y, layer, active and its sector; null is one zero byte.
    auto* point = new VLPointScript();
    point->x = 120.0f;
    point->y = 60.0f;
    point->musLayer = 1;
    point->mbActive = false;
    point->mpSector = Engine().mFastFindGrid.GetSectorById(2);
    VMHandle location = mScriptSide.StoreLocation(point);
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) {
        VLEngine::SerializeLocation(file, location);
        return true;
    });
    EXPECT_EQ(bytes[0], 1u);
    EXPECT_EQ(bytes[1], 0u);
    VMHandle back = 0;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) {
        VLEngine::SerializeLocation(file, back);
        return true;
    }));
    const VLPointScript* copy = mScriptSide.GetLocationOfHandle(back);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, point);
    EXPECT_EQ(copy->x, 120.0f);
    EXPECT_EQ(copy->y, 60.0f);
    EXPECT_EQ(copy->musLayer, 1u);
    EXPECT_FALSE(copy->mbActive);
    EXPECT_EQ(copy->mpSector, point->mpSector);
    VMHandle nothing = 0;
    EXPECT_EQ(Write([&](KXFile& file) {
                  VLEngine::SerializeLocation(file, nothing);
                  return true;
              }),
              (std::vector<uint8_t>{0}));
    const size_t stored = mScriptSide.mvecLocations.size();
    back = 5;
    ASSERT_TRUE(Read({0}, [&](KXFile& file) {
        VLEngine::SerializeLocation(file, back);
        return true;
    }));
    EXPECT_EQ(back, 0u);
    EXPECT_EQ(mScriptSide.mvecLocations.size(), stored + 1);
}

}  // namespace
}  // namespace worldtest
