// The soldier brain inside a sword fight and beside one: the reconsideration's facing test, its
// two draws and the drink, the one-against-one fight that keeps its place, the strike of his own;
// the parade against remembered strikes only; the observer's distance band and side steps; the
// opponent nearest to a fighter.
#include <gtest/gtest.h>

#include <cmath>

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/humans/VLSword.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SwordDuel.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

class SoldierSwordfightTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        // Every human's sword: the duel's record.
        zrtest::ScriptDuelSword(*mProfiles.marrayHtHWeapons[0]);
        mpSoldier = AddSoldier(400, 400);
        Start();
        mpSoldier->KillTimer(false);
    }

    // Both list each other as opponents.
    static void Pair(VLElementActorHuman& a, VLElementActorHuman& b) {
        a.AddOpponent(&b, nullptr);
        b.AddOpponent(&a, nullptr);
    }
    // Puts the element at that offset from the soldier, on the map and in 3-D.
    void PlaceAt(VLElement& element, float dx, float dy, uint16_t facing = 0) {
        const KXGeoPoint2D& at = mpSoldier->mpSprite->mpointMap;
        Place(element, KXGeoPoint2D(at.x + dx, at.y + dy), facing);
        element.mpSprite->mvPosition3D = mpSoldier->mpSprite->mvPosition3D + KXGeoVector3D(dx, dy, 0.0f);
    }
    // The soldier in the sword fight, facing that way, with nothing waiting to start (a stance
    // waiting keeps him from reconsidering).
    void Fighting(uint16_t facing) {
        mpSoldier->mpSequenceManager->StopNotYetLaunchedSequenceElements(mpSoldier, VLpriority(0));
        mpSoldier->mState = AISTATE_ATTACKING;
        mpSoldier->mSubstate = SUBSTATE_ATTACKING_SWORDFIGHT;
        mpSoldier->mpSprite->musDirection = facing;
    }
    uint16_t LongReach() const { return mpSoldier->GetSwordOrNone().GetRange(VLWeaponDistance(2)); }

    VLElementActorSoldier* mpSoldier = nullptr;
};

TEST_F(SoldierSwordfightTest, AnEnemyOutsideOneSixteenthOfHisFacingLeavesTheReconsiderationAtItsTimer) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    PlaceAt(*outlaw, 30.0f, 0.0f, 12);
    Pair(*mpSoldier, *outlaw);
    // Drunk enough to stop at the draws: what happens before them shows whether he went on.
    mpSoldier->mubBloodAlcohol = 99;
    const struct {
        uint16_t facing;
        bool goesOn;
    } rows[] = {{4, true}, {3, true}, {5, true}, {6, false}, {2, false}, {12, false}, {8, false}};
    for (const auto& row : rows) {
        Fighting(row.facing);
        mpSoldier->mlistThem.Destroy();
        const int32_t sequences = SequenceCount(*mpSoldier);
        mpSoldier->ReconsiderSwordfight(false);
        EXPECT_EQ(mpSoldier->mlistThem.GetSize(), row.goesOn ? 1 : 0) << row.facing;
        EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT) << row.facing;
        EXPECT_EQ(SequenceCount(*mpSoldier), sequences) << row.facing;
        EXPECT_EQ(mpSoldier->mulTimerEnd - VLArtificialIntelligence::UniversalFrame(), 20u) << row.facing;
    }
}

TEST_F(SoldierSwordfightTest, TwoDrawsSkipAbout2PerCentOfASoberSoldiersTurnsAndEveryTurnFrom99) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    Pair(*mpSoldier, *outlaw);
    // Out of his long reach: every turn that passes the draws is a chase.
    PlaceAt(*outlaw, static_cast<float>(LongReach() + 15), 0.0f, 12);
    ProfileAt(Hostile).muwFightingLevel = 80;
    ASSERT_GT(mpSoldier->GetFightingAbility(), 59);
    const auto skipped = [this](uint8_t alcohol, int turns) {
        KXRandom::Seed(7301);
        mpSoldier->mubBloodAlcohol = alcohol;
        int skips = 0;
        for (int i = 0; i < turns; ++i) {
            Fighting(4);
            mpSoldier->ReconsiderSwordfight(true);
            skips += mpSoldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT;
        }
        return skips;
    };
    // 1 - 0.99 x 0.99: 199 of 10,000 expected.
    const int sober = skipped(0, 10000);
    EXPECT_GT(sober, 130);
    EXPECT_LT(sober, 270);
    EXPECT_EQ(skipped(99, 500), 500);
    EXPECT_EQ(skipped(100, 500), 500);
    // A chase walks near him, bent and running.
    skipped(0, 1);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY);
    EXPECT_EQ(mpSoldier->muwLastGoToFlags & 0x801, 0x801);
}

TEST_F(SoldierSwordfightTest, OneFighterAgainstOneEngagedEnemyNeverLooksForAnotherPlace) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    PlaceAt(*outlaw, 30.0f, 0.0f, 12);
    Pair(*mpSoldier, *outlaw);
    // The place chosen becomes the event position; a sentinel shows whether a choice was made.
    const VLposition sentinel{-1234.0f, -1234.0f, nullptr, 0};
    const auto choices = [this, &sentinel](int turns) {
        KXRandom::Seed(7302);
        int made = 0;
        for (int i = 0; i < turns; ++i) {
            Fighting(4);
            mpSoldier->mEventPosition = sentinel;
            mpSoldier->ReconsiderSwordfight(false);
            made += mpSoldier->mEventPosition.mfX != sentinel.mfX;
        }
        return made;
    };
    EXPECT_EQ(choices(300), 0);
    // A second enemy who fights too: now one turn in three weighs the places.
    VLElementActorPC* second = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    PlaceAt(*second, 20.0f, 30.0f, 12);
    VLElementActorSoldier* comrade = AddSoldier(460, 430);
    Pair(*comrade, *second);
    const int made = choices(300);
    EXPECT_GT(made, 60);
    EXPECT_LT(made, 140);
}

TEST_F(SoldierSwordfightTest, InReachOfACharacterInHisStanceHeStrikesAfterThePreparation) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    PlaceAt(*outlaw, 20.0f, 0.0f, 12);
    Pair(*mpSoldier, *outlaw);
    ProfileAt(Hostile).muwFightingLevel = 90;
    KXRandom::Seed(7303);
    // Out of his stance the character is not struck.
    outlaw->mulActionState = VLactionState(0);
    for (int i = 0; i < 50; ++i) {
        Fighting(4);
        mpSoldier->ReconsiderSwordfight(false);
        ASSERT_NE(mpSoldier->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE);
    }
    outlaw->mulActionState = VLactionState(10);
    bool struck = false;
    for (int i = 0; i < 50 && !struck; ++i) {
        Fighting(4);
        mpSoldier->ReconsiderSwordfight(false);
        struck = mpSoldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE;
    }
    ASSERT_TRUE(struck);
    const std::vector<uint32_t> commands = LastSequence(*mpSoldier);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], 160u);
    EXPECT_GE(commands[1], 59u);
    EXPECT_LE(commands[1], 67u);
    const auto& sequences = mpSoldier->mpSequenceManager->mlistSequences;
    const auto* wait = static_cast<const VLSequenceElementGeneric*>(sequences[sequences.GetSize() - 1]->mlistElements[0]);
    EXPECT_EQ(wait->GetPropertyAsInteger(VLfield(2)), mpSoldier->ComputeSpecialStrikePreparationTime());
    // Against a character he shows the outline.
    EXPECT_EQ(mpSoldier->mOutlineColor, VLElement::OutlineColorName(3));
}

// Out of his sword's long reach he closes in, also on an enemy whose longer weapon reaches him
// there (waiting until both were out of reach, he would stand in the enemy's reach for good); within
// it, measured on the map as his strikes and his approach measure it, he strikes, also at an enemy
// straight below him on the map, whose ground distance is the longer.
TEST_F(SoldierSwordfightTest, OutOfHisReachHeClosesInAndWithinItHeStrikes) {
    // A staff whose long reach is half as long again as the sword's.
    auto* staff = new VLHtHWeaponProfile(*mProfiles.marrayHtHWeapons[0]);
    staff->muwRange[2] = static_cast<uint16_t>(LongReach() * 3 / 2);
    mProfiles.marrayHtHWeapons.InsertLast(staff);
    ProfileAt(Hostile).muwFightingLevel = 90;
    const float reach = static_cast<float>(LongReach());
    const struct {
        const char* mpWhat;
        float mfDx, mfDy;
        bool mbStaff;
        bool mbClosesIn;
    } rows[] = {
        {"a sword beyond his long reach", reach + 5.0f, 0.0f, false, true},
        {"a longer staff beyond his long reach, within its own", reach + 5.0f, 0.0f, true, true},
        {"a sword within his reach, east", 30.0f, 0.0f, false, false},
        {"a sword within his reach, straight below on the map", 0.0f, 30.0f, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpWhat);
        VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
        outlaw->InitializeWeapons(row.mbStaff ? 1 : 0, 0xFFFFFFFF);
        PlaceAt(*outlaw, row.mfDx, row.mfDy, 12);
        outlaw->mulActionState = VLactionState(10);
        Pair(*mpSoldier, *outlaw);
        const uint16_t facing = row.mfDy > 0.0f ? 8 : 4;
        KXRandom::Seed(7304);
        bool closed = false, struck = false;
        for (int i = 0; i < 50 && !closed && !struck; ++i) {
            Fighting(facing);
            mpSoldier->ReconsiderSwordfight(false);
            closed = mpSoldier->mSubstate == SUBSTATE_ATTACKING_MOVING_AROUND_OLD_ENEMY;
            struck = mpSoldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE;
        }
        EXPECT_EQ(closed, row.mbClosesIn);
        EXPECT_EQ(struck, !row.mbClosesIn);
        if (closed) {
            // Near him, bent, as near as his short reach.
            EXPECT_EQ(mpSoldier->muwLastGoToFlags & 0x880, 0x880);
            EXPECT_EQ(mpSoldier->muwApproachDistance, mpSoldier->GetSwordOrNone().GetRange(VLWeaponDistance(1)));
        }
        mpSoldier->QuitSwordFight();
        Engine().RemoveElement(outlaw, false, true);
    }
}

TEST_F(SoldierSwordfightTest, OnlyARememberedStrikeStartsAParadeOrAnAnswer) {
    VLElementActorPC* outlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
    PlaceAt(*outlaw, 20.0f, 0.0f, 12);
    Pair(*mpSoldier, *outlaw);
    mpSoldier->maulBadSwordStrikes[0] = 60;
    mpSoldier->maulBadSwordStrikes[1] = 63;
    VLSequenceElement strike(1, VLcommand(62), outlaw);
    outlaw->mpCurrentElement = &strike;
    const struct {
        uint32_t command;
        bool answered;
    } rows[] = {{62, false}, {0, false}, {161, false}, {63, true}, {60, true}};
    for (const auto& row : rows) {
        strike.meCommand = VLcommand(row.command);
        Fighting(4);
        const int32_t sequences = SequenceCount(*mpSoldier);
        KXRandom::Seed(7304);
        mpSoldier->ConsiderToBeginParade(outlaw);
        if (row.answered) {
            EXPECT_TRUE(mpSoldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_PARADE ||
                        mpSoldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE)
                << row.command;
            EXPECT_EQ(mpSoldier->maulBadSwordStrikes[0], row.command) << "the memory is refreshed";
        } else {
            EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_SWORDFIGHT) << row.command;
            EXPECT_EQ(SequenceCount(*mpSoldier), sequences) << row.command;
        }
    }
    EXPECT_EQ(mpSoldier->maulBadSwordStrikes[1], 63u);
    outlaw->mpCurrentElement = nullptr;
}

class SoldierObservationTest : public SoldierSwordfightTest {
protected:
    void SetUp() override {
        SoldierSwordfightTest::SetUp();
        ProfileAt(Hostile).muwBattleValue = 0;
        mpOutlaw = AddCharacter(KXGeoPoint2D(0.0f, 0.0f));
        mpComrade = AddSoldier(900, 400);
        Pair(*mpComrade, *mpOutlaw);
    }
    // The outlaw at that distance west of the observer (who faces west), facing north (his side,
    // not his back, to the observer), his opponent 30 beyond him.
    void Stage(float distance) {
        PlaceAt(*mpOutlaw, -distance, 0.0f, 0);
        PlaceAt(*mpComrade, -distance - 30.0f, 0.0f, 4);
        mpComrade->mState = AISTATE_ATTACKING;
        mpComrade->mSubstate = SUBSTATE_ATTACKING_SWORDFIGHT;
        mpComrade->mpPrimaryTarget = mpOutlaw;
        mpSoldier->mState = AISTATE_ATTACKING;
        mpSoldier->mSubstate = SUBSTATE_ATTACKING_OBSERVE;
        mpSoldier->mpSprite->musDirection = 12;
    }
    float FromOutlaw(const VLposition& place) const {
        const KXGeoPoint2D& at = mpOutlaw->mpSprite->mpointMap;
        return KXGeoVector2D(place.mfX - at.x, place.mfY - at.y).Norm(MapYScale);
    }

    VLElementActorPC* mpOutlaw = nullptr;
    VLElementActorSoldier* mpComrade = nullptr;
};

TEST_F(SoldierObservationTest, WithBoldness0HeKeepsWithin50Of200AndStepsBack60From140) {
    const float start = mpSoldier->mpSprite->mpointMap.x;
    Stage(140.0f);
    mpSoldier->ReconsiderSwordfightObservation();
    EXPECT_EQ(mpSoldier->mpPrimaryTarget, mpOutlaw);
    EXPECT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OBSERVE_AND_MOVE);
    EXPECT_NEAR(mpSoldier->mLastGoToTarget.mfX, start + 60.0f, 0.01f);
    EXPECT_NEAR(mpSoldier->mLastGoToTarget.mfY, 400.0f, 0.01f);
    EXPECT_EQ(mpSoldier->muwLastGoToFlags & 0x800, 0x800);

    // At 220 he neither closes in nor backs off: he watches or steps 50 aside (sqrt(220² + 50²)).
    bool watched = false;
    bool stepped = false;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        KXRandom::Seed(seed);
        Stage(220.0f);
        mpSoldier->mLastGoToTarget = VLposition{};
        mpSoldier->ReconsiderSwordfightObservation();
        if (mpSoldier->mSubstate == SUBSTATE_ATTACKING_OBSERVE) {
            watched = true;
            EXPECT_EQ(mpSoldier->mpSprite->musDirection, 12u);
        } else {
            ASSERT_EQ(mpSoldier->mSubstate, SUBSTATE_ATTACKING_OBSERVE_AND_MOVE) << seed;
            stepped = true;
            EXPECT_NEAR(FromOutlaw(mpSoldier->mLastGoToTarget), std::sqrt(220.0f * 220.0f + 50.0f * 50.0f), 0.5f);
        }
    }
    EXPECT_TRUE(watched);
    EXPECT_TRUE(stepped);
}

TEST_F(SoldierObservationTest, HeJoinsWhenTheEnemyTurnsHisBackOrStandsRightBesideHim) {
    Stage(220.0f);
    mpOutlaw->mpSprite->musDirection = 12;  // his back to the observer
    mpSoldier->ReconsiderSwordfightObservation();
    EXPECT_TRUE(mpSoldier->mSubstate == SUBSTATE_ATTACKING_RUNNING_TO_ENEMY ||
                mpSoldier->mSubstate == SUBSTATE_ATTACKING_WALKING_TO_ENEMY ||
                mpSoldier->mSubstate == SUBSTATE_ATTACKING_CHARGING_ENEMY)
        << mpSoldier->mSubstate;
    // A comrade running at him already: the observer keeps to his distance instead.
    VLElementActorSoldier* runner = AddSoldier(420, 380);
    Stage(220.0f);
    mpOutlaw->mpSprite->musDirection = 12;
    runner->mState = AISTATE_ATTACKING;
    runner->mSubstate = SUBSTATE_ATTACKING_RUNNING_TO_ENEMY;
    runner->mpPrimaryTarget = mpOutlaw;
    KXRandom::Seed(3);
    mpSoldier->ReconsiderSwordfightObservation();
    EXPECT_TRUE(mpSoldier->mSubstate == SUBSTATE_ATTACKING_OBSERVE ||
                mpSoldier->mSubstate == SUBSTATE_ATTACKING_OBSERVE_AND_MOVE)
        << mpSoldier->mSubstate;
}

TEST_F(SoldierSwordfightTest, HeStepsAwayFromTheSideOfTheComradesWhoWatchBesideHim) {
    mpSoldier->mpSprite->musDirection = 0;  // facing north: the normal (y, -x) of (0, -1) is (-1, 0)
    VLElementActorSoldier* comrade = AddSoldier(300, 400);
    mpSoldier->mlistNearbyFighters.Destroy();
    mpSoldier->mlistNearbyFighters.InsertLast(mpSoldier);
    mpSoldier->mlistNearbyFighters.InsertLast(comrade);
    const struct {
        float dx;
        uint32_t substate;
        bool side;
    } rows[] = {
        // West, on the normal's side, observing: he steps the other way.
        {-100.0f, SUBSTATE_ATTACKING_OBSERVE, true},
        {-100.0f, SUBSTATE_ATTACKING_BOW_AIMING, true},
        {-100.0f, SUBSTATE_ATTACKING_PHALANX, true},
        // East, on the other side.
        {100.0f, SUBSTATE_ATTACKING_OBSERVE_AND_MOVE, false},
        // Farther than 200 on either side (the normal is squeezed: 400 across is 229), or
        // fighting: he counts for nothing.
        {-400.0f, SUBSTATE_ATTACKING_OBSERVE, false},
        {-100.0f, SUBSTATE_ATTACKING_SWORDFIGHT, false},
    };
    for (const auto& row : rows) {
        PlaceAt(*comrade, row.dx, 0.0f, 0);
        comrade->mSubstate = VLsubstate(row.substate);
        EXPECT_EQ(mpSoldier->ProposeStepDirectionWhileObservingCombat(), row.side) << row.dx << " " << row.substate;
    }
}

TEST_F(SoldierSwordfightTest, TheOpponentNearestToAnotherIsTheFirstOfTheSmallestLargerDifference) {
    VLElementActorPC* a = AddCharacter(KXGeoPoint2D(450.0f, 400.0f));
    VLElementActorPC* b = AddCharacter(KXGeoPoint2D(400.0f, 460.0f));
    VLElementActorSoldier* other = AddSoldier(400, 300);
    EXPECT_EQ(VLArtificialMalignity::CalculateOpponentNearestToFighter(mpSoldier, other), nullptr);
    Pair(*mpSoldier, *a);
    Pair(*mpSoldier, *b);
    // From (400, 300): a differs by 100 (y), b by 160.
    EXPECT_EQ(VLArtificialMalignity::CalculateOpponentNearestToFighter(mpSoldier, other), a);
    // From (425, 430): a by 30, b by 30: the first listed (b, the principal one, went in front).
    Place(*other, KXGeoPoint2D(425.0f, 430.0f), 0);
    EXPECT_EQ(VLArtificialMalignity::CalculateOpponentNearestToFighter(mpSoldier, other), mpSoldier->mlistOpponents[0].mpOpponent);
}

}  // namespace
}  // namespace soldiertest
