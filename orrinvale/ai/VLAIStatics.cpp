// The brains' level-wide data: installing it, the level's set-up and the tables of the mission's
// tactical map.
#include "orrinvale/ai/VLAIStatics.h"

#include <cstdlib>

#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLNoiseReach.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"

namespace {

// The view colours of every NPC: green, yellow and red, red in the low byte.
constexpr uint32_t kGreenView = 0x64FF96;
constexpr uint32_t kYellowView = 0xC8FF;
constexpr uint32_t kRedView = 0x50FF;
// How far above its spot an ambush point's eye is.
constexpr float kAmbushEyeHeight = 32.0f;
// How near a house door's outer side a seek point is taken inside.
constexpr float kSeekPointDoorReach = 5.0f;

VLArtificialIntelligence* BrainOf(VLElement* element) { return dynamic_cast<VLArtificialIntelligence*>(element); }

// Each NPC among the house's occupants gets its number among them, in occupant order.
void NumberTenants(VLSectorBuilding& house) {
    uint16_t index = 0;
    for (int32_t i = 0; i < house.mlistOccupants.GetSize(); ++i) {
        VLElement* occupant = house.mlistOccupants[i];
        if (occupant == nullptr || !occupant->IsNPC()) continue;
        if (VLArtificialIntelligence* brain = BrainOf(occupant)) brain->muwIndexInHouse = index;
        ++index;
    }
}

// A seek point at a house door's outer side goes inside, to the first such door's inner side.
void BeamSeekPointIntoHouse(VLSeekPoint& point, const KXArray<VLGate*>& gates) {
    for (int32_t i = 0; i < gates.GetSize(); ++i) {
        const auto* door = dynamic_cast<const VLDoor*>(gates[i]);
        if (door == nullptr || door->mulKind != VLgateKindDoor || door->mulDoorKind != VLdoorKindBuilding) continue;
        if (std::abs(point.mPosition.mfX - door->mpointA.x) > kSeekPointDoorReach ||
            std::abs(point.mPosition.mfY - door->mpointA.y) > kSeekPointDoorReach) {
            continue;
        }
        point.mPosition = VLposition{door->mpointB.x, door->mpointB.y, door->mpSectorB, door->musLayerB};
        return;
    }
}

}  // namespace

VLAIStatics::VLAIStatics() {
    mpInstalled = this;
    VLAIInterface::mpInstance = this;
}

VLAIStatics::~VLAIStatics() {
    if (mpInstalled == this) mpInstalled = nullptr;
    if (VLAIInterface::mpInstance == this) VLAIInterface::ResetInstance();
}

void VLAIStatics::InitAI() {
    VLElementActorNPC::InitColors(kGreenView, kYellowView, kRedView);
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    mbGoldenEyeMode = options != nullptr && options->IsGoldenEyeOn();
    mbThereAreMorvanistSoldiers = false;
    mbThereAreRoyalistSoldiers = false;
    mubThinkMethodRecursionDepth = 0;
    mlistHouses.Destroy();

    if (VLHikingGuide::mpInstance != nullptr) VLHikingGuide::mpInstance->BeamDoorWaypointsIntoHouses();
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr) {
        // By index: an NPC's start may add to the world.
        for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
            if (auto* brain = dynamic_cast<VLArtificialIntelligence*>(engine->marrayNPCs[i])) brain->InitOneAI();
        }
    }

    VLAIInterface::mbAttributeDisplay = options != nullptr && options->IsAttributeDisplayOn();
    mCurrentOverallAlertStatus = ALERT_GREEN;
    mCurrentOverallVillainAlertStatus = ALERT_GREEN;

    for (int32_t i = 0; i < marrayAmbushPoints.GetSize(); ++i) {
        VLAmbushPoint& point = *marrayAmbushPoints[i];
        point.muwIndex = static_cast<uint16_t>(i);
        point.mEyePoint = VLArtificialIntelligence::PositionToPoint3D(point.mPosition, true);
        point.mEyePoint.z += kAmbushEyeHeight;
    }
    while (mlistHouses.GetSize() > 0) {
        VLSectorBuilding* house = mlistHouses[0];
        mlistHouses.DeleteFirst();
        NumberTenants(*house);
    }
    if (engine != nullptr) {
        const KXArray<VLGate*>& gates = engine->mFastFindGrid.GetGates();
        for (int32_t i = 0; i < marraySeekPoints.GetSize(); ++i) BeamSeekPointIntoHouse(*marraySeekPoints[i], gates);
    }
}

void VLAIStatics::ResetAlertCounters() {
    muwGreenAlertSoldiers = 0;
    muwYellowAlertSoldiers = 0;
    muwRedAlertSoldiers = 0;
}

VLalert VLAIStatics::GetOverallSoldierAlert() const {
    if (muwRedAlertSoldiers.load() != 0) return ALERT_RED;
    if (muwYellowAlertSoldiers.load() != 0) return ALERT_YELLOW;
    return ALERT_GREEN;
}

void VLAIStatics::AddSeekPointDirection(VLSeekPointDirection* record) { VLSeekPoint::AddToTable(marraySeekPoints, record); }

// Hearing and detection over every NPC ---------------------------------------------------------------

namespace {

// The NPC actor of an entry of the engine's NPC list (the brain's owner), or null.
VLElementActorNPC* OwnerOf(VLNPCInterface* npc) {
    return npc != nullptr ? static_cast<VLArtificialIntelligence*>(npc)->mpBrainOwner : nullptr;
}

// The kinds of noise whose stimuli name their emitter.
bool NamesEmitter(VLnoiseType type) {
    return type == NOISE_PC_MOVEMENT || type == NOISE_OUCH || type == NOISE_HUMAN_ORDER || type == NOISE_PC_FIGHTING;
}

}  // namespace

void VLAIStatics::Noise(VLnoiseType type, VLposition& position, float height, VLElementActor* emitter) {
    VLnoise noise;
    noise.mPosition = position;
    noise.meType = type;
    noise.muwHeight = static_cast<uint16_t>(static_cast<int32_t>(height));
    VLElementActorNPC::SetNoiseVolume(noise, emitter);
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    const KXArray<VLNPCInterface*>& npcs = engine->marrayNPCs;
    // Each NPC's place is asked first: most NPCs are out of range, and those are left before
    // their camp is. Nobody hears a silent noise.
    const VLNoiseReach reach(noise);
    for (int32_t i = 0; i < npcs.GetSize() && type != NOISE_SILENT; ++i) {
        VLElementActorNPC* npc = OwnerOf(npcs[i]);
        if (npc == nullptr || npc->mpSprite == nullptr || reach.At(npc->mpSprite->mvPosition3D) <= 0) continue;
        // Only civilians and the outlaws' adversaries listen.
        if (!npc->IsCivilian() && npc->GetCamp() != 1) continue;
        const uint16_t heard = npc->GetHearVolume(&noise);
        if (heard == 0) continue;
        VLStimulus stimulus = MakeStimulus(EVENT_HEAR);
        stimulus.mlInfoKind = VLStimulus::InfoNoise;
        stimulus.mInfo.mNoise = noise;
        stimulus.mInfo.mNoise.muwVolume = heard;
        if (emitter != nullptr && NamesEmitter(type)) {
            stimulus.mInfo.mNoise.muwEmitterId = static_cast<uint16_t>(emitter->mulCreationId);
        }
        npc->Think(stimulus);
    }
    engine->AddNoiseToDisplay(&noise);
}

void VLAIStatics::AddDetectableForAllNPC(VLElement* element, VLdetectableType type) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        if (VLElementActorNPC* npc = OwnerOf(engine->marrayNPCs[i])) npc->AddDetectable(element, type);
    }
    if (type == DETECTABLE_BODY && element != nullptr) {
        static_cast<VLElementActorHuman*>(element)->mbBodyDetectable = true;
    }
}

void VLAIStatics::DeleteDetectableForAllNPC(VLElement* element, VLdetectableType type) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        if (VLElementActorNPC* npc = OwnerOf(engine->marrayNPCs[i])) npc->DeleteDetectable(element, type);
    }
}
void VLAIStatics::AddBeggarForAllIntelligentSeekingSoldiers(VLElementActorHuman* beggar) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || beggar == nullptr) return;
    for (int32_t i = 0; i < engine->marraySoldiers.GetSize(); ++i) {
        auto* soldier = dynamic_cast<VLElementActorSoldier*>(engine->marraySoldiers[i]->GetElement());
        if (soldier == nullptr || soldier->GetIQ() < 30) continue;
        if (soldier->mSubstate < SUBSTATE_SEEKING_SEEKPOINT || soldier->mSubstate > SUBSTATE_SEEKING_SEEKPOINT_IDENTIFYING_BEGGAR_2) continue;
        soldier->AddDetectable(beggar, DETECTABLE_BEGGAR);
    }
}
