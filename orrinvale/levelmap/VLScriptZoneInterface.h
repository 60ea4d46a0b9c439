// What an actor asks of a script zone (a sector of type 0x8 that the mission script watches):
// whether it stands inside, whether the zone counts it among its occupants, and walking in and
// out (which runs the zone script's "EnterZone" and "ExitZone" and sets a playable character's
// zone value). The script zone implements it; callers reach it through AsScriptZone.
#pragma once

class VLElement;
class VLElementActor;
class VLSector;

class VLScriptZoneInterface {
public:
    virtual ~VLScriptZoneInterface() = default;

    // On the zone's layer, in its motion area and inside its polygon.
    virtual bool IsReallyInside(VLElement* element) = 0;
    virtual bool IsOccupant(const VLElement* element) const = 0;
    virtual void Enter(VLElementActor* actor) = 0;
    virtual void Leave(VLElementActor* actor) = 0;
};

// The zone of a sector of the script type; null for any other sector.
VLScriptZoneInterface* AsScriptZone(VLSector* sector);
