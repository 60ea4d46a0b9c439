// The AI in save games: the stimulus record, the brain's forms of references, positions and lists,
// the NPC's part with its brain and watched things, the soldier's part and his brain's record, the
// level-wide stream through the world's save, and cut streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

using Bytes = std::vector<uint8_t>;

// What a serializer writes.
Bytes Write(const std::function<bool(KXFile&)>& write, uint32_t version = KXFile::CurrentStreamVersion) {
    {
        KXFile file("stream.bin", KXFile::ModeWrite);
        file.SetStreamVersion(version);
        EXPECT_TRUE(write(file));
    }
    const std::vector<char> bytes = zrtest::ReadFileBytes("stream.bin");
    return Bytes(bytes.begin(), bytes.end());
}

// Reads the bytes back through the serializer as the game reads a save, its fatal reports refused
// (thrown to the read, without the crash file a fatal report writes): its answer, or false when a
// fatal report stopped it (`fatal` then set).
bool ReadBack(const Bytes& bytes, const std::function<bool(KXFile&)>& read, uint32_t version = KXFile::CurrentStreamVersion,
              bool* fatal = nullptr) {
    // A stream must hold a byte to open: an empty one is given as a single zero byte.
    Bytes copy = bytes;
    copy.push_back(0);
    FILE* stream = fmemopen(copy.data(), bytes.size() + (bytes.empty() ? 1 : 0), "rb");
    bool result = false;
    {
        KXFile file(stream, true);
        file.SetStreamVersion(version);
        try {
            KXRefusedReports refused;
            result = read(file);
        } catch (const KXRefusedReport&) {
            if (fatal != nullptr) *fatal = true;
        }
    }
    std::fclose(stream);
    return result;
}

uint16_t U16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); }

// The first place where the two streams differ.
size_t FirstDifference(const Bytes& a, const Bytes& b) {
    return static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
}

class AISaveTest : public SoldierWorld {
protected:
    // The cast of the world: two soldiers, two test NPCs (a soldier's and a civilian's code), a
    // playable character, the level's archery zone; then made in play, an ale and a coin.
    struct Cast {
        VLElementActorSoldier* mpFirst = nullptr;
        VLElementActorSoldier* mpSecond = nullptr;
        zrtest::TestNPC* mpGuard = nullptr;
        zrtest::TestNPC* mpPeasant = nullptr;
        VLElementActorPC* mpHero = nullptr;
        VLElementAle* mpAle = nullptr;
        VLElementCoin* mpCoin = nullptr;
        VLSectorArchery* mpZone = nullptr;
    };

    Cast Populate() {
        Cast cast;
        cast.mpFirst = AddSoldier(400, 400);
        cast.mpSecond = AddSoldier(450, 420);
        cast.mpGuard = AddNPC(zrtest::TestNPC::kSoldier, KXGeoPoint2D(300, 300), 4, 0, 1);
        cast.mpPeasant = AddNPC(zrtest::TestNPC::kCivilian, KXGeoPoint2D(350, 300), 0, 0, 0);
        cast.mpHero = AddCharacter(KXGeoPoint2D(500, 300));
        // What stands so far came with the mission.
        Engine().mulCreationMark = cast.mpHero->mulCreationId + 1;
        auto* zone = new VLSectorArchery();
        for (int32_t i = 0; i < 3; ++i) {
            auto* point = new VLPointArchery();
            point->x = 700.0f + 10.0f * static_cast<float>(i);
            point->y = 300.0f;
            point->mbShootingPoint = i == 1;
            zone->marrayPoints.InsertLast(point);
        }
        AI().AddArcherySector(zone);
        cast.mpZone = zone;
        cast.mpAle = new VLElementAle();
        cast.mpAle->Create();
        Engine().AddElement(cast.mpAle, false, true);
        Place(*cast.mpAle, KXGeoPoint2D(320, 340), 0);
        cast.mpCoin = new VLElementCoin(nullptr);
        cast.mpCoin->Create(true);
        Engine().AddElement(cast.mpCoin, false, true);
        Place(*cast.mpCoin, KXGeoPoint2D(330, 340), 0);
        Start();
        return cast;
    }

    // A new world from the files with the same cast.
    Cast Rebuild() {
        Load(Options());
        return Populate();
    }

    Bytes SaveWorld() {
        return Write([this](KXFile& file) { return Engine().Serialize(file); });
    }
    bool LoadWorld(const Bytes& bytes) {
        return ReadBack(bytes, [this](KXFile& file) { return Engine().Serialize(file); });
    }

    static VLposition At(float x, float y, VLSector* sector = nullptr, uint16_t layer = 0) {
        return VLposition{x, y, sector, layer};
    }
    VLSector* Field() { return Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector)); }

    // Everything a save holds, set on the first world.
    void Stir(Cast& cast) {
        zrtest::TestNPC& guard = *cast.mpGuard;
        VLElementActorSoldier& first = *cast.mpFirst;
        VLElementActorSoldier& second = *cast.mpSecond;
        // A timer running, a log, a script lock with stimuli of every info kind queued.
        guard.LaunchTimer(120);
        guard.RegisterLogLine(LOG_DECISION, 7);
        cast.mpHero->RefreshProducedNoise();
        guard.ScriptLockAI(true);
        for (int32_t kind = 0; kind <= 9; ++kind) {
            VLStimulus stimulus = MakeStimulus(VLstimulusType(30 + kind));
            stimulus.mlInfoKind = kind;
            stimulus.mpSender = &second;
            stimulus.mbRelayed = kind % 2 == 1;
            stimulus.mInfo.mNoise.mPosition = At(310.0f, 320.0f, Field(), 0);
            stimulus.mInfo.mNoise.meType = NOISE_PC_MOVEMENT;
            stimulus.mInfo.mNoise.muwVolume = 40;
            stimulus.mInfo.mNoise.muwHeight = 3;
            stimulus.mInfo.mPosition = At(200.0f + kind, 210.0f, Field(), 0);
            stimulus.mInfo.mpElement = cast.mpHero;
            stimulus.mInfo.mpSecondElement = &first;
            stimulus.mInfo.muwValue = static_cast<uint16_t>(kind * 3);
            stimulus.mInfo.muwSecondValue = 77;
            guard.mlistStimuli.InsertLast(stimulus);
        }
        // Detectables of every kind.
        VLElement* watched[6] = {cast.mpHero, &second, cast.mpAle, &first, &second, cast.mpHero};
        for (int32_t kind = 0; kind < 6; ++kind) {
            VLDetectable entry;
            entry.mpElement = watched[kind];
            entry.meKind = VLdetectableType(kind);
            entry.mbDetected = kind % 2 == 0;
            entry.mbVisible = kind == 1;
            entry.mbPredetected = kind == 2;
            entry.mbHeard = kind == 3;
            entry.mfLastVisibility = 0.25f * static_cast<float>(kind);
            guard.mlistDetectables[kind].InsertLast(entry);
            guard.mauwSuspicion[kind] = static_cast<uint16_t>(10 * kind + 1);
        }
        guard.muwTopSuspicion = 51;
        guard.meMostUrgentKind = DETECTABLE_OBJECT;
        guard.malReservedCounters[9] = -5;
        // A report with humans and a missing soldier; brain references of each form.
        first.mReconnaissanceReport.mReportType = VLreportType(3);
        first.mReconnaissanceReport.mPosition = At(420.0f, 380.0f, Field(), 0);
        first.mReconnaissanceReport.mlistReportedHumans.InsertLast(cast.mpPeasant);
        first.mReconnaissanceReport.mlistReportedHumans.InsertLast(cast.mpHero);
        first.mReconnaissanceReport.mpMissingSoldier = &guard;
        first.mpPrimaryTarget = cast.mpHero;
        first.mpObjectOfInterest = cast.mpCoin;
        first.mlistObjectsPutAside.InsertLast(cast.mpAle);
        first.mlistNearbyFighters.InsertLast(&second);
        first.mpCheckpointWendle = &guard;
        // Both private seek points, the level's seek points, an archery zone and a patrol.
        first.mapPrivateSeekPoints[0] = new VLSeekPoint(new (&mCentre) VLposition(At(500.0f, 500.0f, Field(), 0)));
        first.mapPrivateSeekPoints[1] = new VLSeekPoint(&mCentre);
        first.mlistSeekPointsToVisit.InsertLast(first.mapPrivateSeekPoints[1]);
        first.mlistSeekPointsToVisit.InsertLast(first.mapPrivateSeekPoints[0]);
        first.mlistSeekPointsToVisit.InsertLast(AI().marraySeekPoints[1]);
        first.mpCurrentSeekPoint = AI().marraySeekPoints[0];
        first.mlistDirectionsToLook.InsertLast(4);
        first.mlistDirectionsToLook.InsertLast(12);
        first.mpMyArcherySector = cast.mpZone;
        first.mpMyShootingPoint = cast.mpZone->marrayPoints[1];
        cast.mpZone->marrayPoints[1]->mpHolder = &first;
        cast.mpZone->muwArchers = 1;
        first.mlistPatrolFollowers.InsertLast(&second);
        first.mlistSubordinates.InsertLast(&second);
        second.mpPatrolChief = &first;
        first.mlistWendleSearchPositions.InsertLast(new VLposition(At(10.0f, 20.0f, Field(), 0)));
        first.mlistSeekWalkPositions.InsertLast(At(30.0f, 40.0f));
        first.mbAttentiveMode = true;
        first.mulAppleSmell = 900;
        second.mlistMoneyFightEnemies.InsertLast(&first);
        cast.mpPeasant->mlistScriptForbiddenRemarks.InsertLast(VLremark(17));
        AI().mbStupidSoldiersCheat = true;
        AI().muwRedAlertSoldiers = 1;
    }

    VLposition mCentre;
};

TEST_F(AISaveTest, AWorldSavedRebuiltAndLoadedSavesTheSameBytesAndDrawsTheSameNumbers) {
    Cast cast = Populate();
    Stir(cast);
    const Bytes saved = SaveWorld();
    const int32_t afterSave[3] = {KXRandom::Draw(), KXRandom::Draw(), KXRandom::Draw()};

    cast = Rebuild();
    ASSERT_TRUE(LoadWorld(saved));
    EXPECT_EQ(std::vector<int32_t>({KXRandom::Draw(), KXRandom::Draw(), KXRandom::Draw()}),
              std::vector<int32_t>(std::begin(afterSave), std::end(afterSave)));
    // What the load gave back.
    VLElementActorSoldier& first = *cast.mpFirst;
    EXPECT_EQ(first.mpPrimaryTarget, cast.mpHero);
    EXPECT_NE(dynamic_cast<VLElementCoin*>(first.mpObjectOfInterest), nullptr) << "the coin made in play, made again";
    EXPECT_EQ(first.mReconnaissanceReport.mpMissingSoldier, cast.mpGuard);
    EXPECT_EQ(first.mpMyShootingPoint, cast.mpZone->marrayPoints[1]);
    EXPECT_EQ(first.mpMyArcherySector, cast.mpZone);
    EXPECT_EQ(cast.mpSecond->mpPatrolChief, &first);
    ASSERT_EQ(first.mlistSeekPointsToVisit.GetSize(), 3);
    EXPECT_EQ(first.mlistSeekPointsToVisit[0], first.mapPrivateSeekPoints[1]) << "the second private point first";
    EXPECT_EQ(first.mlistSeekPointsToVisit[1], first.mapPrivateSeekPoints[0]);
    EXPECT_EQ(first.mpCurrentSeekPoint, AI().marraySeekPoints[0]);
    EXPECT_EQ(first.mulAppleSmell, 900u);
    ASSERT_EQ(cast.mpGuard->mlistStimuli.GetSize(), 10);
    EXPECT_TRUE(cast.mpGuard->mbTimer);
    EXPECT_EQ(cast.mpGuard->mlistDetectables[DETECTABLE_BODY][0].mpElement, cast.mpSecond);
    EXPECT_TRUE(AI().mbStupidSoldiersCheat);

    const Bytes again = SaveWorld();
    EXPECT_TRUE(saved == again) << "first difference at byte " << FirstDifference(saved, again) << " of "
                                << saved.size() << " and " << again.size();
    const int32_t afterSecondSave[3] = {KXRandom::Draw(), KXRandom::Draw(), KXRandom::Draw()};
    Rebuild();
    ASSERT_TRUE(LoadWorld(again));
    EXPECT_EQ(std::vector<int32_t>({KXRandom::Draw(), KXRandom::Draw(), KXRandom::Draw()}),
              std::vector<int32_t>(std::begin(afterSecondSave), std::end(afterSecondSave)));
}

TEST_F(AISaveTest, ARouteAndItsPatrolSavedInTheMiddleOfAMacroLoadAndSaveTheSameBytes) {
    // The chief on the level's route with a follower; the world runs until the chief waits in the
    // macro of the route's middle waypoint.
    const auto walk = [this](Cast& cast) {
        VLElementActorSoldier& chief = *cast.mpFirst;
        chief.mlistSubordinates.InsertLast(cast.mpSecond);
        chief.AssignNewPatrolPath(uint16_t(0));
    };
    Cast cast = Populate();
    walk(cast);
    VLElementActorSoldier& chief = *cast.mpFirst;
    for (int frame = 0; frame < 800 && !(chief.mbInMacro && chief.mbMacroTimer); ++frame) Tick();
    ASSERT_TRUE(chief.mbInMacro) << "substate " << chief.mSubstate;
    ASSERT_TRUE(chief.mbMacroTimer);
    EXPECT_TRUE(chief.mbPatrolStopped) << "'PatrolStop' ran";
    EXPECT_EQ(chief.mPath.GetCurrentWaypointIndex(), 1);
    const uint16_t cursor = chief.muwMacroCommand;
    const Bytes saved = SaveWorld();

    cast = Rebuild();
    walk(cast);
    ASSERT_TRUE(LoadWorld(saved));
    VLElementActorSoldier& loaded = *cast.mpFirst;
    EXPECT_TRUE(loaded.mbInMacro);
    EXPECT_EQ(loaded.muwMacroCommand, cursor);
    EXPECT_EQ(loaded.mPath.GetCurrentWaypointIndex(), 1);
    EXPECT_TRUE(loaded.mbPatrolStopped);
    const Bytes again = SaveWorld();
    EXPECT_TRUE(saved == again) << "first difference at byte " << FirstDifference(saved, again) << " of "
                                << saved.size() << " and " << again.size();

    // The macro goes on after the load: the look, then 'PatrolStart' rebuilds the patrol.
    for (int frame = 0; frame < 400 && loaded.mbPatrolStopped; ++frame) Tick();
    EXPECT_FALSE(loaded.mbPatrolStopped);

    // Once the macro has ended the route walks on to a waypoint without bytes, the offset the
    // macro left behind it: saved there, the world loads again.
    for (int frame = 0; frame < 400 && (loaded.mbInMacro || loaded.mPath.GetCurrentWaypointIndex() == 1); ++frame)
        Tick();
    ASSERT_FALSE(loaded.mbInMacro);
    ASSERT_NE(loaded.mPath.GetCurrentWaypointIndex(), 1);
    const uint16_t left = loaded.muwMacroCommand;
    ASSERT_GT(left, 0);
    const Bytes walking = SaveWorld();
    cast = Rebuild();
    walk(cast);
    ASSERT_TRUE(LoadWorld(walking));
    EXPECT_EQ(cast.mpFirst->muwMacroCommand, left);
    const Bytes walkingAgain = SaveWorld();
    EXPECT_TRUE(walking == walkingAgain) << "first difference at byte " << FirstDifference(walking, walkingAgain);
}

TEST_F(AISaveTest, ARemarkUnderWayLoadsFinishedAndForbiddenRemarksGoWhileTheScriptsStay) {
    Cast cast = Populate();
    zrtest::TestNPC& peasant = *cast.mpPeasant;
    peasant.mCurrentRemark = VLremark(12);
    peasant.muwCurrentRemarkFlags = VLArtificialIntelligence::RemarkMyTalk1;
    peasant.mlistScriptForbiddenRemarks.InsertLast(VLremark(17));
    auto* forbidden = new VLforbiddenRemark();
    forbidden->meRemark = VLremark(30);
    forbidden->mulEndFrame = 100000;
    AI().mlistForbiddenRemarks.InsertLast(forbidden);
    const Bytes saved = SaveWorld();

    cast = Rebuild();
    AI().mlistForbiddenRemarks.InsertLast(new VLforbiddenRemark());
    ASSERT_TRUE(LoadWorld(saved));
    EXPECT_EQ(cast.mpPeasant->mCurrentRemark, REMARK_NONE);
    EXPECT_EQ(cast.mpPeasant->muwCurrentRemarkFlags, 0);
    ASSERT_EQ(cast.mpPeasant->mvecThought.size(), 1u);
    EXPECT_EQ(cast.mpPeasant->mvecThought[0].meType, EVENT_MYTALK_1) << "the brain hears the remark end";
    EXPECT_EQ(AI().mlistForbiddenRemarks.GetSize(), 0);
    ASSERT_EQ(cast.mpPeasant->mlistScriptForbiddenRemarks.GetSize(), 1);
    EXPECT_EQ(cast.mpPeasant->mlistScriptForbiddenRemarks[0], VLremark(17));
    // Loaded once, the world saves back as it loaded.
    const Bytes loaded = SaveWorld();
    Rebuild();
    ASSERT_TRUE(LoadWorld(loaded));
    EXPECT_TRUE(SaveWorld() == loaded);
}

TEST_F(AISaveTest, StimulusRecords) {
    Cast cast = Populate();
    VLStimulus pair = MakeStimulus(EVENT_OBJECT_AWAY);
    pair.mlInfoKind = VLStimulus::InfoElementPair;
    pair.mInfo.mpElement = cast.mpAle;
    pair.mInfo.mpSecondElement = cast.mpHero;
    pair.mpSender = cast.mpFirst;
    const Bytes bytes = Write([&](KXFile& file) { return pair.Serialize(file); });
    EXPECT_EQ(bytes.size(), 16u + 1 + 4 + 4 + 4 + 2 + 2) << "two element references and nothing else";
    VLStimulus read;
    ASSERT_TRUE(ReadBack(bytes, [&](KXFile& file) { return read.Serialize(file); }));
    EXPECT_EQ(read.mInfo.mpElement, cast.mpAle);
    EXPECT_EQ(read.mInfo.mpSecondElement, cast.mpHero);
    EXPECT_EQ(read.mpSender, static_cast<VLNPCInterface*>(cast.mpFirst));

    // A noise: the second copy of its place is the one read.
    VLStimulus noise = MakeStimulus(EVENT_HEAR);
    noise.mlInfoKind = VLStimulus::InfoNoise;
    noise.mInfo.mNoise.mPosition = At(123.0f, 456.0f, Field(), 0);
    noise.mInfo.mNoise.meType = NOISE_OUCH;
    noise.mInfo.mNoise.muwVolume = 9;
    noise.mInfo.mNoise.muwEmitterId = 77;
    Bytes heard = Write([&](KXFile& file) { return noise.Serialize(file); });
    ASSERT_EQ(heard.size(), 29u + 16 + 2 + 12 + 8);
    EXPECT_EQ(heard[29 + 8], 0) << "no pointer in the first copy";
    for (size_t i = 29; i < 29 + 8; ++i) heard[i] = 0x5A;
    ASSERT_TRUE(ReadBack(heard, [&](KXFile& file) { return read.Serialize(file); }));
    EXPECT_EQ(read.mInfo.mNoise.mPosition.mfX, 123.0f);
    EXPECT_EQ(read.mInfo.mNoise.mPosition.mfY, 456.0f);
    EXPECT_EQ(read.mInfo.mNoise.mPosition.mpSector, Field());
    EXPECT_EQ(read.mInfo.mNoise.mPosition.muwLayer, 0);
    EXPECT_EQ(read.mInfo.mNoise.muwVolume, 9);
    EXPECT_EQ(read.mInfo.mNoise.muwEmitterId, 0) << "not saved";

    // An info kind above 9 stops the record.
    VLStimulus odd = MakeStimulus(EVENT_DONE);
    odd.mlInfoKind = 10;
    KXFile file("odd.bin", KXFile::ModeWrite);
    EXPECT_FALSE(odd.Serialize(file));
}

TEST_F(AISaveTest, ElementReferencesListsAndPositions) {
    Cast cast = Populate();
    VLArtificialIntelligence& brain = *cast.mpGuard;
    VLElement* none = nullptr;
    EXPECT_EQ(U16(Write([&](KXFile& file) { return brain.SerializePointerToElement(&none, file); }), 0), 0xD431);
    VLElement* hero = cast.mpHero;
    const Bytes named = Write([&](KXFile& file) { return brain.SerializePointerToElement(&hero, file); });
    EXPECT_EQ(U16(named, 0), Engine().marrayElements.Find(hero, true));
    // An element taken from the engine's list is none.
    Engine().RemoveElement(cast.mpCoin, false, false);
    VLElement* coin = cast.mpCoin;
    EXPECT_EQ(U16(Write([&](KXFile& file) { return brain.SerializePointerToElement(&coin, file); }), 0), 0xD431);
    delete cast.mpCoin;
    // An index past the list answers false.
    Bytes past = named;
    past[0] = 0xFF;
    past[1] = 0x7F;
    EXPECT_FALSE(ReadBack(past, [&](KXFile& file) { return brain.SerializePointerToElement(&hero, file); }));

    // A list of NPCs holding only a null.
    KXList<VLElementActorNPC*> npcs;
    npcs.InsertLast(nullptr);
    const Bytes list = Write([&](KXFile& file) { return brain.SerializeListOfPointersToActorsNPC(npcs, file); });
    ASSERT_EQ(list.size(), 16u + 4 + 2);
    EXPECT_EQ(list[16], 1);
    EXPECT_EQ(U16(list, 20), 0xD431);
    npcs.InsertLast(cast.mpGuard);
    ASSERT_TRUE(ReadBack(list, [&](KXFile& file) { return brain.SerializeListOfPointersToActorsNPC(npcs, file); }));
    EXPECT_EQ(npcs.GetSize(), 0);
    // A non-NPC entry is dropped, the whole count read, and the list answers false.
    KXList<VLElementActorHuman*> humans;
    humans.InsertLast(cast.mpHero);
    humans.InsertLast(cast.mpFirst);
    humans.InsertLast(nullptr);
    Bytes mixed = Write([&](KXFile& file) { return brain.SerializeListOfPointersToHumans(humans, file); });
    const Bytes tagged = Write([&](KXFile& file) { return brain.SerializeListOfPointersToActorsNPC(npcs, file); });
    std::copy(tagged.begin(), tagged.begin() + 16, mixed.begin());
    mixed.push_back(0xEE);
    bool fatal = false;
    uint32_t after = 0;
    EXPECT_FALSE(ReadBack(mixed, [&](KXFile& file) {
        const bool result = brain.SerializeListOfPointersToActorsNPC(npcs, file);
        after = file.GetPosition();
        return result;
    }, KXFile::CurrentStreamVersion, &fatal));
    EXPECT_FALSE(fatal);
    EXPECT_EQ(after, mixed.size() - 1) << "the whole count read";
    ASSERT_EQ(npcs.GetSize(), 1);
    EXPECT_EQ(npcs[0], cast.mpFirst);
    ASSERT_TRUE(ReadBack(Write([&](KXFile& file) { return brain.SerializeListOfPointersToHumans(humans, file); }),
                     [&](KXFile& file) { return brain.SerializeListOfPointersToHumans(humans, file); }));
    EXPECT_EQ(humans.GetSize(), 3) << "humans come back as read, none included";

    // A position: tag, x, y, the layer before the sector, 0xFFFF without sector.
    VLposition nowhere = At(1.5f, 2.5f, nullptr, 3);
    const Bytes position = Write([&](KXFile& file) { return brain.SerializePosition(nowhere, file); });
    ASSERT_EQ(position.size(), 28u);
    EXPECT_EQ(U16(position, 24), 3);
    EXPECT_EQ(U16(position, 26), 0xFFFF);
    VLposition there = At(7.0f, 8.0f, Field(), 0);
    const Bytes placed = Write([&](KXFile& file) { return brain.SerializePosition(there, file); });
    EXPECT_EQ(U16(placed, 26), Field()->GetId());
}

TEST_F(AISaveTest, NPCPartRows) {
    Cast cast = Populate();
    zrtest::TestNPC& guard = *cast.mpGuard;
    const auto part = [](VLElementActorNPC& npc) {
        return Write([&](KXFile& file) { return npc.Serialize(file); });
    };
    // The most urgent kind stands most significant byte first.
    guard.meMostUrgentKind = VLdetectableType(0x01020304);
    const Bytes marked = part(guard);
    guard.meMostUrgentKind = DETECTABLE_NONE;
    const Bytes none = part(guard);
    const size_t urgent = FirstDifference(marked, none);
    EXPECT_EQ(Bytes(none.begin() + urgent, none.begin() + urgent + 4), (Bytes{0, 0, 0, 7}));
    EXPECT_EQ(Bytes(marked.begin() + urgent, marked.begin() + urgent + 4), (Bytes{1, 2, 3, 4}));

    // On a route whose next macro byte is the fourth, the offset 3 follows the route flag; off the
    // route nothing does.
    VLPath::Waypoints waypoints;
    auto* waypoint = new VLWaypoint();
    waypoint->mpucCommands = {1, 2, 3, 4, 5};
    waypoints.InsertLast(waypoint);
    guard.mPath.Init(&waypoints);
    const Bytes off = Write([&](KXFile& file) { return guard.SerializeThisAI(file); });
    guard.mbOnRoute = true;
    guard.muwMacroCommand = 3;
    const Bytes on = Write([&](KXFile& file) { return guard.SerializeThisAI(file); });
    ASSERT_EQ(on.size(), off.size() + 2);
    const size_t flag = FirstDifference(off, on);
    EXPECT_EQ(on[flag], 1);
    EXPECT_EQ(U16(on, flag + 1), 3);
    // Read back where the path is not the guide's, the offset has no macro to lie in: fatal.
    bool fatal = false;
    EXPECT_FALSE(ReadBack(on, [&](KXFile& file) { return guard.SerializeThisAI(file); }, KXFile::CurrentStreamVersion,
                          &fatal));
    EXPECT_TRUE(fatal);
    guard.mbOnRoute = false;
    guard.mPath.Init(static_cast<VLPath::Waypoints*>(nullptr));

    // A civilian's soldier walking bits are masked and reported.
    zrtest::TestNPC& peasant = *cast.mpPeasant;
    peasant.muwPathWalkingFlags = 0x0001;
    const Bytes clean = part(peasant);
    peasant.muwPathWalkingFlags = 0x0801;
    {
        zrtest::ReportLog reports;
        EXPECT_TRUE(part(peasant) == clean);
        EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Bad walking flags for civilians written!"});
    }

    // A version-2 part drops the scroll.
    const Bytes old = Write([&](KXFile& file) { return peasant.Serialize(file); }, 2);
    peasant.mpAttachedScroll = reinterpret_cast<VLElementScroll*>(&peasant);
    // (The element's own part of so old a stream holds a word more than is written: only the
    // NPC's part is looked at.)
    ReadBack(old, [&](KXFile& file) { return peasant.Serialize(file); }, 2);
    EXPECT_EQ(peasant.mpAttachedScroll, nullptr);
}

TEST_F(AISaveTest, SoldierRecordRows) {
    Cast cast = Populate();
    VLElementActorSoldier& first = *cast.mpFirst;
    const auto record = [&first]() { return Write([&](KXFile& file) { return first.SerializeExactlyThisAI(file); }); };
    // Without shooting point and archery zone: 666 twice, then 20 bytes of the record's end.
    const Bytes plain = record();
    ASSERT_GE(plain.size(), 24u);
    EXPECT_EQ(U16(plain, plain.size() - 24), 666);
    EXPECT_EQ(U16(plain, plain.size() - 22), 666);
    // A current seek point past the level's is fatal.
    first.mpCurrentSeekPoint = AI().marraySeekPoints[0];
    Bytes current = record();
    const Bytes zero = current;
    first.mpCurrentSeekPoint = AI().marraySeekPoints[1];
    const size_t at = FirstDifference(zero, record());
    current[at] = 200;
    bool fatal = false;
    EXPECT_FALSE(ReadBack(current, [&](KXFile& file) { return first.SerializeExactlyThisAI(file); },
                      KXFile::CurrentStreamVersion, &fatal));
    EXPECT_TRUE(fatal);
    // Loaded over statuses of his own, he holds exactly the stored ones.
    first.marrayAmbushPointStatuses.Destroy();
    first.marrayAmbushPointStatuses.InsertLast(AMBUSH_DEALT_WITH);
    first.marrayAmbushPointStatuses.InsertLast(AMBUSH_INSIDE);
    const Bytes statuses = record();
    first.marrayAmbushPointStatuses.InsertLast(AMBUSH_INSIDE);
    ASSERT_TRUE(ReadBack(statuses, [&](KXFile& file) { return first.SerializeExactlyThisAI(file); }));
    ASSERT_EQ(first.marrayAmbushPointStatuses.GetSize(), 2);
    EXPECT_EQ(first.marrayAmbushPointStatuses[0], AMBUSH_DEALT_WITH);
    EXPECT_EQ(AI().marrayAmbushPoints.GetSize(), 2);
    // Statuses for another number of ambush points than the level's are fatal.
    AI().EmptyAmbushPoints();
    fatal = false;
    EXPECT_FALSE(ReadBack(statuses, [&](KXFile& file) { return first.SerializeExactlyThisAI(file); },
                          KXFile::CurrentStreamVersion, &fatal));
    EXPECT_TRUE(fatal);
}

TEST_F(AISaveTest, RestoreDetectableObjectsFilesTheAleAgainAndTheCoinsOutsideAMoneyFight) {
    Cast cast = Populate();
    VLElementActorSoldier& first = *cast.mpFirst;
    for (int32_t kind = 0; kind < 6; ++kind) first.mlistDetectables[kind].Destroy();
    first.mbMoneyFight = true;
    first.RestoreDetectableObjects();
    ASSERT_EQ(first.mlistDetectables[DETECTABLE_OBJECT].GetSize(), 1);
    EXPECT_EQ(first.mlistDetectables[DETECTABLE_OBJECT][0].mpElement, cast.mpAle);
    first.mbMoneyFight = false;
    first.RestoreDetectableObjects();
    ASSERT_EQ(first.mlistDetectables[DETECTABLE_OBJECT].GetSize(), 2) << "the ale once";
    EXPECT_EQ(first.mlistDetectables[DETECTABLE_OBJECT][1].mpElement, cast.mpCoin);
    EXPECT_EQ(first.mlistDetectables[DETECTABLE_OBJECT][1].meKind, DETECTABLE_OBJECT);
}

// Cut at every byte: some 4,500 reads, each with its reports. A second plain, it takes about two
// minutes under the sanitizers on a loaded machine, which the sanitized builds' time per test holds
// (tests/CMakeLists.txt).
TEST_F(AISaveTest, ASoldierPartCutAnywhereEndsInFalseOrAFatalReport) {
    Cast cast = Populate();
    Stir(cast);
    for (VLElementActorNPC* npc : {static_cast<VLElementActorNPC*>(cast.mpFirst), static_cast<VLElementActorNPC*>(cast.mpGuard)}) {
        const Bytes whole = Write([&](KXFile& file) { return npc->Serialize(file); });
        {
            zrtest::ReportLog reports;
            ASSERT_TRUE(ReadBack(whole, [&](KXFile& file) { return npc->Serialize(file); }))
                << testing::PrintToString(reports.Messages());
        }
        for (size_t cut = 0; cut < whole.size(); ++cut) {
            SCOPED_TRACE(cut);
            EXPECT_FALSE(ReadBack(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)),
                              [&](KXFile& file) { return npc->Serialize(file); }));
        }
    }
    const Bytes level = Write([this](KXFile& file) { return AI().SerializeAllAI(file); });
    for (size_t cut = 0; cut < level.size(); ++cut) {
        EXPECT_FALSE(ReadBack(Bytes(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(cut)),
                          [this](KXFile& file) { return AI().SerializeAllAI(file); }))
            << cut;
    }
}

// The world tick's scenarios: soldiers placed on the level, the world ticked, a save taken in the
// middle that loads into a new world and saves the same bytes again.
class AIWorldTickTest : public AISaveTest {
protected:
    void SetUp() override {
        AISaveTest::SetUp();
    }
    // Saves now, builds the world again with `place`, loads the save and saves it again.
    void SaveLoadSaveAgain(const std::function<void()>& place) {
        const Bytes saved = SaveWorld();
        Load(Options());
        place();
        Start();
        ASSERT_TRUE(LoadWorld(saved));
        const Bytes again = SaveWorld();
        EXPECT_TRUE(saved == again) << "first difference at byte " << FirstDifference(saved, again) << " of "
                                    << saved.size() << " and " << again.size();
    }
};

TEST_F(AIWorldTickTest, ACharacterStandingBeforeASoldierOnHisPostIsSeenInThe25thFrameAndTheComradeLooks) {
    VLElementActorSoldier* guard = nullptr;
    VLElementActorSoldier* comrade = nullptr;
    VLElementActorPC* hero = nullptr;
    const auto place = [&]() {
        guard = AddSoldier(400, 400);
        comrade = AddSoldier(400, 470);
        hero = AddCharacter(KXGeoPoint2D(455.0f, 400.0f));
        Engine().mulCreationMark = hero->mulCreationId + 1;
        guard->mpSprite->musDirection = 4;    // east, towards the character
        comrade->mpSprite->musDirection = 8;  // south, his back to him
    };
    place();
    Start();
    ASSERT_EQ(guard->mSubstate, SUBSTATE_DEFAULT_ONPOST);
    ASSERT_EQ(guard->mAlert, ALERT_GREEN);
    mSound.mCalls.clear();
    Tick(12);
    EXPECT_EQ(guard->mState, AISTATE_DEFAULT) << "not yet";
    SaveLoadSaveAgain(place);
    mSound.mCalls.clear();

    uint32_t frames = 12;
    while (guard->mState == AISTATE_DEFAULT && frames < 100) {
        Tick();
        ++frames;
    }
    EXPECT_EQ(frames, 25u) << "seen in the 25th rated frame";
    EXPECT_EQ(guard->mState, AISTATE_ATTACKING);
    // Facing him already, his turn is done at once: he is in the reaction time.
    EXPECT_EQ(guard->mSubstate, SUBSTATE_ATTACKING_REACTIONTIME);
    EXPECT_EQ(guard->mpPrimaryTarget, hero);
    EXPECT_TRUE(Said(*guard, 3));
    EXPECT_EQ(guard->mAlert, ALERT_RED);
    EXPECT_EQ(std::count(mSound.mCalls.begin(), mSound.mCalls.end(), "SetMusicMode(2)"), 1) << "the fight's music asked";
    EXPECT_EQ(guard->mpSprite->musDirection, 4) << "he faces him";
    EXPECT_EQ(comrade->mState, AISTATE_WONDERING);
    EXPECT_EQ(comrade->mSubstate, SUBSTATE_WONDERING_WATCHING);
    EXPECT_EQ(comrade->mAlert, ALERT_YELLOW);
    EXPECT_FLOAT_EQ(comrade->mEventPosition.mfX, 455.0f) << "he looks where the guard looks";

    // His cry ends (the sound engine tells him; a save drops a remark under way) and, his reaction
    // over, he takes stock: with his comrade beside him he fights, and runs at the character.
    guard->SoundIsFinished(static_cast<uint16_t>(guard->mCurrentRemark));
    ASSERT_EQ(guard->mCurrentRemark, REMARK_NONE);
    guard->BattleDecisions();
    uint32_t decision = 0;
    for (int32_t i = guard->mLog.GetSize() - 1; i >= 0 && decision == 0; --i) {
        if (guard->mLog[i].meType == LOG_DECISION) decision = guard->mLog[i].muwValue;
    }
    EXPECT_EQ(decision, DECISION_FIGHT);
    EXPECT_EQ(guard->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
    EXPECT_EQ(guard->mpPrimaryTarget, hero);
    EXPECT_EQ(guard->mlistNearbyFighters.GetSize(), 2) << "himself and the comrade";
    EXPECT_FLOAT_EQ(guard->mLastGoToTarget.mfX, 455.0f) << "his run goes to the character";
    EXPECT_FLOAT_EQ(guard->mEventPosition.mfX, 455.0f);
    Tick(3);
    EXPECT_EQ(guard->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY) << "still on his way";
    // Saved in the middle of the approach, the world saves the same bytes again.
    SaveLoadSaveAgain(place);
    EXPECT_EQ(guard->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
    EXPECT_EQ(guard->mpPrimaryTarget, hero);
    EXPECT_FLOAT_EQ(guard->mEventPosition.mfX, 455.0f);
}

TEST_F(AIWorldTickTest, TwoSoldiersSetToSeekingSearchTheLevelApartThenGoBackToTheirPosts) {
    VLElementActorSoldier* first = nullptr;
    VLElementActorSoldier* second = nullptr;
    const auto place = [&]() {
        first = AddSoldier(350, 450);
        second = AddSoldier(400, 350);
        // What stands so far came with the mission.
        Engine().mulCreationMark = second->mulCreationId + 1;
    };
    place();
    Start();
    const VLposition posts[2] = {VLArtificialIntelligence::Position(first, true),
                                 VLArtificialIntelligence::Position(second, true)};
    first->SetAIState(AISTATE_SEEKING, false);
    second->SetAIState(AISTATE_SEEKING, false);
    ASSERT_EQ(first->mState, AISTATE_SEEKING);
    ASSERT_EQ(second->mState, AISTATE_SEEKING);
    std::set<VLSeekPoint*> visited;
    const auto watch = [&]() {
        if (first->mpCurrentSeekPoint != nullptr && first->mSubstate == SUBSTATE_SEEKING_SEEKPOINT) {
            EXPECT_NE(first->mpCurrentSeekPoint, second->mpCurrentSeekPoint) << "never the same point";
        }
        for (VLElementActorSoldier* soldier : {first, second}) {
            VLSeekPoint* point = soldier->mpCurrentSeekPoint;
            if (point != nullptr && point->muwIndex < 1111) visited.insert(point);
        }
    };
    for (int frame = 0; frame < 40; ++frame) {
        Tick();
        watch();
    }
    ASSERT_EQ(first->mState, AISTATE_SEEKING);
    SaveLoadSaveAgain(place);
    mSound.mCalls.clear();
    bool done = false;
    for (int frame = 0; frame < 6000 && !done; ++frame) {
        Tick();
        watch();
        done = first->mSubstate == SUBSTATE_DEFAULT_ONPOST && second->mSubstate == SUBSTATE_DEFAULT_ONPOST;
    }
    ASSERT_TRUE(done) << first->mSubstate << " " << second->mSubstate;
    EXPECT_FALSE(visited.empty()) << "the level's seek points searched";
    const VLElementActorSoldier* soldiers[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(soldiers[i]->mAlert, ALERT_GREEN);
        EXPECT_NEAR(soldiers[i]->mpSprite->mpointMap.x, posts[i].mfX, 12.0f) << "back on his post";
        EXPECT_NEAR(soldiers[i]->mpSprite->mpointMap.y, posts[i].mfY, 12.0f);
    }
    EXPECT_EQ(mSound.mCalls, std::vector<std::string>{"SetMusicMode(0)"}) << "the quiet music asked";
}

// A soldier checks on a comrade held far from his route: about 20 frames after the check's time he
// asks where the comrade is and walks the comrade's route from its waypoint nearest to him. Saved
// on the way, the world saves the same bytes again. At the route's end he raises the missed-soldier
// alert: he runs to the officer on duty and reports, and the officer calls a group of his soldiers.
TEST_F(AIWorldTickTest, ASoldierMissingHisComradeAsksWhereHeIsWalksHisRouteAndRunsToTheOfficer) {
    AddRankedProfiles();
    VLElementActorSoldier* checker = nullptr;
    VLElementActorSoldier* comrade = nullptr;
    VLElementActorSoldier* officer = nullptr;
    VLElementActorSoldier* sentry = nullptr;
    const auto place = [&]() {
        checker = AddSoldier(400, 420);
        comrade = AddSoldier(1100, 150);
        // The officer on duty in the field's west, a sentry of his beside him.
        officer = AddSoldier(250, 300, Officer);
        sentry = AddSoldier(200, 320);
        Engine().mulCreationMark = sentry->mulCreationId + 1;
    };
    place();
    Start();
    ASSERT_EQ(officer->GetRank(), 1u);
    // The comrade's route is the field's round; the script holds him behind the wall.
    comrade->mPath.Init(static_cast<uint16_t>(0));
    comrade->mbOnRoute = true;
    comrade->ScriptLockAI(false);
    Tick(3);
    const uint32_t start = Frame();
    checker->InitializeFriendCheck(static_cast<uint16_t>(comrade->mulCreationId), 100, 0xFFFF);
    ASSERT_EQ(checker->mSubstate, SUBSTATE_DEFAULT_LOOKING_SIDEWARDS_FOR_WENDLE);
    while (!Said(*checker, 21) && Frame() < start + 400) Tick();
    ASSERT_TRUE(Said(*checker, 21)) << "he asks where the comrade is";
    const uint32_t asked = Frame() - start;
    // The check's 100 frames (11 ticks of 10), and the looks sideways that begin it and that he
    // may throw in between (each as long as the test world's animations make it).
    EXPECT_GE(asked, 120u);
    EXPECT_LE(asked, 200u);
    EXPECT_EQ(checker->mSubstate, SUBSTATE_SEEKING_WENDLE);
    EXPECT_EQ(checker->mAlert, ALERT_YELLOW);
    ASSERT_EQ(checker->mlistWendleSearchPositions.GetSize(), 3);
    EXPECT_FLOAT_EQ(checker->mlistWendleSearchPositions[0]->mfX, 450.0f) << "from the waypoint nearest to him";
    EXPECT_FLOAT_EQ(checker->mlistWendleSearchPositions[1]->mfX, 500.0f);
    EXPECT_FLOAT_EQ(checker->mlistWendleSearchPositions[2]->mfX, 300.0f);

    Tick(2);
    ASSERT_EQ(checker->mSubstate, SUBSTATE_SEEKING_WENDLE) << "on his way";
    SaveLoadSaveAgain(place);
    EXPECT_EQ(checker->mSubstate, SUBSTATE_SEEKING_WENDLE);
    EXPECT_EQ(checker->mpCheckpointWendle, comrade);
    ASSERT_EQ(checker->mlistWendleSearchPositions.GetSize(), 3);
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT) << "the officer still on duty";
    // He walks the whole route without finding him and raises the missed-soldier alert.
    bool passed = false;
    for (int frame = 0; frame < 3000 && !Said(*checker, 22); ++frame) {
        Tick();
        const KXGeoPoint2D at = checker->mpSprite->mpointMap;
        passed = passed || (std::fabs(at.x - 450.0f) < 12.0f && std::fabs(at.y - 500.0f) < 12.0f);
    }
    EXPECT_TRUE(passed) << "by the comrade's waypoint";
    ASSERT_TRUE(Said(*checker, 22)) << "\"Je ne le trouve pas!\"";
    EXPECT_EQ(checker->mReconnaissanceReport.mpMissingSoldier, comrade);
    EXPECT_EQ(checker->mlistWendleSearchPositions.GetSize(), 0);
    // He runs to the officer on duty, who takes his report and calls a group.
    EXPECT_EQ(checker->mSubstate, SUBSTATE_SEEKING_RUNNING_TO_OFFICER);
    EXPECT_EQ(checker->mpContact, officer);
    std::set<uint32_t> officerSubstates;
    bool grouped = false;
    for (int frame = 0; frame < 1500 && !grouped; ++frame) {
        Tick();
        officerSubstates.insert(officer->mSubstate);
        grouped = officer->mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_GROUP;
    }
    ASSERT_TRUE(grouped) << "the officer calls a group; his substates: " << testing::PrintToString(officerSubstates);
    EXPECT_TRUE(officerSubstates.count(SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER) != 0)
        << "after the checker's report";
    EXPECT_TRUE(Said(*officer, 67) || Said(*officer, 63)) << testing::PrintToString(officerSubstates);
    // His sentry and the checker, whose report is given, both come.
    std::set<VLElementActorNPC*> called;
    for (int32_t i = 0; i < officer->mlistCalledSoldiers.GetSize(); ++i) called.insert(officer->mlistCalledSoldiers[i]);
    EXPECT_EQ(called, (std::set<VLElementActorNPC*>{sentry, checker}));
    EXPECT_EQ(sentry->mState, AISTATE_SEEKING);
    EXPECT_EQ(sentry->mpContact, officer);
    EXPECT_EQ(officer->mReconnaissanceReport.mReportType, 3) << "a comrade missing";
}

}  // namespace
}  // namespace soldiertest
