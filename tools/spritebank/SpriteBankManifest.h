// Builds a sprite bank (SpriteBankWriter) from a text manifest (ManifestText.h), one line each:
//
//   stamp <number>                     the bank stamp (SpriteBankWriter::kDefaultStamp if none)
//   set plain|vector|plain-empty-dictionary
//                                      starts a set of frames coded alike
//   frame <name> <picture>             a frame from a picture (a file relative to the manifest,
//                                      or fill: or ring:, ManifestText.h)
//   frame <name> <width> <height> [<colour>]
//                                      a frame drawn by the shape lines that follow it, on a
//                                      background of the colour (the key colour if none)
//   rect <x> <y> <width> <height> <colour>
//   ellipse <x> <y> <width> <height> <colour>
//                                      a filled rectangle, or the ellipse inside that rectangle,
//                                      clipped to the frame
//   line <x0> <y0> <x1> <y1> <width> <colour>
//                                      a line of that width with round ends from the pixel
//                                      (x0, y0) to the pixel (x1, y1), clipped to the frame
//   figure <name> <width> <height> <foot x> <foot y> <key> <value> ...
//                                      a figure's frames in every pose and facing, each of that
//                                      size with the figure's feet at the point: the frames
//                                      "<name>-<pose><n>-<facing>" (tools/spritebank/FigurePainter.h
//                                      names the poses and the look's keys)
//
// A colour is "key" (0x07C0), "shadow" (the marker 0x001F), six hexadecimal digits RRGGBB packed
// in 5-6-5, or a 16-bit pixel written 0xHHHH.
#pragma once

#include <string>

class SpriteBankWriter;

class SpriteBankManifest {
public:
    SpriteBankManifest() = delete;

    // Adds the manifest's frames to the writer; pictures are relative to `folder`. False with the
    // reason, which names the line.
    static bool Read(const std::string& text, const std::string& folder, SpriteBankWriter& writer,
                     std::string& error);
    // Writes the bank, the index and the frame-name table that the manifest file describes.
    static bool Build(const std::string& manifestPath, const std::string& bankPath, const std::string& indexPath,
                      const std::string& namesPath, std::string& error);
};

// bankmake <bank.bks> <manifest> [<index.dic> <names>]: the command line of Build. Without the
// last two, the index and the names are written beside the bank, with the extensions ".dic" and
// ".frames". 0 when written, 1 when the manifest fails (the reason goes to the error stream), 2
// for a wrong command line.
int SpriteBankManifestMain(int argc, char** argv);
