// The bow's arrow: it wounds the human it can hurt, is turned away by playable characters and
// soldiers it cannot hurt, by script targets that do not answer arrows and by raised shields,
// and then falls spinning. Its sprite shows the flight direction and pitch each drawn frame; it
// leaves the world one tick after it stops moving.
//
// It sounds no impact: the sound of its impact (510) belongs to an arrow turned away that is not
// falling, and every turning away makes it fall.
#pragma once

#include "orrinvale/elements/VLElementProjectile.h"

class VLBow;

class VLElementArrow : public VLElementProjectile {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementArrow";

    // For loading: no shooter, no bow.
    VLElementArrow();
    // Shot by the human with the bow (not owned).
    VLElementArrow(VLElementActorHuman* shooter, VLBow* bow);
    ~VLElementArrow() override;

    // The object of the arrow's master, keeping the master's animation; false without a master.
    bool Create(bool active);

    // Element slots: the row and frame of its flight before the projectile's drawing; tag
    // "VLElementArrow", the projectile part, then bow, shot and fall fields.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    bool Serialize(KXFile& file) override;
    // Projectile slots.
    int32_t GetImpactFx() const override;
    int32_t HitHuman(VLElementActorHuman* human) override;
    int32_t HitTarget(VLElementTarget* target) override;
    void HitShield(const VLElement* holder) override;
    bool IsFalling() const override { return mbFalling; }

    // The direction (0 to 15) and pitch (degrees, -60 to 60) towards the next point, stored; the
    // stored ones without points.
    void GetOrientations(uint8_t& direction, int16_t& pitch);
    // Turned away: a falling path to the side (by a shield, dropping at once) or backwards.
    void MakeFallingDown(const VLElement* cause, bool byShield);

    VLBow* mpBow = nullptr;
    bool mbFlatShot = true;
    bool mbFalling = false;
    uint8_t mucFallDirection = 0;
    uint8_t mucDirection = 0;
    int16_t mswPitch = 0;
    bool mbDeflected = false;

protected:
    bool IsFlatShot() const override { return mbFlatShot; }

private:
    // A bow read from a save stream belongs to the arrow.
    bool mbOwnsBow = false;
};
