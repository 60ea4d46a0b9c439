// The NPC actor: construction, the view colours, life and arrows, the brain's timers, the post,
// and death.
#include "orrinvale/ai/VLElementActorNPC.h"

#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"

namespace {

// The bow: the one action of which an NPC counts its ammunition (its arrows).
constexpr VLaction kBow = VLaction(1);
constexpr uint16_t kUncounted = 0xFFFF;
// The gradient of the view colour runs 32 steps of 36 from green towards yellow.
constexpr int32_t kGradientSteps = 32;
constexpr float kGradientLength = 36.0f;

// Cuts one byte out of a packed colour: 0x00204060 with shift 8 gives 0x40.
uint8_t Channel(uint32_t colour, int32_t shift) { return static_cast<uint8_t>((colour >> shift) & 0xFF); }

}  // namespace

// The register number taken here fixes the NPC's phase for good. Without an engine the view fields
// keep their defaults, and without the titbit interface no titbit is attached.
VLElementActorNPC::VLElementActorNPC(uint32_t code, VLHumanStatus* status) : VLElementActorHuman(code, true, status) {
    muwRegisterNumber = guwNPCRegisterNumber++;
    VLEngine* engine = VLEngine::mpEngine;
    if (engine != nullptr) {
        // Borrowed from the engine's smart pointer, so it is valid only as long as the engine
        // keeps that object.
        mpShadowPolygon = engine->mpShadowPolygon.get();
        mView.muwTargetRadius = mView.muwCurrentRadius = mView.musViewRadius = engine->muwSightRange;
    }
    SetBrainOwner(this);
    mulTimerEnd = 0;
    mulMacroTimerEnd = 0;
    muwCheckCounter = 0;
    // The options' word for the NPCs' invulnerability is never set: NPCs start vulnerable.
    mbInvulnerable = false;
    mbActive = true;
    mbOutlineRequested = false;
    if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
        titbits->AddTitbit(KXGeoPoint3D(), 0, VLtitbitKind(kOwnTitbitKind), this, 0, nullptr, false, 0xFFFFFFFF);
    }
}

VLElementActorNPC::~VLElementActorNPC() = default;

void VLElementActorNPC::ResetStatics() {
    // NPCs already built keep their numbers, so one made after the reset can share a number, and
    // thus a phase, with them.
    guwNPCRegisterNumber = 0;
    InitColors(0, 0, 0);
}

void VLElementActorNPC::InitColors(uint32_t green, uint32_t yellow, uint32_t red) {
    mubYellowAlertColorR = Channel(yellow, 0);
    mubYellowAlertColorG = Channel(yellow, 8);
    mubYellowAlertColorB = Channel(yellow, 16);
    mubRedAlertColorR = Channel(red, 0);
    mubRedAlertColorG = Channel(red, 8);
    mubRedAlertColorB = Channel(red, 16);
    uint8_t* const gradients[3] = {marrayGreenAlertColorR, marrayGreenAlertColorG, marrayGreenAlertColorB};
    for (int32_t channel = 0; channel < 3; ++channel) {
        const float from = Channel(green, channel * 8);
        const float to = Channel(yellow, channel * 8);
        for (int32_t i = 0; i < kGradientSteps; ++i) {
            // Dividing by 36 keeps the last entry short of yellow: step 31 stands at about 0.86,
            // so a channel running from 0 to 255 ends at 219, the fraction cut off.
            const float t = static_cast<float>(i) / kGradientLength;
            gradients[channel][i] = static_cast<uint8_t>((1.0f - t) * from + t * to);
        }
    }
}

void VLElementActorNPC::SetUniversalFrameCounter(uint32_t& counter) {
    if (VLAIStatics* statics = VLAIStatics::GetInstalled()) statics->SetUniversalFrameCounter(counter);
}

uint8_t VLElementActorNPC::GetPhase() const {
    // The cast wraps negative results: at frame 300 (low byte 44) NPC number 5 gets 44 - 5 - 100 =
    // -61, which becomes 195, and number 6 gets 194.
    return static_cast<uint8_t>(static_cast<uint8_t>(UniversalFrame()) - static_cast<uint8_t>(muwRegisterNumber) - 100);
}

// Arrows ---------------------------------------------------------------------------------------------

void VLElementActorNPC::DecreaseAmmoAmount(VLaction action, uint16_t amount, bool) {
    // Compared before subtracting because the count is unsigned: taking 25 of 20 arrows leaves 0,
    // where the bare difference would wrap to 65531.
    if (action == kBow) muwArrows = amount < muwArrows ? static_cast<uint16_t>(muwArrows - amount) : 0;
}

uint16_t VLElementActorNPC::GetAmmoAmount(VLaction action) const { return action == kBow ? muwArrows : kUncounted; }

void VLElementActorNPC::IncreaseAmmoAmount(VLaction action, uint16_t amount) {
    if (action == kBow) muwArrows = static_cast<uint16_t>(muwArrows + amount);
}

void VLElementActorNPC::SetAmmoAmount(VLaction action, uint16_t amount) {
    if (action == kBow) muwArrows = amount;
}

// Timers and the post ------------------------------------------------------------------------------------

void VLElementActorNPC::LaunchTimer(uint32_t frames, bool macro) {
    // The end is an absolute frame: 25 frames launched at frame 1000 end at 1025. A second launch
    // of the same sort overwrites the first.
    const uint32_t end = UniversalFrame() + frames;
    if (macro) {
        mulMacroTimerEnd = end;
        mbMacroTimer = true;
    } else {
        mTimerSubstate = mSubstate;
        mulTimerEnd = end;
        mbTimer = true;
    }
}

// Only the running flag falls; the old end frame stays, so it means something only while its flag
// is set.
void VLElementActorNPC::KillTimer(bool macro) {
    if (macro) {
        mbMacroTimer = false;
    } else {
        mbTimer = false;
    }
}

// Reads the sprite as it stands, so the NPC must already be placed and turned when this is called.
void VLElementActorNPC::StoreInitialPositionParameters() {
    mvPostDirection.SetSector0to15(static_cast<uint8_t>(mpSprite->musDirection), MapYScale);
    mpSprite->GetPosition(mPost);
}

// Death ---------------------------------------------------------------------------------------------------

void VLElementActorNPC::Kill(VLElement* killer) {
    SetAlertStatus(ALERT_GREEN, AlertForceMusic);
    SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_FOREVER);
    // Eyes already closed are left alone, since this would set them back to closing.
    if (mView.mucViewStatus != VLviewParameters::StatusClosed) SetViewStatus(VLviewParameters::StatusClosing);
    // A null killer counts as no playable character.
    mbKnockedOutByPC = killer != nullptr && killer->IsPlayableCharacter();
    mbFriendsDistance = false;
    SetEmoticon(EMOTICON_NONE);
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        ai->DeleteDetectableForAllNPC(this, DETECTABLE_SOLDIER);
        ai->DeleteDetectableForAllNPC(this, DETECTABLE_WENDLE);
    }
    // The human's death runs last, when the brain is already asleep and the NPC is off the two
    // watch lists.
    VLElementActorHuman::Kill(killer);
}
