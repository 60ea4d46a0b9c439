// keysetmake <output> <key sets> <set>: writes a factory key-set preset from a text of key names.
#include "tools/keyset/KeySetManifest.h"

int main(int argc, char** argv) { return KeySetManifestMain(argc, argv); }
