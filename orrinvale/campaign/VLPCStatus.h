// What changes of a gang member from mission to mission: its skills (the human's record), life
// points, coma, the ammunition counter of each action that has one, its generated name and the
// camp slot it last took. The playable character of a level reads and writes it through its
// description.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/elements/VLElementTypes.h"
#include "orrinvale/humans/VLHumanStatus.h"

class KXFile;
class VLCharacterProfile;

class VLPCStatus : public VLHumanStatus {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLPCStatus.cpp";

    // The counters in memory order.
    enum Counter : uint32_t { Ale, Bow, Apple, Eat, Stone, Wasp, Net, Heal, Purse, CounterCount };

    // Empty skills, 100 life points, no coma, every counter 0, no name, no camp slot.
    VLPCStatus() = default;
    // The profile's skills and a generated name; with `withAmmunition` each action slot's counter
    // takes the profile's first amount adjusted for the difficulty (easy: 6 gives 8, 12 gives 15;
    // hard: 6 gives 4, 12 gives 9), later slots overwriting earlier ones sharing a counter.
    VLPCStatus(const VLCharacterProfile& profile, bool withAmmunition);

    // The action's counter (eating 13 and guzzling 14 share one); null for an action without one.
    uint16_t* GetAmmoCounter(VLaction action);
    const uint16_t* GetAmmoCounter(VLaction action) const;
    // An action without a counter is ignored; one above 20 writes "Unknown action <n>\n." on the
    // standard error stream and changes nothing.
    void SetAmmoAmount(VLaction action, uint16_t amount);
    void ResetAmmoAmounts();

    // A VIP's name from the menu texts (144 onwards by the seven VIP names; "Super Star !" and a
    // report for another), a peasant's a free first name and surname the campaign registers
    // ("Misteryman" after ten taken tries).
    static std::wstring GenerateName(const VLCharacterProfile& profile);
    // The menu text `first` + a draw below `count`.
    static std::wstring ChooseRandomMenuText(uint32_t first, uint32_t count);

    // The skills, the class tag, life, coma, the counters (ale, apple, bow, net, heal, purse, eat,
    // stone, wasp), the camp slot and the name. A failed row is reported and answers false; the
    // name's result does not count.
    bool Serialize(KXFile& file) override;

    int16_t mwLifePoints = 100;
    bool mbInComa = false;
    uint16_t mauwAmmunition[CounterCount] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::wstring mstrName;
    // The beam-me slot last taken at the camp; -1 none.
    int16_t mwLastCampSlot = -1;
};
