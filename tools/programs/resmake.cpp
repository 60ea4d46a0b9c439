// resmake <manifest> <output>: writes the resource file that a text manifest describes.
#include "tools/resource/ResourceManifest.h"

int main(int argc, char** argv) { return ResourceManifestMain(argc, argv); }
