// The natives over the demo mission "Thornbury": element ids and the table test, level objects by
// id, the kind tests, the beam-me entries, the current actor and scroll, script messages and
// damage. The mission's elements are listed as its loading lists them; the team (two characters
// of the campaign double, in slots 0 and 2) stands at its own ids and at the beam-me entries.
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "zozorev/core/Toolbox.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// The exact report of a kind test that was given something it can't use. Each native puts its own
// name in it, so IsActorNPC gives: ACHTUNG : Script error ("IsActorNPC") : invalid actor ! The
// tests compare whole strings, odd spacing included.
const std::string kInvalid(const char* native) {
    return std::string("ACHTUNG : Script error (\"") + native + "\") : invalid actor !";
}

// Splits the lookups by how they treat a bad id. For five of them -1 means "none" and gives 0
// without a report; any other id outside the table is reported, and the building and beam-me
// lookups report -1 too.
TEST_F(DemoNativesTest, NoneIdsAreSilentNulls) {
    for (const char* native :
         {"GetActorScript", "GetDoorScript", "GetPatchScript", "GetLocationScript", "GetWayScript"}) {
        EXPECT_EQ(Native(native, {Bits(-1)}), 0u) << native;
    }
    EXPECT_TRUE(Reports().empty());
    // The other lookups refuse what their tables lack, -1 included.
    struct Case {
        const char* native;
        int32_t id;
        const char* report;
    };
    // Sizes are read from the loaded mission, so the cases below stay on the edge of each table
    // when the mission changes. Ids start at 0, so the size itself is the first id past the end.
    const int32_t listed = VLScript::marrayElementsScript.GetSize();
    const int32_t doors = Engine().mFastFindGrid.GetGates().GetSize();
    const int32_t buildings = Engine().mFastFindGrid.GetBuildings().GetSize();
    const int32_t patches = Engine().mFastFindGrid.GetPatches().GetSize();
    const int32_t locations = Engine().mFastFindGrid.GetScriptObjects().GetSize();
    const int32_t ways = VLHikingGuide::mpInstance->GetPathCount();
    // Actors are the exception to that edge: the id equal to the table's size still names the one
    // moving scenery, so the first bad id is listed + 1. Beam-me ids run from 0 to 2.
    for (const Case& c : {Case{"GetActorScript", -2, "Script Error: Trying to access an invalid actor ID."},
                          Case{"GetActorScript", listed + 1, "Script Error: Trying to access an invalid actor ID."},
                          Case{"GetDoorScript", doors, "Script Error: Trying to acces an invalid gate ID."},
                          Case{"GetDoorScript", -2, "Script Error: Trying to acces an invalid gate ID."},
                          Case{"GetPatchScript", patches, "Script Error: Trying to acces an invalid Patch ID."},
                          Case{"GetLocationScript", locations, "Script Error: Trying to acces an invalid location ID."},
                          Case{"GetLocationScript", -2, "Script Error: Trying to acces an invalid location ID."},
                          Case{"GetBuildingScript", buildings, "Script Error: Trying to acces an invalid building ID."},
                          Case{"GetBuildingScript", -1, "Script Error: Trying to acces an invalid building ID."},
                          Case{"GetWayScript", ways, "Script Error: Trying to acces an invalid way ID."},
                          Case{"GetActorForBeamMe", 3, "Script Error : Trying to access non existing beam-me !"},
                          Case{"GetActorForBeamMe", -1, "Script Error : Trying to access non existing beam-me !"}}) {
        SCOPED_TRACE(std::string(c.native) + " " + std::to_string(c.id));
        EXPECT_EQ(Native(c.native, {Bits(c.id)}), 0u);
        // Exactly one report for each call. Reading it here also empties the list, so a stray
        // report shows up under the case that made it.
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    }
}

// Walks the whole id range, from 0 through the table and then the moving sceneries, and checks the
// way back from handle to id. That way back is not a plain inverse, because an element can be
// reachable under two ids.
TEST_F(DemoNativesTest, ActorIdsRunOverTheTableThenTheMobileSceneries) {
    // A reference, not a copy: the removal of the cart further down changes what it shows.
    const KXArray<VLElement*>& table = VLScript::marrayElementsScript;
    const int32_t n = table.GetSize();
    // The three beam-me entries close the table, so its size is their base plus 3.
    ASSERT_EQ(n, static_cast<int32_t>(Engine().mulBeamMeScriptBase + 3));
    for (int32_t id = 0; id < n; ++id) {
        SCOPED_TRACE(id);
        const VMHandle handle = Native("GetActorScript", {Bits(id)});
        // This covers the empty beam-me entry as well: a null element has handle 0, and no report
        // may follow.
        EXPECT_EQ(handle, Handle(table[id]));
        // Back to its first id (a playable character stands at its own id and at its slot's).
        if (table[id] != nullptr) {
            // The expected index comes from a search from the front, not from id, because a
            // character at a beam-me entry also has an earlier entry of its own.
            EXPECT_EQ(Native("GetActorIndex", {handle}), Bits(table.Find(table[id], true)));
        }
    }
    // Past the table: the moving scenery, which the table lists too.
    VLElement* cart = Engine().marrayMobiles[0]->GetElement();
    // The number of moving sceneries sets the last good id. With one cart, n is good and n + 1 is
    // refused.
    ASSERT_EQ(Engine().marrayMobiles.GetSize(), 1);
    EXPECT_EQ(Native("GetActorScript", {Bits(n)}), Handle(cart));
    // Id n leads to the cart, but the cart leads back to its earlier place in the table, not to n.
    EXPECT_EQ(Native("GetActorIndex", {Handle(cart)}), Bits(table.Find(cart, true)));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Native("GetActorScript", {Bits(n + 1)}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to access an invalid actor ID."});
    // Nothing known: -1, silently.
    EXPECT_EQ(Native("GetActorIndex", {Handle(Engine().mpTrajectoryProjectile)}), Bits(-1));
    // Handle 0 is treated like the unlisted projectile: -1 and no report, unlike the kind tests,
    // which mostly do report.
    EXPECT_EQ(Native("GetActorIndex", {0}), Bits(-1));
    EXPECT_TRUE(Reports().empty());
    // Unlisted, the moving scenery's index is its place among the moving sceneries.
    VLScriptInterface::mpInstance->RemoveElement(cart);
    // This 0 is a place in marrayMobiles, not an id in the table; the native falls back to it only
    // when the table search finds nothing.
    EXPECT_EQ(Native("GetActorIndex", {Handle(cart)}), 0u);
}

// Removal with the second argument true closes the gap, so ids kept by number shift while handles
// go on naming the same element.
TEST_F(DemoNativesTest, RemovingAnEntryMovesTheLaterOnesDown) {
    VLElement* note = Named("inn-note");
    const int32_t k = VLScript::marrayElementsScript.Find(note, true);
    ASSERT_GE(k, 0);
    // Both handles are taken before the removal, because afterwards id k names the neighbour and
    // the note can't be reached by id.
    const VMHandle removed = Native("GetActorScript", {Bits(k)});
    const VMHandle next = Native("GetActorScript", {Bits(k + 1)});
    const int32_t size = static_cast<int32_t>(Native("GetNumberOfActorsInEngine"));
    // The second argument takes the entry out of the table. Passing false, as the test of the
    // deleted element does, keeps the entry and all later ids in place.
    Engine().RemoveElement(note, true, false);
    EXPECT_EQ(Native("GetActorScript", {Bits(k)}), next);
    EXPECT_EQ(Native("GetNumberOfActorsInEngine"), Bits(size - 1));
    // The element lives on, unlisted: unknown to the table test (its slot is stale).
    EXPECT_EQ(VLScript::ActorExists(removed), false);
    EXPECT_EQ(VLScript::ActorExists(next), true);
    EXPECT_TRUE(Reports().empty());
    // The note still exists in memory, so this refusal comes from the table test and not from a
    // dead pointer.
    EXPECT_EQ(Native("IsActorObject", {removed}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{kInvalid("IsActorObject")});
    // The engine no longer lists the note, so the test has to free it, and only after the last use
    // of its handle.
    delete note;
}

// Checks each of nine kind tests against each kind of element, then against handles that must be
// refused. A wrong yes is caught as well as a wrong no, since every row gives all nine answers.
TEST_F(DemoNativesTest, KindTests) {
    auto* soldier = new zrtest::TestSoldier();
    auto* civilian = new zrtest::TestCivilian();
    auto* animal = new zrtest::TestActor(0);
    // The list type is spelled out because the three pointers have different types and no common
    // one could be deduced. AddElement also enters them in the script table, without which each
    // kind test would refuse them.
    for (VLElement* element : std::initializer_list<VLElement*>{soldier, civilian, animal}) {
        Engine().AddElement(element, true, true);
    }
    VLElement* pc = Engine().marrayPCs[0]->GetElement();
    VLElement* flag = Engine().FindElement(levelgen::kFirstFileCreationId);
    // The element is found by creation id alone, so its type is checked before the rows below rely
    // on it.
    ASSERT_NE(dynamic_cast<VLElementFX*>(flag), nullptr);
    VLElement* cart = Engine().marrayMobiles[0]->GetElement();
    struct Case {
        VLElement* element;
        const char* name;
        // IsActorAnimation, Character, Cart, Object, Animal, PC, NPC, Soldier, Civilian.
        uint32_t kinds[9];
    };
    // The order has to match the columns of kinds: both are read with the same index.
    const char* const natives[] = {"IsActorAnimation", "IsActorCharacter", "IsActorCart",
                                   "IsActorObject",    "IsActorAnimal",    "IsActorPC",
                                   "IsActorNPC",       "IsActorSoldier",   "IsActorCivilian"};
    // The kinds overlap. A soldier is a character, an NPC and a soldier; an animal is a character
    // but no NPC; a target counts as an animation, and a bonus and a scroll both count as objects.
    for (const Case& c :
         {Case{pc, "character", {0, 1, 0, 0, 0, 1, 0, 0, 0}}, Case{soldier, "soldier", {0, 1, 0, 0, 0, 0, 1, 1, 0}},
          Case{civilian, "civilian", {0, 1, 0, 0, 0, 0, 1, 0, 1}}, Case{animal, "animal", {0, 1, 0, 0, 1, 0, 0, 0, 0}},
          Case{flag, "scenery animation", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
          Case{Named("bell-rope"), "target", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
          Case{cart, "cart", {0, 0, 1, 0, 0, 0, 0, 0, 0}},
          Case{Named("well-arrows"), "bonus", {0, 0, 0, 1, 0, 0, 0, 0, 0}},
          Case{Named("inn-note"), "scroll", {0, 0, 0, 1, 0, 0, 0, 0, 0}}}) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(Native(natives[i], {Handle(c.element)}), c.kinds[i]) << c.name << " " << natives[i];
        }
    }
    EXPECT_TRUE(Reports().empty());

    // None: false, silently, but for IsActorAnimal.
    for (const char* native : natives) EXPECT_EQ(Native(native, {0}), 0u) << native;
    EXPECT_EQ(Reports(), std::vector<std::string>{kInvalid("IsActorAnimal")});
    // A live element the table does not list, a door, a forged handle: false, with the native's
    // report (IsActorAnimation reads any live element's code, and names nothing else).
    VLElement* unlisted = Engine().mpTrajectoryProjectile;
    const VMHandle door = Native("GetDoorScript", {0});
    // Three ways to be wrong: a real element missing from the table, a live handle of another
    // type, and a number that names nothing. All must give the same answers and reports.
    for (const VMHandle handle : {Handle(unlisted), door, VMHandle(0x00700005)}) {
        SCOPED_TRACE(handle);
        for (const char* native : natives) EXPECT_EQ(Native(native, {handle}), 0u) << native;
        std::vector<std::string> reports;
        // Starts at 1 because natives[0], IsActorAnimation, reports nothing. The other eight
        // report in the order they were called.
        for (int i = 1; i < 9; ++i) reports.push_back(kInvalid(natives[i]));
        EXPECT_EQ(Reports(), reports);
    }
    // ActorExists never reports.
    EXPECT_EQ(VLScript::ActorExists(Handle(unlisted)), false);
    EXPECT_EQ(VLScript::ActorExists(0), false);
    // The counterpart to the two refusals: the soldier was added to the table above, so it is
    // known.
    EXPECT_EQ(VLScript::ActorExists(Handle(soldier)), true);
    EXPECT_TRUE(Reports().empty());
}

// The other way an element can go: its entry stays behind, empty, so later ids do not move, and
// handles a script still holds stop resolving.
TEST_F(DemoNativesTest, ADeletedElementLeavesItsEntryEmptyAndItsHandleStale) {
    auto* civilian = new zrtest::TestCivilian();
    Engine().AddElement(civilian, true, true);
    // The new element is appended, so its id is the last one in the table.
    const int32_t id = VLScript::marrayElementsScript.GetSize() - 1;
    const VMHandle handle = Native("GetActorScript", {Bits(id)});
    EXPECT_EQ(Native("IsActorPC", {handle}), 0u);
    EXPECT_EQ(Native("IsActorNPC", {handle}), 1u);
    // The second argument false leaves the table entry where it is; the delete that follows
    // empties it. Removal comes first so that the engine does not go on listing a freed element.
    Engine().RemoveElement(civilian, false, false);
    delete civilian;
    // The id is still within the table, so the answer is 0 without a report, as for an empty
    // beam-me slot. An id past the end would be reported.
    EXPECT_EQ(Native("GetActorScript", {Bits(id)}), 0u);
    EXPECT_EQ(VLScript::GetScriptObject<VLElement>(handle), nullptr);
    EXPECT_EQ(Native("IsActorNPC", {handle}), 0u);
    // The stale handle gives -1 silently; the single report expected next belongs to IsActorNPC.
    EXPECT_EQ(Native("GetActorIndex", {handle}), Bits(-1));
    EXPECT_EQ(Reports(), std::vector<std::string>{kInvalid("IsActorNPC")});
}

// Slot 1 has no character, yet it keeps its entry, so that slot s is always found at base + s.
TEST_F(DemoNativesTest, BeamMeEntriesCountEvenEmpty) {
    const uint32_t base = Engine().mulBeamMeScriptBase;
    EXPECT_EQ(Native("GetNumberOfActorsInEngine"), base + 3);
    EXPECT_EQ(VLScript::marrayElementsScript[static_cast<int32_t>(base + 1)], nullptr);
    for (uint32_t slot = 0; slot < 3; ++slot) {
        SCOPED_TRACE(slot);
        VLElement* placed = VLScript::marrayElementsScript[static_cast<int32_t>(base + slot)];
        EXPECT_EQ(Native("GetActorForBeamMe", {slot}), Handle(placed));
        if (placed != nullptr) {
            // The character's own slot number must agree with the place it was put at in the
            // table.
            EXPECT_EQ(AsPC(placed)->GetBeamMeIndex(), slot);
        }
    }
    EXPECT_TRUE(Reports().empty());
}

// Checks that id to handle and handle back to id agree for each kind of level object, then what
// the index natives answer for a handle of the wrong kind, and last what happens to path handles
// when their owner goes.
TEST_F(DemoNativesTest, LevelObjectsByIdAndBack) {
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    // Locations: the two places, then the three zones; only the places are points.
    ASSERT_EQ(grid.GetScriptObjects().GetSize(), 5);
    for (int32_t id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        const VMHandle location = Native("GetLocationScript", {Bits(id)});
        EXPECT_EQ(VLScript::GetScriptObject<VLObjectScript>(location), grid.GetScriptObjects()[id]);
        EXPECT_EQ(Native("GetLocationIndex", {location}), Bits(id));
        // Only the low 16 bits of the id count: 3 + 65536 finds location 3 again, with the very
        // same handle.
        EXPECT_EQ(Native("GetLocationScript", {Bits(id + 65536)}), location);
        // Locations 0 and 1 are points and give a position; 2 to 4 are zones and give null.
        EXPECT_EQ(VLScriptInterface::mpInstance->GetLocationOfHandle(location) != nullptr, id < 2);
    }
    struct Case {
        const char* lookup;
        const char* index;
        int32_t count;
    };
    // The watch's round, the wagon's lane, the farmer's wife's errand and the child's play.
    const int32_t paths = VLHikingGuide::mpInstance->GetPathCount();
    ASSERT_EQ(paths, 4);
    for (const Case& c : {Case{"GetDoorScript", "GetDoorIndex", grid.GetGates().GetSize()},
                          Case{"GetBuildingScript", "GetBuildingIndex", grid.GetBuildings().GetSize()},
                          Case{"GetWayScript", "GetWayIndex", paths}}) {
        SCOPED_TRACE(c.lookup);
        // An empty table would let the loop below pass without checking anything.
        ASSERT_GT(c.count, 0);
        for (int32_t id = 0; id < c.count; ++id) {
            const VMHandle handle = Native(c.lookup, {Bits(id)});
            EXPECT_NE(handle, 0u);
            // Unlike actors, these objects have one id each, so the index must be exactly the id
            // asked for.
            EXPECT_EQ(Native(c.index, {handle}), Bits(id));
        }
    }
    EXPECT_TRUE(Reports().empty());
    // A handle of another kind is nowhere, silently; a way that is nowhere is 65535.
    const VMHandle element = Handle(Named("inn-note"));
    // Each index native below gets a handle that is live but of a type it does not look for, so
    // the answers can't come from the handle being dead.
    const VMHandle door = Native("GetDoorScript", {0});
    EXPECT_EQ(Native("GetDoorIndex", {element}), Bits(-1));
    EXPECT_EQ(Native("GetBuildingIndex", {door}), Bits(-1));
    EXPECT_EQ(Native("GetPatchIndex", {door}), Bits(-1));
    EXPECT_EQ(Native("GetLocationIndex", {door}), Bits(-1));
    EXPECT_EQ(Native("GetWayIndex", {door}), 65535u);
    EXPECT_EQ(Native("GetWayIndex", {0}), 65535u);
    EXPECT_EQ(Native("GetActorIndex", {door}), Bits(-1));
    EXPECT_TRUE(Reports().empty());
    // The paths go with their guide, and their handles with them.
    const VMHandle way = Native("GetWayScript", {1});
    // Destroying the guide destroys its paths. The handle taken just before must then resolve to
    // null rather than to freed memory.
    Engine().mpHikingGuide.reset();
    EXPECT_EQ(VLScript::GetScriptObject<VLHikingGuide::Path>(way), nullptr);
    EXPECT_EQ(Native("GetWayIndex", {way}), 65535u);
    // Id 1 was good a moment ago and is now past the end of an empty set, so it is reported,
    // whereas the index lookup before it stays silent.
    EXPECT_EQ(Native("GetWayScript", {1}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to acces an invalid way ID."});
}

// "GateWatch" notes the entering actor and the current actor while it runs.
const char* const kGateWatch = R"(
class GateWatch
member int entered
member int current
function EnterZone who
 BeginFunction
 GetParam entered, who
 NativeCall ThisActor
 NativeGetReturn current
 Return
function ExitZone who
 BeginFunction
 Return
function Entered
 BeginFunction
 ReturnVal entered
function Current
 BeginFunction
 ReturnVal current
)";

// Runs a zone's real EnterZone handler and asks it, through the two members it filled, whom it was
// given and whom ThisActor named meanwhile. The handler needs the class loaded, the zone bound to
// it and the scripts switched on, in that order.
TEST_F(DemoNativesTest, ThisActorIsTheActorEnteringAZoneWhileItsHandlerRuns) {
    LoadScript(kGateWatch);
    VLSectorScript* zone = nullptr;
    const KXArray<VLObjectScript*>& locations = Engine().mFastFindGrid.GetScriptObjects();
    for (int32_t i = 0; i < locations.GetSize(); ++i) {
        // The kind is tested first because the list mixes points and zones, and the static_cast
        // below is only valid for a zone.
        if (locations[i]->mulKind == VLObjectScript::kZone && locations[i]->mstrScriptClass == "GateWatch") {
            zone = static_cast<VLSectorScript*>(locations[i]);
        }
    }
    ASSERT_NE(zone, nullptr);
    ASSERT_TRUE(zone->Bind("GateWatch"));
    // The zone is its own script object, so it is handed to itself. Together with the flag on the
    // next line this makes Enter call the handler.
    zone->SetScript(zone);
    zone->mulHasScript = 1;
    // The switch is set through a static function, so it is turned off again right after the one
    // call that needs it.
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    VLElement* pc = Engine().marrayPCs[0]->GetElement();
    VLElement* before = Named("bell-rope");
    // A value other than null is planted here, so the check after Enter can tell "put back what
    // was there" from "cleared".
    VLScript::pScriptThis = before;
    zone->Enter(static_cast<VLElementActor*>(pc));
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    // Both members hold the character's handle: the parameter arrived, and ThisActor named the
    // same actor while the handler ran.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*zone, "Entered", {}), Handle(pc));
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*zone, "Current", {}), Handle(pc));
    EXPECT_EQ(VLScript::pScriptThis, before);
    EXPECT_EQ(Native("ThisActor"), Handle(before));
    // Balances the Enter above, so that the zone is not left holding the character; the scripts
    // are off by now.
    zone->Leave(static_cast<VLElementActor*>(pc));
}

// ThisScroll answers from a static that is set while a scroll's script runs. The test sets and
// resets it by hand and expects 0 on both sides, so nothing lingers from one script to the next.
TEST_F(DemoNativesTest, ThisScrollIsTheScrollWhoseScriptRuns) {
    EXPECT_EQ(Native("ThisScroll"), 0u);
    auto* scroll = static_cast<VLElementScroll*>(Named("inn-note"));
    VLElementScroll::SetScrollExecutingScript(scroll);
    EXPECT_EQ(Native("ThisScroll"), Handle(scroll));
    VLElementScroll::ResetScrollExecutingScript();
    EXPECT_EQ(Native("ThisScroll"), 0u);
}

// The mission script notes the last message it is sent as m * 10000 + a * 100 + b.
const char* const kStartUp = R"(
class StartUp
member int heard
function ProcessMessage m a b
 temp t
 BeginFunction
 GetParam heard, m
 Affect0ConstantInteger t, 100
 Affect2IntegerMult heard, heard, t
 GetParam t, a
 Affect2IntegerAdd heard, heard, t
 Affect0ConstantInteger t, 100
 Affect2IntegerMult heard, heard, t
 GetParam t, b
 Affect2IntegerAdd heard, heard, t
 Return
function Heard
 BeginFunction
 ReturnVal heard
)";

// Messages take three routes here: to none, straight into the mission script; to a character, as a
// launched sequence; to anything else, refused. SendMessage answers 0 on each route tried, so only
// the script's member, the sequence count and the reports tell them apart.
TEST_F(DemoNativesTest, MessagesToNoneReachTheMissionScript) {
    LoadScript(kStartUp);
    // The mission script is bound to the engine itself, which is why Heard is later called on
    // Engine().
    ASSERT_TRUE(Engine().Bind("StartUp"));
    Toolbox::SetScriptsSwitch(&ScriptsOn);
    EXPECT_EQ(Native("SendMessage", {0, 5}), 0u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(Engine(), "Heard", {}), 50000u);  // 5, 0, 0
    EXPECT_EQ(Native("SendMessageWithArguments", {0, 6, 7, 8}), 0u);
    // Traced through the script: 6 * 100 + 7 = 607, then 607 * 100 + 8 = 60708. Swapped arguments
    // would give 60807.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(Engine(), "Heard", {}), 60708u);
    Toolbox::SetScriptsSwitch(&ScriptsOff);
    EXPECT_TRUE(Reports().empty());
    // A message to a character goes to it at once (this one has no script to hear it).
    const int32_t live = Manager().mlistSequences.GetSize();
    VLElement* pc = Engine().marrayPCs[0]->GetElement();
    Native("SendMessageWithArguments", {Handle(pc), 9, 1, 2});
    // The message to a character becomes one new sequence, even though the character has no script
    // and the delivery ends in a report.
    EXPECT_EQ(Manager().mlistSequences.GetSize(), live + 1);
    EXPECT_EQ(Reports(),
              std::vector<std::string>{"Can't process a send message command on a npc without a script class"});
    // A scenery animation (the flag by the gate) or a handle naming nothing hear no message.
    for (const VMHandle receiver :
         {Handle(Engine().FindElement(levelgen::kFirstFileCreationId)), VMHandle(0x00100009)}) {
        // The flag is a real element but no actor, and the number names nothing; both get the same
        // report.
        EXPECT_EQ(Native("SendMessage", {receiver, 5}), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error : trying to send a message to non actor object."});
    }
    // Still only the sequence from the character's message: the refused receivers launched none.
    EXPECT_EQ(Manager().mlistSequences.GetSize(), live + 1);
}

// The native turns its arguments into a single damage element in the manager's to-go list. The
// test reads that element's fields and does not wait for the damage to be carried out.
TEST_F(DemoNativesTest, InflictPainLaunchesOneDamageElement) {
    VLElement* pc = Engine().marrayPCs[0]->GetElement();
    struct Case {
        // The script passes 32-bit values, while the damage element stores 16-bit ones; the cases
        // are chosen around that difference.
        uint32_t amount, concussing;
        uint16_t damage, concussion;
    };
    // 65536 + 5 is cut to 16 bits and leaves 5. The third argument acts as a flag: 0 gives no
    // concussion and anything else gives 100, so 0xFFFFFFFF is not cut or scaled.
    for (const Case& c : {Case{30, 1, 30, 100}, Case{65536 + 5, 0, 5, 0}, Case{12, 0xFFFFFFFF, 12, 100}}) {
        // Emptied before each case, so that a size of 1 means this call added exactly one element
        // and index 0 is that element.
        Manager().mlistToGo.Destroy();
        EXPECT_EQ(Native("InflictPain", {Handle(pc), c.amount, c.concussing}), 0u);
        ASSERT_EQ(Manager().mlistToGo.GetSize(), 1);
        const VLSequenceElement* element = Manager().mlistToGo[0];
        // The kind has to be confirmed before the static_cast below, which checks nothing itself.
        ASSERT_EQ(element->mucKind, VLSequenceElement::KindDamage);
        const auto* damage = static_cast<const VLSequenceElementDamage*>(element);
        EXPECT_EQ(damage->meCommand, 38u);
        EXPECT_EQ(damage->mpActor, pc);
        // Pain inflicted by a script has no actor behind it, so code that reads the origin of a
        // damage element has to accept null.
        EXPECT_EQ(damage->GetOrigin(), nullptr);
        EXPECT_EQ(damage->muwDamage, c.damage);
        EXPECT_EQ(damage->muwConcussionDamage, c.concussion);
    }
    EXPECT_TRUE(Reports().empty());
    // Only characters in the table feel it.
    Manager().mlistToGo.Destroy();
    // A listed bonus that is no character, an element outside the table, and no element at all:
    // each gets the same report.
    for (const VMHandle victim : {Handle(Named("well-arrows")), Handle(Engine().mpTrajectoryProjectile), VMHandle(0)}) {
        EXPECT_EQ(Native("InflictPain", {victim, 30, 1}), 0u);
        EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: You can only inflict pain to actor"});
    }
    // The return value is 0 with or without a victim, so the empty list is what proves that no
    // damage was queued.
    EXPECT_EQ(Manager().mlistToGo.GetSize(), 0);
}

}  // namespace
}  // namespace scripttest
