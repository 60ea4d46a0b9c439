// A character and a soldier fight a sword duel through the world's own tick with the real soldier
// brain: the character engages him by the command that enters the fight, and the soldier's brain
// reconsiders its fight every 20 frames and at each step's end, closes in and starts strikes of
// its own. With the draws seeded the duel plays again tick for tick to the same save bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/SwordDuel.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

uint32_t sDuelClock = 0;
uint32_t DuelClock() { return sDuelClock; }

class SoldierDuelTest : public SoldierWorld {
protected:
    struct Duel {
        std::vector<char> mSave;
        // Strikes the soldier played (animations 67 to 75), and the ticks his brain spent in the
        // special strike's substate.
        uint32_t mulSoldierStrikes = 0;
        uint32_t mulStrikeTicks = 0;
        // Ticks on which one listed the other as opponent but not back.
        uint32_t mulAsymmetric = 0;
        // One line a tick: the soldier's substate; each fighter's command, animation, action
        // state, life and place.
        std::vector<std::string> mvecLog;
    };

    Duel Fight(uint32_t seed) {
        // The level of every duel is the fixture's (made once); the draws start from the seed.
        Load(Options());
        // The campaign as new: the character's description is its first (its index goes into the
        // save) and his name is drawn among names nobody took yet.
        mCampaign.mvecDescriptions.clear();
        mCampaign.mvecPeasantNames.clear();
        mDescriptions.clear();
        KXRandom::Seed(seed);
        // The duel's own driven clock, from 0 for each duel.
        sDuelClock = 0;
        KXClock::SetSource(&DuelClock);
        zrtest::ScriptDuelSword(*mProfiles.marrayHtHWeapons[0]);
        mProfiles.marrayHtHWeapons[0]->muwStunProtection = 30;
        mProfiles.marrayHtHWeapons[0]->muwCutProtection = 20;
        ProfileAt(Hostile).muwFightingLevel = 75;
        // The soldier's phase comes from his register number: the first NPC of each duel.
        VLElementActorNPC::guwNPCRegisterNumber = 0;
        VLElementActorSoldier* soldier = AddSoldier(400, 400);
        VLElementActorPC* hero = AddCharacter(KXGeoPoint2D(340.0f, 400.0f), 4);
        hero->SetCapacity(VLHumanStatus::Fighting, 70);
        soldier->mpSprite->musDirection = 12;
        Start();
        auto* entry = new VLSequenceElementGeneric(1, VLcommand(50), hero);
        entry->SetProperty(VLfield(33), static_cast<VLElement*>(soldier));
        entry->SetProperty(VLfield(24), uint32_t{0});
        entry->SetProperty(VLfield(34), false);
        hero->mpSequenceManager->LaunchSequenceElement("", 0, entry);

        Duel duel;
        uint32_t orders[2] = {0, 0};
        VLElementActorHuman* fighters[2] = {soldier, hero};
        for (uint32_t tick = 1; tick <= 1000; ++tick) {
            sDuelClock += 40;
            Engine().PerformHourglass();
            std::ostringstream line;
            line << tick << " s" << soldier->mSubstate;
            for (VLElementActorHuman* fighter : fighters) {
                const VLOrder* order = fighter->mpCurrentOrder;
                line << " [c" << fighter->GetCommand() << " "
                     << (order != nullptr ? static_cast<int>(order->meAnimation) : -1) << " a" << fighter->mulActionState << " l" << fighter->GetLifePoints() << " @"
                     << fighter->mpSprite->mpointMap.x << "," << fighter->mpSprite->mpointMap.y << "]";
            }
            duel.mvecLog.push_back(line.str());
            for (int f = 0; f < 2; ++f) {
                const VLOrder* order = fighters[f]->mpCurrentOrder;
                if (order == nullptr || order->mulID == orders[f]) continue;
                orders[f] = order->mulID;
                if (f == 0 && order->meAnimation >= 67 && order->meAnimation <= 75) ++duel.mulSoldierStrikes;
            }
            duel.mulStrikeTicks += soldier->mSubstate == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE;
            if (soldier->HasAsOpponent(hero) != hero->HasAsOpponent(soldier)) ++duel.mulAsymmetric;
        }
        {
            KXFile file("duel.bin", KXFile::ModeWrite);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        duel.mSave = zrtest::ReadFileBytes("duel.bin");
        return duel;
    }
};

TEST_F(SoldierDuelTest, TheSoldierStrikesOfHisOwnAndTheSeededDuelPlaysAgainToTheSameSaveBytes) {
    const Duel first = Fight(4201);
    EXPECT_EQ(first.mulAsymmetric, 0u);
    // Nothing but his brain starts a soldier's strike.
    EXPECT_GT(first.mulSoldierStrikes, 2u) << "the soldier strikes of his own";
    EXPECT_GT(first.mulStrikeTicks, 0u);
    const Duel again = Fight(4201);
    EXPECT_EQ(again.mvecLog, first.mvecLog) << "the same seed, the same duel tick for tick";
    EXPECT_TRUE(again.mSave == first.mSave) << "the same seed, the same save bytes";
    EXPECT_NE(Fight(4202).mvecLog, first.mvecLog) << "another seed, another duel";
}

}  // namespace
}  // namespace soldiertest
