// levelgen <output.vlp> <source> [--ids]: writes a proto-level file from a level source.
#include "tools/levelgen/LevelSource.h"

int main(int argc, char** argv) { return levelgen::LevelGenMain(argc, argv); }
