// One tick of the sword fights: 30 fighters (15 pairs, each with bystanders) among 300 humans
// spread over a 4096 x 4096 map. Every fighter makes its decision (the attack roll and the
// estimate of every strike it may choose, each predicting its victims), predicts the victims of
// each strike as a strike starts (to warn them), and plays one tick of a lateral sweep.
// Target: under 1 ms per tick.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/IdleActors.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "tests/support/ElementDoubles.h"
#include "zozorev/core/KXRandom.h"

namespace {

// With four humans to a pair, the first 60 of the 300 fill the 15 groups and the other 240 are
// scattered.
constexpr int32_t kHumans = 300;
constexpr int32_t kPairs = 15;
constexpr VLanimation kSweep = VLanimation(68);

// Owns the profiles, the engine and one order per fighter. The constructor builds the whole scene,
// so Tick can be called at once.
class Swordfights {
public:
    Swordfights() {
        VLHtHWeaponProfile* sword = new VLHtHWeaponProfile();
        sword->muwRange[2] = 40;
        sword->muwRange[3] = 100;
        // Nine strikes share seven kinds: 7 and 8 take kinds 0 and 1 again but with the other
        // direction, so no two strikes have the same kind and direction. Cutting runs from 5 to
        // 13.
        for (uint32_t s = 0; s < 9; ++s) {
            VLHtHWeaponProfile::Strike& strike = sword->mStrikes[s];
            strike.mKind = s % 7;
            strike.mDirection = s % 2;
            strike.muwCutting = static_cast<uint16_t>(5 + s);
            strike.muwStunning = static_cast<uint16_t>(s % 3);
            // The range of 10 to 60 takes in the opponent 30 away and both bystanders, who stand
            // about 43 from either fighter (15 across, 40 up or down).
            strike.muwMinDistance = 10;
            strike.muwMaxDistance = 60;
            strike.muwInitialAngle = 90;
            strike.muwFinalAngle = 90;
            strike.muwRotationAngle = 30;
            strike.muwRepulsion = 30;
        }
        // One sword and one bow are inserted before any human is made, because InitializeWeapons
        // below is called on each human.
        mProfiles.marrayHtHWeapons.InsertLast(sword);
        mProfiles.marrayBows.InsertLast(new VLBowProfile());

        mpEngine = idleactors::MakeEngine();
        mpEngine->mFastFindGrid.SizeMap(64, 64);
        mpEngine->mFastFindGrid.SetLayerCount(1);
        KXRandom::Seed(KXRandom::kDefaultSeed);
        for (int32_t i = 0; i < kHumans; ++i) {
            // Every third human is a soldier, 100 in all. The casts give both branches of the
            // conditional one common pointer type.
            zrtest::TestHuman* human = i % 3 == 0 ? static_cast<zrtest::TestHuman*>(new zrtest::TestSoldier())
                                                  : static_cast<zrtest::TestHuman*>(new zrtest::TestCivilian());
            idleactors::AddIdle(*mpEngine, human, i);
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*human);
            zrtest::ScriptedSprite::Animation row;
            row.muwFrames = 10;
            row.muwEffectFrame = 1;
            // The guard, the fighting step, the strikes and the parry.
            for (uint32_t animation : {54u, 56u, 67u, 68u, 69u, 70u, 71u, 72u, 73u, 74u, 75u, 76u, 303u}) {
                sprite.SetAnimation(VLanimation(animation), row);
            }
            sprite.mulPosture = VLposture(1);
            human->InitializeWeapons(0, 0xFFFFFFFF);
            // Camps alternate with the index, and a pair's fighters are neighbours in it, so the
            // two are always in different camps.
            human->mulCamp = static_cast<uint32_t>(i % 2);
            // Fighters stand in pairs 30 apart with two bystanders each; the others anywhere.
            const int32_t pair = i / 4;
            KXGeoPoint2D point;
            if (pair < kPairs) {
                // Groups form a grid of five columns 800 apart and three rows 1200 apart. Pair 7
                // is column 2, row 1, hence x = 1800, y = 1500.
                const float x = 200.0f + static_cast<float>(pair % 5) * 800.0f;
                const float y = 300.0f + static_cast<float>(pair / 5) * 1200.0f;
                const int32_t place = i % 4;
                point = KXGeoPoint2D(x + (place == 1 ? 30.0f : 0.0f) + (place >= 2 ? 15.0f : 0.0f),
                                     y + (place == 2 ? 40.0f : 0.0f) - (place == 3 ? 40.0f : 0.0f));
                // Directions 4 and 12 lie 8 apart, half of the 16 values drawn for the scattered
                // humans.
                sprite.musDirection = place == 1 ? 12 : 4;
            } else {
                // Each coordinate falls between 64 and 4031, keeping a margin inside the 4096 map.
                point = KXGeoPoint2D(static_cast<float>(64 + KXRandom::Draw() % 3968),
                                     static_cast<float>(64 + KXRandom::Draw() % 3968));
                sprite.musDirection = static_cast<uint16_t>(KXRandom::Draw() % 16);
            }
            sprite.mpointMap = point;
            // The map point and the 3D position are both set by hand here and must agree.
            sprite.mvPosition3D = KXGeoVector3D(point.x, point.y, 0.0f);
            mvecHumans.push_back(human);
        }
        for (int32_t pair = 0; pair < kPairs; ++pair) {
            // Indices pair * 4 and pair * 4 + 1 are places 0 and 1 of the group above; changing
            // the group size means changing both loops.
            zrtest::TestHuman* a = mvecHumans[pair * 4];
            zrtest::TestHuman* b = mvecHumans[pair * 4 + 1];
            b->AddOpponent(a, nullptr);
            a->AddOpponent(b, nullptr);
            mvecFighters.push_back(a);
            mvecFighters.push_back(b);
            mvecOrders.push_back(std::make_unique<VLOrder>());
            mvecOrders.push_back(std::make_unique<VLOrder>());
        }
        for (auto& order : mvecOrders) order->NewID();
        mpEngine->mFastFindGrid.Finalize();
    }
    ~Swordfights() {
        // The engine goes first, while the profiles and orders, destroyed as members after this
        // body, still exist.
        mpEngine.reset();
        idleactors::Release();
        VLProfileManager::ResetInstance();
    }

    void Tick() {
        ++mpEngine->mulFrameCounter;
        for (size_t i = 0; i < mvecFighters.size(); ++i) {
            VLElementActorHuman* fighter = mvecFighters[i];
            benchmark::DoNotOptimize(fighter->ProposeGoodSwordStrike(true));
            for (uint32_t s = 0; s < 9; ++s) {
                // The list is shared by all predictions, so it is emptied before each one to hold
                // a single strike's victims.
                mlistPredicted.Destroy();
                fighter->GetPossibleVictimsOfSwordStrike(mlistPredicted, VLswordStrike(s), true);
            }
            // A fighter keeps its own order from tick to tick, found by the same index. On a
            // result of 3 the order gets a new ID and is passed in again next tick.
            if (fighter->ExecuteLateralSwordStrike(mvecOrders[i].get(), kSweep, VLswordStrike(1)) == 3) {
                mvecOrders[i]->NewID();
            }
        }
    }
    // The blows the sweeps launched wait in the manager; they are dropped between the samples.
    void DropBlows() { mpEngine->mSequenceManager.FridayEveningCleanUp(); }

    VLProfileManager mProfiles;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<zrtest::TestHuman*> mvecHumans;
    std::vector<VLElementActorHuman*> mvecFighters;
    std::vector<std::unique_ptr<VLOrder>> mvecOrders;
    KXList<VLElementActorHuman*> mlistPredicted;
};

void SwordfightTick(benchmark::State& state) {
    Swordfights world;
    int32_t ticks = 0;
    for (auto _ : state) {
        world.Tick();
        // Blows pile up for 100 ticks and are then dropped with the clock stopped, so the cleanup
        // is not measured.
        if (++ticks % 100 == 0) {
            state.PauseTiming();
            world.DropBlows();
            state.ResumeTiming();
        }
    }
    state.counters["fighters"] = static_cast<double>(world.mvecFighters.size());
    state.counters["humans"] = kHumans;
}
BENCHMARK(SwordfightTick)->Unit(benchmark::kMicrosecond);

}  // namespace
