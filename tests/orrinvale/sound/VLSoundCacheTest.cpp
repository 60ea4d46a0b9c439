// The sample cache: the banks as their writers make them, the lookups by id, the ageing of samples,
// and the fatal reports of bad banks.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>

#include "orrinvale/campaign/VLProfileManager.h"
#include "tests/orrinvale/sound/SoundFixture.h"
#include "tests/support/FatalReport.h"
#include "tests/support/ReportLog.h"
#include "tools/resource/ResourceManifest.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

using soundtest::kFXBankPath;
using soundtest::kMenuBankPath;
using soundtest::WriteBank;
using soundtest::WriteSample;

// Drives the sample cache through VLSound over a scripted mixer: a test writes WAV files and banks
// to disk, lets the Initialize calls read them, then looks samples up by id and checks the names,
// the mixer's load counts and the reports. Samples are loaded later than the banks, at a lookup,
// unless the sample check is on. Effect lookups take a flag first: true asks for a sample to play,
// false for its length. Ageing goes by calls of UpdateCacheState, not by a clock, and a malformed
// bank must end in a fatal report.
class VLSoundCacheTest : public soundtest::SoundTest {
protected:
    // Built at the first call, so a test can write its banks and set mOptions before the engine
    // exists; later calls return the same object with what its cache has already read.
    VLSound& Cache() {
        if (!mpSound) mpSound = std::make_unique<VLSound>(&mMixer);
        return *mpSound;
    }
    // The name of the sample the mixer loaded for the entry.
    static std::string NameOf(const VLSoundCacheEntry* entry) { return entry != nullptr ? entry->mstrName : "(none)"; }

    // An exclamation table of names under resource id 30001, attached to a resource manager.
    void AttachNames(const std::string& names) {
        std::string error;
        // An ASSERT that fails here leaves this helper, not the test that called it. The cache is
        // not handed the manager made below, so the names must be attached before exclamations are
        // initialized.
        ASSERT_TRUE(ResourceManifest::BuildFromText("WAVE 30001 " + names + "\n", ".", "actors.res", error)) << error;
        mpResources = std::make_unique<KXResourceManager>();
        ASSERT_TRUE(mpResources->AttachResourceFile("actors.res"));
    }
    // The manager is destroyed before the shared instance is reset, so that names attached by one
    // test do not reach the next.
    void TearDown() override {
        mpResources.reset();
        KXResourceManager::ResetInstance();
    }

    std::unique_ptr<KXResourceManager> mpResources;
};

// Kind 0 picks its slot by the last argument. Kind 1 draws at random and kind 2 holds a single
// sample, so both answer even when given 9, which is out of range for the group of kind 0.
TEST_F(VLSoundCacheTest, EffectBankGroupsAnswerByKind) {
    for (const char* name : {"grass.wav", "stone.wav", "water.wav", "bird_1.wav", "one.wav"}) WriteSample(std::string("Data/Sounds/") + name, 100);
    // Nine slots, 0 to 8: slot 5 is the water and slot 8 the last grass. These names lack their
    // extension, which the cache adds when it reads them.
    WriteBank(kFXBankPath, {{0, 100, 0, {"grass", "grass", "stone", "stone", "stone", "water", "grass", "stone", "grass"}},
                            {3, 7, 0, {}},
                            {1, 101, 0, {"bird_1"}},
                            {2, 1476, 0, {"one.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    EXPECT_EQ(NameOf(cache.GetFXSample(true, 100, 5)), "water.wav");
    EXPECT_EQ(NameOf(cache.GetFXSample(true, 100, 8)), "grass.wav");
    EXPECT_EQ(NameOf(cache.GetFXSample(true, 101, 9)), "bird_1.wav");
    EXPECT_EQ(NameOf(cache.GetFXSample(true, 1476, 9)), "one.wav");
    // A record of another kind is read past; its id has no sample.
    EXPECT_EQ(cache.GetFXSample(true, 7, 0), nullptr);
    EXPECT_EQ(cache.GetFXSample(true, 102, 0), nullptr);
    EXPECT_TRUE(cache.IsMaterialFX(100));
    EXPECT_FALSE(cache.IsMaterialFX(101));

    // Slot 9 is one past the last: no sample, and a warning after which the game goes on. The log
    // is opened after the good lookups, so it holds this report alone.
    zrtest::ReportLog reports;
    EXPECT_EQ(cache.GetFXSample(true, 100, 9), nullptr);
    EXPECT_EQ(reports.Messages(),
              std::vector<std::string>{"Warning: Incorrect material type supplied (SFX id 100). Probably due an "
                                       "inccorect edition of the animation !"});
}

// The third field of a random record counts silent slots, drawn with the same chance as the names:
// 1 silent slot and 3 names make 4 slots.
TEST_F(VLSoundCacheTest, RandomGroupIsSilentByItsSilentSlots) {
    for (const char* name : {"a_1.wav", "a_2.wav", "a_3.wav"}) WriteSample(std::string("Data/Sounds/") + name, 50);
    WriteBank(kFXBankPath, {{1, 200, 1, {"a_1.wav", "a_2.wav", "a_3.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    std::map<std::string, int> heard;
    // A null answer is counted as "(none)". 4000 draws over 4 equal slots give 1000 each with a
    // standard deviation of about 27, so the margin of 90 is a little over three deviations.
    for (int i = 0; i < 4000; ++i) ++heard[NameOf(cache.GetFXSample(false, 200, 0))];
    // One chance in four of silence, the rest shared by the three samples.
    EXPECT_NEAR(heard["(none)"], 1000, 90);
    for (const char* name : {"a_1.wav", "a_2.wav", "a_3.wav"}) EXPECT_NEAR(heard[name], 1000, 90) << name;
}

// A name of up to four characters stays as it is. A longer one gets .wav unless its fourth
// character from the end is a dot: bell.ogg has the dot there and is kept, abc.de has a c there
// and becomes abc.de.wav.
TEST_F(VLSoundCacheTest, SampleNamesGetTheirExtensionByTheNameRule) {
    WriteBank(kFXBankPath, {{2, 1, 0, {"abcd"}}, {2, 2, 0, {"abcde"}}, {2, 3, 0, {"a.wav"}}, {2, 4, 0, {"bell.ogg"}},
                            {2, 5, 0, {"abc.de"}}, {2, 6, 0, {"x"}}});
    // This test writes no sample files, so the check that would load them at registration is off.
    // A lookup with false still returns the entry, and its name is all that is compared.
    mOptions.mbSampleCheck = false;
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    const char* expected[] = {"abcd", "abcde.wav", "a.wav", "bell.ogg", "abc.de.wav", "x"};
    for (uint32_t id = 1; id <= 6; ++id) EXPECT_EQ(NameOf(cache.GetFXSample(false, id, 0)), expected[id - 1]);
}

// Ids 0 to 59 are 3 prefixes of 10 pairs in 2 variants, 20 * prefix + 2 * pair + variant: 59 is 40
// + 18 + 1, the last variant of the last pair of shp. Ids 60 to 83 are 2 prefixes of 12 pairs
// without variants: 64 is 60 + 3 * 1 + 1, the second first part (st) with the second last part
// (cm).
TEST_F(VLSoundCacheTest, CombatSamplesAreNumberedByKindPairAndVariant) {
    // An empty bank is enough: the combat samples are registered by InitializeFXCache itself, not
    // read from the file.
    WriteBank(kFXBankPath, {});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    const struct {
        uint32_t mulId;
        const char* mpName;
    } rows[] = {{0, "ssw1wowo.wav"},  {1, "ssw2wowo.wav"},  {2, "ssw1wost.wav"}, {19, "ssw2swsw.wav"},
                {20, "slp1wowo.wav"}, {59, "shp2swsw.wav"}, {60, "ila_wolt.wav"}, {64, "ila_stcm.wav"},
                {72, "iha_wolt.wav"}, {83, "iha_swpl.wav"}};
    for (const auto& row : rows) EXPECT_EQ(NameOf(cache.GetCombatFXSample(false, row.mulId)), row.mpName) << row.mulId;
    // 60 + 24 = 84 samples, so 83 is the last id.
    EXPECT_EQ(cache.GetCombatFXSample(false, 84), nullptr);
}

// Follows one entry through three lookups: the first loads it, the second asks for the length
// again and changes nothing, the third asks to play it and counts as a hit.
TEST_F(VLSoundCacheTest, LookupsLoadOnFirstUseAndCountHits) {
    WriteSample("Data/Sounds/one.wav", 300, {8000, 8, 1});
    WriteBank(kFXBankPath, {{2, 9, 0, {"one.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    // For the length only: loaded once to learn it, then answered without loading.
    VLSoundCacheEntry* entry = cache.GetFXSample(false, 9, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mulLength, 300u);
    // A fresh load leaves an effect 400 to live.
    EXPECT_EQ(entry->muwTimeToLive, 400);
    cache.GetFXSample(false, 9, 0);
    EXPECT_EQ(mMixer.mmapLoads["Data/Sounds/one.wav"], 1u);
    // For playing: a hit adds 200.
    cache.GetFXSample(true, 9, 0);
    // 400 + 200: the second lookup with false added nothing, or this would be 800.
    EXPECT_EQ(entry->muwTimeToLive, 600);
    VLsampleCacheStats stats;
    // Starts at -1 so that the 0 checked below must have been written by the call.
    int32_t pending = -1;
    cache.GetCacheStats(&stats, pending);
    EXPECT_EQ(stats.mFX.mulHits, 1u);
    EXPECT_EQ(stats.mFX.mulLoads, 1u);
    EXPECT_EQ(stats.mFX.mulBytes, entry->mulSize);
    EXPECT_EQ(stats.mTotal.mulBytes, entry->mulSize);
    EXPECT_EQ(pending, 0);
}

// Three kinds of sample are loaded once and not used again, and each must go at exactly its own
// update: the menu sound at the 40th, the effect at the 80th, the level sample at the 200th.
TEST_F(VLSoundCacheTest, SamplesAgeOutAfterTheirLastUse) {
    WriteSample("Data/Sounds/fx.wav", 100);
    WriteSample("Data/Sounds/snd_004.wav", 100);
    WriteSample("Data/Sounds/Menu/click.wav", 100);
    WriteBank(kFXBankPath, {{2, 1, 0, {"fx.wav"}}});
    WriteBank(kMenuBankPath, {{0, 2, 0, {"click.wav", "click.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    cache.InitializeMenuCache();
    // Level samples are known by number, padded to three digits in the file name: 4 is
    // snd_004.wav.
    std::set<uint32_t> numbers{4};
    cache.InitializeSoundSourceCache(numbers);
    // Filling this table is what loads the samples, so their ages all start here, before the first
    // update. An effect's 400 to live, gone after 80 updates, falls by 5 at each.
    const struct {
        const char* mpName;
        VLSoundCacheEntry* mpEntry;
        int32_t mlFrames;
    } rows[] = {{"effect", cache.GetFXSample(true, 1, 0), 80},
                {"level sample", cache.GetSourceSample(true, 4, false), 200},
                {"menu sound", cache.GetMenuSample(2 << 16), 40}};
    for (const auto& row : rows) ASSERT_NE(row.mpEntry, nullptr) << row.mpName;
    for (int32_t frame = 1; frame <= 200; ++frame) {
        cache.UpdateCacheState();
        for (const auto& row : rows) {
            // The entries outlive their samples: an unloaded one can still be asked, and only its
            // sound data is gone.
            ASSERT_EQ(row.mpEntry->IsInMemory(), frame < row.mlFrames) << row.mpName << " at frame " << frame;
        }
    }
    VLsampleCacheStats stats;
    int32_t pending = 0;
    cache.GetCacheStats(&stats, pending);
    EXPECT_EQ(stats.mTotal.mulBytes, 0u);
}

// A playing channel holds a use on its entry, and an entry in use is kept however many updates
// pass.
TEST_F(VLSoundCacheTest, SampleInUseIsNeverUnloaded) {
    WriteSample("Data/Sounds/fx.wav", 100);
    WriteBank(kFXBankPath, {{2, 1, 0, {"fx.wav"}}});
    // OpenedSound rather than Cache, since PlaySound needs a mixer that gives out channels.
    VLSound& sound = OpenedSound();
    sound.InitializeFXCache();
    VLPlayingParameters parameters{0.5f, 0};
    const int32_t channel = sound.PlaySound(Effect(1, KXGeoPoint2D(1000, 1000)), parameters, 0);
    ASSERT_EQ(channel, 0);
    VLSoundCacheEntry* entry = sound.GetFXSample(false, 1, 0);
    EXPECT_EQ(entry->muwUseCount, 1);
    // 1000 updates are far more than the 80 that unload an idle effect.
    for (int frame = 0; frame < 1000; ++frame) sound.UpdateCacheState();
    EXPECT_TRUE(entry->IsInMemory());
    // Once its channel has ended and the engine has seen it, the sample ages out.
    mMixer.EndChannel(channel);
    // The end of the channel alone does not release the sample: the use count falls when Hourglass
    // notices that the channel has ended. The full 80 updates are then still to run.
    sound.Hourglass();
    EXPECT_EQ(entry->muwUseCount, 0);
    for (int frame = 0; frame < 80; ++frame) sound.UpdateCacheState();
    EXPECT_FALSE(entry->IsInMemory());
}

// A menu key is the record's id in the upper half and the sample's place, 0 or 1, in the lower:
// 131072 is 2 << 16, the first sample of record 2. The third name of a record gets no key.
TEST_F(VLSoundCacheTest, MenuBankKeysItsFirstTwoSamplesOfEachRecord) {
    for (const char* name : {"select.wav", "focus.wav", "more.wav"}) WriteSample(std::string("Data/Sounds/Menu/") + name, 50);
    WriteBank(kMenuBankPath, {{0, 2, 0, {"select.wav", "focus.wav", "more.wav"}}, {0, 11, 0, {"focus.wav", "select.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeMenuCache();
    EXPECT_EQ(NameOf(cache.GetMenuSample(131072)), "/Menu/select.wav");
    EXPECT_EQ(NameOf(cache.GetMenuSample(131073)), "/Menu/focus.wav");
    EXPECT_EQ(cache.GetMenuSample(131074), nullptr);
    EXPECT_EQ(NameOf(cache.GetMenuSample((11u << 16) + 0)), "/Menu/focus.wav");
    // Each record's entries are its own.
    EXPECT_EQ(mMixer.mmapLoads["Data/Sounds//Menu/focus.wav"], 2u);
}

// The numbers in an exclamation file are indexes into the names of its resource: {1, 2} under
// 30001 means hero_2 and hero_3. The second name is attached without its extension and gets it by
// the same rule as the bank's names.
TEST_F(VLSoundCacheTest, ExclamationsAreRandomGroupsOverTheirCollection) {
    AttachNames("hero_1.wav hero_2 hero_3.wav");
    for (const char* name : {"hero_1.wav", "hero_2.wav", "hero_3.wav"}) WriteSample(std::string("Data/Sounds/Exclamations/") + name, 100);
    std::string error;
    ASSERT_TRUE(SoundBankWriter::WriteExclamations("Data/Sounds/Exclamations/actorORVA.dat",
                                                   {"", 30001, {{0}, {1, 2}, {}}}, error));
    VLSound& cache = Cache();
    // The first letter is the lowest byte, so the file name spells the code from its low end up.
    // The upper half, V and A, is the base of the keys, and the lower half is left for the
    // exclamation's number.
    const uint32_t code = 'O' | 'R' << 8 | 'V' << 16 | 'A' << 24;
    EXPECT_EQ(VLSoundCache::ExclamationFileName(code), "actorORVA.dat");
    cache.InitializeExclamationsForProfile("actorORVA.dat", code & 0xFFFF0000);
    const uint32_t base = code & 0xFFFF0000;
    EXPECT_EQ(NameOf(cache.GetExclamationSample(true, base + 0, 0)), "Exclamations/hero_1.wav");
    // Variant 1 of exclamation 1 is index 2, the third name.
    EXPECT_EQ(NameOf(cache.GetExclamationSample(true, base + 1, 1)), "Exclamations/hero_3.wav");
    std::set<std::string> random;
    // 0xFFFFFFFF asks for a variant at random. Fifty draws between two names practically cannot
    // miss one.
    for (int i = 0; i < 50; ++i) random.insert(NameOf(cache.GetExclamationSample(false, base + 1, 0xFFFFFFFF)));
    EXPECT_EQ(random, (std::set<std::string>{"Exclamations/hero_2.wav", "Exclamations/hero_3.wav"}));
    // Without variants, or beyond them: silence; a missing exclamation: none.
    EXPECT_EQ(cache.GetExclamationSample(true, base + 2, 0xFFFFFFFF), nullptr);
    EXPECT_EQ(cache.GetExclamationSample(true, base + 3, 0), nullptr);
    // Exclamation 1 has variants 0 and 1. Asking for 2 is reported, unlike the two silent cases
    // above, which are looked up before the log is opened.
    zrtest::ReportLog reports;
    EXPECT_EQ(cache.GetExclamationSample(true, base + 1, 2), nullptr);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"Trying to get a speech variant that doesn't exists !"});
}

// Codes are gathered from characters, soldiers and civilians alike. Code 0 stands for no
// exclamations and has no file here; looking for one would be fatal.
TEST_F(VLSoundCacheTest, ExclamationCacheLoadsEveryCodeOfTheTablesButNone) {
    AttachNames("hero_1.wav");
    std::string error;
    VLProfileManager manager;
    const uint32_t codes[] = {'A' | 'B' << 8 | 'C' << 16 | 'D' << 24, 0, 'S' | 'O' << 8 | 'L' << 16 | 'D' << 24};
    for (const uint32_t code : {codes[0], codes[1]}) {
        auto* character = new VLCharacterProfile();
        character->mulExclamationId = code;
        manager.marrayCharacters.InsertLast(character);
    }
    auto* soldier = new VLSoldierProfile();
    soldier->mulExclamationId = codes[2];
    manager.marraySoldiers.InsertLast(soldier);
    auto* civilian = new VLCivilianProfile();
    // The same code as the first character's. Its file must be read once for both, since
    // registering the same keys twice is fatal.
    civilian->mulExclamationId = codes[0];
    manager.marrayCivilians.InsertLast(civilian);
    for (const char* file : {"actorABCD.dat", "actorSOLD.dat"}) {
        ASSERT_TRUE(SoundBankWriter::WriteExclamations(std::string("Data/Sounds/Exclamations/") + file,
                                                       {"", 30001, {{0}, {0}}}, error));
    }
    VLSound& cache = Cache();
    cache.InitializeExclamationCache(&manager);
    for (const uint32_t code : {codes[0], codes[2]}) {
        // Both files hold two exclamations, 0 and 1, so base + 1 is the last that exists. The flag
        // is false because hero_1.wav is not written to disk here.
        EXPECT_NE(cache.GetExclamationSample(false, (code & 0xFFFF0000) + 1, 0), nullptr);
        EXPECT_EQ(cache.GetExclamationSample(false, (code & 0xFFFF0000) + 2, 0), nullptr);
    }
}

// Green, yellow and red loops answer as quiet, alert and fight music. The yellow one is left
// empty: it is reported with the sample check on, and its lookup gives an empty name.
TEST_F(VLSoundCacheTest, MusicLoopsOfTheMission) {
    VLMissionProfile profile;
    profile.mstrGreenMusicLoop = "Quiet";
    profile.mstrRedMusicLoop = "Fight";
    mOptions.mbSampleCheck = true;
    VLSound& cache = Cache();
    zrtest::ReportLog reports;
    cache.InitializeMusic(&profile);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{"VLSoundCache: missing yellow music loop"});
    EXPECT_EQ(cache.GetQuietMusic(0), "Quiet");
    EXPECT_EQ(cache.GetAlertMusic(0), "");
    EXPECT_EQ(cache.GetFightMusic(0), "Fight");
    // A flush forgets the loops as well.
    cache.Flush(false);
    EXPECT_EQ(cache.GetQuietMusic(5), "");
}

// With the check on, initializing loads a sample as soon as it is registered and unloads it again,
// so missing files show up before they are wanted.
TEST_F(VLSoundCacheTest, SampleCheckLoadsEverySampleAsItIsRegistered) {
    WriteSample("Data/Sounds/here_1.wav", 100);
    WriteBank(kFXBankPath, {{1, 1, 0, {"here_1", "gone_1"}}});
    mOptions.mbSampleCheck = true;
    zrtest::ReportLog reports;
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    EXPECT_FALSE(cache.mbAllSamplesPresent);
    // The bank's missing sample, then the 84 combat samples, which this folder does not hold.
    const std::vector<std::string> messages = reports.Messages();
    // A missing sample makes two reports, the mixer's and the cache's: 2 for gone_1.wav and 2 * 84
    // for the combat samples, 170 in all.
    ASSERT_EQ(messages.size(), 2u + 2 * 84);
    EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + 2),
              (std::vector<std::string>{"Unable to load sample: Couldn't open Data/Sounds/gone_1.wav\n",
                                        "VLSoundCache: Unable to load sample \"gone_1.wav\" !\n"}));
    // Loaded and unloaded at once; the sample found keeps the length the check learnt.
    EXPECT_EQ(mMixer.mmapLoads["Data/Sounds/here_1.wav"], 1u);
    EXPECT_TRUE(mMixer.mmapLiveSamples.empty());
}

// The file does exist where the name leads, Data/Sounds/../secret.wav, so the refusal comes from
// the name and not from a missing file.
TEST_F(VLSoundCacheTest, NamesReadMustBeBareFileNames) {
    WriteSample("Data/secret.wav", 100);
    WriteBank(kFXBankPath, {{2, 1, 0, {"../secret.wav"}}});
    VLSound& cache = Cache();
    cache.InitializeFXCache();
    zrtest::ReportLog reports;
    EXPECT_EQ(cache.GetFXSample(true, 1, 0), nullptr);
    // The name is refused before the mixer is asked to load anything.
    EXPECT_TRUE(mMixer.mmapLoads.empty());
    ASSERT_EQ(reports.mvecReports.size(), 1u);
    EXPECT_FALSE(reports.mvecReports[0].mbFatal);
}

using VLSoundCacheDeathTest = VLSoundCacheTest;

// The suite's name ends in DeathTest, which makes GoogleTest run it before the ordinary suites.
TEST_F(VLSoundCacheDeathTest, BadBanksAreFatal) {
    // Writes raw bytes without the bank writer, for a head that the reader must refuse.
    const auto bank = [](std::vector<uint8_t> bytes, const char* path) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    };
    // No bank has been written yet, so both files are missing.
    EXPECT_FATAL_REPORT(Cache().InitializeFXCache(), "Unable to open FX bank");
    EXPECT_FATAL_REPORT(Cache().InitializeMenuCache(), "Unable to open menu sound bank !");

    bank({'F', 'X', 'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kFXBankPath);
    EXPECT_FATAL_REPORT(Cache().InitializeFXCache(), "Invalid FX ID bank file");
    bank({'F', 'X', 'B', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kMenuBankPath);
    // A wrong head gives the effect bank's message for the menu bank too; faults further on in a
    // menu bank have a message of their own.
    EXPECT_FATAL_REPORT(Cache().InitializeMenuCache(), "Invalid FX ID bank file");

    // Effect ids must fit in 16 bits. The report prints the id in hexadecimal, so 10000 is
    // 0x10000.
    WriteBank(kFXBankPath, {{2, 0x10000, 0, {"x.wav"}}});
    EXPECT_FATAL_REPORT(Cache().InitializeFXCache(), "Found an invalid FX ID : 10000");
    // Ids are shared between the kinds: a single sample and a random group cannot both be 5.
    WriteBank(kFXBankPath, {{2, 5, 0, {"x.wav"}}, {1, 5, 0, {"y.wav"}}});
    EXPECT_FATAL_REPORT(Cache().InitializeFXCache(), "FATAL: Sound group 5 already allocated.");
    WriteBank(kMenuBankPath, {{0, 2, 0, {"a.wav", "b.wav"}}, {2, 3, 0, {"c.wav"}}});
    EXPECT_FATAL_REPORT(Cache().InitializeMenuCache(), "Invalid menu sound bank file !");
}

// The good banks are read whole first, because each pass overwrites the file with a shorter piece
// of them.
TEST_F(VLSoundCacheDeathTest, BankCutAnywhereEndsInItsReport) {
    WriteBank(kFXBankPath, {{0, 1, 0, {"a.wav", "b.wav"}}, {1, 2, 3, {"c.wav"}}, {2, 3, 0, {"d.wav"}}});
    WriteBank(kMenuBankPath, {{0, 2, 0, {"a.wav", "b.wav", "c.wav"}}});
    std::ifstream fx(kFXBankPath, std::ios::binary);
    const std::string fxBytes((std::istreambuf_iterator<char>(fx)), std::istreambuf_iterator<char>());
    std::ifstream menu(kMenuBankPath, std::ios::binary);
    const std::string menuBytes((std::istreambuf_iterator<char>(menu)), std::istreambuf_iterator<char>());
    // Cut inside the counts, the names and the records.
    for (size_t size : {14u, 20u, 30u, 40u, 50u, static_cast<unsigned>(fxBytes.size() - 1)}) {
        SCOPED_TRACE(size);
        // The stream is a temporary, closed at the end of this statement, so the cut file is
        // complete on disk before the cache reads it.
        std::ofstream(kFXBankPath, std::ios::binary).write(fxBytes.data(), static_cast<std::streamsize>(size));
        EXPECT_FATAL_REPORT(Cache().InitializeFXCache(), "Invalid FX ID bank file");
    }
    for (size_t size : {18u, 34u, static_cast<unsigned>(menuBytes.size() - 1)}) {
        SCOPED_TRACE(size);
        std::ofstream(kMenuBankPath, std::ios::binary).write(menuBytes.data(), static_cast<std::streamsize>(size));
        EXPECT_FATAL_REPORT(Cache().InitializeMenuCache(), "Invalid menu sound bank file !");
    }
}

// Goes from a missing file through bad indexes to damaged bytes; the base 0x54530000 is the upper
// half of the code TEST.
TEST_F(VLSoundCacheDeathTest, BadExclamationFilesAreFatal) {
    AttachNames("a.wav b.wav");
    const char* path = "Data/Sounds/Exclamations/actorTEST.dat";
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0x54530000),
                        "Missing exclamation file actorTEST.dat");
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("../actorTEST.dat", 0x54530000),
                        "Missing exclamation file ../actorTEST.dat");
    std::string error;
    // Two names are attached, so index 2, the second variant of exclamation 1, is one past the
    // end. The 83 in the report is 0x53, the letter S of the code.
    ASSERT_TRUE(SoundBankWriter::WriteExclamations(path, {"", 30001, {{0, 1}, {1, 2}}}, error));
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0x54530000),
                        "Invalid exclamation resource index ! (ID = 83, Exclamation = 1, Variant = 1)");
    // Nothing is attached under 30002, so even index 0 fails, at the first variant of the first
    // exclamation.
    ASSERT_TRUE(SoundBankWriter::WriteExclamations(path, {"", 30002, {{0}}}, error));
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0x54530000),
                        "Invalid exclamation resource index ! (ID = 83, Exclamation = 0, Variant = 0)");

    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Each damage starts from a fresh copy of the good bytes, so a report can come from that one
    // change alone: byte 0 is in the file's mark, byte 4 in its version, byte 12 in its
    // exclamation count.
    std::string wrong = bytes;
    wrong[0] = 'X';
    std::ofstream(path, std::ios::binary) << wrong;
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0), "Invalid file actorTEST.dat");
    wrong = bytes;
    wrong[4] = 2;
    std::ofstream(path, std::ios::binary) << wrong;
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0),
                        "Invalid file version for actorTEST.dat");
    // An exclamation count beyond the bytes left.
    wrong = bytes;
    wrong[12] = 100;
    std::ofstream(path, std::ios::binary) << wrong;
    EXPECT_FATAL_REPORT(Cache().InitializeExclamationsForProfile("actorTEST.dat", 0), "Invalid file actorTEST.dat");
    // Two codes sharing their upper half share their keys.
    ASSERT_TRUE(SoundBankWriter::WriteExclamations(path, {"", 30001, {{0}}}, error));
    EXPECT_FATAL_REPORT(
        {
            Cache().InitializeExclamationsForProfile("actorTEST.dat", 0x54530000);
            Cache().InitializeExclamationsForProfile("actorTEST.dat", 0x54530000);
        },
        "FATAL: Sound group 1414725632 already allocated.");
}

}  // namespace
