// The actor of every human on the mission map: the playable characters and the non-player
// humans (civilians and soldiers) derive from it. It adds to the actor core what makes a human:
// a posture and an action state, life points kept by the subclasses, concussion of the brain and
// unconsciousness, wounds and death, sword fights with their opponents, the bow, the noise of a
// playable character's steps, its skills (VLHumanStatus) and weapons (VLSword, VLBow), its body
// points and the outline highlight (the hulk). The class is abstract: the subclasses keep life
// points and ammunition, name their materials and draw themselves.
//
// Postures (kept by the sprite's position): 1 standing, 3 lying alive, 4 and 5 on a ladder or a
// wall, 6 and 8 other upright ones, 7 carried, 9 in flight, 10 crouched, 11 carrying a body, 12
// and 13 dead, 14 to 16 the shoulder pair, 17 under a net, 18 out of action, 19 the shooting
// position, 20 begging, 21 to 24 waiting postures. Action states (kept by the actor): 0 hands
// free, 1 to 3 and 17 the actor core's, 4 to 6 the bow, 7 to 11 the sword fight (10 the guard,
// 11 the guard against a hinted strike), 12 to 14 the shield, 15 and 16.
//
// Concussion runs from 0 to 300: 70 or more knocks a conscious human out, below 30 an unconscious
// one wakes (not while carried or out of action); it heals a point every
// GetConcussionHealingSpeed() frames. Life below 1 is death.
//
// One header; one source file per concern: the actor and its concussion
// (VLElementActorHuman.cpp), body points and the outline (_BodyPoints), wounds, life and noise
// (_Wounds), the bow (_Bow), sword-fight opponents (_Opponents) and decisions (_Decisions), damage
// reactions (_Damage), falls, rolls and bodies (_Falls), command validity (_Validity), the mouse
// over a human (_Mouse).
#pragma once

#include <cstdint>

#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/ai/VLStimulus.h"
#include "orrinvale/campaign/VLMaterials.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/humans/VLBow.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLElementArrow;
class VLFastFindGrid;
class VLLineJump;
class VLPCInterface;
class VLSaveFields;
class VLSequenceElementDamage;
class VLSequenceElementInteraction;
class VLSword;
class VLElementNet;

class VLElementActorHuman : public VLElementActor, public VLHumanInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementactorhuman";

    // One entry of the opponent list: the other fighter and, for a fight across a table, the
    // jump line on this human's side (its partner line lies on the opponent's side).
    struct VLSwordfightOpponent {
        VLElementActorHuman* mpOpponent = nullptr;
        VLLineJump* mpJumpLine = nullptr;
    };

    // Concussion's limits: knocked out from, woken below, and the most.
    static constexpr uint16_t KnockOutConcussion = 70;
    static constexpr uint16_t WakeConcussion = 30;
    static constexpr uint16_t MaxConcussion = 300;

    // By strike 0 to 11: the fighting ability a strike needs, and the most blood alcohol it allows
    // (ProposeGoodSwordStrike).
    static const uint8_t muwSwordStrikeMinSkill[12];
    static const uint8_t muwSwordStrikeMaxAlcohol[12];

    // Code and blip flag go to the actor core (non-player humans pass true, playable characters
    // false with code 12); the skills record is kept, not owned. The sprite's anti-collision
    // radius and its reset value become 4.
    VLElementActorHuman(uint32_t code, bool blip, VLHumanStatus* status);
    // Frees the sword and the bow; the shoot list's elements belong to their sequences.
    ~VLElementActorHuman() override;

    // Slots of the element and the actor ---------------------------------------------------------
    // Concussion healing, the queued bow shots, the actor core's update, the noise of this frame
    // and, once every 64 frames, rest; false when the actor core asks to be deactivated.
    bool Hourglass() override;
    // The point NPCs test their sight against (_BodyPoints).
    void ComputeDetectionPoint(KXGeoPoint3D& point) const override;
    // Keeps the engine's list of overlapping bodies current when the human lies down or gets up
    // (_BodyPoints).
    void SetPosture(VLposture posture) override;
    // Life below 1.
    bool IsDead() const override { return GetLifePoints() < 1; }
    // The human part of a death (_Wounds).
    void Kill(VLElement* by) override;
    // The actor core's answer, or the map point moved in this frame.
    bool IsInMotion() override;
    // The mouse over a human and its click, shared by every human (_Mouse); the playable
    // character and the non-player humans try their own cases first and fall back on these.
    // Focus 3 offers an unconscious human of camp 0 for reviving and a body for carrying; focus 16
    // offers the human to the asker's contextual actions (search, reviving, carrying, tying,
    // killing on the ground) and to a VIP. Any other focus is refused.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* asker, VLfocus focus) const override;
    // The revive (93) or carry (92 for a heavy body, else 91) cursor on the change record, with
    // the outline asked for except on a heavy body; null when nothing is offered.
    VLChange* MouseFocus(VLPCInterface* selected) override;
    // Sends the clicker to revive (command 75) or to pick up (101) the body; false otherwise.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* clicker) override;

    // Virtual operations added to the actor's, in slot order (the damage translations,
    // CheckSequenceElementValidity, IsHurtableByArrow, EnterSwordFight and TranslateRoll join in
    // their places with the command translation, the sword fight and the falls) ----------------
    // Loses life (_Wounds).
    virtual void GetWounded(uint32_t damage, VLElement* by);
    // Frames for one point of concussion to heal; 0 no healing.
    virtual uint16_t GetConcussionHealingSpeed() const = 0;
    virtual void StoreLifePoints(int16_t life) = 0;
    // To the skills record.
    virtual void AddExperience(VLHumanStatus::VLSkillName skill, uint32_t amount);
    int16_t GetLifePoints() const override = 0;
    virtual int16_t GetMaxLifePoints() = 0;
    // Clamps, stores, shows the loss and dies (_Wounds).
    virtual void SetLifePoints(int16_t life, VLElement* by, bool show);
    virtual void AddConcussionOfTheBrain(int16_t delta, VLElement* by);
    virtual void SetConcussionOfTheBrain(uint16_t value, VLElement* by, bool forced);
    // Ammunition per action (arrows are action 1, nets action 17).
    virtual void DecreaseAmmoAmount(VLaction action, uint16_t amount, bool show) = 0;
    virtual uint16_t GetAmmoAmount(VLaction action) const = 0;
    virtual void IncreaseAmmoAmount(VLaction action, uint16_t amount) = 0;
    virtual void SetAmmoAmount(VLaction action, uint16_t amount) = 0;
    virtual bool IsHeavy() const { return false; }
    // Whether the arrow can wound the human; one that cannot is turned away by playable
    // characters and soldiers and passes the others.
    // Whether the arrow can wound the human: the rule of its shooter (IsHurtableByArrowOf).
    virtual bool IsHurtableByArrow(const VLElementArrow* arrow) const;
    bool IsRider() const override { return false; }
    bool IsVIP() const override { return false; }
    virtual void UpdateShield() {}
    virtual void SayRemark(VLremark, uint16_t) {}
    void HeroSpeaking(uint16_t, uint16_t, uint16_t) override {}
    virtual VLWeaponMaterial GetWeaponMaterial() const = 0;
    virtual VLArmorMaterial GetArmorMaterial() const = 0;
    virtual bool IsAbleToFight() { return false; }
    virtual bool IsAbleToHelp() { return false; }
    virtual uint16_t GetFightingAbility() const { return 0; }
    virtual uint16_t GetShootingAbility() const { return 0; }
    virtual uint16_t GetEndurance() const { return 0; }
    uint32_t GetCamp() const override { return 0; }
    virtual bool IsInLineFormation() const { return false; }
    virtual VLElementActorHuman* GetLeftCombatNeighbour() { return nullptr; }
    virtual VLElementActorHuman* GetRightCombatNeighbour() { return nullptr; }
    virtual void SetLeftCombatNeighbour(VLElementActorHuman*) {}
    virtual void SetRightCombatNeighbour(VLElementActorHuman*) {}
    virtual void UpdateLeftCombatNeighbour(VLElementActorHuman*) {}
    virtual void UpdateRightCombatNeighbour(VLElementActorHuman*) {}
    virtual bool IsSoldierObservingSwordfight() const { return false; }
    virtual uint16_t GetBloodAlcohol() const { return 0; }
    // A strike is coming.
    virtual void WarnForStrike(VLElementActorHuman*) {}
    virtual void SendBeforeDoorToFight(VLposition, uint16_t, uint16_t, VLElementActorHuman*) {}
    virtual void SayOuch() {}
    // The hero.
    virtual bool IsOrrin() const { return false; }

    // Command translation (_Translate) -----------------------------------------------------------
    // A dead, unconscious or netted human takes only damage and waiting (a single net a second
    // net); a playable character's shot while it aims is queued on the shoot list. Both false.
    bool Instruct(VLSequenceElement* element) override;
    VLpriority DeterminePriority(VLSequenceElement* element) override;
    // The human's commands into orders; any other is the actor core's.
    void Translate(VLSequenceElement* element, VLcommand command) override;
    // Walking and running while fighting upright become the fighting steps 303 and 304.
    void DetermineMovementAnimation(VLSequenceElementMovement* element) override;

    // Transitions (_Transitions): put the bow, the sword, the guard or the shield away, raise or
    // lower the bow, leave posture 24, as the command's masks ask ----------------------------------
    void GetTransitionFlags(VLSequenceElement* element, uint32_t& action, uint32_t& posture,
                            uint32_t& finalAction) override;
    bool MakeActionTransition(uint32_t flags, VLSequenceElement* element) override;
    bool MakePostureTransition(uint32_t flags, VLSequenceElement* element) override;
    bool MakeFinalActionTransition(uint32_t flags, VLSequenceElement* element) override;

    // Order execution (_Execute, the sword fight's in _SwordExecute) -----------------------------
    uint32_t Execute(VLOrder* order) override;
    // The human's save part around the actor's (_Save); false at the first failed transfer.
    bool Serialize(KXFile& file) override;
    // A row of Execute's table of reaction, fall and lying animations.
    struct Reaction;

    // The human queries ------------------------------------------------------------------------
    VLElement* GetElement() override { return this; }
    bool IsConcussed() const override { return mbUnconscious; }
    bool IsSwordfighting() const override { return mlistOpponents.GetSize() > 0; }
    // Its anti-collision is off because its body lies in a doorway.
    bool IsBlockingDoor() const override { return mbAnticollisionDisabled; }
    VLElement* GetCarrier() const override;

    // Concussion (VLElementActorHuman.cpp) -----------------------------------------------------
    // The concussion plus delta x 100 / life (the weaker, the harder a blow knocks out), kept to
    // 16 bits; unchanged with 0 life points.
    uint16_t GetNewConcussionValue(uint16_t delta) const;

    // Body points and the outline (_BodyPoints) ------------------------------------------------
    // Each fills the point from the sprite's 3-D position, facing and posture. The eyes in a
    // posture (0: the current one); an undefined posture (0, 2, above 24, and 7) is reported
    // ("Undefined posture for actor: %d") and gives the 3-D position.
    void ComputeEyesPoint(KXGeoPoint3D& point, VLposture posture) const override;
    void ComputeFeetPoint(KXGeoPoint3D& point) const override;
    // Where arrows aim.
    void ComputeBeltPoint(KXGeoPoint3D& point) const override;
    // Over the current frame's reference point: `height` above the feet, or with a negative
    // height (callers pass -666) the posture's own hand height.
    void ComputeHandPoint(KXGeoPoint3D& point, float height) const;
    // Over the reference point of the animation's row for a direction, at the posture's height.
    void ComputeHandPoint(KXGeoPoint3D& point, int16_t direction, VLanimation animation, VLposture posture) const;
    // Where an arrow of the shoot type leaves the bow (direction -1: the current facing).
    void ComputeBowPoint(KXGeoPoint3D& point, VLBow::ShootType type, int16_t direction) const;
    // Where the stars of an unconscious human hang.
    void ComputeStarsPoint(KXGeoPoint3D& point) const override;
    uint16_t GetConcussion() const override { return muwConcussion; }
    // The unit vector of the facing on the map (its y shortened by the map's tilt).
    KXGeoVector2D GetFacingVector() const;
    // Where a carrier takes hold of the body.
    void ComputeTakeCorpsePoint(KXGeoPoint2D& point) const;
    // The outline highlight: shown for `seconds` (20 frames a second), fading out or in.
    void StartHulk(VLElement::OutlineColorName colour, uint16_t width, bool fadeOut, float seconds);
    // Once a frame: counts down and sets the alpha (40 to 100).
    void RefreshHulk();
    // Draws the highlight onto the screen (full: at alpha 100, also when none runs). Needs the
    // element's two work surfaces; without them nothing is drawn.
    void ShowHulk(const KXGeoBoundingBox2D& viewBox, float zoom, bool full);
    // Draws the outline of the frame decoded last (with its edge map) onto the screen at the alpha
    // (percent): the outline surface emptied to its key, the outline in the chosen colour and
    // width. Needs the outline surface.
    void DrawOutlineOnScreen(const KXGeoBoundingBox2D& viewBox, float zoom, uint16_t alpha);
    // Passing a gate, or standing in a building sector.
    bool IsInsideBuilding() const;
    // A carrier switches the body's anti-collision exemption off; released, the body turns to
    // the carrier's facing.
    void SetCarrier(VLPCInterface* carrier);
    void SetCapacity(VLHumanStatus::VLSkillName skill, uint32_t level);

    // Wounds, life and noise (_Wounds) ---------------------------------------------------------
    // Result bits of a sword blow: wounded, stunned; 4 parried; 0 nothing happened.
    static constexpr uint32_t SwordWounded = 1;
    static constexpr uint32_t SwordStunned = 2;
    static constexpr uint32_t SwordParried = 4;
    // A sword blow: the guards parry; a human without a sword is only knocked down (3); otherwise
    // a draw against the protection decides the cut, another against the stun protection the
    // stun.
    uint32_t ReceiveSwordDamage(const VLSequenceElementDamage* blow);
    // An arrow or a stone: the wound, then the concussion.
    void ReceivePiercingDamage(const VLSequenceElementDamage* hit);
    // A playable character's noise of this frame: its volume by the animation of its order and
    // the ground material, and the box in which NPCs hear it. Non-player humans make none here.
    void RefreshProducedNoise() override;

    // The bow (_Bow) ---------------------------------------------------------------------------
    // A sword of that profile, and a bow unless the bow profile is 0xFFFFFFFF (both owned).
    void InitializeWeapons(uint32_t swordProfile, uint32_t bowProfile);
    // Whether a shot at the point can be taken: 0 yes, with its shoot type (1 a lob when the
    // straight line is blocked, 2 in the shooting posture); 1 a playable character without
    // arrows; 2 out of the bow's reach from the hand (longer downwards, twice as long when
    // extended), or no bow. An extended question does not look at the straight line.
    uint32_t CanShootWithBowAt(const KXGeoPoint3D& point, VLBow::ShootType& type, bool extended) const;
    // Holding the drawn bow: switches between the normal and the long aim when the point asks
    // for the other one.
    void AimWithBowAt(const KXGeoPoint3D& point) override;
    // Shots waiting for the aiming pose: appended once; the first is handed to Instruct while
    // the sprite plays an aiming animation (89, 92) and leaves the list when it is taken.
    void AddSequenceToShootList(VLSequenceElementInteraction* element);
    void ProcessShootList();
    bool HasPendingShots() const override { return mlistShootList.GetSize() > 0; }
    // Empties the list (its elements are not deleted); whether it held any.
    bool ClearShootList() override;
    // A shot at an element: a human at his belt (in the shooting posture the eyes when the belt
    // cannot be hit, or when only the eyes take a straight shot); anything else at its sprite,
    // extended in the outlaws' forest.
    uint32_t CanShootWithBowAt(const VLElement* target, VLBow::ShootType& type) const;
    // What a shot of the current aim is made of (the arrow is thrown with it): the shoot type, the
    // gravity factor and the flat flight of the aiming state (4 normal, 5 long, 6 in position),
    // where the arrow leaves the bow, where it aims, the way there and its length, the apex of a
    // lob (0.001 for a straight shot) and the frames of a straight shot (0 for a lob: the apex
    // decides them).
    struct VLBowShot {
        VLBow::ShootType meType = VLBow::ShootNormal;
        float mfGravity = 0.1f;
        bool mbFlatFlight = true;
        KXGeoPoint3D mBow;
        KXGeoPoint3D mAim;
        KXGeoVector3D mvWay;
        float mfDistance = 0.0f;
        float mfApex = 0.001f;
        uint32_t mulFrames = 1;
    };
    // The shot at a human: at his belt, at the eyes of a shooter in position whom a straight shot
    // at the belt would not reach; at a script target: at its centre. False outside the aiming
    // states (no shot is taken there) and for other targets.
    bool PrepareBowShot(const VLElement* target, VLBowShot& shot) const;
    // The hit roll of a shot over the distance: a draw of 1 to 100 against the bow's hit chance for
    // the shooting ability; a miss adds to the velocity three draws of -2 to 2 (x, y, z), the less
    // the higher the shooting skill. True on a hit.
    bool RollBowHit(KXGeoVector3D& velocity, float distance) const;
    // A shield-bearing soldier who can raise his shield (animation 171) and sees the shooter is
    // warned of the arrow (EVENT-ARROW-LAUNCHED).
    void WarnOfArrow(VLElement* target);
    // His hand-to-hand weapon bears a shield and his sprite can raise it (animation 171).
    bool CarriesUsableShield() const;
    // Shoots an arrow at the element from the aiming state (4 normal, 5 long, 6 in position): the
    // arrow is thrown over the shot's way with its apex and frames (leading a human target, who
    // is rolled for and whose shield bearer is warned; a playable character's arrow at a script
    // target in the outlaws' forest flies through obstacles) and the human has one arrow less.
    // Nothing without a bow, outside the aiming states, at another kind of target, or without
    // the arrow's master.
    void ShootWithBowAt(VLElement* target);
    // The human's rule for an arrow of that shooter: a non-player shooter's spares civilians and
    // his own camp; anybody else's hurts everybody on the hard difficulty, else spares civilians
    // and the own camp.
    bool IsHurtableByArrowOf(const VLElement* shooter) const;
    // A fighting step that keeps the principal opponent (a soldier without one: his brain's
    // enemy) in front, turning one step to him: 55 towards him, 56 away, 57 and 58 sideways, by
    // where the point lies; 55 for anybody else without an opponent.
    VLanimation FaceOpponent(const KXGeoPoint2D& point, bool);

    // Sword-fight opponents (_Opponents) and decisions (_Decisions) ----------------------------
    bool HasAsOpponent(const VLElementActorHuman* human) const;
    // One side of a pair: a new opponent goes in front (the principal one); one listed already
    // moves to the front taking the line (the principal one keeps its own). True when it was new.
    bool AddOpponent(VLElementActorHuman* human, VLLineJump* line);
    // One side of a pair: removes the opponent; a human left alone quits. True when it was listed.
    bool DeleteOpponent(VLElementActorHuman* human);
    // Leaves every fight: each opponent loses this human; a living playable character gets its
    // actions back, a living soldier's brain hears EVENT-QUIT-SWORDFIGHT.
    void QuitSwordFight();
    // No opponent is dead or unconscious.
    bool CheckOpponents() const;
    // The sum of the opponents' fighting abilities.
    int16_t GetOpponentsFightingAbility() const;
    // Own ability x 100 / (own + the opponents'), 50 when the two are equal.
    void ComputeRelativeFightingAbility();
    // Takes the initiative towards the principal opponent (who loses it when this human is his
    // principal opponent).
    void TakeSmalltalkInitiative();
    // The principal opponent, or null.
    VLElementActorHuman* GetPrincipalOpponent() const;
    // Stops the current element (priority 7) of a human not fighting yet; a soldier's brain hears
    // EVENT-ENTER-SWORDFIGHT with the opponent.
    void PrepareToEnterSwordFight(VLElementActorHuman* human);
    // Neither is dead, unconscious or under a net; neither stands in a building or on a lift of
    // kind 2 or 3; a VIP soldier fights the hero only.
    bool CanEnterSwordfightWith(const VLElementActorHuman* human) const;
    // Opens the fight with the human across the jump line on this side (null: none). A human not
    // fighting yet is sent to run its own entry (command 50); otherwise the pair is made here,
    // freeing the opponents that crowd it. False when the two cannot, or may not, engage.
    virtual bool EnterSwordFight(VLElementActorHuman* human, bool onlyIfFree, VLLineJump* line);
    // Drops the opponents beyond both swords' range 3 (walked from the last one), then reacts.
    void QuitSwordfightWithFarOpponents();
    // After the list changed: alone, the fight ends (command 51); with several, a principal
    // opponent is chosen.
    void EvaluateOpponents();
    // The human's entry takes the line; false when not listed.
    bool UpdateOpponentJumpLine(VLElementActorHuman* human, VLLineJump* line);
    // Derives the table lines of every entry again after a change of sector or layer.
    void UpdateOpponentsJumpLines();
    // Every entry with a line loses it, and the opponent's entry for this human too.
    void InvalidateOpponentJumpLines();
    // One of the opponents in front (a draw), else the nearest, becomes the principal one.
    void ChoosePrincipalOpponent();
    // A listed human becomes the principal opponent; one not listed is engaged (command 50).
    void SetAsNewPrincipalOpponent(VLElementActorHuman* human);
    // CheckOpponents over every human of the engine.
    bool CheckAllOpponents() const;
    // The sprite's layer and sector, a carried body's too, then the table lines.
    void ChangeLayerAndSector(uint16_t layer, VLSector* sector) override;

    // Table sword fights (_Table) --------------------------------------------------------------
    // The jump line of the human's own sector nearest to it, strictly within the distance, whose
    // partner lies in `side` (null: any).
    VLLineJump* GetNearestJumpLine(float maxDistance, VLSector* side) const;
    // The jump line on this side across which the sword (range 2) reaches the opponent standing in
    // another sector, or null.
    VLLineJump* IsTableSwordfightNeeded(VLElementActorHuman* opponent) const;
    // Some opponent stands in another sector.
    bool IsTableSwordfighting() const;
    uint32_t GetNumberOfTableSwordfightOpponents(const VLSector* sector) const;
    // Where to stand on the line to fight the opponent across it, clear of the others of this
    // side fighting him (15 apart along the edge); false when there is no room.
    bool FindPositionForTableSwordfight(KXGeoPoint2D& point, VLElementActorHuman* opponent, VLLineJump* line) const;
    // The sword's range of that distance index; 0 without a sword.
    float GetSwordRange(uint32_t distance) const;
    // The sword, or for a human without one a sword without a record (answering zeros).
    const VLSword& GetSwordOrNone() const;

    // Sword-fight decisions (_Decisions) -------------------------------------------------------
    // Keeps the distance to the principal opponent (across a table: the place along the edge);
    // true when a fighting step (command 20) was launched. Selected playable characters and
    // combat trainers keep none.
    bool UpdateSwordfightDistance();
    // Whether those in front threaten more than the side of the principal opponent can bear (a
    // draw of 100), and the point one step back.
    bool IsStepBackNeeded(KXGeoPoint2D& point);
    // Kept only when it comes from the principal opponent.
    void ReceiveSmalltalkHint(VLElementActorHuman* from, VLswordStrike hint);
    // Answers a kept feint (12: command 57, 13: 58, 14: 53) and forgets it; true when answered.
    bool EvaluateSmalltalkHint();
    // The principal opponent stands beyond this human's range 2 but within his own.
    bool CanHeKillMeButMeNot() const;
    // What strike s of this human would take from the victim: against a victim with a sword
    // twice the cut its protection lets through, or, when none goes through, the cut (no more
    // than the victim's life) and the stun its stun protection lets through.
    uint16_t EstimateDamageOfThisStrike(VLswordStrike strike, VLElementActorHuman* victim);
    // 0 for strike 11.
    uint16_t EstimateDamageOfActualStrike(VLElementActorHuman* victim, VLswordStrike strike);
    // Whether parrying the attacker's strike is worth it: it would hurt through this sword's
    // protections, a draw stays within the fighting ability, the attacker stands in front and
    // this human holds the guard (54).
    bool IsWorthParry(VLElementActorHuman* attacker, VLswordStrike strike);
    bool IsHitting(VLElementActorHuman*, VLswordStrike) const { return true; }
    // A step of 10 or 20 up or down by f (never below 0).
    static void AdaptSwordDamage(uint32_t& damage, float f);
    // The strike command (59 to 67), a parry (52) or nothing (0): an attack roll by the fighting
    // ability, then the strike whose estimate (less its recent use) is best among those allowed
    // by ability and drink and landing 3 ticks before the principal opponent's blow; else a
    // parry that lands before it.
    VLcommand ProposeGoodSwordStrike(bool allowParry);
    // What strike s would do now over everybody it touches, and how many it hurts; 0 with
    // victims -1 when it touches a member of the own camp (a drunk soldier does not mind).
    uint16_t EstimateDamageOfSwordStrike(VLswordStrike strike, int16_t& victims);
    // The decision of one tick in the guard stance: break off, rest, keep the distance, strike,
    // step back or feint.
    void EvaluateSwordfight();
    // One tick of the weakness animation (101): on its first tick the stars, the initiative given
    // up and the soldiers among the opponents told; the fatigue falls by 5 a tick and the
    // animation holds on its effect frame until it is 0; a soldier's brain hears when it ends.
    int32_t ExecuteWeakness(VLOrder* order, VLanimation animation);
    // The two stand close enough in height (or in one sector), within both swords' range 3 and
    // see each other (eyes of posture 1).
    bool IsWithinSwordReach(const VLElementActorHuman* human) const;

    // Sword strikes (_SwordStrikes) -------------------------------------------------------------
    // The strike an animation plays (67 to 75), else 11; and the animation of a strike 0 to 8.
    static VLswordStrike GetSwordStrikeFromAnimation(VLanimation animation);
    static VLanimation GetAnimationFromSwordStrike(VLswordStrike strike);
    // A living, conscious, free human on the map other than this one, in sight belt to belt, and
    // no VIP soldier for a playable character other than the hero.
    bool IsPossibleSwordStrikeVictim(VLElementActor* element) const;
    // Inserts in front of the list the humans strike s would touch now (by its kind; only the
    // full circle leads a walking human when anticipating).
    void GetPossibleVictimsOfSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike, bool anticipate);
    void GetPossibleVictimsOfStraightSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike);
    void GetPossibleVictimsOfLateralSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike);
    void GetPossibleVictimsOfPushSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike);
    void GetPossibleVictimsOfHalfCircleSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike);
    void GetPossibleVictimsOfCircleSwordStrike(KXList<VLElementActorHuman*>& list, VLswordStrike strike, bool anticipate);
    // The blade's start, current (the facing) and end angles of a sweeping strike of that kind
    // (1 lateral, 3 and 5 half circles, 4 and 6 full circles).
    void SetUpStrikeSweep(VLswordStrike strike, uint32_t kind);
    // The map vector lies on the strike's arc (start to end), or has been swept (start to the
    // current angle); never for a thrust direction other than 0 and 1.
    bool IsOnStrikeArc(const KXGeoVector2D& v, VLswordStrike strike) const;
    bool IsSweptByStrike(const KXGeoVector2D& v, VLswordStrike strike) const;
    // One tick of a strike of that kind with the strike's order and animation; the animation's
    // result (0 effect frame, 2 playing, 3 finished). The straight thrust turns to the order's
    // element and hits it at the effect frame when it stands within the strike's distances; the
    // lateral sweep lists at the effect frame those on its arc and hits each once the blade has
    // swept his direction; the push aside hits at the effect frame those in its band (not 41
    // higher or lower) and engages them at the end.
    int32_t ExecuteStraightSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike);
    int32_t ExecuteLateralSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike);
    int32_t ExecutePushSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike);
    // The hits of a half or full circle for the tick's result: listed at the effect frame (the
    // half circle on its arc), hit once swept, the list emptied at the end.
    void ExecuteHalfCircleSwordStrikeEffect(int32_t result, VLswordStrike strike);
    void ExecuteFullCircleSwordStrikeEffect(int32_t result, VLswordStrike strike);
    // One tick of a half or full circle (kinds 3 to 6): the true circles (3, 4) turn the body with
    // the blade, the false ones (5, 6) play their animation; the hits follow the circle's kind and
    // the blade turns once the effect frame is passed.
    int32_t ExecuteCircleSwordStrike(VLOrder* order, VLanimation animation, VLswordStrike strike);
    // The body of a true circle: the animation plays up to its effect frame; from there the body
    // faces the blade (the row of the blade's sector, frame kept) and the animation waits while the
    // blade is short of its end, then plays on. A blade that cannot turn does not hold it.
    int32_t ExecuteTrueCircleSwordStrikeAction(VLOrder* order, VLanimation animation, VLswordStrike strike);
    // True while the blade can still turn towards the end angle.
    bool IsStrikeSweepShort(VLswordStrike strike) const;
    // Turns the blade by the rotation towards the end angle, never past it; false when it stands
    // at the end or cannot turn (no rotation, or a direction other than 0 and 1).
    bool AdvanceStrikeSweep(VLswordStrike strike);
    // One tick of a mounted soldier's lance charge (animation 290): on its first tick the humans
    // inside the charge zone are listed; the rider rides the charge (156) and those listed inside
    // the hit zone beside the lance receive strike 9; after its last frame the rider rides on.
    int32_t ExecuteRiderCharge(VLOrder* order);
    // The blow of the strike (a damage element of command 39) for the victim.
    void StrikeWithSword(VLElementActorHuman* victim, VLswordStrike strike);
    // A human hit by a sweep or a push engages the striker unless he is a civilian, of the same
    // camp, or a VIP (either side) not facing the hero.
    void EngageAfterHit(VLElementActorHuman* human);
    // The 3-D distance between the two sprites.
    float GetDistanceTo(const VLElementActorHuman* human) const;

    // Damage reactions (_Damage) ----------------------------------------------------------------
    // The reaction orders a damage element gets once its hurt is taken, by the posture (upright,
    // crouched, lying, dead, climbing) and the action state (bow, sword, plain). A lying or dead
    // body takes no reaction (a dead rider plays his death again); a climber falls off his lift.
    // A blow, a net or a stone: staggering, unconsciousness or death, then a roll on steep ground
    // (not under a net).
    virtual void TranslateDamage(VLSequenceElementDamage* damage);
    // An arrow: staggering or death (unconsciousness is not looked at), then a roll.
    virtual void TranslateArrowDamage(VLSequenceElementDamage* damage);
    // A sword blow with ReceiveSwordDamage's flags: a parry goes back to the stance (nothing when
    // on guard already); a hit staggers, a knock-down brings the human down and up again (then
    // dizzy when he still fights with more than 40 concussion); the striker's brain hears of a
    // good or a lethal strike.
    virtual void TranslateSwordDamage(VLSequenceElementDamage* damage, uint32_t flags);
    // A climber hit on a ladder or a wall falls (order 300) to the foot of the lift and frees it
    // both ways; the element waiting behind the damage is stopped.
    virtual void TranslateLadderWallFall(VLSequenceElement* element);

    // Falls, rolls and bodies (_Falls) ----------------------------------------------------------
    // The fall of a hit by the action state (307 to 310 thrown back, 311 to 314 in place), 283
    // (none) outside the upright and low postures.
    VLanimation GetFallingBackAnimation(bool inPlace) const;
    // A fist blow (command 42): a lying, carried, flying, dead or netted body ignores it (the
    // element ends at once, nothing said); others fall (in place for a hit-hard) and may roll.
    virtual void TranslateHitDamage(VLSequenceElementDamage* damage);
    // A push of a sword strike (flags of ReceiveSwordDamage): the fall of the family, then, when
    // knocked down and still conscious, getting up and, for the sword family over 40 concussion,
    // dizziness; a dead rider plays his death; a climber falls off his lift.
    virtual void TranslatePushDamage(VLSequenceElementDamage* damage, uint32_t flags);
    // One tick of a hit fall with the sprite's animation: in place the animation plays (lying or
    // dead from its effect); thrown back the body flies 30 away from the hitter facing him, lands
    // lying or dead, and knocks over those standing in its way. The Execute result.
    int32_t ExecuteFallingHit(VLOrder* order, VLanimation animation, bool inPlace);
    // One tick of a pushed fall: the push of the striker's strike (its repulsion, a circle's or a
    // push aside's reach less how far ahead the human stands, else the striker's facing); a rider
    // only turns. The Execute result.
    int32_t ExecuteFallingPushed(VLOrder* order, VLanimation animation);
    // Whether the ground obstacle is steep (its plane's normal z at most 0.76).
    static bool IsRollNeeded(const VLSightObstacle* obstacle);
    // The free place one downhill step (100) away, as the level lets a lying body go straight
    // there; continuing, none when the move under way points uphill.
    bool FindRollPoint(KXGeoPoint2D& point, const VLSightObstacle* obstacle, bool continuing);
    // Appends a roll (127) to the downhill place when the ground is steep.
    virtual void TranslateRoll(VLSequenceElement* element);
    // While a roll (127, not a hurl of command 76) runs: on to the next downhill place, or it
    // stops where it is.
    void UpdateRoll() override;
    // Life up by the amount, 100 at most, shown.
    void Heal(int16_t amount);
    // The human's own sight obstacle becomes a carried shield.
    void InitializeShield();
    // Anti-collision off while the body blocks a door of the level, else on.
    void DisableAnticollisionIffBlockingDoor();
    // Lying unconscious (48, 108, 115): the titbits draw the stars.
    bool CanHaveUnconsciousStars() const override;
    // Adds at the front of the list each net of the engine's elements that holds the human, in
    // the engine's order, until as many as cover him are found.
    void ComputeNetsCoveringMe(KXList<VLElementNet*>& nets) const;
    // A falling or dying body moves to a free 20 x 10 place near it; none: it stays.
    void FindPlaceToDie();
    // Appends to the element an order of the reaction animation caused by `origin` (may be null),
    // with the facing flag cleared.
    static void AppendReaction(VLSequenceElement* element, VLanimation animation, VLElement* origin);

    // Command validity and answers to the world (_Validity) --------------------------------------
    // Whether an interaction may start or go on (shooting, engaging, acting on a knocked-out
    // soldier, reviving, taking an object or a body, hitting, strangling); without the distance
    // the range tests are left out. Only the commands of the table are valid.
    virtual bool CheckSequenceElementValidity(VLSequenceElement* element, bool withDistance);
    bool CheckSequenceElement(VLSequenceElement*) { return true; }
    // The taking of a laid net (command 84) ends: the net leaves the world and frees its victims,
    // and a playable character has one more net. Then the actor's own end.
    void SendCondolationCard(VLSequenceElement* element) override;
    // Aiming or standing ready (animations 3, 6, 89) with the other actor in front.
    bool IsDangerousAsMenacer(VLElementActor* other) override;
    // The human's repulsive point by its posture (a rider, fighters at half the sword's range 2,
    // bodies, the crouched a step behind); nothing in the other postures.
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>& lines,
                             VLElementActor* asker) override;
    // An attack on a civilian: the civilians that see a playable character attacker panic; a
    // non-player victim's brain turns hostile (reaction attribute 4).
    static void CheckIfViolationOfInternationalWar(VLElement* attacker, VLElement* victim);
    // Where the human is heading for the AI: his own place, the far side of the door he passes,
    // the exit of a lift, another door of the building he enters; the direction he will face.
    void ForecastDestinationForIA(VLposition& position, uint16_t& direction);
    // Dead, unconscious, under a net, carried or out of action, or a playable character in coma.
    bool IsOutOfOrder() const override;
    // A begging civilian, or another human in the beggar's disguise (posture 20).
    bool IsTrueOrFalseBeggar();

    // Fields, in declaration order ---------------------------------------------------------------
    // Bow shots waiting for the aiming pose; not owned.
    KXList<VLSequenceElementInteraction*> mlistShootList;
    // Not owned (soldiers replace it when they are read; civilians free their own).
    VLHumanStatus* mpStatus;
    uint16_t muwConcussion = 0;
    uint16_t muwConcussionCountdown = 0;
    uint16_t muwFatigue = 0;
    bool mbUnconscious = false;
    // The noise made in this frame (type 3) and the box in which it is heard.
    VLnoise mNoise;
    KXGeoBoundingBox2D mboxNoise;
    // Humans already hit by the strike in progress, and the blade's start, current and end angles.
    KXList<VLElementActorHuman*> mlistStruckHumans;
    float mfStrikeSweep0 = 0.0f;
    float mfStrikeSweep1 = 0.0f;
    float mfStrikeSweep2 = 0.0f;
    uint16_t muwNetCount = 0;
    // Set by the script: the human is hidden from the NPCs' eyes.
    bool mbVisibilityFlag = false;
    bool mbBodyDetectable = false;
    uint16_t marrayuwStrikePenalty[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    VLPCInterface* mpCarrier = nullptr;
    // Owned.
    VLBow* mpBow = nullptr;
    VLSword* mpSword = nullptr;
    // The principal opponent first.
    KXList<VLSwordfightOpponent> mlistOpponents;
    bool mbSmalltalkInitiative = false;
    bool mbSmalltalkStarted = false;
    uint16_t muwRelativeFightingAbility = 0;
    VLswordStrike meSmalltalkHint = VLswordStrike(11);
    VLElementActorHuman* mpSmalltalkHintSender = nullptr;
    // The human's own sight obstacle (a carried shield).
    VLSightObstacle mShieldObstacle;
    VLRepulsivePoint mRepulsivePoint{4.0f, 12.0f};
    // Lies within 50 of another lying body on its layer and sector (the engine keeps it).
    bool mbIntersectingCorpse = false;
    // The outline highlight: frames left and in all, alpha, fading out, and the seconds of the
    // last one (back to 1 at its end).
    uint32_t mulHulkCountdown = 0;
    uint32_t mulHulkDuration = 0;
    uint16_t muwHulkAlpha = 0;
    bool mbHulkFadeOut = true;
    float mfHulkParameter = 1.0f;
    // Placed dead by its brain's first state: such a death never ends the mission.
    bool mbDeadAtStart = false;
    // Frames left in the guard, read signed.
    uint16_t muwGuardCountdown = 0;
    // Only saved.
    uint16_t muwSpare2 = 0;
    // Life never drops, concussion never rises.
    bool mbInvulnerable = false;
    bool mbKeepSwordfightDistance = false;
    // Only saved.
    VLSector* mpSpareSector = nullptr;
    // Scratch values the brains write while sorting and aiming; never saved: the sort key, the
    // attackers a soldier brain counts on him, an aim counter, a squared distance and an angle.
    float mfSortKey = 0.0f;
    uint16_t muwAttackerCount = 0;
    uint16_t muwAimCounter = 0;
    float mfSquaredDistance = 0.0f;
    float mfAngle = 0.0f;

private:
    // Pieces of Translate: a bow shot (35, 178), a sword blow (39), a fist blow (42), a net (44),
    // the entry into a sword fight (50), waiting (160, 161, 169).
    void TranslateShot(VLSequenceElement* element, VLcommand command);
    void TranslateSwordHit(VLSequenceElementDamage* damage);
    void TranslateFistHit(VLSequenceElementDamage* damage);
    void TranslateNet(VLSequenceElement* element);
    void TranslateEngaging(VLSequenceElement* element);
    void TranslateWaiting(VLSequenceElement* element, VLcommand command);
    // One frame of a sword-fight animation (_SwordExecute); false when the animation is not one.
    bool ExecuteSword(VLOrder* order, uint32_t& result);
    // Pieces of Execute (_Execute): a reaction, fall or lying animation of the table; the sword
    // reactions that face the principal opponent (104, 110); being hurled (127); the fall off a
    // ladder or a wall (300); the bow; the shield; under a net (324, 133); taking a net back (169);
    // a punch (123).
    uint32_t ExecuteReaction(VLOrder* order, const Reaction& reaction);
    uint32_t ExecuteSwordReaction(VLOrder* order);
    uint32_t ExecuteHurl(VLOrder* order);
    uint32_t ExecuteLadderFall(VLOrder* order);
    uint32_t ExecuteBow(VLOrder* order);
    uint32_t ExecuteShield(VLOrder* order);
    uint32_t ExecuteUnderNet(VLOrder* order);
    uint32_t ExecuteTakeBackNet(VLOrder* order);
    uint32_t ExecutePunch(VLOrder* order);
    // Pieces of ExecuteSword (_SwordExecute): a feint (at the order's target or not), a strike
    // (67 to 75), the guard (77), the guard against a hinted strike (320), a fighting step (303,
    // 304), the finishing blow (100).
    int32_t ExecuteFeint(VLOrder* order, bool atTarget);
    int32_t ExecuteStrike(VLOrder* order);
    uint32_t ExecuteGuard(VLOrder* order);
    uint32_t ExecuteHintedGuard(VLOrder* order);
    uint32_t ExecuteFightingStep(VLOrder* order);
    uint32_t ExecuteFinishingBlow(VLOrder* order);

protected:
    // Pieces of execution the playable character's orders share.
    // The current element's order after the current one, or null.
    VLOrder* SecondOrder() const;
    // The target facing towards a point (from the 3-D position, y shortened by the tilt), or
    // towards an element's 3-D position on the map's tilt.
    void Face(const KXGeoVector3D& point, float tilt);
    void Face(const VLElement* element);
    // A turning step, then the animation (frame progression 11 while the sprite still turns).
    int32_t TurnAndPlay(VLOrder* order, VLanimation animation);
    int32_t PlayOrder(VLOrder* order, VLanimation animation);
    // The animation, or the fallback when the sprite has no row for it.
    VLanimation RowOr(uint32_t animation, uint32_t fallback) const;
    // A human's looks once its frames are loaded: the sprite's size box from the grid's size
    // table entry of the size class (a half size v gives the box from -v to v; none without a
    // grid), the size class recorded in the sprite, and, with a draw manager, the two drawing
    // surfaces of the largest frame, the outline's 4 pixels wider and `outlineExtraHeight` higher.
    void SizeSpriteAndMakeSurfaces(VLFastFindGrid* grid, uint8_t sizeClass, uint16_t outlineExtraHeight);

private:
    // Launches an element of the command (level 1) for this human.
    void LaunchOwn(VLcommand command);
    // The shoot list's rows of the save part (from stream version 28 when reading).
    bool SerializeShootList(VLSaveFields& fields, uint32_t version);
    // The position of the opponent in the list, -1 when not listed.
    int32_t FindOpponent(const VLElementActorHuman* human) const;
    // Hands the stimulus to the human's brain when it is a non-player human.
    void TellBrain(VLStimulus stimulus);
    // Launches for `actor` the entry of a sword fight (command 50) against `opponent` across the
    // line (null: none) through this human's sequence manager.
    void LaunchSwordfightEntry(VLElementActorHuman* actor, VLElementActorHuman* opponent, VLLineJump* line);
    // The map vector lies between the sectors of the two angles in the strike's direction.
    bool IsBetweenStrikeAngles(const KXGeoVector2D& v, VLswordStrike strike, float from, float to) const;
};

// The human actor of an element (code & 7 == 4), or null.
VLElementActorHuman* AsHumanActor(VLElement* element);
