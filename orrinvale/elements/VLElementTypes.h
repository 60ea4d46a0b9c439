// The numbered kinds that the world's elements, orders and sequences pass around. Each is a
// number fixed by the sprite scripts, the level files or the save games; code names them by
// number (a posture of 12 is "dead"), so these enumerations list no values. Each is a type of
// its own so that overloads can tell an animation from a plain integer.
#pragma once

#include <cstdint>

// A body's posture: 1 standing, 3 lying alive, 4 and 5 on a ladder or a wall, 7 carried, 9 in
// the air, 10 crouched, 12 and 13 dead, 14 to 16 the shoulder pair, 17 under a net, 18 out of
// order, up to 24.
enum VLposture : uint32_t {};

// An actor's action state: 0 hands free, 4 to 6 bow, 7 to 11 sword fight, 12 to 14 shield.
enum VLactionState : uint32_t {};

// An animation of a sprite script (0 to 282); 291 means none, 292 and up are the actor's
// passage and hold orders.
enum VLanimation : uint32_t {};

// The command that a sequence element carries.
enum VLcommand : uint32_t {};

// An action of the design tables: 0 none, 1 bow ... 30 test.
enum VLaction : uint32_t {};

// The postures, animations, commands and actions that the code names.
namespace VLpostures {
constexpr VLposture kStanding = VLposture(1);
constexpr VLposture kLying = VLposture(3);
constexpr VLposture kCarried = VLposture(7);
constexpr VLposture kHelpingClimb = VLposture(14);
// The upper one of the shoulder pair: he sees further.
constexpr VLposture kOnShoulders = VLposture(16);
// A body knocked flat.
constexpr VLposture kFlat = VLposture(18);
}  // namespace VLpostures

namespace VLanimations {
constexpr VLanimation kWalk = VLanimation(6);
constexpr VLanimation kRun = VLanimation(10);
constexpr VLanimation kCrouchedWalk = VLanimation(16);
// Picking up a body: its reach measures how near the body must lie.
constexpr VLanimation kPickUpReach = VLanimation(185);
// Counted as the animation of a human without an order: he stands where he is.
constexpr VLanimation kNoOrder = VLanimation(283);
}  // namespace VLanimations

namespace VLcommands {
constexpr VLcommand kMessage = VLcommand(15);
constexpr VLcommand kWalk = VLcommand(20);
constexpr VLcommand kSeek = VLcommand(21);
// The sword fight: taking the fighting stance and leaving it; the strikes that can hurt.
constexpr VLcommand kFightingStance = VLcommand(50);
constexpr VLcommand kLeaveStance = VLcommand(51);
constexpr VLcommand kFirstStrike = VLcommand(59);
constexpr VLcommand kLastStrike = VLcommand(67);
constexpr VLcommand kPickUpBody = VLcommand(101);
// Raising the shield towards a point (the danger point field).
constexpr VLcommand kRaiseShield = VLcommand(106);
constexpr VLcommand kPoint = VLcommand(119);
// The post stances.
constexpr VLcommand kPostStance = VLcommand(122);
constexpr VLcommand kPostStance24 = VLcommand(144);
// The brain's lock and unlock.
constexpr VLcommand kLockBrain = VLcommand(127);
constexpr VLcommand kUnlockBrain = VLcommand(128);
// A beggar's gesture.
constexpr VLcommand kGesture = VLcommand(143);
constexpr VLcommand kIdle = VLcommand(161);
}  // namespace VLcommands

namespace VLactions {
constexpr VLaction kJump = VLaction(22);
// Carrying a tall body, and a farmer's carry.
constexpr VLaction kTallCarry = VLaction(25);
constexpr VLaction kFarmerCarry = VLaction(26);
}  // namespace VLactions

// The use that the mouse handling asks an element about (IsFocusable).
enum VLfocus : uint32_t {};

// The uses the engine's mouse handling asks about.
constexpr VLfocus kFocusSelect = VLfocus(1);         // a character to select
constexpr VLfocus kFocusWatch = VLfocus(2);          // an NPC to watch (view cone, camera follow)
constexpr VLfocus kFocusClick = VLfocus(3);          // a click or double click without a chosen action
constexpr VLfocus kFocusBow = VLfocus(4);            // a bow target
constexpr VLfocus kFocusSingleClick = VLfocus(5);    // a single click, also during a sword fight
constexpr VLfocus kFocusHit = VLfocus(6);            // a hit target
constexpr VLfocus kFocusApple = VLfocus(7);          // an apple target
constexpr VLfocus kFocusStone = VLfocus(8);          // a stone target
constexpr VLfocus kFocusLever = VLfocus(9);          // a lever
constexpr VLfocus kFocusHeal = VLfocus(10);          // a character to heal
constexpr VLfocus kFocusHealAnywhere = VLfocus(11);  // the same without the pixel test
constexpr VLfocus kFocusCover = VLfocus(12);         // a character to cover with the shield
constexpr VLfocus kFocusCoverAnywhere = VLfocus(13); // the same without the pixel test
constexpr VLfocus kFocusStrangle = VLfocus(15);      // a strangle target
constexpr VLfocus kFocusContextual = VLfocus(16);    // a use through the asker's contextual actions

// A sequence element's priority: 0 cannot be displaced ... 10; 9 the idle element, 11 not set.
enum VLpriority : uint32_t {};

// A sequence element's state: 0 finished, 2 running, 3 new, 4 postponed, 5 merged, 6 stopped.
enum VLsequenceState : uint32_t {};

// A state of the mission engine asked through VLEngine::GetState (15: the shadow colour).
enum VLstate : uint32_t {};

// The kind of an object and the key of its master: 3 to 11 and 13 accessories, 12 the
// parchment (scrolls), 14 to 25 bonuses, 26 to 32 relics; 0 to 2 have no master.
enum VLobjectType : uint32_t {};

// The object types the code names: a coin, a net.
namespace VLobjectTypes {
constexpr VLobjectType kCoin = VLobjectType(8);
constexpr VLobjectType kNet = VLobjectType(9);
}  // namespace VLobjectTypes

// How a sprite's frames advance (0 forwards and loop, 13 backwards and loop, ...).
enum VLframeProgression : uint32_t {};

// How a sprite moves along a motion order.
enum VLmotionMethod : uint32_t {};

// A strike of a sword's profile, 0 to 9; 11 none; 12 and 13 the blows of the two feints.
enum VLswordStrike : uint32_t {};

// The ground under a thing: 0 ground, 1 wood, 2 stone, 3 grass, 4 leaves, 5 water, 6 bush,
// 7 ice; impacts also use 8 (a hole) and 9 (no particular material). The level map names the
// values (orrinvale/levelmap/VLSectorMaterial.h); the alias is repeated here, as the same type,
// for the records that only carry one.
using VLmaterial = uint32_t;
