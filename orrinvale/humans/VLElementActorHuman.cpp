// The human actor: construction, the per-frame update, motion, and concussion of the brain.
#include "orrinvale/humans/VLElementActorHuman.h"

#include <algorithm>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/humans/VLSword.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The postures in which a body never wakes on its own: out of action.
constexpr uint32_t kOutOfAction = 18;
constexpr VLtitbitKind kUnconsciousStars = VLtitbitKind(1);
constexpr VLstimulusType kFitAgain = VLstimulusType(13);

}  // namespace

// Both tables are read by the same strike number: strike 2 needs an ability of 95 and allows no
// alcohol, while strike 3 has 20 in both. A change to the strike numbering must move both rows
// together.
const uint8_t VLElementActorHuman::muwSwordStrikeMinSkill[12] = {0, 40, 95, 20, 20, 70, 70, 80, 80, 0, 0, 0};
const uint8_t VLElementActorHuman::muwSwordStrikeMaxAlcohol[12] = {80, 50, 0, 20, 20, 0, 0, 80, 80, 0, 0, 0};

VLElementActorHuman* AsHumanActor(VLElement* element) {
    // Null input and non-human elements both give null, so a caller can pass an unchecked element
    // but must test the answer.
    if (element == nullptr || !element->IsHuman()) return nullptr;
    return dynamic_cast<VLElementActorHuman*>(element);
}

VLElementActorHuman::VLElementActorHuman(uint32_t code, bool blip, VLHumanStatus* status)
    : VLElementActor(code, blip), mpStatus(status) {
    mNoise.meType = VLnoiseType(3);
    mShieldObstacle.InitializeBox();
    mpSprite->mfRadius = 4.0f;
    mpSprite->mfInitialRadius = 4.0f;
}

VLElementActorHuman::~VLElementActorHuman() {
    delete mpSword;
    delete mpBow;
}

bool VLElementActorHuman::Hourglass() {
    const uint16_t healing = GetConcussionHealingSpeed();
    // The countdown is reloaded after each healed point. With a speed of 5, five frames count down
    // to 0 and the sixth heals. A speed of 0 stops healing and leaves the countdown as it stands.
    if (muwConcussion != 0 && healing != 0) {
        if (muwConcussionCountdown == 0) {
            AddConcussionOfTheBrain(-1, nullptr);
            muwConcussionCountdown = healing;
        } else {
            --muwConcussionCountdown;
        }
    }
    ProcessShootList();
    // A false answer ends the frame here, so neither the noise nor the rest below is handled,
    // though healing and the queued shots already were.
    if (!VLElementActor::Hourglass()) return false;
    RefreshProducedNoise();

    // Rest, once every 64 frames, standing still out of a fight.
    const uint32_t frame = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mulFrameCounter : 0;
    const VLSpriteInterface& sprite = *mpSprite;
    const KXGeoVector3D& now = sprite.mvPosition3D;
    const KXGeoVector3D& before = sprite.mvPreviousPosition3D;
    // The creation id spreads the resting humans over the first 32 of each 64 frames: id 37 gives
    // 5, so that human rests at frames 5, 69, 133 and so on.
    if ((frame & 63) == (mulCreationId & 31) && mlistOpponents.GetSize() == 0 && now.x == before.x &&
        now.y == before.y && now.z == before.z) {
        // Taking the smaller of the two keeps the unsigned fatigue from wrapping below 0: fatigue
        // 3 with endurance 50 loses 3, not 5. Endurance below 10 recovers nothing.
        muwFatigue = static_cast<uint16_t>(muwFatigue - std::min<uint16_t>(muwFatigue, GetEndurance() / 10));
    }
    return true;
}

bool VLElementActorHuman::IsInMotion() {
    return VLElementActor::IsInMotion() || mpSprite->mpointMap != mpSprite->mpointAuxiliaryB;
}

VLElement* VLElementActorHuman::GetCarrier() const { return mpCarrier != nullptr ? mpCarrier->GetElement() : nullptr; }

void VLElementActorHuman::AddExperience(VLHumanStatus::VLSkillName skill, uint32_t amount) {
    if (mpStatus != nullptr) mpStatus->AddExperience(skill, amount);
}

void VLElementActorHuman::SetCapacity(VLHumanStatus::VLSkillName skill, uint32_t level) {
    if (mpStatus != nullptr) mpStatus->SetCapacity(skill, level);
}

void VLElementActorHuman::SizeSpriteAndMakeSurfaces(VLFastFindGrid* grid, uint8_t sizeClass,
                                                    uint16_t outlineExtraHeight) {
    if (grid != nullptr) {
        const KXArray<KXGeoVector2D>& sizes = grid->GetHalfDiagonals();
        // A size class beyond the grid's table leaves the move box as it was, yet the class is
        // still recorded in the sprite below.
        if (sizeClass < sizes.GetSize()) {
            const KXGeoVector2D& half = sizes[sizeClass];
            mpSprite->mboxMove = KXGeoBoundingBox2D(-half.x, -half.y, half.x, half.y);
        }
    }
    mpSprite->musPathFinderIndex = sizeClass;
    if (mpDrawManager != nullptr) {
        const uint16_t width = mpSprite->GetMaxWidth();
        const uint16_t height = mpSprite->GetMaxHeight();
        mulSpriteSurface = mpDrawManager->CreateSurface(width, height, 0, false);
        mulOutlineSurface = mpDrawManager->CreateSurface(static_cast<uint16_t>(width + 4),
                                                         static_cast<uint16_t>(height + outlineExtraHeight), 0, false);
    }
}

void VLElementActorHuman::TellBrain(VLStimulus stimulus) {
    if (VLNPCInterface* brain = AsNPC(this)) brain->Think(stimulus);
}

// Concussion ---------------------------------------------------------------------------------------

uint16_t VLElementActorHuman::GetNewConcussionValue(uint16_t delta) const {
    // With concussion 10 and a delta of 20, 50 life points give 10 + 40 = 50, but 25 give 10 + 80
    // = 90, enough for a knock-out.
    const int32_t life = GetLifePoints();
    if (life == 0) return muwConcussion;
    return static_cast<uint16_t>(muwConcussion + static_cast<int32_t>(delta) * 100 / life);
}

void VLElementActorHuman::AddConcussionOfTheBrain(int16_t delta, VLElement* by) {
    // This stops both signs, so an invulnerable human does not heal through here either.
    // SetConcussionOfTheBrain itself refuses only a rise.
    if (mbInvulnerable) return;
    if (delta > 0) {
        SetConcussionOfTheBrain(GetNewConcussionValue(static_cast<uint16_t>(delta)), by, false);
    } else {
        // The sum is signed so that 0 plus -1 is caught and becomes 0 instead of wrapping to
        // 65535. Unlike a rise, a fall is not scaled by life points.
        const int32_t value = muwConcussion + delta;
        SetConcussionOfTheBrain(static_cast<uint16_t>(std::max(value, 0)), by, false);
    }
}

void VLElementActorHuman::SetConcussionOfTheBrain(uint16_t value, VLElement*, bool forced) {
    const uint16_t old = muwConcussion;
    if ((mbInvulnerable || vlhumans::IsAtCamp()) && value > old) return;
    // A value with its top bit set counts as negative and becomes 0, which is why this test comes
    // before the upper limit.
    if ((value & 0x8000) != 0) {
        value = 0;
    } else if (value > MaxConcussion) {
        value = MaxConcussion;
    }
    muwConcussion = value;

    // Out of action, carried, or held by the mission script: a knocked-out body stays out.
    const bool outOfAction = mpSprite->mulPosture == kOutOfAction;
    // The script holds a human only if the concussion before this call was already 30 or more. A
    // forced change overrides the script, but not being carried or out of action.
    const auto heldByScript = [this, old, forced] {
        if (old < WakeConcussion || forced) return false;
        const VLNPCInterface* brain = AsNPC(this);
        return brain != nullptr && brain->IsScriptLockedAI();
    };
    // Waking needs a value below 30, so raising it to exactly 30 keeps the body unconscious:
    // healing from 30 to 29 is put back to 30 each time.
    if (muwConcussion < WakeConcussion && (outOfAction || mpCarrier != nullptr || heldByScript())) {
        muwConcussion = WakeConcussion;
    }

    // Between 30 and 69 the state does not change: at 45 a conscious human stays up and an
    // unconscious one stays down.
    if (!mbUnconscious) {
        if (muwConcussion >= KnockOutConcussion) {
            // The flag is set before the fight is left, so code called from there already sees
            // this human as unconscious.
            mbUnconscious = true;
            QuitSwordFight();
            if (VLTitbitsInterface::mpInstance != nullptr) {
                VLTitbitsInterface::mpInstance->AddTitbit(KXGeoPoint3D(), 0, kUnconsciousStars, this, 0, nullptr, false,
                                                         0xFFFFFFFF);
            }
        }
    } else if (muwConcussion < WakeConcussion) {
        if (mpCarrier != nullptr || outOfAction) {
            muwConcussion = WakeConcussion;
        } else {
            // The flag is cleared before the brain is told, so that IsConcussed already answers
            // false while the brain reacts.
            mbUnconscious = false;
            TellBrain(MakeStimulus(kFitAgain));
            // Enemies forget the one who wakes: a playable character, or a soldier where both
            // camps have soldiers.
            const VLAIInterface* ai = VLAIInterface::mpInstance;
            const bool bothCamps = ai != nullptr && ai->AreThereRoyalistSoldiers() && ai->AreThereMorvanistSoldiers();
            if ((IsPlayableCharacter() || (IsSoldier() && bothCamps)) && VLEngine::mpEngine != nullptr) {
                const KXArray<VLNPCInterface*>& npcs = VLEngine::mpEngine->marrayNPCs;
                for (int32_t i = 0; i < npcs.GetSize(); ++i) {
                    const VLHumanInterface* npc = AsHuman(npcs[i]->GetElement());
                    // Only brains of another camp are told; those of the same camp keep what they
                    // know.
                    if (npc != nullptr && npc->GetCamp() != GetCamp()) npcs[i]->BlinkEnemy(this);
                }
            }
        }
    }
    // Without this start value, a human knocked out with the countdown at 0 would heal its first
    // point in the next Hourglass. A countdown already running is kept, so further blows do not
    // restart it.
    if (mbUnconscious && muwConcussionCountdown == 0) muwConcussionCountdown = GetConcussionHealingSpeed();
}
