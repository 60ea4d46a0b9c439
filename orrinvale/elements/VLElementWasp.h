// One of the twenty wasps of a landed nest: every 7 to 9 ticks it picks or drops a soldier of the
// other camp (one not already chased, soldiers smelling of apples from further away) and a new
// heading, flies 5 units a tick, and once within 10 of its victim's eyes waits a moment, stings
// him and dies. A wasp that finds no free heading in ten tries dies at once.
#pragma once

#include <cstdint>
#include <map>

#include "orrinvale/elements/VLElementProjectile.h"

class VLElementWaspNest;

class VLElementWasp : public VLElementProjectile {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementWasp";

    static constexpr VLanimation kFlying = VLanimation(190);
    // Candidates by truncated distance; of two at the same distance the first inserted stays.
    using VictimCandidature = std::pair<uint32_t, VLElementActorHuman*>;
    using Candidates = std::map<uint32_t, VLElementActorHuman*>;

    // For loading: no nest.
    VLElementWasp() : VLElementWasp(nullptr) {}
    explicit VLElementWasp(VLElementWaspNest* nest) : VLElementProjectile(VLaction(0), nullptr), mpNest(nest) {
        mObjectType = kWasp;
    }

    // The object of the wasp's master, at its nest, playing its flight; false without a master.
    bool Create(bool active);

    bool IsFocusable(const KXGeoPoint2D&, VLPCInterface*, VLfocus) const override { return false; }
    bool Hourglass() override;
    void InitializeFromProtoStream(KXFile&) override {}
    // Tag "VLElementWasp", nest, victim, stinging, wait, velocity, then the object's part (no
    // projectile part).
    bool Serialize(KXFile& file) override;
    // Leaves the world and tells its nest.
    void Kill(VLElement* by) override;
    float GetRadius() const override { return 0.0f; }

    // The soldier to chase: the nearest smelling of apples, else the nearest other; null.
    VLElementActorHuman* ChooseVictim() const;
    // Gives up a victim too far away, or looks for one.
    void ChangeVictim();
    // A new free heading of 5 units a tick, up to ten tries.
    void ChangeDirection();

    VLElementWaspNest* mpNest;
    // A soldier; not owned.
    VLElementActorHuman* mpVictim = nullptr;
    uint32_t mulWait = 0;
    bool mbStinging = false;
    KXGeoVector3D mvVelocity;

private:
    void ReleaseVictim();
};
