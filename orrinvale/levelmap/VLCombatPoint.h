// Combat points: places to take cover from a threat. A hide point is a place behind cover; a hot
// corner is a corner from which a soldier steps out to fire (from position A towards B). Each
// keeps two 3-D points whose view of a threat says how good the cover is. No reader of this system
// makes them; the AI keeps their occupied flags.
#pragma once

#include <cstdint>

#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLFastFindGrid;

class VLCombatPoint {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLline";

    virtual ~VLCombatPoint() = default;

    virtual bool IsHotCorner() const = 0;
    // Position A.
    virtual VLposition GetPosition() const = 0;
    // The point's tag, then the occupied flag; false after a report when a transfer fails.
    virtual bool SerializeStatus(KXFile& file) = 0;
    // 1 when the second 3-D point sees the threat (the 3-D line of sight against sight obstacles
    // of kind 1), else 0 when the first one does, else 2.
    virtual uint32_t IsGoodHidingPlace(const KXGeoPoint3D& threat, VLFastFindGrid* grid);

    bool mbOccupied = false;
    KXGeoVector3D mFirst;
    KXGeoVector3D mSecond;

protected:
    // The tag of the key and the occupied flag.
    bool SerializeOccupied(KXFile& file, const char* key);
};

class VLHidePoint : public VLCombatPoint {
public:
    bool IsHotCorner() const override { return false; }
    VLposition GetPosition() const override { return mPositionA; }
    // Tag "VLHidePoint::SerializeStatus".
    bool SerializeStatus(KXFile& file) override;

    VLposition mPositionA;
};

class VLHotCorner : public VLCombatPoint {
public:
    bool IsHotCorner() const override { return true; }
    VLposition GetPosition() const override { return mPositionA; }
    // Tag "VLHotCorner::SerializeStatus".
    bool SerializeStatus(KXFile& file) override;
    // Only a threat seen from the corner between 2 and 6 sectors off its direction (either way)
    // is weighed as a combat point's; any other gives 2.
    uint32_t IsGoodHidingPlace(const KXGeoPoint3D& threat, VLFastFindGrid* grid) override;

    // Stores A and B; the direction is the sector of B - A on the ground (x times 0.57357645).
    void SetPositions(const VLposition& a, const VLposition& b);
    // The directions to hide in and to fire in against a threat at q: with w = B - A and u = q -
    // B, Det(w, u) >= 0 gives direction + 13 and + 4, else + 3 and + 12 (modulo 16).
    uint16_t GetHideDirection(const VLposition& q) const;
    uint16_t GetFireDirection(const VLposition& q) const;

    VLposition mPositionA;
    VLposition mPositionB;
    uint16_t muwDirection = 0;

private:
    bool IsThreatClockwise(const VLposition& q) const;
};
