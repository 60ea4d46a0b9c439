// The seeded random player: writes an input script (launcher/InputScript.h) that plays the real
// program from a first start in a fresh game folder to Exit, as a restless player would, so that
// a run goes where the demo's scripts do not. The same seed writes the same script, whatever the
// machine; the program is then run on it with ORRIN_SEED set (the tests use the same number).
//
// The script is a first start (the slides and the intro skipped, a player named, the screen set
// to the size the seed chose: 640 x 480, 800 x 600 or 1024 x 768), then a number of moves, then
// the way out. A move is a short run of steps that makes sense on the screen the player believes
// he stands on: the main menu's buttons and their windows (Load, Choose a player, Options with the
// screen's size, Movies, Credits, Exit answered no), the mission's map (walking, running, clicks
// on the people, the three actions, sword strokes, selections, the view, the quick actions, long
// waits while the watch comes and fights), the quick save and the quick loads (F11, F12, Left
// Shift with F12) at any moment, the pause menu and each of its buttons, the debriefing's pages,
// Restart and Load, the camp, its campaign map and the raid it leads to. A mission just begun may
// be opened the way the demo's own scripts play it (where its first screen shows the places they
// play on: from 800 x 600 up): won as the briefing tells, or cut off anywhere on the way, the hero
// walked into the watch's view, sent at a soldier, the bow shot, a purse thrown.
//
// The player knows the screen's size: the one he set at the start, any he chooses later in the
// graphics options (which the play goes on at), and each player's own, which the screen takes
// when that player is chosen; every click is placed for it, as the part of the screen it aims at
// moves with the size (the menus centred, the mission's panel along the bottom, its buttons at the
// top right). Of the screen itself he keeps a rough idea from what his moves do; the game may take
// another turn (a fight lost while he walks about, a load of another mission), and then his moves
// meet another screen than the one he believes, which is part of the play; after a move that may
// have lost the mission he now and then makes sure (Return on a debriefing's pages, Start, Quit
// game: the main menu). Each move's comment names it, where the player believed he stood and the
// screen's size. A checkpoint step, which waits, stands only where the checkpoint is sure to come
// (the first start's, the first mission's and the exit), each with the most frames it may take: a
// run that stops moving ends there at once. The way out works from any screen, by the keyboard
// where it can (Escape, Up to the last button of a column, Return on it, Return for yes) and by
// the clicks no key stands for (the players' window's, New when no player is left), until the
// program has left; the script's last step waits for the exit, so a run whose player could not
// find it ends with the script's report instead of running on.
#pragma once

#include <cstdint>
#include <string>

struct RandomPlayOptions {
    // The moves between the first start and the way out.
    uint32_t mulMoves = 60;
    // After every move, the screen ("look-007.tga") and the world ("look-007.txt") as they stand,
    // to see where a run went against what the player believed (each move's comment).
    bool mbLooks = false;
};

class RandomPlayer {
public:
    RandomPlayer() = delete;

    // The script of the seed and options: the same ones write the same text.
    static std::string Write(uint64_t seed, const RandomPlayOptions& options = RandomPlayOptions());
};

// randomplay [--moves N] [--looks] <seed>: writes the seed's script on the standard output. 0 when
// written, 2 for a wrong command line.
int RandomPlayerMain(int argc, char** argv);
