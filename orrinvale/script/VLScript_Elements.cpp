// The natives that turn ids into handles and back, compare and classify handles, and name the
// current actor or scroll; the argument checks the natives share.
#include <cstddef>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLObjectScript.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/script/VLScriptCommon.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// The entry of a table at an id, as a handle: -1 is none without a word; an id outside the table
// reports `message` and is none.
template <typename T>
VMHandle EntryHandle(const KXArray<T*>& table, int32_t id, int32_t line, const char* message) {
    // Tested before the range check, which -1 would also fail: a script may pass -1 on purpose and
    // gets none without a report.
    if (id == -1) {
        return 0;
    }
    if (id < 0 || id >= table.GetSize()) {
        // The line comes from the calling native's own __LINE__, so the report points at that
        // native and not at this shared helper. The message goes through "%s" so that a percent
        // sign in it is not read as a format.
        KXError(false, VLScript::kSource, line, "%s", message);
        return 0;
    }
    return VLScript::GetScriptHandle(table[id]);
}

// The place of the object a handle names in a table; -1 when the table does not hold it (or the
// handle names nothing of that type).
template <typename T>
int32_t IndexOfHandle(const KXArray<T*>& table, VMHandle handle) {
    T* object = VLScript::GetScriptObject<T>(handle);
    // A null object is not searched for, so a handle of the wrong type gives -1 even if the table
    // has an empty entry.
    return object != nullptr ? table.Find(object, true) : -1;
}

// The tables of the running mission's grid; empty without a mission.
template <typename Table>
Table& Empty() {
    // One static table per table type. It outlives the call, so the reference handed out stays
    // valid. Callers must leave it unfilled, because later lookups without a mission get this same
    // object.
    static Table empty;
    return empty;
}
KXArray<VLGate*>& Gates() {
    // Both arms are lvalues of the same type, so the conditional yields the grid's own table and
    // not a copy. The engine is read afresh on each call, so no reference is kept here from one
    // mission to the next.
    return VLScript::mpEngine != nullptr ? VLScript::mpEngine->mFastFindGrid.GetGates() : Empty<KXArray<VLGate*>>();
}
KXArray<VLPatch*>& Patches() {
    return VLScript::mpEngine != nullptr ? VLScript::mpEngine->mFastFindGrid.GetPatches() : Empty<KXArray<VLPatch*>>();
}
KXArray<VLSectorBuilding*>& Buildings() {
    return VLScript::mpEngine != nullptr ? VLScript::mpEngine->mFastFindGrid.GetBuildings()
                                         : Empty<KXArray<VLSectorBuilding*>>();
}
KXArray<VLObjectScript*>& Locations() {
    return VLScript::mpEngine != nullptr ? VLScript::mpEngine->mFastFindGrid.GetScriptObjects()
                                         : Empty<KXArray<VLObjectScript*>>();
}
KXArray<VLMobileInterface*>& Mobiles() {
    // Unlike the four tables above, this one belongs to the engine itself and not to its grid.
    return VLScript::mpEngine != nullptr ? VLScript::mpEngine->marrayMobiles : Empty<KXArray<VLMobileInterface*>>();
}

// The sound engine of the running mission, when it has level sound sources (else the sound is
// off).
VLSoundInterface* LevelSound() {
    VLSoundInterface* sound = VLScript::mpEngine != nullptr ? VLScript::mpEngine->mpSound : nullptr;
    // Callers need a single null test for three cases: no mission, no sound engine, or a sound
    // engine without level sources.
    return sound != nullptr && sound->HasLevelSoundSources() ? sound : nullptr;
}

// The kind tests: the element code's bits under `mask` equal `value`. A none handle answers false,
// silently unless `reportNone`; a handle failing the table test reports with the native's name.
bool KindTest(VMHandle handle, uint32_t mask, uint32_t value, const char* native, int32_t line,
              bool reportNone = false) {
    // With reportNone set, a none handle goes on to the table test below instead of leaving here.
    if (handle == 0 && !reportNone) {
        return false;
    }
    const VLElement* element = VLScript::GetScriptElement(handle);
    if (element == nullptr) {
        KXError(false, VLScript::kSource, line, "ACHTUNG : Script error (\"%s\") : invalid actor !", native);
        return false;
    }
    // The kinds are nested in the low bits, and a wider mask asks a finer question. Code 20
    // (binary 10100) gives 0 under mask 3, so it is a character; 4 under mask 15, so an NPC; and
    // 20 under mask 31, so a soldier. Code 4 passes the same first two tests but is a civilian.
    return (element->mulCode & mask) == value;
}

}  // namespace

// Element ids ----------------------------------------------------------------------------------

VMHandle VLScript::GetActorScript(int32_t id) {
    if (id == -1) {
        return 0;
    }
    // Actor ids run through two tables in a row: first the script's element list, then the
    // mobiles. With 40 listed elements, id 39 is the last listed one and id 42 is mobile 2. The
    // boundary moves if the list grows, so a mobile's id holds only while the list keeps its size.
    const int32_t listed = marrayElementsScript.GetSize() & 0xFFFF;
    const KXArray<VLMobileInterface*>& mobiles = Mobiles();
    if (id >= 0 && id < listed) {
        return GetScriptHandle(marrayElementsScript[id]);
    }
    // Without a mission the mobiles table is empty, so ids past the list fall through to the
    // report, as do negative ids other than -1.
    if (id >= listed && id - listed < mobiles.GetSize()) {
        return GetScriptHandle(mobiles[id - listed]->GetElement());
    }
    KXError(false, kSource, __LINE__, "Script Error: Trying to access an invalid actor ID.");
    return 0;
}

int32_t VLScript::GetActorIndex(VMHandle handle) {
    VLElement* element = GetScriptObject<VLElement>(handle);
    // A handle that names no element gives -1 without a report.
    if (element == nullptr) {
        return -1;
    }
    // The list is searched before the mobiles, so an element found in both answers with its place
    // in the list.
    const int32_t listed = marrayElementsScript.Find(element, true);
    if (listed >= 0) {
        return listed;
    }
    const KXArray<VLMobileInterface*>& mobiles = Mobiles();
    for (int32_t i = 0; i < mobiles.GetSize(); ++i) {
        if (mobiles[i]->GetElement() == element) {
            return i;
        }
    }
    return -1;
}

// Counts the listed elements alone. GetActorScript also accepts ids from this number upwards, for
// the mobiles.
int32_t VLScript::GetNumberOfActorsInEngine() { return marrayElementsScript.GetSize(); }

VMHandle VLScript::GetActorForBeamMe(int32_t slot) {
    // The engine is tested first because the count is read from it. The cast turns a negative slot
    // into a huge number (-1 becomes 4294967295), so one comparison refuses both ends.
    if (mpEngine == nullptr || static_cast<uint32_t>(slot) >= mpEngine->mulBeamMeCount) {
        KXError(false, kSource, __LINE__, "Script Error : Trying to access non existing beam-me !");
        return 0;
    }
    const KXArray<VLPCInterface*>& pcs = mpEngine->marrayPCs;
    // Only the first kMostPCs entries are searched, even if the table is longer.
    for (int32_t i = 0; i < pcs.GetSize() && i < vlscript::kMostPCs; ++i) {
        if (pcs[i]->GetBeamMeIndex() == slot) {
            return GetScriptHandle(pcs[i]->GetElement());
        }
    }
    // The slot exists but no PC holds it; this is a normal answer, so nothing is reported.
    return 0;
}

// Level objects by id ---------------------------------------------------------------------------

VMHandle VLScript::GetDoorScript(int32_t id) {
    return EntryHandle(Gates(), id, __LINE__, "Script Error: Trying to acces an invalid gate ID.");
}

VMHandle VLScript::GetPatchScript(int32_t id) {
    return EntryHandle(Patches(), id, __LINE__, "Script Error: Trying to acces an invalid Patch ID.");
}

// Ids beyond the table are refused like the other lookups (no -1 rule: -1 is beyond it too).
VMHandle VLScript::GetBuildingScript(int32_t id) {
    // EntryHandle takes -1 as a silent none, so it has to be caught here to be reported.
    if (id == -1) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to acces an invalid building ID.");
        return 0;
    }
    return EntryHandle(Buildings(), id, __LINE__, "Script Error: Trying to acces an invalid building ID.");
}

VMHandle VLScript::GetLocationScript(int32_t id) {
    // Must come before the mask below, which would turn -1 into entry 65535.
    if (id == -1) {
        return 0;
    }
    const KXArray<VLObjectScript*>& locations = Locations();
    // Only the low 16 bits count: id 65538 reads entry 2. The result can't be negative, so the
    // next line needs to check the upper bound alone.
    const int32_t entry = id & 0xFFFF;
    // An entry past the end and an empty entry both become null and share one report.
    VLObjectScript* location = entry < locations.GetSize() ? locations[entry] : nullptr;
    if (location == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to acces an invalid location ID.");
        return 0;
    }
    return GetScriptHandle(location);
}

VMHandle VLScript::GetWayScript(int32_t id) {
    // Has to precede the 16-bit cast below, after which -1 would be path 65535.
    if (id == -1) {
        return 0;
    }
    VLHikingGuide::Path* path =
        VLHikingGuide::mpInstance != nullptr ? VLHikingGuide::mpInstance->GetPath(static_cast<uint16_t>(id)) : nullptr;
    if (path == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to acces an invalid way ID.");
        return 0;
    }
    return GetScriptHandle(path);
}

VMHandle VLScript::GetSoundSourceScript(int32_t id) {
    VLSoundInterface* sound = LevelSound();
    if (sound == nullptr) {
        // With the sound off the script gets the handle left by the last lookup, whatever id it
        // asks for, and no report.
        return mhLastSoundSource;
    }
    VLSoundSource* source = sound->GetSoundSource(static_cast<uint16_t>(id));
    // Stored before the null test, so a failed lookup also replaces the remembered handle.
    mhLastSoundSource = GetScriptHandle(source);
    if (source == nullptr) {
        KXError(false, kSource, __LINE__, "Trying to get a sound source that has already been destroyed !");
    }
    return mhLastSoundSource;
}

int32_t VLScript::GetDoorIndex(VMHandle handle) { return IndexOfHandle(Gates(), handle); }

int32_t VLScript::GetPatchIndex(VMHandle handle) { return IndexOfHandle(Patches(), handle); }

int32_t VLScript::GetBuildingIndex(VMHandle handle) { return IndexOfHandle(Buildings(), handle); }

int32_t VLScript::GetLocationIndex(VMHandle handle) { return IndexOfHandle(Locations(), handle); }

int32_t VLScript::GetWayIndex(VMHandle handle) {
    VLHikingGuide* guide = VLHikingGuide::mpInstance;
    // Without a guide the answer is 65535 and not the -1 of the other index natives, so a test for
    // a negative result does not catch it.
    return guide != nullptr ? guide->GetHikingPathIndex(GetScriptObject<VLHikingGuide::Path>(handle)) : 0xFFFF;
}

int32_t VLScript::GetSoundSourceIndex(VMHandle handle) {
    VLSoundInterface* sound = LevelSound();
    if (sound == nullptr) {
        // Sound being off is no script mistake, so this -1 is silent, while an unknown source
        // below is reported.
        return -1;
    }
    const int32_t id = sound->GetIDForSoundSource(GetScriptObject<VLSoundSource>(handle));
    if (id < 0) {
        KXError(false, kSource, __LINE__, "ScriptError: unknow sound source in GetSoundSourceIndex !");
        return -1;
    }
    return id;
}

// Comparing and classifying handles --------------------------------------------------------------

bool VLScript::IsNull(VMHandle handle) { return handle == 0; }

// Compares the handles alone and looks nothing up, so two none handles are equal.
bool VLScript::IsActorEqual(VMHandle first, VMHandle second) { return first == second; }

bool VLScript::ActorExists(VMHandle element) { return element != 0 && GetScriptElement(element) != nullptr; }

// The element code is read without the table test, from any live element.
bool VLScript::IsActorAnimation(VMHandle handle) {
    const VLElement* element = GetScriptObject<VLElement>(handle);
    return element != nullptr && element->IsAnimation();
}

bool VLScript::IsActorCharacter(VMHandle handle) { return KindTest(handle, 3, 0, "IsActorCharacter", __LINE__); }

bool VLScript::IsActorCart(VMHandle handle) { return KindTest(handle, 3, 2, "IsActorCart", __LINE__); }

bool VLScript::IsActorObject(VMHandle handle) { return KindTest(handle, 3, 3, "IsActorObject", __LINE__); }

// Mask 7 adds bit 2 to the character test: animals have it clear, while PCs (12) and NPCs (4) have
// it set. This is the one kind test that asks for none handles to be reported.
bool VLScript::IsActorAnimal(VMHandle handle) { return KindTest(handle, 7, 0, "IsActorAnimal", __LINE__, true); }

bool VLScript::IsActorPC(VMHandle handle) { return KindTest(handle, 15, 12, "IsActorPC", __LINE__); }

bool VLScript::IsActorNPC(VMHandle handle) { return KindTest(handle, 15, 4, "IsActorNPC", __LINE__); }

bool VLScript::IsActorSoldier(VMHandle handle) { return KindTest(handle, 31, 20, "IsActorSoldier", __LINE__); }

bool VLScript::IsActorCivilian(VMHandle handle) { return KindTest(handle, 31, 4, "IsActorCivilian", __LINE__); }

// The current actor and scroll, and the empty ones ------------------------------------------------

VMHandle VLScript::ThisActor() { return GetScriptHandle(pScriptThis); }

VMHandle VLScript::ThisScroll() {
    VLElementScroll* running = VLElementScroll::GetScrollExecutingScript();
    // The running scroll is looked up in the list of scrolls and used only if found there;
    // otherwise the script gets none.
    for (VLElementScroll* scroll : VLElementScroll::aAllScrolls) {
        if (scroll == running) {
            // The handle is made from the VLElement base, the type under which GetActorIndex and
            // IsActorAnimation resolve their handles.
            return GetScriptHandle(static_cast<VLElement*>(scroll));
        }
    }
    return 0;
}

// God and NoWhere both give the none handle, so IsNull is true for either and IsActorEqual can't
// tell them apart.
VMHandle VLScript::God() { return 0; }

VMHandle VLScript::NoWhere() { return 0; }

// Shared checks ------------------------------------------------------------------------------------

bool VLScript::CheckActorNPC(VMHandle element, const char* method) {
    const VLElement* listed = GetScriptElement(element);
    // Must come before the NPC test, which reads the element. The caller's method name goes into
    // both reports, since the line given is the one in this check.
    if (listed == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error in method %s: Invalid actor.", method);
        return false;
    }
    if (!listed->IsNPC()) {
        KXError(false, kSource, __LINE__, "Script Error in method %s: Actor must be NPC.", method);
        return false;
    }
    return true;
}

bool VLScript::CheckInt(int32_t value, int32_t min, int32_t max, const char* method) {
    // An empty list of n entries gives the range 0 to n - 1, that is 0 to -1, and is caught here
    // with its own message. The limits are compared as signed 16-bit values, so a max of 65535
    // also reads as -1; limits must fit 16 signed bits for their true order to be seen.
    if (static_cast<int16_t>(min) > static_cast<int16_t>(max)) {
        KXError(false, kSource, __LINE__, "Script Error in method %s: No possible integer value. (Empty list?)",
                method);
        return false;
    }
    // Both limits are allowed values, and here the full 32 bits are compared.
    if (value < min || value > max) {
        // The casts match %u, so a value of -1 appears in the message as 4294967295.
        KXError(false, kSource, __LINE__, "Script Error in method %s: Integer is %u, must be between %u and %u.",
                method, static_cast<unsigned>(value), static_cast<unsigned>(min), static_cast<unsigned>(max));
        return false;
    }
    return true;
}
