// The net a character throws: it spreads as it comes down and entangles every human under it,
// who stays caught until a playable character frees him by clicking the net (the character's
// interaction ends with UnapplyEffect and the net's removal). A net that cannot spread (a
// slope, no floor under its rim, no layer) or that falls on someone it cannot hold lands
// crumpled and catches nobody more.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementThrown.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "zozorev/core/KXList.h"

class VLElementNet : public VLElementThrown {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementNet";

    static constexpr VLanimation kSpreadLanding = VLanimation(221);
    static constexpr VLanimation kHolding = VLanimation(222);
    static constexpr VLanimation kSpreadLying = VLanimation(195);
    static constexpr VLanimation kCrumpledLanding = VLanimation(224);
    static constexpr VLanimation kCrumpledLying = VLanimation(225);

    explicit VLElementNet(VLElementActorHuman* thrower = nullptr) : VLElementThrown(VLaction(17), thrower) {
        mObjectType = kNet;
    }

    bool Create(bool active) { return CreateFlying(kNet, active); }

    // Right after ComputeTrajectory: when the landing animation starts, and whether the net can
    // spread at its landing point.
    void InitializeTrajectory();
    // Catches the humans under the landing net.
    void ApplyEffect();
    // Frees every victim.
    void UnapplyEffect();
    // Some victim struggles (its current order plays animation 133).
    bool AnyVictimIsMoving() const;

    // Only a single selected playable character with the net action, asking to act on the
    // lying net, over an opaque pixel of it.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;
    // Anyone may walk to a net and act on it.
    bool IsTakable(VLPCInterface*) const override { return true; }
    bool Hourglass() override;
    // The projectile part, the victims, the landing counter and the two flags.
    bool Serialize(KXFile& file) override;
    // Two repulsive points while a spread net holds victims; none otherwise.
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>& lines,
                             VLElementActor* actor) override;
    float GetRadius() const override { return mbCrumpled ? 10.0f : 40.0f; }
    // At rest just above the floor under it, and the noise of a net landing.
    void HitObstacle() override;

    VLRepulsivePoint mNetRepulsivePoint;
    // Newest first; not owned.
    KXList<VLElementActorHuman*> mlistVictims;
    int32_t mlFramesBeforeLanding = 0;
    bool mbCrumpled = false;
    bool mbWasFlying = false;

private:
    // The net's landing animation starts, or a lying animation follows another.
    void Play(VLanimation animation);
    // Each victim held by this net alone is drawn under it.
    void OrderVictims();
    bool TickInFlight();
    void TickOnGround();
};
