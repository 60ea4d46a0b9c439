// The console's commands on the demo mission of Thornbury, loaded headless with its soldiers and
// civilians: two of the gang's characters in the beam-me slots (the hero and Hal Redmayne, or the
// hero and Paysan A) beside the character the mission rescues (Grand Piers), the console unlocked
// over its engine, and the world ticked where a command launches damage.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/script/VLScriptSide.h"
#include "tests/orrinvale/game/ConsoleFixture.h"
#include "tests/orrinvale/game/GameFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "zozorev/core/KXRandom.h"

namespace gametest {
namespace {

// Enters console command lines against a loaded mission and compares both the printed lines and
// the state left in the engine, the campaign and the characters. SetUp reads mvecPlaces to build
// the team before it loads the level, so a derived fixture changes the team by setting that member
// in its constructor. The actors themselves are made by the closure PlaceTeam leaves in the
// campaign, from the descriptions in mTeam. Run returns the output of one command alone; where a
// command only launches its effect, Ticks must follow before that effect can be checked.
class DemoMissionConsoleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The scripts' element table, which the natives the console calls look elements up in.
        VLScriptSide::Install();
        mpScope = std::make_unique<consoletest::ConsoleScope>();
        WriteDemoMission(mIds, true);
        // Has to come before LoadDemoMission, since it sets the campaign's team and the closure
        // that puts the actors into the level.
        PlaceTeam(mvecPlaces);
        // A fixed seed makes the random draws repeat from run to run.
        KXRandom::Seed(94);
        LoadDemoMission();
        mpStatics = std::make_unique<VLAIStatics>();
        mpStatics->SetUniversalFrameCounter(Engine().mulFrameCounter);
        Engine().Initialize();
        mCampaign.mpCurrentMission = &mMission;
        mpConsole = VLConsole::GetInstance();
        // The console comes from GetInstance rather than from this fixture, so it is pointed at
        // this test's engine before a command is entered.
        mpConsole->SetEngine(&Engine());
        consoletest::Unlock(*mpConsole);
    }
    void TearDown() override {
        mpStatics.reset();
        mpScope.reset();
        // The engine goes before the descriptions are deleted below, because its characters were
        // built on pointers to them.
        mpEngine.reset();
        // The team's descriptions are the test's; those the mission added after them (its
        // characters to rescue) are the campaign's, which the double does not own.
        for (size_t i = mTeam.size(); i < mCampaign.mvecDescriptions.size(); ++i) delete mCampaign.mvecDescriptions[i];
        // What is left in the list points at deleted descriptions or into mTeam, which is
        // destroyed before the inherited mCampaign.
        mCampaign.mvecDescriptions.clear();
        scripttest::ForgetScripts();
        GameTest::TearDown();
    }
    // The gang's characters of those places in the characters table, one a slot.
    void PlaceTeam(const std::vector<int32_t>& places) {
        const KXArray<VLCharacterProfile*>& characters = mpDesignTables->marrayCharacters;
        for (int32_t place : places) mTeam.emplace_back(characters[place], true);
        mCampaign.mvecDescriptions.clear();
        // The team's own descriptions take the first entries, in mTeam's order. TearDown relies on
        // this: with a team of two it deletes from entry 2 on.
        for (VLPCDescription& description : mTeam) mCampaign.mvecDescriptions.push_back(&description);
        // The same index serves both lists because one description was added for each place: with
        // places 0 and 3, mTeam[1] is paired with characters[3].
        for (size_t i = 0; i < mTeam.size(); ++i) mCampaign.mmapProfiles[&mTeam[i]] = characters[places[i]];
        VLElementMakers::SetMasterRow(1, &VLElementActorPC::MakeForMasterCode);
        mCampaign.mPlaceTeam = [this](KXArray<VLElement*>& elements, std::vector<VLbeamMe>& slots) {
            for (const VLbeamMe& slot : slots) {
                // The slot number is the index into mTeam, so with a team of two, slots 2 and
                // above stay empty.
                if (slot.muwSlot >= mTeam.size()) continue;
                auto* pc = new VLElementActorPC(&mTeam[slot.muwSlot]);
                pc->muwBeamMeIndex = slot.muwSlot;
                zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*pc);
                // Gives every animation number from 0 to 328 the same scripted entry, so whichever
                // of them a command starts is there to play.
                for (uint32_t animation = 0; animation <= 328; ++animation)
                    sprite.SetAnimation(VLanimation(animation), {4, 1, 10, {}, 0});
                pc->mpSprite->mpointMap = slot.mPosition;
                pc->mpSprite->musLayer = slot.muwLayer;
                const KXGeoPoint2D& at = slot.mPosition;
                // A box of 10 by 10 centred on the slot: a position of (100, 200) gives (95, 195)
                // to (105, 205).
                pc->mpSprite->mboxMoveMap =
                    KXGeoBoundingBox2D(KXGeoPoint2D(at.x - 5.0f, at.y - 5.0f), KXGeoPoint2D(at.x + 5.0f, at.y + 5.0f));
                elements.InsertLast(pc);
            }
        };
    }
    // Returns the first match, or null when no character has that name, so callers check the
    // result before using it.
    VLElementActorPC* PCNamed(const std::string& name) {
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<VLElementActorPC*>(Engine().marrayPCs[i]->GetElement());
            if (pc != nullptr && pc->GetCharacterProfile()->mstrName == name) return pc;
        }
        return nullptr;
    }
    // The hero, in whichever guise the level shows him.
    VLElementActorPC* Hero() {
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<VLElementActorPC*>(Engine().marrayPCs[i]->GetElement());
            if (pc != nullptr && pc->IsOrrin()) return pc;
        }
        return nullptr;
    }
    std::vector<std::string> Run(const std::string& line) {
        // Output gathers in one list, so lines from an earlier command would otherwise be returned
        // with this one's.
        Lines().clear();
        // The result of Enter is dropped here; the test of WIN, which needs it, calls Enter
        // itself.
        consoletest::Enter(*mpConsole, line);
        return Lines();
    }
    std::vector<std::string>& Lines() { return mpScope->mOutput.mvecLines; }
    void Ticks(int frames) {
        for (int i = 0; i < frames; ++i) Engine().PerformHourglass();
    }

    // The places of the team's characters in the characters table.
    std::vector<int32_t> mvecPlaces = {0, 3};
    std::unique_ptr<consoletest::ConsoleScope> mpScope;
    levelgen::Mission mIds;
    // A deque keeps its elements in place when more are added at the end, and the campaign and the
    // actors hold their addresses.
    std::deque<VLPCDescription> mTeam;
    std::unique_ptr<VLAIStatics> mpStatics;
    VLConsole* mpConsole = nullptr;
};

TEST_F(DemoMissionConsoleTest, StatusPCPrintsTwoLinesACharacterAndCallReadsTheirCreationIds) {
    // The two characters of mvecPlaces and the one to rescue.
    ASSERT_EQ(Engine().marrayPCs.GetSize(), 3);
    const std::vector<std::string> lines = Run("STATUS PC");
    ASSERT_EQ(lines.size(), 6u);
    VLElementActorPC* hal = PCNamed("Hal Redmayne");
    ASSERT_NE(hal, nullptr);
    char id[16];
    std::snprintf(id, sizeof id, "%x", hal->mulCreationId);
    size_t place = 0;
    while (Engine().marrayPCs[static_cast<int32_t>(place)]->GetElement() != hal) ++place;
    EXPECT_EQ(lines[2 * place], std::string("Actor ptr ....................... <COLOR=FF0000>") + id);
    // Read before HIDEINTERFACE changes it, to match what STATUS PC has just printed.
    const std::string shown = hal->IsInterfaceDisplayed() ? "YES" : "NO";
    EXPECT_EQ(lines[2 * place + 1], "Interface Displayed ............. <COLOR=FF0000>" + shown);

    EXPECT_EQ(Run(std::string("CALL ") + id + " HIDEINTERFACE"),
              std::vector<std::string>{std::string("Hiding interface for ActorPC(<COLOR=FF0000>") + id +
                                       "<COLOR=FFFFFF>)"});
    EXPECT_FALSE(hal->IsInterfaceDisplayed());
    EXPECT_TRUE(Run(std::string("CALL ") + id + " SOMETHING").empty());
    // A number that is no character of the level names nobody.
    EXPECT_TRUE(Run("CALL FFFFFF HIDEINTERFACE").empty());
    EXPECT_TRUE(Run(std::string("CALL ") + id).empty());
}

// The hero and the first peasant in the slots.
class DemoMissionPeasantConsoleTest : public DemoMissionConsoleTest {
protected:
    // The constructor body runs after the base's default places are set and before SetUp reads
    // them.
    DemoMissionPeasantConsoleTest() { mvecPlaces = {0, 7}; }
};

TEST_F(DemoMissionPeasantConsoleTest, TobranKnocksOutTheHeroAndTheFirstPeasantAndNamesTheUnknownLetterOnce) {
    VLElementActorPC* hero = Hero();
    VLElementActorPC* piers = PCNamed("Grand Piers");
    VLElementActorPC* peasant = PCNamed("Paysan A");
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(peasant, nullptr);
    // O and A are known letters and Z is not. Z stands between them to show that an unknown letter
    // does not stop the ones after it.
    EXPECT_EQ(Run("TOBRAN OZA"), (std::vector<std::string>{"PCs knocked out !",
                                                           "Unknown character (use one or more of these : OGFPHEABP) !"}));
    // Each named character has its knock-out (a damage, command 38) waiting for the next tick.
    const VLSequenceManager& manager = Engine().mSequenceManager;
    EXPECT_TRUE(manager.SequenceElementIsAboutToBeLaunched(hero, VLcommand(38)));
    EXPECT_TRUE(manager.SequenceElementIsAboutToBeLaunched(peasant, VLcommand(38)));
    ASSERT_NE(piers, nullptr);
    EXPECT_FALSE(manager.SequenceElementIsAboutToBeLaunched(piers, VLcommand(38)));
    EXPECT_EQ(Run("TOBRAN"), std::vector<std::string>{"PCs knocked out !"});
}

TEST_F(DemoMissionConsoleTest, WinAddsTheLevelsMoneyAndBlazonsBringsTheCompanionAndWins) {
    mMissionProfile.mstrMissionName = "S02_Hgt_RN";
    auto* blazons = new VLElementBonus(VLobjectType(18), false, 4);
    blazons->mbActive = true;
    Engine().AddElement(blazons, false, true);
    // An inactive bonus, whose 9 must not appear in the total.
    auto* lying = new VLElementBonus(VLobjectType(18), false, 9);
    lying->mbActive = false;
    Engine().AddElement(lying, false, true);
    // The blazons the level itself holds.
    int32_t level = 0;
    for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) {
        auto* bonus = dynamic_cast<VLElementBonus*>(Engine().marrayElements[i]);
        // The added bonus is left out because its 4 is written into the expectation below.
        if (bonus != nullptr && bonus != blazons && bonus->mbActive && bonus->mObjectType == 18) level += bonus->muwQuantity;
    }
    // Taken before WIN runs, so the expectation does not depend on what the command does to these
    // two sums.
    const int32_t money = static_cast<int32_t>(Engine().mulMoneyInBonuses + Engine().mulMoneyOnNPCs);
    Lines().clear();
    EXPECT_FALSE(consoletest::Enter(*mpConsole, "WIN"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"Mission won !"});
    EXPECT_EQ(mCampaign.malValues[1], money);
    EXPECT_EQ(mCampaign.malValues[3], level + 4);
    EXPECT_TRUE(Engine().mbMissionWon);
    ASSERT_EQ(mCampaign.mvecGang.size(), 1u);
    EXPECT_EQ(mCampaign.mvecGang[0], PCNamed("Hal Redmayne")->GetDescription());
    // One refresh, though both the money and the blazons changed.
    EXPECT_EQ(mGame.Count("UpdateInformationBars"), 1u);
}

TEST_F(DemoMissionConsoleTest, HonoluluSendsTheViewConeNPCAwayAndBringsItBack) {
    ASSERT_GT(Engine().marraySoldiers.GetSize(), 0);
    VLElement* soldier = Engine().marraySoldiers[0]->GetElement();
    // The command picks its NPC through this pointer.
    Engine().mpViewConeActor = dynamic_cast<VLElementActor*>(soldier);
    EXPECT_EQ(Run("HONOLULU"), (std::vector<std::string>{"Honolulu", "Bye, I'm on holiday."}));
    EXPECT_FALSE(soldier->mbActive);
    EXPECT_EQ(AsNPC(soldier)->GetBrainFlags() & 4, 4);
    // With the pointer cleared, the next HONOLULU has no NPC to send away and brings this one back
    // instead.
    EXPECT_EQ(Engine().mpViewConeActor, nullptr);
    EXPECT_EQ(Run("HONOLULU"), (std::vector<std::string>{"Honolulu", "I'm back!"}));
    EXPECT_TRUE(soldier->mbActive);
    EXPECT_EQ(AsNPC(soldier)->GetBrainFlags() & 4, 0);
    // Only the number of lines is checked here, not their words.
    EXPECT_EQ(Run("HONOLULU").size(), 4u) << "nobody left to bring back";
}

TEST_F(DemoMissionConsoleTest, NukeDamagesEverySoldierAndCountsThem) {
    const int32_t soldiers = Engine().marraySoldiers.GetSize();
    ASSERT_GT(soldiers, 0);
    EXPECT_EQ(Run("NUKE"), (std::vector<std::string>{"Nuking ...", "Nuked " + std::to_string(soldiers) + " soldiers"}));
    // The count is printed at once, but the damage needs the world to tick before it shows on the
    // soldiers.
    Ticks(3);
    for (int32_t i = 0; i < soldiers; ++i) {
        auto* human = dynamic_cast<VLElementActorHuman*>(Engine().marraySoldiers[i]->GetElement());
        ASSERT_NE(human, nullptr);
        // Either outcome passes: a soldier killed, or one left with a concussion.
        EXPECT_TRUE(human->IsDead() || human->GetConcussion() != 0) << "soldier " << i;
    }
}

TEST_F(DemoMissionConsoleTest, AmmunitionCommandsFillTheCharactersActions) {
    VLElementActorPC* hero = Hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Run("FULLHOUSE"), std::vector<std::string>{"Ammunition !"});
    EXPECT_EQ(hero->GetAmmoAmount(VLaction(1)), 999);
    ASSERT_TRUE(Engine().SelectPC(hero, false, false));
    EXPECT_EQ(Run("AMOR"), std::vector<std::string>{"Arrows"});
    // The same action as above goes from 999 to 65535, the largest unsigned 16-bit value, once the
    // hero is selected.
    EXPECT_EQ(hero->GetAmmoAmount(VLaction(1)), 65535);
    EXPECT_EQ(Run("HIGHLANDER"), std::vector<std::string>{"Friends invulnerable"});
    EXPECT_TRUE(hero->mbInvulnerable);
}

}  // namespace
}  // namespace gametest
