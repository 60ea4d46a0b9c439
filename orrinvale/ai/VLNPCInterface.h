// What the world asks of a non-player human (element code & 15 == 4: civilians and soldiers),
// and of a soldier (code & 31 == 20) besides. The NPC classes implement them; callers reach
// them through AsNPC and AsSoldier. An NPC carries its brain (VLArtificialIntelligence): the
// brain's members the world uses are the NPC's here; the AI's level-wide side (its statics, the
// calls that reach every NPC) is VLAIInterface.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"

class VLElement;
class VLElementActorHuman;
class VLSoldierProfile;
struct VLStimulus;

// A remark an NPC says: 0 to 77 soldiers', 78 to 105 civilians', 106 to 119 VIPs' (26 a soldier
// under a net, 31, 32, 85, 91 a civilian under a net, ...); 121 none.
enum VLremark : uint32_t {
    REMARK_NONE = 121,
};
// The emoticon over an NPC: none, the suspicion gauge, or an icon (2 to 8).
enum VLemoticonType : uint32_t {
    EMOTICON_NONE = 0,
    EMOTICON_GAUGE = 1,
    EMOTICON_PANIC = 3,
    EMOTICON_ASLEEP = 4,
    EMOTICON_STRUGGLING = 7,
    EMOTICON_DRUNK = 8,
};

class VLNPCInterface {
public:
    virtual ~VLNPCInterface() = default;

    virtual VLElement* GetElement() = 0;
    // Sets the view status; the view counts as changed when it differs.
    virtual void SetViewStatus(uint8_t status) = 0;
    // The money it carries in its purse (0 none).
    virtual uint32_t GetMoney() const = 0;
    // Empties the purse (a character searching the body takes it).
    virtual void SetMoney(uint32_t money) = 0;

    // The brain ----------------------------------------------------------------------------------
    // Takes a stimulus (VLArtificialIntelligence::Think); its answer.
    virtual uint32_t Think(VLStimulus& stimulus) = 0;
    virtual void Say(VLremark remark, uint16_t value) = 0;
    virtual void SetEmoticon(VLemoticonType emoticon) = 0;
    // The mission script locked the brain (ScriptLockAI, until ScriptUnlockAI): a knocked-out
    // NPC's concussion then stays at 30 or more under sets that are not forced.
    virtual bool IsScriptLockedAI() const = 0;
    // Locks the brain at a level outside the script's (4 while strangled).
    virtual void NonScriptLockAI(uint8_t level) = 0;
    // The brain's flag byte (bit 0x4 cleared when a strangled soldier is knocked out).
    virtual uint8_t GetBrainFlags() const = 0;
    virtual void SetBrainFlags(uint8_t flags) = 0;
    // The flag RestoreDetectableObjects reads and the one after it (1 and 0 when an unconscious
    // NPC is hit by a soldier of his own camp).
    virtual void SetRestoreDetectableObjects(bool restore, bool next) = 0;
    // The reaction attribute of the mission file (0, 1, 3 or 4; an attack on a civilian sets 4).
    virtual uint32_t GetReactionAttribute() const = 0;
    virtual void SetReactionAttribute(uint32_t reaction) = 0;
    // The element a soldier fights or targets, or null.
    virtual VLElement* GetCurrentEnemy() const = 0;

    // Perception ---------------------------------------------------------------------------------
    // Whether the NPC detects the element (the second only in the half-plane in front of it).
    virtual bool IsDetecting(VLElement* element) = 0;
    virtual bool IsDetecting180Degrees(VLElement* element) = 0;
    // Forgets that it heard or detected this enemy.
    virtual void BlinkEnemy(VLElementActorHuman* enemy) = 0;
    // Its status bar is shown.
    virtual bool IsStatusBarShown() const = 0;
    // Shows its double status bar at its next refresh (the refresh clears the request).
    virtual void ShowDoubleStatusBar() = 0;

    // Civilians ----------------------------------------------------------------------------------
    virtual bool IsBeggar() const = 0;
    virtual bool CanGiveMoneyToBeggar(VLElementActorHuman* beggar) = 0;
    virtual void GiveMoneyToBeggar(VLElementActorHuman* beggar) = 0;
    // A civilian the mission protects (VLElementActorCivilian::IsCivilianVIP): no net holds him.
    virtual bool IsCivilianVIP() const = 0;
    // The hearing threshold that covering noises raise (0 hears everything).
    virtual uint32_t GetDeafness() const = 0;
    // The brain's log of attributes and decisions, drawn on the screen (the console's "AI").
    virtual void DisplayLog() = 0;

    // Multiplies every noise's volume into the distance it is heard at.
    inline static float mfHearingFactor = 1.0f;
};

class VLSoldierInterface {
public:
    // Bit of the soldier record's flag word: a strangled soldier dies instead of being knocked
    // out.
    static constexpr uint32_t FlagDiesWhenStrangled = 0x04000000;

    virtual ~VLSoldierInterface() = default;

    virtual VLElement* GetElement() = 0;
    // The rank of its soldier profile: 0 plain, 1 officer, 2 knight.
    virtual uint16_t GetRank() const = 0;
    // Its design record, and the flag word of its soldier record.
    virtual const VLSoldierProfile* GetSoldierProfile() const = 0;
    virtual uint32_t GetSoldierFlags() const = 0;
    // Declared a combat trainer by the mission script: it keeps no distance in a sword fight.
    virtual bool IsCombatTrainer() const = 0;
    // Its brain (VLArtificialMalignity) records the command of a sword strike that hit it.
    virtual void MakeBadSwordstrikeExperience(VLcommand command, bool flag) = 0;
    // The stance its command 131 sets: it climbs ladders with the stance's animations.
    virtual bool IsInStance() const = 0;
    // Its brain (VLArtificialMalignity) hears that it enters (true) or leaves a building.
    virtual void PassHouseDoor(bool entering) = 0;
    // The apple smell: SetAppleSmell(true) starts the counter that GetAppleSmell reads (nonzero
    // while he smells of apples); wasps chase such a soldier from further away.
    virtual void SetAppleSmell(bool smell) = 0;
    virtual uint16_t GetAppleSmell() const = 0;
    // A wasp chases him (set and cleared by the wasps, so that one wasp chases each soldier).
    virtual bool IsChasedByWasp() const = 0;
    // The company the soldier belongs to, from the mission file or the script.
    virtual uint16_t GetCompanyNumber() const = 0;
    virtual void SetChasedByWasp(bool chased) = 0;
};

VLNPCInterface* AsNPC(VLElement* element);
VLSoldierInterface* AsSoldier(VLElement* element);
