// Sword strikes and their choice: the animations of the strikes, who a strike would touch by its
// kind, the attack roll, the strikes a fighter proposes (friends, several victims, timing against
// the opponent's blow) and the decision of a tick in the guard stance.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/HumanFixture.h"
#include "tests/orrinvale/levelmap/GeometryFixture.h"
#include "tests/support/DesignTables.h"
#include "zozorev/core/KXRandom.h"

namespace {

using Humans = std::vector<VLElementActorHuman*>;

// Runs the swordfighting methods of VLElementActorHuman against a weapon record the tests write
// themselves. A test places fighters, sets a few fields through Strike(), then compares the
// predicted victims, the proposed command or the last command waiting in the sequence manager. The
// fighters read one shared record, so a change made after they were created still counts for them.
// StrikeExecutionTest builds on this fixture and plays strikes tick by tick, reading the blows
// from the same waiting list.
class SwordStrikesTest : public humantest::HumanTest {
protected:
    // The base fixture has to be set up first, because the weapon record changed here belongs to
    // it.
    void SetUp() override {
        HumanTest::SetUp();
        SwordRecord().muwRange[2] = 40;
        SwordRecord().muwRange[3] = 100;
        // A common reach of 50 puts fighters standing 30 away in range without further setup,
        // while those at 55 or 70 stay out. A test that needs a lower bound sets muwMinDistance
        // itself.
        for (auto& strike : SwordRecord().mStrikes) strike.muwMaxDistance = 50;
    }
    // Facings count sixteen sectors round the circle: 0 looks along -y, 4 along +x, 8 along +y and
    // 12 along -x. The camp defaults to 0, so two fighters made with the defaults are friends;
    // tests in which friendship matters pass the camp.
    template <typename T = zrtest::TestCivilian>
    T* Fighter(const KXGeoPoint2D& point, uint16_t facing = 4, uint32_t camp = 0) {
        T* human = MakeHuman<T>(point, facing);
        human->InitializeWeapons(0, 0xFFFFFFFF);
        // The sprite keeps a plain pointer to the fixture's sector, which is shared by the
        // fighters of a test.
        human->mpSprite->mpSector = &mGround;
        human->mulCamp = camp;
        return human;
    }
    // The fight is entered on both sides, since AddOpponent is called on one human about the
    // other. When a fighter is paired twice, the order of the calls matters: the weakness test
    // relies on the later partner being the principal opponent.
    static void Pair(VLElementActorHuman* a, VLElementActorHuman* b) {
        b->AddOpponent(a, nullptr);
        a->AddOpponent(b, nullptr);
    }
    // Copies the game's list into a vector so that a whole result can be compared at once. The
    // order is kept and therefore tested too: in the expected lists, the fighter made last comes
    // first.
    static Humans Predicted(VLElementActorHuman* striker, uint32_t strike, bool anticipate = false) {
        KXList<VLElementActorHuman*> list;
        striker->GetPossibleVictimsOfSwordStrike(list, VLswordStrike(strike), anticipate);
        Humans humans;
        for (int32_t i = 0; i < list.GetSize(); ++i) humans.push_back(list[i]);
        return humans;
    }
    VLHtHWeaponProfile::Strike& Strike(uint32_t s) { return SwordRecord().mStrikes[s]; }
    // Looks at the tail of the waiting list without removing it, and gives 0 when the list is
    // empty. Commands pile up during a test, so a step that launches nothing would show the
    // previous command again.
    uint32_t LastCommand() {
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        return waiting.GetSize() > 0 ? uint32_t{waiting[waiting.GetSize() - 1]->meCommand} : 0u;
    }

    VLSectorMotionArea mGround;
};

TEST_F(SwordStrikesTest, AnimationsMapToStrikes) {
    const std::vector<std::pair<uint32_t, uint32_t>> table = {{66, 11}, {67, 0}, {68, 1}, {69, 4}, {70, 3},
                                                               {71, 8},  {72, 7}, {73, 6}, {74, 5}, {75, 2}, {76, 11}};
    for (const auto& [animation, strike] : table) {
        EXPECT_EQ(VLElementActorHuman::GetSwordStrikeFromAnimation(VLanimation(animation)), strike) << animation;
        // Animations 66 and 76 both lead to 11, so 11 has no single animation to go back to and
        // the reverse lookup is checked for the other strikes only.
        if (strike != 11) {
            EXPECT_EQ(VLElementActorHuman::GetAnimationFromSwordStrike(VLswordStrike(strike)), animation);
        }
    }
}

TEST_F(SwordStrikesTest, EachKindPredictsItsOwnVictims) {
    // Facing 4 looks along +x.
    auto* striker = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    // Front, side and behind all stand 30 away, so the angle alone tells them apart; the last one
    // stands 70 away and fails on distance.
    auto* front = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* side = Fighter(KXGeoPoint2D(100.0f, 130.0f));
    auto* behind = Fighter(KXGeoPoint2D(70.0f, 100.0f));
    auto* far = Fighter(KXGeoPoint2D(170.0f, 100.0f));
    // Only the one in front is made an opponent. The straight strike needs that, while the sweep
    // and the circle also find humans nobody is paired with.
    Pair(striker, front);

    Strike(0).mKind = 0;
    EXPECT_EQ(Predicted(striker, 0), Humans{front}) << "straight: the principal opponent only";
    // The opponent is 30 away, so a minimum of 31 shuts him out by one.
    Strike(0).muwMinDistance = 31;
    EXPECT_TRUE(Predicted(striker, 0).empty()) << "closer than the minimal distance";

    // A lateral sweep of 45 degrees each side of the facing, left to right.
    Strike(1).mKind = 1;
    Strike(1).mDirection = 0;
    Strike(1).muwInitialAngle = 45;
    Strike(1).muwFinalAngle = 45;
    EXPECT_EQ(Predicted(striker, 1), Humans{front});
    // The side fighter stands 90 degrees to the right of the facing: outside a final angle of 45,
    // inside one of 100. The one behind, at 180, stays out in both cases.
    Strike(1).muwFinalAngle = 100;
    EXPECT_EQ(Predicted(striker, 1), (Humans{side, front})) << "the arc reaches round to +y";
    Strike(1).mDirection = 2;
    EXPECT_TRUE(Predicted(striker, 1).empty()) << "no direction, no arc";

    Strike(2).mKind = 2;
    Strike(2).muwRepulsion = 20;
    EXPECT_EQ(Predicted(striker, 2), Humans{front});
    // The prediction follows the map point, so moving that alone changes the result. The strikes
    // played out further down are tested by moving mvPosition3D instead.
    front->mpSprite->mpointMap.y = 111.0f;
    EXPECT_TRUE(Predicted(striker, 2).empty()) << "11 across, half the repulsion is 10";
    front->mpSprite->mpointMap.y = 100.0f;

    Strike(4).mKind = 4;
    EXPECT_EQ(Predicted(striker, 4), (Humans{behind, side, front})) << "a full circle: all within 50";
    // At 55 he misses the reach of 50 by 5. The lead of 10 or more that a walking human gets with
    // anticipation covers this gap, which is why the same scene gives three victims without it and
    // four with it.
    far->mpSprite->mpointMap.x = 155.0f;
    Strike(4).muwRotationAngle = 45;
    VLOrder walking;
    walking.meAnimation = VLanimation(303);
    far->mpCurrentOrder = &walking;
    EXPECT_EQ(Predicted(striker, 4).size(), 3u) << "55 away";
    EXPECT_EQ(Predicted(striker, 4, true).size(), 4u) << "a walking human is led by 10 at least";
    // The order is local to this test, so the human must not keep pointing at it.
    far->mpCurrentOrder = nullptr;

    // Out of action: not a victim (the straight thrust asks nothing but the distance).
    side->mbUnconscious = true;
    behind->muwNetCount = 1;
    EXPECT_EQ(Predicted(striker, 4), Humans{front});
}

// Every lateral strike of the demo's weapons sweeps the striker's front: an opponent straight ahead
// within the strike's distances is on its arc, one behind him is not.
TEST_F(SwordStrikesTest, EveryLateralStrikeOfTheDemosWeaponsHitsTheOpponentInFront) {
    designtables::Tables tables;
    zrtest::ReadDemoTables(tables);
    auto* striker = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* front = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* behind = Fighter(KXGeoPoint2D(70.0f, 100.0f));
    Pair(striker, front);
    uint32_t lateral = 0;
    for (size_t w = 0; w < tables.mvecWeapons.size(); ++w) {
        // The assignment overwrites the shared record in place, so the fighters created above
        // fight with each weapon in turn. The reach of 50 from SetUp is replaced along with the
        // rest.
        SwordRecord() = *tables.mvecWeapons[w];
        for (uint32_t s = 0; s < VLHtHWeaponProfile::StrikeCount; ++s) {
            const VLHtHWeaponProfile::Strike& strike = Strike(s);
            if (strike.mKind != 1) continue;
            SCOPED_TRACE(testing::Message() << "weapon " << w + 1 << ", strike " << s);
            // Halfway between both limits lies within them whatever the weapon: 15 and 50 give
            // 32.5. The human behind is put at the same distance, so only the arc can leave him
            // out.
            const float reach = (strike.muwMinDistance + strike.muwMaxDistance) / 2.0f;
            front->mpSprite->mpointMap.x = 100.0f + reach;
            behind->mpSprite->mpointMap.x = 100.0f - reach;
            EXPECT_EQ(Predicted(striker, s), Humans{front});
            ++lateral;
        }
    }
    // Without this the test would also pass if the tables held no lateral strike and the loop
    // checked nothing.
    EXPECT_GE(lateral, 4u);
}

// The same pair is asked four times with one thing changed in between. A VIP soldier is refused to
// an ordinary character and allowed once mbOrrin is set; even then a fighter is not his own
// victim, and an inactive human is none either.
TEST_F(SwordStrikesTest, AVIPSoldierIsNoVictimOfACharacterOtherThanTheHero) {
    auto* pc = Fighter<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* vip = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f));
    vip->mbVIP = true;
    EXPECT_FALSE(pc->IsPossibleSwordStrikeVictim(vip));
    pc->mbOrrin = true;
    EXPECT_TRUE(pc->IsPossibleSwordStrikeVictim(vip));
    EXPECT_FALSE(pc->IsPossibleSwordStrikeVictim(pc));
    vip->mbActive = false;
    EXPECT_FALSE(pc->IsPossibleSwordStrikeVictim(vip));
}

TEST_F(SwordStrikesTest, TheAttackRollFollowsTheFightingAbility) {
    auto* striker = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    // The victim belongs to another camp, otherwise he would count as a friend and hold the strike
    // back.
    auto* victim = Fighter(KXGeoPoint2D(130.0f, 100.0f), 12, 1);
    Pair(striker, victim);
    // Strike 0 is given damage to do, so the proposal is either its command, 59, or 0 for no
    // attack.
    Strike(0).muwCutting = 10;
    for (const uint16_t ability : {30, 80}) {
        striker->muwFightingAbility = ability;
        int32_t attacks = 0;
        for (uint32_t seed = 1; seed <= 100; ++seed) {
            // Looks at the first draw of this seed, then seeds again so that the proposal draws
            // the same number. This holds as long as the attack roll is the first thing
            // ProposeGoodSwordStrike draws.
            KXRandom::Seed(seed);
            const int32_t roll = KXRandom::Draw() % 100;
            KXRandom::Seed(seed);
            const VLcommand command = striker->ProposeGoodSwordStrike(false);
            // An ability below 50 counts as 50. A roll of 60 means no attack at ability 30 but an
            // attack at 80; a roll of 49 attacks at both.
            const bool expected = ability < 50 ? roll <= 49 : roll < ability;
            ASSERT_EQ(command, expected ? 59u : 0u) << ability << " " << roll;
            attacks += expected ? 1 : 0;
            // A proposal can leave a penalty on its strike. Clearing them makes each seed start
            // from the same state, so the result depends on the roll alone.
            std::fill(std::begin(striker->marrayuwStrikePenalty), std::end(striker->marrayuwStrikePenalty), 0);
        }
        // Makes sure that attacks did occur at this ability, so the comparison was not merely one
        // of zeros.
        EXPECT_GT(attacks, 0);
    }
}

TEST_F(SwordStrikesTest, FriendsSingleVictimsAndTheOpponentsBlowLimitTheStrikes) {
    auto* striker = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 100.0f), 4, 1);
    auto* victim = Fighter(KXGeoPoint2D(130.0f, 100.0f), 12, 0);
    auto* friendly = Fighter(KXGeoPoint2D(100.0f, 130.0f), 12, 1);
    Pair(striker, victim);
    // With 100 any roll from 0 to 99 passes, so a result of 0 below comes from the choice of
    // strikes and not from the dice.
    striker->muwFightingAbility = 100;
    Strike(0).muwCutting = 10;
    // Strike 4 (a circle) would touch the friend too.
    Strike(4).mKind = 4;
    Strike(4).muwCutting = 90;
    // Strike 5 hurts most but touches one only.
    Strike(5).muwCutting = 99;
    // Each call starts from the same seed and without penalties, so that two results differ only
    // by what the test changed between them.
    const auto propose = [&](bool parry = false) {
        KXRandom::Seed(1);
        std::fill(std::begin(striker->marrayuwStrikePenalty), std::end(striker->marrayuwStrikePenalty), 0);
        return uint32_t{striker->ProposeGoodSwordStrike(parry)};
    };
    EXPECT_EQ(Predicted(striker, 4), (Humans{friendly, victim}));
    EXPECT_EQ(propose(), 59u) << "the circle touches a friend; strike 5 one victim";
    // An output of the estimate. It is set to -1 when a friend would be touched, and the damage is
    // then 0, which rules the strike out.
    int16_t victims = 0;
    EXPECT_EQ(striker->EstimateDamageOfSwordStrike(VLswordStrike(4), victims), 0u);
    EXPECT_EQ(victims, -1);
    // With alcohol in his blood the friend counts as one more victim. The circle now hurts two,
    // and its command, 63, is that of strike 0 plus the strike's number: 59 + 4.
    striker->muwBloodAlcohol = 10;
    EXPECT_EQ(propose(), 63u) << "a drunk soldier ignores friends";
    // A plain soldier of ability 100 cuts 180, capped by life at 100; no protection: twice 100;
    // 30 more per victim hurt.
    EXPECT_EQ(striker->EstimateDamageOfSwordStrike(VLswordStrike(4), victims), 2u * (200u + 30u));
    // The friend is one of the two, so the total above is 2 x 230 = 460.
    EXPECT_EQ(victims, 2);
    striker->muwBloodAlcohol = 0;

    // The opponent's blow lands in 10 ticks: strikes landing within 7, a parry within 9.
    Strike(4).muwCutting = 0;
    VLOrder blow;
    blow.meAnimation = VLanimation(67);
    victim->mpCurrentOrder = &blow;
    zrtest::ScriptedSprite& theirs = zrtest::ScriptedSprite::Of(*victim);
    zrtest::ScriptedSprite::Animation row;
    row.muwFrames = 20;
    row.muwEffectFrame = 10;
    theirs.SetAnimation(VLanimation(67), row);
    // Starts the victim's animation. The ticks until his blow lands are counted from the sprite's
    // current frame, so at the start an effect frame of 10 means 10 ticks.
    theirs.PerformAction(&blow, VLanimation(67), VLframeProgression(0), false);
    ASSERT_EQ(theirs.GetFramesFromNowTillActionDone(), 10);
    zrtest::ScriptedSprite& mine = zrtest::ScriptedSprite::Of(*striker);
    // The last effect frame still early enough for a strike: it must land at least 3 ticks before
    // the blow at 10. One frame later, at 8, the strike is dropped.
    row.muwEffectFrame = 7;
    mine.SetAnimation(VLanimation(67), row);
    EXPECT_EQ(propose(), 59u);
    row.muwEffectFrame = 8;
    mine.SetAnimation(VLanimation(67), row);
    row.muwEffectFrame = 9;
    // Animation 76 is the parry, and it needs a lead of one tick only. At 9 it is in time where a
    // strike is not, but it is proposed, as command 52, only when the caller allows it.
    mine.SetAnimation(VLanimation(76), row);
    EXPECT_EQ(propose(), 0u) << "too late, and no parry asked";
    EXPECT_EQ(propose(true), 52u);
    // A parry on the very tick of the blow comes too late, so nothing remains to propose.
    row.muwEffectFrame = 10;
    mine.SetAnimation(VLanimation(76), row);
    EXPECT_EQ(propose(true), 0u);
    // The victim must let go of the order, which is local to this test.
    victim->mpCurrentOrder = nullptr;
}

TEST_F(SwordStrikesTest, TheGuardDecidesRestBeforeInitiativeAndQuitsAlone) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    me->EvaluateSwordfight();
    EXPECT_EQ(LastCommand(), 51u) << "no opponent";
    auto* p = Fighter(KXGeoPoint2D(130.0f, 100.0f), 12);
    Pair(me, p);
    // He is tired and does not have the initiative. Command 68 comes out all the same, which shows
    // that fatigue is looked at first.
    me->mbSmalltalkInitiative = false;
    me->muwFatigue = 100;
    me->EvaluateSwordfight();
    EXPECT_EQ(LastCommand(), 68u) << "weakness before the initiative is read";
    me->muwFatigue = 0;

    // Out of reach: both let go.
    p->mpSprite->mvPosition3D.x = 250.0f;
    // The two are 150 apart, beyond both ranges set in SetUp. One evaluation by one fighter ends
    // the fight on both sides.
    me->EvaluateSwordfight();
    EXPECT_FALSE(me->IsSwordfighting());
    EXPECT_FALSE(p->IsSwordfighting());
    // Being back in range does not renew the fight, so the two are paired again below.
    p->mpSprite->mvPosition3D.x = 130.0f;

    // With the initiative just taken: a feint, and the hint goes to the opponent.
    Pair(me, p);
    me->TakeSmalltalkInitiative();
    VLOrder guard;
    guard.meAnimation = VLanimation(54);
    me->mpCurrentOrder = &guard;
    KXRandom::Seed(5);
    // The parity of the next draw picks the feint. It is read ahead here and the seed set again,
    // so the evaluation meets the same number.
    const bool even = KXRandom::Draw() % 2 == 0;
    KXRandom::Seed(5);
    me->EvaluateSwordfight();
    EXPECT_EQ(LastCommand(), even ? 56u : 55u);
    // Command and hint belong together: 56 goes with hint 13, and 55 with hint 12. The opponent
    // also learns who sent it.
    EXPECT_EQ(p->meSmalltalkHint, even ? 13u : 12u);
    EXPECT_EQ(p->mpSmalltalkHintSender, me);
    // The evaluation uses up the started flag that came with taking the initiative.
    EXPECT_FALSE(me->mbSmalltalkStarted);
    me->mpCurrentOrder = nullptr;
}

// The strikes played tick by tick: blows (command 39) and engagements (command 50) launched.
class StrikeExecutionTest : public SwordStrikesTest {
protected:
    // The parent's setup must come first, as it prepares the record the striker is armed with. He
    // stands at (100, 100) looking along +x, in camp 1; the targets are mostly put in camp 0.
    void SetUp() override {
        SwordStrikesTest::SetUp();
        mpStriker = Fighter<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f), 4, 1);
        mpStriker->mbOrrin = true;
    }
    // Plays the strike's animation (10 frames, effect on frame 1) for one order.
    void Script(uint32_t animation, VLElementActorHuman* human = nullptr) {
        zrtest::ScriptedSprite::Animation row;
        row.muwFrames = 10;
        row.muwEffectFrame = 1;
        // Scripts the striker unless another human is named, as the weakness test does.
        zrtest::ScriptedSprite::Of(human != nullptr ? *human : *mpStriker).SetAnimation(VLanimation(animation), row);
        // One order object serves all strikes of a test. A new ID makes it count as a new order,
        // so that a second strike begins again from its first tick.
        mOrder.NewID();
    }
    // Strike 1 sweeps from the left of the facing (+x) to its right, 45 degrees a tick.
    void QuarterSweeps() {
        // 90 degrees to each side cover the whole front half: from -y on his left through +x ahead
        // to +y on his right. Someone directly behind is never on this arc.
        Strike(1).mKind = 1;
        Strike(1).mDirection = 0;
        Strike(1).muwInitialAngle = 90;
        Strike(1).muwFinalAngle = 90;
        Strike(1).muwRotationAngle = 45;
    }
    // Who received a blow, and who was sent to engage, since the last call.
    std::vector<VLElement*> Blows() { return Taken(39); }
    std::vector<VLElement*> Engaged() { return Taken(50); }
    // Reads the waiting list without emptying it. The results therefore grow over a test, and
    // later expectations repeat the earlier victims, until the test clears mlistToGo. A human hit
    // twice would appear twice.
    std::vector<VLElement*> Taken(uint32_t command) {
        std::vector<VLElement*> actors;
        KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        for (int32_t i = 0; i < waiting.GetSize(); ++i) {
            if (waiting[i]->meCommand == command) actors.push_back(waiting[i]->mpActor);
        }
        return actors;
    }

    zrtest::TestPC* mpStriker = nullptr;
    // Kept in the fixture because the same order is passed to the strike on each tick.
    VLOrder mOrder;
};

TEST_F(StrikeExecutionTest, AStraightThrustHitsOnlyATargetWithinItsDistancesAtTheEffectFrame) {
    auto* target = Fighter(KXGeoPoint2D(100.0f, 140.0f), 0, 0);
    Strike(0).muwMinDistance = 20;
    Script(67);
    // The thrust takes its target from the order. The two were never paired as opponents.
    mOrder.mpElement = target;
    // The return value follows the animation: 1 on the tick that starts it and 0 on the tick of
    // the effect frame, when the blow is launched. The sweeps below show 2 on ticks after that,
    // and the weakness shows 3 at its end.
    EXPECT_EQ(mpStriker->ExecuteStraightSwordStrike(&mOrder, VLanimation(67), VLswordStrike(0)), 1);
    EXPECT_EQ(mpStriker->mpSprite->musTargetDirection, 8u) << "turns to the target";
    EXPECT_EQ(mpStriker->ExecuteStraightSwordStrike(&mOrder, VLanimation(67), VLswordStrike(0)), 0);
    EXPECT_EQ(Blows(), std::vector<VLElement*>{target});
    auto* blow = dynamic_cast<VLSequenceElementDamage*>(Manager().mlistToGo[0]);
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->meSwordStrike, 0u);
    EXPECT_TRUE(Engaged().empty()) << "a thrust engages nobody";

    // The target stepped out at the effect frame: nobody is hit, not even when it comes back.
    Manager().mlistToGo.Destroy();
    Script(67);
    // 10 away, below the minimum of 20 set above. Only the 3-D position is moved, as that is what
    // the strike measures.
    target->mpSprite->mvPosition3D.y = 110.0f;
    for (int tick = 0; tick < 10; ++tick) {
        // The effect frame is reached on tick 1, so a return on tick 3 is too late. The distance
        // is not tested again after the effect frame.
        if (tick == 3) target->mpSprite->mvPosition3D.y = 140.0f;
        mpStriker->ExecuteStraightSwordStrike(&mOrder, VLanimation(67), VLswordStrike(0));
    }
    EXPECT_TRUE(Blows().empty());
}

TEST_F(StrikeExecutionTest, ALateralSweepHitsEachOnTheArcOnceTheBladeReachesHim) {
    QuarterSweeps();
    auto* front = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0);
    auto* side = Fighter(KXGeoPoint2D(100.0f, 130.0f), 0, 0);
    auto* behind = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(70.0f, 100.0f), 4, 0);
    // Stands at the left end of the arc, in the striker's own camp. Friends hold back a proposal,
    // but a strike being played cuts them too; they are only not sent to engage.
    auto* friendly = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 70.0f), 8, 1);
    Script(68);
    EXPECT_EQ(mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1)), 1);
    EXPECT_EQ(mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1)), 0);
    // The humans on the arc are listed on the effect frame; the blows follow on later ticks as the
    // blade reaches each of them.
    EXPECT_EQ(mpStriker->mlistStruckHumans.GetSize(), 3) << "all but the one behind";
    EXPECT_TRUE(Blows().empty()) << "nobody before the blade moves";
    EXPECT_EQ(mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1)), 2);
    EXPECT_EQ(Blows(), (std::vector<VLElement*>{friendly, front})) << "the blade swept up to sector 6";
    EXPECT_EQ(Engaged(), std::vector<VLElement*>{front}) << "a soldier of the other camp engages";
    mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
    EXPECT_EQ(Blows(), (std::vector<VLElement*>{friendly, front, side}));
    EXPECT_EQ(Engaged(), std::vector<VLElement*>{front}) << "civilians do not engage";
    // More ticks than the animation has left, to show that nobody is hit a second time.
    for (int tick = 0; tick < 10; ++tick) mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
    EXPECT_EQ(Blows(), (std::vector<VLElement*>{friendly, front, side})) << "each once; never the one behind";
    const std::vector<VLElement*> blows = Blows();
    EXPECT_EQ(std::count(blows.begin(), blows.end(), behind), 0);
    // The list is empty once the strike is over, so nothing is carried into the next one.
    EXPECT_EQ(mpStriker->mlistStruckHumans.GetSize(), 0);
}

// A sweep is no thrust at the opponent: whoever stands on its arc within its distances takes the
// blow on the tick the blade passes him, opponent or not. The distances are those between the
// sprites' 3-D positions, both ends included. The footman's head cut (15 to 50, a third of the
// circle, 24 degrees a tick) against an opponent 35 ahead, with others in line behind and before
// him: the companion 13 behind the opponent is cut with him.
TEST_F(StrikeExecutionTest, ASweepCutsEveryoneOnItsArcWithinItsDistancesOnTheOpponentsTick) {
    Strike(1).mKind = 1;
    Strike(1).mDirection = 0;
    Strike(1).muwMinDistance = 15;
    Strike(1).muwMaxDistance = 50;
    Strike(1).muwInitialAngle = 60;
    Strike(1).muwFinalAngle = 60;
    Strike(1).muwRotationAngle = 24;
    // Facing 4 looks along +x: each stands straight ahead, at the distance, raised by the height.
    struct Case {
        float distance;
        float height;
        bool cut;
    };
    const std::vector<Case> cases = {
        {35.0f, 0.0f, true},    // the opponent
        {48.0f, 0.0f, true},    // the companion behind him
        {14.0f, 0.0f, false},   // too close
        {15.0f, 0.0f, true},    // the minimal distance
        {50.0f, 0.0f, true},    // the maximal distance
        {51.0f, 0.0f, false},   // beyond it
        {45.0f, 25.0f, false},  // 45 on the map, 51.5 between the positions
        {40.0f, 25.0f, true},   // 47.2 between the positions
    };
    std::vector<VLElementActorHuman*> humans;
    for (const Case& c : cases) {
        humans.push_back(Fighter<zrtest::TestPC>(KXGeoPoint2D(100.0f + c.distance, 100.0f), 12, 0));
        // Only the height changes, so a case with height is farther off in space than on the map:
        // 45 ahead and 25 up is the root of 2650, about 51.5, and misses the reach of 50.
        humans.back()->mpSprite->mvPosition3D.z = c.height;
    }
    // Only the first human is an opponent. The others are there to show that being cut does not
    // depend on it.
    Pair(mpStriker, humans[0]);

    Script(68);
    mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
    // The effect frame must pass without a blow, or the next call would not be the first tick on
    // which the blade can cut.
    ASSERT_EQ(mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1)), 0);
    ASSERT_TRUE(Blows().empty());
    mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
    const std::vector<VLElement*> first = Blows();
    for (int tick = 0; tick < 10; ++tick) mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
    const std::vector<VLElement*> all = Blows();
    ASSERT_TRUE(std::find(first.begin(), first.end(), humans[0]) != first.end()) << "the opponent on the first tick";
    // Five of the eight are cut. All stand in the same direction, so the blade meets them together
    // and the later ticks must add nobody.
    EXPECT_EQ(first.size(), all.size()) << "in line with the opponent, all on his tick";
    for (size_t i = 0; i < cases.size(); ++i) {
        // Counting, rather than searching, catches a human cut twice as well as one left out.
        EXPECT_EQ(std::count(all.begin(), all.end(), humans[i]), cases[i].cut ? 1 : 0)
            << cases[i].distance << " ahead, " << cases[i].height << " higher";
    }
    for (int32_t i = 0; i < Manager().mlistToGo.GetSize(); ++i) {
        const auto* blow = dynamic_cast<const VLSequenceElementDamage*>(Manager().mlistToGo[i]);
        // Other commands may wait in the same list; only the damage elements carry the data of the
        // cut.
        if (blow == nullptr) continue;
        EXPECT_EQ(blow->mpOrigin, mpStriker);
        EXPECT_EQ(blow->mpSword, mpStriker->mpSword);
        EXPECT_EQ(blow->meSwordStrike, 1u) << "the same cut for each";
    }
}

TEST_F(StrikeExecutionTest, APushAsideSparesThoseFortyOneHigherAndEngagesAtTheEnd) {
    Strike(2).mKind = 2;
    // The band is 20 wide, 10 to each side of the line ahead. The three stand 0, 5 and 15 across:
    // the second is spared for his height alone and the third for his place alone.
    Strike(2).muwRepulsion = 20;
    auto* level = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0);
    auto* high = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 105.0f), 12, 0);
    high->mpSprite->mvPosition3D.z = 41.0f;
    auto* wide = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 115.0f), 12, 0);
    Script(75);
    mpStriker->ExecutePushSwordStrike(&mOrder, VLanimation(75), VLswordStrike(2));
    EXPECT_EQ(mpStriker->ExecutePushSwordStrike(&mOrder, VLanimation(75), VLswordStrike(2)), 0);
    EXPECT_EQ(Blows(), std::vector<VLElement*>{level});
    EXPECT_TRUE(Engaged().empty());
    // He comes down to 40 after the effect frame, which no longer matters: he is not engaged at
    // the end either.
    high->mpSprite->mvPosition3D.z = 40.0f;
    for (int tick = 0; tick < 10; ++tick) mpStriker->ExecutePushSwordStrike(&mOrder, VLanimation(75), VLswordStrike(2));
    // A push sends its victims to engage only at the end of the animation. A lateral sweep does so
    // on the tick of the blow.
    EXPECT_EQ(Engaged(), std::vector<VLElement*>{level}) << "at the end; 15 across is outside the band";
    const std::vector<VLElement*> blows = Blows();
    EXPECT_EQ(std::count(blows.begin(), blows.end(), wide), 0);
}

TEST_F(StrikeExecutionTest, TheBladeTurnsToTheEndAngleNeverPastItAndNotWithoutRotation) {
    Strike(4).mKind = 4;
    // Direction 1 turns the blade towards smaller angles, so the end lies below the start.
    // Direction 0, used for the true circle further down, runs upwards.
    Strike(4).mDirection = 1;
    Strike(4).muwRotationAngle = 100;
    mpStriker->SetUpStrikeSweep(VLswordStrike(4), 4);
    const float end = mpStriker->mfStrikeSweep2;
    int32_t turns = 0;
    // The advance returns true as long as it has turned the blade, and false once it is at its end
    // or cannot turn. The limit on the count keeps a failure from looping forever.
    while (mpStriker->AdvanceStrikeSweep(VLswordStrike(4))) {
        ++turns;
        ASSERT_GE(mpStriker->mfStrikeSweep1, end);
        ASSERT_LT(turns, 10);
    }
    // Three steps of 100 leave 60 degrees. The fourth is cut short to these 60, so the blade stops
    // exactly on the end angle.
    EXPECT_EQ(turns, 4) << "360 degrees in steps of 100";
    EXPECT_EQ(mpStriker->mfStrikeSweep1, end);
    Strike(4).muwRotationAngle = 0;
    // The sweep is set up again so that the blade is back at its start. Otherwise false could
    // simply mean that it had already arrived.
    mpStriker->SetUpStrikeSweep(VLswordStrike(4), 4);
    EXPECT_FALSE(mpStriker->AdvanceStrikeSweep(VLswordStrike(4))) << "a blade without rotation stops";
    Strike(4).muwRotationAngle = 45;
    Strike(4).mDirection = 2;
    // The rotation is valid again and the blade has not moved since the setup, so the missing
    // direction is the only reason left to stop.
    EXPECT_FALSE(mpStriker->AdvanceStrikeSweep(VLswordStrike(4))) << "nor without a direction";
}

TEST_F(StrikeExecutionTest, ATrueCircleTurnsTheBodyWithTheBladeUntilTheEndAngle) {
    // A full true circle, 90 degrees a tick, played by animation 69.
    Strike(4).mKind = 4;
    Strike(4).mDirection = 0;
    Strike(4).muwRotationAngle = 90;
    auto* behind = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(70.0f, 100.0f), 4, 0);
    Script(69);
    auto& sprite = zrtest::ScriptedSprite::Of(*mpStriker);
    EXPECT_EQ(mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4)), 1);
    EXPECT_EQ(mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4)), 0);
    EXPECT_EQ(mpStriker->mlistStruckHumans.GetSize(), 1);
    const float end = mpStriker->mfStrikeSweep2;
    int32_t held = 0;
    // The striker is held until the sweep angle reaches the end angle. It rises here because the
    // direction is 0.
    while (mpStriker->mfStrikeSweep1 < end) {
        ASSERT_LT(held, 10) << "the blade reaches its end";
        // Read before the call, since the call moves the blade on. The body shows the sector the
        // blade had when the tick began.
        const uint8_t sector = KXGeoVector2D::AngleToSector(mpStriker->mfStrikeSweep1);
        EXPECT_EQ(mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4)), 2);
        ++held;
        EXPECT_EQ(sprite.GetCurrentFrame(), 1u) << "the animation waits on its effect frame";
        EXPECT_EQ(mpStriker->mpSprite->musDirection, sector) << "the body faces the blade";
        EXPECT_EQ(sprite.GetCurrentRow(), sector) << "the row of the blade's sector";
        ASSERT_LE(mpStriker->mfStrikeSweep1, end) << "never past the end";
    }
    // A circle takes four steps of 90 degrees, and three of them are left for this loop.
    EXPECT_EQ(held, 3);
    EXPECT_EQ(mpStriker->mfStrikeSweep1, end);
    EXPECT_EQ(Blows(), std::vector<VLElement*>{behind}) << "the blade went round";
    mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4));
    EXPECT_EQ(sprite.GetCurrentFrame(), 2u) << "at the end the animation plays on";

    // A blade that cannot turn does not hold its striker.
    Manager().mlistToGo.Destroy();
    Strike(4).muwRotationAngle = 0;
    Script(69);
    mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4));
    EXPECT_EQ(mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4)), 0);
    // The third call goes on to frame 2 at once. Waiting for an end angle that is never reached
    // would keep the striker on the effect frame for good.
    mpStriker->ExecuteCircleSwordStrike(&mOrder, VLanimation(69), VLswordStrike(4));
    EXPECT_EQ(sprite.GetCurrentFrame(), 2u);
}

TEST_F(StrikeExecutionTest, AWeakFighterShowsStarsGivesUpTheInitiativeAndStaysDownUntilRested) {
    auto* weak = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0);
    auto* other = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(160.0f, 100.0f), 12, 1);
    Pair(weak, other);
    // Paired after the other soldier, so the striker becomes the principal opponent and is the one
    // to receive the initiative. The soldier remains an opponent and hears of the weakness.
    Pair(weak, mpStriker);
    ASSERT_EQ(mpStriker->GetPrincipalOpponent(), weak);
    ASSERT_EQ(weak->GetPrincipalOpponent(), mpStriker);
    weak->mbSmalltalkInitiative = true;
    mpStriker->mbSmalltalkInitiative = false;
    // Clears what the two may have noticed while being paired, so the counts below cover the
    // weakness only.
    other->mvecStimuli.clear();
    weak->mvecStimuli.clear();
    // Fatigue falls by 5 on each tick, from 17 to 12, 7, 2 and then 0. This gives two ticks beyond
    // the start on which he is still too tired to go on.
    weak->muwFatigue = 17;
    Script(101, weak);
    const auto& sprite = zrtest::ScriptedSprite::Of(*weak);

    // Set for the first tick only. The stars, the handing over of the initiative and the stimulus
    // belong to the start of the order and must not repeat.
    weak->mbNewOrder = true;
    EXPECT_EQ(weak->ExecuteWeakness(&mOrder, VLanimation(101)), 1);
    ASSERT_EQ(mTitbits.Count("AddTitbit"), 1u);
    EXPECT_NE(mTitbits.mCalls.back().find(", 2, ptr, 0, null, false, 4294967295)"), std::string::npos)
        << mTitbits.mCalls.back();
    EXPECT_FALSE(weak->mbSmalltalkInitiative);
    EXPECT_TRUE(mpStriker->mbSmalltalkInitiative) << "the principal opponent takes the initiative";
    EXPECT_TRUE(mpStriker->mbSmalltalkStarted);
    ASSERT_EQ(other->mvecStimuli.size(), 1u) << "soldiers among the opponents hear it";
    EXPECT_EQ(other->mvecStimuli[0].meType, 56u);
    EXPECT_EQ(weak->muwFatigue, 12u);

    weak->mbNewOrder = false;
    EXPECT_EQ(weak->ExecuteWeakness(&mOrder, VLanimation(101)), 0);
    EXPECT_EQ(weak->muwFatigue, 7u);
    EXPECT_EQ(weak->ExecuteWeakness(&mOrder, VLanimation(101)), 2);
    EXPECT_EQ(sprite.GetCurrentFrame(), 1u) << "held on the effect frame while tired";
    EXPECT_EQ(weak->muwFatigue, 2u);
    // 2 less 5 stops at 0, and on this same tick the animation is released.
    weak->ExecuteWeakness(&mOrder, VLanimation(101));
    EXPECT_EQ(weak->muwFatigue, 0u) << "never below 0";
    EXPECT_EQ(sprite.GetCurrentFrame(), 2u) << "rested, the animation plays on";
    EXPECT_EQ(mTitbits.Count("AddTitbit"), 1u) << "the stars come once";
    EXPECT_TRUE(weak->mvecStimuli.empty());
    int32_t result = 2;
    // Runs until 3 reports the end of the animation. The limit of 20 ticks turns a weakness that
    // never ends into a failed check.
    for (int tick = 0; tick < 20 && result != 3; ++tick) result = weak->ExecuteWeakness(&mOrder, VLanimation(101));
    EXPECT_EQ(result, 3);
    ASSERT_EQ(weak->mvecStimuli.size(), 1u);
    EXPECT_EQ(weak->mvecStimuli[0].meType, 57u) << "after the combat injury";
}

TEST_F(StrikeExecutionTest, TheChargeStrikesThoseBesideTheLanceAndNeverThirtyOnItsShortSide) {
    // Facing 0; a quarter turn (q) is sector 4. The charge zone reaches 80 along q, 20 against it.
    mpStriker->mpSprite->musDirection = 0;
    mpStriker->mpSprite->musTargetDirection = 0;
    KXGeoVector2D q;
    q.SetSector0to15(4, 0.57357645f);
    const KXGeoPoint2D at(100.0f, 100.0f);
    // 30 along q lies well within the 80 on this side. The same 30 on the other side is beyond its
    // 20, and 10 there is within it.
    auto* lanced = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(at.x + 30.0f * q.x, at.y + 30.0f * q.y), 0, 0);
    auto* shortSide = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(at.x - 30.0f * q.x, at.y - 30.0f * q.y), 0, 0);
    auto* charged = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(at.x - 10.0f * q.x, at.y - 10.0f * q.y), 0, 0);
    Script(156);
    mpStriker->mbNewOrder = true;
    mpStriker->ExecuteRiderCharge(&mOrder);
    mpStriker->mbNewOrder = false;
    // One call above and nine here make up the 10 frames of the scripted animation.
    for (int tick = 0; tick < 9; ++tick) mpStriker->ExecuteRiderCharge(&mOrder);
    // The two outcomes are kept apart: a human on the lance side gets a damage element with strike
    // 9, while one on the short side goes into the struck list and gets no blow.
    ASSERT_EQ(mpStriker->mlistStruckHumans.GetSize(), 1) << "10 on the short side is charged, not struck";
    EXPECT_EQ(mpStriker->mlistStruckHumans[0], charged);
    EXPECT_EQ(Blows(), std::vector<VLElement*>{lanced});
    auto* blow = dynamic_cast<VLSequenceElementDamage*>(Manager().mlistToGo[0]);
    ASSERT_NE(blow, nullptr);
    EXPECT_EQ(blow->meSwordStrike, 9u);
    const std::vector<VLElement*> blows = Blows();
    EXPECT_EQ(std::count(blows.begin(), blows.end(), shortSide), 0);
    // The charge changes the order it was given, so the same order goes on with another animation.
    EXPECT_EQ(mOrder.meAnimation, 10u) << "after the last frame the rider rides on";
}

TEST_F(StrikeExecutionTest, AHumanBehindAWallIsPredictedButNeitherListedNorHit) {
    QuarterSweeps();
    auto* seen = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(100.0f, 130.0f), 0, 0);
    auto* hidden = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(130.0f, 100.0f), 12, 0);
    // The block covers x from 112 to 118 and y from 80 to 120. It cuts the line from the striker
    // to the human at (130, 100), but not the one to (100, 130), which runs along x = 100.
    VLSightObstacle* wall = levelmaptest::ReadObstacle(levelmaptest::Block(112.0f, 80.0f, 118.0f, 120.0f, -100.0f, 500.0f));
    Engine().mFastFindGrid.SetLayerCount(1);
    Engine().mFastFindGrid.AddObstacle(wall, 0, true);
    Engine().mFastFindGrid.Finalize();
    // Sight results are cached, so answers from before the wall must be dropped once the grid
    // holds it.
    Engine().mFastFindGrid.ResetSightCache();
    // Confirms that the wall blocks the sight. The prediction below leaves sight out and still
    // names him, while the strike itself respects it.
    ASSERT_FALSE(mpStriker->IsPossibleSwordStrikeVictim(hidden));

    const Humans predicted = Predicted(mpStriker, 1);
    EXPECT_NE(std::find(predicted.begin(), predicted.end(), hidden), predicted.end()) << "the prediction warns him";
    EXPECT_NE(std::find(predicted.begin(), predicted.end(), seen), predicted.end());
    Script(68);
    for (int tick = 0; tick < 10; ++tick) {
        mpStriker->ExecuteLateralSwordStrike(&mOrder, VLanimation(68), VLswordStrike(1));
        // Checked after each tick because the list is emptied when the strike ends; a single look
        // afterwards would prove nothing.
        for (int32_t i = 0; i < mpStriker->mlistStruckHumans.GetSize(); ++i) {
            ASSERT_NE(mpStriker->mlistStruckHumans[i], hidden) << "never listed";
        }
    }
    EXPECT_EQ(Blows(), std::vector<VLElement*>{seen}) << "the one behind the wall is spared";
}

}  // namespace
