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

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/ai/VLviewParameters.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLdisplayPolyLine.h"
#include "orrinvale/engine/VLReceiverInterface.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/mapview/VLGroundMark.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "orrinvale/mapview/VLSpriteVariant.h"
#include "orrinvale/pathfinding/VLHikingGuide.h"
#include "orrinvale/pathfinding/VLShadowPolygon.h"
#include "orrinvale/pathfinding/VLViewFieldEngine.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "virtualmachine/IEngineScript.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoPolyLine2DFwd.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

class KXDrawManager;
class KXGeoBoundingBox2D;
class KXResourceManager;
class VLMission;
struct VLbeamMe;
class VLElement;
class VLElementActor;
class VLElementActorHuman;
class VLFrameHolder;
class VLChange;
class VLDoor;
class VLWaypoint;
class VLHumanInterface;
class VLLineJump;
class VLMessage;
class VLMessengerInterface;
class VLMobileInterface;
class VLNPCInterface;
class VLPatch;
class VLElementProjectile;
class VLPathFinderInterface;
class VLPCInterface;
class VLCharacterProfile;
class VLPCDescription;
class VLSceneryInterface;
class VLSector;
class VLSectorJump;
class VLSequence;
class VLSequenceElement;
class VLSequenceElementGeneric;
class VLSequenceElementMovement;
class VLSoldierInterface;
class VLSoundInterface;
struct VLpathRequest;
// A row of the action operations' table (VLEngine_ActionInput.cpp).
struct VLActionOperation;
enum VLmouseWayPattern : uint32_t;

// The engine is the mission script's object (VMCoreCustom), the level map's engine (the grid
// reads the ambiance through it) and the sprite bank's (the bank reads the shadow colour through
// it while the mission runs).
class VLEngine : public VMCoreCustom,
                 public IEngineScript,
                 public VLReceiverInterface,
                 public VLLevelMapEngine,
                 public VLSpriteBankEngine,
                 public VLViewFieldEngine {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLengine";

    // Core (VLEngine_Core.cpp) ------------------------------------------------------------------
    // Builds the empty world of a mission: hands the sprite bank the draw manager and itself,
    // resets the creation, sector and obstacle counters
    // (creation id 0 stays reserved for the throw preview, so the mission's elements start at 1),
    // becomes mpEngine and the script side's engine, makes the path finder through its factory,
    // fills the elements' links record (the animated sprites' maker unless one is in force),
    // subscribes to the bus and resets the alert counters.
    VLEngine(KXDrawManager* drawManager, VLSoundInterface* sound);
    // Unsubscribes, deletes every element of marrayElements, then the path finder, and empties
    // the script side's statics; the members go last.
    ~VLEngine() override;
    VLEngine(const VLEngine&) = delete;
    VLEngine& operator=(const VLEngine&) = delete;

    // Registers an element: with bUpdated in marrayElements, with bScript in the script's table,
    // then in the registry arrays of its kind (a moving scenery element's parts always go to
    // marrayElements and the display candidates). No duplicate check; registration order kept.
    void AddElement(VLElement* element, bool bScript, bool bUpdated);
    // Clears the element's active flag. Only the world loader asks for more (bDeactivateOnly
    // false): the element then leaves every array registration put it into, and with bScript
    // the script's table. During play elements are deactivated, never removed, so pointers to
    // them stay valid for the whole mission. True.
    bool RemoveElement(VLElement* element, bool bScript, bool bDeactivateOnly);
    // Takes a gang member's character out of play (unselected, inactive, disabled, deactivated).
    void RemovePC(VLPCDescription* description);
    // The first playable character made from the description (or profile); none after a report.
    VLPCInterface* GetPC(VLPCDescription* description) const;
    VLPCInterface* GetPC(const VLCharacterProfile* profile) const;
    // The element of a creation id, as ConvertToPointer over marrayElements answers it, through an
    // index rebuilt when the registry changes.
    VLElement* FindElement(uint32_t creationId);
    uint16_t GetNumberOfPathFinderIndices() const;
    // Some playable character has a guard.
    bool IsPCGarded() const;
    // Exactly one character is selected and it has the lockpick (contextual action 28).
    bool IsLockpickSelected() const;
    // In the camp (location 8): the active characters that have the action (or have it as a
    // contextual action; 25 also marks 26) get their outline requested.
    void MarkPCWithAction(VLaction action);
    void MarkPCInMissionTeam() {}
    // Debug: with the nuke switch, a 1000-point damage for every non-player human.
    void NukeAllNPCs();
    // True for state 17 only; changes nothing.
    bool ChangeState(VLstate state) { return state == 17; }
    // 11 and 12 the zoom transitions running, 14 fifty, 15 the shadow colour, others 0.
    uint32_t GetState(VLstate state) const;
    // The mission's goal is reached; with bShowAccomplished the accomplished state shows on the
    // next tick without a guarded character, else the start widget lets the player leave.
    void Win(bool bShowAccomplished);
    // Ends the mission and settles its result with the campaign (soldiers counted, score, new
    // peasants for the gang when won).
    void QuitMission();
    // The mission script's globals. InitScriptGlobal grows the table to index + 16 entries when
    // the index lies past it; an index outside 0..65535 is refused with a report. Set and Get do
    // not check: callers ask IsValidScriptGlobalID first.
    void InitScriptGlobal(int32_t index, int32_t value);
    void SetScriptGlobal(int32_t index, int32_t value) { marrayScriptGlobals[index] = value; }
    int32_t GetScriptGlobal(int32_t index) const { return marrayScriptGlobals[index]; }
    bool IsValidScriptGlobalID(int32_t index) const { return index >= 0 && index < marrayScriptGlobals.GetSize(); }
    // The level map's engine: the mission's ambiance (also the sprite scripts'), the frame counter,
    // the moving sceneries, element pointers in save streams (as creation ids), the actors, a
    // patch's full redraw (the cached view no longer valid) and its switch of the path graph
    // (PerformPathFinderStateChange, with the path requests).
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    uint32_t GetFrameCounter() const override { return mulFrameCounter; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override {
        return VLElementPointers::Serialize(file, element);
    }
    const KXArray<VLElementActor*>& GetActors() const override { return marrayActors; }
    void RequestFullRedraw() override { mbCachedViewValid = false; }
    // The sprite bank's engine: the shadow colour (state 15), and for the animated sprites the
    // script's freeze and the game's pause.
    uint16_t GetShadowColor() const override { return muwShadowColour; }
    bool IsFrozen() const override { return mbFrozenByScript; }
    bool IsPaused() const override { return mbPaused; }

    // The current engine, or null.
    inline static VLEngine* mpEngine = nullptr;

    // Links, not owned.
    KXDrawManager* mpDrawManager = nullptr;
    KXResourceManager* mpResourceManager = nullptr;
    VLSoundInterface* mpSound = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    VLMessengerInterface* mpMessenger = nullptr;

    // Owned, held by value and built in this order (the members of classes still to come take
    // their places in it: the short briefings between the grid and the sequence manager; the
    // patrol routes, the selection mark and the titbits between the path requests and the ground
    // marks, the mission statistics after them; the thunders and noises after the level
    // descriptions; the animal alerts and display polylines after the delayed generics).
    VLFastFindGrid mFastFindGrid;
    VLSequenceManager mSequenceManager;
    // Path requests whose search failed, newest first (VLEngine_PathRequests.cpp).
    KXList<VLpathRequest*> mlistPathRequests;
    // The marks on the ground where characters were sent and throws will land.
    VLGroundMark mGroundMark;
    CResDescrManager mResDescrManager;
    // Generic sequence elements waiting for their frame countdown; not owned.
    KXList<VLSequenceElementGeneric*> mlistDelayedGenerics;
    // The mission script's global integers.
    KXArray<int32_t> marrayScriptGlobals;
    // The selected playable characters in selection order, the hero first when selected; and
    // the selection kept during a user lock.
    KXList<VLPCInterface*> mlistSelectedPCs;
    KXList<VLPCInterface*> mlistSavedSelection;
    // The last quick-action start message (PC message 1) started a quick action of some
    // character; cleared when such a message starts none.
    bool mbQuickActionStarted = false;

    // Owned, made by the constructor.
    VLPathFinderInterface* mpPathFinder = nullptr;
    // The throw preview: a projectile of action 0 without thrower, creation id 0, in no array
    // (the throw validity check fills its path; the trajectory display draws it).
    VLElementProjectile* mpTrajectoryProjectile = nullptr;
    // The mission's patrol paths, made with the engine (VLHikingGuide::mpInstance while it lives).
    std::unique_ptr<VLHikingGuide> mpHikingGuide;
    // The view-field renderer that every actor showing its view cone borrows, made with the
    // engine; it reads the background picture, the ambiance and the ground animations through the
    // engine (VLViewFieldEngine).
    std::unique_ptr<VLShadowPolygon> mpShadowPolygon;
    uint32_t GetBackgroundSurface() const override { return mulBackgroundPicture; }
    // Binds the view field to the loaded level: the profile's view-cone pattern flag and screen
    // size (each truncated to 16 bits), white tint, the ambiance's alpha.
    void InitializeViewField();
    // Re-initialises the view field with the flag as its pattern flag and the profile's size.
    void SetShadowPolygonPattern(bool bPattern);
    // "cache.csv", open while the frame-cache statistics are on.
    KXFile mfileCacheStatistics;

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
    // The text the end of the mission shows, as the script chose it.
    int32_t mlVictoryDefeatText = 0;
    VLPCInterface* mpLostVIP = nullptr;
    bool mbFrozenByScript = false;
    // The game is paused: the game object sets it while the world stands still under a menu;
    // the map may still be drawn, but its ground marks hold their frames.
    bool mbPaused = false;
    // The console's show-all requests.
    bool mbShowAllDialogues = false;
    bool mbShowAllDebriefings = false;
    bool mbShowAllPopupScrolls = false;
    bool mbShowAllIngameTexts = false;
    // Holds the world tick like a zoom transition; nothing sets it, it is saved.
    bool mbWorldHeld = false;
    // Bit 1: a teleport was used; saved with the world.
    uint32_t mulCheatFlags = 0;
    std::string mstrReserved;

    // Tick (VLEngine_Tick.cpp) -----------------------------------------------------------------
    // One frame of the world: guard watch, the accomplished state, the end of the mission, the
    // console's show-all requests, the script's once-a-second handler and its victory check every
    // third second, then (unless a zoom transition or mbWorldHeld holds the world) the loss
    // conditions, reinforcements, path results, collisions, every element's update, the sequences
    // that became due, the markers, the selection clean-up and the delayed generic elements.
    // 0 the mission goes on; 1 the tick quit the mission (its result settled); 2 won and 3 lost,
    // in the call after the mission was quit from outside the tick.
    uint32_t PerformHourglass();
    // A loss the tick found (nobody of the band left free, a VIP of the band or a townsman dead):
    // with the scripts on, the mission's script is told as it is of every lost mission
    // ("Finalize" with 1), so that the defeat's words fit what befell; then the mission is quit,
    // and the tick's result is that of a quit. Once the mission is won it stays won: the mission
    // is quit as won, the script told of a win ("Finalize" with 0), and the result is "ended won".
    uint32_t LoseMission(bool scripts);

    // Path requests (VLEngine_PathRequests.cpp) ------------------------------------------------
    // Start and stop the path finder's worker thread (the game object, around the mission).
    void TurnPathFinderOn();
    void TurnPathFinderOff();
    // Once a frame: takes at most one finished search (the path finder prefers actors inside the
    // view box) and turns its path into the waiting movement's orders, or keeps an empty result
    // as a failure; failures older than 100 frames are given up (a playable character says it
    // cannot, a running movement is merged).
    void ProcessPathRequests(const KXGeoBoundingBox2D& viewBox);
    // Deletes and unlinks every failed request of the actor.
    void RemoveFailedPathRequest(VLElementActor* actor);
    // A patch switched: the path graph of its area changes state with the worker held; with
    // bCrush every actor standing in the area on that layer is sent on again and takes a
    // 1000-point damage for each switched sector its move box overlaps.
    void PerformPathFinderStateChange(uint16_t layer, uint16_t state, uint32_t sector, bool bCrush) override;

    // Commands and world services (VLEngine_Commands.cpp) --------------------------------------
    // Carries out an element without actor, and the commands the engine does at once (4, 5, 7,
    // 11, 79, 80, 175, and 15 without actor); a command it does not know stays as it is.
    void PerformExecuteCommand(VLSequenceElement* element);
    // Contact damage from moving scenery, once a frame: each human standing in the footprint of
    // a cart that is not stopped takes 50 and 50 points when the cart moved this frame, else 10
    // and 10, launched in the order of the pairs of marrayElements (the later element first,
    // then its partners from the later down).
    void CheckForCollision();
    // The bookkeeping of bodies lying on top of each other, when a human lies down (bLyingDown)
    // or gets up; nothing in a building sector. Lying down: the body's anti-collision is switched
    // off when it blocks a door, and it and every lying body within 50 on its layer and sector are
    // marked as overlapping (mbIntersectingCorpse). Getting up: every marked lying body within 50
    // is looked at again as lying down, and the human's exemption and mark are cleared.
    void UpdateIntersectingCorpses(VLElementActorHuman* human, bool bLyingDown);

    // World services (VLEngine_Services.cpp) ----------------------------------------------------
    // A peasant of the caller's gang comes in as a reinforcement through a reinforcement door
    // drawn at random: built by the element factory's row 1 at the door's outer side, registered
    // with master code 1, it passes the door and walks to a point drawn near its inner side (none
    // when ten draws find no free way). Without a reinforcement door it is reported; without a
    // free peasant nothing happens.
    void CreateReinforcement(VLPCInterface* caller);
    // A freshly placed element is moved by up to 5 each way when its move box is authorised there
    // and the way there is free; its facing is drawn anew in any case.
    void RandomizePosition(VLElement* element);
    // Lightning strikes the actor (1000 and 1000 points, a thunder drawn at it), unless it is
    // dead, a civilian, or the one struck last.
    void ThouShaltFeelTheHolyFuryOfThyLord(VLElementActor* actor);
    // Toggles the wrath switch of the global options.
    void OhLordChangeYourMind();
    // An NPC the animal alerts with a value; ApplyAnimalAlert alerts, for every animal closer to
    // the point than the radius, each NPC listed for it (a script message 15 with the value).
    void AddAnimalAlertInfo(VLElementActor* animal, VLElementActor* npc, uint16_t value);
    void ApplyAnimalAlert(const KXGeoPoint3D& point, uint16_t radius);
    // The stature button: 1 standing, 2 crouched, 3 both, 0 nobody who could switch, over the
    // selection (pc null) or of one character.
    uint32_t RetrieveStature(VLPCInterface* pc) const;
    // Climbing (postures 4 and 5), or that or in a building sector; without a character, some
    // selected character is.
    bool IsClimbing() const;
    bool IsClimbing(VLPCInterface* pc) const;
    bool IsClimbingOrInBuilding() const;
    bool IsClimbingOrInBuilding(VLPCInterface* pc) const;
    // Each selected character gets a command 174 of its own.
    void ResetAction();
    // The game pad's walk: the place becomes the mouse's place, and the selection walks there.
    void PerformPadMove(const KXGeoPoint2D& point, VLanimation animation, uint16_t layer, VLSector* sector,
                        VLPatch* patch);
    // Lightning drawn on the map: frames left (4 at the strike) and the point struck, the latest
    // first; the map view draws and retires them.
    struct VLthunder {
        uint16_t muwCountdown = 4;
        KXGeoPoint2D mpoint;
    };
    std::list<VLthunder> mlistThunders;
    // Who an animal alerts, and with what value, the latest first.
    struct VLanimalAlertInfo {
        VLElementActor* mpAnimal = nullptr;
        VLElementActor* mpNPC = nullptr;
        uint16_t muwValue = 0;
    };
    std::list<VLanimalAlertInfo> mlistAnimalAlerts;
    // The actor the lightning struck last.
    VLElementActor* mpLastLightningVictim = nullptr;

    // Loading (VLEngine_Loading.cpp) -----------------------------------------------------------
    // Builds the mission's world from its proto-level file and its mission file (levels folder,
    // the mission profile's names, ".vlp" and ".vlm"): the header, the background pictures, every
    // chunk by its reader, the grid finished, the team in its beam-me slots, the path finder on
    // its graph, the script's "StartUp" class bound, the actors' places checked, the elements'
    // forms and display orders, the colour variants, and the view on the leading character. A
    // file that cannot be opened, a chunk that does not hold what it says, or a level that does
    // not fit its mission ends in a fatal report. True.
    bool InitializeFromMission(VLMission* mission);
    // The same over the two files, open for reading at their top chunks.
    bool InitializeFromMissionFiles(KXFile& proto, KXFile& duty, VLMission* mission);
    // The loaded level's figures for the mission's statistics: the money lying as pick-ups and
    // carried by the level's people, and its enemy soldiers.
    void RecordLoadedMissionStatistics();
    // "FOOT" 4: the level stamp (to `stamp`), the ambiance with its sight range, the map name (a
    // bare leaf name, else fatal), a reserved word; then the level's resource descriptions.
    void InitializeHeaderFromMissionStream(KXFile& file, VLMission* mission, std::string& mapName, uint32_t& stamp);
    // Loads the ground marks' and the titbits' pictures from the resource files (the selection
    // marks join with their class). True.
    bool LoadStaticElementFromResource();
    // Prepares the loaded world for its first frame (the game loop, once): script-zone occupants,
    // the script's "Initialize" and the scrolls' scripts, the simple message 33, the scenery's
    // current frames, the AI's level statics and the listening point.
    void Initialize();
    // The mission-file readers: "BOYZ" 3 and its sub-chunks ("OILE", "BORG", "SCOT", "BOOM",
    // "TOTO"; "MEOW" skipped), "SKRO" 4, "ZORG" 2 and "CAVE" 3.
    void InitializeActorsFromMissionStream(KXFile& file, std::vector<VLbeamMe>& slots);
    void InitializeCiviliansFromMissionStream(KXFile& file);
    void InitializeSoldiersFromMissionStream(KXFile& file);
    void InitializeTargetFromMissionStream(KXFile& file);
    void InitializePCToRescueFromMissionStream(KXFile& file);
    void InitializeScrollsFromMissionStream(KXFile& file);
    void InitializeBonusFromMissionStream(KXFile& file);
    void InitializeBuildingTenantsFromMissionStream(KXFile& file);
    // "SCOT" 4: appends the slots; a slot beyond the grid's layers or outside a walkable motion
    // sector is fatal.
    void InitializeBeamMeFromMissionStream(KXFile& file, std::vector<VLbeamMe>& slots);
    // After the grid is finished: the campaign places the team in the slots, the new characters
    // are registered by kind, and the script table gains one entry per slot (empty when unfilled).
    void PopulateBeamMes(std::vector<VLbeamMe>& slots);
    // The background and proto-level readers: the map and mini-map pictures of the ambiance
    // (its folder, then "/Day/", then the levels root), "SPOK" 3, "STAT" 2, "FLIM" 2, "TUPO" and
    // "POUF" 3 (the same body), and the mission's moving scenery "TING" 3.
    void InitializeBackgroundFromMapFile(const std::string& mapName, uint32_t ambiance);
    void InitializeMiscFromProtoStream(KXFile& file, uint32_t& stamp);
    void InitializeMotionFromProtoStream(KXFile& file);
    void InitializeAnimationFromProtoStream(KXFile& file);
    void InitializePatchFromProtoStream(KXFile& file, bool protoLevel);
    void InitializeMobileElementsFromProtoStream(KXFile& file);
    // The level's resource descriptions, read from the text folder (the working folder is never
    // changed); a missing one is a warning. GetDynResources(0) is the current mission's; it loads
    // the description when missing and may answer none.
    void LoadDynRes(uint32_t missionId);
    CResDescrManager::SResDescLevel* GetDynResources(uint32_t missionId);
    // The current frame of every scenery element (code & 3 == 1) is loaded.
    void PreloadAnimation();
    // Every moving scenery element starts its sound.
    void InitializeElementSoundSources();

    std::string mstrMissionName;
    std::string mstrProtoLevelName;
    // The ambient shadow colour chosen from the ambiance (state 15).
    uint16_t muwShadowColour = 0;
    // One bit each: 1 day, 2 fog, 4 night, 8 attack, 16 to 128 four custom ambiances.
    uint32_t mulAmbiance = 0;
    // The view radius of the ambiance in map units (the characters' sight, the hidden bonuses); a
    // script may change it.
    uint16_t muwSightRange = 0;
    // The level is the outlaws' forest ("SPOK").
    bool mbBandManForest = false;
    // The level's default ground material ("SPOK").
    uint32_t mulDefaultMaterial = 0;
    // The draw-manager surfaces of the map and the mini-map pictures.
    uint32_t mulMapSurface = 0xFFFFFFFF;
    uint32_t mulMiniMapSurface = 0xFFFFFFFF;
    // The money of the non-player characters read, and of the ransom bonuses read.
    uint32_t mulMoneyOnNPCs = 0;
    uint32_t mulMoneyInBonuses = 0;
    // The beam-me slots read, the script-table index of the first one's entry, and the creation
    // counter when the team was made: the first id that does not come from the level's files.
    uint32_t mulBeamMeCount = 0;
    uint32_t mulBeamMeScriptBase = 0;
    uint32_t mulCreationMark = 0;
    // Puts the makers of the classes that exist into VLElementMakers where none is set (a test's
    // doubles stay): scrolls, script targets, bonuses, and the save factory's rows of the bonuses,
    // relics and the parchment.
    static void InstallElementMakers();
    // Builds the 30 object masters, in their fixed order, and enters each under its type.
    void CreateMasters();
    // The sprite look of the ambiance: night for ambiance 4, fog for 2, else day.
    VLSpriteVariant GetDefaultVariant() const;

    // Save (VLEngine_Save.cpp) -----------------------------------------------------------------
    // The world's part of a save game, both directions (the file's mode), older fields by the
    // stream version. Reading is valid only on a world just loaded from the same mission. False
    // after the first failed field (reported); failed patrol paths are fatal.
    bool Serialize(KXFile& file);
    // The elements by creation id: the count, every header (phase 1: elements made during play
    // are re-created by master code), then every header and the element's own part (phase 2).
    bool SerializeElements(KXFile& file);
    // The save functions of the script's native types "Actor" and "Scroll" (an element handle:
    // its element's creation id when the element is in marrayElements, else 0xFFFFFFFF; read back
    // as the handle of the element with that id, or none) and "Location" (a present byte, then a
    // reserved byte, x, y, layer, active byte and the point's sector pointer; read into a new
    // point kept by the script's location store). The engine's constructor registers them.
    static void SerializeActor(KXFile& file, uint32_t& handle);
    static void SerializeLocation(KXFile& file, uint32_t& handle);
    // A playable character's pointer, as its element's (creation id, 0xFFFFFFFF none; an id of
    // an element that is not a playable character reads as none).
    static bool SerializePCPointer(KXFile& file, VLPCInterface*& pc);
    // The elements' save order: the smaller creation id first.
    static bool WasCreatedBefore(const VLElement* first, const VLElement* second);

private:
    // Item 27: the u16 count of the failed path requests, then each request's fields.
    bool SerializePathRequests(KXFile& file);
    // An element record's header: master code, creation id, and for code 1 the character's
    // campaign description index (checked on reading: none is reported, false).
    bool SerializeElementHeader(KXFile& file, uint16_t& master, uint32_t& id, VLElement* element,
                                VLPCDescription** description = nullptr);

public:

    // Messages and selection (VLEngine_Messages.cpp) --------------------------------------------
    // The bus's messages for the map: the selection, the chosen action, quick actions, the mouse
    // over the map, the user lock, reinforcements and the end of the mission. The handlers post
    // to the bus, which hands the posts back here before the post returns: every walk over the
    // selection that posts walks a copy.
    void ReceiveMessage(const VLMessage& message) override;
    // The player may select the character now (its own answer).
    bool IsSelectable(VLPCInterface* pc) const;
    // Selects the character (emptying the selection first unless adding), or with none every
    // selectable character in array order; the hero always goes first, the others last. With
    // `echo` the character says line 11. Several selected drop the chosen action; exactly one
    // makes its own current action the chosen one. False when the character cannot be selected,
    // or when nobody could.
    bool SelectPC(VLPCInterface* pc, bool add, bool echo);
    // Removes the character from the selection, or empties it; true.
    bool UnselectPC(VLPCInterface* pc);
    // Gives the action to the character (not selected) or to every selected character, stopping
    // them for the actions that need it; clears the drags, and a double click right after choosing
    // an action counts as a single click.
    void SelectAction(VLPCInterface* pc, VLaction action);
    // Ends what the character's action keeps it doing (unless it fights with the sword) and
    // drops its action.
    void UnSelectAction(VLPCInterface* pc);
    // The animation of the character's current order, 283 without one.
    VLanimation RetrieveAction(VLPCInterface* pc) const;
    // The quick-action slot (low 16 bits) of the character is in use.
    bool HasQuickAction(VLPCInterface* pc, uint32_t slot) const;
    // The selected characters crouch or stand up, or, recording, each records it with a marker
    // and the recording ends.
    void SwitchStandUp(bool crouch, bool recording);
    // Every character empties the quick-action slot of the parameter, the later ones moving down.
    void Process_MSG_DO_TETRIS_ON_MACRO(const VLMessage* message);
    // The overlay took the mouse: the map loses the focus and the character popup is hidden.
    void Process_MSG_UI_HAS_FOCUS(const VLMessage* message);
    // The mouse is over the map view; mouse messages and the cursor wait for it.
    bool mbMapHasFocus = false;

    // Mouse (VLEngine_Mouse.cpp) ----------------------------------------------------------------
    // The mouse-event bookkeeping. IgnoreMouseEvent arms the next events: with click the next
    // left click is ignored (and the bus told not to commit at it), with drag the drags; with
    // click or doubleClick the bus commits now; doubleClick says whether a double click counts as
    // a click. AcceptMouseEvent disarms the click (and the bus's skip) and the drags.
    void IgnoreMouseEvent(bool click, bool drag, bool doubleClick);
    void AcceptMouseEvent(bool click, bool drag);
    // The sector, layer and patch under the mouse, as seen from the first selected character
    // (the hidden layer while adding), and whether characters can be sent there.
    void UpdateMouseLocation(const KXGeoPoint2D& point);
    // The cursor for the mouse at the map point, once a drawn frame.
    void UpdateMouse(const KXGeoPoint2D& point);
    // The cursor without a chosen action: an element to select or act on, else the ground under
    // the mouse; `animated` falls for doors.
    uint16_t ChooseMousePointerForNoAction(bool& animated, const KXGeoPoint2D& point);
    // The cursor over a door (or a patch without one): open, locked, lockpick, reserved.
    uint16_t ChooseMousePointerForDoor(bool& animated, const KXGeoPoint2D& point, VLDoor* door);
    // The first element, from the top, that answers the focus kind at the point: the displayed
    // elements for the first selected character (none with nobody selected); the characters and
    // NPCs on behalf of the first selected character or of none; every element with kind 4. The
    // element goes to the out-argument (optional but for IsFocusableGeneric).
    bool IsElementFocusable(const KXGeoPoint2D& point, VLElement** element);
    bool IsFocusableGeneric(const KXGeoPoint2D& point, VLfocus focus, VLElement** element);
    bool IsPCFocusable(const KXGeoPoint2D& point, VLfocus focus, VLPCInterface** pc);
    bool IsNPCFocusable(const KXGeoPoint2D& point, VLfocus focus, VLNPCInterface** npc);
    // The button handlers of the bus's mouse messages, at the mouse's map position.
    void PerformMouseLeftClick();
    void PerformMouseLeftDoubleClick();
    void PerformMouseRightClick();
    void PerformMouseLeftDrag();
    void PerformMouseRightDrag();
    // What a click does without a chosen action: select a character, act on an element, or send
    // the selection there (a walk; a run for the double click while recording).
    void LeftClickNoAction(const KXGeoPoint2D& point, bool recording);
    void LeftDoubleClickNoAction(const KXGeoPoint2D& point, bool recording);
    // Each selected character leaves what its posture keeps it doing, or stops.
    void RightClickNoAction(const KXGeoPoint2D& point, bool unused);
    // The characters whose boxes meet the dragged box are added to (removed from) the selection.
    void PerformMultiSelection();
    void PerformMultiUnSelection();
    // The selection jumps to the point keeping its formation around the first character; true.
    bool ManageInputProcessTeleport(const KXGeoPoint2D& point);
    // The map view has drawn its elements: it has the focus, and no marker blinks.
    void SetFocus();
    // Shows the information popup of the character under the mouse, or hides it.
    void UpdatePCPopupInformation(const KXGeoPoint2D& point);
    // The sector a patch stands for: the grid's sector of the area it switches (0xFFFF the
    // default area), the default area when it switches none.
    VLSector* GetPatchSector(const VLPatch* patch) const;
    // The place of a sector found under a point: a patch sector gives its patch, and the sector and
    // layer become the patch's own (the patch is null otherwise). Whether characters can be sent
    // there: a patch, a walkable motion area, a door or a jump zone.
    bool ResolveGroundPlace(VLSector*& sector, uint16_t& layer, VLPatch*& patch) const;
    // A selection box (left button) or unselection box (right button) is being dragged, from its
    // first to its latest map point; the box acts once it is valid (longer than 40 across).
    bool mbLeftDrag = false;
    bool mbRightDrag = false;
    KXGeoPoint2D mpointDragStart;
    KXGeoPoint2D mpointDragEnd;
    bool mbDragBoxValid = false;
    bool mbIgnoreClick = false;
    bool mbIgnoreDrag = false;
    bool mbDoubleClickIsClick = false;
    VLSector* mpMouseSector = nullptr;
    uint16_t muwMouseLayer = 0;
    VLPatch* mpMousePatch = nullptr;
    bool mbMouseOnGround = false;
    // The last cursor choice without an action found no element to act on.
    bool mbNoElementFocused = false;
    // The element the last single click acted on (the double click acts on it again), and the
    // element last acted on during a drag.
    VLElement* mpClickFocusElement = nullptr;
    VLElement* mpLastActedElement = nullptr;
    // The chosen action's operation gave an order, recorded one or dropped the action: a click
    // it could not use tells the player so.
    bool mbActionAnswered = false;

    // Group move and orientation (VLEngine_GroupMove.cpp) ---------------------------------------
    // Sends every selected character near the target: a gathered group keeps its shape around
    // it, a scattered one is spread on a circle of 23 around it, each place to the nearest
    // character; recording stores each move as a quick action instead. True.
    bool PerformGroupMove(const KXGeoPoint2D& target, bool recording, VLanimation animation, bool groundMarks);
    // The pair of character indexes (in either order) is not in the list; AddJunction puts it in
    // front.
    static bool IsNotAnUsedJunction(uint16_t a, uint16_t b, const std::list<uint32_t>& junctions);
    static void AddJunction(uint16_t a, uint16_t b, std::list<uint32_t>& junctions);
    // One character's move (over a jump line where the jump zone under the mouse offers one):
    // true when a sequence was launched; false when recording (the quick action is stored) or when
    // there is no way.
    bool PerformMove(VLElementActor* actor, VLanimation animation, const KXGeoPoint2D& from, VLSector* fromSector,
                     uint16_t fromLayer, const KXGeoPoint2D& to, VLSector* toSector, uint16_t toLayer, bool recording);
    // A random point of the box from two draws of the platform's generator.
    void CalculateRandomPoint(const KXGeoBoundingBox2D& box, KXGeoPoint2D& point) const;
    // Once a drawn frame while the mouse rests: the selected characters turn towards it (and an
    // archer aims) for the aimed actions, help to climb and begging.
    void PerformOrientation();

    // Action input (VLEngine_ActionInput.cpp) ---------------------------------------------------
    // The chosen action's click on the map, for the first selected character: each finds the
    // target its action needs and checks its conditions, then launches the order at once or,
    // while the bus records, stores it as the character's quick action with a map marker. One
    // table holds each operation's order, focus kind, reach, movement flags and marker value.
    // The bow's first step, when the bow is chosen: unless `skip`, a character not aiming yet
    // stops, raises the bow (29) and says line 12.
    void ManageInputPreActionBow(bool skip);
    void ManageInputActionBow(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionApple(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionStone(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionPurse(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionNet(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionWasp(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionWhistle(const KXGeoPoint2D& point, bool recording);
    void ManageInputActionHit(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionStrangle(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionLever(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionAle(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionBeggar(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionListen(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionHelpClimb(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    void ManageInputActionEat(const KXGeoPoint2D& point, bool recording, bool doubleClick);
    // The character, when given, is the one to heal or protect (an action dropped on a portrait).
    void ManageInputActionHeal(const KXGeoPoint2D& point, bool recording, bool doubleClick, VLPCInterface* pc);
    void ManageInputActionShield(const KXGeoPoint2D& point, bool recording, bool doubleClick, VLPCInterface* pc);
    // The action's target: the remembered one when asked and set, else the topmost displayed
    // element answering the focus kind (remembered). During a drag an element is acted on once,
    // and again only after another one was.
    VLElement* IsFocusableClickAndDrag(VLfocus focus, const KXGeoPoint2D& point, bool useRemembered, bool recording);
    // An action dropped on a character's portrait: the shields protect it, heal heals it.
    void PerformPortraitAction(VLPCInterface* pc, VLaction action);
    // The chosen action's operation for a click (a double click with `doubleClick`; the
    // operations without that argument ignore it); false for an action without one.
    bool PerformActionOperation(VLaction action, const KXGeoPoint2D& point, bool recording, bool doubleClick);
    // A single click that the chosen action could not use: the line over the map says that the
    // action waits for a click where it can act and that a right click puts it away.
    void TellActionUnused();
    static constexpr uint32_t kActionUnusedText = 347;
    static constexpr uint32_t kActionUnusedFrames = 75;
    // Some selected character is in a sword fight (has opponents).
    bool IsSelectedPCSwordfighting() const;
    // The character is in the selection; the element is a selected character.
    bool IsSelected(const VLPCInterface* pc) const { return mlistSelectedPCs.Find(const_cast<VLPCInterface*>(pc), true) >= 0; }
    // More than one character is selected in the running engine (false without one); the click
    // handlers of the map's elements ask it.
    static bool SeveralSelected() { return mpEngine != nullptr && mpEngine->mlistSelectedPCs.GetSize() > 1; }
    bool IsSelectedElement(VLElement* element) const;
    // The jump line of the zone towards the point for the first selected character that can
    // jump, or null.
    VLLineJump* IsJumpable(VLSectorJump* sector, const KXGeoPoint2D& point) const;
    // The character can climb walls; with none, every selected character can (true for nobody).
    bool CanClimbWalls(VLPCInterface* pc) const;
    // The throw preview holds a possible throw to the place under the mouse.
    bool mbValidTrajectory = false;
    // The shield action's state: choosing the character to protect, then the direction.
    bool mbShieldChoosingProtectee = true;
    KXGeoPoint3D mShieldAimPoint;
    VLPCInterface* mpShieldProtectee = nullptr;

    // Sword fight by mouse gestures (VLEngine_SwordGestures.cpp) ----------------------------------
    // The left click's sword fight: a character not fighting clicks the element under the mouse;
    // a fighting one turns the bus's mouse trail into a strike on its opponent. True when the
    // click or stroke was used (the click handling stops there).
    bool PerformSwordfight(KXGeoPoint2D& mapPoint, uint32_t clickKind);
    // The stroke shapes' strikes and commands (0 and 1 and above 10: no strike, 10; command 59).
    static VLswordStrike ConvertMousePatternToStrike(VLmouseWayPattern pattern);
    static VLcommand ConvertMousePatternToCommand(VLmouseWayPattern pattern);
    // Every selected character with an opponent parries (command 52).
    void PerformParry();
    // Appends every soldier that is not a VIP and whose bounding box meets the path.
    void FindEnemyOnMouseWay(KXList<VLNPCInterface*>& result, const KXGeoPolyLine2DList& path) const;

    // Throw validity (VLEngine_ThrowValidity.cpp) -------------------------------------------------
    // Computes the throw preview of the first selected character towards the target (the ground
    // point aimed at, or the element for arrows and stones) at most once per resting position of
    // the mouse, and answers whether the throw is possible (the new mbValidTrajectory).
    bool IsValidTrajectory(const KXGeoPoint2D& point, const KXGeoPoint3D& target, VLElement* targetElement);
    // The preview's flight goes wrong: an arrow falls short, or a net lands crumpled.
    bool mbTrajectoryCrumpled = false;

    // View (VLEngine_View.cpp) ------------------------------------------------------------------
    // The height of the overlay band at the bottom of the screen, below the map view.
    static constexpr float kOverlayHeight = 80.0f;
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
    // The size of the level's background picture.
    float mfMapWidth = 0.0f;
    float mfMapHeight = 0.0f;
    // The cached view surface holds the current view; false forces a full redraw.
    bool mbCachedViewValid = false;
    // The level's map-sized background picture from which the view is drawn; the ground scenery
    // animations draw into it and save what lies under them.
    uint32_t mulBackgroundPicture = 0xFFFFFFFF;
    // Debug-console switches of the map view: element information boxes, and the moving
    // sceneries' geometry in place of their pictures.
    bool mbDisplayElementInfo = false;
    bool mbDisplayRailroad = false;
    // The view origin becomes the point, each coordinate floored; at zoom 0.5 an odd one is
    // lowered by 1 (the half-size blitter starts on an even map pixel).
    void SetPointView(const KXGeoPoint2D& point);
    // Centres the view on a map point (or an element's map position) on the full screen height,
    // clamped so that the map's right and bottom edges stay at the view's; the selection drags
    // are cancelled, the cached view is no longer valid and the scroll steps fall to 0.
    void CenterOn(const KXGeoPoint2D& point);
    void CenterOn(const VLElement* element);
    // The map point under the bus's mouse position: origin + mouse / zoom.
    void GetMousePositionMap(KXGeoPoint2D& point) const;
    // The camera follows an actor.
    bool mbFollowOn = false;
    // The surfaces of the view: none yet.
    static constexpr uint32_t kNoSurface = 0xFFFFFFFF;
    // What the next Draw does: 1 blit the cached view, 2 scroll, 3 start a zoom transition, 4
    // continue it, 5 redraw the background. Requests only raise it.
    uint8_t mucViewOperation = 5;
    void SetOperation(uint8_t operation) {
        if (operation > mucViewOperation) mucViewOperation = operation;
    }
    // The background of the current view (never the elements but after a zoom-out), and the
    // origin and zoom it was drawn for.
    uint32_t mulCachedViewSurface = kNoSurface;
    KXGeoPoint2D mpointPreviousOrigin;
    float mfPreviousZoom = 1.0f;
    // False once the background picture changed: the next frame redraws the view whole.
    bool mbBackgroundValid = true;
    // The zoom transition: the picture its frames stretch and the final picture (kNoSurface when
    // the transition needs none), the running flag, zooms deferred while the view glides, whether
    // the zoom turns about the view's centre, the frame and the frame count, the map offset that
    // keeps the point under the mouse, and the correction of a view clamped into the map.
    uint32_t mulZoomScratchSurface = kNoSurface;
    uint32_t mulZoomFinalSurface = kNoSurface;
    bool mbTransitionRunning = false;
    bool mbDeferredZoomUp = false;
    bool mbDeferredZoomDown = false;
    bool mbZoomAboutCentre = false;
    uint16_t muwTransitionStep = 0;
    uint16_t muwTransitionLength = 8;
    KXGeoVector2D mvZoomAnchor;
    KXGeoVector2D mvZoomClampCorrection;
    // The camera. The followed actor, where on the screen it is to stay, the scroll of each frame
    // of a follow move and the frames it still lasts.
    VLElementActor* mpFollowedActor = nullptr;
    KXGeoPoint2D mpointFollowAnchor;
    KXGeoVector2D mvFollowStep;
    uint16_t muwFollowCountdown = 0;
    // A scripted camera move: the origin it goes to (x = -1 none), the map point the script
    // asked to centre, its fixed speed (0 accelerates along the ramp), the ramp's speed and step,
    // the zoom the script asked for (-1 none) and the camera command (6 or 8) waiting for the
    // camera, not owned.
    KXGeoPoint2D mpointCameraTarget{-1.0f, -1.0f};
    KXGeoPoint2D mpointRequestedCentre;
    uint16_t muwCameraSpeed = 0;
    float mfCameraRampSpeed = 1.0f;
    uint16_t muwCameraRampStep = 0;
    float mfTargetZoom = 1.0f;
    VLSequenceElementGeneric* mpCameraElement = nullptr;
    // The actor whose view cone is drawn.
    VLElementActor* mpViewConeActor = nullptr;
    // A scripted camera move towards the map point (centred), at a fixed speed or (0) along the
    // ramp, which starts at 2 and goes on from the speed table's second step.
    void StartCameraMove(const KXGeoPoint2D& centre, uint16_t speed);
    // The view's part of a save game: the scroll and zoom-transition fields (speed tables
    // included), little-endian, zero-padded to kViewRecordSize bytes. The transition surfaces go
    // as zeros and read as none; no transition runs after it. False after a report.
    static constexpr int32_t kViewRecordSize = 336;
    bool SerializeViewRecord(KXFile& file);
    // Before a save or a load: a zoom transition under way ends (its surfaces deleted) and the
    // next frame redraws the view.
    void EndZoomTransitionForSave();
    // After a load: the zoom level of the loaded zoom, the origin and the camera's destination
    // put back on valid camera positions around their views' centres, a full redraw.
    void PlaceCameraAfterLoad();
    // The source rectangle of the scratch picture that a transition frame stretches onto the map
    // part of the screen.
    KXGeoBoundingBox2D ZoomTransitionSourceBox(uint16_t step) const;

    // One frame of the map view into the screen: the camera, the background brought up to date
    // in the cheapest way the frame allows, the world over it, the listening point; 0.
    uint32_t Draw();
    // The camera of the frame: following an actor, the script's zoom and camera moves, the
    // deferred zooms.
    void PerformDirectorWork();
    // Shifts the cached view by the frame's scroll inside its own surface, draws the uncovered
    // strips from the background picture and shows it.
    void DrawScrolling();
    // One frame of the zoom-out (up) and zoom-in (down) transitions; true while frames remain.
    bool DrawZoomUpBackground();
    bool DrawZoomDownBackground();
    // The background of the current view into the surface, stretched by the zoom; 1.
    uint32_t DrawBackground(uint32_t surface);
    // Follows the actor (not dead nor knocked out), centring on it when it is off the view; with
    // none, following stops.
    void SelectFollowElement(VLElementActor* actor);
    // The actor whose view cone is drawn; with none, `clear` forgets it, else the bus hears 27.
    void SelectViewElement(VLElementActor* actor, bool clear);

    // Scroll (VLEngine_Scroll.cpp) --------------------------------------------------------------
    // The horizontal and vertical scroll steps (0 to 31) into the speed tables.
    uint16_t muwHorizontalScrollStep = 0;
    uint16_t muwVerticalScrollStep = 0;
    // The speed tables (screen pixels a frame by step): the horizontal axis, and the vertical one
    // with the camera's ramp. Built by the constructor.
    float mafScrollSpeedH[32] = {};
    float mafScrollSpeedV[32] = {};
    static void BuildScrollSpeedTable(float (&table)[32]);
    // The scroll of this frame in map pixels; the directions (true: left, up); the keys seen this
    // frame (up, left, right, down).
    KXGeoVector2D mvScroll;
    bool mbScrollLeft = false;
    bool mbScrollUp = false;
    bool mabScrollKeySeen[4] = {false, false, false, false};
    // The zoom factors and the level (0 to 2) into them.
    static constexpr float kZoomFactors[3] = {0.5f, 1.0f, 2.0f};
    uint16_t muwZoomLevel = 1;

    // Map and screen points: screen = (map - origin) x zoom, true on the whole screen (bottom band
    // included); map = origin + screen / zoom, true strictly inside the map.
    bool MapToScreen(const KXGeoPoint2D& map, KXGeoPoint2D& screen) const;
    bool ScreenToMap(const KXGeoPoint2D& screen, KXGeoPoint2D& map) const;
    // Clamps a view origin into the map; true when a coordinate was negative (a map narrower than
    // the view then gives 0 on both axes).
    bool ClipPoint(KXGeoPoint2D& origin);
    // Clamps the frame's scroll so that the view stays on the map (that axis's step falls to 0);
    // true when nothing was clamped.
    bool PerformCheckScroll();
    // The scroll keys (simple messages 1 down, 2 up, 3 right, 4 left) and the zoom keys (5 in,
    // 6 out; parameter 1 turns about the view's centre).
    void Process_MSG_SCROLL_UP(const VLMessage* message);
    void Process_MSG_SCROLL_LEFT(const VLMessage* message);
    void Process_MSG_SCROLL_RIGHT(const VLMessage* message);
    void Process_MSG_SCROLL_DOWN(const VLMessage* message);
    void Process_MSG_ZOOM_UP(const VLMessage* message);
    void Process_MSG_ZOOM_DOWN(const VLMessage* message);
    bool IsZoomPossible() const;
    bool IsZooming() const { return !IsZoomPossible(); }
    bool IsZoomUpPossible() const { return mfZoom < 2.0f; }
    bool IsZoomDownPossible() const;
    // No scripted camera move and the key of the direction (0 up, 1 left, 2 right, 3 down) not
    // seen this frame.
    bool IsEngineReadyToScroll(uint16_t direction) const;
    bool CanReload() const { return mlistSelectedPCs.GetSize() > 0; }
    // The view takes the active profile's resolution; 1.
    uint32_t Resize();
    // Every element takes the active profile's graphic options; 1.
    uint32_t ChangeDetailLevel();
    // The zoom parameter of the end messages 9 and 10: bit 16 a zoom-in is possible, bit 0 a
    // zoom-out.
    uint32_t ZoomParameter() const;

    // Overlays (VLEngine_Overlays.cpp) ----------------------------------------------------------
    // The colours of the bad-path display: a blocked leg or box, and the path's other legs.
    static constexpr uint16_t kBadColour = 0xF000;
    static constexpr uint16_t kFineColour = 0x0000;
    // A box the soldiers' set-up found bad: a record of its four sides, every one bad.
    void AddBadBoxToDisplay(const KXGeoBoundingBox2D& box);
    // A patrol path's blocked leg (from waypoint `index` to `index` + 1): the path's record, made
    // on its first report with a segment per leg, marks the leg bad.
    void AddBadPathToDisplay(KXArrayAutoDelete<VLWaypoint*>& path, uint16_t index) override;
    bool GetFirstPCMoveBox(KXGeoBoundingBox2D& box) const override;
    // The bad boxes and paths in the order they were added; the flag is set when one is added.
    std::vector<std::unique_ptr<VLdisplayPolyLine>> mvecDisplayPolyLines;
    uint32_t mulDisplayPolyLineAdded = 0;
    // The bad boxes and paths as 3-pixel anti-aliased lines on the surface (no switch calls it).
    void DisplayBadPolyLines(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);

    // Actor status and information. A bar 20 x 3 under the human, `offset` below its map
    // position: black, its first `fraction` filled in the colour over one row and in the halved
    // colour below (through the map view's primitives).
    void DisplayStatusBar(VLElementActorHuman* human, float fraction, uint16_t offset, uint8_t red, uint8_t green,
                          uint8_t blue);
    // Life in red at +8 and, but for a civilian, the strike fatigue left in blue at +12.
    void DisplayDoubleStatusBar(VLElementActorHuman* human);
    // The present elements but scenery effects and moving scenery: detection and eye points,
    // motion, move box, repulsive radii, reference point and facing.
    void DisplayActorInfo(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // The view-cone actor's AI log when it is a non-player human.
    void DisplayNPCInfo(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // Each soldier's company number in a 40 x 20 box below it, when the box lies in the view.
    void DisplayCompanyNumbers(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // The throw preview's path, with a ground mark at its target every 11 refreshes.
    void DisplayTrajectory(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // The view field seen from the free test point, its vertical and the floor under it.
    void DisplayFreeShadowPolygon(const KXGeoBoundingBox2D& view, float zoom);
    // The detection point of every animal and human (no switch calls it).
    void DisplayDetectionPoints(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);

    // Level displays. Grid queries take the view less 1.0 at its maximum corner; the lines and
    // boxes drawn here go to the screen whatever the surface.
    void DisplayDoors(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayLines(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t layer, VLlineType type,
                      uint16_t colour);
    void DisplaySectors(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t layer,
                        VLsectorType type, uint16_t colour);
    // The layer is not used: the obstacles of layer 0, and the own obstacle of every human whose
    // action is 12 to 14.
    void DisplayObstacles(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t layer,
                          VLsightObstacleType type, uint16_t colour);
    void DisplayAllObstacles(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayProjectionAreas(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // The first flag is not used.
    void DisplayPathFindGraph(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom, uint16_t graph, bool unused,
                              bool drawGraph, bool drawNodes);
    void DisplayElevation(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayScriptZones(const KXGeoBoundingBox2D& view, float zoom);
    void DisplayLightZones(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayAnimationLines(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayHidePoints(const KXGeoBoundingBox2D&, float) {}
    void PatchRequiringRefresh(VLPatch*) {}
    // The teleport warning on every frame once a teleport was used.
    void DisplayCheatWarnings();

    // Noises and thunderbolts. A noise heard by the NPCs is kept (a copy, aged in map units)
    // while the noise display is on.
    void AddNoiseToDisplay(const VLnoise* noise);
    void DisplayNoises(const KXGeoBoundingBox2D& view, float zoom);
    void DisplayNoise(const VLnoise* noise, uint16_t startRadius, const KXGeoBoundingBox2D& view, float zoom);
    void DisplayThunderBolts(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    struct VLdisplayedNoise {
        VLnoise mNoise;
        uint16_t muwAge = 0;
    };
    std::vector<VLdisplayedNoise> mvecDisplayedNoises;
    // The first ring of the characters' movement noises: 0, 7, 14, 1, 8, ... kept across missions.
    inline static uint16_t muwRippleRadius = 0;
    // The trajectory display's ground mark comes on 0 of this counter (0 to 10).
    uint16_t muwTrajectoryMarkCounter = 0;
    // The free view-field probe: its eye point and view record.
    KXGeoPoint3D mpointFreeTest;
    VLviewParameters mFreeViewParameters;
    // When set, every overlay display writes its name and arguments into it as it runs.
    std::vector<std::string>* mpOverlayCalls = nullptr;
    // The refresh's trajectory test: a preview is held, it is not an arrow that hits, and no
    // mouse stroke is being drawn.
    bool IsTrajectoryShown() const;
    // The refresh's debug overlays under their switches, in their order.
    void DisplayDebugOverlays(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // Refresh (VLEngine_Refresh.cpp) ------------------------------------------------------------
    // The console's display switches, 0 at creation, each toggled by XOR 1 (the elements' box and
    // the railroads are mbDisplayElementInfo and mbDisplayRailroad above).
    uint32_t mulDisplayShadow = 0;
    uint32_t mulDisplayElevation = 0;
    uint32_t mulDisplayObstacles = 0;
    uint32_t mulDisplayMotionLines = 0;
    uint32_t mulDisplayMotionDoors = 0;
    uint32_t mulDisplayPathGraph = 0;
    uint32_t mulDisplayProjection = 0;
    uint32_t mulDisplayCompanies = 0;
    uint32_t mulDisplayAnimationLines = 0;
    uint32_t mulDisplayLight = 0;
    uint32_t mulDisplaySeekPoints = 0;
    uint32_t mulDisplayScriptZones = 0;
    // "SPHERE" (the view field's sphere after the free probe) and "NOISE".
    uint32_t mulDisplaySphere = 0;
    uint32_t mulDisplayNoise = 0;
    // The console's second path-graph switch (KARVEL clears it) and the playable characters' view
    // cones (PCSIGHT); no drawing reads them yet.
    uint32_t mulDisplayPathGraph2 = 0;
    uint32_t mulDisplayPCViewCones = 0;
    // The save-game thumbnail.
    KXPicture mSnapshot;
    // Draws every element, mark and overlay of the view into a surface (0 the screen).
    void PerformRefreshAllElements(uint32_t surface);
    // Applies a chain of change records (cursor, sounds); their number.
    uint32_t PerformProcessChange(const VLChange* chain, const KXGeoBoundingBox2D& view, float factor);
    // The ground animations drawn into the background picture for a box.
    void PrepareBackgroundAnimations(const KXGeoBoundingBox2D& box) override;
    // The element sorts: creation order, the minimap's order, the animated scenery by the top of
    // its mask, and the display order of the frame.
    uint32_t SortForEngine();
    uint32_t SortForMinimap(bool (*predicate)(VLElement*, VLElement*));
    void SortAnimations();
    void SortForDisplay();
    // The player's selection rectangle, once dragged further than 40 map pixels.
    void DrawMultiSelectionBox();
    // The soldiers' seek points, while their switch is on.
    void DrawAdditionnalInfos();
    // The tints of the doors and jump zones, before the elements (the first modifier held).
    void DisplayAllDoorsAndJumpZones(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    // The money and amulet lines at the top left of the screen, after the interface.
    void DrawOver();
    // Where those lines stand: the first at the screen's top, the second one step below it; the
    // second line ends above kCountersBottom (what a window drawn over the map keeps clear of).
    static constexpr float kCounterLineStep = 15.0f;
    static constexpr float kCountersBottom = 2.0f * kCounterLineStep;
    // A menu text with its first integer conversion filled with the value: the text is data,
    // never a format; "%%" is one percent sign, any other conversion stays as written; at most
    // 511 characters.
    static std::wstring FormatMenuNumber(const std::wstring& text, int32_t value);
    // A line of DrawOver as last made: made again only when its number changes, so that a frame
    // builds no text.
    struct MenuNumberLine {
        bool mbMade = false;
        int32_t mlValue = 0;
        std::wstring mstrText;
    };
    // The menu text's line for the value.
    static const std::wstring& MakeMenuNumberLine(MenuNumberLine& line, uint32_t text, int32_t value);
    MenuNumberLine mMoneyLine;
    MenuNumberLine mAmuletLine;
    // One frame of a storm flash over the whole screen.
    void DisplayStormFrame();
    // The 160 x 120 thumbnail of the screen; 1.
    uint32_t PerformSnapshot();
    // The whole map at zoom 1 into a picture; 1.
    uint32_t PerformWideSnapshot(KXPicture& picture);

private:
    void NoteOverlay(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Input on the map (VLEngine_Messages.cpp, VLEngine_Mouse.cpp) -------------------------------
    void ReceiveSimpleMessage(uint32_t subType, uint32_t parameter);
    void ReceiveMouseMessage(uint32_t subType, uint32_t parameter);
    void ReceivePCMessage(uint32_t subType, VLPCInterface* pc, uint32_t parameter);
    // The left and right events of a button message, each acting when it is exactly one event.
    void PerformMouseButtons(uint32_t buttons);
    // Posts a message about a character (or none) to the bus.
    void PostPC(uint32_t subType, VLPCInterface* pc, uint32_t parameter = 0);
    // The quick-action messages 1 and 3 for the slot: the recording ends, then the character, or
    // every character, starts (aborts) the slot when it is in use.
    void ProcessQuickAction(VLPCInterface* pc, uint16_t slot, bool start);
    // The selection as it is now, for walks whose posts may change it.
    std::vector<VLPCInterface*> GetSelectionCopy() const;
    // The trajectory preview is computed again.
    void HideTrajectoryPreview() { mbValidTrajectory = false; }
    void ClearDrags() {
        mbLeftDrag = false;
        mbRightDrag = false;
        mbDragBoxValid = false;
    }
    // The cursor of a chosen action, and the bow's, with the shadow level and colour drawn under
    // the cursor.
    uint16_t ChooseMousePointerForAction(VLaction action, bool& animated, const KXGeoPoint2D& point,
                                         uint16_t& level, uint16_t& colour);
    uint16_t ChooseMousePointerForBow(const KXGeoPoint2D& point, uint16_t& level, uint16_t& colour);
    // Over a jump zone with a line: the jump's preview, the cursor up or down, and the mark
    // where a jump up or level lands.
    uint16_t ChooseMousePointerForJump(const KXGeoPoint2D& point, const VLSectorJump* zone, const VLLineJump* line);
    // The first selected character stands in a building or on a ladder or wall lift.
    bool IsFirstPCBlocked() const;
    // A throw of the object type at the ground point or the element passes (in range, or
    // recording, and a valid flight); otherwise the preview is hidden.
    bool PassesThrowTest(VLobjectType type, const KXGeoPoint2D& point, KXGeoPoint3D ground, VLElement* target);
    // The element's outline requested (width 2, colour 0).
    static void Outline(VLElement* element);
    // A screen colour of the draw manager (0 without one).
    uint16_t CreateColor(uint8_t red, uint8_t green, uint8_t blue) const;
    // The cursor of the ground under the mouse, without a chosen action (sector, door, jump zone).
    uint16_t ChooseMousePointerForGround(bool& animated, const KXGeoPoint2D& point, bool swordfighting);
    // A click's element selected (through the bus), or a click on a human recorded for the
    // character; each remembers the element.
    void SelectClickedElement(VLElement* element);
    void RecordClick(VLElement* element, VLPCInterface* pc, uint16_t clickCode);
    // The cursor of the element's change record for the character.
    uint16_t GetMouseChangeCursor(VLElement* element, VLPCInterface* pc);
    // Action input (VLEngine_ActionInput.cpp, VLEngine_SwordGestures.cpp) ------------------------
    // The common steps of the operations (a row of their table each).
    // The first selected character, or null.
    VLPCInterface* GetFirstSelectedPC() const { return mlistSelectedPCs.GetSize() > 0 ? mlistSelectedPCs[0] : nullptr; }
    // The element launched at once; recorded into the slot being recorded with a marker of the
    // row's value (at the point on the layer, attached to the element), ending the recording with
    // a message that names the character when the row says so; the chosen action dropped.
    void LaunchAtOnce(VLSequenceElement* element);
    void RecordAction(const VLActionOperation& row, VLPCInterface* pc, VLSequenceElement* element,
                      const KXGeoPoint3D& point, uint16_t layer, VLElement* attached, bool run);
    void DropChosenAction();
    // The row's interaction handed to the character's seek (the character walks there first).
    void SeekAction(const VLActionOperation& row, VLPCInterface* pc, VLElement* target, bool run);
    // The throw of an item at the element, or at the ground under the point.
    void ThrowAtElement(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording);
    void ThrowAtGround(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording, bool needsPreview);
    // A plain command of the character (launched, or recorded on the character).
    void PlainAction(const VLActionOperation& row, bool recording, bool doubleClickDrops);
    // Help to climb and begging, whose click acts as a click without action in their postures.
    void PostureAction(const VLActionOperation& row, const KXGeoPoint2D& point, bool recording, bool doubleClick,
                       VLposture first, VLposture second);
public:
    // The length, truncated, from the character to the reference point of its sprite's row of
    // the animation at its facing (the humans' clicks measure their seeks with it too).
    static uint32_t GetReach(VLPCInterface* pc, VLanimation animation);
    static float GetReachExact(VLPCInterface* pc, VLanimation animation);

private:
    // A movement (command 21) seeking the target to within the distance, then the element.
    static VLSequenceElementMovement* MakeSeek(VLElement* actor, VLanimation animation, VLElement* target,
                                               float distance, VLSequenceElement* then);
    // The strike's interaction on the opponent, after closing in to 0.9 of the strike's reach
    // when both stand in one sector.
    void LaunchStrike(VLElementActorHuman* fighter, VLElementActorHuman* opponent, VLcommand command,
                      VLswordStrike strike);
    // The ground under the map point (as the sight obstacles of the kind lie).
    KXGeoPoint3D GroundUnder(const KXGeoPoint2D& point, uint32_t obstacleKind);
    // The character's move to the point with the ground mark that follows a launched move.
    void MoveToPlace(VLPCInterface* pc, VLanimation animation, const KXGeoPoint2D& point, VLSector* sector,
                     bool recording, bool groundMarks);

    // Hands each registry array that the element's kind puts it into to `visit` (the array and
    // the element as that array holds it); a moving scenery element's parts go to `parts`.
    template <typename Visit, typename Parts>
    void ForEachRegistryArray(VLElement* element, Visit visit, Parts parts);

    // The humans and the carts that are not stopped, with their places in marrayElements, as
    // CheckForCollision gathers them each frame (kept to spare the allocations).
    struct CollisionCandidate {
        size_t mIndex;
        VLElement* mpElement;
        const VLMobileInterface* mpCart;
    };
    std::vector<CollisionCandidate> mvecCollisionHumans;
    std::vector<CollisionCandidate> mvecCollisionCarts;
    // The map view (VLEngine_View.cpp, VLEngine_Scroll.cpp, VLEngine_Refresh.cpp).
    void PostSimple(uint32_t subType, uint32_t parameter);
    // The map part of the screen: (w, h - 80).
    KXGeoVector2D MapViewSize() const;
    uint32_t EnsureCachedViewSurface();
    // The zoom transition stops: the surface it made is deleted, its flags cleared.
    void EndZoomTransition();
    void DeleteViewSurfaces();
    void RecordPreviousView();
    // The map part of a view-sized surface onto the screen; whether the blit succeeded.
    bool ShowCachedView(uint32_t surface);
    // The same frames row by row, each row of the cached view going onto the screen while it is
    // fresh (VLEngine_ViewRows.cpp): DrawBackground into the cached view then ShowCachedView, and
    // DrawScrolling's move of the cached view by (dx, dy) screen pixels with the moved part shown
    // (the strips are the caller's). False, having drawn nothing, where the blits would not be
    // plain copies of whole pixels inside their surfaces.
    bool DrawBackgroundShown(uint32_t cache);
    bool MoveCachedViewShown(uint32_t cache, float dx, float dy);
    // With the map's focus, the sector, layer and patch under the mouse.
    void UpdateLocationUnderMouse();
    void StartZoomTransition();
    bool DrawTransitionFrame();
    void FinishZoomTransition();
    void ReleaseCameraCommand();
    // Dead, or a human knocked out.
    static bool IsOutOfPlay(VLElementActor* actor);
    // The follow mode of the camera; false when the frame goes on in free mode.
    bool PerformFollowing();
    void ScrollByKey(uint16_t key);
    // A scroll key moves the free probe on the ground (up, left, right, down) or, turning, turns
    // its view (left, right) and raises or lowers it (up, down; not below 1).
    void MoveFreeProbe(uint16_t key, bool turn);
    // The refresh's highlight of the door or jump zone under the mouse.
    bool IsDoorHighlightAction() const;
    bool IsAddModifierHeld() const;
    void HighlightUnderMouse(uint32_t surface, const KXGeoBoundingBox2D& view, float zoom);
    void RememberPatchHighlight(VLSector* sector, VLPatch* patch);
    // The door sector tinted once its patch's element is drawn, and that element.
    VLSector* mpHighlightSector = nullptr;
    VLElement* mpHighlightElement = nullptr;
    // SortForDisplay's work list, kept to spare the allocations.
    std::vector<VLElement*> mvecDisplayWork;

    // The delayed generic elements as the tick found them at the start of its walk.
    std::vector<VLSequenceElementGeneric*> mvecDelayedWalk;

    // The creation-id index of FindElement and what it was built from.
    std::unordered_map<uint32_t, VLElement*> mmapElementIndex;
    int32_t mlIndexedCount = -1;
    uint32_t mulRegistryVersion = 0;
    uint32_t mulIndexedVersion = 0;
};

// The sort predicates of the map view: creation order, and display order (VLElement::operator<).
bool PredHourglassEngine(VLElement* a, VLElement* b);
bool PredDisplayNonAnimation(VLElement* a, VLElement* b);

