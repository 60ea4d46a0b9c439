// The actor's script: binding its script object to a class of the mission's bytecode, telling it
// the animation changes, and the script zones after a flight.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLScriptZoneInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The animation reported while the actor has no order.
constexpr VLanimation kNoOrderAnimation = VLanimation(283);

}  // namespace

// For a first start: binding is followed by the script's Initialize. A load calls BindScript
// alone, because the member variables then come from the save.
void VLElementActor::InitializeScript(const std::string& className) {
    mbScriptBound = true;
    mstrScriptClass = className;
    BindScript();
    IActorScript::Initialize();
}

// Takes the class name from mstrScriptClass, which must be set before the call.
void VLElementActor::BindScript() {
    if (!Bind(mstrScriptClass)) {
        KXError(true, kSource, __LINE__,
                "ICH GLAUB' DEIN SCHWEIN PFEIFT : Structural error in VLM, an Actor has got the script reference <%s> "
                "that does not exist !",
                mstrScriptClass.c_str());
    }
    SetScript(this);
}

void VLElementActor::ReportAnimationChange() {
    if (!IsBound()) {
        return;
    }
    const VLanimation animation = mpCurrentOrder != nullptr ? mpCurrentOrder->meAnimation : kNoOrderAnimation;
    // While scripts are off the reported animation is not updated, so a change is still reported
    // once they are on again.
    if (animation == mulReportedAnimation || !Toolbox::AreScriptsOn()) {
        return;
    }
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
    if (script != nullptr) {
        // The pointer travels as void*, which drops its type; the cast fixes the address to the
        // VLElement part. The previous object is put back after the call, so calls may nest.
        script->SetScriptThis(static_cast<VLElement*>(this));
    }
    const VLanimation old = mulReportedAnimation;
    // Stored before the script runs: should the script lead back here, the same animation is not
    // reported twice.
    mulReportedAnimation = animation;
    ActionChange(static_cast<int32_t>(animation), static_cast<int32_t>(old));
    if (script != nullptr) {
        script->SetScriptThis(previous);
    }
}

void VLElementActor::UpdateScriptSectorsAfterFlight() {
    if (mpGrid == nullptr) {
        return;
    }
    const KXArray<VLSector*>& sectors = mpGrid->GetSectorTable();
    for (int32_t i = 0; i < sectors.GetSize(); ++i) {
        VLScriptZoneInterface* zone = AsScriptZone(sectors[i]);
        if (zone == nullptr) {
            continue;
        }
        // The real position is compared with the zone's own record, and only a difference acts. An
        // occupant still inside does not enter again.
        const bool inside = zone->IsReallyInside(this);
        const bool occupant = zone->IsOccupant(this);
        if (inside && !occupant) {
            zone->Enter(this);
        } else if (!inside && occupant) {
            zone->Leave(this);
        }
    }
}
