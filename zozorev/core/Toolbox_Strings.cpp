// Strings and texts of the toolbox: the string, wide-string and vector serializers, the script
// reference, narrow and wide conversions, the wide formatter, menu texts and small bit helpers.
#include "zozorev/core/Toolbox.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXStringTableSource.h"

namespace {

const char* const ToolboxSource = "Toolbox";

// The string table resource that holds the menu texts, indexed by menu text identifier.
constexpr int32_t MenuTextResource = 1000507;

// A narrow text of this many characters or more converts to an empty wide text.
constexpr size_t ConvertLimit = 63;

// Not owned here. While it is null, GetMenuText answers with its fallback text.
KXStringTableSource* gpStringTableSource = nullptr;
// Null counts as scripts on, see AreScriptsOn.
bool (*gScriptsSwitch)() = nullptr;

// Returns false so that a serializer can report and leave in one statement. The line reported is
// the one in here, so it is the source that tells the callers apart.
bool ReportFailure(KXFile& file, const char* source) {
    KXError(false, source, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

// The length field of a string: its size modulo 65,536.
uint16_t StoredLength(size_t size) { return static_cast<uint16_t>(size & 0xFFFF); }

}  // namespace

// Stored as a 16-bit length and then that many bytes, with no terminator. The bytes written follow
// the stored length and not text.size(), so the two agree and a reader finds the next field where
// it expects it.
bool Toolbox::SerializeString(KXFile& file, std::string& text) {
    uint16_t length = StoredLength(text.size());
    if (file.Serialize(&length, 2) != KXFile::NoError) return ReportFailure(file, ToolboxSource);
    if (!file.IsLoading()) {
        if (file.Serialize(text.data(), length) != KXFile::NoError) return ReportFailure(file, ToolboxSource);
        return true;
    }
    // The 16-bit length bounds the buffer; a length that runs past the end fails as a short read.
    std::string stored(length, '\0');
    // The bytes go to a buffer of their own, so a failed read leaves text as it was.
    if (file.Serialize(stored.data(), length) != KXFile::NoError) return ReportFailure(file, ToolboxSource);
    text.assign(stored.c_str());  // up to the first zero byte
    return true;
}

// Stored as a 16-bit count of units, then two bytes for each unit, low byte first, whatever the
// size of wchar_t. The character 0x20AC is written as AC 20; bits above the low 16 are not stored.
bool Toolbox::SerializeWideString(KXFile& file, std::wstring& text) {
    uint16_t count = StoredLength(text.size());
    if (file.Serialize(&count, 2) != KXFile::NoError) return ReportFailure(file, ToolboxSource);
    std::string units(2 * size_t{count}, '\0');
    if (!file.IsLoading()) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t code = static_cast<uint32_t>(text[i]);
            units[2 * i] = static_cast<char>(code & 0xFF);
            units[2 * i + 1] = static_cast<char>((code >> 8) & 0xFF);
        }
        if (file.Serialize(units.data(), static_cast<int32_t>(units.size())) != KXFile::NoError) {
            return ReportFailure(file, ToolboxSource);
        }
        return true;
    }
    if (file.Serialize(units.data(), static_cast<int32_t>(units.size())) != KXFile::NoError) {
        return ReportFailure(file, ToolboxSource);
    }
    // Cleared only after the whole read has succeeded, so a failure leaves the old text.
    text.clear();
    for (size_t i = 0; i < count; ++i) {
        // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended over the other
        // half: AC 20 gives 0xAC + 0x2000 = 0x20AC.
        const wchar_t unit = static_cast<wchar_t>(static_cast<uint8_t>(units[2 * i]) |
                                                  static_cast<uint8_t>(units[2 * i + 1]) << 8);
        if (unit == 0) break;  // up to the first zero unit
        text += unit;
    }
    return true;
}

// Stored as a 32-bit count and then each element as its raw bytes in memory, so T must be a plain
// value without pointers. When a load fails midway, values holds the elements read up to then.
template <typename T>
bool Toolbox::SerializeArray(KXFile& file, std::vector<T>& values, const char* source) {
    constexpr int32_t Size = static_cast<int32_t>(sizeof(T));
    if (!file.IsLoading()) {
        uint32_t count = static_cast<uint32_t>(values.size());
        if (file.Serialize(&count, 4) != KXFile::NoError) return ReportFailure(file, source);
        for (T& value : values) {
            if (file.Serialize(&value, Size) != KXFile::NoError) return ReportFailure(file, source);
        }
        return true;
    }
    values.clear();
    uint32_t count = 0;
    if (file.Serialize(&count, 4) != KXFile::NoError) return ReportFailure(file, source);
    // Reserve no more than the file can hold; a count beyond it fails at the end of the file.
    const uint32_t left = file.GetSize() > file.GetPosition() ? file.GetSize() - file.GetPosition() : 0;
    // A count of 1,000 with 40 bytes left reserves 10 four-byte elements, so a wild count can't
    // demand a huge allocation.
    values.reserve(std::min<uint32_t>(count, left / Size));
    for (uint32_t i = 0; i < count; ++i) {
        T value{};
        if (file.Serialize(&value, Size) != KXFile::NoError) return ReportFailure(file, source);
        values.push_back(value);
    }
    return true;
}

// The template's body is in this source file, so another element type used elsewhere needs its own
// instantiation here.
template bool Toolbox::SerializeArray<uint32_t>(KXFile&, std::vector<uint32_t>&, const char*);

// A presence flag comes first and the class name follows only when it is set. The result tells
// whether a reference was present, not whether its name was usable.
bool Toolbox::SerializeScriptReference(KXFile& file, std::string& className, const char* source) {
    bool present = !className.empty();
    if (file.Serialize(&present, 4) != KXFile::NoError) present = false;  // a failed read counts as none
    if (!present) return false;
    SerializeString(file, className);
    // Can only happen on loading: when saving, an empty name has already cleared the flag.
    if (className.empty()) {
        KXError(true, source, __LINE__, "Script error: a scripted object had no valid script class name.");
    }
    return true;
}

void Toolbox::SetScriptsSwitch(bool (*isOn)()) { gScriptsSwitch = isOn; }

// The switch is asked on every call, so a change in its answer takes effect at once.
bool Toolbox::AreScriptsOn() { return gScriptsSwitch == nullptr || gScriptsSwitch(); }

// Widens byte by byte without decoding. A text of 62 characters is converted, one of 63 gives an
// empty result.
std::wstring Toolbox::Convert(const std::string& text) {
    if (text.size() >= ConvertLimit) return std::wstring();
    std::wstring wide(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i) {
        // Without the unsigned step a byte such as 0xE9 could turn negative where char is signed,
        // and would not become 0xE9.
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
    return wide;
}

// Keeps the low byte of each character, so 0x20AC becomes 0xAC. Unlike the other direction it has
// no length limit.
std::string Toolbox::Convert(const std::wstring& text) {
    std::string narrow(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        narrow[i] = static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF);
    }
    return narrow;
}

// Removes spaces only; tabs and line ends stay.
std::wstring Toolbox::TrimWideString(const std::wstring& text) {
    const size_t first = text.find_first_not_of(L' ');
    // An empty or all-space text must leave here, since substr throws for a start of npos.
    if (first == std::wstring::npos) return std::wstring();
    return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

void Toolbox::SetStringTableSource(KXStringTableSource* source) { gpStringTableSource = source; }

// Clears the pointer only if it still names this source, so a source that goes away after being
// replaced doesn't unregister its successor.
void Toolbox::ForgetStringTableSource(const KXStringTableSource* source) {
    if (gpStringTableSource == source) gpStringTableSource = nullptr;
}

std::wstring Toolbox::GetMenuText(uint32_t id) {
    std::wstring text;
    if (gpStringTableSource == nullptr || !gpStringTableSource->GetStringForResource(MenuTextResource, id, text)) {
        return L"Bad menu text ID...";
    }
    return text;
}

// Hours and minutes, the seconds dropped: 3,725 gives "01:02". From 100 hours on the first field
// simply grows wider.
std::wstring Toolbox::SecondToTime(uint32_t seconds) {
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof text[0], L"%02i:%02i", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds % 3600 / 60));
    return text;
}

// Puts the words in the places of "%s" from left to right. Surplus words are ignored and surplus
// places stay in the text.
std::wstring Toolbox::FillWords(const std::wstring& text, std::initializer_list<std::string> words) {
    std::wstring filled = text;
    size_t from = 0;
    for (const std::string& word : words) {
        const size_t place = filled.find(L"%s", from);
        if (place == std::wstring::npos) break;
        std::wstring wide;
        // Control characters become '?', so a word can't bring line breaks or zeros into the text.
        for (const unsigned char byte : word) wide.push_back(byte < 0x20 || byte == 0x7F ? L'?' : static_cast<wchar_t>(byte));
        filled.replace(place, 2, wide);
        // The search goes on behind the inserted word, so a "%s" inside a word is not filled by
        // the next one.
        from = place + wide.size();
    }
    return filled;
}

// Fills integer conversions in order by rebuilding each as a narrow format for snprintf: "%05ld"
// with 42 becomes "%05d" and gives "00042". The text itself is never handed to a printf function,
// so conversions it has no value for do no harm.
std::wstring Toolbox::FillNumbers(const std::wstring& text, std::initializer_list<int32_t> values) {
    std::wstring out;
    const int32_t* next = values.begin();
    size_t i = 0;
    while (i < text.size() && out.size() < kMostFilledCharacters) {
        if (text[i] != L'%') {
            out.push_back(text[i++]);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            out.push_back(L'%');
            i += 2;
            continue;
        }
        // A conversion: flags, a width, a length, and its letter.
        size_t j = i + 1;
        std::string spec = "%";
        // The zero check is needed because wcschr also finds the terminator of its list. At most
        // five flags are taken.
        while (j < text.size() && std::wcschr(L"-+ 0#", text[j]) != nullptr && text[j] != L'\0' && spec.size() < 6) {
            spec.push_back(static_cast<char>(text[j++]));
        }
        const size_t widthStart = spec.size();
        while (j < text.size() && text[j] >= L'0' && text[j] <= L'9' && spec.size() < widthStart + 3) {
            spec.push_back(static_cast<char>(text[j++]));
        }
        // Length letters are dropped because the argument passed is an int.
        while (j < text.size() && (text[j] == L'l' || text[j] == L'h')) {
            ++j;
        }
        // A value is used up only when the letter fits: "%s %d" with one value keeps "%s" and
        // fills "%d".
        if (next != values.end() && j < text.size() && (text[j] == L'd' || text[j] == L'i' || text[j] == L'u')) {
            spec.push_back('d');
            char number[64];
            // A width can reach 999, but snprintf cuts the result to the 63 characters that the
            // buffer holds.
            std::snprintf(number, sizeof number, spec.c_str(), static_cast<int>(*next++));
            for (const char* c = number; *c != '\0'; ++c) {
                out.push_back(static_cast<wchar_t>(*c));
            }
            i = j + 1;
            continue;
        }
        // Anything else is written as it stands.
        out.push_back(text[i++]);
    }
    // The loop checks the limit before each step, and one number can add several characters past
    // it.
    if (out.size() > kMostFilledCharacters) {
        out.resize(kMostFilledCharacters);
    }
    return out;
}

// The result points into path and lives no longer than it. A path that ends in '/' gives an empty
// name.
const char* Toolbox::GetBaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash == nullptr ? path : slash + 1;
}

// "1F" gives 1 * 16 + 15 = 31, and "0x1F" gives the same because the x is skipped. Beyond eight
// digits only the low 32 bits remain; the unsigned sum makes that wrap well defined.
int32_t Toolbox::HexaAsciiToInteger(const char* text) {
    uint32_t value = 0;
    for (; *text != '\0'; ++text) {
        const char c = *text;
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else {
            continue;  // neither counts nor stops the reading
        }
        value = value * 16 + digit;
    }
    return static_cast<int32_t>(value);
}

// Index of the lowest set bit: 0x0028 gives 3. Zero is caught first because __builtin_ctz is
// undefined for it, so masks 0 and 1 both give 0.
uint16_t Toolbox::BitToIndex(uint16_t mask) {
    return mask == 0 ? 0 : static_cast<uint16_t>(__builtin_ctz(mask));
}

uint16_t Toolbox::CountNumberOfBits(uint16_t mask) { return static_cast<uint16_t>(__builtin_popcount(mask)); }

// The game's wide formats take "%s" for a wide string and "%S" for a narrow one; the platform's
// take "%ls" and "%s". Only the character right after a '%' is looked at, so "%10s" stays as it
// is and "%%s" becomes "%%ls".
int myswprintf(wchar_t* out, uint32_t count, const wchar_t* format, ...) {
    std::wstring rewritten;
    for (const wchar_t* c = format; *c != L'\0'; ++c) {
        // Looking at c[1] stays within the format: at worst it is the terminator.
        if (c[0] == L'%' && c[1] == L's') {
            rewritten += L"%ls";
            ++c;
        } else if (c[0] == L'%' && c[1] == L'S') {
            rewritten += L"%s";
            ++c;
        } else {
            rewritten += *c;
        }
    }
    std::fprintf(stderr, "Converted %s to %s\n", Toolbox::Convert(std::wstring(format)).c_str(),
                 Toolbox::Convert(rewritten).c_str());
    va_list arguments;
    va_start(arguments, format);
    // The result is negative when the text doesn't fit in count characters, terminator included.
    const int result = std::vswprintf(out, count, rewritten.c_str(), arguments);
    va_end(arguments);
    return result;
}
