// The sound engine: one instance, made at start-up and kept for the life of the program, reached
// through VLSound::mpSound. It opens the audio device through the mixer, keeps a record of each of
// the 8 mixer channels, decides for every effect, exclamation and level sound whether it is
// audible from the listening point, starts, re-evaluates, restarts and stops those sounds once a
// frame (Hourglass), runs the music stream, and saves its state with the mission. It is the sample
// cache too (VLSoundCache), whose lookups are its own.
//
// One header, sources by concern: VLSound.cpp (life, device, activation, modes), _Playing (one
// sound on a channel), _Hourglass (the frame and the pending sounds), _Callbacks (the mixer's
// thread), _Music (the music's mode, choice and streams), _Settings (the player's options),
// _Sources (the level sources' pending sounds), _Save.
//
// Threads: everything runs on the main thread but the three mixer callbacks, which only set the
// jingle channel, the dialogue-finished flag, three requests and the music counters; those are
// atomic, and the main thread reads them in the next Hourglass. The game's mixer (VLClockedMixer
// over SDL_mixer's) runs them on the main thread, when the engine clock has passed an end.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/sound/VLMixer.h"
#include "orrinvale/sound/VLSoundCache.h"
#include "orrinvale/sound/VLSoundGeometry.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "orrinvale/sound/VLSoundSourceManager.h"
#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLMissionProfile;
class VLProfileManager;
class VLSoundConfig;

class VLSound : public VLSoundCache, public VLSoundInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSound";

    // The device the engine opens, and its channels.
    static constexpr int kFrequency = 44100;
    static constexpr int kChannels = 2;
    static constexpr int kChunkSize = 4096;
    static constexpr uint32_t kMixerChannels = 8;
    // The largest music counter, and what a wish adds.
    static constexpr uint32_t kCounterMost = 256;
    static constexpr uint32_t kCounterStep = 128;
    // The menu music, in the musics folder.
    static constexpr const char* kMenuMusic = "Menu";

    // The instance: the last engine made, until it goes.
    inline static VLSound* mpSound = nullptr;
    // Test seam: forgets the instance.
    static void ResetInstance() { mpSound = nullptr; }

    // The engine over the mixer; null: SDL_mixer's, clocked (VLSDLMixer::Clocked). The mixer must
    // outlive the engine.
    explicit VLSound(VLMixer* mixer = nullptr);
    // With the device open: deletes every level source from the highest id down, stops the menu
    // music, halts every channel and waits until none plays, flushes the whole cache and closes
    // the device. Then, in every case, closes the file archives. A fatal report made while the
    // device is open closes it before the process exits (CloseForFatalExit).
    ~VLSound() override;
    VLSound(const VLSound&) = delete;
    VLSound& operator=(const VLSound&) = delete;

    // Set-up and life (VLSound.cpp) -----------------------------------------------------------
    // Opens the device from the active profile's options (forced), then loads the menu bank, the
    // effect bank and the exclamations of the design tables (made from the configuration folder
    // when there are none). False with the cause when the device cannot be opened; true at once
    // with the sound switch off.
    bool InitializeSoundEngine(std::string& cause);
    // Opens the device: "SDL_InitSubsystem: " or "Mix_OpenAudio: " and the reason in `cause` when
    // it cannot. Asked for 3-D sound, the device stays open but the engine is not made active (a
    // report, and its text in `cause`). With the sound switch off it only keeps the device number.
    bool InitializeSound(uint16_t device, bool b3DSound, std::string& cause);
    // The start of a mission's sound: the profile's music loops, the quiet-as-alert flag, every
    // active level source started, the music counters zeroed and a change of music asked for.
    // Fatal when a sample was found missing by the sample check.
    void Activate(const VLMissionProfile* profile, bool bQuietAsAlert) override;
    // The end of a mission's sound (and the step before a device change or a load): the music and
    // every channel but menu sounds stopped; `full` deletes the level sources and flushes the
    // level's samples and loops, else the sources are suspended and every sample unloaded; the
    // pending sounds are forgotten.
    void Deactivate(bool full) override;
    // 0 pauses, 1 resumes everything; 2 plays the menu music with the game's channels paused; 3
    // comes back to the game and runs one Hourglass. Nothing for the current mode.
    void SetMode(VLsoundMode mode) override;
    // The cache's statistics and the number of pending sounds.
    using VLSoundCache::GetCacheStats;
    void GetCacheStats(VLsampleCacheStats* stats, int32_t& pendingCount) const;
    float GetStreamRelativePosition() const { return 0.0f; }

    // The frame (VLSound_Hourglass.cpp) ----------------------------------------------------------
    // Once a frame from the mission loop, after drawing; nothing while inactive. It settles the
    // mixer first.
    void Hourglass() override;
    // What the mixer has ended since it was last asked, with its callbacks (nothing with the
    // sound off).
    void SettleMixer() override;
    // A sound that follows the listener until its sample's length has run out.
    void AddPendingSound(const VLSoundSettings& settings);
    // A short effect, judged now, played in the next frame.
    void QueueFx(const VLSoundSettings& settings, const VLPlayingParameters& parameters);
    // Where sounds are heard from: a new point asks for the pending sounds to be judged again, a
    // new zoom also sets the distances and asks for the music's volume.
    void SetListenPoint(const KXGeoPoint2D& point, float zoom) override;

    // Playing one sound (VLSound_Playing.cpp) ------------------------------------------------------
    // The request's sample: a level source's, an effect's by its material, a combat effect's, an
    // exclamation's by its variant. With `play`, only when the sample is in memory.
    VLSoundCacheEntry* GetCacheEntryForSettings(const VLSoundSettings& settings, bool play);
    // Its length in milliseconds; 0 without a sample.
    uint32_t GetSampleLengthMs(const VLSoundSettings& settings);
    // Plays the request on a free channel at the parameters' volume: the channel, or -1. A sound
    // always starts at the beginning of its sample (the offset is not used).
    int32_t PlaySound(const VLSoundSettings& settings, VLPlayingParameters& parameters, uint32_t startOffset);
    void UpdateSound(int32_t channel, VLPlayingParameters& parameters);
    // Halts the channel and frees its record; -1 and -2 do nothing.
    void StopSound(int32_t channel);
    void UpdateChannelInfo(int32_t channel, VLSSType type, VLSoundCacheEntry* entry, VLSoundSource* source,
                           VLElementActor* actor, uint32_t id);

    // Music (VLSound_Music.cpp) ------------------------------------------------------------------
    // A wish for a music mode: the mode's counter rises by 128 (at most 256); alert asks for a
    // change from quiet, fight from quiet or alert. Quiet asks nothing (alert on a quiet-as-alert
    // level). Safe from the mixer's thread.
    void SetMusicMode(VLmusicMode mode) override;
    // An immediate change: quiet sets fight 0 and quiet 128 (alert 128 on a quiet-as-alert level),
    // alert and fight set their own counter to 128 and the others to 0; any mode asks for a
    // change of music.
    void ForceMusicMode(VLmusicMode mode) override;
    // Loads the loop of the current mode and index (the argument is not used).
    void LoadMusicLoop(uint32_t unused = 0);
    // "<musics>/<name>.wav" into the stream (freeing the one there); a stream that cannot be
    // loaded is fatal. Always false.
    bool OpenStream(const std::string& name, Mix_Music*& stream);
    // Plays the stream for ever or once, with the hook when one is given.
    void PlayStream(Mix_Music* stream, VLMixer::MusicFinished hook, bool loop);
    // Halts whatever music plays, then frees the stream given and clears it.
    void StopStream(Mix_Music*& stream);

    // The player's options (VLSound_Settings.cpp) ------------------------------------------------
    // Applies the active profile's options with the stored device number; a failure is reported.
    // When the device was reopened while the menu music played, the menu music starts again.
    void ApplySoundSettings() override;
    // The working form: the device is closed and opened again when forced or when the 3-D sound
    // or the device option changed, then the volumes are applied. `result` is 0 when the device
    // was reopened while the menu music played, else 0xFFFFFFFF. False with the cause when the
    // device cannot be opened.
    bool ApplySoundSettings(uint16_t device, bool force, uint32_t& result, std::string& cause);
    // The category volumes from the active profile's levels; `lowered` (a dialogue) takes music,
    // effects and speech down to 30 %. Pending sounds and the music take them in the next frame
    // (the music once no dialogue or menu music plays: those keep their own volume).
    void ApplyVolumes(bool lowered);

    // Level sources (VLSound_Sources.cpp) ----------------------------------------------------------
    // Reads the level's "LOUD" chunk for the mission's ambiance; with the sound on, registers the
    // kept sources' samples, marks the loops' samples looping and resets the cache's statistics.
    void InitializeSoundSourcesFromProtoStream(KXFile& file, uint32_t ambiance) override;
    // While active: takes a source built by the caller, inactive.
    void CreateSoundSource(VLSoundSource* source) override;
    // While active: deactivates the source (its pending sound stopped and forgotten) and deletes it.
    void DeleteSoundSource(VLSoundSource* source) override;
    // An inactive source becomes active and starts.
    void ActivateSoundSource(VLSoundSource* source) override;
    // The source becomes inactive; the channel of its first pending sound stops and that sound goes.
    void DeactivateSoundSource(VLSoundSource* source) override;
    // The listening point, then every active source that is not pending starts.
    void ResumeAllSoundSources(const KXGeoPoint2D& point, float zoom) override;
    bool HasLevelSoundSources() const override { return mbSoundOn && mpSourceManager->GetSlotCount() != 0; }
    VLSoundSource* GetSoundSource(uint16_t id) override { return mpSourceManager->GetSoundSource(id); }
    int32_t GetIDForSoundSource(const VLSoundSource* source) const override {
        return mpSourceManager->GetIDForSoundSource(source);
    }
    // The largest covering volume of the level's sources at a 3-D position (0: none covers it).
    uint16_t GetLargestNoiseCoveringVolume(const KXGeoPoint3D& point) const override;
    // Appends a pending sound of the source.
    void StartSoundSource(VLSoundSource* source);
    bool IsSoundSourcePending(const VLSoundSource* source) const;
    // Stops and forgets every pending level source; the sources stay active.
    void SuspendAllSoundSources() override;

    // The save (VLSound_Save.cpp): one byte, the sound switch, and with it on the tag of "VLSound",
    // three flags, the geometry, the music's mode, counters and loop, and the level sources.
    // Reading deactivates the engine first and activates it again at the end, then plays the read
    // loop. A failed transfer is reported ("Serialize failed reason is %s") and answers false.
    bool Serialize(KXFile& file) override;

    // Jingles, dialogues and menu sounds (VLSound_Jingles.cpp) --------------------------------------
    // Jingle n plays "Data/Sounds/jingle_0<n + 1>.wav" once on the one jingle slot; victory and
    // defeat (1 and 2) stop the music first. A missing file is fatal. Nothing with the sound off.
    // A jingle that replaces one still playing leaves that one to play out; its sample is freed
    // once its channel has ended.
    void PlayJingle(VLjingle jingle) override;
    // A dialogue lowers the music, effects and speech to 30 % while it lasts.
    void EnterDialogue() override;
    void LeaveDialogue() override;
    // Plays the dialogue file once (the path as given), the music stopped, at the dialogue
    // volume; a missing file is fatal. The next frame after its end closes the stream; the game's
    // music comes back with the next change of music. True (at once with the sound off).
    bool PlayDialog(const std::string& path) override;
    // The flag the dialogue's end sets, as the mixer last told it (SettleMixer); runs nothing.
    bool IsDialogFinished() const override;
    bool CloseDialog() override;
    // Twice the mixer's music volume (0 to 256); 0 with the sound off.
    float GetDialogVolume() override;
    // A menu widget's sound (key: bank record id << 16 plus 0 or 1) at the effects volume x 255,
    // never paused by the menu mode. False without sample or free channel; true with the sound off.
    bool PlayMenuSound(uint32_t key) override;
    // The device offers neither positional sound nor EAX effects.
    bool Has3DSupport() const override { return false; }
    bool HasEAXSupport() const override { return false; }
    bool IsSoundOn() const override { return mbSoundOn; }

    // Effects, combat sounds and exclamations (VLSound_Effects.cpp); nothing while inactive.
    // An effect of up to 799 ms is judged now and played in the next frame; a longer one follows
    // the listener as a pending sound; one without sample plays nothing.
    void PlayFx(uint32_t fx, const KXGeoPoint2D& point, VLmaterial material) override;
    // The sample of the pair of weapon materials (either order), or of the weapon on the armour,
    // one of two variants drawn at random, played at once when audible.
    void PlayStrikeFx(VLStrikeKind kind, VLWeaponMaterial first, VLWeaponMaterial second,
                      const KXGeoPoint2D& point) override;
    void PlayImpactFx(VLImpactKind kind, VLWeaponMaterial weapon, VLArmorMaterial armour,
                      const KXGeoPoint2D& point) override;
    // A pending exclamation, group 0 at the listening point; inactive, the speaker is told at once
    // that it finished.
    void PlayExclamation(VLexclamationGroup group, uint32_t set, uint16_t expression, int32_t variant,
                         const KXGeoPoint2D& point, VLElementActor* actor) override;
    // Stops the first channel of the speaker's exclamations and forgets its first pending one
    // (the speaker is not told).
    void StopExclamation(VLElementActor* actor) override;
    // The pair of weapon materials' index in the strike list, and the impact's index.
    static const uint32_t gStrikeMaterialTable[16];
    static const uint32_t gImpactMaterialTable[12];
    static const char* const gJingleTable[8];

    // The mixer callbacks (VLSound_Callbacks.cpp), on the mixer's thread or when it settles.
    void ChannelCallback(int channel);
    void MusicCallback();
    void DialogueCallback();

    VLSoundGeometry mGeometry;
    std::unique_ptr<VLSoundSourceManager> mpSourceManager;
    // Kept while the sound switch is off, handed back when the options are applied again.
    uint16_t muwDeviceNumber = 0xFFFF;
    // The audio device is open.
    bool mbSoundOn = false;
    // Hourglass and the play requests act.
    bool mbActive = false;
    VLsoundMode meCurrentMode = SOUND_MODE_PAUSE;
    bool mb3DSound = false;
    std::atomic<bool> mbQuietAsAlert{false};
    // The inverse of the player's device option.
    bool mbDeviceOption = false;
    uint32_t mulChannelCount = 0;
    KXArray<VLsoundChannelInfo> marrayChannels;
    // In the order they were asked for.
    std::vector<VLPendingSoundInfo> mvecPendingSounds;
    Mix_Music* mpMusicLoopStream = nullptr;
    Mix_Music* mpMenuStream = nullptr;
    Mix_Music* mpDialogueStream = nullptr;
    Mix_Chunk* mpJingleSample = nullptr;
    std::atomic<int32_t> mlJingleChannel{-1};
    std::atomic<bool> mbDialogueFinished{true};
    bool mbDialogueLowering = false;
    // Requests read by the next Hourglass.
    std::atomic<bool> mbMusicChangeRequest{false};
    bool mbMusicStartRequest = false;
    bool mbMusicVolumeRequest = false;
    bool mbReevaluateRequest = false;
    std::atomic<bool> mbFreeJingleRequest{false};
    std::atomic<bool> mbCloseDialogueRequest{false};
    std::atomic<VLmusicMode> meMusicMode{MUSIC_QUIET};
    uint16_t muwLoopIndex = 0;
    std::atomic<uint32_t> mulQuietCounter{0};
    std::atomic<uint32_t> mulAlertCounter{0};
    std::atomic<uint32_t> mulFightCounter{0};
    // The short effects queued for the next Hourglass.
    std::vector<VLsoundInfo> mvecFxToPlay;

private:
    // The fatal-exit hook, held while the device is open: the instance's callbacks are taken from
    // the mixer, every channel and the music halted and the device closed, so that the mixer's
    // thread stops before the exit tears down what it calls into. Nothing is freed.
    static void CloseForFatalExit();
    // The trampolines handed to the mixer.
    static void ChannelFinished(int channel);
    static void MusicFinished();
    static void DialogueFinished();
    // The options of the active profile; the defaults without one.
    static const VLSoundConfig& ActiveSoundConfig();

    // Hourglass's steps. ChooseMusic picks the mode by the counters and a loop of its list, loads
    // it and asks for it to start.
    void StartRandomSources();
    void ChooseMusic();
    void ExpirePendingSounds();
    void ReevaluatePendingSounds();
    void StartPendingSounds();
    // A pending sound whose length has run out: its source or speaker is told. True when its
    // source was deleted.
    bool EndPendingSound(const VLPendingSoundInfo& pending);
    // Plays a sample found for the request.
    int32_t PlayEntry(const VLSoundSettings& settings, VLSoundCacheEntry* entry, VLPlayingParameters& parameters);
    // Raises a music counter by a step, up to its most.
    static void RaiseCounter(std::atomic<uint32_t>& counter);

    // Frees the jingle samples whose channels have ended.
    void FreeEndedJingles();
    // A jingle replaced while it played, and its channel (-1: ended).
    struct RetiredJingle {
        int32_t mlChannel;
        Mix_Chunk* mpSample;
    };
    std::vector<RetiredJingle> mvecRetiredJingles;
    // The pending sounds that ended in this frame.
    std::vector<VLPendingSoundInfo> mvecEndedSounds;
    // The design tables made for the exclamations when there were none.
    std::unique_ptr<VLProfileManager> mpOwnProfiles;
};
