// The mission engine: the world of one mission. It owns every element on the map, the spatial
// grid, the sequence manager, the path finder and the mission's script object, keeps the
// element registry, ticks the world, loads and saves it, turns the player's input on the map
// into sequences, and draws the map view. The game object makes one engine per mission and
// deletes it when the mission ends; VLEngine::mpEngine reaches it.
//
// One header, one source file per concern (VLEngine_<Concern>.cpp), each added by the work
// that fills it; the sections below follow those files. Members whose types are not built yet
// join with their concern.
//
// The registry holds elements as elements (VLElement) and actors as actors; the kinds that have
// queries of their own (playable characters, NPCs, soldiers, humans by camp, moving scenery,
// scenery animations) are held as those queries (AsPC, AsNPC, ... at registration). A playable
// character is carried as its queries, VLPCInterface, everywhere in the world.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "virtualmachine/IEngineScript.h"
#include "virtualmachine/KXSimpleVirtualMachine.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

class KXDrawManager;
class KXResourceManager;
class VLElement;
class VLElementActor;
class VLFrameHolder;
class VLHumanInterface;
class VLMessage;
class VLMessengerInterface;
class VLMobileInterface;
class VLNPCInterface;
class VLPathFinderInterface;
class VLPCInterface;
class VLSceneryInterface;
class VLSequenceElementGeneric;
class VLSoldierInterface;
class VLSoundInterface;
struct VLpathRequest;

// Until the game's script object (with its natives) exists, the engine's script object is the
// plain one.
class VLEngine : public KXSimpleVirtualMachine, public IEngineScript, public VLReceiverInterface {
public:
    // Core (VLEngine_Core.cpp) ------------------------------------------------------------------
    VLEngine(KXDrawManager* drawManager, VLSoundInterface* sound);
    ~VLEngine() override;
    VLEngine(const VLEngine&) = delete;
    VLEngine& operator=(const VLEngine&) = delete;

    // The current engine, or null.
    inline static VLEngine* mpEngine = nullptr;

    // Links, not owned.
    KXDrawManager* mpDrawManager = nullptr;
    KXResourceManager* mpResourceManager = nullptr;
    VLSoundInterface* mpSound = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    VLMessengerInterface* mpMessenger = nullptr;

    // Owned, held by value and built in this order (the members of classes still to come take
    // their places in it: the short briefings and the sequence manager after the grid; the
    // patrol routes, the selection mark, the titbits, the ground mark and the mission statistics
    // after the path requests; the thunders and noises after the level descriptions; the animal
    // alerts and display polylines after the delayed generics).
    VLFastFindGrid mFastFindGrid;
    // Path requests whose search failed, newest first (VLEngine_PathRequests.cpp).
    KXList<VLpathRequest*> mlistPathRequests;
    CResDescrManager mResDescrManager;
    // Generic sequence elements waiting for their frame countdown; not owned.
    KXList<VLSequenceElementGeneric*> mlistDelayedGenerics;
    // The mission script's global integers.
    KXArray<int32_t> marrayScriptGlobals;
    // The selected playable characters in selection order, the hero first when selected; and
    // the selection kept during a user lock.
    KXList<VLPCInterface*> mlistSelectedPCs;
    KXList<VLPCInterface*> mlistSavedSelection;

    // Owned, made by the constructor.
    VLPathFinderInterface* mpPathFinder = nullptr;

    // The registry. An element may stand in several arrays; only marrayElements owns them.
    // Every element the engine updates each frame and deletes at teardown, in registration
    // order.
    KXArray<VLElement*> marrayElements;
    // What is drawn in display order, and the part of it on screen, sorted each frame.
    KXArray<VLElement*> marrayDisplayCandidates;
    KXArray<VLElement*> marrayDisplayedElements;
    // code & 3 == 0.
    KXArray<VLElementActor*> marrayActors;
    // code & 15 == 12.
    KXArray<VLPCInterface*> marrayPCs;
    // code & 15 == 4.
    KXArray<VLNPCInterface*> marrayNPCs;
    // code & 31 == 20.
    KXArray<VLSoldierInterface*> marraySoldiers;
    // Camp 0: every playable character and the soldiers of camp 0; camp 1: the soldiers of
    // camp 1.
    KXArray<VLHumanInterface*> marrayHumansByCamp[2];
    KXArray<VLSoldierInterface*> marraySoldiersByCamp[2];
    // code & 3 == 2.
    KXArray<VLMobileInterface*> marrayMobiles;
    // Scenery animations with a mask polyline, and the plain ones (code & 15 == 1) at height 0.
    KXArray<VLSceneryInterface*> marrayMaskedFX;
    KXArray<VLSceneryInterface*> marrayFlatFX;

    // The state of the mission.
    uint32_t mulFrameCounter = 0;
    bool mbMissionWon = false;
    bool mbShowMissionAccomplished = false;
    bool mbEndedWon = false;
    bool mbEndedLost = false;
    bool mbQuitRequested = false;
    bool mbForceVictoryCheck = false;
    VLPCInterface* mpLostVIP = nullptr;
    bool mbFrozenByScript = false;
    // The console's show-all requests.
    bool mbShowAllDialogues = false;
    bool mbShowAllDebriefings = false;
    bool mbShowAllPopupScrolls = false;
    bool mbShowAllIngameTexts = false;
    // Holds the world tick like a zoom transition; nothing sets it, it is saved.
    bool mbWorldHeld = false;
    std::string mstrReserved;

    // Tick (VLEngine_Tick.cpp) -----------------------------------------------------------------
    // Path requests (VLEngine_PathRequests.cpp) ------------------------------------------------
    // Commands and world services (VLEngine_Commands.cpp) --------------------------------------

    // Loading (VLEngine_Loading.cpp) -----------------------------------------------------------
    std::string mstrMissionName;
    std::string mstrProtoLevelName;
    // The ambient shadow colour chosen from the ambiance (state 15).
    uint16_t muwShadowColour = 0;
    // The level is the outlaws' forest.
    bool mbBandManForest = false;

    // Save (VLEngine_Save.cpp) -----------------------------------------------------------------

    // Messages and selection (VLEngine_Messages.cpp) --------------------------------------------
    void ReceiveMessage(const VLMessage& message) override;

    // Mouse (VLEngine_Mouse.cpp) ----------------------------------------------------------------
    // Group move and orientation (VLEngine_GroupMove.cpp) ---------------------------------------
    // Action input, sword gestures, throw validity (VLEngine_ActionInput.cpp) -------------------

    // View (VLEngine_View.cpp) ------------------------------------------------------------------
    // The screen size of the active profile; only the top h - 80 rows show the map.
    float mfViewWidth = 0.0f;
    float mfViewHeight = 0.0f;
    // The map point at the top-left screen corner; whole numbers.
    KXGeoPoint2D mpointViewOrigin;
    // 0.5, 1 or 2.
    float mfZoom = 1.0f;
    // The zoom-in (zoom up) and zoom-out (zoom down) transitions are running; either holds the
    // world tick.
    bool mbZoomUpRunning = false;
    bool mbZoomDownRunning = false;

    // Scroll (VLEngine_Scroll.cpp) --------------------------------------------------------------
    // Overlays (VLEngine_Overlays.cpp) ----------------------------------------------------------
    // Refresh (VLEngine_Refresh.cpp) ------------------------------------------------------------
};
