// The hover pass of a frame over the humans of a mission: 300 humans (soldiers of both camps,
// civilians, playable characters, a tenth of them real characters with their own rules; standing,
// unconscious, dead, carried, netted, riders and blips) are asked, for one mouse position, whether
// they can be picked for the uses the map asks about (selection 1, a body 3, healing 10, the
// contextual actions 16) by the selected character, who can search, revive, carry, tie and kill
// on the ground. A fifth of the humans have the mouse inside their box. Target: the whole pass
// under 0.2 ms.
//
// The same pass over the non-player humans with their own rules: 150 soldiers (of both camps,
// VIPs and riders among them) and 150 civilians (townsfolk of both camps and beggars), standing,
// knocked out, dead with purses, carried, netted, blips, some carrying scrolls and some beggars
// being paid, asked for the four uses their overrides answer (a body 3, the bow 4, the selection
// rule's use 5, strangling 15) by a character of the named band. Target: under 0.2 ms a pass.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "bench/IdleActors.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/engine/VLEngine.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"

namespace {

constexpr int32_t kHumans = 300;

class World {
public:
    World() : mpEngine(idleactors::MakeEngine()) {
        mpAsker = new zrtest::TestPC();
        idleactors::AddIdle(*mpEngine, mpAsker, kHumans);
        for (uint32_t action : {23u, 24u, 25u, 27u, 29u}) mpAsker->mulContextualActions |= 1u << action;
        mpEngine->mlistSelectedPCs.InsertLast(mpAsker);
        for (int32_t i = 0; i < kHumans; ++i) {
            if (i % 10 == 9) {
                mDescriptions.emplace_back(&mProfile, false);
                auto* pc = new VLElementActorPC(&mDescriptions.back());
                idleactors::AddIdle(*mpEngine, pc, i);
                zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
                sprite.mulPosture = VLposture(i % 20 == 9 ? 14 : 1);
                sprite.mboxBounding = KXGeoBoundingBox2D(484.0f, 400.0f, 516.0f, 448.0f);
                mvecHumans.push_back(pc);
                continue;
            }
            zrtest::TestHuman* human = Make(i);
            idleactors::AddIdle(*mpEngine, human, i);
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*human);
            sprite.mulPosture = VLposture(i % 11 == 0 ? 7 : 1);
            // Every fifth human stands under the mouse.
            const float x = i % 5 == 0 ? 500.0f : static_cast<float>(64 + i % 20 * 30);
            sprite.mboxBounding = KXGeoBoundingBox2D(x - 16.0f, 400.0f, x + 16.0f, 448.0f);
            mvecHumans.push_back(human);
        }
    }
    ~World() {
        mpEngine.reset();
        idleactors::Release();
    }

    // One hover pass; the number of answers that were yes.
    int32_t Hover() const {
        int32_t focusable = 0;
        for (const VLElement* human : mvecHumans) {
            for (uint32_t focus : {1u, 3u, 10u, 16u}) {
                focusable += human->IsFocusable(kMouse, mpAsker, VLfocus(focus)) ? 1 : 0;
            }
        }
        return focusable;
    }

private:
    static zrtest::TestHuman* Make(int32_t i) {
        zrtest::TestHuman* human = nullptr;
        switch (i % 4) {
        case 0: human = new zrtest::TestSoldier(1); break;
        case 1: human = new zrtest::TestSoldier(0); break;
        case 2: {
            auto* civilian = new zrtest::TestCivilian(1);
            civilian->mulMoney = static_cast<uint32_t>(i % 3);
            civilian->mbBeggar = i % 6 == 2;
            human = civilian;
            break;
        }
        default: human = new zrtest::TestPC(); break;
        }
        human->mbUnconscious = i % 7 == 0;
        human->mwLifePoints = i % 9 == 0 ? 0 : 100;
        human->muwNetCount = i % 13 == 0 ? 1 : 0;
        human->mbRider = i % 17 == 0;
        human->mbBlip = i % 4 != 3 && i % 5 == 1;
        human->mbVIP = i % 19 == 0;
        return human;
    }

    const KXGeoPoint2D kMouse{500.0f, 420.0f};
    std::unique_ptr<VLEngine> mpEngine;
    zrtest::TestPC* mpAsker = nullptr;
    VLCharacterProfile mProfile;
    std::deque<VLPCDescription> mDescriptions;
    std::vector<VLElement*> mvecHumans;
};

void BM_HoverPassOver300Humans(benchmark::State& state) {
    World world;
    int32_t focusable = 0;
    for (auto _ : state) {
        focusable = world.Hover();
        benchmark::DoNotOptimize(focusable);
    }
    state.counters["focusable"] = focusable;
}
BENCHMARK(BM_HoverPassOver300Humans)->Unit(benchmark::kMicrosecond);

constexpr int32_t kSoldiers = 150;
constexpr int32_t kCivilians = 150;

class NPCWorld {
public:
    NPCWorld() {
        mpAI = std::make_unique<VLAIStatics>();
        mpEngine = idleactors::MakeEngine();
        // The parchment's master, then the one scroll the bearers carry.
        auto* parchment = new VLElementObjectMaster(0x300C, VLElementScroll::kType);
        for (uint32_t animation : {3u, 190u, 283u}) {
            zrtest::ScriptedSprite::Animation row;
            row.muwFrames = 4;
            zrtest::ScriptedSprite::Of(*parchment).SetAnimation(VLanimation(animation), row);
        }
        VLElementObjectMaster::AddMasterObject(VLElementScroll::kType, parchment);
        mpScroll = std::make_unique<VLElementScroll>();
        mpAsker = new zrtest::TestPC();
        idleactors::AddIdle(*mpEngine, mpAsker, kSoldiers + kCivilians);
        for (uint32_t action : {23u, 24u, 25u, 27u, 29u}) mpAsker->mulContextualActions |= 1u << action;
        mpAsker->mbVIP = true;
        mpEngine->mlistSelectedPCs.InsertLast(mpAsker);
        const uint32_t soldierFlags[] = {VLSoldierProfile::FlagCamp, 0, VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagVIP,
                                         VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagRider};
        for (int32_t p = 0; p < 4; ++p) {
            maSoldierProfiles[p].muwLifePoints = 100;
            maSoldierProfiles[p].mulFlags = soldierFlags[p];
        }
        // A townsman of camp 1, one of camp 0, a beggar.
        maCivilianProfiles[0].meAttitude = VLcivilianAttitude(0);
        maCivilianProfiles[1].meAttitude = VLcivilianAttitude(1);
        maCivilianProfiles[2].meType = VLcivilianType(VLElementActorCivilian::kBeggar);
        maCivilianProfiles[2].meAttitude = VLcivilianAttitude(1);
        for (int32_t i = 0; i < kSoldiers + kCivilians; ++i) {
            VLElementActorNPC* npc = nullptr;
            if (i % 2 == 0) {
                auto* soldier = new VLElementActorSoldier();
                soldier->mpProfile = &maSoldierProfiles[i / 2 % 4];
                npc = soldier;
            } else {
                auto* civilian = new VLElementActorCivilian();
                civilian->mpProfile = &maCivilianProfiles[i / 2 % 3];
                npc = civilian;
            }
            idleactors::AddIdle(*mpEngine, npc, i);
            Vary(*npc, i);
            mvecNPCs.push_back(npc);
        }
    }
    ~NPCWorld() {
        mpEngine.reset();
        mpScroll.reset();
        VLElementObjectMaster::DeleteMasters();
        mpAI.reset();
        idleactors::Release();
    }

    // One hover pass; the number of answers that were yes.
    int32_t Hover() const {
        int32_t focusable = 0;
        for (const VLElement* npc : mvecNPCs) {
            for (uint32_t focus : {3u, 4u, 5u, 15u}) {
                focusable += npc->IsFocusable(kMouse, mpAsker, VLfocus(focus)) ? 1 : 0;
            }
        }
        return focusable;
    }

private:
    void Vary(VLElementActorNPC& npc, int32_t i) {
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(npc);
        const bool out = i % 7 == 0;
        sprite.mulPosture = VLposture(i % 11 == 0 ? 7 : out ? 3 : 1);
        // Every fifth stands under the mouse.
        const float x = i % 5 == 0 ? 500.0f : static_cast<float>(64 + i % 20 * 30);
        sprite.mboxBounding = KXGeoBoundingBox2D(x - 16.0f, 400.0f, x + 16.0f, 448.0f);
        // Some beggars are being paid.
        zrtest::ScriptedSprite::Animation paid;
        paid.muwFrames = 8;
        sprite.SetAnimation(VLanimation(265), paid);
        sprite.ForceAnimation(VLanimation(i % 13 == 0 ? 265 : 1), 0);
        npc.mbUnconscious = out;
        npc.StoreLifePoints(i % 9 == 0 ? 0 : 100);
        npc.SetMoney(static_cast<uint32_t>(i % 3 * 10));
        npc.muwNetCount = i % 13 == 0 ? 1 : 0;
        npc.mbBlip = i % 5 == 1;
        npc.mpAttachedScroll = i % 17 == 0 ? mpScroll.get() : nullptr;
        npc.mulActionState = VLactionState(i % 8 == 0 ? 3 : 0);
    }

    const KXGeoPoint2D kMouse{500.0f, 420.0f};
    std::unique_ptr<VLAIStatics> mpAI;
    std::unique_ptr<VLEngine> mpEngine;
    zrtest::TestPC* mpAsker = nullptr;
    VLSoldierProfile maSoldierProfiles[4];
    VLCivilianProfile maCivilianProfiles[3];
    std::unique_ptr<VLElementScroll> mpScroll;
    std::vector<VLElement*> mvecNPCs;
};

void BM_HoverPassOver150SoldiersAnd150Civilians(benchmark::State& state) {
    NPCWorld world;
    int32_t focusable = 0;
    for (auto _ : state) {
        focusable = world.Hover();
        benchmark::DoNotOptimize(focusable);
    }
    state.counters["focusable"] = focusable;
}
BENCHMARK(BM_HoverPassOver150SoldiersAnd150Civilians)->Unit(benchmark::kMicrosecond);

}  // namespace
