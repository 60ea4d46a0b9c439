// The table generator's readable sources: record blocks that `tablemake` turns into the six
// comma-separated design tables the game imports (DesignTableWriter.h).
//
//   # a comment runs to the end of the line
//   <table> [label]            a line without ':' starts a record of a table: weapon, bow,
//                              character, soldier, mission or civilian; the label is for the
//                              reader only
//   <field>: <value>, ...      a field of the record, named as the design records name it, with
//                              one value per column it fills, in the order below (a list field
//                              takes any number)
//
// Records keep the order of their blocks, file after file; a record's place in its table is its
// identity in the game (weapon and bow numbers in character and soldier records are places plus
// one). Fields not given keep the record's initial values (numbers 0, flags no, keywords their
// first entry; boxes stand at 0 and are set, as every table row sets them). Values are texts,
// numbers (decimal or C notation, within the field's type), yes or no, or keywords (compared
// without regard to case), never holding ',' or ';'.
//
//   weapon      ranges: <4 values>; protection from above; front protection; protection 11-14;
//               back protection; protection 2-5; parry value; missile protection; charge weapon;
//               shield; shield height; shield width; strike 0 ... strike 9: <13 values: target
//               (head throat chest back legs), stunning effect, cutting effect, minimal distance,
//               maximal distance, kind (straight, lateral, push aside, true half circle, true
//               circle, false half circle, false circle), direction (left right none), initial
//               angle, final angle, rotation angle, repulsion, stumble probability, energy>
//   bow         normal range; normal hit-chance row 0, 1, 2: <6 values, for 0 to 100 per cent of
//               the range>; normal damage; long shots allowed; long range; long hit-chance row 0,
//               1, 2; long damage
//   character   key; name; alternate sprite name; VIP; shooting level; fighting level; endurance;
//               exclamation identifier (NONE or up to four characters); hand-to-hand weapon
//               number; bow number; actions: <3 actions>; ammunition: <3 values>; contextual
//               actions: <4 actions>; sprite size class; box: <x0, y0, x1, y1>; placement vector:
//               <x, y>; concussion healing speed; weapon material (wood, steel, cast iron, steel
//               and wood); armour material (leather, chainmail, plate); forest visibility; town
//               visibility. Actions by their keywords: none bow hit "hit hard" purse stone shield
//               "big shield" strangle lever "help to climb" apple ale eat guzzle listen heal net
//               beggar wasp whistle climb jump search resuscitate "tall piers carry" "farmer
//               carry" tie lockpick "kill on ground" test
//   soldier     key; name; third name; life points; IQ; battle value; answer value; pride; line
//               fighting; shooting level; fighting level; endurance; rank (soldier officer
//               knight); exclamation identifier; order value; camp; rider; heavy; VIP; fifth flag;
//               sixth flag; question values: <4 values, first to fourth>; hand-to-hand weapon
//               number; bow number; sprite size class; box; vector; concussion healing speed;
//               weapon material; armour material
//   mission     identifier (a letter and a digit); level name; mission name; third name; mission
//               type (historical attack rescue ambush hq pseudo tactical); location (Cross 1,
//               Cross 2, Cross 3, Wexley, Harrowgate, Farrowmere, Brackenford, Elmswold, Tarn);
//               campaign-map choice; age limit; obligatory; production time; minimum money;
//               maximum money; missions required played: <identifiers>; missions required not
//               played: <identifiers>; minimum gang; maximum gang; access chance; priority;
//               required characters: <character names>; phase restriction; allowed in phase:
//               <10 values, phases 0 to 9>; ARES on win; ARES on loss; ARES when aged; campaign
//               values: <7 values>; green music loop; yellow music loop; red music loop
//   civilian    key; name; third name; civilian type (man woman "old man" child beggar vip);
//               attitude (hostile friendly); exclamation identifier
//
// Every mission needs its type and location; required characters are named by their name field
// and must be characters of the tables; weapon and bow numbers must name records of their tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/tables/DesignTableFields.h"

namespace designtables {

struct Tables {
    std::vector<std::unique_ptr<VLHtHWeaponProfile>> mvecWeapons;
    std::vector<std::unique_ptr<VLBowProfile>> mvecBows;
    std::vector<std::unique_ptr<VLCharacterProfile>> mvecCharacters;
    std::vector<std::unique_ptr<VLSoldierProfile>> mvecSoldiers;
    std::vector<std::unique_ptr<VLMissionProfile>> mvecMissions;
    std::vector<std::unique_ptr<VLCivilianProfile>> mvecCivilians;
    // The names of each mission's required characters, until Finish resolves them.
    std::vector<CharacterNames> mvecRequiredNames;
};

// Reads one source text, appending its records; false with "line N: reason" at the first fault.
bool ReadSource(const std::string& text, Tables& tables, std::string& error);
// Once every source is read: resolves the missions' required characters, checks the weapon, bow
// and mission references and numbers the characters as the game does (the record at place p has
// the number p - 1 and the priority 10 minus it). False with the reason.
bool Finish(Tables& tables, std::string& error);
// Reads the source files in order, then finishes. False with "file: line N: reason".
bool ReadSourceFiles(const std::vector<std::string>& paths, Tables& tables, std::string& error);

}  // namespace designtables
