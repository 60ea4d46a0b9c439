// A text fitted to the room it is told in: a path (or a name) too wide for it is shortened in its
// middle, its start kept, which tells where, and its end, which tells what
// ("/media/disk/.../rob/orrinvale"), cut where its folders part where that leaves some of each,
// and never inside a character. The notice panel and the messages over the map tell their texts
// through FitWords, whose room is theirs: nothing is shortened in a text that fits.
//
// A text that lists names (the files left in a folder, the players not brought back) is told with
// as many of its names as its room holds, the rest counted ("notes.txt, map.png and 28 more"), a
// name too long for it alone shortened as a path is: FitList, before FitWords.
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

// A text and the names it lists: the words before the list, its names in their order, the words
// after it. A text that lists nothing has no names (`Listing{text}`). Whole, the names are told one
// after the other, ", " between them.
struct Listing {
    std::wstring mstrBefore;
    std::vector<std::wstring> mvecNames{};
    std::wstring mstrAfter{};

    // The text whose "%s" after `place` others is the list of the names (after the whole text
    // when it has no such "%s"); the "%s" before it are left for the words that fill them.
    static Listing Of(const std::wstring& text, std::vector<std::wstring> names, size_t place = 0);
    // The text with its first `told` names and the rest counted in the words of `counted`, whose
    // first "%s" takes the names told and the second how many more ("%s and %s more"); every name
    // and nothing counted when `told` is their number or more.
    std::wstring Told(size_t told, const std::wstring& counted) const;
    // The text with every name.
    std::wstring Whole() const { return Told(mvecNames.size(), std::wstring()); }
    bool IsEmpty() const { return mstrBefore.empty() && mvecNames.empty() && mstrAfter.empty(); }
};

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

// The listing as it best fits: whole when `fits` says so; else with its first names, as many as
// fit whole, and the rest counted in the words of `counted` (Listing::Told); never fewer than one
// name, which is shortened in its middle (ShortenPath) as little as lets the text fit when even it
// alone does not, or left whole when nothing of it does (for FitWords to fit the rest).
std::wstring FitList(const Listing& listing, const Fits& fits, const std::wstring& counted, const Measure& measure,
                     const std::wstring& ellipsis);

}  // namespace KXTextFitting
