// A playable character's life, coma and death, its damage while carrying or on the shoulders, the
// sword-fight answers, the shield and begging and listening.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/humans/PCActionsFixture.h"

namespace pctest {
namespace {

// The factor between map y and distance on the ground. A distance of 30 along y on the ground is
// 30 / 1.7434468, about 17.2 on the map.
constexpr float kGroundY = 1.7434468f;

class PCLifeTest : public PCActionsTest {
protected:
    // The PC messages the bus carried for the character, as (subtype, parameter).
    std::vector<std::pair<uint32_t, uint32_t>> MessagesFor(VLPCInterface* pc) const {
        // Keeps the order in which the bus received the messages, so comparing with a list checks
        // the order as well as the contents.
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            if (message.meType == VLtypeMessagePC && message.mpPC == pc) {
                found.emplace_back(message.mulSubType, message.mulParameter);
            }
        }
        return found;
    }
    // Writes the engine's list directly and does not go through the player's way of selecting.
    void Select(VLElementActorPC* pc) { Engine().mlistSelectedPCs.InsertLast(pc); }
    // New sequences are looked for at the end of the manager's list, so this has to be called
    // right after the act that starts one. It gives null while the list is empty.
    VLSequence* LastSequence() {
        KXListAutoDelete<VLSequence*>& sequences = Manager().mlistSequences;
        return sequences.GetSize() > 0 ? sequences[sequences.GetSize() - 1] : nullptr;
    }
    // The element is built but not started; the tests call the translation they mean themselves
    // and read the orders it leaves in the element.
    VLSequenceElementDamage* Damage(VLElement* victim, uint32_t command = 38) {
        return Own<VLSequenceElementDamage>(*AsHumanActor(victim), 1, VLcommand(command), victim, nullptr);
    }

    zrtest::RecordingMissionStat mStatistics;
    // Declared after the recorder it points to: members are built in this order and destroyed in
    // reverse, so the recorder exists for as long as it is installed.
    zrtest::Installed<VLMissionStatInterface> mInstalledStatistics{&mStatistics};
};

TEST_F(PCLifeTest, ALethalWoundPutsAVipIntoAComaWhileTheBandHoldsAnAmulet) {
    VLElementActorPC* lady = MakePC(Lady);
    mCampaign.malValues[0] = 1;
    lady->SetLifePoints(40, nullptr, false);

    // The wound takes exactly the 40 points left, which is enough to be lethal. The one amulet is
    // used up, and the life is set to 5 where it would have reached 0.
    lady->GetWounded(40, nullptr);
    EXPECT_TRUE(lady->IsInComa());
    EXPECT_FALSE(lady->IsDead());
    EXPECT_EQ(lady->GetLifePoints(), 5);
    EXPECT_EQ(lady->muwConcussion, 300);
    EXPECT_TRUE(lady->mbUnconscious);
    EXPECT_EQ(lady->mpSprite->mulPosture, 3u);
    EXPECT_EQ(mCampaign.malValues[0], 0);
    EXPECT_EQ(MessagesFor(lady), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 0}, {3, 1}, {3, 2}}));
    EXPECT_EQ(PortraitOf(*lady).Count("Burn"), 1u);

    // A second lethal wound in the coma changes nothing, even with an amulet again.
    mCampaign.malValues[0] = 1;
    // The wound of 200 would be lethal against 5 points. The amulet count stays at 1, so the coma
    // itself protects the character and no second amulet is spent.
    lady->GetWounded(200, nullptr);
    EXPECT_TRUE(lady->IsInComa());
    EXPECT_EQ(lady->GetLifePoints(), 5);
    EXPECT_EQ(mCampaign.malValues[0], 1);
    EXPECT_EQ(MessagesFor(lady).size(), 3u);

    // A wound that is not lethal still lowers the life; every concussion is 300 in the coma.
    lady->GetWounded(3, nullptr);
    // The protection covers lethal wounds alone: 5 - 3 = 2.
    EXPECT_EQ(lady->GetLifePoints(), 2);
    lady->SetConcussionOfTheBrain(10, nullptr, false);
    EXPECT_EQ(lady->muwConcussion, 300);
}

TEST_F(PCLifeTest, ALethalWoundKillsWithoutAmuletOrForOthersThanVips) {
    struct Case {
        Profile meProfile;
        int32_t mlAmulets;
    };
    // Each case fails one of the two conditions: the first is a VIP without an amulet, the other
    // two have amulets but are no VIPs. The amulet count has to stay as it was, since an amulet
    // that cannot help must not be used up.
    for (const Case& c : {Case{Lady, 0}, Case{Peasant, 1}, Case{Archer, 3}}) {
        VLElementActorPC* pc = MakePC(c.meProfile);
        mCampaign.malValues[0] = c.mlAmulets;
        pc->GetWounded(100, nullptr);
        EXPECT_TRUE(pc->IsDead()) << c.meProfile;
        EXPECT_FALSE(pc->IsInComa()) << c.meProfile;
        EXPECT_EQ(mCampaign.malValues[0], c.mlAmulets) << c.meProfile;
        EXPECT_EQ(PCMessages(20, pc), 1u) << c.meProfile;
    }
}

TEST_F(PCLifeTest, ResetComaWakesTheCharacterAtFiftyWhateverItsLife) {
    // One value below 50 and one above it, which shows that the life is set to 50: 5 is raised and
    // 80 is lowered.
    for (const int16_t life : {5, 80}) {
        VLElementActorPC* lady = MakePC(Lady);
        mCampaign.malValues[0] = 1;
        lady->SetLifePoints(life, nullptr, false);
        // The coma is set directly, without a wound. It comes before the concussion, so the 120
        // below is given to a character already in a coma, where any concussion counts as 300.
        lady->mpPCStatus->mbInComa = true;
        lady->SetConcussionOfTheBrain(120, nullptr, false);
        ASSERT_TRUE(lady->mbUnconscious);

        lady->ResetComa();
        EXPECT_FALSE(lady->IsInComa());
        EXPECT_EQ(lady->GetLifePoints(), 50) << life;
        EXPECT_EQ(lady->muwConcussion, 0);
        EXPECT_FALSE(lady->mbUnconscious);
    }
}

TEST_F(PCLifeTest, ASelectedCharacterKnockedOutIsUnselected) {
    VLElementActorPC* archer = MakePC(Archer);
    archer->SetConcussionOfTheBrain(69, nullptr, false);
    Select(archer);
    // The same 69 as before the selection, one short of the limit. It shows that neither being
    // selected nor setting the concussion again sends the message; the 70 that follows does.
    archer->SetConcussionOfTheBrain(69, nullptr, false);
    EXPECT_EQ(PCMessages(18, archer), 0u) << "still conscious";
    archer->SetConcussionOfTheBrain(70, nullptr, false);
    EXPECT_EQ(PCMessages(18, archer), 1u);

    VLElementActorPC* other = MakePC(Peasant);
    // Well over the limit, so the character does fall unconscious, and the missing message is due
    // to its not being selected.
    other->SetConcussionOfTheBrain(100, nullptr, false);
    EXPECT_TRUE(other->mbUnconscious);
    EXPECT_EQ(PCMessages(18, other), 0u) << "not selected";
}

TEST_F(PCLifeTest, DeathTellsTheWorldTheGangTheStatisticsAndThePortrait) {
    struct Case {
        Profile meProfile;
        int32_t mlAmulets;
        bool mbPeasantFree;
        // PC 20 and the gang's removal, the trumpet, a character lost.
        bool mbToldAndRemoved;
        bool mbTrumpet;
        bool mbLost;
    };
    // Static because the campaign keeps a pointer to it after the last case, and the campaign
    // belongs to the fixture, which outlives the test body.
    static VLPCDescription freePeasant;
    // The trumpet sounds in the first row alone: a peasant dies and another peasant is free. The
    // lady in the third row has the same amulets and the same free peasant, yet no trumpet.
    const Case cases[] = {
        {Peasant, 0, true, true, true, true},
        {Peasant, 2, false, true, false, true},
        // A named companion who dies is an outlaw lost as much as a peasant.
        {Lady, 0, true, true, false, true},
        // Kept as the rule stands: a VIP dying while the band holds amulets is not reported.
        {Lady, 1, true, false, false, true},
    };
    for (const Case& c : cases) {
        VLElementActorPC* pc = MakePC(c.meProfile);
        mCampaign.malValues[0] = c.mlAmulets;
        mCampaign.mpRandomPeasant = c.mbPeasantFree ? &freePeasant : nullptr;
        mCampaign.mCalls.clear();
        mStatistics.mCalls.clear();
        // The counter is not reset between the cases, so each compares with the value before its
        // own death. The recorded calls are cleared instead, and the messages need neither, as
        // they are counted for one character and each case makes a new one.
        const uint16_t lost = mStatistics.muwLost;

        // Kills directly and not by a wound, so the lady with an amulet dies here and does not
        // fall into a coma.
        pc->Kill(nullptr);
        EXPECT_EQ(PCMessages(20, pc), c.mbToldAndRemoved ? 1u : 0u) << c.meProfile << c.mlAmulets;
        EXPECT_EQ(mCampaign.Count("RemoveFromGang"), c.mbToldAndRemoved ? 1u : 0u) << c.meProfile << c.mlAmulets;
        EXPECT_EQ(PortraitOf(*pc).Count("EnableTrumpet"), c.mbTrumpet ? 1u : 0u) << c.meProfile << c.mlAmulets;
        EXPECT_EQ(mStatistics.muwLost - lost, c.mbLost ? 1 : 0) << c.meProfile << c.mlAmulets;
        // The last three checks do not depend on the case: every death removes the character from
        // the statistics once, sends three messages of subtype 3 and burns the portrait once.
        EXPECT_EQ(mStatistics.Count("RemoveNewPC"), 1u);
        EXPECT_EQ(PCMessages(3, pc), 3u);
        EXPECT_EQ(PortraitOf(*pc).Count("Burn"), 1u);
    }
}

TEST_F(PCLifeTest, TheCharacterCriesOutAtABigLossAtDeathAndOnWakingUp) {
    mProfile.muwTalkLevel = 9;
    // Runs the act and tells whether it made the character speak the given expression. The chorus
    // timer and the character's list of expressions are cleared first, so that something said
    // earlier cannot keep it silent, and the recorded calls are cleared so that only this act's
    // are searched.
    const auto said = [&](VLElementActorPC* pc, uint16_t expression, auto act) {
        guwChorusTimer = 0;
        pc->mlistHeroesExpressions.Destroy();
        mSound.mCalls.clear();
        act();
        // The comma and space in front make the number match as a whole: looking for 8 finds \",
        // 8, -1, (\" but not the 8 in 18.
        const std::string spoken = ", " + std::to_string(expression) + ", -1, (";
        for (const std::string& call : mSound.mCalls) {
            if (call.rfind("PlayExclamation(", 0) == 0 && call.find(spoken) != std::string::npos) return true;
        }
        return false;
    };
    VLElementActorPC* archer = MakePC(Archer);
    archer->SetLifePoints(50, nullptr, false);
    // From 50 to 29 is a loss of 21 and is cried out; from 50 to 30, a loss of 20, is not.
    EXPECT_TRUE(said(archer, 8, [&] { archer->SetLifePoints(29, nullptr, false); }));
    archer->SetLifePoints(50, nullptr, false);
    EXPECT_FALSE(said(archer, 8, [&] { archer->SetLifePoints(30, nullptr, false); }));
    EXPECT_TRUE(said(archer, 10, [&] { archer->GetWounded(100, nullptr); }));

    // In a coma a life reaching 0 says only the big loss.
    VLElementActorPC* lady = MakePC(Lady);
    lady->SetLifePoints(25, nullptr, false);
    lady->mpPCStatus->mbInComa = true;
    EXPECT_FALSE(said(lady, 10, [&] { lady->SetLifePoints(0, nullptr, false); }));
    // A second lady is needed because the first one is at 0 by now and has nothing left to lose.
    // Going from 25 to 0 is a loss of 25, enough for expression 8.
    VLElementActorPC* other = MakePC(Lady);
    other->SetLifePoints(25, nullptr, false);
    other->mpPCStatus->mbInComa = true;
    EXPECT_TRUE(said(other, 8, [&] { other->SetLifePoints(0, nullptr, false); }));
    VLElementActorPC* sleeper = MakePC(Lady);
    sleeper->mpPCStatus->mbInComa = true;
    EXPECT_TRUE(said(sleeper, 19, [&] { sleeper->ResetComa(); }));
}

TEST_F(PCLifeTest, OnlyANewLevelAddsToTheScore) {
    VLElementActorPC* archer = MakePC(Archer);
    mCampaign.malValues[2] = 0;
    archer->AddExperience(VLHumanStatus::Fighting, 99);
    EXPECT_EQ(mCampaign.malValues[2], 0);
    // 99 + 1 reaches the first level at 100, and the score rises by 100 with it, not by the single
    // point added.
    archer->AddExperience(VLHumanStatus::Fighting, 1);
    EXPECT_EQ(mCampaign.malValues[2], 100);
    // The 250 points come in one call and add 100 to the score, the same as the single level
    // above.
    archer->AddExperience(VLHumanStatus::Shooting, 250);
    EXPECT_EQ(mCampaign.malValues[2], 200);
}

TEST_F(PCLifeTest, DamageToTheCharacterBelowMakesTheCompanionRollOff) {
    VLElementActorPC* below = MakePC(Peasant);
    VLElementActorPC* above = MakePC(Archer);
    below->mpSprite->mulPosture = VLposture(15);
    above->mpSprite->mulPosture = VLposture(16);
    below->mpCarriedBody = above;
    above->mpCarrier = below;

    // The hit is on the lower one, but two things follow: its own element gets order 44, and an
    // element with command 45 is queued for the one on its shoulders.
    VLSequenceElementDamage* damage = Damage(below);
    below->TranslateDamage(damage);
    EXPECT_EQ(Animations(damage), std::vector<uint32_t>{44});
    EXPECT_FALSE(damage->mlistOrders[0]->mbParam3);
    EXPECT_EQ(Waiting(), (std::vector<std::pair<uint32_t, VLElement*>>{{45, above}}));

    // The one on the shoulders hit falls to the one below, the pair undone both ways.
    Manager().mlistToGo.Destroy();
    // A position that can be recognised, as the order of the falling character has to carry
    // exactly this point as its target.
    below->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 100.0f, 0.0f);
    VLSequenceElementDamage* hit = Damage(above, 35);
    above->TranslateArrowDamage(hit);
    ASSERT_EQ(Animations(hit), std::vector<uint32_t>{301});
    const KXGeoVector3D& fallTo = hit->mlistOrders[0]->mv3D;
    EXPECT_TRUE(fallTo.x == 100.0f && fallTo.y == 100.0f && fallTo.z == 0.0f);
    EXPECT_EQ(hit->mePriority, 0u);
    EXPECT_EQ(above->mpCarrier, nullptr);
    EXPECT_EQ(below->mpCarriedBody, nullptr);
    // The roles are swapped compared with the first half: the one hit is the upper one, and the 45
    // goes to the one below.
    EXPECT_EQ(Waiting(), (std::vector<std::pair<uint32_t, VLElement*>>{{45, below}}));

    // A character standing plainly takes the human's reaction.
    VLSequenceElementDamage* plain = Damage(above);
    above->mpSprite->mulPosture = VLposture(1);
    above->TranslateDamage(plain);
    EXPECT_EQ(Animations(plain), std::vector<uint32_t>{44}) << "the human's hit";
    // The one element still waiting is the 45 from before, so a plain hit queues nothing for
    // anyone else.
    EXPECT_EQ(Waiting().size(), 1u);
}

TEST_F(PCLifeTest, DamageToACarrierDropsTheBodyFirst) {
    VLElementActorPC* pc = Character();
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 12);
    VLSequenceElementInteraction* take = Interaction(*pc, 101, body);
    // The body is picked up by playing the real interaction, so both sides of the carrying and
    // both postures are as they are in play.
    ASSERT_EQ(Play(*pc, take, Order(take, 185, body)), 3u);
    ASSERT_EQ(pc->mpSprite->mulPosture, 11u);

    VLSequenceElementDamage* damage = Damage(pc);
    // The translation alone puts the body down, without a frame being run, so the links are
    // already gone when the hit's own order is added.
    pc->TranslateDamage(damage);
    EXPECT_EQ(pc->mpCarriedBody, nullptr);
    EXPECT_EQ(body->GetCarrier(), nullptr);
    EXPECT_EQ(body->mpSprite->mulPosture, 13u);
    // Directions go from 0 to 15 and the mask wraps them: a carrier facing 8 leaves the body at (8
    // + 12) & 15 = 4.
    EXPECT_EQ(body->mpSprite->musDirection, (pc->mpSprite->musDirection + 12) & 15) << "turned three quarters";
    EXPECT_EQ(Animations(damage), std::vector<uint32_t>{44}) << "then the hit of a character standing";
}

TEST_F(PCLifeTest, EngagingInASwordFightDropsTheShieldLink) {
    VLElementActorPC* bearer = Character(KXGeoPoint2D(100.0f, 100.0f));
    VLElementActorPC* covered = Character(KXGeoPoint2D(120.0f, 100.0f));
    bearer->SetShieldProtected(covered);
    bearer->mvDangerPoint = KXGeoVector3D(300.0f, 100.0f, 0.0f);
    ASSERT_EQ(covered->mpShieldProtector, bearer);
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0.0f, 1u);
    // Entering the fight has to clear both ends of the link and the danger point with it. A danger
    // point of zero counts as none, so a stale one would still steer the way the bearer turns.
    bearer->EnterSwordFight(soldier, false, nullptr);
    EXPECT_EQ(bearer->mpShieldProtected, nullptr);
    EXPECT_EQ(covered->mpShieldProtector, nullptr);
    EXPECT_EQ(bearer->mvDangerPoint.x, 0.0f);
}

TEST_F(PCLifeTest, AnUnselectedFighterAnswersAComingStrikeWithItsOwnChoice) {
    VLSectorMotionArea ground;
    VLElementActorPC* pc = MakePC(Archer);
    // Gives the archer's profile a fighting level, which has to be there before the choices below
    // are drawn.
    ProfileAt(Archer)->muwFightingLevel = 60;
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0.0f, 1u);
    pc->mpSprite->musDirection = 4;
    soldier->InitializeWeapons(0, 0xFFFFFFFF);
    pc->mpSprite->mpSector = &ground;
    soldier->mpSprite->mpSector = &ground;
    soldier->AddOpponent(pc, nullptr);
    pc->AddOpponent(soldier, nullptr);
    SwordRecord().mStrikes[0].muwCutting = 10;
    SwordRecord().mStrikes[0].muwMaxDistance = 50;

    // On the same draws the warned fighter does what its own choice says: a parry (52), a strike
    // at its principal opponent, or nothing.
    bool parried = false;
    bool struck = false;
    uint32_t strikeSeed = 0;
    // Sixty seeds are tried so that a parry and a strike both come up; the checks after the loop
    // make sure that they did.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Both calls start from the same seed and so draw the same numbers, which makes the first
        // one's answer the expected result for the second. The strike penalties are wiped after
        // each call, since they would otherwise weigh on the next choice.
        KXRandom::Seed(seed);
        const VLcommand expected = pc->ProposeGoodSwordStrike(true);
        std::fill(std::begin(pc->marrayuwStrikePenalty), std::end(pc->marrayuwStrikePenalty), 0);
        KXRandom::Seed(seed);
        pc->WarnForStrike(soldier);
        std::fill(std::begin(pc->marrayuwStrikePenalty), std::end(pc->marrayuwStrikePenalty), 0);
        if (expected == 0) {
            EXPECT_TRUE(Waiting().empty()) << seed;
            continue;
        }
        ASSERT_EQ(Waiting(), (std::vector<std::pair<uint32_t, VLElement*>>{{expected, pc}})) << seed;
        // A strike is queued as an interaction because it needs a target, and a parry is not, so
        // the cast gives null for 52.
        auto* strike = dynamic_cast<VLSequenceElementInteraction*>(Manager().mlistToGo[0]);
        if (expected == 52) {
            EXPECT_EQ(strike, nullptr);
            parried = true;
        } else {
            ASSERT_NE(strike, nullptr);
            EXPECT_EQ(strike->mpTarget, soldier);
            struck = true;
            // Kept for the checks after the loop: with this seed the fighter is known to strike,
            // so its silence there comes from its state and not from the draw.
            strikeSeed = seed;
        }
        Manager().mlistToGo.Destroy();
    }
    EXPECT_TRUE(parried);
    ASSERT_TRUE(struck);

    // Striking already, or selected by the player: nothing.
    VLSequenceElement striking(1, VLcommand(63), pc);
    // The element lives on the stack, so the pointer to it is taken back before the next check.
    pc->mpCurrentElement = &striking;
    KXRandom::Seed(strikeSeed);
    pc->WarnForStrike(soldier);
    pc->mpCurrentElement = nullptr;
    Select(pc);
    KXRandom::Seed(strikeSeed);
    pc->WarnForStrike(soldier);
    // One check covers both calls, as neither may leave anything in the queue.
    EXPECT_TRUE(Waiting().empty());
}

TEST_F(PCLifeTest, SentBeforeADoorTheCharacterWaitsRunsTurnsAndEngages) {
    VLSectorMotionArea ground;
    VLElementActorPC* archer = MakePC(Archer);
    archer->mpSprite->mpSector = &ground;
    auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(300.0f, 100.0f));
    VLposition where;
    where.mfX = 200.0f;
    where.mfY = 120.0f;
    where.mpSector = &ground;
    where.muwLayer = 0;

    // The 6 and the 25 end up in different steps: 25 is read back from the first one, the wait,
    // and 6 from the third, the turn.
    archer->SendBeforeDoorToFight(where, 6, 25, soldier);
    VLSequence* sequence = LastSequence();
    ASSERT_NE(sequence, nullptr);
    const KXListAutoDelete<VLSequenceElement*>& elements = sequence->mlistElements;
    ASSERT_EQ(elements.GetSize(), 4);
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    for (int32_t i = 0; i < elements.GetSize(); ++i) steps.emplace_back(elements[i]->muwLevel, elements[i]->meCommand);
    // Each step has a level of its own, from 1 to 4, so they follow one another and do not run
    // together.
    EXPECT_EQ(steps, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 160}, {2, 20}, {3, 26}, {4, 50}}));
    // The cast is not checked, so it may be used for the steps 0, 2 and 3 alone; step 1 is a
    // movement element and is cast separately.
    const auto generic = [&](int32_t i) { return static_cast<VLSequenceElementGeneric*>(elements[i]); };
    EXPECT_EQ(generic(0)->GetPropertyAsInteger(VLfield(2)), 25);
    EXPECT_EQ(static_cast<VLSequenceElementMovement*>(elements[1])->meAnimation, 10u);
    EXPECT_EQ(generic(2)->GetPropertyAsInteger(VLfield(0)), 6);
    EXPECT_EQ(generic(3)->GetPropertyAsPointerToElement(VLfield(33)), soldier);
    EXPECT_FALSE(generic(3)->GetPropertyAsBoolean(VLfield(34)));

    // A VIP opponent is engaged by the hero only.
    soldier->mbVIP = true;
    archer->SendBeforeDoorToFight(where, 6, 25, soldier);
    // The archer still waits, runs and turns, and only the engaging step is left out.
    EXPECT_EQ(LastSequence()->mlistElements.GetSize(), 3);
    VLElementActorPC* hero = MakePC(ForestHero);
    hero->mpSprite->mpSector = &ground;
    hero->SendBeforeDoorToFight(where, 6, 25, soldier);
    EXPECT_EQ(LastSequence()->mlistElements.GetSize(), 4);
}

TEST_F(PCLifeTest, TwoOpponentsCloseAheadOnBothSidesBlockTheWay) {
    VLElementActorPC* pc = MakePC(Archer, KXGeoPoint2D(110.0f, 100.0f));
    // This point lies 10 behind the character, which stands at x 110, so ahead is towards larger
    // x. Distances ahead are counted from the character: 130 is 20 ahead.
    pc->mpSprite->mpointAuxiliaryB = KXGeoPoint2D(100.0f, 100.0f);
    auto* left = MakeHuman<zrtest::TestSoldier>();
    auto* right = MakeHuman<zrtest::TestSoldier>();
    const auto standAside = [&](float side) {
        // 20 ahead, `side` to either side on the ground (the map's y is shorter).
        left->mpSprite->mpointMap = KXGeoPoint2D(130.0f, 100.0f + side / kGroundY);
        right->mpSprite->mpointMap = KXGeoPoint2D(130.0f, 100.0f - side / kGroundY);
    };
    pc->AddOpponent(left, nullptr);
    standAside(30.0f);
    EXPECT_FALSE(pc->EnemiesAreBlockingMyMovement()) << "one opponent never blocks";
    pc->AddOpponent(right, nullptr);
    // The two stand 30 to either side, so the gap between them is 60 and too narrow. At 40 to
    // either side it is 80, which leaves room.
    EXPECT_TRUE(pc->EnemiesAreBlockingMyMovement()) << "60 < 70";
    standAside(40.0f);
    EXPECT_FALSE(pc->EnemiesAreBlockingMyMovement()) << "80";
    // Out of the band ahead (5 to 30) they are not in the way.
    standAside(30.0f);
    // With the gap back at 60 only the distance ahead matters: 141 is 31 ahead and out of the
    // band, 140 is exactly 30 and still in it.
    left->mpSprite->mpointMap.x = right->mpSprite->mpointMap.x = 141.0f;
    EXPECT_FALSE(pc->EnemiesAreBlockingMyMovement());
    left->mpSprite->mpointMap.x = right->mpSprite->mpointMap.x = 140.0f;
    EXPECT_TRUE(pc->EnemiesAreBlockingMyMovement());
}

TEST_F(PCLifeTest, TheBigShieldIsTallerWiderAndStandsLower) {
    AddProfile("Shieldman", "Big Shield", {7, 0, 0}, {0, 0, 0});
    // The profile just added is the one at index 5.
    VLElementActorPC* big = MakePC(5);
    VLElementActorPC* plain = MakePC(Archer);
    for (VLElementActorPC* pc : {big, plain}) {
        pc->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 100.0f, 10.0f);
        // Both face the same way at the same height, so any difference between the boxes comes
        // from the shield.
        pc->mpSprite->musDirection = 0;
        pc->UpdateShield();
    }
    const KXGeoBoundingBox3D& b = big->mShieldObstacle.mbox3D;
    const KXGeoBoundingBox3D& p = plain->mShieldObstacle.mbox3D;
    // Measured from the feet at 10, the big shield reaches from 10 to 60 and the plain one from 20
    // to 60: the top is the same and the lower edge makes the difference.
    EXPECT_FLOAT_EQ(b.zmin, 20.0f);
    EXPECT_FLOAT_EQ(b.zmax, 70.0f);
    EXPECT_FLOAT_EQ(p.zmin, 30.0f);
    EXPECT_FLOAT_EQ(p.zmax, 70.0f);
    EXPECT_GT((b.xmax - b.xmin) * (b.ymax - b.ymin), (p.xmax - p.xmin) * (p.ymax - p.ymin)) << "wider";
}

TEST_F(PCLifeTest, TheBlockFacesWhereThePointLiesFromTheDanger) {
    VLElementActorPC* pc = MakePC(Archer);
    pc->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 100.0f, 0.0f);
    pc->mvDangerPoint = KXGeoVector3D(200.0f, 100.0f, 0.0f);
    // The danger lies towards larger x, so a point that way gives 174 and one the opposite way
    // 175, with 176 and 177 for the two sides. The last two points try the border between ahead
    // and aside: 50 ahead with 40 aside is still 174, with 60 aside it is 176.
    const std::pair<KXGeoPoint2D, uint32_t> cases[] = {
        {KXGeoPoint2D(150.0f, 100.0f), 174}, {KXGeoPoint2D(100.0f, 150.0f), 176},
        {KXGeoPoint2D(50.0f, 100.0f), 175},  {KXGeoPoint2D(100.0f, 50.0f), 177},
        {KXGeoPoint2D(150.0f, 140.0f), 174}, {KXGeoPoint2D(150.0f, 160.0f), 176},
    };
    for (const auto& [point, block] : cases) {
        EXPECT_EQ(pc->FaceDangerPoint(point), block) << point.x << " " << point.y;
    }
    // The character faces the danger whatever point was asked for; the point decides the block and
    // not the direction.
    EXPECT_EQ(pc->mpSprite->musTargetDirection, KXGeoVector2D(1.0f, 0.0f).GetSector0to15(MapYScale));

    // Without a danger point the character turns away from the companion it covers.
    VLElementActorPC* covered = MakePC(Peasant);
    covered->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 50.0f, 0.0f);
    // All zeros stands for having no danger point.
    pc->mvDangerPoint = KXGeoVector3D(0.0f, 0.0f, 0.0f);
    pc->mpShieldProtected = covered;
    // The covered companion is at y 50 and the character at y 100, so away from it is (0, 50),
    // towards larger y. The point at y 150 is straight ahead and gives 174, while the same point
    // gave 176 when the danger was to the side.
    EXPECT_EQ(pc->FaceDangerPoint(KXGeoPoint2D(100.0f, 150.0f)), 174u);
    EXPECT_EQ(pc->mpSprite->musTargetDirection, KXGeoVector2D(0.0f, 50.0f).GetSector0to15(MapYScale));
}

TEST_F(PCLifeTest, TheFirstWillingGiverGivesTheBeggarMoney) {
    VLElementActorPC* beggar = MakePC(Peasant);
    // Made before the two givers and left without the flag, so the search has to pass it and go
    // on; it then stops at the first giver and leaves the second alone.
    auto* miser = MakeHuman<zrtest::TestCivilian>();
    auto* first = MakeHuman<zrtest::TestCivilian>();
    auto* second = MakeHuman<zrtest::TestCivilian>();
    first->mbGivesMoney = true;
    second->mbGivesMoney = true;
    beggar->BidForMoney();
    EXPECT_TRUE(miser->mvecGivenTo.empty());
    EXPECT_EQ(first->mvecGivenTo, std::vector<VLElementActorHuman*>{beggar});
    EXPECT_TRUE(second->mvecGivenTo.empty());
}

TEST_F(PCLifeTest, ABeggarMarksTheCoinsWithinAHundredOnEitherAxis) {
    VLElementActorPC* beggar = MakePC(Peasant, KXGeoPoint2D(500.0f, 500.0f));
    const auto object = [&](uint32_t type, const KXGeoPoint2D& at) {
        auto* made = MakeActor<objecttest::TestObject>(at);
        made->mObjectType = VLobjectType(type);
        return made;
    };
    // 100 away on both axes, which is about 141 in a straight line and still marked, so the range
    // is a square with its border included. The next coin is 101 away on one axis and is left out.
    auto* corner = object(8, KXGeoPoint2D(600.0f, 400.0f));
    auto* far = object(8, KXGeoPoint2D(601.0f, 500.0f));
    // Only 10 away, so its type, 7 and not 8, is what leaves it unmarked.
    auto* purse = object(7, KXGeoPoint2D(510.0f, 500.0f));
    beggar->SetBeggarFlagsOfNearCoinsOnGround(true);
    EXPECT_TRUE(corner->mbBeggarFlag);
    EXPECT_FALSE(far->mbBeggarFlag);
    EXPECT_FALSE(purse->mbBeggarFlag);
    beggar->SetBeggarFlagsOfNearCoinsOnGround(false);
    EXPECT_FALSE(corner->mbBeggarFlag);
}

TEST_F(PCLifeTest, AListenerHearsWithinSevenHundredFifty) {
    VLElementActorPC* listener = MakePC(Archer);
    listener->mpSprite->mvPosition3D = KXGeoVector3D(0.0f, 0.0f, 0.0f);
    auto* other = MakeHuman<zrtest::TestSoldier>();
    // The limit itself is out of hearing. Along y the map distance is stretched to the ground's:
    // 430 * 1.7434468 is about 749.7 and is heard, 431 gives about 751.4 and is not. Height counts
    // unstretched, and below is the same as above.
    const std::pair<KXGeoVector3D, bool> cases[] = {
        {KXGeoVector3D(749.0f, 0.0f, 0.0f), true},
        {KXGeoVector3D(750.0f, 0.0f, 0.0f), false},
        {KXGeoVector3D(0.0f, 430.0f, 0.0f), true},
        {KXGeoVector3D(0.0f, 431.0f, 0.0f), false},
        {KXGeoVector3D(0.0f, 0.0f, -749.0f), true},
    };
    for (const auto& [at, heard] : cases) {
        other->mpSprite->mvPosition3D = at;
        EXPECT_EQ(listener->ListenTo(other), heard) << at.x << " " << at.y << " " << at.z;
    }
}

}  // namespace
}  // namespace pctest
