// A playable character's orders on the world, played tick by tick as the actor plays them: a
// strangle that ends in a knock-out or a death, the pick-ups of scrolls, amulets, money bonuses and
// relics, the fall off a companion's shoulders and the crouched postures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/campaign/VLBowProfile.h"
#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "tests/orrinvale/humans/PCActionsFixture.h"

namespace pctest {
namespace {

// Plays one hand-built order at a time on a playable character and checks what it leaves behind. A
// case makes the character and its target, wraps a command number in a sequence element, hangs an
// order with an animation number on it and runs Execute tick by tick, with mbNewOrder set for the
// first tick only. The answers read 1 started, 2 going on, 0 effect frame, 3 done and 4 given up.
// Effects on others show up as elements waiting in the sequence manager, so a case notes the
// waiting count beforehand and looks from that index on. The campaign, titbit, AI and message
// recorders belong to the fixture, so loops clear them wherever a count must hold for one pass.
class PCExecuteRowsTest : public PCActionsTest {};

// Strangling ---------------------------------------------------------------------------------------------

struct StrangleCase {
    const char* mpName;
    bool mbSoldier;
    // Copied to soldiers only; the civilian row leaves it unused. Of the values tried, only
    // 0x04000000 turns the knock-out into a death.
    uint32_t mulSoldierFlags;
    // Also picks which half of the checks runs: the stimulus sent to the brain, or the damage
    // element waiting in the manager.
    bool mbKnockedOut;
    // The remark follows the kind of victim, not the outcome: a soldier who dies still makes
    // remark 31, like one who is knocked out.
    uint32_t mulRemark;
};

// The strangle has two phases. From the first frame the victim is locked, frozen and pulled to the
// strangler's place; from the action frame on its sprite is moved forward by the strangler's
// order. The outcome then goes one of two ways: a stimulus to the brain, or a damage element equal
// to the victim's whole life.
TEST_F(PCExecuteRowsTest, AStrangleKnocksOutASoldierUnlessHisRecordSaysHeDiesAndKillsOthers) {
    const StrangleCase cases[] = {
        {"soldier", true, 0u, true, 31},
        {"soldier who dies when strangled", true, 0x04000000u, false, 31},
        {"soldier with other record bits", true, 0x00000004u, true, 31},
        {"civilian", false, 0u, false, 85},
    };
    // Each pair gets its own stretch of ground, at x = 100, 300, 500 and 700, because the humans
    // of earlier rows are still standing in the world.
    float x = 100.0f;
    for (const StrangleCase& c : cases) {
        SCOPED_TRACE(c.mpName);
        VLElementActorPC* pc = Character(KXGeoPoint2D(x, 100.0f), 4);
        // Two views of one object: victim for its sprite and life, brain for the lock, flags,
        // remarks and stimuli that soldiers and civilians share.
        zrtest::TestHuman* victim = nullptr;
        zrtest::NPCQueries* brain = nullptr;
        if (c.mbSoldier) {
            auto* soldier = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(x + 15.0f, 100.0f), 9, 0.0f, 1u);
            soldier->mulSoldierFlags = c.mulSoldierFlags;
            victim = soldier;
            brain = soldier;
        } else {
            auto* civilian = MakeHuman<zrtest::TestCivilian>(KXGeoPoint2D(x + 15.0f, 100.0f), 9, 0.0f, 1u);
            victim = civilian;
            brain = civilian;
        }
        x += 200.0f;
        // An uneven amount, so that a damage of 73 further down can only have been read from the
        // victim's life points.
        victim->mwLifePoints = 73;
        // Two bits set, 0x5 in all. A knock-out must clear 0x4 and leave 0x1, while a death must
        // leave both; with a single bit, wiping the whole byte would look the same.
        brain->mucBrainFlags = 0x4 | 0x1;
        zrtest::ScriptedSprite& theirs = zrtest::ScriptedSprite::Of(*victim);

        const size_t before = Waiting().size();
        VLSequenceElementInteraction* strangle = Interaction(*pc, 86, victim);
        VLOrder* order = Order(strangle, 244, victim);
        bool seenEffect = false;
        std::vector<uint16_t> victimFrames;
        const uint32_t result = Play(*pc, strangle, order, 30, [&](int) {
            // The callback runs after the tick's Execute, so the tick that reaches the action
            // frame is itself recorded. By then the victim's sprite has already moved on once,
            // which is why the list starts at 1 and wraps to 0 on the fourth entry.
            if (order->mbStarted) seenEffect = true;
            if (seenEffect) victimFrames.push_back(theirs.GetCurrentFrame());
        });
        EXPECT_EQ(result, 3u);
        EXPECT_EQ(brain->mucNonScriptLock, 4u) << "the brain is locked from the first frame";
        EXPECT_EQ(pc->mpSprite->musDirection, 4u) << "facing the victim";
        EXPECT_EQ(victim->mpSprite->musDirection, 4u) << "the victim turned away, the strangler behind";
        EXPECT_TRUE(victim->mbFrozen);
        EXPECT_EQ(victim->mpSprite->mpointMap, pc->mpSprite->mpointMap) << "drawn to the strangler's place";
        EXPECT_EQ(theirs.GetCurrentAnimation(), 164u);
        // The victim's sprite advances one frame each tick from the action frame on (4 frames).
        EXPECT_EQ(victimFrames, (std::vector<uint16_t>{1, 2, 3, 0}));
        ASSERT_EQ(brain->mvecRemarks.size(), 1u);
        EXPECT_EQ(brain->mvecRemarks[0].meRemark, c.mulRemark);
        EXPECT_EQ(brain->mvecRemarks[0].muwValue, 2u);

        if (c.mbKnockedOut) {
            EXPECT_EQ(brain->mucBrainFlags, 0x1u) << "bit 0x4 cleared, the others kept";
            // The stimulus carries the strangler as its element, so the knocked-out soldier's
            // brain learns who did it.
            ASSERT_EQ(brain->mvecStimuli.size(), 1u);
            EXPECT_EQ(brain->mvecStimuli[0].meType, 14u);
            EXPECT_EQ(brain->mvecStimuli[0].mlInfoKind, VLStimulus::InfoElement);
            EXPECT_EQ(brain->mvecStimuli[0].mInfo.mpElement, pc);
            EXPECT_EQ(Waiting().size(), before) << "no damage";
        } else {
            EXPECT_EQ(brain->mucBrainFlags, 0x5u);
            EXPECT_TRUE(brain->mvecStimuli.empty());
            const std::vector<std::pair<uint32_t, VLElement*>> waiting = Waiting();
            using Launched = std::vector<std::pair<uint32_t, VLElement*>>;
            // Cuts off what was already waiting, since the damage launched for an earlier row may
            // still be in the list.
            const Launched launched(waiting.begin() + static_cast<long>(before), waiting.end());
            ASSERT_EQ(launched, (Launched{{38, victim}}));
            // Relies on mlistToGo and Waiting() having the same order, so the index noted before
            // the strangle finds the new element. The ASSERT above makes sure that it exists.
            auto* damage = dynamic_cast<VLSequenceElementDamage*>(Manager().mlistToGo[static_cast<int32_t>(before)]);
            ASSERT_NE(damage, nullptr);
            EXPECT_EQ(damage->muwDamage, 73u) << "all its life";
            EXPECT_EQ(damage->muwConcussionDamage, 0u);
        }
    }
}

// Picking up -----------------------------------------------------------------------------------------------

class PCPickUpTest : public PCExecuteRowsTest {
protected:
    // Plays command 84 on the object and returns the last answer. The default animation 126 is the
    // standing pick-up; 248 is passed for the crouched one, and the posture at the end depends on
    // it.
    uint32_t PickUp(VLElementActorPC& pc, VLElementObject* object, uint32_t animation = 126) {
        VLSequenceElementInteraction* take = Interaction(pc, 84, object);
        return Play(pc, take, Order(take, animation, object));
    }
    std::vector<std::string> Calls(const std::string& name) const {
        std::vector<std::string> calls;
        for (const std::string& call : mCampaign.mCalls) {
            // The opening bracket is part of the comparison, so a longer call name that merely
            // begins with the wanted name is not taken. A recorded text shorter than that compares
            // unequal and is skipped.
            if (call.compare(0, name.size() + 1, name + "(") == 0) calls.push_back(call);
        }
        return calls;
    }
};

struct BonusCase {
    uint32_t mulType;
    // Given to the bonus twice, as a constructor argument and as muwQuantity, and also looked for
    // in the titbit's recorded call.
    uint16_t muwValue;
    // Expected in the campaign's malValues[0], [1] and [2], in this order.
    int32_t mlAmulets, mlMoney, mlScore;
    bool mbTitbit, mbRelic;
};

// The type decides where the gain goes: 14 counts as amulets, 23 as money with a tenth of it as
// score, and 26, 29 and 32 as relics worth a flat 1000 score. In each of these cases the bonus
// must also be marked as picked up and made inactive.
TEST_F(PCPickUpTest, AmuletsMoneyBonusesAndRelicsGoToTheCampaignAndLeaveTheWorld) {
    // The same types as in the table below; keep the two lists together when adding a row.
    MakeMasters({14, 23, 26, 29, 32});
    // The money rows pin the rounding of the score: 250 x 10 / 100 gives 25, 19 gives 190 / 100 =
    // 1, and 9 gives 90 / 100 = 0, so a small sum earns money without score.
    const BonusCase cases[] = {
        // type, value: amulets, money, score; titbit of the value, relic kept
        {14, 2, 2, 0, 0, false, false},
        {23, 250, 0, 250, 25, true, false},
        {23, 19, 0, 19, 1, true, false},  // 19 x 10 / 100 rounds down
        {23, 9, 0, 9, 0, true, false},
        {26, 1, 0, 0, 1000, false, true},
        {29, 1, 0, 0, 1000, false, true},
        {32, 1, 0, 0, 1000, false, true},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.mulType << " value " << c.muwValue);
        // The campaign and the recorders outlive a row. Without these resets the sums would pile
        // up, and mCalls[0] below would still be the titbit of an earlier row.
        for (int32_t& value : mCampaign.malValues) value = 0;
        mCampaign.mCalls.clear();
        mTitbits.mCalls.clear();
        VLElementActorPC* pc = Character();
        auto* bonus = MakeActor<VLElementBonus>(KXGeoPoint2D(105.0f, 100.0f), VLobjectType(c.mulType), false, c.muwValue);
        bonus->muwQuantity = c.muwValue;
        bonus->mpSprite->mvPosition3D = KXGeoVector3D(105.0f, 100.0f, 7.0f);

        EXPECT_EQ(PickUp(*pc, bonus), 3u);
        EXPECT_TRUE(bonus->mbPickedUp);
        EXPECT_FALSE(bonus->mbActive) << "removed from the world";
        EXPECT_EQ(mCampaign.malValues[0], c.mlAmulets);
        EXPECT_EQ(mCampaign.malValues[1], c.mlMoney);
        EXPECT_EQ(mCampaign.malValues[2], c.mlScore);
        EXPECT_EQ(Calls("AddRelicToCollection").size(), c.mbRelic ? 1u : 0u);
        // An ASSERT, because the next check reads mCalls[0], which does not exist when no titbit
        // was added.
        ASSERT_EQ(mTitbits.Count("AddTitbit"), c.mbTitbit ? 1u : 0u);
        if (c.mbTitbit) {
            // The commas on both sides make it match a whole argument: ', 19,' is not found inside
            // ', 190,' or ', 219,'.
            EXPECT_NE(mTitbits.mCalls[0].find(", " + std::to_string(c.muwValue) + ","), std::string::npos)
                << mTitbits.mCalls[0];
        }
        EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    }
}

// A scroll takes another path than a bonus: it is marked as picked up and put into status 3, but
// stays active and brings the campaign no value. Animation 248 also shows that the crouched
// pick-up ends in posture 10 instead of 1.
TEST_F(PCPickUpTest, AScrollIsAskedWhetherItIsTakenAndACrouchedPickUpEndsCrouched) {
    MakeMasters({12});
    VLElementActorPC* pc = Character();
    auto* scroll = MakeActor<VLElementScroll>(KXGeoPoint2D(105.0f, 100.0f));
    EXPECT_EQ(PickUp(*pc, scroll, 248), 3u);
    EXPECT_TRUE(scroll->mbPickedUp);
    EXPECT_EQ(scroll->GetStatus(), 3u) << "being taken: its script decides";
    EXPECT_TRUE(scroll->mbActive) << "a scroll is not removed by the pick-up";
    EXPECT_EQ(mCampaign.Count("AddValue"), 0u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 10u);
}

// The gain is due at the action frame, and the target has to be checked again there: a bonus that
// was present when the order began may have gone since. The order then answers 4, with no money
// and without marking the bonus.
TEST_F(PCPickUpTest, APickUpWhoseTargetIsGoneGivesUpWithoutGain) {
    MakeMasters({23});
    VLElementActorPC* pc = Character();
    auto* bonus = MakeActor<VLElementBonus>(KXGeoPoint2D(105.0f, 100.0f), VLobjectType(23), false, uint16_t(100));
    bonus->muwQuantity = 100;
    VLSequenceElementInteraction* take = Interaction(*pc, 84, bonus);
    // The bonus leaves the world between the first frame and the action frame.
    const uint32_t result = Play(*pc, take, Order(take, 126, bonus), 20, [&](int) { bonus->mbActive = false; });
    EXPECT_EQ(result, 4u);
    EXPECT_FALSE(bonus->mbPickedUp);
    EXPECT_EQ(mCampaign.malValues[1], 0);
}

// Falling off the shoulders and crouching ----------------------------------------------------------------

TEST_F(PCExecuteRowsTest, AClimberFallsFortyInTensAndLandsStunnedOrDead) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        VLElementActorPC* b = Character(KXGeoPoint2D(dead ? 300.0f : 100.0f, 100.0f));
        // The life points have to be at zero before the order is played, because the landing picks
        // its posture by them: 13 for the dead, 3 for the living.
        if (dead) b->StoreLifePoints(0);
        VLSpriteInterface& sprite = *b->mpSprite;
        // Keeps x and y and changes only the height. The 5 is there to show that the fall is
        // measured from the landing point and not from zero: it starts at 5 + 40 = 45, and the
        // first tick already brings it down to 35.
        const KXGeoVector3D landing(sprite.mvPosition3D.x, sprite.mvPosition3D.y, 5.0f);
        Element* fall = Command(*b, 45);
        VLOrder* order = Order(fall, 301);
        order->mv3D = landing;
        std::vector<float> heights;
        std::vector<uint32_t> postures;
        std::vector<uint32_t> played;
        const uint32_t result = Play(*b, fall, order, 20, [&](int) {
            heights.push_back(sprite.mvPosition3D.z);
            postures.push_back(sprite.mulPosture);
            played.push_back(sprite.GetCurrentAnimation());
        });
        EXPECT_EQ(result, 3u);
        // Set 40 above the landing point, then 10 lower each tick; the fourth tick lands.
        EXPECT_EQ(heights, (std::vector<float>{35.0f, 25.0f, 15.0f, 5.0f}));
        // The order carries animation 301, but what the sprite plays during the fall is 44, in
        // posture 9.
        EXPECT_EQ(played.front(), 44u);
        EXPECT_EQ(postures.front(), 9u);
        EXPECT_EQ(postures.back(), dead ? 13u : 3u);
        EXPECT_EQ(b->mulActionState, 0u);
        EXPECT_TRUE(Same(sprite.mvPosition3D, landing));
        // The previous position and the increment must be settled as well as the position itself;
        // a leftover of the last 10 units down would still describe a moving body.
        EXPECT_TRUE(Same(sprite.mvPreviousPosition3D, landing));
        EXPECT_EQ(sprite.mvIncrement3D.z, 0.0f);
    }
}

TEST_F(PCExecuteRowsTest, CrouchingHoldsUntilReplacedAndTheCrouchedWalkMoves) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
    // Two orders in a row on one character: first the crouched idle 14, then a walk with animation
    // 16 that starts from the crouch.
    Element* crouch = Command(*pc, 11);
    std::vector<uint32_t> results;
    VLOrder* idle = Order(crouch, 14);
    pc->mpCurrentElement = crouch;
    pc->mpCurrentOrder = idle;
    pc->mbNewOrder = true;
    // Run by hand to keep the answer of each tick. Even the first one must be 2, unlike the
    // waiting idles further down, which pass on what their animation answers.
    for (int i = 0; i < 12; ++i) {
        results.push_back(pc->Execute(idle));
        pc->mbNewOrder = false;
    }
    EXPECT_EQ(results, std::vector<uint32_t>(12, 2u)) << "the idle never ends by itself";
    EXPECT_EQ(pc->mpSprite->mulPosture, 10u);
    EXPECT_EQ(pc->mulActionState, 0u);

    auto* walk = Own<VLSequenceElementMovement>(*pc, 1, VLcommand(20), pc, VLanimation(16), KXGeoPoint2D(200.0f, 100.0f),
                                                nullptr, 0.0f, 0u);
    VLOrder* step = Order(walk, 16);
    step->mptTarget = KXGeoPoint2D(200.0f, 100.0f);
    // The action state is sampled each tick because walking (2) is seen while the order runs, not
    // in its final result.
    std::vector<uint32_t> states;
    const uint32_t result = Play(*pc, walk, step, 30, [&](int) { states.push_back(pc->mulActionState); });
    EXPECT_EQ(result, 3u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 10u);
    EXPECT_EQ(states.front(), 2u) << "walking crouched";
    // Only the sense of the movement is checked, eastwards from 100, not the exact point of
    // arrival.
    EXPECT_GT(pc->mpSprite->mpointMap.x, 100.0f);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*pc).GetCurrentAnimation(), 16u);
}

// The shield ---------------------------------------------------------------------------------------------

struct RaiseCase {
    const char* mpName;
    bool mbCovers;
    bool mbDanger;
    // True only for the row with a danger and no companion: as soon as someone is covered, the
    // first frame leaves the facing alone, even with a danger set.
    bool mbFacesDanger;
    uint32_t mulRunAnimation;  // 0: no move to the companion
    // Compared with the movement's mfDistance, so it means nothing in a row whose mulRunAnimation
    // is 0.
    float mfArrival;
};

// Covering a companion comes before facing the danger. With a companion, raising the shield queues
// a movement towards it: animation 10 stopping 50 short when there is no danger, animation 6 with
// distance 0 when there is one. In all three rows the order itself still ends with the shield up.
TEST_F(PCExecuteRowsTest, RaisingTheShieldFacesTheDangerOrGoesToTheCoveredCompanion) {
    const RaiseCase cases[] = {
        {"alone with a danger", false, true, true, 0, 0.0f},
        {"covering without a danger", true, false, false, 10, 50.0f},
        {"covering with a danger", true, true, false, 6, 0.0f},
    };
    float x = 100.0f;
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.mpName);
        VLElementActorPC* pc = Character(KXGeoPoint2D(x, 100.0f), 0);
        VLElementActorPC* companion = Character(KXGeoPoint2D(x + 40.0f, 100.0f), 0);
        x += 300.0f;
        // Sets the position in space to match the map point at height 0. The danger then differs
        // in x alone, which makes the expected facing exactly 4, east.
        pc->mpSprite->mvPosition3D = KXGeoVector3D(pc->mpSprite->mpointMap.x, 100.0f, 0.0f);
        if (c.mbCovers) pc->SetShieldProtected(companion);
        // The danger lies straight east of the character.
        if (c.mbDanger) pc->mvDangerPoint = KXGeoVector3D(pc->mpSprite->mpointMap.x + 100.0f, 100.0f, 0.0f);
        const size_t before = Waiting().size();
        Element* raise = Command(*pc, 55);
        VLOrder* order = Order(raise, 170);
        pc->mpCurrentElement = raise;
        pc->mpCurrentOrder = order;
        pc->mbNewOrder = true;
        // The first tick is played on its own because the new facing is chosen there. What is read
        // is the direction to turn to, not the current one, since the turn itself may take further
        // ticks.
        pc->Execute(order);
        EXPECT_EQ(pc->mpSprite->musTargetDirection, c.mbFacesDanger ? 4u : 0u);
        pc->mbNewOrder = false;
        uint32_t result = 2;
        // At most 20 ticks, so an order that never ends fails the check below instead of hanging
        // the test.
        for (int i = 0; i < 20 && result != 3; ++i) result = pc->Execute(order);
        EXPECT_EQ(result, 3u);
        EXPECT_EQ(pc->mulActionState, 12u) << "shield up";

        const std::vector<std::pair<uint32_t, VLElement*>> waiting = Waiting();
        if (c.mulRunAnimation == 0) {
            EXPECT_EQ(waiting.size(), before);
            continue;
        }
        // Exactly one new element, which also makes index `before` valid for the lookup below.
        ASSERT_EQ(waiting.size(), before + 1);
        auto* run = dynamic_cast<VLSequenceElementMovement*>(Manager().mlistToGo[static_cast<int32_t>(before)]);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->meCommand, 21u);
        EXPECT_EQ(run->mpActor, pc);
        EXPECT_EQ(run->mpTargetElement, companion);
        EXPECT_EQ(run->meAnimation, c.mulRunAnimation);
        EXPECT_EQ(run->mfDistance, c.mfArrival);
    }
}

// Holding (171) and lowering (173) are two separate orders. Holding answers 2 for as long as it is
// played and keeps turning to the danger. Lowering undoes the whole arrangement: both ends of the
// link between bearer and companion, the danger point, the titbit and the action state.
TEST_F(PCExecuteRowsTest, TheShieldHeldUpNeverEndsAndLoweringItUncoversTheCompanion) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0);
    VLElementActorPC* companion = Character(KXGeoPoint2D(140.0f, 100.0f), 0);
    pc->SetShieldProtected(companion);
    pc->mpSprite->mvPosition3D = KXGeoVector3D(100.0f, 100.0f, 0.0f);
    // A danger high up to the south-east: the character faces (x, y - z).
    pc->mvDangerPoint = KXGeoVector3D(200.0f, 200.0f, 100.0f);
    Element* hold = Command(*pc, 55);
    VLOrder* up = Order(hold, 171);
    pc->mpCurrentElement = hold;
    pc->mpCurrentOrder = up;
    pc->mbNewOrder = true;
    std::vector<uint32_t> results;
    for (int i = 0; i < 20; ++i) {
        results.push_back(pc->Execute(up));
        pc->mbNewOrder = false;
    }
    EXPECT_EQ(results, std::vector<uint32_t>(20, 2u));
    EXPECT_EQ(pc->mulActionState, 12u);
    EXPECT_EQ(pc->mpSprite->musDirection, 4u) << "the danger's height lifts the aim from south-east to east";

    Element* lower = Command(*pc, 56);
    EXPECT_EQ(Play(*pc, lower, Order(lower, 173)), 3u);
    // Both pointers must go together; a companion still naming its protector would count as
    // covered by someone who no longer covers it.
    EXPECT_EQ(pc->mpShieldProtected, nullptr);
    EXPECT_EQ(companion->mpShieldProtector, nullptr);
    EXPECT_TRUE(Same(pc->mvDangerPoint, KXGeoPoint3D(0.0f, 0.0f, 0.0f)));
    // The recorder was not cleared in this test, so the count also says that the twenty ticks of
    // holding removed no titbit.
    EXPECT_EQ(mTitbits.Count("RemoveTitbit"), 1u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_EQ(pc->mulActionState, 0u);
}

// Walking behind the shield is a state of its own, 14, and arriving falls back to 12, shield up,
// rather than to 0. The next order therefore finds the shield still raised.
TEST_F(PCExecuteRowsTest, WalkingBehindTheShieldKeepsItUpAndEndsShieldUp) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* walk = Own<VLSequenceElementMovement>(*pc, 1, VLcommand(20), pc, VLanimation(305), KXGeoPoint2D(200.0f, 100.0f),
                                                nullptr, 0.0f, 0u);
    VLOrder* step = Order(walk, 305);
    step->mptTarget = KXGeoPoint2D(200.0f, 100.0f);
    std::vector<uint32_t> states;
    const uint32_t result = Play(*pc, walk, step, 40, [&](int) { states.push_back(pc->mulActionState); });
    EXPECT_EQ(result, 3u);
    // Needs two ticks at least, so that the first and last states come from different moments.
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states.front(), 14u) << "walking behind the shield";
    EXPECT_EQ(states.back(), 12u) << "shield up once arrived";
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_GT(pc->mpSprite->mpointMap.x, 100.0f);
}

// Prisoners, script targets and begging --------------------------------------------------------------------

TEST_F(PCExecuteRowsTest, TyingUpPutsTheBodyInPostureEighteenAndASoldierComplains) {
    for (const bool soldier : {true, false}) {
        SCOPED_TRACE(soldier ? "soldier" : "civilian");
        VLElementActorPC* pc = Character(KXGeoPoint2D(soldier ? 100.0f : 400.0f, 100.0f), 0);
        zrtest::TestHuman* victim = nullptr;
        zrtest::NPCQueries* npc = nullptr;
        const KXGeoPoint2D at(pc->mpSprite->mpointMap.x + 15.0f, 100.0f);
        // A soldier can be tied only when really out: lying in posture 3, flagged unconscious and
        // with concussion left. The next test uses a soldier left as he was made, and the order
        // gives up.
        if (soldier) {
            auto* body = MakeHuman<zrtest::TestSoldier>(at);
            body->mpSprite->mulPosture = VLposture(3);
            body->mbUnconscious = true;
            body->muwConcussion = 100;
            victim = body;
            npc = body;
        } else {
            zrtest::TestCivilian* body = Body(at, 3);
            victim = body;
            npc = body;
        }
        VLSequenceElementInteraction* tie = Interaction(*pc, 114, victim);
        bool tied = false;
        // Remembers whether posture 18 was seen after some tick, so the check does not depend on
        // the tick at which the order puts it on.
        Play(*pc, tie, Order(tie, 240, victim), 20, [&](int) { tied = tied || victim->mpSprite->mulPosture == 18; });
        EXPECT_TRUE(tied);
        EXPECT_EQ(pc->mpSprite->musTargetDirection, 4u) << "facing the body";
        if (soldier) {
            ASSERT_EQ(npc->mvecRemarks.size(), 1u);
            EXPECT_EQ(npc->mvecRemarks[0].meRemark, 32u);
        } else {
            EXPECT_TRUE(npc->mvecRemarks.empty());
        }
    }
}

// The soldier is neither unconscious nor lying down, so the answer is 4. He keeps posture 1 and
// makes no remark, which shows that the order stopped before touching him.
TEST_F(PCExecuteRowsTest, ATyingWhoseBodyWokeUpGivesUpAtOnce) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0);
    auto* awake = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(115.0f, 100.0f));
    VLSequenceElementInteraction* tie = Interaction(*pc, 114, awake);
    EXPECT_EQ(Play(*pc, tie, Order(tie, 240, awake)), 4u);
    EXPECT_EQ(awake->mpSprite->mulPosture, 1u);
    EXPECT_TRUE(awake->mvecRemarks.empty());
}

// Two things are easy to get backwards here: the character turns to the target's sprite point and
// not to its map place, and in the interaction that is sent the script target is the actor while
// the character is the one acted upon.
TEST_F(PCExecuteRowsTest, ScriptTargetsAreFacedAtTheirSpritePointAndToldByInteraction) {
    struct Case {
        uint32_t mulAnimation;
        uint32_t mulPlayed;
        uint32_t mulCommand;
    };
    // The animation picks the command sent: 139 sends 148, the other two send 149. Order 327 is
    // also played as another animation, 126.
    const Case cases[] = {{138, 138, 149}, {139, 139, 148}, {327, 126, 149}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.mulAnimation);
        VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
        // Handed to the engine's element list on the next line; the test does not delete it.
        auto* target = new VLElementTarget();
        Engine().marrayElements.InsertLast(target);
        // Due south of the character on the map. With the sprite point set due west, facing 12 can
        // only come from the sprite point.
        Place(*target, KXGeoPoint2D(100.0f, 300.0f));
        // The sprite's point lies west of the character: that is where it turns, not south.
        zrtest::ScriptedSprite::Of(*target).mpointCurrentFrame = KXGeoPoint2D(0.0f, 100.0f);
        const size_t before = Waiting().size();
        Element* use = Command(*pc, 77);
        std::vector<uint32_t> played;
        Play(*pc, use, Order(use, c.mulAnimation, target), 20,
             [&](int) { played.push_back(zrtest::ScriptedSprite::Of(*pc).GetCurrentAnimation()); });
        EXPECT_EQ(pc->mpSprite->musTargetDirection, 12u);
        EXPECT_EQ(played.back(), c.mulPlayed);
        const std::vector<std::pair<uint32_t, VLElement*>> waiting = Waiting();
        ASSERT_EQ(waiting.size(), before + 1);
        // The pair is command and actor, so the script target is the one that will carry out the
        // interaction.
        EXPECT_EQ(waiting.back(), (std::pair<uint32_t, VLElement*>{c.mulCommand, target}));
        auto* told = dynamic_cast<VLSequenceElementInteraction*>(Manager().mlistToGo[static_cast<int32_t>(before)]);
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->mpTarget, pc) << "the character is the interaction's target";
    }
}

TEST_F(PCExecuteRowsTest, BeggingSelectsTheActionHoldsAndEndsByUnselectingOrForgettingIt) {
    // Begging is played in three orders: 246 starts it, 242 holds it and 247 ends it. Whether the
    // character is on the selected list changes only the ending: with a portrait to update a
    // message is sent, otherwise the current action is reset to 0 directly.
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        VLElementActorPC* pc = Character(KXGeoPoint2D(selected ? 100.0f : 500.0f, 100.0f), 0, {18});
        pc->SetCurrentAction(VLaction(18));
        ASSERT_EQ(pc->GetCurrentAction(), 18u);
        if (selected) Engine().mlistSelectedPCs.InsertLast(pc);
        // Cleared after the setup, so that messages sent by SetCurrentAction or by the pass before
        // are not counted.
        mBus.mvecMessages.clear();

        Element* start = Command(*pc, 90);
        Play(*pc, start, Order(start, 246));
        EXPECT_EQ(pc->mpSprite->mulPosture, 20u);
        EXPECT_EQ(PCMessages(22, pc), 1u) << "the begging action selected";
        // The AI recorder is not cleared between the passes, so one call a pass gives 1 and then
        // 2.
        EXPECT_EQ(mAI.Count("AddBeggarForAllIntelligentSeekingSoldiers"), selected ? 1u : 2u);

        Element* beg = Command(*pc, 91);
        VLOrder* begging = Order(beg, 242);
        EXPECT_EQ(Play(*pc, beg, begging, 12), 2u) << "begging never ends by itself";
        EXPECT_EQ(pc->mpSprite->mulPosture, 20u);
        EXPECT_EQ(pc->mulActionState, 0u);

        Element* end = Command(*pc, 92);
        Play(*pc, end, Order(end, 247));
        EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
        EXPECT_EQ(PCMessages(23, pc), selected ? 1u : 0u) << "the begging action unselected on the portrait";
        if (!selected) {
            EXPECT_EQ(pc->GetCurrentAction(), 0u) << "forgotten";
        }
        // Takes off the entry inserted above, or the second pass would run with someone still
        // selected.
        if (selected) Engine().mlistSelectedPCs.DeleteLast();
    }
}

// Doors and levers -----------------------------------------------------------------------------------------

TEST_F(PCExecuteRowsTest, OpeningADoorClearsAllItsRights) {
    // Two animations, one outcome: both open the door at the action frame.
    for (const uint32_t animation : {239u, 271u}) {
        SCOPED_TRACE(testing::Message() << "animation " << animation);
        VLElementActorPC* pc = Character();
        VLDoor door;
        // Every right starts as true, so one that the order forgets to clear is noticed.
        door.mRights = VLdoorRights{true, true, true, true};
        VLSequenceElementGeneric* open = GenericCommand(*pc, 10);
        // Passed as a pointer to the base type VLGate, so that field 36 receives a VLGate* and not
        // a VLDoor*.
        open->SetProperty(VLfield(36), static_cast<VLGate*>(&door));
        bool openedEarly = false;
        VLOrder* order = Order(open, animation);
        const uint32_t result = Play(*pc, open, order, 20, [&](int) {
            // mbStarted turns true at the action frame. A door found unlocked for the character
            // while it is still false was opened too soon.
            if (!order->mbStarted && !door.mRights.mbLockedPC) openedEarly = true;
        });
        EXPECT_EQ(result, 3u);
        EXPECT_FALSE(openedEarly) << "the door opens at the action frame";
        EXPECT_FALSE(door.mRights.mbLockedPC);
        EXPECT_FALSE(door.mRights.mbLockedVillains);
        EXPECT_FALSE(door.mRights.mbLockedCivilians);
        EXPECT_FALSE(door.mRights.mbUnlockable);
    }
}

TEST_F(PCExecuteRowsTest, ALeverOfAScriptTargetIsPulledByAnInteractionOfOneFifty) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
    auto* lever = new VLElementTarget();
    // Marks the script target as a lever, and the command it gets is 150, where the targets of the
    // earlier test get 148 or 149.
    lever->mulActionFilter = VLElementTarget::kLever;
    Engine().marrayElements.InsertLast(lever);
    Place(*lever, KXGeoPoint2D(120.0f, 100.0f));
    const size_t before = Waiting().size();
    VLSequenceElementInteraction* pull = Interaction(*pc, 110, lever);
    EXPECT_EQ(Play(*pc, pull, Order(pull, 184, lever)), 3u);
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    const std::vector<std::pair<uint32_t, VLElement*>> waiting = Waiting();
    ASSERT_EQ(waiting.size(), before + 1);
    EXPECT_EQ(waiting.back(), (std::pair<uint32_t, VLElement*>{150, lever}));
}

// Alms -------------------------------------------------------------------------------------------------------

TEST_F(PCExecuteRowsTest, AlmsCostFiftyForABeggarOrAScriptTargetAndNothingForOthers) {
    enum Kind { Beggar, ScriptTarget, Passer };
    struct Case {
        const char* mpName;
        Kind meKind;
        uint32_t mulCommand;  // sent to the target; 0 nothing
        int32_t mlMoney;      // left of 200
    };
    // Both paying rows cost 50, 200 - 50 = 150, and differ only in the command that tells the
    // target. The third row plays the same order on a civilian with mbBeggar false: no money
    // leaves and nothing is queued.
    const Case cases[] = {
        {"beggar", Beggar, 118, 150},
        {"script target", ScriptTarget, 155, 150},
        {"civilian who does not beg", Passer, 0, 200},
    };
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        // Filled up again for each row, because the campaign keeps what the row before has spent.
        mCampaign.malValues[1] = 200;
        VLElementActorPC* pc = Character(KXGeoPoint2D(x, 100.0f), 0);
        const KXGeoPoint2D at(x + 20.0f, 100.0f);
        x += 300.0f;
        VLElement* target = nullptr;
        if (c.meKind == ScriptTarget) {
            auto* element = new VLElementTarget();
            Engine().marrayElements.InsertLast(element);
            Place(*element, at);
            target = element;
        } else {
            auto* civilian = MakeHuman<zrtest::TestCivilian>(at);
            civilian->mbBeggar = c.meKind == Beggar;
            target = civilian;
        }
        // The target stands due east, which would be direction 4. Facing 11 turned round is (11 +
        // 8) & 15 = 3, so the check tells the two ways of choosing the direction apart.
        target->mpSprite->musDirection = 11;
        const size_t before = Waiting().size();
        VLSequenceElementInteraction* give = Interaction(*pc, 113, target);
        Play(*pc, give, Order(give, 125, target));
        EXPECT_EQ(pc->mpSprite->musTargetDirection, 3u) << "facing the target: its facing turned round";
        EXPECT_EQ(mCampaign.malValues[1], c.mlMoney);
        const std::vector<std::pair<uint32_t, VLElement*>> waiting = Waiting();
        // Giving to someone who does not beg is not an error: the character has still turned to
        // him, only without any effect.
        if (c.mulCommand == 0) {
            EXPECT_EQ(waiting.size(), before);
        } else {
            ASSERT_EQ(waiting.size(), before + 1);
            EXPECT_EQ(waiting.back(), (std::pair<uint32_t, VLElement*>{c.mulCommand, target}));
        }
    }
}

// Whistling, listening, waiting postures and outlines ---------------------------------------------------------

TEST_F(PCExecuteRowsTest, AWhistleMakesOneNoiseAtTheCharactersPlaceAndHeight) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(150.0f, 120.0f), 0);
    // Set only in the sprite's position in space, so the noise's height must come from there while
    // its x and y match the map point.
    pc->mpSprite->mvPosition3D.z = 12.0f;
    Element* whistle = Command(*pc, 93);
    EXPECT_EQ(Play(*pc, whistle, Order(whistle, 254)), 3u);
    ASSERT_EQ(mAI.mvecNoises.size(), 1u);
    EXPECT_EQ(mAI.mvecNoises[0].meType, 10u);
    EXPECT_EQ(mAI.mvecNoises[0].mPosition.mfX, 150.0f);
    EXPECT_EQ(mAI.mvecNoises[0].mPosition.mfY, 120.0f);
    EXPECT_EQ(mAI.mvecNoises[0].mfHeight, 12.0f);
    EXPECT_EQ(mAI.mvecNoises[0].mpEmitter, pc);
}

// Listening is started by animation 251 and ended by 253, both under command 100. As with begging,
// the end sends message 23 for a selected character and forgets the action for one that is not.
TEST_F(PCExecuteRowsTest, ListeningStartsInActionStateSeventeenAndItsEndUnselectsTheAction) {
    VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {15});
    pc->SetCurrentAction(VLaction(15));
    Engine().mlistSelectedPCs.InsertLast(pc);
    Element* start = Command(*pc, 100);
    Play(*pc, start, Order(start, 251));
    EXPECT_EQ(pc->mulActionState, 17u);
    EXPECT_EQ(PCMessages(22, pc), 1u);
    Element* end = Command(*pc, 100);
    Play(*pc, end, Order(end, 253));
    EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
    EXPECT_EQ(PCMessages(23, pc), 1u);
    // From here on the character is no longer selected, which is what the second half needs.
    Engine().mlistSelectedPCs.DeleteLast();

    // Not selected: the action is forgotten instead.
    Element* again = Command(*pc, 100);
    Play(*pc, again, Order(again, 253));
    // Still the one message from the first ending, as the bus was not cleared: the second ending
    // sent none.
    EXPECT_EQ(PCMessages(23, pc), 1u);
    EXPECT_EQ(pc->GetCurrentAction(), 0u);
}

TEST_F(PCExecuteRowsTest, LeavingAWaitingPostureStandsUpAndRemovesTheWaitingMarker) {
    for (const uint32_t animation : {135u, 137u}) {
        SCOPED_TRACE(testing::Message() << "animation " << animation);
        mTitbits.mCalls.clear();
        VLElementActorPC* pc = Character();
        // Each animation leaves its own posture: 135 gets up from 21, 137 from 22.
        pc->mpSprite->mulPosture = VLposture(animation == 135 ? 21 : 22);
        Element* rise = Command(*pc, 1);
        EXPECT_EQ(Play(*pc, rise, Order(rise, animation)), 3u);
        EXPECT_EQ(pc->mpSprite->mulPosture, 1u);
        EXPECT_EQ(pc->mulActionState, 0u);
        ASSERT_EQ(mTitbits.Count("RemoveTitbit"), 1u);
        // rfind with position 0 asks whether the text begins with this. The comma keeps a first
        // argument such as 150 from passing as 15.
        EXPECT_EQ(mTitbits.mCalls.back().rfind("RemoveTitbit(15,", 0), 0u) << mTitbits.mCalls.back();
    }
}

TEST_F(PCExecuteRowsTest, AnOutlineOrderOutlinesTheCharacterAndTheBodyItCarriesForTheOrdersTime) {
    VLElementActorPC* pc = Character();
    auto* body = Body(KXGeoPoint2D(110.0f, 100.0f), 3);
    // Builds and plays one outline order for a single tick, so the expected answer 3 also says
    // that the order ends at once. The outline itself runs on by its countdown, not by the order.
    const auto outline = [&](bool fadeOut) {
        Element* element = Command(*pc, 1);
        VLOrder* order = Order(element, 306);
        order->mbParam3 = fadeOut;
        order->mfValue = 1.5f;
        return Play(*pc, element, order, 1);
    };
    EXPECT_EQ(outline(true), 3u);
    // 1.5 seconds become a countdown of 30, which is 20 ticks a second.
    EXPECT_EQ(pc->mulHulkCountdown, 30u) << "one and a half seconds";
    EXPECT_TRUE(pc->mbHulkFadeOut);
    EXPECT_EQ(pc->muwOutlineWidth, 2u);
    // The body lies right beside the character, yet only the carried link brings it into the
    // outline.
    EXPECT_EQ(body->mulHulkCountdown, 0u) << "not carried";

    pc->mpCarriedBody = body;
    EXPECT_EQ(outline(false), 3u);
    // The second order replaces the fade-out flag of the first, and the body gets the same flag
    // and countdown as its carrier.
    EXPECT_FALSE(pc->mbHulkFadeOut);
    EXPECT_EQ(body->mulHulkCountdown, 30u);
    EXPECT_FALSE(body->mbHulkFadeOut);
    // The link was set by hand on the carrier's side only, so it is taken off again before the
    // fixture cleans up.
    pc->mpCarriedBody = nullptr;
}

// Ale and the step for a climber -------------------------------------------------------------------------------

TEST_F(PCExecuteRowsTest, DrinkingAleLeavesADetectableTankardWhereTheCharacterStands) {
    // Standing (241), and crouched (323, which plays 248).
    const struct {
        uint32_t mulOrder;
        uint32_t mulPlayed;
        // Each row has its own place, so the search below cannot take the other row's tankard for
        // this one.
        float mfX;
    } rows[] = {{241, 241, 130.0f}, {323, 248, 330.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "order " << row.mulOrder);
        mAI.mCalls.clear();
        VLElementActorPC* pc = Character(KXGeoPoint2D(row.mfX, 110.0f), 0, {12});
        Element* drink = Command(*pc, 104);
        std::vector<uint32_t> played;
        EXPECT_EQ(Play(*pc, drink, Order(drink, row.mulOrder), 20,
                       [&](int) { played.push_back(zrtest::ScriptedSprite::Of(*pc).GetCurrentAnimation()); }),
                  3u);
        EXPECT_EQ(played, std::vector<uint32_t>(played.size(), row.mulPlayed));
        VLElementAle* ale = nullptr;
        // The order does not return the tankard it makes, so it is looked for among the engine's
        // elements by its type and by standing on exactly the character's map point.
        for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) {
            auto* found = dynamic_cast<VLElementAle*>(Engine().marrayElements[i]);
            if (found != nullptr && found->mpSprite->mpointMap == pc->mpSprite->mpointMap) ale = found;
        }
        ASSERT_NE(ale, nullptr);
        EXPECT_EQ(ale->muwQuantity, 1u);
        EXPECT_EQ(mAI.Count("AddDetectableForAllNPC"), 1u);
        EXPECT_EQ(pc->GetAmmoAmount(VLaction(12)), 9u);
    }
}

TEST_F(PCExecuteRowsTest, TheStepSelectsItsActionAndEndingItUnselectsOrForgetsIt) {
    // Counts the messages that match in subtype, character and parameter. The parameter matters
    // here because it names the action, 10, that is selected or unselected.
    const auto withParameter = [&](uint32_t subType, const VLPCInterface* pc, uint32_t parameter) {
        size_t count = 0;
        for (const zrtest::RecordedMessage& message : mBus.mvecMessages) {
            if (message.Is(VLtypeMessagePC, subType) && message.mpPC == pc && message.mulParameter == parameter) ++count;
        }
        return count;
    };
    VLElementActorPC* a = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {10});
    Element* step = Command(*a, 93);
    Play(*a, step, Order(step, 180));
    EXPECT_EQ(a->mpSprite->mulPosture, 14u);
    EXPECT_EQ(withParameter(22, a, 10), 1u);

    Element* end = Command(*a, 93);
    // Animation 181 sends the unselect message although nothing has put the character on the
    // selected list. Animation 249 below sends it only for a selected character.
    Play(*a, end, Order(end, 181));
    EXPECT_EQ(a->mpSprite->mulPosture, 1u);
    EXPECT_EQ(PCMessages(23, a), 1u);

    // Ending the step with nobody on it: unselected when selected, else forgotten.
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        mBus.mvecMessages.clear();
        // Put back by hand in each pass, because ending the step leaves the character in posture 1
        // and may have dropped the action.
        a->mpSprite->mulPosture = VLposture(14);
        a->SetCurrentAction(VLaction(10));
        if (selected) Engine().mlistSelectedPCs.InsertLast(a);
        Element* leave = Command(*a, 93);
        EXPECT_EQ(Play(*a, leave, Order(leave, 249)), 3u);
        EXPECT_EQ(a->mpSprite->mulPosture, 1u);
        EXPECT_EQ(withParameter(23, a, 10), selected ? 1u : 0u);
        if (!selected) {
            EXPECT_EQ(a->GetCurrentAction(), 0u);
        }
        if (selected) Engine().mlistSelectedPCs.DeleteLast();
    }
}

// Keeping behind a bearer is an endless order that watches the distance. While close it only sets
// the cover; once left behind it queues a seek and goes on answering 2.
TEST_F(PCExecuteRowsTest, KeepingBehindAShieldBearerHoldsCloseAndSeeksItWhenLeftBehind) {
    VLElementActorPC* bearer = Character(KXGeoPoint2D(100.0f, 100.0f), 0);
    bearer->mulActionState = VLactionState(12);
    // The offset of 3 and 4 makes the distance sqrt(9 + 16) = 5.
    VLElementActorPC* pc = Character(KXGeoPoint2D(103.0f, 104.0f), 0);
    zrtest::ScriptedSprite::Of(*bearer).mpointCurrentFrame = KXGeoPoint2D(100.0f, 100.0f);
    const size_t before = Waiting().size();
    VLSequenceElementInteraction* keep = Interaction(*pc, 109, bearer);
    VLOrder* order = Order(keep, 319, bearer);
    EXPECT_EQ(Play(*pc, keep, order, 5), 2u) << "it never ends by itself";
    EXPECT_EQ(bearer->mpShieldProtected, pc) << "the bearer covers the character";
    EXPECT_EQ(Waiting().size(), before) << "5 away is close enough";

    // The bearer walks off: the character seeks it, and asks to be covered again once there.
    zrtest::ScriptedSprite::Of(*bearer).mpointCurrentFrame = KXGeoPoint2D(160.0f, 100.0f);
    // The order goes on rather than starting afresh, so the seek comes from the distance check and
    // not from a first frame.
    pc->mbNewOrder = false;
    EXPECT_EQ(pc->Execute(order), 2u);
    ASSERT_EQ(Waiting().size(), before + 1);
    auto* seek = dynamic_cast<VLSequenceElementMovement*>(Manager().mlistToGo[static_cast<int32_t>(before)]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->meCommand, 21u);
    EXPECT_EQ(seek->mpActor, pc);
    EXPECT_EQ(seek->mpTargetElement, bearer);
    EXPECT_EQ(seek->meAnimation, 16u);
    EXPECT_EQ(seek->mulFlags, 0x400u);
    // The seek carries what to do on arrival: a single element with command 109 on the same
    // bearer, the very command that was running. Without it the character would reach the bearer
    // and stay uncovered.
    ASSERT_NE(seek->mpPostSeekSequence, nullptr);
    ASSERT_EQ(seek->mpPostSeekSequence->mlistElements.GetSize(), 1);
    VLSequenceElement* then = seek->mpPostSeekSequence->mlistElements[0];
    EXPECT_EQ(then->meCommand, 109u);
    EXPECT_EQ(then->mpActor, pc);
    auto* interaction = dynamic_cast<VLSequenceElementInteraction*>(then);
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->mpTarget, bearer);
}

TEST_F(PCExecuteRowsTest, SearchingABodyTakesTheMoneyOfItsPurse) {
    struct Case {
        uint32_t mulAnimation;
        uint32_t mulMoney;
        uint32_t mulPosture;
    };
    // 122 searches standing and 282 crouched, which shows in the final posture. The empty purse
    // checks that no titbit is shown for a sum of 0.
    const Case cases[] = {{122, 35, 1}, {282, 35, 10}, {122, 0, 1}};
    float x = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "animation " << c.mulAnimation << " money " << c.mulMoney);
        // Starts at 5 and not 0, to show that the money is added: 5 + 35 = 40, and 5 stays 5 for
        // an empty purse.
        mCampaign.malValues[1] = 5;
        mTitbits.mCalls.clear();
        VLElementActorPC* pc = Character(KXGeoPoint2D(x, 100.0f), 0);
        zrtest::TestCivilian* body = Body(KXGeoPoint2D(x + 20.0f, 100.0f), 3);
        x += 300.0f;
        body->mulMoney = c.mulMoney;
        VLSequenceElementInteraction* search = Interaction(*pc, 85, body);
        Play(*pc, search, Order(search, c.mulAnimation, body));
        EXPECT_EQ(pc->mpSprite->mulPosture, c.mulPosture);
        EXPECT_EQ(mCampaign.malValues[1], static_cast<int32_t>(5 + c.mulMoney));
        EXPECT_EQ(body->mulMoney, 0u) << "the purse emptied";
        ASSERT_EQ(mTitbits.Count("AddTitbit"), c.mulMoney != 0 ? 1u : 0u);
        if (c.mulMoney != 0) {
            // The 35 is written out because it is the only sum other than 0 in the table; a row
            // with another sum needs this text changed too.
            EXPECT_NE(mTitbits.mCalls[0].find(", 35,"), std::string::npos) << mTitbits.mCalls[0];
        }
    }
}

// Waiting, holding the step, fighting steps, the bow ---------------------------------------------------------

// Plays the order for the character from its first tick, `ticks` ticks; the answers.
std::vector<uint32_t> Answers(VLElementActorPC& pc, VLSequenceElement* element, VLOrder* order, int ticks) {
    // Sets up the element and order as current and raises mbNewOrder for the first tick only.
    // Unlike a loop that stops at 3, it goes on for all the ticks asked, so what an order answers
    // after its end can be seen as well.
    pc.mpCurrentElement = element;
    pc.mpCurrentOrder = order;
    pc.mbNewOrder = true;
    std::vector<uint32_t> answers;
    for (int i = 0; i < ticks; ++i) {
        answers.push_back(pc.Execute(order));
        pc.mbNewOrder = false;
    }
    return answers;
}

TEST_F(PCExecuteRowsTest, TheWaitingIdlesLoopTheirAnimationAndAnswerAsItPlays) {
    // 134 and 326 play 134, 136 plays 136, looping (progression 1) in the waiting posture; the
    // row answers what the animation answers: started, on, the effect frame, on, done.
    const struct {
        uint32_t mulOrder;
        uint32_t mulPlayed;
        uint32_t mulPosture;
    } rows[] = {{134, 134, 21}, {326, 134, 23}, {136, 136, 22}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "order " << row.mulOrder);
        VLElementActorPC* pc = Character();
        // Set beforehand because these orders keep the posture they find; they do not put the
        // character into it.
        pc->mpSprite->mulPosture = VLposture(row.mulPosture);
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
        zrtest::ScriptedSprite::Animation script;
        script.muwFrames = 4;
        script.muwEffectFrame = 2;
        // Stored under the animation that is played, not under the order's number: order 326 plays
        // 134. With four frames and the effect on frame 2 the answers are 1, 2, 0, 2, 3, and the
        // sixth tick answers 3 again.
        sprite.SetAnimation(VLanimation(row.mulPlayed), script);
        Element* wait = Command(*pc, 1);
        EXPECT_EQ(Answers(*pc, wait, Order(wait, row.mulOrder), 6), (std::vector<uint32_t>{1, 2, 0, 2, 3, 3}));
        EXPECT_EQ(sprite.GetCurrentAnimation(), row.mulPlayed);
        EXPECT_EQ(sprite.meLastActionProgression, VLframeProgression(1));
        EXPECT_EQ(pc->mpSprite->mulPosture, row.mulPosture) << "the posture is kept";
    }
}

TEST_F(PCExecuteRowsTest, HoldingTheStepAndHoldingTheClimberNeverEndAndTurnTheCompanion) {
    // A holds the step (182): it turns to its facing to turn to and stands in posture 14.
    VLElementActorPC* a = Character(KXGeoPoint2D(100.0f, 100.0f), 0, {10});
    // Differs from the direction the character was made with, so holding the step has a turn to
    // carry out within the twelve ticks.
    a->mpSprite->musTargetDirection = 4;
    Element* hold = Command(*a, 93);
    EXPECT_EQ(Answers(*a, hold, Order(hold, 182), 12), std::vector<uint32_t>(12, 2u)) << "held until replaced";
    EXPECT_EQ(a->mpSprite->musDirection, 4u) << "turned";
    EXPECT_EQ(a->mpSprite->mulPosture, 14u);
    EXPECT_EQ(a->mulActionState, 0u);
    EXPECT_EQ(zrtest::ScriptedSprite::Of(*a).GetCurrentAnimation(), 182u);

    // A holds B on its shoulders (199): B is sent to idle on the first frame only, and each frame
    // faces away from where A faces before A turns.
    VLElementActorPC* b = Character(KXGeoPoint2D(100.0f, 100.0f), 0);
    // Linked by hand, with both characters on the same point as when one stands on the other's
    // shoulders.
    a->mpCarriedBody = b;
    a->mpSprite->musTargetDirection = 6;
    Element* carry = Command(*a, 93);
    VLOrder* carrying = Order(carry, 199);
    a->mpCurrentElement = carry;
    a->mpCurrentOrder = carrying;
    a->mbNewOrder = true;
    std::vector<uint32_t> answers;
    const VLSequenceElement* idle = nullptr;
    for (int i = 0; i < 12; ++i) {
        // Read before Execute, since the companion is set opposite to where the carrier faced
        // before this tick's turn. Reading it afterwards would be off by one step while the turn
        // lasts.
        const uint16_t facing = a->mpSprite->musDirection;
        answers.push_back(a->Execute(carrying));
        a->mbNewOrder = false;
        // Half a turn in sixteenths: facing 4 gives 12, facing 6 gives 14, and the mask wraps 10 +
        // 8 = 18 round to 2.
        EXPECT_EQ(b->mpSprite->musDirection, (facing + 8) & 15) << i;
        // The element sent on the first frame is remembered, and the same pointer afterwards shows
        // that no new idle is sent each tick.
        if (i == 0) idle = b->mpIdleElement;
        EXPECT_EQ(b->mpIdleElement, idle) << i;
    }
    // Without this, a companion that never got an idle would pass the comparisons above as null
    // equal to null.
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->meCommand, 161u);
    EXPECT_EQ(answers, std::vector<uint32_t>(12, 2u)) << "held until replaced";
    EXPECT_EQ(a->mpSprite->musDirection, 6u);
    EXPECT_EQ(a->mpSprite->mulPosture, 15u);
    EXPECT_EQ(a->mulActionState, 0u);
    a->mpCarriedBody = nullptr;
}

struct FightingStepCase {
    const char* mpName;
    uint32_t mulOrder;
    // Given to the movement element. In the table it is 0 in one row only, whose geometry is that
    // of a step otherwise given up.
    uint32_t mulPriority;
    float mfAside;  // how far each opponent stands to either side, on the ground
    bool mbGivenUp;
};

// The character steps east from x = 100 to 130, past two opponents at x = 125, one on either side.
// With 30 to each side the step is given up, with 40 it is not, and priority 0 goes through even
// at 30.
TEST_F(PCExecuteRowsTest, AFightingStepThatMovesIntoTwoOpponentsAheadIsGivenUp) {
    const FightingStepCase cases[] = {
        {"a step between two close opponents", 303, 5, 30.0f, true},
        {"a running step between them", 304, 5, 30.0f, true},
        {"room enough between them", 303, 5, 40.0f, false},
        {"an element of priority 0", 303, 0, 30.0f, false},
    };
    // Turns a distance on the ground into map y, which is shortened: 30 becomes about 17.2 and 40
    // about 22.9.
    constexpr float kGroundY = 1.7434468f;
    // Within sword's reach, the opponents stay in the fight.
    SwordRecord().muwRange[3] = 100;
    for (const FightingStepCase& c : cases) {
        SCOPED_TRACE(c.mpName);
        VLElementActorPC* pc = Character(KXGeoPoint2D(100.0f, 100.0f), 4);
        auto* left = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(125.0f, 100.0f + c.mfAside / kGroundY));
        auto* right = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(125.0f, 100.0f - c.mfAside / kGroundY));
        pc->AddOpponent(left, nullptr);
        pc->AddOpponent(right, nullptr);
        auto* step = Own<VLSequenceElementMovement>(*pc, 1, VLcommand(20), pc, VLanimation(c.mulOrder),
                                                    KXGeoPoint2D(130.0f, 100.0f), nullptr, 0.0f, 0u);
        step->mePriority = VLpriority(c.mulPriority);
        VLOrder* order = Order(step, c.mulOrder);
        order->mptTarget = KXGeoPoint2D(130.0f, 100.0f);
        pc->mpCurrentElement = step;
        pc->mpCurrentOrder = order;
        pc->mbNewOrder = true;
        uint32_t result = 2;
        // The step need not be refused on the first tick, so it gets three; 4 ends the loop early
        // because it is final.
        for (int tick = 0; tick < 3 && result != 4; ++tick) {
            // The actor keeps where the character stood before each tick.
            pc->mpSprite->mpointAuxiliaryB = pc->mpSprite->mpointMap;
            result = pc->Execute(order);
            pc->mbNewOrder = false;
        }
        // Had an opponent dropped out of the fight, a step that is not given up would prove
        // nothing about the room between them.
        ASSERT_EQ(pc->mlistOpponents.GetSize(), 2);
        EXPECT_EQ(result == 4, c.mbGivenUp) << result;
        // The next row starts on the same spot, so this fight is ended first.
        pc->QuitSwordFight();
    }
}

TEST_F(PCExecuteRowsTest, ABowShotThatSpendsTheLastArrowPutsTheBowAside) {
    MakeMasters({5});  // the arrow's
    VLBowProfile& bow = *mProfiles.marrayBows[0];
    // The target stands 100 away on the map, so the shot is well within range.
    bow.mShootTypes[0].muwRange = 300;
    for (const uint16_t arrows : {uint16_t{1}, uint16_t{2}}) {
        SCOPED_TRACE(testing::Message() << arrows << " arrows");
        const float x = 100.0f + arrows * 300.0f;
        // Action 5 is there only for comparison: it must stay enabled when the bow, action 1, is
        // put aside.
        VLElementActorPC* pc = Character(KXGeoPoint2D(x, 100.0f), 8, {5, 1});
        pc->InitializeWeapons(0, 0);
        pc->SetAmmoAmount(VLaction(1), arrows);
        pc->mulActionState = VLactionState(4);  // aiming
        auto* target = MakeHuman<zrtest::TestSoldier>(KXGeoPoint2D(x, 200.0f), 0, 0.0f, 1);
        VLSequenceElementInteraction* shoot = Interaction(*pc, 35, target);
        EXPECT_EQ(Play(*pc, shoot, Order(shoot, 93, target)), 3u);
        EXPECT_EQ(pc->GetAmmoAmount(VLaction(1)), arrows - 1u) << "the arrow shot";
        // One arrow leaves 0 and disables the bow; two leave 1 and keep it usable.
        EXPECT_EQ(pc->IsActionDisabled(VLaction(1)), arrows == 1);
        EXPECT_FALSE(pc->IsActionDisabled(VLaction(5))) << "only the bow";
    }
}

}  // namespace
}  // namespace pctest
