// The playable character: the human actor that the player commands (the hero in his forest or his
// town guise, his companions and the gang's peasants). It adds to the human its campaign record
// (VLPCDescription, whose VLPCStatus keeps life, coma and ammunition between missions), its design
// record (VLCharacterProfile), its portrait on the overlay with three action buttons and three
// quick-action buttons, and what the character does on the map: actions with ammunition,
// contextual actions, carrying bodies, the shoulder pair, jumps, throws, speech and quick actions.
//
// A character is made by the world for the mission team (then InitializeFromTemplate at its
// beam-me slot), by CreatePCFromMissionStream for a character to rescue ("TOTO"), and by the
// save-game factory (master code 1) on a gang member's description. Initialize follows
// construction exactly once.
//
// One header; one source file per concern, each section below naming its file.
#pragma once

#include <cstdint>

#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXFile;
class VLCharacterProfile;
class VLElementBonus;
class VLOrder;
class VLSequenceElementMovement;
class VLElementProjectile;
class VLElementObject;
class VLMessagePC;
class VLPCDescription;
class VLPCStatus;
class VLPortraitInterface;
class VLSequence;
class VLSequenceElementGeneric;
struct VLbeamMe;

class VLElementActorPC : public VLElementActorHuman, public VLPCInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementActorPC.cpp";

    // An expression spoken recently, and the ticks before it may be spoken again.
    struct VLheroesExpression {
        uint16_t muwExpression = 0;
        uint16_t muwTicksLeft = 0;
    };

    static constexpr uint16_t NoBeamMe = 0xFFFF;
    static constexpr uint16_t NoExclamation = 0xFFFF;
    static constexpr uint32_t NoScriptSector = 12;
    static constexpr uint32_t NoQuickActionParameter = 0xFFFFFFFF;
    // The life a character never exceeds.
    static constexpr int16_t MaxLife = 100;

    // --- The character (VLElementActorPC.cpp) ---------------------------------------------------
    // A character of the description (a gang member's campaign record). The hero's guise follows
    // the level: a town-guise profile in a forest level becomes the forest guise (design-table
    // position 0), the forest guise in a town level the town guise (position 1), in the character
    // and in the description; a table whose guises are not there is fatal.
    explicit VLElementActorPC(VLPCDescription* description);
    // Deletes the 19 messages and the portrait.
    ~VLElementActorPC() override;
    VLElementActorPC(const VLElementActorPC&) = delete;
    VLElementActorPC& operator=(const VLElementActorPC&) = delete;

    // Completes a constructed character: its messages, weapons, portrait and buttons, the
    // ammunition shown and the slots disabled, its sprite frames, box and work surfaces.
    void Initialize();
    // One character to rescue of the mission file's "TOTO" chunk: constructed on its campaign
    // description (a VIP's own, at life 100), initialised, placed, its script bound and its
    // first animation started. Bad indices and a place outside its projection area are fatal.
    static VLElementActorPC* CreatePCFromMissionStream(KXFile& file);
    // Initialises the character and places it at the beam-me slot (a reinforcement or a member
    // of the mission team).
    void InitializeFromTemplate(VLbeamMe& slot) override;
    // Starts the animation as the character's current action (the first animation of a placed
    // character).
    void InitializeAction(VLanimation animation);

    // Per frame: nothing while frozen by the script; the human's update; regeneration of an
    // immortal character, and on the easy difficulty a point every 100 frames while not
    // fighting and not in a coma.
    bool Hourglass() override;
    // Counts the reinforcement countdown down: true once when it reaches 0.
    bool IsReinforcementTime() override;
    void SetReinforcementCountdown(uint16_t frames) override { mlReinforcementCountdown = frames; }

    // Read by CreatePCFromMissionStream, never through these.
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}

    // Answers of the character's design record and state.
    bool IsImmortal() const override { return mbImmortal; }
    bool IsTransporting() const override;
    bool IsOrrin() const override { return mbIsOrrin; }
    bool IsVIP() const override;
    uint16_t GetFightingAbility() const override;
    uint16_t GetShootingAbility() const override;
    uint16_t GetEndurance() const override;
    VLWeaponMaterial GetWeaponMaterial() const override;
    VLArmorMaterial GetArmorMaterial() const override;
    uint32_t GetCamp() const override { return 0; }
    int16_t GetMaxLifePoints() override { return MaxLife; }
    virtual bool IsReallyCreeping() const { return false; }
    // Even odds of shooting a live target.
    virtual bool WillShootLiveTarget();
    // 50 to 174 frames.
    virtual uint16_t GetFrameToWaitForSkirmish();
    // The human's rule, then the sword's cut protection as the share of arrows escaped.
    bool IsHurtableByArrow(const VLElementArrow* arrow) const override;

    // The character's own queries.
    VLElement* GetElement() override { return this; }
    VLElement* GetGuard() const override;
    bool IsCharacterActive() const override { return mbEnabled; }
    void SetCharacterActive(bool active) override { mbEnabled = active; }
    bool IsEnabled() const override { return mbEnabled; }
    void SetEnabled(bool enabled) override { mbEnabled = enabled; }
    uint16_t GetBeamMeIndex() const override { return muwBeamMeIndex; }
    VLPCDescription* GetDescription() const override { return mpDescription; }
    const VLCharacterProfile* GetCharacterProfile() const override { return mpProfile; }
    VLPCStatus* GetPCStatus() const { return mpPCStatus; }
    VLteleportEffect& GetTeleportEffect() override { return mTeleport; }
    VLPortraitInterface* GetPortrait() const override { return mpPortrait; }
    VLElement* GetCarriedBody() const override;
    uint32_t GetProductionZone() const override { return mulScriptSectorKind; }
    void SetProductionZone(uint32_t zone) override { mulScriptSectorKind = zone; }

    // The save-game factory's row of master code 1: a character of the gang member's description,
    // initialised, to be read from the save (null without a description or its profile).
    static VLElement* MakeForMasterCode(VLPCDescription* description);

    // --- Save stream (VLElementActorPC_Save.cpp) ------------------------------------------------
    // The character's rows around the human's; false when a checked row fails (reported) or the
    // human's part fails.
    bool Serialize(KXFile& file) override;

    // --- Commands and validity (VLElementActorPC_Commands.cpp) --------------------------------
    // A character's commands: a walk given on a companion's shoulders goes to that companion;
    // crouching and standing up are refused in a sword fight; 81 and 82 speak at once. Every
    // other command is the human's.
    bool Instruct(VLSequenceElement* element) override;
    // 146, the script's speech; any other is the human's.
    void ExecuteImmediately(VLSequenceElement* element) override;
    VLpriority DeterminePriority(VLSequenceElement* element) override;
    // The orders of the character's own commands, staying in its own postures and raising the
    // shield; the rest is the human's.
    void Translate(VLSequenceElement* element, VLcommand command) override;
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override;
    // A command that ends the listening (mask 0x2000) needs a listening character.
    bool MakeActionTransition(uint32_t flags, VLSequenceElement* element) override;
    // Leaves the carrying, the shoulder pair, begging and the waiting postures unless the mask
    // accepts them; refuses a command needing posture 11 or 16 in another.
    bool MakePostureTransition(uint32_t flags, VLSequenceElement* element) override;
    // Walking with the shield raised is walking behind it (305).
    void DetermineMovementAnimation(VLSequenceElementMovement* element) override;
    // Covers the companion with the shield; null covers nobody (the danger point is forgotten).
    void SetShieldProtected(VLElementActorPC* companion);
    // Whether the command is (still) possible (_Validity.cpp); `withDistance` also asks whether
    // the target is near enough to act.
    bool CheckSequenceElementValidity(VLSequenceElement* element, bool withDistance) override;
    // The slot holding the action is disabled, for good or for a while (false when none holds it).
    bool IsActionDisabled(VLaction action) const;
    // A purse thrown from the hand at the point would land on a layer.
    bool IsPurseLanding(const KXGeoPoint3D& point) const;
protected:
    // Staying (160, 161, 169) by the recorded posture; raising the shield (106).
    void TranslateStaying(VLSequenceElement* element, VLcommand command);
    void TranslateShield(VLSequenceElement* element);
public:

    // --- Jumps (VLElementActorPC_Jumps.cpp) ------------------------------------------------------
    // The orders of a jump (command 83) from the start line (field 23) over to the landing line
    // (field 24): a climb, a drop, a leap along the jump path, or a hop in a sword fight.
    void TranslateJump(VLSequenceElement* element);
    // One frame of a jump animation; false for another animation.
    bool ExecuteJump(VLOrder* order, uint32_t& result);
protected:
    // The take-offs (25, 28, 31, 97, 131, 132), the straight flights (26, 29, 32, 99) and the
    // landings (27, 30, 33, 98).
    uint32_t ExecuteTakeOff(VLOrder* order);
    uint32_t ExecuteFlight(VLOrder* order);
    uint32_t ExecuteLanding(VLOrder* order);
    // The end of the last flight: on the landing line's layer, sector and floor, exactly at the
    // point.
    void Land(const KXGeoPoint3D& point);
public:

    // --- Throwing (VLElementActorPC_Throwing.cpp) ----------------------------------------------
    bool IsInRangeForProjectile(VLobjectType type, KXGeoPoint3D& point, VLElement* target) const override;
    // The throws: an apple or a stone at an element, a purse (50 of the gang's money), a wasp
    // nest or a net at a point. Each leaves the hand, joins the world and costs one piece of
    // ammunition.
    void ThrowAppleAt(VLElement* element);
    void ThrowStoneAt(VLElement* element);
    void ThrowPurseAt(const KXGeoPoint3D& point);
    void ThrowWaspNestAt(const KXGeoPoint3D& point);
    void ThrowNetAt(const KXGeoPoint3D& point);
    // The lowest apex height of the apex sectors over the character and over the point (the
    // point only when on the map); 0 without any.
    float GetMaxThrowingApexHeight(const KXGeoPoint2D& point) const;
protected:
    // Launches the projectile from the hand towards the aim (leading `lead` when it is a
    // non-player human) and spends a piece of the action's ammunition.
    void Throw(VLElementProjectile* projectile, VLaction ammunition, const KXGeoPoint3D& aim, float apex,
               float gravity, uint16_t frames, VLElement* lead);
public:

    // --- Carrying and dropping (VLElementActorPC_Carrying.cpp) --------------------------------
    VLElement* GetCarryingLink(uint32_t link) const override;
    // Puts the carried body down `turn` sectors from the carrier's facing: in the nearest free
    // place by the hand, or at once at the carrier's feet.
    void DropCorpse(uint16_t turn, bool atOnce);
    // Whether the body may be laid at the point (moved to the place found; the carrier's place
    // when none).
    bool IsCorpseDroppable(VLElementActorHuman* body, KXGeoPoint2D& point);
    // A free place by the hand for the character's box.
    bool GetDropPosition(KXGeoPoint2D& point) const;
    // Nothing solid from 50 to 90 above the character: room for a companion on its shoulders.
    bool CanCarryOnShoulders();
    // Takes the object's ammunition up to the room left (adding it to the counter when asked);
    // the object leaves the world when all of it is taken.
    void TakeObject(VLElementObject* object, bool add);
    // A body being taken drops at once; an NPC acted on goes back to its business.
    void SendCondolationCard(VLSequenceElement* element) override;

    // --- Execution (VLElementActorPC_Execute.cpp) ----------------------------------------------
    // One frame of the order: a frozen character waits (2), no order is done (3); the jumps and
    // the character's rows, then the human's.
    uint32_t Execute(VLOrder* order) override;
protected:
    // A moving order (16, 187, 201, 305): the element's walk, or its seek of a moving target
    // (movement flag 0x4).
    uint32_t ExecuteMoving(VLOrder* order, VLanimation animation);
    // One frame of the character's own rows; false for another animation. The postures, carrying
    // a body and the shoulder pair (_ExecutePostures): crouching, the waiting postures, the
    // outline, taking (185), carrying (186, 187) and putting down (188) a body, the step (180 to
    // 182, 199, 200, 249), climbing on and off (128 to 130), walking with the climber (201) and
    // falling off the shoulders (301).
    bool ExecutePosture(VLOrder* order, uint32_t& result);
    uint32_t ExecuteCarrying(VLOrder* order);
    uint32_t ExecuteShoulders(VLOrder* order);
    uint32_t ExecuteShoulderFall(VLOrder* order);
    // The actions on the world (_ExecuteActions): picking up (126, 248), searching (122, 282),
    // dropping ammunition (321, 322), ale, alms, healing and eating (241, 323, 125, 217, 238),
    // the throws (124, 168, 243, 218, 220), doors, levers and script targets (239, 271, 184, 138,
    // 139, 327), tying up and strangling (240, 244), begging, listening and whistling (242, 246,
    // 247, 251 to 254), the shield and the fighting steps (170, 171, 173, 305, 319, 303, 304), and
    // the speech during the human's animations.
    bool ExecuteAction(VLOrder* order, uint32_t& result);
    bool IsCurrentElementValid(bool near);
    uint32_t ExecutePickUp(VLOrder* order);
    uint32_t ExecuteSearch(VLOrder* order);
    uint32_t ExecuteDrop(VLOrder* order);
    uint32_t ExecuteCare(VLOrder* order);
    uint32_t ExecuteThrow(VLOrder* order);
    uint32_t ExecuteOnWorld(VLOrder* order);
    uint32_t ExecuteOnPrisoner(VLOrder* order);
    uint32_t ExecuteBeggingAndListening(VLOrder* order);
    uint32_t ExecuteShieldAndSteps(VLOrder* order);
    uint32_t ExecuteSpeaking(VLOrder* order);
    // The blips and script targets the listener hears are revealed and told.
    void HearAround();
public:

    // --- Actions and ammunition (VLElementActorPC_Actions.cpp) ---------------------------------
    bool HasAction(VLaction action) const override;
    VLaction GetAction(uint16_t slot) const override;
    uint32_t GetActionIndex(VLaction action) const override;
    bool IsActionSlotDisabled(uint16_t slot) const override;
    void DisableAction(uint32_t slot) override;
    void DisableActionTemp(uint32_t slot);
    void EnableAction(uint32_t slot);
    void EnableActionTemp(uint32_t slot);
    void SetCurrentAction(VLaction action) override;
    VLaction GetCurrentAction() const override;
    void SetActionToRestore(VLaction action) override;
    void DisableAllActionsTemp() override;
    void EnableAllActionsTemp() override;
    bool HasContextualAction(VLaction action) const override;
    void DecreaseAmmoAmount(VLaction action, uint16_t amount, bool show) override;
    uint16_t GetAmmoAmount(VLaction action) const override;
    void IncreaseAmmoAmount(VLaction action, uint16_t amount) override;
    void SetAmmoAmount(VLaction action, uint16_t amount) override;
    uint16_t GetMaximalAmmoAmount(VLaction action) const override;
    uint16_t CalculateShootingLevel(VLElement* target, const KXGeoPoint2D& point, uint16_t shootType,
                                    bool night) override;
    // Every slot disabled for good (the current and the kept action dropped), or enabled again
    // (its button too unless the slot is disabled for a while).
    void DisableAllActions();
    void EnableAllActions();
    // As SetAmmoAmount without the maximum (the console and the mission scripts).
    void ForceAmmoAmount(VLaction action, uint16_t amount);
    // How high the character jumps: 0 without the contextual jump (22), 140 from a companion's
    // shoulders (posture 16), else 100.
    float GetJumpHeight() const;
    // A climber (postures 4, 5) or a character in a building sector asks the world to disable its
    // actions for a while (PC message 32); whether it asked.
    bool DisableActionsIfIsClimbingOrInBuilding();

    // --- Interface resources (VLElementActorPC_Resources.cpp) ----------------------------------
    // The portrait's visage of a character name; the resource of an action's button in a slot;
    // the tooltip text of an action.
    static uint32_t GetResourceForCharacter(const std::string& name);
    static uint32_t ConvertActionToResource(const std::string& name, VLaction action, uint16_t slot);
    static uint32_t GetTooltipTextForAction(VLaction action);
    // Puts the portrait on the overlay; HideInterface takes it off.
    void DisplayInterface(bool force) override;
    void HideInterface(bool force) override;
    // The fighting picture of a character name, and of the character's own.
    static uint32_t GetFightingResourceForCharacter(const std::string& name);
    uint32_t GetFightingResourceForCharacter() const override;
    bool WasDrawnOnScreen() const override;
    // The portrait is on the overlay's portrait bar.
    bool IsInterfaceDisplayed() const;

    // --- Speech and drawing (VLElementActorPC_Drawing.cpp) -------------------------------------
    VLChange* Refresh(uint32_t targetSurface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    bool IsSelectable() const override;
    bool CanExecuteCommands(bool inBuildings, bool) override;
    void RestartOutlineBlink() override;
    void ShowSelection(const KXGeoBoundingBox2D& view, float zoom) override;
    // Speech (VLElementActorPC_Speech.cpp): an exclamation of the character's set, unless the
    // talk level's classes hold it back or, without flag 8, it cannot be said now (CanHeroSay);
    // flag 2 speaks over the character's own exclamation. Each one spoken stays fresh for 75 ticks
    // (150 for 11) and holds every character's unforced ones back for 25 (guwChorusTimer).
    void HeroSpeaking(uint16_t expression, uint16_t flags, uint16_t parameter) override;
    // The chorus timer has run out and the expression is not fresh.
    bool CanHeroSay(uint16_t expression) const;
    // Once a frame: the fresh expressions age by a tick.
    void RefreshHeroMouth();
    // The sound engine's word that an exclamation of the character has ended.
    void SoundIsFinished(uint16_t expression) override;

    // --- Life, coma and damage (VLElementActorPC_Life.cpp) -------------------------------------
    // Life is kept in the campaign status (0 to 100).
    int16_t GetLifePoints() const override;
    void StoreLifePoints(int16_t life) override;
    bool IsInComa() const override;
    // The human's rule; the portrait's life bar follows.
    void SetLifePoints(int16_t life, VLElement* by, bool show) override;
    // The profile's speed.
    uint16_t GetConcussionHealingSpeed() const override;
    // Neither dead, in a coma, unconscious nor under a net.
    bool IsAbleToFight() override;
    void ResetComa() override;
    // A lethal wound puts a VIP into a coma while the band holds an amulet (it takes one): life 5,
    // concussion 300, quick actions aborted, portrait burnt, lying; in a coma a lethal wound does
    // nothing. Anything else is the human's wound.
    void GetWounded(uint32_t damage, VLElement* by) override;
    // In a coma every concussion is 300; a selected character knocked out is unselected.
    void SetConcussionOfTheBrain(uint16_t value, VLElement* by, bool forced) override;
    // The character's death: the world and the gang lose it (not a VIP while the band holds an
    // amulet), a peasant's portrait may call a reinforcement and counts as lost, its quick
    // actions are aborted and its portrait burnt; then the human's death.
    void Kill(VLElement* by) override;
    // The human's experience; a new level adds 100 to the score.
    void AddExperience(VLHumanStatus::VLSkillName skill, uint32_t amount) override;
    // The shield covers nobody any more; then the human's engagement.
    bool EnterSwordFight(VLElementActorHuman* human, bool onlyIfFree, VLLineJump* line) override;
    // A character not selected by the player answers a coming strike with its own choice (a
    // parry or a strike at its principal opponent) unless it strikes already.
    void WarnForStrike(VLElementActorHuman* striker) override;
    // Waits `wait` ticks, runs to the place, turns to the facing and, when given, engages the
    // opponent (not a VIP unless this is the hero).
    void SendBeforeDoorToFight(VLposition where, uint16_t facing, uint16_t wait, VLElementActorHuman* opponent) override;
    // With two opponents or more: those 5 to 30 ahead of the last step leave less than 70 of room
    // between the nearest on the left and on the right (the map's y stretched back to the ground).
    bool EnemiesAreBlockingMyMovement() const;
    // The damage translations: a carrier drops the body at once first; the shoulder pair (postures
    // 14, 15 and 16) falls apart (TranslateShoulderDamage) instead.
    void TranslateDamage(VLSequenceElementDamage* damage) override;
    void TranslateArrowDamage(VLSequenceElementDamage* damage) override;
    void TranslateHitDamage(VLSequenceElementDamage* damage) override;
    void TranslatePushDamage(VLSequenceElementDamage* damage, uint32_t flags) override;
    void TranslateSwordDamage(VLSequenceElementDamage* damage, uint32_t flags) override;
    // The character below falls (44) and the companion on its shoulders rolls off (command 45); the
    // one on the shoulders falls (301) to the 3-D position of the one below, the link undone both
    // ways. Then a roll down a slope.
    void TranslateShoulderDamage(VLSequenceElementDamage* damage);
    // The carried shield's box in front of the character: 40 x 5 x 50 for the big shield (action
    // 7) 10 above the ground, otherwise 30 x 5 x 40 20 above it.
    void UpdateShield() override;
    // Turns to the danger point (else away from the covered companion) and answers the block that
    // faces the point: 174 ahead, 176 and 177 at the sides, 175 behind.
    VLanimation FaceDangerPoint(const KXGeoPoint2D& point);
    // Among the player's selected characters.
    bool IsSelectedByPlayer();
    // Begging and listening (VLElementActorPC_ExecuteActions.cpp): the first NPC willing to give
    // money to the beggar gives; the coins on the ground within 100 (either axis) are marked as
    // the beggar's (not perceived by the NPCs) or no longer; the element is heard (nearer than 750,
    // the map's y stretched back to the ground).
    void BidForMoney();
    void SetBeggarFlagsOfNearCoinsOnGround(bool beggar);
    bool ListenTo(const VLElement* element) const;

    // --- Mouse (VLElementActorPC_Map.cpp) ------------------------------------------------------
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // The character's own cases, then the human's rule: the carry cursor over a comatose character
    // for a companion who can carry, else the character cursor (17), or the shoulders cursor (99)
    // with the outline for a companion who can jump while this one helps to climb (posture 14).
    VLChange* MouseFocus(VLPCInterface* selected) override;
    // A companion's click: onto the shoulders of this character helping to climb, or carrying it in
    // its coma; launched, or stored as the recorded quick action. A double click without recording
    // only hurries the companion. Otherwise the human's rule.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) override;
    // Its current order walks upright (animation 6).
    bool IsObviouslyHostile() override;
    // The soldier that guards the captured character (the soldier AI sets it).
    void SetGuard(VLElementActorHuman* guard) { mpGuard = guard; }
    // The element's outline, width 2 in its first colour, for this frame.
    void RequestOutline();

    // --- Quick actions (VLElementActorPC_QuickActions.cpp) -------------------------------------
    bool IsQuickActionInUse(uint16_t slot) const override;
    void StartQuickAction(uint16_t slot) override;
    void AbortQuickAction(uint16_t slot) override;
    void DoTetris(uint16_t slot) override;
    void SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) override;
    void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker) override;
    void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker, VLElement* element,
                                uint16_t clickCode) override;
    void AppendPostureRecovery(VLSequence* sequence) override;
    void AddInteractionWithSeek(VLSequenceElementInteraction* interaction, bool run, uint32_t reach,
                                uint16_t markerValue, bool, bool, uint32_t movementFlags) override;
    // Makes the first stored element of the second sequence, then of the main one, fast.
    void MakeFastQA(uint16_t slot) override;
    // The map marker's id of a slot (its parameter), kept as stored.
    uint32_t GetQuickActionMarker(uint16_t slot) const override;
    // Every element of a human actor is valid for its actor (empty: true).
    bool CheckSequenceValidity(VLSequence* sequence, bool withDistance);
    // Hands the character's post-seek sequence to the actor (which deletes the one it held).
    void TransferPostSeekSequence(VLElementActor* actor);
    // The interaction seek of a click: runs on a double click (flag 8).
    void AddInteractionWithSeek(VLSequenceElementInteraction* interaction, uint16_t clickFlags, uint32_t reach,
                                uint16_t markerValue, bool warn, bool atReference, uint32_t movementFlags);
    // The character walks (runs with `run`) to the non-player human until within `reach`, then
    // carries out the generic element or the sequence, which it owns from then on; while the bus
    // records, the whole is stored as the recorded quick action with a marker of that value. A run
    // asked for while not recording only hurries the character and drops what was given. `warn`
    // adds movement flag 0x400 to the seek.
    void AddGenericWithSeek(VLSequenceElementGeneric* generic, bool run, uint32_t reach, uint16_t markerValue,
                            VLElementActorHuman* npc, bool warn);
    void AddSequenceWithSeek(VLSequence* sequence, bool run, uint32_t reach, uint16_t markerValue,
                             VLElementActorHuman* npc, bool warn) override;

    // --- Sight (VLElementActorPC_Sight.cpp) ----------------------------------------------------
    // The debug display of the character's view cone (the world's shadow polygon, the sight range
    // as radius), and of the view sphere when the world shows it.
    void ShowDetectionPolygon(KXGeoBoundingBox2D& view, float zoom, uint32_t surface, bool) override;
    // Whether the character sees a hidden enemy's marker at the point: within 1.5 sight ranges of
    // its eyes (1.95 on a companion's shoulders; x 1.3 on the easy difficulty, x 0.7 on the hard
    // one), further below the eyes, and with no sight obstacle between. Seen from the shoulders,
    // the character says so (15).
    bool SeesBlip(KXGeoPoint3D& point);
    // One step of the facing towards the point (downwards on a tie); always true.
    bool LookAt(const KXGeoPoint2D& point);

    // Fields, in declaration order ---------------------------------------------------------------
    // Owned messages: select the action of slot i (PC 22), select no action, start, abort and
    // blink the quick action of slot i (PC 1, 3, 10), drop one and five pieces of slot i's
    // ammunition (PC 35, 36). The quick-action ones are made by the constructor, the others by
    // Initialize.
    VLMessagePC* marraypMessageSelectAction[3] = {nullptr, nullptr, nullptr};
    VLMessagePC* mpMessageSelectNoAction = nullptr;
    VLMessagePC* marraypMessageStartQuickAction[3] = {nullptr, nullptr, nullptr};
    VLMessagePC* marraypMessageAbortQuickAction[3] = {nullptr, nullptr, nullptr};
    VLMessagePC* marraypMessageBlinkQuickAction[3] = {nullptr, nullptr, nullptr};
    VLMessagePC* marraypMessageDropOne[3] = {nullptr, nullptr, nullptr};
    VLMessagePC* marraypMessageDropFive[3] = {nullptr, nullptr, nullptr};
    // Takes part in the mission: selectable and commandable.
    bool mbEnabled = true;
    // The beam-me slot the character was placed at; NoBeamMe for none.
    uint16_t muwBeamMeIndex = NoBeamMe;
    // Owned; null until Initialize.
    VLPortraitInterface* mpPortrait = nullptr;
    // The last ammunition drop: where, the bonus it made, whether the next drop adds to it, and
    // the facing then.
    KXGeoPoint2D mptLastDrop;
    VLElementBonus* mpLastDroppedBonus = nullptr;
    bool mbAddToLastDroppedBonus = false;
    uint8_t mucLastDropDirection = 0;
    // The action chosen on the portrait (0 none), and the one kept while the actions are
    // disabled for a while.
    VLaction mCurrentAction = VLaction(0);
    VLaction mSavedCurrentAction = VLaction(0);
    bool marraybActionDisabled[3] = {false, false, false};
    bool marraybActionDisabledTemp[3] = {false, false, false};
    // Quick actions by slot: a state (only ever 0), the stored sequences (owned), the kind (0
    // none), its parameter (the map marker's id), target and argument.
    uint16_t marrayuwQuickActionState[3] = {0, 0, 0};
    VLSequence* marraypQuickActionSequence[3] = {nullptr, nullptr, nullptr};
    VLSequence* marraypQuickActionPostSeek[3] = {nullptr, nullptr, nullptr};
    VLquickitos marrayQuickActionKind[3] = {VLquickitos(0), VLquickitos(0), VLquickitos(0)};
    uint32_t marrayulQuickActionParameter[3] = {NoQuickActionParameter, NoQuickActionParameter,
                                                NoQuickActionParameter};
    VLElement* marraypQuickActionTarget[3] = {nullptr, nullptr, nullptr};
    uint16_t marrayuwQuickActionArgument[3] = {0, 0, 0};
    // Cleared at construction and after every ShowSelection; only saved.
    bool mbSelectionFlagA = false;
    bool mbSelectionFlagB = false;
    bool mbSelectionFlagC = false;
    // The exclamation being spoken (NoExclamation none), and the expressions spoken recently.
    uint16_t muwHeroExclamation = NoExclamation;
    KXList<VLheroesExpression> mlistHeroesExpressions;
    // The cross-fade after a teleport: muwCounterA the frames left (0 none), muwCounterB its
    // length (20), mpoint the position before the teleport.
    VLteleportEffect mTeleport;
    // Frozen by the mission script: the per-frame update does nothing.
    bool mbFrozenByScript = false;
    // The change record of mouse-cursor changes.
    VLChange mMouseChange;
    // The body carried, or the companion standing on the character's shoulders; the body's
    // posture when it was taken (13 for 12), given back when it is put down.
    VLElementActorHuman* mpCarriedBody = nullptr;
    uint32_t mulCarriedBodyPosture = 0;
    // The point the raised shield faces ((0, 0, 0) none); the character this one covers, and the
    // one covering it.
    KXGeoVector3D mvDangerPoint;
    VLElementActorPC* mpShieldProtected = nullptr;
    VLElementActorPC* mpShieldProtector = nullptr;
    // The soldier guarding the captured character.
    VLElementActorHuman* mpGuard = nullptr;
    // Ticks until a called reinforcement arrives; -1 none.
    int32_t mlReinforcementCountdown = -1;
    // The kind of the script sector it stands in; NoScriptSector none.
    uint32_t mulScriptSectorKind = NoScriptSector;
    // Cannot die; regenerates.
    bool mbImmortal = false;
    // The hero, in either guise.
    bool mbIsOrrin = false;
    VLPCDescription* mpDescription;
    const VLCharacterProfile* mpProfile = nullptr;
    VLPCStatus* mpPCStatus;
    // The outline's blink countdown has started.
    bool mbHulkStarted = false;
    // Drawn in the last frame (the portrait reads it).
    bool mbOnScreen = false;
    // Only saved.
    uint8_t mucReserved = 0;

private:
    // The sprite's offset of a placed character: his profile's placement vector, in place of
    // his sprite script's (the frames of the band put the feet on the map point).
    void TakeProfileSpriteOffset();
    // Places the character (shared by CreatePCFromMissionStream and InitializeFromTemplate):
    // the profile's sprite offset, the point, layer, sector (0xFFFF the default) and projection
    // area (0xFFFF none), ground material and facing. A projection area that is not one, or
    // whose screen box does not hold the point, is fatal with the two texts given.
    void Place(const KXGeoPoint2D& point, uint16_t layer, uint16_t sector, uint16_t obstacle, uint8_t material,
               uint16_t facing, const char* notProjection, const char* outsideBox);
};
