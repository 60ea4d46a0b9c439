// The world of the running mission as text, for the scripted runs to check what a player's input
// did to it: the mission's frame, outcome and name on the first line; once the mission is won or
// lost, the victory or defeat text its script chose (its number and its words, on one line); then
// one line a human, in the order of the engine's actors, then one line a moving scenery (a cart, in
// the mission's order), then one line an arrow still in the world (in flight, or falling):
//
//   mission frame 812 won 0 lost 1 name Thornbury
//   ending 2 Grand Piers fell to the sheriff's men before he could leave Thornbury. ...
//   human 7 soldier at 480,610 facing 4 life 100 concussion 0 unconscious 0 state 7 animation 54 posture 1 sprite 54 arrows - purses - money 20 mind 4 substate 160 band - selected - profile - coma - guard - amulet-button - guard-button - opponents 3
//   human 3 hero at 512,618 facing 12 life 64 concussion 12 unconscious 0 state 7 animation 77 posture 1 sprite 77 arrows 12 purses 3 money - mind - substate - band 1 selected 1 profile 1 coma 0 guard - amulet-button 0 guard-button 0 opponents 7
//   cart 33 at 790,80 stopped 0 active 1 parts wagon 1
//   arrow 41 at 300,520 from 3
//
// A human is named by his creation id; `hero` (the band's leader), `character` (another member of
// the band), `soldier` or `civilian` tell what he is; `at` is his map point (whole map units),
// `facing` his direction (0 to 15); `animation` is his current order's (-1 without one), `posture`
// his posture (7 carried, 11 carrying a body) and `sprite` the animation his sprite plays (what is
// drawn: a carried body plays its carrier's frames); `arrows` is a member of the band's bow counter
// ('-' for the others); `purses` a member's purses and `money` the money an NPC carries ('-' where
// it has none); `mind` and `substate` an NPC's brain's state (1 on duty, 2 wondering, 3 seeking, 4
// attacking ...) and substate ('-' for the others); `band` tells whether a member of the band is
// enabled (playable: selectable and commandable), `selected` whether he is selected, `profile` his
// character's place in the design tables, `coma` whether he lies in a coma, `guard` the creation
// id of the soldier who guards him ('-' for none), and whether his portrait shows the amulet that
// wakes him (`amulet-button`) or his guard (`guard-button`) (all six '-' for the others); the
// opponents are the creation ids of his sword-fight opponents, the principal one first ('-' for
// none). A cart is named by its creation id and placed by its map point; `stopped` tells whether it
// waits to be started, `active` whether it is in the world, and its parts are its pictures, each
// its sprite script's name and the frame it shows. An arrow is named by its creation id, placed by
// its map point and followed by its shooter's creation id (0 for none). Then a line a coin (from a
// purse) lying or flying, a line a bonus (its object type, its worth: the money of a ransom, else
// its quantity; whether it is still hidden, whether it was taken), the band's money and amulets,
// the campaign's figures as the main menu sums them up (score, money, share of soldiers spared,
// progression), the mission's statistics as the debriefing counts them (the mission's length in
// seconds of the game's clock) and the debriefing's words, one `text` line each; then one line a
// door of the level, named by its place among the level's gates, telling whether it is locked
// for the band, one line an objective of the pause menu (its short briefing's number), the main
// ones first, telling whether it is met,
// the words shown at the foot of the map while they are shown, a `message` line each, whether the
// start and quit buttons show and the mission-state window is out (growing, asking or shrinking:
// `question`), the page of the parchment open at the moment (`parchment`, none while none is), the
// question or notice open at the moment, an `asked` line each of its lines (none while none is
// open), and the mouse pointer's number. Before the statistics
// stand one line a scroll (its status: 0 hidden, 1 shown, 2 taken, 3 being taken; its mark on the
// map of the level, 0 for none; who carries it, '-' for nobody) and the map of the level's line
// (unfolded or not, the top-left corner of its unfolded map on the screen, and the creation ids of
// the elements it marks as revealed, '-' for none), then the creation id of the actor whose view
// cone the map shows ('-' for none) and whether the view key is held and the hand button's view
// mode is on (the pointer then chooses that actor):
//
//   coin 88 at 262,517
//   bonus 51 type 23 at 440,540 worth 100 hidden 0 taken 1
//   scroll 57 at 200,650 status 1 dot 1 carried -
//   minimap shown 1 at 618,85 marks 57
//   view 12 key 0 mode 1
//   band money 250 amulets 1
//   campaign score 2000 money 250 spared 100 progression 40
//   statistics gained 200 lying 200 carried 120 spared 3 of 3 recruits 2 joined 0 lost 0 killed 0 score 1000 seconds 29
//   text Soldiers spared: 3 of 3
//   door 3 locked 1
//   objective 0 main 1 done 0
//   message The chosen action cannot be used there: ...
//   buttons start 1 quit 0 question 0
//   parchment A note in the innkeeper's hand, ...
//   pointer 53
//
// Without a mission the text is the line "mission none", followed, with a player, by the
// player's figures (play time in seconds) and the main menu's words, one `summary` line each, then
// the question or notice open, one `asked` line each of its lines:
//
//   profile score 2000 money 250 spared 100 progression 40 seconds 42
//   summary Play time : 0 min 42 s
//   asked These players could not be brought back: ...
//
// Either way the text ends with where the program stands (DescribeScreen): the screen's size,
// then one line a menu screen alive, from the outermost to the innermost (the one shown), naming
// the window that heads its top layer by its class:
//
//   screen 800 600
//   window VLMenuIngame
//   window VLMenuOptions
#pragma once

#include <string>

class VLEngine;

// The text of the engine's world (null: no mission).
std::string DescribeWorldState(const VLEngine* engine);

// The `screen` and `window` lines of the world's text ("screen 0 0" before the screen opens).
std::string DescribeScreen();

// What the player sees, in a word: the window heading the innermost menu screen, else "map" while
// a mission runs, else nothing (the start picture, the slides, a movie, between two screens).
std::string DescribeShown();
