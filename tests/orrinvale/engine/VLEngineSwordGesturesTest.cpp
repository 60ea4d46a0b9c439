// The sword fight by mouse gestures: the shape tables, a click on an opponent, the strokes struck
// with or without an approach, the characters out of the fight, the parry and the enemies met by
// a mouse way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/engine/VLMessenger.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "tests/orrinvale/engine/MapInputFixture.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"

namespace {

using Strings = std::vector<std::string>;

class SwordGesturesTest : public worldtest::MapInputTest {
protected:
    void SetUp() override {
        MapInputTest::SetUp();
        Finalize();
        auto* sword = new VLHtHWeaponProfile();
        sword->muwRange[2] = 100;
        sword->mStrikes[3].muwMaxDistance = 60;
        mProfiles.marrayHtHWeapons.InsertLast(sword);
        mpA = Character("a", KXGeoPoint2D(100, 100));
        mpB = Character("b", KXGeoPoint2D(130, 120));
        mpA->InitializeWeapons(0, 0xFFFFFFFF);
        mpNear = Shown(Make<InputSoldier>());
        Stand(*mpNear, KXGeoPoint2D(200, 200), mpWest);
        mpFar = Shown(Make<InputSoldier>());
        Stand(*mpFar, KXGeoPoint2D(600, 100), mpEast);
        Message(13, mpA);
    }
    void TearDown() override {
        MapInputTest::TearDown();
        VLProfileManager::ResetInstance();
    }
    // The character fights the soldier (who becomes its principal opponent).
    void Fight(InputSoldier* soldier) {
        mpA->AddOpponent(soldier, nullptr);
        mpA->mbSwordfighting = true;
    }
    // The bus double answers the stroke's shape.
    void Stroke(uint32_t shape) {
        Engine().mpMessenger = &mBus;
        mBus.mulMouseWay = shape;
    }
    bool Swordfight() {
        KXGeoPoint2D point(200, 200);
        return Engine().PerformSwordfight(point, 1);
    }
    // The seek launched last: its animation, distance, target and the commands that follow it.
    struct Seek {
        VLanimation animation;
        float distance;
        VLElement* target;
        std::string then;
    };
    Seek LastSeek() const {
        const auto movements = Movements();
        EXPECT_FALSE(movements.empty());
        if (movements.empty()) return {};
        const VLSequenceElementMovement& move = *movements.back();
        std::string then;
        if (move.mpPostSeekSequence != nullptr && move.mpPostSeekSequence->mlistElements.GetSize() > 0) {
            then = std::to_string(move.mpPostSeekSequence->mlistElements[0]->GetCommand());
        }
        return {move.meAnimation, move.mfDistance, move.mpTargetElement, then};
    }

    VLProfileManager mProfiles;
    InputPC* mpA = nullptr;
    InputPC* mpB = nullptr;
    InputSoldier* mpNear = nullptr;
    InputSoldier* mpFar = nullptr;
};

TEST_F(SwordGesturesTest, TheShapeTables) {
    const uint32_t strikes[] = {10, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 10};
    const uint32_t commands[] = {59, 59, 59, 60, 61, 62, 63, 64, 65, 66, 67, 59, 59};
    for (uint32_t shape = 0; shape < 13; ++shape) {
        SCOPED_TRACE(shape);
        EXPECT_EQ(VLEngine::ConvertMousePatternToStrike(VLmouseWayPattern(shape)), strikes[shape]);
        EXPECT_EQ(VLEngine::ConvertMousePatternToCommand(VLmouseWayPattern(shape)), commands[shape]);
    }
}

TEST_F(SwordGesturesTest, AClickOnAnOpponentInTheSameSectorClosesInAndStrikesAndStopsThere) {
    Fight(mpNear);
    mpNear->Answer(5);
    MouseAt(KXGeoPoint2D(200, 200));
    Click(0x01);
    EXPECT_EQ(Launched(), Strings{"a:21"}) << "no walk to the ground besides";
    const Seek seek = LastSeek();
    EXPECT_EQ(seek.animation, 304u);
    EXPECT_FLOAT_EQ(seek.distance, 90.0f) << "0.9 of the sword's default range";
    EXPECT_EQ(seek.target, mpNear);
    EXPECT_EQ(seek.then, "59");
    EXPECT_TRUE(mpNear->mvecClicks.empty()) << "an opponent is struck, not clicked";
    // An opponent in another sector is struck at once.
    Fight(mpFar);
    mpNear->mmapKinds.clear();
    mpFar->Answer(5);
    Click(0x01);
    EXPECT_EQ(Launched(), (Strings{"a:21", "a:59"}));
}

TEST_F(SwordGesturesTest, StrokesStrikeTheFirstOpponentWithOrWithoutAnApproach) {
    Fight(mpNear);
    // Shape 5 (strike 3) in the same sector: closing in to 0.9 of the strike's own reach.
    Stroke(5);
    EXPECT_TRUE(Swordfight());
    Seek seek = LastSeek();
    EXPECT_EQ(seek.then, "62");
    EXPECT_FLOAT_EQ(seek.distance, 54.0f);
    EXPECT_EQ(seek.target, mpNear);
    // Shape 8 is struck at once, wherever the opponent stands.
    Stroke(8);
    EXPECT_TRUE(Swordfight());
    EXPECT_EQ(Launched().back(), "a:65");
    Fight(mpFar);
    Stroke(3);
    EXPECT_TRUE(Swordfight());
    EXPECT_EQ(Launched().back(), "a:60") << "another sector: no approach";
    const size_t launched = Launched().size();
    // Shape 1 is swallowed; a shape past the table does nothing.
    Stroke(1);
    EXPECT_TRUE(Swordfight());
    Stroke(11);
    EXPECT_FALSE(Swordfight());
    EXPECT_EQ(Launched().size(), launched);
    // The fighter's place on the screen and its facing judge the stroke.
    mBus.mCalls.clear();
    Engine().mpointViewOrigin = KXGeoPoint2D(50, 20);
    Engine().mfZoom = 2.0f;
    Swordfight();
    ASSERT_EQ(mBus.Count("EvaluateMouseWay"), 1u);
    EXPECT_EQ(mBus.mCalls[0].find("EvaluateMouseWay((100, 160)"), 0u) << mBus.mCalls[0];
}

TEST_F(SwordGesturesTest, ACharacterOutOfTheFightClicksTheElementAndTheFighterStrokes) {
    Message(15, mpB);
    Fight(mpNear);
    auto* thing = Shown(Make<Thing>(3));
    thing->Answer(5);
    Stroke(1);
    EXPECT_TRUE(Swordfight());
    ASSERT_EQ(thing->mvecClicks.size(), 1u);
    EXPECT_EQ(thing->mvecClicks[0].mpClicker, mpB);
    EXPECT_EQ(thing->mvecClicks[0].muwCode, 1u);
    EXPECT_EQ(mBus.Count("EvaluateMouseWay"), 1u) << "only the fighter's stroke is judged";
    EXPECT_EQ(Engine().mpClickFocusElement, thing);
    // A plain click on something that is not an opponent clicks it for the fighter too.
    Stroke(0);
    Swordfight();
    EXPECT_EQ(thing->mvecClicks.size(), 3u);
    // Nobody fighting: the click is not the sword fight's.
    mpA->mbSwordfighting = false;
    EXPECT_FALSE(Swordfight());
}

TEST_F(SwordGesturesTest, ARightClickParriesOnlyForTheFighters) {
    Message(15, mpB);
    Engine().PerformParry();
    EXPECT_TRUE(Launched().empty()) << "nobody fights";
    Fight(mpNear);
    MouseAt(KXGeoPoint2D(300, 300));
    Click(0x02);
    EXPECT_EQ(Launched(), Strings{"a:52"});
}

TEST_F(SwordGesturesTest, EnemiesOnTheMouseWayAreTheSoldiersItMeetsButVIPs) {
    auto* vip = Make<InputSoldier>();
    vip->mbVIP = true;
    auto* civilian = Make<worldtest::InputHuman<zrtest::TestCivilian>>();
    for (VLElement* element : std::vector<VLElement*>{mpNear, mpFar, vip, civilian}) {
        zrtest::ScriptedSprite::Of(*element).mboxBounding = KXGeoBoundingBox2D(190, 180, 210, 220);
    }
    zrtest::ScriptedSprite::Of(*mpFar).mboxBounding = KXGeoBoundingBox2D(590, 80, 610, 120);
    KXGeoPolyLine2DList way;
    way.AddLast(KXGeoPoint2D(150, 200));
    way.AddLast(KXGeoPoint2D(250, 200));
    KXList<VLNPCInterface*> found;
    Engine().FindEnemyOnMouseWay(found, way);
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_EQ(found[0]->GetElement(), mpNear);
}

}  // namespace
