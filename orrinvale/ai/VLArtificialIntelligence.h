// The brain every NPC carries: a state machine of a state (VLaIState) and a substate
// (VLsubstate) fed with stimuli. Perception, hearing, the command pipeline, timers, other NPCs and
// scripts hand stimuli to Think, which every brain runs through one frame: a log line, the gate
// StartThink (the script's veto, the locks and the queue, the substate filters, knock-out, wasp
// and net), the brain's own handling, and EndThink, which feeds back the pipeline's answers that
// arrived during the think. The brain also keeps the NPC's alert level (whose level-wide counts
// set the music), its AI timer, the script and non-script locks and the working fields that the
// civilian and soldier brains share.
//
// The NPC actor (VLElementActorNPC) and both derived brains (the civilian's and the soldier's)
// derive from this class virtually, so an NPC holds exactly one brain; the brain reaches its
// actor through mpBrainOwner. The brain is also what the world asks of a non-player human
// (VLNPCInterface): the brain answers the brain's part, the actor the rest. Its level-wide data
// (the statics) is one object, VLAIStatics.
//
// One header; one source file per concern: construction, the small queries and the statics
// (VLArtificialIntelligence.cpp), the vocabulary's names and positions (_Vocabulary), the think
// gate and the locks (_Think), timers, alert and the script's state (_Alert), level start
// (_Level), movement and gestures (_Movement), waypoint macros (_Macros), duty (_Duty), patrols
// and posts (_Patrols), remarks and emoticons (_Remarks), houses (_Houses), saving (_Save), the
// debug display and the log (_Display).
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/ai/VLAILog.h"
#include "orrinvale/ai/VLAIVocabulary.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLReconnaissanceReport.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLPositionInterface.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXDrawManager;
class KXFile;
class KXGeoBoundingBox2D;
class VLAIStatics;
class VLElement;
class VLElementActorHuman;
class VLElementActorNPC;
class VLElementObject;
class VLGate;
class VLSeekPoint;
struct VLSeekPointDirection;
class VLSequence;
class VLWaypoint;
template <typename T> class KXArrayAutoDelete;

class VLArtificialIntelligence : public VLNPCInterface {
public:
    // How many times a panicking civilian runs; the start of a search for the cheapest of 16-bit
    // costs.
    static constexpr uint8_t kPanicRuns = 8;
    static constexpr uint32_t kNoCost = 65432;

    // The source this class's reports name.
    static constexpr const char* kSource = "VLartificialintelligence";

    // Lock bits: set while the actor is very busy (a door passage, a climb), and while a playable
    // character acts on the NPC.
    static constexpr uint8_t LockBusy = 2;
    static constexpr uint8_t LockPCAction = 4;
    // Flags of SetAlertStatus: force the music mode instead of raising it; leave the view colour.
    static constexpr uint16_t AlertForceMusic = 1;
    static constexpr uint16_t AlertKeepViewColour = 2;
    // Flags of GoTo. Civilians never use the backwards, bent, 0x1000, 0x4000 and lance bits.
    static constexpr uint16_t GoRun = 0x0001;         // run (animation 10)
    static constexpr uint16_t GoBackwards = 0x0002;   // walk backwards
    static constexpr uint16_t GoKeepStep = 0x0004;    // movement flag 0x1, in the own sector only
    static constexpr uint16_t GoWalk = 0x0008;        // walk (animation 6), whatever else is asked
    static constexpr uint16_t GoStraight = 0x0010;    // a straight line the level must allow
    static constexpr uint16_t GoTakePost = 0x0020;    // at the end turn to the post and take its stance
    static constexpr uint16_t GoApproach = 0x0080;    // arrived within muwApproachDistance
    static constexpr uint16_t GoAccessible = 0x0200;  // first the nearest place the NPC fits
    static constexpr uint16_t GoPassThrough = 0x0400; // through the waypoint without stopping
    static constexpr uint16_t GoBent = 0x0800;        // bent (a bending command first)
    static constexpr uint16_t GoLance = 0x8000;       // the rider's lance charge (animation 290)
    static constexpr uint16_t GoCivilianMask = 0x27FD;
    // Flags of Say.
    static constexpr uint16_t RemarkInBuilding = 0x0001;   // may be said inside a building
    static constexpr uint16_t RemarkInterrupts = 0x0002;   // cuts a remark under way short
    static constexpr uint16_t RemarkFromScript = 0x0004;   // errors read "Script error:"
    static constexpr uint16_t RemarkUnforbidden = 0x0008;  // ignores the forbidden remarks
    static constexpr uint16_t RemarkMyTalk1 = 0x0100;      // its end: EVENT-MYTALK-1
    static constexpr uint16_t RemarkMyTalk2 = 0x0200;      // EVENT-MYTALK-2
    static constexpr uint16_t RemarkMyTalk3 = 0x0400;      // EVENT-MYTALK-3
    static constexpr uint16_t RemarkNextVariant = 0x0800;  // the next of the three speech variants
    static constexpr uint16_t RemarkMyTalk0 = 0x1000;      // EVENT-MYTALK-0
    // Modes of ForbidRemark: whom a forbidding binds; the last becomes 4 for a soldier, else 2.
    static constexpr uint16_t ForbidSameVoice = 1;
    static constexpr uint16_t ForbidNonSoldiers = 2;
    static constexpr uint16_t ForbidSoldiers = 4;
    static constexpr uint16_t ForbidSelf = 8;
    static constexpr uint16_t ForbidOwnKind = 0x1000;
    // The codes of Say's refusals, as the log shows them.
    enum SpeechRefusal : uint16_t {
        SpeechBlip = 0,
        SpeechForbiddenByScript = 1,
        SpeechForbidden = 2,
        SpeechInBuilding = 3,
        SpeechUnderWay = 4,
        SpeechVIPRemarkForSoldier = 5,
        SpeechVIPRemarkForCivilian = 6,
        SpeechCivilianRemarkForSoldier = 7,
        SpeechCivilianRemarkForVIP = 8,
        SpeechSoldierRemarkForCivilian = 9,
        SpeechSoldierRemarkForVIP = 10,
    };
    // A remark of a voice without speech id plays no sound: it ends this many frames after it began.
    static constexpr uint32_t SilentRemarkFrames = 100;
    // The codes of the gate's refusals, as the log shows them.
    enum Refusal : uint16_t {
        RefusedByScript = 0,
        RefusedScriptLocked = 2,
        RefusedLocked = 3,
        RefusedWaspInArmour = 4,
        RefusedUnderNet = 5,
        RefusedLeavingMap = 6,
        RefusedConcussedInPosture7 = 7,
        RefusedConcussed = 8,
        RefusedAbandonedTimer = 9,
        RefusedDead = 10,
        RefusedUnconscious = 11,
        RefusedNotAsleep = 12,
        HandledKnockOut = 13,
        HandledWasp = 14,
        HandledNet = 15,
    };

    // In DEFAULT-ONPOST, green, unlocked, with an empty queue; the owner comes with SetBrainOwner.
    VLArtificialIntelligence();
    ~VLArtificialIntelligence() override;
    VLArtificialIntelligence(const VLArtificialIntelligence&) = delete;
    VLArtificialIntelligence& operator=(const VLArtificialIntelligence&) = delete;

    void SetBrainOwner(VLElementActorNPC* owner) { mpBrainOwner = owner; }

    // The level-wide data of the brains; a fatal report when none is installed.
    static VLAIStatics& Statics();
    // The universal frame counter (the engine's), 0 before the engine gave it.
    static uint32_t UniversalFrame();

    // Virtual operations, in slot order, with what this brain does when a derived brain does not
    // say otherwise ---------------------------------------------------------------------------
    // Back to the NPC's duty (post or route, green).
    virtual void ReturnToDuty(uint16_t /*flags*/) {}
    virtual void LookSidewards(VLlookDirection /*direction*/) {}
    // The derived brain's part of the NPC's save record, and its attributes from the mission.
    virtual bool SerializeExactlyThisAI(KXFile& file) = 0;
    virtual uint32_t LoadAttributesFromFile(KXFile& file) = 0;
    // The one way the state and substate change.
    virtual void SetState(VLaIState state, VLsubstate substate) = 0;
    // The NPC's start at level start (after InitAI's set-up).
    virtual void InitOneAI() {}
    // The work of every sixteenth frame of the NPC's phase.
    virtual void The16thFrame(uint8_t /*phase*/) {}
    // A soldier's look at the ambush points around him, every frame.
    virtual void RefreshAmbushPoints() {}
    // Thinks about a stimulus; what the derived brains' handling answers. This brain does nothing
    // and answers 1.
    uint32_t Think(VLStimulus& /*stimulus*/) override { return 1; }
    // An idle NPC's bored procedure; non-zero when it did something.
    virtual uint32_t DefaultBoredStandardProcedure() { return 0; }
    // The suspicion bar over the NPC (debug display).
    virtual void DisplayOnScreenInfo();
    virtual void DisplayCharacterAttributes(KXDrawManager* screen, uint16_t& line) = 0;
    virtual void DisplayBattleInfo(KXDrawManager* /*screen*/, uint16_t& /*line*/) {}
    virtual void DontGoAway(bool /*stay*/) {}
    // ORs the bits into the non-script lock.
    void NonScriptLockAI(uint8_t bits) override { mubLockBits = static_cast<uint8_t>(mubLockBits | bits); }
    virtual void InitializeFriendCheck(uint16_t /*id*/, uint16_t /*time*/, uint16_t /*sync*/) {}

    // What the shared brain asks of the soldier's brain and the civilian's; the derived brains
    // give them (a brain of the other kind never reaches them) ----------------------------------
    // Searches the area around the centre (radius, seek flags, preferred direction or 666).
    virtual void SeekArea(VLposition centre, uint16_t radius, uint16_t flags, uint16_t direction);
    // Forgets the coins he had noticed.
    virtual void ForgetAllNearbyCoins();
    // Leaves the attentive mode and stance.
    virtual void ClearAttentiveMode();
    // The script keeps him attentive.
    virtual bool IsInForcedAttentiveMode() const;
    // A civilian's random speech (acting on phase 0), every frame; the civilian brain's (others say
    // nothing).
    virtual void RandomSpeech(uint8_t phase);

    // The brain's answers to the world (VLNPCInterface) -----------------------------------------
    bool IsScriptLockedAI() const override { return mbScriptLock; }
    uint8_t GetBrainFlags() const override { return mubLockBits; }
    void SetBrainFlags(uint8_t flags) override { mubLockBits = flags; }
    // Sets the money-fight flag; the seen-animation flag, once set, stays set.
    void SetRestoreDetectableObjects(bool restore, bool) override { mbMoneyFight = restore; }
    uint32_t GetReactionAttribute() const override { return mulReactionWord; }
    void SetReactionAttribute(uint32_t reaction) override { mulReactionWord = reaction; }
    // The primary target.
    VLElement* GetCurrentEnemy() const override;
    uint32_t GetAlertLevel() const override { return mAlert; }

    // The vocabulary (_Vocabulary.cpp) ---------------------------------------------------------
    // The code under which scripts see a state; 0 above FLEEING.
    static uint32_t AIStateCode(VLaIState state);
    // The debug names: "SUBSTATE-...", "EVENT-..." or "CALL-...", "DECISION-..."; "SUBSTATE-???",
    // "EVENT-???", "DECISION-???" for a value without name.
    static std::string SubstateToString(VLsubstate substate);
    static std::string StimulusToString(VLstimulusType type);
    static std::string DecisionToString(VLdecision decision);
    // Where the brain takes an element to be: with `throughDoors`, an actor passing a door stands
    // on the side of the door it goes to; a carried playable character is where its carrier is;
    // else its own place. A negative layer becomes 0.
    static VLposition Position(VLElement* element, bool throughDoors);
    // What the element's position record last stored, uncorrected.
    static VLposition LastKnownPosition(VLElement* element);
    // Of the camp of this brain's NPC.
    bool IsFriend(VLElementActorHuman* human) const;

    // The think frame and the locks (_Think.cpp) ------------------------------------------------
    // The gate: 1 to go on, 0 when the stimulus is consumed or refused. Every StartThink is
    // followed by exactly one EndThink (ThinkGate sees to it).
    uint32_t StartThink(VLStimulus stimulus);
    // Delivers the pipeline's answers that arrived during the think (couldn't-reach, reach-point,
    // done), as thinks while at most 99 thinks are open, as a return to duty at 100 to 110, not at
    // all above; then closes the think.
    void EndThink();
    // The script's lock: stimuli are queued (queue) or dropped while it holds; the actor stops
    // (unless its current command is 127) and the macro breaks.
    void ScriptLockAI(bool queue);
    // Ends the script's lock; the NPC returns to duty unless asleep, concussed or an
    // EVENT-AFTER-SCRIPT-GO-ON waits in the queue.
    void ScriptUnlockAI();

    // Timers, alert and the script's state (_Alert.cpp) ----------------------------------------
    // Logs it and starts the NPC's AI timer for that many universal frames (0 counts as 1).
    void LaunchTimer(uint32_t frames);
    // The NPC's alert level and the level-wide counts of alerted soldiers with their music.
    void SetAlertStatus(VLalert alert, uint16_t flags);
    // The script's (and the console's) forcing of a state: DEFAULT, SEEKING (soldiers) and
    // FLEEING act, the others do nothing.
    void SetAIState(VLaIState state, bool inMacro);

    // Level start (_Level.cpp) --------------------------------------------------------------------
    // The NPC's first state from its initial action; true when the action is not supported (an
    // error was reported).
    bool InitState();
    // Whether the NPC's first state leaves it free to take up its duty at once: not locked, and
    // either its initial action was not one the brain knows, or it stands on its post upright and
    // awake (initial actions 0, 1 and 3), as a walker of a route does before he sets off.
    bool StartsDutyAtLevelStart(bool unsupportedAction) const;
    // An officer waiting for an alerting report takes no notice of bodies.
    bool IgnoreBodies() const;
    // With the uniform distribution, a value in [min, max) (min when they are equal).
    static int16_t RandomValue(VLprobabilitydistribution distribution, int16_t min, int16_t max);

    // Duty (_Duty.cpp) ---------------------------------------------------------------------------
    bool ThinkExpectedEventCommonStuff(VLStimulus& stimulus);
    void ReturnToDutyCommonStuff(uint16_t flags);
    // The AI timer's length for an idle NPC, in frames.
    uint16_t GetBoredTime();

    // Movement and gestures (_Movement.cpp) ----------------------------------------------------
    // The brain moves its NPC only through sequences launched like the player's orders; the
    // pipeline's answer comes back as EVENT-REACHPOINT, EVENT-COULDNT-REACHPOINT or EVENT-DONE.
    // An answer known at once is left pending for EndThink; only GoTo's arrival outside a think
    // is thought at once.
    //
    // To a place with the Go flags above, at a speed factor: true when the NPC walks or is there
    // already, false (couldn't-reach pending) when it cannot go. With GoAccessible the caller's
    // target moves to the place found; mLastGoToTarget keeps the one asked.
    bool GoTo(VLposition& target, uint16_t flags, float speed);
    // To the waypoint's point, sector and layer, speed 1.
    void GoTo(VLWaypoint* waypoint, uint16_t flags);
    // GoTo with GoApproach, stopping at the distance; the deeper the thinking that asks (from 10
    // open thinks), the closer it goes.
    void GoNear(const VLposition& target, uint16_t distance, uint16_t flags);
    // The next leg of the route, in DEFAULT-ENROUTE.
    void ProceedOnPath();
    // The stuck check of a 16th frame: an NPC in a walking substate (`walking`) whose current command
    // is an idle one (`idle`), with nothing about to start, is stuck at the fourth such check in a
    // row; its last GoTo is asked again, or, without one, it thinks a couldn't-reach.
    void CheckStuck(bool walking, bool idle);
    // Steps in a straight line toward the target (negative: away, backwards); a target less than
    // 20 away counts as reached.
    void GoSomeStepsToward(VLposition& target, int16_t steps, bool run);
    // Back inside the ring between the distances around the centre, or facing the centre.
    void Surround(VLposition centre, uint16_t minimum, uint16_t maximum);
    // Turns toward a place: its 3-D point with a height of -1, else its map point raised to the
    // height above the NPC's feet.
    void Face(VLposition target, int16_t height, bool immediately);
    void Face(KXGeoPoint2D point, bool immediately);
    // Turns to the direction (with a turn at once, command 28, or a plain one, 26); a standing NPC
    // already facing it only leaves EVENT-DONE pending. Always true.
    bool FaceTo(const KXGeoVector2D& direction, bool immediately);
    bool FaceTo(uint16_t direction, bool immediately);
    // Turns toward the place and points at it.
    void PointTo(VLposition target);
    // Flees from the source (mPanicSource), to the nearest door when there is one, else in runs
    // that the expected events make; a second panic only raises the runs left, unless the NPC
    // faces the new source.
    void Panic(KXGeoPoint2D source, uint8_t runs, VLalert alert);
    void Panic(uint8_t runs, bool fromSource, VLalert alert);
    // The seek point nearest to flee to (dearer in another sector and on the side of the source);
    // null without seek points.
    VLSeekPoint* GetNearestSeekPointToFlee();
    // Moves the position onto a seek point drawn among those near it; false (unchanged) when none
    // is near enough.
    bool SetPosOnNearSeekPoint(VLposition& position, float factor, uint16_t extra);
    // Moves the position to the nearest place where the NPC's move box fits; false (unchanged)
    // when there is none.
    bool FindAccessiblePosition(VLposition& position);
    // The 3-D point of a place: on the floor the place stands on (inside a house, the floor at
    // the house's door), else on the ground. The flag has no effect.
    static KXGeoVector3D PositionToPoint3D(const VLposition& position, bool);
    // Between the 3-D points of the NPC and the element, the y difference on the ground.
    float SquareDistance(VLElement* element);
    float Distance(VLElement* element);
    float MaxNormDistance(VLElement* element);
    // a plus (b - a) times the whole hundreds of the percentage: a below 100 %, b at 100 %.
    static uint16_t ValueBetween(uint16_t a, uint16_t b, uint8_t percent);
    // Halts the NPC and breaks its macro (not while it checks on a Wendle or an officer instructs
    // it); a Wendle check ends.
    void StopAll();
    // The route's walking flags, taken at once by an NPC walking its route.
    void SetPathWalkingFlags(uint16_t flags);

    // Waypoint macros (_Macros.cpp) --------------------------------------------------------------
    void ExecuteNextMacroCommand(bool doNotAdvance);
    void BreakMacro();
    void ExecuteWaypointScript(VLWaypoint* waypoint);
    uint8_t CalculateMacroRand();
    bool WillStopAtNextWaypoint();
    void SetCheckpointWendle(VLElementActorNPC* npc);

    // Patrols and posts (_Patrols.cpp) ---------------------------------------------------------
    // The route index of AssignNewPatrolPath that gives a post where the NPC stands, and the one
    // that gives such a post held in posture 8.
    static constexpr uint16_t kPostHere = 0xFFFF;
    static constexpr uint16_t kPostHereInPosture8 = 0xFFFE;
    // The waypoint array the script passes for a post where the NPC stands, held in posture 8: a
    // sentinel, never walked.
    static KXArrayAutoDelete<VLWaypoint*>* PostInPosture8Path();
    bool AssignNewPatrolPath(uint16_t pathIndex);
    bool AssignNewPatrolPath(KXArrayAutoDelete<VLWaypoint*>* path);
    bool AssignNewPost(VLposition position, uint16_t direction);
    void InitializePatrol();
    void RefreshPatrol();
    void InstructPatrolDirectionToPatrolMembers(uint16_t direction);
    void GetInstructedPatrolDirection(uint16_t direction);
    void TransformPatrolIDsToRealPatrol();
    void ClearPatrol();
    void CoordinatePatrol(VLstimulusInfo& info);

    // Remarks and emoticons (_Remarks.cpp) -----------------------------------------------------
    // Tries to say the remark with the Remark flags above: refused (a log line with its code, and
    // the end event its flags ask for) by a hidden blip, the script's list, the forbidden
    // remarks, a building, a remark under way or a voice of the wrong kind; else the remark is
    // under way, heard in the NPC's voice (when it has one), shown on the speech display and
    // forbidden for a while.
    void Say(VLremark remark, uint16_t flags) override;
    // The end event the flags ask for (MYTALK-1, -2, -3 or -0, the first bit set).
    void InformAIOnFinishedRemark(uint16_t flags);
    // Nobody the mode binds says the remark for that many frames.
    void ForbidRemark(VLremark remark, uint16_t frames, uint16_t mode);
    // The script forbids the remark to this NPC, or allows it again.
    void ForbidRemarkScript(VLremark remark, bool forbid);
    // A forbidding binds this NPC; expired forbiddings are dropped on the way.
    bool IsRemarkForbidden(VLremark remark);
    // Draws and ages the speech display's lines (while the console's switch is on).
    static void DisplayScreenRemarks();
    // The remark's debug line (UTF-8); " ........... " for a value without one.
    static std::string RemarkToString(VLremark remark);
    void SetEmoticon(VLemoticonType emoticon) override;
    // The emoticon until that many unlocked frames have passed.
    void SetTransientEmoticon(VLemoticonType emoticon, uint16_t frames);
    // What the overlay draws over the NPC: nothing, an icon, or the suspicion gauge with its size
    // (0 to 15).
    void GetCurrentEmoticonTypeAndSize(VLemoticonType& type, uint16_t& size);

    // Houses, doors and local alarms (_Houses.cpp) ----------------------------------------------
    VLGate* GetNearestDoor(KXGeoPoint2D* awayFrom, bool arrowReservesOnly);
    void EnemyInHouseAlert();
    void InitBattleBeforeDoor(KXList<VLElementActorHuman*>& fewer, KXList<VLElementActorHuman*>& more);
    void NearbyCiviliansPanic();
    void CreateListOfSoldiersYouCanAlert(VLposition position, VLreportType type);

    // Saving and loading (_Save.cpp) -------------------------------------------------------------
    bool SerializeThisAI(KXFile& file);
    bool SerializePointerToElement(VLElement** element, KXFile& file);
    bool SerializeListOfPointersToActorsNPC(KXList<VLElementActorNPC*>& list, KXFile& file);
    bool SerializeListOfPointersToHumans(KXList<VLElementActorHuman*>& list, KXFile& file);
    bool SerializeListOfPointersToObjects(KXList<VLElementObject*>& list, KXFile& file);
    bool SerializePosition(VLposition& position, KXFile& file);
    void RestoreDetectableObjects();

    // The debug display and the log (_Display.cpp) ----------------------------------------------
    // Appends a line {kind, value, universal frame}; the log keeps the last 26.
    void RegisterLogLine(VLlogLineType type, uint16_t value);
    void DisplayLog() override;
    static uint16_t Color(uint8_t r, uint8_t g, uint8_t b, uint8_t bitsPerPixel);
    static void FillBox(KXGeoBoundingBox2D* box, uint8_t r, uint8_t g, uint8_t b, KXDrawManager* screen, bool bevel);
    static void DrawOutline(KXGeoBoundingBox2D* box, uint8_t r, uint8_t g, uint8_t b, KXDrawManager* screen,
                            uint8_t margin, bool shadow);

    // Fields ---------------------------------------------------------------------------------------
    // The gate's and the lifecycle's own.
    VLElementActorNPC* mpBrainOwner = nullptr;
    VLaIState mState = AISTATE_DEFAULT;
    VLaIState mStateBeforeThink = AISTATE_DEFAULT;
    VLsubstate mSubstate = SUBSTATE_DEFAULT_ONPOST;
    VLalert mAlert = ALERT_GREEN;
    // The substate in which the AI timer was last launched.
    VLsubstate mTimerSubstate = SUBSTATE_DEFAULT_ONPOST;
    // The initial action code of the NPC's mission record.
    uint32_t mulInitialAction = 0;
    // The element of the last element-kind stimulus that reached the gate.
    VLElement* mpLastStimulusElement = nullptr;
    // The AI timer and the macro wait: running, and the universal frame at which they end.
    bool mbTimer = false;
    uint32_t mulTimerEnd = 0;
    bool mbMacroTimer = false;
    uint32_t mulMacroTimerEnd = 0;
    // The pipeline's answers that arrived during the current think.
    bool mbPendingCouldntReach = false;
    bool mbPendingReachPoint = false;
    bool mbPendingDone = false;
    // The non-script lock: any bit set locks the brain.
    uint8_t mubLockBits = 0;
    // The actor was very busy in the previous frame.
    bool mbWasVeryBusy = false;
    // Stimuli queued while the brain was locked, oldest first.
    KXList<VLStimulus> mlistStimuli;
    bool mbScriptLock = false;
    bool mbQueueWhileScriptLocked = false;
    // This NPC's number among the NPCs of its house.
    uint16_t muwIndexInHouse = 0;

    // The working fields that the handlers of both brains share.
    // 2 for a new civilian brain, 4 for a new soldier brain; an attack on a civilian makes it 4.
    uint32_t mulReactionWord = 0;
    // 0 sober, up to 100.
    uint8_t mubBloodAlcohol = 0;
    // The enemy or human the NPC deals with.
    VLElementActorHuman* mpPrimaryTarget = nullptr;
    // A second human: the brawl enemy (who hit him in a brawl), the missing soldier about to be
    // sent to the officer.
    VLElementActorHuman* mpElementOfInterest = nullptr;
    // The body being examined; the brawl victim; the net victim being freed.
    VLElementActorHuman* mpBodyBeingExamined = nullptr;
    // The coin, ale or net the NPC goes for.
    VLElementObject* mpObjectOfInterest = nullptr;
    // The soldier to report to: a soldier's officer, an officer's calling soldier, the soldier a
    // civilian alerts; also the partner of a conversation and the child chased in an apple chase.
    VLElementActorNPC* mpContact = nullptr;
    // A soldier called by an alerting officer: whether the caller is himself, and the caller.
    bool mbCallerIsHimself = false;
    VLElementActorNPC* mpCaller = nullptr;
    // The place the brain is busy with (seen, heard, to search or look at).
    VLposition mEventPosition;
    // The place an officer sends soldiers to search.
    VLposition mReportPosition;
    // He gave the alarm or called for help in the current episode.
    bool mbAlarmGiven = false;
    // The comrades who fight beside him (and the brawlers an officer calls).
    KXList<VLElementActorHuman*> mlistNearbyFighters;
    // An alerting officer's soldiers.
    KXList<VLElementActorNPC*> mlistCalledSoldiers;
    KXList<VLElementActorNPC*> mlistSecondSoldiers;
    // The door the NPC runs to.
    VLGate* mpDestinationDoor = nullptr;
    // An arrow or apple being fetched, and fetched objects left when an episode interrupted it.
    VLElementObject* mpObjectBeingFetched = nullptr;
    KXList<VLElementObject*> mlistObjectsPutAside;
    // The NPC whose post this soldier checks, and the partner of a synchronised check.
    VLElementActorNPC* mpCheckpointWendle = nullptr;
    VLElementActorNPC* mpSyncWendle = nullptr;
    // Set only while the NPC's Halt runs.
    bool mbHalt = false;
    VLReconnaissanceReport mReconnaissanceReport;

    // Movement and gestures: the last GoTo as asked, GoNear's flags, the approach distance of
    // flag 0x80, and the panic: the point fled from, the runs left, whether it flees that point.
    VLposition mLastGoToTarget;
    uint16_t muwLastGoToFlags = 0;
    bool mbGoingNear = false;
    bool mbGoingNearFlag = false;
    uint16_t muwApproachDistance = 0;
    KXGeoPoint2D mPanicSource;
    uint8_t mubPanicRuns = 0;
    bool mbPanicFromPoint = false;

    // Waypoint macros: the next command byte as an offset into the current waypoint's command
    // block, the bytes of the list left, a macro under way, one chosen (cleared by the waiting
    // commands), the random number of the next choice and whether it was drawn ahead, the route's
    // walking flags, and a mark nothing but zero is stored in.
    uint16_t muwMacroCommand = 0;
    int16_t mswMacroBytesLeft = 0;
    bool mbInMacro = false;
    bool mbMacroStarted = false;
    uint8_t mubMacroRand = 0;
    bool mbMacroRandForecast = false;
    uint16_t muwPathWalkingFlags = 0;
    uint16_t muwMacroStepMark = 0;

    // Duty: the next random panic run goes straight away from the point fled (else sideways).
    bool mbPanicRunAway = false;

    // Route, post and patrol.
    VLPath mPath;
    // The route of the mission record (the hiking guide's index) and the one a soldier takes when
    // first alerted; 0xFFFF for none. The substate saved when the route was taken up.
    uint16_t muwPatrolPathID = 0xFFFF;
    uint16_t muwAlertPathID = 0xFFFF;
    VLsubstate mSavedSubstate = SUBSTATE_NONE;
    bool mbOnRoute = false;
    bool mbPostInPosture8 = false;
    bool mbPostInPosture24 = false;
    bool mbInhabitant = false;
    VLElementActorNPC* mpPatrolChief = nullptr;
    KXList<VLElementActorNPC*> mlistSubordinates;
    // The subordinates as the mission record names them (indices into the engine's soldiers).
    KXList<uint16_t> mlistSubordinateIDs;
    KXList<VLElementActorNPC*> mlistPatrolFollowers;
    KXList<VLElementActorNPC*> mlistPatrolWaitedFor;
    bool mbPatrolStopped = false;
    uint16_t muwInstructedPatrolDirection = 0;
    // The chief's scratch lists of its followers' places and facings (not saved).
    KXList<VLposition> mlistPatrolPlaces;
    KXList<uint16_t> mlistPatrolFacings;

    // Remarks and emoticons: the remark under way with its flags, and when it began (a silent
    // one ends SilentRemarkFrames later; not saved: loading ends every remark).
    VLremark mCurrentRemark = REMARK_NONE;
    uint16_t muwCurrentRemarkFlags = 0;
    uint32_t mulRemarkStartFrame = 0;
    KXList<VLremark> mlistScriptForbiddenRemarks;
    VLemoticonType mEmoticon = EMOTICON_NONE;
    bool mbTransientEmoticon = false;
    uint32_t mulTransientEmoticonEnd = 0;

    // Detection: friends within 700 do not report this NPC as a body; the NPC has seen a playable
    // character play animation 246 or 247 (set once, never cleared).
    bool mbFriendsDistance = false;
    bool mbSeenAnimation = false;
    // The money fight: a soldier of his own camp struck him.
    bool mbMoneyFight = false;

    // The missing-soldier check: its length in 10-frame ticks, the counter, and the NPCs waiting
    // for this one to reach their sync waypoint. The counter is the brain's own suspicion: the
    // emoticon's gauge and the green cone's shade show the larger of it and the NPC's top suspicion.
    uint8_t mubCheckTicks = 0;
    uint16_t muwCheckCounter = 0;
    KXList<VLElementActorNPC*> mlistSyncWaiters;

    // The 16th-frame checks that found the NPC idle while it should move; the universal frame at
    // which InitOneAI ran.
    uint16_t muwIdleChecks = 0;
    uint32_t mulInitOneAIFrame = 0;

    // Kept only for the save record.
    bool mbSpareFlagA = false;
    uint32_t maulSpare[5] = {71, 71, 71, 71, 71};
    uint16_t mauwSpare[5] = {1, 1, 1, 1, 1};
    uint8_t mubSpare = 0;
    uint32_t mulSpare = 1;
    bool mbSpareFlagB = false;

    VLAILog mLog;

protected:
    // The think frame of the derived brains' Think: a log line, the gate, then (accepted) the
    // task priority and the brain's handling, EVENT-RETURN-TO-DUTY going to ReturnToDuty(0);
    // EndThink closes. The handling's answer; 0 after ReturnToDuty; 1 when refused.
    uint32_t ThinkOnFrame(VLStimulus& stimulus);
    // The derived brain's handling of an accepted stimulus, after the priority.
    virtual void UpdateNewTaskPriority(VLStimulus& /*stimulus*/) {}
    virtual uint32_t ThinkAccepted(VLStimulus& /*stimulus*/) { return 0; }

    // A soldier (element code 20), by the owner.
    bool IsSoldierBrain() const;
    // The NPC's answers the gate reads.
    bool IsOwnerConcussed() const;
    bool IsOwnerDead() const;

private:
    // The first steps of the knock-out, wasp and net, and the refusal's log line.
    uint32_t Refuse(Refusal code);
    void ClearWendleAndAttention();
    // Launches the sequence for the NPC (an empty one is dropped).
    void Launch(VLSequence* sequence);
    // Say's refusal: the log line and the end event the flags ask for.
    void RefuseSpeech(SpeechRefusal code, uint16_t flags);
    // The waypoint macro: starts the macro of the waypoint reached (false when none applies and
    // the NPC should walk on); the end of a macro; bytes that lead outside the waypoint's command
    // block, reported with the waypoint, after which the NPC walks on.
    bool StartMacro(VLWaypoint& waypoint);
    void EndMacro(bool doNotAdvance);
    void ReportBadMacroBytes(const VLWaypoint& waypoint, uint32_t offset);
    // Duty: the arrival at a waypoint of the route, and the panic's runs.
    uint32_t ArriveAtWaypoint(VLsubstate substate);
    void PanicRun(VLstimulusType type);
    // A post where the NPC stands, facing as it faces.
    void PostHere();
    // The return to duty an assignment ends with.
    void ReturnToDutyNow();
};

// StartThink on construction, EndThink on destruction: a think that is opened is closed on every
// path.
class VLThinkGate {
public:
    VLThinkGate(VLArtificialIntelligence& brain, const VLStimulus& stimulus)
        : mBrain(brain), mbAccepted(brain.StartThink(stimulus) != 0) {}
    ~VLThinkGate() { mBrain.EndThink(); }
    VLThinkGate(const VLThinkGate&) = delete;
    VLThinkGate& operator=(const VLThinkGate&) = delete;

    bool Accepted() const { return mbAccepted; }

private:
    VLArtificialIntelligence& mBrain;
    bool mbAccepted;
};
