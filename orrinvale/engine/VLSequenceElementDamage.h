// A damage element (kind 1): brings a hurt to its actor, the victim. Every hit, fall, push,
// arrow, sword strike and scripted pain reaches its victim this way: the life points to take
// (muwDamage), the concussion to add (muwConcussionDamage), who caused it, and for a sword
// strike the sword and the strike, for an arrow hit the arrow. The sword is the striker's; one
// read from a save stream (a sword is a view on its design record) belongs to the element.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/engine/VLSequenceElement.h"

class VLSword;

class VLSequenceElementDamage : public VLSequenceElement {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSequenceElementDamage";

    static constexpr VLswordStrike NoStrike = VLswordStrike(11);

    // Only before reading from a save stream.
    VLSequenceElementDamage();
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, VLElement* origin);
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, VLElement* origin, uint16_t damage,
                            uint16_t concussion);
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, uint16_t damage, uint16_t concussion);
    // An arrow hit: the amount is life damage.
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, VLElement* origin, VLElement* arrow,
                            uint16_t damage);
    // A hand-to-hand hit: the amount is concussion; action 3 hits harder.
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, VLElement* origin,
                            uint16_t concussion, VLaction action);
    // A sword strike.
    VLSequenceElementDamage(uint16_t level, VLcommand command, VLElement* victim, VLElement* origin, VLSword* sword,
                            VLswordStrike strike);

    // Deletes the sword it read from a save stream.
    ~VLSequenceElementDamage() override;

    VLSequenceElement* CreateCopy() override;
    bool Serialize(KXFile& file, bool links) override;

    VLElement* GetOrigin() const { return mpOrigin; }
    const VLSword* GetSword() const { return mpSword; }
    const VLElement* GetArrow() const { return mpArrow; }
    VLswordStrike GetSwordStrike() const { return meSwordStrike; }
    bool IsHitHarder() const { return mbHitHarder; }

    // Who caused it; may be null.
    VLElement* mpOrigin = nullptr;
    uint16_t muwDamage = 0;
    // Read as a signed value by the victim.
    uint16_t muwConcussionDamage = 0;
    bool mbHitHarder = false;
    VLSword* mpSword = nullptr;
    VLswordStrike meSwordStrike = NoStrike;
    // The arrow projectile of an arrow hit.
    VLElement* mpArrow = nullptr;

private:
    // A sword read from a save stream (mpSword is it), or given to a copy of such an element.
    std::unique_ptr<VLSword> mpOwnedSword;
};
