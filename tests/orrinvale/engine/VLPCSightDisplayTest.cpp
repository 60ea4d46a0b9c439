// The debug display of a playable character's sight: its view cone from its eyes through the
// world's view field, with the view sphere when the world shows it, for a character alive on the
// map only.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "tests/orrinvale/engine/ViewFixture.h"
#include "tests/support/VLDrawManagerDouble.h"

namespace {

class PCSightDisplayTest : public viewtest::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        OpenView(16, 2400, 1600);
        Engine().SetPointView(KXGeoPoint2D(100.0f, 100.0f));
        Engine().mFastFindGrid.SizeMap(640, 640);
        Engine().mFastFindGrid.SetLayerCount(1);
        Engine().mFastFindGrid.Finalize();
        // The view field takes the screen's draw manager when it is made: again, now that it exists.
        Engine().mpShadowPolygon = std::make_unique<VLShadowPolygon>(&Engine());
        Engine().InitializeViewField();
        Engine().muwSightRange = 100;
        mpPC = Make<VLElementActorPC>(&mDescription);
        VLSpriteInterface& sprite = *mpPC->mpSprite;
        sprite.mboxMove = KXGeoBoundingBox2D(-4.0f, -2.0f, 4.0f, 2.0f);
        sprite.musLayer = 0;
        sprite.mpointMap = KXGeoPoint2D(300.0f, 300.0f);
        sprite.mulPositionValidity = VLPositionInterface::ValidMap;
        sprite.ComputePositionAll();
        sprite.mulPosture = VLposture(1);
        sprite.musDirection = 4;
    }
    // The view sphere's rings drawn by one display.
    std::vector<VLDrawManagerDouble::Ellipse> Rings() {
        VLDrawManagerDouble drawing;
        const KXGeoPoint2D& o = mpEngine->mpointViewOrigin;
        KXGeoBoundingBox2D view(o.x, o.y, o.x + kScreenWidth, o.y + kScreenHeight - 80);
        mpPC->ShowDetectionPolygon(view, 1.0f, 0, true);
        return drawing.mvectorEllipses;
    }

    VLCharacterProfile mProfile;
    VLPCDescription mDescription{&mProfile, false};
    VLElementActorPC* mpPC = nullptr;
};

TEST_F(PCSightDisplayTest, TheSphereShowsAroundTheEyesOfALiveCharacterOnTheMapOnly) {
    EXPECT_TRUE(Rings().empty()) << "the sphere is off";
    Engine().mulDisplaySphere = 1;
    KXGeoPoint3D eyes;
    mpPC->ComputeEyesPoint(eyes, VLposture(0));
    const std::vector<VLDrawManagerDouble::Ellipse> rings = Rings();
    ASSERT_FALSE(rings.empty());
    const auto atEyes = std::find_if(rings.begin(), rings.end(), [](const auto& ring) { return ring.colour == 0xFA00; });
    ASSERT_NE(atEyes, rings.end());
    EXPECT_EQ(atEyes->centre, KXGeoPoint2D(eyes.x, eyes.y - eyes.z));
    EXPECT_EQ(atEyes->radius, 100) << "the sight range";

    VLSectorBuilding building;
    mpPC->mpSprite->mpSector = &building;
    EXPECT_TRUE(Rings().empty()) << "in a building";
    mpPC->mpSprite->mpSector = nullptr;
    mpPC->mbActive = false;
    EXPECT_TRUE(Rings().empty()) << "off the map";
    mpPC->mbActive = true;
    mpPC->StoreLifePoints(0);
    EXPECT_TRUE(Rings().empty()) << "dead";
}

}  // namespace
