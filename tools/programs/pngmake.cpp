// pngmake <picture.tga> <output.png>: converts a screenshot of the game into a PNG file.
#include "tools/png/PngWriter.h"

int main(int argc, char** argv) { return PngWriterMain(argc, argv); }
