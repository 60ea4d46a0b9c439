// The dialogue window driven through the input queue as a player would: its sentences follow the
// speakers, the portraits by speaker, the keys, the end of the speech on the timer (and no timer
// with sound off), the mouth, the dialogues of a level on one screen, and the sentences whose
// speech cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "orrinvale/menus/VLMenuDialogue.h"
#include "orrinvale/menus/VLMenus.h"
#include "orrinvale/sound/VLSound.h"
#include "orrinvale/sound/VLWaveHeader.h"
#include "tests/orrinvale/menus/MissionMenuFixture.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/ReportLog.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

namespace menutest {
namespace {

using Dialogue = VLMenuDialogue;

// Runs the dialogue window on a level whose four dialogues point to a resource file the fixture
// writes itself. A test queues its keys and checks on mDriver and then calls Display, which
// returns once the window has closed; Read gathers each sentence's text, portrait and screen on
// the way. The recording sound engine notes what is played, and its mbDialogFinished decides when
// a speech is over: while it is false, a sentence waits for a key. One test puts the game's own
// sound engine in its place, and another moves the mouth directly, without a loop.
constexpr int32_t kTwoTexts = 7001, kOneText = 7002, kThreeSamples = 7003, kOneSample = 7004, kTwoSamples = 7005;
// Compared letter for letter with what the window shows, so the spelling must stay that of the
// window.
const std::wstring kMissingText = L"Unable to retrieve the sentence text : invalide resource !";
const std::wstring kMissingSound = L"Unable to retreive the sentence sound : invalide resource !";

class VLMenuDialogueTest : public MissionMenuFixture {
protected:
    void SetUp() override {
        MissionMenuFixture::SetUp();
        // The file must be complete before it is attached, and the fixture's own SetUp must have
        // run first, as it provides the resources and the level used here.
        WriteDialogues("dialogues.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("dialogues.res"));
        // 0: three speakers, two texts; 1: speaker 20; 2: no speaker; 3: two samples for three.
        auto& dialogues = Level()->mvectorDialogues;
        // Display takes an index into this list, so the level's own dialogues must go for 0 to 3
        // to mean those added here.
        dialogues.clear();
        // The speakers decide how many sentences there are; texts and samples are matched to them
        // by position. Three speakers with two texts leave the third sentence without text.
        dialogues.push_back({kTwoTexts, kThreeSamples, {1, 4, 12}});
        dialogues.push_back({kOneText, kOneSample, {20}});
        dialogues.push_back({kOneText, kOneSample, {}});
        dialogues.push_back({kTwoTexts, kTwoSamples, {0, 0, 0}});
        mSound.mbDialogFinished = false;  // the speech plays until a test ends it
    }

    static void WriteDialogues(const std::string& path) {
        std::vector<KXPicture> mouths;
        for (uint16_t i = 0; i < 5; ++i) mouths.push_back(KXPicture(120, 160, KXPicturePixelRGB565));
        // The addresses are taken after the last picture is in, because a vector that grows moves
        // its elements and would leave them dangling.
        std::vector<const KXPicture*> pointers;
        for (const KXPicture& mouth : mouths) pointers.push_back(&mouth);
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        // The sixteen portraits share the same five mouths, so a portrait is told by its resource
        // id and not by its pictures.
        for (int32_t id = 252; id <= 267; ++id) writer.AddPictureCollection(id, pointers);
        writer.AddText(kTwoTexts, {L"Who goes there?", L"A friend of the miller."});
        writer.AddText(kOneText, {L"The bell rings at dawn."});
        writer.AddSamples(kThreeSamples, {"who.wav", "friend.wav", "silence.wav"});
        writer.AddSamples(kOneSample, {"bell.wav"});
        writer.AddSamples(kTwoSamples, {"who.wav", "friend.wav"});
        // A failure here ends just this helper; SetUp then goes on to its own check of the
        // attached file.
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // What each sentence showed: its text and its portrait resource.
    struct Sentence {
        std::wstring text;
        int32_t portrait;
    };
    // For each sentence, waits until it is shown, notes it and presses the key that goes on. On
    // the last sentence the same key closes the window.
    void Read(int sentences, uint16_t key = VLFocusManager::kKeyReturn) {
        for (int i = 0; i < sentences; ++i) {
            mDriver.Wait(2).Check([this](VLMenuScreen& screen) {
                Dialogue* dialogue = Top<Dialogue>(screen);
                mvecSentences.push_back({dialogue->GetTextLabel().GetRenderer().GetText(),
                                         dialogue->GetPortrait().GetRenderer().GetResource()});
                // Kept as addresses to compare; the screen is gone when Display returns, so they
                // must not be followed.
                mvecScreens.push_back(&screen);
            });
            mDriver.Key(key);
        }
    }
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> played;
        // rfind with position 0 looks only at the start of the call, which makes it a test for the
        // prefix.
        for (const std::string& call : mSound.mCalls)
            if (call.rfind("PlayDialog(", 0) == 0) played.push_back(call);
        return played;
    }
    void ExpectDone() {
        EXPECT_TRUE(mDriver.IsScriptDone());
        EXPECT_FALSE(mDriver.HasTimedOut());
    }
    std::vector<Sentence> mvecSentences;
    std::vector<VLMenuScreen*> mvecScreens;
};

TEST_F(VLMenuDialogueTest, SentencesFollowTheSpeakers) {
    Read(1, VLFocusManager::kKeyReturn);
    Read(1, VLFocusManager::kKeyKeypadEnter);
    Read(1, VLFocusManager::kKeyReturn);  // Skip on the last closes
    Dialogue::Display(0u);
    ExpectDone();
    ASSERT_EQ(mvecSentences.size(), 3u);
    EXPECT_EQ(mvecSentences[0].text, L"Who goes there?");
    EXPECT_EQ(mvecSentences[1].text, L"A friend of the miller.");
    EXPECT_EQ(mvecSentences[2].text, kMissingText);
    // The portrait is not the speaker's number added to a base: speaker 1 gives 253, but 4 gives
    // 255 and 12 gives 252.
    EXPECT_EQ(mvecSentences[0].portrait, 253);
    EXPECT_EQ(mvecSentences[1].portrait, 255);
    EXPECT_EQ(mvecSentences[2].portrait, 252);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"PlayDialog(Data/Text/who.wav)", "PlayDialog(Data/Text/friend.wav)",
                                                   "PlayDialog(Data/Text/silence.wav)"}));
    const auto enter = std::find(mSound.mCalls.begin(), mSound.mCalls.end(), "EnterDialogue()");
    const auto first = std::find(mSound.mCalls.begin(), mSound.mCalls.end(), "PlayDialog(Data/Text/who.wav)");
    // If EnterDialogue was not called, enter is the end of the list and the comparison fails as
    // well.
    EXPECT_LT(enter, first) << "the other volumes are lowered first";
    EXPECT_EQ(mSound.mCalls.back(), "LeaveDialogue()");
}

TEST_F(VLMenuDialogueTest, SpeakerTwentyShowsTheLastPortrait) {
    Read(1);
    Dialogue::Display(1u);
    ExpectDone();
    ASSERT_EQ(mvecSentences.size(), 1u);
    EXPECT_EQ(mvecSentences[0].portrait, 267);
}

TEST_F(VLMenuDialogueTest, EscapeStops) {
    mDriver.Wait(2).Key(VLFocusManager::kKeyEscape);
    Dialogue::Display(0u);
    ExpectDone();
    EXPECT_EQ(Dialogs().size(), 1u) << "stopped on the first sentence";
}

TEST_F(VLMenuDialogueTest, TheArrowsMoveTheFocusAlongTheRow) {
    std::vector<size_t> focus;
    const auto focused = [&](VLMenuScreen& screen) {
        focus.push_back(Top<Dialogue>(screen)->GetFocusManager().GetFocusedGroupable());
    };
    mDriver.Wait(2).Key(VLFocusManager::kKeyRight).Wait(1).Check(focused);
    mDriver.Key(VLFocusManager::kKeyRight).Wait(1).Check(focused);
    mDriver.Key(VLFocusManager::kKeyLeft).Wait(1).Check(focused);
    // Return selects the focused button: Stop.
    mDriver.Key(VLFocusManager::kKeyRight).Wait(1).Key(VLFocusManager::kKeyReturn);
    Dialogue::Display(0u);
    ExpectDone();
    // The first Right brings the focus to button 0, the second to 1, and Left back to 0. The Right
    // that follows puts it on 1 again, so Return there is Stop.
    EXPECT_EQ(focus, (std::vector<size_t>{0, 1, 0}));
    EXPECT_EQ(Dialogs().size(), 1u) << "stopped on the first sentence";
}

TEST_F(VLMenuDialogueTest, TheSpeechsEndGoesOnOnTheTimer) {
    std::vector<uint32_t> sentences;
    const auto sentence = [&](VLMenuScreen& screen) { sentences.push_back(Top<Dialogue>(screen)->GetSentence()); };
    // 20 passes with the speech still playing: the sentence must not change by itself.
    mDriver.Wait(20).Check(sentence);
    mDriver.Check([this](VLMenuScreen&) { mSound.mbDialogFinished = true; });
    mDriver.Wait(6).Check(sentence);
    // Set back to false so that the second sentence does not run on as well before Escape closes
    // the window.
    mDriver.Check([this](VLMenuScreen&) { mSound.mbDialogFinished = false; }).Key(VLFocusManager::kKeyEscape);
    Dialogue::Display(0u);
    ExpectDone();
    EXPECT_EQ(sentences, (std::vector<uint32_t>{0, 1}));
}

// The game's own sound engine over its mixer (SDL_mixer's on the dummy driver, its ends told by
// the driven clock) speaks the sentences: each stays until its speech file's length has run out,
// which the window hears of at its next timer (the window's frame settles the mixer; the sound
// engine's question runs nothing), then the next one speaks.
TEST_F(VLMenuDialogueTest, EachSentenceLastsItsSpeechOnTheGamesSoundEngine) {
    const struct {
        const char* mpName;
        uint32_t mulMs;
    } speech[] = {{"who.wav", 500}, {"friend.wav", 300}, {"silence.wav", 5000}};
    // The files must be there before the window opens, since this engine reads real speech. The
    // third is far longer than the script, so it is still being spoken at Escape.
    for (const auto& file : speech) soundtest::WriteSample(std::string("Data/Text/") + file.mpName, file.mulMs);
    VLSound sound;
    std::string cause;
    ASSERT_TRUE(sound.InitializeSound(0, false, cause)) << cause;
    // The engine is a local of this test, so the recording one must be put back before it is
    // destroyed. No check that could leave early stands between the two changes.
    VLSoundInterface* const recording = VLSoundInterface::mpInstance;
    VLSoundInterface::mpInstance = &sound;
    // Each pass, the sentence shown and the clock, until the third sentence (a long speech) shows.
    std::vector<std::pair<uint32_t, uint32_t>> passes;
    const auto look = [&](VLMenuScreen& screen) {
        passes.emplace_back(Top<Dialogue>(screen)->GetSentence(), KXClock::GetTicks());
    };
    // 60 passes are 1200 ms, enough for 500 and 300 ms of speech and the timers after them.
    for (int pass = 0; pass < 60; ++pass) mDriver.Check(look);
    mDriver.Key(VLFocusManager::kKeyEscape);
    Dialogue::Display(0u);
    VLSoundInterface::mpInstance = recording;
    ExpectDone();
    ASSERT_FALSE(passes.empty());
    // When each sentence first showed.
    std::vector<uint32_t> shown;
    for (const auto& [sentence, now] : passes) {
        // Keeps the first pass of each sentence: with none noted it waits for sentence 0, then for
        // 1, and passes that show the same sentence again are skipped.
        if (sentence == shown.size()) shown.push_back(now);
    }
    ASSERT_EQ(shown.size(), 3u) << "the third sentence shows once the second has been spoken";
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(speech[i].mpName);
        // Read back from the file, so the bounds follow the length really written.
        const uint32_t length = VLWaveHeader::ReadLengthMs(std::string("Data/Text/") + speech[i].mpName);
        const uint32_t lasted = shown[i + 1] - shown[i];
        // Looked at from the first pass after it started (a pass is 20 ms).
        EXPECT_GE(lasted + 20, length) << "a sentence outlasts its speech";
        // The end is noticed at a timer, up to one period late; the 40 ms are two passes of
        // allowance.
        EXPECT_LE(lasted, length + Dialogue::kTimerPeriod + 40) << "and is over at the window's next timer";
    }
}

TEST_F(VLMenuDialogueTest, SoundOffHasNoTimerAndWaitsForSkip) {
    mOptions.mbSound = false;
    // Were there a timer, a finished speech would move the window on within these 30 passes. It
    // must stay on sentence 0, with no timer of its own and none on the screen.
    mSound.mbDialogFinished = true;
    std::vector<uint32_t> seen;
    mDriver.Wait(30).Check([&](VLMenuScreen& screen) {
        seen.push_back(Top<Dialogue>(screen)->GetSentence());
        seen.push_back(Top<Dialogue>(screen)->GetTimer());
        seen.push_back(static_cast<uint32_t>(screen.GetTimers().size()));
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    Dialogue::Display(0u);
    ExpectDone();
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, Dialogue::kNone, 0}));
}

TEST_F(VLMenuDialogueTest, AudibleSpeechMovesTheMouthFourFourFourThenAtRandom) {
    mSound.mfDialogVolume = 0.5f;
    VLMenuScreen screen(0, 0, false, false, nullptr);
    Dialogue dialogue(&screen, 0);
    ASSERT_TRUE(dialogue.Create());
    // Seeded after Create, so that the draws of the eight ticks start the sequence. The same seed
    // below replays it, which holds as long as UpdatePortrait draws once in every fourth tick and
    // not otherwise.
    KXRandom::Seed(77);
    std::vector<uint32_t> mouths;
    for (int tick = 0; tick < 8; ++tick) {
        dialogue.UpdatePortrait();
        mouths.push_back(dialogue.GetPortrait().GetPicture());
    }
    KXRandom::Seed(77);
    const uint32_t first = static_cast<uint32_t>(KXRandom::Below(2));
    const uint32_t second = static_cast<uint32_t>(KXRandom::Below(2));
    // A loud volume of 0.5 gives mouth 4 three times, then a random 0 or 1, and the round starts
    // again.
    EXPECT_EQ(mouths, (std::vector<uint32_t>{4, 4, 4, first, 4, 4, 4, second}));
    // The thresholds, in single precision.
    const struct {
        float volume;
        uint32_t mouth;
    } rows[] = {{0.0f, 0}, {0.0099f, 0}, {0.01f, 1}, {0.0199f, 1}, {0.02f, 2}, {0.149f, 2}, {0.15f, 3}, {0.3f, 4}};
    for (const auto& row : rows) {
        // 9 is a picture no volume gives, so the value read afterwards must come from this update.
        // The lower bounds belong to the wider mouth: 0.01 gives 1 while 0.0099 still gives 0.
        dialogue.GetPortrait().SelectPicture(9);
        mSound.mfDialogVolume = row.volume;
        dialogue.UpdatePortrait();
        EXPECT_EQ(dialogue.GetPortrait().GetPicture(), row.mouth) << row.volume;
    }
}

TEST_F(VLMenuDialogueTest, DisplayAllShowsEveryDialogueOnOneScreen) {
    Read(3);  // 0
    Read(1);  // 1; 2 has no sentence and closes at once
    Read(3);  // 3
    VLMenus menus;
    menus.DisplayAllDialogues();
    ExpectDone();
    // 3 + 1 + 0 + 3 sentences. Index 3 is therefore the one sentence of dialogue 1, with the last
    // portrait.
    ASSERT_EQ(mvecScreens.size(), 7u);
    for (VLMenuScreen* screen : mvecScreens) EXPECT_EQ(screen, mvecScreens[0]);
    EXPECT_EQ(mvecSentences[3].portrait, 267);
}

TEST_F(VLMenuDialogueTest, ASentenceWithoutItsSampleHasNoSpeechAndWaitsForSkip) {
    Read(2);
    // The speech has ended long ago: the third sentence still waits for Skip.
    mDriver.Check([this](VLMenuScreen&) { mSound.mbDialogFinished = true; }).Wait(20);
    // Read more than 20 passes after the speech was marked as finished. A sentence that went on by
    // the timer would have closed the window by then.
    Read(1);
    Dialogue::Display(3u);
    ExpectDone();
    ASSERT_EQ(mvecSentences.size(), 3u);
    // The third sentence of dialogue 3 lacks both text and sample, so the two messages stand one
    // after the other.
    EXPECT_EQ(mvecSentences[2].text, kMissingText + kMissingSound);
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"PlayDialog(Data/Text/who.wav)", "PlayDialog(Data/Text/friend.wav)"}));
}

TEST_F(VLMenuDialogueTest, AnUnknownDialogueIsReportedAndOnlyStopEndsIt) {
    zrtest::ReportLog log;
    std::wstring text;
    // Return, which would go on from an ordinary sentence, must leave the window open: the text is
    // read after it, and Escape is what ends the script.
    mDriver.Wait(2).Key(VLFocusManager::kKeyReturn).Wait(2).Check([&](VLMenuScreen& screen) {
        text = Top<Dialogue>(screen)->GetTextLabel().GetRenderer().GetText();
    });
    mDriver.Key(VLFocusManager::kKeyEscape);
    Dialogue::Display(9u);
    ExpectDone();
    EXPECT_EQ(text, L"Invalid dialogue ID...");
    // Guards the first report, which is indexed next.
    ASSERT_FALSE(log.mvecReports.empty());
    EXPECT_EQ(log.mvecReports[0].mstrMessage,
              "Warning : Trying to play an invalid dialogue. The current level has no dialogue withe ID 9.");
    EXPECT_TRUE(Dialogs().empty());
}

}  // namespace
}  // namespace menutest
