// Soldiers and civilians under the mouse: what they offer to the selected character for each use
// the map asks about, the cursors they show, and the orders a click gives (taking a scroll,
// looting, killing on the ground, tying up, attacking, paying a beggar), on the real soldier and
// civilian read from their mission records in the AI's test world.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/ScriptedSprite.h"
#include "tools/levelmap/ObjectRecordWriter.h"

namespace {

// Who stands under the mouse.
enum Who : uint32_t {
    Enemy,       // a soldier of camp 1
    Royalist,    // a soldier of camp 0
    VIPSoldier,  // a VIP soldier of camp 1
    Rider,       // a rider of camp 1
    Townsman,    // a civilian of camp 1
    Friendly,    // a civilian of camp 0
    Beggar,      // a beggar (camp 0)
};

// The state it is in.
struct State {
    bool blip = false;
    bool dead = false;
    bool out = false;  // knocked out
    uint32_t posture = 1;
    uint32_t money = 0;
    bool scroll = false;
    uint16_t nets = 0;
    uint32_t actionState = 0;
};

class NPCMouseTest : public zrtest::AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        AddSoldierProfile(VLSoldierProfile::FlagCamp);
        AddSoldierProfile(0);
        AddSoldierProfile(VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagVIP);
        AddSoldierProfile(VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagRider);
        AddCivilianProfile(0, 0);  // attitude 0: camp 1
        AddCivilianProfile(0, 1);
        AddCivilianProfile(VLElementActorCivilian::kBeggar, 1);
        // The double stands for the selected character where nothing ticks: the NPCs' perception
        // takes every character for a real one.
        if (mbWithAsker) {
            mpAsker = new zrtest::TestPC();
            Engine().AddElement(mpAsker, true, true);
            Place(*mpAsker, KXGeoPoint2D(300.0f, 400.0f), 3);
            mpAsker->mpSprite->mulPosture = VLposture(1);
            mpAsker->mpSprite->mpointSprite = mpAsker->mpSprite->mpointMap;
        }
        mpScroll = new VLElementScroll();
        Engine().AddElement(mpScroll, true, true);
        Place(*mpScroll, KXGeoPoint2D(350.0f, 420.0f), 0);
    }

    void AddSoldierProfile(uint32_t flags) {
        auto* profile = new VLSoldierProfile();
        profile->mstrKey = "soldier";
        profile->mstrName = "Soldier";
        profile->muwLifePoints = 100;
        profile->muwIQ = 40;
        profile->muwFightingLevel = 50;
        profile->muwEndurance = 60;
        profile->mulExclamationId = 0x53464F54;  // "SFOT"
        profile->mulHtHWeaponNumber = 1;
        profile->mulFlags = flags;
        mProfiles.marraySoldiers.InsertLast(profile);
    }
    void AddCivilianProfile(uint32_t type, uint32_t attitude) {
        auto* profile = new VLCivilianProfile();
        profile->mstrKey = "peasant";
        profile->mstrName = "Peasant";
        profile->mstrThirdName = "Someone";
        profile->meType = VLcivilianType(type);
        profile->meAttitude = VLcivilianAttitude(attitude);
        mProfiles.marrayCivilians.InsertLast(profile);
    }

    // The NPC of that kind under the mouse at kAt, in that state, with no brain work started.
    VLElementActorNPC* Make(Who who, const State& state = State()) {
        VLElementActorNPC* npc = nullptr;
        const uint16_t sector = static_cast<uint16_t>(LevelObject("field").sector);
        if (who <= Rider) {
            levelrecords::SoldierRecord record;
            record.x = 400;
            record.y = 400;
            record.sector = sector;
            record.profile = who;
            npc = ReadRecord<VLElementActorSoldier>(record, &levelrecords::PutSoldierRecord);
        } else {
            levelrecords::CivilianRecord record;
            record.x = 400;
            record.y = 400;
            record.sector = sector;
            record.profile = who - Townsman;
            record.beggar = who == Beggar;
            npc = ReadRecord<VLElementActorCivilian>(record, &levelrecords::PutCivilianRecord);
        }
        AddStanding(*npc);
        zrtest::ScriptedSprite::Of(*npc).mboxBounding = KXGeoBoundingBox2D(390.0f, 370.0f, 410.0f, 402.0f);
        npc->mbBlip = state.blip;
        if (state.dead) npc->StoreLifePoints(0);
        npc->mbUnconscious = state.out;
        npc->mpSprite->mulPosture = VLposture(state.posture);
        npc->SetMoney(state.money);
        npc->mpAttachedScroll = state.scroll ? mpScroll : nullptr;
        npc->muwNetCount = state.nets;
        npc->mulActionState = VLactionState(state.actionState);
        return npc;
    }
    static State Out(uint32_t posture = 3, uint32_t money = 0) {
        State state;
        state.out = true;
        state.posture = posture;
        state.money = money;
        return state;
    }

    void Contextual(std::initializer_list<uint32_t> actions) {
        mpAsker->mulContextualActions = 0;
        for (uint32_t action : actions) mpAsker->mulContextualActions |= 1u << action;
    }
    bool Focusable(const VLElement* npc, uint32_t focus) const {
        return npc->IsFocusable(kAt, mpAsker, VLfocus(focus));
    }
    // A second character joins the asker in the selection.
    void SelectTwo() {
        auto* other = new zrtest::TestPC();
        Engine().AddElement(other, true, true);
        Place(*other, KXGeoPoint2D(320.0f, 400.0f), 0);
        Engine().mlistSelectedPCs.InsertLast(mpAsker);
        Engine().mlistSelectedPCs.InsertLast(other);
    }
    // The asker's reference point of an animation's row, at its facing (3), lies at (x, y) from
    // where it stands.
    void Reach(VLanimation animation, float x, float y) {
        zrtest::ScriptedSprite& sprite = zrtest::ScriptedSprite::Of(*mpAsker);
        if (sprite.mvecConversion.empty()) sprite.mvecConversion.assign(283, 0xFFFF);
        const uint16_t row = static_cast<uint16_t>(16 * (sprite.mRowPoints.size() + 1));
        sprite.mvecConversion[animation] = row;
        sprite.mRowPoints[static_cast<uint16_t>(row + 3)] = KXGeoPoint2D(x, y);
        mpAsker->mpSprite->musDirection = 3;
    }
    int32_t Launched() { return Engine().mSequenceManager.mlistSequences.GetSize(); }
    // The last sequence of the engine's manager.
    VLSequence* LastLaunched() {
        const auto& sequences = Engine().mSequenceManager.mlistSequences;
        return sequences.GetSize() > 0 ? sequences[sequences.GetSize() - 1] : nullptr;
    }
    static std::vector<uint32_t> Commands(const VLSequence* sequence) {
        std::vector<uint32_t> commands;
        if (sequence == nullptr) return commands;
        for (int32_t i = 0; i < sequence->mlistElements.GetSize(); ++i) {
            commands.push_back(sequence->mlistElements[i]->meCommand);
        }
        return commands;
    }
    static uint16_t Cursor(const VLChange* change) { return change != nullptr ? change->muwCursor : 0; }

    const KXGeoPoint2D kAt{400.0f, 390.0f};
    bool mbWithAsker = true;
    zrtest::TestPC* mpAsker = nullptr;
    VLElementScroll* mpScroll = nullptr;
};

TEST_F(NPCMouseTest, WithTwoCharactersSelectedAKnockedOutSoldierIsNotLootedButAnyNPCTakesAPlainMove) {
    VLElementActorNPC* body = Make(Enemy, Out(3, 20));
    VLElementActorNPC* soldier = Make(Enemy);
    VLElementActorNPC* civilian = Make(Townsman);
    Contextual({23});
    EXPECT_TRUE(Focusable(body, 3));
    SelectTwo();
    EXPECT_FALSE(Focusable(body, 3));
    EXPECT_FALSE(Focusable(soldier, 6));
    EXPECT_FALSE(Focusable(soldier, 15));
    EXPECT_FALSE(Focusable(civilian, 4));
    // The plain move, the selection rule's use and the contextual actions stay offered.
    for (const VLElementActorNPC* npc : {soldier, civilian}) {
        EXPECT_TRUE(Focusable(npc, 2));
        EXPECT_TRUE(Focusable(npc, 16));
    }
    EXPECT_TRUE(Focusable(soldier, 5));
    EXPECT_TRUE(Focusable(body, 16));
    body->mbActive = false;
    EXPECT_FALSE(Focusable(body, 16));
    EXPECT_FALSE(Focusable(body, 2));
}

TEST_F(NPCMouseTest, AKnockedOutVIPSoldierIsLootedByTheHeroOnly) {
    Reach(VLanimation(122), 6.0f, 8.0f);
    VLElementActorNPC* vip = Make(VIPSoldier, Out(3, 30));
    Contextual({23});
    EXPECT_FALSE(Focusable(vip, 3));
    EXPECT_TRUE(vip->MouseClicked(kAt, 1, mpAsker));
    EXPECT_TRUE(mpAsker->mvecSeeks.empty());
    ASSERT_EQ(Commands(LastLaunched()), std::vector<uint32_t>{82}) << "the character says only the hero may";
    EXPECT_EQ(LastLaunched()->mlistElements[0]->mpActor, mpAsker);

    mpAsker->mbOrrin = true;
    EXPECT_TRUE(Focusable(vip, 3));
    EXPECT_EQ(Cursor(vip->MouseFocus(mpAsker)), 112);
    EXPECT_TRUE(vip->MouseClicked(kAt, 8, mpAsker));
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 0u) << "a double click without recording only hurries";
    EXPECT_TRUE(vip->MouseClicked(kAt, 1, mpAsker));
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 1u);
    EXPECT_EQ(mpAsker->mvecSeeks[0].Fields(), (zrtest::SeekFields{85, mpAsker, vip, false, 10, 51, 0x80000}));
}

TEST_F(NPCMouseTest, ABeggarIsPaidOnlyWithFiftyInTheBandsPurse) {
    VLElementActorNPC* npc = Make(Beggar);
    auto* beggar = static_cast<VLElementActorCivilian*>(npc);
    VLElementActorNPC* other = Make(Beggar);
    mCampaign.malValues[1] = 49;
    // Only one of the named band deals with beggars.
    EXPECT_FALSE(Focusable(beggar, 3));
    EXPECT_EQ(beggar->MouseFocus(mpAsker), nullptr);
    mpAsker->mbVIP = true;
    EXPECT_TRUE(Focusable(beggar, 3));
    VLChange* change = beggar->MouseFocus(mpAsker);
    EXPECT_EQ(Cursor(change), 104);
    EXPECT_FALSE(beggar->mbOutlineRequested);
    EXPECT_NE(change, &beggar->mChange) << "the civilians' shared record";
    EXPECT_EQ(other->MouseFocus(mpAsker), change);
    EXPECT_FALSE(beggar->MouseClicked(kAt, 1, mpAsker));
    EXPECT_TRUE(mpAsker->mvecSeeks.empty());
    EXPECT_EQ(beggar->muwBeggarSilence, 0);

    mCampaign.malValues[1] = 50;
    EXPECT_EQ(Cursor(beggar->MouseFocus(mpAsker)), 103);
    EXPECT_TRUE(beggar->mbOutlineRequested);
    EXPECT_EQ(beggar->mOutlineColor, VLElement::OutlineColorName(2));
    EXPECT_TRUE(beggar->MouseClicked(kAt, 9, mpAsker));
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 1u);
    EXPECT_EQ(mpAsker->mvecSeeks[0].Fields(), (zrtest::SeekFields{113, mpAsker, beggar, true, 0, 36, 0}));
    EXPECT_EQ(beggar->muwBeggarSilence, 3);
    EXPECT_EQ(mCampaign.malValues[1], 50) << "the payment itself takes the money";

    // While it plays its begging, it cannot be picked; outside it, only as the NPC it is.
    for (uint32_t animation : {264u, 265u, 266u}) {
        beggar->mpSprite->ForceAnimation(VLanimation(animation), 0);
        EXPECT_FALSE(Focusable(beggar, 3)) << animation;
    }
    beggar->mpSprite->ForceAnimation(VLanimation(1), 0);
    EXPECT_FALSE(beggar->IsFocusable(KXGeoPoint2D(0.0f, 0.0f), mpAsker, VLfocus(3)));
    beggar->mbUnconscious = true;
    EXPECT_EQ(beggar->MouseFocus(mpAsker), nullptr);
    EXPECT_FALSE(beggar->MouseClicked(kAt, 1, mpAsker));
    // A townsman is no beggar.
    VLElementActorNPC* townsman = Make(Townsman);
    EXPECT_FALSE(Focusable(townsman, 3));
    EXPECT_FALSE(townsman->MouseClicked(kAt, 1, mpAsker));
}

TEST_F(NPCMouseTest, ASoldierCarryingAScrollIsAScrollBearerNotATarget) {
    State bearer;
    bearer.scroll = true;
    VLElementActorNPC* soldier = Make(Enemy, bearer);
    EXPECT_TRUE(Focusable(soldier, 3));
    VLChange* change = soldier->MouseFocus(mpAsker);
    EXPECT_EQ(Cursor(change), 248);
    EXPECT_TRUE(soldier->mbOutlineRequested);
    EXPECT_FALSE(soldier->IsStatusBarShown()) << "no fight, no bars";
    const int32_t before = Launched();
    EXPECT_TRUE(soldier->MouseClicked(kAt, 1, mpAsker));
    EXPECT_EQ(Launched(), before) << "no attack launched";
    ASSERT_EQ(mpAsker->mvecSequenceSeeks.size(), 1u);
    EXPECT_EQ(mpAsker->mvecSequenceSeeks[0].mpNPC, soldier);

    // Without the scroll he is the attack's target with his bars shown.
    VLElementActorNPC* plain = Make(Enemy);
    EXPECT_FALSE(Focusable(plain, 3));
    EXPECT_EQ(Cursor(plain->MouseFocus(mpAsker)), 64);
    EXPECT_TRUE(plain->IsStatusBarShown());
}

TEST_F(NPCMouseTest, TakingAScrollIsASequenceTheCharacterSeeksTheBearerFor) {
    for (bool scriptLocked : {false, true}) {
        State state;
        state.scroll = true;
        VLElementActorNPC* bearer = Make(Friendly, state);
        bearer->mbScriptLock = scriptLocked;
        mpAsker->ForgetSequenceSeeks();
        EXPECT_TRUE(bearer->MouseClicked(kAt, 8, mpAsker));
        ASSERT_EQ(mpAsker->mvecSequenceSeeks.size(), 1u);
        const auto& seek = mpAsker->mvecSequenceSeeks[0];
        EXPECT_TRUE(seek.mbRun);
        EXPECT_EQ(seek.mulReach, 30u);
        EXPECT_EQ(seek.muwMarkerValue, 50);
        EXPECT_EQ(seek.mpNPC, bearer);
        EXPECT_FALSE(seek.mbWarn);
        const VLSequence* sequence = seek.mpSequence;
        // The brain is held for the hand-over unless its script holds it already.
        const std::vector<uint32_t> expected =
            scriptLocked ? std::vector<uint32_t>{27, 27, 175} : std::vector<uint32_t>{127, 27, 27, 128, 175};
        ASSERT_EQ(Commands(sequence), expected) << "locked " << scriptLocked;
        const auto& elements = sequence->mlistElements;
        const int32_t n = elements.GetSize();
        const auto* give = static_cast<const VLSequenceElementInteraction*>(elements[n - 4 + (scriptLocked ? 1 : 0)]);
        const auto* take = static_cast<const VLSequenceElementInteraction*>(elements[n - 3 + (scriptLocked ? 1 : 0)]);
        EXPECT_EQ(give->mpActor, mpAsker);
        EXPECT_EQ(give->mpTarget, bearer);
        EXPECT_EQ(take->mpActor, bearer);
        EXPECT_EQ(take->mpTarget, mpAsker);
        EXPECT_EQ(give->muwLevel, 1);
        if (!scriptLocked) {
            EXPECT_EQ(elements[0]->muwLevel, 1);
            EXPECT_EQ(elements[0]->mpActor, bearer);
            EXPECT_EQ(elements[3]->muwLevel, 2);
        }
        const auto* transfer = static_cast<const VLSequenceElementGeneric*>(elements[n - 1]);
        EXPECT_EQ(transfer->muwLevel, 2);
        EXPECT_EQ(transfer->mpActor, nullptr) << "the engine's own";
        EXPECT_EQ(transfer->GetPropertyAsPointerToElement(VLfield(40)), mpScroll);
        EXPECT_EQ(transfer->GetPropertyAsPointerToElement(VLfield(41)), mpAsker);
        EXPECT_EQ(transfer->GetPropertyAsPointerToElement(VLfield(42)), bearer);
    }
}

TEST_F(NPCMouseTest, ARealCharacterWalksToTheScrollBearerBeforeTheHandOver) {
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 400.0f));
    State state;
    state.scroll = true;
    VLElementActorNPC* bearer = Make(Enemy, state);
    EXPECT_TRUE(bearer->MouseClicked(kAt, 1, pc));
    VLSequence* launched = LastLaunched();
    ASSERT_EQ(Commands(launched), std::vector<uint32_t>{21});
    auto* seek = VLSequenceElementMovement::From(launched->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->mpActor, pc);
    EXPECT_EQ(seek->mpTargetElement, bearer);
    EXPECT_FLOAT_EQ(seek->mfDistance, 30.0f);
    EXPECT_EQ(Commands(seek->mpPostSeekSequence), (std::vector<uint32_t>{127, 27, 27, 128, 175}));

    // Recorded as a quick action, its marker takes the value 50.
    mBus.mbRecordingQuickAction = true;
    EXPECT_TRUE(bearer->MouseClicked(kAt, 8, pc));
    bool marked = false;
    for (const std::string& call : mTitbits.mCalls) {
        marked = marked || (call.find("AddTitbit(") == 0 && call.find(", 3, ptr, 50, ptr, true,") != std::string::npos);
    }
    EXPECT_TRUE(marked);
    EXPECT_TRUE(pc->IsQuickActionInUse(0));
}

// The world ticks with real characters only.
class NPCMouseWorldTest : public NPCMouseTest {
protected:
    void SetUp() override {
        mbWithAsker = false;
        NPCMouseTest::SetUp();
    }
};

TEST_F(NPCMouseWorldTest, ThroughTheWorldTickTheCharacterWalksOverAndTheScrollIsHandedOver) {
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 400.0f));
    State state;
    state.scroll = true;
    VLElementActorNPC* bearer = Make(Friendly, state);
    Start();
    ASSERT_TRUE(bearer->MouseClicked(kAt, 1, pc));
    bool lockedOnTheWay = false;
    for (int frame = 0; frame < 200 && mpScroll->GetStatus() != VLElementScroll::Status(3); ++frame) {
        Tick();
        lockedOnTheWay = lockedOnTheWay || bearer->IsScriptLockedAI();
    }
    EXPECT_EQ(mpScroll->GetStatus(), VLElementScroll::Status(3)) << "being taken";
    const KXGeoVector2D apart(pc->mpSprite->mpointMap, bearer->mpSprite->mpointMap);
    EXPECT_LE(std::sqrt(apart * apart), 31.0f) << "within the seek's reach";
    EXPECT_TRUE(lockedOnTheWay) << "the bearer's brain held for the hand-over";
    Tick(10);
    EXPECT_FALSE(bearer->IsScriptLockedAI()) << "and released after it";
}

// The focus rules, one row per case: who, in what state, the use, whether a quick action is being
// recorded, the asker's contextual actions and whether it is the hero; the answer.
struct FocusCase {
    Who meWho;
    State mState;
    uint32_t mulFocus;
    bool mbRecording;
    std::vector<uint32_t> mvecActions;
    bool mbHero;
    bool mbForest;
    bool mbExpected;
};

State Blip() {
    State state;
    state.blip = true;
    return state;
}
State Dead(uint32_t money = 0) {
    State state;
    state.dead = true;
    state.posture = 13;
    state.money = money;
    return state;
}
State KnockedOut(uint32_t posture = 3, uint32_t money = 0) {
    State state;
    state.out = true;
    state.posture = posture;
    state.money = money;
    return state;
}
State Scroll() {
    State state;
    state.scroll = true;
    return state;
}
State Posture(uint32_t posture) {
    State state;
    state.posture = posture;
    return state;
}
State Netted(State state) {
    state.nets = 1;
    return state;
}
State Charging() {
    State state;
    state.actionState = 3;
    return state;
}

TEST_F(NPCMouseTest, TheFocusRulesOfSoldiersAndCivilians) {
    const FocusCase cases[] = {
        // The plain move: any NPC but a blip.
        {Enemy, State(), 2, false, {}, false, false, true},
        {Townsman, Blip(), 2, false, {}, false, false, false},
        {Beggar, KnockedOut(), 2, false, {}, false, false, true},
        // Taking a scroll: from a bearer that is no blip and in order.
        {Enemy, Scroll(), 3, false, {}, false, false, true},
        {Friendly, Scroll(), 3, false, {}, false, false, true},
        {Townsman, [] { State s = Scroll(); s.blip = true; return s; }(), 3, false, {}, false, false, false},
        {Enemy, [] { State s = Scroll(); s.posture = 18; return s; }(), 3, false, {}, false, false, false},
        // Looting a purse.
        {Enemy, KnockedOut(3, 5), 3, false, {23}, false, false, true},
        {Townsman, Dead(5), 3, false, {23}, false, false, true},
        {Enemy, KnockedOut(3, 0), 3, false, {23}, false, false, false},
        {Enemy, KnockedOut(3, 5), 3, false, {}, false, false, false},
        {Enemy, Netted(KnockedOut(3, 5)), 3, false, {23}, false, false, false},
        {Enemy, KnockedOut(7, 5), 3, false, {23}, false, false, false},
        {Enemy, Posture(1), 3, false, {23}, false, false, false},
        // Killing on the ground: a knocked-out enemy soldier lying, no VIP.
        {Enemy, KnockedOut(3), 3, false, {29}, false, false, true},
        {Enemy, KnockedOut(1), 3, false, {29}, false, false, false},
        {Royalist, KnockedOut(3), 3, false, {29}, false, false, false},
        {Townsman, KnockedOut(3), 3, false, {29}, false, false, false},
        {VIPSoldier, KnockedOut(3), 3, false, {29}, true, false, false},
        // Tying up: knocked out, alive, neither carried nor tied, no rider, VIP or forest band man.
        {Townsman, KnockedOut(1), 3, false, {27}, false, false, true},
        {Enemy, KnockedOut(18), 3, false, {27}, false, false, false},
        {Rider, KnockedOut(3), 3, false, {27}, false, false, false},
        {Royalist, KnockedOut(3), 3, false, {27}, false, false, true},
        {Royalist, KnockedOut(3), 3, false, {27}, false, true, false},
        {Enemy, Dead(), 3, false, {27}, false, false, false},
        // Otherwise the human's rule: a body to carry.
        {Enemy, Dead(), 3, false, {25}, false, false, true},
        // The bow: any NPC in order but a soldier of camp 0; recording, a blip or a live
        // non-civilian of camp 1.
        {Enemy, State(), 4, false, {}, false, false, true},
        {Friendly, State(), 4, false, {}, false, false, true},
        {Royalist, State(), 4, false, {}, false, false, false},
        {Enemy, KnockedOut(), 4, false, {}, false, false, false},
        {Enemy, Blip(), 4, false, {}, false, false, false},
        {Enemy, Blip(), 4, true, {}, false, false, true},
        {Enemy, KnockedOut(), 4, true, {}, false, false, true},
        {Townsman, State(), 4, true, {}, false, false, false},
        {VIPSoldier, State(), 4, true, {}, false, false, false},
        // The hit: in order, camp 1, no VIP, no rider.
        {Townsman, State(), 6, false, {}, false, false, true},
        {Friendly, State(), 6, false, {}, false, false, false},
        {Rider, State(), 6, false, {}, false, false, false},
        {VIPSoldier, State(), 6, false, {}, false, false, false},
        {Enemy, KnockedOut(), 6, true, {}, false, false, true},
        {Enemy, Dead(), 6, true, {}, false, false, false},
        // The apple: a soldier of camp 1 in order; the stone besides no VIP.
        {Enemy, State(), 7, false, {}, false, false, true},
        {Townsman, State(), 7, false, {}, false, false, false},
        {Enemy, KnockedOut(), 7, false, {}, false, false, false},
        {Enemy, KnockedOut(), 7, true, {}, false, false, true},
        {Townsman, Blip(), 7, true, {}, false, false, true},
        {VIPSoldier, State(), 7, false, {}, false, false, true},
        {VIPSoldier, State(), 8, false, {}, false, false, false},
        {Enemy, State(), 8, false, {}, false, false, true},
        // The soldier's selection rule use: in order, camp 1, no charging rider.
        {Enemy, State(), 5, false, {}, false, false, true},
        {Royalist, State(), 5, false, {}, false, false, false},
        {Enemy, KnockedOut(), 5, false, {}, false, false, false},
        {Rider, State(), 5, false, {}, false, false, true},
        {Rider, Charging(), 5, false, {}, false, false, false},
        // Strangling: a soldier of camp 1 in order, no VIP or rider; recording, a blip or a live one.
        {Enemy, State(), 15, false, {}, false, false, true},
        {VIPSoldier, State(), 15, false, {}, false, false, false},
        {Rider, State(), 15, false, {}, false, false, false},
        {Enemy, KnockedOut(), 15, false, {}, false, false, false},
        {Enemy, KnockedOut(), 15, true, {}, false, false, true},
        {Enemy, Dead(), 15, true, {}, false, false, false},
        // A civilian only as a blip of a recorded quick action.
        {Townsman, State(), 15, false, {}, false, false, false},
        {Townsman, State(), 15, true, {}, false, false, false},
        {Townsman, Blip(), 15, true, {}, false, false, true},
    };
    int row = 0;
    for (const FocusCase& c : cases) {
        Engine().mbBandManForest = c.mbForest;
        VLElementActorNPC* npc = Make(c.meWho, c.mState);
        mBus.mbRecordingQuickAction = c.mbRecording;
        mpAsker->mulContextualActions = 0;
        for (uint32_t action : c.mvecActions) mpAsker->mulContextualActions |= 1u << action;
        mpAsker->mbOrrin = c.mbHero;
        EXPECT_EQ(Focusable(npc, c.mulFocus), c.mbExpected) << "row " << row << " focus " << c.mulFocus;
        // Off the sprite nothing is picked.
        EXPECT_FALSE(npc->IsFocusable(KXGeoPoint2D(0.0f, 0.0f), mpAsker, VLfocus(c.mulFocus))) << "row " << row;
        ++row;
    }
}

// The cursors, one row per case: who, state, the asker's actions and hero flag; the cursor (0
// none), the outline and the double status bar.
struct CursorCase {
    Who meWho;
    State mState;
    std::vector<uint32_t> mvecActions;
    bool mbHero;
    uint16_t muwCursor;
    bool mbOutlined;
    bool mbBars;
};

TEST_F(NPCMouseTest, TheCursorsOfSoldiersAndCivilians) {
    const CursorCase cases[] = {
        {Enemy, State(), {}, false, 64, true, true},
        {Royalist, State(), {}, false, 64, true, true},
        {VIPSoldier, State(), {}, false, 35, false, true},
        {VIPSoldier, State(), {}, true, 64, true, true},
        {Townsman, Scroll(), {}, false, 248, true, false},
        {Enemy, KnockedOut(1, 5), {23}, false, 112, true, false},
        {Townsman, Dead(5), {23, 29, 27}, false, 112, true, false},
        {Enemy, KnockedOut(3, 0), {23, 29}, false, 65, true, false},
        // The dagger only over an enemy soldier that a click finishes off: a knocked-out
        // civilian or soldier of the band's camp is no one to kill, and is tied up instead.
        {Townsman, KnockedOut(3, 0), {29, 27}, false, 102, true, false},
        {Royalist, KnockedOut(3, 0), {29}, false, 0, false, false},
        {Enemy, KnockedOut(1, 0), {29}, false, 0, false, false},
        {Enemy, KnockedOut(3, 0), {27}, false, 102, true, false},
        // The rope only over a body that a click ties up: not one sitting or tied up already,
        // which goes on to the human's rule (nothing here, a body to carry for a carrier).
        {Enemy, KnockedOut(1, 0), {29, 27}, false, 0, false, false},
        {Townsman, KnockedOut(18, 0), {27}, false, 0, false, false},
        {Townsman, KnockedOut(18, 0), {27, 26}, false, 91, true, false},
        {Townsman, [] { State s = Scroll(); s.out = true; return s; }(), {}, false, 0, false, false},
        // The human's rule: a body to carry.
        {Enemy, Dead(), {25}, false, 91, true, false},
        {Townsman, State(), {23, 25, 27, 29}, false, 0, false, false},
    };
    int row = 0;
    for (const CursorCase& c : cases) {
        VLElementActorNPC* npc = Make(c.meWho, c.mState);
        Contextual({});
        for (uint32_t action : c.mvecActions) mpAsker->mulContextualActions |= 1u << action;
        mpAsker->mbOrrin = c.mbHero;
        EXPECT_EQ(Cursor(npc->MouseFocus(mpAsker)), c.muwCursor) << "row " << row;
        EXPECT_EQ(npc->mbOutlineRequested, c.mbOutlined) << "row " << row;
        EXPECT_EQ(npc->IsStatusBarShown(), c.mbBars) << "row " << row;
        ++row;
    }
}

TEST_F(NPCMouseTest, KnockedOutNPCsAreKilledOnTheGroundOrTiedUpFromTheirReach) {
    Reach(VLanimation(240), 15.0f, 20.0f);
    Reach(VLanimation(122), 6.0f, 8.0f);
    Reach(VLanimation(282), 3.0f, 4.0f);
    VLElementActorNPC* soldier = Make(Enemy, KnockedOut(3));
    Contextual({29, 27});
    EXPECT_TRUE(soldier->MouseClicked(kAt, 1, mpAsker));
    VLElementActorNPC* civilian = Make(Townsman, KnockedOut(3));
    EXPECT_TRUE(civilian->MouseClicked(kAt, 8, mpAsker));
    // Not lying (posture 1): neither.
    VLElementActorNPC* sitting = Make(Townsman, KnockedOut(1));
    EXPECT_FALSE(sitting->MouseClicked(kAt, 1, mpAsker));
    // A crouching looter reaches from its crouched looting.
    mpAsker->mpSprite->mulPosture = VLposture(10);
    Contextual({23});
    VLElementActorNPC* purse = Make(Townsman, Dead(3));
    EXPECT_TRUE(purse->MouseClicked(kAt, 1, mpAsker));
    const zrtest::SeekFields expected[] = {
        {69, mpAsker, soldier, false, 40, 11, 0x80000},
        {114, mpAsker, civilian, true, 25, 32, 0x80000},
        {85, mpAsker, purse, false, 5, 51, 0x80000},
    };
    ASSERT_EQ(mpAsker->mvecSeeks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mpAsker->mvecSeeks[i].Fields(), expected[i]) << i;
    }
}

TEST_F(NPCMouseTest, AClickOnAnEnemySoldierSeeksHimWithTheSwordAndStartsTheFight) {
    VLElementActorPC* pc = AddCharacter(KXGeoPoint2D(300.0f, 400.0f));
    pc->mpSprite->mulPosture = VLposture(10);
    VLElementActorNPC* soldier = Make(Enemy);
    EXPECT_TRUE(soldier->MouseClicked(kAt, 1, pc));
    VLSequence* launched = LastLaunched();
    ASSERT_EQ(Commands(launched), (std::vector<uint32_t>{21}));
    auto* seek = VLSequenceElementMovement::From(launched->mlistElements[0]);
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->mpActor, pc);
    EXPECT_EQ(seek->mpTargetElement, soldier);
    EXPECT_EQ(seek->meAnimation, VLanimation(16)) << "sneaking up while crouched";
    EXPECT_FLOAT_EQ(seek->mfDistance, pc->GetSwordRange(1));
    // The fight starts when the seek arrives: it is the seek's follow-up, which each new leg of a
    // seek after a moving soldier carries on (an element after the seek in its own sequence would
    // end with the first leg).
    ASSERT_EQ(Commands(seek->mpPostSeekSequence), (std::vector<uint32_t>{50}));
    const auto* engage = static_cast<const VLSequenceElementGeneric*>(seek->mpPostSeekSequence->mlistElements[0]);
    EXPECT_EQ(engage->muwLevel, 1);
    EXPECT_EQ(engage->mpActor, pc);
    EXPECT_EQ(engage->GetPropertyAsPointerToElement(VLfield(33)), soldier);
    EXPECT_EQ(engage->GetPropertyAsInteger(VLfield(24)), 0);
    EXPECT_FALSE(engage->GetPropertyAsBoolean(VLfield(34)));

    // A double click without recording only hurries the character.
    const int32_t before = Launched();
    EXPECT_TRUE(soldier->MouseClicked(kAt, 8, pc));
    EXPECT_EQ(Launched(), before);
    // A soldier of the band's camp is nobody's target.
    VLElementActorNPC* royalist = Make(Royalist);
    EXPECT_FALSE(royalist->MouseClicked(kAt, 1, pc));
    EXPECT_EQ(Launched(), before);
}

TEST_F(NPCMouseTest, ARecordedAttackBecomesTheQuickActionOfTheSlot) {
    VLElementActorNPC* soldier = Make(Enemy);
    mBus.mbRecordingQuickAction = true;
    mBus.muwRecordedSlot = 2;
    const int32_t before = Launched();
    EXPECT_TRUE(soldier->MouseClicked(kAt, 8, mpAsker));
    EXPECT_EQ(Launched(), before);
    ASSERT_EQ(mpAsker->mvecStored.size(), 1u);
    const auto& stored = mpAsker->mvecStored[0];
    EXPECT_EQ(stored.muwSlot, 2);
    EXPECT_EQ(Commands(stored.mpMain), (std::vector<uint32_t>{21}));
    const auto* seek = VLSequenceElementMovement::From(stored.mpMain->mlistElements[0]);
    EXPECT_EQ(seek->meAnimation, VLanimation(10));
    EXPECT_EQ(Commands(seek->mpPostSeekSequence), (std::vector<uint32_t>{50}));
    // The marker of an action's target (kind 3) on the soldier, running; the NPC's own marker
    // came before.
    ASSERT_FALSE(mTitbits.mCalls.empty());
    EXPECT_NE(mTitbits.mCalls.back().find(", 3, ptr, 49, ptr, true,"), std::string::npos) << mTitbits.mCalls.back();
    // The recording ends (character message 6).
    ASSERT_FALSE(mBus.mvecMessages.empty());
    EXPECT_EQ(mBus.mvecMessages.back().mulSubType, 6u);
}

// A table between the character and the soldier: two motion areas whose edges (y 390 on the
// character's side, 395 on the soldier's) are a jump-line pair; the character's sword reaches 30
// (its seek) and 40 (across).
class NPCMouseTableTest : public NPCMouseTest {
protected:
    void SetUp() override {
        NPCMouseTest::SetUp();
        VLHtHWeaponProfile& sword = *mProfiles.marrayHtHWeapons[0];
        sword.muwRange[0] = 10;
        sword.muwRange[1] = 30;
        sword.muwRange[2] = 40;
        sword.muwRange[3] = 60;
        mpAsker->InitializeWeapons(0, 0xFFFFFFFF);
        mLineA = VLLineJump(KXGeoPoint2D(350.0f, 390.0f), KXGeoPoint2D(450.0f, 390.0f));
        mLineB = VLLineJump(KXGeoPoint2D(350.0f, 395.0f), KXGeoPoint2D(450.0f, 395.0f));
        mLineA.mpOwner = &mSideA;
        mLineB.mpOwner = &mSideB;
        mLineA.mpOpposite = &mLineB;
        mLineB.mpOpposite = &mLineA;
        mSideA.mlistJumpLines.InsertLast(&mLineA);
        mSideB.mlistJumpLines.InsertLast(&mLineB);
        mpAsker->mpSprite->mpointMap = KXGeoPoint2D(420.0f, 370.0f);
        mpAsker->mpSprite->mpSector = &mSideA;
    }
    // The soldier stands across the table (his place kept by the fixture's sectors).
    VLElementActorNPC* Across() {
        VLElementActorNPC* soldier = Make(Enemy);
        mpSoldierSector = soldier->mpSprite->mpSector;
        soldier->mpSprite->mpSector = &mSideB;
        mpSoldier = soldier;
        return soldier;
    }
    void TearDown() override {
        // Back on the level's floor before the world is taken down.
        if (mpSoldier != nullptr) mpSoldier->mpSprite->mpSector = mpSoldierSector;
        NPCMouseTest::TearDown();
    }

    VLSectorMotionArea mSideA, mSideB;
    VLLineJump mLineA, mLineB;
    VLElement* mpSoldier = nullptr;
    VLSector* mpSoldierSector = nullptr;
};

TEST_F(NPCMouseTableTest, AcrossATableTheCharacterWalksToTheEdgeNearestTheSoldierAndFightsFromThere) {
    VLElementActorNPC* soldier = Across();
    ASSERT_EQ(mpAsker->IsTableSwordfightNeeded(static_cast<VLElementActorHuman*>(soldier)), &mLineA);
    EXPECT_TRUE(soldier->MouseClicked(kAt, 1, mpAsker));
    VLSequence* launched = LastLaunched();
    ASSERT_EQ(Commands(launched), (std::vector<uint32_t>{20, 50}));
    auto* walk = VLSequenceElementMovement::From(launched->mlistElements[0]);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->mpActor, mpAsker);
    EXPECT_EQ(walk->mpTargetElement, nullptr);
    EXPECT_FLOAT_EQ(walk->mptTarget.x, 400.0f) << "the edge's point nearest the soldier";
    EXPECT_FLOAT_EQ(walk->mptTarget.y, 390.0f);
    EXPECT_EQ(walk->mpSector, &mSideA);
    const auto* engage = static_cast<const VLSequenceElementGeneric*>(launched->mlistElements[1]);
    EXPECT_EQ(engage->GetPropertyAsPointerToElement(VLfield(33)), soldier);
    EXPECT_EQ(engage->GetPropertyAsLine(VLfield(24)), &mLineA);
    EXPECT_FALSE(engage->GetPropertyAsBoolean(VLfield(34)));

    // Recorded, the attack is a seek to the sword's reach whatever stands between.
    mBus.mbRecordingQuickAction = true;
    EXPECT_TRUE(soldier->MouseClicked(kAt, 1, mpAsker));
    ASSERT_EQ(mpAsker->mvecStored.size(), 1u);
    EXPECT_EQ(Commands(mpAsker->mvecStored[0].mpMain), (std::vector<uint32_t>{21}));
    const auto* seek = VLSequenceElementMovement::From(mpAsker->mvecStored[0].mpMain->mlistElements[0]);
    EXPECT_EQ(Commands(seek->mpPostSeekSequence), (std::vector<uint32_t>{50}));
    EXPECT_FLOAT_EQ(seek->mfDistance, 30.0f);
    EXPECT_EQ(seek->meAnimation, VLanimation(6));
}

}  // namespace
