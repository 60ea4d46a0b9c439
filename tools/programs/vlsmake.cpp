// vlsmake <script.vls> <description> <index.dic> <names>: writes a sprite script from a text
// description whose frames name the frames of a sprite bank.
#include "tools/spritescript/SpriteScriptManifest.h"

int main(int argc, char** argv) { return SpriteScriptManifestMain(argc, argv); }
