// The world services: reinforcements, placement jitter, lightning, animal alerts, the stature of the selection,
// the climbing queries, the reset of actions, the game pad's walk, the bodies lying on top of each
// other, and the engine commands of the camera, the minimap, the dialogue, the pop-up scroll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/levelmap/VLLine.h"
#include "tests/orrinvale/engine/MapInputFixture.h"
#include "tests/orrinvale/engine/TickFixture.h"
#include "tests/support/ReportLog.h"
#include "zozorev/core/KXRandom.h"

namespace {

using Strings = std::vector<std::string>;

// Gives the service tests one way to check what the engine launched. Actors are entered in
// mmapActors under short names, the test calls the engine, and Waiting turns the sequence list
// into strings to compare. The camera and reinforcement fixtures further down derive from it and
// so start from the same seeded generator.
class ServicesTest : public worldtest::MapInputTest {
protected:
    void SetUp() override {
        MapInputTest::SetUp();
        // Seeded after the base set-up, so that a draw made there cannot shift the numbers a test
        // sees. Tests that predict draws seed again themselves.
        KXRandom::Seed(17);
    }
    // Adds a motion line to the engine's grid. The line is handed over as a raw pointer and the
    // fixture keeps none. The tests here add their walls before they call Finalize.
    void Wall(const KXGeoPoint2D& a, const KXGeoPoint2D& b) {
        Engine().mFastFindGrid.AddLine(new VLLine(a, b, VLlineTypeMotion), 0, true);
    }
    // The three draws RandomizePosition makes from the generator as seeded now: the two offsets
    // in [-5, 5] and the facing.
    struct Jitter {
        float dx, dy;
        uint16_t facing;
    };
    // Predicts a jitter by drawing ahead and then rewinding the generator. The order of draws is
    // part of the contract: dx, dy, facing. A draw of 0 gives an offset of -5, half of kLargest
    // gives 0 and kLargest gives 5. The arithmetic stays in double until the last cast.
    static Jitter NextJitter(uint32_t seed) {
        KXRandom::Seed(seed);
        const auto offset = [] { return static_cast<float>(KXRandom::Draw() / double(KXRandom::kLargest) * 10.0 - 5.0); };
        Jitter jitter{};
        jitter.dx = offset();
        jitter.dy = offset();
        // The low four bits of the draw give one of sixteen facings, 0 to 15.
        jitter.facing = static_cast<uint16_t>(KXRandom::Draw() & 15);
        // Seeding again puts the generator back where it was, so RandomizePosition must be the
        // next thing to draw. Any draw in between would make the prediction useless.
        KXRandom::Seed(seed);
        return jitter;
    }
    // The first element of every sequence launched, as "command actor-name" (damage: "command
    // name points/concussion", generic: "command name v<property 1>").
    Strings Waiting() const {
        // Reads the sequences in list order and looks only at element 0 of each, so a sequence
        // must hold at least one element. Nothing is removed: a second call returns the earlier
        // entries again, with the new ones after them.
        Strings waiting;
        const VLSequenceManager& manager = mpEngine->mSequenceManager;
        for (int32_t i = 0; i < manager.mlistSequences.GetSize(); ++i) {
            const VLSequenceElement& element = *manager.mlistSequences[i]->mlistElements[0];
            // An actor never passed to Named shows up as "?", so an unexpected target spoils the
            // comparison instead of being skipped.
            const auto name = mmapActors.find(element.GetActor());
            std::string text = std::to_string(element.GetCommand()) + " " +
                               (name != mmapActors.end() ? name->second : std::string("?"));
            // The kind is tested before the static_cast because that cast checks nothing at run
            // time. An element of any other kind keeps just its command and name.
            if (element.mucKind == VLSequenceElement::KindDamage) {
                const auto& damage = static_cast<const VLSequenceElementDamage&>(element);
                text += " " + std::to_string(damage.muwDamage) + "/" + std::to_string(damage.muwConcussionDamage);
            }
            if (element.mucKind == VLSequenceElement::KindGeneric) {
                const auto& generic = static_cast<const VLSequenceElementGeneric&>(element);
                text += " v" + std::to_string(generic.GetPropertyAsInteger(VLfield(1)));
            }
            waiting.push_back(text);
        }
        return waiting;
    }
    // Returns the element with its own type, so the call can be wrapped round the expression that
    // creates it. Naming the same element again replaces the old name.
    template <typename T>
    T* Named(T* element, const std::string& name) {
        mmapActors[element] = name;
        return element;
    }
    // Sets the posture field directly rather than through SetPosture, so no side effect of a
    // posture change comes into play. The place depends on how many actors are already named: the
    // first stands at x = 100, the second at 120, the third at 140. Without a sector argument the
    // character keeps the one Character gave it.
    InputPC* Posed(const std::string& name, uint32_t posture, VLSector* sector = nullptr) {
        InputPC* pc = Named(Character(name, KXGeoPoint2D(100.0f + 20.0f * static_cast<float>(mmapActors.size()), 100)),
                            name);
        pc->mpSprite->mulPosture = VLposture(posture);
        if (sector != nullptr) pc->mpSprite->mpSector = sector;
        return pc;
    }

    // The keys serve for lookup only; the map does not own the elements.
    std::map<const VLElement*, std::string> mmapActors;
};

// The passes build on each other: every seed starts from the place where the one before left the
// character. That is why the old position is read afresh each time, to serve as the base of the
// sum and as the expected previous position.
TEST_F(ServicesTest, AJitteredElementMovesUpToFiveEachWayAndDrawsItsFacing) {
    Finalize();
    InputPC* pc = Character("a", KXGeoPoint2D(200, 200));
    pc->mpSprite->mvPosition3D = KXGeoVector3D(1, 2, 3);
    for (uint32_t seed : {1u, 2u, 3u, 99u}) {
        const KXGeoPoint2D before = pc->mpSprite->mpointMap;
        const Jitter jitter = NextJitter(seed);
        Engine().RandomizePosition(pc);
        const VLSpriteInterface& sprite = *pc->mpSprite;
        EXPECT_FLOAT_EQ(sprite.mpointMap.x, before.x + jitter.dx) << seed;
        EXPECT_FLOAT_EQ(sprite.mpointMap.y, before.y + jitter.dy) << seed;
        EXPECT_LE(std::abs(jitter.dx), 5.0f);
        EXPECT_LE(std::abs(jitter.dy), 5.0f);
        EXPECT_EQ(sprite.mpointAuxiliaryB, before) << "the previous map position";
        // The move box is stored relative to the character, so the box on the map must be that box
        // shifted by the new position. A move that left it behind would show up here.
        EXPECT_EQ(sprite.mboxMoveMap, sprite.mboxMove + KXGeoVector2D(sprite.mpointMap.x, sprite.mpointMap.y));
        EXPECT_EQ(sprite.mulPositionValidity, VLPositionInterface::ValidAll);
        EXPECT_EQ(sprite.musDirection, jitter.facing);
        EXPECT_EQ(sprite.musTargetDirection, jitter.facing);
    }
}

TEST_F(ServicesTest, ARefusedJitterKeepsThePlaceButChangesTheFacing) {
    // A wall through the box's place: every candidate's box meets it.
    Wall(KXGeoPoint2D(200, 150), KXGeoPoint2D(200, 250));
    Finalize();
    InputPC* pc = Character("a", KXGeoPoint2D(200, 200));
    std::vector<uint16_t> facings;
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        const Jitter jitter = NextJitter(seed);
        Engine().RandomizePosition(pc);
        EXPECT_EQ(pc->mpSprite->mpointMap, KXGeoPoint2D(200, 200));
        // The facing is the third draw, after both offsets. This match therefore also shows that a
        // refused place neither skips draws nor adds a second attempt before the facing is taken.
        EXPECT_EQ(pc->mpSprite->musDirection, jitter.facing);
        facings.push_back(jitter.facing);
    }
    // Four equal facings would also pass the checks above if the facing were in truth fixed; the
    // count is 4 only when all agree with the first.
    EXPECT_NE(std::count(facings.begin(), facings.end(), facings[0]), 4) << "the facings are drawn";

    // Clear of the wall, but with the wall between the place and the candidate: refused too.
    InputPC* beside = Character("b", KXGeoPoint2D(202, 200));
    // A box of half-width 0.5 at x = 202 spans 201.5 to 202.5 and is clear of the wall at x = 200.
    // With dx = -4 the candidate at 198 spans 197.5 to 198.5, clear as well, so only the wall
    // lying in between can be the reason for a refusal.
    beside->mpSprite->mboxMove = KXGeoBoundingBox2D(-0.5f, -0.5f, 0.5f, 0.5f);
    int across = 0;
    for (uint32_t seed = 1; seed < 60; ++seed) {
        const Jitter jitter = NextJitter(seed);
        // An accepted jitter moves the character, so it is put back before each try; otherwise the
        // limits on dx below would no longer fit.
        beside->mpSprite->mpointMap = KXGeoPoint2D(202, 200);
        Engine().RandomizePosition(beside);
        // Below -2.5 the whole box ends up beyond the wall, above -1.5 it stays wholly on the near
        // side. For draws between the two the box touches or straddles the line, and those are
        // left unchecked.
        if (jitter.dx < -2.5f) {
            ++across;
            EXPECT_EQ(beside->mpSprite->mpointMap, KXGeoPoint2D(202, 200)) << seed;
        } else if (jitter.dx > -1.5f) {
            EXPECT_FLOAT_EQ(beside->mpSprite->mpointMap.x, 202 + jitter.dx) << seed;
        }
    }
    // Without this the refusal check could pass simply because no seed ever reached it.
    EXPECT_GT(across, 0) << "some draws tried the other side";
}

TEST_F(ServicesTest, LightningStrikesOnceInARowAndNeverACivilianOrTheDead) {
    InputPC* a = Named(Character("a", KXGeoPoint2D(100, 100)), "a");
    InputPC* b = Named(Character("b", KXGeoPoint2D(150, 120)), "b");
    auto* civilian = Named(Make<zrtest::TestCivilian>(), "civilian");
    // Two calls for the same target leave a single damage sequence and a single thunder, so the
    // second call has no effect at all.
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(a);
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(a);
    EXPECT_EQ(Waiting(), Strings{"38 a 1000/1000"});
    ASSERT_EQ(Engine().mlistThunders.size(), 1u);
    EXPECT_EQ(Engine().mlistThunders.front().muwCountdown, 4);
    EXPECT_EQ(Engine().mlistThunders.front().mpoint, KXGeoPoint2D(100, 100));

    // The civilian adds neither a sequence nor a thunder. The character a can be struck again
    // because b was struck in between: the rule looks at the last target, not at all earlier ones.
    // New thunders go to the front of their list while new sequences go to the end.
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(civilian);
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(b);
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(a);
    EXPECT_EQ(Waiting(), (Strings{"38 a 1000/1000", "38 b 1000/1000", "38 a 1000/1000"}));
    EXPECT_EQ(Engine().mlistThunders.front().mpoint, KXGeoPoint2D(100, 100)) << "the latest first";
    EXPECT_EQ(Engine().mlistThunders.size(), 3u);

    // The last one struck was a, so the rule against striking twice in a row would let b through.
    // The refusal can only come from the life points being 0.
    b->mwLifePoints = 0;
    Engine().ThouShaltFeelTheHolyFuryOfThyLord(b);
    EXPECT_EQ(Waiting().size(), 3u) << "the dead are left alone";

    // The call is a toggle: from off, one call turns the option on and the next turns it off
    // again.
    EXPECT_FALSE(mOptions.IsWrathOn());
    Engine().OhLordChangeYourMind();
    EXPECT_TRUE(mOptions.IsWrathOn());
    Engine().OhLordChangeYourMind();
    EXPECT_FALSE(mOptions.IsWrathOn());
}

// The hen is entered for two NPCs and the cook for two animals, so the number given with each
// entry is what tells the alerts apart. It comes back as property 1 of the launched element, 7 for
// the guard and 8 for the cook.
TEST_F(ServicesTest, AnAnimalNearTheAlertTellsEachOfItsNPCs) {
    auto* hen = Named(Make<zrtest::TestActor>(0), "hen");
    auto* dog = Named(Make<zrtest::TestActor>(8), "dog");
    auto* guard = Named(Make<zrtest::TestSoldier>(), "guard");
    auto* cook = Named(Make<zrtest::TestCivilian>(), "cook");
    hen->mpSprite->mvPosition3D = KXGeoVector3D(100, 100, 0);
    dog->mpSprite->mvPosition3D = KXGeoVector3D(500, 100, 10);
    Engine().AddAnimalAlertInfo(hen, guard, 7);
    Engine().AddAnimalAlertInfo(dog, cook, 9);
    Engine().AddAnimalAlertInfo(hen, cook, 8);

    // The offset of 30 and 40 gives exactly 50, which does not count as near. One unit less in y
    // gives about 49.2 and does. The dog, about 370 away, stays silent both times.
    Engine().ApplyAnimalAlert(KXGeoPoint3D(130, 140, 0), 50);  // the hen 50 away: not closer
    EXPECT_EQ(Waiting(), Strings{});
    Engine().ApplyAnimalAlert(KXGeoPoint3D(130, 139, 0), 50);
    EXPECT_EQ(Waiting(), (Strings{"15 cook v8", "15 guard v7"})) << "the latest info first";
    // The list still holds the two earlier alerts, so only its last entry is compared. The dog is
    // 10 above the alert point, well within the radius.
    Engine().ApplyAnimalAlert(KXGeoPoint3D(500, 100, 0), 50);
    EXPECT_EQ(Waiting().back(), "15 cook v9");
}

// The stature is a set of bits joined over the selection: 1 for standing, 2 for crouched or lying.
// Standing and crouched together give 1 | 2 = 3. A character on a ladder, on a wall or inside a
// building adds nothing, so a ladder with a crouched one gives 2. The two climbing queries are
// true as soon as one selected character fits.
TEST_F(ServicesTest, TheStatureCountsTheSelectionThatCanStandOrCrouch) {
    VLSector building(VLsectorTypeBuilding);
    InputPC* standing = Posed("standing", 1);
    InputPC* crouched = Posed("crouched", 10);
    InputPC* lying = Posed("lying", 3);
    InputPC* ladder = Posed("ladder", 4);
    InputPC* wall = Posed("wall", 5);
    // Same posture as the standing character; the building sector alone makes the difference.
    InputPC* inside = Posed("inside", 1, &building);
    const struct {
        std::vector<VLPCInterface*> selection;
        uint32_t stature;
        bool climbing;
        bool climbingOrInBuilding;
    } rows[] = {
        {{standing, crouched}, 3, false, false}, {{standing}, 1, false, false}, {{lying}, 2, false, false},
        {{ladder}, 0, true, true},               {{wall}, 0, true, true},       {{inside}, 0, false, true},
        {{ladder, crouched}, 2, true, true},     {{inside, standing}, 1, false, true}, {{}, 0, false, false},
    };
    for (const auto& row : rows) {
        // Emptied for each row, or the characters of earlier rows would go on adding their bits.
        Engine().mlistSelectedPCs.Destroy();
        for (VLPCInterface* pc : row.selection) Engine().mlistSelectedPCs.InsertLast(pc);
        EXPECT_EQ(Engine().RetrieveStature(nullptr), row.stature) << row.selection.size();
        EXPECT_EQ(Engine().IsClimbing(), row.climbing);
        EXPECT_EQ(Engine().IsClimbingOrInBuilding(), row.climbingOrInBuilding);
    }
    // The last row left the selection empty, so these answers can come only from the character
    // passed in. Passing nullptr, as in the loop, asks about the selection instead.
    EXPECT_EQ(Engine().RetrieveStature(standing), 1u);
    EXPECT_EQ(Engine().RetrieveStature(crouched), 2u);
    EXPECT_EQ(Engine().RetrieveStature(lying), 2u);
    EXPECT_EQ(Engine().RetrieveStature(ladder), 0u);
    EXPECT_EQ(Engine().RetrieveStature(inside), 0u);
    EXPECT_TRUE(Engine().IsClimbing(wall));
    EXPECT_FALSE(Engine().IsClimbing(inside));
    EXPECT_TRUE(Engine().IsClimbingOrInBuilding(inside));
}

// The character b exists but is not selected, so it must get nothing. The commands follow the
// order of selection, c before a, not the order of creation.
TEST_F(ServicesTest, ResetActionGivesEachSelectedCharacterItsOwnCommand174) {
    InputPC* a = Named(Character("a", KXGeoPoint2D(100, 100)), "a");
    Named(Character("b", KXGeoPoint2D(120, 100)), "b");
    InputPC* c = Named(Character("c", KXGeoPoint2D(140, 100)), "c");
    Select({c, a});
    Engine().ResetAction();
    EXPECT_EQ(Launched(), (Strings{"c:174", "a:174"}));
}

TEST_F(ServicesTest, ThePadsWalkGoesWhereItSaysNotWhereTheMouseIs) {
    Finalize();
    InputPC* a = Character("a", KXGeoPoint2D(100, 100));
    Select({a});
    // Puts the mouse in another area first, so that the west sector seen after the call can only
    // have come from the arguments.
    Engine().UpdateMouseLocation(KXGeoPoint2D(600, 100));  // the mouse over the east area
    Engine().PerformPadMove(KXGeoPoint2D(300, 300), VLanimation(10), 0, mpWest, nullptr);
    // The walk overwrites the engine's mouse sector, layer and patch with the values it was given;
    // code that reads them afterwards sees the pad's target and not the pointer's.
    EXPECT_EQ(Engine().mpMouseSector, mpWest);
    EXPECT_EQ(Engine().muwMouseLayer, 0);
    EXPECT_EQ(Engine().mpMousePatch, nullptr);
    const auto moves = Movements();
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back()->mptTarget, KXGeoPoint2D(300, 300));
    EXPECT_EQ(moves.back()->meAnimation, 10u);
    EXPECT_EQ(mpEngine->mGroundMark.GetMarks().GetSize(), 0) << "the pad leaves no mark";
}

// The distances decide the outcome: b is 30 from a and 35 from c, while c is 65 from a. The fourth
// body is only about 14 from a, so nothing but its sector can keep it unmarked.
TEST_F(ServicesTest, BodiesLyingWithin50InTheSameSectorAreMarkedAndLaidAgainOnGettingUp) {
    InputPC* human = Character("a", KXGeoPoint2D(100, 100));
    InputPC* near = Character("b", KXGeoPoint2D(130, 100));
    InputPC* beyond = Character("c", KXGeoPoint2D(165, 100));
    InputPC* elsewhere = Character("d", KXGeoPoint2D(110, 110), mpEast);  // another sector
    // Writing the posture field directly makes these bodies lie without marking anyone; the first
    // marking happens in the SetPosture call below.
    for (InputPC* body : {near, beyond, elsewhere}) body->mpSprite->mulPosture = VLposture(13);
    human->SetPosture(VLposture(17));
    EXPECT_TRUE(human->mbIntersectingCorpse);
    EXPECT_TRUE(near->mbIntersectingCorpse);
    EXPECT_FALSE(beyond->mbIntersectingCorpse) << "65 away";
    EXPECT_FALSE(elsewhere->mbIntersectingCorpse) << "another sector";

    // Getting up: the marked neighbour lies down again; alone now, it keeps its mark only if it has
    // a neighbour of its own (c, 35 away).
    human->SetPosture(VLposture(1));
    EXPECT_FALSE(human->mbIntersectingCorpse);
    EXPECT_TRUE(near->mbIntersectingCorpse);
    // Laying b down again marks both sides of the new pair, so c, unmarked until now, gains a mark
    // from a change that began with a.
    EXPECT_TRUE(beyond->mbIntersectingCorpse);
}

}  // namespace

namespace {

// The engine commands of the menus: the minimap shown or hidden, the dialogue and the pop-up
// scroll shown with the element, which has ended before the input is reset.
TEST_F(ServicesTest, TheMinimapDialogueAndPopupCommandsGoToTheMenus) {
    zrtest::RecordingMinimap minimap;
    zrtest::RecordingMenus menus;
    // Declared after the recorders, these holders are destroyed before them, so the recorders
    // outlive their installation.
    zrtest::Installed<VLMinimapInterface> installedMinimap(&minimap);
    zrtest::Installed<VLMenusInterface> installedMenus(&menus);
    const auto command = [](uint32_t number) {
        return std::make_unique<VLSequenceElementGeneric>(1, VLcommand(number), nullptr);
    };
    for (bool shown : {true, false}) {
        auto element = command(9);
        // Property 22 carries the wanted state and becomes the first argument of DisplayMap; both
        // values are run so that a fixed argument would be noticed.
        element->SetProperty(VLfield(22), shown);
        Engine().PerformExecuteCommand(element.get());
        EXPECT_EQ(element->GetState(), VLSequenceElement::StateFinished);
    }
    EXPECT_EQ(minimap.mCalls, (Strings{"DisplayMap(true, false)", "DisplayMap(false, false)"}));

    for (uint32_t number : {12u, 16u}) {
        auto element = command(number);
        mBusUnderTest.Reset();
        Received();
        // Checks the state at the moment the message arrives, not after the call. A check
        // afterwards could not tell whether the element ended before or after the input was reset.
        mFirst.mOnReceive = [&](const VLMessage&) {
            EXPECT_EQ(element->GetState(), VLSequenceElement::StateFinished) << "ended before the message";
        };
        Engine().PerformExecuteCommand(element.get());
        // The handler captures the element by reference, and the element dies at the end of this
        // pass, so the handler must be removed first.
        mFirst.mOnReceive = nullptr;
        EXPECT_EQ(Received(), Strings{"S46"}) << number;
    }
    EXPECT_EQ(menus.mCalls, (Strings{"DisplayDialogue(ptr)", "DisplayPopupScroll(ptr)"}));
}

}  // namespace

namespace {

// The camera commands: one camera command runs at a time; travels and zooms wait for the
// director, jumps, follows and stops end at once.
class CameraCommandTest : public ServicesTest {
protected:
    // Fixes the view and map sizes that the expected positions are worked out from. Centring a 640
    // by 480 view on a point subtracts 320 and 240, so (1000, 900) gives the origin (680, 660).
    void SetUp() override {
        ServicesTest::SetUp();
        Engine().mfViewWidth = 640;
        Engine().mfViewHeight = 480;
        Engine().mfMapWidth = 2048;
        Engine().mfMapHeight = 2048;
    }
    // Sets point, speed and zoom whatever the command, so one helper serves travels, jumps, zooms
    // and stops. The caller owns the element while the engine stores its bare address in
    // mpCameraCommand, so it has to live as long as the command can still be running.
    std::unique_ptr<VLSequenceElementGeneric> Camera(uint32_t command, const KXGeoPoint2D& point = KXGeoPoint2D(),
                                                     int32_t speed = 0, float zoom = 1.0f) {
        auto element = std::make_unique<VLSequenceElementGeneric>(1, VLcommand(command), nullptr);
        element->SetProperty(VLfield(8), point);
        element->SetProperty(VLfield(10), speed);
        element->SetProperty(VLfield(9), zoom);
        return element;
    }
    static bool Ended(const VLSequenceElement& element) {
        return element.GetState() == VLSequenceElement::StateFinished;
    }
};

TEST_F(CameraCommandTest, ANewCameraCommandEndsTheRunningOneBeforeItIsStored) {
    // Switched on by hand so that the travel's effect on it can be seen: a travel ends following.
    Engine().mbFollowOn = true;
    auto first = Camera(6, KXGeoPoint2D(1000, 900), 3);
    Engine().PerformExecuteCommand(first.get());
    EXPECT_EQ(Engine().mpCameraCommand, first.get());
    EXPECT_FALSE(Ended(*first)) << "the director ends it on arrival";
    EXPECT_FALSE(Engine().mbFollowOn);
    EXPECT_EQ(Engine().mpointCameraTarget, VLScript::CheckLocationIsValidForCamera(KXGeoPoint2D(1000, 900)));
    EXPECT_EQ(Engine().mpointCameraTarget, KXGeoPoint2D(680, 660)) << "the point at the view's centre";
    EXPECT_EQ(Engine().muwCameraSpeed, 3);

    // The first travel has not arrived, since no director work is done here. What ends it is the
    // arrival of the next command, and the new element then takes its place.
    auto second = Camera(6, KXGeoPoint2D(500, 500));
    Engine().PerformExecuteCommand(second.get());
    EXPECT_TRUE(Ended(*first));
    EXPECT_EQ(Engine().mpCameraCommand, second.get());
    EXPECT_FALSE(Ended(*second));

    auto zoom = Camera(8, KXGeoPoint2D(), 0, 2.0f);
    Engine().PerformExecuteCommand(zoom.get());
    EXPECT_TRUE(Ended(*second));
    EXPECT_EQ(Engine().mpCameraCommand, zoom.get());
    EXPECT_EQ(Engine().mfTargetZoom, 2.0f);

    auto stop = Camera(14);
    // The stop has to clear three things at once: the running zoom, the stored command and the
    // following. It ends itself too and is never left as the running command.
    Engine().mbFollowOn = true;
    Engine().PerformExecuteCommand(stop.get());
    EXPECT_TRUE(Ended(*zoom));
    EXPECT_TRUE(Ended(*stop));
    EXPECT_EQ(Engine().mpCameraCommand, nullptr);
    EXPECT_FALSE(Engine().mbFollowOn);
}

TEST_F(CameraCommandTest, AJumpPlacesTheViewAtOnceAndAReachedZoomIsEndedByTheDirector) {
    auto zoom = Camera(8, KXGeoPoint2D(), 0, 1.0f);
    Engine().PerformExecuteCommand(zoom.get());
    EXPECT_FALSE(Ended(*zoom));
    // One round of director work is enough, because the wanted zoom already matches the view's.
    // The director then both ends the element and clears the stored pointer.
    Engine().PerformDirectorWork();
    EXPECT_TRUE(Ended(*zoom)) << "the zoom of 1 is reached";
    EXPECT_EQ(Engine().mpCameraCommand, nullptr);

    auto travel = Camera(6, KXGeoPoint2D(1500, 1500));
    Engine().PerformExecuteCommand(travel.get());
    // Set after the travel has started, since the travel would have cleared it; the jump is then
    // the one that must switch it off.
    Engine().mbFollowOn = true;
    auto jump = Camera(7, KXGeoPoint2D(1000, 900));
    Engine().PerformExecuteCommand(jump.get());
    EXPECT_TRUE(Ended(*travel));
    EXPECT_TRUE(Ended(*jump));
    EXPECT_EQ(Engine().mpCameraCommand, nullptr);
    EXPECT_FALSE(Engine().mbFollowOn);
    EXPECT_EQ(Engine().mpointViewOrigin, KXGeoPoint2D(680, 660));
}

TEST_F(CameraCommandTest, AFollowCommandFollowsItsTargetAndRemovesTheLockMarkers) {
    InputPC* pc = Character("a", KXGeoPoint2D(300, 200));
    auto travel = Camera(6, KXGeoPoint2D(1500, 1500));
    Engine().PerformExecuteCommand(travel.get());
    // Drops whatever was recorded up to now, so the single RemoveLock below belongs to the follow
    // command.
    mTitbits.mCalls.clear();
    VLSequenceElementInteraction follow(1, VLcommand(13), nullptr, pc);
    Engine().PerformExecuteCommand(&follow);
    EXPECT_TRUE(Ended(*travel));
    EXPECT_TRUE(Ended(follow));
    EXPECT_TRUE(Engine().mbFollowOn);
    EXPECT_EQ(Engine().mpFollowedActor, pc);
    EXPECT_EQ(mTitbits.mCalls, Strings{"RemoveLock()"});
}

}  // namespace

namespace {

// Reinforcements: a peasant of the gang, built by the factory's row 1 (a TestPC here), comes in
// through a reinforcement door drawn at random.
class ReinforcementTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The maker ignores the description it is given, which lets the peasant be a mere address.
        VLElementMakers::SetMasterRow(1, [](VLPCDescription*) -> VLElement* { return new zrtest::TestPC(); });
        // The pointer leads to an int, not to a description, so it must never be dereferenced.
        mCampaign.mpRandomPeasant = reinterpret_cast<VLPCDescription*>(&mPeasant);  // only compared
        Engine().mulDefaultMaterial = 7;
        mpCaller = Character("caller", KXGeoPoint2D(100, 100));
    }
    void TearDown() override {
        // The maker rows are static and outlive the fixture; left in place, row 1 would still
        // build a TestPC in later tests.
        VLElementMakers::Reset();
        ServicesTest::TearDown();
    }
    // A reinforcement door from outside the map's left edge at the height y into the west area.
    VLDoor* Door(float y) {
        auto* door = new VLDoor();
        VLFastFindGrid& grid = Engine().mFastFindGrid;
        door->SetAsReinforcement(grid.GetDefaultMotionArea(), 1, KXGeoPoint2D(-20, y), KXGeoPoint2D(0, y), mpWest, 0,
                                 KXGeoPoint2D(60, y));
        grid.AddReinforcementDoor(door);
        return door;
    }
    // The playable characters made since the caller, in order.
    std::vector<zrtest::TestPC*> Reinforcements() const {
        std::vector<zrtest::TestPC*> made;
        for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize(); ++i) {
            auto* pc = dynamic_cast<zrtest::TestPC*>(mpEngine->marrayPCs[i]);
            if (pc != nullptr && pc != mpCaller) made.push_back(pc);
        }
        return made;
    }
    // The elements of the sequence launched last.
    std::vector<const VLSequenceElementMovement*> LastSequence() const {
        std::vector<const VLSequenceElementMovement*> moves;
        const auto& sequences = mpEngine->mSequenceManager.mlistSequences;
        const VLSequence& last = *sequences[sequences.GetSize() - 1];
        for (int32_t k = 0; k < last.mlistElements.GetSize(); ++k) {
            moves.push_back(dynamic_cast<const VLSequenceElementMovement*>(last.mlistElements[k]));
        }
        return moves;
    }
    // The generator's draws from a seed, scaled onto [0, 1).
    static std::vector<double> Draws(uint32_t seed, int count) {
        KXRandom::Seed(seed);
        std::vector<double> draws;
        for (int i = 0; i < count; ++i) draws.push_back(KXRandom::Draw() / 2147483648.0);
        KXRandom::Seed(seed);
        return draws;
    }

    int mPeasant = 0;
    InputPC* mpCaller = nullptr;
};

TEST_F(ReinforcementTest, WithoutAReinforcementDoorItIsReportedAndNothingElseHappens) {
    Finalize();
    zrtest::ReportLog reports;
    Engine().CreateReinforcement(mpCaller);
    EXPECT_EQ(reports.Messages(), Strings{"ACH DU DICKES SCHWEIN : Reinforcement cannot arrive because there is no "
                                          "reinforcement door !"});
    // The missing door is found before the campaign is asked, so no peasant is taken from the gang
    // for nothing.
    EXPECT_EQ(mCampaign.Count("GetRandomPeasantFromGang"), 0u);
    EXPECT_TRUE(Reinforcements().empty());
    EXPECT_TRUE(mpCaller->mvecInterfaceHidden.empty());
}

TEST_F(ReinforcementTest, WithoutAFreePeasantNothingHappens) {
    Door(200);
    Finalize();
    // Replaces the peasant set up by the fixture. With a door present the call gets as far as
    // asking the campaign once, and then stops before it makes a character or touches the caller's
    // interface.
    mCampaign.mpRandomPeasant = nullptr;
    Engine().CreateReinforcement(mpCaller);
    EXPECT_EQ(mCampaign.Count("GetRandomPeasantFromGang"), 1u);
    EXPECT_TRUE(Reinforcements().empty());
    EXPECT_TRUE(mpCaller->mvecInterfaceHidden.empty());
    EXPECT_TRUE(mpEngine->mSequenceManager.mlistSequences.GetSize() == 0);
}

TEST_F(ReinforcementTest, TwoReinforcementsDrawTheirDoorsApartAndEachIsANewCharacterOfCode1) {
    VLDoor* doors[3] = {Door(100), Door(200), Door(300)};
    Finalize();
    // A seed whose first door draw differs from the second (three draws apart: the door, then
    // the walk-in point's two offsets, accepted at once on open ground).
    uint32_t seed = 1;
    std::vector<double> draws;
    for (;; ++seed) {
        draws = Draws(seed, 6);
        // Draws 0 and 3 are the door draws of the first and second call. A seed giving 0.1 and 0.9
        // picks doors 0 and 2 and ends the search; one giving 0.1 and 0.2 picks door 0 twice and
        // is passed over.
        if (static_cast<int>(draws[0] * 3) != static_cast<int>(draws[3] * 3)) break;
    }
    const uint32_t callerId = mpCaller->mulCreationId;
    Engine().CreateReinforcement(mpCaller);
    Engine().CreateReinforcement(mpCaller);

    const auto made = Reinforcements();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_GT(made[0]->mulCreationId, callerId);
    EXPECT_GT(made[1]->mulCreationId, made[0]->mulCreationId) << "a fresh creation id each";
    for (int k = 0; k < 2; ++k) {
        const zrtest::TestPC& pc = *made[k];
        // Each reinforcement uses up three draws, so the door draw of number k sits at 3 * k.
        const VLDoor* door = doors[static_cast<int>(draws[3 * k] * 3)];
        EXPECT_EQ(pc.muwMasterCode, 1);
        ASSERT_EQ(pc.mvecTemplates.size(), 1u);
        const VLbeamMe& slot = pc.mvecTemplates[0];
        EXPECT_EQ(slot.mPosition, door->mpointA) << "placed at the door's outer side";
        EXPECT_EQ(slot.muwLayer, 1);
        EXPECT_EQ(slot.muwSectorId, 0xFFFF);
        EXPECT_EQ(slot.muwProjectionArea, 0xFFFF);
        EXPECT_EQ(slot.mMaterial, 7);
        EXPECT_EQ(slot.muwFacing, 0);
        EXPECT_TRUE(slot.mstrScript.empty());
        EXPECT_EQ(pc.mpSprite->mpointMap, door->mpointA);
        EXPECT_NE(Engine().FindElement(pc.mulCreationId), nullptr) << "registered";
    }
    EXPECT_NE(doors[static_cast<int>(draws[0] * 3)], doors[static_cast<int>(draws[3] * 3)]);
    // One entry per successful call; the tests where no one arrives leave this list empty.
    EXPECT_EQ(mpCaller->mvecInterfaceHidden, (std::vector<bool>{false, false}));
    EXPECT_EQ(mCampaign.Count("MarkOnMapWithoutSlot"), 2u);
    EXPECT_EQ(mAI.Count("AddDetectableForAllNPC"), 2u);
    EXPECT_EQ(mAI.mCalls.back(), "AddDetectableForAllNPC(ptr, 0)");

    // Each passes its door from outside, then walks to the point drawn within 50 of the inside.
    const auto moves = LastSequence();
    ASSERT_EQ(moves.size(), 2u);
    const VLDoor* door = doors[static_cast<int>(draws[3] * 3)];
    EXPECT_EQ(moves[0]->GetCommand(), 19u);
    EXPECT_EQ(moves[0]->mpGate, door);
    EXPECT_EQ(moves[0]->mulFlags, 0x2u);
    EXPECT_EQ(moves[0]->meAnimation, 6u);
    EXPECT_EQ(moves[0]->GetActor(), made[1]);
    EXPECT_EQ(moves[1]->GetCommand(), 20u);
    EXPECT_EQ(moves[1]->muwLevel, 2);
    EXPECT_EQ(moves[1]->meAnimation, 6u);
    // A draw of 0.25 gives 0.25 * 100 - 50 = -25 from the inner point. The tolerance allows for
    // the engine's positions being floats while the expected value is a double.
    EXPECT_NEAR(moves[1]->mptTarget.x, door->mpointB.x + draws[4] * 100 - 50, 1e-3);
    EXPECT_NEAR(moves[1]->mptTarget.y, door->mpointB.y + draws[5] * 100 - 50, 1e-3);
}

TEST_F(ReinforcementTest, AWalkInPointThatFailsTenTimesLeavesOnlyThePassage) {
    VLDoor* door = Door(200);
    // Walls close round the inner point: no way out for a body of the move box.
    const KXGeoPoint2D& in = door->mpointB;
    // Four segments form a closed square with sides of 2 centred on the inner point.
    for (const auto& wall : {std::pair<KXGeoPoint2D, KXGeoPoint2D>{{in.x - 1, in.y - 1}, {in.x + 1, in.y - 1}},
                             {{in.x + 1, in.y - 1}, {in.x + 1, in.y + 1}},
                             {{in.x + 1, in.y + 1}, {in.x - 1, in.y + 1}},
                             {{in.x - 1, in.y + 1}, {in.x - 1, in.y - 1}}}) {
        Wall(wall.first, wall.second);
    }
    Finalize();
    // Must come right before the engine call, as it leaves the generator at seed 5. Index 0 is the
    // door, drawn even though there is just one, and indices 1 to 20 are the ten pairs.
    const std::vector<double> draws = Draws(5, 22);
    Engine().CreateReinforcement(mpCaller);
    const auto moves = LastSequence();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0]->GetCommand(), 19u);
    // The next draw must be number 21, which proves that exactly 21 were used: fewer or more
    // attempts would land on another value. Exact equality holds because both sides scale the same
    // integer in the same way.
    EXPECT_EQ(KXRandom::Draw() / 2147483648.0, draws[21]) << "the door and ten pairs of offsets were drawn";
}

// Goes through the message handling instead of calling CreateReinforcement, with the caller as the
// message's subject. With one door any draw picks it, so no seed has to be chosen.
TEST_F(ReinforcementTest, TheTicksReinforcementMessageBringsOneIn) {
    Door(200);
    Finalize();
    Message(40, mpCaller);
    EXPECT_EQ(Reinforcements().size(), 1u);
}

}  // namespace
