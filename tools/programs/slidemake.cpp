// slidemake <output> <width> <height> <top>[:<bottom>]...: writes a slide show or a start picture.
#include "tools/screens/SlideShowWriter.h"

int main(int argc, char** argv) { return SlideShowWriterMain(argc, argv); }
