// The animal: construction, per-species tables, the per-frame update, drawing's sound change,
// the save part and the actor slots it overrides.
#include "orrinvale/elements/VLElementActorAnimal.h"

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

const char* const kAnimalKey = "VLElementActorAnimal";


// Per size (0 to 2): the collision radii, and the repulsive point's inner distance and band.
constexpr float kRadius[] = {2.0f, 6.0f, 15.0f};
constexpr float kForceInner[] = {2.0f, 6.0f, 15.0f};
constexpr float kForceBand[] = {4.0f, 10.0f, 20.0f};

// The box of that edge around the animal, unset for edge 0.
KXGeoBoundingBox2D BoxAround(uint16_t edge) {
    if (edge == 0) {
        return KXGeoBoundingBox2D();
    }
    // Integer halving drops an odd unit: edge 50 gives h 25, and so does 51. The box is centred on
    // (0, 0), not on the animal's map point.
    const float h = static_cast<float>(edge / 2);
    return KXGeoBoundingBox2D(-h, -h * MapYScale, h, h * MapYScale);
}

}  // namespace

// The column is the species number in all these tables. Species 3, for example, has size 0, walk
// distance 5, wait time 10 and turn angle 8. Size 3, held by species 8, lies outside kRadius,
// kForceInner and kForceBand, so it must be ruled out before they are indexed.
const uint16_t VLElementActorAnimal::marrSize[kSpeciesCount] = {2, 1, 2, 0, 1, 0, 2, 0, 3};
const uint16_t VLElementActorAnimal::marrWalkDistance[kSpeciesCount] = {20, 80, 60, 5, 20, 10, 60, 10, 80};
const uint16_t VLElementActorAnimal::marrWaitTime[kSpeciesCount] = {50, 20, 50, 10, 20, 10, 80, 10, 50};
const uint16_t VLElementActorAnimal::marrMaxTurnAngle[kSpeciesCount] = {2, 4, 1, 8, 3, 7, 1, 6, 2};
const uint16_t VLElementActorAnimal::marrRunProbability[kSpeciesCount] = {5, 40, 5, 0, 30, 20, 10, 50, 30};
const uint16_t VLElementActorAnimal::marrTerritoryEdgeLength[kSpeciesCount] = {65535, 65535, 200, 80,   50,
                                                                                65535, 50,    65535, 65535};
const uint16_t VLElementActorAnimal::marrStartleBoxEdgeLength[kSpeciesCount] = {0, 20, 0, 30, 0, 50, 0, 0, 0};
const uint16_t VLElementActorAnimal::marrRestlessBoxEdgeLength[kSpeciesCount] = {0, 200, 0, 200, 50, 50, 0, 0, 0};
const uint16_t VLElementActorAnimal::marrRestlessNoise[kSpeciesCount] = {0, 4, 0, 6, 0, 5, 0, 0, 0};

VLElementActorAnimal::VLElementActorAnimal() : VLElementActor(0, false) {
    muwMasterCode = kMasterCode;
    mbActive = true;
    mbLocked = false;
    muwStimulusTimer = 0;
    mbPCNear = false;
}

VLElementActorAnimal::VLElementActorAnimal(VLspecies species) : VLElementActor(0, false), meSpecies(species) {
    muwMasterCode = kMasterCode;
    mbActive = true;
    mbLocked = false;
    mauwOutlineColors[2] = KXPixel565::Pack(140, 140, 140);
}

VLElementActorAnimal::~VLElementActorAnimal() { muwRegisterNumberCounter = 0; }

// Neither constructor calls this. It needs the species for its tables and a sprite to write the
// radii to, so both must be there first.
void VLElementActorAnimal::InitAnimal() {
    muwRegisterNumber = muwRegisterNumberCounter++;
    // Starting from the register number gives animals initialised in a row different countdowns.
    muwIdleCountdown = muwRegisterNumber;
    muwSpare = 0;
    mulState = 0;
    mulReferenceState = 0;
    const uint32_t s = Species();
    mboxStartle = BoxAround(marrStartleBoxEdgeLength[s]);
    mboxRestless = BoxAround(marrRestlessBoxEdgeLength[s]);
    const uint16_t size = GetAnimalSize();
    if (size < 3) {
        mpSprite->mfRadius = kRadius[size];
        mpSprite->mfInitialRadius = kRadius[size];
    }
}

uint16_t VLElementActorAnimal::GetAnimalSize() const { return marrSize[Species()]; }

// These are exactly the species with a nonzero startle edge, so a change to that table or to this
// test calls for a look at the other.
bool VLElementActorAnimal::IsSkittish() const { return meSpecies == 1 || meSpecies == 3 || meSpecies == 5; }

VLChange* VLElementActorAnimal::Refresh(uint32_t, float, const KXGeoBoundingBox2D&, uint32_t) {
    VLSpriteInterface& sprite = *mpSprite;
    if (!mbActive) {
        mbPendingMapPosition = false;
        mbPending3DPosition = false;
        sprite.UpdateBoundingBox();
        return nullptr;
    }
    const uint16_t sound = sprite.GetCurrentSoundID();
    // The result points at the animal's own mChange, so it must be used before the next Refresh
    // can overwrite it.
    if (sound != 0 && mChange.SetAsSound(sound, sprite.mpointMap, sprite.mulMaterial, nullptr)) {
        return &mChange;
    }
    return nullptr;
}

bool VLElementActorAnimal::Hourglass() {
    const bool keep = VLElementActor::Hourglass();
    if (keep && mbActive && mpUniversalFrameCounter != nullptr) {
        const auto frame = static_cast<uint8_t>(*mpUniversalFrameCounter & 0xFF);
        // Spreads the thinking over 16 frames: number 0 has its turn at frames 7, 23 and 39,
        // number 1 at 10 and 26, number 2 at 13. As 3 and 16 share no factor, 16 numbers in a row
        // get 16 different frames. Cutting to 8 bits keeps the rhythm when the difference is
        // negative or the frame byte wraps, because 256 is a multiple of 16.
        const auto turn = static_cast<uint8_t>(frame - 3 * (muwRegisterNumber & 0xFF));
        if ((turn & 15) == 7) {
            The16thFrame(frame);
        }
    }
    return keep;
}

void VLElementActorAnimal::SendCondolationCard(VLSequenceElement* element) {
    // Compared before the base call, which may change mpCurrentElement. The element is still read
    // after that call, so it has to outlive it.
    const bool own = element == mpCurrentElement;
    VLElementActor::SendCondolationCard(element);
    const uint32_t command = element->meCommand;
    if (own && (command == 19 || command == 20 || command == 22)) {
        // Stimulus 0 reports a movement that finished, 1 one that ended in another state.
        Think(VLanimalStimulusType(element->meState == VLSequenceElement::StateFinished ? 0 : 1));
    }
}

void VLElementActorAnimal::ExecuteImmediately(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 127:
        mbLocked = true;
        break;
    case 128:
        mbLocked = false;
        ThisIsYourNewHome();
        break;
    default:
        VLElementActor::ExecuteImmediately(element);
        return;
    }
    element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
}

void VLElementActorAnimal::GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&,
                                               VLElementActor*) {
    const uint16_t size = GetAnimalSize();
    if (size >= 3) {
        return;
    }
    mRepulsivePoint.SetForce(kForceInner[size], kForceBand[size]);
    // The cast assigns only the coordinates and leaves the force set above as it is.
    static_cast<KXGeoPoint2D&>(mRepulsivePoint) = mpSprite->mpointMap;
    // The address of a member is handed out: the entry holds only while the animal lives, and each
    // call moves the same point.
    points.InsertLast(&mRepulsivePoint);
}

bool VLElementActorAnimal::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // The order of the fields is the save format, and the chain stops at the first failure. As the
    // register number is stored, a loaded animal keeps its place in Hourglass's round of 16
    // frames.
    if (!fields.Tag(kAnimalKey) || !fields.Point(mptStimulusPoint) || !fields.Value(muwStimulusTimer) ||
        !fields.Value(mulReferenceState) || !fields.Value(muwFleeDistance) || !fields.Value(muwSpare) ||
        !fields.Bool(mbFled) || !fields.Value(meSpecies) || !fields.Value(mulState) ||
        !fields.Value(muwRegisterNumber) || !fields.Value(muwIdleCountdown) || !fields.Value(muwWalkFailures)) {
        return false;
    }
    for (KXGeoBoundingBox2D* box : {&mboxTerritory, &mboxStartle, &mboxRestless}) {
        if (!box->Serialize(file)) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", "Serialization failed");
            return false;
        }
    }
    if (!fields.Bool(mbPCNear) || !fields.Bool(mbLocked)) {
        return false;
    }
    return VLElementActor::Serialize(file);
}
