// Fights through the world tick: an archer and two shield bearers who see two characters (the
// bearers raise their shields), and the same with three swordsmen who close in, strike and parry
// strikes that hurt them before; each seeded fight run twice saves the same bytes.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLBow.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/SwordDuel.h"

namespace soldiertest {
namespace {

class SoldierRangedFightTest : public SoldierWorld {
protected:
    struct Run {
        std::vector<uint8_t> mSaved;
        std::set<uint32_t> mArcherSubstates;
        std::set<uint32_t> mBearerSubstates;
        // The swordsmen's strikes and parades: the times one entered the special strike's or the
        // parade's substate.
        uint32_t mulStrikes = 0;
        uint32_t mulParades = 0;
        // The strikes the test ordered the characters to start.
        uint32_t mulOrderedStrikes = 0;
    };

    // The fight: the archer, the two bearers and that many swordsmen against two characters. With
    // `strike`, every 12th frame a character strikes his principal opponent when that soldier is
    // on his guard against him, with the strike commands 60 and 61 in turn (a player's orders: a
    // character nobody selected seldom strikes of his own).
    Run Fight(uint32_t frames, uint32_t swordsmen = 0, bool strike = false) {
        Load(Options());
        // The NPCs' register numbers, the team and the campaign's taken names start again, as in
        // a new campaign.
        VLElementActorNPC::ResetStatics();
        mCampaign.mvecDescriptions.clear();
        mCampaign.mvecPeasantNames.clear();
        mDescriptions.clear();
        ResetClock();
        mProfiles.marrayBows[0]->mShootTypes[0].muwRange = 400;
        mProfiles.marrayHtHWeapons[0]->mbShieldBearer = true;
        if (swordsmen > 0) {
            // The duel's sword, and helmets no blow gets through (a stunning blow knocks a soldier
            // out at once): the fighters are cut and keep fighting.
            zrtest::ScriptDuelSword(*mProfiles.marrayHtHWeapons[0]);
            mProfiles.marrayHtHWeapons[0]->muwStunProtection = 99;
            mProfiles.marrayHtHWeapons[0]->muwCutProtection = 20;
            ProfileAt(Hostile).muwFightingLevel = 75;
        }
        VLElementActorSoldier* archer = AddSoldier(300, 420);
        VLElementActorSoldier* bearers[2] = {AddSoldier(330, 400), AddSoldier(360, 400)};
        std::vector<VLElementActorSoldier*> swords;
        const uint16_t places[3][2] = {{400, 330}, {440, 320}, {480, 330}};
        for (uint32_t i = 0; i < swordsmen && i < 3; ++i) swords.push_back(AddSoldier(places[i][0], places[i][1]));
        VLElementActorPC* heroes[2] = {AddCharacter(KXGeoPoint2D(420.0f, 250.0f)),
                                       AddCharacter(KXGeoPoint2D(470.0f, 240.0f))};
        // The characters' blows (animations 67 to 75) land in their sixth frame of twelve, later
        // than a parade takes.
        for (VLElementActorPC* hero : heroes) {
            for (uint32_t animation = 67; animation <= 75 && swordsmen > 0; ++animation) {
                zrtest::ScriptedSprite::Animation row;
                row.muwFrames = 12;
                row.muwEffectFrame = 6;
                zrtest::ScriptedSprite::Of(*hero).SetAnimation(VLanimation(animation), row);
            }
        }
        archer->mpBow = new VLBow(0);
        for (VLElementActorSoldier* bearer : bearers) {
            zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*bearer);
            sprite.mvecConversion.assign(283, 0xFFFF);
            sprite.mvecConversion[171] = 16;
        }
        Start();
        for (VLElementActorPC* hero : heroes) hero->SetCapacity(VLHumanStatus::Fighting, 70);
        archer->SetAmmoAmount(VLaction(1), 20);
        std::vector<VLElementActorSoldier*> soldiers = {archer, bearers[0], bearers[1]};
        soldiers.insert(soldiers.end(), swords.begin(), swords.end());
        for (VLElementActorSoldier* soldier : soldiers) {
            soldier->mpSprite->musDirection = 1;  // towards the characters
            soldier->mpSprite->musTargetDirection = 1;
        }
        Run run;
        std::vector<uint32_t> before(swords.size(), 0);
        uint32_t turn = 0;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            if (strike && frame % 12 == 0) {
                for (VLElementActorPC* hero : heroes) {
                    VLElementActorHuman* opponent = hero->GetPrincipalOpponent();
                    const uint32_t command = hero->GetCommand();
                    if (opponent == nullptr || (command >= 59 && command <= 67) || command == 39 || command == 52) continue;
                    // Only at a man on his guard fighting this character, who may take the blow.
                    if (opponent->mulActionState < 7 || opponent->mulActionState > 11) continue;
                    if (opponent->GetPrincipalOpponent() != hero) continue;
                    hero->mpSequenceManager->LaunchSequenceElement(
                        "", 0, new VLSequenceElementInteraction(1, VLcommand(60 + (turn++ & 1)), hero, opponent));
                    ++run.mulOrderedStrikes;
                }
            }
            Tick();
            run.mArcherSubstates.insert(archer->mSubstate);
            run.mBearerSubstates.insert(bearers[0]->mSubstate);
            run.mBearerSubstates.insert(bearers[1]->mSubstate);
            for (size_t i = 0; i < swords.size(); ++i) {
                const uint32_t now = swords[i]->mSubstate;
                if (now != before[i]) {
                    run.mulStrikes += now == SUBSTATE_ATTACKING_SWORDFIGHT_SPECIAL_STRIKE;
                    run.mulParades += now == SUBSTATE_ATTACKING_SWORDFIGHT_PARADE;
                }
                before[i] = now;
            }
        }
        {
            KXFile file("fight.sav", KXFile::ModeWrite);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        const std::vector<char> bytes = zrtest::ReadFileBytes("fight.sav");
        run.mSaved.assign(bytes.begin(), bytes.end());
        return run;
    }

    static void ExpectSameBytes(const Run& first, const Run& second) {
        size_t at = 0;
        while (at < first.mSaved.size() && at < second.mSaved.size() && first.mSaved[at] == second.mSaved[at]) ++at;
        EXPECT_TRUE(first.mSaved == second.mSaved) << "first difference at byte " << at << " of "
                                                    << first.mSaved.size() << " and " << second.mSaved.size();
        EXPECT_FALSE(first.mSaved.empty());
    }
};

TEST_F(SoldierRangedFightTest, TheBearersRaiseTheirShieldsAndTheSeededFightRepeatsToTheByte) {
    const Run first = Fight(1000);
    const Run second = Fight(1000);
    ExpectSameBytes(first, second);
    const auto visited = [](const std::set<uint32_t>& substates, std::initializer_list<uint32_t> wanted) {
        for (const uint32_t substate : wanted) {
            if (substates.count(substate) != 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(visited(first.mBearerSubstates, {183, 184, 187, 188})) << testing::PrintToString(first.mBearerSubstates);
}

// Every world starts from the same campaign: the first one built in a test saves what the later
// ones do (the taken names of the campaign's characters once made the first world's longer).
TEST_F(SoldierRangedFightTest, TheFirstWorldOfATestSavesWhatTheLaterOnesDo) {
    const Run first = Fight(1);
    const Run second = Fight(1);
    ExpectSameBytes(first, second);
}

TEST_F(SoldierRangedFightTest, SwordsmenStrikeAndParryOfTheirOwnAndTheSeededFightRepeatsToTheByte) {
    const Run first = Fight(1000, 3, true);
    const Run second = Fight(1000, 3, true);
    ExpectSameBytes(first, second);
    EXPECT_GT(first.mulOrderedStrikes, 0u);
    EXPECT_GT(first.mulStrikes, 0u) << "the swordsmen start strikes of their own";
    EXPECT_GT(first.mulParades, 0u) << "and parry the characters' strikes that hurt them before";
    EXPECT_EQ(first.mulStrikes, second.mulStrikes);
    EXPECT_EQ(first.mulParades, second.mulParades);
}

}  // namespace
}  // namespace soldiertest
