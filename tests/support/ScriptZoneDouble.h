// The shared double of a script zone: a sector of the script type that says who stands inside
// from a settable list and keeps the occupants that walk in and out.
#pragma once

#include <algorithm>
#include <vector>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/levelmap/VLScriptZoneInterface.h"
#include "orrinvale/levelmap/VLSector.h"

namespace zrtest {

class ScriptZoneDouble : public VLSector, public VLScriptZoneInterface {
public:
    ScriptZoneDouble() : VLSector(VLsectorTypeScript | VLsectorTypeEdgeLines) {}

    bool IsReallyInside(VLElement* element) override { return Holds(mvecInside, element); }
    bool IsOccupant(const VLElement* element) const override { return Holds(mvecOccupants, element); }
    void Enter(VLElementActor* actor) override {
        mvecOccupants.push_back(actor);
        ++mulEntries;
    }
    void Leave(VLElementActor* actor) override {
        const VLElement* leaving = actor;
        mvecOccupants.erase(std::remove(mvecOccupants.begin(), mvecOccupants.end(), leaving), mvecOccupants.end());
        ++mulExits;
    }

    std::vector<const VLElement*> mvecInside;
    std::vector<const VLElement*> mvecOccupants;
    uint32_t mulEntries = 0;
    uint32_t mulExits = 0;

private:
    static bool Holds(const std::vector<const VLElement*>& list, const VLElement* element) {
        return std::find(list.begin(), list.end(), element) != list.end();
    }
};

}  // namespace zrtest
