// Script zones: the record, the handlers run as actors walk in and out, the zone value of
// production zones, apex zones, the occupants at the start of a mission, and the save part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/levelmap/VLLineScript.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "tests/virtualmachine/ScriptFixture.h"
#include "tools/levelmap/MissionRecordWriter.h"
#include "zozorev/core/Toolbox.h"

namespace {

using levelmaptest::Human;
using levelmaptest::PC;

// A zone's script: its handlers count their calls and keep the actor they were given.
const char* const kZoneScript = R"(
class GateWatch
member int enters
member int exits
member int entering
member int leaving
member int started
function Initialize
 BeginFunction
 Affect0ConstantInteger started, 1
 Return
function EnterZone a
 temp one
 BeginFunction
 GetParam entering, a
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd enters, enters, one
 Return
function ExitZone a
 temp one
 BeginFunction
 GetParam leaving, a
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd exits, exits, one
 Return
function Enters
 BeginFunction
 ReturnVal enters
function Exits
 BeginFunction
 ReturnVal exits
function Entering
 BeginFunction
 ReturnVal entering
function Leaving
 BeginFunction
 ReturnVal leaving
function Started
 BeginFunction
 ReturnVal started
)";

// Toolbox takes a plain function pointer, which cannot carry fixture state, so the answer sits in
// a global. SetUp puts it back to true because one test turns it off.
bool gScriptsOn = true;
bool ScriptsOn() { return gScriptsOn; }

// Runs zone scripts on a grid with two areas of the same outline, the yard on layer 0 and the loft
// on layer 1. Position cannot tell them apart, so layer and area have to be right in zones and
// actors alike.
class VLSectorScriptTest : public levelmaptest::LevelMapActorTest {
protected:
    void SetUp() override {
        LevelMapActorTest::SetUp();
        gScriptsOn = true;
        Toolbox::SetScriptsSwitch(&ScriptsOn);
        // The bytecode must be loaded before a zone is read, because reading looks up the class
        // named in the record and binds the zone to it.
        zrtest::ScriptTest::Load(kZoneScript);
        MakeGrid(8, 8, 2);
        mpYard = AddArea(0, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
        mpLoft = AddArea(1, {{0, 0}, {400, 0}, {400, 400}, {0, 400}});
    }
    void TearDown() override {
        Toolbox::SetScriptsSwitch(nullptr);
        KXSimpleVirtualMachine::Destroy();
        VMCore::ResetTypeSerializers();
        LevelMapActorTest::TearDown();
    }

    // A zone of the record read, registered on its layer with its lines and in the locations.
    VLSectorScript* ReadZone(const levelrecords::ScriptZone& record) {
        auto file = levelmaptest::WriteAndOpen("zone.bin", [&](DataWriter& out) { levelrecords::PutScriptZone(out, record); });
        auto* zone = new VLSectorScript();
        mulBytesRead = zone->InitializeFromMissionStream(*file);
        // The layer comes from the record, so the zone can be added only after it has been read.
        mpGrid->AddSector(zone, zone->musLayer, true);
        mpGrid->AddSectorLines(zone, zone->musLayer, true);
        mpGrid->GetScriptObjects().InsertLast(zone);
        return zone;
    }
    levelrecords::ScriptZone Record(const std::string& script = "GateWatch", uint16_t layer = 0) const {
        levelrecords::ScriptZone record;
        record.sector.vertices = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
        // The area has to match the layer: a zone on layer 0 with the loft's id would turn away
        // actors standing in the yard.
        record.area = layer == 0 ? mpYard->GetId() : mpLoft->GetId();
        record.layer = layer;
        record.script = script;
        return record;
    }
    // An actor of the kind standing at the point on the layer's area.
    template <typename Actor>
    Actor& Place(Actor& actor, float x, float y, uint16_t layer = 0) {
        // IsReallyInside looks at position, layer and sector, so all three are set together.
        actor.mpSprite->mpointMap = KXGeoPoint2D(x, y);
        actor.mpSprite->musLayer = layer;
        actor.mpSprite->mpSector = layer == 0 ? mpYard : mpLoft;
        return actor;
    }
    static int32_t Call(VLSectorScript& zone, const char* function) {
        return static_cast<int32_t>(zrtest::ScriptTest::CallWith(zone, function, {}));
    }
    // The copy keeps list order and duplicates, so tests can check the order of entry and double
    // entries.
    static std::vector<const VLElement*> Occupants(const VLSectorScript& zone) {
        std::vector<const VLElement*> occupants;
        for (int32_t i = 0; i < zone.mlistOccupants.GetSize(); ++i) occupants.push_back(zone.mlistOccupants[i]);
        return occupants;
    }

    // The double is declared before mInstalled, which takes its address. Members are destroyed in
    // reverse order, so the double outlives its installation.
    zrtest::RecordingScriptSide mScriptSide;
    zrtest::Installed<VLScriptInterface> mInstalled{&mScriptSide};
    VLSectorMotionArea* mpYard = nullptr;
    VLSectorMotionArea* mpLoft = nullptr;
    uint32_t mulBytesRead = 0;
};

TEST_F(VLSectorScriptTest, TheRecordLowersTheVerticesAndBindsTheZonesClass) {
    VLSectorScript* zone = ReadZone(Record("GateWatch", 1));
    // The sector record takes 4 bytes for each vertex plus 4, here 20. The last 9 are the
    // characters of GateWatch, and the total is 36.
    EXPECT_EQ(mulBytesRead, 4u * 4 + 4 + 2 + 2 + 1 + 2 + 9);
    EXPECT_EQ(zone->meType, 0x88u);
    EXPECT_EQ(zone->mulKind, VLObjectScript::kZone);
    EXPECT_EQ(zone->musLayer, 1);
    EXPECT_EQ(zone->muwArea, mpLoft->GetId());
    EXPECT_EQ(zone->mulZoneValue, 14u);
    ASSERT_EQ(zone->Size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        // Adding to y lowers the zone, as y grows downwards. Float steps near 200 are about
        // 0.000015, so the offset is not rounded away.
        const float expected = (i < 2 ? 100.0f : 200.0f) + 0.000348367f;
        EXPECT_EQ(zone->Get(i).y, expected) << i;
    }
    // The box moves with the vertices, so box and polygon agree: a point at y = 100 exactly lies
    // just outside both.
    EXPECT_EQ(zone->mbox.GetTopLeft().y, 100.0f + 0.000348367f);
    EXPECT_EQ(zone->mulHasScript, 1u);
    EXPECT_EQ(zone->mstrScriptClass, "GateWatch");
    EXPECT_TRUE(zone->IsBound());
    EXPECT_EQ(Call(*zone, "Started"), 1) << "Initialize ran";

    // The zone's edges are script lines of the zone.
    mpGrid->Finalize();
    KXListUnique<VLLine*> lines;
    mpGrid->GetLines(lines, 1, KXGeoBoundingBox2D(0.0f, 0.0f, 400.0f, 400.0f), VLlineTypeScript);
    ASSERT_EQ(lines.GetSize(), 4);
    for (int32_t i = 0; i < lines.GetSize(); ++i) {
        auto* line = dynamic_cast<VLLineScript*>(lines[i]);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->meType, 0x18u);
        EXPECT_EQ(line->mpZone, zone);
    }
}

TEST_F(VLSectorScriptTest, WithScriptsOffAZoneHasNoScriptAndOnlyKeepsItsOccupants) {
    // The switch counts at the moment of reading, so it has to change before ReadZone. The record
    // still names GateWatch, but the zone stays unbound.
    gScriptsOn = false;
    VLSectorScript* zone = ReadZone(Record());
    EXPECT_EQ(zone->mulHasScript, 0u);
    EXPECT_FALSE(zone->IsBound());
    zrtest::ReportLog reports;
    PC hero;
    zone->Enter(&Place(hero, 150, 150));
    EXPECT_EQ(Occupants(*zone), (std::vector<const VLElement*>{&hero}));
    zone->Leave(&hero);
    EXPECT_TRUE(Occupants(*zone).empty());
    EXPECT_TRUE(reports.Messages().empty());
    EXPECT_TRUE(mScriptSide.mvecHandled.empty()) << "no handler ran";
}

// The class is looked up while the zone is read, so a missing one stops the load instead of
// surfacing when an actor first enters. An empty name is a different case and means a zone without
// script.
TEST_F(VLSectorScriptTest, AClassTheBytecodeLacksIsFatal) {
    EXPECT_FATAL_REPORT(ReadZone(Record("Nobody")),
                        "Structural error in VLD, a Sector has got a script reference that does not exist !");
}

TEST_F(VLSectorScriptTest, ASecondEntryIsReportedYetTheHandlerRunsEachTime) {
    VLSectorScript* zone = ReadZone(Record());
    Human soldier(20);
    Place(soldier, 150.5f, 160.25f);
    int previous = 0;
    // Enter has to leave the script side's current object as it found it, or a script already
    // running would go on with the wrong object.
    mScriptSide.mpScriptThis = &previous;
    zrtest::ReportLog reports;
    zone->Enter(&soldier);
    zone->Enter(&soldier);
    // The duplicate check guards the list alone: the second Enter is reported and adds nothing,
    // yet the handler still runs, giving one occupant and two calls. Leave does the same for an
    // actor who is not in the list.
    EXPECT_EQ(Occupants(*zone), (std::vector<const VLElement*>{&soldier}));
    EXPECT_EQ(Call(*zone, "Enters"), 2);
    EXPECT_EQ(static_cast<uint32_t>(Call(*zone, "Entering")), mScriptSide.GetElementHandle(&soldier));
    EXPECT_EQ(mScriptSide.mpScriptThis, &previous) << "the current object is put back";

    zone->Leave(&soldier);
    zone->Leave(&soldier);
    EXPECT_TRUE(Occupants(*zone).empty());
    EXPECT_EQ(Call(*zone, "Exits"), 2);
    // The first Enter and the first Leave are silent. Positions are printed with two decimals, so
    // 150.5 reads 150.50.
    EXPECT_EQ(reports.Messages(),
              (std::vector<std::string>{"VERBOTEN : Actor entering a script sector twice (150.50,160.25) !",
                                        "VERBOTEN : Actor leaving a script sector he hadn't entered (150.50,160.25) !"}));
}

TEST_F(VLSectorScriptTest, PlayableCharactersTakeTheValueOfProductionZonesAndTheirBodiesAlong) {
    VLSectorScript* plain = ReadZone(Record());
    VLSectorScript* production = ReadZone(Record(""));
    production->mulZoneValue = 3;
    PC hero;
    Human body(4);
    hero.mpCarriedBody = &body;
    Place(hero, 150, 150);

    // Neither zone has the value 7 and leaving does not write it, so a change by the plain zone
    // would show.
    hero.mulProductionZone = 7;
    plain->Enter(&hero);
    plain->Leave(&hero);
    EXPECT_EQ(hero.mulProductionZone, 7u) << "a plain zone leaves the value";
    EXPECT_EQ(Call(*plain, "Enters"), 2) << "the hero and the body";

    production->Enter(&hero);
    EXPECT_EQ(hero.mulProductionZone, 3u);
    // The carrier is listed first, then the body that Enter takes along.
    EXPECT_EQ(Occupants(*production), (std::vector<const VLElement*>{&hero, &body}));
    production->Leave(&hero);
    // Leaving a production zone writes the fixed value 12; the 7 held before the entry does not
    // come back.
    EXPECT_EQ(hero.mulProductionZone, 12u) << "in no production zone";
    EXPECT_TRUE(Occupants(*production).empty());
}

TEST_F(VLSectorScriptTest, AnActorIsReallyInsideOnTheZonesLayerAreaAndPolygon) {
    VLSectorScript* zone = ReadZone(Record());
    Human walker(4);
    EXPECT_TRUE(zone->IsReallyInside(&Place(walker, 150, 150)));
    EXPECT_FALSE(zone->IsReallyInside(&Place(walker, 250, 150))) << "outside the polygon";
    EXPECT_FALSE(zone->IsReallyInside(&Place(walker, 150, 150, 1))) << "on another layer and area";
    Place(walker, 150, 150);
    // Place changes layer and sector together, so the sector is swapped by itself here. Layer 0
    // and (150, 150) both fit the zone, and the area alone makes the answer false.
    walker.mpSprite->mpSector = mpLoft;
    EXPECT_FALSE(zone->IsReallyInside(&walker)) << "in another area";
}

TEST_F(VLSectorScriptTest, AnApexZoneIsNoLongerFoundAsAScriptZone) {
    VLSectorScript* zone = ReadZone(Record());
    mpGrid->Finalize();
    KXListUnique<VLSector*> found;
    const KXGeoBoundingBox2D box(120.0f, 120.0f, 130.0f, 130.0f);
    mpGrid->GetSectors(found, 0, box, VLsectorTypeScript);
    EXPECT_EQ(found.GetSize(), 1);
    // The type word is replaced, not extended, and the zone is neither removed from the grid nor
    // added again. The search goes by the sector's current type, so the change works after
    // Finalize without rebuilding the cells.
    zone->TransformIntoSectorApex(75.0f);
    EXPECT_EQ(zone->meType, 0x20000u);
    EXPECT_EQ(zone->mfApexHeight, 75.0f);
    // The list still holds the zone from the first search and is emptied so that the next count is
    // the second search's own.
    found.Destroy();
    mpGrid->GetSectors(found, 0, box, VLsectorTypeScript);
    EXPECT_EQ(found.GetSize(), 0);
}

TEST_F(VLSectorScriptTest, TheMissionsStartListsTheActorsInsideOnceEachTime) {
    VLSectorScript* zone = ReadZone(Record());
    VLSectorScript* loftZone = ReadZone(Record("", 1));
    loftZone->meType |= VLsectorTypeScript;  // a zone without script keeps the kind here
    mpGrid->Finalize();
    Human inside(4), beside(4), upstairs(20), offMap(4);
    Place(inside, 150, 150);
    Place(beside, 250, 150);
    // (120, 180) also lies within the yard zone's outline; layer and area send this actor to the
    // loft zone instead.
    Place(upstairs, 120, 180, 1);
    // x = -50 is outside the grid altogether, which the pass over the actors has to cope with.
    Place(offMap, -50, 150);
    for (Human* actor : {&inside, &beside, &upstairs, &offMap}) mEngine.marrayActors.InsertLast(actor);
    mpGrid->InitializeScriptSectorOccupants();
    // The second pass neither empties the lists nor looks for duplicates, so the actors inside are
    // listed twice. Starting afresh needs EmptyAllScriptSectors first.
    mpGrid->InitializeScriptSectorOccupants();
    EXPECT_EQ(Occupants(*zone), (std::vector<const VLElement*>{&inside, &inside}));
    EXPECT_EQ(Occupants(*loftZone), (std::vector<const VLElement*>{&upstairs, &upstairs}));
    EXPECT_EQ(Call(*zone, "Enters"), 0) << "no handler runs";
    mpGrid->EmptyAllScriptSectors();
    EXPECT_TRUE(Occupants(*zone).empty());
    EXPECT_TRUE(Occupants(*loftZone).empty());
}

TEST_F(VLSectorScriptTest, TheSavePartKeepsTheOccupantsAndTheScriptsVariables) {
    VLSectorScript* zone = ReadZone(Record());
    Human first(4), second(20);
    mEngine.marrayElements.InsertLast(&first);
    mEngine.marrayElements.InsertLast(&second);
    // The actors enter in the opposite order to the element array, so a list restored in array
    // order would fail the check below.
    zone->Enter(&Place(second, 150, 150));
    zone->Enter(&Place(first, 160, 150));
    {
        // The block closes the file before it is opened again for reading.
        KXFile file("zone-save.bin", KXFile::ModeWrite);
        ASSERT_TRUE(zone->Serialize(file));
    }
    // These calls move the state away from the saved one: the list becomes first, second, Enters
    // goes from 2 to 4 and Exits to 1. Loading must replace all of it and not add to it.
    zone->Leave(&second);
    zone->Enter(&second);
    zone->Enter(&second);
    KXFile file("zone-save.bin", KXFile::ModeRead);
    ASSERT_TRUE(zone->Serialize(file));
    EXPECT_EQ(Occupants(*zone), (std::vector<const VLElement*>{&second, &first}));
    EXPECT_EQ(Call(*zone, "Enters"), 2) << "the script's variables come back too";
    EXPECT_EQ(Call(*zone, "Exits"), 0);
}

}  // namespace
