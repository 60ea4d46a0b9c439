// levelcheck <level.vlp> [options]: loads a proto-level file and tells what it holds.
#include "tools/levelgen/LevelCheck.h"

int main(int argc, char** argv) { return levelgen::LevelCheckMain(argc, argv); }
