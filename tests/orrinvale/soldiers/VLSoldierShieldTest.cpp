// The shield bearers' brain: when a bearer takes cover and what he says, the place he takes at a
// line's end, the cover links between archers and bearers, and the leftmost man's review of the
// line (breaking, holding, advancing and turning it).
#include <gtest/gtest.h>

#include "orrinvale/humans/VLBow.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

class SoldierShieldTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        mProfiles.marrayHtHWeapons[0]->mbShieldBearer = true;
    }

    // A hostile soldier whose sprite can raise the shield, standing there facing north.
    VLElementActorSoldier* AddBearer(uint16_t x, uint16_t y) {
        VLElementActorSoldier* bearer = AddSoldier(x, y);
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*bearer);
        sprite.mvecConversion.assign(283, 0xFFFF);
        sprite.mvecConversion[171] = 16;
        return bearer;
    }
    // A hostile soldier who shoots (no shield: his sprite has no shield row).
    VLElementActorSoldier* AddArcher(uint16_t x, uint16_t y) {
        VLElementActorSoldier* archer = AddSoldier(x, y);
        archer->mpBow = new VLBow(0);
        return archer;
    }
    static void SetSubstate(VLElementActorSoldier& soldier, VLsubstate substate) {
        soldier.mState = AISTATE_ATTACKING;
        soldier.mSubstate = substate;
    }
    // The soldier sees the human now.
    static void Detect(VLElementActorSoldier& soldier, VLElementActorHuman* human) {
        KXList<VLDetectable>& humans = soldier.mlistDetectables[DETECTABLE_HUMAN];
        for (int32_t i = 0; i < humans.GetSize(); ++i) {
            if (humans[i].mpElement == human) {
                humans[i].mbDetected = humans[i].mbVisible = true;
                return;
            }
        }
        VLDetectable entry;
        entry.mpElement = human;
        entry.meKind = DETECTABLE_HUMAN;
        entry.mbDetected = entry.mbVisible = true;
        humans.InsertLast(entry);
    }
    // Bearers from west to east, 25 apart on y 400, facing north.
    std::vector<VLElementActorSoldier*> Line(uint16_t firstX, int men) {
        std::vector<VLElementActorSoldier*> line;
        for (int i = 0; i < men; ++i) line.push_back(AddBearer(static_cast<uint16_t>(firstX + 25 * i), 400));
        return line;
    }
    // The AI's start, and the men of each line standing in it, each with the enemy in his them list.
    void Begin(std::initializer_list<std::vector<VLElementActorSoldier*>*> lines = {}, VLElementActorHuman* enemy = nullptr) {
        Start();
        for (int32_t i = 0; i < Engine().marrayNPCs.GetSize(); ++i) {
            static_cast<VLElementActorNPC*>(Engine().marrayNPCs[i]->GetElement())->KillTimer(false);
        }
        for (std::vector<VLElementActorSoldier*>* line : lines) {
            for (size_t i = 0; i < line->size(); ++i) {
                VLElementActorSoldier* man = (*line)[i];
                SetSubstate(*man, SUBSTATE_ATTACKING_PHALANX);
                man->mlistThem.InsertLast(enemy);
                if (i > 0) (*line)[i - 1]->UpdateRightCombatNeighbour(man);
            }
        }
    }
};

TEST_F(SoldierShieldTest, ABearerCoversFromArchersAt150OrMoreAndSaysSoButNotForHisOwnArchers) {
    VLElementActorSoldier* bearer = AddBearer(400, 400);
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 200.0f));
    Begin();
    const struct {
        float enemyY;            // the enemy north of him
        uint32_t enemyAction;    // 4 to 6: he uses a bow
        bool ownArcher;          // an archer of his camp near by who needs cover
        bool covers;
        bool warns;
    } rows[] = {
        {200.0f, 4, false, true, true},
        {200.0f, 6, false, true, true},
        // Not shooting, or too near to be an archer's threat: only for his own archers.
        {200.0f, 0, false, false, false},
        {200.0f, 0, true, true, false},
        {320.0f, 5, false, false, false},
        {320.0f, 5, true, true, false},
        // Nearer than 100: never.
        {350.0f, 5, true, false, false},
    };
    VLElementActorSoldier* archer = nullptr;
    for (const auto& row : rows) {
        if (row.ownArcher && archer == nullptr) {
            archer = AddArcher(300, 450);
            archer->mState = AISTATE_ATTACKING;
            archer->mSubstate = SUBSTATE_ATTACKING_BOW_SHOOTING;
        }
        if (archer != nullptr) archer->mState = row.ownArcher ? AISTATE_ATTACKING : AISTATE_DEFAULT;
        Place(*enemy, KXGeoPoint2D(400.0f, row.enemyY), 8);
        enemy->mulActionState = VLactionState(row.enemyAction);
        bearer->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
        bearer->mLog.Clear();
        bearer->mlistThem.Destroy();
        bearer->mlistThem.InsertLast(enemy);
        Detect(*bearer, enemy);
        EXPECT_EQ(bearer->RefreshArrowProtection(true), row.covers) << row.enemyY << " " << row.enemyAction;
        EXPECT_EQ(bearer->mSubstate == SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD, row.covers) << row.enemyY;
        EXPECT_EQ(Said(*bearer, 52), row.warns) << row.enemyY << " " << row.enemyAction;
        if (row.covers) {
            EXPECT_EQ(LastSequence(*bearer), std::vector<uint32_t>{106});
        }
    }
    // Not in the fighting substates, or without a usable shield, he never does.
    bearer->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
    Place(*enemy, KXGeoPoint2D(400.0f, 200.0f), 8);
    enemy->mulActionState = VLactionState(4);
    EXPECT_FALSE(bearer->RefreshArrowProtection(true));
    bearer->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    zrtest::ScriptedSprite::Of(*bearer).mvecConversion[171] = 0xFFFF;
    EXPECT_FALSE(bearer->RefreshArrowProtection(true));
}

TEST_F(SoldierShieldTest, AJoinerTakesTheNearerEndOfTheLineAndTheRightOneOnATie) {
    VLElementActorSoldier* bearer = AddBearer(400, 400);
    VLElementActorSoldier* joiner = AddBearer(380, 450);
    Begin();
    SetSubstate(*bearer, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    VLposition place;
    uint16_t facing = 99;
    VLElementActorSoldier* left = nullptr;
    VLElementActorSoldier* right = nullptr;
    // Nearer the west (left) end of a bearer facing north.
    ASSERT_TRUE(joiner->FindPhalanxPlace(place, facing, left, right));
    EXPECT_FLOAT_EQ(place.mfX, 375.0f);
    EXPECT_FLOAT_EQ(place.mfY, 400.0f);
    EXPECT_EQ(facing, 0);
    EXPECT_EQ(left, nullptr);
    EXPECT_EQ(right, bearer);
    // Halfway: the right end.
    Place(*joiner, KXGeoPoint2D(400.0f, 450.0f), 0);
    ASSERT_TRUE(joiner->FindPhalanxPlace(place, facing, left, right));
    EXPECT_FLOAT_EQ(place.mfX, 425.0f);
    EXPECT_EQ(left, bearer);
    EXPECT_EQ(right, nullptr);
    // The line's west end is its last man to the left.
    VLElementActorSoldier* west = AddBearer(375, 400);
    SetSubstate(*west, SUBSTATE_ATTACKING_PHALANX);
    bearer->UpdateLeftCombatNeighbour(west);
    Place(*joiner, KXGeoPoint2D(340.0f, 450.0f), 0);
    ASSERT_TRUE(joiner->FindPhalanxPlace(place, facing, left, right));
    EXPECT_FLOAT_EQ(place.mfX, 350.0f);
    EXPECT_EQ(right, west);
    // A soldier whose line was broken looks for none until his return to duty.
    joiner->mbPhalanxFlag = true;
    EXPECT_FALSE(joiner->FindPhalanxPlace(place, facing, left, right));
}

TEST_F(SoldierShieldTest, AnArcherTakesCoverBehindAFreeBearerAndTheLinksStayInPairs) {
    VLElementActorSoldier* bearer = AddBearer(400, 300);
    VLElementActorSoldier* archer = AddArcher(400, 500);
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(400.0f, 100.0f));
    Begin();
    ProfileAt(Hostile).muwBattleValue = 100;
    archer->SetAmmoAmount(VLaction(1), 10);
    SetSubstate(*bearer, SUBSTATE_ATTACKING_PROTECTING_WITH_SHIELD);
    bearer->mpPrimaryTarget = enemy;
    archer->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_REACTIONTIME);
    archer->mlistThem.InsertLast(enemy);
    archer->BattleDecisions();
    EXPECT_EQ(archer->mSubstate, SUBSTATE_ATTACKING_BOW_RUNNING_BEHIND_SHIELD_BEARER);
    EXPECT_EQ(archer->mpShieldBearerBeforeMe, bearer);
    EXPECT_EQ(bearer->mpArcherBehindMe, archer);
    EXPECT_EQ(archer->mpPrimaryTarget, enemy);
    // 30 behind the bearer, who faces north.
    EXPECT_FLOAT_EQ(archer->mEventPosition.mfX, 400.0f);
    EXPECT_NEAR(archer->mEventPosition.mfY, 300.0f + 30.0f * MapYScale, 0.01f);
    EXPECT_TRUE(Said(*bearer, 54));
    // Another bearer taking him over leaves the first one free.
    VLElementActorSoldier* second = AddBearer(450, 300);
    second->UpdateArcherBehindMe(archer);
    EXPECT_EQ(archer->mpShieldBearerBeforeMe, second);
    EXPECT_EQ(bearer->mpArcherBehindMe, nullptr);
    // The bearer leaving the shield's substates lets him go.
    SetSubstate(*second, SUBSTATE_ATTACKING_PHALANX);
    second->SetState(AISTATE_ATTACKING, SUBSTATE_ATTACKING_SWORDFIGHT);
    EXPECT_EQ(second->mpArcherBehindMe, nullptr);
    EXPECT_EQ(archer->mpShieldBearerBeforeMe, nullptr);
}

TEST_F(SoldierShieldTest, ALineOfOneOrWithAManStillRunningIsLeftAloneAndATooNearEnemyBreaksIt) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(375.0f, 200.0f));
    std::vector<VLElementActorSoldier*> single = Line(300, 1);
    std::vector<VLElementActorSoldier*> line = Line(350, 3);
    Begin({&single, &line}, enemy);
    EXPECT_FALSE(single[0]->ReconsiderPhalanx());
    EXPECT_EQ(single[0]->mSubstate, SUBSTATE_ATTACKING_PHALANX);
    line[2]->mSubstate = SUBSTATE_ATTACKING_RUNNING_TO_PHALANX;
    EXPECT_FALSE(line[0]->ReconsiderPhalanx());
    EXPECT_EQ(line[0]->mSubstate, SUBSTATE_ATTACKING_PHALANX);
    EXPECT_EQ(line[1]->mSubstate, SUBSTATE_ATTACKING_PHALANX);
    EXPECT_EQ(line[0]->mpRightCombatNeighbour, line[1]);
    EXPECT_EQ(line[0]->mpPrimaryTarget, enemy) << "the line's them lists were rebuilt";
    // Only the leftmost man reviews the line.
    line[2]->mSubstate = SUBSTATE_ATTACKING_PHALANX;
    EXPECT_FALSE(line[1]->ReconsiderPhalanx());
    // An enemy nearer than 100 breaks the whole line, whoever finds him.
    Place(*enemy, KXGeoPoint2D(375.0f, 350.0f), 8);
    EXPECT_TRUE(line[1]->ReconsiderPhalanx());
    for (VLElementActorSoldier* man : line) {
        EXPECT_EQ(man->mpLeftCombatNeighbour, nullptr);
        EXPECT_EQ(man->mpRightCombatNeighbour, nullptr);
        EXPECT_TRUE(man->mbPhalanxFlag);
        EXPECT_NE(man->mSubstate, SUBSTATE_ATTACKING_PHALANX) << "he decided anew";
    }
}

TEST_F(SoldierShieldTest, AnAdversaryFourSectorsAsideBreaksTheLineEvenWithTheTargetAhead) {
    // The target straight ahead is the adversary nearest the line's centre; another one stands
    // west of it.
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(375.0f, 300.0f));
    VLElementActorPC* flanker = AddCharacter(KXGeoPoint2D(150.0f, 400.0f));
    std::vector<VLElementActorSoldier*> line = Line(350, 3);
    Begin({&line}, enemy);
    for (VLElementActorSoldier* man : line) man->mlistThem.InsertLast(flanker);
    EXPECT_TRUE(line[0]->ReconsiderPhalanx());
    for (VLElementActorSoldier* man : line) {
        EXPECT_TRUE(man->mbPhalanxFlag);
        EXPECT_EQ(man->mpRightCombatNeighbour, nullptr);
    }
}

TEST_F(SoldierShieldTest, ALineAdvances70OneTimeInThreeUnlessItCoversAnArcher) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(375.0f, 200.0f));
    std::vector<VLElementActorSoldier*> line = Line(350, 3);
    VLElementActorSoldier* archer = AddArcher(375, 450);
    Begin({&line}, enemy);
    const auto review = [&](uint32_t seed) {
        for (VLElementActorSoldier* man : line) {
            Place(*man, KXGeoPoint2D(man == line[0] ? 350.0f : man == line[1] ? 375.0f : 400.0f, 400.0f), 0);
            man->mSubstate = SUBSTATE_ATTACKING_PHALANX;
        }
        KXRandom::Seed(seed);
        return line[0]->ReconsiderPhalanx();
    };
    int advances = 0;
    int holds = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        if (!review(seed)) {
            ++holds;
            EXPECT_EQ(line[1]->mSubstate, SUBSTATE_ATTACKING_PHALANX);
            continue;
        }
        ++advances;
        // Every man runs to his place 70 nearer the enemy, facing him.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(line[i]->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_PHALANX) << seed;
            EXPECT_NEAR(line[i]->mEventPosition.mfX, 350.0f + 25.0f * i, 0.01f);
            EXPECT_NEAR(line[i]->mEventPosition.mfY, 400.0f - 70.0f * MapYScale, 0.01f);
            EXPECT_EQ(line[i]->muwPlaceInPhalanx, 0);
        }
    }
    // About one review in three advances.
    EXPECT_GE(advances, 10);
    EXPECT_LE(advances, 30);
    EXPECT_EQ(advances + holds, 60);
    // Covering an archer, it never advances.
    line[1]->UpdateArcherBehindMe(archer);
    for (uint32_t seed = 1; seed <= 30; ++seed) EXPECT_FALSE(review(seed)) << seed;
}

TEST_F(SoldierShieldTest, AnEnemyToTheSideTurnsTheLineAboutItsNearEnd) {
    VLElementActorPC* enemy = AddCharacter(KXGeoPoint2D(150.0f, 400.0f));
    std::vector<VLElementActorSoldier*> line = Line(350, 3);
    Begin({&line}, enemy);
    ASSERT_TRUE(line[0]->ReconsiderPhalanx());
    // West of the line: anchored at its west man, the line runs north from him, facing west.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line[i]->mSubstate, SUBSTATE_ATTACKING_RUNNING_TO_PHALANX);
        EXPECT_NEAR(line[i]->mEventPosition.mfX, 350.0f, 0.01f);
        EXPECT_NEAR(line[i]->mEventPosition.mfY, 400.0f - 25.0f * MapYScale * i, 0.01f);
        EXPECT_EQ(line[i]->muwPlaceInPhalanx, 12);
    }
}

}  // namespace
}  // namespace soldiertest
