// The world of the running mission as text, for the scripted runs to check what a player's input
// did to it: the mission's outcome on the first line, then one line a human, in the order of the
// engine's actors, then one line a moving scenery (a cart, in the mission's order), then one line an
// arrow still in the world (in flight, or falling):
//
//   mission frame 812 won 0 lost 1
//   human 7 soldier at 480,610 facing 4 life 100 concussion 0 unconscious 0 state 7 animation 54 arrows - opponents 3
//   human 3 hero at 512,618 facing 12 life 64 concussion 12 unconscious 0 state 7 animation 77 arrows 12 opponents 7
//   cart 33 at 790,80 stopped 0 active 1
//   arrow 41 at 300,520 from 3
//
// A human is named by his creation id; `hero` (the band's leader), `character` (another member
// of the band), `soldier` or `civilian` tell what he is; `at` is his map point (whole map units),
// `facing` his direction (0 to 15); `arrows` is a member of the band's bow counter ('-' for the
// others); the opponents are the creation ids of his sword-fight opponents, the principal one
// first ('-' for none). A cart is named by its creation id and placed by its map point; `stopped`
// tells whether it waits to be started, `active` whether it is in the world. An arrow is named by
// its creation id, placed by its map point and followed by its shooter's creation id (0 for none). Without a mission the text is the one line
// "mission none".
#pragma once

#include <string>

class VLEngine;

// The text of the engine's world (null: no mission).
std::string DescribeWorldState(const VLEngine* engine);
