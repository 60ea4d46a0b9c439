// randomplay [--moves N] [--looks] <seed>: writes the random player's input script of the seed.
#include "tools/randomplay/RandomPlayer.h"

int main(int argc, char** argv) { return RandomPlayerMain(argc, argv); }
