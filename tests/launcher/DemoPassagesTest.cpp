// Doors of the demo mission passed in the real program (DemoPlay) while someone stands just beyond
// them: a soldier of the watch, sent into the garden and back, comes out of its gate although the
// archer of the watch stands some twenty-five units past it on the courtyard's side, on the way
// out of the passage.
#include <gtest/gtest.h>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/launcher/DemoPlay.h"

namespace launchertest {
namespace {

TEST(DemoPassagesTest, ASoldierComingOutOfTheGardenPassesItsGateWhileSomeoneStandsBeyondIt) {
    DemoPlay play;
    auto footman = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("round-footman")); };
    auto archer = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("round-archer")); };
    auto guard = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("gate-guard")); };
    // Where the footman is sent: among the garden's beds, then back into the courtyard west of the
    // guard; where the archer stands meanwhile: just before the gate's courtyard side (590,400).
    const KXGeoPoint2D beds(700.0f, 420.0f);
    const KXGeoPoint2D yard(460.0f, 420.0f);
    const KXGeoPoint2D beyond(565.0f, 405.0f);
    KXGeoPoint2D archerAt;
    VLSector* courtyard = nullptr;
    VLSector* garden = nullptr;
    const auto sendTo = [&](VLElementActorSoldier* soldier, KXGeoPoint2D where, VLSector* sector) {
        VLposition target{where.x, where.y, sector, soldier->mpSprite->musLayer};
        soldier->GoTo(target, 0, 1.0f);
    };
    play.Then(DemoPlay::Wait(30))
        .Then(DemoPlay::Do([&] {
            // Their own brains are held, as a script holds them, while they are sent about.
            footman()->ScriptLockAI(false);
            archer()->ScriptLockAI(false);
            courtyard = guard()->mpSprite->mpSector;
        }))
        .Then(play.Until([&] { return footman()->mpSprite->mpSector == courtyard; }, "the footman in the courtyard"))
        .Then(DemoPlay::Do([&] {
            // The garden's sector: the one the stocks stand in.
            garden = play.Named("stocks")->mpSprite->mpSector;
            ASSERT_NE(garden, courtyard);
            sendTo(footman(), beds, garden);
            sendTo(archer(), beyond, courtyard);
        }))
        .Then(play.Until([&] { return DemoPlay::Distance(footman(), beds) < 20.0f; }, "the footman among the beds"))
        .Then(play.Until([&] { return DemoPlay::Distance(archer(), beyond) < 10.0f; }, "the archer before the gate"))
        .Then(DemoPlay::Do([&] {
            archerAt = archer()->mpSprite->mpointMap;
            sendTo(footman(), yard, courtyard);
        }))
        .Then(play.Until([&] { return footman()->mpSprite->mpSector == courtyard; },
                         "the footman out of the gate"))
        .Then(play.Until([&] { return DemoPlay::Distance(footman(), yard) < 20.0f; }, "the footman west of the guard"))
        .Then(DemoPlay::Do([&] {
            // The archer kept his place before the gate the whole time.
            EXPECT_LT(DemoPlay::Distance(archer(), archerAt), 3.0f);
        }));
    EXPECT_TRUE(play.Run()) << play.GetFailure();
}

}  // namespace
}  // namespace launchertest
