// A ranged fight through the world tick: an archer and two shield bearers who see two characters;
// the bearers raise their shields; the same seeded fight run twice saves the same bytes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "orrinvale/humans/VLBow.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SeedCorpus.h"

namespace soldiertest {
namespace {

class SoldierRangedFightTest : public SoldierWorld {
protected:
    struct Run {
        std::vector<uint8_t> mSaved;
        std::set<uint32_t> mArcherSubstates;
        std::set<uint32_t> mBearerSubstates;
    };

    Run Fight(uint32_t frames) {
        Load(Options());
        // The NPCs' register numbers and the team start again, as in a new level.
        VLElementActorNPC::ResetStatics();
        mCampaign.mvecDescriptions.clear();
        ResetClock();
        mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 400;
        mProfiles.marrayHtHWeapons[0]->mbShieldBearer = true;
        VLElementActorSoldier* archer = AddSoldier(300, 420);
        VLElementActorSoldier* bearers[2] = {AddSoldier(330, 400), AddSoldier(360, 400)};
        AddCharacter(KXGeoPoint2D(420.0f, 250.0f));
        AddCharacter(KXGeoPoint2D(470.0f, 240.0f));
        archer->mpBow = new VLBow(0);
        for (VLElementActorSoldier* bearer : bearers) {
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*bearer);
            sprite.mvecConversion.assign(283, 0xFFFF);
            sprite.mvecConversion[171] = 16;
        }
        Start();
        archer->SetAmmoAmount(VLaction(1), 20);
        for (VLElementActorSoldier* soldier : {archer, bearers[0], bearers[1]}) {
            soldier->mpSprite->musDirection = 1;  // towards the characters
            soldier->mpSprite->musTargetDirection = 1;
        }
        Run run;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            Tick();
            run.mArcherSubstates.insert(archer->mSubstate);
            run.mBearerSubstates.insert(bearers[0]->mSubstate);
            run.mBearerSubstates.insert(bearers[1]->mSubstate);
        }
        {
            KXFile file("fight.sav", KXFile::ModeWrite);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        const std::vector<char> bytes = zrtest::ReadFileBytes("fight.sav");
        run.mSaved.assign(bytes.begin(), bytes.end());
        return run;
    }
};

TEST_F(SoldierRangedFightTest, TheBearersRaiseTheirShieldsAndTheSeededFightRepeatsToTheByte) {
    // The process's first world fills the caches the later ones share: a run of its own.
    Fight(1);
    const Run first = Fight(1000);
    const Run second = Fight(1000);
    size_t at = 0;
    while (at < first.mSaved.size() && at < second.mSaved.size() && first.mSaved[at] == second.mSaved[at]) ++at;
    EXPECT_TRUE(first.mSaved == second.mSaved) << "first difference at byte " << at << " of " << first.mSaved.size()
                                                << " and " << second.mSaved.size();
    EXPECT_FALSE(first.mSaved.empty());
    const auto visited = [](const std::set<uint32_t>& substates, std::initializer_list<uint32_t> wanted) {
        for (const uint32_t substate : wanted) {
            if (substates.count(substate) != 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(visited(first.mBearerSubstates, {183, 184, 187, 188})) << testing::PrintToString(first.mBearerSubstates);
}

}  // namespace
}  // namespace soldiertest
