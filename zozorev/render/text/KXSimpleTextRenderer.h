// Lays a wide text out in a box with a font: breaks it into lines at word boundaries, aligns or
// justifies each line, draws the words, and keeps what the layout needed: the lines, the
// characters placed, the box covered and the text that did not fit. In silent mode it does all of
// this without drawing. A second form lays one line out at a point.
//
// Words are cut at space, line feed, carriage return and tab. Between the words of a line only a
// space's width is put, whatever the separator; a line feed ends a line; consecutive separators
// give empty words, each of which still adds a space's width.
//
// The words are kept as parts of the text in storage reused from layout to layout, so laying out
// texts of a usual length allocates nothing once the renderer has warmed up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/render/text/KXTextSpliter.h"

class KXFont;

class KXSimpleTextRenderer {
public:
    // Layout flags.
    static constexpr uint32_t kLeft = 0x01;
    static constexpr uint32_t kCenter = 0x02;
    static constexpr uint32_t kJustify = 0x04;
    static constexpr uint32_t kRight = 0x08;
    // One line, centred vertically in the box.
    static constexpr uint32_t kSingleLineCentered = 0x10;

    KXSimpleTextRenderer() = default;

    void SetSilentMode(bool bSilent) { mbSilent = bSilent; }
    bool GetSilentMode() const { return mbSilent; }

    // Lays the text out in the box; the number of lines. Lines are the font height less
    // lineOverlap apart. With checkLongWords, a text holding a word wider than a line is laid out
    // character by character (RenderSingleWord).
    uint16_t Render(const KXFont* font, const std::wstring& text, const KXGeoBoundingBox2D& box, uint32_t flags,
                    uint16_t lineOverlap, bool checkLongWords);
    // One line at a point: the point is its left end (kLeft), middle (kCenter, kJustify) or
    // right end (kRight), with the margin outside the text; whether a line was laid out.
    bool Render(const KXFont* font, const std::wstring& text, const KXGeoPoint2D& point, uint32_t flags);

    const KXGeoBoundingBox2D& GetNeededBox() const { return mNeededBox; }
    uint32_t GetRenderedCharacterNumber() const { return mulRenderedCharacters; }
    const std::wstring& GetUnrenderedText() const { return mUnrenderedText; }
    uint32_t GetMargin() const { return mulMargin; }

private:
    using Spliter = KXTextSpliter<wchar_t>;

    // One line's choice of words.
    struct Line {
        size_t mFirst = 0;     // its first word
        size_t mLast = 0;      // its last word
        size_t mWords = 0;     // words in it
        int64_t mUsed = 0;     // their widths and one space between each two
        bool mbLineFeed = false;  // it ends with a line feed
    };

    uint32_t WordWidth(const KXFont* font, size_t word) const;
    uint32_t WordLength(size_t word) const { return static_cast<uint32_t>(mTokens[word].mLength); }
    const wchar_t* WordText(size_t word) const { return mpText->data() + mTokens[word].mFirst; }
    // Chooses the words of the line that starts at line.mFirst.
    void BuildTextLine(const KXFont* font, Line& line, int64_t lineWidth, int64_t spaceWidth) const;
    // A short last word of a paragraph takes the line's last word down with it.
    void ApplyShortWordRule(const KXFont* font, Line& line, int64_t spaceWidth) const;
    bool CanLineBeJustified(const Line& line) const;
    bool OneWordBiggerThanALine(const KXFont* font, uint32_t width) const;
    // The words from this one on, each followed by its separator.
    void BuildUnrenderedText(size_t word);
    uint16_t RenderSingleWord(const KXFont* font, const std::wstring& text, const KXGeoBoundingBox2D& box,
                              uint16_t lineOverlap);

    std::wstring mUnrenderedText;
    uint32_t mulRenderedCharacters = 0;
    bool mbSilent = false;
    uint32_t mulMargin = 2;
    KXGeoBoundingBox2D mNeededBox;

    // The text being laid out and its words, as parts of it.
    const std::wstring* mpText = nullptr;
    std::vector<Spliter::Span> mTokens;
    std::wstring mSeparators;
};
