// The sound engine as the world uses it: effects at map points, the level's sound sources, the
// jingles, the listening point and its part of a save game; and the menus' sounds.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/campaign/VLMaterials.h"
#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLElementActor;
class VLSoundSource;
class VLMissionProfile;

// A jingle of the music (0: a reinforcement is called).
enum VLjingle : uint32_t {};
// The sound engine's mode (VLSoundTypes.h).
enum VLsoundMode : uint32_t;
// The group of a spoken exclamation (a character's, a soldier's, a civilian's).
enum VLexclamationGroup : uint32_t {};
// What a weapon hits (armour, flesh, ...), and how two weapons meet.
enum VLImpactKind : uint32_t {};
enum VLStrikeKind : uint32_t {};
// The music's mode, which the level's alert sets.
enum VLmusicMode : uint32_t {
    MUSIC_QUIET = 0,
    MUSIC_ALERT = 1,
    MUSIC_FIGHT = 2,
};

// Frames during which no other exclamation of a playable character starts: set to 25 by each
// exclamation, counted down by the world tick.
inline uint16_t guwChorusTimer = 0;

class VLSoundInterface {
public:
    virtual ~VLSoundInterface() = default;

    // The level's sound sources ("LOUD") for the ambiance.
    virtual void InitializeSoundSourcesFromProtoStream(KXFile& file, uint32_t ambiance) = 0;
    // An effect at a map point on a ground material (9: none in particular).
    virtual void PlayFx(uint32_t fx, const KXGeoPoint2D& point, VLmaterial material) = 0;
    virtual void CreateSoundSource(VLSoundSource* source) = 0;
    virtual void ActivateSoundSource(VLSoundSource* source) = 0;
    virtual void DeactivateSoundSource(VLSoundSource* source) = 0;
    virtual void DeleteSoundSource(VLSoundSource* source) = 0;
    virtual void PlayJingle(VLjingle jingle) = 0;
    // An exclamation of a speaker's set (its exclamation identifier) at a map point; the sound
    // engine calls the actor's SoundIsFinished(expression) when it ends. Stopping silences the
    // actor's exclamation.
    virtual void PlayExclamation(VLexclamationGroup group, uint32_t set, uint16_t expression, int32_t parameter,
                                 const KXGeoPoint2D& point, VLElementActor* actor) = 0;
    virtual void StopExclamation(VLElementActor* actor) = 0;
    // A weapon hitting armour, and two weapons meeting, at a map point.
    virtual void PlayImpactFx(VLImpactKind kind, VLWeaponMaterial weapon, VLArmorMaterial armour,
                              const KXGeoPoint2D& point) = 0;
    virtual void PlayStrikeFx(VLStrikeKind kind, VLWeaponMaterial first, VLWeaponMaterial second,
                              const KXGeoPoint2D& point) = 0;
    // Where sounds are heard from, and at which zoom.
    virtual void SetListenPoint(const KXGeoPoint2D& point, float zoom) = 0;
    // The source manager's table of the level's sound sources, by id: whether it holds any (none
    // while the sound is off), the source of an id (null for an emptied entry; an id at or beyond
    // the table's size is the fatal "Invalid sound source ID !"), the id of a source (-1 for one it
    // does not hold).
    virtual bool HasLevelSoundSources() const = 0;
    virtual VLSoundSource* GetSoundSource(uint16_t id) = 0;
    virtual int32_t GetIDForSoundSource(const VLSoundSource* source) const = 0;
    virtual bool Serialize(KXFile& file) = 0;
    // The largest volume by which the level's sound sources cover noises at the point (a waterfall,
    // a crowd): what an NPC standing there cannot hear through. 0 without covering sources.
    virtual uint16_t GetLargestNoiseCoveringVolume(const KXGeoPoint3D& point) const = 0;
    // The music's mode: SetMusicMode raises it, ForceMusicMode sets it.
    virtual void SetMusicMode(VLmusicMode mode) = 0;
    virtual void ForceMusicMode(VLmusicMode mode) = 0;
    // The audio device is open (the sound switch is on and the device worked).
    virtual bool IsSoundOn() const = 0;
    // Every level source's sound stops, the sources keeping their active flags; resuming sets
    // the listening point and zoom and starts every active source again.
    virtual void SuspendAllSoundSources() = 0;
    virtual void ResumeAllSoundSources(const KXGeoPoint2D& point, float zoom) = 0;
    // Applies the active profile's sound options.
    virtual void ApplySoundSettings() = 0;
    // The dialogue window: the game's sounds lowered while it is open, a dialogue file played
    // once (true), whether it has ended (true with the sound off; a question, as the mixer last
    // told it), closing it, and its loudness for the speaker's portrait (0 to 256; 0 with the
    // sound off).
    virtual void EnterDialogue() = 0;
    virtual void LeaveDialogue() = 0;
    virtual bool PlayDialog(const std::string& path) = 0;
    virtual bool IsDialogFinished() const = 0;
    virtual bool CloseDialog() = 0;
    virtual float GetDialogVolume() = 0;

    // The menus' sounds: the sample of the menu bank under the key, (widget family << 16) + kind
    // (0 the select sound, 1 the focus sound), on a free channel at the menu volume. False when
    // the bank has no such sample or no channel is free.
    virtual bool PlayMenuSound(uint32_t key) = 0;
    // What the sound device offers: positional 3-D sound and EAX effects.
    virtual bool Has3DSupport() const = 0;
    virtual bool HasEAXSupport() const = 0;

    // The game object's calls around its mission: the mission's sound started (the profile's
    // music, quiet music played as alert) and ended (`full` also drops the level's sources and
    // samples), the mode (0 pause, 1 resume, 2 menu music, 3 back to the game), the frame.
    virtual void Activate(const VLMissionProfile* profile, bool bQuietAsAlert) = 0;
    virtual void Deactivate(bool full) = 0;
    virtual void SetMode(VLsoundMode mode) = 0;
    virtual void Hourglass() = 0;
    // What the mixer has ended since it was last asked, with the ends' callbacks (a dialogue
    // finished): the frame above does it first; a window that holds the mission's frames back
    // (the dialogue's) does it in each of its own.
    virtual void SettleMixer() = 0;

    // The sound engine in use (null before one is installed).
    inline static VLSoundInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
