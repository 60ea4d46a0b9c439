// Writes pictures as PNG files (RGB, 8 bits a channel; a palette of the picture's own colours when
// it has no more than 256), compressed with zlib at its best level, each row with the filter that
// suits it. The README's pictures are the game's own screenshots converted by `pngmake`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes of a picture given as rows of red, green and blue bytes, top row first
// (`width` x `height` pixels, three bytes each, no padding). Empty for an empty picture or one
// whose bytes are fewer than its size says.
std::vector<uint8_t> EncodePng(const uint8_t* rgb, size_t bytes, uint32_t width, uint32_t height);

// Reads the 16- or 24-bit TGA picture (the game's screenshots) and writes it as a PNG file.
// Answers false, with the reason in `error`, when the picture cannot be read or the file written.
bool ConvertTargaToPng(const std::string& targa, const std::string& png, std::string& error);

// The command line of the pngmake tool: pngmake <picture.tga> <output.png>. Answers 0, 1 when the
// picture cannot be read or the file written, 2 for a wrong command line.
int PngWriterMain(int argc, char** argv);
