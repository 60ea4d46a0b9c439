// The actor's construction, its states and what it asks of the world around it.
#include "orrinvale/elements/VLElementActor.h"

#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementQuery.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"

namespace {

// How near ahead a falling actor knocks a standing human over: both axes below 15 and the
// squared distance below 225.
constexpr float kDominoReach = 15.0f;

}  // namespace

VLElementActor::VLElementActor(uint32_t code, bool undiscovered)
    : VLElement(code, undiscovered), IActorScript(nullptr) {
    mbActive = true;
    mpPathFinder = VLElementLinks::mCurrent.mpPathFinder;
}

VLElementActor::~VLElementActor() { delete mpPostSeekSequence; }

KXGeoVector2D VLElementActor::GetMotionDirection() { return mpSprite->mvIncrementMap; }

bool VLElementActor::IsInMotion() {
    const VLSpriteInterface& sprite = *mpSprite;
    // A goal of (0, 0) counts as no goal, so a walk to the map's origin would read as standing
    // still.
    return sprite.mpointGoal != sprite.mpointMap && sprite.mpointGoal != KXGeoPoint2D(0.0f, 0.0f);
}

void VLElementActor::ChangeLayerAndSector(uint16_t layer, VLSector* sector) {
    if (mpSprite == nullptr) return;
    mpSprite->musLayer = layer;
    mpSprite->mpSector = sector;
}

void VLElementActor::SnapTo(const KXGeoPoint2D& point, bool recompute) {
    VLSpriteInterface& sprite = *mpSprite;
    sprite.mpointMap = point;
    // GetMoveBox gives the posture's box relative to the actor's own point, so it is shifted by
    // the new map point.
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(point.x, point.y);
    // Assigned, not or-ed in: the other kinds of position lose their valid mark, because they
    // still describe the old place. ComputePositionAll derives them again; without `recompute`
    // that is left to others.
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    if (recompute) {
        sprite.ComputePositionAll();
    }
}

void VLElementActor::SetStates(VLposture posture, VLactionState actionState) {
    SetPosture(posture);
    mulActionState = actionState;
}

// Two families of states have a resting and a moving member: 2 and 3, 8 and 9. At rest only
// `start` counts, in motion only `stop`: 5 with `start` becomes 3, and 3 with `stop` becomes 2.
// With both flags false, 5 still becomes 2 while 3 stays 3.
void VLElementActor::SetMovingActionState(bool stop, bool start) {
    switch (mulActionState) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 16: case 17:
        mulActionState = VLactionState(start ? 3 : 2);
        return;
    case 3:
        mulActionState = VLactionState(stop ? 2 : 3);
        return;
    case 7: case 8: case 10: case 11: case 15:
        mulActionState = VLactionState(start ? 9 : 8);
        return;
    case 9:
        mulActionState = VLactionState(stop ? 8 : 9);
        return;
    // This family has one state for both cases, so neither flag matters.
    case 12: case 13: case 14:
        mulActionState = VLactionState(14);
        return;
    default:
        return;
    }
}

VLcommand VLElementActor::GetCommand() const {
    return mpCurrentElement != nullptr ? mpCurrentElement->meCommand : VLcommand(161);
}

bool VLElementActor::IsPassingDoor() const { return GetCommand() == 19; }

void VLElementActor::SetInitialAnimation(VLanimation animation) {
    if (animation == 159) {
        SetPosture(VLposture(8));
    }
}

// A human is ahead when the dot product of the motion and the way to him, taken in x and y, is
// positive. Should the falling actor itself be in the lists, its offset is (0, 0) and the product
// 0, so it is never its own victim.
void VLElementActor::ApplyDominoEffect(VLElement* by) {
    const KXGeoVector3D& motion = mpSprite->mvIncrement3D;
    VLEngine* engine = VLEngine::mpEngine;
    if ((motion.x == 0.0f && motion.y == 0.0f) || engine == nullptr || mpSequenceManager == nullptr) {
        return;
    }
    const KXGeoVector3D& here = mpSprite->mvPosition3D;
    VLSector* sector = mpSprite->mpSector;
    auto knock = [&](VLElement* human) {
        if (human == nullptr || human == by || !human->mbActive) {
            return;
        }
        const VLSpriteInterface& other = *human->mpSprite;
        if (other.mulPosture != 1 || other.mpSector != sector ||
            (sector != nullptr && sector->IsOfType(VLsectorTypeBuilding))) {
            return;
        }
        const float dx = other.mvPosition3D.x - here.x;
        const float dy = other.mvPosition3D.y - here.y;
        // Offsets 12 and 9 give 144 + 81 = 225, just out of reach; 10 and 5 give 125, a hit if the
        // motion points that way. The two axis tests follow from the squared one and only spare
        // the multiplications.
        if (std::fabs(dx) < kDominoReach && std::fabs(dy) < kDominoReach &&
            dx * dx + dy * dy < kDominoReach * kDominoReach && motion.x * dx + motion.y * dy > 0.0f) {
            mpSequenceManager->LaunchSequenceElement(
                "", 0, new VLSequenceElementDamage(1, VLcommand(42), human, by, 3, VLaction(2)));
        }
    };
    for (int32_t i = 0; i < engine->marrayNPCs.GetSize(); ++i) {
        knock(engine->marrayNPCs[i] != nullptr ? engine->marrayNPCs[i]->GetElement() : nullptr);
    }
    for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
        knock(engine->marrayPCs[i] != nullptr ? engine->marrayPCs[i]->GetElement() : nullptr);
    }
}

float VLElementActor::GetDistanceToBoundaryOfMaterialSector() {
    if (mpMaterialSector == nullptr) {
        return 0.0f;
    }
    const KXGeoPoint2D& point = mpSprite->mpointMap;
    // The stored distance is keyed by the map point alone, so an actor standing still gets it back
    // without a new measure.
    if (point != mMaterialDistancePoint) {
        mMaterialDistancePoint = point;
        mfMaterialDistance = mpMaterialSector->GetApproximativeDistanceToBoundary(point, GroundYScale);
    }
    return mfMaterialDistance;
}

VLElementActor* AsActor(VLElement* element) { return QueryElement<VLElementActor>(element, 3, 0, "actor"); }
