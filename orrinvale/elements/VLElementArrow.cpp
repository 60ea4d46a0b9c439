/*
 * Flies an arrow along its trajectory, decides what each hit does and drops the arrow when it is
 * turned away. The hit handlers either launch a sequence element and return 1, or return 0, in
 * some cases after MakeFallingDown has replaced the path. The falling flag set there is shared by
 * all of them: a falling arrow no longer wounds, triggers targets or is turned away again. Refresh
 * reads the same flag to choose between the flight frames and the spin.
 */
#include "orrinvale/elements/VLElementArrow.h"

#include <cmath>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

VLElementArrow::VLElementArrow() : VLElementProjectile(VLaction(1), nullptr) { mObjectType = kArrow; }

VLElementArrow::VLElementArrow(VLElementActorHuman* shooter, VLBow* bow)
    : VLElementProjectile(VLaction(1), shooter), mpBow(bow) {
    mObjectType = kArrow;
}

VLElementArrow::~VLElementArrow() {
    // Only a bow that Serialize read in is deleted here; one passed to the constructor stays with
    // its owner.
    if (mbOwnsBow) {
        delete mpBow;
    }
}

bool VLElementArrow::Create(bool active) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(kArrow);
    return master != nullptr && VLElementObject::Create(active, *master);
}

void VLElementArrow::GetOrientations(uint8_t& direction, int16_t& pitch) {
    // With no points left, or with the next point at the current position, the last stored
    // direction and pitch are returned, so the arrow keeps its attitude at the end of its path.
    if (!mlistTrajectory.empty()) {
        KXGeoVector3D d(mpSprite->mvPosition3D, mlistTrajectory.front().mptPoint);
        const float length = std::sqrt(d * d);
        if (length > 0.0f) {
            d = d * (1.0f / length);
            mucDirection = KXGeoVector2D(d.x, d.y).GetSector0to15(MapYScale);
            // Rounding can push the flat length of a unit vector just above 1, where acos has no
            // result, hence the limit. The angle has no sign of its own, so d.z supplies it: a
            // unit vector (0.6, 0, -0.8) has the flat length 0.6, an angle of 53 degrees and the
            // pitch -53.
            const float flat = std::min(1.0f, std::sqrt(d.x * d.x + d.y * d.y));
            int32_t degrees = static_cast<int32_t>(std::acos(flat) * 180.0f / kPi);
            degrees = std::min(degrees, 60);
            mswPitch = static_cast<int16_t>(d.z < 0.0f ? -degrees : degrees);
        }
    }
    direction = mucDirection;
    pitch = mswPitch;
}

VLChange* VLElementArrow::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) {
    if (!mbActive) {
        return nullptr;
    }
    VLSpriteInterface& sprite = *mpSprite;
    const KXGeoPoint3D& now = sprite.mvPosition3D;
    const KXGeoPoint3D& before = sprite.mvPreviousPosition3D;
    // An empty path alone is not enough: the arrow is still drawn until its position also equals
    // the previous one.
    if (mlistTrajectory.empty() && now.x == before.x && now.y == before.y && now.z == before.z) {
        mbActive = false;
        return nullptr;
    }
    sprite.DropFrameForCurrentRow();
    if (!mbFalling) {
        uint8_t direction = 0;
        int16_t pitch = 0;
        GetOrientations(direction, pitch);
        sprite.SetCurrentRow(direction);
        // Frame 4 is level flight, with one frame for about 15 degrees. The cast cuts towards
        // zero: pitch 60 gives 4 + 4 = 8, and -60 gives 4 - 3 = 1.
        sprite.SetCurrentFrame(static_cast<uint16_t>(4 + static_cast<int32_t>(pitch * 0.0666666666667 + 0.5)));
    } else {
        sprite.SetCurrentRow(mucFallDirection);
        sprite.SetCurrentFrame(static_cast<uint16_t>(3 + KXRandom::Draw() % 3));
        // Adding 14 modulo 16 turns two sectors back without going below zero, for example 1 to
        // 15, so a full turn takes eight drawn frames.
        mucFallDirection = static_cast<uint8_t>((mucFallDirection + 14) % 16);
    }
    return VLElementProjectile::Refresh(surface, zoom, view, flags);
}

void VLElementArrow::MakeFallingDown(const VLElement*, bool byShield) {
    uint8_t direction = 0;
    int16_t pitch = 0;
    // Must come before ComputeTrajectory, because the direction is taken from the next point of
    // the old path.
    GetOrientations(direction, pitch);
    mbFlatShot = false;
    mbFalling = true;
    KXGeoVector2D u;
    KXGeoVector3D velocity;
    if (byShield) {
        // Four of the sixteen sectors are a quarter turn, with wrapping: 14 becomes 2. The other
        // branch flips bit 3, which gives the opposite sector: 3 becomes 11.
        mucFallDirection = static_cast<uint8_t>((direction + 4) % 16);
        u.SetSector0to15(mucFallDirection, MapYScale);
        velocity = KXGeoVector3D(30.0f * u.x, 30.0f * u.y, -20.0f);
    } else {
        mucFallDirection = static_cast<uint8_t>(direction ^ 8);
        u.SetSector0to15(mucFallDirection, MapYScale);
        velocity = KXGeoVector3D(30.0f * u.x, 10.0f * u.y, 0.0f);
    }
    ComputeTrajectory(mpSprite->mvPosition3D, velocity);
    Reposition();
    // Runs the projectile's own tick at once, within the hit, instead of waiting for the next one.
    VLElementProjectile::Hourglass();
}

int32_t VLElementArrow::GetImpactFx() const { return mbDeflected && !mbFalling ? 510 : -1; }

int32_t VLElementArrow::HitHuman(VLElementActorHuman* human) {
    // These humans are passed without effect. The exemption for a VIP covers civilians and
    // soldiers, not playable characters.
    if (mbFalling || ((human->IsCivilian() || human->IsSoldier()) && human->IsVIP())) {
        mbDeflected = false;
        return 0;
    }
    if (human->IsHurtableByArrow(this)) {
        // An arrow without a bow still launches its damage element, with damage 0.
        const uint16_t damage =
            mpBow != nullptr ? mpBow->GetDamage(mbFlatShot ? VLBow::ShootNormal : VLBow::ShootLong) : 0;
        Launch(new VLSequenceElementDamage(1, VLcommand(40), human, mpThrower, this, damage));
        if (human->IsNPC()) {
            if (VLNPCInterface* npc = AsNPC(human)) {
                VLStimulus stimulus;
                stimulus.meType = VLstimulusType(32);
                stimulus.mlInfoKind = 2;
                // The stimulus carries the stored throw position, not the place of the hit.
                stimulus.mInfo.mPosition = mposThrow;
                npc->Think(stimulus);
            }
        }
        mbDeflected = false;
        return 1;
    }
    // Reached only when the arrow cannot hurt the human. Others, such as a civilian, do not turn
    // it away, and it flies on.
    if (human->IsPlayableCharacter() || human->IsSoldier()) {
        MakeFallingDown(human, false);
        mbDeflected = true;
        return 0;
    }
    mbDeflected = false;
    return 0;
}

int32_t VLElementArrow::HitTarget(VLElementTarget* target) {
    if (mbFalling) {
        mbDeflected = false;
        return 0;
    }
    if ((target->GetActionFilter() & VLElementTarget::kBow) != 0) {
        Launch(new VLSequenceElementInteraction(1, VLcommand(147), target, mpThrower));
        mbDeflected = false;
        return 1;
    }
    MakeFallingDown(target, false);
    mbDeflected = true;
    return 0;
}

void VLElementArrow::HitShield(const VLElement* holder) {
    if (!mbFalling) {
        MakeFallingDown(holder, true);
    }
    mbDeflected = true;
}

bool VLElementArrow::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLElementArrow") || !VLElementProjectile::Serialize(file)) {
        return false;
    }
    // Works on a copy, so that a changed pointer can be told from the present one. An owned bow is
    // deleted before it is replaced, and an unchanged pointer leaves the ownership as it was.
    VLBow* bow = mpBow;
    if (!VLBow::SerializePointer(file, bow)) {
        return false;
    }
    if (bow != mpBow) {
        if (mbOwnsBow) {
            delete mpBow;
        }
        mpBow = bow;
        mbOwnsBow = true;
    }
    if (!fields.Bool(mbFlatShot) || !fields.Bool(mbFalling) || !fields.Value(mucFallDirection) ||
        !fields.Value(mucDirection) || !fields.Value(mswPitch)) {
        return false;
    }
    // Streams before version 16 end this part here, so the deflected flag keeps its present value.
    if (fields.IsLoading() && file.GetStreamVersion() < 16) {
        return true;
    }
    return fields.Bool(mbDeflected);
}
