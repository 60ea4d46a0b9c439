// Duty: the expected events that both brains handle alike, returning to duty, and the bored time.
#include "orrinvale/ai/VLAIPending.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr uint16_t kOfficerRank = 1;

}  // namespace

bool VLArtificialIntelligence::ThinkExpectedEventCommonStuff(VLStimulus&) {
    return AI_PENDING("ThinkExpectedEventCommonStuff");
}

void VLArtificialIntelligence::ReturnToDutyCommonStuff(uint16_t) { AI_PENDING("ReturnToDutyCommonStuff"); }

uint16_t VLArtificialIntelligence::GetBoredTime() {
    if (const VLSoldierInterface* soldier = IsSoldierBrain() ? AsSoldier(mpBrainOwner) : nullptr) {
        if (soldier->GetRank() == kOfficerRank) return static_cast<uint16_t>(200 + KXRandom::Draw() % 600);
        const VLSoldierProfile* profile = soldier->GetSoldierProfile();
        if (profile != nullptr && profile->muwPride != 0) return static_cast<uint16_t>(400 + KXRandom::Draw() % 800);
    }
    return static_cast<uint16_t>(70 + KXRandom::Draw() % 70);
}
