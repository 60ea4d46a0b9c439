// Animals: thinking every 16th frame by register number, who startles them or makes them
// restless by species, locking, walks refused off the map, the startle's null vector, the
// repulsive point by size, and the save part.
#include <gtest/gtest.h>

#include <set>

#include "orrinvale/elements/VLElementActorAnimal.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "tests/orrinvale/elements/ActorFixture.h"
#include "tests/support/ReportLog.h"

namespace {

using actortest::ActorTest;
using actortest::Element;
using Animal = VLElementActorAnimal;

// Puts animals and their neighbours in one shared sector on a 1024 by 1024 map with a single open
// layer. Tests call an animal's methods directly, or launch through them and then run
// Manager().Hourglass() so that the launched element becomes current.
class AnimalTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        Engine().mfMapWidth = 1024.0f;
        Engine().mfMapHeight = 1024.0f;
        // A level of one open layer: straight walks are free.
        Engine().mFastFindGrid.SetLayerCount(1);
        Engine().mFastFindGrid.Finalize();
    }
    Animal* MakeAnimal(uint32_t species, const KXGeoPoint2D& at = KXGeoPoint2D(500.0f, 500.0f)) {
        auto* animal = MakeActor<Animal>(at, VLspecies(species));
        // The sector is set before InitAnimal and ThisIsYourNewHome, so both run on an animal that
        // already stands somewhere; the territory is then laid around its place.
        animal->mpSprite->mpSector = &mMeadow;
        animal->InitAnimal();
        animal->ThisIsYourNewHome();
        return animal;
    }
    template <typename T>
    T* Near(const KXGeoPoint2D& at) {
        T* other = MakeActor<T>(at);
        other->mpSprite->mpSector = &mMeadow;
        return other;
    }
    // Neighbours influence an animal here while they share this sector; tests take an actor out of
    // the scene by setting its mpSector to null.
    VLSectorMotionArea mMeadow;
};

TEST_F(AnimalTest, TheEnginesFrameCounterPacesTheAnimals) {
    EXPECT_EQ(Animal::mpUniversalFrameCounter, &Engine().mulFrameCounter);
}

TEST_F(AnimalTest, AnimalsThinkOnFramesSpreadByRegisterNumberWhichRestartsWhenOneIsDestroyed) {
    // Species 7 never walks off on its own: only the stimulus timer counts down.
    Animal* first = MakeAnimal(7);
    Animal* second = MakeAnimal(7);
    EXPECT_EQ(first->muwRegisterNumber, 0u);
    EXPECT_EQ(second->muwRegisterNumber, 1u);
    EXPECT_EQ(second->muwIdleCountdown, 1u);
    std::set<uint32_t> firstFrames, secondFrames;
    // A start of 100 cannot run out within 48 frames, so a changed timer means one thing: the
    // animal thought on that frame.
    first->muwStimulusTimer = 100;
    second->muwStimulusTimer = 100;
    for (uint32_t frame = 0; frame < 48; ++frame) {
        Engine().mulFrameCounter = frame;
        const uint16_t before[] = {first->muwStimulusTimer, second->muwStimulusTimer};
        first->Hourglass();
        second->Hourglass();
        if (first->muwStimulusTimer != before[0]) firstFrames.insert(frame);
        if (second->muwStimulusTimer != before[1]) secondFrames.insert(frame);
    }
    // Both think 16 frames apart. Register 0 takes the frames with frame % 16 == 7 and register 1
    // those with 10, so their work falls on different frames.
    EXPECT_EQ(firstFrames, (std::set<uint32_t>{7, 23, 39}));
    EXPECT_EQ(secondFrames, (std::set<uint32_t>{10, 26, 42}));
    { Animal gone(VLspecies(2)); }
    // The first two animals still live, yet the destroyed one has set the numbering back, so this
    // one shares number 0 with the first. Numbers spread the load and do not identify an animal.
    Animal* third = MakeAnimal(2);
    EXPECT_EQ(third->muwRegisterNumber, 0u);
}

TEST_F(AnimalTest, WhoIsStartledOrRestlessBySpecies) {
    struct Row {
        uint32_t species;
        uint32_t state;
        bool pcNear;
    };
    // A playable character and another actor stand 5 away; species 1, 3 and 5 jump away (3),
    // species 4 only notes the character; the others have no boxes.
    for (const Row& row : {Row{0, 0, false}, Row{1, 3, false}, Row{2, 0, false}, Row{3, 3, false}, Row{4, 0, true},
                           Row{5, 3, false}, Row{6, 0, false}, Row{7, 0, false}, Row{8, 0, false}}) {
        SCOPED_TRACE(row.species);
        Animal* animal = MakeAnimal(row.species);
        animal->muwIdleCountdown = 5;
        Near<zrtest::TestActor>(KXGeoPoint2D(505.0f, 500.0f));
        Near<zrtest::TestPC>(KXGeoPoint2D(495.0f, 500.0f));
        // Called directly, the look does not wait for the animal's own frame in Hourglass.
        animal->The16thFrame(7);
        EXPECT_EQ(animal->mulState, row.state);
        EXPECT_EQ(animal->mbPCNear, row.pcNear);
        // Make the next rows' neighbours stand elsewhere.
        for (int32_t i = 0; i < Engine().marrayElements.GetSize(); ++i) {
            // The rows share one engine, and actors of earlier rows stay in its element list.
            // Without a sector they no longer influence the next animal, which is made on the same
            // spot.
            Engine().marrayElements[i]->mpSprite->mpSector = nullptr;
        }
    }
}

TEST_F(AnimalTest, AMediumAnimalIsNotStartledBySmallOnesAndARestlessOneCallsOut) {
    Animal* hare = MakeAnimal(1);
    hare->muwIdleCountdown = 5;
    Animal* mouse = MakeAnimal(3, KXGeoPoint2D(505.0f, 500.0f));
    mouse->muwIdleCountdown = 5;
    // The mouse is 5 away, a distance at which another actor does startle this species, so its
    // size alone keeps the hare idle.
    hare->The16thFrame(7);
    EXPECT_EQ(hare->mulState, 0u);
    // The mouse (small) is startled by the hare.
    mouse->The16thFrame(7);
    EXPECT_EQ(mouse->mulState, 3u);
    EXPECT_EQ(mouse->mptStimulusPoint, KXGeoPoint2D(500.0f, 500.0f));
    // A character 50 away: inside the hare's restless box, outside its startle box. Restless, it
    // is at once over it (stimulus 0 in state 1, the character near: it walks on).
    mouse->mpSprite->mpSector = nullptr;
    Near<zrtest::TestPC>(KXGeoPoint2D(550.0f, 500.0f));
    hare->The16thFrame(7);
    EXPECT_TRUE(hare->mbPCNear);
    EXPECT_EQ(hare->mptStimulusPoint, KXGeoPoint2D(550.0f, 500.0f));
    EXPECT_EQ(hare->mulState, 1u) << "restless, and walking away it stays so";
    ASSERT_EQ(mAI.mvecNoises.size(), 1u) << "a restless hare calls out";
    EXPECT_EQ(mAI.mvecNoises[0].meType, VLnoiseType(4));
    EXPECT_EQ(mAI.mvecNoises[0].mPosition.mfX, 500.0f);
    EXPECT_EQ(mAI.mvecNoises[0].mPosition.mpSector, &mMeadow);
    EXPECT_EQ(mAI.mvecNoises[0].mpEmitter, nullptr);
    Manager().Hourglass();
    ASSERT_NE(hare->mpCurrentElement, nullptr);
    EXPECT_EQ(hare->mpCurrentElement->meCommand, 22u);
    // Still near at the next look: no new stimulus.
    hare->mulState = 0;
    // Only the state went back to idle; mbPCNear is still true. The restless stimulus comes on the
    // change from far to near, so a character that merely stays cannot trigger it twice.
    hare->The16thFrame(7);
    EXPECT_EQ(hare->mulState, 0u);
}

TEST_F(AnimalTest, ALockedAnimalIgnoresStimuliUntilUnlocked) {
    Animal* animal = MakeAnimal(1);
    auto* lock = new Element(1, VLcommand(127), animal);
    animal->ExecuteImmediately(lock);
    EXPECT_TRUE(animal->mbLocked);
    EXPECT_EQ(lock->meState, Element::StateFinished);
    // ExecuteImmediately runs the element outside a sequence, so it stays the test's to delete.
    delete lock;
    animal->mptStimulusPoint = KXGeoPoint2D(495.0f, 500.0f);
    animal->Think(VLanimalStimulusType(4));
    EXPECT_EQ(animal->mulState, 0u);
    // Command 128 unlocks it in a new home around where it stands.
    animal->mpSprite->mpointMap = KXGeoPoint2D(600.0f, 600.0f);
    auto* unlock = new Element(1, VLcommand(128), animal);
    animal->ExecuteImmediately(unlock);
    delete unlock;
    EXPECT_FALSE(animal->mbLocked);
    // The animal was made at (500, 500) and moved before the unlock, so a centre of (600, 600)
    // proves the territory was laid anew.
    EXPECT_EQ(animal->mboxTerritory.GetCenter(), KXGeoPoint2D(600.0f, 600.0f));
    // The same stimulus that was ignored above now makes it jump, state 3.
    animal->Think(VLanimalStimulusType(4));
    EXPECT_EQ(animal->mulState, 3u);
    // The script's UnlockAI sends stimulus 3: the idle animal walks.
    animal->mbLocked = true;
    animal->mulState = 0;
    animal->UnlockAI();
    EXPECT_FALSE(animal->mbLocked);
    EXPECT_EQ(animal->mulState, 2u);
}

TEST_F(AnimalTest, WalksOffTheMapAreRefusedAndAStartlerOnTheAnimalChangesNothing) {
    Animal* animal = MakeAnimal(1);
    // Each goal leaves the map on one side. The upper limit itself is outside: with a width of
    // 1024 an x of 1024 is refused, and an x of 0 is refused as well.
    for (const KXGeoPoint2D& goal : {KXGeoPoint2D(0.0f, 500.0f), KXGeoPoint2D(1024.0f, 500.0f),
                                     KXGeoPoint2D(500.0f, -1.0f), KXGeoPoint2D(500.0f, 1024.0f)}) {
        EXPECT_FALSE(animal->GoTo(goal, 0)) << goal.x << ", " << goal.y;
    }
    EXPECT_TRUE(animal->GoTo(KXGeoPoint2D(600.0f, 500.0f), 0));
    Manager().Hourglass();
    ASSERT_NE(animal->mpCurrentElement, nullptr);
    EXPECT_EQ(animal->mpCurrentElement->meCommand, 22u);
    const auto& orders = animal->mpCurrentElement->mlistOrders;
    // A path may hold several orders; its last one carries the goal.
    EXPECT_EQ(orders[orders.GetSize() - 1]->mptTarget, KXGeoPoint2D(600.0f, 500.0f));

    Animal* hare = MakeAnimal(1, KXGeoPoint2D(300.0f, 300.0f));
    hare->mptStimulusPoint = hare->mpSprite->mpointMap;
    // Animal and startler coincide, so the vector between them is null and gives no direction to
    // jump in. Startle must leave the state alone rather than launch a jump to nowhere.
    hare->Startle();
    EXPECT_EQ(hare->mulState, 0u);
    Manager().Hourglass();
    EXPECT_EQ(hare->mpCurrentElement, nullptr) << "no jump launched";
    // The end of its own walk is a stimulus: a walking animal (state 2) is idle again.
    animal->mulState = 2;
    Element* walk = animal->mpCurrentElement;
    walk->SetState(Element::StateFinished, Element::LaterLevels);
    EXPECT_EQ(animal->mulState, 0u);
}

TEST_F(AnimalTest, FleeingRunsToTheFarthestSeekPointOrAwayFromAThreatCloseEnough) {
    VLposition far;
    far.mfX = 900.0f;
    far.mfY = 500.0f;
    far.mpSector = &mMeadow;
    far.muwLayer = 0;
    mAI.marraySeekPoints.InsertLast(new VLSeekPoint(&far));
    // Species 0 runs to the seek point after an element of command 145.
    Animal* deer = MakeAnimal(0);
    deer->mptStimulusPoint = KXGeoPoint2D(480.0f, 500.0f);
    deer->Flee(false);
    EXPECT_TRUE(deer->mbFled);
    EXPECT_EQ(deer->mulState, 5u);
    // The run is preceded by the element of command 145, so up to three ticks are allowed for the
    // movement to become current.
    for (int tick = 0; tick < 3 && (deer->mpCurrentElement == nullptr || deer->mpCurrentElement->meCommand == 145);
         ++tick) {
        Manager().Hourglass();
    }
    ASSERT_NE(deer->mpCurrentElement, nullptr);
    ASSERT_EQ(deer->mpCurrentElement->mucKind, Element::KindMovement);
    const auto& orders = deer->mpCurrentElement->mlistOrders;
    EXPECT_EQ(orders[orders.GetSize() - 1]->mptTarget, KXGeoPoint2D(900.0f, 500.0f));
    EXPECT_EQ(static_cast<actortest::Movement*>(deer->mpCurrentElement)->meAnimation, 10u);
    // Emptied so that the hares below have no seek point to run to and the threat alone decides.
    mAI.EmptySeekPoints();

    // Other species run from a threat within their flee distance, and stand beyond it.
    for (const auto& [fleeDistance, runs] : {std::pair<uint16_t, bool>{100, true}, {10, false}}) {
        SCOPED_TRACE(fleeDistance);
        Animal* hare = MakeAnimal(1, KXGeoPoint2D(300.0f, 300.0f));
        hare->muwFleeDistance = fleeDistance;
        // The threat stands 20 to the left of the hare. A flee distance of 100 covers it, so the
        // hare runs; 10 does not, so it stays put, though its state becomes 5 in both cases.
        hare->mptStimulusPoint = KXGeoPoint2D(280.0f, 300.0f);
        hare->Flee(false);
        EXPECT_EQ(hare->mulState, 5u);
        EXPECT_FALSE(hare->mbFled);
        Manager().Hourglass();
        ASSERT_EQ(hare->mpCurrentElement != nullptr, runs);
        if (runs) {
            const auto& run = hare->mpCurrentElement->mlistOrders;
            EXPECT_GT(run[run.GetSize() - 1]->mptTarget.x, 300.0f) << "away from the threat";
        }
    }
}

TEST_F(AnimalTest, TheRepulsivePointFollowsTheSize) {
    struct Row {
        uint32_t species;
        float inner, outer;
    };
    for (const Row& row : {Row{3, 2.0f, 6.0f}, Row{1, 6.0f, 16.0f}, Row{0, 15.0f, 35.0f}, Row{8, 0.0f, 0.0f}}) {
        SCOPED_TRACE(row.species);
        Animal* animal = MakeAnimal(row.species);
        KXArray<VLRepulsivePoint*> points;
        KXArray<VLRepulsiveLine*> lines;
        animal->GetRepulsiveObjects(points, lines, nullptr);
        if (row.outer == 0.0f) {
            EXPECT_EQ(points.GetSize(), 0);
            EXPECT_EQ(animal->mpSprite->mfRadius, 4.0f) << "size 3 keeps its radii";
            continue;
        }
        ASSERT_EQ(points.GetSize(), 1);
        EXPECT_EQ(points[0]->mfInner, row.inner);
        EXPECT_EQ(points[0]->mfOuter, row.outer);
        EXPECT_EQ(static_cast<KXGeoPoint2D>(*points[0]), animal->mpSprite->mpointMap);
        EXPECT_EQ(animal->mpSprite->mfRadius, row.inner);
    }
}

TEST_F(AnimalTest, TheSavePartRoundTripsByteForByte) {
    Animal* animal = MakeAnimal(5);
    animal->mptStimulusPoint = KXGeoPoint2D(12.5f, -3.0f);
    animal->muwStimulusTimer = 7;
    animal->mulReferenceState = 2;
    animal->muwFleeDistance = 90;
    animal->mbFled = true;
    animal->mulState = 4;
    animal->muwWalkFailures = 3;
    animal->mbPCNear = true;
    animal->mbLocked = true;
    bool saved = false;
    const std::vector<uint8_t> bytes = Write([&](KXFile& file) { return animal->Serialize(file); }, &saved);
    ASSERT_TRUE(saved);
    // The reader starts as species 0, so the species 5 checked below can only have come from the
    // file.
    Animal* reader = MakeAnimal(0);
    reader->mulCreationId = animal->mulCreationId;
    ASSERT_TRUE(Read(bytes, [&](KXFile& file) { return reader->Serialize(file); }));
    EXPECT_EQ(reader->meSpecies, VLspecies(5));
    EXPECT_EQ(reader->mulState, 4u);
    EXPECT_EQ(reader->mboxRestless, animal->mboxRestless);
    // Fails only if the reader ended with a territory where the writer had none.
    EXPECT_FALSE(reader->mboxTerritory.IsSomewhere() && !animal->mboxTerritory.IsSomewhere());
    const std::vector<uint8_t> again = Write([&](KXFile& file) { return reader->Serialize(file); }, &saved);
    // Comparing a second write also covers saved fields not checked by name: one lost or misread
    // on the way would change the bytes.
    EXPECT_EQ(again, bytes);
    // Cut anywhere inside the animal's own fields: reported, false.
    for (size_t cut : {size_t(10), size_t(20), size_t(60), size_t(90)}) {
        zrtest::ReportLog reports;
        // Each cut ends the data early, so the read must fail partway. The same reader serves all
        // four cuts; after a failed read its fields are not looked at.
        const std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Read(shorter, [&](KXFile& file) { return reader->Serialize(file); })) << cut;
        EXPECT_FALSE(reports.mvecReports.empty());
    }
}

}  // namespace
