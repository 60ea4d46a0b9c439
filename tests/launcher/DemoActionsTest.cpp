// The townsfolk's actions of the demo mission, played in the real program (DemoPlay): the hero
// uses each the way the cursor invites, a click on what he acts on, and the world changes as the
// action promises (the band's money, the scrolls, the townsfolk, the bodies).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLMissionStat.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/menus/VLMinimap.h"
#include "zozorev/core/Toolbox.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/launcher/DemoPlay.h"
#include "zozorev/input/KXThreadedInput.h"

namespace launchertest {
namespace {

// Each parchment the game opens is read into `read` and closed, as a player reads and closes it.
void ReadParchments(std::vector<std::wstring>& read) {
    VLMenuScreen::SetPassObserver([&read](VLMenuScreen& screen) {
        if (screen.GetLayerCount() == 0) return;
        auto* parchment = dynamic_cast<VLMenuPopupScroll*>(screen.GetLayer(screen.GetLayerCount() - 1)[0]);
        if (parchment == nullptr) return;
        read.push_back(parchment->GetTextLabel().GetRenderer().GetText());
        parchment->Close();
    });
}

// The cursors the townsfolk show the hero: the purse (pay the beggar), the hand (loot a body),
// the scroll (take what an NPC carries), the dagger (kill on the ground), the rope (tie up) and
// the shoulders (carry a body).
constexpr uint16_t kPayCursor = 103;
constexpr uint16_t kLootCursor = 112;
constexpr uint16_t kTakeScrollCursor = 248;
constexpr uint16_t kKillCursor = 65;
constexpr uint16_t kTieCursor = 102;
constexpr uint16_t kCarryCursor = 91;
// The crossed hand: what the selected character cannot take.
constexpr uint16_t kRefusedCursor = 92;
// The innkeeper's note's pop-up text (demo/levels/thornbury.description); the hard blow's slot
// key (`s`, the hero's second action).
constexpr uint32_t kInnNotePopup = 3;
// The farmer's wife's letter's pop-up text.
constexpr uint32_t kWifeLetterPopup = 4;
constexpr uint16_t kHardBlowKey = 's';
// The bow: its slot key (`a`, the hero's first action), its action, and the action states of a
// drawn bow (ready, raised for a long shot, ready kneeling).
constexpr uint16_t kBowKey = 'a';
constexpr VLaction kBow = VLaction(1);
constexpr uint32_t kBowReady = 4;
constexpr uint32_t kBowReadyKneeling = 6;
// Postures: standing, lying knocked out, carried, carrying, tied up.
constexpr uint32_t kStanding = 1;
constexpr uint32_t kLying = 3;
constexpr uint32_t kCarried = 7;
constexpr uint32_t kCarrying = 11;
constexpr uint32_t kTied = 18;

// Standing still with a body on the shoulders.
constexpr VLanimation kCarryingIdle = VLanimation(186);

uint32_t PostureOf(const VLElement* element) { return element->mpSprite->mulPosture; }

// The steps that knock the NPCs out with the hero's hard blows (hand-to-hand hits that give more
// concussion than anyone bears) and wait until they all lie on the ground.
void KnockOut(DemoPlay& play, std::vector<std::function<VLElementActorNPC*()>> npcs) {
    play.Then(DemoPlay::Do([npcs] {
            for (const auto& npc : npcs) {
                VLSequenceManager::mpInstance->LaunchSequenceElement(
                    "", 0, new VLSequenceElementDamage(1, VLcommand(42), npc(), DemoPlay::Hero(), 1000, VLaction(3)));
            }
        }))
        .Then(play.Until(
            [npcs] {
                for (const auto& npc : npcs) {
                    if (!npc()->IsConcussed() || PostureOf(npc()) != kLying) return false;
                }
                return true;
            },
            "the bodies down"))
        .Then(DemoPlay::Wait(30));
}

// The watchmen's round, knocked out together (a soldier left standing beside a comrade on the
// ground takes on the hero): the archer lies nearest the viewer, drawn over the two others.
void KnockOutTheRound(DemoPlay& play) {
    std::vector<std::function<VLElementActorNPC*()>> round;
    for (const char* name : {"round-footman", "round-archer", "round-sergeant"}) {
        round.push_back([&play, name] { return dynamic_cast<VLElementActorNPC*>(play.Named(name)); });
    }
    KnockOut(play, round);
}

// The steps that wait for the watch's round to walk off and linger under the loft, its back to
// the yard: what the hero then does about the well goes unseen.
void AwaitTheWatchUnderTheLoft(DemoPlay& play) {
    play.Then(play.Until(
        [&play] { return DemoPlay::Distance(play.Named("round-sergeant"), KXGeoPoint2D(140.0f, 340.0f)) < 10.0f; },
        "the watch under the loft"));
}

// The steps that point at the element, lifted by `height`, and read the cursor it shows.
void ReadCursor(DemoPlay& play, std::function<VLElement*()> element, float height, uint16_t& cursor) {
    play.Then(DemoPlay::Look(element))
        .Then(DemoPlay::PointAt([element, height] { return DemoPlay::ScreenOf(element(), height); }))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&cursor] { cursor = KXThreadedInput::GetCurrentCursor(); }));
}

// The line of text shown over the map, and the frames it stays.
std::wstring Message() { return dynamic_cast<VLGame*>(VLGameInterface::mpInstance)->mstrMessage; }
uint32_t MessageFrames() { return dynamic_cast<VLGame*>(VLGameInterface::mpInstance)->mulMessageFrames; }
VLMinimap& Minimap() { return *dynamic_cast<VLMinimap*>(VLMinimapInterface::mpInstance); }

// Paid, the beggar tells where the innkeeper's note lies: the note, hidden until then, shows on
// the map; the map of the level (unfolded by the mission's script, else unfolded in the middle of
// the screen) marks its place; and the screen says in words what he said.
TEST(DemoActionsTest, TheHeroPaysTheBeggarFiftyOfTheBandsMoneyAndTheBeggarTellsWhatHeKnows) {
    DemoPlay play;
    auto beggar = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("beggar")); };
    auto note = [&] { return dynamic_cast<VLElementScroll*>(play.Named("inn-note")); };
    uint16_t cursor = 0;
    bool bMarked = false;
    play.Then(DemoPlay::Look(beggar))
        .Then(DemoPlay::PointAt([&] { return DemoPlay::ScreenOf(beggar()); }))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&] {
            cursor = KXThreadedInput::GetCurrentCursor();
            EXPECT_EQ(DemoPlay::Money(), 100);
            EXPECT_EQ(beggar()->mulNextGroup, 0u);
            // Hidden until he tells of it: not drawn, not on the map of the level.
            EXPECT_EQ(static_cast<uint32_t>(note()->GetStatus()), 0u);
            EXPECT_EQ(note()->muwMinimapDot, 0);
        }))
        .Then(DemoPlay::ClickOn(beggar))
        .Then(play.Until([] { return DemoPlay::Money() != 100; }, "the payment"))
        .Then(play.Until([&] { return beggar()->mulNextGroup != 0; }, "the beggar's tale"))
        .Then(DemoPlay::Do([&] {
            // Paid once, fifty taken; the beggar told his first group, the innkeeper's note.
            EXPECT_EQ(DemoPlay::Money(), 50);
            EXPECT_EQ(beggar()->mulNextGroup, 1u);
            EXPECT_EQ(static_cast<uint32_t>(note()->GetStatus()), 1u) << "shown";
            // What he said, in words over the map: a place told, more to tell.
            EXPECT_EQ(Message(), Toolbox::GetMenuText(343));
            EXPECT_GT(MessageFrames(), 100u);
            EXPECT_TRUE(Minimap().IsElementHighlighted(note()));
        }))
        .Then(play.Until(
            [&] {
                for (const VLMinimap::HighlightedElement& entry : Minimap().GetHighlighted())
                    if (entry.mpElement == note() && entry.mbVisible) bMarked = Minimap().IsDisplayed();
                return bMarked;
            },
            "the note's place marked on the unfolded map"))
        .Then(play.Until([] { return Minimap().GetHighlighted().empty(); }, "the reveal over"))
        // Then it stays on the map of the level as a scroll lying there.
        .Then(DemoPlay::Do([&] { EXPECT_EQ(note()->muwMinimapDot, 1); }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, kPayCursor);
    EXPECT_TRUE(bMarked);
}

// Told of by the beggar, the note is taken from the ground and read: its text shows on the
// parchment.
TEST(DemoActionsTest, TheHeroPicksUpTheInnkeepersNoteFromTheGroundAndReadsIt) {
    DemoPlay play;
    auto beggar = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("beggar")); };
    auto note = [&] { return dynamic_cast<VLElementScroll*>(play.Named("inn-note")); };
    std::vector<std::wstring> read;
    std::wstring expected;
    ReadParchments(read);
    // Out of the watch's sight, as the briefing tells: once it lingers under the loft.
    AwaitTheWatchUnderTheLoft(play);
    play.Then(DemoPlay::Look(beggar))
        .Then(DemoPlay::ClickOn(beggar))
        .Then(play.Until([&] { return static_cast<uint32_t>(note()->GetStatus()) == 1; }, "the note told of"))
        .Then(play.Until([] { return Minimap().GetHighlighted().empty(); }, "the reveal over"))
        .Then(DemoPlay::Look(note))
        .Then(DemoPlay::Do([&] { expected = VLMenuPopupScroll::GetText(kInnNotePopup); }))
        .Then(DemoPlay::ClickOn(note, 1, 0.0f))
        .Then(play.Until([&] { return static_cast<uint32_t>(note()->GetStatus()) == 2; }, "the note taken"))
        .Then(DemoPlay::Do([&] {
            // Taken, it is no longer drawn on the map nor shown on the mini-map.
            EXPECT_EQ(note()->muwMinimapDot, 0);
        }));
    const bool bPlayed = play.Run();
    VLMenuScreen::SetPassObserver(nullptr);
    ASSERT_TRUE(bPlayed) << play.GetFailure();
    ASSERT_EQ(read.size(), 1u);
    // The mission's pop-up text 3, read while the mission ran.
    EXPECT_EQ(read[0], expected);
    EXPECT_NE(read[0].find(L"innkeeper's hand"), std::wstring::npos);
}

// A click at a place of the map known only when the step starts.
DemoPlay::Step ClickAtLater(const KXGeoPoint2D& map, uint8_t button) {
    auto click = std::make_shared<DemoPlay::Step>();
    return [&map, button, click] {
        if (!*click) *click = DemoPlay::ClickAt(map, button);
        return (*click)();
    };
}

// With an action chosen (by its slot key), a click on bare ground it cannot use gives no order, as
// the rules have it, and the screen says why and what to do; the right click puts the action
// away. With the bow, the hero holds his aim meanwhile and shoots no arrow.
void PlayAClickTheChosenActionCannotUse(uint16_t key, bool bow) {
    DemoPlay play;
    KXGeoPoint2D ground;
    uint16_t arrows = 0;
    const auto aiming = [] {
        const uint32_t state = DemoPlay::Hero()->mulActionState;
        return state >= kBowReady && state <= kBowReadyKneeling;
    };
    play.Then(DemoPlay::Look([] { return DemoPlay::Hero(); }))
        .Then(DemoPlay::Do([&] {
            ground = DemoPlay::Hero()->mpSprite->mpointMap + KXGeoVector2D(60, 0);
            arrows = DemoPlay::Hero()->GetAmmoAmount(kBow);
        }))
        .Then(DemoPlay::Key(key))
        .Then(play.Until([] { return static_cast<uint32_t>(DemoPlay::Engine().mpMessenger->GetChosenAction()) != 0; }, "the action chosen"))
        .Then(DemoPlay::Do([] { EXPECT_EQ(Message(), L""); }));
    if (bow) play.Then(play.Until(aiming, "the bow drawn"));
    play.Then(ClickAtLater(ground, 1))
        .Then(DemoPlay::Wait(3))
        .Then(DemoPlay::Do([] {
            EXPECT_EQ(Message(), Toolbox::GetMenuText(VLEngine::kActionUnusedText));
            EXPECT_GT(MessageFrames(), 0u);
            EXPECT_NE(static_cast<uint32_t>(DemoPlay::Engine().mpMessenger->GetChosenAction()), 0u) << "still chosen";
        }))
        .Then(DemoPlay::Wait(100))
        .Then(DemoPlay::Do([&] {
            EXPECT_EQ(DemoPlay::Hero()->GetAmmoAmount(kBow), arrows) << "no arrow shot";
            if (bow) EXPECT_TRUE(aiming()) << "the bow still drawn";
        }))
        .Then(ClickAtLater(ground, 3))
        .Then(play.Until([] { return static_cast<uint32_t>(DemoPlay::Engine().mpMessenger->GetChosenAction()) == 0; }, "the action put away"));
    if (bow) play.Then(play.Until([&] { return !aiming(); }, "the bow put away"));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
}

TEST(DemoActionsTest, AClickTheHardBlowCannotUseSaysWhatToDo) { PlayAClickTheChosenActionCannotUse(kHardBlowKey, false); }

TEST(DemoActionsTest, TheBowAimedAtBareGroundStaysDrawnShootsNothingAndSaysWhatToDo) {
    PlayAClickTheChosenActionCannotUse(kBowKey, true);
}

// With his quiver full the hero cannot take the arrows by the well: the crossed hand shows over
// them, and a click takes nothing and says why over the map. An arrow spent, the hand offers
// them and the same click takes them.
TEST(DemoActionsTest, TheArrowsByTheWellTakenOnlyWithRoomInTheQuiverAndARefusedClickSaysWhy) {
    DemoPlay play;
    auto arrows = [&] { return dynamic_cast<VLElementBonus*>(play.Named("well-arrows")); };
    uint16_t refused = 0, offered = 0;
    AwaitTheWatchUnderTheLoft(play);
    play.Then(play.Until([&] { return !arrows()->mbBlip; }, "the arrows found"))
        .Then(DemoPlay::Do([] {
            EXPECT_EQ(DemoPlay::Hero()->GetAmmoAmount(kBow), DemoPlay::Hero()->GetMaximalAmmoAmount(kBow));
        }));
    ReadCursor(play, arrows, 8.0f, refused);
    play.Then(DemoPlay::ClickOn(arrows, 1, 8.0f))
        .Then(DemoPlay::Wait(3))
        .Then(DemoPlay::Do([&] {
            EXPECT_EQ(Message(), Toolbox::GetMenuText(VLElementObject::kCarriesAllText));
            EXPECT_GT(MessageFrames(), 0u);
        }))
        .Then(DemoPlay::Wait(150))
        .Then(DemoPlay::Do([&] {
            EXPECT_FALSE(arrows()->mbPickedUp);
            EXPECT_TRUE(arrows()->mbActive);
            DemoPlay::Hero()->DecreaseAmmoAmount(kBow, 1, false);
        }));
    ReadCursor(play, arrows, 8.0f, offered);
    play.Then(DemoPlay::ClickOn(arrows, 1, 8.0f))
        .Then(play.Until([&] { return arrows()->mbPickedUp; }, "the arrows taken"))
        .Then(DemoPlay::Do([] {
            EXPECT_EQ(DemoPlay::Hero()->GetAmmoAmount(kBow), DemoPlay::Hero()->GetMaximalAmmoAmount(kBow));
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(refused, kRefusedCursor);
    EXPECT_NE(offered, kRefusedCursor);
}

TEST(DemoActionsTest, TheHeroLootsTheKnockedOutFarmersPurse) {
    DemoPlay play;
    auto farmer = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("farmer")); };
    uint16_t cursor = 0;
    AwaitTheWatchUnderTheLoft(play);
    play.Then(DemoPlay::Do([&] {
            // Knocked out as a blow knocks him out.
            farmer()->AddConcussionOfTheBrain(1000, DemoPlay::Hero());
        }))
        .Then(play.Until([&] { return farmer()->IsConcussed() && farmer()->mpSprite->mulPosture != 1; }, "the farmer down"))
        .Then(DemoPlay::Wait(30))
        .Then(DemoPlay::Look(farmer))
        .Then(DemoPlay::PointAt([&] { return DemoPlay::ScreenOf(farmer(), 5.0f); }))
        .Then(DemoPlay::Wait(2))
        .Then(DemoPlay::Do([&] {
            cursor = KXThreadedInput::GetCurrentCursor();
            EXPECT_EQ(farmer()->GetMoney(), 30u);
        }))
        .Then(DemoPlay::ClickOn(farmer, 1, 5.0f))
        .Then(play.Until([] { return DemoPlay::Money() != 100; }, "the loot"))
        .Then(DemoPlay::Do([&] {
            EXPECT_EQ(DemoPlay::Money(), 130);
            EXPECT_EQ(farmer()->GetMoney(), 0u);
            // The mission's statistics, which its debriefing shows, count the loot and the level.
            const auto* statistics = dynamic_cast<const VLMissionStat*>(VLMissionStatInterface::mpInstance);
            ASSERT_NE(statistics, nullptr);
            EXPECT_EQ(statistics->mulMoneyGained, 30u);
            EXPECT_EQ(statistics->mulEnemySoldiers, 5u);
            EXPECT_EQ(statistics->mulMoneyCarried, DemoPlay::Engine().mulMoneyOnNPCs);
            EXPECT_GE(statistics->mulMoneyCarried, 230u) << "the farmer's and the innkeeper's purses";
            EXPECT_EQ(statistics->mulMoneyInBonuses, DemoPlay::Engine().mulMoneyInBonuses);
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, kLootCursor);
}

// Taken from the farmer's wife, her letter is the band's and is read: its text shows on the
// parchment beside its picture.
TEST(DemoActionsTest, TheHeroTakesTheLetterTheFarmersWifeCarriesAndReadsIt) {
    DemoPlay play;
    auto wife = [&] { return dynamic_cast<VLElementActorCivilian*>(play.Named("farmer-wife")); };
    auto letter = [&] { return dynamic_cast<VLElementScroll*>(play.Named("wife-letter")); };
    uint16_t offered = 0, after = 0;
    std::vector<std::wstring> read;
    std::wstring expected;
    int32_t picture = 0;
    ReadParchments(read);
    play.Then(DemoPlay::Do([&] {
        // Hers from the start, hidden: nothing of it lies on the ground.
        EXPECT_EQ(wife()->mpAttachedScroll, letter());
        EXPECT_EQ(static_cast<uint32_t>(letter()->GetStatus()), 0u);
        expected = VLMenuPopupScroll::GetText(kWifeLetterPopup);
        picture = VLMenuPopupScroll::GetPicture(kWifeLetterPopup);
    }));
    ReadCursor(play, wife, 20.0f, offered);
    play.Then(DemoPlay::ClickOn(wife))
        .Then(play.Until([&] { return static_cast<uint32_t>(letter()->GetStatus()) == 2; }, "the letter taken"))
        .Then(DemoPlay::Do([&] {
            // The band's now: she carries nothing, and her brain is her own again.
            EXPECT_EQ(wife()->mpAttachedScroll, nullptr);
            EXPECT_FALSE(wife()->IsScriptLockedAI());
            EXPECT_LT(DemoPlay::Distance(DemoPlay::Hero(), wife()), 60.0f);
        }))
        .Then(DemoPlay::Wait(20));
    ReadCursor(play, wife, 20.0f, after);
    const bool bPlayed = play.Run();
    VLMenuScreen::SetPassObserver(nullptr);
    ASSERT_TRUE(bPlayed) << play.GetFailure();
    EXPECT_EQ(offered, kTakeScrollCursor);
    EXPECT_NE(after, kTakeScrollCursor);
    // The mission's pop-up text 4, with its picture, read once as she gave the letter up.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], expected);
    EXPECT_NE(read[0].find(L"farmer's wife"), std::wstring::npos);
    EXPECT_NE(picture, 0);
}

TEST(DemoActionsTest, TheHeroKillsAKnockedOutSoldierOnTheGround) {
    DemoPlay play;
    auto archer = [&] { return dynamic_cast<VLElementActorSoldier*>(play.Named("round-archer")); };
    uint16_t cursor = 0;
    KnockOutTheRound(play);
    ReadCursor(play, archer, 5.0f, cursor);
    play.Then(DemoPlay::ClickOn(archer, 1, 5.0f))
        .Then(play.Until([&] { return archer()->IsDead(); }, "the soldier killed"))
        .Then(DemoPlay::Do([&] { EXPECT_LT(DemoPlay::Distance(DemoPlay::Hero(), archer()), 60.0f); }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(cursor, kKillCursor);
}

TEST(DemoActionsTest, TheHeroTiesUpTheKnockedOutFarmerCarriesHimOffAndPutsHimDown) {
    DemoPlay play;
    auto farmer = [&] { return dynamic_cast<VLElementActorNPC*>(play.Named("farmer")); };
    uint16_t loot = 0, tie = 0, carry = 0;
    KXGeoPoint2D lay;
    // A place of the yard towards the inn, away from where he lies.
    const KXGeoPoint2D away(250.0f, 560.0f);
    AwaitTheWatchUnderTheLoft(play);
    KnockOut(play, {farmer});
    // His purse first: while it holds money the hand is offered.
    ReadCursor(play, farmer, 5.0f, loot);
    play.Then(DemoPlay::ClickOn(farmer, 1, 5.0f))
        .Then(play.Until([&] { return farmer()->GetMoney() == 0; }, "the purse looted"))
        .Then(DemoPlay::Wait(10));
    ReadCursor(play, farmer, 5.0f, tie);
    play.Then(DemoPlay::ClickOn(farmer, 1, 5.0f))
        .Then(play.Until([&] { return PostureOf(farmer()) == kTied; }, "the farmer tied up"))
        .Then(DemoPlay::Do([&] {
            EXPECT_FALSE(farmer()->IsDead());
            EXPECT_TRUE(farmer()->IsConcussed());
            lay = farmer()->mpSprite->mpointMap;
        }))
        .Then(DemoPlay::Wait(10));
    // Tied up, he is a body to carry off.
    ReadCursor(play, farmer, 5.0f, carry);
    play.Then(DemoPlay::ClickOn(farmer, 1, 5.0f))
        .Then(play.Until([&] { return DemoPlay::Hero()->mpCarriedBody == farmer(); }, "the body on the shoulders"))
        .Then(play.Until([&] { return PostureOf(farmer()) == kCarried && PostureOf(DemoPlay::Hero()) == kCarrying; },
                         "the carrying postures"))
        .Then(DemoPlay::Look([] { return DemoPlay::Hero(); }))
        .Then(DemoPlay::ClickAt(away))
        .Then(play.Until([&] { return DemoPlay::Distance(DemoPlay::Hero(), away) < 15.0f; },
                         "the hero carrying him off"))
        .Then(DemoPlay::Do([&] {
            // The body went along on the hero's shoulders.
            EXPECT_EQ(PostureOf(farmer()), kCarried);
            EXPECT_EQ(farmer()->mpCarrier, AsPC(DemoPlay::Hero()));
            EXPECT_LT(DemoPlay::Distance(farmer(), away), 15.0f);
        }))
        .Then(play.Until(
            [] {
                const VLOrder* order = DemoPlay::Hero()->mpCurrentOrder;
                return order != nullptr && order->meAnimation == kCarryingIdle;
            },
            "the hero standing with the body"))
        // A right click puts the body down.
        .Then(DemoPlay::ClickAt(away, 3))
        .Then(play.Until([&] { return DemoPlay::Hero()->mpCarriedBody == nullptr; }, "the body put down"))
        .Then(play.Until([&] { return PostureOf(DemoPlay::Hero()) == kStanding; }, "the hero standing"))
        .Then(DemoPlay::Do([&] {
            // Down where the hero put him, still tied up and alive.
            EXPECT_EQ(PostureOf(farmer()), kTied);
            EXPECT_EQ(farmer()->mpCarrier, nullptr);
            EXPECT_FALSE(farmer()->IsDead());
            EXPECT_LT(DemoPlay::Distance(farmer(), away), 30.0f);
            EXPECT_GT(DemoPlay::Distance(farmer(), lay), 100.0f);
        }));
    ASSERT_TRUE(play.Run()) << play.GetFailure();
    EXPECT_EQ(loot, kLootCursor);
    EXPECT_EQ(tie, kTieCursor);
    EXPECT_EQ(carry, kCarryCursor);
}

}  // namespace
}  // namespace launchertest
