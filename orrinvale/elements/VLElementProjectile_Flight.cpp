// The projectile in the world: the tick that moves it along its points, the searches for a raised
// shield, a human and a script target on the way, the end of the flight, the drawing of the item
// and of the preview path, and the save part.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// How far, in map units and in three dimensions, an aim point may lie from the line of a step and
// still be hit. Humans and script targets share it.
constexpr float kReach = 15.0f;
constexpr uint32_t kSplash = 470;
constexpr VLanimation kShieldParry = VLanimation(172);
constexpr VLcommand kShieldHit = VLcommand(108);
constexpr VLtitbitKind kDrownedMarker = VLtitbitKind(11);
constexpr VLanimation kFlying = VLanimation(196);

// The product of a vector with itself is its length squared, so callers compare it with a squared
// reach and need no square root.
float SquaredLength(const KXGeoVector3D& v) { return v * v; }

// Holding a raised shield (action states 12 to 14).
bool HoldsShield(const VLElementActor* actor) { return actor->mulActionState >= 12 && actor->mulActionState <= 14; }

// Postures in which no projectile hits a human: lying, carried, dead, under a net, out of order...
bool IsUnhittablePosture(VLposture posture) {
    switch (posture) {
    case 3: case 7: case 12: case 13: case 17: case 18: case 22: return true;
    default: return false;
    }
}

// The point lies within reach of the line through the two points.
bool NearLine(const KXGeoPoint3D& point, const KXGeoPoint3D& a, const KXGeoPoint3D& b) {
    // The distance is to the endless line through a and b, not to the stretch between them, so a
    // point far ahead or behind also passes. Callers must bound the distance along the flight
    // themselves.
    return (point.DistanceVectorToLine(a, b)).Norm() <= kReach;
}

}  // namespace

bool VLElementProjectile::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    return !mbFlying && VLElementObject::IsFocusable(point, pc, focus);
}

// mvPosition3D is the master here and the map point and other forms follow from it. Call this
// after writing mvPosition3D directly; without it, sounds, noises and drawing would still use the
// old place.
void VLElementProjectile::Reposition() {
    VLSpriteInterface& sprite = *mpSprite;
    sprite.mulPositionValidity = VLPositionInterface::Valid3D;
    sprite.ComputePositionAll();
    sprite.ComputeDisplayOrder(nullptr, false);
}

void VLElementProjectile::MakeNoise(uint32_t kind) const {
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        VLposition position;
        mpSprite->GetPosition(position);
        ai->Noise(VLnoiseType(kind), position, mpSprite->mvPosition3D.z, nullptr);
    }
}

void VLElementProjectile::Launch(VLSequenceElement* element) {
    mpSequenceManager->LaunchSequenceElement("", 0, element);
}

// A splash takes precedence over the item's own sound, so GetImpactFx is not asked when splash is
// set. Without an engine or a sound interface nothing is played.
void VLElementProjectile::PlayImpactSound(const KXGeoPoint2D& point, bool splash) const {
    VLSoundInterface* sound = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mpSound : nullptr;
    if (sound == nullptr) {
        return;
    }
    if (splash) {
        sound->PlayFx(kSplash, point, kNoMaterial);
    } else if (const int32_t fx = GetImpactFx(); fx != -1) {
        sound->PlayFx(static_cast<uint32_t>(fx), point, kNoMaterial);
    }
}

// The order matters: remember the old position, move, then test the step just made against
// shields, humans and targets, and only then handle a landing. A shield contact or a stopping hit
// returns early, so the landing code does not run on that tick.
bool VLElementProjectile::Hourglass() {
    if (!mbActive) {
        return false;
    }
    VLSpriteInterface& sprite = *mpSprite;
    // The searches below test the stretch from this position to the new one, so it must be saved
    // before the move. It is saved for a resting item too, which leaves no stale step behind.
    sprite.mvPreviousPosition3D = sprite.mvPosition3D;
    sprite.mpointAuxiliaryB = sprite.mpointMap;
    if (!mbFlying) {
        return true;
    }
    // The tick that takes a point also makes its first move. With 4 frames the counter becomes 3
    // and a quarter of the way is covered; three more ticks count it down to 0, each moving a
    // quarter, and the fifth tick takes the next point.
    if (mswFramesLeft < 1) {
        if (!mlistTrajectory.empty()) {
            const VLpointTrajectory next = mlistTrajectory.front();
            mlistTrajectory.pop_front();
            mswFramesLeft = static_cast<int16_t>(next.muwFrames - 1);
            // Measured from where the sprite is now rather than from the previous point, so
            // rounding errors in the increments do not add up over the path.
            const KXGeoVector3D difference(sprite.mvPosition3D, next.mptPoint);
            // A point with 0 frames is reached in a single move, which also avoids a division by
            // zero. The counter is then -1, so the next tick goes straight on to the following
            // point.
            sprite.mvIncrement3D = next.muwFrames == 0 ? difference : difference * (1.0f / next.muwFrames);
            sprite.mulMaterial = next.mulMaterial;
        } else {
            // The flight ends one tick after the last move. The zero increment keeps the item in
            // place, and the searches below then find nothing: both victim searches refuse an
            // empty step, and the shield search needs a motion against the holder's facing.
            // Control therefore reaches the landing code.
            mbFlying = false;
            mswFramesLeft = -1;
            sprite.mvIncrement3D = KXGeoVector3D();
        }
    } else {
        --mswFramesLeft;
    }
    sprite.mvPosition3D = sprite.mvPosition3D + sprite.mvIncrement3D;
    Reposition();

    if (!IsFalling()) {
        if (VLElementActorHuman* holder = GetHitShieldHolder()) {
            // The path is left alone here. Whether the item turns away is up to the class's
            // HitShield, and with the base version, which does nothing, it flies on.
            HitShield(holder);
            PlayImpactSound(holder->mpSprite->mpointMap, false);
            // The parry is started only when the holder is not already playing it, so contact on
            // several ticks in a row does not launch it again and again.
            if (holder->mpCurrentOrder == nullptr || holder->mpCurrentOrder->meAnimation != kShieldParry) {
                Launch(new VLSequenceElement(1, kShieldHit, holder));
            }
            return true;
        }
    }
    if (VLElementActorHuman* victim = FindHumanVictim()) {
        // On a nonzero answer the item goes back to where it was before the step and loses the
        // rest of its path. On zero the impact is heard but the flight continues. Targets are
        // looked for only when no human was found.
        if (HitHuman(victim) != 0) {
            sprite.mvPosition3D = sprite.mvPreviousPosition3D;
            mbFlying = false;
            mlistTrajectory.clear();
            PlayImpactSound(victim->mpSprite->mpointMap, false);
            Reposition();
            return true;
        }
        PlayImpactSound(victim->mpSprite->mpointMap, false);
    } else if (VLElementTarget* target = FindTargetVictim()) {
        // Only the answer 1 stops the flight. Unlike after a human hit, the item stays at the end
        // of the step.
        if (HitTarget(target) == 1) {
            mbFlying = false;
            mlistTrajectory.clear();
            PlayImpactSound(target->mpSprite->mpointMap, false);
            return true;
        }
    }
    if (mbFlying) {
        return true;
    }
    // Water and holes are judged only once the path is used up. Both return false, which takes the
    // item out of the world, and both skip HitObstacle; a hole swallows it without noise or sound.
    if (mbDrowned) {
        if (VLTitbitsInterface* titbits = VLTitbitsInterface::mpInstance) {
            titbits->AddTitbit(sprite.mvPosition3D, sprite.musLayer, kDrownedMarker, nullptr, 0, nullptr, false,
                               VLTitbitsInterface::kNextId);
        }
        mswFramesLeft = 0;
        mlistTrajectory.clear();
        MakeNoise(0);
        PlayImpactSound(sprite.mpointMap, true);
        return false;
    }
    if (mbFellIntoHole) {
        return false;
    }
    // Called before the sound because settling the item recomputes its map point, where the sound
    // is then played.
    HitObstacle();
    PlayImpactSound(sprite.mpointMap, false);
    return true;
}

// Without an obstacle the item rests at height 0.001. On an obstacle it rests 0.001 above the top
// plane at its x and y, so a top at height 40 gives 40.001. An arrow on an obstacle, or an item
// whose layer is 0xFFFF, keeps the height it arrived at.
void VLElementProjectile::HitObstacle() {
    VLSpriteInterface& sprite = *mpSprite;
    const bool arrow = mObjectType == kArrow;
    VLposition before;
    // Taken before the height changes: the arrow's noise uses this earlier position together with
    // the corrected height.
    sprite.GetPosition(before);
    if (sprite.mpObstacle == nullptr) {
        sprite.mvPosition3D.z = 0.001f;
    } else if (sprite.musLayer != 0xFFFF && !arrow) {
        sprite.mvPosition3D.z =
            sprite.mpObstacle->mplaneTop.ComputeZ(sprite.mvPosition3D.x, sprite.mvPosition3D.y) + 0.001f;
    }
    const float height = sprite.mvPosition3D.z;
    Reposition();
    if (arrow) {
        if (VLAIInterface* ai = VLAIInterface::mpInstance) {
            ai->Noise(VLnoiseType(2), before, height, nullptr);
        }
    }
}

// Returns the first actor in the engine's order whose raised shield blocks the last step. It
// relies on the increment and previous position that Hourglass has just set, and it refills
// mlistShield, so it cannot be const.
VLElementActorHuman* VLElementProjectile::GetHitShieldHolder() {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || mpGrid == nullptr) {
        return nullptr;
    }
    const VLSpriteInterface& sprite = *mpSprite;
    // Motion and facing are both brought to ground proportions through GroundYScale, so that the
    // sign of their product compares like with like.
    const KXGeoVector2D motion(sprite.mvIncrement3D.x, sprite.mvIncrement3D.y * GroundYScale);
    for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
        VLElementActor* actor = engine->marrayActors[i];
        VLElementActorHuman* holder = HoldsShield(actor) ? AsHumanActor(actor) : nullptr;
        if (holder == nullptr) {
            continue;
        }
        KXGeoVector2D facing;
        facing.SetSector0to15(static_cast<uint8_t>(holder->mpSprite->musDirection), MapYScale);
        facing.y *= GroundYScale;
        // Only an item coming at the holder's front can be stopped. Facing (1, 0) against motion
        // (-5, 0) gives -5 and is tested further; motion (5, 0) gives 5, from behind, and is
        // passed over, as is a motion square to the facing.
        if (facing * motion >= 0.0f) {
            continue;
        }
        mlistShield.Destroy();
        mlistShield.InsertLast(&holder->mShieldObstacle);
        // The step is tested against this one shield alone. Not reachable means that the shield
        // lies across the path.
        if (!mpGrid->IsReachable(sprite.mvPosition3D, sprite.mvPreviousPosition3D, mlistShield, false, true)) {
            return holder;
        }
    }
    return nullptr;
}

// Only apples, arrows and stones with a known thrower can find a victim. The loop does not stop at
// a match, so when several humans qualify for one step the last in the engine's order is returned,
// not the nearest.
VLElementActorHuman* VLElementProjectile::FindHumanVictim() const {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr || mObjectType == kNet || mpThrower == nullptr || !IsHumanOrTargetHitter()) {
        return nullptr;
    }
    const KXGeoPoint3D& p1 = mpSprite->mvPreviousPosition3D;
    const KXGeoPoint3D& p2 = mpSprite->mvPosition3D;
    // Without movement there is no line to measure against. This is also what keeps the landing
    // tick from hitting someone.
    if (p1.x == p2.x && p1.y == p2.y && p1.z == p2.z) {
        return nullptr;
    }
    const float step = (KXGeoVector3D(p1, p2)).Norm();
    const VLElement* thrower = mpThrower;
    VLElementActorHuman* victim = nullptr;
    // Every aim point lies within vlelements::kBodyReach of the human's own 3-D position: those further from
    // both ends of the step than the step and that reach are passed without a look.
    const float reach = step + vlelements::kBodyReach;
    for (int32_t i = 0; i < engine->marrayActors.GetSize(); ++i) {
        VLElementActor* actor = engine->marrayActors[i];
        if (!actor->mbActive || !actor->IsHuman() || actor == thrower) {
            continue;
        }
        const KXGeoPoint3D& at = actor->mpSprite->mvPosition3D;
        if (SquaredLength(KXGeoVector3D(at, p1)) > reach * reach && SquaredLength(KXGeoVector3D(at, p2)) > reach * reach) {
            continue;
        }
        VLElementActorHuman* candidate = AsHumanActor(actor);
        if (candidate == nullptr) {
            continue;
        }
        if (engine->mbBandManForest && thrower->IsSoldier() && candidate->IsSoldier() && mpThrower->GetCamp() == 0 &&
            candidate->GetCamp() == 0) {
            continue;
        }
        // A soldier's shot passes through civilians and through members of the soldier's own camp.
        if (thrower->IsSoldier() && (candidate->IsCivilian() || candidate->GetCamp() == mpThrower->GetCamp())) {
            continue;
        }
        // Between playable characters, one holding a raised shield is not hit.
        if (thrower->IsPlayableCharacter() && candidate->IsPlayableCharacter() && HoldsShield(candidate)) {
            continue;
        }
        const VLposture posture = candidate->mpSprite->mulPosture;
        if (IsUnhittablePosture(posture)) {
            continue;
        }
        KXGeoPoint3D aim;
        // Stones are tested against the eyes, computed for posture 0 whatever the human's real
        // posture; apples and arrows against the belt.
        if (mObjectType == kStone) {
            candidate->ComputeEyesPoint(aim, VLposture(0));
        } else {
            candidate->ComputeBeltPoint(aim);
        }
        // The second test limits the endless line to this step. With a step of 20, an aim point 12
        // ahead and 9 aside is 15 from the start and is hit. At 19 ahead and 9 aside it is about
        // 21 away and missed, but the next step starts about 9 from it and hits.
        if (NearLine(aim, p2, p1) && (KXGeoVector3D(aim, p1)).Norm() <= step) {
            victim = candidate;
            continue;
        }
        // An arrow that misses the belt of a human in posture 19 gets a second try at the eyes,
        // provided the belt is not too far from the line. Here the distance is taken from the end
        // of the step, not its start.
        if (mObjectType == kArrow && posture == 19 && aim.DistanceVectorToLine(p2, p1).MaxNorm() <= 100.0f) {
            KXGeoPoint3D eyes;
            candidate->ComputeEyesPoint(eyes, VLposture(0));
            if (NearLine(eyes, p2, p1) && (KXGeoVector3D(eyes, p2)).Norm() <= step) {
                victim = candidate;
            }
        }
    }
    return victim;
}

// Translates the item's type into the bit that a target's action filter must contain. Other types
// find nothing. Unlike the human search, it stops at the first match.
VLElementTarget* VLElementProjectile::FindTargetVictim() const {
    VLEngine* engine = VLEngine::mpEngine;
    uint32_t bit = 0;
    switch (mObjectType) {
    case kApple: bit = VLElementTarget::kApple; break;
    case kArrow: bit = VLElementTarget::kBow; break;
    case kStone: bit = VLElementTarget::kStone; break;
    default: return nullptr;
    }
    if (engine == nullptr) {
        return nullptr;
    }
    const KXGeoPoint3D& p1 = mpSprite->mvPreviousPosition3D;
    const KXGeoPoint3D& p2 = mpSprite->mvPosition3D;
    const float step = (KXGeoVector3D(p1, p2)).Norm();
    if (step == 0.0f) {
        return nullptr;
    }
    for (int32_t i = 0; i < engine->marrayElements.GetSize(); ++i) {
        VLElement* element = engine->marrayElements[i];
        if (element == nullptr || !element->mbActive || element->mulCode != VLElementTarget::kElementCode) {
            continue;
        }
        auto* target = dynamic_cast<VLElementTarget*>(element);
        if (target == nullptr) {
            continue;
        }
        const KXGeoPoint3D centre = target->GetCenter();
        // The centre must be near the line and no further from the end of the step than the step
        // is long. A target whose filter lacks the bit is passed over and the search goes on.
        if (NearLine(centre, p2, p1) && (KXGeoVector3D(p2, centre)).Norm() <= step &&
            (target->GetActionFilter() & bit) != 0) {
            return target;
        }
    }
    return nullptr;
}

// The returned change is the element's own mChange, overwritten by the next sound, so the caller
// should use it before refreshing this item again.
VLChange* VLElementProjectile::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    if (!mbActive) {
        return nullptr;
    }
    VLSpriteInterface& sprite = *mpSprite;
    VLChange* change = nullptr;
    if (const uint16_t sound = sprite.GetCurrentSoundID()) {
        mChange.SetAsSound(sound, sprite.mpointMap, sprite.mulMaterial, nullptr);
        change = &mChange;
    }
    const bool shadowed = mObjectType == kNet || mObjectType == kCoin || mObjectType == kPurse;
    // Arrows cast no shadow. Nets, coins and purses cast one only while in animation 196, other
    // items throughout their flight.
    if (mbFlying && mObjectType != kArrow && (!shadowed || mAnimation == kFlying) && mpGrid != nullptr) {
        KXGeoPoint3D from = sprite.mvPosition3D;
        from.z += 0.5f;
        KXGeoPoint3D floor;
        VLSightObstacle* obstacle = nullptr;
        // A false answer means that the fall met something, and only then is floor used.
        if (!mpGrid->IsReachableImpactFall(from, 0.0f, floor, obstacle, VLsightObstacleTypeSolid)) {
            // The shadow is the same sprite drawn on the floor with its next frame. Position,
            // frame and derived forms must all be put back before the item is drawn, or it would
            // appear on the floor and the next tick would fly on from there.
            const KXGeoPoint3D saved = sprite.mvPosition3D;
            const uint16_t frame = sprite.GetCurrentFrame();
            sprite.mvPosition3D = KXGeoPoint3D(floor.x, floor.y, floor.z + 0.1f);
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            sprite.ComputePositionAll();
            sprite.SetCurrentFrame(static_cast<uint16_t>(frame + 1));
            // In these two animations the shadow is left out, but the item is still drawn below.
            if (mAnimation != 288 && mAnimation != 289) {
                Draw(surface, zoom, view, true);
            }
            sprite.SetCurrentFrame(frame);
            sprite.mvPosition3D = saved;
            sprite.mulPositionValidity = VLPositionInterface::Valid3D;
            sprite.ComputePositionAll();
        }
    }
    Draw(surface, zoom, view, true);
    return change;
}

// Walks from mptStart through the points still in the list. Flying removes points but leaves
// mptStart alone, so a partly flown path would begin with a straight leg from the start to the
// next point.
void VLElementProjectile::DisplayTrajectory(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom,
                                            uint16_t colour, uint16_t level) {
    KXDrawManager* draw = mpDrawManager;
    if (draw == nullptr) {
        return;
    }
    if (level != 0) {
        // Packs green and blue into a 16-bit pixel without red. Level 100 gives 231 and 191; with
        // a shift of 3 the green field is 57 and the blue 23, with a shift of 2 the green is 28.
        // Levels up to 100 keep green below 256, so it cannot spill into the red bits.
        const uint32_t g = level * 231u / 100u;
        const uint32_t b = level * 191u / 100u;
        const uint32_t shift = draw->GetPixelMode() == 15 ? 2 : 3;
        colour = static_cast<uint16_t>(((g << shift) & 0xFFE0) | (b >> 3));
    }
    constexpr float kSpacing = 7.0f;
    float carried = 0.0f;  // path length since the last dot
    KXGeoPoint3D a = mptStart;
    for (const VLpointTrajectory& point : mlistTrajectory) {
        const KXGeoPoint3D& b = point.mptPoint;
        const KXGeoVector3D leg(a, b);
        const float length = leg.Norm();
        // Keeps the spacing even across corners. A leg of 10 gets a dot at 7 and carries 3, so the
        // next leg's first dot comes at 4. A leg too short for a dot just adds its length to what
        // is carried.
        float along = kSpacing - carried;
        while (along <= length && length > 0.0f) {
            const KXGeoPoint3D dot = a + leg * (along / length);
            const KXGeoPoint2D& origin = view.GetTopLeft();
            const KXGeoPoint2D& end = view.GetBottomRight();
            // Each dot is a square of 2 map units, clipped to the view before scaling. If the
            // clipped edges cross, it lies outside and is not drawn.
            const float x0 = std::max(dot.x - 1.0f, origin.x);
            const float y0 = std::max(dot.y - dot.z - 1.0f, origin.y);
            const float x1 = std::min(dot.x + 1.0f, end.x);
            const float y1 = std::min(dot.y - dot.z + 1.0f, end.y);
            if (x0 <= x1 && y0 <= y1) {
                KXGeoBoundingBox2D box((x0 - origin.x) * zoom, (y0 - origin.y) * zoom, (x1 - origin.x) * zoom,
                                       (y1 - origin.y) * zoom);
                draw->Fill(surface, &box, colour, 0);
            }
            along += kSpacing;
        }
        carried = length - (along - kSpacing);
        a = b;
    }
}

// One routine both saves and loads, so the order of the calls is the file format: moving, adding
// or dropping a field makes existing saves unreadable. Any failed field ends it with false,
// leaving what was already read in place.
bool VLElementProjectile::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLElementProjectile") || !fields.Bool(mbFlying) || !fields.Bool(mbDrowned) ||
        !fields.Bool(mbIgnoreObstacles) || !fields.Value(mswFramesLeft) || !fields.Value(mposThrow.mfX) ||
        !fields.Value(mposThrow.mfY)) {
        return false;
    }
    // The sector slot of the throw position as it lay in memory: written as zeros, read and
    // ignored (the sector follows as a level pointer).
    uint8_t slot[4] = {0, 0, 0, 0};
    uint16_t gap = 0;
    if (!fields.Bytes(slot, 4) || !fields.Value(mposThrow.muwLayer) || !fields.Value(gap)) {
        return false;
    }
    // The sector is stored by way of the level's grid, so neither saving nor loading can go on
    // without one.
    if (mpGrid == nullptr) {
        KXError(true, kSource, __LINE__, "Serialization failed");
        return false;
    }
    if (!mpGrid->SerializeSectorPointer(file, &mposThrow.mpSector)) {
        KXError(true, kSource, __LINE__, "Serialization failed");
        return false;
    }
    if (!fields.Value(muwDirection) || !fields.Vector(mptStart)) {
        return false;
    }
    // Streams below version 44 have no end point. The field must be skipped there, or every later
    // field would be read from the wrong place.
    const bool hasEnd = file.GetStreamVersion() >= 44;
    if (hasEnd && !fields.Vector(mptEnd)) {
        return false;
    }
    if (!SerializeElementPointerForEngine(file, &mpThrower)) {
        return false;
    }
    // Holds the number of points when saving; when loading, the value from the stream replaces it.
    uint32_t count = static_cast<uint32_t>(mlistTrajectory.size());
    if (!fields.Value(count)) {
        return false;
    }
    // Shared by both directions so that points are read in the order they are written, which is
    // not the order of the struct's members.
    const auto transfer = [&fields](VLpointTrajectory& point) {
        return fields.Value(point.muwFrames) && fields.Bool(point.mbImpact) && fields.Value(point.mulMaterial) &&
               fields.Vector(point.mptPoint);
    };
    if (fields.IsLoading()) {
        // Points are made as they are read: a count beyond what the stream holds fails at the
        // first missing point.
        mlistTrajectory.clear();
        for (uint32_t i = 0; i < count; ++i) {
            VLpointTrajectory point;
            if (!transfer(point)) {
                return false;
            }
            mlistTrajectory.push_back(point);
        }
    } else {
        for (VLpointTrajectory& point : mlistTrajectory) {
            if (!transfer(point)) {
                return false;
            }
        }
    }
    if (!VLElementObject::Serialize(file)) {
        return false;
    }
    // Older files kept no end: the last point, or where the item is when no point is left.
    if (fields.IsLoading() && !hasEnd) {
        // Done after the object's part, so that the sprite's position is the one that part leaves.
        mptEnd = mlistTrajectory.empty() ? mpSprite->mvPosition3D : mlistTrajectory.back().mptPoint;
    }
    return true;
}
