/*
 * Lays text out by cutting it into words, filling each line with as many as fit, then aligning and
 * drawing them. The box form of Render drives this: it splits the text, and for each line has
 * BuildTextLine choose the words, places them, and stops when the words or the height run out. The
 * point form only builds a box around its text and calls the box form. The words are offsets into
 * the caller's string, so the helpers work only while that string lives, and each layout
 * overwrites the results of the one before.
 */
#include "zozorev/render/text/KXSimpleTextRenderer.h"

#include <cstdio>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/text/KXFont.h"

namespace {

// Made once: a text made per layout would be allocated per layout.
const std::wstring& SeparatorCharacters() {
    static const std::wstring separators = L" \n\r\t";
    return separators;
}
// A token longer than this ends the search for words wider than a line.
constexpr size_t kLongestToken = 256;
// Words of at most this many characters are short (the short-word rule).
constexpr uint32_t kShortWord = 5;

}  // namespace

uint32_t KXSimpleTextRenderer::WordWidth(const KXFont* font, size_t word) const {
    return font->GetWidth(WordText(word), mTokens[word].mLength);
}

uint16_t KXSimpleTextRenderer::Render(const KXFont* font, const std::wstring& text, const KXGeoBoundingBox2D& box,
                                      uint32_t flags, uint16_t lineOverlap, bool checkLongWords) {
    mpText = &text;
    Spliter::Split(text, SeparatorCharacters(), mTokens, mSeparators);
    mUnrenderedText.clear();
    mulRenderedCharacters = 0;
    mNeededBox = KXGeoBoundingBox2D(box.GetTopLeft());
    // The results are reset before this test, so without a font the getters do not show the
    // previous layout.
    if (font == nullptr) return 0;

    const float margin = static_cast<float>(mulMargin);
    float innerLeft = box.GetTopLeft().x;
    float innerRight = box.GetBottomRight().x;
    // The margins are taken only when something is left between them: with a margin of 2, a box 5
    // wide keeps 1, while a box 4 wide is used whole.
    if (innerRight - innerLeft > 2 * margin) {
        innerLeft += margin;
        innerRight -= margin;
    }
    const float innerTop = box.GetTopLeft().y;
    const float innerBottom = box.GetBottomRight().y;
    const uint32_t innerWidth = KXFloatToInt<uint32_t>(innerRight - innerLeft);
    if (checkLongWords && OneWordBiggerThanALine(font, innerWidth)) return RenderSingleWord(font, text, box, lineOverlap);

    const float height = static_cast<float>(font->GetHeight());
    const float lineStep = height - static_cast<float>(lineOverlap);
    const int64_t spaceWidth = font->GetWidth(L" ", 1);
    // Signed, because a word wider than the line makes the free width negative.
    int64_t lineWidth = innerWidth;
    KXGeoPoint2D pen(innerLeft, innerTop);
    uint16_t lines = 0;
    Line line;
    while (line.mFirst < mTokens.size()) {
        int64_t gap = spaceWidth;
        int64_t extra = 0;
        bool bJustified = false;
        if ((flags & kSingleLineCentered) != 0) {
            if (innerBottom - innerTop > height)
                pen.y += (innerBottom - innerTop - static_cast<float>(font->GetBaseLine())) * 0.5f;
            // The line is measured against the whole text, so that BuildTextLine does not break it
            // at the box's width.
            lineWidth = font->GetWidth(text);
        }
        BuildTextLine(font, line, lineWidth, spaceWidth);
        // Alignment goes by the box again, not by the text's own width.
        if ((flags & kSingleLineCentered) != 0) lineWidth = innerWidth;

        const int64_t freeWidth = lineWidth - line.mUsed;
        if ((flags & kCenter) != 0) {
            pen.x = innerLeft + static_cast<float>(freeWidth / 2);
        } else if ((flags & kRight) != 0) {
            pen.x = innerLeft + static_cast<float>(freeWidth);
        } else if ((flags & kJustify) != 0 && CanLineBeJustified(line)) {
            // Shared by the words, not the gaps: the last word is then put flush right.
            const int64_t share = freeWidth / static_cast<int64_t>(line.mWords);
            // Three words with 20 free and a space of 4: share is 6, extra 2 and gap 10. The first
            // two words are followed by 11 each, and the last one is then moved to the right edge.
            extra = freeWidth - share * static_cast<int64_t>(line.mWords);
            gap = spaceWidth + share;
            bJustified = true;
        }

        // The font moves the pen past the word it renders, so only the gap is added. The last word
        // stays out of the loop because no gap follows it and a justified line places it
        // separately.
        for (size_t word = line.mFirst; word < line.mLast; ++word) {
            mulRenderedCharacters += font->Render(WordText(word), WordLength(word), pen, box, mbSilent);
            pen.x += static_cast<float>(gap);
            if (extra > 0) {
                pen.x += 1.0f;
                --extra;
            }
        }
        if (bJustified) pen.x = innerRight - static_cast<float>(WordWidth(font, line.mLast));
        mulRenderedCharacters += font->Render(WordText(line.mLast), WordLength(line.mLast), pen, box, mbSilent);

        KXGeoPoint2D corner = mNeededBox.GetBottomRight();
        // The pen now stands at the end of the line, so the box grows to the widest line and by
        // one step in height for each.
        if (pen.x + margin > corner.x) corner.x = pen.x + margin;
        corner.y += lineStep;
        mNeededBox.Set(mNeededBox.GetTopLeft(), corner);

        pen.x = innerLeft;
        ++lines;
        line.mFirst = line.mLast + 1;
        pen.y += lineStep;
        // Tested after a line is drawn, so the first line is laid out even in a box lower than the
        // font. In a box 50 high with a step and height of 20, two lines leave 10 and the layout
        // stops. If no words remain, the unrendered text is simply empty.
        if (innerBottom - pen.y < height) {
            BuildUnrenderedText(line.mFirst);
            break;
        }
    }
    return lines;
}

bool KXSimpleTextRenderer::Render(const KXFont* font, const std::wstring& text, const KXGeoPoint2D& point,
                                  uint32_t flags) {
    if (font == nullptr) return false;
    const float width = static_cast<float>(font->GetWidth(text));
    const float margin = static_cast<float>(mulMargin);
    float left = point.x;  // the left end, also without any alignment flag
    // The box is made exactly as wide as the text and its margins, so the alignment lies in where
    // the box is put, and centring is passed on as kLeft.
    uint32_t passed = flags;
    if ((flags & kLeft) != 0) {
        left = point.x;
    } else if ((flags & (kCenter | kJustify)) != 0) {
        // Halved as an integer, to stay on whole pixels: a text 31 wide with a margin of 2 at x =
        // 100 gets a box from 83 and starts at 85.
        left = point.x - static_cast<float>(static_cast<int32_t>(width) / 2) - margin;
        passed = (flags & ~(kCenter | kJustify)) | kLeft;
    } else if ((flags & kRight) != 0) {
        left = point.x - width - 2 * margin;
    }
    // One font height tall, so the box form stops after its first line.
    const KXGeoBoundingBox2D box(left, point.y, left + width + 2 * margin, point.y + static_cast<float>(font->GetHeight()));
    return Render(font, text, box, passed, 0, false) > 0;
}

// Needs at least one word and line.mFirst within the words. While words are added, mUsed also
// counts a space after the latest one, which is taken off when the line breaks. Widths 40, 30 and
// 50 with a space of 5 in 100: mUsed goes 45, 80, the third word would make 130, and the line ends
// with two words and 75.
void KXSimpleTextRenderer::BuildTextLine(const KXFont* font, Line& line, int64_t lineWidth, int64_t spaceWidth) const {
    line.mWords = 0;
    line.mUsed = 0;
    line.mbLineFeed = false;
    const size_t lastWord = mTokens.size() - 1;
    // The text's last word is handled after the loop, since no separator need follow it.
    for (size_t word = line.mFirst; word != lastWord; ++word) {
        const int64_t width = WordWidth(font, word);
        // A line must take at least one word, or Render would never get past this one.
        if (width > lineWidth && line.mWords == 0) {
            line.mUsed = width;
            line.mLast = word;
            line.mWords = 1;
            return;
        }
        if (line.mUsed + width > lineWidth) {
            if (width > lineWidth) {
                // Too wide for any line: it stays at the end of this one.
                line.mUsed += width;
                line.mLast = word;
                ++line.mWords;
            } else {
                line.mUsed -= spaceWidth;
                line.mLast = word - 1;
            }
            ApplyShortWordRule(font, line, spaceWidth);
            return;
        }
        line.mUsed += width;
        ++line.mWords;
        // Returns before a space is added, so mUsed needs no correction here.
        if (mSeparators[word] == L'\n') {
            line.mbLineFeed = true;
            line.mLast = word;
            return;
        }
        line.mUsed += spaceWidth;
    }

    const int64_t width = WordWidth(font, lastWord);
    if ((width > lineWidth && line.mWords == 0) || line.mUsed + width <= lineWidth) {
        line.mUsed += width;
        line.mLast = lastWord;
        ++line.mWords;
        return;
    }
    // The text's last word goes to the next line, and a short one takes the word before it along.
    line.mUsed -= spaceWidth;
    // The line already has a word here, because a first word is accepted whatever its width.
    line.mLast = lastWord - 1;
    if (WordLength(lastWord) <= kShortWord && line.mWords > 1) {
        line.mUsed -= WordWidth(font, line.mLast) + spaceWidth;
        --line.mLast;
        --line.mWords;
    }
}

// The callers stop before the text's last word, so `next` is a valid word; its separator is read
// only when it is not the last one.
void KXSimpleTextRenderer::ApplyShortWordRule(const KXFont* font, Line& line, int64_t spaceWidth) const {
    const size_t next = line.mLast + 1;
    const bool bEndsParagraph = next + 1 == mTokens.size() || mSeparators[next] == L'\n';
    // More than one word is required so that the line is not emptied. With 75 used, a last word of
    // 30 and a space of 5, the line shrinks to 40.
    if (mSeparators[line.mLast] != L'\n' && WordLength(next) <= kShortWord && bEndsParagraph && line.mWords > 1) {
        line.mUsed -= WordWidth(font, line.mLast) + spaceWidth;
        --line.mLast;
        --line.mWords;
    }
}

bool KXSimpleTextRenderer::CanLineBeJustified(const Line& line) const {
    // Two words are needed for a gap to stretch; the end of the text and of a paragraph keep their
    // natural spacing.
    return line.mWords >= 2 && line.mLast + 1 != mTokens.size() && !line.mbLineFeed;
}

bool KXSimpleTextRenderer::OneWordBiggerThanALine(const KXFont* font, uint32_t width) const {
    for (size_t word = 0; word < mTokens.size(); ++word) {
        // Tested before measuring, so a longer token gives false unless an earlier word was
        // already too wide, and Render goes on line by line.
        if (mTokens[word].mLength > kLongestToken) {
            std::fputs("Error in splitted words\n", stderr);
            return false;
        }
        if (WordWidth(font, word) > width) return true;
    }
    return false;
}

void KXSimpleTextRenderer::BuildUnrenderedText(size_t word) {
    mUnrenderedText.clear();
    // Separators are kept as they were, so the rest can be laid out later: from word 1, "one two
    // three" gives "two three".
    for (; word < mTokens.size(); ++word) {
        mUnrenderedText.append(WordText(word), mTokens[word].mLength);
        if (word < mSeparators.size()) mUnrenderedText.push_back(mSeparators[word]);
    }
}

uint16_t KXSimpleTextRenderer::RenderSingleWord(const KXFont* font, const std::wstring& text,
                                                const KXGeoBoundingBox2D& box, uint16_t lineOverlap) {
    const float height = static_cast<float>(font->GetHeight());
    const float lineStep = height - static_cast<float>(lineOverlap);
    // Starts at the box's corner itself; the margin is not applied here.
    KXGeoPoint2D pen = box.GetTopLeft();
    size_t stop = 0;
    for (; stop < text.size(); ++stop) {
        const wchar_t c = text[stop];
        const KXGeoPoint2D end(pen.x + static_cast<float>(font->GetCharacterWidth(c)), pen.y + lineStep);
        // A character across the right edge is still handed to the font, which clips it, as long
        // as the box reaches below the line.
        if (!(box.IsInside(pen) && box.IsInside(end)) && box.GetBottomRight().y <= pen.y + height) break;
        // `stop` is not advanced on a refusal, so the refused character begins the unrendered
        // text.
        if (!font->Render(c, pen, box, mbSilent)) break;
    }
    mUnrenderedText.assign(text, stop, std::wstring::npos);
    // An overlap of the font height or more leaves no step to divide by.
    if (lineStep <= 0.0f) return 1;
    // The lines are counted from how far the pen went down: 36 at a step of 18 is 2, plus the
    // first line, 3.
    return static_cast<uint16_t>(KXFloatToInt<int32_t>((pen.y - box.GetTopLeft().y) / lineStep) + 1);
}
