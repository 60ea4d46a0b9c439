/*
 * Runs a thrown net from its descent to the release of its victims. InitializeTrajectory must come
 * first: it sets the countdown to the landing animation and decides whether the net can spread.
 * Hourglass then picks TickInFlight, which catches people through ApplyEffect as the net comes
 * down, or TickOnGround, which settles the drawing order and moves on from the landing animations.
 * These steps share mbCrumpled and mlistVictims, while each victim's muwNetCount lets several nets
 * hold the same human. UnapplyEffect undoes the catch.
 */
#include "orrinvale/elements/VLElementNet.h"

#include <cmath>
#include <vector>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXArray.h"

namespace {

// The action number the constructor passes to VLElementThrown. Playable characters who have it can
// click a lying net, and are not caught by a falling one.
constexpr VLaction kNetAction = VLaction(17);

KXGeoPoint3D Raised(const KXGeoPoint3D& point, float dz) { return KXGeoPoint3D(point.x, point.y, point.z + dz); }

}  // namespace

void VLElementNet::InitializeTrajectory() {
    // Landing starts 15 frames before the end: 40 frames left give a countdown of 25, while 10
    // would give -5 and become 1. It must not start below 1, since TickInFlight starts the
    // animation when the count drops from 1 to 0 and reads 0 as already begun.
    const int32_t frames = static_cast<int32_t>(ComputeNumberOfFramesLeft()) - 15;
    mlFramesBeforeLanding = frames < 1 ? 1 : frames;
    const VLSpriteInterface& sprite = *mpSprite;
    if (sprite.musLayer == vlelements::kNoLayer) {
        mbCrumpled = true;
        return;
    }
    mbCrumpled = false;
    const VLSightObstacle* obstacle = sprite.mpObstacle;
    // The top must be fairly level: for a unit normal, 0.87 is a tilt of about 30 degrees, and
    // anything steeper crumples the net.
    if (obstacle != nullptr && obstacle->mplaneTop.GetNormal().z <= 0.87f) {
        mbCrumpled = true;
        return;
    }
    // Without a grid the rim cannot be tested, and the net stays able to spread.
    if (mpGrid == nullptr) {
        return;
    }
    const float step = 3.14159265358979f / 4.0f;
    const float c = std::cos(step);
    const float s = std::sin(step);
    float vx = 40.0f;
    float vy = 0.0f;
    // Walks eight rim points, 45 degrees apart, on a circle of radius 40 round the landing point.
    // Each pass rotates the last offset, so (40, 0) first becomes about (28.3, 28.3) and the
    // eighth is back at (40, 0). One bad point is enough to crumple the net.
    for (int i = 0; i < 8; ++i) {
        const float x = vx * c - vy * s;
        vy = vx * s + vy * c;
        vx = x;
        const KXGeoPoint2D rim(mptEnd.x + vx, mptEnd.y + vy);
        KXGeoPoint3D ground(rim.x, rim.y, 0.0f);
        if (obstacle != nullptr) {
            const KXGeoPlane3D& plane = obstacle->mplaneTop;
            // The point's y shifts with its height, y = rim.y - mptEnd.z + h, so the plane
            // equation h = A*x + B*y + C has h on both sides; this is that equation solved for h.
            // On a level top A and B are 0 and h is simply C.
            const float h = (plane.GetB() * (rim.y - mptEnd.z) + plane.GetA() * rim.x + plane.GetC()) / (1.0f - plane.GetB());
            ground = KXGeoPoint3D(rim.x, rim.y - mptEnd.z + h, h);
        }
        // A rim point passes when the line to the centre, 20 above the ground, is open and the
        // line from 20 above to 40 below it is blocked, which means there is floor to lie on.
        if (!mpGrid->IsReachable(Raised(ground, 20.0f), Raised(mptEnd, 20.0f), VLsightObstacleTypeSolid) ||
            mpGrid->IsReachable(Raised(ground, 20.0f), Raised(ground, -40.0f), VLsightObstacleTypeSolid)) {
            mbCrumpled = true;
            return;
        }
    }
}

void VLElementNet::ApplyEffect() {
    VLEngine* engine = VLEngine::mpEngine;
    if (mbCrumpled || engine == nullptr) {
        return;
    }
    // Candidates are gathered first and caught after the whole actor list is checked, because one
    // person the net cannot hold makes this call catch nobody, wherever he stands in the list.
    std::vector<VLElementActorHuman*> candidates;
    for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
        VLElementActorHuman* human = AsHumanActor(engine->marrayActors[i]);
        if (human == nullptr || !human->mbActive) {
            continue;
        }
        const KXGeoPoint3D& at = human->mpSprite->mvPosition3D;
        const float dx = at.x - mptEnd.x;
        const float dy = (at.y - mptEnd.y) * GroundYScale;
        const float dz = at.z - mptEnd.z;
        // 1600 is the spread radius of 40 squared. A human at dx 24, scaled dy 32 and dz 0 gives
        // exactly 1600 and is left out.
        if (dx * dx + dy * dy + dz * dz >= 1600.0f) {
            continue;
        }
        VLNPCInterface* npc = AsNPC(human);
        const bool soldierVIP = human->IsSoldier() && human->IsVIP();
        const bool civilianVIP = human->IsCivilian() && npc != nullptr && npc->IsCivilianVIP();
        const VLPCInterface* pc = AsPC(human);
        const bool free = (human->IsSoldier() && human->IsRider()) || soldierVIP || civilianVIP ||
                          (pc != nullptr && pc->HasAction(kNetAction));
        if (!free) {
            candidates.push_back(human);
            continue;
        }
        if ((soldierVIP || civilianVIP) && npc != nullptr) {
            npc->Say(VLremark(116), 0);
        }
        if (mAnimation != kCrumpledLanding) {
            Play(kCrumpledLanding);
        }
        // If no earlier tick caught anyone, the net turns crumpled. With victims already under it
        // the flag stays clear and they stay caught.
        if (mlistVictims.GetSize() == 0) {
            mbCrumpled = true;
            mlistVictims.Destroy();
        }
        return;
    }
    for (VLElementActorHuman* candidate : candidates) {
        // ApplyEffect runs on tick after tick of the last descent, so without this test a victim
        // would be listed, counted and sent the damage element again each time.
        if (mlistVictims.Find(candidate, true) >= 0) {
            continue;
        }
        mlistVictims.InsertFirst(candidate);
        ++candidate->muwNetCount;
        candidate->QuitSwordFight();
        Launch(new VLSequenceElementDamage(1, VLcommand(44), candidate, this));
    }
}

void VLElementNet::UnapplyEffect() {
    for (int32_t i = 0; i < mlistVictims.GetSize(); ++i) {
        VLElementActorHuman* victim = mlistVictims[i];
        if (victim->muwNetCount > 0) {
            --victim->muwNetCount;
        }
        // A victim under two nets goes from 2 to 1 and stays caught; the rest of the release waits
        // for the last net.
        if (victim->muwNetCount != 0) {
            continue;
        }
        if (victim->mpSprite->mulPosture == 17) {
            victim->SetPosture(VLposture(3));
        }
        victim->Stop(VLpriority(5));
        victim->Wait();
        // Recomputes his drawing order with no reference to this net, replacing the one
        // OrderVictims set.
        victim->mpSprite->ComputeDisplayOrder(nullptr, false);
        if (victim->IsNPC()) {
            if (VLNPCInterface* npc = AsNPC(victim)) {
                VLStimulus stimulus;
                stimulus.meType = VLstimulusType(30);
                npc->Think(stimulus);
            }
        }
        if (!victim->IsDead() && !victim->mbUnconscious) {
            if (VLAIInterface* ai = VLAIInterface::mpInstance) {
                ai->DeleteDetectableForAllNPC(victim, VLdetectableType(1));
            }
        }
    }
    // With the list empty, a second call finds nobody and lowers no count twice.
    mlistVictims.Destroy();
}

bool VLElementNet::AnyVictimIsMoving() const {
    for (int32_t i = 0; i < mlistVictims.GetSize(); ++i) {
        const VLOrder* order = mlistVictims[i]->mpCurrentOrder;
        if (order != nullptr && order->meAnimation == 133) {
            return true;
        }
    }
    return false;
}

bool VLElementNet::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    const VLEngine* engine = VLEngine::mpEngine;
    return mbActive && pc != nullptr && mpSprite->musLayer != vlelements::kNoLayer &&
           (engine == nullptr || engine->mlistSelectedPCs.GetSize() <= 1) && focus == kFocusClick && !mbFlying &&
           pc->HasAction(kNetAction) && mpSprite->IsPixelOfSprite(point, mulSpriteSurface, false);
}

void VLElementNet::Play(VLanimation animation) {
    // Must change together with the sprite, since both tick methods choose their next step from
    // mAnimation.
    mAnimation = animation;
    mpSprite->DropFrameForCurrentRow();
    mpSprite->ForceAnimation(animation, 0);
}

void VLElementNet::OrderVictims() {
    for (int32_t i = 0; i < mlistVictims.GetSize(); ++i) {
        if (mlistVictims[i]->muwNetCount == 1) {
            mlistVictims[i]->mpSprite->ComputeDisplayOrder(this, true);
        }
    }
}

bool VLElementNet::TickInFlight() {
    VLElementProjectile::Hourglass();
    const VLSpriteInterface& sprite = *mpSprite;
    // Holds on each falling tick from 60 above the landing height downwards, so someone who steps
    // under the net late is still caught.
    if (sprite.mvIncrement3D.z < 0.0f && sprite.mvPosition3D.z <= mptEnd.z + 60.0f) {
        ApplyEffect();
        OrderVictims();
    }
    if (mlFramesBeforeLanding != 0) {
        if (--mlFramesBeforeLanding == 0) {
            const VLanimation landing = mbCrumpled ? kCrumpledLanding : kSpreadLanding;
            // ApplyEffect may already have started the crumpled landing, which must not be started
            // a second time.
            if (mAnimation == landing) {
                mbWasFlying = true;
                return true;
            }
            Play(landing);
        }
    } else {
        mpSprite->PerformVirginIncrement(VLframeProgression(mAnimation == kFlying ? 3 : 14));
    }
    mbWasFlying = true;
    return true;
}

void VLElementNet::TickOnGround() {
    VLSpriteInterface& sprite = *mpSprite;
    // Set by each flight tick and cleared here, so this block runs once, on the first tick that
    // begins on the ground.
    if (mbWasFlying) {
        mbWasFlying = false;
        // Drawn as if it lay its radius further up the map, so that what it covers is drawn under it.
        const float radius = GetRadius();
        // The shift is 40 for a spread net and 10 for a crumpled one. The 3D position is marked
        // valid again before each ComputePositionAll because it has just been changed by hand; the
        // second pass puts the net back in place.
        sprite.mvPosition3D.y -= radius;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
        sprite.ComputeDisplayOrder(nullptr, false);
        sprite.mvPosition3D.y += radius;
        sprite.mulPositionValidity = VLPositionInterface::Valid3D;
        sprite.ComputePositionAll();
        OrderVictims();
    }
    switch (mAnimation) {
    case 195:
    case 225: sprite.PerformVirginIncrement(VLframeProgression(0)); break;
    // The landing animation gives way at the first ground tick, to holding or to lying, depending
    // on whether anyone was caught.
    case 221: Play(mlistVictims.GetSize() > 0 ? kHolding : kSpreadLying); break;
    case 222: sprite.PerformVirginIncrement(VLframeProgression(AnyVictimIsMoving() ? 0 : 10)); break;
    case 223: sprite.PerformVirginIncrement(VLframeProgression(8)); break;
    case 224: Play(kCrumpledLying); break;
    default: break;
    }
}

bool VLElementNet::Hourglass() {
    if (mbFlying) {
        return TickInFlight();
    }
    TickOnGround();
    return true;
}

void VLElementNet::GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&,
                                       VLElementActor*) {
    if (mbCrumpled || mbFlying || mlistVictims.GetSize() == 0) {
        return;
    }
    const KXGeoPoint2D& at = mpSprite->mpointMap;
    mRepulsivePoint.x = at.x;
    mRepulsivePoint.y = at.y;
    mRepulsivePoint.SetForce(40.0f, 15.0f);
    mNetRepulsivePoint.x = at.x;
    mNetRepulsivePoint.y = at.y;
    mNetRepulsivePoint.SetForce(15.0f, 30.0f);
    // Both go before what the list holds, the net's own point first; the array keeps its storage.
    points.InsertLast(nullptr);
    points.InsertLast(nullptr);
    // Runs from the end so that no entry is overwritten before it has moved: a, b grows to a, b,
    // null, null, and a and b end up in places 2 and 3.
    for (int32_t i = points.GetSize() - 1; i >= 2; --i) points[i] = points[i - 2];
    points[0] = &mNetRepulsivePoint;
    points[1] = &mRepulsivePoint;
}

void VLElementNet::HitObstacle() {
    VLElementProjectile::HitObstacle();
    MakeNoise(1);
}

bool VLElementNet::Serialize(KXFile& file) {
    if (!VLElementProjectile::Serialize(file)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    uint16_t count = static_cast<uint16_t>(mlistVictims.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    if (fields.IsLoading()) {
        // Read back in the order written, so that the victims keep their order.
        mlistVictims.Destroy();
        for (uint16_t i = 0; i < count; ++i) {
            VLElementActorHuman* victim = nullptr;
            if (!SerializeElementPointerForEngine(file, &victim)) {
                return false;
            }
            // A pointer that loads as null is left out, so the list can end up shorter than the
            // saved count. Loading does not raise muwNetCount for the victims it links.
            if (victim != nullptr) {
                mlistVictims.InsertLast(victim);
            }
        }
    } else {
        for (int32_t i = 0; i < mlistVictims.GetSize(); ++i) {
            VLElementActorHuman* victim = mlistVictims[i];
            if (!SerializeElementPointerForEngine(file, &victim)) {
                return false;
            }
        }
    }
    return fields.Value(mlFramesBeforeLanding) && fields.Bool(mbCrumpled) && fields.Bool(mbWasFlying);
}
