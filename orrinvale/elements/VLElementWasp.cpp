/*
 * Runs a wasp tick by tick through two phases, told apart by mbStinging and paced by mulWait.
 * While hunting, Hourglass calls ChangeVictim before ChangeDirection, because the heading depends
 * on whether there is a victim, and then moves by mvVelocity. While stinging the wasp hangs still
 * until the wait runs out, then strikes and dies. The chased mark kept on the soldier is what lets
 * ChooseVictim pass over one that another wasp is after. The nest is the starting point, the
 * centre an idle wasp is drawn back to, and the one told of its death.
 */
#include "orrinvale/elements/VLElementWasp.h"

#include <cmath>
#include <cstdlib>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr float kSpeed = 5.0f;
// The reach of a soldier smelling of apples, and the farthest his eyes lie from his position.
constexpr float kLongReach = 150.0f;

// One coordinate of a random heading: -6 to 4.
float Jitter() { return static_cast<float>(KXRandom::Draw() % 11 - 6); }

// An actor without the soldier interface counts as not smelling, so the shorter distances apply to
// him.
bool SmellsOfApples(VLElementActorHuman* soldier) {
    const VLSoldierInterface* queries = AsSoldier(soldier);
    return queries != nullptr && queries->GetAppleSmell() != 0;
}

KXGeoPoint3D Eyes(const VLElementActorHuman* human) {
    KXGeoPoint3D eyes;
    human->ComputeEyesPoint(eyes, VLposture(0));
    return eyes;
}

}  // namespace

bool VLElementWasp::Create(bool active) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(kWasp);
    if (master == nullptr || !VLElementObject::Create(active, *master)) {
        return false;
    }
    VLSpriteInterface& sprite = *mpSprite;
    // The nest's map data and both sprite positions are copied together, and only then is every
    // form of the position marked valid. Marking them earlier would vouch for coordinates not yet
    // set.
    if (mpNest != nullptr) {
        CopyPositionMapEtc(mpNest, false);
        sprite.mvPosition3D = mpNest->mpSprite->mvPosition3D;
        sprite.mpointSprite = mpNest->mpSprite->mpointSprite;
        sprite.mulPositionValidity = VLPositionInterface::ValidAll;
    }
    mObjectType = kWasp;
    if (mAnimation != kFlying) {
        mAnimation = kFlying;
        sprite.ForceAnimation(kFlying, 0);
    }
    return true;
}

VLElementActorHuman* VLElementWasp::ChooseVictim() const {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        return nullptr;
    }
    Candidates smelling;
    Candidates plain;
    const KXGeoPoint3D& at = mpSprite->mvPosition3D;
    // The search runs from the last NPC to the first and insert keeps an existing key. Of two
    // soldiers at 42.3 and 42.9, both filed under 42, the one later in the array is therefore
    // chosen.
    for (int32_t i = engine->marrayNPCs.GetSize() - 1; i >= 0; --i) {
        VLElement* element = engine->marrayNPCs[i]->GetElement();
        // Only soldiers of the map near enough for their eyes to lie within the longest reach.
        if (!element->mbActive || !element->IsSoldier() ||
            (KXGeoVector3D(at, element->mpSprite->mvPosition3D)).Norm() > kLongReach + vlelements::kBodyReach) {
            continue;
        }
        VLElementActorHuman* soldier = AsHumanActor(element);
        const VLSoldierInterface* queries = AsSoldier(soldier);
        if (queries == nullptr || !soldier->mbActive || soldier->GetCamp() != 1 || soldier->IsSwordfighting() ||
            queries->IsChasedByWasp()) {
            continue;
        }
        const bool apples = queries->GetAppleSmell() != 0;
        const float distance = (KXGeoVector3D(at, Eyes(soldier))).Norm();
        const uint32_t truncated = static_cast<uint32_t>(distance);
        // The truncated distance is compared, so a soldier without the smell at 50.9 still counts
        // (50) and one at 51.0 does not.
        if (truncated > (apples ? static_cast<uint32_t>(kLongReach) : 50u)) {
            continue;
        }
        // A VIP within reach only makes a remark and is never a candidate.
        if (soldier->IsVIP()) {
            if (VLNPCInterface* npc = AsNPC(soldier)) {
                npc->Say(VLremark(118), 0);
            }
            continue;
        }
        (apples ? smelling : plain).insert(VictimCandidature(truncated, soldier));
    }
    if (!smelling.empty()) {
        return smelling.begin()->second;
    }
    return plain.empty() ? nullptr : plain.begin()->second;
}

void VLElementWasp::ReleaseVictim() {
    if (mpVictim != nullptr) {
        if (VLSoldierInterface* queries = AsSoldier(mpVictim)) {
            queries->SetChasedByWasp(false);
        }
        mpVictim = nullptr;
    }
}

void VLElementWasp::ChangeVictim() {
    if (mpVictim != nullptr) {
        const float distance = (KXGeoVector3D(mpSprite->mvPosition3D, mpVictim->mpSprite->mvPosition3D)).Norm();
        // The limits lie beyond those of ChooseVictim (150 and 50), so a victim at the edge is not
        // dropped and retaken in turn. If a soldier 100 away loses the apple smell, his limit
        // falls from 210 to 70 and he is released. The replacement is looked for at the next call,
        // not in this one.
        if (distance >= (SmellsOfApples(mpVictim) ? 210.0f : 70.0f)) {
            ReleaseVictim();
        }
        return;
    }
    mpVictim = ChooseVictim();
    if (mpVictim != nullptr) {
        if (VLSoldierInterface* queries = AsSoldier(mpVictim)) {
            queries->SetChasedByWasp(true);
        }
    }
}

void VLElementWasp::ChangeDirection() {
    const KXGeoPoint3D& p = mpSprite->mvPosition3D;
    const KXGeoPoint3D n = mpNest != nullptr ? mpNest->mpSprite->mvPosition3D : p;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const float x = Jitter();
        const float y = Jitter();
        const float z = Jitter();
        KXGeoVector3D v(x, y, z);
        // Three zeros give no direction, and scaling to the speed would divide by zero; the wasp
        // hovers until the next choice.
        if (v.Norm() == 0.0f) {
            mvVelocity = KXGeoVector3D();
            return;
        }
        v = v * (kSpeed / v.Norm());
        // Within 20 of the nest's height the random heading is turned upwards: a z of -3 becomes
        // 3. Without a nest n equals p, so this applies every time and the pull home below never
        // does.
        if (std::fabs(p.z - n.z) < 20.0f) {
            v.z = std::fabs(v.z);
        }
        if (mpVictim == nullptr) {
            const KXGeoVector3D home(p, n);
            // Beyond 50 units the pull grows with the distance: 100 units from home it is 8 long
            // against the random 5, so home prevails. The sum is scaled back to 5 further down.
            if (home.Norm() > 50.0f) {
                v = v + home * 0.08f;
            }
        } else {
            const KXGeoVector3D w(p, Eyes(mpVictim));
            v = w.Norm() <= (SmellsOfApples(mpVictim) ? 75.0f : 25.0f) ? w : w * 0.08f;
        }
        // A heading that comes to nothing (the victim's eyes reached): no movement this time.
        if (v.Norm() == 0.0f) {
            mvVelocity = KXGeoVector3D();
            return;
        }
        v = v * (kSpeed / v.Norm());
        // The way is tested 35 units ahead, 7 steps of 5. Without a grid the first heading is
        // taken untested.
        if (mpGrid == nullptr || mpGrid->IsReachable(p, p + v * 7.0f, VLsightObstacleTypeSolid)) {
            mvVelocity = v;
            return;
        }
    }
    // The victim is noted before Kill, so that clearing his mark afterwards does not read the
    // wasp's member. A soldier left marked would be passed over by other wasps.
    VLElementActorHuman* victim = mpVictim;
    Kill(nullptr);
    if (victim != nullptr) {
        if (VLSoldierInterface* queries = AsSoldier(victim)) {
            queries->SetChasedByWasp(false);
        }
    }
}

void VLElementWasp::Kill(VLElement*) {
    if (VLEngine::mpEngine != nullptr) {
        VLEngine::mpEngine->RemoveElement(this, false, true);
    } else {
        mbActive = false;
    }
    if (mpNest != nullptr) {
        mpNest->WaspKilled();
    }
}

bool VLElementWasp::Hourglass() {
    if (!mbActive) {
        return false;
    }
    VLSpriteInterface& sprite = *mpSprite;
    // The wait comes before both phases, so neither a new choice nor the sting happens until it
    // has reached 0. A new wasp starts at 0 and chooses in its first tick.
    if (mulWait != 0) {
        --mulWait;
    } else if (mbStinging) {
        // The victim may have died, fainted or begun a sword fight during the wait; then the sting
        // is dropped, but the wasp dies all the same.
        if (mpVictim != nullptr && !mpVictim->IsDead() && !mpVictim->mbUnconscious && !mpVictim->IsSwordfighting()) {
            mpVictim->Stop(VLpriority(5));
            Launch(new VLSequenceElement(1, VLcommand(137), mpVictim));
        }
        Kill(nullptr);
    } else {
        ChangeVictim();
        ChangeDirection();
        // A wait of 7 keeps this heading for the present tick and the next seven; the eighth
        // chooses again.
        mulWait = static_cast<uint32_t>(KXRandom::Draw() % 3 + 7);
    }
    if (!mbStinging) {
        // Both old positions are stored before the step, while they still tell where the wasp was.
        sprite.mvPreviousPosition3D = sprite.mvPosition3D;
        sprite.mpointAuxiliaryB = sprite.mpointMap;
        sprite.mvPosition3D = sprite.mvPosition3D + mvVelocity;
        Reposition();
        // The eyes are measured afresh each tick, so a victim who walks up to the wasp between two
        // choices is caught too.
        if (mpVictim != nullptr && (KXGeoVector3D(sprite.mvPosition3D, Eyes(mpVictim))).Norm() <= 10.0f) {
            mbStinging = true;
            mulWait = static_cast<uint32_t>(KXRandom::Draw() % 60 + 1);
        }
    }
    return true;
}

bool VLElementWasp::Serialize(KXFile& file) {
    // The order of the fields is the layout of the save data, and the chain stops at the first one
    // that fails.
    VLSaveFields fields(file, kSource);
    return fields.Tag("VLElementWasp") && SerializeElementPointerForEngine(file, &mpNest) &&
           SerializeElementPointerForEngine(file, &mpVictim) && fields.Bool(mbStinging) && fields.Value(mulWait) &&
           fields.Vector(mvVelocity) && VLElementObject::Serialize(file);
}
