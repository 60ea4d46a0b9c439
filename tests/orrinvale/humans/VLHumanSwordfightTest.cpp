// Engaging in sword fights: who may fight whom, entering a fight and freeing the crowded ones,
// choosing the principal opponent, breaking off with far opponents; fights across a table (the
// jump lines of both sides, the place along the edge) and the lines kept when a fighter changes
// sector.
#include <gtest/gtest.h>

#include <vector>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorLift.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "tests/orrinvale/humans/HumanFixture.h"

namespace {

using Opponents = std::vector<VLElementActorHuman*>;
using Element = VLSequenceElement;

// Fighters share one ground sector and one sword record by default, so a test changes only what it
// is about. The manager's queue is read or stepped by hand, which keeps launching an entry apart
// from running it.
class SwordfightTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        // Range 2 bounds the reach across a table, range 3 the distance at which a fight may open
        // or go on.
        SwordRecord().muwRange[2] = 40;
        SwordRecord().muwRange[3] = 100;
    }
    void TearDown() override {
        // The humans' sectors live in the fixture.
        HumanTest::TearDown();
    }

    template <typename T = zrtest::TestCivilian>
    T* Fighter(const KXGeoPoint2D& point = KXGeoPoint2D(100.0f, 100.0f), uint16_t facing = 0, float z = 0.0f) {
        T* human = MakeHuman<T>(point, facing, z);
        human->InitializeWeapons(0, 0xFFFFFFFF);
        human->mpSprite->mpSector = &mGround;
        return human;
    }
    // Links both fighters with no jump line and without EnterSwordFight's tests or releases.
    // AddOpponent puts the newcomer at the front, so after Pair(me, a) and Pair(me, b) the list of
    // me reads {b, a} and b is the principal opponent.
    static void Pair(VLElementActorHuman* a, VLElementActorHuman* b) {
        b->AddOpponent(a, nullptr);
        a->AddOpponent(b, nullptr);
    }
    // Keeps the list's order, with the principal opponent at place 0, so comparing two results
    // checks the order as well as the members.
    static Opponents Of(const VLElementActorHuman* human) {
        Opponents opponents;
        for (int32_t i = 0; i < human->mlistOpponents.GetSize(); ++i) {
            opponents.push_back(human->mlistOpponents[i].mpOpponent);
        }
        return opponents;
    }
    // The commands waiting in the sequence manager, and their actors.
    std::vector<uint32_t> Launched() {
        std::vector<uint32_t> commands;
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        for (int32_t i = 0; i < waiting.GetSize(); ++i) commands.push_back(waiting[i]->meCommand);
        return commands;
    }
    // Answers null for an empty queue; a dynamic_cast of that is null too, and the caller's
    // ASSERT_NE stops the test before anything is dereferenced.
    VLSequenceElement* LastLaunched() {
        const KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        return waiting.GetSize() > 0 ? waiting[waiting.GetSize() - 1] : nullptr;
    }
    // The manager's tick, element by element, but giving up after `limit` starts (a tick that
    // would never end fails instead of hanging); answers the starts made.
    int StartQueued(int limit) {
        KXList<VLSequenceElement*>& waiting = Manager().mlistToGo;
        int starts = 0;
        while (waiting.GetSize() > 0 && starts < limit) {
            VLSequenceElement* element = waiting[0];
            // The element leaves the queue before Go, because Go may put it or others back and
            // deleting afterwards could hit the wrong one. The size is read anew each round, so
            // whatever a start adds is started too.
            waiting.DeleteFirst();
            element->Go();
            ++starts;
        }
        // An answer equal to the limit means the loop gave up or used its very last start, so
        // callers demand strictly less.
        return starts;
    }

    VLSectorMotionArea mGround;
};

TEST_F(SwordfightTest, HeightAcrossSectorsRangeAndSightDecideWhetherTwoCanEngage) {
    auto* a = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* b = Fighter(KXGeoPoint2D(150.0f, 100.0f), 0, 41.0f);
    VLSectorMotionArea other;
    b->mpSprite->mpSector = &other;
    EXPECT_FALSE(a->EnterSwordFight(b, false, nullptr)) << "41 higher in another sector";
    EXPECT_FALSE(a->IsSwordfighting());
    // The entry measures the 3D position, so the change is made there. It is tried only further
    // down, at the limit of 40 itself, which still passes.
    b->mpSprite->mvPosition3D.z = 40.0f;
    auto* c = Fighter(KXGeoPoint2D(150.0f, 100.0f), 0, 41.0f);
    EXPECT_TRUE(a->EnterSwordFight(c, false, nullptr)) << "41 higher in the same sector";
    EXPECT_EQ(Of(a), Opponents{c});
    EXPECT_EQ(Of(c), Opponents{a});
    // c fought nobody: it is sent to run its own entry against a.
    auto* entry = dynamic_cast<VLSequenceElementGeneric*>(LastLaunched());
    ASSERT_NE(entry, nullptr);
    // The pair is already listed on both sides by now. Command 50 carries the opponent in property
    // 33 and is queued for c, who was not fighting before.
    EXPECT_EQ(entry->meCommand, 50u);
    EXPECT_EQ(entry->mpActor, c);
    EXPECT_EQ(entry->GetPropertyAsPointerToElement(VLfield(33)), a);
    EXPECT_FALSE(entry->GetPropertyAsBoolean(VLfield(34)));
    EXPECT_FALSE(a->mbKeepSwordfightDistance);

    EXPECT_TRUE(a->EnterSwordFight(b, false, nullptr)) << "40 higher in another sector";
    // The sector named other is a local and dies with the test body, while the humans last until
    // TearDown, so b must let go of it here.
    b->mpSprite->mpSector = nullptr;

    // Range 3 of the shorter sword counts.
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    mProfiles.marrayHtHWeapons[1]->muwRange[3] = 60;
    auto* d = Fighter(KXGeoPoint2D(100.0f, 300.0f));
    auto* shortSword = Fighter(KXGeoPoint2D(170.0f, 300.0f));
    shortSword->InitializeWeapons(1, 0xFFFFFFFF);
    // d's own sword reaches 100, yet both directions refuse at 70 because the smaller of the two
    // ranges, 60, decides. At exactly 60 the fight opens, so the limit is inclusive.
    EXPECT_FALSE(d->EnterSwordFight(shortSword, false, nullptr)) << "70 is beyond 60";
    EXPECT_FALSE(shortSword->EnterSwordFight(d, false, nullptr));
    shortSword->mpSprite->mvPosition3D.x = 160.0f;
    EXPECT_TRUE(d->EnterSwordFight(shortSword, false, nullptr));
}

TEST_F(SwordfightTest, TheFallenTheNettedBuildingsAndSomeLiftsForbidAFight) {
    auto* a = Fighter();
    auto* b = Fighter(KXGeoPoint2D(120.0f, 100.0f));
    EXPECT_TRUE(a->CanEnterSwordfightWith(b));
    EXPECT_FALSE(a->CanEnterSwordfightWith(nullptr));
    b->muwNetCount = 1;
    EXPECT_FALSE(a->CanEnterSwordfightWith(b));
    EXPECT_FALSE(b->CanEnterSwordfightWith(a));
    b->muwNetCount = 0;
    b->mbUnconscious = true;
    EXPECT_FALSE(a->CanEnterSwordfightWith(b));
    b->mbUnconscious = false;
    a->mwLifePoints = 0;
    EXPECT_FALSE(a->CanEnterSwordfightWith(b));
    a->mwLifePoints = 100;

    // The building bit forbids the fight even though the motion bit is set beside it.
    VLSector building(VLsectorTypeBuilding | VLsectorTypeMotion);
    b->mpSprite->mpSector = &building;
    EXPECT_FALSE(a->CanEnterSwordfightWith(b));
    EXPECT_FALSE(b->CanEnterSwordfightWith(a));
    VLSectorLift lift;
    b->mpSprite->mpSector = &lift;
    // One lift is changed in place, so only its kind differs: 1 and 4 let a fight open, 2 and 3 do
    // not.
    for (const VLliftKind kind : {1u, 2u, 3u, 4u}) {
        lift.mulKind = kind;
        EXPECT_EQ(a->CanEnterSwordfightWith(b), kind != 2 && kind != 3) << kind;
    }
    b->mpSprite->mpSector = &mGround;
}

TEST_F(SwordfightTest, AVIPSoldierFightsTheHeroOnly) {
    auto* vip = Fighter<zrtest::TestSoldier>();
    vip->mbVIP = true;
    auto* hero = Fighter<zrtest::TestPC>(KXGeoPoint2D(120.0f, 100.0f));
    auto* other = Fighter<zrtest::TestPC>(KXGeoPoint2D(80.0f, 100.0f));
    hero->mbOrrin = true;
    EXPECT_TRUE(vip->CanEnterSwordfightWith(hero));
    EXPECT_TRUE(hero->CanEnterSwordfightWith(vip));
    EXPECT_FALSE(vip->CanEnterSwordfightWith(other));
    EXPECT_FALSE(other->CanEnterSwordfightWith(vip));
    auto* civilian = Fighter<zrtest::TestCivilian>();
    civilian->mbVIP = true;
    EXPECT_TRUE(other->CanEnterSwordfightWith(civilian)) << "only soldiers";
}

TEST_F(SwordfightTest, EnteringFreesTheOpponentsWhoFightOthersToo) {
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f));
    auto* h = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* p = Fighter(KXGeoPoint2D(160.0f, 100.0f));
    auto* q = Fighter(KXGeoPoint2D(130.0f, 130.0f));
    auto* r = Fighter(KXGeoPoint2D(130.0f, 160.0f));
    // After the three pairs h lists {q, p}, q lists {r, h}, and p and r have one opponent each.
    // When me enters against h, q is let go because it still has r, while p would be left with
    // nobody and so stays.
    Pair(h, p);
    Pair(h, q);
    Pair(q, r);
    const int32_t waiting = Manager().mlistToGo.GetSize();
    ASSERT_TRUE(me->EnterSwordFight(h, false, nullptr));
    EXPECT_EQ(Of(h), (Opponents{me, p}));
    EXPECT_EQ(Of(p), Opponents{h}) << "fights only h: stays";
    EXPECT_EQ(Of(q), Opponents{r}) << "released";
    EXPECT_EQ(Of(me), Opponents{h});
    EXPECT_EQ(Manager().mlistToGo.GetSize(), waiting) << "h fights already: no entry of its own";

    // Both sides fighting: the side outside a line formation gives up its fights.
    auto* s = Fighter(KXGeoPoint2D(100.0f, 130.0f));
    ASSERT_TRUE(s->EnterSwordFight(p, false, nullptr)) << "p fought h only";
    EXPECT_EQ(Of(p), Opponents{s});
    EXPECT_EQ(Of(h), Opponents{me}) << "p gave up h";
    // Now both fight: s has p, r has q. With s in a line formation it is r who gives up q,
    // although q has no other opponent and the release rule above would have kept it.
    s->mbLineFormation = true;
    ASSERT_TRUE(s->EnterSwordFight(r, false, nullptr));
    EXPECT_EQ(Of(s), (Opponents{r, p}));
    EXPECT_EQ(Of(r), Opponents{s}) << "r gave up q";
    EXPECT_TRUE(Of(q).empty());

    // Only when free: neither fighting already, nor against one whose principal opponent fights
    // several.
    auto* t = Fighter(KXGeoPoint2D(100.0f, 160.0f));
    EXPECT_FALSE(s->EnterSwordFight(t, true, nullptr)) << "s fights already";
    auto* extra = Fighter(KXGeoPoint2D(70.0f, 100.0f));
    // This gives me two opponents, and h lists only me. t is about 67 from h, inside the range of
    // 100, so the refusal below comes from the crowd and not from the distance.
    Pair(me, extra);
    EXPECT_FALSE(t->EnterSwordFight(h, true, nullptr)) << "h's principal opponent fights two";
    EXPECT_FALSE(t->IsSwordfighting());
    EXPECT_TRUE(t->EnterSwordFight(q, true, nullptr));
    EXPECT_EQ(Of(t), Opponents{q});
}

TEST_F(SwordfightTest, AChargingRiderIsNoOpponentAndAPlayableCharacterLosesItsActions) {
    auto* pc = Fighter<zrtest::TestPC>();
    auto* rider = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    rider->mbRider = true;
    rider->mulActionState = VLactionState(3);
    EXPECT_FALSE(pc->EnterSwordFight(rider, false, nullptr));
    rider->mulActionState = VLactionState(0);
    mBus.mvecMessages.clear();
    ASSERT_TRUE(pc->EnterSwordFight(rider, false, nullptr));
    ASSERT_EQ(mBus.mvecMessages.size(), 1u);
    EXPECT_TRUE(mBus.mvecMessages[0].Is(VLtypeMessage(2), 22)) << "select action";
    EXPECT_EQ(mBus.mvecMessages[0].mulParameter, 0u);
    EXPECT_EQ(pc->mvecQuickCalls, std::vector<std::string>{"disable"});

    // Preparing: a soldier not fighting yet hears who comes.
    auto* soldier = Fighter<zrtest::TestSoldier>();
    soldier->PrepareToEnterSwordFight(pc);
    ASSERT_EQ(soldier->mvecStimuli.size(), 1u);
    EXPECT_EQ(soldier->mvecStimuli[0].meType, 23u);
    EXPECT_EQ(soldier->mvecStimuli[0].mInfo.mpElement, pc);
    Pair(soldier, rider);
    soldier->PrepareToEnterSwordFight(pc);
    EXPECT_EQ(soldier->mvecStimuli.size(), 1u) << "fighting already";
}

TEST_F(SwordfightTest, TheNearestBecomesPrincipalUnlessSomeStandInFront) {
    // Facing 4 looks along +x; none of the three stands in front.
    auto* me = Fighter(KXGeoPoint2D(100.0f, 100.0f), 4);
    // Distances are 40 for a, 30 for b and 30 for c. Pairing puts the latest first, so c is at
    // place 0, and b would have to be strictly nearer to take over.
    auto* a = Fighter(KXGeoPoint2D(60.0f, 100.0f));
    auto* b = Fighter(KXGeoPoint2D(100.0f, 70.0f));
    auto* c = Fighter(KXGeoPoint2D(70.0f, 100.0f));
    Pair(me, a);
    Pair(me, b);
    Pair(me, c);
    ASSERT_EQ(Of(me), (Opponents{c, b, a}));
    me->ChoosePrincipalOpponent();
    EXPECT_EQ(Of(me), (Opponents{c, b, a})) << "c and b are 30 away: the earlier stays";
    c->mpSprite->mpointMap = KXGeoPoint2D(60.0f, 140.0f);
    me->ChoosePrincipalOpponent();
    EXPECT_EQ(Of(me), (Opponents{b, c, a}));
    EXPECT_TRUE(me->mbSmalltalkInitiative);

    // Those in front are drawn among (the same draw as the generator's next).
    auto* front1 = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* front2 = Fighter(KXGeoPoint2D(130.0f, 110.0f));
    Pair(me, front1);
    Pair(me, front2);
    // The pairing left {front2, front1, b, c, a}. Exchanging a with the first gives {a, front1, b,
    // c, front2}, so the choice starts from a principal opponent who stands behind.
    me->SetAsNewPrincipalOpponent(a);
    ASSERT_EQ(me->GetPrincipalOpponent(), a);
    // Seeding twice with the same value lets the test foresee the choice. This holds only while
    // ChoosePrincipalOpponent decides with its first draw, taken modulo the two candidates in list
    // order.
    KXRandom::Seed(7);
    const int32_t draw = KXRandom::Draw() % 2;
    KXRandom::Seed(7);
    me->ChoosePrincipalOpponent();
    // a swapped places with front2: those in front are at places 1 (front1) and 4 (front2).
    EXPECT_EQ(me->GetPrincipalOpponent(), draw == 0 ? front1 : front2);
}

TEST_F(SwordfightTest, ANewPrincipalIsSwappedInOrEngaged) {
    auto* me = Fighter();
    auto* a = Fighter(KXGeoPoint2D(130.0f, 100.0f));
    auto* b = Fighter(KXGeoPoint2D(70.0f, 100.0f));
    Pair(me, a);
    Pair(me, b);
    // The list is {b, a}, so this marks a's entry. The address is only compared and must not be
    // followed, which is why it is cleared again before the next call.
    me->mlistOpponents[1].mpJumpLine = reinterpret_cast<VLLineJump*>(uintptr_t{8});
    me->SetAsNewPrincipalOpponent(a);
    EXPECT_EQ(Of(me), (Opponents{a, b}));
    EXPECT_EQ(me->mlistOpponents[0].mpJumpLine, reinterpret_cast<VLLineJump*>(uintptr_t{8})) << "the whole entry";
    me->mlistOpponents[0].mpJumpLine = nullptr;

    auto* c = Fighter(KXGeoPoint2D(100.0f, 130.0f));
    // c is not in the list, so instead of a swap an entry is launched for me; c becomes an
    // opponent only when that element runs.
    me->SetAsNewPrincipalOpponent(c);
    EXPECT_FALSE(me->HasAsOpponent(c)) << "engaged through its entry";
    auto* entry = dynamic_cast<VLSequenceElementGeneric*>(LastLaunched());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->meCommand, 50u);
    EXPECT_EQ(entry->mpActor, me);
    EXPECT_EQ(entry->GetPropertyAsPointerToElement(VLfield(33)), c);
    const int32_t waiting = Manager().mlistToGo.GetSize();
    c->mbUnconscious = true;
    me->SetAsNewPrincipalOpponent(c);
    EXPECT_EQ(Manager().mlistToGo.GetSize(), waiting);
}

TEST_F(SwordfightTest, AnEngagingStrikeEngagesOnceAndIsDroppedWhenTheFightDoesNotOpen) {
    constexpr int kLimit = 60;
    struct Case {
        const char* name;
        float targetX;  // the target's distance decides whether the entry can open the fight
        bool engaged;
    };
    for (const Case& c : {Case{"within reach", 150.0f, true}, Case{"out of reach", 400.0f, false}}) {
        SCOPED_TRACE(c.name);
        auto* fighter = Fighter();
        fighter->mulActionState = VLactionState(7);
        auto* target = Fighter(KXGeoPoint2D(c.targetX, 100.0f));
        // The target is busy with what nothing displaces (a door passage): its own entry waits.
        Give(*target, 68, 0);
        // The pair exists while the strike is launched, so the fight's end further down is what
        // forces the strike to engage anew.
        Pair(fighter, target);
        // The strike is given while the fighter staggers, so it waits untranslated.
        Element* weakness = Give(*fighter, 68, 5);
        ASSERT_EQ(fighter->mpCurrentElement, weakness);
        auto* strike = new VLSequenceElementInteraction(1, VLcommand(59), fighter, target);
        Manager().LaunchSequenceElement("", 0, strike);
        ASSERT_LT(StartQueued(kLimit), kLimit);
        ASSERT_EQ(strike->meState, Element::StatePostponed);

        // The fight ends before the strike comes round; then the fighter is free again.
        fighter->QuitSwordFight();
        ASSERT_FALSE(target->HasAsOpponent(fighter));
        // Finishing what held the fighter brings the strike round again. With no opponent left it
        // has to open the fight first: within reach it then runs, out of reach it ends as merged
        // instead of being queued once more.
        weakness->SetState(Element::StateFinished, Element::LaterLevels);
        EXPECT_LT(StartQueued(kLimit), kLimit) << "the strike keeps coming back within one tick";

        EXPECT_EQ(fighter->HasAsOpponent(target), c.engaged);
        EXPECT_EQ(target->HasAsOpponent(fighter), c.engaged);
        if (c.engaged) {
            EXPECT_EQ(strike->meState, Element::StateRunning);
            EXPECT_EQ(fighter->mpCurrentElement, strike);
            EXPECT_EQ(FrontAnimation(strike), 67u);
        } else {
            EXPECT_EQ(strike->meState, Element::StateMerged);
            EXPECT_EQ(fighter->mpCurrentElement, nullptr);
        }
        EXPECT_EQ(Manager().mlistToGo.GetSize(), 0);
        // A failed EXPECT does not stop the loop, so whatever is still waiting is removed before
        // the next case.
        Manager().mlistToGo.Destroy();
    }
}

TEST_F(SwordfightTest, OpponentsBeyondBothRangesAreDroppedAndTheLoneOnesEndTheirFight) {
    auto* pc = Fighter<zrtest::TestPC>(KXGeoPoint2D(100.0f, 100.0f));
    auto* near = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(200.0f, 100.0f));
    auto* far = Fighter<zrtest::TestSoldier>(KXGeoPoint2D(201.0f, 100.0f));
    auto* third = Fighter(KXGeoPoint2D(201.0f, 110.0f));
    // far ends with {third, pc} and pc with {near, far}. far stands 101 from pc, near exactly 100.
    // Dropping the one link leaves each of them another opponent, so neither fight ends.
    Pair(pc, far);
    Pair(third, far);
    Pair(pc, near);
    far->mvecStimuli.clear();
    pc->QuitSwordfightWithFarOpponents();
    EXPECT_EQ(Of(pc), Opponents{near}) << "100 is within range 3";
    EXPECT_EQ(Of(far), Opponents{third});
    EXPECT_TRUE(pc->mvecQuickCalls.empty()) << "one opponent left: nothing";

    // Alone: the fight ends with command 51 and the brain hears it.
    near->mpSprite->mpointMap = KXGeoPoint2D(250.0f, 100.0f);
    Manager().mlistToGo.Destroy();
    pc->QuitSwordfightWithFarOpponents();
    EXPECT_FALSE(pc->IsSwordfighting());
    EXPECT_FALSE(near->IsSwordfighting());
    EXPECT_EQ(Launched(), (std::vector<uint32_t>{51u, 51u}));
    // The soldier quits twice over: once when its list empties, once evaluating it.
    ASSERT_FALSE(near->mvecStimuli.empty());
    EXPECT_EQ(near->mvecStimuli.back().meType, 24u);
    EXPECT_EQ(pc->mvecQuickCalls.back(), "enable");

    // A fighter whose sword reaches keeps the opponent whose sword does not.
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    // Record 1 reaches 300, exactly the distance between the two, while pc's sword stops at 100.
    // Going on needs one sword that reaches; opening a fight needs both.
    mProfiles.marrayHtHWeapons[1]->muwRange[3] = 300;
    auto* longSword = Fighter(KXGeoPoint2D(400.0f, 100.0f));
    longSword->InitializeWeapons(1, 0xFFFFFFFF);
    Pair(pc, longSword);
    pc->QuitSwordfightWithFarOpponents();
    EXPECT_EQ(Of(pc), Opponents{longSword});
    EXPECT_TRUE(pc->CheckAllOpponents());
    longSword->mbUnconscious = true;
    EXPECT_FALSE(pc->CheckAllOpponents());
    Manager().mlistToGo.Destroy();
}

// Two motion areas across a table: the line of side A runs from (0, 100) to (100, 100), its
// partner on side B from (0, 130) to (100, 130): a gap of 30.
class TableTest : public SwordfightTest {
protected:
    void SetUp() override {
        SwordfightTest::SetUp();
        Join(mLineA, mSideA, mLineB, mSideB, 100.0f, 130.0f);
    }
    static void Join(VLLineJump& a, VLSectorMotionArea& sideA, VLLineJump& b, VLSectorMotionArea& sideB, float ya,
                     float yb) {
        // The assignments replace the whole line objects, so owner, partner and lists have to be
        // set after them. Each line belongs to the side it is used from and names the other line
        // as its partner.
        a = VLLineJump(KXGeoPoint2D(0.0f, ya), KXGeoPoint2D(100.0f, ya));
        b = VLLineJump(KXGeoPoint2D(0.0f, yb), KXGeoPoint2D(100.0f, yb));
        a.mpOwner = &sideA;
        b.mpOwner = &sideB;
        a.mpOpposite = &b;
        b.mpOpposite = &a;
        sideA.mlistJumpLines.InsertLast(&a);
        sideB.mlistJumpLines.InsertLast(&b);
    }
    template <typename T = zrtest::TestCivilian>
    T* On(VLSectorMotionArea& side, const KXGeoPoint2D& point) {
        T* human = Fighter<T>(point);
        human->mpSprite->mpSector = &side;
        return human;
    }

    VLSectorMotionArea mSideA, mSideB;
    VLLineJump mLineA, mLineB;
};

TEST_F(TableTest, TheGapAndTheOpponentsDistanceToItsEdgeMustBeWithinReach) {
    // Both stand 10 from their own edge, at y 100 and y 130. Each asks with the gap of 30 plus the
    // other's 10, exactly the 40 of range 2, and gets the line of its own side.
    auto* a = On(mSideA, KXGeoPoint2D(50.0f, 90.0f));
    auto* b = On(mSideB, KXGeoPoint2D(50.0f, 140.0f));
    EXPECT_EQ(a->IsTableSwordfightNeeded(b), &mLineA) << "30 + 10 within 40";
    EXPECT_EQ(b->IsTableSwordfightNeeded(a), &mLineB);
    mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
    mProfiles.marrayHtHWeapons[1]->muwRange[2] = 39;
    a->InitializeWeapons(1, 0xFFFFFFFF);
    EXPECT_EQ(a->IsTableSwordfightNeeded(b), nullptr) << "reach 39";

    auto* c = On(mSideA, KXGeoPoint2D(60.0f, 90.0f));
    EXPECT_EQ(c->IsTableSwordfightNeeded(On(mSideA, KXGeoPoint2D(60.0f, 95.0f))), nullptr) << "same sector";

    mLineB.mfStartHeight = 41.0f;
    EXPECT_EQ(b->IsTableSwordfightNeeded(c), nullptr) << "41 higher";
    mLineB.mfStartHeight = 40.0f;
    EXPECT_EQ(b->IsTableSwordfightNeeded(c), &mLineB);

    // The nearest line of the sector, strictly within the distance, facing the side asked.
    EXPECT_EQ(a->GetNearestJumpLine(10.0f, nullptr), nullptr) << "10 is not within 10";
    // The second argument names the sector the partner line has to lie in, so mSideB finds a's
    // line and mSideA does not.
    EXPECT_EQ(a->GetNearestJumpLine(10.5f, &mSideB), &mLineA);
    EXPECT_EQ(a->GetNearestJumpLine(100.0f, &mSideA), nullptr) << "its partner lies in B";

    Pair(a, b);
    Pair(a, c);
    EXPECT_TRUE(a->IsTableSwordfighting());
    EXPECT_FALSE(c->IsTableSwordfighting());
    EXPECT_EQ(a->GetNumberOfTableSwordfightOpponents(&mSideA), 1u);
    EXPECT_EQ(a->GetNumberOfTableSwordfightOpponents(&mSideB), 1u);
}

TEST_F(TableTest, FightersOfOneSideKeepFifteenApartAlongTheEdge) {
    auto* opponent = On(mSideB, KXGeoPoint2D(50.0f, 140.0f));
    auto* me = On(mSideA, KXGeoPoint2D(45.0f, 90.0f));
    KXGeoPoint2D point;
    ASSERT_TRUE(me->FindPositionForTableSwordfight(point, opponent, &mLineA));
    EXPECT_FLOAT_EQ(point.x, 45.0f) << "alone: the nearest point of the edge";
    EXPECT_FLOAT_EQ(point.y, 100.0f);

    auto* companion = On(mSideA, KXGeoPoint2D(50.0f, 95.0f));
    Pair(opponent, companion);
    // The companion stands at 0.50, and a spacing of 15 on an edge of 100 closes the band from
    // 0.35 to 0.65. From 0.45 the nearer end is 0.35, from 0.64 it is 0.65.
    ASSERT_TRUE(me->FindPositionForTableSwordfight(point, opponent, &mLineA));
    EXPECT_FLOAT_EQ(point.x, 35.0f) << "0.45 goes to 0.35";
    me->mpSprite->mpointMap = KXGeoPoint2D(64.0f, 90.0f);
    ASSERT_TRUE(me->FindPositionForTableSwordfight(point, opponent, &mLineA));
    EXPECT_FLOAT_EQ(point.x, 65.0f) << "14 from it moves to 15";
    me->mpSprite->mpointMap = KXGeoPoint2D(66.0f, 90.0f);
    ASSERT_TRUE(me->FindPositionForTableSwordfight(point, opponent, &mLineA));
    // Outside the band the answer is the human's own place, y 90 included, and not the point of
    // the edge as when he is alone.
    EXPECT_FLOAT_EQ(point.x, 66.0f) << "more than 15 away: stays";
    EXPECT_FLOAT_EQ(point.y, 90.0f);

    // Two companions near the start: the band reaches below 0, the human goes past its end.
    auto* second = On(mSideA, KXGeoPoint2D(10.0f, 95.0f));
    Pair(opponent, second);
    me->mpSprite->mpointMap = KXGeoPoint2D(20.0f, 90.0f);
    // Companions at 0.10 and 0.50 close one band from -0.05 to 0.65; the stretch between them is
    // not offered. 0.20 lies inside and the lower end is off the edge, so 0.65 remains. A third at
    // 0.90 moves the upper end to 1.05 and nothing is left.
    ASSERT_TRUE(me->FindPositionForTableSwordfight(point, opponent, &mLineA));
    EXPECT_FLOAT_EQ(point.x, 65.0f);
    auto* third = On(mSideA, KXGeoPoint2D(90.0f, 95.0f));
    Pair(opponent, third);
    EXPECT_FALSE(me->FindPositionForTableSwordfight(point, opponent, &mLineA)) << "a fourth finds no place";
    auto* across = On(mSideB, KXGeoPoint2D(20.0f, 140.0f));
    EXPECT_TRUE(across->FindPositionForTableSwordfight(point, opponent, &mLineB)) << "the other side is free";

    // Places are fractions of the edge's length, so a line whose ends coincide has nothing to
    // divide by and is refused.
    VLLineJump dot(KXGeoPoint2D(5.0f, 5.0f), KXGeoPoint2D(5.0f, 5.0f));
    EXPECT_FALSE(across->FindPositionForTableSwordfight(point, opponent, &dot)) << "no length, no place";
}

TEST_F(TableTest, ChangingSectorDerivesTheLinesOfBothSidesAgain) {
    auto* a = On(mSideA, KXGeoPoint2D(50.0f, 90.0f));
    auto* b = On(mSideA, KXGeoPoint2D(50.0f, 95.0f));
    Pair(a, b);
    // The sector is changed before the point, so the lines are derived while b still stands at y
    // 95, 35 from the edge of its new side. Writing the point afterwards derives nothing by
    // itself, hence the explicit update below.
    b->ChangeLayerAndSector(2, &mSideB);
    b->mpSprite->mpointMap = KXGeoPoint2D(50.0f, 140.0f);
    EXPECT_EQ(b->mpSprite->musLayer, 2u);
    EXPECT_EQ(b->mlistOpponents[0].mpJumpLine, nullptr) << "derived where it stood";
    b->UpdateOpponentsJumpLines();
    EXPECT_EQ(b->mlistOpponents[0].mpJumpLine, &mLineB);
    EXPECT_EQ(a->mlistOpponents[0].mpJumpLine, &mLineA);

    // Back into a's sector: both lose their lines; a carried body follows a character.
    auto* carrier = On<zrtest::TestPC>(mSideB, KXGeoPoint2D(50.0f, 150.0f));
    auto* body = On(mSideB, KXGeoPoint2D(50.0f, 150.0f));
    carrier->mpCarriedBody = body;
    Pair(carrier, a);
    // The carrier stands 20 from its edge, and 30 + 20 is beyond a's reach of 40. From y 135 it is
    // 30 + 5, and a gets its line.
    carrier->UpdateOpponentsJumpLines();
    ASSERT_EQ(a->mlistOpponents[0].mpOpponent, carrier);
    EXPECT_EQ(a->mlistOpponents[0].mpJumpLine, nullptr) << "20 from its edge: out of reach";
    carrier->mpSprite->mpointMap = KXGeoPoint2D(50.0f, 135.0f);
    carrier->UpdateOpponentsJumpLines();
    EXPECT_EQ(a->mlistOpponents[0].mpJumpLine, &mLineA);
    carrier->ChangeLayerAndSector(1, &mSideA);
    EXPECT_EQ(body->mpSprite->mpSector, &mSideA);
    EXPECT_EQ(body->mpSprite->musLayer, 1u);
    EXPECT_EQ(a->mlistOpponents[0].mpJumpLine, nullptr);
    EXPECT_EQ(carrier->mlistOpponents[0].mpJumpLine, nullptr);
    carrier->mpCarriedBody = nullptr;

    // A line that no longer stands between the two sectors is derived again.
    EXPECT_EQ(b->mlistOpponents[0].mpJumpLine, &mLineB);
    b->InvalidateOpponentJumpLines();
    EXPECT_EQ(b->mlistOpponents[0].mpJumpLine, nullptr);
    // Pairing with the carrier pushed b to place 1 of a's list. The call on b clears that entry
    // too, so both sides agree.
    EXPECT_EQ(a->mlistOpponents[1].mpJumpLine, nullptr);
    EXPECT_FALSE(b->UpdateOpponentJumpLine(carrier, &mLineB)) << "not its opponent";
}

}  // namespace
