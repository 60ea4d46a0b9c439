// The demo's sounds and musics, made by soundmake and resmake from demo/sounds/, loaded by the
// sound engine over SDL_mixer (on SDL's dummy audio driver) with the sample check on: every bank,
// effect, combat sample, exclamation, jingle, level sample and music is there.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <set>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/sound/VLSDLMixer.h"
#include "orrinvale/sound/VLSound.h"
#include "tests/support/DesignTables.h"
#include "tests/support/ReportLog.h"
#include "tests/support/SeedCorpus.h"
#include "tests/support/ServiceDoubles.h"
#include "tools/resource/ResourceManifest.h"
#include "tools/sound/SoundDescription.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// Turns the demo's sound texts into files under the working folder, then loads them through the
// engine. The six effect and speech texts are read into one description and written with one call,
// the musics go to a folder of their own, and the actors' manifest becomes a resource file. The
// test sets up tables, resources and options before it starts the engine, since the engine gets
// none of them as arguments. It then asks for the samples kind by kind and ends by requiring an
// empty report log.
void MakeDemoSounds() {
    SoundDescription sounds;
    SoundDescription musics;
    std::string error;
    for (const char* source : {"effects", "combat", "menu", "jingles", "level", "exclamations"}) {
        ASSERT_TRUE(sounds.ReadFile(zrtest::SourceTreePath(std::string("demo/sounds/") + source + ".txt").string(), error))
            << error;
    }
    ASSERT_TRUE(musics.ReadFile(zrtest::SourceTreePath("demo/sounds/musics.txt").string(), error)) << error;
    ASSERT_TRUE(sounds.Write("Data/Sounds", error)) << error;
    ASSERT_TRUE(musics.Write("Data/Musics", error)) << error;
    ASSERT_TRUE(ResourceManifest::Build(zrtest::SourceTreePath("demo/sounds/actors.txt").string(),
                                        "Data/Sounds/Exclamations/actors.res", error))
        << error;
}

TEST(DemoSounds, EverySampleAndMusicLoadsWithTheSampleCheckOn) {
    // An ASSERT inside the helper returns only from the helper; this wrapper stops the test too,
    // so nothing is loaded from half-written folders.
    ASSERT_NO_FATAL_FAILURE(MakeDemoSounds());
    zrtest::WriteDemoTables("Data/Configuration");
    VLProfileManager tables("Data/Configuration");
    KXResourceManager resources;
    ASSERT_TRUE(resources.AttachResourceFile("Data/Sounds/Exclamations/actors.res"));
    zrtest::GlobalOptionsDouble options;
    // Set before the engine starts, because mbAllSamplesPresent is read right after
    // InitializeSoundEngine.
    options.mbSampleCheck = true;
    zrtest::ActiveProfileDouble profile;
    // Declared after the doubles they point to, so both are destroyed before them.
    zrtest::Installed<VLGlobalOptionsInterface> optionsInstalled(&options);
    zrtest::Installed<VLActiveProfileInterface> profileInstalled(&profile);

    // Outlives the engine's block, so reports made while the engine is destroyed are counted as
    // well.
    zrtest::ReportLog reports;
    {
        VLSound sound;
        std::string cause;
        ASSERT_TRUE(sound.InitializeSoundEngine(cause)) << cause;
        EXPECT_TRUE(sound.mbAllSamplesPresent);

        // Every effect the demo's elements and markers ask for.
        for (const uint32_t id : {470u, 474u, 481u, 487u, 493u, 500u, 506u, 507u, 508u, 509u, 510u, 1476u}) {
            // The 9 is the material, outside the 0 to 8 that effect 100 is tried with below.
            const VLSoundCacheEntry* entry = sound.GetFXSample(true, id, 9);
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_GT(entry->mulLength, 0u) << id;
        }
        for (uint32_t material = 0; material <= 8; ++material) EXPECT_NE(sound.GetFXSample(true, 100, material), nullptr);
        // The check has loaded the rest once: their lengths are known.
        for (uint32_t id = 0; id < VLSoundCache::kCombatSamples; ++id) {
            const VLSoundCacheEntry* entry = sound.GetCombatFXSample(false, id);
            ASSERT_NE(entry, nullptr) << id;
            EXPECT_GT(entry->mulLength, 0u) << id;
        }
        // The menu widgets' sounds: buttons, sliders, list boxes, input fields.
        for (const uint32_t set : {2u, 11u, 20u, 42u}) {
            // The set number sits in the upper 16 bits and the sound within it in the lower: set 2
            // gives 131072 and 131073.
            EXPECT_NE(sound.GetMenuSample(set << 16), nullptr) << set;
            EXPECT_NE(sound.GetMenuSample((set << 16) + 1), nullptr) << set;
        }
        // The band's expressions and the NPCs' remarks of every exclamation code of the tables.
        for (int32_t i = 0; i < tables.marrayCharacters.GetSize(); ++i) {
            // Clearing the low 16 bits leaves room for the expression number: 0x00030007 becomes
            // 0x00030000, and the loop asks up to 0x00030019.
            const uint32_t base = tables.marrayCharacters[i]->mulExclamationId & 0xFFFF0000;
            for (uint32_t e = 0; e < 26; ++e) EXPECT_NE(sound.GetExclamationSample(false, base + e, 0), nullptr);
        }
        for (int32_t i = 0; i < tables.marraySoldiers.GetSize(); ++i) {
            const uint32_t base = tables.marraySoldiers[i]->mulExclamationId & 0xFFFF0000;
            for (uint32_t e = 0; e < 120; ++e) EXPECT_NE(sound.GetExclamationSample(false, base + e, 1), nullptr);
        }
        for (int32_t i = 0; i < tables.marrayCivilians.GetSize(); ++i) {
            const uint32_t base = tables.marrayCivilians[i]->mulExclamationId & 0xFFFF0000;
            for (uint32_t e = 0; e < 120; ++e) EXPECT_NE(sound.GetExclamationSample(false, base + e, 0), nullptr);
        }
        // The level samples.
        std::set<uint32_t> numbers{1, 2, 3};
        sound.InitializeSoundSourceCache(numbers);
        // Checked again because the first check came before the level samples were requested.
        EXPECT_TRUE(sound.mbAllSamplesPresent);

        // Each mission's loops, and the menus' music.
        for (int32_t i = 0; i < tables.marrayMissions.GetSize(); ++i) {
            const VLMissionProfile& mission = *tables.marrayMissions[i];
            if (mission.mstrGreenMusicLoop.empty()) continue;
            sound.Activate(&mission, false);
            for (const VLmusicMode mode : {MUSIC_QUIET, MUSIC_ALERT, MUSIC_FIGHT}) {
                // The mode is set directly, so all three loops load without a game situation to
                // bring them about.
                sound.meMusicMode = mode;
                sound.LoadMusicLoop();
                EXPECT_NE(sound.mpMusicLoopStream, nullptr) << mission.mstrMissionName << " " << mode;
            }
            sound.Hourglass();
            // Ends this mission's activation before the next turn activates another.
            sound.Deactivate(true);
        }
        sound.SetMode(SOUND_MODE_MENU);
        EXPECT_NE(sound.mpMenuStream, nullptr);
        sound.SetMode(SOUND_MODE_GAME);

        // The jingles.
        for (int jingle = 1; jingle <= 8; ++jingle) {
            char path[64];
            std::snprintf(path, sizeof path, "Data/Sounds/jingle_%02d.wav", jingle);
            uint32_t length = 0;
            std::string error;
            // Loaded straight from the mixer and not through VLSound, so the test has to free the
            // chunk itself.
            Mix_Chunk* sample = VLSDLMixer::Instance().LoadSample(path, length, error);
            ASSERT_NE(sample, nullptr) << path << ": " << error;
            EXPECT_GT(length, 0u);
            VLSDLMixer::Instance().FreeSample(sample);
        }
    }
    // Audio is shut down only after the block above has destroyed the engine.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(reports.Messages(), std::vector<std::string>{});
    KXResourceManager::ResetInstance();
    VLProfileManager::ResetInstance();
}

}  // namespace
