// The natives of the level's objects, called as a script calls them on a world: doors and
// buildings, patches, sound sources, script zones, targets, scrolls, bonus items and relics, and
// what each answers for a handle of the wrong kind.
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorDoor.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "tests/orrinvale/elements/ObjectFixture.h"
#include "tests/orrinvale/script/NativesFixture.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// A door goes to the script as its VLGate base and a zone as its VLObjectScript base. Each helper
// fixes that cast in one place, so the tests cannot hand over a pointer to the wrong base.
VMHandle DoorHandle(VLDoor& door) { return VLScript::GetScriptHandle(static_cast<VLGate*>(&door)); }
VMHandle ZoneHandle(VLSectorScript& zone) { return VLScript::GetScriptHandle(static_cast<VLObjectScript*>(&zone)); }

TEST_F(NativesTest, DoorLocksAndUsability) {
    VLDoor door;
    const VMHandle handle = DoorHandle(door);
    // One row for each right: its two natives, the field they share, and whether clearing it also
    // enables the door. The pointer to member lets a single loop check all four fields.
    struct Lock {
        const char* setter;
        const char* getter;
        bool VLdoorRights::*flag;
        bool clearingEnables;
    };
    for (const Lock& lock : {Lock{"SetDoorLockedPC", "IsDoorLockedPC", &VLdoorRights::mbLockedPC, true},
                             Lock{"SetDoorLockedNPCVillain", "IsDoorLockedNPCVillain", &VLdoorRights::mbLockedVillains, true},
                             Lock{"SetDoorLockedNPCCivilian", "IsDoorLockedNPCCivilian", &VLdoorRights::mbLockedCivilians, true},
                             Lock{"SetDoorUnlockable", "IsDoorUnlockable", &VLdoorRights::mbUnlockable, false}}) {
        SCOPED_TRACE(lock.setter);
        // Set on an unusable door: usability stays.
        door.mbEnabled = false;
        Native(lock.setter, {handle, 1});
        // The field is read directly before the getter is asked, so a setter and a getter that
        // agreed on the wrong field would still fail.
        EXPECT_TRUE(door.mRights.*lock.flag);
        EXPECT_FALSE(door.mbEnabled);
        EXPECT_EQ(Native(lock.getter, {handle}), 1u);
        // Cleared: a lock cleared makes the door usable; the lockpick right does not.
        Native(lock.setter, {handle, 0});
        EXPECT_FALSE(door.mRights.*lock.flag);
        // The door was disabled at the start of this pass, so a true here comes from the clearing
        // itself and not from the lock tried before.
        EXPECT_EQ(door.mbEnabled, lock.clearingEnables);
        EXPECT_EQ(Native(lock.getter, {handle}), 0u);
    }
    EXPECT_TRUE(Reports().empty());

    // The special authorisation marks the door; the mouse sector follows its native.
    VLSectorDoor sector(&door);
    // The native is given the door, so the door needs this link for its sector to be reached.
    door.mpDoorSector = &sector;
    // The two zeros after the handle do not keep the mark from being set.
    Native("SetDoorSpecialAutorisation", {handle, 0, 0});
    EXPECT_TRUE(door.mbSpecialAutorisation);
    // Here the state comes first and the door second, the reverse of the lock setters.
    Native("ActivateDoorMouseSector", {0, handle});
    EXPECT_FALSE(sector.mbActive);
    Native("ActivateDoorMouseSector", {1, handle});
    EXPECT_TRUE(sector.mbActive);
    EXPECT_TRUE(Reports().empty());
    // This native has a report of its own, unlike the common form that the lock natives use below.
    Native("ActivateDoorMouseSector", {1, 0});
    EXPECT_EQ(Reports(), std::vector<std::string>{"Door for activation not found !"});

    // A handle of another kind, or none, reports the native and its answer.
    auto* pc = Make<zrtest::TestPC>();
    EXPECT_EQ(Native("IsDoorLockedPC", {Handle(pc)}), 0u);
    Native("SetDoorLockedPC", {0, 1});
    // The common form names the native and the answer it falls back to: false for a getter,
    // nothing for a setter.
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error in IsDoorLockedPC: the door is invalid (answers false).",
                             "Script Error in SetDoorLockedPC: the door is invalid (answers nothing)."}));
}

TEST_F(NativesTest, ADeactivatedBuildingsDoorsRefuseEverybody) {
    VLSectorBuilding building;
    VLDoor front;
    VLDoor back;
    // Two doors, so that a loop stopping at the first one would be noticed.
    for (VLDoor* door : {&front, &back}) building.AddGate(door, false);
    auto* pc = Make<zrtest::TestPC>();
    auto* soldier = Make<zrtest::TestSoldier>();
    const VMHandle handle = VLScript::GetScriptHandle(&building);
    // Closing the building is passed on to each of its gates by clearing their enabled flag, and
    // that is what the authorisation check then refuses on.
    Native("SetBuildingActive", {handle, 0});
    EXPECT_FALSE(building.mbActive);
    for (VLDoor* door : {&front, &back}) {
        EXPECT_FALSE(door->mbEnabled);
        // The list type is spelled out because the two pointers have different classes, and a bare
        // braced list would give the loop no common type.
        for (VLElement* actor : std::initializer_list<VLElement*>{pc, soldier}) {
            // The first argument is tried both ways, so neither value of it opens a disabled door.
            EXPECT_FALSE(door->IsActorAutorized(true, actor, true, false, false));
            EXPECT_FALSE(door->IsActorAutorized(false, actor, true, false, false));
        }
    }
    Native("SetBuildingActive", {handle, 1});
    EXPECT_TRUE(building.mbActive && front.mbEnabled && back.mbEnabled);
    // The same question that was refused above now succeeds, which shows that the refusal came
    // from the disabled door and not from the actor.
    EXPECT_TRUE(front.IsActorAutorized(true, pc, true, false, false));
    EXPECT_TRUE(Reports().empty());
    // A door's handle is valid but names no building. The door must not be switched off in the
    // building's place.
    Native("SetBuildingActive", {DoorHandle(front), 0});
    EXPECT_TRUE(front.mbEnabled);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error in SetBuildingActive: the building is invalid (answers nothing)."});
}

TEST_F(NativesTest, PatchFlagsAndRefusals) {
    VLPatch patch;
    const VMHandle handle = VLScript::GetScriptHandle(&patch);
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 0u);
    // The flag is set by hand, so the getter is tested apart from ApplyPatch.
    patch.mbOn = true;
    EXPECT_EQ(Native("IsPatchApplied", {handle}), 1u);
    Native("LockPatch", {handle, 1});
    EXPECT_TRUE(patch.mbLocked);
    Native("LockPatch", {handle, 0});
    EXPECT_FALSE(patch.mbLocked);
    // None: nothing, silently.
    Native("SetPatchAnimationActive", {0, 1});
    EXPECT_TRUE(Reports().empty());
    // Not a patch: reported; ApplyPatch and ResetPatch still answer true and redraw nothing.
    Engine().mbCachedViewValid = true;
    VLDoor door;
    // The answer of true does not mean that a patch was applied; the report is what gives the
    // failure away. A handle of none is reported here too, unlike for the animation native above.
    EXPECT_EQ(Native("ApplyPatch", {DoorHandle(door)}), 1u);
    EXPECT_EQ(Native("ResetPatch", {0}), 1u);
    // A redraw would have cleared the flag raised above.
    EXPECT_TRUE(Engine().mbCachedViewValid);
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error in ApplyPatch: the patch is invalid (answers true).",
                                                   "Script Error in ResetPatch: the patch is invalid (answers true)."}));
}

TEST_F(NativesTest, SoundSourceNativesActOnlyWhileTheDeviceIsOpen) {
    VLSoundSource source;
    const VMHandle handle = VLScript::GetScriptHandle(&source);
    // The closed device comes first. The calls are cleared in each pass, so the two lists do not
    // mix.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        mSound.mbSoundOn = open;
        mSound.mCalls.clear();
        for (const char* native : {"ActivateSoundSource", "DeactivateSoundSource", "DestroySoundSource"}) {
            EXPECT_EQ(Native(native, {handle}), 1u) << native;
            // No source at all also answers 1, so a script cannot tell the two cases apart by the
            // result.
            EXPECT_EQ(Native(native, {0}), 1u) << native;
        }
        EXPECT_EQ(Native("SuspendAllSoundSources"), 1u);
        // The view and the zoom matter to the resume alone, which hands a position and the zoom to
        // the sound.
        Engine().mpointViewOrigin = KXGeoPoint2D(100.0f, 50.0f);
        Engine().mfViewWidth = 640.0f;
        Engine().mfViewHeight = 480.0f;
        Engine().mfZoom = 2.0f;
        EXPECT_EQ(Native("ResumeAllSoundSources"), 1u);
        if (!open) {
            EXPECT_TRUE(mSound.mCalls.empty());
        } else {
            // Each of the first three natives ran twice, once with a source and once with none,
            // yet appears once: the call without a source stops before the sound is reached.
            EXPECT_EQ(mSound.mCalls, (std::vector<std::string>{
                                         "ActivateSoundSource(ptr)", "DeactivateSoundSource(ptr)",
                                         "DeleteSoundSource(ptr)", "SuspendAllSoundSources()",
                                         "ResumeAllSoundSources((260, 150), 2)"}));
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(NativesTest, ScriptZonesCountAndNameTheirOccupants) {
    VLSectorScript zone;
    const VMHandle handle = ZoneHandle(zone);
    // An empty zone and no zone both count 0 without a report.
    EXPECT_EQ(Native("GetNumberOfActorsInSector", {handle}), 0u);
    EXPECT_EQ(Native("GetNumberOfActorsInSector", {0}), 0u);
    EXPECT_EQ(Native("GetActorInSector", {0, 0}), 0u);
    EXPECT_TRUE(Reports().empty());
    // Index 0 is already out of range in an empty zone, and that is reported, while the same index
    // with no zone was passed over in silence.
    EXPECT_EQ(Native("GetActorInSector", {handle, 0}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: trying to call GetActorInSector with invalid index."});

    auto* first = Make<zrtest::TestPC>();
    auto* second = Make<zrtest::TestSoldier>();
    // The occupants are put in by hand, and their order in the list is the index the script uses,
    // starting at 0.
    zone.mlistOccupants.InsertLast(first);
    zone.mlistOccupants.InsertLast(second);
    EXPECT_EQ(Native("GetNumberOfActorsInSector", {handle}), 2u);
    EXPECT_EQ(Native("GetActorInSector", {handle, 0}), Handle(first));
    EXPECT_EQ(Native("GetActorInSector", {handle, 1}), Handle(second));
    EXPECT_TRUE(Reports().empty());
    // With two occupants the last good index is 1, so 2 is the first one refused. The -1 travels
    // as raw bits and must be caught as well.
    EXPECT_EQ(Native("GetActorInSector", {handle, 2}), 0u);
    EXPECT_EQ(Native("GetActorInSector", {handle, Bits(-1)}), 0u);
    // A player character is no sector. Both natives answer 0 as they do for none, but this time
    // with a report.
    EXPECT_EQ(Native("GetActorInSector", {Handle(first), 0}), 0u);
    EXPECT_EQ(Native("GetNumberOfActorsInSector", {Handle(first)}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: trying to call GetActorInSector with invalid index.",
                             "Script Error: trying to call GetActorInSector with invalid index.",
                             "Script Error: trying to call GetActorInSector for a non-sector.",
                             "Script Error: trying to call GetNumberOfActorsInSector for a non-sector."}));
    // Empties the list that was filled by hand before the zone is used for something else.
    zone.mlistOccupants.Destroy();

    // A zone without a script of its own becomes an apex sector; one with a script refuses.
    Native("DefineFlatTrajectoryZone", {handle, 40});
    // The height is given as the plain integer 40 and stored as the float 40.0, not as the bits of
    // a float.
    EXPECT_EQ(zone.meType, VLsectorTypeApex);
    EXPECT_EQ(zone.mfApexHeight, 40.0f);
    VLSectorScript scripted;
    // This one field is what sets the refused zone apart from the accepted one.
    scripted.mulHasScript = 1;
    Native("DefineFlatTrajectoryZone", {ZoneHandle(scripted), 40});
    EXPECT_EQ(scripted.mfApexHeight, 0.0f);
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "ESPECE DE PUNK : Trying to force emergency box on a sector that is not a motion area !"});
}

TEST_F(NativesTest, TargetsTurnFromHandledToTakenOnce) {
    auto* target = Make<VLElementTarget>();
    // Bit 0x4 is the one to be exchanged. Bit 0x1 stands for everything else in the filter and
    // must survive.
    target->mulActionFilter = 0x4 | 0x1;
    const VMHandle handle = Handle(target);
    Native("TransformHandleTargetToTakeTarget", {handle});
    // 0x5 becomes 0x401: 0x4 is removed, 0x400 is added and 0x1 is kept.
    EXPECT_EQ(target->mulActionFilter, 0x400u | 0x1u);
    EXPECT_TRUE(Reports().empty());
    // Three refusals in turn: 0x400 is already set, then neither bit is set, then there is no
    // target.
    Native("TransformHandleTargetToTakeTarget", {handle});
    target->mulActionFilter = 0x1;
    Native("TransformHandleTargetToTakeTarget", {handle});
    Native("TransformHandleTargetToTakeTarget", {0});
    EXPECT_EQ(target->mulActionFilter, 0x1u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: The target in TransformHandleTargetToTakeTarget is already takable.",
                             "Script Error: The target in TransformHandleTargetToTakeTarget is not handlable.",
                             "Script Error: The target in TransformHandleTargetToTakeTarget is invalid."}));
    // Linking a scenery animation: the target and the animation are checked in that order.
    auto* pc = Make<zrtest::TestPC>();
    // The second handle is no animation either, yet one report results: the check stops at the
    // first bad argument.
    Native("LinkTargetToFX", {Handle(pc), handle});
    Native("LinkTargetToFX", {handle, Handle(pc)});
    // Neither refused call may leave a link behind.
    EXPECT_EQ(target->marrayLinkedFX.GetSize(), 0);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "HALT STEHENBLEIBEN ! Script error (LinkTargetToPatch) : Invalid target",
                             "HALT STEHENBLEIBEN ! Script error (LinkTargetToPatch) : Invalid FX"}));
}

TEST_F(NativesTest, ScrollStatusBonusesAndRelics) {
    // The parchment's master, which a scroll copies.
    auto* master = new VLElementObjectMaster(0x300C, VLElementScroll::kType);
    for (uint32_t animation : {3u, 190u, 191u, 192u}) actortest::ScriptAnimation(*master, animation, 4);
    VLElementObjectMaster::AddMasterObject(VLElementScroll::kType, master);
    // A guard whose destructor clears the table on every way out of the test, so the master does
    // not stay behind for later tests.
    struct Masters {
        ~Masters() { VLElementObjectMaster::DeleteMasters(); }
    } masters;
    // Must come after the master is added, since the new scroll takes its copy from the table.
    auto* scroll = Make<VLElementScroll>();
    const VMHandle handle = Handle(scroll);
    for (int32_t status : {0, 1, 2}) {
        // Each status is read back at once, and the loop ends on 2, the value that the refusals
        // below must leave in place.
        Native("SetScrollStatus", {handle, Bits(status)});
        EXPECT_EQ(Native("GetScrollStatus", {handle}), Bits(status));
    }
    EXPECT_TRUE(Reports().empty());
    auto* pc = Make<zrtest::TestPC>();
    Native("SetScrollStatus", {handle, 4});
    Native("SetScrollStatus", {handle, Bits(-1)});
    EXPECT_EQ(Native("GetScrollStatus", {handle}), 2u);
    // The 0 for none or for a wrong kind equals the valid status 0, so the report is the one thing
    // that tells a failure from an answer.
    EXPECT_EQ(Native("GetScrollStatus", {0}), 0u);
    EXPECT_EQ(Native("GetScrollStatus", {Handle(pc)}), 0u);
    Native("SetScrollStatus", {Handle(pc), 1});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error in SetScrollStatus: '4' is not a valid scroll status.",
                             "Script Error in SetScrollStatus: '-1' is not a valid scroll status.",
                             "Script error in GetScrollStatus: trying to access a null-element.",
                             "Script error in GetScrollStatus: trying to access an elemnt that is not a scroll.",
                             "Script error in SetScrollStatus: trying to access an element that is not a scroll."}));
    // A scroll for an NPC of the wrong kind: the scroll is checked first, then the carrier.
    Native("AttachScrollToNPC", {Handle(pc), Handle(pc)});
    Native("AttachScrollToNPC", {Handle(pc), handle});
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: Trying to attach invalid scroll to NPC",
                                                   "Script Error: Trying to attach a scroll to invalid NPC"}));

    // Bonus items: the picked-up flag of code 3 only.
    auto* bonus = Make<objecttest::TestObject>();
    bonus->SetObjectType(VLobjectType(14));
    // Asked before and after the flag is set by hand, so the answer is seen to follow the flag.
    EXPECT_EQ(Native("IsBonusItemPickedUp", {Handle(bonus)}), 0u);
    bonus->mbPickedUp = true;
    EXPECT_EQ(Native("IsBonusItemPickedUp", {Handle(bonus)}), 1u);
    EXPECT_TRUE(Reports().empty());
    // Two different refusals: the scroll gets the report for an item that is no bonus, the player
    // character the one for an invalid item.
    EXPECT_EQ(Native("IsBonusItemPickedUp", {Handle(scroll)}), 0u);
    EXPECT_EQ(Native("IsBonusItemPickedUp", {Handle(pc)}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script error: in IsBonusItemPickedUp the supplied item is not a bonus item.",
                             "Script Error: in IsBonusItemPickedUp the supplied item is invalid."}));

    // Relics: the first active object of type 26 + index; a picked-up (inactive) one is passed.
    auto* taken = Make<objecttest::TestObject>();
    auto* lying = Make<objecttest::TestObject>();
    // Index 2 asks for type 26 + 2 = 28, and both objects have it. The first made is the inactive
    // one, so a search that took the first match of the type would answer wrongly.
    taken->SetObjectType(VLobjectType(28));
    lying->SetObjectType(VLobjectType(28));
    taken->mbActive = false;
    lying->mbActive = true;
    EXPECT_EQ(Native("GetRelic", {2}), Handle(lying));
    // With both objects inactive the search finds nothing, and that is an ordinary answer without
    // a report.
    lying->mbActive = false;
    EXPECT_EQ(Native("GetRelic", {2}), 0u);
    // Index 0 asks for type 26, which this test gives to no object. Together with 7 and -1 it
    // answers none, again in silence.
    for (int32_t index : {7, -1, 0}) EXPECT_EQ(Native("GetRelic", {Bits(index)}), 0u);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace scripttest
