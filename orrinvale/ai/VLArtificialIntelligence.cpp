// The brain: construction, the statics, the small queries, and the hooks the derived brains give.
#include "orrinvale/ai/VLArtificialIntelligence.h"

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

VLArtificialIntelligence::VLArtificialIntelligence() = default;

VLArtificialIntelligence::~VLArtificialIntelligence() = default;

VLAIStatics& VLArtificialIntelligence::Statics() {
    VLAIStatics* statics = VLAIStatics::GetInstalled();
    if (statics == nullptr) {
        KXError(true, kSource, __LINE__, "The brains' level data is not installed");
    }
    return *statics;
}

uint32_t VLArtificialIntelligence::UniversalFrame() {
    const VLAIStatics* statics = VLAIStatics::GetInstalled();
    return statics != nullptr && statics->mpUniversalFrameCounter != nullptr ? *statics->mpUniversalFrameCounter : 0;
}

VLElement* VLArtificialIntelligence::GetCurrentEnemy() const { return mpPrimaryTarget; }

bool VLArtificialIntelligence::IsSoldierBrain() const {
    return mpBrainOwner != nullptr && mpBrainOwner->IsSoldier();
}

bool VLArtificialIntelligence::IsOwnerConcussed() const {
    return mpBrainOwner != nullptr && mpBrainOwner->IsConcussed();
}

bool VLArtificialIntelligence::IsOwnerDead() const { return mpBrainOwner != nullptr && mpBrainOwner->IsDead(); }

bool VLArtificialIntelligence::IgnoreBodies() const {
    return mSubstate == SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER ||
           mSubstate == SUBSTATE_SEEKING_OFFICER_WAIT_FOR_ALERTING_SOLDIER;
}

int16_t VLArtificialIntelligence::RandomValue(VLprobabilitydistribution, int16_t min, int16_t max) {
    const int32_t span = static_cast<int32_t>(max) - min;
    if (span == 0) return min;
    return static_cast<int16_t>(min + KXRandom::Draw() % span);
}

// The soldier's and the civilian's brains give these.
// Only soldiers search (a civilian brain is never asked to).
void VLArtificialIntelligence::SeekArea(VLposition, uint16_t, uint16_t, uint16_t) {}
// Only soldiers go for coins.
void VLArtificialIntelligence::ForgetAllNearbyCoins() {}
// Only soldiers keep an attentive stance; only civilians chatter.
void VLArtificialIntelligence::ClearAttentiveMode() {}
bool VLArtificialIntelligence::IsInForcedAttentiveMode() const { return false; }
void VLArtificialIntelligence::RandomSpeech(uint8_t) {}
