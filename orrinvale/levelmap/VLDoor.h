// A door: a gate read from the level with its kind, its rights and the animations of passing.
// Plain doors (kinds 0, 3, 7) join two areas; building doors (kinds 1, 2) lead into a building,
// their side B; lift doors (kinds 4 to 6) lead onto a lift; reinforcement doors (kind 8) are built
// by the mission reader at the edge of the map. Scripts read and change the rights; the door's
// patch swaps them with a second set.
#pragma once

#include <cstdint>
#include <utility>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/levelmap/VLGate.h"

class VLPatch;
class VLSectorBuilding;
class VLSectorDoor;
struct VLposition;

// The kinds of door.
using VLdoorKind = uint32_t;
inline constexpr VLdoorKind VLdoorKindPlain = 0;
inline constexpr VLdoorKind VLdoorKindBuilding = 1;
inline constexpr VLdoorKind VLdoorKindBuildingNoCivilians = 2;
inline constexpr VLdoorKind VLdoorKindGate = 3;
inline constexpr VLdoorKind VLdoorKindLiftDown = 4;  // climbing from it goes down the lift
inline constexpr VLdoorKind VLdoorKindLift = 5;
inline constexpr VLdoorKind VLdoorKindLiftFar = 6;
inline constexpr VLdoorKind VLdoorKindPassage = 7;
inline constexpr VLdoorKind VLdoorKindReinforcement = 8;

// The rights of a door: who may not pass, and whether a lockpick opens it for the playable
// characters.
struct VLdoorRights {
    bool mbLockedPC = false;
    bool mbLockedVillains = false;
    bool mbLockedCivilians = false;
    bool mbUnlockable = false;
};

class VLDoor : public VLGate {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLGate";

    // Kind 1 (door), enabled, no rights set, no door sector or patch.
    VLDoor();

    // Reads one door record of the level: the kind, the rights and their second set, the door
    // sector's record, side A (point, sector id, layer), the middle point and side B (point, sector
    // id, layer). With a building, side B is the building on the top layer whatever the record
    // says. The door joins the gates of both side sectors, its sector (when it has vertices) is
    // registered in the running grid, the animations follow the kind, some kinds move their side B
    // point (AdaptPoints) and the length is the distance between the sides plus 100 (kinds 1, 2)
    // or 50. Answers the bytes read. A truncated record, a sector id the level does not have, a
    // side sector that is no motion area, or a layer beyond the level's planes is a fatal report.
    uint32_t InitializeFromProtoStream(KXFile& file, VLSectorBuilding* building);
    // Makes the door a reinforcement door (kind 8, passing animations 6) from side A to side B
    // through the middle point; its length is the distance between its sides plus 50. It joins
    // neither side's gates.
    void SetAsReinforcement(VLSector* sectorA, uint16_t layerA, const KXGeoPoint2D& pointA, const KXGeoPoint2D& middle,
                            VLSector* sectorB, uint16_t layerB, const KXGeoPoint2D& pointB);
    // Kind 2, and kinds 4 and 6 onto a climbing wall (lift kind 3): side B's point moves to 60 (65
    // for kind 6) from the middle point, towards where it was.
    void AdaptPoints();

    // 1. A reinforcement door refuses everybody unless reinforcement doors are allowed. 2. A door
    // locked for the playable characters that has the special authorisation answers
    // HasSpecialAutorisation for them. 3. A door not enabled refuses everybody. 4. By kind: plain
    // doors by the actor's kind and the locks; building doors the same, refusing a non-player
    // human entering a full building, civilians at kind 2 and riders; lift doors refuse riders and
    // ask the lift. Kinds above 8 let everybody through. Playable characters pass a door locked
    // for them with a lockpick (contextual action 28) when it is unlockable.
    bool IsActorAutorized(bool fromA, VLElement* actor, bool firstGate, bool option, bool reinforcements) override;
    // The class tag "VLDoor", the four current rights, the special authorisation and the two
    // reserved words. A failed transfer is reported ("Serialize failed reason is %s") and answers
    // false at once.
    bool Serialize(KXFile& file) override;

    // The first or second animation of passing from a side with a movement animation: kinds 0 and
    // 3 pass animation 16 on as it is; running (10) through a door of animation 6 or 7 stays 10.
    VLanimation GetAction1(bool fromA, VLanimation movement) const;
    VLanimation GetAction2(bool fromA, VLanimation movement) const;
    // Whether a body lying at the position would block the door: in the side B sector within 20 of
    // side B's point, or in the side A sector within 20 of side A's point.
    bool ABodyThereWouldBlockThisDoor(const VLposition& position) const;
    // Exchanges the current rights and the second set.
    void SwapRightsPatch() { std::swap(mRights, mAlternateRights); }
    // Marks the door; the arguments are not consulted.
    void SpecialAutorisation(VLElement* actor, bool flag);
    // Refuses every actor on every side.
    bool HasSpecialAutorisation(VLElement* actor, bool flag) const;

    // The setters of scripts: clearing a lock also enables the door.
    void SetLockedPC(bool locked);
    void SetLockedVillains(bool locked);
    void SetLockedCivilians(bool locked);

    VLdoorKind mulDoorKind = VLdoorKindPlain;
    VLdoorRights mRights;
    VLdoorRights mAlternateRights;
    KXGeoPoint2D mpointMiddle;
    // The animations of passing, by side; lift doors set none.
    VLanimation mulActionA1 = VLanimation(0);
    VLanimation mulActionA2 = VLanimation(0);
    VLanimation mulActionB1 = VLanimation(0);
    VLanimation mulActionB2 = VLanimation(0);
    // The passage sector, for the mouse and the map; null when the record has none. Not owned (the
    // grid keeps it).
    VLSectorDoor* mpDoorSector = nullptr;
    // The patch that owns the door, or null.
    VLPatch* mpPatch = nullptr;
    bool mbSpecialAutorisation = false;
    // Always 0; saved with the door.
    uint16_t musReserved1 = 0;
    uint16_t musReserved2 = 0;

private:
    // The rules of the playable characters and of the door kinds.
    bool IsPCAutorized(VLElement* actor) const;
    bool IsAutorizedByPlainRule(VLElement* actor) const;
    bool IsAutorizedByBuildingRule(bool fromA, VLElement* actor) const;
    bool IsAutorizedByLiftRule(VLElement* actor) const;
    VLanimation GetAction(bool fromA, VLanimation movement, VLanimation sideA, VLanimation sideB) const;
};
