// A text fitted to the room it is told in: a path (or a name) too wide for it is shortened in its
// middle, its start kept, which tells where, and its end, which tells what
// ("/media/disk/.../rob/orrinvale"), cut where its folders part where that leaves some of each,
// and never inside a character. The notice panel and the messages over the map tell their texts
// through FitWords, whose room is theirs: nothing is shortened in a text that fits.
//
// The characters are those of the game's wide texts: a name from the disk is filled into them a
// byte a character, so a UTF-8 sequence of the path (a lead byte and the continuation bytes it
// announces, each an element below 0x100) is one character, and so is a UTF-16 surrogate pair;
// anything else is one element a character. The widths are the measure's (a font's pixels, or a
// count of characters).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace KXTextFitting {

// The ellipsis the game's texts stand in the place of what a shortening left out.
inline const std::wstring kEllipsis = L"...";

// The width of a piece of text.
using Measure = std::function<uint32_t(const std::wstring&)>;
// Whether the whole text fits its room.
using Fits = std::function<bool(const std::wstring&)>;

// Where each character of the text starts, and its end: never cut between two of them.
std::vector<size_t> CharacterStarts(const std::wstring& text);

// The path at most `width` wide: itself when it fits; else its start and its end around the
// ellipsis. The cut drops whole folders from the middle ("/media/disk/" "..." "/rob/orrinvale"),
// the end taken before the start, where the first folder and the last name fit around it; else it
// drops characters from the middle, as many kept on either side as fit. Never less than the
// ellipsis (which a width narrower than it cannot hold).
std::wstring ShortenPath(const std::wstring& path, uint32_t width, const Measure& measure, const std::wstring& ellipsis);

// The text as it best fits: itself when `fits` says so; else each word (a run without space,
// line feed, carriage return or tab) wider than a cap is shortened to it by ShortenPath, the cap
// the widest that makes the text fit, never narrower than `narrowest` (and the text with its
// words shortened to that when even that does not fit). Ordinary words, narrower than that, are
// never touched.
std::wstring FitWords(const std::wstring& text, const Fits& fits, uint32_t narrowest, const Measure& measure,
                      const std::wstring& ellipsis);

}  // namespace KXTextFitting
