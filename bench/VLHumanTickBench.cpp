// The humans' share of a world tick: 300 humans in a mission engine (100 walking to goals given
// anew whenever they arrive, 50 fighting 25 sword duels that never end, 150 standing idle), and
// one PerformHourglass a tick: the humans' updates with the execution of their orders, the fights'
// decisions, and the sequence manager handing their new commands over to be translated. The
// engine holds nothing but these humans, so the whole tick is their share.
// Target: under 1 ms a tick, allocating nothing but new orders: a human update that makes no new
// sequence element or order, and neither starts an order nor reaches its effect frame (where an
// order lists its victims), allocates nothing. The program's own operator new counts the
// allocations of each update (quiet_updates, and quiet_allocations which must be 0) and those of
// the whole tick per new element (allocations_per_new_element). fighting_least and walking_least
// are the fewest fighters and walkers at the samples taken every 1,000 ticks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench/AllocationCounter.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/support/SwordDuel.h"
#include "tests/support/SyncPathFinder.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"

namespace {

constexpr int32_t kWalkers = 100;
constexpr int32_t kPairs = 25;
constexpr int32_t kIdle = 150;

bool ScriptsOff() { return false; }

// What the updates of the humans allocated, split by whether the update made a new sequence
// element or order, started an order or reached its effect frame (an order's own events), or only
// played on.
struct UpdateCount {
    uint64_t mullQuietUpdates = 0;
    uint64_t mullQuietAllocations = 0;
    uint64_t mullOrderingUpdates = 0;
};
UpdateCount gUpdates;

// A human of the double's kind whose update is counted.
template <typename Base>
class Counted : public Base {
public:
    bool Hourglass() override {
        const uint32_t elements = VLSequenceElement::mulNextID;
        const uint32_t orders = VLOrder::mulNextID;
        const VLOrder* order = this->mpCurrentOrder;
        const uint32_t id = order != nullptr ? order->mulID : 0;
        const bool started = order != nullptr && order->mbStarted;
        const bool marked = this->mbNewOrder;
        const uint32_t last = this->mulLastOrderId;
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        const bool result = Base::Hourglass();
        const uint64_t allocated = gAllocations.load(std::memory_order_relaxed) - before;
        // The same order going on, neither on its first tick nor on its effect frame.
        const VLOrder* now = this->mpCurrentOrder;
        const bool first = marked || this->mulLastOrderId != last;
        const bool same = now == order && (now == nullptr || (now->mulID == id && now->mbStarted == started));
        if (same && !first && elements == VLSequenceElement::mulNextID && orders == VLOrder::mulNextID) {
            ++gUpdates.mullQuietUpdates;
            gUpdates.mullQuietAllocations += allocated;
        } else {
            ++gUpdates.mullOrderingUpdates;
        }
        return result;
    }
    // The doubles' records of what the humans said and heard, cleared between samples (their
    // capacity stays, so that recording allocates nothing).
    void Forget() {
        this->mvecSpoken.clear();
        if constexpr (std::is_base_of_v<zrtest::NPCQueries, Base>) {
            this->mvecStimuli.clear();
            this->mvecRemarks.clear();
        }
    }
    void Reserve() {
        this->mvecSpoken.reserve(4096);
        if constexpr (std::is_base_of_v<zrtest::NPCQueries, Base>) {
            this->mvecStimuli.reserve(4096);
            this->mvecRemarks.reserve(4096);
        }
    }
};

using PC = Counted<zrtest::TestPC>;
using Soldier = Counted<zrtest::TestSoldier>;
using Civilian = Counted<zrtest::TestCivilian>;

// Every animation a human plays, of 5 to 11 frames with the effect on the second, covering
// 6 map units a frame.
void ScriptHuman(VLElement& human, int32_t index) {
    zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(human);
    for (uint32_t animation = 0; animation <= 328; ++animation) {
        zrtest::ScriptedSprite::Animation row;
        row.muwFrames = static_cast<uint16_t>(5 + (static_cast<uint32_t>(index) + animation) % 7);
        row.muwEffectFrame = 1;
        row.mwDistance = 6;
        sprite.SetAnimation(VLanimation(animation), row);
    }
}

class HumanWorld {
public:
    HumanWorld() {
        // One sword whose bearer parries every blow's harm (99 per cent against cuts and stuns),
        // so that the duels go on for ever: strikes, feints, steps, fatigue and weakness.
        auto* sword = new VLHtHWeaponProfile();
        zrtest::ScriptDuelSword(*sword);
        sword->muwStunProtection = 99;
        sword->muwCutProtection = 99;
        sword->mwProtectionFront = 99;
        sword->muwProtectionBack = 99;
        sword->muwProtectionSide2to5 = 99;
        sword->muwProtectionSide11to14 = 99;
        sword->muwProtectionAbove = 99;
        mProfiles.marrayHtHWeapons.InsertLast(sword);
        mProfiles.marrayBows.InsertLast(new VLBowProfile());

        zrtest::ScriptedSprite::Install();
        zrtest::SyncPathFinder::Install();
        Toolbox::SetScriptsSwitch(&ScriptsOff);
        mOptions.mbLossCheckOff = true;
        VLGlobalOptionsInterface::mpInstance = &mOptions;
        KXRandom::Seed(4242);
        mpEngine = std::make_unique<VLEngine>(nullptr, nullptr);
        mpEngine->mFastFindGrid.SizeMap(64, 64);
        mpEngine->mFastFindGrid.SetLayerCount(1);

        int32_t index = 0;
        // The walkers: soldiers and civilians on a band in the north.
        for (int32_t i = 0; i < kWalkers; ++i, ++index) {
            zrtest::TestHuman* walker = i % 2 == 0 ? static_cast<zrtest::TestHuman*>(Add<Soldier>(index))
                                                   : static_cast<zrtest::TestHuman*>(Add<Civilian>(index));
            Place(*walker, KXGeoPoint2D(static_cast<float>(200 + i % 20 * 180), static_cast<float>(200 + i / 20 * 150)));
            mvecWalkers.push_back(walker);
        }
        // The duels: a playable character against a soldier of the other camp, 60 apart.
        for (int32_t pair = 0; pair < kPairs; ++pair) {
            const float x = static_cast<float>(200 + pair % 5 * 700);
            const float y = static_cast<float>(1400 + pair / 5 * 400);
            PC* hero = Add<PC>(index++);
            Soldier* guard = Add<Soldier>(index++);
            Place(*hero, KXGeoPoint2D(x, y));
            Place(*guard, KXGeoPoint2D(x + 60.0f, y));
            zrtest::StartDuel(mpEngine->mSequenceManager, *hero, *guard);
            mvecFighters.push_back(hero);
            mvecFighters.push_back(guard);
        }
        // The idle: a crowd in the south-east.
        for (int32_t i = 0; i < kIdle; ++i, ++index) {
            zrtest::TestHuman* idle = i % 3 == 0   ? static_cast<zrtest::TestHuman*>(Add<PC>(index))
                                      : i % 3 == 1 ? static_cast<zrtest::TestHuman*>(Add<Soldier>(index))
                                                   : static_cast<zrtest::TestHuman*>(Add<Civilian>(index));
            Place(*idle, KXGeoPoint2D(static_cast<float>(2200 + i % 15 * 40), static_cast<float>(3000 + i / 15 * 40)));
        }
        mpEngine->mFastFindGrid.Finalize();
        // The lists and records reach their sizes.
        for (int32_t tick = 0; tick < 600; ++tick) Tick();
        Forget();
        gUpdates = UpdateCount();
    }
    ~HumanWorld() {
        mpEngine.reset();
        VLGlobalOptionsInterface::ResetInstance();
        Toolbox::SetScriptsSwitch(nullptr);
        VLPathFinderInterface::ResetFactory();
        VLElementLinks::Reset();
        VLProfileManager::ResetInstance();
    }

    template <typename T>
    T* Add(int32_t index) {
        T* human = new T();
        mpEngine->AddElement(human, false, true);
        ScriptHuman(*human, index);
        human->mpSprite->mulPosture = VLposture(1);
        human->Reserve();
        mvecForget.push_back([human] { human->Forget(); });
        return human;
    }
    static void Place(VLElement& human, const KXGeoPoint2D& point) {
        VLSpriteInterface& sprite = *human.mpSprite;
        sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
        sprite.musLayer = 0;
        sprite.mpointMap = point;
        sprite.mpointAuxiliaryB = point;
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
    }

    // A walker standing idle is sent to a new goal within 400 of where it is.
    void GiveWalks() {
        for (zrtest::TestHuman* walker : mvecWalkers) {
            if (walker->mpCurrentElement != nullptr && walker->mpCurrentElement != walker->mpIdleElement) continue;
            if (mpEngine->mSequenceManager.SequenceElementIsAboutToBeLaunched(walker, VLcommand(20))) continue;
            const KXGeoPoint2D& at = walker->mpSprite->mpointMap;
            const float x = std::min(3800.0f, std::max(100.0f, at.x - 400.0f + static_cast<float>(KXRandom::Below(800))));
            const float y = std::min(1200.0f, std::max(100.0f, at.y - 400.0f + static_cast<float>(KXRandom::Below(800))));
            mpEngine->mSequenceManager.LaunchSequenceElement(
                "", 0,
                new VLSequenceElementMovement(1, VLcommand(20), walker, VLanimation(6), KXGeoPoint2D(x, y), nullptr,
                                              0.0f, 0));
            ++mulWalksGiven;
        }
    }
    void Tick() {
        GiveWalks();
        benchmark::DoNotOptimize(mpEngine->PerformHourglass());
    }
    void Forget() {
        for (auto& forget : mvecForget) forget();
    }
    uint32_t Walking() const {
        uint32_t walking = 0;
        for (const zrtest::TestHuman* walker : mvecWalkers) {
            const VLSequenceElement* element = walker->mpCurrentElement;
            walking += element != nullptr && element->mucKind == VLSequenceElement::KindMovement ? 1 : 0;
        }
        return walking;
    }
    uint32_t Fighting() const {
        uint32_t fighting = 0;
        for (const VLElementActorHuman* fighter : mvecFighters) fighting += fighter->mlistOpponents.GetSize() > 0 ? 1 : 0;
        return fighting;
    }

    VLProfileManager mProfiles;
    zrtest::GlobalOptionsDouble mOptions;
    std::unique_ptr<VLEngine> mpEngine;
    std::vector<zrtest::TestHuman*> mvecWalkers;
    std::vector<VLElementActorHuman*> mvecFighters;
    std::vector<std::function<void()>> mvecForget;
    uint32_t mulWalksGiven = 0;
};

void HumanTick(benchmark::State& state) {
    HumanWorld world;
    uint64_t allocations = 0;
    const uint32_t elements = VLSequenceElement::mulNextID;
    const uint32_t walks = world.mulWalksGiven;
    uint32_t fightingLeast = world.Fighting();
    uint32_t walkingLeast = world.Walking();
    int64_t ticks = 0;
    for (auto _ : state) {
        const uint64_t before = gAllocations.load(std::memory_order_relaxed);
        world.Tick();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        if (++ticks % 1000 == 0) {
            state.PauseTiming();
            world.Forget();
            fightingLeast = std::min(fightingLeast, world.Fighting());
            walkingLeast = std::min(walkingLeast, world.Walking());
            state.ResumeTiming();
        }
    }
    const uint32_t newElements = VLSequenceElement::mulNextID - elements;
    state.counters["humans"] = kWalkers + 2 * kPairs + kIdle;
    state.counters["fighting_least"] = fightingLeast;
    state.counters["walking_least"] = walkingLeast;
    state.counters["walks_per_tick"] = benchmark::Counter(world.mulWalksGiven - walks, benchmark::Counter::kAvgIterations);
    state.counters["new_elements_per_tick"] = benchmark::Counter(newElements, benchmark::Counter::kAvgIterations);
    state.counters["allocations_per_new_element"] =
        newElements != 0 ? static_cast<double>(allocations) / static_cast<double>(newElements) : 0.0;
    state.counters["quiet_updates"] = static_cast<double>(gUpdates.mullQuietUpdates);
    state.counters["quiet_allocations"] = static_cast<double>(gUpdates.mullQuietAllocations);
    if (gUpdates.mullQuietAllocations != 0) state.SkipWithError("a human update without new orders allocated");
    if (fightingLeast < 2 * kPairs) state.SkipWithError("a duel ended");
}
BENCHMARK(HumanTick)->Unit(benchmark::kMicrosecond);

}  // namespace
