// An animal: an actor (element code 0, master code 0x0210) living in a square territory. It idles,
// wanders in short random walks, jumps away from actors that come too close, grows restless (and
// noisy) when a playable character approaches, and flees. It takes no orders from the player: a
// small state machine fed by stimuli (Think) launches ordinary movement elements, which the actor
// core translates and executes. Each animal thinks once every 16 frames, spread over the frames
// by its register number.
//
// States: 0 idle, 1 restless, 2 walking, 3 startled, 4 and 5 fleeing. Stimuli: 0 movement
// finished, 1 movement ended otherwise, 3 idle time over, 4 startled by an actor, 5 a playable
// character close, 6 timer over (2 does nothing).
//
// Nothing in a mission creates animals (the mission reader skips them, the save-game factory has
// no row for 0x0210); tests build them in code.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLAnimalInterface.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLSeekPoint;

enum VLanimalStimulusType : uint32_t {};

class VLElementActorAnimal : public VLElementActor, public VLAnimalInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementactoranimal";

    static constexpr uint16_t kMasterCode = 0x0210;
    static constexpr uint32_t kSpeciesCount = 9;

    // Species 0; the stimulus timer and the near flag cleared.
    VLElementActorAnimal();
    // The species; the third outline colour becomes grey (140, 140, 140).
    explicit VLElementActorAnimal(VLspecies species);
    // The register numbering starts again at 0.
    ~VLElementActorAnimal() override;

    // Prepares a new animal: its register number (the next of the counter), the idle countdown
    // (the register number), the startle and restlessness boxes, the collision radii by size.
    void InitAnimal();

    // Slots of the element and the actor ------------------------------------------------------------
    uint16_t GetAnimalSize() const override;
    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    // Inactive: the pending positions forgotten, the box updated, no change. Active: a sound of
    // the current frame as a sound change at the animal.
    VLChange* Refresh(uint32_t targetSurface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // The actor's update; then, when active, the 16th-frame thinking on its frame.
    bool Hourglass() override;
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}
    // The tag "VLElementActorAnimal", the animal's fields, then the actor's part.
    bool Serialize(KXFile& file) override;
    // A movement of its own that ends: stimulus 0 when finished, else 1.
    void SendCondolationCard(VLSequenceElement* element) override;
    // 127 locks the animal, 128 unlocks it in a new home; both finish at once.
    void ExecuteImmediately(VLSequenceElement* element) override;
    // Its own repulsive point with the force of its size (none for size 3).
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>& lines,
                             VLElementActor* asker) override;
    bool IsAnimal(VLspecies species) const { return species == meSpecies; }
    bool IsTiedUp() const { return false; }

    // VLAnimalInterface
    VLElement* GetElement() override { return this; }
    VLspecies GetSpecies() const override { return meSpecies; }

    // Behaviour (VLElementActorAnimal_Behaviour.cpp) --------------------------------------------------
    // The state machine; ignored while locked.
    void Think(VLanimalStimulusType stimulus);
    // The 16th-frame update: who is near, the timer, the idle countdown.
    void The16thFrame(uint8_t frame);
    // Launches a walk (flag 0x1 a run when the sprite has one, 0x8 forces the walk, 0x10 only along a
    // free straight line) to a point strictly inside the map; false when refused.
    bool GoTo(const KXGeoPoint2D& point, uint16_t flags);
    void WalkSomewhere();
    void Startle();
    void GetRestless();
    void Flee(bool toSafety);
    // The AI's seek point nearest to the animal moved by up to `jitter` in x and y.
    VLSeekPoint* GetNearestSeekPoint(uint16_t jitter);
    // The territory becomes the species' square around the animal.
    void ThisIsYourNewHome();
    // The mission script's UnlockAI: unlocked, a new home, stimulus 3.
    void UnlockAI();

    // Per-species tables, indexed by species.
    static const uint16_t marrSize[kSpeciesCount];
    static const uint16_t marrWalkDistance[kSpeciesCount];
    static const uint16_t marrWaitTime[kSpeciesCount];
    static const uint16_t marrMaxTurnAngle[kSpeciesCount];
    static const uint16_t marrRunProbability[kSpeciesCount];
    static const uint16_t marrTerritoryEdgeLength[kSpeciesCount];
    static const uint16_t marrStartleBoxEdgeLength[kSpeciesCount];
    static const uint16_t marrRestlessBoxEdgeLength[kSpeciesCount];
    // The noise of a restless animal (0: none).
    static const uint16_t marrRestlessNoise[kSpeciesCount];

    inline static uint16_t muwRegisterNumberCounter = 0;
    // The world's frame counter; the engine points it at its own.
    inline static const uint32_t* mpUniversalFrameCounter = nullptr;

    // Fields, in their order ---------------------------------------------------------------------------
    uint16_t muwStimulusTimer = 0;
    uint32_t mulReferenceState = 0;
    uint16_t muwFleeDistance = 0;
    uint16_t muwSpare = 0;
    bool mbFled = false;
    bool mbLocked = false;
    KXGeoPoint2D mptStimulusPoint;
    VLspecies meSpecies = VLspecies(0);
    uint32_t mulState = 0;
    uint16_t muwRegisterNumber = 0;
    uint16_t muwIdleCountdown = 0;
    uint16_t muwWalkFailures = 0;
    KXGeoBoundingBox2D mboxTerritory;
    KXGeoBoundingBox2D mboxStartle;
    KXGeoBoundingBox2D mboxRestless;
    bool mbPCNear = false;
    VLRepulsivePoint mRepulsivePoint;

private:
    uint32_t Species() const { return meSpecies < kSpeciesCount ? static_cast<uint32_t>(meSpecies) : 0u; }
    // Species 1, 3 and 5 react to being startled and grow restless.
    bool IsSkittish() const;
    // A sequence element launched through the manager (level 0).
    void Launch(VLSequence* sequence);
};
