// Patches: the record, the switch between off and on with and without the element's switching
// animation, one-way patches, the reset, the trigger area's occupants, the save part and the
// patch pointer form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/PatchElementDouble.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tools/levelmap/PatchRecordWriter.h"

namespace {

using levelmaptest::Human;
using levelmaptest::PC;
using levelrecords::Patch;
using levelrecords::Sector;
using zrtest::PatchElementDouble;


// Fixture for patches that share one small set of grid objects. SetUp builds masks, obstacles and
// gates at known indices, Read sends a record through a file into a new patch, and State and
// Objects turn the outcome into short strings that a test can compare in one go. Since the patches
// of a test name the same doors and masks, one patch's switch is visible through another's.
class VLPatchTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        PatchElementDouble::Install();
        // Two layers, to which the grid adds a further plane: the range reports below speak of a
        // level of 3 planes.
        MakeGrid(8, 8, 2);
        AddArea(0, {{0, 0}, {500, 0}, {500, 500}, {0, 500}});
        // Masks 0 and 1 go to layer 0 and mask 2 to layer 1, where it is the first. Records name a
        // mask by layer and place in that layer, so {1, 0} means mMasks[2] while {1, 1} lies
        // outside its list.
        for (int32_t i = 0; i < 3; ++i) {
            mMasks[i] = new VLMask();
            mpGrid->AddMask(mMasks[i], static_cast<uint16_t>(i == 2 ? 1 : 0), true);
        }
        for (VLSightObstacle*& obstacle : mObstacles) {
            obstacle = new VLSightObstacle();
            mpGrid->AddObstacle(obstacle, 0, true);
        }
        // The insertion order fixes the gate indices that records use: the two doors become gates
        // 0 and 1.
        for (VLDoor*& door : mDoors) mpGrid->GetGates().InsertLast(door = new VLDoor());
        // Gives door 0 different first and second rights, so that an exchange of the two shows in
        // this one flag, which State reads.
        mDoors[0]->mRights.mbLockedPC = true;
        // Gate 2 is a plain VLGate: an index inside the table that still names no door. It also
        // brings the table to three gates.
        mpGrid->GetGates().InsertLast(new VLGate());
    }
    void TearDown() override {
        // The elements go before the base fixture is torn down, and the factory is put back so
        // that later tests don't get the double.
        mvecElements.clear();
        VLPatchElementInterface::ResetFactory();
        LevelMapActorTest::TearDown();
    }

    // A record: off mask 0 and obstacle 0, on masks 1 and (layer 1) 0 and obstacle 1, every
    // sector but the second area, doors 0 and 1, on layer 0.
    static Patch Record() {
        // Starting from this record, a test changes just the fields it is about. Masks are {layer,
        // place in layer} pairs, while obstacles and doors are plain indices. The second area is
        // left without vertices.
        Patch patch;
        patch.usable = true;
        patch.elementWhenOff = true;
        patch.elementWhenOn = true;
        patch.backgroundRestoration = true;
        patch.position = {250, 260};
        patch.off.masks = {{0, 0}};
        patch.off.obstacles = {0};
        patch.off.highlight = levelmaptest::SquareRecord(100, 100, 50);
        patch.off.blocking = levelmaptest::SquareRecord(110, 110, 20);
        patch.on.masks = {{0, 1}, {1, 0}};
        patch.on.obstacles = {1};
        patch.on.highlight = levelmaptest::SquareRecord(200, 100, 50);
        patch.on.blocking = levelmaptest::SquareRecord(210, 110, 20);
        patch.trigger = levelmaptest::SquareRecord(50, 50, 200);
        patch.doors = {0, 1};
        patch.layer = 0;
        return patch;
    }

    // Reads the record into a new patch, registered on its layer; its element is the test's.
    VLPatch* Read(const Patch& record) {
        // Writing with the record writer and reading with the patch's own reader checks that both
        // agree on the layout. The reader's return value is kept in mulBytesRead for the size
        // check.
        auto file = levelmaptest::WriteAndOpen("patch.bin", [&](DataWriter& out) { levelrecords::PutPatch(out, record); });
        auto* patch = new VLPatch();
        mulBytesRead = patch->InitializeFromProtoStream(*file, mpGrid.get());
        // The fixture takes ownership of the element behind the patch's interface. The vector
        // grows with each Read, so the elements of several patches in one test live until
        // TearDown.
        mvecElements.emplace_back(patch->mpElement->GetElement());
        // The layer comes out of the record, so the patch can be registered only after it has been
        // initialized.
        mpGrid->AddPatch(patch, patch->musLayer, true);
        return patch;
    }
    // The cast is unchecked. It holds because SetUp installs the double's factory before a test
    // can read a patch.
    static PatchElementDouble& Element(const VLPatch& patch) { return *static_cast<PatchElementDouble*>(patch.mpElement); }
    static zrtest::ScriptedSprite& Sprite(const VLPatch& patch) { return zrtest::ScriptedSprite::Of(Element(patch)); }

    // The patch's state: on, switching, usable, the element shown and its animation and frame, and
    // whether door 0 has its second rights (it starts locked for playable characters).
    std::string State(const VLPatch& patch) const {
        // In the resulting strings 148 is the animation of the off state, 150 that of the on state
        // and 149 the switching one, followed by the frame. For example, "on switching usable
        // shown 149/3 doors-swapped" is a patch that is still on and has begun to switch off.
        const zrtest::ScriptedSprite& sprite = Sprite(patch);
        return std::string(patch.mbOn ? "on" : "off") + (patch.mbSwitching ? " switching" : "") +
               (patch.mbUsable ? " usable" : "") +
               (Element(patch).mbActive ? " shown " + std::to_string(sprite.GetCurrentAnimation()) + "/" +
                                              std::to_string(sprite.GetCurrentFrame())
                                        : " hidden") +
               (mDoors[0]->mRights.mbLockedPC ? "" : " doors-swapped");
    }
    // Whether the on state's objects are the active ones, as "masks obstacles sectors".
    std::string Objects(const VLPatch& patch) const {
        // "off" needs the off object active and the on object not, "on" the reverse; with both or
        // neither active the answer is "mixed". The on state has two masks, which must both be
        // active to count: with mask 0 inactive and just mask 1 active, the masks read "mixed".
        auto side = [](bool offActive, bool onActive) { return offActive && !onActive ? "off" : !offActive && onActive ? "on" : "mixed"; };
        return std::string(side(mMasks[0]->mbActive, mMasks[1]->mbActive && mMasks[2]->mbActive)) + " " +
               side(mObstacles[0]->mbActive, mObstacles[1]->mbActive) + " " +
               side(patch.mlistSectorsOff[0]->mbActive, patch.mlistSectorsOn[0]->mbActive);
    }

    VLMask* mMasks[3] = {};
    VLSightObstacle* mObstacles[2] = {};
    VLDoor* mDoors[2] = {};
    // Owns the elements made for the patches that Read returns.
    std::vector<std::unique_ptr<VLElement>> mvecElements;
    // Bytes taken by the latest Read; a further Read overwrites it.
    uint32_t mulBytesRead = 0;
};

TEST_F(VLPatchTest, TheRecordGivesThePatchItsTwoStatesAndItsDoors) {
    const uint16_t firstId = gswTotalNumberOfSectors;
    VLPatch* patch = Read(Record());
    // A list takes a 2-byte count and then its entries, so the off side's single mask costs 2 + 4
    // and the on side's two masks 2 + 8. That makes 50 bytes for off, 54 for on and 156 for the
    // whole record.
    EXPECT_EQ(mulBytesRead, 1u + 4 + 3 + 4 + 4 + 2 + (2 + 4 + 2 + 2 + 20 + 20) + (2 + 8 + 2 + 2 + 20 + 20) + 20 + 4 + 2 +
                                2 + 4 + 2);
    // Highlight and blocking sector for both states make four, the trigger area is the fifth and
    // the second area the sixth. The last one uses up a sector id although the patch keeps no
    // pointer to it, so the ids of later sectors depend on it.
    EXPECT_EQ(gswTotalNumberOfSectors, firstId + 6) << "six sectors made, the empty one too";
    EXPECT_EQ(Element(*patch).mpPatch, patch);
    EXPECT_EQ(Element(*patch).mCalls, (std::vector<std::string>{"InitializeBackgroundRestoration()"}));
    EXPECT_TRUE(patch->mbUsable);
    EXPECT_TRUE(patch->mbInitialUsable);
    EXPECT_FALSE(patch->mbOneWay);
    EXPECT_FALSE(patch->mbPathSwitch);
    EXPECT_EQ(patch->mpointPosition, KXGeoPoint2D(250, 260));
    EXPECT_EQ(State(*patch), "off usable shown 148/0");
    EXPECT_EQ(Objects(*patch), "off off off");
    EXPECT_EQ(patch->mlistMasksOn.GetSize(), 2);
    EXPECT_EQ(patch->mlistMasksOn[1], mMasks[2]) << "mask 0 of layer 1";

    ASSERT_EQ(patch->mlistSectorsOff.GetSize(), 2);
    ASSERT_EQ(patch->mlistSectorsOn.GetSize(), 2);
    // In both lists the highlight sector comes first and the blocking sector second, and they
    // differ in kind: 0x44 against 0x42. The trigger area has a kind of its own and stands outside
    // the lists.
    const std::vector<std::pair<VLSector*, uint32_t>> kinds = {
        {patch->mlistSectorsOff[0], 0x44}, {patch->mlistSectorsOff[1], 0x42}, {patch->mlistSectorsOn[0], 0x44},
        {patch->mlistSectorsOn[1], 0x42},  {patch->mpTriggerArea, 0x184}};
    for (const auto& [sector, kind] : kinds) {
        EXPECT_EQ(sector->meType, kind);
        EXPECT_EQ(static_cast<VLSectorPatch*>(sector)->mpOwner, patch);
        EXPECT_EQ(sector->musLayer, 0);
        EXPECT_EQ(mpGrid->GetSectorById(sector->GetId()), sector) << "registered";
    }
    EXPECT_EQ(patch->mpOffHighlight, patch->mlistSectorsOff[0]);
    EXPECT_EQ(patch->mpOnHighlight, patch->mlistSectorsOn[0]);
    EXPECT_EQ(patch->mpSecondArea, nullptr) << "a record without vertices";
    EXPECT_EQ(patch->marrayDoors.GetSize(), 2);
    // Doors whose rights the patch swaps are held in marrayDoors alone; their own patch pointer
    // stays null, unlike that of doors which trigger a patch.
    EXPECT_EQ(mDoors[0]->mpPatch, nullptr);
    EXPECT_EQ(mpGrid->GetPatches().GetSize(), 1);

    // The trigger area's edges are patch lines of the patch.
    mpGrid->Finalize();
    KXListUnique<VLLine*> lines;
    // The trigger area is a square, hence four lines. The box covers the whole motion area, so
    // other patch lines on layer 0 would spoil the count.
    mpGrid->GetLines(lines, 0, KXGeoBoundingBox2D(0.0f, 0.0f, 500.0f, 500.0f), VLlineTypePatch);
    ASSERT_EQ(lines.GetSize(), 4);
    EXPECT_EQ(static_cast<VLLinePatch*>(lines[0])->mpPatch, patch);
    EXPECT_EQ(lines[0]->meType, 0x48u);
}

// The flag doorsTrigger decides where the record's doors go: into the doors' mpPatch when set,
// into the patch's marrayDoors when not. Door 1 is named by both patches here, so the lookup has
// two candidates and must prefer the door's own pointer. Door 0 has no such pointer and is found
// through the array.
TEST_F(VLPatchTest, DoorsTriggeringThePatchBelongToIt) {
    Patch record = Record();
    record.doorsTrigger = true;
    record.doors = {1};
    VLPatch* trigger = Read(record);
    VLPatch* swapping = Read(Record());
    EXPECT_EQ(trigger->marrayDoors.GetSize(), 0);
    EXPECT_EQ(mDoors[1]->mpPatch, trigger);
    EXPECT_EQ(mpGrid->GetPatch(mDoors[1]), trigger) << "the door's own patch first";
    EXPECT_EQ(mpGrid->GetPatch(mDoors[0]), swapping) << "then the patch whose doors it swaps";
    VLDoor stranger;
    EXPECT_EQ(mpGrid->GetPatch(&stranger), nullptr);
}

// Indices are checked against the list they point into, with the size as exclusive limit: layer 0
// holds masks 0 and 1, so 2 is refused, and layer 1 holds one mask, so 1 is refused there. A layer
// is measured against the planes and not the two layers. The last case is in range but fails on
// the gate's class.
TEST_F(VLPatchTest, ANameOutsideItsListIsFatal) {
    struct Case {
        void (*change)(Patch&);
        std::string message;
    };
    const Case cases[] = {
        {[](Patch& p) { p.off.masks = {{0, 2}}; }, "A patch record names mask 2 of 2"},
        {[](Patch& p) { p.on.masks = {{1, 1}}; }, "A patch record names mask 1 of 1"},
        {[](Patch& p) { p.on.masks = {{3, 0}}; }, "A patch record names layer 3 of a level of 3 planes"},
        {[](Patch& p) { p.off.obstacles = {2}; }, "A patch record names obstacle 2 of 2"},
        {[](Patch& p) { p.doors = {4}; }, "A patch record names gate 4 of 3"},
        {[](Patch& p) { p.doors = {2}; }, "A patch record names gate 2, which is no door"},
    };
    for (const Case& c : cases) {
        // A fresh record for each case keeps one bad name from hiding the next.
        Patch record = Record();
        c.change(record);
        EXPECT_FATAL_REPORT(Read(record), c.message);
    }
}

TEST_F(VLPatchTest, WithoutSwitchAnimationAPatchSwitchesInTheSameCall) {
    VLPatch* patch = Read(Record());
    // Drops the call made while reading, so that the list below holds just what the switch does.
    Element(*patch).mCalls.clear();
    patch->Apply();
    EXPECT_EQ(State(*patch), "on usable shown 150/0 doors-swapped");
    EXPECT_EQ(Objects(*patch), "on on on");
    EXPECT_EQ(Element(*patch).mCalls, (std::vector<std::string>{"BlitToMap()"})) << "the background drawn";
    EXPECT_EQ(Sprite(*patch).mCalls, (std::vector<std::string>{"DropFrameForCurrentRow"}));

    patch->Apply();
    EXPECT_EQ(State(*patch), "off usable shown 148/0");
    EXPECT_EQ(Objects(*patch), "off off off");
    EXPECT_EQ(Element(*patch).mCalls.back(), "RestoreBackground()");
    // The engine's log spans both switches, and it holds a single redraw request.
    EXPECT_EQ(mEngine.mCalls, (std::vector<std::string>{"RequestFullRedraw()"}));
}

TEST_F(VLPatchTest, TheSwitchingAnimationRunsBeforeTheSwitchTakesEffect) {
    Patch record = Record();
    record.switchAnimation = true;
    // With no element in the on state the patch must hide it at the end of the switch-on, and show
    // it again for the switch-off animation.
    record.elementWhenOn = false;
    VLPatch* patch = Read(record);
    // The element plays its switching animation forwards, and at its end the switch takes effect.
    patch->Apply();
    EXPECT_EQ(State(*patch), "off switching usable shown 149/0");
    EXPECT_EQ(Objects(*patch), "off off off");
    // The test plays the part of the element at the end of its animation: the switching flag is
    // cleared first, then ApplyFinal carries out the switch. Until then the masks, obstacles,
    // sectors and door rights keep their old state.
    patch->mbSwitching = false;
    patch->ApplyFinal(false);
    EXPECT_EQ(State(*patch), "on usable hidden doors-swapped");
    EXPECT_EQ(Objects(*patch), "on on on");
    // Switching off starts from the last frame, backwards.
    patch->Apply();
    EXPECT_EQ(State(*patch), "on switching usable shown 149/3 doors-swapped");
    patch->mbSwitching = false;
    patch->ApplyFinal(false);
    EXPECT_EQ(State(*patch), "off usable shown 148/0");
}

// A second Apply doesn't cancel the running switch. The first call starts the switch-on at frame
// 0; the second completes it, which swaps the doors and activates the on objects, and starts the
// switch-off at frame 3; the third completes that and starts a new switch-on at frame 0.
TEST_F(VLPatchTest, ApplyDuringASwitchCompletesItThenStartsTheOpposite) {
    Patch record = Record();
    record.switchAnimation = true;
    VLPatch* patch = Read(record);
    patch->Apply();
    patch->Apply();
    EXPECT_EQ(State(*patch), "on switching usable shown 149/3 doors-swapped");
    EXPECT_EQ(Objects(*patch), "on on on");
    patch->Apply();
    EXPECT_EQ(State(*patch), "off switching usable shown 149/0") << "the switch-off completed, a switch-on started";
    EXPECT_EQ(Objects(*patch), "off off off");
}

TEST_F(VLPatchTest, AOneWayPatchStaysOnAndCannotBeTriggeredAgain) {
    for (const bool animated : {false, true}) {
        Patch record = Record();
        record.reversible = false;
        record.switchAnimation = animated;
        VLPatch* patch = Read(record);
        // Both passes use door 0, and the first leaves its rights swapped for good. Setting the
        // two sets by hand gives the second patch the same start.
        mDoors[0]->mRights.mbLockedPC = true;
        mDoors[0]->mAlternateRights.mbLockedPC = false;
        patch->Apply();
        if (animated) {
            patch->mbSwitching = false;
            patch->ApplyFinal(false);
        }
        // Having switched, the patch is no longer usable, which is why "usable" is missing here,
        // with and without the animation.
        EXPECT_EQ(State(*patch), "on shown 150/0 doors-swapped");
        patch->Apply();
        EXPECT_EQ(State(*patch), "on shown 150/0 doors-swapped") << "no switch off";
        EXPECT_EQ(Objects(*patch), "on on on");
    }
}

TEST_F(VLPatchTest, APathSwitchSwitchesItsAreaAndHurtsOnlyWhenActorsAreNotKept) {
    Patch record = Record();
    // The field packs a flag and a number: 2 * 5 + 1 = 11 reads back as a path switch with state
    // 5.
    record.pathSwitch = 2 * 5 + 1;
    record.pathSector = 0;
    record.pathLayer = 0;
    VLPatch* patch = Read(record);
    EXPECT_TRUE(patch->mbPathSwitch);
    EXPECT_EQ(patch->mulPathState, 5u);
    patch->Apply();
    patch->ForceReset();
    // The two state changes differ in their last argument alone: true for the switch by Apply,
    // false for the one by ForceReset.
    EXPECT_EQ(mEngine.mCalls, (std::vector<std::string>{"PerformPathFinderStateChange(0, 5, 0, true)",
                                                        "RequestFullRedraw()",
                                                        "PerformPathFinderStateChange(0, 5, 0, false)"}));
}

TEST_F(VLPatchTest, AResetPutsThePatchOffWithTheDoorsRightsOfOff) {
    struct Case {
        const char* name;
        // One Apply starts the switch-on. Two complete it and start the switch-off, which leaves
        // the patch on with its doors swapped while the animation runs.
        int32_t applies;  // with the switching animation
        bool finishFirst;
    };
    const Case cases[] = {
        {"on", 1, true},
        {"switching off", 2, false},
        {"switching on", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Patch record = Record();
        record.switchAnimation = true;
        VLPatch* patch = Read(record);
        // The cases share door 0, so its rights are set again to make the start independent of the
        // case before.
        mDoors[0]->mRights.mbLockedPC = true;
        mDoors[0]->mAlternateRights.mbLockedPC = false;
        for (int32_t i = 0; i < c.applies; ++i) patch->Apply();
        if (c.finishFirst) {
            patch->mbSwitching = false;
            patch->ApplyFinal(false);
        }
        // The record made the patch usable, and the reset must bring that back as well.
        patch->mbUsable = false;
        patch->ForceReset();
        EXPECT_EQ(State(*patch), "off usable shown 148/0");
        EXPECT_EQ(Objects(*patch), "off off off");
        // In the case "switching on" the rights were not swapped yet, so a reset that swapped them
        // regardless would leave the door unlocked here.
        EXPECT_TRUE(mDoors[0]->mRights.mbLockedPC);
    }
}

TEST_F(VLPatchTest, APlayableCharacterCarryingABodyCountsAsTwoOccupants) {
    VLPatch* patch = Read(Record());
    PC hero;
    Human body(4);
    hero.mpCarriedBody = &body;
    zrtest::ReportLog reports;
    // Entering adds the hero and the carried body. The second Enter finds both in the list already
    // and reports twice, once for each, without adding them.
    patch->Enter(&hero);
    EXPECT_EQ(patch->mlistOccupants.GetSize(), 2);
    patch->Enter(&hero);
    EXPECT_EQ(patch->mlistOccupants.GetSize(), 2);
    // With the body put down, the hero's Leave takes out the hero alone. The body then leaves by
    // itself, and its second Leave draws the third report.
    hero.mpCarriedBody = nullptr;
    patch->Leave(&hero);
    EXPECT_EQ(patch->mlistOccupants.GetSize(), 1) << "the body stays until it leaves";
    patch->Leave(&body);
    patch->Leave(&body);
    EXPECT_EQ(patch->mlistOccupants.GetSize(), 0);
    EXPECT_EQ(reports.Messages(), (std::vector<std::string>{"VERBOTEN : Actor entering a patch sector twice !",
                                                            "VERBOTEN : Actor entering a patch sector twice !",
                                                            "VERBOTEN : Actor leaving a patch sector he hadn't entered !"}));
}

TEST_F(VLPatchTest, TheSavePartReplaysTheSavedStateFromOff) {
    Patch record = Record();
    record.switchAnimation = true;
    VLPatch* patch = Read(record);
    PC hero;
    // The hero is known to the engine before the save, and the load must bring back one occupant
    // after the list has been emptied.
    mEngine.marrayElements.InsertLast(&hero);
    patch->Enter(&hero);
    patch->Apply();
    patch->mbSwitching = false;
    patch->ApplyFinal(false);
    patch->Apply();  // switching off
    patch->mbLocked = true;
    patch->mbHighlighted = true;
    patch->mbUsable = false;
    // Version 18 has no byte for the lock: the part is 61 bytes long in the current version and 60
    // in version 18, where the lock is not restored.
    for (const uint32_t version : {KXFile::CurrentStreamVersion, 18u}) {
        SCOPED_TRACE(version);
        {
            // The inner block closes the file before its bytes are read back.
            KXFile file("patch-save.bin", KXFile::ModeWrite);
            file.SetStreamVersion(version);
            ASSERT_TRUE(patch->Serialize(file));
        }
        const size_t size = zrtest::ReadFileBytes("patch-save.bin").size();
        EXPECT_EQ(size, 16u + 1 + 16 + (version > 18 ? 1 : 0) + 2 + 4 + 3 + (16 + 1) + 1);
        const std::vector<char> bytes = zrtest::ReadFileBytes("patch-save.bin");
        EXPECT_EQ(std::vector<char>(bytes.begin() + 17, bytes.begin() + 33), std::vector<char>(16, 0));

        // Undoes what was saved, so that the values checked below must come from the file. The
        // reset also makes the patch usable again, which the load has to revoke.
        patch->ForceReset();
        patch->mlistOccupants.Destroy();
        patch->mbLocked = false;
        patch->mbHighlighted = false;
        KXFile file("patch-save.bin", KXFile::ModeRead);
        file.SetStreamVersion(version);
        ASSERT_TRUE(patch->Serialize(file));
        EXPECT_EQ(State(*patch), "on switching shown 149/3 doors-swapped") << "on again, its switch-off restarted";
        EXPECT_EQ(Objects(*patch), "on on on");
        EXPECT_EQ(patch->mlistOccupants.GetSize(), 1);
        EXPECT_EQ(patch->mbLocked, version > 18);
        EXPECT_TRUE(patch->mbHighlighted);
        EXPECT_FALSE(patch->mbUsable) << "the saved usable flag";
        // Locks the patch again whatever the load left, so that the next pass also saves a locked
        // patch.
        patch->mbLocked = true;
    }
}

TEST_F(VLPatchTest, APatchIsSavedAsItsPlaceInThePatchTable) {
    VLPatch* first = Read(Record());
    VLPatch* second = Read(Record());
    // Not in the grid's table, so it has no place to be saved as; it reads back as null.
    VLPatch stranger;
    {
        KXFile file("patch-pointers.bin", KXFile::ModeWrite);
        for (VLPatch* patch : {second, static_cast<VLPatch*>(nullptr), first, &stranger})
            ASSERT_TRUE(mpGrid->SerializePatchPointer(file, patch));
        // Places are signed 2-byte numbers. With two patches in the table 0 and 1 are valid, so 2
        // is just past the end, and -2 is negative without being the form of a null pointer.
        for (int16_t place : {int16_t(2), int16_t(-2)}) file.Serialize(&place, 2);
    }
    KXFile file("patch-pointers.bin", KXFile::ModeRead);
    for (VLPatch* expected : {second, static_cast<VLPatch*>(nullptr), first, static_cast<VLPatch*>(nullptr)}) {
        // Starts from a non-null pointer, so that a null result must have been written by the
        // load.
        VLPatch* patch = &stranger;
        ASSERT_TRUE(mpGrid->SerializePatchPointer(file, patch));
        EXPECT_EQ(patch, expected);
    }
    zrtest::ReportLog reports;
    VLPatch* patch = first;
    EXPECT_FALSE(mpGrid->SerializePatchPointer(file, patch));
    EXPECT_FALSE(mpGrid->SerializePatchPointer(file, patch));
    EXPECT_EQ(patch, first) << "left as it was";
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"Serializing unknown patch (2).", "Serializing unknown patch (-2)."}));
}

}  // namespace
