// The choice of the offered missions and of the next one: the narrowing cascade step by step (age,
// obligation, access chances, blazons, repetition, location), the forced end of a cascade that
// finds nothing, the next mission, the player's choice, forced missions and recorded results; and
// a seeded campaign of ten missions that plays the same twice.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"

namespace campaigntest {
namespace {

// Mission types.
constexpr uint32_t kHistorical = 0;
// The numbers go into Records().Mission as the mission's type, and the cascade treats candidates
// differently by it, so a test's outcome depends on the type it picks as much as on ages and
// chances.
constexpr uint32_t kAttack = 1;
constexpr uint32_t kRescue = 2;
// A pseudo mission can be the blazon hunt just as an attack can, and its loss is also kept as a
// status and an id that the campaign can be asked for.
constexpr uint32_t kPseudo = 5;
// A tactical candidate gives way to others: it waits as pending beside a hunt, and without a hunt
// it is kept when it is the sole candidate.
constexpr uint32_t kTactical = 6;

// A test adds its profiles through Records(), calls Start() to build the missions from them, and
// then sets ages and states on the missions themselves. The profile references stay in use after
// Start(), so a test can still change a rule halfway through.
class SelectionTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        AddHeroes();
        Records().Character("Peasant", false);
        // The camp goes in before a test's own missions, which makes it the front of the
        // campaign's mission list. PlayTenMissions recognises the camp by that place.
        Records().Camp();
    }
    // The campaign started over on the records added so far.
    void Start() { Campaign().Reset(); }
    // The pointers come back in the order of the ids, so comparing a list with Of() checks both
    // which missions are in it and their order. Ask after Start(), since the missions are built
    // there.
    std::vector<VLMission*> Of(std::initializer_list<const char*> ids) {
        std::vector<VLMission*> missions;
        for (const char* id : ids) missions.push_back(&MissionOf(Id(id)));
        return missions;
    }
    // This is the campaign's own list and not a copy: tests clear it before a rebuild or assign to
    // it to set up an offer without running the cascade.
    std::vector<VLMission*>& Accessible() { return Campaign().GetAccessibleMissions(); }
    std::vector<VLMission*>& Pending() { return Campaign().GetPendingMissions(); }
};

// With a limit of 5, a historical mission of age 4 is at its last chance and pushes the obligatory
// one out. At age 3 it is not urgent yet and the obligation decides.
TEST_F(SelectionTest, AHistoricalMissionAboutToAgeOutBeatsAnObligatoryOne) {
    Records().Mission(Id("O1"), kRescue).mbObligatory = true;
    Records().Mission(Id("H1"), kHistorical).muwAgeLimit = 5;
    Start();
    MissionOf(Id("H1")).muwAge = 4;
    MissionOf(Id("O1")).muwAge = 2;
    Campaign().DetermineAccessibleMissions();
    EXPECT_EQ(Accessible(), Of({"H1"}));
    // A candidate dropped by the cascade loses the age it had gathered, here from 2 back to 0, so
    // it counts as new the next time.
    EXPECT_EQ(MissionOf(Id("O1")).muwAge, 0u);
    // A moment earlier the obligatory mission wins.
    Accessible().clear();
    MissionOf(Id("H1")).muwAge = 3;
    Campaign().DetermineAccessibleMissions();
    EXPECT_EQ(Accessible(), Of({"O1"}));
}

// Reaching the limit is enough to age out: both missions stand at 3 of 3. They differ in what
// follows, since the attack is a hunt that counts as lost and the rescue is not.
TEST_F(SelectionTest, AnUnfinishedBlazonHuntAgingOutIsLost) {
    VLMissionProfile& attack = Records().Mission(Id("A1"), kAttack);
    attack.muwAgeLimit = 3;
    attack.mcAresOnLoss = 6;
    Records().Mission(Id("R1"), kRescue).muwAgeLimit = 3;
    Records().Mission(Id("H1"), kHistorical);
    Start();
    std::vector<VLMission*> candidates = Of({"A1", "R1", "H1"});
    MissionOf(Id("A1")).muwAge = 3;
    MissionOf(Id("R1")).muwAge = 3;
    Campaign().SelectMissionsByAge(candidates);
    EXPECT_EQ(candidates, Of({"H1"}));
    EXPECT_EQ(MissionOf(Id("A1")).mulState, VLMission::Lost);
    // Losing by age has the same effect on the phase as losing in play: the profile's mcAresOnLoss
    // becomes the campaign's phase.
    EXPECT_EQ(Campaign().GetARES(), 6);
    EXPECT_EQ(MissionOf(Id("A1")).muwAge, 0u);
    // The rescue mission simply leaves.
    EXPECT_EQ(MissionOf(Id("R1")).mulState, VLMission::NotFinished);
    EXPECT_EQ(MissionOf(Id("R1")).muwAge, 0u);
}

TEST_F(SelectionTest, TwoObligatoryCandidatesAreFatal) {
    Records().Mission(Id("O1"), kRescue).mbObligatory = true;
    Records().Mission(Id("O2"), kRescue).mbObligatory = true;
    Start();
    std::vector<VLMission*> candidates = Of({"O1", "O2"});
    // The step is called directly on a list made by hand, so no earlier step of the cascade can
    // remove one of the two and hide the conflict.
    EXPECT_FATAL_REPORT(Campaign().SelectMissionsByObligation(candidates),
                        "VLCampaign: when building the accessible mission list, more than one obligatory missions "
                        "have been encountered !\n");
}

TEST_F(SelectionTest, ANewMissionOfAccessChanceZeroStaysInOneRebuildOf101) {
    Records().Mission(Id("P1"), kPseudo).muwAccessChance = 0;
    Records().Mission(Id("H1"), kHistorical);
    Start();
    int kept = 0;
    // A chance of 0 still passes on one of 101 equally likely outcomes, so 10100 rebuilds keep the
    // mission about 100 times.
    constexpr int kRebuilds = 10100;
    for (int i = 0; i < kRebuilds; ++i) {
        Accessible().clear();
        Campaign().DetermineAccessibleMissions();
        // Two offered missions mean that P1 passed its roll beside H1, which is there in each
        // rebuild.
        kept += Accessible().size() == 2 ? 1 : 0;
        // A mission that requires no blazons, of access chance 100, always stays.
        ASSERT_EQ(Accessible().back(), &MissionOf(Id("H1")));
        // The age has to stay 0 throughout: an aged mission is no longer rolled for, and from then
        // on P1 would be kept in all the rebuilds.
        ASSERT_EQ(MissionOf(Id("P1")).muwAge, 0u);
    }
    // The standard deviation for 10100 tries at 1 in 101 is about 10, so the bounds of 60 and 140
    // lie four deviations from the mean and a chance failure is very unlikely.
    EXPECT_GT(kept, 60);
    EXPECT_LT(kept, 140);
}

// The two chance steps divide the candidates between them: one rolls for hunts, the other for the
// rest, and each leaves the other's missions alone even at chance 0.
TEST_F(SelectionTest, AccessChancesApplyToNewMissionsAndNeverDropEveryone) {
    Records().Mission(Id("P1"), kPseudo).muwAccessChance = 0;
    Records().Mission(Id("P2"), kPseudo).muwAccessChance = 100;
    Records().Mission(Id("R1"), kRescue).muwAccessChance = 0;
    Start();
    for (int i = 0; i < 100; ++i) {
        std::vector<VLMission*> candidates = Of({"P1", "P2", "R1"});
        Campaign().SelectBlazonMissionsByChance(candidates);
        // P1 may survive its roll now and then, so the checks count from the end of the list. R1
        // and P2 are both certain to stay, which also keeps the index size() - 2 in range.
        ASSERT_EQ(candidates.back(), &MissionOf(Id("R1")));
        ASSERT_EQ(candidates[candidates.size() - 2], &MissionOf(Id("P2")));
        candidates = Of({"P1", "P2", "R1"});
        Campaign().SelectNonBlazonMissionsByChance(candidates);
        // P1 has chance 0 as well, but this step does not roll for a hunt, so it keeps its place
        // at the front.
        ASSERT_EQ(candidates.front(), &MissionOf(Id("P1")));
    }
    // Once aged the chance no longer applies.
    MissionOf(Id("P1")).muwAge = 1;
    // P1 would be dropped 100 times in 101 if its chance still counted; at age 1 it stays.
    std::vector<VLMission*> aged = Of({"P1", "R1"});
    Campaign().SelectBlazonMissionsByChance(aged);
    EXPECT_EQ(aged, Of({"P1", "R1"}));
    // A step that would drop everyone undoes itself.
    MissionOf(Id("P1")).muwAge = 0;
    int restored = 0;
    for (int i = 0; i < 100; ++i) {
        // Without the undo, P1 would survive about one of these hundred calls. All hundred must
        // keep it, so the step never hands on an empty list here.
        std::vector<VLMission*> alone = Of({"P1"});
        Campaign().SelectBlazonMissionsByChance(alone);
        restored += alone.size() == 1 ? 1 : 0;
    }
    EXPECT_EQ(restored, 100);
}

// One call of the blazon step settles three things together: the remaining candidates, the
// campaign's blazon mission and the pending list. Each call works them out afresh, as the second
// call below shows by clearing the hunt and the pending mission.
TEST_F(SelectionTest, TheAttackIsTheBlazonHuntAndTheTacticalWaits) {
    Records().Mission(Id("A1"), kAttack);
    Records().Mission(Id("T1"), kTactical);
    Records().Mission(Id("H1"), kHistorical);
    Start();
    MissionOf(Id("T1")).muwAge = 2;
    // The tactical mission stands in front of the attack, so the step has to find the hunt among
    // all the candidates before it can decide about T1.
    std::vector<VLMission*> candidates = Of({"T1", "A1", "H1"});
    Campaign().SelectMissionsByBlazons(candidates);
    EXPECT_EQ(candidates, Of({"A1", "H1"}));
    EXPECT_EQ(Campaign().GetBlazonMission(), &MissionOf(Id("A1")));
    EXPECT_EQ(Pending(), Of({"T1"}));
    // Held back with its age.
    EXPECT_EQ(MissionOf(Id("T1")).muwAge, 2u);

    // Without a hunt the tactical mission is dropped when another remains, and stays alone.
    std::vector<VLMission*> noHunt = Of({"T1", "H1"});
    Campaign().SelectMissionsByBlazons(noHunt);
    EXPECT_EQ(noHunt, Of({"H1"}));
    EXPECT_EQ(Campaign().GetBlazonMission(), nullptr);
    EXPECT_TRUE(Pending().empty());
    // Dropped is not the same as held back: a pending mission keeps its age of 2, a dropped one
    // starts again from 0.
    EXPECT_EQ(MissionOf(Id("T1")).muwAge, 0u);
    std::vector<VLMission*> alone = Of({"T1"});
    Campaign().SelectMissionsByBlazons(alone);
    EXPECT_EQ(alone, Of({"T1"}));
    EXPECT_EQ(Campaign().GetBlazonMission(), nullptr);
    // A second hunt leaves.
    Records().Mission(Id("P1"), kPseudo);
    Start();
    // The hunt that comes first in the list wins, here P1 before A1.
    std::vector<VLMission*> hunts = Of({"P1", "A1"});
    Campaign().SelectMissionsByBlazons(hunts);
    EXPECT_EQ(hunts, Of({"P1"}));
    EXPECT_EQ(Campaign().GetBlazonMission(), &MissionOf(Id("P1")));
}

TEST_F(SelectionTest, TheLastMissionsAreAvoidedWhileTwoRemain) {
    Records().Mission(Id("X1"), kRescue);
    Records().Mission(Id("Y1"), kRescue);
    Start();
    // Forcing sets the selection, and DetermineNextMission then takes it and enters it among the
    // last missions, which the repetition step reads. Both calls are needed to make X1 count as
    // played.
    Campaign().ForceNextMission(&MissionOf(Id("X1")));
    EXPECT_EQ(Campaign().DetermineNextMission(), &MissionOf(Id("X1")));
    std::vector<VLMission*> candidates = Of({"X1", "Y1"});
    Campaign().SelectMissionsByRepetition(candidates);
    EXPECT_EQ(candidates, Of({"Y1"}));
    // Y played too: the newest (Y) goes, then only one remains and X stays.
    Campaign().ForceNextMission(&MissionOf(Id("Y1")));
    Campaign().DetermineNextMission();
    candidates = Of({"X1", "Y1"});
    Campaign().SelectMissionsByRepetition(candidates);
    EXPECT_EQ(candidates, Of({"X1"}));
}

TEST_F(SelectionTest, OfOneLevelOnlyTheLowestPriorityNumberStays) {
    // The digit in the id becomes the priority, so M3 gets 3. The records are added out of order
    // so that the result cannot come from the order of the list.
    for (const char* id : {"M3", "M1", "M2"}) {
        VLMissionProfile& mission = Records().Mission(Id(id), kRescue, "Mill");
        mission.meLocation = VLmissionLocation(2);
        mission.muwPriority = static_cast<uint16_t>(id[1] - '0');
    }
    VLMissionProfile& elsewhere = Records().Mission(Id("W1"), kRescue, "Wood");
    elsewhere.muwPriority = 1;
    Start();
    std::vector<VLMission*> candidates = Of({"M3", "W1", "M1", "M2"});
    MissionOf(Id("M2")).muwAge = 4;
    Campaign().SelectMissionsByLocation(candidates);
    // M1 beats M3 and M2 at location 2, while W1 has no rival at its own location and stays
    // although its priority number is also 1.
    EXPECT_EQ(candidates, Of({"M1", "W1"}));
    EXPECT_EQ(MissionOf(Id("M2")).muwAge, 0u);
    // Two of one location and priority are fatal.
    MissionOf(Id("M2")).mpProfile->muwPriority = 1;
    // M1 and M2 now share location 2 and priority 1, which leaves nothing to choose by. Priorities
    // must differ among missions that can be candidates for one location together.
    candidates = Of({"M1", "M2"});
    EXPECT_FATAL_REPORT(Campaign().SelectMissionsByLocation(candidates),
                        "VLCampaign: two candidate missions have the same location and the same priority. Ach !\n");
}

// The two halves differ in the profile's map flag, which is read at each decision, so changing it
// needs no new Start().
TEST_F(SelectionTest, TheNextMissionIsTheSingleOfferedOneOrTheCamp) {
    VLMissionProfile& mission = Records().Mission(Id("M1"), kRescue);
    Start();
    // The campaign-map flag sends the player to the camp to choose it.
    mission.mbCampaignMapChoice = true;
    EXPECT_EQ(Campaign().DetermineNextMission(), &MissionOf(Id("E0")));
    EXPECT_EQ(Accessible(), Of({"M1"}));
    // A stay at the camp is not entered among the last missions, so it does not push out a real
    // mission that the repetition step should avoid.
    EXPECT_EQ(Campaign().GetLastMissions().GetSize(), 0);
    EXPECT_EQ(Campaign().GetMissionTeam(), Campaign().GetGang());

    mission.mbCampaignMapChoice = false;
    // The age is set so that the reset below can be seen: a mission that is taken for play leaves
    // the offer and starts again from 0.
    MissionOf(Id("M1")).muwAge = 2;
    EXPECT_EQ(Campaign().DetermineNextMission(), &MissionOf(Id("M1")));
    EXPECT_TRUE(Accessible().empty());
    EXPECT_EQ(MissionOf(Id("M1")).muwAge, 0u);
    ASSERT_EQ(Campaign().GetLastMissions().GetSize(), 1);
    EXPECT_EQ(Campaign().GetLastMissions()[0], &MissionOf(Id("M1")));
    // The previous mission is the camp although the last missions do not list it; the two records
    // are kept by different rules.
    EXPECT_EQ(Campaign().GetPreviousMission(), &MissionOf(Id("E0")));
    EXPECT_EQ(Campaign().GetCurrentMission(), &MissionOf(Id("M1")));
}

TEST_F(SelectionTest, AtMostThreeLastMissionsAreKept) {
    for (const char* id : {"M1", "M2", "M3", "M4"}) Records().Mission(Id(id), kRescue);
    Start();
    for (const char* id : {"M1", "M2", "M3", "M4"}) {
        Campaign().ForceNextMission(&MissionOf(Id(id)));
        Campaign().DetermineNextMission();
    }
    const KXList<VLMission*>& last = Campaign().GetLastMissions();
    // Playing M4 pushes out M1, the oldest. Index 0 is the oldest that remains and the highest
    // index is the newest.
    ASSERT_EQ(last.GetSize(), 3);
    EXPECT_EQ(last[0], &MissionOf(Id("M2")));
    EXPECT_EQ(last[2], &MissionOf(Id("M4")));
    // The mission being played is already in the list as last[2], so the previous one is last[1].
    EXPECT_EQ(Campaign().GetPreviousMission(), &MissionOf(Id("M3")));
}

TEST_F(SelectionTest, TheChosenMissionLeavesAndTheOthersAge) {
    VLMissionProfile& chosen = Records().Mission(Id("C1"), kRescue);
    chosen.mcAresWhenAged = 7;
    Records().Mission(Id("O1"), kRescue);
    Records().Mission(Id("L1"), kRescue).muwAgeLimit = 1000;
    Start();
    // The offer is written by hand, which fixes who ages. L1's limit of 1000 marks it as a lasting
    // mission.
    Accessible() = Of({"O1", "C1", "L1"});
    MissionOf(Id("C1")).muwAge = 3;
    Campaign().SelectNextMission(&MissionOf(Id("C1")));
    EXPECT_EQ(Campaign().GetSelectedMission(), &MissionOf(Id("C1")));
    EXPECT_EQ(Accessible(), Of({"O1", "L1"}));
    EXPECT_EQ(MissionOf(Id("C1")).muwAge, 0u);
    EXPECT_EQ(MissionOf(Id("O1")).muwAge, 1u);
    // A lasting mission ages once.
    EXPECT_EQ(MissionOf(Id("L1")).muwAge, 1u);
    // A null choice takes nothing out of the offer and still ages it: O1 goes from 1 to 2 and L1
    // stays at 1. The earlier selection of C1 survives the call.
    Campaign().SelectNextMission(nullptr);
    EXPECT_EQ(MissionOf(Id("O1")).muwAge, 2u);
    EXPECT_EQ(MissionOf(Id("L1")).muwAge, 1u);
    EXPECT_EQ(Campaign().GetARES(), -1);
    // The selected mission is the next.
    EXPECT_EQ(Campaign().DetermineNextMission(), &MissionOf(Id("C1")));
    // The selection is used up by DetermineNextMission, so it cannot decide two missions in a row.
    EXPECT_EQ(Campaign().GetSelectedMission(), nullptr);
    // A target older than its limit when another mission ages sets the phase of an aged mission.
    Accessible() = Of({"O1", "C1"});
    chosen.muwAgeLimit = 2;
    // Age 3 is over the limit of 2, and O1 is there to age, so C1's mcAresWhenAged of 7 becomes
    // the phase. With the earlier settings the same age left the phase at -1.
    MissionOf(Id("C1")).muwAge = 3;
    Campaign().SelectNextMission(&MissionOf(Id("C1")));
    EXPECT_EQ(Campaign().GetARES(), 7);
}

TEST_F(SelectionTest, MissionsAreForcedByTheirNamesInAnyCase) {
    Records().Mission(Id("M1"), kRescue, "Thornbury");
    Start();
    // The gang gets a second member, so the check on the team shows that a forced mission takes
    // the whole gang and not just the hero.
    Campaign().AddNewPeasantToGang(0);
    Campaign().ForceNextMission("THORNBURY", "thornbury", false);
    EXPECT_EQ(Campaign().GetSelectedMission(), &MissionOf(Id("M1")));
    EXPECT_EQ(Campaign().GetMissionTeam(), Campaign().GetGang());

    // A name no record has: nothing without `add`, a new mission with it. The missions do not move.
    VLMission* camp = &MissionOf(Id("E0"));
    // The camp is selected first so that a failed forcing by name can be told from one that clears
    // the selection.
    Campaign().ForceNextMission(&MissionOf(Id("E0")));
    Campaign().ForceNextMission("Nowhere", "Void", false);
    EXPECT_EQ(Campaign().GetSelectedMission(), camp);
    zrtest::ReportLog reports;
    // The new mission is appended after the camp and M1, which makes three. Pointers to the older
    // missions have to remain valid, as the check on the camp's address confirms.
    Campaign().ForceNextMission("ElmswoldOutro", "Elmswold", true);
    ASSERT_EQ(Campaign().GetMissions().size(), 3u);
    VLMission* outro = Campaign().GetSelectedMission();
    EXPECT_EQ(outro, &Campaign().GetMissions().back());
    EXPECT_EQ(outro->mpProfile->mstrLevelName, "Elmswold");
    EXPECT_EQ(outro->mpProfile->mcAresOnWin, 11);
    EXPECT_EQ(&MissionOf(Id("E0")), camp);
    EXPECT_THAT(reports.Messages(), testing::Contains("ACHTUNG : Adding a forced mission profile !"));
    EXPECT_EQ(Campaign().DetermineNextMission(), outro);
    // A null mission stands for the current one, so the outro is won and its mcAresOnWin of 11
    // becomes the phase.
    Campaign().SetMissionDone(true, nullptr);
    EXPECT_EQ(Campaign().GetARES(), 11);
}

TEST_F(SelectionTest, LosingTheBlazonHuntClearsTheBlazonsAndReportsAPseudoMission) {
    VLMissionProfile& pseudo = Records().Mission(Id("P1"), kPseudo);
    pseudo.mauwCampaignValues[2] = 3;
    pseudo.mcAresOnLoss = 2;
    Records().Mission(Id("A1"), kAttack);
    Start();
    std::vector<VLMission*> alone = Of({"P1"});
    // The blazon step is what makes P1 the hunt. Forcing the mission later makes it current, and
    // the loss then meets both conditions: current and hunted.
    Campaign().SelectMissionsByBlazons(alone);
    ASSERT_EQ(Campaign().GetBlazonMission(), &MissionOf(Id("P1")));
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 2);
    Campaign().ForceNextMission(&MissionOf(Id("P1")));
    Campaign().DetermineNextMission();
    Campaign().SetMissionDone(false, nullptr);
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kBlazonsHeld), 0);
    EXPECT_EQ(Campaign().GetARES(), 2);
    EXPECT_EQ(Campaign().GetLastPseudoMissionStatus(), VLMission::Lost);
    EXPECT_EQ(Campaign().GetLastPseudoMissionId(), Id("P1"));
    Campaign().ResetLastPseudoMissionStatus();
    // Zero means that there is nothing to report. The caller has to reset the status, or the same
    // loss would be reported again.
    EXPECT_EQ(Campaign().GetLastPseudoMissionStatus(), 0u);
    // Another mission's loss keeps the blazons.
    Campaign().SetValue(VLCampaign::kBlazonsHeld, 2);
    // Naming the mission records a result for one that is not current. A1 is not the hunt, so the
    // 2 blazons stay.
    Campaign().SetMissionDone(false, &MissionOf(Id("A1")));
    EXPECT_EQ(Campaign().GetValue(VLCampaign::kBlazonsHeld), 2);
    EXPECT_EQ(Campaign().GetLastPseudoMissionStatus(), 0u);
}

TEST_F(SelectionTest, ACascadeThatFindsNothingIsReportedAndForced) {
    // Two tactical missions and no blazon hunt: every try drops both.
    Records().Mission(Id("T1"), kTactical);
    Records().Mission(Id("T2"), kTactical);
    Start();
    zrtest::ReportLog reports;
    // A single tactical mission would be kept as the sole candidate, but neither of two can stay,
    // and the cascade ends with an empty list and the two reports.
    Campaign().DetermineAccessibleMissions();
    EXPECT_TRUE(Accessible().empty());
    const std::vector<std::string> messages = reports.Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "VLCampaign: unable to determine accessible mission (see following report) !");
    EXPECT_EQ(messages[1], "VLCampaign: forcing mission !");
    // The report lists the missions with their state and accessibility.
    const std::string log = zrtest::ReadDebugLog();
    EXPECT_THAT(log, testing::HasSubstr(" - Ransom : 100\n"));
    EXPECT_THAT(log, testing::HasSubstr(" - ARES : -1\n"));
    // Index 0 is the camp, so the first tactical mission appears as number 1.
    EXPECT_THAT(log, testing::HasSubstr(" - Mission[ 1 ] \"Level\" (Level,Level) : AVAILABLE - ACCESSIBLE (OK)\n"));
    EXPECT_THAT(log, testing::HasSubstr(" - Gang member[ 0 ] \"T145\" (Orrin des villes)\n"));
}

// A small campaign played by a fixed rule, seeded: the missions it plays.
std::vector<std::string> PlayTenMissions(VLCampaign& campaign) {
    std::vector<std::string> played;
    // A round is one answer of DetermineNextMission, so visits to the camp count among the ten.
    for (int i = 0; i < 10; ++i) {
        VLMission* next = campaign.DetermineNextMission();
        played.push_back(campaign.GetMissionIdentifier(next));
        if (next == &campaign.GetMissions().front()) {
            // At the camp the player takes the last mission offered, or goes to earn blazons.
            if (!campaign.GetPendingMissions().empty() && i % 2 == 0) {
                // Pending missions are swapped in on even rounds only, so both the swap and the
                // waiting occur in one run.
                campaign.SwapPendingToAccessibleMissions();
            }
            const std::vector<VLMission*>& offered = campaign.GetAccessibleMissions();
            // Choosing nothing is still a turn: the null call ages what is on offer and lets the
            // campaign move on.
            campaign.SelectNextMission(offered.empty() ? nullptr : offered.back());
        } else {
            // Rounds 2, 5 and 8 are losses when a mission is played in them. In the recorded run
            // T1 is won in round 3 and lost in round 5, and P1 is lost in round 8.
            campaign.SetMissionDone(i % 3 != 2, nullptr);
        }
    }
    return played;
}

TEST_F(SelectionTest, ASeededCampaignPlaysTheSameTwice) {
    // Chances between 40 and 90 make the choices depend on the random numbers, and limits between
    // 3 and 6 let missions age within ten rounds.
    const struct {
        const char* mpId;
        uint32_t mulType;
        uint16_t muwChance;
        uint16_t muwAgeLimit;
        const char* mpLevel;
    } kMissions[] = {
        {"H1", kHistorical, 60, 4, "Heath"}, {"R1", kRescue, 70, 5, "Mill"},      {"R2", kRescue, 90, 6, "Mill"},
        {"A1", kAttack, 50, 3, "Abbey"},     {"T1", kTactical, 80, 5, "Tithe"},   {"P1", kPseudo, 40, 4, "Pond"},
    };
    for (const auto& row : kMissions) {
        VLMissionProfile& mission = Records().Mission(Id(row.mpId), row.mulType, row.mpLevel);
        mission.muwAccessChance = row.muwChance;
        mission.muwAgeLimit = row.muwAgeLimit;
        // Only the pseudo mission has to be chosen at the camp; another mission that is the single
        // one offered is played at once, as H1 is straight after T1.
        mission.mbCampaignMapChoice = row.mulType == kPseudo;
    }
    const auto run = [this] {
        // The seed is set before the campaign starts over, so that both runs begin at the same
        // point of the random sequence, whatever the reset itself draws.
        KXRandom::Seed(2026);
        Start();
        return PlayTenMissions(Campaign());
    };
    const std::vector<std::string> first = run();
    // The second run follows a played campaign, so this also shows that nothing left from the
    // first run reaches the next.
    EXPECT_EQ(run(), first);
    // The sequence recorded when the cascade was written: the camp's choices, the tactical mission
    // once it is no longer held back, the historical one and the pseudo mission chosen on the map.
    EXPECT_EQ(first, (std::vector<std::string>{"E0", "R2", "E0", "T1", "E0", "T1", "H1", "E0", "P1", "E0"}));
}

}  // namespace
}  // namespace campaigntest
