// soundmake <output folder> <description>...: writes the sounds, effect banks and exclamation
// files that text descriptions give.
#include "tools/sound/SoundDescription.h"

int main(int argc, char** argv) { return SoundMakeMain(argc, argv); }
