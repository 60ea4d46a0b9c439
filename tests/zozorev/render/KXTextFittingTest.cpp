// A path shortened in its middle, a text fitted to its room and a list cut to it, measured in
// characters (a UTF-8 sequence of bytes one character, a wide character such as 林 two columns),
// with "..." or "…" for an ellipsis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zozorev/render/text/KXTextFitting.h"

namespace {

// The columns of a text: a wide (East Asian) character takes two, any other character one.
uint32_t Columns(const std::wstring& text) {
    const std::vector<size_t> starts = KXTextFitting::CharacterStarts(text);
    uint32_t columns = 0;
    for (size_t i = 0; i + 1 < starts.size(); ++i) columns += text[starts[i]] >= 0x1100 && text[starts[i]] < 0xD800 ? 2 : 1;
    return columns;
}

// Each character of the text that may not be cut: whether the result starts every character
// where the original starts one, in its head and in its tail.
bool CutBetweenCharacters(const std::wstring& path, const std::wstring& shortened, const std::wstring& ellipsis) {
    const size_t at = shortened.find(ellipsis);
    if (at == std::wstring::npos) return shortened == path;
    const std::wstring head = shortened.substr(0, at), tail = shortened.substr(at + ellipsis.size());
    const std::vector<size_t> starts = KXTextFitting::CharacterStarts(path);
    const auto isStart = [&](size_t offset) {
        for (const size_t start : starts)
            if (start == offset) return true;
        return false;
    };
    return path.compare(0, head.size(), head) == 0 && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
           isStart(head.size()) && isStart(path.size() - tail.size());
}

TEST(KXTextFitting, APathIsShortenedInItsMiddleAtAFolderWherePossibleToTheWidthAsked) {
    // "é" in UTF-8 as the game fills it in, a byte a character; 林 a wide character.
    const std::wstring utf8 = L"/media/disk/\u00c3\u00a9t\u00c3\u00a9\u00c3\u00a9t\u00c3\u00a9\u00c3\u00a9t\u00c3\u00a9";
    const struct {
        const char* mpCase;
        std::wstring mstrPath;
        uint32_t mulWidth;
        std::wstring mstrEllipsis;
        std::wstring mstrShortened;
    } rows[] = {
        {"short: untouched", L"Data/Savegame/Profile_001", 25, L"...", L"Data/Savegame/Profile_001"},
        {"short, wide characters: untouched", L"/home/\u6797/games", 17, L"...", L"/home/\u6797/games"},
        {"whole folders dropped, the end first", L"/media/disk/home/rob/games/saves/rob/orrinvale", 30, L"...",
         L"/media/disk/.../rob/orrinvale"},
        {"a single ellipsis character", L"/media/disk/home/rob/games/saves/rob/orrinvale", 28, L"\u2026",
         L"/media/disk/\u2026/rob/orrinvale"},
        {"narrower: the first folder and the last name", L"/media/disk/home/rob/games/saves/rob/orrinvale", 22, L"...",
         L"/media/.../orrinvale"},
        {"a relative path", L"Data/Savegame/Profile_001/.QuickSave.commit", 34, L"...", L"Data/.../.QuickSave.commit"},
        {"a path to a folder, its last '/' kept", L"/media/disk/home/rob/games/orrinvale/", 24, L"...",
         L"/media/.../orrinvale/"},
        {"the first folder and last name do not fit: characters", L"/media/disk/home/rob/games/saves/rob/orrinvale", 12,
         L"...", L"/med...nvale"},
        {"a name without folders", L"the-sheriffs-men-by-the-mill.txt", 15, L"...", L"the-sh...ll.txt"},
        {"UTF-8 never cut inside a sequence", utf8, 14, L"...", L"/medi...\u00c3\u00a9t\u00c3\u00a9\u00c3\u00a9t\u00c3\u00a9"},
        {"UTF-8 in the head", L"/m\u00c3\u00a9dia/\u00c3\u00a9t\u00c3\u00a9\u00c3\u00a9t\u00c3\u00a9\u00c3\u00a9t\u00c3\u00a9", 9,
         L"...", L"/m\u00c3\u00a9...\u00c3\u00a9t\u00c3\u00a9"},
        {"wide characters never cut, nor past the width", L"/home/\u6797\u6797\u6797\u6797\u6797\u6797\u6797\u6797x", 12,
         L"...", L"/ho...\u6797\u6797x"},
        {"a surrogate pair is one character", L"/home/\xd83c\xdf32\xd83c\xdf32\xd83c\xdf32\xd83c\xdf32\xd83c\xdf32", 8,
         L"...", L"/h...\xd83c\xdf32\xd83c\xdf32\xd83c\xdf32"},
        {"no room but the ellipsis", L"/media/disk/home", 3, L"...", L"..."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const std::wstring shortened = KXTextFitting::ShortenPath(row.mstrPath, row.mulWidth, Columns, row.mstrEllipsis);
        EXPECT_EQ(shortened, row.mstrShortened);
        EXPECT_LE(Columns(shortened), row.mulWidth);
        EXPECT_TRUE(CutBetweenCharacters(row.mstrPath, shortened, row.mstrEllipsis));
    }
    // Every width from the whole path's down to the ellipsis's: the result fits, keeps the
    // path's start and end, and is cut only between characters.
    for (const std::wstring& path : {std::wstring(L"/media/disk/home/rob/games/saves/rob/orrinvale"), utf8,
                                     std::wstring(L"/home/\u6797\u6797\u6797\u6797/\u6797\u6797/x")}) {
        for (uint32_t width = Columns(path); width >= 3; --width) {
            SCOPED_TRACE(width);
            const std::wstring shortened = KXTextFitting::ShortenPath(path, width, Columns, L"\u2026");
            EXPECT_LE(Columns(shortened), width);
            EXPECT_TRUE(CutBetweenCharacters(path, shortened, L"\u2026"));
            if (width >= 4) {
                EXPECT_EQ(shortened.front(), path.front());
                EXPECT_EQ(shortened.back(), path.back());
            }
        }
    }
}

// A text whose room holds a number of columns: the words wider than a cap are shortened, the cap
// the widest that fits, and no word narrower than the narrowest cap is ever touched.
TEST(KXTextFitting, ATextIsFittedByShorteningItsWidestWordsOnlyAsFarAsItsRoomNeeds) {
    const std::wstring text =
        L"Data/Savegame/Profile_001 leads to /media/robert/games-disk/orrinvale/saves/Profile_001, which cannot be reached.";
    const auto room = [](uint32_t columns) { return [columns](const std::wstring& fitted) { return Columns(fitted) <= columns; }; };
    // Room enough: as it is.
    EXPECT_EQ(KXTextFitting::FitWords(text, room(200), 23, Columns, L"..."), text);
    // Less room: the target alone, the widest, is shortened as little as the room allows.
    const std::wstring fitted = KXTextFitting::FitWords(text, room(100), 23, Columns, L"...");
    EXPECT_EQ(fitted, L"Data/Savegame/Profile_001 leads to /media/robert/.../saves/Profile_001, which cannot be reached.");
    EXPECT_LE(Columns(fitted), 100u);
    // Less again: both paths are shortened, and the words are left as they are; with too little
    // room even for that, the paths shortened to the narrowest cap are the best fit.
    const std::wstring both = L"Data/.../Profile_001 leads to /media/.../Profile_001, which cannot be reached.";
    EXPECT_EQ(KXTextFitting::FitWords(text, room(80), 23, Columns, L"..."), both);
    EXPECT_EQ(KXTextFitting::FitWords(text, room(40), 23, Columns, L"..."), both);
    // A text of ordinary words that cannot fit is left as it is: there is nothing to shorten.
    EXPECT_EQ(KXTextFitting::FitWords(L"which cannot be reached", room(10), 23, Columns, L"..."), L"which cannot be reached");
}

// A text that lists names, in a room of some columns: whole when it fits, else its first names,
// as many as fit whole, and the rest counted; never fewer than one name, shortened in its middle
// when it alone is too long. The list takes the place of the "%s" after the words that fill the
// others.
TEST(KXTextFitting, AListTooLongForItsRoomTellsItsFirstNamesAndCountsTheRest) {
    const std::wstring counted = L"%s and %s more";
    std::vector<std::wstring> notes;
    for (int i = 1; i <= 30; ++i) notes.push_back((i < 10 ? L"note-0" : L"note-") + std::to_wstring(i) + L".txt");
    // Names as long as a name on the disk may be: of one word, and of many.
    const std::wstring longName(255, L'n');
    std::wstring spoken = L"by the mill";
    while (spoken.size() + 12 <= 255) spoken += L" by the mill";
    const auto listing = [](std::vector<std::wstring> names) {
        return KXTextFitting::Listing::Of(L"Their folder %s is kept: %s could not be removed. You may remove them yourself.",
                                          std::move(names), 1);
    };
    const struct {
        const char* mpCase;
        KXTextFitting::Listing mListing;
        uint32_t mulRoom;
        std::wstring mstrFitted;
    } rows[] = {
        {"few names: untouched", listing({L"notes.txt", L"map.png"}), 200,
         L"Their folder %s is kept: notes.txt, map.png could not be removed. You may remove them yourself."},
        {"many names: the first that fit, the rest counted", listing(notes), 140,
         L"Their folder %s is kept: note-01.txt, note-02.txt, note-03.txt, note-04.txt and 26 more could not be removed. "
         L"You may remove them yourself."},
        {"less room: fewer names, a larger count", listing(notes), 120,
         L"Their folder %s is kept: note-01.txt, note-02.txt and 28 more could not be removed. You may remove them "
         L"yourself."},
        {"all but the count fit: one more counted", listing({L"a.txt", L"b.txt", L"c-with-a-longer-name.txt"}), 100,
         L"Their folder %s is kept: a.txt, b.txt and 1 more could not be removed. You may remove them yourself."},
        {"no room even for one name: that one, the rest counted", listing(notes), 40,
         L"Their folder %s is kept: note-01.txt and 29 more could not be removed. You may remove them yourself."},
        {"one very long name: shortened in its middle", listing({longName}), 100,
         L"Their folder %s is kept: " + std::wstring(10, L'n') + L"..." + std::wstring(10, L'n') +
             L" could not be removed. You may remove them yourself."},
        {"one very long name of many words: the same", listing({spoken}), 100,
         L"Their folder %s is kept: by the mil...y the mill could not be removed. You may remove them yourself."},
        {"a very long first name: shortened, the rest counted", listing({longName, L"notes.txt"}), 100,
         L"Their folder %s is kept: nnnn...nnnnn and 1 more could not be removed. You may remove them yourself."},
        {"no room even for its ellipsis: the name whole", listing({longName, L"notes.txt"}), 40,
         L"Their folder %s is kept: " + longName + L" and 1 more could not be removed. You may remove them yourself."},
        {"no list in the text: the names after it", KXTextFitting::Listing::Of(L"Kept: ", {L"a", L"b", L"c"}, 1), 12,
         L"Kept: a and 2 more"},
        {"a text without names", KXTextFitting::Listing{L"This player could not be forgotten."}, 10,
         L"This player could not be forgotten."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpCase);
        const auto fits = [&row](const std::wstring& text) { return Columns(text) <= row.mulRoom; };
        const std::wstring fitted = KXTextFitting::FitList(row.mListing, fits, counted, Columns, L"...");
        EXPECT_EQ(fitted, row.mstrFitted);
        // As many names as fit: one more does not.
        const size_t count = row.mListing.mvecNames.size();
        for (size_t told = 1; told < count; ++told) {
            if (fitted != row.mListing.Told(told, counted)) continue;
            EXPECT_TRUE(told == 1 || fits(fitted));
            EXPECT_FALSE(fits(row.mListing.Told(told + 1, counted))) << told;
        }
    }
}

}  // namespace
