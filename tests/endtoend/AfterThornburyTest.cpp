// Every way out of Thornbury's win leads to a campaign the player can finish, played through the
// real program: one table of the ends of Thornbury (nobody of the band fallen, Grand Piers fallen
// after the win, Orrin fallen after it, both), each a journey of tests/endtoend/aftermath played on
// from Thornbury's won debriefing to the camp, the shire's map and the raid on the tithe barn with
// the whole band that came home, won with the tithe taken and that band in the exit lane, to the
// main menu's word that the campaign is won. Each journey runs in a fresh copy of the game folder
// with one seed and is checked by the world states its script writes: the won debriefing's words
// and figures (its words tell of each man as he is, its outlaws lost count the fallen, those who
// joined count Grand Piers only when he lives), the camp holding those who live and the peasants who
// joined, its portrait bar holding the selected characters alone (the portrait keys select by
// place in it), the raid setting out with them, won once they stand in the lane. Beside it, the
// raid with a member of the band killed in it, each journey played on to its end: Grand Piers
// killed loses it, whoever stands in the lane, and its words name him; a peasant killed neither
// holds it back nor loses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"
#include "tests/support/SeedCorpus.h"

namespace {

constexpr const char* kSeed = "95";
// The hero's and Grand Piers's places in the characters' design table.
constexpr int32_t kHero = 1;
constexpr int32_t kPiers = 2;
// The raid's exit lane (its script zone, up to the courtyard's walls), in map units.
constexpr int32_t kLaneLeft = 40, kLaneTop = 650, kLaneRight = 110, kLaneBottom = 720;
// Each of the tithe's two sacks is worth a hundred crowns.
constexpr int32_t kTithe = 200;
// The campaign's progression once its last mission is won.
constexpr int32_t kCampaignEnded = 40;

// An end of Thornbury: who fell after the win, and the won debriefing that tells it (the victory
// text the script chooses, its first words, the outlaws who joined and those lost).
struct End {
    const char* mpJourney;
    bool mbHeroFalls;
    bool mbPiersFalls;
    int32_t mlEnding;
    const char* mpWords;
    int32_t mlJoined;
    int32_t mlLost;
};

void PrintTo(const End& end, std::ostream* os) { *os << end.mpJourney; }

// clang-format off
const End kEnds[] = {
    {"nobody", false, false, 0, "Grand Piers is free. The village will talk", 1, 0},
    {"piers", false, true, 2, "Grand Piers walked out of the stocks a free man, and fell", 0, 1},
    {"hero", true, false, 3, "Grand Piers is free, but Orrin fell", 1, 1},
    {"both", true, true, 4, "Grand Piers walked out of the stocks a free man, but he and Orrin fell", 0, 2},
};
// clang-format on

const std::vector<std::string> kCheckpoints = {"start-picture", "slides",  "movie",      "main-menu", "new-player",
                                               "mission",       "debriefing", "mission", "mission",   "debriefing",
                                               "movie",         "main-menu",  "exit"};

// The band's members of a state by their place in the characters' table.
std::map<int32_t, const zrtest::HumanState*> Band(const zrtest::WorldState& state) {
    std::map<int32_t, const zrtest::HumanState*> band;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind == "hero" || human.mstrKind == "character") band[human.mlProfile] = &human;
    }
    return band;
}

// The band's members of a state, each by his creation id and his place in the characters' table
// (peasants share a place), and those of them selected.
struct Member {
    uint32_t mulId;
    int32_t mlProfile;
    bool operator==(const Member& other) const { return mulId == other.mulId && mlProfile == other.mlProfile; }
};

std::vector<Member> Members(const zrtest::WorldState& state, bool selectedOnly) {
    std::vector<Member> members;
    for (const zrtest::HumanState& human : state.mvecHumans) {
        if (human.mstrKind != "hero" && human.mstrKind != "character") continue;
        if (!selectedOnly || human.mbSelected) members.push_back({human.mulId, human.mlProfile});
    }
    return members;
}

void PrintTo(const Member& member, std::ostream* os) { *os << member.mulId << " (place " << member.mlProfile << ")"; }

bool InTheLane(const zrtest::HumanState& member) {
    return member.mlX >= kLaneLeft && member.mlX <= kLaneRight && member.mlY >= kLaneTop && member.mlY <= kLaneBottom;
}

bool Shows(const zrtest::WorldState& state, const std::string& line) {
    for (const std::string& text : state.mvecText) {
        if (text == line) return true;
    }
    return false;
}

int32_t Statistic(const zrtest::WorldState& state, const char* name) {
    const auto found = state.mmapStatistics.find(name);
    return found == state.mmapStatistics.end() ? -1 : found->second;
}

// The run of a journey and the states it wrote, read once each.
class JourneyRun {
protected:
    const zrtest::WorldState& State(const std::string& name) {
        auto found = mmapStates.find(name);
        if (found == mmapStates.end()) {
            found = mmapStates.emplace(name, zrtest::ReadWorldState(mRun.mFolder / (name + ".txt"))).first;
        }
        EXPECT_TRUE(found->second.mbRead) << name << " was not written";
        return found->second;
    }

    zrtest::ProgramRun mRun;
    std::map<std::string, zrtest::WorldState> mmapStates;
};

// The raid won: its debriefing brings the tithe home with `lost` outlaws lost, and the main menu
// after it has the campaign ended.
void ExpectTheRaidWonAndTheCampaignEnded(const zrtest::WorldState& debriefing, const zrtest::WorldState& menu,
                                         int32_t lost) {
    EXPECT_TRUE(debriefing.mbWon);
    EXPECT_EQ(debriefing.mlEnding, 0);
    EXPECT_EQ(debriefing.mstrEnding.rfind("The carts found the yard empty", 0), 0u) << debriefing.mstrEnding;
    EXPECT_EQ(Statistic(debriefing, "lost"), lost);
    EXPECT_FALSE(menu.mbMission);
    ASSERT_EQ(menu.mmapProfile.count("progression"), 1u);
    EXPECT_EQ(menu.mmapProfile.at("progression"), kCampaignEnded);
}

class AfterThornbury : public JourneyRun, public testing::TestWithParam<End> {};

TEST_P(AfterThornbury, TheDebriefingTellsWhoFellAndTheBandThatCameHomeWinsTheRaid) {
    const End& end = GetParam();
    mRun = zrtest::PlayProgram(ZR_GAME_DIR, end.mpJourney,
                               zrtest::SourceTreePath(std::string("tests/endtoend/aftermath/") + end.mpJourney + ".txt"),
                               kSeed);
    ASSERT_EQ(mRun.mnCode, 0) << zrtest::LogTail(mRun.mstrLog);
    ASSERT_EQ(mRun.mvecCheckpoints, kCheckpoints) << zrtest::LogTail(mRun.mstrLog);

    // Thornbury's won debriefing: the mission won whoever fell, the fallen dead and the others
    // alive; its words those of what befell, naming Orrin only when he fell and bringing home only
    // who lives; its figures: Grand Piers among those who joined only when he lives, the fallen
    // among the outlaws lost.
    const zrtest::WorldState& thornbury = State("thornbury-page1");
    EXPECT_EQ(thornbury.mstrName, "Thornbury");
    EXPECT_TRUE(thornbury.mbWon);
    EXPECT_FALSE(thornbury.mbLost);
    const auto fallen = Band(thornbury);
    ASSERT_EQ(fallen.count(kHero), 1u);
    ASSERT_EQ(fallen.count(kPiers), 1u);
    EXPECT_EQ(fallen.at(kHero)->mlLife <= 0, end.mbHeroFalls);
    EXPECT_EQ(fallen.at(kPiers)->mlLife <= 0, end.mbPiersFalls);
    EXPECT_EQ(thornbury.mlEnding, end.mlEnding);
    EXPECT_EQ(thornbury.mstrEnding.rfind(end.mpWords, 0), 0u) << thornbury.mstrEnding;
    EXPECT_EQ(thornbury.mstrEnding.find("Orrin") != std::string::npos, end.mbHeroFalls) << thornbury.mstrEnding;
    EXPECT_EQ(thornbury.mstrEnding.find("fell") != std::string::npos, end.mbHeroFalls || end.mbPiersFalls)
        << thornbury.mstrEnding;
    if (end.mbPiersFalls) EXPECT_EQ(thornbury.mstrEnding.find("brings Grand Piers"), std::string::npos);
    EXPECT_EQ(Statistic(thornbury, "joined"), end.mlJoined);
    EXPECT_EQ(Statistic(thornbury, "lost"), end.mlLost);
    const int32_t recruits = Statistic(thornbury, "recruits");
    EXPECT_GE(recruits, 1) << "a won Thornbury brings peasants to the band";
    // The pages say the same: who joined by name, how many outlaws are new and how many lost.
    const zrtest::WorldState& pages = State("thornbury-page2");
    EXPECT_EQ(Shows(thornbury, "Grand Piers has joined the band") || Shows(pages, "Grand Piers has joined the band"),
              !end.mbPiersFalls);
    EXPECT_TRUE(Shows(thornbury, "Outlaws lost: " + std::to_string(end.mlLost)) ||
                Shows(pages, "Outlaws lost: " + std::to_string(end.mlLost)));
    EXPECT_TRUE(Shows(thornbury, "New outlaws: " + std::to_string(end.mlJoined + recruits)) ||
                Shows(pages, "New outlaws: " + std::to_string(end.mlJoined + recruits)));

    // The camp: those who live and the peasants who joined, nobody out of action.
    const zrtest::WorldState& camp = State("camp");
    EXPECT_EQ(camp.mstrName, "Elmswold");
    const auto home = Band(camp);
    EXPECT_EQ(home.count(kHero), end.mbHeroFalls ? 0u : 1u);
    EXPECT_EQ(home.count(kPiers), end.mbPiersFalls ? 0u : 1u);
    const size_t alive = (end.mbHeroFalls ? 0u : 1u) + (end.mbPiersFalls ? 0u : 1u);
    EXPECT_EQ(home.size(), alive + static_cast<size_t>(recruits));
    for (const auto& [profile, member] : home) EXPECT_FALSE(member->IsOutOfAction()) << profile;

    // The camp's portrait bar holds the selected characters alone, in the order of the characters'
    // table (the demo's tables rank the portraits so), and F1 to F5 select by place in it. The camp
    // begins with its leader alone selected, the first of the table; F2 beside his one portrait
    // changes nothing. Space brings up every portrait, and F2 then selects the second alone, whom
    // the band holds when it counts two or more.
    std::vector<int32_t> places;
    for (const Member& member : Members(camp, false)) places.push_back(member.mlProfile);
    std::sort(places.begin(), places.end());
    ASSERT_FALSE(places.empty());
    const std::vector<Member> leader = Members(camp, true);
    ASSERT_EQ(leader.size(), 1u);
    EXPECT_EQ(leader.front().mlProfile, places.front());
    EXPECT_EQ(Members(State("camp-f2"), true), leader);
    EXPECT_EQ(Members(State("camp-all"), true), Members(camp, false));
    const std::vector<Member> second = Members(State("camp-all-f2"), true);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front().mlProfile, places.size() > 1 ? places[1] : places.front());

    // The raid sets out with the whole band that came home.
    const zrtest::WorldState& start = State("raid-start");
    EXPECT_EQ(start.mstrName, "TitheBarn");
    EXPECT_FALSE(start.mbWon);
    const auto party = Band(start);
    ASSERT_EQ(party.size(), home.size());
    for (const auto& [profile, member] : home) EXPECT_EQ(party.count(profile), 1u) << profile;
    // Its leader alone selected, as at the camp: the first of the characters' table.
    const std::vector<Member> raidLeader = Members(start, true);
    ASSERT_EQ(raidLeader.size(), 1u);
    EXPECT_EQ(raidLeader.front().mlProfile, places.front());

    // The tithe taken and every one of the band in the lane: the raid won, the band's money a
    // tithe richer.
    const zrtest::WorldState& won = State("raid-won");
    EXPECT_EQ(won.mstrName, "TitheBarn");
    EXPECT_TRUE(won.mbWon);
    EXPECT_FALSE(won.mbLost);
    EXPECT_EQ(won.mlBandMoney, start.mlBandMoney + kTithe);
    ASSERT_EQ(won.mvecBonuses.size(), 3u);
    int32_t sacks = 0;
    for (const zrtest::BonusState& bonus : won.mvecBonuses) sacks += bonus.mlWorth == 100 && bonus.mbTaken ? 1 : 0;
    EXPECT_EQ(sacks, 2);
    const auto lane = Band(won);
    ASSERT_EQ(lane.size(), party.size());
    for (const auto& [profile, member] : lane) {
        SCOPED_TRACE(profile);
        EXPECT_FALSE(member->IsOutOfAction());
        EXPECT_TRUE(InTheLane(*member)) << member->mlX << "," << member->mlY;
    }

    // The raid's debriefing: the tithe home, nobody lost; the campaign won at the main menu.
    ExpectTheRaidWonAndTheCampaignEnded(State("raid-debriefing"), State("menu"), 0);
}

INSTANTIATE_TEST_SUITE_P(Journeys, AfterThornbury, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<End>& info) { return std::string(info.param.mpJourney); });

// The raid with a member of the band killed in it (tests/endtoend/aftermath/raid-*.txt): the band
// that came home from Thornbury with nobody fallen (Orrin, Grand Piers and a peasant), the tithe
// taken by the hero, who stands in the exit lane. The states a journey writes, read once each.
class AfterThornburyRaid : public JourneyRun, public testing::Test {
protected:
    void Play(const std::string& journey) {
        mRun = zrtest::PlayProgram(ZR_GAME_DIR, journey,
                                   zrtest::SourceTreePath("tests/endtoend/aftermath/" + journey + ".txt"), kSeed);
    }
    // The peasant of a state's band: the member who is neither the hero nor Grand Piers.
    static const zrtest::HumanState* Peasant(const zrtest::WorldState& state) {
        for (const auto& [profile, member] : Band(state)) {
            if (profile != kHero && profile != kPiers) return member;
        }
        return nullptr;
    }
    // The band at the raid's start: the hero, Grand Piers and one peasant, all alive.
    void ExpectTheWholeBand(const zrtest::WorldState& state) {
        EXPECT_EQ(state.mstrName, "TitheBarn");
        const auto band = Band(state);
        ASSERT_EQ(band.size(), 3u);
        ASSERT_EQ(band.count(kHero), 1u);
        ASSERT_EQ(band.count(kPiers), 1u);
        ASSERT_NE(Peasant(state), nullptr);
        for (const auto& [profile, member] : band) EXPECT_GT(member->mlLife, 0) << profile;
    }
};

// Grand Piers killed in the raid loses it, though the tithe is taken and the hero stands in the
// lane: the engine loses a mission when one of the named band dies (the hero and Grand Piers are
// VIPs), as at Thornbury. The defeat's words name him and no other; its figures count one outlaw
// lost. The campaign goes on: Start takes the raid up again from its start, Grand Piers in it.
// (The words were the raid's only defeat, which named nobody.)
TEST_F(AfterThornburyRaid, GrandPiersKilledLosesTheRaidAndItsWordsNameHim) {
    Play("raid-piers");
    ASSERT_EQ(mRun.mnCode, 0) << zrtest::LogTail(mRun.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides",     "movie",      "main-menu", "new-player",
                                                  "mission",       "debriefing", "mission",    "mission",   "debriefing",
                                                  "main-menu",     "mission",    "main-menu", "exit"};
    ASSERT_EQ(mRun.mvecCheckpoints, checkpoints) << zrtest::LogTail(mRun.mstrLog);
    const zrtest::WorldState& start = State("raid-start");
    ExpectTheWholeBand(start);

    const zrtest::WorldState& lost = State("raid-lost");
    EXPECT_EQ(lost.mstrName, "TitheBarn");
    EXPECT_TRUE(lost.mbLost);
    EXPECT_FALSE(lost.mbWon);
    EXPECT_EQ(lost.mlBandMoney, start.mlBandMoney + kTithe) << "the tithe taken";
    const auto band = Band(lost);
    ASSERT_EQ(band.count(kHero), 1u);
    ASSERT_EQ(band.count(kPiers), 1u);
    EXPECT_LE(band.at(kPiers)->mlLife, 0);
    EXPECT_GT(band.at(kHero)->mlLife, 0);
    EXPECT_TRUE(InTheLane(*band.at(kHero))) << band.at(kHero)->mlX << "," << band.at(kHero)->mlY;
    ASSERT_NE(Peasant(lost), nullptr);
    EXPECT_GT(Peasant(lost)->mlLife, 0);
    EXPECT_EQ(lost.mlEnding, 2);
    EXPECT_EQ(lost.mstrEnding.rfind("Grand Piers fell", 0), 0u) << lost.mstrEnding;
    EXPECT_EQ(lost.mstrEnding.find("Orrin"), std::string::npos) << lost.mstrEnding;
    EXPECT_EQ(Statistic(lost, "lost"), 1);

    const zrtest::WorldState& menu = State("menu");
    EXPECT_FALSE(menu.mbMission);
    ASSERT_EQ(menu.mmapProfile.count("progression"), 1u);
    EXPECT_NE(menu.mmapProfile.at("progression"), kCampaignEnded);
    const zrtest::WorldState& again = State("raid-again");
    ExpectTheWholeBand(again);
    EXPECT_FALSE(again.mbWon);
    EXPECT_FALSE(again.mbLost);
}

// A peasant killed in the raid does not hold it back: the tithe taken and the hero and Grand Piers
// in the lane, the raid waits while he lives and is away, and is won once he has fallen. The won
// debriefing counts him among the outlaws lost, and the campaign ends won.
TEST_F(AfterThornburyRaid, APeasantKilledDoesNotHoldTheRaidBack) {
    Play("raid-peasant");
    ASSERT_EQ(mRun.mnCode, 0) << zrtest::LogTail(mRun.mstrLog);
    const std::vector<std::string> checkpoints = {"start-picture", "slides",     "movie",   "main-menu", "new-player",
                                                  "mission",       "debriefing", "mission", "mission",   "debriefing",
                                                  "movie",         "main-menu",  "exit"};
    ASSERT_EQ(mRun.mvecCheckpoints, checkpoints) << zrtest::LogTail(mRun.mstrLog);
    const zrtest::WorldState& start = State("raid-start");
    ExpectTheWholeBand(start);

    const zrtest::WorldState& lane = State("lane");
    EXPECT_FALSE(lane.mbWon);
    EXPECT_FALSE(lane.mbLost);
    EXPECT_EQ(lane.mlBandMoney, start.mlBandMoney + kTithe) << "the tithe taken";
    ExpectTheWholeBand(lane);
    ASSERT_NE(Peasant(lane), nullptr);
    EXPECT_FALSE(InTheLane(*Peasant(lane)));

    const zrtest::WorldState& won = State("raid-won");
    EXPECT_TRUE(won.mbWon);
    EXPECT_FALSE(won.mbLost);
    ASSERT_NE(Peasant(won), nullptr);
    EXPECT_LE(Peasant(won)->mlLife, 0);
    const auto band = Band(won);
    for (int32_t profile : {kHero, kPiers}) {
        SCOPED_TRACE(profile);
        ASSERT_EQ(band.count(profile), 1u);
        EXPECT_GT(band.at(profile)->mlLife, 0);
        EXPECT_TRUE(InTheLane(*band.at(profile))) << band.at(profile)->mlX << "," << band.at(profile)->mlY;
    }

    ExpectTheRaidWonAndTheCampaignEnded(State("raid-debriefing"), State("menu"), 1);
}

}  // namespace
