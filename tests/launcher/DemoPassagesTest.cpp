// Doors of the demo mission passed in the real program (DemoPlay) while someone stands just beyond
// them: a soldier of the watch sent into the garden goes through its gate although the gate's
// guard stands some thirty units past it, on the way out of the passage.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/launcher/DemoPlay.h"

namespace launchertest {
namespace {

TEST(DemoPassagesTest, ASoldierSentIntoTheGardenPassesItsGateWhileTheGuardStandsBeyondIt) {
    DemoPlay play;
    auto footman = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("round-footman")); };
    auto guard = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("gate-guard")); };
    // Where he is sent: among the garden's beds, east of the guard.
    const KXGeoPoint2D beds(740.0f, 470.0f);
    KXGeoPoint2D guardAt;
    play.Then(DemoPlay::Wait(30))
        .Then(DemoPlay::Do([&] {
            // The footman's own brain is held, as a script holds it, and sends him there.
            VLElementActorSoldier* soldier = footman();
            soldier->ScriptLockAI(false);
            VLposition target{beds.x, beds.y, guard()->mpSprite->mpSector, guard()->mpSprite->musLayer};
            soldier->GoTo(target, 0, 1.0f);
            guardAt = guard()->mpSprite->mpointMap;
        }))
        .Then(play.Until([&] { return footman()->mpSprite->mpSector == guard()->mpSprite->mpSector; },
                         "the footman through the gate"))
        .Then(play.Until([&] { return DemoPlay::Distance(footman(), beds) < 20.0f; }, "the footman among the beds"))
        .Then(DemoPlay::Do([&] {
            // The guard kept his place beyond the gate the whole time.
            EXPECT_LT(DemoPlay::Distance(guard(), guardAt), 3.0f);
            EXPECT_LT(DemoPlay::Distance(guard(), KXGeoPoint2D(650.0f, 400.0f)), 64.0f);
        }));
    EXPECT_TRUE(play.Run()) << play.GetFailure();
}

}  // namespace
}  // namespace launchertest
