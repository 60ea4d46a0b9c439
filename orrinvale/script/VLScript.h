// The game's side of the mission scripts' natives: one static function per native of
// VLScriptNatives.def (its wrapper VMCoreCustom::I<name> calls it), and the state they share: the
// running engine, the element whose handler runs, the table of elements that scripts address by
// id, the locations made for scripts, the recording of a sequence, and the handles under which
// scripts hold game objects.
//
// Handles. A script holds an object as a 32-bit handle of the one registry mHandles: an object is
// registered, under the type a native asks for, when it is first handed to a script (VLElement,
// VLObjectScript for the whole script point, line or zone, VLGate, VLPatch, VLSectorBuilding,
// VLHikingGuide::Path, VLSoundSource), and forgotten when it is destroyed. A handle that is stale,
// forged or names an object of another type resolves to nothing, which the natives treat as an
// invalid argument; 0 is the handle none.
//
// The element table. An element's id is its place in marrayElementsScript; entries may be empty.
// The table test: a handle is a usable element handle when it names a live element that stands in
// the table (its own slot first, then a search from the start). An element destroyed while listed
// leaves its entries empty.
//
// Recording (VLScript_Recording.cpp, _RecordedCommands.cpp, _RecordedMoves.cpp). Start opens the one
// recording, the recorders append one command each at the current level, Then closes a step that
// holds something, Thanx launches the sequence through the sequence manager (an empty one is
// dropped). A sequence is held exactly while the level is not 0; the motion lists say where each
// actor's last recorded walk ends, so that its next one starts there.
//
// Every scripted thing carries an empty VLScript through VMCoreCustom; its constructor closes a
// recording in progress.
//
// The natives report a wrong argument through KXError without the fatal flag, source
// "orrinvale/VLScript", and answer their failure value; they never stop the script.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "orrinvale/script/VLScriptNatives.h"
#include "virtualmachine/VMHandleRegistry.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXDrawViewport;
class VLElement;
class VLElementActor;
class VLEngine;
class VLObjectScript;
class VLPointScript;
class VLSequence;
class VLSequenceElement;

class VLScript {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "orrinvale/VLScript";

    // Closes a recording in progress without launching it: the sequence still recorded is
    // deleted and the level goes back to 0 (the motion lists stay).
    VLScript();
    virtual ~VLScript() = default;

    // The natives -------------------------------------------------------------------------------
#define VL_NATIVE(number, name, result, arguments) static VLnativeSignature::name name;
#include "orrinvale/script/VLScriptNatives.def"
#undef VL_NATIVE

    // Checks the natives share (VLScript_Elements.cpp) ----------------------------------------------
    // Whether the handle passes the table test; false for none; never reports.
    static bool ActorExists(VMHandle element);
    // The element must pass the table test ("Script Error in method %s: Invalid actor.") and be
    // a non-player human ("... Actor must be NPC.").
    static bool CheckActorNPC(VMHandle element, const char* method);
    // No value is possible when min is above max as 16-bit numbers ("... No possible integer
    // value. (Empty list?)"); otherwise value must lie in [min, max].
    static bool CheckInt(int32_t value, int32_t min, int32_t max, const char* method);

    // The element table (VLScript.cpp) ---------------------------------------------------------
    // Appends the element (null: an empty entry) and stores its id in the element. True.
    static bool AddElement(VLElement* element);
    // Erases the first entry of the element; later ids drop by one (their elements keep the slot
    // they stored). Nothing when it is not listed.
    static void RemoveElement(VLElement* element);
    // Puts the element (or an empty entry) at an existing id and stores the id in it.
    static void UpdateElement(VLElement* element, uint32_t slot);
    // The table test of an element: listed at its own slot, else anywhere.
    static bool IsScriptListed(const VLElement* element);
    // The element a handle names when it passes the table test, else null.
    static VLElement* GetScriptElement(VMHandle handle);
    // An element is destroyed: its entries become empty and its handle names nothing from now on.
    static void ForgetScriptElement(VLElement* element);

    // Handles (VLScript.cpp) -------------------------------------------------------------------
    // The handle of an object as the type T (registered on first asking); 0 for null.
    template <typename T>
    static VMHandle GetScriptHandle(T* object) {
        return mHandles.Register(object);
    }
    // The object a handle names as a T; null for none, a stale or forged handle, or another type.
    template <typename T>
    static T* GetScriptObject(VMHandle handle) {
        return mHandles.Resolve<T>(handle);
    }
    // A location handle's script point; null for none or a line or zone.
    static VLPointScript* GetScriptPoint(VMHandle handle);
    // Keeps a location (null included) in the location storage, which owns it; its handle.
    static VMHandle StoreScriptLocation(VLPointScript* location);
    // Deletes every stored location.
    static void EmptyLocationStorage();
    // The end of a mission: closes a recording in progress without launching it, empties the
    // element table, the strings, the stored locations, the motion lists, the recently seen
    // soldiers and the handles.
    static void ClearStatics();

    // Recording (VLScript_Recording.cpp) -------------------------------------------------------
    // Appends the element to the sequence being recorded (it keeps its level) and answers true.
    // Without a recording it reports in the recorder's name, deletes the element and answers false.
    static bool AddToSequence(VLSequenceElement* element, const char* name);
    // Where a new recorded movement of the actor towards the script point starts: where its last
    // recorded movement ends, else where it stands. The point becomes its recorded end.
    static void UpdateMotionStartPosition(VLElementActor* actor, VLposition& start, VLPointScript* target);

    // Camera (VLScript_Interface.cpp) ----------------------------------------------------------
    // The view origin that centres the map point in the running engine's view, kept inside the
    // map (the bottom band of 80 pixels is no map view); at zoom 0.5 on even coordinates. A map
    // narrower (lower) than the view gives (0, 0) and the zoom back to 1.
    static KXGeoPoint2D CheckLocationIsValidForCamera(const KXGeoPoint2D& point);
    // One step of the fade: every pixel of the picture onto the screen with each colour field
    // scaled by step / steps, truncated (in 5-6-5 the green field's lowest bit cleared first). Rows
    // follow each viewport's pitch.
    static void ScaleScreen(const KXDrawViewport& picture, KXDrawViewport& screen, uint32_t step, uint32_t steps);

    // The shared state -------------------------------------------------------------------------
    // The running mission's engine (set by its constructor through the script side).
    inline static VLEngine* mpEngine = nullptr;
    // The element on whose behalf the running handler was called; null outside handlers.
    inline static VLElement* pScriptThis = nullptr;
    inline static KXArray<VLElement*> marrayElementsScript;
    // Every location made for scripts during the mission (owned; null entries allowed).
    inline static KXList<VLPointScript*> mlistLocationStorage;
    // The recording: the sequence being recorded (set exactly while the level is not 0), the
    // current level, the actors with a recorded movement and where each one's last recorded
    // movement ends.
    inline static VLSequence* mpSequence = nullptr;
    inline static uint16_t muwSequenceLevel = 0;
    inline static KXList<VLElementActor*> mlistMovingActors;
    inline static KXList<VLposition> mlistMotionTargets;
    // Texts kept for the scripts during the mission.
    inline static KXArray<std::string> marrayString;
    inline static KXList<VLElement*> mlistRecentlySeenSoldiers;
    inline static VMHandleRegistry mHandles;
    // What GetSoundSourceScript answered last (answered again while the sound is off).
    inline static VMHandle mhLastSoundSource = 0;
};
