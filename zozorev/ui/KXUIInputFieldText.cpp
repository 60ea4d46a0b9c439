/*
 * Edits a line of text held as a linked list, with a caret that is an iterator to the character on
 * its left. The list starts with a zero-width dummy entry that must never be removed: a caret on
 * it stands before the first character, and the text proper begins one entry later. Each entry
 * keeps the width measured when it was added, which mouse hits and the caret's pixel position are
 * summed from.
 */
#include "zozorev/ui/KXUIInputFieldText.h"

#include <iterator>

#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/text/KXFont.h"

KXUIInputFieldText::KXUIInputFieldText() : mlistCharacters{CharData{0, 0}}, mCaret(mlistCharacters.begin()) {}

uint32_t KXUIInputFieldText::MeasureCharacter(wchar_t c) const {
    // Without a font each character measures 0, so any number of them fits a given width.
    return mpTextFont == nullptr ? 0 : mpTextFont->GetCharacterWidth(c) + mpTextFont->GetExtraSpacing();
}

void KXUIInputFieldText::SetText(const std::wstring& text) {
    mlistCharacters.assign(1, CharData{0, 0});
    for (const wchar_t c : text) mlistCharacters.push_back(CharData{c, MeasureCharacter(c)});
    // The old caret iterator does not survive the assignment and has to be set anew. The character
    // limit is not applied here.
    mCaret = mlistCharacters.begin();
}

std::wstring KXUIInputFieldText::GetText() const {
    std::wstring text;
    text.reserve(mlistCharacters.size() - 1);
    for (auto it = std::next(mlistCharacters.begin()); it != mlistCharacters.end(); ++it) text += it->mwcCharacter;
    return text;
}

KXUIInputFieldText::operator const std::wstring&() const {
    // The returned reference is to one shared buffer, which the next conversion rewrites.
    mstrConverted.clear();
    for (auto it = std::next(mlistCharacters.begin()); it != mlistCharacters.end(); ++it)
        mstrConverted += it->mwcCharacter;
    return mstrConverted;
}

bool KXUIInputFieldText::InsertCharacter(wchar_t c) {
    // The size includes the dummy entry, so a limit of 10 admits nine typed characters.
    if (c == 0 || (mulCharacterLimit != kNoLimit && mlistCharacters.size() >= mulCharacterLimit)) return false;
    mCaret = mlistCharacters.insert(std::next(mCaret), CharData{c, MeasureCharacter(c)});
    return true;
}

void KXUIInputFieldText::RemoveCharacter(uint32_t index) {
    Iterator victim;
    if (index == kBeforeCaret) {
        if (mCaret == mlistCharacters.begin()) return;
        victim = mCaret;
    } else {
        // Against the whole count: GetNumberOfChar answers it in 16 bits.
        if (index >= mlistCharacters.size() - 1) return;
        // Index 0 is the first real character, one past the dummy entry.
        victim = std::next(mlistCharacters.begin(), static_cast<std::ptrdiff_t>(index) + 1);
    }
    // The caret steps back before the erase, which would leave it pointing at a destroyed entry.
    // Iterators to other entries stay valid.
    if (victim == mCaret) --mCaret;
    mlistCharacters.erase(victim);
}

void KXUIInputFieldText::MoveCaret(Movement movement) {
    switch (movement) {
        case kNext:
            if (std::next(mCaret) != mlistCharacters.end()) ++mCaret;
            break;
        case kPrevious:
            if (mCaret != mlistCharacters.begin()) --mCaret;
            break;
        case kStart: mCaret = mlistCharacters.begin(); break;
        case kEnd: mCaret = std::prev(mlistCharacters.end()); break;
    }
}

// The caret lands right of the character that covers x. With three characters 8 wide, x 10 gives
// sums 8 and 16 and stops after the second; an x beyond the text ends after the last.
void KXUIInputFieldText::MoveCaret(const KXGeoPoint2D& point) {
    mCaret = mlistCharacters.begin();
    if (point.x <= 0) return;
    uint16_t sum = 0;
    for (auto it = std::next(mCaret); it != mlistCharacters.end(); ++it) {
        sum = static_cast<uint16_t>(sum + it->mulWidth);
        mCaret = it;
        if (sum >= point.x) return;
    }
}

uint32_t KXUIInputFieldText::GetCaretPosition() const {
    uint32_t position = 0;
    // No end test is needed as long as the caret points into the list.
    for (auto it = mlistCharacters.begin();; ++it) {
        position += it->mulWidth;
        if (it == mCaret) return position;
    }
}

uint32_t KXUIInputFieldText::GetCaretCharacterPosition() const {
    // The result is the index of the character left of the caret: 2 after the third character.
    // Before the first one, the subtraction wraps to the largest 32-bit value.
    return static_cast<uint32_t>(std::distance(mlistCharacters.cbegin(), std::list<CharData>::const_iterator(mCaret))) - 1;
}

std::wstring KXUIInputFieldText::GetTextFromCaret(Side side, uint32_t pixels) const {
    std::wstring text;
    AppendTextFromCaret(side, pixels, text);
    return text;
}

void KXUIInputFieldText::AppendTextFromCaret(Side side, uint32_t pixels, std::wstring& text) const {
    uint32_t used = 0;
    // Each call adds to the running total, so it must be asked once per character, in order.
    // Widths are measured anew with the current font. Given 20 pixels and characters 8 wide, two
    // fit and the third, at 24, ends the walk.
    const auto fits = [&](wchar_t c) {
        used += MeasureCharacter(c);
        return used <= pixels;
    };
    if (side == kLeftOfCaret) {
        // Outwards from the caret to the first character that fits, then in reading order.
        auto first = std::next(mCaret);
        for (auto it = mCaret; it != mlistCharacters.begin() && fits(it->mwcCharacter); --it) first = it;
        for (auto it = first; it != std::next(mCaret); ++it) text += it->mwcCharacter;
        return;
    }
    for (auto it = std::next(mCaret); it != mlistCharacters.end() && fits(it->mwcCharacter); ++it)
        text += it->mwcCharacter;
}

void KXUIInputFieldText::ShowCaret(bool bShow) {
    mbCaretShown = bShow;
    // The caret goes to the end of the text on hiding as well as on showing.
    MoveCaret(kEnd);
}
