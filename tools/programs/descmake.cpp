// descmake <text folder> <source>...: writes the level descriptions ("VLLevel<id>.red") and their
// resource archive "Level.res" from readable sources.
#include "tools/description/LevelDescriptionSource.h"

int main(int argc, char** argv) { return leveldescription::DescMakeMain(argc, argv); }
