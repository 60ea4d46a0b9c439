// Everything that flies over the map: arrows, apples, stones, purses and coins, nets, wasp nests
// and wasps, and the engine's one throw-preview object. A flight is not simulated frame by frame:
// when the item is thrown its whole path is computed at once as a list of trajectory points,
// with the impacts and bounces against the level's solid sight obstacles, water and holes
// already resolved (VLElementProjectile.cpp). Each world tick then moves the sprite a fixed step
// towards the next point, looks for a raised shield, a human or a script target on the way, and
// when the last point is reached lets the concrete class react to the landing through its
// virtual operations (VLElementProjectile_Flight.cpp).
//
// 3-D points are the level map's: x and y on the ground, z the height; a point is drawn at the
// map point (x, y - z).
//
// How a thrower launches an item: make it, Create(true), SetQuantity(1), the velocity from
// ComputeInitialThrowVelocity, ComputeTrajectory(start, velocity), Hourglass() once, mposThrow
// set to the thrower's map position, and VLEngine::AddElement.
#pragma once

#include <cstdint>
#include <deque>

#include "orrinvale/elements/VLElementObject.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXListUnique.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLElementActor;
class VLElementActorHuman;
class VLSectorMaterial;
class VLSightObstacle;
class VLElementTarget;

// One point of a flight.
struct VLpointTrajectory {
    KXGeoPoint3D mptPoint;
    // Ticks from the previous point to this one: 4 for a free step, fewer for a step cut short.
    uint16_t muwFrames = 4;
    // An impact on a sight obstacle or the ground rather than a free step.
    bool mbImpact = false;
    // The ground material at an impact (8 a hole, 9 nothing in particular, the value of free
    // points and of jump, fan and hole-rim points).
    VLmaterial mulMaterial = 9;
};

class VLElementProjectile : public VLElementObject {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementprojectile";

    static constexpr uint32_t kElementCode = 7;
    // The object types that reach a projectile.
    static constexpr VLobjectType kJump = VLobjectType(1);
    static constexpr VLobjectType kListening = VLobjectType(2);
    static constexpr VLobjectType kApple = VLobjectType(4);
    static constexpr VLobjectType kArrow = VLobjectType(5);
    static constexpr VLobjectType kStone = VLobjectType(6);
    static constexpr VLobjectType kPurse = VLobjectType(7);
    static constexpr VLobjectType kCoin = VLobjectType(8);
    static constexpr VLobjectType kNet = VLobjectType(9);
    static constexpr VLobjectType kWasp = VLobjectType(10);
    static constexpr VLobjectType kWaspNest = VLobjectType(11);
    // At most this many passes, and so points, per computed flight.
    static constexpr int kMaxPasses = 50;
    // No material in particular.
    static constexpr VLmaterial kNoMaterial = 9;
    static constexpr VLmaterial kWater = 5;
    static constexpr VLmaterial kHole = 8;

    // Active, not flying, frames counter 0, the thrower given (may be null).
    VLElementProjectile(VLaction action, VLElementActorHuman* thrower);
    ~VLElementProjectile() override;

    // Element and object slots.
    // False while flying; otherwise the object's answer.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;
    // The frame's sound into mChange (answered when there is one), the shadow of a flying item,
    // then the item.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    // One tick of the flight; false when the item leaves the world (drowned, fallen into a hole,
    // inactive).
    bool Hourglass() override;
    // Tag "VLElementProjectile", the flags, the frames counter, the throw position, direction,
    // start and end, thrower and points, then the object's part.
    bool Serialize(KXFile& file) override;
    float GetRadius() const override { return 0.0f; }

    // Projectile slots, in slot order.
    // The sound played at an impact; -1 none.
    virtual int32_t GetImpactFx() const { return -1; }
    // Touching a human; nonzero stops the flight there.
    virtual int32_t HitHuman(VLElementActorHuman*) { return 0; }
    // Touching a script target; 1 stops the flight there.
    virtual int32_t HitTarget(VLElementTarget*) { return 0; }
    // The end of the flight: the item comes to rest a little above the floor under it; an arrow
    // makes a noise.
    virtual void HitObstacle();
    // A raised shield in the way.
    virtual void HitShield(const VLElement*) {}
    // Builds the flight from a start point and an initial velocity, and puts the sprite at the
    // start without layer, sector or floor.
    virtual void ComputeTrajectory(const KXGeoPoint3D& start, const KXGeoVector3D& velocity);
    // Falling after being turned away.
    virtual bool IsFalling() const { return false; }

    // The initial velocity that takes an item over the displacement: N frames (derived from the
    // apex height when 0), the gravity factor of the item, and the lead actor's forecast movement.
    static KXGeoVector3D ComputeInitialThrowVelocity(const KXGeoVector3D& displacement, float apexHeight,
                                                    float gravityFactor, uint16_t frames, const VLElementActor* lead);
    // A jump's path between two points, with no impact test.
    void ComputeTrajectoryJump(const KXGeoPoint3D& from, const KXGeoPoint3D& to);
    // The outline of the listening fan around the centre, turned to the direction.
    void ComputeListeningDisplay(const KXGeoPoint2D& centre, const KXGeoVector2D& direction);
    // Copies of the other's points, start, throw position, frames counter, drowned flag and
    // thrower.
    void CopyTrajectory(const VLElementProjectile* other);
    // Where items are aimed at an element: a human's belt, a script target's centre, else the
    // sprite's 3-D position.
    static KXGeoPoint3D GetAimPoint(VLElement* element);
    // The flight passes within 15 of the element's aim point.
    bool WillHit(VLElement* element) const;
    // The ticks that the points still to be reached take.
    uint32_t ComputeNumberOfFramesLeft() const;
    // The path as dots every 7 units, in the colour or, with a level of 1 to 100, in a green-blue
    // of that strength.
    void DisplayTrajectory(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t colour,
                           uint16_t level);
    // The splash (470) when asked, else the impact sound unless -1, at the map point.
    void PlayImpactSound(const KXGeoPoint2D& point, bool splash) const;

    // The searches of a tick.
    VLElementActorHuman* FindHumanVictim() const;
    VLElementTarget* FindTargetVictim() const;
    VLElementActorHuman* GetHitShieldHolder();
    // The impact look-ups at a map point: the material (and material sector) under it, or water
    // (5), a hole (8) or neither (9).
    VLmaterial DetermineMaterial(VLSectorMaterial*& sector, VLSightObstacle* obstacle, const KXGeoPoint2D& point) const;
    VLmaterial DetermineWaterHole(VLSectorMaterial*& sector, VLSightObstacle* obstacle,
                                  const KXGeoPoint2D& point) const;
    // Ends the path with a fall into the hole: one more point behind the hole's far rim.
    void AddTrajectoryFallIntoHole(VLSectorMaterial* hole);

    // Releases every point.
    void ClearTrajectory() { mlistTrajectory.clear(); }

    KXGeoPoint3D mptStart;
    KXGeoPoint3D mptEnd;
    VLposition mposThrow;
    uint16_t muwDirection = 0;
    VLElementActorHuman* mpThrower;
    int16_t mswFramesLeft = 0;
    bool mbFlying = false;
    bool mbDrowned = false;
    bool mbFellIntoHole = false;
    bool mbIgnoreObstacles = false;
    // The points still to be reached, in flight order.
    std::deque<VLpointTrajectory> mlistTrajectory;

protected:
    // The kinds of human by element code.
    // The flat row of the type-5 physics (an arrow's flat shot; any other type-5 item too).
    virtual bool IsFlatShot() const { return true; }
    // The landing at the point on the obstacle (none: the ground): the sprite's floor, layer and
    // walkable sector there.
    void ResolveLanding(const KXGeoPoint3D& point, VLSightObstacle* obstacle);
    // The sprite's 3-D position taken as valid and every other form recomputed, with the display
    // order.
    void Reposition();
    // Emits a noise of the kind at the sprite's position and height, without source.
    void MakeNoise(uint32_t kind) const;
    // Launches a one-element sequence through the sequence manager.
    void Launch(VLSequenceElement* element);
    bool IsHumanOrTargetHitter() const { return mObjectType == kApple || mObjectType == kArrow || mObjectType == kStone; }

private:
    struct Physics;
    Physics GetPhysics() const;
    void ComputeFlightPasses(const Physics& physics, KXGeoPoint3D p, KXGeoVector3D v);
    void ComputeBouncingPasses(const Physics& physics, KXGeoPoint3D p, KXGeoVector3D v);
    // Appends a free step to the point and makes it the end.
    void AppendFree(const KXGeoPoint3D& point);
    // The point takes the material of the water-and-hole look-up; true when the flight ends
    // there (drowned, or fallen into a hole).
    bool EndsInWaterOrHole(VLpointTrajectory& point, VLSightObstacle* obstacle);
    // The shield holder's own obstacle as a one-entry list, reused by every search.
    KXListUnique<VLSightObstacle*> mlistShield;
};
