// The campaign block of the save games: a campaign in every state written, read into a fresh
// campaign over the same tables and written again gives the same bytes and the same fields; the
// pointer forms of none; the gates of the older stream versions; damaged blocks refused; the backup
// file and its copy into a save; the campaign report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLContainerToolbox.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveGameManager.h"
#include "tests/orrinvale/campaign/CampaignFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"

namespace campaigntest {
namespace {

std::vector<uint8_t> Bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The design tables of both campaigns: the camp, three missions, the hero's two guises and two
// peasants.
void AddTables(CampaignRecords& records) {
    records.Camp();
    records.Mission(Id("M1"), 1, "Meadow");
    records.Mission(Id("M2"), 2, "Marsh");
    records.Mission(Id("M3"), 0, "Mill");
    records.Character("Orrin des champs", true, {1, 2, 4}, {6, 4, 3});
    records.Character("Orrin des villes", true, {1, 2, 4}, {6, 4, 3});
    records.Character("Farmer", false, {2});
    records.Character("Weaver", false, {1});
}

class CampaignPersistenceTest : public CampaignTest {
protected:
    void SetUp() override {
        CampaignTest::SetUp();
        AddTables(Records());
        Campaign().Reset();
    }

    // Every list, pointer and counter of the campaign away from its fresh state.
    void Play() {
        VLCampaign& campaign = Campaign();
        const auto& characters = Campaign().mProfiles.marrayCharacters;
        VLPCDescription* farmer = new VLPCDescription(characters[2], true);
        VLPCDescription* weaver = new VLPCDescription(characters[3], false);
        VLPCDescription* spare = new VLPCDescription(characters[2], false);
        farmer->mStatus.mstrName = L"Alda Brook";
        farmer->mStatus.mwLifePoints = 61;
        weaver->mStatus.mauwAmmunition[2] = 9;
        campaign.AddToGang(farmer);
        campaign.AddToGang(weaver);
        campaign.AddToGang(spare);
        campaign.MoveFromGangToReservists(spare);
        campaign.AddToMissionTeam(farmer);
        for (int32_t i = 0; i < 27; ++i) campaign.SetValue(VLCampaignValue(i), 1000 * i - 7);
        campaign.SetARES(3);
        campaign.SetReservistReturned(true);
        MissionOf(Id("M1")).mulState = VLMission::Won;
        MissionOf(Id("M2")).mulState = VLMission::Lost;
        MissionOf(Id("M3")).muwAge = 4;
        MissionOf(Id("M3")).muwBlazonPrice = 120;
        VLSectorProduction& arrows = campaign.GetProductionSector(VLSectorProduction::Type(0));
        arrows.muwAmount = 14;
        arrows.muwLastProduction = 4;
        VLSectorProduction::Occupant occupant;
        occupant.mpDescription = weaver;
        occupant.mPosition = KXGeoPoint2D(12.5f, 40.0f);
        arrows.mvecOccupants.push_back(occupant);
        campaign.RegisterPeasantName(L"Alda Brook");
        campaign.RegisterPeasantName(L"Bertil Fenn");
        campaign.ForceNextMission(&MissionOf(Id("M1")));
        campaign.DetermineNextMission();
        campaign.ForceNextMission(&MissionOf(Id("M3")));
        campaign.DetermineNextMission();
        campaign.GetAccessibleMissions() = {&MissionOf(Id("M3")), &MissionOf(Id("M1"))};
        campaign.GetPendingMissions() = {&MissionOf(Id("M2"))};
    }

    // The game has one campaign: the one saved or read is the instance, its tables the tables.
    static void Install(VLCampaign& campaign) {
        VLCampaignInterface::mpInstance = &campaign;
        VLProfileManager::mpInstance = &campaign.mProfiles;
    }
    static bool Write(const char* name, VLCampaign& campaign, uint32_t version = VLCampaign::kStreamVersion) {
        Install(campaign);
        KXFile file(name, KXFile::ModeCreate);
        file.SetStreamVersion(version);
        return campaign.Serialize(file);
    }
    static bool Read(const char* name, VLCampaign& campaign, uint32_t version = VLCampaign::kStreamVersion) {
        Install(campaign);
        KXFile file(name, KXFile::ModeRead);
        file.SetStreamVersion(version);
        return campaign.Serialize(file);
    }

    // A campaign of its own over the same tables.
    std::unique_ptr<VLCampaign> Fresh() {
        auto fresh = std::make_unique<VLCampaign>(VLCampaign::EmptyTables{});
        CampaignRecords records(*fresh);
        AddTables(records);
        fresh->Reset();
        Install(Campaign());
        return fresh;
    }
};

TEST_F(CampaignPersistenceTest, APlayedCampaignReadsBackWholeAndWritesTheSameBytes) {
    Play();
    ASSERT_TRUE(Write("first", Campaign()));
    std::unique_ptr<VLCampaign> copy = Fresh();
    ASSERT_TRUE(Read("first", *copy));
    ASSERT_TRUE(Write("second", *copy));
    EXPECT_EQ(Bytes("first"), Bytes("second"));

    VLCampaign& original = Campaign();
    for (int32_t i = 0; i < 27; ++i) EXPECT_EQ(copy->GetValue(VLCampaignValue(i)), original.GetValue(VLCampaignValue(i)));
    EXPECT_EQ(copy->GetARES(), 3);
    EXPECT_TRUE(copy->IsReservistReturned());
    ASSERT_EQ(copy->GetMissions().size(), original.GetMissions().size());
    for (size_t i = 0; i < original.GetMissions().size(); ++i) {
        const VLMission& mine = copy->GetMissions()[i];
        const VLMission& theirs = original.GetMissions()[i];
        EXPECT_EQ(mine.GetMissionId(), theirs.GetMissionId());
        EXPECT_EQ(mine.mulState, theirs.mulState);
        EXPECT_EQ(mine.muwAge, theirs.muwAge);
        EXPECT_EQ(mine.muwBlazonPrice, theirs.muwBlazonPrice);
    }
    // Pointers land on the copy's own entries.
    const auto ids = [](const std::vector<VLMission*>& missions) {
        std::vector<uint32_t> out;
        for (const VLMission* mission : missions) out.push_back(mission->GetMissionId());
        return out;
    };
    EXPECT_EQ(ids(copy->GetAccessibleMissions()), (std::vector<uint32_t>{Id("M3"), Id("M1")}));
    EXPECT_EQ(ids(copy->GetPendingMissions()), (std::vector<uint32_t>{Id("M2")}));
    EXPECT_EQ(copy->GetCurrentMission(), copy->GetMission(Id("M3")));
    EXPECT_EQ(copy->GetPreviousMission(), copy->GetMission(Id("M1")));
    ASSERT_EQ(copy->GetLastMissions().GetSize(), 2);
    EXPECT_EQ(copy->GetLastMissions()[0], copy->GetMission(Id("M1")));
    EXPECT_EQ(copy->GetLastMissions()[1], copy->GetMission(Id("M3")));

    ASSERT_EQ(copy->GetCharacters().size(), original.GetCharacters().size());
    const auto places = [](const VLCampaign& campaign, const std::vector<VLPCDescription*>& list) {
        std::vector<int32_t> out;
        for (const VLPCDescription* description : list) out.push_back(campaign.GetDescriptionIndex(description));
        return out;
    };
    EXPECT_EQ(places(*copy, copy->GetGang()), places(original, original.GetGang()));
    EXPECT_EQ(places(*copy, copy->GetReservists()), places(original, original.GetReservists()));
    EXPECT_EQ(places(*copy, copy->GetMissionTeam()), places(original, original.GetMissionTeam()));
    const VLPCDescription* farmer = copy->GetGang()[1];
    EXPECT_EQ(farmer->mStatus.mstrName, L"Alda Brook");
    EXPECT_EQ(farmer->mStatus.mwLifePoints, 61);
    EXPECT_EQ(farmer->mpProfile, copy->mProfiles.marrayCharacters[2]);
    const VLSectorProduction& arrows = copy->GetProductionSectors()[0];
    EXPECT_EQ(arrows.muwAmount, 14);
    ASSERT_EQ(arrows.mvecOccupants.size(), 1u);
    EXPECT_EQ(arrows.mvecOccupants[0].mpDescription, copy->GetGang()[2]);
    EXPECT_TRUE(copy->IsPeasantNameRegistered(L"Bertil Fenn"));
    EXPECT_EQ(copy->GetProductionSectors().size(), 13u);
}

// The bonus mission's record is made in play when the tables have none: a save of it still loads
// over tables read afresh, and reading it again makes no second record.
TEST_F(CampaignPersistenceTest, ASaveOfTheBonusMissionLoadsOverTablesReadAfresh) {
    Play();
    Campaign().ForceNextMission(VLCampaign::kBonusMission, VLCampaign::kBonusLevel, true);
    Campaign().SetARES(VLCampaign::kBonusPhase);
    ASSERT_TRUE(Write("bonus", Campaign()));
    std::unique_ptr<VLCampaign> copy = Fresh();
    const int32_t records = copy->mProfiles.marrayMissions.GetSize();
    ASSERT_EQ(copy->mProfiles.FindMission("Elmswold", "ElmswoldOutro"), nullptr);

    ASSERT_TRUE(Read("bonus", *copy));
    const VLMission* selected = copy->GetSelectedMission();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->mpProfile, copy->mProfiles.FindMission("elmswold", "ELMSWOLDOUTRO"));
    EXPECT_EQ(selected->mpProfile->mcAresOnWin, 11);
    EXPECT_EQ(copy->GetARES(), VLCampaign::kBonusPhase);
    ASSERT_TRUE(Write("again", *copy));
    EXPECT_EQ(Bytes("bonus"), Bytes("again"));

    ASSERT_TRUE(Read("bonus", *copy));
    EXPECT_EQ(copy->mProfiles.marrayMissions.GetSize(), records + 1);
}

TEST_F(CampaignPersistenceTest, NoneIsWrittenAs65535AndMinusOne) {
    std::vector<VLMission*> missions = {nullptr};
    std::vector<VLPCDescription*> descriptions = {nullptr};
    {
        KXFile file("none", KXFile::ModeCreate);
        ASSERT_TRUE(VLContainerToolbox::SerializeContainer(file, missions, [&](KXFile& f, VLMission*& m) {
            return Campaign().SerializeMissionPointer(f, m);
        }));
        ASSERT_TRUE(VLContainerToolbox::SerializeContainer(file, descriptions, [&](KXFile& f, VLPCDescription*& d) {
            return Campaign().SerializePCDescriptionPointer(f, d);
        }));
        std::vector<uint32_t> empty;
        ASSERT_TRUE(VLContainerToolbox::SerializeContainer(file, empty, [](KXFile&, uint32_t&) { return true; }));
    }
    EXPECT_EQ(Bytes("none"), (std::vector<uint8_t>{1, 0, 0, 0, 0xFF, 0xFF, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    missions = {&MissionOf(Id("M1"))};
    descriptions = {Campaign().GetGang()[0]};
    KXFile file("none", KXFile::ModeRead);
    ASSERT_TRUE(VLContainerToolbox::SerializeContainer(file, missions, [&](KXFile& f, VLMission*& m) {
        return Campaign().SerializeMissionPointer(f, m);
    }));
    ASSERT_TRUE(VLContainerToolbox::SerializeContainer(file, descriptions, [&](KXFile& f, VLPCDescription*& d) {
        return Campaign().SerializePCDescriptionPointer(f, d);
    }));
    EXPECT_EQ(missions, (std::vector<VLMission*>{nullptr}));
    EXPECT_EQ(descriptions, (std::vector<VLPCDescription*>{nullptr}));
}

// Each older stream version lacks the fields that came after it: the block is shorter by exactly
// their bytes, and what it lacks reads as a fresh campaign has it (the status as 0).
TEST_F(CampaignPersistenceTest, OlderStreamVersionsReadTheirGates) {
    const uint32_t lastMissions = 4 + 2 * 2;
    // Below 46 an occupant has no projection area (two bytes; one occupant here).
    const uint32_t area = 2;
    struct Case {
        uint32_t version;
        size_t missing;
    };
    for (const Case& row : {Case{27, 1 + lastMissions + 4 + 4 + area}, Case{29, lastMissions + 4 + 4 + area},
                            Case{40, 4 + 4 + area},
                            Case{47, 4}, Case{48, 0}}) {
        SCOPED_TRACE(row.version);
        Campaign().Reset();
        Play();
        ASSERT_TRUE(Write("current", Campaign()));
        const size_t full = Bytes("current").size();
        ASSERT_TRUE(Write("old", Campaign(), row.version));
        EXPECT_EQ(Bytes("old").size(), full - row.missing);
        std::unique_ptr<VLCampaign> copy = Fresh();
        copy->SetReservistReturned(false);
        ASSERT_TRUE(Read("old", *copy, row.version));
        EXPECT_EQ(copy->IsReservistReturned(), row.version > 27);
        EXPECT_EQ(copy->GetLastMissions().GetSize(), row.version > 29 ? 2 : 0);
        EXPECT_EQ(copy->GetARES(), 3);
        EXPECT_EQ(copy->GetLastPseudoMissionStatus(), 0u);
    }
}

// A damaged block stops with false after a report, never reaching outside the missions, the
// character list or the bytes left.
TEST_F(CampaignPersistenceTest, DamagedBlocksAreRefused) {
    Play();
    ASSERT_TRUE(Write("good", Campaign()));
    const std::vector<uint8_t> good = Bytes("good");
    // The missions' count lies right after the tag, the flag, the values and the phase.
    const size_t missionsCount = 16 + 1 + 27 * 4 + 1;
    // The first offered mission's place follows the four missions (tag 16, 2 + 2 + 4 + 4 reserved
    // + 4 record place each) and the offered list's count.
    const size_t firstOffered = missionsCount + 4 + 4 * 32 + 4;
    // The held-back mission follows the two offered ones and its list's count.
    const size_t firstHeldBack = firstOffered + 2 * 2 + 4;
    // The gang (the hero, the farmer, the weaver), the reserves (the spare) and the team (the whole
    // gang) as places in the character list, one list after the other.
    const std::vector<uint8_t> lists = {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0,
                                        3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    const auto found = std::search(good.begin(), good.end(), lists.begin(), lists.end());
    ASSERT_NE(found, good.end());
    const size_t gang = static_cast<size_t>(found - good.begin());
    const std::vector<uint8_t> none = {0xFF, 0xFF, 0xFF, 0xFF};
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> bytes;
        size_t keep;
    };
    for (const Case& row : {Case{"huge missions count", missionsCount, {0xFF, 0xFF, 0xFF, 0x7F}, 0},
                            // A campaign mission always has its record (the second one's place here).
                            Case{"mission without its record", missionsCount + 4 + 32 + 28, none, 0},
                            Case{"offered mission out of range", firstOffered, {9, 0}, 0},
                            // The campaign walks its offered and held-back missions and its people
                            // as they are: none of them may be none.
                            Case{"offered mission none", firstOffered, {0xFF, 0xFF}, 0},
                            Case{"held-back mission none", firstHeldBack, {0xFF, 0xFF}, 0},
                            Case{"gang member none", gang + 4, none, 0}, Case{"reservist none", gang + 20, none, 0},
                            Case{"team member none", gang + 28, none, 0},
                            Case{"cut in the middle", 0, {}, good.size() / 2}, Case{"cut at the end", 0, {}, good.size() - 1}}) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bad = good;
        for (size_t i = 0; i < row.bytes.size(); ++i) bad[row.at + i] = row.bytes[i];
        if (row.keep != 0) bad.resize(row.keep);
        WriteBytes("bad", bad);
        zrtest::ReportLog reports;
        std::unique_ptr<VLCampaign> copy = Fresh();
        EXPECT_FALSE(Read("bad", *copy));
        EXPECT_FALSE(reports.Messages().empty());
    }
    // A character always has its record: one written without it (as none) is refused.
    Campaign().AddToGang(new VLPCDescription());
    ASSERT_TRUE(Write("nobody", Campaign()));
    zrtest::ReportLog reports;
    std::unique_ptr<VLCampaign> copy = Fresh();
    EXPECT_FALSE(Read("nobody", *copy));
    EXPECT_FALSE(reports.Messages().empty());
}

TEST_F(CampaignPersistenceTest, TheBackupBeginsWithItsVersionAndIsCopiedWithoutIt) {
    Play();
    ASSERT_TRUE(Campaign().CreateBackup());
    const std::vector<uint8_t> backup = Bytes("Campaign.bck");
    ASSERT_GT(backup.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(backup.begin(), backup.begin() + 4), (std::vector<uint8_t>{0x30, 0, 0, 0}));
    ASSERT_TRUE(Write("block", Campaign()));
    EXPECT_EQ(std::vector<uint8_t>(backup.begin() + 4, backup.end()), Bytes("block"));
    {
        KXFile save("save", KXFile::ModeCreate);
        uint32_t before = 0xAABBCCDD;
        save.Serialize(&before, 4);
        ASSERT_TRUE(Campaign().CopyBackupTo(save));
    }
    std::vector<uint8_t> expected = {0xDD, 0xCC, 0xBB, 0xAA};
    expected.insert(expected.end(), backup.begin() + 4, backup.end());
    EXPECT_EQ(Bytes("save"), expected);
    // The copy reads as the campaign.
    std::unique_ptr<VLCampaign> copy = Fresh();
    KXFile save("save", KXFile::ModeRead);
    uint32_t before = 0;
    save.Serialize(&before, 4);
    save.SetStreamVersion(VLCampaign::kStreamVersion);
    Install(*copy);
    EXPECT_TRUE(copy->Serialize(save));
    EXPECT_EQ(copy->GetARES(), 3);
}

class WorkingFolderSaves : public VLSaveGameManager {
public:
    std::string GetSaveGameDirectory() const override { return "."; }
};

// A save of mission M3 made as the mission started: its header, then the campaign's backup block.
void SaveAtTheStart(VLCampaign& campaign, WorkingFolderSaves& saves, VLSaveGame*& save) {
    ASSERT_TRUE(campaign.CreateBackup());
    save = saves.GetSaveGame(saves.CreateSaveGame(L"at the start"));
    KXFile file(save->GetFileName(), KXFile::ModeCreate);
    VLSaveGame::Header header(Id("M3"));
    ASSERT_TRUE(VLSaveGame::SerializeHeader(file, header));
    ASSERT_TRUE(campaign.CopyBackupTo(file));
}

// A save is its header, then the backup's block: the campaign as the mission started.
TEST_F(CampaignPersistenceTest, ASaveGameGivesBackTheStartingCampaign) {
    Play();
    WorkingFolderSaves saves;
    VLSaveGame* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveAtTheStart(Campaign(), saves, save));
    std::unique_ptr<VLCampaign> copy = Fresh();
    Install(*copy);
    EXPECT_TRUE(copy->LoadFromSaveGame(save));
    EXPECT_EQ(copy->GetCurrentMission(), copy->GetMission(Id("M3")));
    Install(Campaign());

    zrtest::ReportLog reports;
    VLSaveGame missing(&saves, "Missing", L"");
    EXPECT_FALSE(Campaign().LoadFromSaveGame(&missing));
    ASSERT_FALSE(reports.Messages().empty());
    EXPECT_EQ(reports.Messages().back(), "Unable to open the savegame './Missing'.");
    // A foreign header stops before the block.
    std::vector<uint8_t> bytes = Bytes(save->GetFileName());
    bytes[0] = 'X';
    WriteBytes(save->GetFileName(), bytes);
    EXPECT_FALSE(Campaign().LoadFromSaveGame(save));
}

// A game's save holds the campaign as the mission started, then as it was when the save was
// made: the played campaign is the second block (the score gained, a phase reached); one refused
// leaves the campaign as it was.
TEST_F(CampaignPersistenceTest, ASaveGameGivesTheCampaignAsItWasPlayed) {
    Play();
    WorkingFolderSaves saves;
    VLSaveGame* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveAtTheStart(Campaign(), saves, save));
    Campaign().SetValue(VLCampaign::kScore, 4321);
    Campaign().SetARES(5);
    {
        KXFile file(save->GetFileName(), KXFile::ModeAppend);
        file.SetStreamVersion(VLCampaign::kStreamVersion);
        ASSERT_TRUE(Campaign().Serialize(file));
    }
    std::unique_ptr<VLCampaign> copy = Fresh();
    Install(*copy);
    ASSERT_TRUE(copy->LoadPlayedFromSaveGame(save));
    EXPECT_EQ(copy->GetValue(VLCampaign::kScore), 4321);
    EXPECT_EQ(copy->GetARES(), 5);
    ASSERT_TRUE(copy->LoadFromSaveGame(save));
    EXPECT_EQ(copy->GetValue(VLCampaign::kScore), 1000 * VLCampaign::kScore - 7) << "the start's";
    EXPECT_EQ(copy->GetARES(), 3);
    // The played block cut short: refused, the campaign as it was.
    std::vector<uint8_t> bytes = Bytes(save->GetFileName());
    WriteBytes(save->GetFileName(), std::vector<uint8_t>(bytes.begin(), bytes.end() - 8));
    ASSERT_TRUE(Write("before", *copy));
    EXPECT_FALSE(copy->LoadPlayedFromSaveGame(save));
    ASSERT_TRUE(Write("after", *copy));
    EXPECT_EQ(Bytes("after"), Bytes("before"));
    Install(Campaign());
}

// Every byte of a save's campaign block changed in turn: the block loads, or it is refused with
// the campaign left exactly as it was, never ending the program (the characters' digests among
// the refusals).
TEST_F(CampaignPersistenceTest, ASaveWithAnyByteOfItsBlockChangedLoadsOrLeavesTheCampaignAsItWas) {
    Play();
    WorkingFolderSaves saves;
    VLSaveGame* save = nullptr;
    ASSERT_NO_FATAL_FAILURE(SaveAtTheStart(Campaign(), saves, save));
    const std::vector<uint8_t> good = Bytes(save->GetFileName());
    std::unique_ptr<VLCampaign> copy = Fresh();
    ASSERT_TRUE(Write("before", *copy));
    const std::vector<uint8_t> before = Bytes("before");
    size_t refused = 0;
    size_t digests = 0;
    for (size_t at = 16; at < good.size(); ++at) {
        std::vector<uint8_t> bad = good;
        bad[at] ^= 0x5A;
        WriteBytes(save->GetFileName(), bad);
        zrtest::ReportLog reports;
        Install(*copy);
        if (copy->LoadFromSaveGame(save)) {
            // Loaded: the next row starts from the campaign as it was.
            copy = Fresh();
            continue;
        }
        ++refused;
        for (const zrtest::Report& report : reports.mvecReports)
            if (report.mbFatal && report.mstrMessage.find("Digital signature") == 0) ++digests;
        ASSERT_TRUE(Write("after", *copy));
        ASSERT_EQ(Bytes("after"), before) << "byte " << at;
    }
    EXPECT_GT(refused, 0u);
    EXPECT_GT(digests, 0u);
}

// The backup is replaced whole; one the disk refuses would leave an earlier start's backup to stand
// for this one's, so it is removed: a save then holds the campaign as it is.
TEST_F(CampaignPersistenceTest, ABackupTheDiskRefusesLeavesNoEarlierBackupBehind) {
    Play();
    zrtest::WriteText("Campaign.bck", "an earlier start's backup");
    zrtest::ReportLog reports;
    KXFileReplacement::SetFault({KXFileReplacement::FaultKind::kWrite, 7, ""});
    EXPECT_FALSE(Campaign().CreateBackup());
    KXFileReplacement::ResetStatics();
    EXPECT_FALSE(std::filesystem::exists("Campaign.bck"));
    EXPECT_TRUE(zrtest::UnfinishedFiles(".").empty());
    ASSERT_FALSE(reports.Messages().empty());
    EXPECT_EQ(reports.Messages().back(), "Unable to create the campaign backup file !");
    ASSERT_TRUE(Campaign().CreateBackup());
    EXPECT_GT(Bytes("Campaign.bck").size(), 20u);
}

TEST_F(CampaignPersistenceTest, AMissingBackupCopiesNothing) {
    zrtest::ReportLog reports;
    {
        KXFile save("save", KXFile::ModeCreate);
        EXPECT_FALSE(Campaign().CopyBackupTo(save));
    }
    EXPECT_TRUE(Bytes("save").empty());
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"Unable to open the campaign backup file !"}));
}

TEST_F(CampaignPersistenceTest, TheReportPrintsThePhaseNoneAsMinusOne) {
    Campaign().LogReport();
    const std::string text = zrtest::ReadDebugLog();
    EXPECT_NE(text.find(" - ARES : -1\n"), std::string::npos);
    EXPECT_NE(text.find(" - Gang size : 1\n"), std::string::npos);
    EXPECT_NE(text.find("| Orrin's gang |\n"), std::string::npos);
}

}  // namespace
}  // namespace campaigntest
