// The actor natives over the demo mission "Thornbury": taking an actor off the map and back,
// placing it on a sector that is no motion area, postures both ways, action states, persistent
// properties, distances and points between two locations, confiscated money, and the teleports out
// of a building and from one script zone into another.
#include <algorithm>
#include <cmath>
#include <memory>

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "tests/orrinvale/script/NativesFixture.h"
#include "tests/support/TestNPC.h"
#include "zozorev/core/Toolbox.h"

namespace scripttest {
namespace {

using zrtest::Bits;

// The fixture gives every test one player character and one soldier of the mission, found again in
// SetUp. Tests change them through Native, which takes and returns 32-bit words, then look at the
// actor's own fields and at Reports. Reading Reports also empties it: several tests expect a list
// of messages and later expect none, so each check covers only what was reported since the last
// one.
class ActorNativesTest : public DemoSoldiersNativesTest {
protected:
    // The base SetUp must run first, since the engine's list of characters and the named elements
    // are searched right after it. A fatal assertion here keeps the test body from running, so the
    // tests use both pointers without checking them.
    void SetUp() override {
        DemoSoldiersNativesTest::SetUp();
        // The loop ends at the first character whose element is a TestPC; entries of another type
        // give null from the cast and are passed over.
        for (int32_t i = 0; i < Engine().marrayPCs.GetSize() && mpPC == nullptr; ++i) {
            mpPC = dynamic_cast<zrtest::TestPC*>(Engine().marrayPCs[i]->GetElement());
        }
        ASSERT_NE(mpPC, nullptr);
        mpSoldier = dynamic_cast<VLElementActorNPC*>(Named("gate-guard"));
        ASSERT_NE(mpSoldier, nullptr);
    }

    // A point location kept in the script's storage.
    VMHandle Point(float x, float y, uint16_t layer, VLSector* sector) {
        // The point is not deleted here; the caller gets only the handle. The sector is kept as a
        // raw pointer, so a sector local to a test must outlive each use of the handle.
        auto* point = new VLPointScript();
        point->x = x;
        point->y = y;
        point->musLayer = layer;
        point->mpSector = sector;
        return VLScript::StoreScriptLocation(point);
    }
    // The place of the mission (a point on a motion area) and the first script zone.
    VMHandle Place() { return Native("GetLocationScript", {0}); }
    // Tests use it to look at the point behind a handle, whether they stored it themselves or a
    // native returned it.
    VLPointScript* PointOf(VMHandle handle) { return VLScript::GetScriptPoint(handle); }

    // The null start value matters: the search loop in SetUp runs only while the pointer is null.
    zrtest::TestPC* mpPC = nullptr;
    VLElementActorNPC* mpSoldier = nullptr;
};

// Each actor is taken off the map and set back on the same point, then compared with that point
// field by field: coordinates, layer and sector.
TEST_F(ActorNativesTest, OffTheMapAndBackOnAPoint) {
    const VMHandle place = Place();
    const VLPointScript* point = PointOf(place);
    ASSERT_NE(point, nullptr);
    // The list type is spelled out because the two pointers have different types, from which a
    // plain braced list could not deduce one.
    for (VLElement* actor : std::initializer_list<VLElement*>{mpSoldier, mpPC}) {
        SCOPED_TRACE(actor->mulCode);
        // Location 0 is a valid request here, meaning off the map: it returns 1 and leaves no
        // report.
        EXPECT_EQ(Native("SetActorLocation", {Handle(actor), 0}), 1u);
        EXPECT_EQ(Native("IsActorActive", {Handle(actor)}), 0u);
        EXPECT_TRUE(actor->mbOffMap);
        EXPECT_EQ(Native("SetActorLocation", {Handle(actor), place}), 1u);
        EXPECT_EQ(Native("IsActorActive", {Handle(actor)}), 1u);
        EXPECT_FALSE(actor->mbOffMap);
        EXPECT_EQ(actor->mpSprite->mpointMap.x, point->x);
        EXPECT_EQ(actor->mpSprite->mpointMap.y, point->y);
        EXPECT_EQ(actor->mpSprite->musLayer, point->musLayer);
        EXPECT_EQ(actor->mpSprite->mpSector, point->mpSector);
        // The new place is where GetActorLocation finds it.
        const VLPointScript* found = PointOf(Native("GetActorLocation", {Handle(actor)}));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->x, point->x);
        EXPECT_EQ(found->mpSector, point->mpSector);
    }
    // Off the map, the NPC's brain was locked for the script; the character lost its availability.
    EXPECT_TRUE(mpSoldier->IsScriptLockedAI());
    // Both actors are back on the map by now, so the return to a point undoes neither the script's
    // lock on the NPC nor the character's lost availability.
    EXPECT_FALSE(mpPC->IsEnabled());
    EXPECT_TRUE(Reports().empty());
}

// A return of 0 does not mean that nothing happened: with a plain sector the actor is moved and
// the native still answers 0 with a report.
TEST_F(ActorNativesTest, ASectorThatIsNoMotionAreaMovesTheActorAndReports) {
    VLSector plain;
    const VMHandle point = Point(12.0f, 34.5f, 0, &plain);
    EXPECT_EQ(Native("SetActorLocation", {Handle(mpSoldier), point}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"VERBOTEN SCRIPT : Character not lying on motion area "
                                                  "(12.000000,34.500000) !"});
    // The position and the sector are already the new ones although the call answered 0, so a
    // script cannot take 0 as "still at the old place".
    EXPECT_EQ(mpSoldier->mpSprite->mpointMap.x, 12.0f);
    EXPECT_EQ(mpSoldier->mpSprite->mpSector, &plain);
    // A zone is no point; a door handle no actor.
    EXPECT_EQ(Native("SetActorLocation", {Handle(mpSoldier), Native("GetLocationScript", {2})}), 0u);
    // The same point is used again, so only the actor's handle can be the cause of the second
    // message.
    EXPECT_EQ(Native("SetActorLocation", {Native("GetDoorScript", {0}), point}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to set the actor position using a wrong location type.",
                             "Script Error: Trying to set the location of an invalid actor."}));
    // The sprite still points at the local sector, which dies at the end of the body, before
    // TearDown runs. Clearing the pointer keeps the teardown from following it.
    mpSoldier->mpSprite->mpSector = nullptr;
}

// The script number depends on three fields together: the sprite's posture, the unconscious flag
// and the life points.
TEST_F(ActorNativesTest, PosturesReadAsScriptNumbers) {
    VLSpriteInterface& sprite = *mpSoldier->mpSprite;
    struct Case {
        uint32_t posture;
        bool knockedOut;
        int16_t life;
        uint32_t script;
    };
    // Posture 3 reads as 2 for a conscious actor but as 17 for an unconscious one. Posture 7 reads
    // as 6 with 100 life points but as 15 with none, the same number that posture 12 gives a dead
    // actor. Postures 18 and 20 come back as 666.
    for (const Case& c : {Case{1, false, 100, 0}, Case{3, false, 100, 2}, Case{3, true, 100, 17},
                          Case{7, false, 100, 6}, Case{7, false, 0, 15}, Case{12, false, 0, 15},
                          Case{8, false, 100, 16}, Case{5, false, 100, 9}, Case{18, false, 100, 666},
                          Case{20, false, 100, 666}}) {
        SCOPED_TRACE(c.posture);
        sprite.mulPosture = VLposture(c.posture);
        mpSoldier->mbUnconscious = c.knockedOut;
        mpSoldier->mwLifePoints = c.life;
        EXPECT_EQ(Native("GetActorPosture", {Handle(mpSoldier)}), c.script);
    }
    EXPECT_TRUE(Reports().empty());
    // An object that is no human and a null handle both give -1, passed as a raw word through
    // Bits. Their messages differ, so each case can be told apart in the log.
    EXPECT_EQ(Native("GetActorPosture", {Handle(Named("inn-note"))}), Bits(-1));
    EXPECT_EQ(Native("GetActorPosture", {0}), Bits(-1));
    EXPECT_EQ(Reports(), (std::vector<std::string>{"Script Error: You can only get the posture of a human.",
                                                   "Script Error: Trying to get the posture of an invalid actor."}));
}

// The opposite direction, with its own numbering: the script passes a number and the test reads
// the engine's posture, the concussion and the life points.
TEST_F(ActorNativesTest, PosturesSetByScriptNumber) {
    VLSpriteInterface& sprite = *mpPC->mpSprite;
    struct Case {
        uint32_t number;
        uint32_t posture;
        uint16_t concussion;
        int16_t life;
        const char* report;
    };
    // The rows share one character and build on each other, so their order matters. Number 17 sets
    // concussion 300, and 100 then changes the posture to 23 but keeps the 300. The five refused
    // numbers must leave 23, 300 and 100 untouched. Number 15 ends the table because it takes the
    // life points to 0; it also clears the concussion.
    for (const Case& c : {Case{2, 3, 0, 100, ""}, Case{0, 1, 0, 100, ""}, Case{7, 18, 0, 100, ""},
                          Case{10, 10, 0, 100, ""}, Case{16, 8, 0, 100, ""}, Case{17, 3, 300, 100, ""},
                          Case{100, 23, 300, 100, ""},
                          Case{4, 23, 300, 100, "Script Error: Actually you cannot set posture 4"},
                          Case{11, 23, 300, 100, "Script Error: Actually you cannot set posture 11"},
                          Case{1, 23, 300, 100, "Script Error: Illegal ID 1 for setting posture"},
                          Case{666, 23, 300, 100, "Script Error: Illegal ID 666 for setting posture"},
                          Case{101, 23, 300, 100, "Script Error: Illegal ID 101 for setting posture"},
                          Case{15, 12, 0, 0, ""}}) {
        SCOPED_TRACE(c.number);
        Native("SetActorPosture", {Handle(mpPC), c.number});
        EXPECT_EQ(sprite.mulPosture, c.posture);
        EXPECT_EQ(mpPC->muwConcussion, c.concussion);
        EXPECT_EQ(mpPC->GetLifePoints(), c.life);
        // An empty report text in a row stands for no message at all, so it is turned into an
        // empty list and not into a list with one empty string.
        EXPECT_EQ(Reports(), c.report[0] == 0 ? std::vector<std::string>{} : std::vector<std::string>{c.report});
    }
    // 100 puts the character's map mark (kind 15) on him.
    const std::vector<std::string>& calls = mTitbits.mCalls;
    // The count covers the whole table, so it also proves that no other number adds such a mark. A
    // call matches only if its text begins with AddTitbit and holds 15 as a middle argument.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& call) { return call.find("AddTitbit") == 0 && call.find(", 15, ") != std::string::npos; }),
              1);
    // Number 17 knocks an NPC out too.
    auto* npc = new zrtest::TestNPC(zrtest::TestNPC::kSoldier);
    // The engine must know the NPC before a handle to him is of use to a native; the test itself
    // does not delete him.
    Engine().AddElement(npc, true, true);
    Native("SetActorPosture", {Handle(npc), 17});
    EXPECT_EQ(npc->mpSprite->mulPosture, 3u);
    EXPECT_EQ(npc->muwConcussion, 300);
    // Number 17 survives the round trip: he has posture 3, which would read as 2 if he were
    // conscious.
    EXPECT_EQ(Native("GetActorPosture", {Handle(npc)}), 17u);
}

// States 0 to 17 are stored as given. Larger ones are dropped without a report, and -1 falls among
// them.
TEST_F(ActorNativesTest, ActionStatesPassUnchangedUpTo17) {
    // 17 has to stay the last state of the loop, because the check after the two refused calls
    // expects to find it still set.
    for (uint32_t state : {0u, 3u, 17u}) {
        Native("SetActorActionState", {Handle(mpSoldier), state});
        EXPECT_EQ(Native("GetActorActionState", {Handle(mpSoldier)}), state);
        EXPECT_EQ(Native("GetMovementStyle", {Handle(mpSoldier)}), state == 3 ? 1u : 0u);
    }
    Native("SetActorActionState", {Handle(mpSoldier), 18});
    Native("SetActorActionState", {Handle(mpSoldier), Bits(-1)});
    EXPECT_EQ(Native("GetActorActionState", {Handle(mpSoldier)}), 17u);
    EXPECT_TRUE(Reports().empty());
    // The field is written directly since the native would refuse 40. Reading a state beyond the
    // range gives 666, not the raw value.
    mpSoldier->mulActionState = VLactionState(40);
    EXPECT_EQ(Native("GetActorActionState", {Handle(mpSoldier)}), 666u);
}

// Covers plain reads and writes, the 16-bit wrap, the check of the actor's kind for each property,
// and the name, which follows rules of its own.
TEST_F(ActorNativesTest, PersistentProperties) {
    // Property 0 is tried on a soldier without a bow: reading gives 0 and writing is refused with
    // 0, both without a report.
    ASSERT_EQ(mpSoldier->mpBow, nullptr);
    EXPECT_EQ(Native("GetPersistentProperty", {Handle(mpSoldier), 0}), 0u);
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpSoldier), 0, 5}), 0u);
    EXPECT_TRUE(Reports().empty());
    // Values wrap at 65536; life is a signed 16-bit number.
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpPC), 5, 65536 + 7}), 1u);
    EXPECT_EQ(Native("GetPersistentProperty", {Handle(mpPC), 5}), 7u);
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpSoldier), 1, 30}), 1u);
    EXPECT_EQ(Native("GetPersistentProperty", {Handle(mpSoldier), 1}), 30u);
    // 65536 + 40 is 65576, whose low 16 bits are 40; the call still returns 1, so the script gets
    // no hint that the value was cut.
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpSoldier), 2, 65536 + 40}), 1u);
    EXPECT_EQ(Native("GetPersistentProperty", {Handle(mpSoldier), 2}), 40u);
    EXPECT_TRUE(Reports().empty());
    // The kinds, the ids.
    struct Case {
        const char* native;
        std::vector<uint32_t> words;
        const char* report;
    };
    const VMHandle note = Handle(Named("inn-note"));
    // Properties are bound to kinds: 1 is refused for a player character, 11 and 12 for a soldier,
    // and 3 for an object. Number 12 can be set on a player character but not read, and 13 is
    // refused as unknown.
    for (const Case& c : {Case{"GetPersistentProperty", {Handle(mpPC), 1}, "Script Error: Trying to get the property 'money' of a non-NPC."},
                          Case{"GetPersistentProperty", {Handle(mpSoldier), 11}, "Script Error: Trying to get the property 'wasp nests' of a non-PC."},
                          Case{"SetPersistentProperty", {note, 3, 0}, "Script Error: Trying to set the property 'concussion' of a non-human."},
                          Case{"SetPersistentProperty", {Handle(mpSoldier), 12, 0}, "Script Error: Trying to set the property 'name' of a non-PC."},
                          Case{"GetPersistentProperty", {Handle(mpPC), 12}, "Script Error: Trying to get invalid property."},
                          Case{"SetPersistentProperty", {Handle(mpPC), 13, 0}, "Script Error: Trying to set invalid property."},
                          Case{"GetPersistentProperty", {0, 0}, "Script Error: Trying to set the property of an invalid actor."}}) {
        SCOPED_TRACE(c.report);
        Native(c.native, c.words);
        EXPECT_EQ(Reports(), std::vector<std::string>{c.report});
    }
    // The name: menu text 250, 251 or 252.
    VLPCDescription description;
    // The name is written into the character's description, so he needs one for this part; a local
    // object is lent to him.
    mpPC->mpDescription = &description;
    // The name ID is added to 250: ID 1 gives text 251, while ID 3 would give 253, past the last
    // allowed text, and is refused.
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpPC), 12, 3}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to set the property 'name' with invalid name ID."});
    EXPECT_EQ(Native("SetPersistentProperty", {Handle(mpPC), 12, 1}), 1u);
    EXPECT_EQ(description.mStatus.mstrName, Toolbox::GetMenuText(251));
    // The local description must be taken back before it goes out of scope, or the character would
    // keep a dangling pointer through the teardown.
    mpPC->mpDescription = nullptr;
}

// The two natives treat place differently: GetDistance accepts points on different sectors and
// layers, ComputeLocationBetween demands the same sector and the same layer.
TEST_F(ActorNativesTest, DistancesAndPointsBetween) {
    VLSector* sector = PointOf(Place())->mpSector;
    VLSector other;
    struct Distance {
        float x, y;
        uint32_t distance;
    };
    // The result is a whole number with the fraction cut off: (3, 4) is 5 away, (-6, -8) is 10
    // away, and 0.9 becomes 0.
    for (const Distance& d : {Distance{3.0f, 4.0f, 5}, Distance{0.0f, 0.9f, 0}, Distance{-6.0f, -8.0f, 10}}) {
        EXPECT_EQ(Native("GetDistance", {Point(0, 0, 1, sector), Point(d.x, d.y, 2, &other)}), d.distance);
    }
    // A bad argument also answers 0, which is a possible distance too, so only the report shows
    // the difference. The message names the argument at fault.
    EXPECT_EQ(Native("GetDistance", {0, Point(0, 0, 1, sector)}), 0u);
    EXPECT_EQ(Native("GetDistance", {Point(0, 0, 1, sector), Native("GetLocationScript", {2})}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "GRANDE FOIRE AU POINTEUR NUL ! Script Error : 1st argument of GetDistance is no point",
                             "GRANDE FOIRE AU POINTEUR NUL ! Script Error : 2nd argument of GetDistance is no point"}));

    const VMHandle a = Point(10.0f, 20.0f, 1, sector);
    const VMHandle b = Point(30.0f, 60.0f, 1, sector);
    struct Between {
        float t, x, y;
    };
    // The point is a + (b - a) * t, and t is not held to 0..1. With t = 0.5, x is 10 + 20 * 0.5 =
    // 20; with t = 2, x is 10 + 20 * 2 = 50 and y is 20 + 40 * 2 = 100, beyond b.
    for (const Between& c : {Between{0.5f, 20.0f, 40.0f}, Between{2.0f, 50.0f, 100.0f}, Between{0.0f, 10.0f, 20.0f}}) {
        const VLPointScript* point = PointOf(Native("ComputeLocationBetween", {a, b, Bits(c.t)}));
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->x, c.x);
        EXPECT_EQ(point->y, c.y);
        EXPECT_EQ(point->musLayer, 1);
        EXPECT_EQ(point->mpSector, sector);
    }
    EXPECT_TRUE(Reports().empty());
    // First only the sector differs, then only the layer; either alone is enough for a null handle
    // and the same message.
    EXPECT_EQ(Native("ComputeLocationBetween", {a, Point(0, 0, 1, &other), Bits(0.5f)}), 0u);
    EXPECT_EQ(Native("ComputeLocationBetween", {a, Point(0, 0, 2, sector), Bits(0.5f)}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: 1st and 2nd arguments of ComputeLocationBetween must have same sector / layer",
                             "Script Error: 1st and 2nd arguments of ComputeLocationBetween must have same sector / layer"}));
}

TEST_F(ActorNativesTest, ConfiscatedMoneyGoesToTheRansom) {
    // The ransom is compared with its value at the start, so the test does not depend on what the
    // campaign already holds.
    const int32_t ransom = mCampaign.GetValue(VLCampaignValue(1));
    // A player character is passed over in silence: the ransom stays the same and nothing is
    // reported.
    Native("ConfiscateMoney", {Handle(mpPC)});
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(1)), ransom);
    mpSoldier->SetMoney(30);
    Native("ConfiscateMoney", {Handle(mpSoldier)});
    // The money is moved, not copied: the ransom grows by exactly 30 and the soldier is left with
    // 0.
    EXPECT_EQ(mCampaign.GetValue(VLCampaignValue(1)), ransom + 30);
    EXPECT_EQ(mpSoldier->GetMoney(), 0u);
    EXPECT_TRUE(Reports().empty());
}

// The steps build on one soldier, first tied and alive, then dead, so the order decides what each
// query may answer.
TEST_F(ActorNativesTest, BodyTestsAndFlags) {
    const VMHandle soldier = Handle(mpSoldier);
    EXPECT_EQ(Native("IsActorHS", {soldier}), 0u);
    // Posture 18 alone satisfies both IsActorTied and IsActorHS while he still has life points, so
    // IsAnyEnemyDead must stay 0 until they are set to 0.
    mpSoldier->mpSprite->mulPosture = VLposture(18);
    EXPECT_EQ(Native("IsActorTied", {soldier}), 1u);
    EXPECT_EQ(Native("IsActorHS", {soldier}), 1u);
    EXPECT_EQ(Native("IsAnyEnemyDead"), 0u);
    mpSoldier->mwLifePoints = 0;
    EXPECT_EQ(Native("IsActorDead", {soldier}), 1u);
    EXPECT_EQ(Native("IsAnyEnemyDead"), 1u);
    // The dead soldier counts among the enemies only, not among the civilians.
    EXPECT_EQ(Native("IsAnyCivilianDead"), 0u);
    Native("SetInvisible", {soldier, 1});
    EXPECT_EQ(Native("IsInvisible", {soldier}), 1u);
    Native("Freeze", {soldier, 1});
    EXPECT_TRUE(mpSoldier->mbFrozenByScript);
    EXPECT_TRUE(Reports().empty());
    // Deactivating a character empties its three quick-action slots.
    EXPECT_EQ(Native("Deactivate", {Handle(mpPC)}), 1u);
    EXPECT_FALSE(mpPC->IsEnabled());
    EXPECT_EQ(Native("Activate", {Handle(mpPC)}), 1u);
    EXPECT_TRUE(mpPC->IsEnabled());
    EXPECT_EQ(Native("IsActorKO", {Handle(Named("inn-note"))}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Script error: parameter of function IsActorKO is not an actor (at least not an human)"});
}

TEST_F(ActorNativesTest, FacingStoppingAnimationsAndBlips) {
    // Directions wrap at 16: 16 + 5 is taken as 5, both in the value read back and in the sprite's
    // target direction.
    EXPECT_EQ(Native("SetActorDirection", {Handle(mpSoldier), 16 + 5}), 1u);
    EXPECT_EQ(Native("GetActorDirection", {Handle(mpSoldier)}), 5u);
    EXPECT_EQ(mpSoldier->mpSprite->musTargetDirection, 5);
    EXPECT_EQ(Native("StopActor", {Handle(mpSoldier)}), 1u);
    EXPECT_EQ(Native("StopActor", {Handle(Named("inn-note"))}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{"Script Error: Trying to stop an 'actor' who has no legs."});
    // A character without an order reports animation 283; an object its action.
    mpSoldier->mpCurrentOrder = nullptr;
    EXPECT_EQ(Native("GetCurrentAction", {Handle(mpSoldier)}), 283u);
    EXPECT_EQ(Native("GetCurrentAction", {Handle(Named("well-arrows"))}),
              static_cast<uint32_t>(dynamic_cast<VLElementObject*>(Named("well-arrows"))->mAction));
    // The flag by the gate is a scenery animation.
    VLElement* flag = Engine().FindElement(levelgen::kFirstFileCreationId);
    EXPECT_EQ(Native("SetAnimationState", {Handle(flag), 0}), 1u);
    EXPECT_EQ(Native("IsAnimationActive", {Handle(flag)}), 0u);
    EXPECT_EQ(Native("SetAnimationState", {Handle(flag), 1}), 1u);
    EXPECT_EQ(Native("IsAnimationActive", {Handle(flag)}), 1u);
    EXPECT_EQ(Native("ResetAnim", {Handle(flag)}), 1u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Native("IsAnimationActive", {Handle(mpSoldier)}), 0u);
    EXPECT_EQ(Native("ResetAnim", {Handle(mpSoldier)}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "ACHTUNG : Script error (\"IsAnimationActive\") : invalid animation !",
                             "ACHTUNG : Script error (\"SetAnimationState\") : invalid animation !"}));
    // Blips.
    mpSoldier->mbBlip = true;
    EXPECT_EQ(Native("IsUnblipped", {Handle(mpSoldier)}), 0u);
    EXPECT_EQ(Native("UnBlip", {Handle(mpSoldier)}), 1u);
    EXPECT_EQ(Native("IsUnblipped", {Handle(mpSoldier)}), 1u);
    // UnBlip answers 1 only when there was a blip to remove; a second call gives 0 without a
    // report.
    EXPECT_EQ(Native("UnBlip", {Handle(mpSoldier)}), 0u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ActorNativesTest, EnemiesOutOfActionInAZone) {
    const VMHandle zoneHandle = Native("GetLocationScript", {2});
    // The static_cast checks nothing at run time, so location 2 of the mission has to be a script
    // zone.
    auto* zone = static_cast<VLSectorScript*>(VLScript::GetScriptObject<VLObjectScript>(zoneHandle));
    // With nobody inside, no enemy can contradict the question, so the answer is 1.
    EXPECT_EQ(Native("AreAllEnemiesInsideHS", {zoneHandle}), 1u) << "an empty zone";
    // He is put straight into the occupant list and not through Enter, because only the list
    // matters to the query.
    zone->mlistOccupants.InsertLast(mpSoldier);
    // Only camp 1 counts as hostile. The expected value follows the soldier's camp, so the check
    // holds whichever side the mission gives him.
    const bool hostile = mpSoldier->GetCamp() == 1;
    EXPECT_EQ(Native("AreAllEnemiesInsideHS", {zoneHandle}), hostile ? 0u : 1u);
    mpSoldier->mpSprite->mulPosture = VLposture(18);
    EXPECT_EQ(Native("AreAllEnemiesInsideHS", {zoneHandle}), 1u) << "tied up";
    // A point and a null handle both answer 0, which looks like "an enemy is still up"; the two
    // calls leave a single report between them.
    EXPECT_EQ(Native("AreAllEnemiesInsideHS", {Native("GetLocationScript", {0})}), 0u);
    EXPECT_EQ(Native("AreAllEnemiesInsideHS", {0}), 0u);
    EXPECT_EQ(Reports(), std::vector<std::string>{
                             "Script Error: trying to call AreAllEnemiesInsideHS for location which is not a sector."});
    // He was listed by hand, so the list is emptied by hand too, leaving no entry behind for the
    // teardown.
    zone->mlistOccupants.Destroy();
}

// Each zone counts the actors that enter and leave it.
const char* const kCountingZone = R"(
class CountingZone
member int entered
member int left
function EnterZone who
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd entered, entered, one
 Return
function ExitZone who
 temp one
 BeginFunction
 Affect0ConstantInteger one, 1
 Affect2IntegerAdd left, left, one
 Return
function Entered
 BeginFunction
 ReturnVal entered
function Left
 BeginFunction
 ReturnVal left
)";

// The teleport as a mission script makes it: out of the building and the old zone, onto the place,
// into the new zone.
const char* const kTeleport = R"(
class Teleport
function Move actor from to place
 temp a b r
 BeginFunction
 GetParam a, actor
 NativeParam a
 NativeCall CleanFromHisBuildingBeforeTeleport
 GetParam a, actor
 NativeParam a
 GetParam b, from
 NativeParam b
 NativeCall CleanFromScriptZoneBeforeTeleport
 GetParam a, actor
 NativeParam a
 GetParam b, place
 NativeParam b
 NativeCall SetActorLocation
 GetParam a, actor
 NativeParam a
 GetParam b, to
 NativeParam b
 NativeCall AddToScriptZoneAfterTeleport
 NativeGetReturn r
 ReturnVal r
)";

// Runs the full teleport as a script would and checks the three lists involved, those of the
// building, the old zone and the new zone, along with the zones' own counters.
TEST_F(ActorNativesTest, TeleportOutOfABuildingAndIntoAnotherZone) {
    // Both classes must be loaded before a Bind can find them by name.
    LoadScript(kCountingZone);
    LoadScript(kTeleport);
    VLFastFindGrid& grid = Engine().mFastFindGrid;
    ASSERT_GT(grid.GetBuildings().GetSize(), 0);
    VLSectorBuilding* building = grid.GetBuildings()[0];
    const VMHandle first = Native("GetLocationScript", {2});
    const VMHandle second = Native("GetLocationScript", {3});
    auto* from = static_cast<VLSectorScript*>(VLScript::GetScriptObject<VLObjectScript>(first));
    auto* to = static_cast<VLSectorScript*>(VLScript::GetScriptObject<VLObjectScript>(second));
    // Each zone is bound to CountingZone separately and so has counters of its own: later one
    // shows a departure and the other an arrival. The zone serves as its own script object.
    for (VLSectorScript* zone : {from, to}) {
        ASSERT_TRUE(zone->Bind("CountingZone"));
        zone->SetScript(zone);
        zone->mulHasScript = 1;
    }
    // The scripts are switched on only once both zones are bound, and are switched off again as
    // the last step of the test.
    Toolbox::SetScriptsSwitch(&ScriptsOn);

    // In the building (after the inn's own tenant), and listed in the first zone.
    const int32_t tenants = building->mlistOccupants.GetSize();
    Native("PutActorInBulding", {Handle(mpSoldier), Native("GetBuildingScript", {0})});
    // Find returns an index: if the building held n occupants before, index n means he was added
    // at the end and nobody was displaced.
    EXPECT_EQ(building->mlistOccupants.Find(mpSoldier, true), tenants);
    EXPECT_EQ(mpSoldier->mpSprite->mpSector, building);
    EXPECT_FALSE(mpSoldier->mbActive);
    // Handle 0 asks about any building, a real handle about that one; both must agree while he is
    // inside.
    EXPECT_EQ(Native("IsInsideBuilding", {Handle(mpSoldier), 0}), 1u);
    EXPECT_EQ(Native("IsInsideBuilding", {Handle(mpSoldier), Native("GetBuildingScript", {0})}), 1u);
    // He now stands in two lists at once, the building's and the zone's, which is the state that
    // the script has to clear.
    from->Enter(mpSoldier);
    EXPECT_TRUE(Reports().empty());

    VMCoreCustom teleport;
    ASSERT_TRUE(teleport.Bind("Teleport"));
    // The words follow the order of Move's parameters: actor, from, to, place. The result is that
    // of the last native called, AddToScriptZoneAfterTeleport, so 1 says he was added to the new
    // zone.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(teleport, "Move", {Handle(mpSoldier), first, second, Place()}), 1u);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(building->mlistOccupants.GetSize(), tenants);
    EXPECT_EQ(building->mlistOccupants.Find(mpSoldier, true), -1);
    EXPECT_FALSE(from->IsOccupant(mpSoldier));
    EXPECT_TRUE(to->IsOccupant(mpSoldier));
    // The natives must run the zones' scripts as well as change the lists: one ExitZone in the old
    // zone, one EnterZone in the new one and no ExitZone there.
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*from, "Left", {}), 1u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*to, "Entered", {}), 1u);
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*to, "Left", {}), 0u);
    // A script zone's handle is accepted here as well as a building's, and the soldier is the one
    // found.
    EXPECT_EQ(Native("GetAnyActorInsideBuilding", {second}), Handle(mpSoldier));
    EXPECT_EQ(Native("IsInsideBuilding", {Handle(mpSoldier), 0}), 0u);

    // Added twice: refused, EnterZone runs no more; out of a zone it is not in: refused.
    EXPECT_EQ(Native("AddToScriptZoneAfterTeleport", {Handle(mpSoldier), second}), 0u);
    EXPECT_EQ(Native("CleanFromScriptZoneBeforeTeleport", {Handle(mpSoldier), first}), 0u);
    EXPECT_EQ(Native("CleanFromHisBuildingBeforeTeleport", {Handle(mpSoldier)}), 0u);
    EXPECT_EQ(Native("AddToScriptZoneAfterTeleport", {Handle(mpSoldier), 0}), 0u);
    EXPECT_EQ(Native("AddToScriptZoneAfterTeleport", {Handle(mpSoldier), Place()}), 0u);
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: You tried to add an actor to a script zone who was already inside",
                             "Script Error: You tried to clean an actor from a script zone who wasn't inside",
                             "Script Error: You tried to clean an actor from a building who was on open air",
                             "Script Error: You tried to add an actor to an illegal script zone"}));
    EXPECT_EQ(zrtest::ScriptTest::CallWith(*to, "Entered", {}), 1u);
    EXPECT_EQ(to->mlistOccupants.GetSize(), 1);
    // He leaves through Leave while the scripts are still on, so the zone ends the test without
    // him in its list.
    to->Leave(mpSoldier);
    Toolbox::SetScriptsSwitch(&ScriptsOff);
}

// Putting an actor in a building needs a character and a building with a door.
TEST_F(ActorNativesTest, PuttingInABuildingWithoutDoorChangesNothing) {
    VLSectorBuilding doorless;
    // The snapshot takes coordinates, sector and layer together, so a single comparison at the end
    // shows a change in any of them.
    const VLposition before{mpSoldier->mpSprite->mpointMap.x, mpSoldier->mpSprite->mpointMap.y,
                            mpSoldier->mpSprite->mpSector, mpSoldier->mpSprite->musLayer};
    Native("PutActorInBulding", {Handle(mpSoldier), VLScript::GetScriptHandle(&doorless)});
    // A null building gets the same message as one without a door.
    Native("PutActorInBulding", {Handle(mpSoldier), 0});
    // The note's handle is valid, but it is no character, so the native reports the actor as NULL
    // even though the building is a good one.
    Native("PutActorInBulding", {Handle(Named("inn-note")), Native("GetBuildingScript", {0})});
    EXPECT_EQ(Reports(), (std::vector<std::string>{
                             "Script Error: Trying to put an actor inside a building that has no door.",
                             "Script Error: Trying to put an actor inside a building that has no door.",
                             "CA VA PAS LA TETE ? Trying to put actor NULL inside a building !"}));
    // A successful placement clears this flag, as the teleport test shows; after three refusals it
    // must still be set.
    EXPECT_TRUE(mpSoldier->mbActive);
    const VLposition after{mpSoldier->mpSprite->mpointMap.x, mpSoldier->mpSprite->mpointMap.y,
                           mpSoldier->mpSprite->mpSector, mpSoldier->mpSprite->musLayer};
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace scripttest
