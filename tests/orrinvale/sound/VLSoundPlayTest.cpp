// The world's play requests on the engine: effects by length, strikes and impacts by their
// materials, exclamations and their speakers, jingles, dialogues, menu sounds and forced music.
#include <gtest/gtest.h>

#include "orrinvale/campaign/VLMissionProfile.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ScriptedSprite.h"

namespace {

using soundtest::kFXBankPath;
using soundtest::kMenuBankPath;
using soundtest::WriteBank;
using soundtest::WriteSample;

// The point where the fixture's listener stands, so distance takes nothing from a sound asked for
// here.
const KXGeoPoint2D kHere(1000.0f, 1000.0f);

using soundtest::SpeakingActor;

class VLSoundPlayTest : public soundtest::SoundTest {
protected:
    // Effects 1 (799 ms) and 2 (800 ms), exact at 8,000 Hz; effect 3 has no sample.
    VLSound& SoundWithEffects() {
        // At 8,000 Hz a millisecond is 8 samples, so 799 ms is 6392 whole samples. At 44.1 kHz it
        // would be 35235.9, and rounding could blur the limit between 799 and 800.
        WriteSample("Data/Sounds/short.wav", 799, {8000, 8, 1});
        WriteSample("Data/Sounds/long.wav", 800, {8000, 8, 1});
        WriteBank(kFXBankPath, {{2, 1, 0, {"short.wav"}}, {2, 2, 0, {"long.wav"}}, {2, 3, 0, {"missing.wav"}}});
        VLSound& sound = OpenedSound();
        sound.InitializeFXCache();
        return sound;
    }
    // The engine in a mission whose loops are Quiet, Alert and Fight, its first frame run.
    VLSound& InMission(bool bQuietAsAlert = false) {
        for (const char* name : {"Quiet", "Alert", "Fight"}) WriteSample(std::string("Data/Musics/") + name + ".wav", 200);
        mMissionProfile.mstrGreenMusicLoop = "Quiet";
        mMissionProfile.mstrYellowMusicLoop = "Alert";
        mMissionProfile.mstrRedMusicLoop = "Fight";
        VLSound& sound = OpenedSound();
        // The engine is handed the profile's address, so the profile is a member of the fixture
        // and not a local of this helper.
        sound.Activate(&mMissionProfile, bQuietAsAlert);
        sound.Hourglass();
        return sound;
    }
    // The path of the sample a channel plays; empty when it plays nothing.
    std::string OnChannel(int channel) const {
        // The index is not checked, so it has to be one of the mixer's channels.
        const zrtest::ScriptedMixer::Channel& played = mMixer.mvecChannels[channel];
        return played.mbPlaying ? mMixer.PathOf(played.mpSample) : std::string();
    }
    // The tests take an empty path to mean that no stream is playing.
    std::string Music() const { return mMixer.PathOf(mMixer.mpMusic); }

    VLMissionProfile mMissionProfile;
};

TEST_F(VLSoundPlayTest, EffectsAreQueuedUpTo799MsAndFollowTheListenerFrom800) {
    VLSound& sound = SoundWithEffects();
    sound.PlayFx(1, kHere, VLmaterial(9));
    sound.PlayFx(2, kHere, VLmaterial(9));
    sound.PlayFx(3, kHere, VLmaterial(9));
    // Judged once: a short effect out of earshot is dropped.
    sound.PlayFx(1, KXGeoPoint2D(9000.0f, 9000.0f), VLmaterial(9));
    // Four requests leave one entry in each list: effect 3 has nothing to play, and the point at
    // 9000 is thousands beyond the far distance.
    ASSERT_EQ(sound.mvecFxToPlay.size(), 1u);
    EXPECT_EQ(sound.mvecFxToPlay[0].mSettings.mulId, 1u);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mulId, 2u);
    // The frame starts the queued effect before the pending one, which is why the short one gets
    // channel 0 and the long one channel 1.
    sound.Hourglass();
    EXPECT_EQ(OnChannel(0), "Data/Sounds/short.wav");
    EXPECT_EQ(OnChannel(1), "Data/Sounds/long.wav");
    // Inactive, nothing is asked for.
    sound.Deactivate(false);
    sound.PlayFx(1, kHere, VLmaterial(9));
    sound.PlayFx(2, kHere, VLmaterial(9));
    // Empty lists also show that the two effects started earlier are not kept for a second
    // playing.
    EXPECT_TRUE(sound.mvecFxToPlay.empty());
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
}

TEST_F(VLSoundPlayTest, StrikesTakeTheUnorderedPairAndImpactsTheirOwnCode) {
    for (const char* name : {"ssw1wost", "ssw2wost", "shp1stst", "shp2stst", "ila_stcm", "iha_wolt"})
        WriteSample(std::string("Data/Sounds/") + name + ".wav", 100);
    // With an empty bank the strike and impact samples have to be found by their file names.
    WriteBank(kFXBankPath, {});
    VLSound& sound = OpenedSound();
    sound.InitializeFXCache();
    const struct {
        int mlKind, mlFirst, mlSecond;
        const char* mpPair;
    } strikes[] = {{0, 0, 1, "wost"}, {0, 1, 0, "wost"}, {2, 1, 1, "stst"}};
    for (const auto& strike : strikes) {
        sound.PlayStrikeFx(VLStrikeKind(strike.mlKind), VLWeaponMaterial(strike.mlFirst), VLWeaponMaterial(strike.mlSecond), kHere);
        // No frame runs in between: a strike plays within the call and is not queued.
        const std::string played = OnChannel(0);
        // Each kind has two samples for the pair, such as ssw1wost and ssw2wost, and either may be
        // picked, so the test looks for the pair's letters alone. The first two rows swap the
        // materials and must find the same pair.
        EXPECT_NE(played.find(strike.mpPair), std::string::npos) << played;
        EXPECT_EQ(sound.marrayChannels[0].meType, SS_COMBAT_FX);
        // Frees channel 0, so that the next sound lands on it again.
        sound.StopSound(0);
    }
    // Steel on chainmail: 60 + 4.
    sound.PlayImpactFx(VLImpactKind(0), VLWeaponMaterial(1), VLArmorMaterial(1), kHere);
    EXPECT_EQ(OnChannel(0), "Data/Sounds/ila_stcm.wav");
    EXPECT_EQ(sound.marrayChannels[0].mulId, 64u);
    sound.StopSound(0);
    sound.PlayImpactFx(VLImpactKind(1), VLWeaponMaterial(0), VLArmorMaterial(0), kHere);
    EXPECT_EQ(OnChannel(0), "Data/Sounds/iha_wolt.wav");
    sound.StopSound(0);
    // Out of earshot nothing plays.
    sound.PlayImpactFx(VLImpactKind(0), VLWeaponMaterial(1), VLArmorMaterial(1), KXGeoPoint2D(9000.0f, 9000.0f));
    // The earlier impacts were stopped, so a channel playing now could only come from the distant
    // one.
    EXPECT_EQ(mMixer.PlayingChannels(), 0);
}

TEST_F(VLSoundPlayTest, ExclamationsTellTheirSpeakerOnce) {
    VLSound& sound = OpenedSound();
    zrtest::ScriptedSprite::Install();
    SpeakingActor speaker;
    // Group 0 sounds at the listening point wherever the speaker stands.
    sound.PlayExclamation(VLexclamationGroup(0), 0x41420000, 7, -1, KXGeoPoint2D(5.0f, 5.0f), &speaker);
    sound.PlayExclamation(VLexclamationGroup(2), 0x41420099, 8, 1, KXGeoPoint2D(5.0f, 5.0f), &speaker);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 2u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mpointMap, kHere);
    // The exclamation's number takes the place of the low 16 bits of the voice's id: 0x41420000
    // with 7 gives 0x41420007. The second request shows that old low bits are dropped and not
    // added to: 0x41420099 with 8 gives 0x41420008.
    EXPECT_EQ(sound.mvecPendingSounds[0].mulId, 0x41420007u);
    EXPECT_EQ(sound.mvecPendingSounds[0].GetExclamationVariant(), -1);
    EXPECT_EQ(sound.mvecPendingSounds[1].mpointMap, KXGeoPoint2D(5.0f, 5.0f));
    EXPECT_EQ(sound.mvecPendingSounds[1].mulId, 0x41420008u);
    // Stopping forgets the first only, without telling the speaker.
    sound.StopExclamation(&speaker);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mulId, 0x41420008u);
    EXPECT_TRUE(speaker.mvecFinished.empty());
    // Without a sample its length is 0: it ends in the next frame and the speaker is told once.
    sound.Hourglass();
    // The second frame is there to catch a speaker told twice.
    sound.Hourglass();
    // 8 alone: exclamation 7 was stopped before it could play and is never reported.
    EXPECT_EQ(speaker.mvecFinished, std::vector<uint16_t>{8});
    // An inactive engine tells the speaker at once.
    sound.Deactivate(false);
    sound.PlayExclamation(VLexclamationGroup(2), 0x41420000, 9, -1, kHere, &speaker);
    EXPECT_EQ(speaker.mvecFinished, (std::vector<uint16_t>{8, 9}));
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
}

TEST_F(VLSoundPlayTest, ForcedQuietPlaysTheAlertLoopOnAQuietAsAlertLevel) {
    const struct {
        bool mbQuietAsAlert;
        VLmusicMode meForced;
        uint32_t mulQuiet, mulAlert, mulFight;
        const char* mpLoop;
    } rows[] = {{false, MUSIC_QUIET, 128, 0, 0, "Quiet"}, {true, MUSIC_QUIET, 0, 128, 0, "Alert"},
                {false, MUSIC_ALERT, 0, 128, 0, "Alert"}, {false, MUSIC_FIGHT, 0, 0, 128, "Fight"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpLoop);
        VLSound& sound = InMission(row.mbQuietAsAlert);
        // All three counters start above zero, so the rows show that forcing a mode sets its own
        // counter to 128 and clears the other two, where a wish through SetMusicMode raises one
        // and leaves the rest.
        sound.mulQuietCounter = 40;
        sound.mulAlertCounter = 50;
        sound.mulFightCounter = 60;
        sound.ForceMusicMode(row.meForced);
        EXPECT_EQ(sound.mulQuietCounter, row.mulQuiet);
        EXPECT_EQ(sound.mulAlertCounter, row.mulAlert);
        EXPECT_EQ(sound.mulFightCounter, row.mulFight);
        // A forced quiet asks for a change too, which a plain quiet wish does not.
        EXPECT_TRUE(sound.mbMusicChangeRequest);
        // The frame takes one off the counter before it chooses, and 127 still wins against two
        // zeros.
        sound.Hourglass();
        EXPECT_EQ(Music(), std::string("Data/Musics/") + row.mpLoop + ".wav");
    }
}

TEST_F(VLSoundPlayTest, JinglesPlayOnTheirSlotAndVictoryStopsTheMusic) {
    WriteSample("Data/Sounds/jingle_01.wav", 300);
    WriteSample("Data/Sounds/jingle_02.wav", 300);
    VLSound& sound = InMission();
    ASSERT_EQ(Music(), "Data/Musics/Quiet.wav");
    sound.PlayJingle(VLjingle(0));
    EXPECT_EQ(Music(), "Data/Musics/Quiet.wav");
    // The file number is the jingle's plus one: jingle 0 is jingle_01.
    EXPECT_EQ(OnChannel(0), "Data/Sounds/jingle_01.wav");
    EXPECT_EQ(sound.marrayChannels[0].meType, SS_JINGLE);
    EXPECT_EQ(sound.mlJingleChannel, 0);
    // Jingle 1 replaces it on the slot while it plays on, and stops the music.
    sound.PlayJingle(VLjingle(1));
    EXPECT_EQ(Music(), "");
    EXPECT_EQ(OnChannel(0), "Data/Sounds/jingle_01.wav");
    EXPECT_EQ(OnChannel(1), "Data/Sounds/jingle_02.wav");
    EXPECT_EQ(sound.mlJingleChannel, 1);
    // The mixer gets half of the geometry's value, as it does for dialogues.
    EXPECT_EQ(mMixer.mvecChannels[1].mlVolume, sound.mGeometry.GetVolumeForJingle() / 2);
    // Each sample is freed in the frame after its channel ended.
    const auto alive = [this](const char* path) {
        // The live samples are those loaded and not yet freed, so this tells a freed sample from
        // one whose channel has merely ended.
        for (const auto& sample : mMixer.mmapLiveSamples)
            if (sample.second == path) return true;
        return false;
    };
    mMixer.EndChannel(0);
    // The end of a channel only asks for the freeing; the frame does it. Channel 0 is no longer
    // the jingle's slot by now, and its sample must still be freed without touching the one on
    // channel 1.
    sound.Hourglass();
    EXPECT_FALSE(alive("Data/Sounds/jingle_01.wav"));
    EXPECT_TRUE(alive("Data/Sounds/jingle_02.wav"));
    mMixer.EndChannel(1);
    // The slot is cleared as soon as the channel ends, before any frame, while the sample waits
    // for the next one.
    EXPECT_EQ(sound.mlJingleChannel, -1);
    sound.Hourglass();
    EXPECT_FALSE(alive("Data/Sounds/jingle_02.wav"));
    EXPECT_EQ(sound.mpJingleSample, nullptr);
    EXPECT_FATAL_REPORT(sound.PlayJingle(VLjingle(2)),
                        "FATAL: MISSING FILE \"Data/Sounds/jingle_03.wav\". Unable to open jingle stream !");
}

TEST_F(VLSoundPlayTest, DialoguePlaysOnceAtItsVolumeAndTheMusicStaysSilent) {
    WriteSample("Data/Sounds/talk.wav", 300);
    VLSound& sound = InMission();
    // Read before EnterDialogue lowers it to 0.3 of itself, so that the value LeaveDialogue
    // restores can be compared.
    const float effects = sound.mGeometry.mfEffectsVolume;
    sound.EnterDialogue();
    EXPECT_FLOAT_EQ(sound.mGeometry.mfEffectsVolume, 0.3f * effects);
    ASSERT_TRUE(sound.PlayDialog("Data/Sounds/talk.wav"));
    // The dialogue uses the mixer's one music stream, so it takes the place of the loop.
    EXPECT_EQ(Music(), "Data/Sounds/talk.wav");
    // Once, where a music loop is started with -1.
    EXPECT_EQ(mMixer.mlMusicLoops, 1);
    EXPECT_EQ(mMixer.mlMusicVolume, sound.mGeometry.GetVolumeForDialogue() / 2);
    EXPECT_FALSE(sound.IsDialogFinished());
    // Twice the mixer's volume, which undoes the halving made when the stream started.
    EXPECT_FLOAT_EQ(sound.GetDialogVolume(), 2.0f * mMixer.mlMusicVolume);
    mMixer.EndMusic();
    EXPECT_TRUE(sound.IsDialogFinished());
    sound.Hourglass();
    EXPECT_EQ(sound.mpDialogueStream, nullptr);
    // The pointer alone could be cleared with the stream still loaded, so the mixer's own list is
    // searched as well.
    for (const auto& music : mMixer.mmapLiveMusics) EXPECT_NE(music.second, "Data/Sounds/talk.wav");
    // The game's music does not come back by itself.
    sound.Hourglass();
    EXPECT_EQ(Music(), "");
    sound.LeaveDialogue();
    EXPECT_FLOAT_EQ(sound.mGeometry.mfEffectsVolume, effects);
    EXPECT_FATAL_REPORT(sound.PlayDialog("Data/Sounds/gone.wav"),
                        "FATAL: MISSING FILE \"Data/Sounds/gone.wav\". Unable to open dialog stream !");
}

TEST_F(VLSoundPlayTest, MenuSoundsPlayAtTheEffectsVolumeAndSurviveTheMenuMode) {
    WriteSample("Data/Sounds/Menu/select.wav", 100);
    WriteSample("Data/Sounds/Menu/focus.wav", 100);
    WriteSample("Data/Musics/Menu.wav", 200);
    WriteBank(kMenuBankPath, {{0, 2, 0, {"select.wav", "focus.wav"}}});
    VLSound& sound = SoundWithEffects();
    sound.InitializeMenuCache();
    // Takes channel 0, so the menu sound that follows lands on channel 1 and there is a world
    // sound for the menu mode to pause.
    sound.PlayFx(1, kHere, VLmaterial(9));
    sound.Hourglass();
    // The high 16 bits name the bank's entry and the low 16 the sample within it: entry 2, sample
    // 1 is the second name, focus.wav.
    ASSERT_TRUE(sound.PlayMenuSound((2u << 16) + 1));
    EXPECT_NE(OnChannel(1).find("Menu/focus.wav"), std::string::npos);
    EXPECT_EQ(sound.marrayChannels[1].meType, SS_MENU);
    // Menu sounds are not halved: the effects volume is scaled to 255 and cut at 128, the mixer's
    // maximum.
    EXPECT_EQ(mMixer.mvecChannels[1].mlVolume, std::min(128, static_cast<int>(sound.mGeometry.mfEffectsVolume * 255.0f)));
    sound.SetMode(SOUND_MODE_MENU);
    EXPECT_TRUE(mMixer.mvecChannels[0].mbPaused);
    EXPECT_FALSE(mMixer.mvecChannels[1].mbPaused);
    // No sample, then no free channel.
    EXPECT_FALSE(sound.PlayMenuSound(3u << 16));
    // Channels 2 to 7 are filled here. Channel 0 is paused but still taken, so with channel 1 all
    // eight are in use and the next request has to fail.
    for (int channel = 2; channel < 8; ++channel) ASSERT_TRUE(sound.PlayMenuSound(2u << 16));
    EXPECT_FALSE(sound.PlayMenuSound(2u << 16));
}

TEST_F(VLSoundPlayTest, SoundOffAnswersAtOnce) {
    // Built over the mixer but never initialized, so the sound stays off.
    VLSound sound(&mMixer);
    EXPECT_TRUE(sound.IsDialogFinished());
    EXPECT_EQ(sound.GetDialogVolume(), 0.0f);
    // The file does not exist. With the sound on this would be a fatal report; with it off the
    // call answers true without looking for it, so a caller can go on as if the dialogue were
    // over.
    EXPECT_TRUE(sound.PlayDialog("Data/Sounds/none.wav"));
    EXPECT_TRUE(sound.CloseDialog());
    EXPECT_TRUE(sound.PlayMenuSound(2u << 16));
    sound.PlayJingle(VLjingle(0));
    EXPECT_FALSE(sound.IsSoundOn());
    EXPECT_FALSE(sound.HasLevelSoundSources());
    // Not one of the calls above may reach the mixer.
    EXPECT_TRUE(mMixer.mCalls.empty());
}

}  // namespace
