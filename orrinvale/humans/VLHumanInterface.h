// What the world asks of a human (element code & 7 == 4: civilians, soldiers and playable
// characters). The human actor implements it; callers reach it through AsHuman.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLElement;

class VLHumanInterface {
public:
    virtual ~VLHumanInterface() = default;

    // The human as an element.
    virtual VLElement* GetElement() = 0;
    // 0 or 1.
    virtual uint32_t GetCamp() const = 0;
    virtual bool IsVIP() const = 0;
    virtual int16_t GetLifePoints() const = 0;
    // Concussed (the unconscious flag).
    virtual bool IsConcussed() const = 0;
    // vlhumans::Has sword-fight opponents.
    virtual bool IsSwordfighting() const = 0;
    // Its body lies in a doorway (the blocked-door mark): other actors' steering ignores it.
    virtual bool IsBlockingDoor() const = 0;
    // The character says a line (11 selection echo, 12 order given, 14 cannot do it).
    virtual void HeroSpeaking(uint16_t line, uint16_t first, uint16_t second) = 0;
    // Body points: the feet, the eyes in a posture (0: the current one), the belt.
    virtual void ComputeFeetPoint(KXGeoPoint3D& point) const = 0;
    virtual void ComputeEyesPoint(KXGeoPoint3D& point, VLposture posture) const = 0;
    virtual void ComputeBeltPoint(KXGeoPoint3D& point) const = 0;
    // Recomputes the noise it makes (after loading).
    virtual void RefreshProducedNoise() = 0;
    // Rides a horse (a soldier on horseback); riders pass neither building doors nor lift doors.
    virtual bool IsRider() const = 0;
    // The playable character carrying the body, or null.
    virtual VLElement* GetCarrier() const = 0;
    // Bow shots are waiting to be shot; ClearShootList drops them (true when there were some).
    virtual bool HasPendingShots() const = 0;
    virtual bool ClearShootList() = 0;
    // Holds the drawn bow aimed at the point.
    virtual void AimWithBowAt(const KXGeoPoint3D& target) = 0;
    // A rolling human follows the slope of the floor it crossed onto (the crossing check of the
    // actor core calls it); nothing until the human's roll overrides it.
    virtual void UpdateRoll() {}
    // What the map markers ask: the concussion level (0 to 300); whether he lies in a posture
    // that shows the stars of the unconscious, and where they hang; dead, unconscious, under a
    // net, carried or out of action.
    virtual uint16_t GetConcussion() const = 0;
    virtual bool CanHaveUnconsciousStars() const = 0;
    virtual void ComputeStarsPoint(KXGeoPoint3D& point) const = 0;
    virtual bool IsOutOfOrder() const = 0;
};

// The human queries of an element; null for an element that is not a human.
VLHumanInterface* AsHuman(VLElement* element);
