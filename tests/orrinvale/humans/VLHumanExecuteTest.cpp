// A human's orders frame by frame: lying unconscious, the fall off a ladder, the shot at a target
// gone, the struggle under a net, the punch; and the sword fight's strikes, guards, riposte and
// fighting steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

using humantest::HumanTest;
using List = std::vector<uint32_t>;
using Element = VLSequenceElement;

// Plays single orders by hand instead of through the world's tick: Start makes an order the
// human's current one, Run calls Execute once per frame and gathers the answers, and Clear
// detaches the human again. Commands that an order launches stay in the manager's waiting list,
// where the tests look for them, unless a test runs the manager itself.
class HumanExecuteTest : public HumanTest {
protected:
    // The order (of that animation, target and element) becomes the human's current one.
    VLOrder* Start(VLElementActorHuman& human, Element* element, uint32_t animation, VLElement* target = nullptr) {
        // The order goes into the element's list and the caller gets a plain pointer to it, which
        // is good for as long as the element keeps the order.
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(animation);
        order->mpElement = target;
        order->mbParam3 = false;
        element->InsertOrderAsLast(order);
        human.mpCurrentElement = element;
        human.mpCurrentOrder = order;
        // Marks the first frame. Run clears it after one Execute, so a second Run on the same
        // order continues where the first stopped.
        human.mbNewOrder = true;
        return order;
    }
    // Keeps an element alive until the fixture itself is destroyed. It is meant for elements that
    // are put on a human by hand; those launched through the manager are not passed through here.
    Element* Own(Element* element) {
        mvecOwned.emplace_back(element);
        return element;
    }
    // Frames of the order; the answers.
    static List Run(VLElementActorHuman& human, VLOrder* order, int frames) {
        List answers;
        for (int i = 0; i < frames; ++i) {
            answers.push_back(human.Execute(order));
            // Stands in for what the caller of Execute does in the game: an answer of 0 marks the
            // order as started, and later frames can depend on that mark.
            if (answers.back() == 0) order->mbStarted = true;
            human.mbNewOrder = false;
        }
        return answers;
    }
    // Takes element and order off the human without ending or deleting them.
    void Clear(VLElementActorHuman& human) {
        human.mpCurrentElement = nullptr;
        human.mpCurrentOrder = nullptr;
    }
    // Two fighters, each the other's principal opponent.
    void Pair(VLElementActorHuman& a, VLElementActorHuman& b) {
        // Each becomes the other's principal opponent only if the list was empty, because the
        // principal one is the first entry and this appends at the end.
        a.mlistOpponents.InsertLast({&b, nullptr});
        b.mlistOpponents.InsertLast({&a, nullptr});
    }
    // The sword damage waiting to start for the victim (null: none).
    const VLSequenceElementDamage* LaunchedSwordDamage(const VLElement* victim) {
        // Looks through the elements launched but not yet handed over, and returns the first sword
        // damage, command 39, whose actor is the victim. It has to be called before the manager
        // runs.
        for (int32_t i = 0; i < Manager().mlistToGo.GetSize(); ++i) {
            const Element* element = Manager().mlistToGo[i];
            if (element->mucKind == Element::KindDamage && element->meCommand == 39 && element->mpActor == victim) {
                // The cast is valid because the kind was checked in the condition above.
                return static_cast<const VLSequenceElementDamage*>(element);
            }
        }
        return nullptr;
    }
    static std::vector<uint32_t> StimulusTypes(const zrtest::TestSoldier& soldier) {
        std::vector<uint32_t> types;
        for (const VLStimulus& stimulus : soldier.mvecStimuli) types.push_back(stimulus.meType);
        return types;
    }
    // The owned elements outlive this call, and a test may end with one still on its human. Such
    // humans are detached first, so that the base tear-down finds none tied to an element it does
    // not own.
    void TearDown() override {
        for (auto& element : mvecOwned) {
            if (VLElementActor* actor = AsActor(element->mpActor)) {
                // Compared first, as the actor may have moved on to another element, which must be
                // left alone. The cast relies on the actors of owned elements being humans, as
                // they are in these tests.
                if (actor->mpCurrentElement == element.get()) Clear(static_cast<VLElementActorHuman&>(*actor));
            }
        }
        HumanTest::TearDown();
    }

    // Destroyed with the fixture, which GoogleTest does after TearDown, so the elements are still
    // valid while the humans are detached.
    std::vector<std::unique_ptr<Element>> mvecOwned;
};

TEST_F(HumanExecuteTest, FrozenOrWithoutOrderAndTheUnconsciousKeepLying) {
    auto* human = MakeHuman();
    human->mbFrozen = true;
    // Being frozen is looked at before the order: without any order a frozen human answers 2, an
    // unfrozen one 3.
    EXPECT_EQ(human->Execute(nullptr), 2u);
    human->mbFrozen = false;
    EXPECT_EQ(human->Execute(nullptr), 3u);
    for (uint32_t animation : {48u, 108u, 115u}) {
        human->mbUnconscious = true;
        VLOrder* order = Start(*human, Own(new Element(1, VLcommand(161), human)), animation);
        // Lying has no length of its own. The order answers 2 for as long as the flag is set, and
        // the same order ends with 3 on the first frame after the flag is cleared.
        EXPECT_EQ(Run(*human, order, 6), (List{2, 2, 2, 2, 2, 2})) << animation;
        EXPECT_EQ(human->mpSprite->mulPosture, 3u);
        human->mbUnconscious = false;
        EXPECT_EQ(Run(*human, order, 1), List{3}) << "wakes";
        Clear(*human);
    }
}

TEST_F(HumanExecuteTest, AFallOf35LandsUnconsciousOnTheThirdTick) {
    auto* human = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 0, 35.0f);
    auto* element = Own(new Element(1, VLcommand(38), human));
    VLOrder* order = Start(*human, element, 300);
    order->mv3D = KXGeoVector3D(100.0f, 100.0f, 0.0f);
    // The landing takes the sprite's own y, so start and landing differ in height alone and the
    // fall goes straight down.
    order->mv3D.y = human->mpSprite->mvPosition3D.y;
    EXPECT_EQ(Run(*human, order, 2), (List{1, 0}));
    EXPECT_EQ(human->mpSprite->mulPosture, 9u);
    // Two ticks have taken the human from 35 to 15, and he is still conscious. The third covers
    // the remaining 15, and only that landing knocks him out.
    EXPECT_NEAR(human->mpSprite->mvPosition3D.z, 15.0f, 1e-4f);
    EXPECT_FALSE(human->mbUnconscious);
    EXPECT_EQ(element->mePriority, 0u);
    EXPECT_EQ(Run(*human, order, 1), List{3});
    EXPECT_NEAR(human->mpSprite->mvPosition3D.z, 0.0f, 1e-4f);
    EXPECT_TRUE(human->mbUnconscious);
    EXPECT_EQ(human->mpSprite->mulPosture, 3u);

    // A landing where the human stands gives no step.
    auto* still = MakeHuman();
    VLOrder* none = Start(*still, Own(new Element(1, VLcommand(38), still)), 300);
    // Start and landing are the same point, so there is no direction or distance to step along.
    // The human must stay put and conscious.
    none->mv3D = still->mpSprite->mvPosition3D;
    Run(*still, none, 3);
    EXPECT_FALSE(still->mbUnconscious);
    EXPECT_EQ(still->mpSprite->mvPosition3D.x, 100.0f);
}

TEST_F(HumanExecuteTest, UnderANetTheStruggleComesAboutOnceIn31WithRemarksFromNPCsOnly) {
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    auto* pc = MakeHuman<zrtest::TestPC>();
    for (VLElementActorHuman* human : {static_cast<VLElementActorHuman*>(soldier), static_cast<VLElementActorHuman*>(pc)}) {
        // The log of calls is shared by both humans, so the noises are counted from here for each
        // of them.
        const std::size_t noises = mAI.Count("Noise");
        VLOrder* order = Start(*human, Own(new Element(1, VLcommand(44), human)), 324);
        uint32_t struggles = 0;
        for (int i = 0; i < 3100; ++i) {
            EXPECT_EQ(human->Execute(order), 2u);
            human->mbNewOrder = false;
            if (order->meAnimation == 133) {
                ++struggles;
                // Put back to waiting, so that the next frame draws again. That makes 3100 draws
                // at 1 in 31, about 100 struggles.
                order->meAnimation = VLanimation(324);
            }
        }
        // Wide bounds around the expected 100, since the count comes from random draws.
        EXPECT_GT(struggles, 65u);
        EXPECT_LT(struggles, 140u);
        EXPECT_EQ(human->mpSprite->mulPosture, 17u);
        if (human == soldier) {
            // The soldier makes one remark and one noise for each struggle; the playable character
            // struggles just as often without adding a noise.
            EXPECT_EQ(soldier->mvecRemarks.size(), struggles);
            EXPECT_EQ(mAI.Count("Noise") - noises, struggles);
        } else {
            EXPECT_EQ(mAI.Count("Noise"), noises);
        }
        Clear(*human);
    }
}

TEST_F(HumanExecuteTest, AShotAtATargetGoneOutOfOrderIsAbandonedWithoutAnArrow) {
    auto* archer = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 300.0f), 4);
    archer->InitializeWeapons(0, 0);
    archer->SetAmmoAmount(VLaction(1), 3);
    archer->mulActionState = VLactionState(4);
    auto* target = MakeHuman(KXGeoPoint2D(200.0f, 300.0f));
    target->mwLifePoints = 0;
    auto* element = Own(new VLSequenceElementInteraction(1, VLcommand(35), archer, target));
    VLOrder* order = Start(*archer, element, 93, target);
    // The target has no life left, so the first frame already answers 4. The three arrows and the
    // action state 4 stay as they were.
    EXPECT_EQ(Run(*archer, order, 1), List{4});
    EXPECT_EQ(archer->GetAmmoAmount(VLaction(1)), 3u);
    EXPECT_EQ(archer->mulActionState, 4u);
}

TEST_F(HumanExecuteTest, ACharacterWithTheHardPunchHits225OnTheHardestDifficulty) {
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f), 4);
    pc->mulActions = 1u << 3;
    mProfile.muwDifficulty = 2;
    auto* victim = MakeHuman(KXGeoPoint2D(110.0f, 100.0f), 12);
    victim->mulCamp = 1;
    auto* element = Own(new VLSequenceElementInteraction(1, VLcommand(86), pc, victim));
    VLOrder* order = Start(*pc, element, 123, victim);
    // The second frame is the effect, and it launches command 42 for the victim instead of
    // changing him directly. His concussion can therefore be read only after the manager has run.
    ASSERT_EQ(Run(*pc, order, 2), (List{1, 0}));
    ASSERT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(victim, VLcommand(42)));
    Manager().Hourglass();
    EXPECT_EQ(victim->muwConcussion, 225u);
}

TEST_F(HumanExecuteTest, StrikeEnergyJoinsTheFatigueOnlyAtTheEnd) {
    SwordRecord().mStrikes[0].muwEnergy = 7;
    auto* striker = MakeHuman();
    striker->InitializeWeapons(0, 0xFFFFFFFF);
    auto* opponent = MakeHuman(KXGeoPoint2D(300.0f, 100.0f));
    auto* element = Own(new VLSequenceElementInteraction(1, VLcommand(59), striker, opponent));
    VLOrder* order = Start(*striker, element, 67, opponent);
    // The effect comes on the second frame, but the energy is not charged there. After four frames
    // the fatigue is still 0, and the fifth, which ends the strike, adds the 7.
    EXPECT_EQ(Run(*striker, order, 4), (List{1, 0, 2, 2}));
    EXPECT_EQ(striker->muwFatigue, 0u) << "cut short";
    EXPECT_EQ(striker->mulActionState, 7u);
    Run(*striker, order, 1);
    EXPECT_EQ(striker->muwFatigue, 7u);
}

TEST_F(HumanExecuteTest, AGuardUnderAParryLeavesAfter30TicksAndUnderAHintEndsIntoTheRiposte) {
    auto* human = MakeHuman();
    auto* parry = Own(new Element(1, VLcommand(52), human));
    VLOrder* order = Start(*human, parry, 77);
    human->muwGuardCountdown = 30;
    // One frame short of the countdown of 30: command 54 is not launched yet. The 30th frame
    // launches it and still answers 2, as the parry's guard does not end itself.
    Run(*human, order, 29);
    EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(54)));
    EXPECT_EQ(Run(*human, order, 1), List{2});
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(54)));
    EXPECT_EQ(human->mulActionState, 10u);
    Clear(*human);

    auto* hinted = MakeHuman();
    VLOrder* guard = Start(*hinted, Own(new Element(1, VLcommand(53), hinted)), 77);
    hinted->muwGuardCountdown = 3;
    // Under command 53 the countdown ends the order instead. The third frame answers 3 and no 54
    // is launched, so the element can go on to its next order.
    EXPECT_EQ(Run(*hinted, guard, 3), (List{2, 2, 3}));
    EXPECT_EQ(hinted->mulActionState, 11u);
    EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(hinted, VLcommand(54)));
}

TEST_F(HumanExecuteTest, ARiposteGuardAgainstAStrikeIn20FramesWithARiposteOf12HoldsFor8Ticks) {
    auto* human = MakeHuman();
    auto* opponent = MakeHuman();
    Pair(*human, *opponent);
    zrtest::ScriptedSprite::Animation slow;
    slow.muwFrames = 30;
    slow.muwEffectFrame = 20;
    zrtest::ScriptedSprite::Of(*opponent).SetAnimation(VLanimation(71), slow);
    VLOrder strike;
    // Puts the strike in motion on the sprite alone. The opponent is not advanced afterwards, so
    // his effect stays 20 frames away while the hint plays.
    zrtest::ScriptedSprite::Of(*opponent).PerformAction(&strike, VLanimation(71), VLframeProgression(0), false);
    zrtest::ScriptedSprite::Animation riposte;
    riposte.muwFrames = 16;
    riposte.muwEffectFrame = 12;
    zrtest::ScriptedSprite::Of(*human).SetAnimation(VLanimation(79), riposte);
    auto* element = Own(new Element(1, VLcommand(53), human));
    VLOrder* hint = Start(*human, element, 320);
    EXPECT_EQ(Run(*human, hint, 5), (List{1, 0, 2, 2, 3}));
    // The hold is the time to the strike's effect less the time the riposte needs: 20 - 12 = 8
    // ticks.
    EXPECT_EQ(human->muwGuardCountdown, 8u);
    // A second order on the same element. It uses the countdown left by the hint, so the hint has
    // to be played first, and its eighth frame answers 3.
    VLOrder* guard = Start(*human, element, 77);
    const List held = Run(*human, guard, 8);
    EXPECT_EQ(held, (List{2, 2, 2, 2, 2, 2, 2, 3}));
    // The two lists point at each other's humans, so they are emptied before the fixture takes the
    // world down.
    human->mlistOpponents.Destroy();
    opponent->mlistOpponents.Destroy();
}

TEST_F(HumanExecuteTest, FightingStepsKeepTheDistanceFlagAndAStepWithoutOpponentQuits) {
    auto* human = MakeHuman();
    auto* opponent = MakeHuman(KXGeoPoint2D(130.0f, 100.0f));
    // With these ranges the fighters, 30 apart and 25 after the step, stay between 20 and 100.
    SwordRecord().muwRange[2] = 20;
    SwordRecord().muwRange[3] = 100;
    human->InitializeWeapons(0, 0xFFFFFFFF);
    opponent->InitializeWeapons(0, 0xFFFFFFFF);
    Pair(*human, *opponent);
    // The same human takes both steps, so the second pass also shows that a step without 0x100
    // clears the flag the first one set.
    for (const auto& [flags, keep] : std::vector<std::pair<uint32_t, bool>>{{0x100, true}, {0, false}}) {
        auto* step = static_cast<VLSequenceElementMovement*>(
            Own(Walk(*human, KXGeoPoint2D(105.0f, 100.0f), flags, 303)));
        VLOrder* order = Start(*human, step, 303);
        order->mptTarget = KXGeoPoint2D(105.0f, 100.0f);
        List answers = Run(*human, order, 3);
        EXPECT_EQ(answers.back(), 3u);
        EXPECT_EQ(human->mbKeepSwordfightDistance, keep) << flags;
        Clear(*human);
    }
    human->mlistOpponents.Destroy();
    opponent->mlistOpponents.Destroy();

    auto* step = Own(Walk(*human, KXGeoPoint2D(90.0f, 100.0f), 0, 303));
    step->mePriority = VLpriority(3);
    VLOrder* order = Start(*human, step, 303);
    // With the opponent lists emptied, the step is given up on its first frame with 4, and command
    // 51 is launched.
    EXPECT_EQ(Run(*human, order, 1), List{4});
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(51)));
}

TEST_F(HumanExecuteTest, UnderANetTheStruggleTurnsByItsDrawAndASoldierShowsItsEmoticonUntilItEnds) {
    // The one draw of the struggle's first tick: 0 turns clockwise, 1 anticlockwise, 2 not at all.
    std::vector<int32_t> turns;
    // Goes on until all three turns have been seen, and through seed 7 at least. It relies on the
    // draws reaching each outcome sooner or later.
    for (uint32_t seed = 1; turns.size() < 3 || seed < 8; ++seed) {
        KXRandom::Seed(seed);
        const uint32_t draw = KXRandom::Draw() % 3;
        // Seeded a second time so that the struggle draws the same number as the prediction above.
        // Nothing between here and Run may draw, or the two would no longer match.
        KXRandom::Seed(seed);
        auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 0);
        VLOrder* order = Start(*soldier, Own(new Element(1, VLcommand(44), soldier)), 133);
        EXPECT_EQ(Run(*soldier, order, 1), List{2});
        // Directions wrap around at 16. From direction 0 one step clockwise gives 1 and one step
        // anticlockwise gives 15.
        const int32_t turn = soldier->mpSprite->musDirection == 1 ? 1 : soldier->mpSprite->musDirection == 15 ? -1 : 0;
        EXPECT_EQ(turn, draw == 0 ? 1 : draw == 1 ? -1 : 0) << seed;
        EXPECT_EQ(soldier->mpSprite->musTargetDirection, soldier->mpSprite->musDirection);
        if (std::find(turns.begin(), turns.end(), turn) == turns.end()) turns.push_back(turn);
        EXPECT_EQ(soldier->mpSprite->mulPosture, 17u);
        EXPECT_EQ(soldier->meEmoticon, 7u);
        // Four frames: the struggle ends into the waiting under the net, as a new order.
        const uint32_t id = order->mulID;
        EXPECT_EQ(Run(*soldier, order, 3), (List{2, 2, 2}));
        EXPECT_EQ(soldier->meEmoticon, 7u);
        EXPECT_EQ(Run(*soldier, order, 1), List{2});
        EXPECT_EQ(order->meAnimation, 324u);
        // The order object is reused for the waiting, and the fresh ID is what tells it from the
        // struggle before.
        EXPECT_NE(order->mulID, id);
        EXPECT_EQ(soldier->meEmoticon, 0u);
        Clear(*soldier);
    }
    // With a turn limited to -1, 0 and 1, three entries mean that each came up at least once.
    EXPECT_EQ(turns.size(), 3u);

    // A civilian shows nothing; an unconscious one stays lying.
    auto* civilian = MakeHuman<zrtest::TestCivilian>();
    // A value set beforehand, so the check below can tell an emoticon left alone from one that was
    // cleared.
    civilian->meEmoticon = VLemoticonType(3);
    civilian->mbUnconscious = true;
    civilian->mpSprite->mulPosture = VLposture(3);
    VLOrder* order = Start(*civilian, Own(new Element(1, VLcommand(44), civilian)), 133);
    // Five frames, as many as took the soldier from the struggle back to waiting. Posture 3 must
    // not turn into the 17 of a struggling human.
    EXPECT_EQ(Run(*civilian, order, 5), (List{2, 2, 2, 2, 2}));
    EXPECT_EQ(civilian->meEmoticon, 3u);
    EXPECT_EQ(civilian->mpSprite->mulPosture, 3u);
}

TEST_F(HumanExecuteTest, ANetTakenBackLeavesTheWorldOnTheNinthTickAfterTheEffectAndComesBackOnce) {
    for (const bool held : {false, true}) {
        auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
        zrtest::ScriptedSprite::Animation taking;
        taking.muwFrames = 16;
        taking.muwEffectFrame = 2;
        // Of the 16 frames the effect comes early, on 2, which leaves enough of the animation for
        // the net to fly back before the taking ends.
        zrtest::ScriptedSprite::Of(*pc).SetAnimation(VLanimation(169), taking);
        auto* net = Make<VLElementNet>();
        actortest::ScriptActorAnimations(*net, 10);
        Place(*net, KXGeoPoint2D(100.0f, 150.0f));
        net->mbActive = true;
        auto* victim = held ? MakeHuman(KXGeoPoint2D(100.0f, 150.0f)) : nullptr;
        if (victim != nullptr) {
            // The victim is set up as caught from both sides: his count and posture say so, and
            // the net lists him. The taking must bring the count back to 0.
            victim->muwNetCount = 1;
            victim->mpSprite->mulPosture = VLposture(17);
            net->mlistVictims.InsertFirst(victim);
        }
        // Handed to the character by the ordinary way and then played with Tick, since the taking
        // runs through whole orders and not a single one started by hand.
        Element* element = Give(new VLSequenceElementInteraction(1, VLcommand(84), pc, net));
        ASSERT_EQ(pc->mpCurrentElement, element) << held;
        // Ticks from the effect on: the net's way back, its removal, then nothing more.
        int32_t effect = -1;
        int32_t gone = -1;
        std::vector<float> ys;
        for (int32_t tick = 0; tick < 30 && pc->mpCurrentElement == element; ++tick) {
            Tick(*pc);
            // The tick of the effect is read from the order's started mark; the later ticks are
            // counted from it, so the length of the approach does not matter.
            if (effect < 0 && pc->mpCurrentOrder != nullptr && pc->mpCurrentOrder->mbStarted) effect = tick;
            // Entry 0 is the position on the tick of the effect, so entry 8 lies eight steps
            // further on, one tick before the net is gone.
            if (effect >= 0 && gone < 0) ys.push_back(net->mpSprite->mpointMap.y);
            if (gone < 0 && !net->mbActive) gone = tick;
        }
        ASSERT_GE(effect, 0) << held;
        EXPECT_EQ(gone - effect, 9) << held;
        // A lying net flies 40 over its 10 frames of 223 a tick, a held one 7 over 226's.
        const float step = held ? 0.7f : 4.0f;
        ASSERT_GE(ys.size(), 9u);
        // Eight steps towards the character: a lying net has reached 150 - 32 = 118, a held one
        // 150 - 5.6 = 144.4.
        EXPECT_NEAR(ys[8], 150.0f - 8.0f * step, 1e-3f) << held;
        EXPECT_EQ(zrtest::ScriptedSprite::Of(*net).GetCurrentAnimation(), held ? 226u : 223u);
        EXPECT_NE(pc->mpCurrentElement, element) << "the taking ended";
        EXPECT_EQ(pc->GetAmmoAmount(VLaction(17)), 1u) << held << ": one net back, once";
        if (victim != nullptr) {
            EXPECT_EQ(victim->muwNetCount, 0u);
        }
    }
}

TEST_F(HumanExecuteTest, AFeintHurtsOnlyATurnedBackInAFightingStateAndOtherwiseTheBladesClash) {
    const struct {
        const char* name;
        uint32_t animation;
        // The feinter faces 4 and the opponent stands before him. Facings 3 to 5 therefore show
        // him the back, 12 looks at him, and 0 is a side.
        uint16_t facing;
        uint32_t state;
        uint32_t strike;  // 0: no damage
    } rows[] = {
        {"60 at a turned back", 60, 4, 7, 12},       {"64 at a turned back", 64, 3, 11, 12},
        {"59 at a turned back", 59, 5, 9, 13},       {"63 at a turned back", 63, 4, 8, 13},
        {"60 at a facing opponent", 60, 12, 7, 0},   {"59 at a side", 59, 0, 7, 0},
        {"60 at a turned back out of the fight", 60, 4, 0, 0}, {"60 at a turned back with a shield", 60, 4, 12, 0},
    };
    for (const auto& row : rows) {
        auto* feinter = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4);
        feinter->InitializeWeapons(0, 0xFFFFFFFF);
        auto* opponent = MakeHuman(KXGeoPoint2D(130.0f, 100.0f), row.facing);
        opponent->mulActionState = VLactionState(row.state);
        Pair(*feinter, *opponent);
        // The sound log runs on over all rows, so a clash is measured as a rise from this count.
        const std::size_t clashes = mSound.Count("PlayStrikeFx");
        auto* element = Own(new VLSequenceElementInteraction(1, VLcommand(55), feinter, opponent));
        VLOrder* order = Start(*feinter, element, row.animation, opponent);
        EXPECT_EQ(Run(*feinter, order, 2), (List{1, 0})) << row.name;
        // Damages from earlier rows may still be waiting. The search goes by victim, and each row
        // makes its own opponent, so it finds this row's or none.
        const VLSequenceElementDamage* damage = LaunchedSwordDamage(opponent);
        // Damage and clash exclude each other: a row has either no damage and one more clash, or a
        // damage and an unchanged count.
        if (row.strike == 0) {
            EXPECT_EQ(damage, nullptr) << row.name;
            EXPECT_EQ(mSound.Count("PlayStrikeFx"), clashes + 1) << row.name;
        } else {
            ASSERT_NE(damage, nullptr) << row.name;
            EXPECT_EQ(damage->meSwordStrike, row.strike) << row.name;
            EXPECT_EQ(damage->mpOrigin, feinter) << row.name;
            EXPECT_EQ(damage->mpSword, feinter->mpSword) << row.name;
            EXPECT_EQ(mSound.Count("PlayStrikeFx"), clashes) << row.name;
        }
        Clear(*feinter);
        feinter->mlistOpponents.Destroy();
        opponent->mlistOpponents.Destroy();
    }

    // Blades clash only between principal opponents of each other.
    auto* feinter = MakeHuman(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* opponent = MakeHuman(KXGeoPoint2D(130.0f, 100.0f), 12);
    auto* third = MakeHuman(KXGeoPoint2D(100.0f, 130.0f));
    feinter->mlistOpponents.InsertLast({opponent, nullptr});
    // The third human is entered first and becomes the opponent's principal. The feinter is in the
    // list but not at its head, so even a feint at a facing opponent makes no clash.
    opponent->mlistOpponents.InsertLast({third, nullptr});
    opponent->mlistOpponents.InsertLast({feinter, nullptr});
    const std::size_t clashes = mSound.Count("PlayStrikeFx");
    VLOrder* order = Start(*feinter, Own(new VLSequenceElementInteraction(1, VLcommand(55), feinter, opponent)), 60,
                           opponent);
    Run(*feinter, order, 2);
    EXPECT_EQ(mSound.Count("PlayStrikeFx"), clashes);
    feinter->mlistOpponents.Destroy();
    opponent->mlistOpponents.Destroy();
}

TEST_F(HumanExecuteTest, DizzinessShowsStarsWarnsTheSoldiersAmongTheOpponentsAndEndsWithTheInjury) {
    auto* dizzy = MakeHuman<zrtest::TestSoldier>();
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f));
    auto* pc = MakeHuman<zrtest::TestPC>(KXGeoPoint2D(70.0f, 100.0f));
    dizzy->mlistOpponents.InsertLast({soldier, nullptr});
    dizzy->mlistOpponents.InsertLast({pc, nullptr});
    VLOrder* order = Start(*dizzy, Own(new Element(1, VLcommand(68), dizzy)), 103);
    // One frame brings the stars, stimulus 56 for the soldier he fights and action state 7. The
    // dizzy soldier himself hears nothing until the end.
    EXPECT_EQ(Run(*dizzy, order, 1), List{1});
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);
    KXGeoPoint3D stars;
    dizzy->ComputeStarsPoint(stars);
    zrtest::CallLog expected;
    // The expected call is recorded in a log of its own and compared as a whole, so every argument
    // of the titbit is checked at once.
    expected.Record("AddTitbit", stars, dizzy->mpSprite->musLayer, VLtitbitKind(2), static_cast<VLElement*>(dizzy),
                    uint16_t{0}, static_cast<VLPCInterface*>(nullptr), false, 0xFFFFFFFFu);
    EXPECT_EQ(mTitbits.mCalls.back(), expected.mCalls.back());
    EXPECT_EQ(StimulusTypes(*soldier), std::vector<uint32_t>{56});
    EXPECT_EQ(dizzy->mulActionState, 7u);
    EXPECT_EQ(Run(*dizzy, order, 3), (List{0, 2, 2}));
    EXPECT_TRUE(dizzy->mvecStimuli.empty());
    // The fifth frame ends the dizziness: 57 goes to the dizzy soldier, while his opponent keeps
    // the single 56 from the beginning.
    EXPECT_EQ(Run(*dizzy, order, 1), List{3});
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 1u) << "the stars come once";
    EXPECT_EQ(StimulusTypes(*soldier), std::vector<uint32_t>{56});
    EXPECT_EQ(StimulusTypes(*dizzy), std::vector<uint32_t>{57});
    dizzy->mlistOpponents.Destroy();

    // A civilian hears nothing at the end.
    auto* civilian = MakeHuman<zrtest::TestCivilian>();
    VLOrder* plain = Start(*civilian, Own(new Element(1, VLcommand(68), civilian)), 103);
    EXPECT_EQ(Run(*civilian, plain, 5), (List{1, 0, 2, 2, 3}));
    EXPECT_TRUE(civilian->mvecStimuli.empty());
}

TEST_F(HumanExecuteTest, AStepWithoutOpponentStopsTheHumansLaterCommandsOnlyFromPriority5) {
    // The two priorities stand on either side of the limit. Step, waiting commands and soldier are
    // otherwise alike.
    for (const uint32_t priority : {5u, 4u}) {
        auto* soldier = MakeHuman<zrtest::TestSoldier>();
        auto* step = Own(Walk(*soldier, KXGeoPoint2D(90.0f, 100.0f), 0, 303));
        step->mePriority = VLpriority(priority);
        // Commands of the soldier still waiting to start: one of priority 7, one of 3.
        auto* strike = new Element(1, VLcommand(60), soldier);
        strike->mePriority = VLpriority(7);
        auto* walk = new Element(1, VLcommand(20), soldier);
        walk->mePriority = VLpriority(3);
        // The manager takes these two elements over, so unlike the step they are not given to Own.
        Manager().LaunchSequenceElement("", 0, strike);
        Manager().LaunchSequenceElement("", 0, walk);
        VLOrder* order = Start(*soldier, step, 303);
        EXPECT_EQ(Run(*soldier, order, 1), List{4}) << priority;
        // At 5 the waiting command 60, of priority 7, is stopped; at 4 it stays. Command 20, of
        // priority 3, stays both times, and 51 is launched both times.
        EXPECT_EQ(Manager().SequenceElementIsAboutToBeLaunched(soldier, VLcommand(60)), priority <= 4) << priority;
        EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(soldier, VLcommand(20))) << priority;
        EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(soldier, VLcommand(51))) << priority;
        EXPECT_EQ(StimulusTypes(*soldier), std::vector<uint32_t>{24}) << priority;
        Clear(*soldier);
        Manager().FridayEveningCleanUp();
    }

    // A step that keeps to the fight (0x200), or of priority 0, goes on without opponent.
    for (const auto& [flags, priority] : std::vector<std::pair<uint32_t, uint32_t>>{{0x200, 6}, {0, 0}}) {
        auto* human = MakeHuman();
        auto* step = Own(Walk(*human, KXGeoPoint2D(90.0f, 100.0f), flags, 303));
        step->mePriority = VLpriority(priority);
        VLOrder* order = Start(*human, step, 303);
        // Answers 1 where the steps above gave 4, and no command 51 is launched.
        EXPECT_EQ(Run(*human, order, 1), List{1}) << flags;
        EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(51))) << flags;
        Clear(*human);
    }
}

TEST_F(HumanExecuteTest, ASoldierOnGuardShowsItsOutlineInColour4) {
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    auto* civilian = MakeHuman<zrtest::TestCivilian>();
    for (VLElementActorHuman* human : {static_cast<VLElementActorHuman*>(soldier), static_cast<VLElementActorHuman*>(civilian)}) {
        // Far more than the two frames played, so the guard is still held when the outline is
        // checked.
        human->muwGuardCountdown = 30;
        VLOrder* order = Start(*human, Own(new Element(1, VLcommand(52), human)), 77);
        EXPECT_EQ(Run(*human, order, 2), (List{2, 2}));
        Clear(*human);
    }
    EXPECT_TRUE(soldier->mbOutlineRequested);
    EXPECT_EQ(soldier->mOutlineColor, 4u);
    EXPECT_EQ(soldier->muwOutlineWidth, 2u);
    // The civilian plays the same guard with the same answers but asks for no outline, and his
    // colour stays 0.
    EXPECT_FALSE(civilian->mbOutlineRequested);
    EXPECT_EQ(civilian->mOutlineColor, 0u);
}

}  // namespace
