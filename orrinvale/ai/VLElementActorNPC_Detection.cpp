// The NPC's detection: its six lists of watched things, the rating of what it sees into suspicion
// and detection, the reports of bodies to friends, and the colour of its view cone.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/ai/VLAICommon.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// The green cone's gradient entries; vlai::kFullSuspicion reaches the last.
constexpr uint32_t kGradientEntries = 32;
// Within this ground distance (squared) a thing in sight is seen in full; a human this close
// (squared, in 3-D) is seen whatever else.
constexpr float kFullSightSquare = 3600.0f;
// The same units squared: 400 is 20 units, while 3600 above is 60.
constexpr float kTouchSquare = 400.0f;
// A suspicion level above this gives a glimpse, above the other a detection; levels and sums stop
// at the last.
constexpr uint16_t kGlimpseLevel = 99;
// With the normal gain, a steady visibility of 1 adds 20 a frame and passes this on the 50th frame
// (1000). In wide view it adds 200 and needs 5.
constexpr uint16_t kDetectionLevel = 999;
constexpr uint32_t kSaturated = 65535;
// Without any increase a level falls by 1 every this many frames.
constexpr uint32_t kDecayFrames = 20;
// Friends this near (the largest 3-D coordinate difference) do not take a body for one when its
// brain says so.
constexpr float kFriendsNear = 700.0f;
// The suspicion gain of a visibility, in wide view and otherwise.
constexpr float kWideGain = 200.0f;
constexpr float kGain = 20.0f;
// The posture of lying low (half seen); knocked flat (VLpostures::kFlat) is blind.
constexpr uint32_t kPostureLowProfile = 10;
// A character's animation that nobody notices until the NPC has seen one of the two others.
constexpr uint32_t kAnimationUnnoticed = 242;
constexpr uint32_t kAnimationNoticedA = 246;
constexpr uint32_t kAnimationNoticedB = 247;

// A null sector counts as outdoors.
bool IsBuildingSector(const VLSector* sector) { return sector != nullptr && sector->IsOfType(VLsectorTypeBuilding); }


// How much a human's activity shows: lying low halves it, running shows most.
float ActivityFactor(const VLElementActorHuman& human) {
    // The posture is tested before the action state, so a human lying low gets 0.5 whatever it is
    // doing.
    if (human.mpSprite->mulPosture == kPostureLowProfile) return 0.5f;
    switch (static_cast<uint32_t>(human.mulActionState)) {
        case 2:
        case 8:
        case 14:
            return 3.0f;
        case 3:
        case 9:
            return 20.0f;
        case 4:
        case 5:
        case 6:
            return 2.0f;
        case 7:
        case 10:
        case 11:
            return 1.5f;
        default:
            return 1.0f;
    }
}

// A visibility as a suspicion increase: truncated, kept within 16 bits.
uint16_t Increase(float gain) {
    // Written as a negated comparison so that a NaN also ends up as 0. Gains between 0 and 1
    // truncate to 0 below, which RefreshDetection then treats as not visible.
    if (!(gain > 0.0f)) return 0;
    // The limit is tested before the cast, because converting a float that does not fit into 16
    // bits is undefined.
    return gain >= static_cast<float>(kSaturated) ? static_cast<uint16_t>(kSaturated) : static_cast<uint16_t>(gain);
}

// The sum is made in 32 bits. Both callers' operands are at most 65535, so it cannot wrap before
// it is cut.
uint16_t AddSaturated(uint32_t a, uint32_t b) { return static_cast<uint16_t>(std::min(kSaturated, a + b)); }

// The stimulus of a detection by kind.
constexpr VLstimulusType kDetectionEvents[] = {EVENT_VIEW,         EVENT_SEESBODY,    EVENT_SEESOBJECT,
                                               EVENT_SEES_SOLDIER, EVENT_SEES_WENDLE, EVENT_SEES_BEGGAR};

}  // namespace

// Files an element in the list of its kind. Humans are filtered by side and bodies may be refused
// as duplicates; the other kinds are filed without a check, so their callers must avoid double
// entries. A null element or a kind out of range is ignored.
void VLElementActorNPC::AddDetectable(VLElement* element, VLdetectableType kind) {
    if (element == nullptr || kind >= kDetectableKinds) return;
    KXList<VLDetectable>& list = mlistDetectables[kind];
    if (kind == DETECTABLE_HUMAN) {
        // Soldiers and playable characters are humans; nothing else is ever filed here.
        const bool soldier = element->IsSoldier();
        const uint32_t camp = soldier ? static_cast<VLElementActorHuman*>(element)->GetCamp() : 0;
        bool files = false;
        // Soldiers of camp 0 watch those of camp 1. Soldiers of camp 1 watch those of camp 0 and
        // the playable characters. Everyone else, civilians included, watches the playable
        // characters alone.
        if (IsSoldier() && GetCamp() == 0) {
            files = soldier && camp == 1;
        } else if (IsSoldier() && GetCamp() == 1) {
            files = (soldier && camp == 0) || element->IsPlayableCharacter();
        } else {
            files = element->IsPlayableCharacter();
        }
        if (!files) return;
    } else if (kind == DETECTABLE_BODY) {
        if (static_cast<VLElementActorHuman*>(element)->mbBodyDetectable && FindDetectable(element, kind)) return;
    }
    VLDetectable entry;
    entry.mpElement = element;
    entry.meKind = kind;
    list.InsertLast(entry);
}

bool VLElementActorNPC::FindDetectable(VLElement* element, VLdetectableType kind) {
    if (kind >= kDetectableKinds) return false;
    const KXList<VLDetectable>& list = mlistDetectables[kind];
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].mpElement == element) return true;
    }
    return false;
}

// Removes the first match and returns whether there was one. Leaving right after the deletion
// means the shifted indices are never used.
bool VLElementActorNPC::DeleteDetectable(VLElement* element, VLdetectableType kind) {
    if (kind >= kDetectableKinds) return false;
    KXList<VLDetectable>& list = mlistDetectables[kind];
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].mpElement == element) {
            list.Delete(i);
            return true;
        }
    }
    return false;
}

// Files this NPC as a body with the other NPCs. Hourglass calls it in an unfrozen frame when
// mbKnockedOutByPC is set, and clears that flag first so that one knockout is announced once.
void VLElementActorNPC::MyDearFriendsPleasePleaseDetectMe() {
    muwFriendsValue = 0;
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    auto* self = dynamic_cast<VLElementActorSoldier*>(this);
    const KXGeoVector3D& here = mpSprite->mvPosition3D;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        VLElementActorNPC* other = static_cast<VLArtificialIntelligence*>(engine->marrayNPCs[i])->mpBrainOwner;
        if (other == nullptr || other == this) continue;
        const KXGeoVector3D gap = other->mpSprite->mvPosition3D - here;
        // The gap is the largest single coordinate difference, not the true distance. A gap of
        // (500, 600, 100) counts as 600 and is near; (800, 0, 0) is far.
        const bool far = std::max({std::fabs(gap.x), std::fabs(gap.y), std::fabs(gap.z)}) > kFriendsNear;
        // The search is needed here because AddDetectable refuses a second entry only for bodies
        // with mbBodyDetectable set.
        if ((!mbFriendsDistance || far) && !other->FindDetectable(this, DETECTABLE_BODY)) {
            other->AddDetectable(this, DETECTABLE_BODY);
        }
        // A comrade knocked out is no brawler to fight any more.
        if (auto* comrade = dynamic_cast<VLElementActorSoldier*>(other); comrade != nullptr && self != nullptr) {
            // This applies to near and far soldiers alike, whether or not they were given the
            // body.
            comrade->RemoveFromListOfMoneyFightEnemies(this);
        }
    }
}

// Undoes the reports of MyDearFriendsPleasePleaseDetectMe. NPCs that never had the body, or have
// already reported and dropped it, are unaffected.
void VLElementActorNPC::InformEveryoneOnMyResurrection() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return;
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        VLElementActorNPC* other = static_cast<VLArtificialIntelligence*>(engine->marrayNPCs[i])->mpBrainOwner;
        if (other != nullptr && other != this) other->DeleteDetectable(this, DETECTABLE_BODY);
    }
}

// Offsetting the frame by the creation id spreads the periodic work of different NPCs over
// different frames. With id 5, frame 11 gives 16, so the tests on phase & 15 pass then. The wrap
// at 16 bits does not disturb the masks, as 65536 is a multiple of 16.
uint16_t VLElementActorNPC::GetDetectionPhase() const {
    return static_cast<uint16_t>(static_cast<uint16_t>(mulCreationId) + UniversalFrame());
}

// Drops entries that have lost their reason to be watched: dead humans, inactive objects, and
// humans who are no longer beggars of either sort. A detected human removed here gets no
// EVENT_OUTOFVIEW, since the entry is gone before HandleDetection runs.
void VLElementActorNPC::CleanUpDetectables(VLdetectableType kind) {
    if (kind != DETECTABLE_HUMAN && kind != DETECTABLE_OBJECT && kind != DETECTABLE_BEGGAR) return;
    KXList<VLDetectable>& list = mlistDetectables[kind];
    // Walks backwards so that a deletion does not move entries still to be examined.
    for (int32_t i = list.GetSize() - 1; i >= 0; --i) {
        VLElement* element = list[i].mpElement;
        bool gone = false;
        if (kind == DETECTABLE_HUMAN) {
            gone = element->IsDead();
        } else if (kind == DETECTABLE_OBJECT) {
            gone = !element->mbActive;
        } else {
            gone = !static_cast<VLElementActorHuman*>(element)->IsTrueOrFalseBeggar();
        }
        if (gone) list.Delete(i);
    }
}

// Does not test mbBlip itself; the callers here do so before switching the profile.
void VLElementActorNPC::RevealBlip() {
    mpSprite->SwitchAlternateProfile();
    mbBlip = false;
}

// One frame of perception, called by Hourglass after RefreshView. It settles the blip, then
// hearing, then rates the six lists, and lets the brain think last. The early returns are placed
// between these stages, so moving a stage changes which NPCs go through it.
void VLElementActorNPC::RefreshDetection() {
    const bool inside = IsInsideBuilding();
    // An inactive NPC goes on only while it is inside a building.
    if (!mbActive && !inside) return;
    const uint16_t phase = GetDetectionPhase();
    VLEngine* engine = VLEngine::mpEngine;

    // A hidden NPC shows itself to the first character that sees its blip.
    if (mbBlip && (IsSoldier() || IsCivilian()) && (phase & 15) == 0) {
        // A soldier of camp 0 needs no witness and is revealed at its first check, at most 16
        // frames away.
        if (IsSoldier() && GetCamp() == 0) {
            RevealBlip();
        } else if (engine != nullptr) {
            KXGeoPoint3D eye;
            ComputeEyesPoint(eye, VLposture(0));
            for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
                VLPCInterface* character = engine->marrayPCs[i];
                auto* pc = static_cast<VLElementActorPC*>(character->GetElement());
                // A character that is inactive, dead or concussed cannot uncover a blip.
                if (!pc->mbActive || !character->IsCharacterActive() || pc->IsDead() || pc->IsConcussed()) continue;
                if (pc->SeesBlip(eye)) {
                    RevealBlip();
                    break;
                }
            }
        }
    }
    // Comes after the blip check, so a dead or unconscious NPC can still be uncovered. The top
    // values keep what they had in the last rated frame.
    if (IsDead() || IsConcussed() || mpSprite->mulPosture == VLpostures::kFlat) return;

    // The characters' steps.
    KXList<VLDetectable>& humans = mlistDetectables[DETECTABLE_HUMAN];
    if (mState != AISTATE_ATTACKING && phase % 3 == 0) {
        const KXGeoPoint2D& here = mpSprite->mpointMap;
        // UpdateHearing takes an 8-bit index. Without the limit, entry 256 would be passed as 0
        // and change the wrong human.
        for (int32_t i = 0; i < humans.GetSize() && i <= 0xFF; ++i) {
            VLElement* element = humans[i].mpElement;
            if (!element->IsPlayableCharacter()) continue;
            auto* character = static_cast<VLElementActorHuman*>(element);
            // The noise box is a quick test that spares the volume computation for characters out
            // of earshot.
            if (character->mboxNoise.IsInside(here)) {
                UpdateHearing(static_cast<uint8_t>(i), GetHearVolume(&character->mNoise));
            }
        }
    }

    // Cleared before the return below, so an NPC that is not rated shows no leftover suspicion.
    muwTopIncrease = 0;
    muwTopSuspicion = 0;
    if (!mbActive && !InBuildingSector()) return;

    // The rating box: what stands farther than the reach on the map is not looked at.
    const float reach = mView.musViewRadius;
    const KXGeoPoint2D& here = mpSprite->mpointMap;
    const float left = here.x - reach, right = here.x + reach;
    const float top = here.y - MapYScale * reach, bottom = here.y + MapYScale * reach;
    const float gain = mView.mulViewMode != 0 ? kWideGain : kGain;
    const uint32_t frame = UniversalFrame();

    // Stimuli are gathered and thought about after the loops. The loops hold references into the
    // lists, and a thought that files or deletes a detectable would pull them away.
    KXList<VLStimulus> stimuli;
    for (int32_t k = 0; k < kDetectableKinds; ++k) {
        const auto kind = static_cast<VLdetectableType>(k);
        CleanUpDetectables(kind);
        KXList<VLDetectable>& list = mlistDetectables[k];
        uint32_t sum = 0;
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            VLDetectable& entry = list[i];
            const KXGeoPoint2D& there = entry.mpElement->mpSprite->mpointMap;
            // A thing last seen stays rated even outside the box, until ComputeVisibility works
            // out a fresh value. Only then can it fall into the other branch. Inside a building
            // the box is not used.
            if (entry.mfLastVisibility > 0.0f || inside ||
                (left <= there.x && there.x <= right && top <= there.y && there.y <= bottom)) {
                const float visibility = ComputeVisibility(entry, phase);
                // A visibility of 4 gives 80 in normal view and 800 in wide view. One of 0.04
                // gives 0.8, which truncates to 0.
                const uint16_t increase = Increase(visibility * gain);
                HandlePredetection(entry, increase, stimuli);
                // A human already detected no longer feeds the level, but still counts for
                // muwTopIncrease and stays visible.
                if (!entry.mbDetected) sum = std::min(kSaturated, sum + increase);
                muwTopIncrease = std::max(muwTopIncrease, increase);
                // Stored only after the rating, because ComputeVisibility returns the previous
                // value in the frames between two computations.
                entry.mfLastVisibility = visibility;
                // Visibility follows the truncated increase, so a thing with a tiny positive
                // visibility counts as unseen.
                entry.mbVisible = increase != 0;
            } else {
                entry.mbVisible = false;
                entry.mfLastVisibility = 0.0f;
            }
        }

        uint16_t& level = mauwSuspicion[k];
        level = AddSaturated(level, sum);
        // A lower kind is more urgent. The value is held over frames and goes back to
        // DETECTABLE_NONE only when the top suspicion is 0, so a lesser kind cannot replace it
        // meanwhile.
        if (sum != 0 && kind < meMostUrgentKind) meMostUrgentKind = kind;
        // One level serves the whole kind, so every visible entry of the kind is detected
        // together. A level of 980 with a sum of 40 reaches 1020 and detects; with
        // InstantDetection any sum above 0 is enough.
        const bool detection = level > kDetectionLevel || (sum != 0 && InstantDetection(kind));
        // Starts from 0 again, so a newcomer must build up suspicion afresh.
        if (detection) level = 0;
        for (int32_t i = 0; i < list.GetSize();) {
            VLDetectable& entry = list[i];
            // Unseen entries are handled in every frame, so that a lost human is reported at once.
            // Visible ones wait for a detection.
            const bool handled = detection || !entry.mbVisible;
            if (handled && HandleDetection(entry, detection && entry.mbVisible, stimuli)) {
                // The index stays put after a deletion, because the next entry has moved into this
                // place.
                list.Delete(i);
            } else {
                ++i;
            }
        }
        // Decay goes by the global frame and not by the phase. A level of 100 takes about 2000
        // frames to fade, and any increase in the kind suspends the fall.
        if (sum == 0 && level != 0 && frame % kDecayFrames == 0) --level;
        // Only humans, bodies and objects reach the top suspicion, which GetAlertColor turns into
        // the cone's colour.
        if (kind <= DETECTABLE_OBJECT) muwTopSuspicion = std::max(muwTopSuspicion, level);
    }
    if (muwTopSuspicion == 0) meMostUrgentKind = DETECTABLE_NONE;

    // The brain thinks about the frame's stimuli, first collected first.
    while (stimuli.GetSize() > 0) {
        // Copied before the deletion, since a reference would be left pointing at a removed entry.
        VLStimulus stimulus = stimuli[0];
        stimuli.DeleteFirst();
        Think(stimulus);
    }
}

// Rates one entry for this frame. The costly geometry runs only in certain phases and
// mfLastVisibility stands in between, while the cheap exclusions apply in every frame. The factor
// grows with the interval: 2 for characters, 4 for objects, 8 to 24 for the rest.
float VLElementActorNPC::ComputeVisibility(VLDetectable& entry, uint16_t phase) {
    const uint8_t status = mView.mucViewStatus;
    if (status == VLviewParameters::StatusClosed || status == VLviewParameters::StatusClosing) return 0.0f;
    VLElement* element = entry.mpElement;
    // Every kind but objects watches a human; an object is never taken for one.
    auto* human = entry.meKind == DETECTABLE_OBJECT ? nullptr : static_cast<VLElementActorHuman*>(element);
    // NPCs of camp 0 look at living humans only and rate nothing else.
    if (GetCamp() == 0) {
        if (entry.meKind != DETECTABLE_HUMAN || human->IsDead()) return 0.0f;
        return (phase & 15) == 0 ? 16.0f * ComputeVisibility(human) : entry.mfLastVisibility;
    }
    // An NPC that is focused on something or no longer at green alert rates humans in every frame
    // instead of waiting for its phase.
    const bool attentive = status == VLviewParameters::StatusFocusElement ||
                           status == VLviewParameters::StatusFocusPoint || mView.meAlert != ALERT_GREEN;
    switch (entry.meKind) {
        case DETECTABLE_HUMAN: {
            if (human->IsDead() || human->mbVisibilityFlag) return 0.0f;
            const bool character = element->IsPlayableCharacter();
            auto* pc = character ? static_cast<VLElementActorPC*>(human) : nullptr;
            // A guarded character is not newly noticed, but one already detected goes on being
            // rated and is not lost for this reason.
            if (!entry.mbDetected && pc != nullptr && pc->GetGuard() != nullptr) return 0.0f;
            float visibility = entry.mfLastVisibility;
            if (element->IsSoldier()) {
                if (attentive || (phase & 15) == 0) visibility = 16.0f * ComputeVisibility(human);
            } else {
                // While still a blip outdoors, an NPC sees no characters, though it does rate
                // soldiers.
                if (mbBlip && !IsInsideBuilding()) return 0.0f;
                if (attentive || (phase & 1) == 0) {
                    const VLCharacterProfile* profile = pc != nullptr ? pc->GetCharacterProfile() : nullptr;
                    const bool forest = VLEngine::mpEngine != nullptr && VLEngine::mpEngine->mbBandManForest;
                    const float percent = profile == nullptr ? 100.0f
                                          : forest           ? static_cast<float>(profile->muwForestVisibility)
                                                             : static_cast<float>(profile->muwTownVisibility);
                    // The profile's percentage scales the result: a visibility of 1 with 50
                    // percent gives 2 * 1 * 50 / 100 = 1. Humans without a profile count in full.
                    visibility = 2.0f * ComputeVisibility(human) * percent / 100.0f;
                }
            }
            // A character's sneaking animation passes unnoticed until the NPC has once seen one of
            // the telling ones.
            if (!mbSeenAnimation && visibility > 0.0f && human->mpCurrentOrder != nullptr) {
                // The flag belongs to the NPC and not to the entry, so seeing a telling animation
                // on one human ends the exemption for all of them.
                const uint32_t animation = static_cast<uint32_t>(human->mpCurrentOrder->meAnimation);
                if (animation == kAnimationUnnoticed) {
                    visibility = 0.0f;
                } else if (animation == kAnimationNoticedA || animation == kAnimationNoticedB) {
                    mbSeenAnimation = true;
                }
            }
            return visibility;
        }
        case DETECTABLE_BODY:
            if (IgnoreBodies() || InBuildingSector()) return 0.0f;
            // In the seven frames between computations the stored value is returned as it is,
            // already multiplied.
            return (phase & 7) == 0 ? 24.0f * ComputeVisibility(human) : entry.mfLastVisibility;
        case DETECTABLE_OBJECT:
            if (InBuildingSector()) return 0.0f;
            return (phase & 3) == 0 ? 4.0f * ComputeVisibility(static_cast<VLElementObject*>(element))
                                    : entry.mfLastVisibility;
        case DETECTABLE_SOLDIER:
            if (!human->IsAbleToHelp() || InBuildingSector()) return 0.0f;
            return (phase & 7) == 0 ? 8.0f * ComputeVisibility(human) : entry.mfLastVisibility;
        case DETECTABLE_WENDLE:
        case DETECTABLE_BEGGAR:
            if (human->IsDead() || human->IsConcussed() || InBuildingSector()) return 0.0f;
            return (phase & 7) == 0 ? 8.0f * ComputeVisibility(human) : entry.mfLastVisibility;
        default:
            return 0.0f;
    }
}

// How well this NPC sees a human now, before the interval factor. Exclusions come first, then
// special cases with fixed results, then distance and direction, and the view radius and line of
// sight last. The result may exceed 1, as the activity factor goes up to 20.
float VLElementActorNPC::ComputeVisibility(VLElementActorHuman* human) {
    const VLAIInterface* ai = VLAIInterface::mpInstance;
    if (ai != nullptr && ai->IsGoldenEyeMode() && human->IsPlayableCharacter()) return 0.0f;
    const uint32_t posture = human->mpSprite->mulPosture;
    if (posture == 21 || posture == 22 || posture == 23) return 0.0f;
    const uint8_t status = mView.mucViewStatus;
    if (status == VLviewParameters::StatusClosed || status == VLviewParameters::StatusClosing) return 0.0f;
    // Inside a building only the others in the same room are seen, and only half.
    if (InBuildingSector()) {
        // Distance, direction and activity play no part in a room.
        return human->mpSprite->mpSector == mpSprite->mpSector && !human->IsDead() && !human->IsConcussed() &&
                       !human->IsPassingDoor()
                   ? 0.5f
                   : 0.0f;
    }
    // From outdoors, nobody inside a building is seen.
    if (!human->mbActive || IsBuildingSector(human->mpSprite->mpSector)) return 0.0f;
    // The band in its own forest feels what is around more than it sees.
    if (GetCamp() == 0 && VLEngine::mpEngine != nullptr && VLEngine::mpEngine->mbBandManForest) {
        return IsDetecting180Degrees(human) ? 1.0f : 0.0f;
    }
    KXGeoPoint3D eye, target;
    ComputeEyesPoint(eye, VLposture(0));
    human->ComputeDetectionPoint(target);
    KXGeoVector3D v = target - eye;
    // The map's y is scaled to ground distance before lengths and angles are taken, so this must
    // precede the tests below.
    v.y *= GroundYScale;
    const float square = v.x * v.x + v.y * v.y;
    const float reach = mView.musViewRadius;
    if (square > reach * reach) return 0.0f;
    // A negative product with the facing means the human is behind. Within 60 units on the ground
    // it may still be seen.
    if (v.x * mView.mvFacing.x + v.y * mView.mvFacing.y < 0.0f && square > kFullSightSquare) return 0.0f;
    // Closeness includes height and skips view radius, line of sight and activity. An offset of
    // (10, 10, 10) gives 300 and counts; a height difference of 20 alone does not.
    if (square + v.z * v.z < kTouchSquare) return 1.0f;
    if (std::sqrt(square) > ComputeViewRadius(eye, human->mpSprite->mpObstacle) || !IsDetecting(target, false)) {
        return 0.0f;
    }
    // A running character within 60 units rates 1 * 20. Doubled at 100 percent and with the normal
    // gain, that is 800 a frame, enough for a detection in the second frame.
    return ComputeVisibility(v) * ActivityFactor(*human);
}

// The object's version of the rating. Unlike a human, an object is never seen from behind however
// near, its reach counts height as well, and activity has no say.
float VLElementActorNPC::ComputeVisibility(VLElementObject* object) {
    const uint8_t status = mView.mucViewStatus;
    if (status == VLviewParameters::StatusClosed || status == VLviewParameters::StatusClosing || InBuildingSector() ||
        object->mbBeggarFlag) {
        return 0.0f;
    }
    KXGeoPoint3D eye;
    ComputeEyesPoint(eye, VLposture(0));
    KXGeoPoint3D target = object->mpSprite->mvPosition3D;
    // Aims slightly above the object's position rather than exactly at it.
    target.z += 1.0f;
    KXGeoVector3D v = target - eye;
    v.y *= GroundYScale;
    const float reach = mView.musViewRadius;
    if (v.x * v.x + v.y * v.y + v.z * v.z > reach * reach) return 0.0f;
    if (v.x * mView.mvFacing.x + v.y * mView.mvFacing.y < 0.0f || !IsDetecting(target, false)) return 0.0f;
    return ComputeVisibility(v);
}

// Queues EVENT_SEES_SHADOW when a playable character is first glimpsed. mbPredetected remembers
// the last frame's state, so a lasting glimpse is reported once and a new one only after a break.
void VLElementActorNPC::HandlePredetection(VLDetectable& entry, uint16_t increase, KXList<VLStimulus>& stimuli) {
    if (entry.meKind > DETECTABLE_OBJECT || !entry.mpElement->IsPlayableCharacter()) return;
    auto* character = static_cast<VLElementActorPC*>(entry.mpElement);
    // Leaves before mbPredetected is touched, so a guarded character keeps its earlier state.
    if (character->GetGuard() != nullptr) return;
    // The level has not taken this frame's increases yet.
    const bool shadow = increase != 0 && mauwSuspicion[entry.meKind] > kGlimpseLevel;
    const bool was = entry.mbPredetected;
    entry.mbPredetected = shadow;
    if (was || !shadow) return;
    VLStimulus stimulus = MakeStimulus(EVENT_SEES_SHADOW);
    stimulus.mlInfoKind = VLStimulus::InfoPosition;
    // The brain is given a position only, not the character it belongs to.
    character->mpSprite->GetPosition(stimulus.mInfo.mPosition);
    stimuli.InsertLast(stimulus);
}

// Turns an entry's state into stimuli. True tells the caller to delete the entry; false keeps it.
bool VLElementActorNPC::HandleDetection(VLDetectable& entry, bool visible, KXList<VLStimulus>& stimuli) {
    if (entry.meKind >= kDetectableKinds) return false;
    if (visible && !entry.mbDetected) {
        VLStimulus stimulus = MakeStimulus(kDetectionEvents[entry.meKind], entry.mpElement);
        if (entry.meKind == DETECTABLE_OBJECT) stimulus.mlInfoKind = VLStimulus::InfoObject;
        stimuli.InsertLast(stimulus);
        // Bodies, objects and the other kinds are reported once and dropped. Humans stay listed so
        // that their leaving can be reported too.
        if (entry.meKind != DETECTABLE_HUMAN) return true;
        entry.mbDetected = true;
        VLElement* element = entry.mpElement;
        // An NPC of camp 0 that detects a hidden NPC uncovers it.
        if (element->mbBlip && element->IsNPC() && GetCamp() == 0) element->RevealBlip();
        return false;
    }
    // Sent once per loss, since clearing mbDetected stops a repeat and lets the human raise the
    // level again.
    if (!visible && entry.meKind == DETECTABLE_HUMAN && entry.mbDetected) {
        stimuli.InsertLast(MakeStimulus(EVENT_OUTOFVIEW, entry.mpElement));
        entry.mbDetected = false;
    }
    return false;
}

// Fall-off with distance in three straight pieces that meet at 0.95 and 0.25, ending at 0.15 at
// full reach. With a radius of 400 and a distance of 200, f is 0.5 and the result is 0.95 - 0.7 *
// 0.2 / 0.4 = 0.6.
float VLElementActorNPC::ComputeVisibility(const KXGeoVector3D& v) const {
    if (v.x * v.x + v.y * v.y <= kFullSightSquare) return 1.0f;
    // A radius of 0 does not get here: the callers' reach tests then let through only a ground
    // distance of 0, which has already returned.
    const float f = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / static_cast<float>(mView.musViewRadius);
    float visibility;
    if (f < 0.3f) {
        visibility = 1.0f - 0.05f * f / 0.3f;
    } else if (f < 0.7f) {
        visibility = 0.95f - 0.7f * (f - 0.3f) / 0.4f;
    } else {
        visibility = 0.25f - 0.1f * (f - 0.7f) / 0.3f;
    }
    // A human's reach is tested on the ground, but f includes height and can exceed 1. Above about
    // 1.45 the last piece turns negative.
    return std::max(0.0f, visibility);
}

// Tells whether the first increase is enough, without filling the level. This depends on the
// numeric order of the AI states, so reordering them changes who detects at once.
bool VLElementActorNPC::InstantDetection(VLdetectableType kind) const {
    switch (kind) {
        case DETECTABLE_HUMAN:
            return GetCamp() == 0 || mState > AISTATE_WONDERING;
        case DETECTABLE_BODY:
            return mState > AISTATE_WONDERING;
        case DETECTABLE_OBJECT:
            return mState > AISTATE_DEFAULT;
        default:
            return true;
    }
}

// Makes the NPC lose one enemy, or all humans when the pointer is null, without EVENT_OUTOFVIEW. A
// human still in sight feeds the level again and can give a new EVENT_VIEW.
void VLElementActorNPC::BlinkEnemy(VLElementActorHuman* enemy) {
    KXList<VLDetectable>& humans = mlistDetectables[DETECTABLE_HUMAN];
    for (int32_t i = 0; i < humans.GetSize(); ++i) {
        VLDetectable& entry = humans[i];
        if (enemy != nullptr && entry.mpElement != enemy) continue;
        entry.mbDetected = false;
        entry.mbVisible = false;
    }
}

// Clears the levels but keeps the lists and the entries' flags, so detected humans stay detected.
void VLElementActorNPC::ClearAllSuspects() {
    std::fill(std::begin(mauwSuspicion), std::end(mauwSuspicion), static_cast<uint16_t>(0));
    muwTopSuspicion = 0;
    meMostUrgentKind = DETECTABLE_NONE;
}

// The cone's colour: a fading red while the view closes, otherwise the alert's own colour.
void VLElementActorNPC::GetAlertColor(uint8_t& red, uint8_t& green, uint8_t& blue) {
    if (mView.mucViewStatus == VLviewParameters::StatusClosing) {
        const uint16_t level = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->muwSightRange : 0;
        const float part = level != 0 ? static_cast<float>(mView.muwCurrentRadius) / level : 0.0f;
        // Squaring darkens the red faster than the cone shrinks. At half the sight range the shade
        // is 0.25, so a red of 200 becomes 50.
        const float shade = part * part;
        red = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorR * shade));
        green = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorG * shade));
        blue = static_cast<uint8_t>(static_cast<int32_t>(mubRedAlertColorB * shade));
        return;
    }
    switch (mView.meAlert) {
        case ALERT_RED:
            red = mubRedAlertColorR;
            green = mubRedAlertColorG;
            blue = mubRedAlertColorB;
            break;
        case ALERT_YELLOW:
            red = mubYellowAlertColorR;
            green = mubYellowAlertColorG;
            blue = mubYellowAlertColorB;
            break;
        case ALERT_GREEN: {
            const uint32_t suspicion = std::min<uint32_t>(vlai::kFullSuspicion, std::max(muwCheckCounter, muwTopSuspicion));
            // Half of full suspicion gives entry 16. Full suspicion works out to 32, one past the
            // end, hence the cap at 31.
            const uint32_t entry = std::min<uint32_t>(kGradientEntries - 1, suspicion * kGradientEntries / vlai::kFullSuspicion);
            red = marrayGreenAlertColorR[entry];
            green = marrayGreenAlertColorG[entry];
            blue = marrayGreenAlertColorB[entry];
            break;
        }
        // With any other alert the caller's values are left as they were.
        default:
            break;
    }
}
