// moviemake <output.ogg> <width> <height> <milliseconds> [options]: encodes a synthesised Ogg
// Theora/Vorbis movie.
#include "tools/movie/MovieEncoder.h"

int main(int argc, char** argv) { return MovieEncoderMain(argc, argv); }
