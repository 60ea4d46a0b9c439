// What the text manifests of the data tools share: one record per line, words separated by
// blanks, a word in double quotes holding blanks and the escapes \\, \", \n, \t and \uXXXX, "#"
// starting a comment; numbers in C notation; pictures named by file or as "fill:".
//
// A reader throws ManifestError for the line being read; ForEachManifestLine catches it and
// names the line.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KXPicture;

// A failure of the line being read; its text is the reason.
struct ManifestError {
    std::string mstrReason;
};

// Throws ManifestError with the reason unless the condition holds.
void ManifestRequire(bool bCondition, const std::string& reason);

// The words of a line, up to its comment.
std::vector<std::string> SplitManifestWords(const std::string& line);

// The code points of UTF-8 text; throws ManifestError when it is not UTF-8.
std::wstring DecodeManifestUtf8(const std::string& text);

// A whole word as a number (decimal, 0x hexadecimal or 0 octal) within the bounds.
long long ParseManifestInteger(const std::string& word, long long minimum, long long maximum);

// A picture: a file relative to `folder` read by its extension (".tga", ".bmp", ".jpg",
// ".jpeg", anything else as the engine's 16-bit format), "fill:<width>x<height>:<RRGGBB>", a
// 5-6-5 picture of one colour, "ring:<width>x<height>:<RRGGBB>:<outer>:<inner>" (sizes <w>x<h>), a
// picture of the frames' key colour with a centred elliptic ring of the colour between the outer
// and the inner ellipse (an inner size of 0x0 fills the ellipse), or "profile:<width>:<v0>,<v1>,..."
// (values 0 to 31), a 5-6-5 picture of one row per value whose pixels have the blue 31 - v (red and
// green 0): a brush whose strengths the game reads back from its first column, or
// "compose:<file>", a picture drawn by the lines of a composition file relative to `folder`
// (tools/picture/PictureComposer.h).
std::unique_ptr<KXPicture> LoadManifestPicture(const std::string& source, const std::string& folder);

// The key colour of the game's frames (5-6-5): what a picture leaves transparent.
inline constexpr uint16_t kManifestKeyColor = 0x07C0;
// The marker of a frame's shadow and a cursor's shadow key (pure blue).
inline constexpr uint16_t kManifestShadowColor = 0x001F;

// Whether the pixel (i, j) of a width x height box lies in the box's ellipse: its centre within
// it, ((2i + 1 - w) / w)^2 + ((2j + 1 - h) / h)^2 <= 1.
bool ManifestEllipseCovers(long long i, long long j, long long width, long long height);

// Reads a manifest file whole, with the folder its pictures are relative to. False with the
// reason when it cannot be read.
bool ReadManifestFile(const std::string& path, std::string& text, std::string& folder, std::string& error);

// Calls `record` with the words of each line that has some, then `finish` (if given) for what only
// the end of the text shows. False, with "line N: reason" in `error`, at the first line whose
// record throws ManifestError, or with "at the end: reason" when `finish` throws it.
bool ForEachManifestLine(const std::string& text, const std::function<void(const std::vector<std::string>&)>& record,
                         std::string& error, const std::function<void()>& finish = nullptr);
// The same, with the line's number (from 1) given to the record too.
bool ForEachNumberedManifestLine(const std::string& text,
                                 const std::function<void(size_t, const std::vector<std::string>&)>& record,
                                 std::string& error, const std::function<void()>& finish = nullptr);
