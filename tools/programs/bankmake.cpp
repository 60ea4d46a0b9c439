// bankmake <bank.bks> <manifest> [<index.dic> <names>]: writes a sprite bank, its index and its
// frame-name table from a text manifest.
#include "tools/spritebank/SpriteBankManifest.h"

int main(int argc, char** argv) { return SpriteBankManifestMain(argc, argv); }
