// levelgen <output.vlp> <source> [--ids]: writes a proto-level file from a level source;
// levelgen <output.vlm> <mission source> --level <level source> [--ids]: a mission file.
#include <string>

#include "tools/levelgen/LevelSource.h"
#include "tools/levelgen/MissionSource.h"

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "";
    const bool mission = output.size() > 4 && output.compare(output.size() - 4, 4, ".vlm") == 0;
    return mission ? levelgen::MissionGenMain(argc, argv) : levelgen::LevelGenMain(argc, argv);
}
