// The seed corpus of the AI streams' fuzz target (fuzz/AIStreams.cpp): the mission loading
// corpus's soldiers mission (or its civilians mission), then a choice of NPC, the AI's level-wide stream and that NPC's part,
// as the AI's serializers write them in the world the fuzz frame loads from the files. Run with
// ZR_WRITE_CORPUS=1 to write them again.
#include <gtest/gtest.h>

#include "fuzz/AIStreams.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "tests/support/SeedCorpus.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

namespace soldiertest {
namespace {

uint32_t FixedClock() { return 123456; }

// The NPC's part and the level's stream after the choice byte, as written.
std::vector<char> Streams(VLAIStatics& ai, VLElementActorNPC& npc, uint8_t choice) {
    {
        KXFile file("streams.bin", KXFile::ModeWrite);
        EXPECT_EQ(file.Serialize(static_cast<const void*>(&choice), 1), KXFile::NoError);
        EXPECT_TRUE(ai.SerializeAllAI(file));
        EXPECT_TRUE(npc.Serialize(file));
    }
    return zrtest::ReadFileBytes("streams.bin");
}

TEST(AIStreamsCorpus, SeedsAreWhatTheSerializersWrite) {
    zrtest::SeedCorpus corpus("AIStreams");
    KXClock::SetSource(&FixedClock);
    KXRandom::Seed(KXRandom::kDefaultSeed);
    const std::vector<char> files = zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/soldiers"));
    {
        KXFile seed("files.bin", KXFile::ModeWrite);
        seed.Serialize(static_cast<const void*>(files.data()), static_cast<int32_t>(files.size()));
    }
    KXFile seed("files.bin", KXFile::ModeRead);
    std::vector<std::vector<char>> streams;
    {
        VLAIStatics ai;
        fuzzinput::LoadMissionWorld(seed, [&](VLEngine& engine, KXFile&) {
            ai.InitAI();
            ASSERT_EQ(engine.marrayNPCs.GetSize(), 4);
            auto npc = [&engine](int32_t i) {
                return static_cast<VLArtificialIntelligence*>(engine.marrayNPCs[i])->mpBrainOwner;
            };
            // The gate guard as he starts; the captain with a queued call, a watched soldier, a
            // report and a missing soldier.
            streams.push_back(Streams(ai, *npc(0), 0));
            VLElementActorNPC& captain = *npc(3);
            VLStimulus call = MakeStimulus(CALL_REPORT, npc(2));
            call.mpSender = npc(1);
            captain.mlistStimuli.InsertLast(call);
            captain.AddDetectable(npc(2), DETECTABLE_SOLDIER);
            captain.mReconnaissanceReport.mlistReportedHumans.InsertLast(npc(1));
            captain.mReconnaissanceReport.mpMissingSoldier = npc(0);
            captain.mlistCalledSoldiers.InsertLast(npc(2));
            streams.push_back(Streams(ai, captain, 3));
        });
    }
    // A paid beggar of the civilians' mission who keeps an element and stays.
    const std::vector<char> civilianFiles =
        zrtest::ReadFileBytes(zrtest::SourceTreePath("fuzz/corpus/MissionLoading/civilians"));
    {
        KXFile civilians("civilians.bin", KXFile::ModeWrite);
        civilians.Serialize(static_cast<const void*>(civilianFiles.data()), static_cast<int32_t>(civilianFiles.size()));
    }
    {
        KXFile civilians("civilians.bin", KXFile::ModeRead);
        VLAIStatics ai;
        fuzzinput::LoadMissionWorld(civilians, [&](VLEngine& engine, KXFile&) {
            ai.InitAI();
            ASSERT_EQ(engine.marrayNPCs.GetSize(), 5);
            auto* beggar = dynamic_cast<VLElementActorCivilian*>(engine.marrayNPCs[2]->GetElement());
            ASSERT_NE(beggar, nullptr);
            ASSERT_TRUE(beggar->IsBeggar());
            beggar->RevealScrolls();
            beggar->DontGoAway(true);
            beggar->mpSavedElement = engine.marrayNPCs[0]->GetElement();
            beggar->muwHelpCries = 2;
            streams.push_back(Streams(ai, *beggar, 2));
        });
    }
    KXClock::Reset();
    ASSERT_EQ(streams.size(), 3u);
    const char* const names[] = {"gate-guard", "captain", "beggar"};
    for (size_t i = 0; i < streams.size(); ++i) {
        std::vector<char> bytes = i < 2 ? files : civilianFiles;
        bytes.insert(bytes.end(), streams[i].begin(), streams[i].end());
        corpus.CheckBytes(names[i], bytes);
        // The fuzz target's reading takes the whole seed.
        KXFile input(names[i], KXFile::ModeRead);
        VLAIStatics ai;
        bool read = false;
        fuzzinput::LoadMissionWorld(input, [&](VLEngine& engine, KXFile& stream) {
            VLElementActorNPC* npc = fuzzinput::ChooseNPC(ai, engine, stream);
            read = npc != nullptr && ai.SerializeAllAI(stream) && npc->Serialize(stream) &&
                   stream.GetPosition() == stream.GetSize();
        });
        EXPECT_TRUE(read) << names[i];
    }
    corpus.ExpectNothingElse();
}

}  // namespace
}  // namespace soldiertest
