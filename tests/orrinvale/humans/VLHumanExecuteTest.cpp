// A human's orders frame by frame: lying unconscious, the fall off a ladder, the shot at a target
// gone, the struggle under a net, the punch; and the sword fight's strikes, guards, riposte and
// fighting steps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

using humantest::HumanTest;
using List = std::vector<uint32_t>;
using Element = VLSequenceElement;

class HumanExecuteTest : public HumanTest {
protected:
    // The order (of that animation, target and element) becomes the human's current one.
    VLOrder* Start(VLElementActorHuman& human, Element* element, uint32_t animation, VLElement* target = nullptr) {
        auto* order = new VLOrder();
        order->meAnimation = VLanimation(animation);
        order->mpElement = target;
        order->mbParam3 = false;
        element->InsertOrderAsLast(order);
        human.mpCurrentElement = element;
        human.mpCurrentOrder = order;
        human.mbNewOrder = true;
        return order;
    }
    Element* Own(Element* element) {
        mvecOwned.emplace_back(element);
        return element;
    }
    // Frames of the order; the answers.
    static List Run(VLElementActorHuman& human, VLOrder* order, int frames) {
        List answers;
        for (int i = 0; i < frames; ++i) {
            answers.push_back(human.Execute(order));
            if (answers.back() == 0) order->mbStarted = true;
            human.mbNewOrder = false;
        }
        return answers;
    }
    void Clear(VLElementActorHuman& human) {
        human.mpCurrentElement = nullptr;
        human.mpCurrentOrder = nullptr;
    }
    // Two fighters, each the other's principal opponent.
    void Pair(VLElementActorHuman& a, VLElementActorHuman& b) {
        a.mlistOpponents.InsertLast({&b, nullptr});
        b.mlistOpponents.InsertLast({&a, nullptr});
    }
    void TearDown() override {
        for (auto& element : mvecOwned) {
            if (VLElementActor* actor = AsActor(element->mpActor)) {
                if (actor->mpCurrentElement == element.get()) Clear(static_cast<VLElementActorHuman&>(*actor));
            }
        }
        HumanTest::TearDown();
    }

    std::vector<std::unique_ptr<Element>> mvecOwned;
};

TEST_F(HumanExecuteTest, FrozenOrWithoutOrderAndTheUnconsciousKeepLying) {
    auto* human = MakeHuman();
    human->mbFrozen = true;
    EXPECT_EQ(human->Execute(nullptr), 2u);
    human->mbFrozen = false;
    EXPECT_EQ(human->Execute(nullptr), 3u);
    for (uint32_t animation : {48u, 108u, 115u}) {
        human->mbUnconscious = true;
        VLOrder* order = Start(*human, Own(new Element(1, VLcommand(161), human)), animation);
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
    order->mv3D.y = human->mpSprite->mvPosition3D.y;
    EXPECT_EQ(Run(*human, order, 2), (List{1, 0}));
    EXPECT_EQ(human->mpSprite->mulPosture, 9u);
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
    none->mv3D = still->mpSprite->mvPosition3D;
    Run(*still, none, 3);
    EXPECT_FALSE(still->mbUnconscious);
    EXPECT_EQ(still->mpSprite->mvPosition3D.x, 100.0f);
}

TEST_F(HumanExecuteTest, UnderANetTheStruggleComesAboutOnceIn31WithRemarksFromNPCsOnly) {
    auto* soldier = MakeHuman<zrtest::TestSoldier>();
    auto* pc = MakeHuman<zrtest::TestPC>();
    for (VLElementActorHuman* human : {static_cast<VLElementActorHuman*>(soldier), static_cast<VLElementActorHuman*>(pc)}) {
        const std::size_t noises = mAI.Count("Noise");
        VLOrder* order = Start(*human, Own(new Element(1, VLcommand(44), human)), 324);
        uint32_t struggles = 0;
        for (int i = 0; i < 3100; ++i) {
            EXPECT_EQ(human->Execute(order), 2u);
            human->mbNewOrder = false;
            if (order->meAnimation == 133) {
                ++struggles;
                order->meAnimation = VLanimation(324);
            }
        }
        EXPECT_GT(struggles, 65u);
        EXPECT_LT(struggles, 140u);
        EXPECT_EQ(human->mpSprite->mulPosture, 17u);
        if (human == soldier) {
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
    Run(*human, order, 29);
    EXPECT_FALSE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(54)));
    EXPECT_EQ(Run(*human, order, 1), List{2});
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(54)));
    EXPECT_EQ(human->mulActionState, 10u);
    Clear(*human);

    auto* hinted = MakeHuman();
    VLOrder* guard = Start(*hinted, Own(new Element(1, VLcommand(53), hinted)), 77);
    hinted->muwGuardCountdown = 3;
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
    zrtest::ScriptedSprite::Of(*opponent).PerformAction(&strike, VLanimation(71), VLframeProgression(0), false);
    zrtest::ScriptedSprite::Animation riposte;
    riposte.muwFrames = 16;
    riposte.muwEffectFrame = 12;
    zrtest::ScriptedSprite::Of(*human).SetAnimation(VLanimation(79), riposte);
    auto* element = Own(new Element(1, VLcommand(53), human));
    VLOrder* hint = Start(*human, element, 320);
    EXPECT_EQ(Run(*human, hint, 5), (List{1, 0, 2, 2, 3}));
    EXPECT_EQ(human->muwGuardCountdown, 8u);
    VLOrder* guard = Start(*human, element, 77);
    const List held = Run(*human, guard, 8);
    EXPECT_EQ(held, (List{2, 2, 2, 2, 2, 2, 2, 3}));
    human->mlistOpponents.Destroy();
    opponent->mlistOpponents.Destroy();
}

TEST_F(HumanExecuteTest, FightingStepsKeepTheDistanceFlagAndAStepWithoutOpponentQuits) {
    auto* human = MakeHuman();
    auto* opponent = MakeHuman(KXGeoPoint2D(130.0f, 100.0f));
    SwordRecord().muwRange[2] = 20;
    SwordRecord().muwRange[3] = 100;
    human->InitializeWeapons(0, 0xFFFFFFFF);
    opponent->InitializeWeapons(0, 0xFFFFFFFF);
    Pair(*human, *opponent);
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
    EXPECT_EQ(Run(*human, order, 1), List{4});
    EXPECT_TRUE(Manager().SequenceElementIsAboutToBeLaunched(human, VLcommand(51)));
}

}  // namespace
