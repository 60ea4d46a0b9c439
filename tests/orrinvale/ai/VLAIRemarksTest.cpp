// Remarks and emoticons: the debug lines, who may say a remark (blips, the script's list, the
// forbidden remarks and their modes, buildings, a remark under way, the kind of voice), what is
// heard and shown, and the emoticon or gauge over an NPC.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "tests/support/AIWorld.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using zrtest::TestNPC;
using AI = VLArtificialIntelligence;

class VLAIRemarksTest : public zrtest::AIWorld {
protected:
    void SetUp() override {
        AIWorld::SetUp();
        Start();
    }

    // A speaker of the kind (no blip), with the voice and VIP mark, in the next place of two rows
    // along the north of the field.
    TestNPC* Speaker(uint32_t code, uint32_t speechId, bool vip = false) {
        const int32_t n = mlSpeakers++;
        TestNPC* npc = AddNPC(code, KXGeoPoint2D(40.0f + 40.0f * (n % 28), 100.0f + 40.0f * (n / 28)));
        npc->mbBlip = false;
        npc->mulSpeechID = speechId;
        npc->mbVIP = vip && code == TestNPC::kSoldier;
        npc->mbCivilianVIP = vip && code == TestNPC::kCivilian;
        return npc;
    }
    // Says the remark; the refusal code logged after it (-1 when it is said).
    static int32_t Said(TestNPC& npc, VLremark remark, uint16_t flags = 0) {
        npc.Say(remark, flags);
        const VLAILog& log = npc.mLog;
        int32_t said = log.GetSize() - 1;
        while (said >= 0 && log[said].meType != LOG_SPEECH) --said;
        return said >= 0 && said + 1 < log.GetSize() && log[said + 1].meType == LOG_SPEECH_REFUSAL ? log[said + 1].muwValue
                                                                                                  : -1;
    }
    // The remark under way ends (its sound, or nothing for a silent one).
    static void End(TestNPC& npc) {
        npc.mCurrentRemark = REMARK_NONE;
        npc.muwCurrentRemarkFlags = 0;
    }
    void Later(uint32_t frames) { Engine().mulFrameCounter += frames; }
    static std::vector<uint32_t> Thought(const TestNPC& npc) {
        std::vector<uint32_t> types;
        for (const VLStimulus& stimulus : npc.mvecThought) types.push_back(stimulus.meType);
        return types;
    }
    std::vector<std::string> Played() const {
        std::vector<std::string> calls;
        for (const std::string& call : mSound.mCalls) {
            if (call.rfind("PlayExclamation", 0) == 0) calls.push_back(call);
        }
        return calls;
    }
    static std::pair<uint32_t, uint16_t> Emoticon(TestNPC& npc) {
        VLemoticonType type = EMOTICON_NONE;
        uint16_t size = 99;
        npc.GetCurrentEmoticonTypeAndSize(type, size);
        return {type, size};
    }

    int32_t mlSpeakers = 0;
};

TEST_F(VLAIRemarksTest, EachRemarkHasItsDebugLine) {
    EXPECT_EQ(AI::RemarkToString(REMARK_CA_VA), "Ca va?");
    EXPECT_EQ(AI::RemarkToString(REMARK_HALTE), "Halte!");
    EXPECT_EQ(AI::RemarkToString(REMARK_OU_EST_IL), "O\xC3\xB9 est-il?");
    EXPECT_EQ(AI::RemarkToString(REMARK_OU_ETAIS_TU), "O\xC3\xB9 etais-tu?  ");
    EXPECT_EQ(AI::RemarkToString(REMARK_L_OFFICIER_TE_DEMANDE), "L'officier te demande!" + std::string(14, '\t'));
    EXPECT_EQ(AI::RemarkToString(REMARK_HALTE_OFFICER), "Halte !");
    EXPECT_EQ(AI::RemarkToString(REMARK_OH_LE_PAUVRE), "Oh, le pauvre!");
    EXPECT_EQ(AI::RemarkToString(REMARK_SI_UN_SERVITEUR_LA_RAMASSE),
              "Hmm Si un serviteur la ramasse, je le ferais fouetter..");
    EXPECT_EQ(AI::RemarkToString(VLremark(120)), " ........... ");
    EXPECT_EQ(AI::RemarkToString(REMARK_NONE), " ........... ");
}

TEST_F(VLAIRemarksTest, HalteIsForbiddenFor200FramesToTheSoldiersOfThatVoiceAndToNoCivilian) {
    TestNPC* first = Speaker(TestNPC::kSoldier, 7);
    TestNPC* sameVoice = Speaker(TestNPC::kSoldier, 7);
    TestNPC* otherVoice = Speaker(TestNPC::kSoldier, 8);
    TestNPC* civilian = Speaker(TestNPC::kCivilian, 7);
    EXPECT_EQ(Said(*first, REMARK_HALTE), -1);
    EXPECT_EQ(first->mLog[first->mLog.GetSize() - 1].meType, LOG_SPEECH);
    EXPECT_EQ(first->mLog[first->mLog.GetSize() - 1].muwValue, REMARK_HALTE);
    End(*first);
    EXPECT_EQ(Said(*first, REMARK_HALTE), AI::SpeechForbidden);
    EXPECT_EQ(Said(*sameVoice, REMARK_HALTE), AI::SpeechForbidden);
    EXPECT_FALSE(civilian->IsRemarkForbidden(REMARK_HALTE));
    EXPECT_EQ(Said(*otherVoice, REMARK_HALTE), -1);
    Later(200);
    EXPECT_EQ(Said(*sameVoice, REMARK_HALTE), AI::SpeechForbidden) << "the 200th frame";
    Later(1);
    EXPECT_EQ(Said(*sameVoice, REMARK_HALTE), -1);
}

// A remark said by a speaker, and whom the forbidding binds after the frames.
struct ForbiddingRow {
    const char* mpWhy;
    VLremark meRemark;
    uint32_t mulSpeaker;
    uint32_t mulFrames;
    bool mbSameVoice;
    bool mbOtherSoldier;
    bool mbCivilian;
    bool mbHimself;
};

TEST_F(VLAIRemarksTest, EachRemarkIsForbiddenForItsTimeToWhomItsModeBinds) {
    const ForbiddingRow rows[] = {
        {"a lament, at once", REMARK_OH_LE_PAUVRE, TestNPC::kCivilian, 0, true, true, true, true},
        {"a lament, 200 frames on", REMARK_OH_LE_PAUVRE, TestNPC::kCivilian, 200, true, true, true, true},
        {"a lament, 201 frames on", REMARK_OH_LE_PAUVRE, TestNPC::kCivilian, 201, false, false, false, false},
        {"ouch, 10 frames on", REMARK_OUILLE, TestNPC::kSoldier, 10, true, false, false, true},
        {"ouch, 11 frames on", REMARK_OUILLE, TestNPC::kSoldier, 11, false, false, false, false},
        {"the hiccup, 200 frames on", REMARK_HUPS, TestNPC::kSoldier, 200, true, false, false, true},
        {"the hiccup, 201 frames on", REMARK_HUPS, TestNPC::kSoldier, 201, false, false, false, true},
        {"the hiccup, 1000 frames on", REMARK_HUPS, TestNPC::kSoldier, 1000, false, false, false, true},
        {"the hiccup, 1001 frames on", REMARK_HUPS, TestNPC::kSoldier, 1001, false, false, false, false},
        {"a report", REMARK_SIRE_UN_CADAVRE, TestNPC::kSoldier, 0, false, false, false, false},
        {"a beggar's plea", REMARK_L_AUMONE, TestNPC::kCivilian, 0, false, false, false, false},
    };
    uint32_t voice = 10;
    for (const ForbiddingRow& row : rows) {
        ++voice;
        TestNPC* speaker = Speaker(row.mulSpeaker, voice);
        TestNPC* sameVoice = Speaker(row.mulSpeaker, voice);
        TestNPC* soldier = Speaker(TestNPC::kSoldier, voice + 100);
        TestNPC* civilian = Speaker(TestNPC::kCivilian, voice + 100);
        ASSERT_EQ(Said(*speaker, row.meRemark), -1) << row.mpWhy;
        Later(row.mulFrames);
        EXPECT_EQ(sameVoice->IsRemarkForbidden(row.meRemark), row.mbSameVoice) << row.mpWhy;
        EXPECT_EQ(soldier->IsRemarkForbidden(row.meRemark), row.mbOtherSoldier) << row.mpWhy;
        EXPECT_EQ(civilian->IsRemarkForbidden(row.meRemark), row.mbCivilian) << row.mpWhy;
        EXPECT_EQ(speaker->IsRemarkForbidden(row.meRemark), row.mbHimself) << row.mpWhy;
        AI().mlistForbiddenRemarks.Destroy();
    }

    // Mode 0x1000 binds the forbidder's kind: every soldier for a soldier.
    TestNPC* soldier = Speaker(TestNPC::kSoldier, 1);
    soldier->ForbidRemark(REMARK_ALERTE, 50, AI::ForbidOwnKind);
    EXPECT_TRUE(Speaker(TestNPC::kSoldier, 2)->IsRemarkForbidden(REMARK_ALERTE));
    EXPECT_FALSE(Speaker(TestNPC::kCivilian, 1)->IsRemarkForbidden(REMARK_ALERTE));
    EXPECT_EQ(AI().mlistForbiddenRemarks[0]->muwMode, AI::ForbidSoldiers);
    // Expired forbiddings go as the list is walked.
    Later(51);
    EXPECT_FALSE(soldier->IsRemarkForbidden(REMARK_CA_VA));
    EXPECT_EQ(AI().mlistForbiddenRemarks.GetSize(), 0);
}

TEST_F(VLAIRemarksTest, TheRefusalsHaveTheirCodesAndStillEndTheRemarkForTheBrain) {
    TestNPC* npc = Speaker(TestNPC::kSoldier, 3);
    // A hidden blip says nothing.
    npc->mbBlip = true;
    EXPECT_EQ(Said(*npc, REMARK_QUI_VA_LA, AI::RemarkMyTalk1), AI::SpeechBlip);
    EXPECT_EQ(Thought(*npc), std::vector<uint32_t>{EVENT_MYTALK_1});
    npc->mbBlip = false;

    // The script's list holds even what passes the forbidden remarks.
    npc->ForbidRemarkScript(REMARK_QUI_VA_LA, true);
    npc->ForbidRemarkScript(REMARK_QUI_VA_LA, true);
    EXPECT_EQ(npc->mlistScriptForbiddenRemarks.GetSize(), 1) << "once";
    EXPECT_EQ(Said(*npc, REMARK_QUI_VA_LA, AI::RemarkUnforbidden), AI::SpeechForbiddenByScript);
    npc->ForbidRemarkScript(REMARK_QUI_VA_LA, false);
    EXPECT_EQ(npc->mlistScriptForbiddenRemarks.GetSize(), 0);
    npc->ForbidRemark(REMARK_QUI_VA_LA, 100, AI::ForbidSelf);
    EXPECT_EQ(Said(*npc, REMARK_QUI_VA_LA), AI::SpeechForbidden);
    EXPECT_EQ(Said(*npc, REMARK_QUI_VA_LA, AI::RemarkUnforbidden), -1);
    End(*npc);

    // In a house only what may be said there.
    VLSpriteInterface& sprite = *npc->mpSprite;
    VLSector* field = sprite.mpSector;
    sprite.mpSector = AI().marraySeekPoints[2]->mPosition.mpSector;
    ASSERT_TRUE(npc->IsInsideBuilding());
    EXPECT_EQ(Said(*npc, REMARK_CA_VA), AI::SpeechInBuilding);
    EXPECT_EQ(Said(*npc, REMARK_CA_VA, AI::RemarkInBuilding), -1);
    sprite.mpSector = field;

    // A remark under way: a second one is refused unless it interrupts; the brain hears its end.
    npc->mvecThought.clear();
    mSound.mCalls.clear();
    EXPECT_EQ(Said(*npc, REMARK_CONTROLE, AI::RemarkMyTalk1), AI::SpeechUnderWay);
    EXPECT_EQ(Thought(*npc), std::vector<uint32_t>{EVENT_MYTALK_1});
    EXPECT_TRUE(mSound.mCalls.empty());
    EXPECT_EQ(npc->mCurrentRemark, REMARK_CA_VA);
    EXPECT_EQ(Said(*npc, REMARK_CONTROLE, AI::RemarkInterrupts), -1);
    EXPECT_EQ(mSound.mCalls[0], "StopExclamation(ptr)");
    EXPECT_EQ(npc->mCurrentRemark, REMARK_CONTROLE);
    EXPECT_EQ(npc->muwCurrentRemarkFlags, AI::RemarkInterrupts);
}

TEST_F(VLAIRemarksTest, OnlyTheFirstEndFlagCounts) {
    TestNPC* npc = Speaker(TestNPC::kSoldier, 3);
    const std::pair<uint16_t, uint32_t> rows[] = {
        {0x0100 | 0x0200, EVENT_MYTALK_1}, {0x0200 | 0x1000, EVENT_MYTALK_2},
        {0x0400 | 0x1000, EVENT_MYTALK_3}, {0x1000, EVENT_MYTALK_0},
    };
    for (const auto& [flags, type] : rows) {
        npc->mvecThought.clear();
        npc->InformAIOnFinishedRemark(flags);
        EXPECT_EQ(Thought(*npc), std::vector<uint32_t>{type}) << flags;
    }
    npc->mvecThought.clear();
    npc->InformAIOnFinishedRemark(AI::RemarkInterrupts | AI::RemarkNextVariant);
    EXPECT_TRUE(npc->mvecThought.empty());
}

// A speaker, a remark, and what is heard or reported.
struct VoiceRow {
    uint32_t mulCode;
    bool mbVIP;
    VLremark meRemark;
    int32_t mlRefusal;
    const char* mpHeard;
    const char* mpReport;
};

TEST_F(VLAIRemarksTest, EachKindOfVoiceSaysOnlyItsRemarksAndTheWrongKindIsReported) {
    const VoiceRow rows[] = {
        {TestNPC::kSoldier, false, REMARK_HALTE, -1, "PlayExclamation(2, 6, 4, 65535, (%g, %g), ptr)", nullptr},
        {TestNPC::kSoldier, true, REMARK_HALTE, 10, nullptr, nullptr},
        {TestNPC::kSoldier, false, REMARK_EH_LE_GARDE, 7, nullptr,
         "AI error: Trying to play civilian remark [Eh, le garde! ] for soldier at (%u,%u)"},
        {TestNPC::kSoldier, false, REMARK_QU_ON_L_ECHARPE, 5, nullptr,
         "AI error: Trying to play VIP remark [Qu'on l'echarpe!] for non-VIP soldier at (%u,%u)"},
        {TestNPC::kSoldier, true, REMARK_POUSSEZ_VOUS, -1, "PlayExclamation(3, 6, 1, 65535, (%g, %g), ptr)", nullptr},
        {TestNPC::kCivilian, false, REMARK_EH_LE_GARDE, -1, "PlayExclamation(2, 6, 2, 65535, (%g, %g), ptr)", nullptr},
        {TestNPC::kCivilian, true, REMARK_EH_LE_GARDE, 8, nullptr, nullptr},
        {TestNPC::kCivilian, false, REMARK_HALTE, 9, nullptr,
         "AI error: Trying to play soldier remark [Halte!] for civilian at (%u,%u)"},
        {TestNPC::kCivilian, false, REMARK_NOIR_TOUT_EST_SI_NOIR, 6, nullptr,
         "AI error: Trying to play VIP remark [Noir tout est si  noir] for non-VIP civilian at (%u,%u)"},
        {TestNPC::kCivilian, true, REMARK_NOIR_TOUT_EST_SI_NOIR, -1, "PlayExclamation(3, 6, 4, 65535, (%g, %g), ptr)",
         nullptr},
    };
    for (const VoiceRow& row : rows) {
        AI().mlistForbiddenRemarks.Destroy();
        TestNPC* npc = Speaker(row.mulCode, 6, row.mbVIP);
        const auto x = static_cast<uint32_t>(npc->mpSprite->mpointMap.x);
        const auto y = static_cast<uint32_t>(npc->mpSprite->mpointMap.y);
        char text[160];
        mSound.mCalls.clear();
        zrtest::ReportLog reports;
        EXPECT_EQ(Said(*npc, row.meRemark, AI::RemarkMyTalk3), row.mlRefusal) << row.meRemark;
        if (row.mpHeard != nullptr) {
            std::snprintf(text, sizeof(text), row.mpHeard, static_cast<double>(x), static_cast<double>(y));
            EXPECT_EQ(Played(), std::vector<std::string>{text}) << row.meRemark;
            EXPECT_EQ(npc->mCurrentRemark, row.meRemark);
        } else {
            EXPECT_TRUE(Played().empty()) << row.meRemark;
            EXPECT_EQ(npc->mCurrentRemark, REMARK_NONE) << row.meRemark;
            EXPECT_EQ(npc->muwCurrentRemarkFlags, 0);
            EXPECT_EQ(Thought(*npc), std::vector<uint32_t>{EVENT_MYTALK_3}) << row.meRemark;
        }
        if (row.mpReport != nullptr) {
            std::snprintf(text, sizeof(text), row.mpReport, x, y);
            ASSERT_EQ(reports.mvecReports.size(), 1u) << row.meRemark;
            EXPECT_FALSE(reports.mvecReports[0].mbFatal);
            EXPECT_EQ(reports.mvecReports[0].mstrMessage, text);
        } else {
            EXPECT_TRUE(reports.mvecReports.empty()) << row.meRemark;
        }
    }

    // A script's call says so.
    TestNPC* civilian = Speaker(TestNPC::kCivilian, 6);
    zrtest::ReportLog reports;
    civilian->Say(REMARK_HALTE, AI::RemarkFromScript);
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_EQ(reports.mvecReports[0].mstrMessage.rfind("Script error: Trying to play soldier remark [Halte!]", 0), 0u);

    // Without a voice nothing is heard, and the kind is not asked.
    TestNPC* mute = Speaker(TestNPC::kCivilian, 0);
    mSound.mCalls.clear();
    EXPECT_EQ(Said(*mute, REMARK_HALTE), -1);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(mute->mCurrentRemark, REMARK_HALTE);
}

TEST_F(VLAIRemarksTest, TheNextVariantGoesRoundTheThree) {
    TestNPC* npc = Speaker(TestNPC::kSoldier, 4);
    std::vector<std::string> heard;
    for (int i = 0; i < 4; ++i) {
        mSound.mCalls.clear();
        npc->Say(REMARK_SIRE, AI::RemarkNextVariant | AI::RemarkInterrupts);
        heard.push_back(Played().at(0).substr(0, 28));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"PlayExclamation(2, 4, 12, 1,", "PlayExclamation(2, 4, 12, 2,",
                                               "PlayExclamation(2, 4, 12, 0,", "PlayExclamation(2, 4, 12, 1,"}));
    EXPECT_EQ(AI().muwCurrentSpeechVariant, 1);
}

TEST_F(VLAIRemarksTest, TheSpeechDisplayShowsEachRemark100Frames) {
    TestNPC* first = Speaker(TestNPC::kSoldier, 0);
    TestNPC* second = Speaker(TestNPC::kCivilian, 0);
    zrtest::ScriptedSprite::Of(*first).mstrName = "Guard";
    zrtest::ScriptedSprite::Of(*second).mstrName = "Peasant";
    mProfile.mfScreenWidth = 800.0f;
    // Off, nothing is kept or drawn.
    first->Say(REMARK_OU_EST_IL, 0);
    EXPECT_EQ(AI().mlistScreenRemarks.GetSize(), 0);
    End(*first);
    AI::DisplayScreenRemarks();
    EXPECT_TRUE(mTitbits.mvecBoxedTexts.empty());

    AI().mbSpeechDisplay = true;
    first->Say(REMARK_OU_ETAIS_TU, 0);
    second->Say(REMARK_PITIE, 0);
    AI::DisplayScreenRemarks();
    ASSERT_EQ(mTitbits.mvecBoxedTexts.size(), 2u);
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mText, L"(Guard) O\u00F9 etais-tu?  ");
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mBox, KXGeoBoundingBox2D(20.0f, 30.0f, 750.0f, 50.0f));
    EXPECT_EQ(mTitbits.mvecBoxedTexts[0].mulFlags, 2u);
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mText, L"(Peasant) Pitie!");
    EXPECT_EQ(mTitbits.mvecBoxedTexts[1].mBox, KXGeoBoundingBox2D(20.0f, 46.0f, 750.0f, 66.0f));
    for (int i = 1; i < 100; ++i) AI::DisplayScreenRemarks();
    EXPECT_EQ(mTitbits.mvecBoxedTexts.size(), 200u) << "100 frames each";
    EXPECT_EQ(AI().mlistScreenRemarks.GetSize(), 2);
    AI::DisplayScreenRemarks();
    EXPECT_EQ(mTitbits.mvecBoxedTexts.size(), 200u);
    EXPECT_EQ(AI().mlistScreenRemarks.GetSize(), 0);
}

TEST_F(VLAIRemarksTest, ATransientEmoticonLastsItsFramesAndOneMoreForEachLockedFrame) {
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
    npc->KillTimer(false);
    npc->SetTransientEmoticon(EMOTICON_PANIC, 50);
    Tick(49);
    EXPECT_EQ(npc->mEmoticon, EMOTICON_PANIC);
    Tick();
    EXPECT_EQ(npc->mEmoticon, EMOTICON_NONE);
    EXPECT_FALSE(npc->mbTransientEmoticon);

    npc->SetTransientEmoticon(EMOTICON_PANIC, 50);
    npc->NonScriptLockAI(TestNPC::kTestLock);
    Tick(10);
    npc->SetBrainFlags(0);
    Tick(49);
    EXPECT_EQ(npc->mEmoticon, EMOTICON_PANIC);
    Tick();
    EXPECT_EQ(npc->mEmoticon, EMOTICON_NONE) << "10 frames later";

    npc->SetTransientEmoticon(EMOTICON_PANIC, 5);
    npc->SetEmoticon(EMOTICON_ASLEEP);
    Tick(10);
    EXPECT_EQ(npc->mEmoticon, EMOTICON_ASLEEP) << "a lasting one replaced it";
}

// An NPC's state, emoticon, suspicions and most urgent detection; what is drawn over it.
struct EmoticonRow {
    const char* mpWhy;
    VLaIState meState;
    VLemoticonType meEmoticon;
    uint16_t muwSuspicion;
    uint16_t muwCheck;
    VLdetectableType meUrgent;
    uint32_t mulType;
    uint16_t muwSize;
};

TEST_F(VLAIRemarksTest, TheGaugeShowsTheSuspicionUnlessTheStateKeepsTheIconOver) {
    const EmoticonRow rows[] = {
        {"nothing", AISTATE_DEFAULT, EMOTICON_NONE, 0, 0, DETECTABLE_NONE, 0, 0},
        {"an icon", AISTATE_DEFAULT, VLemoticonType(2), 0, 0, DETECTABLE_NONE, 2, 0},
        {"half suspicious", AISTATE_DEFAULT, EMOTICON_NONE, 500, 0, DETECTABLE_NONE, 1, 8},
        {"full", AISTATE_DEFAULT, EMOTICON_NONE, 1000, 0, DETECTABLE_NONE, 1, 15},
        {"beyond full", AISTATE_DEFAULT, EMOTICON_NONE, 3000, 0, DETECTABLE_NONE, 1, 15},
        {"the missing comrade's check", AISTATE_DEFAULT, EMOTICON_NONE, 100, 600, DETECTABLE_NONE, 1, 9},
        {"on duty over an icon", AISTATE_DEFAULT, VLemoticonType(2), 500, 0, DETECTABLE_HUMAN, 1, 8},
        {"asleep over an icon", AISTATE_SLEEPING, EMOTICON_ASLEEP, 62, 0, DETECTABLE_HUMAN, 1, 0},
        {"fighting", AISTATE_ATTACKING, VLemoticonType(5), 500, 0, DETECTABLE_OBJECT, 5, 0},
        {"fighting without an icon", AISTATE_ATTACKING, EMOTICON_NONE, 500, 0, DETECTABLE_OBJECT, 1, 8},
        {"wondering at a body", AISTATE_WONDERING, VLemoticonType(2), 500, 0, DETECTABLE_BODY, 2, 0},
        {"wondering at an object", AISTATE_WONDERING, VLemoticonType(2), 500, 0, DETECTABLE_OBJECT, 1, 8},
        {"seeking a human", AISTATE_SEEKING, VLemoticonType(6), 500, 0, DETECTABLE_HUMAN, 6, 0},
        {"seeking a body", AISTATE_SEEKING, VLemoticonType(6), 500, 0, DETECTABLE_BODY, 1, 8},
        {"fleeing", AISTATE_FLEEING, EMOTICON_PANIC, 500, 0, DETECTABLE_BODY, 1, 8},
        {"menacing", AISTATE_MENACING, VLemoticonType(2), 500, 0, DETECTABLE_HUMAN, 2, 0},
    };
    TestNPC* npc = AddNPC(TestNPC::kSoldier, KXGeoPoint2D(400.0f, 400.0f));
    for (const EmoticonRow& row : rows) {
        npc->mState = row.meState;
        npc->SetEmoticon(row.meEmoticon);
        npc->muwTopSuspicion = row.muwSuspicion;
        npc->muwCheckCounter = row.muwCheck;
        npc->meMostUrgentKind = row.meUrgent;
        EXPECT_EQ(Emoticon(*npc), std::make_pair(row.mulType, row.muwSize)) << row.mpWhy;
    }

    // A drunk shows his icon without one of his own, whatever his suspicion.
    npc->mState = AISTATE_DEFAULT;
    npc->mubBloodAlcohol = 30;
    npc->SetEmoticon(EMOTICON_NONE);
    EXPECT_EQ(Emoticon(*npc), std::make_pair(uint32_t(EMOTICON_DRUNK), uint16_t(0)));
    npc->SetEmoticon(VLemoticonType(2));
    EXPECT_EQ(Emoticon(*npc), std::make_pair(1u, uint16_t(8))) << "the gauge again";
    npc->muwTopSuspicion = 0;
    EXPECT_EQ(Emoticon(*npc), std::make_pair(2u, uint16_t(0)));

    // Nothing over the dead, the concussed and the tied.
    npc->muwConcussion = 3;
    EXPECT_EQ(Emoticon(*npc), std::make_pair(0u, uint16_t(0)));
    npc->muwConcussion = 0;
    npc->mpSprite->mulPosture = VLposture(18);
    EXPECT_EQ(Emoticon(*npc), std::make_pair(0u, uint16_t(0)));
    npc->mpSprite->mulPosture = VLposture(1);
    npc->StoreLifePoints(0);
    EXPECT_EQ(Emoticon(*npc), std::make_pair(0u, uint16_t(0)));
}

}  // namespace
