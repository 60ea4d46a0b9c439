// An NPC's first state at level start, from the initial action of its mission record.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLElementActorNPC.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// The initial actions the brain knows.
constexpr uint32_t kDeadOnBack = 45;
constexpr uint32_t kDeadOnFace = 47;
constexpr uint32_t kUnconscious = 48;
constexpr uint32_t kPostInPosture8 = 159;
constexpr uint32_t kNapping = 162;
constexpr uint32_t kPostInPosture24 = 270;
// A start unconscious lasts this concussion.
constexpr uint16_t kStartConcussion = 300;

}  // namespace

// An unsupported action, the case in which InitState returns true, passes whatever the state;
// otherwise only a plain post does. The lock tests come first, so a locked brain gets false even
// for an unsupported action.
bool VLArtificialIntelligence::StartsDutyAtLevelStart(bool unsupportedAction) const {
    if (mbScriptLock || mubLockBits != 0) return false;
    if (unsupportedAction) return true;
    // The state alone can't decide this: InitState also uses the on-post state for actions 159 and
    // 270, and only their posture flags tell them apart from a plain post.
    return mState == AISTATE_DEFAULT && mSubstate == SUBSTATE_DEFAULT_ONPOST && !mbPostInPosture8 &&
           !mbPostInPosture24 && !mbInhabitant;
}

// Returns true only for an action the switch doesn't know, and even then the NPC has been put on
// its post. The three flags are cleared first because each is set again in just one branch.
bool VLArtificialIntelligence::InitState() {
    mbInhabitant = false;
    mbPostInPosture8 = false;
    mbPostInPosture24 = false;
    VLElementActorNPC& owner = *mpBrainOwner;
    VLSector* sector = owner.mpSprite->mpSector;
    // The house wins over the initial action: an NPC with action 45 that starts inside a building
    // gets the home state and never reaches the dead pose below.
    if (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding)) {
        mbInhabitant = true;
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_HOME_SWEET_HOME);
        if (auto* house = dynamic_cast<VLSectorBuilding*>(sector)) Statics().mlistHouses.InsertLast(house);
        return false;
    }
    switch (mulInitialAction) {
    case 0:
    case 1:
    case 3:
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        LaunchTimer(GetBoredTime());
        return false;
    case kDeadOnBack:
    case kDeadOnFace:
        SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_FOREVER);
        owner.StoreLifePoints(0);
        // Action 45 gives posture 13, action 47 gives posture 12.
        owner.SetPosture(VLposture(mulInitialAction == kDeadOnBack ? 13 : 12));
        owner.Wait();
        owner.mbDeadAtStart = true;
        return false;
    case kUnconscious:
        SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_UNCONSCIOUS);
        owner.SetConcussionOfTheBrain(kStartConcussion, nullptr, false);
        owner.SetPosture(VLposture(3));
        owner.Wait();
        return false;
    case kPostInPosture8:
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        LaunchTimer(GetBoredTime());
        owner.SetPosture(VLposture(8));
        owner.Wait();
        mbPostInPosture8 = true;
        return false;
    case kNapping:
        SetState(AISTATE_SLEEPING, SUBSTATE_SLEEPING_NAPPING);
        owner.CloseEyes();
        owner.SetStates(VLposture(1), VLactionState(16));
        owner.Wait();
        SetEmoticon(EMOTICON_ASLEEP);
        return false;
    case kPostInPosture24:
        // Unlike the other on-post starts, this one launches no bored timer.
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        owner.SetPosture(VLposture(24));
        owner.Wait();
        mbPostInPosture24 = true;
        return false;
    default:
        // Any other number, 2 for example, gets the same start as 0, 1 and 3, but is reported and
        // answered with true.
        SetState(AISTATE_DEFAULT, SUBSTATE_DEFAULT_ONPOST);
        LaunchTimer(GetBoredTime());
        KXError(false, kSource, __LINE__, "Actor at (%f, %f): Initial action %u not supported by AI.",
                static_cast<double>(owner.mpSprite->mpointMap.x), static_cast<double>(owner.mpSprite->mpointMap.y),
                mulInitialAction);
        return true;
    }
}
