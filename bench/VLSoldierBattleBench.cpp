// The soldiers' battle thinking in a melee of 20 soldiers against 5 playable characters' side.
// BM_ProposeGoodCombatPosition: one soldier's choice of place and enemy (candidates in rings round
// the five, tested against the lines of the level map's benchmark level, the clean-up, the
// estimates and the scores against the 19 comrades' and 5 enemies' positions).
// BM_BattleDecisions: one soldier's gathering of the fighters near him, the cleaning of his them
// list, the choice and its act (the approach going on). Target: at most 100 microseconds each.
// BM_ReactionTimeEnemyNear: one frame's test of 150 soldiers, a third of them in their reaction
// time with five adversaries each in their them lists. Target: at most 20 microseconds a frame.
// BM_ReconsiderSwordfight: one soldier's reconsideration of his sword fight among six fighters
// (four soldiers in pairs on two enemies): the lists, the draws, a new place one time in three,
// the strike. Target: at most 100 microseconds.

// BM_RangedMeleeTick: the AI's share of a tick of the melee when 6 of the 20 are archers and 3 stand
// in a phalanx: in the worst frame every soldier's timer runs out at once (the archers aim and
// shoot, the phalanx's leftmost man reviews the line, the swordsmen reconsider their approach) and
// every one runs his sixteenth-frame checks (the arrow protection). Target: at most 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/IdleActors.h"
#include "bench/LevelMapBenchLevel.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

class Melee {
public:
    Melee(int32_t soldiers, int32_t enemies) {
        KXRandom::Seed(72);
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        mProfile.muwIQ = 80;
        mProfile.muwLifePoints = 100;
        mProfile.muwBattleValue = 50;
        mProfile.muwPride = 20;
        mProfile.mulFlags = VLSoldierProfile::FlagCamp;
        // A sword of four ranges and nine strikes between 10 and 70.
        const uint16_t ranges[4] = {10, 40, 60, 80};
        for (int i = 0; i < 4; ++i) mWeapon.muwRange[i] = ranges[i];
        for (int s = 0; s < 9; ++s) {
            mWeapon.mStrikes[s].muwMinDistance = static_cast<uint16_t>(10 + 3 * s);
            mWeapon.mStrikes[s].muwMaxDistance = static_cast<uint16_t>(40 + 3 * s);
            mWeapon.mStrikes[s].muwCutting = static_cast<uint16_t>(10 + s);
            mWeapon.mStrikes[s].muwStunning = 5;
        }
        mEnemyProfile = mProfile;
        mEnemyProfile.mulFlags = 0;
        int32_t index = 0;
        for (int32_t i = 0; i < soldiers; ++i) mvecSoldiers.push_back(Add(mProfile, index++));
        for (int32_t i = 0; i < enemies; ++i) mvecEnemies.push_back(Add(mEnemyProfile, index++));
        mpEngine->marrayHumansByCamp[1].Destroy();
        mpEngine->marrayHumansByCamp[0].Destroy();
        mpEngine->marraySoldiersByCamp[1].Destroy();
        for (VLElementActorSoldier* soldier : mvecSoldiers) {
            mpEngine->marrayHumansByCamp[1].InsertLast(soldier);
            mpEngine->marraySoldiersByCamp[1].InsertLast(soldier);
        }
        for (VLElementActorSoldier* enemy : mvecEnemies) mpEngine->marrayHumansByCamp[0].InsertLast(enemy);
    }
    ~Melee() {
        mpEngine.reset();
        mpAI.reset();
        idleactors::Release();
    }

    VLElementActorSoldier* Add(VLSoldierProfile& profile, int32_t index) {
        auto* soldier = new VLElementActorSoldier();
        soldier->mpProfile = &profile;
        idleactors::AddIdle(*mpEngine, soldier, index);
        soldier->mpSprite->mulPosture = VLposture(1);
        soldier->mpSprite->musLayer = 0;
        soldier->mpSword = new VLSword();
        soldier->mpSword->mpProfile = &mWeapon;
        return soldier;
    }
    // The soldier's fight: every enemy in his them list, every comrade beside him.
    void Engage(VLElementActorSoldier& soldier) {
        soldier.mlistThem.Destroy();
        for (VLElementActorSoldier* enemy : mvecEnemies) soldier.mlistThem.InsertLast(enemy);
        soldier.mlistNearbyFighters.Destroy();
        soldier.mlistNearbyFighters.InsertLast(&soldier);
        for (VLElementActorSoldier* comrade : mvecSoldiers) {
            if (comrade != &soldier) soldier.mlistNearbyFighters.InsertLast(comrade);
        }
    }

    VLHtHWeaponProfile mWeapon;
    VLSoldierProfile mProfile;
    VLSoldierProfile mEnemyProfile;
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<VLElementActorSoldier*> mvecSoldiers;
    std::vector<VLElementActorSoldier*> mvecEnemies;
};

void BM_ProposeGoodCombatPosition(benchmark::State& state) {
    Melee melee(20, 5);
    for (VLElementActorSoldier* soldier : melee.mvecSoldiers) {
        melee.Engage(*soldier);
        soldier->mState = AISTATE_ATTACKING;
        soldier->mSubstate = SUBSTATE_ATTACKING_SWORDFIGHT;
        soldier->mpPrimaryTarget = melee.mvecEnemies[0];
        soldier->mEventPosition = VLArtificialIntelligence::Position(soldier, true);
    }
    VLElementActorSoldier& soldier = *melee.mvecSoldiers[10];
    // He stands on the level map's benchmark level, the five enemies round him 60 away, so that
    // his ring places are tested against its lines.
    soldier.mpGrid = &levelbench::TheLevel().grid;
    const KXGeoPoint2D at = soldier.mpSprite->mpointMap;
    for (size_t i = 0; i < melee.mvecEnemies.size(); ++i) {
        KXGeoVector2D away;
        away.SetSector0to15(static_cast<uint8_t>(i * 3), MapYScale);
        VLSpriteInterface& sprite = *melee.mvecEnemies[i]->mpSprite;
        sprite.mpointMap = KXGeoPoint2D(at.x + 60.0f * away.x, at.y + 60.0f * away.y);
        sprite.mvPosition3D = KXGeoVector3D(sprite.mpointMap.x, sprite.mpointMap.y, 0.0f);
    }
    int32_t moving = 0;
    for (auto _ : state) {
        const VLcombatPosition best = soldier.ProposeGoodCombatPosition();
        moving += best.mbMustMove;
        benchmark::DoNotOptimize(best.mpEnemy);
    }
    state.counters["moves"] = moving;
}

void BM_BattleDecisions(benchmark::State& state) {
    Melee melee(20, 5);
    VLElementActorSoldier& soldier = *melee.mvecSoldiers[10];
    melee.Engage(soldier);
    soldier.BattleDecisions();
    for (auto _ : state) {
        soldier.BattleDecisions();
        benchmark::DoNotOptimize(soldier.mpPrimaryTarget);
    }
    for (int32_t i = soldier.mLog.GetSize() - 1; i >= 0; --i) {
        if (soldier.mLog[i].meType != LOG_DECISION) continue;
        state.counters["decision"] = soldier.mLog[i].muwValue;
        break;
    }
    state.counters["them"] = soldier.mlistThem.GetSize();
}

void BM_ReactionTimeEnemyNear(benchmark::State& state) {
    Melee melee(150, 5);
    for (size_t i = 0; i < melee.mvecSoldiers.size(); ++i) {
        VLElementActorSoldier& soldier = *melee.mvecSoldiers[i];
        for (VLElementActorSoldier* enemy : melee.mvecEnemies) soldier.mlistThem.InsertLast(enemy);
        if (i % 3 == 0) {
            soldier.mState = AISTATE_ATTACKING;
            soldier.mSubstate = SUBSTATE_ATTACKING_REACTIONTIME;
        }
    }
    // The adversaries lie down: near or not, none is thought about, and the frame stays the same.
    for (VLElementActorSoldier* enemy : melee.mvecEnemies) enemy->mpSprite->mulPosture = VLposture(2);
    uint64_t allocations = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        for (VLElementActorSoldier* soldier : melee.mvecSoldiers) soldier->AttackingReactiontimeEnemyNearTest();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
    }
    state.counters["soldiers"] = static_cast<double>(melee.mvecSoldiers.size());
    state.counters["allocations"] = static_cast<double>(allocations);
    if (allocations != 0) state.SkipWithError("the test allocates in steady state");
}

void BM_ReconsiderSwordfight(benchmark::State& state) {
    // Six fighters: four soldiers in pairs on two enemies, each pair facing its enemy.
    Melee melee(4, 2);
    // An open map in which everybody sees everybody.
    melee.mpEngine->mFastFindGrid.SizeMap(64, 64);
    melee.mpEngine->mFastFindGrid.SetLayerCount(1);
    const KXGeoPoint2D enemies[2] = {KXGeoPoint2D(400.0f, 300.0f), KXGeoPoint2D(400.0f, 400.0f)};
    for (int32_t e = 0; e < 2; ++e) {
        VLSpriteInterface& sprite = *melee.mvecEnemies[static_cast<size_t>(e)]->mpSprite;
        sprite.mpointMap = enemies[e];
        sprite.mvPosition3D = KXGeoVector3D(enemies[e].x, enemies[e].y, 0.0f);
        // On guard, so that a strike may be started at them.
        melee.mvecEnemies[static_cast<size_t>(e)]->mulActionState = VLactionState(10);
    }
    for (size_t i = 0; i < melee.mvecSoldiers.size(); ++i) {
        VLElementActorSoldier& soldier = *melee.mvecSoldiers[i];
        VLElementActorSoldier& enemy = *melee.mvecEnemies[i / 2];
        const bool west = i % 2 == 0;
        VLSpriteInterface& sprite = *soldier.mpSprite;
        sprite.mpointMap = KXGeoPoint2D(enemy.mpSprite->mpointMap.x + (west ? -30.0f : 30.0f), enemy.mpSprite->mpointMap.y);
        sprite.mvPosition3D = KXGeoVector3D(sprite.mpointMap.x, sprite.mpointMap.y, 0.0f);
        sprite.musDirection = west ? 4 : 12;
        soldier.AddOpponent(&enemy, nullptr);
        enemy.AddOpponent(&soldier, nullptr);
        soldier.mpPrimaryTarget = &enemy;
        soldier.mView.musViewRadius = 500;
    }
    VLElementActorSoldier& soldier = *melee.mvecSoldiers[0];
    int32_t strikes = 0;
    for (auto _ : state) {
        soldier.mState = AISTATE_ATTACKING;
        soldier.mSubstate = SUBSTATE_ATTACKING_SWORDFIGHT;
        soldier.ReconsiderSwordfight(false);
        strikes += soldier.mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE;
        // What he launched is dropped before it starts.
        state.PauseTiming();
        melee.mpEngine->mSequenceManager.StopNotYetLaunchedSequenceElements(&soldier, VLpriority(0));
        state.ResumeTiming();
    }
    state.counters["fighters"] = static_cast<double>(soldier.mlistNearbyFighters.GetSize());
    state.counters["them"] = static_cast<double>(soldier.mlistThem.GetSize());
    state.counters["strikes"] = strikes;
}

void BM_RangedMeleeTick(benchmark::State& state) {
    Melee melee(20, 5);
    VLBowProfile bow;
    bow.mShootTypes[0].muwRange = 400;
    melee.mWeapon.mbShieldBearer = true;
    const auto& soldiers = melee.mvecSoldiers;
    // Soldiers 0 to 5 shoot, 6 to 8 hold the line (with shields), the rest fight with the sword.
    for (size_t i = 0; i < soldiers.size(); ++i) {
        VLElementActorSoldier& soldier = *soldiers[i];
        melee.Engage(soldier);
        soldier.mState = AISTATE_ATTACKING;
        soldier.mpPrimaryTarget = melee.mvecEnemies[i % melee.mvecEnemies.size()];
        if (i < 6) {
            soldier.mpBow = new VLBow();
            soldier.mpBow->mpProfile = &bow;
            soldier.SetAmmoAmount(VLaction(1), 20);
        } else if (i < 9) {
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(soldier);
            sprite.mvecConversion.assign(283, 0xFFFF);
            sprite.mvecConversion[171] = 16;
            if (i > 6) soldiers[i - 1]->UpdateRightCombatNeighbour(&soldier);
        }
    }
    // The enemies stand 250 north of the soldiers, facing them.
    for (size_t i = 0; i < melee.mvecEnemies.size(); ++i) {
        VLSpriteInterface& sprite = *melee.mvecEnemies[i]->mpSprite;
        sprite.mpointMap = KXGeoPoint2D(static_cast<float>(64 + 120 * i), 64.0f - 250.0f * MapYScale);
        sprite.mvPosition3D = KXGeoVector3D(sprite.mpointMap.x, sprite.mpointMap.y, 0.0f);
        sprite.musDirection = 8;
    }
    const auto setUp = [&]() {
        for (size_t i = 0; i < soldiers.size(); ++i) {
            VLElementActorSoldier& soldier = *soldiers[i];
            soldier.Halt();
            melee.Engage(soldier);
            soldier.mpPrimaryTarget = melee.mvecEnemies[i % melee.mvecEnemies.size()];
            soldier.mSubstate = i < 6 ? SUBSTATE_ATTACKING_BOW_AIMING
                                      : (i < 9 ? SUBSTATE_ATTACKING_PHALANX : SUBSTATE_ATTACKING_RUNNING_TO_ENEMY);
            soldier.mulActionState = VLactionState(i < 6 ? 4 : (i < 9 ? 12 : 3));
            soldier.LaunchTimer(1);
        }
        VLSequenceManager* manager = soldiers[0]->mpSequenceManager;
        for (int32_t i = 0; i < manager->mlistSequences.GetSize(); ++i) manager->TerminateSequence(manager->mlistSequences[i]);
        manager->Hourglass();
    };
    int64_t shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUp();
        state.ResumeTiming();
        ++melee.mpEngine->mulFrameCounter;
        for (VLElementActorSoldier* soldier : soldiers) {
            VLStimulus timer = MakeStimulus(EVENT_TIMER);
            soldier->Think(timer);
            soldier->The16thFrame(0x10);
        }
        for (size_t i = 0; i < 6; ++i) shots += soldiers[i]->mSubstate == SUBSTATE_ATTACKING_BOW_SHOOTING ? 1 : 0;
    }
    state.counters["shots"] = benchmark::Counter(static_cast<double>(shots), benchmark::Counter::kAvgIterations);
    state.SetLabel("target <= 1 ms");
}

BENCHMARK(BM_ProposeGoodCombatPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleDecisions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReactionTimeEnemyNear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReconsiderSwordfight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RangedMeleeTick)->Unit(benchmark::kMicrosecond);

}  // namespace
