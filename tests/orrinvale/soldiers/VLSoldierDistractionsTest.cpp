// The soldiers' distractions: coins and the brawls they start, the officer who ends a brawl and
// his lecture, apples and the children chased, ale.
#include <gtest/gtest.h>

#include <cstdint>

#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/orrinvale/soldiers/DistractionFixture.h"

namespace soldiertest {
namespace {

// Puts soldiers, officers and children of a small test world straight into a distraction's state,
// hands them one event through Event, Expire or Think, or calls a single decision method, and
// checks the substate, remark, command or list left behind. Entering a state directly means that
// the steps leading to it don't run, so a test must also fill in what they would have set, such as
// the object, enemy or body he is after. Question values belong to the profile, so a value set on
// Hostile holds for each soldier with that profile. Tests that loop over rows keep one world for
// all of them, so a row must undo or retire what the row before left.
class SoldierDistractionsTest : public DistractionWorld {};

// The share is 100 x down / (down + brawling + 1), and he goes on only while it stays below column
// 20. With two down and one brawling that is 200 / 4 = 50, so he stops at 50 and goes on at 51. A
// column of 0 fails even with nobody down, as 0 is not below 0. Blood alcohol overrides the share:
// in the second row it is 300 / 4 = 75 against 50, and still he goes on.
TEST_F(SoldierDistractionsTest, HeGivesUpABrawlByColumn20AndTheShareOfBrawlersKnockedOutButNeverDrunk) {
    struct Row {
        uint16_t column20;
        uint8_t alcohol;
        int down;
        int brawling;
        bool goesOn;
    };
    const Row rows[] = {
        {100, 0, 3, 0, true},  // never gives up
        {50, 20, 3, 0, true},  // drunk
        {0, 0, 0, 0, false},   // at once
        {50, 0, 2, 1, false},  // 2 x 100 / (2 + 2) = 50 is not below 50
        {51, 0, 2, 1, true},
        {50, 0, 1, 1, true},   // 100 / 3 = 33
    };
    VLElementActorSoldier* brawler = Soldier(300, 400);
    VLElementActorSoldier* others[3] = {Soldier(340, 400), Soldier(340, 430), Soldier(340, 370)};
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.column20 << " " << int(row.alcohol) << " " << row.down << " " << row.brawling);
        ProfileAt(Hostile).mauwQuestionValues[2] = row.column20;
        brawler->mubBloodAlcohol = row.alcohol;
        for (int i = 0; i < 3; ++i) {
            VLElementActorSoldier& other = *others[i];
            // The three others serve every row, so both marks are cleared first. Otherwise the men
            // knocked out in the first row would still count as down in the third, which needs
            // none.
            other.mbMoneyFight = false;
            other.mbUnconscious = false;
            // The first ones go down, the next ones brawl and the rest stand on post: with 2 down
            // and 1 brawling, others 0 and 1 are down and 2 brawls. The two counts of a row must
            // not exceed three together.
            if (i < row.down) {
                KnockOut(other);
            } else if (i < row.down + row.brawling) {
                other.SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_APPROACHING);
            } else {
                other.SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
            }
        }
        EXPECT_EQ(brawler->WantsToContinueMoneyFight(), row.goesOn);
    }
}

TEST_F(SoldierDistractionsTest, ACoinOnAnotherLayerCounts300FartherAndTheNearestLeavesTheList) {
    struct Row {
        float nearDistance;
        uint16_t nearLayer;
        float farDistance;
        bool nearChosen;
    };
    const Row rows[] = {
        {100.0f, 1, 350.0f, false},  // 400 against 350
        {100.0f, 1, 450.0f, true},   // 400 against 450
        {100.0f, 0, 350.0f, true},
        {350.0f, 0, 350.0f, true},   // the first of equal ones
    };
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.nearDistance << " " << row.nearLayer << " " << row.farDistance);
        // One coin lies straight below the soldier and the other straight to his right, so the row
        // with 350 against 350 is a tie only if both directions are measured alike, as plain map
        // distance.
        VLElementCoin* nearCoin = Coin(300.0f, 400.0f + row.nearDistance);
        nearCoin->mpSprite->musLayer = row.nearLayer;
        VLElementCoin* farCoin = Coin(300.0f + row.farDistance, 400.0f);
        // The row before left its unchosen coin in the list. The near coin goes in first, which is
        // what decides the tie in its favour.
        soldier->mlistSeenMoney.Destroy();
        soldier->mlistSeenMoney.InsertLast(nearCoin);
        soldier->mlistSeenMoney.InsertLast(farCoin);
        VLElementObject* chosen = soldier->GetNearestSeenMoneyAndRemoveItFromList();
        EXPECT_EQ(chosen, row.nearChosen ? static_cast<VLElementObject*>(nearCoin) : farCoin);
        ASSERT_EQ(soldier->mlistSeenMoney.GetSize(), 1);
        EXPECT_NE(soldier->mlistSeenMoney[0], chosen);
        nearCoin->mbActive = false;
        farCoin->mbActive = false;
    }
    // With nothing in the list there is no nearest coin, and the answer is null.
    soldier->mlistSeenMoney.Destroy();
    EXPECT_EQ(soldier->GetNearestSeenMoneyAndRemoveItFromList(), nullptr);
}

TEST_F(SoldierDistractionsTest, CoinsTakenAwayAreForgottenAndNearbyCoinsAreForgottenWithTheSeenMoney) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    VLElementCoin* gone = Coin(320.0f, 400.0f);
    VLElementCoin* kept = Coin(340.0f, 400.0f);
    soldier->mlistSeenMoney.InsertLast(gone);
    soldier->mlistSeenMoney.InsertLast(kept);
    soldier->mpObjectOfInterest = gone;
    gone->mbActive = false;
    // The clean-up drops coins that are no longer active and also lets go of the object of
    // interest when it is one of them, so he doesn't walk on towards a coin that is gone.
    soldier->CleanUpListOfSeenMoney();
    ASSERT_EQ(soldier->mlistSeenMoney.GetSize(), 1);
    EXPECT_EQ(soldier->mlistSeenMoney[0], kept);
    EXPECT_EQ(soldier->mpObjectOfInterest, nullptr);

    VLElementCoin* far = Coin(900.0f, 400.0f);
    // Emptied so that the count below comes from the two coins added here alone: one 40 away,
    // which is dropped, and one 600 away, which stays.
    soldier->mlistDetectables[DETECTABLE_OBJECT].Destroy();
    soldier->AddDetectable(kept, DETECTABLE_OBJECT);
    soldier->AddDetectable(far, DETECTABLE_OBJECT);
    soldier->ForgetAllNearbyCoins();
    ASSERT_EQ(soldier->mlistDetectables[DETECTABLE_OBJECT].GetSize(), 1);
    EXPECT_EQ(soldier->mlistDetectables[DETECTABLE_OBJECT][0].mpElement, far) << "500 or more away: kept";
    EXPECT_EQ(soldier->mlistSeenMoney.GetSize(), 0);
}

TEST_F(SoldierDistractionsTest, ACalmOfficer250AwaySeesABrawlOnlyInHisConeAt150Always) {
    struct Row {
        uint16_t distance;
        uint16_t facing;  // 4 towards the brawler, 12 away
        bool notices;
    };
    // The two distances lie on either side of the range within which his facing stops mattering:
    // turned away he misses the brawler at 250 but notices him at 150. The exact limit is not
    // pinned down here.
    const Row rows[] = {{250, 4, true}, {250, 12, false}, {150, 12, true}, {150, 4, true}};
    VLElementActorSoldier* officer = Soldier(300, 400, Officer);
    Start();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.distance << " facing " << row.facing);
        // He gets no brawl substate: the method is called on him directly, and what is tested is
        // only whether the officer takes notice.
        VLElementActorSoldier* brawler = Soldier(static_cast<uint16_t>(300 + row.distance), 400);
        // Noticing a brawl changes the officer's substate, and a busy officer notices nothing, so
        // he goes back on post before each row. Without this the later rows would depend on the
        // earlier ones.
        officer->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        officer->mpSprite->musDirection = row.facing;
        brawler->MaybeOfficerSeesMeFighting();
        EXPECT_EQ(officer->mSubstate == SUBSTATE_WONDERING_OFFICER_SEEING_BRAWL, row.notices);
        if (row.notices) {
            EXPECT_EQ(officer->mpElementOfInterest, brawler);
        }
        brawler->mbActive = false;
    }
    // A busy officer sees nothing, and officers never report themselves.
    officer->SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_SEEKPOINT);
    VLElementActorSoldier* near = Soldier(350, 400);
    near->MaybeOfficerSeesMeFighting();
    EXPECT_EQ(officer->mSubstate, SUBSTATE_SEEKING_SEEKPOINT);
    // He stands only some 28 from the first officer, who is back on post and would notice an
    // ordinary soldier at that range whichever way he faced. Rank alone keeps him from being
    // reported.
    VLElementActorSoldier* second = Soldier(320, 420, Officer);
    officer->SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
    second->MaybeOfficerSeesMeFighting();
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierDistractionsTest, AnAngryOfficerWithin150KeepsSoldiersFromACoin) {
    VLElementActorSoldier* officer = Soldier(300, 400, Officer);
    VLElementActorSoldier* soldier = Soldier(500, 500);
    Start();
    struct Row {
        VLsubstate substate;
        float x;
        bool angry;
    };
    // The places are measured from the officer at x 300: 449 and 151 are both 149 away, one on
    // each side. In the last row the place is only 100 away, so there it is the waiting substate
    // that makes him harmless.
    const Row rows[] = {
        {SUBSTATE_WONDERING_OFFICER_APPROACHING_BRAWL, 449.0f, true},
        {SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL, 151.0f, true},
        {SUBSTATE_WONDERING_OFFICER_SEEING_BRAWL, 450.0f, false},
        {SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL_WAITING, 400.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.substate << " " << row.x);
        officer->SetState(AISTATE_WONDERING, row.substate);
        // What counts is the place passed in, not where the soldier stands: he is some 224 from
        // the officer in every row, yet the answer changes.
        EXPECT_EQ(soldier->IsAnyAngryOfficerNear(At(row.x, 400.0f)), row.angry);
    }
}

TEST_F(SoldierDistractionsTest, ACoinTakenBeforeHisEyesStartsABrawlWithTheTakerUnlessHeDoesNotFight) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* taker = Soldier(360, 400);
    Start();
    VLElementCoin* coin = Coin(380.0f, 400.0f);
    VLStimulus away = MakeStimulus(EVENT_OBJECT_AWAY);
    // The info kind has to match the fields filled in. The coin comes first and is compared with
    // the one he is after; the taker comes second and becomes his enemy.
    away.mlInfoKind = VLStimulus::InfoElementPair;
    away.mInfo.mpElement = coin;
    away.mInfo.mpSecondElement = taker;

    ProfileAt(Hostile).mauwQuestionValues[2] = 50;
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
    soldier->mpObjectOfInterest = coin;
    // Think gets a copy each time, so whatever it does to the stimulus, the next case starts from
    // the event as it was built.
    VLStimulus copy = away;
    soldier->Think(copy);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_BRAWL_REACTIONTIME);
    EXPECT_EQ(soldier->mpElementOfInterest, taker);
    ASSERT_EQ(soldier->mlistMoneyFightEnemies.GetSize(), 1);
    EXPECT_EQ(soldier->mlistMoneyFightEnemies[0], taker);
    // The same theft reported again, while he is already reacting to it, must not add the taker to
    // his enemies a second time.
    copy = away;
    soldier->Think(copy);
    EXPECT_EQ(soldier->mlistMoneyFightEnemies.GetSize(), 1) << "listed once";

    // Money he was not after is no business of his.
    soldier->mlistMoneyFightEnemies.Destroy();
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
    // Only the object of interest ties him to the coin. Without it the same event leaves him in
    // his substate, though his column 20 would still let him fight.
    soldier->mpObjectOfInterest = nullptr;
    copy = away;
    soldier->Think(copy);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPROACHING_MONEY);

    // Not a fighter (column 20 at 0 leaves the question unanswered): nothing.
    ProfileAt(Hostile).mauwQuestionValues[2] = 0;
    // He is after the coin again, so the only difference from the first case is column 20, now 0.
    soldier->mpObjectOfInterest = coin;
    copy = away;
    soldier->Think(copy);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPROACHING_MONEY);
}

TEST_F(SoldierDistractionsTest, AMoneyTakerGoesForTheNextCoinOnAnyExpectedEvent) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    for (const VLstimulusType event : {EVENT_DONE, EVENT_TIMER, EVENT_MYTALK_1, EVENT_REACHPOINT}) {
        SCOPED_TRACE(event);
        VLElementCoin* coin = Coin(350.0f, 400.0f);
        // Each event moves him on to the reaction time, so he is put back to taking money before
        // the next one is tried.
        soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_TAKING_MONEY);
        soldier->LaunchTimer(5);
        soldier->mlistSeenMoney.Destroy();
        soldier->mlistSeenMoney.InsertLast(coin);
        Event(*soldier, event);
        EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_MONEY_REACTIONTIME);
        // The coin has moved from the list to his object of interest, which is why the list is
        // empty afterwards.
        EXPECT_EQ(soldier->mpObjectOfInterest, coin);
        EXPECT_EQ(soldier->mlistSeenMoney.GetSize(), 0);
    }
    // The last pass took its coin out of the list, so the list is empty here, and the same timer
    // that sent him to the next coin now makes him watch instead.
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_TAKING_MONEY);
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY) << "no coin left: he watches for more";
}

TEST_F(SoldierDistractionsTest, AtTheCoinHePicksItUpAndTellsTheOthersAfterMoney) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    // Direction 12 turns him left, towards the soldier at x 300. He has to see the coin being
    // taken, or no brawl would start.
    VLElementActorSoldier* rival = Soldier(330, 440, Hostile, 12);
    Start();
    ProfileAt(Hostile).mauwQuestionValues[2] = 50;
    VLElementCoin* coin = Coin(320.0f, 400.0f);
    rival->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
    rival->mpObjectOfInterest = coin;
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_RUNNING_FOR_MONEY);
    soldier->mpObjectOfInterest = coin;
    // The coin is 20 away, within the 25 he can reach. The same event also tells the rival, so the
    // rival's state and object of interest, and the column 20 that makes him a fighter, must be
    // set before it.
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_TAKING_MONEY);
    EXPECT_TRUE(Launched(*soldier, 84));
    EXPECT_EQ(rival->mSubstate, SUBSTATE_WONDERING_BRAWL_REACTIONTIME) << "the rival saw him take it";
    EXPECT_EQ(rival->mpElementOfInterest, soldier);

    // Too far from it (over 25): he looks out for more.
    VLElementCoin* far = Coin(360.0f, 400.0f);
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_MONEY);
    soldier->mpObjectOfInterest = far;
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_WATCHING_FOR_MORE_MONEY);
}

// Come as near his brawl enemy as his approach brings him, he punches: within 33 on the map he
// hits, whichever way the enemy stands (straight below him the ground distance is the longer one,
// 30 on the map being some 52); beyond it he goes near him again.
TEST_F(SoldierDistractionsTest, AtHisBrawlEnemyHePunchesWithin33OnTheMap) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorSoldier* enemy = Soldier(300, 430, Hostile, 0);
    Start();
    const struct {
        float mfX, mfY;
        bool mbPunches;
    } rows[] = {{330.0f, 400.0f, true}, {300.0f, 430.0f, true}, {300.0f, 436.0f, false}, {340.0f, 400.0f, false}};
    // The punches launched for him so far.
    const auto punches = [soldier] {
        int32_t count = 0;
        const auto& sequences = soldier->mpSequenceManager->mlistSequences;
        for (int32_t s = 0; s < sequences.GetSize(); ++s)
            for (int32_t i = 0; i < sequences[s]->mlistElements.GetSize(); ++i)
                count += sequences[s]->mlistElements[i]->meCommand == 86;
        return count;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mfX << "," << row.mfY);
        Place(*enemy, KXGeoPoint2D(row.mfX, row.mfY), 0);
        // A row that ends in a punch leaves him in the hitting substate, so he is set to approach
        // again before the next arrival.
        soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_APPROACHING);
        soldier->mpElementOfInterest = enemy;
        // Punches of earlier rows may still be listed, so a row compares the count before and
        // after its own event instead of expecting a total.
        const int32_t before = punches();
        Event(*soldier, EVENT_REACHPOINT);
        EXPECT_EQ(soldier->mSubstate,
                  row.mbPunches ? SUBSTATE_WONDERING_BRAWL_HITTING : SUBSTATE_WONDERING_BRAWL_APPROACHING);
        EXPECT_EQ(punches() - before, row.mbPunches ? 1 : 0);
    }
}

TEST_F(SoldierDistractionsTest, ALooterSkipsAVictimWhoWokeAndWalkedOver100Away) {
    VLElementActorSoldier* looter = Soldier(300, 400);
    VLElementActorSoldier* victim = Soldier(450, 400);
    Start();
    looter->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_TO_LOOT);
    looter->SetBodyBeingExamined(victim);
    // Reaching the point he was sent to is not enough: the victim is on his feet and 150 away by
    // now, so the distance is checked again on arrival.
    Event(*looter, EVENT_REACHPOINT);
    EXPECT_FALSE(Launched(*looter, 85)) << "not looted";
    EXPECT_TRUE(Said(*looter, 44)) << "the looting step ended at once";
    EXPECT_EQ(looter->mState, AISTATE_DEFAULT) << "no other victim";

    // Near and standing, he is looted.
    victim->mpSprite->mpointMap.x = 360.0f;
    victim->mpSprite->mvPosition3D.x = 360.0f;
    victim->SetMoney(7);
    looter->SetMoney(3);
    looter->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPROACHING_TO_LOOT);
    looter->SetBodyBeingExamined(victim);
    Event(*looter, EVENT_REACHPOINT);
    EXPECT_EQ(looter->mSubstate, SUBSTATE_WONDERING_LOOTING);
    EXPECT_TRUE(Launched(*looter, 85));
    // What he owned before looting is kept so that the end of the looting can be compared with it.
    EXPECT_EQ(looter->muwLootValue, 3);
    // The gain is set by hand: 10 now against the 3 remembered, so the remark is 43 and not the 44
    // heard when nothing was gained.
    looter->SetMoney(10);
    Event(*looter, EVENT_DONE);
    EXPECT_TRUE(Said(*looter, 43)) << "a gain";
}

TEST_F(SoldierDistractionsTest, TheVictimsToWakeAreTheKnockedOutBrawlersHeSeesNearestFirst) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    // The farther victim is made and knocked out before the nearer one, so the expected order (50
    // away, then 200) has to come from sorting by distance and not from the order of creation.
    VLElementActorSoldier* far = Soldier(500, 400);
    VLElementActorSoldier* near = Soldier(350, 400);
    VLElementActorSoldier* sober = Soldier(320, 440);
    VLElementActorSoldier* hidden = Soldier(700, 400);  // behind the wall
    Start();
    for (VLElementActorSoldier* victim : {far, near, hidden}) KnockOut(*victim);
    // At some 45 away he is nearer than any of the others and would head the list if being
    // unconscious were enough.
    sober->mbUnconscious = true;  // knocked out, but not in a brawl
    soldier->CreateListOfNearMoneyFightVictims();
    ASSERT_EQ(soldier->mlistMoneyFightVictims.GetSize(), 2);
    EXPECT_EQ(soldier->mlistMoneyFightVictims[0], near);
    EXPECT_EQ(soldier->mlistMoneyFightVictims[1], far);

    soldier->AwakeNextMoneyFightVictimIfAny();
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPROACHING_BRAWL_VICTIM);
    EXPECT_EQ(soldier->mpBodyBeingExamined, near);
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_AWAKEN_BRAWL_VICTIM);
    EXPECT_TRUE(Launched(*soldier, 75));
    // The end of one waking goes straight on to the next victim in the list. Once the list is used
    // up, the same event sends him back to duty.
    Event(*soldier, EVENT_DONE);
    EXPECT_EQ(soldier->mpBodyBeingExamined, far);
    Event(*soldier, EVENT_REACHPOINT);
    Event(*soldier, EVENT_DONE);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT) << "nobody left to wake";
}

TEST_F(SoldierDistractionsTest, TheOfficerCallsTheBrawlersWhoSeeHimAndTheFirstBecomesHisPartner) {
    VLElementActorSoldier* officer = Soldier(300, 400, Officer);
    // Direction 12 makes the brawlers face the officer, since only those who see him are called.
    VLElementActorSoldier* first = Soldier(360, 400, Hostile, 12);
    VLElementActorSoldier* second = Soldier(360, 440, Hostile, 12);
    VLElementActorSoldier* idle = Soldier(360, 360, Hostile, 12);
    Start();
    first->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_HITTING);
    second->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_BRAWL_RECOVERING);
    // He has two uses: he must not be called or answer, and he is the one left for the partner to
    // wake once the lecture is over.
    KnockOut(*idle);
    officer->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_APPROACHING_BRAWL);
    // The field's soldiers are hidden: every remark ends as it is said, and the whole lecture runs
    // at once: the officer's "Hkhmmmm!" (58), each brawler's answer (50), the officer's last word
    // (64).
    Expire(*officer);
    EXPECT_TRUE(Said(*officer, 58));
    EXPECT_TRUE(Said(*first, 50));
    EXPECT_TRUE(Said(*second, 50));
    EXPECT_TRUE(Said(*officer, 64));
    EXPECT_FALSE(Said(*idle, 50)) << "no brawler";
    EXPECT_EQ(officer->mpContact, first) << "the first called is his partner";
    EXPECT_EQ(officer->mlistNearbyFighters.GetSize(), 0);
    // The end of the lecture: the others back to duty, the partner cleans up.
    EXPECT_EQ(officer->mSubstate, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL_WAITING);
    EXPECT_EQ(second->mState, AISTATE_DEFAULT);
    EXPECT_EQ(first->mSubstate, SUBSTATE_WONDERING_APPROACHING_BRAWL_VICTIM) << "waking the knocked-out comrade";
    EXPECT_EQ(first->mpBodyBeingExamined, idle);
    // The officer's timer only looks whether his partner is done. The partner is still on his way
    // to the victim, so this expiry changes nothing.
    Expire(*officer);
    EXPECT_EQ(officer->mSubstate, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL_WAITING) << "waits for his partner";
    // The partner's return to duty is what releases the officer, and he finds out at his next
    // timer, not at once.
    first->ReturnToDuty(0);
    Expire(*officer);
    EXPECT_EQ(officer->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierDistractionsTest, TheLectureNeverWaitsForABrawlerWhoCannotAnswer) {
    VLElementActorSoldier* officer = Soldier(300, 400, Officer);
    VLElementActorSoldier* answering = Soldier(360, 400, Hostile, 12);
    VLElementActorSoldier* away = Soldier(360, 440, Hostile, 12);
    Start();
    // A brawler gone off looking about does not answer: the officer takes every turn and ends with
    // remark 64.
    away->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_LOOKING_1);
    officer->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL);
    officer->mlistNearbyFighters.InsertLast(away);
    // This event is the end of the officer's own remark and hands the turn to the next brawler in
    // his list, so it starts the round of answers without the approach having been played.
    Event(*officer, EVENT_MYTALK_1);
    EXPECT_TRUE(Said(*officer, 64));

    // A brawler listening answers his turn (remark 50); the one sent back to duty by the first
    // lecture is skipped (on duty, any call is taken and nothing said).
    ASSERT_EQ(away->mState, AISTATE_DEFAULT);
    // The first lecture already put remark 64 in his log. Without a fresh log the last check would
    // pass even if the second lecture stopped halfway.
    officer->mLog = VLAILog();
    officer->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_OFFICER_FINISHING_BRAWL);
    officer->mlistNearbyFighters.Destroy();
    // The order matters: the one who answers comes first, so the lecture has to get through a real
    // answer and then past the absent man behind him.
    officer->mlistNearbyFighters.InsertLast(answering);
    officer->mlistNearbyFighters.InsertLast(away);
    // A brawler answers only while he is listening to the officer. The substate and the contact
    // are set by hand because no call was played to set them.
    answering->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_SOLDIER_LOOKING_OFFICER_WHO_FINISHED_BRAWL);
    answering->mpContact = officer;
    Event(*officer, EVENT_MYTALK_1);
    EXPECT_TRUE(Said(*answering, 50)) << "his turn taken";
    // The end of his answer handed the turn back; the officer answered for the one who went away.
    EXPECT_TRUE(Said(*officer, 64)) << "the lecture went on past the absent brawler";
}

TEST_F(SoldierDistractionsTest, AStoneMakesHimAngryAVIPSaysRemark117) {
    struct Row {
        uint32_t profile;
        uint16_t remark;
    };
    for (const Row row : {Row{Hostile, 37}, Row{VIP, 117}}) {
        SCOPED_TRACE(row.profile);
        // The profile number also sets how far down the map he stands, so the second soldier is
        // not placed on top of the first.
        VLElementActorSoldier* soldier = Soldier(300, static_cast<uint16_t>(300 + 100 * row.profile), row.profile);
        Start();
        VLStimulus stone = MakeStimulus(EVENT_STONE);
        stone.mlInfoKind = VLStimulus::InfoPosition;
        stone.mInfo.mPosition = At(400.0f, 300.0f);
        soldier->Think(stone);
        EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPLE_REACTIONTIME);
        EXPECT_TRUE(Said(*soldier, row.remark));
        // The remarks exclude each other: each soldier must say his own and not the other's.
        EXPECT_FALSE(Said(*soldier, row.remark == 37 ? 117 : 37));
        EXPECT_FLOAT_EQ(soldier->mEventPosition.mfX, 400.0f);
    }
}

TEST_F(SoldierDistractionsTest, AnAppleSendsHimAfterTheNearestChildHeSeesForColumn21HalvedRuns) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    VLElementActorCivilian* nearChild = Child(380, 400);
    VLElementActorCivilian* farChild = Child(450, 400);
    Start();
    // Halved as a whole number, 7 gives 3 runs; the remainder is dropped.
    ProfileAt(Hostile).mauwQuestionValues[1] = 7;
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_REACTIONTIME);
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPLE_CHASING_CHILD);
    EXPECT_EQ(soldier->mpContact, nearChild);
    EXPECT_EQ(soldier->mubPanicRuns, 3);
    EXPECT_TRUE(Said(*soldier, 38));
    EXPECT_NE(nearChild->mState, AISTATE_DEFAULT) << "the chased child runs";
    EXPECT_NE(farChild->mState, AISTATE_DEFAULT) << "the other child runs too";

    // The chase runs its counter down, then he stops and watches the child.
    for (int run = 3; run > 0; --run) Expire(*soldier);
    EXPECT_EQ(soldier->mubPanicRuns, 0);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPLE_CHASING_CHILD);
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPLE_CHASING_CHILD_END);
    Expire(*soldier);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);

    // No child in sight, or no taste for chasing: back to duty.
    nearChild->mbActive = false;
    farChild->mbActive = false;
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_APPLE_REACTIONTIME);
    Expire(*soldier);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);
}

TEST_F(SoldierDistractionsTest, AleCountsAsTakenOnlyByASeenCompetitorNearerOrDrinking) {
    struct Row {
        uint16_t x, y;
        VLsubstate substate;
        uint16_t facing;
        bool available;
    };
    // The soldier is 100 from the ale. A rival at 380,400 is 20 from it and so nearer; one at
    // 330,480 is some 106 from it and so farther, and counts only once he is drinking. The facing
    // is the soldier's own: at 12 he has his back to the rival.
    const Row rows[] = {
        {380, 400, SUBSTATE_WONDERING_APPROACHING_ALE, 4, false},   // nearer, seen
        {380, 400, SUBSTATE_WONDERING_ALE_REACTIONTIME, 4, false},  // nearer, seen
        {330, 480, SUBSTATE_WONDERING_APPROACHING_ALE, 4, true},    // farther
        {330, 480, SUBSTATE_WONDERING_DRINKING_ALE, 4, false},      // drinking it
        {380, 400, SUBSTATE_WONDERING_APPROACHING_ALE, 12, true},   // behind his back
        {380, 400, SUBSTATE_WONDERING_LOOKING_1, 4, true},          // after something else
    };
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    VLElementAle* ale = Ale(400.0f, 400.0f);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << "," << row.y << " " << row.substate << " facing " << row.facing);
        VLElementActorSoldier* rival = Soldier(row.x, row.y);
        rival->SetState(AISTATE_WONDERING, row.substate);
        rival->mpObjectOfInterest = ale;
        soldier->mpObjectOfInterest = ale;
        soldier->mpSprite->musDirection = row.facing;
        // The method fills this in when the ale is not to be had. It starts at 0 so that a place
        // left unwritten would show.
        VLposition where = At(0.0f, 0.0f);
        EXPECT_EQ(soldier->IsBeerStillAvailable(where), row.available);
        if (!row.available) {
            EXPECT_FLOAT_EQ(where.mfX, rival->mpSprite->mpointMap.x);
        }
        // He gives up the ale and leaves the field, or he would still count as a competitor in the
        // rows after his.
        rival->mpObjectOfInterest = nullptr;
        rival->mbActive = false;
    }
    // No rival is left, so the refusal now comes from the ale itself, and the place returned is
    // the ale's and not a competitor's.
    ale->mbActive = false;
    VLposition where = At(0.0f, 0.0f);
    EXPECT_FALSE(soldier->IsBeerStillAvailable(where));
    EXPECT_FLOAT_EQ(where.mfX, 400.0f) << "where the ale was";
}

TEST_F(SoldierDistractionsTest, AtTheAleHeDrinksOrWhenItIsGoneGoesOnToTheNextHeSaw) {
    VLElementActorSoldier* soldier = Soldier(300, 400);
    Start();
    ProfileAt(Hostile).mauwQuestionValues[0] = 30;
    VLElementAle* ale = Ale(330.0f, 400.0f);
    VLElementAle* next = Ale(360.0f, 420.0f);
    soldier->mpObjectOfInterest = ale;
    soldier->SetState(AISTATE_WONDERING, SUBSTATE_WONDERING_ALE_REACTIONTIME);
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPROACHING_ALE);
    EXPECT_TRUE(Said(*soldier, 34));
    EXPECT_NE(soldier->mReturnPoint.mpSector, nullptr) << "he remembers where he was";
    Event(*soldier, EVENT_REACHPOINT);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_DRINKING_ALE);
    EXPECT_TRUE(Launched(*soldier, 141));
    // Added while he is drinking: the end of the drink looks through the objects he has seen and
    // sends him straight to the next ale, without another reaction time.
    soldier->mlistSeenObjects.InsertLast(next);
    Event(*soldier, EVENT_DONE);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_APPROACHING_ALE);
    EXPECT_EQ(soldier->mpObjectOfInterest, next);
    // The ale vanishes while he is still on his way. His timer notices it, so he need not arrive
    // first to find it gone.
    next->mbActive = false;
    Expire(*soldier);
    EXPECT_EQ(soldier->mSubstate, SUBSTATE_WONDERING_ALE_AWAY);
    Expire(*soldier);
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT) << "no ale left";
}

}  // namespace
}  // namespace soldiertest
