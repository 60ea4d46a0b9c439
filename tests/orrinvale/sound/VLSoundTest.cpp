// The sound engine's core over the scripted mixer: the device, activation, modes, one sound on a
// channel, the pending sounds of the frame and the level sources' endings.
#include <gtest/gtest.h>

#include <algorithm>

#include "orrinvale/campaign/VLMissionProfile.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/ElementDoubles.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tests/support/ScriptedSprite.h"
#include "tests/support/SeedCorpus.h"

namespace {

using soundtest::kFXBankPath;
using soundtest::WriteBank;
using soundtest::WriteSample;

// Drives the engine frame by frame over a scripted mixer and a clock that the tests move by hand.
// A fixture builder writes the files and fills the caches, then sounds enter as pending sounds,
// queued effects or active sources, and Hourglass() puts them on channels, follows them and ends
// them. Frames() ties frames to time, and the expected frame numbers rest on it. Tests of opening
// the device build their own engine, since the builders return one that is already open.
class VLSoundTest : public soundtest::SoundTest {
protected:
    // The effect bank: 1 a 300 ms effect, 2 a 1,000 ms one, 3 a sample that is not there.
    VLSound& SoundWithEffects() {
        // At 8,000 Hz the lengths are exact.
        WriteSample("Data/Sounds/short.wav", 300, {8000, 8, 1});
        // 8,000 samples a second are 8 a millisecond, so 1,000 ms is exactly 8,000 samples and no
        // rounding shifts the frame in which a sound ends.
        WriteSample("Data/Sounds/long_1.wav", 1000, {8000, 8, 1});
        // The second number of a row is the effect's id. No file is written for missing.wav, so
        // effect 3 has its row but cannot be loaded.
        WriteBank(kFXBankPath, {{2, 1, 0, {"short.wav"}}, {2, 2, 0, {"long_1.wav"}}, {2, 3, 0, {"missing.wav"}}});
        VLSound& sound = OpenedSound();
        sound.InitializeFXCache();
        return sound;
    }
    // Level samples 1 to 3 of 500 ms and a source manager holding `sources` (owned by it).
    VLSound& SoundWithSources(std::initializer_list<VLSoundSource*> sources) {
        VLSound& sound = OpenedSound();
        std::set<uint32_t> numbers;
        for (VLSoundSource* source : sources) {
            if (source == nullptr) {
                // A null source becomes an empty slot, so a test can check that slot numbers are
                // kept around holes.
                sound.mpSourceManager->AddEmptySlot();
                continue;
            }
            // Saved and put back around the adding, so that the test's own choice of active or
            // inactive stands.
            const bool active = source->mbActive;
            sound.mpSourceManager->AddSoundSource(source);
            source->mbActive = active;
            numbers.insert(source->mulSampleNumber);
            char name[32];
            std::snprintf(name, sizeof name, "Data/Sounds/snd_%03u.wav", source->mulSampleNumber);
            // Sample 9 stays without a file, but its number still goes to the cache: it is the
            // known sample that cannot be loaded.
            if (source->mulSampleNumber != 9) WriteSample(name, 500);
        }
        sound.InitializeSoundSourceCache(numbers);
        return sound;
    }
    // The channels the mixer was asked to play on, in order.
    std::vector<std::string> Plays() const {
        std::vector<std::string> plays;
        for (const std::string& call : mMixer.mCalls)
            if (call.rfind("PlayChannel(", 0) == 0) plays.push_back(call);
        return plays;
    }
    // Frames of 40 ms.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            mpSound->Hourglass();
            mClock.Advance(40);
        }
    }
};

using soundtest::SpeakingActor;

// The order of the mixer calls is part of the check: the subsystem, then the device, then the
// channels.
TEST_F(VLSoundTest, OpeningTheDevice) {
    VLSound sound(&mMixer);
    EXPECT_EQ(VLSound::mpSound, &sound);
    std::string cause;
    ASSERT_TRUE(sound.InitializeSound(3, false, cause));
    EXPECT_TRUE(sound.mbSoundOn);
    EXPECT_TRUE(sound.mbActive);
    EXPECT_EQ(sound.mulChannelCount, 8u);
    EXPECT_EQ(sound.marrayChannels.GetSize(), 8);
    EXPECT_NE(mMixer.mpChannelFinished, nullptr);
    EXPECT_EQ(mMixer.mCalls, (std::vector<std::string>{"InitAudio()", "OpenAudio(44100, 36880, 2, 4096)",
                                                       "AllocateChannels(8)"}));
}

TEST_F(VLSoundTest, DeviceFailuresGiveTheirCause) {
    VLSound sound(&mMixer);
    std::string cause;
    // The same engine is used for both failures: a failed start of the subsystem leaves it able to
    // try again, and the second cause replaces the first.
    mMixer.mbFailInit = true;
    EXPECT_FALSE(sound.InitializeSound(0, false, cause));
    EXPECT_EQ(cause, "SDL_InitSubsystem: no audio subsystem");
    mMixer.mbFailInit = false;
    mMixer.mbFailOpen = true;
    EXPECT_FALSE(sound.InitializeSound(0, false, cause));
    EXPECT_EQ(cause, "Mix_OpenAudio: no audio device");
    EXPECT_FALSE(sound.mbSoundOn);
}

TEST_F(VLSoundTest, ThreeDSoundLeavesTheDeviceOpenButInactive) {
    VLSound sound(&mMixer);
    std::string cause;
    zrtest::ReportLog reports;
    // The call succeeds and still fills the cause, so a caller must go by the return value and not
    // by an empty cause. The channel callback is not installed in this state.
    EXPECT_TRUE(sound.InitializeSound(0, true, cause));
    EXPECT_EQ(cause, "Want to use 3D sound on a device that doesn't support it !");
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{cause});
    EXPECT_TRUE(sound.mbSoundOn);
    EXPECT_FALSE(sound.mbActive);
    EXPECT_EQ(mMixer.mpChannelFinished, nullptr);
}

TEST_F(VLSoundTest, SoundSwitchOffKeepsTheDeviceNumberOnly) {
    mOptions.mbSound = false;
    VLSound sound(&mMixer);
    std::string cause;
    // With the switch off both calls report success without touching the mixer, so callers need no
    // case of their own for a game without sound.
    EXPECT_TRUE(sound.InitializeSoundEngine(cause));
    EXPECT_TRUE(sound.InitializeSound(7, false, cause));
    EXPECT_EQ(sound.muwDeviceNumber, 7);
    EXPECT_FALSE(sound.mbSoundOn);
    EXPECT_TRUE(mMixer.mCalls.empty());
    sound.Activate(nullptr, false);
    sound.Hourglass();
    EXPECT_FALSE(sound.mbActive);

    // The save holds one byte 0, and reading takes one byte.
    {
        KXFile file("off.bin", KXFile::ModeWrite);
        ASSERT_TRUE(sound.Serialize(file));
        EXPECT_EQ(file.GetPosition(), 1u);
    }
    KXFile file("off.bin", KXFile::ModeRead);
    ASSERT_TRUE(sound.Serialize(file));
    EXPECT_EQ(file.GetPosition(), 1u);
}

// The entry's life is measured from its first frame and not from the channel that plays it.
// Restarted in frame 7, at 240 ms, the sample would last until 1,240 ms, yet the entry leaves at
// 1,000 ms.
TEST_F(VLSoundTest, PendingEffectPlaysFollowsTheListenerAndEnds) {
    VLSound& sound = SoundWithEffects();
    sound.AddPendingSound(Effect(2, KXGeoPoint2D(1000, 1000)));
    Frames(1);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mulLength, 1000u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mlChannel, 0);
    EXPECT_EQ(sound.marrayChannels[0].meType, SS_FX);
    EXPECT_EQ(mMixer.mvecChannels[0].mlVolume, 127);

    // Out of earshot: stopped, and silent while away.
    sound.SetListenPoint(KXGeoPoint2D(3000, 1000), 1.0f);
    Frames(5);
    // The channel field also carries states such as this one, so it must be tested for 0 or more
    // before it is used as an index.
    EXPECT_EQ(sound.mvecPendingSounds[0].mlChannel, VLPendingSoundInfo::kInaudible);
    EXPECT_FALSE(mMixer.mvecChannels[0].mbPlaying);
    EXPECT_EQ(sound.marrayChannels[0].meType, SS_NONE);

    // Back: it starts again from the beginning of its sample.
    mMixer.mCalls.clear();
    sound.SetListenPoint(KXGeoPoint2D(1100, 1000), 1.0f);
    Frames(1);
    EXPECT_EQ(Plays(), std::vector<std::string>{"PlayChannel(Data/Sounds/long_1.wav, 0, 0)"});
    EXPECT_GE(sound.mvecPendingSounds[0].mlChannel, 0);

    // It keeps its place until its own length has run out, whatever plays it: the 26th frame is
    // 1,000 ms after the first.
    Frames(17);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 1u);
    Frames(2);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
}

// Effect 3 has a bank row but no file, and 99 has no row at all. Both are dropped without a play,
// while a sound that merely finds no free channel is kept.
TEST_F(VLSoundTest, UnloadablePendingEffectLeavesInTheNextFrame) {
    VLSound& sound = SoundWithEffects();
    sound.AddPendingSound(Effect(3, KXGeoPoint2D(1000, 1000)));
    sound.AddPendingSound(Effect(99, KXGeoPoint2D(1000, 1000)));
    Frames(1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_TRUE(Plays().empty());
}

TEST_F(VLSoundTest, QueuedEffectsPlayInTheNextFrameWithTheirParameters) {
    VLSound& sound = SoundWithEffects();
    VLPlayingParameters parameters{0.25f, 0};
    // This effect lies far beyond the place where a pending one falls silent, and still plays: a
    // queued effect goes by the parameters given with it and not by its distance.
    sound.QueueFx(Effect(1, KXGeoPoint2D(5000, 5000)), parameters);
    sound.QueueFx(Effect(2, KXGeoPoint2D(1000, 1000)), parameters);
    Frames(1);
    EXPECT_EQ(Plays(), (std::vector<std::string>{"PlayChannel(Data/Sounds/short.wav, 0, 0)",
                                                 "PlayChannel(Data/Sounds/long_1.wav, 0, 1)"}));
    EXPECT_EQ(mMixer.mvecChannels[0].mlVolume, 63);
    EXPECT_TRUE(sound.mvecFxToPlay.empty());
}

TEST_F(VLSoundTest, ChannelRecordsOutliveTheirSoundUntilTheNextFrame) {
    VLSound& sound = SoundWithEffects();
    VLPlayingParameters parameters{0.5f, 0};
    const int32_t channel = sound.PlaySound(Effect(1, KXGeoPoint2D(1000, 1000)), parameters, 0);
    ASSERT_EQ(channel, 0);
    // Kept in a local, because the channel's record loses its entry once the next frame clears it.
    VLSoundCacheEntry* entry = sound.marrayChannels[0].mpEntry;
    ASSERT_NE(entry, nullptr);
    // The mixer's end of a channel changes neither the record nor the use count. The next frame
    // clears both, and until then the entry still counts as used.
    mMixer.EndChannel(0);
    EXPECT_EQ(sound.marrayChannels[0].meType, SS_FX);
    EXPECT_EQ(entry->muwUseCount, 1);
    Frames(1);
    EXPECT_EQ(sound.marrayChannels[0].meType, SS_NONE);
    EXPECT_EQ(entry->muwUseCount, 0);
}

// Nine sounds for eight channels: the ninth waits with its place kept. Channel 3 is the only one
// freed, as the others have most of their 1,000 ms left, so the waiting sound must take that one.
TEST_F(VLSoundTest, NoFreeChannelKeepsThePendingSoundWaiting) {
    VLSound& sound = SoundWithEffects();
    for (int i = 0; i < 9; ++i) sound.AddPendingSound(Effect(2, KXGeoPoint2D(1000, 1000)));
    Frames(1);
    EXPECT_EQ(mMixer.PlayingChannels(), 8);
    EXPECT_EQ(sound.mvecPendingSounds[8].mlChannel, VLPendingSoundInfo::kWaiting);
    mMixer.EndChannel(3);
    Frames(1);
    EXPECT_EQ(sound.mvecPendingSounds[8].mlChannel, 3);
}

TEST_F(VLSoundTest, LoopingSourceNeverExpires) {
    VLSoundSource* loop = PointSource(1, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSound& sound = SoundWithSources({loop});
    sound.Activate(nullptr, false);
    Frames(1);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_EQ(Plays(), std::vector<std::string>{"PlayChannel(Data/Sounds/snd_001.wav, -1, 0)"});
    // An hour passes against a sample of 500 ms; the entry of a loop has no end of its own.
    mClock.Advance(3600000);
    Frames(10);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 1u);
    EXPECT_TRUE(loop->mbActive);
}

// The sample check is not switched on here, so the missing file is not fatal at activation. The
// pending entry goes, but the source keeps its flag, and the next activation can pick it up.
TEST_F(VLSoundTest, LoopWithoutItsSampleEndsAtOnceAndStaysActive) {
    VLSoundSource* loop = PointSource(9, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSound& sound = SoundWithSources({loop});
    sound.Activate(nullptr, false);
    Frames(1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_TRUE(loop->mbActive);
    EXPECT_TRUE(Plays().empty());
    // Deactivated and activated again, it starts again.
    sound.Deactivate(false);
    sound.Activate(nullptr, false);
    EXPECT_TRUE(sound.IsSoundSourcePending(loop));
}

TEST_F(VLSoundTest, SourcesEndByTheirType) {
    VLSoundSource* once = PointSource(1, VLSoundSource::TypeOnce);
    VLSoundSource* random = PointSource(2, VLSoundSource::TypeRandomRepeat);
    random->muwMinDelay = 100;
    // With both bounds at 100 the drawn delay can only be 100, which makes the restart
    // predictable.
    random->muwMaxDelay = 100;
    VLSoundSource* deleted = PointSource(3, VLSoundSource::TypeOnceThenDelete);
    for (VLSoundSource* source : {once, random, deleted}) source->mbActive = true;
    VLSound& sound = SoundWithSources({once, nullptr, random, deleted});
    sound.Activate(nullptr, false);
    // 500 ms: the 13th frame sees it run out.
    Frames(13);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 3u);
    // The 13th frame runs at 480 ms, before the 500 ms are over. This 14th one runs at 520 ms and
    // ends all three.
    Frames(1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_FALSE(once->mbActive);
    EXPECT_TRUE(random->mbActive);
    EXPECT_EQ(random->muwDelayCounter, 100);
    // The deleted source is looked up by its slot, since its pointer is no longer valid. The slot
    // count stays at 4.
    EXPECT_EQ(sound.mpSourceManager->GetSoundSource(3), nullptr);
    EXPECT_EQ(sound.mpSourceManager->GetSlotCount(), 4);

    // The random source starts again in the 101st frame after the frame its play ran out in.
    Frames(100);
    EXPECT_FALSE(sound.IsSoundSourcePending(random));
    Frames(1);
    EXPECT_TRUE(sound.IsSoundSourcePending(random));
}

TEST_F(VLSoundTest, RandomDelaysAreDrawnBetweenTheirBounds) {
    VLSoundSource* random = PointSource(1, VLSoundSource::TypeRandomRepeat);
    random->muwMinDelay = 10;
    random->muwMaxDelay = 20;
    random->mbActive = true;
    VLSound& sound = SoundWithSources({random});
    // The set is sorted, so its ends are the smallest and largest delay drawn. The upper bound
    // itself is excluded: 10 to 20 gives 10 to 19. If the ten values are equally likely, 200 draws
    // miss a given end with a chance of 0.9 to the power of 200, less than one in a billion.
    std::set<uint16_t> delays;
    for (int i = 0; i < 200; ++i) {
        // Started by the frame with its counter at 0, run out in the next.
        random->muwDelayCounter = 0;
        sound.Hourglass();
        ASSERT_TRUE(sound.IsSoundSourcePending(random));
        mClock.Advance(1000);
        sound.Hourglass();
        ASSERT_FALSE(sound.IsSoundSourcePending(random));
        delays.insert(random->muwDelayCounter);
    }
    EXPECT_EQ(*delays.begin(), 10);
    EXPECT_EQ(*delays.rbegin(), 19);
}

TEST_F(VLSoundTest, SourceDeletedAsItEndsLeavesNoPendingEntryBehind) {
    VLSoundSource* deleted = PointSource(1, VLSoundSource::TypeOnceThenDelete);
    deleted->mbActive = true;
    VLSound& sound = SoundWithSources({deleted});
    // A second activation starts the pending source again.
    sound.Activate(nullptr, false);
    Frames(1);
    // This second entry starts at 40 ms and would run until 540 ms by itself.
    sound.Activate(nullptr, false);
    Frames(1);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 2u);
    // Frames 3 to 13, the last at 480 ms. In the 14th, at 520 ms, only the first entry is due; the
    // second still points to the deleted source and has to leave in the same frame.
    Frames(11);
    EXPECT_EQ(sound.mvecPendingSounds.size(), 2u);
    // The first entry runs out and deletes the source; the second goes with it.
    Frames(1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_EQ(sound.mpSourceManager->GetSoundSource(0), nullptr);
    // Further frames run over the emptied list, where an entry left behind would reach into the
    // deleted source.
    Frames(20);
}

// Activating the engine adds an entry for each active source without looking for one already
// pending, whereas ActivateSoundSource() adds none twice. The idle source gets no entry.
TEST_F(VLSoundTest, ActivateTwiceDuplicatesPendingSources) {
    VLSoundSource* loop = PointSource(1, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSoundSource* idle = PointSource(2, VLSoundSource::TypeLoop);
    VLSound& sound = SoundWithSources({loop, idle});
    sound.Activate(nullptr, false);
    sound.Activate(nullptr, false);
    ASSERT_EQ(sound.mvecPendingSounds.size(), 2u);
    EXPECT_EQ(sound.mvecPendingSounds[0].mpSource, loop);
    EXPECT_EQ(sound.mvecPendingSounds[1].mpSource, loop);
}

TEST_F(VLSoundTest, ActivateWithASampleMissingIsFatal) {
    // Set before the engine is built, because the missing file is noticed when the cache is
    // filled; activation only acts on the result. The source need not be active for it.
    mOptions.mbSampleCheck = true;
    VLSoundSource* source = PointSource(9, VLSoundSource::TypeLoop);
    VLSound& sound = SoundWithSources({source});
    EXPECT_FALSE(sound.mbAllSamplesPresent);
    EXPECT_FATAL_REPORT(sound.Activate(nullptr, false), "FATAL: VLSound: Some samples are missing !");
}

TEST_F(VLSoundTest, ActivationWarnsOfEffectsStillQueued) {
    VLSound& sound = SoundWithEffects();
    sound.QueueFx(Effect(1, KXGeoPoint2D()), VLPlayingParameters());
    zrtest::ReportLog reports;
    sound.Activate(nullptr, false);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Fx to play list not empty at sound activation !"});
    // The effect is reported but not thrown away, so it still waits for the next frame.
    EXPECT_EQ(sound.mvecFxToPlay.size(), 1u);
}

TEST_F(VLSoundTest, DeactivateStopsAllButMenuSounds) {
    VLSoundSource* loop = PointSource(1, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSound& sound = SoundWithSources({loop});
    sound.Activate(nullptr, false);
    Frames(1);
    ASSERT_TRUE(mMixer.mvecChannels[0].mbPlaying);

    // The argument chooses between a suspension, which keeps sources and cache entries for a later
    // activation, and the full deactivation below, which removes both.
    sound.Deactivate(false);
    EXPECT_FALSE(mMixer.mvecChannels[0].mbPlaying);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_FALSE(sound.mbActive);
    // Suspended, the source stays active; the samples are out of memory, their entries kept.
    EXPECT_TRUE(loop->mbActive);
    EXPECT_FALSE(sound.GetSourceSample(false, 1, true)->IsInMemory());

    // A menu sound plays on through a full deactivation, which deletes the level's sources.
    WriteSample("Data/Sounds/Menu/click.wav", 100);
    WriteBank(soundtest::kMenuBankPath, {{0, 2, 0, {"click.wav", "click.wav"}}});
    sound.InitializeMenuCache();
    sound.Activate(nullptr, false);
    EXPECT_TRUE(sound.IsSoundSourcePending(loop));
    // The loop must hold channel 0 again before the menu sound starts, so that the two are on
    // different channels and can be told apart afterwards.
    Frames(1);
    VLSoundCacheEntry* click = sound.GetMenuSample(2 << 16);
    const int menu = mMixer.PlayChannel(-1, click->mpSample, 0);
    // The sound was started on the mixer directly, so its channel is recorded by hand; the type
    // SS_MENU is what spares it from the deactivation. The id carries the bank row's number 2 in
    // its upper 16 bits.
    sound.UpdateChannelInfo(menu, SS_MENU, click, nullptr, nullptr, 2 << 16);
    sound.Deactivate(true);
    EXPECT_TRUE(mMixer.mvecChannels[menu].mbPlaying);
    EXPECT_FALSE(mMixer.mvecChannels[0].mbPlaying);
    EXPECT_EQ(sound.mpSourceManager->GetSlotCount(), 0);
    // The entry itself is gone, where after the suspension it was still there without its sample.
    EXPECT_EQ(sound.GetSourceSample(false, 1, true), nullptr);
}

TEST_F(VLSoundTest, ModesPauseResumeAndPlayTheMenuMusic) {
    WriteSample("Data/Musics/Menu.wav", 200);
    VLSound& sound = SoundWithEffects();
    // A new engine starts in the pause mode, so this first call changes nothing and reaches no
    // mixer function.
    sound.SetMode(SOUND_MODE_PAUSE);
    EXPECT_TRUE(mMixer.mCalls.empty());  // already the mode
    sound.SetMode(SOUND_MODE_RESUME);
    EXPECT_EQ(mMixer.mCalls, (std::vector<std::string>{"Resume(-1)", "ResumeMusic()"}));
    mMixer.mCalls.clear();
    sound.SetMode(SOUND_MODE_MENU);
    EXPECT_EQ(mMixer.PathOf(mMixer.mpMusic), "Data/Musics/Menu.wav");
    EXPECT_EQ(mMixer.mlMusicLoops, -1);
    EXPECT_EQ(mMixer.mlMusicVolume, 63);

    // Back to the game: the menu music goes, a music change is asked for and one frame runs.
    sound.AddPendingSound(Effect(1, KXGeoPoint2D(1000, 1000)));
    sound.SetMode(SOUND_MODE_GAME);
    EXPECT_EQ(sound.meCurrentMode, SOUND_MODE_GAME);
    EXPECT_EQ(sound.mpMenuStream, nullptr);
    EXPECT_TRUE(mMixer.mmapLiveMusics.empty());
    EXPECT_EQ(Plays().size(), 1u);
    EXPECT_FALSE(sound.mbMusicChangeRequest);
}

// Unlike a missing sample, which just drops its sound, a missing menu music stops the game.
TEST_F(VLSoundTest, MissingMenuMusicIsFatal) {
    VLSound& sound = OpenedSound();
    EXPECT_FATAL_REPORT(sound.SetMode(SOUND_MODE_MENU), "FATAL:  \"Data/Musics/Menu.wav\": Couldn't open Data/Musics/Menu.wav !");
}

TEST_F(VLSoundTest, ExclamationEndTellsItsSpeaker) {
    VLSound& sound = OpenedSound();
    zrtest::ScriptedSprite::Install();
    SpeakingActor speaker;
    VLSoundSettings settings;
    settings.meType = SS_EXCLAMATION;
    // The speaker is told the low 16 bits of the id, here 7. No file exists for the exclamation,
    // so it ends in its first frame, and even then the speaker must hear of it or it would go on
    // waiting.
    settings.mulId = 0x41420007;
    settings.mulVariant = 0xFFFFFFFF;
    settings.mpActor = &speaker;
    sound.AddPendingSound(settings);
    Frames(1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_EQ(speaker.mvecFinished, std::vector<uint16_t>{7});
}

// Saves, loads into the same engine and saves again with no frame between, so nothing moves and a
// field lost or changed by loading shows as a difference in the bytes.
TEST_F(VLSoundTest, SaveLoadSaveIsByteIdentical) {
    VLSoundSource* loop = PointSource(1, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSoundSource* random = PointSource(2, VLSoundSource::TypeRandomRepeat);
    random->muwMinDelay = 3;
    random->muwMaxDelay = 9;
    // This source is left inactive, so the three frames do not count its delay down and 5 is still
    // there after loading. Its second point has fractions that a float holds exactly.
    random->muwDelayCounter = 5;
    random->marrayPoints.InsertLast(KXGeoPoint2D(1200.5f, 900.25f));
    VLSound& sound = SoundWithSources({nullptr, loop, nullptr, random});
    sound.SetListenPoint(KXGeoPoint2D(512.0f, 384.0f), 0.5f);
    WriteSample("Data/Musics/Quiet.wav", 200);
    VLMissionProfile profile;
    profile.mstrGreenMusicLoop = "Quiet";
    sound.Activate(&profile, false);
    Frames(3);
    {
        KXFile file("first.bin", KXFile::ModeWrite);
        ASSERT_TRUE(sound.Serialize(file));
    }
    {
        KXFile file("first.bin", KXFile::ModeRead);
        ASSERT_TRUE(sound.Serialize(file));
        EXPECT_EQ(file.GetPosition(), file.GetSize());
    }
    EXPECT_EQ(sound.mpSourceManager->GetSlotCount(), 4);
    EXPECT_EQ(sound.mpSourceManager->GetSoundSource(0), nullptr);
    EXPECT_TRUE(sound.mbActive);
    // The music loop is loaded again but not started; the request leaves that to the next frame.
    EXPECT_TRUE(sound.mbMusicStartRequest);
    EXPECT_FALSE(sound.mbMusicChangeRequest);
    EXPECT_EQ(mMixer.PathOf(sound.mpMusicLoopStream), "Data/Musics/Quiet.wav");
    {
        KXFile file("second.bin", KXFile::ModeWrite);
        ASSERT_TRUE(sound.Serialize(file));
    }
    // The switch, the engine's rows, then the manager: its slots and its two sources (30 bytes of
    // fields, their points and their sample numbers again).
    EXPECT_EQ(zrtest::ReadFileBytes("first.bin").size(), (1u + 16 + 3 + 28 + 1 + 2 + 12 + 2 + 4) + (16 + 2 + 4 * 2) +
                                                             (16 + 30 + 8 + 4) + (16 + 30 + 16 + 4));
    EXPECT_EQ(zrtest::ReadFileBytes("first.bin"), zrtest::ReadFileBytes("second.bin"));
    // The loaded sources start again: the loop is pending.
    ASSERT_NE(sound.mpSourceManager->GetSoundSource(1), nullptr);
    // The sources are fetched by slot again, as the pointers from before the loading must not be
    // relied on.
    EXPECT_TRUE(sound.IsSoundSourcePending(sound.mpSourceManager->GetSoundSource(1)));
    EXPECT_EQ(sound.mpSourceManager->GetSoundSource(3)->muwDelayCounter, 5);
}

TEST_F(VLSoundTest, SaveLoadsAfterTheDeviceWasLostAndStaysSilent) {
    VLSoundSource* loop = PointSource(1, VLSoundSource::TypeLoop);
    loop->mbActive = true;
    VLSound& sound = SoundWithSources({loop});
    WriteSample("Data/Musics/Quiet.wav", 200);
    VLMissionProfile profile;
    profile.mstrGreenMusicLoop = "Quiet";
    sound.Activate(&profile, false);
    Frames(1);
    {
        KXFile file("saved.bin", KXFile::ModeWrite);
        ASSERT_TRUE(sound.Serialize(file));
    }

    // A device option changed and the device cannot be opened again: the game runs on without
    // sound, and a save still loads, its music loop left unloaded (the mixer has no stream
    // without a device).
    mMixer.mbFailOpen = true;
    // (The engine keeps the option inverted: equal values are a change.)
    mProfile.mSoundConfig.mbDeviceOption = sound.mbDeviceOption;
    {
        zrtest::ReportLog reports;
        sound.ApplySoundSettings();
        EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Mix_OpenAudio: no audio device"});
    }
    ASSERT_FALSE(sound.mbSoundOn);
    zrtest::ReportLog reports;
    KXFile file("saved.bin", KXFile::ModeRead);
    EXPECT_TRUE(sound.Serialize(file));
    // The save was made with sound on, so its full content has to be read past even though the
    // engine is now silent; otherwise whatever follows in a save would be read from the wrong
    // place.
    EXPECT_EQ(file.GetPosition(), file.GetSize());
    // The one load is from the activation before the save.
    EXPECT_EQ(mMixer.mmapLoads["Data/Musics/Quiet.wav"], 1u);
    EXPECT_EQ(mMixer.mpMusic, nullptr);
    // The level's source is restored although nothing is queued to play.
    EXPECT_EQ(sound.mpSourceManager->GetSlotCount(), 1);
    EXPECT_TRUE(sound.mvecPendingSounds.empty());
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{});
}

TEST_F(VLSoundTest, DestructionHaltsPausedChannels) {
    VLSound& sound = SoundWithEffects();
    sound.AddPendingSound(Effect(2, KXGeoPoint2D(1000, 1000)));
    Frames(1);
    sound.SetMode(SOUND_MODE_PAUSE);
    // A paused channel still counts as playing, so the engine has to halt it before it closes the
    // device and frees the samples.
    ASSERT_EQ(mMixer.PlayingChannels(), 1);
    mpSound.reset();
    EXPECT_EQ(mMixer.PlayingChannels(), 0);
    EXPECT_FALSE(mMixer.mbOpen);
    EXPECT_TRUE(mMixer.mmapLiveSamples.empty());
    // This is the engine's static pointer, not the fixture's member of the same name; it is
    // cleared so that nobody reaches the destroyed engine through it.
    EXPECT_EQ(VLSound::mpSound, nullptr);
}

}  // namespace
