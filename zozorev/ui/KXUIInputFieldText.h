// The editable text of an input field: the characters with their pixel widths, the caret, a
// character limit and an undo copy. It knows nothing of the screen; the input field renderer
// reads it and the input field widget edits it.
//
// The character list always starts with a start marker (character 0, width 0) that is not part
// of the text. The caret designates an element: the marker puts it before the first character,
// the element of character i after character i. Widths are measured once, when a character
// enters the list, with the text font; a model without a font measures every character 0 wide.
#pragma once

#include <cstdint>
#include <list>
#include <string>

class KXFont;
class KXGeoPoint2D;

class KXUIInputFieldText {
public:
    struct CharData {
        wchar_t mwcCharacter;
        uint32_t mulWidth;  // pixels, the font's spacing included
    };
    enum Side : uint32_t { kLeftOfCaret = 0, kRightOfCaret = 1 };
    enum Movement : uint32_t { kNext = 0, kPrevious = 1, kStart = 2, kEnd = 3 };
    static constexpr uint32_t kNoLimit = 0xFFFFFFFF;
    // The argument of RemoveCharacter that removes the character before the caret.
    static constexpr uint32_t kBeforeCaret = 0xFFFFFFFF;

    // Empty, caret at the start, hidden, no limit.
    KXUIInputFieldText();
    virtual ~KXUIInputFieldText() = default;
    KXUIInputFieldText(const KXUIInputFieldText&) = delete;
    KXUIInputFieldText& operator=(const KXUIInputFieldText&) = delete;

    // Replaces the text, without applying the limit; the caret goes to the start.
    void SetText(const std::wstring& text);
    std::wstring GetText() const;
    // The text in a string the model keeps, valid until the model's next conversion.
    operator const std::wstring&() const;
    uint16_t GetNumberOfChar() const { return static_cast<uint16_t>(mlistCharacters.size() - 1); }

    // Inserts after the caret and moves the caret over it. Refused for the character 0 and when
    // the list holds as many elements as the limit (limit - 1 characters can be typed).
    bool InsertCharacter(wchar_t c);
    // kBeforeCaret is a backspace; another value removes the character of that index, if any.
    void RemoveCharacter(uint32_t index);
    void MoveCaret(Movement movement);
    // The point's x is an offset in pixels from the start of the text: the caret goes after the
    // first character whose right edge reaches it.
    void MoveCaret(const KXGeoPoint2D& point);
    // The caret's offset in pixels from the start of the text.
    uint32_t GetCaretPosition() const;
    // The index of the character before the caret; 0xFFFFFFFF at the start.
    uint32_t GetCaretCharacterPosition() const;
    // The characters on that side of the caret, outwards from it, whose widths add up to at most
    // `pixels`.
    std::wstring GetTextFromCaret(Side side, uint32_t pixels) const;
    // The same appended to `text`, so that a caller reusing its string allocates nothing.
    void AppendTextFromCaret(Side side, uint32_t pixels, std::wstring& text) const;

    // Either way the caret goes to the end of the text.
    void ShowCaret(bool bShow);
    bool IsCaretShown() const { return mbCaretShown; }
    void SaveChanges() { mstrSaved = GetText(); }
    // Back to the saved text, caret at the start.
    void UndoChanges() { SetText(mstrSaved); }

    // Set by the owner before any text: the text font measures the characters and is the
    // renderer's normal font, the alternate font its disabled one. Not owned.
    KXFont* mpTextFont = nullptr;
    KXFont* mpAlternateFont = nullptr;
    uint32_t mulCharacterLimit = kNoLimit;

private:
    using Iterator = std::list<CharData>::iterator;

    uint32_t MeasureCharacter(wchar_t c) const;

    std::list<CharData> mlistCharacters;
    Iterator mCaret;
    bool mbCaretShown = false;
    std::wstring mstrSaved;
    mutable std::wstring mstrConverted;
};
