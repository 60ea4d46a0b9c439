/*
 * Pins down the bytes that Toolbox's string, wide string, vector and script reference serializers
 * write and how they read them back, then covers its text helpers, from conversion and trimming to
 * menu texts and wide formatting. The serializer tests share one file on disk: Written or
 * WriteBytes fills it, and a KXFile or ReadBytes takes the bytes back, so a check must finish
 * reading before the next one writes. The script tests also depend on a switch and a global flag,
 * and the menu test on a table source; each is put back afterwards.
 */
#include "zozorev/core/Toolbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/FileBytes.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXStringTableSource.h"

namespace {

using zrtest::Bytes;

const char* const FileName = "strings.bin";

Bytes ReadBytes() {
    std::ifstream in(FileName, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const Bytes& bytes) {
    std::ofstream out(FileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs one serializer on a newly opened file and answers the bytes on disk. The inner scope ends
// the KXFile before ReadBytes opens the same name, so nothing the writer still holds can be
// missed.
template <typename Write>
Bytes Written(Write write) {
    {
        KXFile file(FileName, KXFile::ModeWrite);
        EXPECT_TRUE(write(file));
    }
    return ReadBytes();
}

// The length takes 16 bits, low byte first, and no terminator follows the text. Reading replaces
// what the string held, even when the stored text is empty, and stops exactly at the end of the
// record.
TEST(ToolboxStrings, NarrowStringsAreALengthAndTheirBytes) {
    struct Case {
        std::string text;
        Bytes bytes;
    };
    const Case cases[] = {
        {"", {0x00, 0x00}},
        {"abc", {0x03, 0x00, 0x61, 0x62, 0x63}},
        {"\xE9t\xE9", {0x03, 0x00, 0xE9, 0x74, 0xE9}},
    };
    for (const Case& c : cases) {
        // The serializer both writes and reads through the same reference, so it needs a string it
        // may modify.
        std::string text = c.text;
        EXPECT_EQ(Written([&](KXFile& f) { return Toolbox::SerializeString(f, text); }), c.bytes) << c.text;
        KXFile file(FileName, KXFile::ModeRead);
        std::string back = "previous";
        EXPECT_TRUE(Toolbox::SerializeString(file, back));
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(file.GetPosition(), file.GetSize());
    }
}

// The 16-bit length keeps 65539 modulo 65536 = 3, and just three characters follow it, so length
// and contents still agree and a reader finds the next record. The 'a' shows that the front of the
// text is what remains.
TEST(ToolboxStrings, OverlongTextsAreStoredCutToTheirLengthModulo65536) {
    std::string text(65536 + 3, 'x');
    text[0] = 'a';
    const Bytes bytes = Written([&](KXFile& f) { return Toolbox::SerializeString(f, text); });
    EXPECT_EQ(bytes, (Bytes{0x03, 0x00, 'a', 'x', 'x'}));

    std::wstring wide(65536 + 1, L'w');
    EXPECT_EQ(Written([&](KXFile& f) { return Toolbox::SerializeWideString(f, wide); }), (Bytes{0x01, 0x00, 'w', 0x00}));
}

// Two records back to back. The narrow one ends at 2 + 4 = 6 although its text stops after one
// byte. The wide length counts 16-bit units, so that record ends at 6 + 2 + 2 * 2 = 12, and the
// bytes from 'i' on belong to neither.
TEST(ToolboxStrings, ReadingStopsTheTextAtAZeroButConsumesEveryStoredByte) {
    WriteBytes({0x04, 0x00, 'a', 0x00, 'b', 'c', 0x02, 0x00, 'h', 0x00, 0x00, 0x00, 'i', 0x00, 0x7F});
    KXFile file(FileName, KXFile::ModeRead);
    std::string narrow;
    std::wstring wide;
    ASSERT_TRUE(Toolbox::SerializeString(file, narrow));
    EXPECT_EQ(narrow, "a");
    EXPECT_EQ(file.GetPosition(), 6u);
    ASSERT_TRUE(Toolbox::SerializeWideString(file, wide));
    EXPECT_EQ(wide, L"h");
    EXPECT_EQ(file.GetPosition(), 12u);
}

// U+0141 is stored as 41 01. U+1F600 loses its upper bits and comes back as U+F600, so characters
// above 0xFFFF don't survive a round trip. The stored length of 3 relies on a wchar_t that holds
// U+1F600 in one element.
TEST(ToolboxStrings, WideStringsKeepTheLow16BitsOfEachCharacter) {
    std::wstring text = L"A\u0141\U0001F600";
    const Bytes bytes = Written([&](KXFile& f) { return Toolbox::SerializeWideString(f, text); });
    EXPECT_EQ(bytes, (Bytes{0x03, 0x00, 0x41, 0x00, 0x41, 0x01, 0x00, 0xF6}));
    KXFile file(FileName, KXFile::ModeRead);
    std::wstring back;
    ASSERT_TRUE(Toolbox::SerializeWideString(file, back));
    EXPECT_EQ(back, std::wstring(L"A\u0141\uF600"));
}

// The caller's text is replaced only once the length and everything it declares have been read.
// Vectors behave differently: they keep what arrived before the end.
TEST(ToolboxStrings, ShortReadsFailAndLeaveTheTextAlone) {
    const std::vector<Bytes> truncated = {
        {},                                   // no length
        {0x05},                               // half a length
        {0x0A, 0x00, 'a', 'b', 'c'},          // ten bytes declared, three stored
        {0xFF, 0xFF},                         // the largest length, nothing stored
    };
    for (const Bytes& bytes : truncated) {
        WriteBytes(bytes);
        KXFile narrowFile(FileName, KXFile::ModeRead);
        std::string narrow = "kept";
        EXPECT_FALSE(Toolbox::SerializeString(narrowFile, narrow)) << bytes.size() << " bytes";
        EXPECT_EQ(narrow, "kept");
        KXFile wideFile(FileName, KXFile::ModeRead);
        std::wstring wide = L"kept";
        EXPECT_FALSE(Toolbox::SerializeWideString(wideFile, wide)) << bytes.size() << " bytes";
        EXPECT_EQ(wide, L"kept");
    }
}

TEST(ToolboxStrings, WritingToAFileOpenForReadingFails) {
    WriteBytes({});
    KXFile closed;
    std::string text = "abc";
    std::wstring wide = L"abc";
    std::vector<uint32_t> values = {1};
    EXPECT_FALSE(Toolbox::SerializeString(closed, text));
    EXPECT_FALSE(Toolbox::SerializeWideString(closed, wide));
    EXPECT_FALSE(Toolbox::SerializeArray(closed, values, "VLProfileManager"));
}

// A 32-bit count comes first, and count and values are stored low byte first. The class name
// passed in leaves no trace in the bytes. Reading replaces the three old values instead of
// appending to them.
TEST(ToolboxStrings, VectorsAreACountAndTheirValues) {
    std::vector<uint32_t> values = {1, 0xA1B2C3D4};
    EXPECT_EQ(Written([&](KXFile& f) { return Toolbox::SerializeArray(f, values, "VLProfileManager"); }),
              (Bytes{0x02, 0, 0, 0, 0x01, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1}));

    KXFile file(FileName, KXFile::ModeRead);
    std::vector<uint32_t> back = {7, 7, 7};
    ASSERT_TRUE(Toolbox::SerializeArray(file, back, "VLProfileManager"));
    EXPECT_EQ(back, values);
}

// The count claims 0xFFFFFFFF values, about 16 GB, while two and a half follow, so it can't be
// used to size the vector up front. The old 1 is gone, 5 and 6 stay and the half value is dropped,
// although the call answers false.
TEST(ToolboxStrings, AVectorCutShortKeepsTheValuesReadBeforeTheEnd) {
    WriteBytes({0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0, 0, 0, 0x06, 0, 0, 0, 0x07, 0});
    KXFile file(FileName, KXFile::ModeRead);
    std::vector<uint32_t> values = {1};
    EXPECT_FALSE(Toolbox::SerializeArray(file, values, "VLProfileManager"));
    EXPECT_EQ(values, (std::vector<uint32_t>{5, 6}));
}

// A scripted element as the game layer's are: its own script object and its script interface.
struct ScriptedElement {
    std::vector<std::string> binds;
    int attached = 0;
    // Records each name in order and refuses "Missing", so that a failing bind can be told from
    // one that was never tried.
    bool Bind(const std::string& name) {
        binds.push_back(name);
        return name != "Missing";
    }
    void AttachScriptInterface() { ++attached; }
};

// The switch is a plain function pointer and can carry no state, so its answer lives in a global
// that the tests flip.
bool gScriptsOn = true;
bool ScriptsOn() { return gScriptsOn; }

class ToolboxScriptReference : public testing::Test {
protected:
    void SetUp() override { Toolbox::SetScriptsSwitch(&ScriptsOn); }
    // The switch and the flag outlive the fixture object; left set, they would carry over into the
    // tests that run next.
    void TearDown() override {
        Toolbox::SetScriptsSwitch(nullptr);
        gScriptsOn = true;
    }

    static void WriteReference(std::string name) {
        KXFile file(FileName, KXFile::ModeWrite);
        Toolbox::SerializeScriptReference(file, name, "VLElementScroll");
        uint16_t marker = 0xBEEF;  // what follows the reference in the record
        file.Serialize(&marker, 2);
    }
};

// Without a class name the reference is the single byte 0. Otherwise a 1 precedes the name in
// SerializeString's form: 01, 04 00, then "Gate". The element's own class name isn't stored.
TEST_F(ToolboxScriptReference, IsAFlagByteAndTheClassName) {
    WriteReference("");
    EXPECT_EQ(ReadBytes(), (Bytes{0x00, 0xEF, 0xBE}));
    WriteReference("Gate");
    EXPECT_EQ(ReadBytes(), (Bytes{0x01, 0x04, 0x00, 'G', 'a', 't', 'e', 0xEF, 0xBE}));
}

// With scripts off the class name is still read and then dropped; otherwise the fields behind it
// would be read from the wrong place. An empty reference neither binds nor attaches.
TEST_F(ToolboxScriptReference, BindsOnlyWhileScriptsAreOn) {
    struct Case {
        std::string written;
        bool scriptsOn;
        std::vector<std::string> binds;
        int attached;
    };
    const Case cases[] = {
        {"Gate", true, {"Gate"}, 1},
        {"Missing", true, {"Missing"}, 1},  // attached whatever the bind answered
        {"Gate", false, {}, 0},
        {"", true, {}, 0},
    };
    for (const Case& c : cases) {
        WriteReference(c.written);
        gScriptsOn = c.scriptsOn;
        KXFile file(FileName, KXFile::ModeRead);
        ScriptedElement element;
        Toolbox::InitializeScriptFromStream(file, &element, "VLElementScroll");
        EXPECT_EQ(element.binds, c.binds) << c.written;
        EXPECT_EQ(element.attached, c.attached) << c.written;
        uint16_t marker = 0;
        file.Serialize(&marker, 2);
        EXPECT_EQ(marker, 0xBEEF) << "the whole reference is read: " << c.written;
    }
}

// An empty file has no flag byte, which counts as flag 0 and ends quietly. A flag of 1 with
// nothing behind it is fatal instead, as the next test shows.
TEST_F(ToolboxScriptReference, AFailedFlagReadCountsAsNoScript) {
    WriteBytes({});
    KXFile file(FileName, KXFile::ModeRead);
    ScriptedElement element;
    Toolbox::InitializeScriptFromStream(file, &element, "VLElementScroll");
    EXPECT_TRUE(element.binds.empty());
    EXPECT_EQ(element.attached, 0);
}

// Prints the format as it stands, without filling in arguments. The name given to
// InitializeScriptFromStream arrives here as the file, which is why the expected text starts with
// it.
void PrintFatal(const char* file, int32_t, const char* format) { std::fprintf(stderr, "%s: %s\n", file, format); }

TEST_F(ToolboxScriptReference, AnEmptyClassNameIsFatal) {
    // Three ways to end up without a name: a length of 0, a length of 2 whose first byte is zero,
    // and a set flag with no name behind it. EXPECT_EXIT runs the block in a child process, so the
    // callback set there doesn't stay installed for other tests. PrintFatal returns, and the
    // process must still end with code 255.
    for (const Bytes& bytes : {Bytes{0x01, 0x00, 0x00}, Bytes{0x01, 0x02, 0x00, 0x00, 'x'}, Bytes{0x01}}) {
        WriteBytes(bytes);
        EXPECT_EXIT(
            {
                SetTerminationCallback(&PrintFatal);
                KXFile file(FileName, KXFile::ModeRead);
                ScriptedElement element;
                Toolbox::InitializeScriptFromStream(file, &element, "VLelementtarget");
            },
            testing::ExitedWithCode(255),
            "VLelementtarget: Script error: a scripted object had no valid script class name\\.");
    }
}

// Each byte becomes the code point of the same number, 0xE9 giving U+00E9. At 62 characters the
// text still converts, at 63 the answer is empty rather than cut, so the whole text is lost.
TEST(ToolboxStrings, ConvertMapsBytesToCodePointsAndBack) {
    EXPECT_EQ(Toolbox::Convert(std::string(62, 'a')), std::wstring(62, L'a'));
    EXPECT_EQ(Toolbox::Convert(std::string(63, 'a')), L"");
    EXPECT_EQ(Toolbox::Convert(std::string("\xE9t\xE9\xFF")), std::wstring(L"\u00E9t\u00E9\u00FF"));
    EXPECT_EQ(Toolbox::Convert(std::string()), L"");

    // The way back keeps the low 8 bits of each character: 0x0141 becomes 0x41 and 0x1F6E9 becomes
    // 0xE9. The length limit doesn't apply here, as 200 characters pass.
    EXPECT_EQ(Toolbox::Convert(std::wstring(L"\u0141")), "\x41");
    EXPECT_EQ(Toolbox::Convert(std::wstring(L"\u00E9t\U0001F6E9")), "\xE9t\xE9");
    EXPECT_EQ(Toolbox::Convert(std::wstring(200, L'b')), std::string(200, 'b'));
}

// Only spaces count as blanks. A tab is kept and also stops the trimming, so the leading space of
// " \tx" goes but its tab stays.
TEST(ToolboxStrings, TrimWideStringDropsOnlyOuterBlanks) {
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"  a b  ", L"a b"}, {L"\ta b\t", L"\ta b\t"}, {L"    ", L""}, {L"", L""}, {L"x", L"x"}, {L" \tx", L"\tx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Toolbox::TrimWideString(c.first), c.second);
    }
}

TEST(ToolboxStrings, NumbersAndBits) {
    // A space between digits is skipped and doesn't end the number: "1 0" reads as 0x10 = 16. Of
    // nine digits the first is shifted out of the 32 bits, and ffffffff gives -1 because the
    // result is signed.
    const std::pair<const char*, int32_t> hexadecimal[] = {
        {"1f", 31}, {"0x1F", 31}, {"ffffffff", -1}, {"", 0}, {"1 0", 16}, {"123456789", 0x23456789}, {"g", 0},
    };
    for (const auto& c : hexadecimal) {
        EXPECT_EQ(Toolbox::HexaAsciiToInteger(c.first), c.second) << c.first;
    }
    // The index is that of the lowest set bit: 0xA000 has bits 13 and 15 and answers 13. Mask 0
    // answers index 0 just as mask 1 does, so a caller must test for an empty mask itself.
    const struct {
        uint16_t mask, index, count;
    } bits[] = {{0, 0, 0}, {1, 0, 1}, {0x8000, 15, 1}, {0x0C, 2, 2}, {0xFFFF, 0, 16}, {0xA000, 13, 2}};
    for (const auto& c : bits) {
        EXPECT_EQ(Toolbox::BitToIndex(c.mask), c.index) << c.mask;
        EXPECT_EQ(Toolbox::CountNumberOfBits(c.mask), c.count) << c.mask;
    }
    // Hours and minutes, with the seconds dropped and not rounded: 3599 is 00:59. Hours have at
    // least two digits and don't wrap after a day, so 360000 / 3600 gives 100:00.
    const std::pair<uint32_t, std::wstring> times[] = {
        {3661, L"01:01"}, {59, L"00:00"}, {360000, L"100:00"}, {0, L"00:00"}, {3599, L"00:59"},
    };
    for (const auto& c : times) {
        EXPECT_EQ(Toolbox::SecondToTime(c.first), c.second) << c.first;
    }
}

TEST(ToolboxStrings, GetBaseNamePointsAfterTheLastSlash) {
    const char* const paths[] = {"a/b/c.txt", "a/b/", "c.txt", "a\\b.txt", "/"};
    const size_t offsets[] = {4, 4, 0, 0, 1};
    for (size_t i = 0; i < std::size(paths); ++i) {
        // EXPECT_EQ compares the addresses of two const char pointers, so this checks that the
        // result points into the given path and lives only as long as it. "a/b/" answers its
        // terminator, an empty name, and a backslash doesn't separate.
        EXPECT_EQ(Toolbox::GetBaseName(paths[i]), paths[i] + offsets[i]) << paths[i];
    }
}

class FakeStringTables : public KXStringTableSource {
public:
    bool GetStringForResource(int32_t resource, uint32_t index, std::wstring& text) override {
        // Answers for one resource and two indexes only, so a lookup under another resource number
        // or past the end takes the fallback path.
        if (resource != 1000507 || index >= 2) return false;
        text = index == 0 ? L"New game" : L"Quit";
        return true;
    }
};

TEST(ToolboxStrings, MenuTextsComeFromTheStringTableOrFallBack) {
    EXPECT_EQ(Toolbox::GetMenuText(0), L"Bad menu text ID...");  // no resource manager
    FakeStringTables tables;
    Toolbox::SetStringTableSource(&tables);
    EXPECT_EQ(Toolbox::GetMenuText(0), L"New game");
    EXPECT_EQ(Toolbox::GetMenuText(1), L"Quit");
    EXPECT_EQ(Toolbox::GetMenuText(2), L"Bad menu text ID...");
    // The tables are local to this test; left registered, the pointer would dangle once it
    // returns.
    Toolbox::SetStringTableSource(nullptr);
}

TEST(ToolboxStrings, WideFormattingTakesWideAndNarrowStrings) {
    struct Case {
        const wchar_t* format;
        const char* rewritten;
        // The arguments differ in number and type from case to case, so each case brings its own
        // call. The 64 is the size of out below, in characters.
        std::function<int(wchar_t*, const wchar_t*)> format64;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"%s / %S", "%ls / %s", [](wchar_t* o, const wchar_t* f) { return myswprintf(o, 64, f, L"wide", "narrow"); },
         L"wide / narrow"},
        // only the character right after '%' is looked at: this stays the platform's narrow %s
        {L"[%5s]", "[%5s]", [](wchar_t* o, const wchar_t* f) { return myswprintf(o, 64, f, "ab"); }, L"[   ab]"},
        // the second '%' starts a directive of its own
        {L"100%%s", "100%%ls", [](wchar_t* o, const wchar_t* f) { return myswprintf(o, 64, f); }, L"100%ls"},
        {L"%d%S", "%d%s", [](wchar_t* o, const wchar_t* f) { return myswprintf(o, 64, f, 5, "n"); }, L"5n"},
    };
    for (const Case& c : cases) {
        wchar_t out[64] = {};
        // Captures around the one call, since each formatting call reports its rewritten format on
        // stderr and the whole output is compared.
        testing::internal::CaptureStderr();
        const int result = c.format64(out, c.format);
        const std::string diagnostic = testing::internal::GetCapturedStderr();
        EXPECT_EQ(diagnostic, "Converted " + Toolbox::Convert(std::wstring(c.format)) + " to " + c.rewritten + "\n");
        EXPECT_EQ(std::wstring(out), c.expected);
        EXPECT_EQ(result, static_cast<int>(std::wcslen(c.expected)));
    }
}

// A text that is data gets its integer conversions filled in order, and nothing else: a string
// conversion, a conversion past the last value or a width too wide stays as written.
TEST(ToolboxStrings, NumbersFillTheIntegerConversionsOfATextInOrder) {
    struct Case {
        const wchar_t* text;
        std::initializer_list<int32_t> values;
        const wchar_t* filled;
    };
    // A kept "%s" uses up no value, so 12 goes to the "%d" after it. Surplus values are ignored,
    // "%%" shrinks to one percent sign and a lone one at the end stays. "%ld" takes a 32-bit value
    // like the others.
    const Case cases[] = {
        {L"%d min %02d s", {3, 7}, L"3 min 07 s"},
        {L"%d h %02d min %02d s", {2, 5, 0}, L"2 h 05 min 00 s"},
        {L"%i of %u", {4, 9}, L"4 of 9"},
        {L"%d and %d", {1}, L"1 and %d"},
        {L"%s is %d %%", {12}, L"%s is 12 %"},
        {L"%-4d|%+d|%ld", {5, 6, -7}, L"5   |+6|-7"},
        {L"%9999d", {1}, L"%9999d"},
        {L"no number", {1, 2}, L"no number"},
        {L"ends with %", {}, L"ends with %"},
    };
    testing::internal::CaptureStderr();
    for (const Case& c : cases) EXPECT_EQ(Toolbox::FillNumbers(c.text, c.values), c.filled) << Toolbox::Convert(std::wstring(c.text));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the formatter's diagnostic is the string formatter's only";
    // The length is bounded too: an overlong text comes back with exactly kMostFilledCharacters
    // characters.
    EXPECT_EQ(Toolbox::FillNumbers(std::wstring(600, L'x') + L"%d", {1}).size(), Toolbox::kMostFilledCharacters);
}

TEST(ToolboxStrings, WideFormattingHandlesLongFormatsAndBoundsItsOutput) {
    // Rewriting "%s" to "%ls" makes the format longer, from 302 to 303 characters, so the room for
    // it has to follow the format's length. The '?' fill means that c_str() below stops only at a
    // terminator the call wrote.
    std::wstring format(300, L'.');
    format += L"%s";
    std::wstring out(400, L'?');
    // Captured just to keep the diagnostic out of the test's output.
    testing::internal::CaptureStderr();
    myswprintf(out.data(), static_cast<uint32_t>(out.size()), format.c_str(), L"end");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::wstring(out.c_str()), std::wstring(300, L'.') + L"end");

    // The call is told of 3 elements, which leaves the fourth as a guard that must stay untouched.
    // A cut result is reported by a negative value, as swprintf does, and not by the length
    // needed, as snprintf does.
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    testing::internal::CaptureStderr();
    EXPECT_LT(myswprintf(small, 3, L"%s", L"toolong"), 0);  // cut, reported as the platform does
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(small[3], L'x');
}

}  // namespace
