/*
 * Reads a script zone from the mission stream, binds it to its script class and runs the class's
 * handlers as actors come and go. Enter and Leave are one path, Walk, which changes the occupant
 * list, runs the handler, repeats itself for a carried body and finally updates the production
 * zone of a playable character. IsScripted decides both whether handlers run and whether script
 * variables are saved, so InitializeFromMissionStream has to come before either.
 */
#include "orrinvale/levelmap/VLSectorScript.h"

#include <vector>

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLOccupants.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {


// How far the vertices of a zone move down after reading.
constexpr float kVertexDrop = 0.000348367f;

// The map position of an element.
KXGeoPoint2D MapPosition(const VLElement* element) {
    return element->mpSprite != nullptr ? element->mpSprite->mpointMap : KXGeoPoint2D();
}


}  // namespace

VLSectorScript::VLSectorScript()
    : VLSector(VLsectorTypeScript | VLsectorTypeEdgeLines), VLObjectScript(kZone) {}

uint32_t VLSectorScript::InitializeFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "script zone");
    VLSector::InitializeFromProtoStream(file, false);
    // The box is emptied first so that it grows from the lowered vertices only and agrees with the
    // polygon tested later.
    mbox.Reset();
    for (uint32_t i = 0; i < Size(); ++i) {
        KXGeoPoint2D vertex = Get(i);
        vertex.y += kVertexDrop;
        Set(vertex, i);
        mbox.Expand(vertex);
    }
    muwArea = reader.Read<uint16_t>();
    musLayer = reader.Read<uint16_t>();
    mulHasScript = reader.Read<bool>() ? 1 : 0;
    if (mulHasScript == 0) return reader.GetBytesRead();

    const uint16_t length = reader.Read<uint16_t>();
    std::string name;
    name.reserve(length);
    for (uint16_t i = 0; i < length; ++i) name.push_back(static_cast<char>(reader.Read<uint8_t>()));
    mstrScriptClass = name;
    // Checked only after the name has been consumed: the stream must stand at the end of the
    // record, and the byte count must cover it, even when scripts are off.
    if (!Toolbox::AreScriptsOn()) {
        mulHasScript = 0;
        return reader.GetBytesRead();
    }
    if (!Bind(mstrScriptClass))
        KXError(true, kSource, __LINE__,
                "Structural error in VLD, a Sector has got a script reference that does not exist !");
    SetScript(this);
    // Comes last, so that the handler runs on a bound zone whose polygon, area and layer are
    // already filled in.
    IZoneScript::Initialize();
    return reader.GetBytesRead();
}

bool VLSectorScript::IsScripted() const { return mulHasScript != 0 && IsBound() && Toolbox::AreScriptsOn(); }

void VLSectorScript::RunHandler(VLElementActor* actor, bool entering) {
    if (!IsScripted()) return;
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    // Kept and put back after the handler, so that a handler started while another one runs does
    // not replace the outer one's actor for good.
    void* previous = script != nullptr ? script->GetScriptThis() : nullptr;
    const VMHandle handle = script != nullptr ? script->GetElementHandle(actor) : 0;
    // The pointer is passed on as a VLElement, and whoever reads it back from a void pointer must
    // cast to that same type.
    if (script != nullptr) script->SetScriptThis(static_cast<VLElement*>(actor));
    if (entering) {
        EnterZone(handle);
    } else {
        ExitZone(handle);
    }
    if (script != nullptr) script->SetScriptThis(previous);
}

void VLSectorScript::Enter(VLElementActor* actor) { Walk(actor, true); }

void VLSectorScript::Leave(VLElementActor* actor) { Walk(actor, false); }

void VLSectorScript::Walk(VLElementActor* actor, bool entering) {
    if (!ChangeOccupants(mlistOccupants, actor, entering)) {
        const KXGeoPoint2D point = MapPosition(actor);
        // Reporting does not end the walk: the handler, the carried body and the production zone
        // are still dealt with.
        KXError(false, kSource, __LINE__,
                entering ? "VERBOTEN : Actor entering a script sector twice (%3.2f,%3.2f) !"
                         : "VERBOTEN : Actor leaving a script sector he hadn't entered (%3.2f,%3.2f) !",
                static_cast<double>(point.x), static_cast<double>(point.y));
    }
    RunHandler(actor, entering);
    // The body is walked as an actor in its own right, after its carrier: it gets its own place
    // among the occupants and its own handler call.
    if (VLElementActor* body = GetCarriedActor(actor)) Walk(body, entering);
    // A plain zone leaves the character's value alone. Leaving a zone of value 3 sets 12, while
    // leaving one of value 14 changes nothing.
    if (VLPCInterface* pc = AsPC(actor); pc != nullptr && mulZoneValue != kPlainZone)
        pc->SetProductionZone(entering ? mulZoneValue : kNoProductionZone);
}

bool VLSectorScript::IsReallyInside(VLElement* element) {
    if (element == nullptr || element->mpSprite == nullptr) return false;
    const VLSpriteInterface& sprite = *element->mpSprite;
    return sprite.musLayer == musLayer && element->GetSectorNumber() == muwArea &&
           KXGeoPolygon2DArray::IsInside(sprite.mpointMap);
}

bool VLSectorScript::IsOccupant(const VLElement* element) const {
    for (int32_t i = 0; i < mlistOccupants.GetSize(); ++i)
        if (static_cast<const VLElement*>(mlistOccupants[i]) == element) return true;
    return false;
}

void VLSectorScript::TransformIntoSectorApex(float height) {
    mfApexHeight = height;
    meType = VLsectorTypeApex;
}

bool VLSectorScript::Serialize(KXFile& file) {
    if (Toolbox::ValidateStream(file, "VLSectorScript") < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    if (!SerializeOccupants(file, mlistOccupants)) return false;
    // The stream does not record whether variables follow, so a zone must be scripted on loading
    // exactly when it was on saving.
    return !IsScripted() || SerializeMemberVariable(file);
}
