// The civilian brain: the alerting run to a soldier through the world's frames, the search for a
// soldier (the nearest calm one, ties, layers, the unreachable first choice, a fight it sees), the
// cry of pain, the fleeing civilian's cries for help, the chased child's flight, the beggar, the
// stuck check, and a civilian saved in the middle of its run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLOrder.h"
#include "tests/orrinvale/ai/CivilianFixture.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXRandom.h"

namespace civiliantest {
namespace {

using zrtest::TestNPC;
using Bytes = std::vector<char>;

// A test adds its people first, then calls Start, and drives the brain with single stimuli or with
// frames. Tests that run several cases call Load at the head of each, so no case sees the soldiers
// of the one before.
class CivilianBrainTest : public CivilianWorld {
protected:
    // A soldier of the camp who can fight, at the point.
    TestNPC* AddSoldier(const KXGeoPoint2D& point, uint32_t camp = 1) {
        TestNPC* soldier = AddNPC(TestNPC::kSoldier, point, 0, 0, camp);
        // The civilian's search passes over soldiers without this flag, so a test that wants one
        // ignored sets it back to false.
        soldier->mbAbleToFight = true;
        return soldier;
    }
    static VLStimulus Sees(VLElement* element) { return MakeStimulus(EVENT_VIEW, element); }
    static VLStimulus Hears(VLnoiseType type, const VLposition& where) {
        VLStimulus stimulus = MakeStimulus(EVENT_HEAR);
        // MakeStimulus does not make a noise of it, so the kind is set by hand. Without it the
        // brain would have no reason to read the type and place filled in below.
        stimulus.mlInfoKind = VLStimulus::InfoNoise;
        stimulus.mInfo.mNoise.meType = type;
        stimulus.mInfo.mNoise.mPosition = where;
        return stimulus;
    }
    // The place gets the real sector of the level's field and layer 0, unlike a bare pair of
    // coordinates, so it is a place that a path can lead to.
    VLposition At(float x, float y) {
        VLSector* field = Engine().mFastFindGrid.GetSectorById(static_cast<uint16_t>(LevelObject("field").sector));
        return VLposition{x, y, field, 0};
    }
    static size_t Watched(VLElementActorNPC& npc, VLdetectableType kind) {
        return static_cast<size_t>(npc.mlistDetectables[kind].GetSize());
    }

    // The world's bytes.
    Bytes SaveWorld() {
        {
            // The file lives in a block of its own so that it is closed, and all its bytes are
            // written, before they are read back.
            KXFile file("world.bin", KXFile::ModeWrite);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        return zrtest::ReadFileBytes("world.bin");
    }
    // The bytes are read into the world that stands, by the same Serialize that wrote them; the
    // file's mode gives the direction. The world must already hold the same elements, added in the
    // same order as when it was saved.
    bool LoadWorld(const Bytes& bytes) {
        zrtest::WriteFileBytes("load.bin", bytes);
        KXFile file("load.bin", KXFile::ModeRead);
        return Engine().Serialize(file);
    }
};

// A soldier who takes a civilian's call: he waits for its report (147) and hears it.
void TakesCalls(TestNPC& soldier, std::vector<VLstimulusType>& calls) {
    // The handler keeps references to the soldier and the list, so both must live as long as the
    // soldier may still think.
    soldier.mHandler = [&soldier, &calls](VLStimulus& stimulus) -> uint32_t {
        if (stimulus.meType == CALL_ALERT || stimulus.meType == CALL_REPORT) calls.push_back(stimulus.meType);
        // The soldier has to take up this substate at the alert, since the civilian gives its
        // report to one who waits for it.
        if (stimulus.meType == CALL_ALERT) soldier.SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_WAIT_FOR_ALERTING_CIVILIAN);
        return 1;
    };
}

TEST_F(CivilianBrainTest, ACivilianWhoSeesAnEnemyFetchesASoldierTellsHimPointsAndFlees) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Hostile);
    TestNPC* soldier = AddSoldier(KXGeoPoint2D(450, 420));
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(200, 300));
    std::vector<VLstimulusType> calls;
    TakesCalls(*soldier, calls);
    Start();
    VLStimulus sight = Sees(hero);
    civilian->Think(sight);
    // The sight does not send it running at once. A reaction time comes first, which is why the
    // test needs frames from here on.
    EXPECT_EQ(civilian->mSubstate, SUBSTATE_WONDERING_CIVILIAN_ENEMY_REACTIONTIME);
    EXPECT_EQ(civilian->mpPrimaryTarget, hero);
    EXPECT_EQ(civilian->mReconnaissanceReport.mReportType, VLreportType(5));

    std::vector<uint32_t> substates{civilian->mSubstate};
    for (int32_t frame = 0; frame < 400 && civilian->mState != AISTATE_FLEEING; ++frame) {
        Tick();
        // A substate that lasts many frames is entered once, so the list is the path through the
        // substates and does not depend on how long each one takes.
        if (substates.back() != civilian->mSubstate) substates.push_back(civilian->mSubstate);
    }
    // It may see him on its way (143 until it reaches him) or reach him first (143 passed at once).
    std::vector<uint32_t> wanted{60, 142, 144, 145, 146};
    std::vector<uint32_t> seen;
    for (const uint32_t substate : substates) {
        // Besides 143, the substates 220, 221 and 224 are left out, so the comparison holds
        // whether or not they turn up on the way.
        if (substate != 143 && substate != 224 && substate != 221 && substate != 220) seen.push_back(substate);
    }
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(civilian->mState, AISTATE_FLEEING) << "it panics away at the end";
    // The list is compared as a whole: one alert and then one report, with no call repeated.
    EXPECT_EQ(calls, (std::vector<VLstimulusType>{CALL_ALERT, CALL_REPORT}));
    EXPECT_EQ(civilian->mpContact, soldier);
    EXPECT_TRUE(Said(*civilian, 83)) << "it called for help on its way";
    EXPECT_TRUE(Said(*civilian, 81)) << "it reports and points";
}

TEST_F(CivilianBrainTest, WithoutAnAbleSoldierItCriesForHelpAndFlees) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Hostile);
    TestNPC* soldier = AddSoldier(KXGeoPoint2D(450, 420));
    // A soldier stands near enough but may not be chosen, so this tests the choice itself and not
    // an empty map.
    soldier->mbAbleToFight = false;
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(200, 300));
    Start();
    VLStimulus sight = Sees(hero);
    civilian->Think(sight);
    // The 40 frames let the reaction time run out; the search, its failure and the flight come
    // after that.
    Tick(40);
    EXPECT_EQ(civilian->mState, AISTATE_FLEEING);
    EXPECT_EQ(civilian->mpContact, nullptr);
    EXPECT_TRUE(Said(*civilian, 83));
    EXPECT_EQ(Watched(*civilian, DETECTABLE_SOLDIER), 0u);
}

TEST_F(CivilianBrainTest, ACryOfPainSendsACivilianOfTheFoesToASoldierAndOneOfTheBandsSideAway) {
    for (const uint32_t profile : {Townsman, Hostile}) {
        SCOPED_TRACE(profile);
        // Each profile gets a fresh world, so the soldier of the first round can't be found in the
        // second.
        Load(Options());
        // The soldier's camp goes with the profile, 0 for the townsman and 1 for the hostile one.
        // The townsman therefore has an able soldier close by as well, and runs away all the same.
        const uint32_t camp = profile == Townsman ? 0 : 1;
        VLElementActorCivilian* civilian = AddCivilian(300, 400, profile);
        TestNPC* soldier = AddSoldier(KXGeoPoint2D(450, 420), camp);
        Start();
        VLStimulus ouch = Hears(NOISE_OUCH, At(250, 350));
        civilian->Think(ouch);
        if (camp == 0) {
            EXPECT_EQ(civilian->mState, AISTATE_FLEEING);
            EXPECT_EQ(civilian->mpContact, nullptr);
            EXPECT_EQ(Watched(*civilian, DETECTABLE_SOLDIER), 0u) << "it never looked for a soldier";
        } else {
            EXPECT_EQ(civilian->mSubstate, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER);
            EXPECT_EQ(civilian->mpContact, soldier);
        }
        // The place of the noise is remembered in both cases, whatever the civilian then does
        // about it.
        EXPECT_EQ(civilian->mEventPosition.mfX, 250.0f);
    }
}

TEST_F(CivilianBrainTest, TheNearestCalmSoldierWinsTheEarlierOfTwoAndOneOnAnotherLayerCounts1000More) {
    // All stand at y 400, so distances are differences in x. In the first row both soldiers are
    // 100 away; in the second it is 180 against 100. In the third the first soldier is 10 away but
    // on another layer, which makes 1010, and loses to 900.
    const struct {
        const char* what;
        uint16_t x;
        KXGeoPoint2D first, second;
        uint16_t firstLayer;
        int32_t winner;
    } rows[] = {
        {"a tie keeps the earlier", 300, {200, 400}, {400, 400}, 0, 0},
        {"the nearer", 300, {120, 400}, {200, 400}, 0, 1},
        {"10 away on another layer loses to 900 away", 60, {70, 400}, {960, 400}, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Load(Options());
        VLElementActorCivilian* civilian = AddCivilian(row.x, 400, Hostile);
        TestNPC* soldiers[2] = {AddSoldier(row.first), AddSoldier(row.second)};
        Start();
        // The layer is changed on the sprite after the start, so the soldier keeps his coordinates
        // and differs in nothing else.
        soldiers[0]->mpSprite->musLayer = row.firstLayer;
        // The search is called directly, without a sight or a reaction time, so its result can be
        // read at once and no frame moves anybody.
        EXPECT_TRUE(civilian->AlertSoldier(At(300, 300), 0));
        EXPECT_EQ(civilian->mpContact, soldiers[row.winner]);
        EXPECT_EQ(civilian->mSubstate, SUBSTATE_SEEKING_CIVILIAN_RUNNING_TO_SOLDIER);
        EXPECT_EQ(Watched(*civilian, DETECTABLE_SOLDIER), 2u) << "both watched, to be seen on the way";
        EXPECT_EQ(TimesSaid(*civilian, 83), 1u);
    }
}

TEST_F(CivilianBrainTest, ASoldierItSeesFightingEndsTheSearchEvenWithACalmOneNearer) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Hostile);
    // The calm one is 20 away and the fighter 80, so by distance alone the calm one would win each
    // time.
    TestNPC* calm = AddSoldier(KXGeoPoint2D(320, 400));
    TestNPC* fighter = AddSoldier(KXGeoPoint2D(380, 400));
    Start();
    for (const VLaIState state : {AISTATE_ATTACKING, AISTATE_MENACING, AISTATE_FLEEING}) {
        fighter->mState = state;
        // False tells the caller that nobody is to be fetched. The soldiers already put on the
        // watch list are taken off again, or the civilian would go on looking for them.
        EXPECT_FALSE(civilian->AlertSoldier(At(300, 300), 0)) << state;
        EXPECT_EQ(Watched(*civilian, DETECTABLE_SOLDIER), 0u) << "forgotten";
    }
    // Out of its sight he does not count.
    civilian->mView.musViewRadius = 50;
    // The fighter at 80 is now beyond the view radius of 50. He is still in the fleeing state from
    // the last round, so it is his being out of sight that lets the search go on to the calm one.
    EXPECT_FALSE(civilian->IsDetecting360Degrees(fighter));
    EXPECT_TRUE(civilian->AlertSoldier(At(300, 300), 0));
    EXPECT_EQ(civilian->mpContact, calm);
}

TEST_F(CivilianBrainTest, AnUnreachableFirstChoiceRedoesTheSearchWithThePathTestAndCriesOnce) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Hostile);
    TestNPC* lost = AddSoldier(KXGeoPoint2D(400, 400));
    TestNPC* far = AddSoldier(KXGeoPoint2D(500, 400));
    Start();
    // The nearer one stands nowhere the civilian can go.
    lost->mpSprite->mpSector = nullptr;
    // The first search takes the soldier 100 away without asking for a path, and the run to him
    // fails. The second asks for a path to each, drops him, and takes the one 200 away.
    EXPECT_TRUE(civilian->AlertSoldier(At(300, 300), 0));
    EXPECT_EQ(civilian->mpContact, far);
    EXPECT_EQ(TimesSaid(*civilian, 83), 1u);
    // The failed first run must leave no pending answer. EndThink would turn it into a
    // couldn't-reach-point and disturb the run that did start.
    EXPECT_FALSE(civilian->mbPendingCouldntReach);
    // With nobody else, the second search fails too.
    far->mbAbleToFight = false;
    // The earlier success has already cried once, so the count is taken here; the failing search
    // must add nothing to it.
    const size_t before = TimesSaid(*civilian, 83);
    EXPECT_FALSE(civilian->AlertSoldier(At(300, 300), 0));
    EXPECT_EQ(TimesSaid(*civilian, 83), before);
    EXPECT_EQ(Watched(*civilian, DETECTABLE_SOLDIER), 0u);
}

TEST_F(CivilianBrainTest, AFleeingCivilianCriesForHelpAtMostSevenTimesBetweenReturnsUnlessHiding) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Hostile);
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(200, 400));
    Start();
    civilian->SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC);
    for (int32_t view = 0; view < 10; ++view) {
        VLStimulus sight = Sees(hero);
        civilian->Think(sight);
        // The sight may have changed the substate, so panic is set again to give each of the ten
        // views the same start.
        civilian->SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC);
    }
    // Ten sights give seven cries: the counter stops at the limit and does not count the refused
    // ones.
    EXPECT_EQ(civilian->muwHelpCries, 7);
    // The eighth and later sights leave only their own log line.
    VLStimulus again = Sees(hero);
    civilian->Think(again);
    ASSERT_GT(civilian->mLog.GetSize(), 0);
    // A cry or a change of state would have put further lines after the event's, so the last line
    // being the event itself shows that nothing followed.
    EXPECT_EQ(civilian->mLog[civilian->mLog.GetSize() - 1].meType, LOG_EVENT);
    // Hiding, it cries whatever the count.
    civilian->SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_HIDING);
    civilian->Think(again);
    // The counter goes from 7 to 8, so hiding passes over the limit but still counts. After it a
    // panicking civilian stays silent until a return to duty sets the counter to 0.
    EXPECT_EQ(civilian->muwHelpCries, 8);
    civilian->ReturnToDuty(0);
    EXPECT_EQ(civilian->muwHelpCries, 0);
}

TEST_F(CivilianBrainTest, AChasedChildByAWallRunsTheFreeWayNearestStraightAwayAsFarAsItCan) {
    // 80 east of the child is the field's edge; the chaser comes from the west.
    VLElementActorCivilian* child = AddCivilian(1100, 400, Child);
    TestNPC* chaser = AddSoldier(KXGeoPoint2D(1000, 400));
    Start();
    // The flight is worked out from the primary target's place, so it is set by hand before the
    // proposal is asked for directly.
    child->mpPrimaryTarget = chaser;
    // The proposal draws random numbers, and twelve seeds check that the outcome does not hang on
    // one lucky draw.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        KXRandom::Seed(seed);
        VLposition destination;
        ASSERT_TRUE(child->ProposeGoodAppleChaseFleeDestination(destination));
        const KXGeoVector2D run = KXGeoPoint2D(destination.mfX, destination.mfY) - child->mpSprite->mpointMap;
        const uint8_t direction = run.GetSector0to15(MapYScale);
        // The chaser is in the west, so straight away would be east, where the field ends after
        // 80. The free ways nearest to east that allow a full run are a quarter turn to either
        // side, four of the sixteen sectors away.
        EXPECT_TRUE(direction == 0 || direction == 8) << int(direction) << ": north or south, along the edge";
        // The map is squeezed vertically, so y is divided by MapYScale before the length is taken.
        // Without that a run to the north or south would look shorter than its 300.
        EXPECT_NEAR(std::hypot(run.x, run.y / MapYScale), 300.0f, 0.5f) << "the farthest run";
        EXPECT_EQ(destination.mpSector, child->mpSprite->mpSector);
    }
    // A child chased by a soldier runs there and is granted one more run when he stops chasing.
    VLStimulus chase = MakeStimulus(EVENT_APPLE_CHASE_NEAR, chaser);
    child->Think(chase);
    EXPECT_EQ(child->mSubstate, SUBSTATE_FLEEING_CHILD_FRIEND_CHASED);
    VLStimulus wait = MakeStimulus(CALL_YOU_JUST_WAIT, chaser);
    // The child is put back on its post, so that the chased substate below comes from the
    // soldier's call and not from the chase before it.
    child->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    child->Think(wait);
    EXPECT_EQ(child->mSubstate, SUBSTATE_FLEEING_CHILD_CHASED);
    VLStimulus reached = MakeStimulus(EVENT_REACHPOINT);
    // The first point reached grants one extra run (1), the second uses it up (0), and the third
    // finds none left and ends the chase.
    child->Think(reached);
    EXPECT_EQ(child->mSubstate, SUBSTATE_FLEEING_CHILD_CHASED_SUPPLEMENTAL_RUNS);
    EXPECT_EQ(child->mubPanicRuns, 1);
    child->Think(reached);
    EXPECT_EQ(child->mubPanicRuns, 0);
    child->Think(reached);
    EXPECT_EQ(child->mSubstate, SUBSTATE_FLEEING_CHILD_CHASED_END);
}

TEST_F(CivilianBrainTest, ABeggarReactsToNothingAndSkipsThreeChancesToBegAfterPaid) {
    VLElementActorCivilian* beggar = AddCivilian(300, 400, Beggar);
    VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(200, 400));
    Start();
    EXPECT_NE(beggar->mubLockBits & 1, 0);
    // The substate is noted after the start, since the beggar must keep whatever it was given
    // there through both the sight and the cry of pain.
    const uint32_t substate = beggar->mSubstate;
    VLStimulus sight = Sees(hero);
    beggar->Think(sight);
    VLStimulus ouch = Hears(NOISE_OUCH, At(250, 350));
    beggar->Think(ouch);
    EXPECT_EQ(beggar->mSubstate, substate);
    EXPECT_EQ(beggar->mState, AISTATE_DEFAULT);

    beggar->RevealScrolls();
    EXPECT_EQ(beggar->muwBeggarSilence, 3);
    const auto begged = [&] {
        // The beggar has several phrases, so the three remarks are added up; it does not matter
        // which of them is picked.
        size_t count = 0;
        for (const uint16_t remark : {98, 91, 87}) count += TimesSaid(*beggar, remark);
        return count;
    };
    // The count is taken after the scrolls are shown, so a remark made on that occasion is not
    // taken for begging.
    const size_t before = begged();
    for (int32_t chance = 0; chance < 3; ++chance) {
        // The current remark is cleared before each chance, so that silence can't be put down to a
        // remark still running. Each chance lowers the count by one, from 3 to 0.
        beggar->mCurrentRemark = REMARK_NONE;
        beggar->RandomSpeech(0);
    }
    EXPECT_EQ(begged(), before);
    EXPECT_EQ(beggar->muwBeggarSilence, 0);
    beggar->RandomSpeech(3);
    // Whether a chance leads to speech is random, so up to 30 are given and the loop ends at the
    // first remark.
    for (int32_t chance = 0; chance < 30 && begged() == before; ++chance) {
        beggar->mCurrentRemark = REMARK_NONE;
        beggar->RandomSpeech(0);
    }
    EXPECT_GT(begged(), before) << "then it begs again";
}

TEST_F(CivilianBrainTest, AStillWalkerGoesAgainAtTheFourthCheck) {
    VLElementActorCivilian* civilian = AddCivilian(300, 400, Townsman);
    Start();
    civilian->SetState(AISTATE_FLEEING, SUBSTATE_FLEEING_PANIC);
    civilian->mLastGoToTarget = At(500, 500);
    // The civilian is in a panic and has a target, but its command is to wait. This is the walker
    // standing still that the check looks for, and the ASSERT below makes sure of it.
    civilian->Wait();
    ASSERT_EQ(civilian->GetCommand(), VLcommand(161));
    for (int32_t check = 1; check <= 3; ++check) {
        // The argument is a frame number. Frame 0 counts as a multiple of 64 and raises the count,
        // while 16 leaves it alone.
        civilian->The16thFrame(0);
        EXPECT_EQ(civilian->muwIdleChecks, check);
        civilian->The16thFrame(16);
        EXPECT_EQ(civilian->muwIdleChecks, check) << "only on multiples of 64";
    }
    // This is the fourth check that counts. The counter starts again at 0 and the civilian is sent
    // to the same target, which must therefore be kept.
    civilian->The16thFrame(64);
    EXPECT_EQ(civilian->muwIdleChecks, 0);
    EXPECT_EQ(civilian->mLastGoToTarget.mfX, 500.0f);
    // Another substate resets the count.
    civilian->muwIdleChecks = 2;
    civilian->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    // Frame 128 is a multiple of 64, so the check does run. It finds the substate changed since
    // the last one and drops the 2 collected there.
    civilian->The16thFrame(128);
    EXPECT_EQ(civilian->muwIdleChecks, 0);
}

TEST_F(CivilianBrainTest, TheAttributeBlockMapsTheReactionWord) {
    // The byte is mapped and not copied: 2 becomes 3 and 3 becomes 4. 0x83 is 3 with its top bit
    // set and gives the same word as 3, while 9, which has no entry of its own, gives 2.
    const struct {
        uint8_t reaction;
        uint32_t word;
    } rows[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {0x83, 4}, {9, 2}};
    for (const auto& row : rows) {
        VLElementActorCivilian civilian;
        {
            // The block closes the file before it is opened again for reading.
            KXFile file("attributes.bin", KXFile::ModeWrite);
            uint32_t word = 0x01020304;
            uint8_t alcohol = 17;
            uint8_t reaction = row.reaction;
            // The order of these calls is the layout of the block: four bytes for the word, one
            // for the reaction, one for the alcohol. Together they make the 6 that the loader must
            // report.
            file.Serialize(&word, 4);
            file.Serialize(&reaction, 1);
            file.Serialize(&alcohol, 1);
        }
        KXFile file("attributes.bin", KXFile::ModeRead);
        EXPECT_EQ(civilian.LoadAttributesFromFile(file), 6u);
        EXPECT_EQ(civilian.mulReactionWord, row.word) << int(row.reaction);
        EXPECT_EQ(civilian.mulRecordWord, 0x01020304u);
        EXPECT_EQ(civilian.mubBloodAlcohol, 17);
    }
}

TEST_F(CivilianBrainTest, ACivilianSavedInTheMiddleOfItsRunSavesBackTheSameBytes) {
    // All three worlds are filled by this one function, because a save can only be read into a
    // world with the same elements in the same order. Each call gets a list of its own for the
    // soldier's handler to write to.
    const auto populate = [this](std::vector<VLstimulusType>& calls) {
        levelrecords::CivilianRecord record = Record(300, 400, Beggar);
        record.scrollGroups = {{0}, {}, {0}};
        VLElementActorCivilian* beggar = AddCivilian(record);
        VLElementActorCivilian* runner = AddCivilian(320, 420, Hostile);
        TestNPC* soldier = AddSoldier(KXGeoPoint2D(450, 420));
        TakesCalls(*soldier, calls);
        VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(200, 300));
        AddScroll({600, 700});
        Engine().mulCreationMark = hero->mulCreationId + 10;
        Start();
        return std::make_tuple(beggar, runner, hero);
    };
    std::vector<VLstimulusType> calls;
    auto [beggar, runner, hero] = populate(calls);
    // The next lines bring the beggar into a state unlike a new one, so that a field left out of
    // the save would show after loading.
    beggar->RevealScrolls();
    beggar->DontGoAway(true);
    beggar->mpSavedElement = hero;
    VLStimulus sight = Sees(hero);
    runner->Think(sight);
    for (int32_t frame = 0; frame < 200 && runner->mSubstate != SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_START;
         ++frame) {
        Tick();
    }
    // Saving at any other moment would test a different thing, so the test ends here if the runner
    // did not get this far within 200 frames.
    ASSERT_EQ(runner->mSubstate, SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_START);
    runner->muwHelpCries = 4;
    const Bytes saved = SaveWorld();
    EXPECT_NE(runner->mCurrentRemark, REMARK_NONE) << "a remark under way";

    // A new world takes the place of the old one, so from here on the checks use the pointers of
    // the second population.
    Load(Options());
    std::vector<VLstimulusType> later;
    auto [beggar2, again, hero2] = populate(later);
    ASSERT_TRUE(LoadWorld(saved));
    EXPECT_EQ(again->mSubstate, SUBSTATE_SEEKING_CIVILIAN_GIVE_ALERTING_REPORT_TO_SOLDIER_START);
    EXPECT_EQ(again->muwHelpCries, 4);
    EXPECT_EQ(beggar2->mulNextGroup, 1u);
    EXPECT_EQ(beggar2->muwBeggarSilence, 3);
    EXPECT_FALSE(beggar2->mbMayGoAway);
    EXPECT_FALSE(beggar2->mbStartFlag);
    // The saved pointer has to come back as the hero of this world and not as the address it had
    // in the first one.
    EXPECT_EQ(beggar2->mpSavedElement, hero2);
    // A remark under way when saved is over once loaded: the loaded world's save, loaded again,
    // saves the same bytes.
    const Bytes resaved = SaveWorld();
    Load(Options());
    std::vector<VLstimulusType> third;
    populate(third);
    ASSERT_TRUE(LoadWorld(resaved));
    const Bytes again2 = SaveWorld();
    EXPECT_EQ(again2.size(), resaved.size());
    // The form of std::mismatch with both ends given copes with different lengths. It yields the
    // index of the first differing byte, which equals the size when the saves agree, so a failure
    // tells where to look.
    const size_t first = static_cast<size_t>(
        std::mismatch(again2.begin(), again2.end(), resaved.begin(), resaved.end()).first - again2.begin());
    EXPECT_EQ(first, resaved.size()) << "the first difference";
}

}  // namespace
}  // namespace civiliantest
