// What the world asks of a playable character (element code & 15 == 12), besides its human
// queries (VLHumanInterface). The playable character implements it; the world carries a
// character as this interface (messages, selection) and reaches it from an element through
// AsPC.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class KXGeoBoundingBox2D;
class VLCharacterProfile;
class VLElement;
class VLElementActorHuman;
class VLPCDescription;
class VLPortraitInterface;
class VLSequence;
struct VLbeamMe;
class VLSequenceElementInteraction;

// The kind of a quick action stored without sequences: 1 crouch, 2 stand up, 3 a click on an
// element.
enum VLquickitos : uint32_t {};

// The glow a teleport leaves: a point and two counters (idle while the first is 0).
struct VLteleportEffect {
    KXGeoPoint2D mpoint;
    uint16_t muwCounterA = 0;
    uint16_t muwCounterB = 0;
};

class VLPCInterface {
public:
    virtual ~VLPCInterface() = default;

    // The character as an element.
    virtual VLElement* GetElement() = 0;
    // A reinforcement is due (counts the reinforcement countdown down).
    virtual bool IsReinforcementTime() = 0;
    virtual bool IsInComa() const = 0;
    // Not dead, unconscious, netted or tied up (posture 18), and, unless `inBuildings`, not in a
    // building sector; the second argument plays no part.
    virtual bool CanExecuteCommands(bool inBuildings, bool) = 0;
    virtual void ResetComa() = 0;
    // The soldier that guards the character, or null.
    virtual VLElement* GetGuard() const = 0;
    // The character takes part in play (cleared when it leaves play).
    virtual bool IsCharacterActive() const = 0;
    virtual void SetCharacterActive(bool active) = 0;
    // The player may use the character (mbEnabled).
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsSelectable() const = 0;
    virtual bool HasAction(VLaction action) const = 0;
    // The action of a slot (0 to 2) of its profile, 0 for an empty slot.
    virtual VLaction GetAction(uint16_t slot) const = 0;
    // The slot (0 to 2) holding the action; eating (13) is also found in guzzling's (14) slot;
    // 0xFFFFFFFF when none holds it.
    virtual uint32_t GetActionIndex(VLaction action) const = 0;
    // The slot (0 to 2) is disabled, for good or for a while.
    virtual bool IsActionSlotDisabled(uint16_t slot) const = 0;
    // Disables the slot (0 to 2) for good (a bow without arrows); 0xFFFFFFFF does nothing.
    virtual void DisableAction(uint32_t slot) = 0;
    // The action the character will use, chosen while it is not selected (0 none); its portrait
    // shows it.
    virtual void SetCurrentAction(VLaction action) = 0;
    // Starts the blink of its selection outline again (the outline fades out from the start).
    virtual void RestartOutlineBlink() = 0;
    // Draws the selection outline of the character on the map view.
    virtual void ShowSelection(const KXGeoBoundingBox2D& view, float zoom) = 0;
    // 21 climb, 22 jump, 28 lockpick.
    virtual bool HasContextualAction(VLaction action) const = 0;
    // The ammunition of an action it carries, and the most it may carry (difficulty applied).
    virtual uint16_t GetAmmoAmount(VLaction action) const = 0;
    virtual uint16_t GetMaximalAmmoAmount(VLaction action) const = 0;
    virtual uint16_t GetBeamMeIndex() const = 0;
    virtual VLPCDescription* GetDescription() const = 0;
    virtual const VLCharacterProfile* GetCharacterProfile() const = 0;
    virtual VLteleportEffect& GetTeleportEffect() = 0;
    // The two humans linked to the character for carrying (link 0 or 1), or null.
    virtual VLElement* GetCarryingLink(uint32_t link) const = 0;
    // Its portrait on the overlay, or null.
    virtual VLPortraitInterface* GetPortrait() const = 0;
    // The body it carries on its shoulders, or null; buildings, script zones and patches take it
    // along with the character.
    virtual VLElement* GetCarriedBody() const = 0;
    // The production zone it stands in: a camp production type 0 to 11, 12 in none (the value it
    // starts with); script zones set it as it walks in and out.
    virtual uint32_t GetProductionZone() const = 0;
    virtual void SetProductionZone(uint32_t zone) = 0;
    // The hero: first in the selection whenever he is selected.
    virtual bool IsOrrin() const = 0;
    // The action the character uses now (0 none).
    virtual VLaction GetCurrentAction() const = 0;
    // The action it gets back when its actions are enabled again after a temporary disabling.
    virtual void SetActionToRestore(VLaction action) = 0;
    virtual void DisableAllActionsTemp() = 0;
    virtual void EnableAllActionsTemp() = 0;
    // Quick actions: three slots of two sequences each, a slot in use when either is set or when
    // it holds a quick action of another kind (crouch, stand up, a click). Start runs a slot,
    // Abort clears it, DoTetris removes it (the later slots move down).
    virtual bool IsQuickActionInUse(uint16_t slot) const = 0;
    virtual void StartQuickAction(uint16_t slot) = 0;
    virtual void AbortQuickAction(uint16_t slot) = 0;
    virtual void DoTetris(uint16_t slot) = 0;
    // Stores a recorded quick action in a slot with its map marker: two sequences (the character
    // owns them from now on), a crouch or a stand-up, or a click (code 1 or 8) on an element.
    virtual void SetQuickActionSequence(VLSequence* main, VLSequence* second, uint16_t slot, uint32_t marker) = 0;
    virtual void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker) = 0;
    virtual void SetQuickActionSequence(VLquickitos kind, uint16_t slot, uint32_t marker, VLElement* element,
                                        uint16_t clickCode) = 0;
    // Frames until a reinforcement is called.
    virtual void SetReinforcementCountdown(uint16_t frames) = 0;
    // Appends the element that brings the character back from its posture.
    virtual void AppendPostureRecovery(VLSequence* sequence) = 0;
    // Puts its portrait on the overlay, and takes it off (with `force` also in the camp).
    virtual void DisplayInterface(bool force) = 0;
    virtual void HideInterface(bool force) = 0;
    // Initialises a constructed character and places it at the slot (position, layer, sector,
    // projection area, ground material, facing, script, first animation).
    virtual void InitializeFromTemplate(VLbeamMe& slot) = 0;
    // Walks the character (running with `run`) to the interaction's target until it is within
    // `reach`, then runs the interaction, which the character owns from then on; while the bus
    // records, the whole is stored as the recorded quick action with a marker of that value.
    // The two flags are passed on as they come; `movementFlags` go to the seek.
    virtual void AddInteractionWithSeek(VLSequenceElementInteraction* interaction, bool run, uint32_t reach,
                                        uint16_t markerValue, bool, bool, uint32_t movementFlags) = 0;
    // Walks the character (running with `run`) to the non-player human until within `reach`, then
    // runs the sequence, which the character owns from then on; while the bus records, the whole
    // is stored as the recorded quick action with a marker of that value. `warn` adds movement flag
    // 0x400 to the seek.
    virtual void AddSequenceWithSeek(VLSequence* sequence, bool run, uint32_t reach, uint16_t markerValue,
                                     VLElementActorHuman* npc, bool warn) = 0;
    // The point (at the target, when one is given) lies within throwing range for the object type.
    virtual bool IsInRangeForProjectile(VLobjectType type, KXGeoPoint3D& point, VLElement* target) const = 0;
    // The bow cursor's shadow level for a shot of the type at the target or the map point, by
    // night or by day.
    virtual uint16_t CalculateShootingLevel(VLElement* target, const KXGeoPoint2D& point, uint16_t shootType,
                                            bool night) = 0;
    // What its portrait panel reads: makes the stored orders of a quick-action slot fast (the
    // player hurried them); the picture resource of its sword; the id of the map marker of a
    // quick-action slot; whether its sprite was drawn on the screen at its last drawing.
    virtual void MakeFastQA(uint16_t slot) = 0;
    virtual uint32_t GetFightingResourceForCharacter() const = 0;
    virtual uint32_t GetQuickActionMarker(uint16_t slot) const = 0;
    virtual bool WasDrawnOnScreen() const = 0;
};

// The playable-character queries of an element; null for an element that is not one.
VLPCInterface* AsPC(VLElement* element);
