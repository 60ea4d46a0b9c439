// A script zone: a polygon of the mission that the mission script watches. It keeps the actors
// inside it in order of entry and, when it has a script class of its own, runs that class's
// handlers: "Initialize" once when the zone is read, "EnterZone" and "ExitZone" as actors walk in
// and out (with VLScript::pScriptThis the actor meanwhile). Scripts address it as a location
// through its VLObjectScript part. A production sector of the camp attached to the zone gives it a
// zone value (0 to 11, 14 for a plain zone) that playable characters pick up as they walk in. A
// script can turn the zone into an apex zone (a zone with a maximum throwing height), which is
// then no longer found as a script zone.
//
// Zones are read from the mission's "GULP" chunk, registered on their layer with script lines
// along their edges and owned by the grid.
#pragma once

#include <cstdint>

#include "orrinvale/levelmap/VLObjectScript.h"
#include "orrinvale/levelmap/VLScriptZoneInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IZoneScript.h"
#include "zozorev/core/KXList.h"

class VLElementActor;

class VLSectorScript : public VLSector,
                       public VLObjectScript,
                       public IZoneScript,
                       public VMCoreCustom,
                       public VLScriptZoneInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLsector";

    // The zone value of a zone that no production sector has taken.
    static constexpr uint32_t kPlainZone = 14;
    // A playable character's production-zone value outside every production zone.
    static constexpr uint32_t kNoProductionZone = 12;

    // Kind 0x88 (script, edge lines); no script, zone kind 2; an unbound script object; zone
    // value 14.
    VLSectorScript();

    using VLSector::InitializeFromProtoStream;
    // The polygon test (the script object's part has a native of that name).
    using VLSector::IsInside;
    // Reads the zone record of the "GULP" chunk: the polygon's sector record (not clamped), each
    // vertex then 0.000348367 lower; the u16 area id and the u16 layer; the has-script bool and,
    // when set, the u16 name length and the class name. With scripts on, the zone's script object
    // is bound to the class (a class the bytecode lacks is fatal) and the zone's "Initialize"
    // runs; with scripts off the zone has no script. Answers the bytes read. A truncated record is
    // a fatal report.
    uint32_t InitializeFromMissionStream(KXFile& file);

    // An actor walks in: it joins the occupants (a second entry is reported and not listed), the
    // zone's "EnterZone" runs, a body the playable character carries walks in too, and a
    // character takes the zone value of a production zone.
    void Enter(VLElementActor* actor) override;
    // An actor walks out: it leaves the occupants (leaving without having entered is reported),
    // "ExitZone" runs, a carried body walks out too, and a character leaving a production zone is
    // in none (12).
    void Leave(VLElementActor* actor) override;
    // On the zone's layer, in its motion area (by sector id) and inside its polygon.
    bool IsReallyInside(VLElement* element) override;
    bool IsOccupant(const VLElement* element) const override;
    // The apex height, and the kind becomes exactly 0x20000 (apex).
    void TransformIntoSectorApex(float height);

    // The tag "VLSectorScript", the occupant count (u16) and the occupants as element pointers;
    // then, with scripts on and a script, the script object's member variables. Loading replaces
    // the occupants. A failed transfer is reported ("Serialize failed reason is %s") and answers
    // false.
    bool Serialize(KXFile& file) override;

    // Whether the zone's script runs: it has one, it is bound and scripts are on.
    bool IsScripted() const;

    // The id of the motion area the zone lies in.
    uint16_t muwArea = 0;
    // In order of entry; not owned.
    KXList<VLElementActor*> mlistOccupants;
    float mfApexHeight = 0.0f;
    uint32_t mulZoneValue = kPlainZone;

private:
    // Runs a handler with the actor as VLScript::pScriptThis.
    void RunHandler(VLElementActor* actor, bool entering);
    // Enter or Leave.
    void Walk(VLElementActor* actor, bool entering);
};
