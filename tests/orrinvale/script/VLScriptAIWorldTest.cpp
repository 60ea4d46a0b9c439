// An assembled mission script drives a soldier of the AI's world: it locks his brain (stimuli
// queued), makes him script-driven (state 7), gives him the level's route then a post, forces a
// decision, sets custom values and emoticon 3 for 50 frames, and later unlocks him. What reached
// him meanwhile waits in the queue and arrives after the unlock; the world saved while he is
// locked loads and saves again the same bytes.
#include <algorithm>
#include <functional>
#include <vector>

#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/script/VLScriptSide.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/orrinvale/soldiers/SoldierFixture.h"
#include "tests/support/SeedCorpus.h"

namespace scripttest {
namespace {

using Bytes = std::vector<char>;

constexpr char kDrive[] = R"(
class Drive
function Begin soldier way post
temp a b c
BeginFunction
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 1
    NativeParam b
    NativeCall LockAI
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 7
    NativeParam b
    NativeCall SetAIState
    GetParam a, soldier
    NativeParam a
    GetParam b, way
    NativeParam b
    NativeCall AssignPath
    GetParam a, soldier
    NativeParam a
    GetParam b, post
    NativeParam b
    Affect0ConstantInteger c, 4
    NativeParam c
    NativeCall AssignPost
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 101
    NativeParam b
    NativeCall ForceBattleDecision
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 3
    NativeParam b
    Affect0ConstantInteger c, 77
    NativeParam c
    NativeCall SetCustomNPCValue
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 9
    NativeParam b
    Affect0ConstantInteger c, 5
    NativeParam c
    NativeCall SetCustomNPCValue
    GetParam a, soldier
    NativeParam a
    Affect0ConstantInteger b, 3
    NativeParam b
    Affect0ConstantInteger c, 50
    NativeParam c
    NativeCall SetNPCEmoticon
    Return
function End soldier
temp a
BeginFunction
    GetParam a, soldier
    NativeParam a
    NativeCall UnlockAI
    Return
)";

class ScriptDrivenSoldierTest : public soldiertest::SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        VLScriptSide::Install();
        mReports = std::make_unique<zrtest::ReportLog>();
    }
    void TearDown() override {
        mpDriver.reset();
        mReports.reset();
        SoldierWorld::TearDown();
        ForgetScripts();
    }

    // The soldier on the field, the script loaded and bound.
    VLElementActorSoldier* Populate() {
        VLElementActorSoldier* soldier = AddSoldier(400, 400);
        // The soldier came with the mission: a load finds him, it does not make him.
        Engine().mulCreationMark = soldier->mulCreationId + 1;
        Start();
        mpDriver.reset();
        KXSimpleVirtualMachine::Destroy();
        LoadScript(kDrive);
        mpDriver = std::make_unique<VMCoreCustom>();
        EXPECT_TRUE(mpDriver->Bind("Drive"));
        return soldier;
    }
    uint32_t Call(const char* function, const std::vector<uint32_t>& words) {
        return zrtest::ScriptTest::CallWith(*mpDriver, function, words);
    }
    Bytes SaveWorld() {
        {
            KXFile file("world.bin", KXFile::ModeWrite);
            file.SetStreamVersion(KXFile::CurrentStreamVersion);
            EXPECT_TRUE(Engine().Serialize(file));
        }
        return zrtest::ReadFileBytes("world.bin");
    }
    bool LoadWorld(const Bytes& bytes) {
        zrtest::WriteFileBytes("load.bin", bytes);
        KXFile file("load.bin", KXFile::ModeRead);
        file.SetStreamVersion(KXFile::CurrentStreamVersion);
        return Engine().Serialize(file);
    }

    std::unique_ptr<zrtest::ReportLog> mReports;
    std::unique_ptr<VMCoreCustom> mpDriver;
};

TEST_F(ScriptDrivenSoldierTest, StimuliQueuedWhileTheScriptDrivesArriveAfterTheUnlock) {
    VLElementActorSoldier* soldier = Populate();
    const VMHandle handle = VLScript::GetScriptHandle<VLElement>(soldier);
    ASSERT_TRUE(VLScript::ActorExists(handle));
    ASSERT_GT(VLHikingGuide::mpInstance->GetPathCount(), 0);
    const VMHandle way = VLScript::GetScriptHandle(VLHikingGuide::mpInstance->GetPath(0));
    auto* post = new VLPointScript();
    post->x = 420.0f;
    post->y = 430.0f;
    post->mpSector = soldier->mpSprite->mpSector;
    post->musLayer = soldier->mpSprite->musLayer;
    const VMHandle postHandle = VLScript::StoreScriptLocation(post);

    Call("Begin", {handle, way, postHandle});
    EXPECT_TRUE(mReports->Messages().empty());
    EXPECT_TRUE(soldier->IsScriptLockedAI());
    EXPECT_EQ(soldier->mState, AISTATE_DEFAULT);
    EXPECT_EQ(soldier->mSubstate, 14u);
    EXPECT_EQ(soldier->mPost.mfX, 420.0f);
    EXPECT_FALSE(soldier->mbOnRoute) << "the post came after the route";
    EXPECT_EQ(soldier->mulBattleWord, 4u);
    EXPECT_FALSE(soldier->mbForcedDecisionFlag);
    EXPECT_EQ(soldier->malReservedCounters[3], 77);
    EXPECT_EQ(soldier->malReservedCounters[9], 5);
    EXPECT_EQ(soldier->mEmoticon, 4u);

    // Meanwhile a stimulus waits.
    VLStimulus goOn = MakeStimulus(EVENT_AFTER_SCRIPT_GO_ON);
    soldier->Think(goOn);
    Tick(5);
    EXPECT_EQ(soldier->mlistStimuli.GetSize(), 1);

    // Saved while locked: loaded into the world made again, it saves the same bytes.
    const Bytes saved = SaveWorld();
    Load(Options());
    soldier = Populate();
    ASSERT_TRUE(LoadWorld(saved)) << ::testing::PrintToString(mReports->Messages());
    EXPECT_TRUE(soldier->IsScriptLockedAI());
    EXPECT_EQ(soldier->malReservedCounters[3], 77);
    EXPECT_EQ(soldier->mlistStimuli.GetSize(), 1);
    const Bytes again = SaveWorld();
    EXPECT_TRUE(saved == again) << "the bytes differ, " << saved.size() << " and " << again.size();

    // The unlock: the queued stimulus arrives at the soldier's next frame, where the soldier
    // brain takes it as an unexpected event.
    mReports->mvecReports.clear();
    Call("End", {VLScript::GetScriptHandle<VLElement>(soldier)});
    EXPECT_FALSE(soldier->IsScriptLockedAI());
    Tick(1);
    EXPECT_EQ(soldier->mlistStimuli.GetSize(), 0);
    EXPECT_TRUE(mReports->Messages().empty()) << ::testing::PrintToString(mReports->Messages());
}

}  // namespace
}  // namespace scripttest
