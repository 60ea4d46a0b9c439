// The AI's level-wide side (VLArtificialIntelligence's statics and the calls that reach every
// NPC) as the world uses it.
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLStimulus.h"

class KXFile;
class VLAmbushPoint;
class VLElement;
class VLElementActor;
class VLElementActorHuman;
class VLSectorArchery;
class VLSeekPoint;
struct VLSeekPointDirection;
template <typename T> class KXArray;

// What an NPC watches an element as: each kind has its own list; 7 is none.
enum VLdetectableType : uint32_t {
    DETECTABLE_HUMAN = 0,    // an enemy
    DETECTABLE_BODY = 1,     // an unconscious or dead human
    DETECTABLE_OBJECT = 2,   // an object worth noticing
    DETECTABLE_SOLDIER = 3,  // a soldier this NPC may alert
    DETECTABLE_WENDLE = 4,   // the missing soldier a soldier checks on
    DETECTABLE_BEGGAR = 5,   // a beggar a searching soldier wants to identify
    DETECTABLE_NONE = 7,
};

class VLAIInterface {
public:
    virtual ~VLAIInterface() = default;

    // The AI's level statics at the start of play.
    virtual void InitAI() = 0;
    // The green, yellow and red alert counters back to 0.
    virtual void ResetAlertCounters() = 0;
    // VLElementActorNPC::SetUniversalFrameCounter: every NPC reads the engine's frame counter.
    virtual void SetUniversalFrameCounter(uint32_t& counter) = 0;
    // Every brain's part of a save game.
    virtual bool SerializeAllAI(KXFile& file) = 0;

    // VLElementActorNPC::Noise: a noise of the kind at a place and height, heard by every NPC
    // able to hear it (the emitter may be null).
    virtual void Noise(VLnoiseType type, VLposition& position, float height, VLElementActor* emitter) = 0;
    // Every NPC gets the element as a detectable of the type (a body also marks the human's
    // mbBodyDetectable).
    virtual void AddDetectableForAllNPC(VLElement* element, VLdetectableType type) = 0;
    // Takes the element from what every NPC can detect as that kind.
    virtual void DeleteDetectableForAllNPC(VLElement* element, VLdetectableType type) = 0;
    virtual void AddBeggarForAllIntelligentSeekingSoldiers(VLElementActorHuman* beggar) = 0;
    // The level holds soldiers of the royal camp, of the other camp.
    virtual bool AreThereRoyalistSoldiers() const = 0;
    virtual bool AreThereMorvanistSoldiers() const = 0;
    // The soldiers' sight debug mode (playable characters drawn at alpha 50).
    virtual bool IsGoldenEyeMode() const = 0;

    // The level-wide tables of the mission's tactical map (VLArtificialIntelligence's statics),
    // filled by the level map's readers of the mission file. The tables own their entries.
    // Empties the ambush points, deleting them; appends one (the table takes it).
    virtual void EmptyAmbushPoints() = 0;
    virtual void AddAmbushPoint(VLAmbushPoint* point) = 0;
    // Empties the seek points, deleting them.
    virtual void EmptySeekPoints() = 0;
    // Offers a search record to the seek points of the table, from the last to the first, through
    // VLSeekPoint::AddIfNear; when none takes it, appends a new seek point made from it, whose
    // index is its place in the table (VLSeekPoint::AddToTable). The record stays the caller's.
    virtual void AddSeekPointDirection(VLSeekPointDirection* record) = 0;
    // Empties the archery zones, deleting them; appends one (the table takes it).
    virtual void EmptyArcherySectors() = 0;
    virtual void AddArcherySector(VLSectorArchery* sector) = 0;
    // The seek points, in table order (VLArtificialIntelligence::marraySeekPoints).
    virtual const KXArray<VLSeekPoint*>& GetSeekPoints() const = 0;

    // The AI in use (null before it is installed).
    inline static VLAIInterface* mpInstance = nullptr;
    // The console's "AI": the view-cone NPC's log is drawn.
    inline static bool mbAttributeDisplay = false;
    static void ResetInstance() { mpInstance = nullptr; }
};
