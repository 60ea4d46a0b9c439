// Builds a resource file from a text manifest, one record per line:
//
//   # a comment runs to the end of the line
//   PIC  <id> [ondemand] <picture>
//   PICC <id> [ondemand] <picture>...
//   BTTN <id> [ondemand] <picture or ->...   (also TOGL, NPTF, SLID, RDO: one entry per state,
//                                             "-" for a state without picture)
//   CUR  <id> <flags> <hot spot x> <hot spot y> <frame length> <picture>...
//   TEXT <id> <text>...
//   TEXTS <id> <file>                       (the texts of a file of numbered lines, below)
//   WAVE <id> <sample name>...
//
// Words are separated by blanks; a word in double quotes may hold blanks and the escapes \\, \",
// \n, \t and \uXXXX. The manifest is UTF-8. A picture is a file, relative to the manifest's
// folder, read by its extension (".tga", ".bmp", ".jpg", ".jpeg", anything else as the engine's
// 16-bit format), "fill:<width>x<height>:<RRGGBB>", a picture of one colour, or
// "ring:<width>x<height>:<RRGGBB>:<outer w>x<h>:<inner w>x<h>", an elliptic ring on the key colour,
// or "profile:<width>:<v0>,<v1>,...", a brush of one row per value 0 to 31 whose blue channel is
// 31 - v (the trail brush, picture 70, whose first column the bus reads as its profile), or
// "compose:<file>", a picture drawn by the lines of a composition file (PictureComposer.h).
//
// The file of a TEXTS record (relative to the manifest's folder) is UTF-8 text, one string a line:
// its number, blanks, then the text to the end of the line, where \n, \t and \\ stand for a line
// break, a tab and a backslash. String n of the table is the line numbered n; numbers without a
// line give empty strings; blank lines and lines starting with "#" are skipped; a number given
// twice is an error naming both lines. The menu texts (1000507) are made this way.
#pragma once

#include <string>

class ResourceManifest {
public:
    ResourceManifest() = delete;

    // Writes the resource file that the manifest file describes. False with the reason, which
    // names the manifest's line, when the manifest or a picture cannot be read or the file
    // cannot be written; a partly written file is removed.
    static bool Build(const std::string& manifestPath, const std::string& outputPath, std::string& error);
    // The same from the manifest's text, with pictures relative to `folder`.
    static bool BuildFromText(const std::string& text, const std::string& folder, const std::string& outputPath,
                              std::string& error);
};

// resmake <manifest> <output>: the command line of Build. 0 when written, 1 when the manifest
// fails (the reason goes to the error stream), 2 for a wrong command line.
int ResourceManifestMain(int argc, char** argv);
