/*
 * Holds the entries of one settings file as text in a sorted map and converts them at each typed
 * read or write. Open fills the map through Parse, the Write methods change it through Store, and
 * WriteFile turns it back into lines. The open flag gates reads and writes; the modified flag, set
 * by Store, decides whether Close, Flush and the destructor write to the disk.
 */
#include "zozorev/core/KXSettings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "zozorev/core/KXFileReplacement.h"

namespace {

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Copies [begin, end) without its trailing blanks and '=' characters.
std::string& TrimmedCopy(std::string& out, const unsigned char* begin, const unsigned char* end) {
    // Stripping '=' along with the blanks turns "5 = " into "5". A newline is not a blank here, so
    // GetValue ends its range before it.
    while (end > begin && (IsBlank(end[-1]) || end[-1] == '='))
        --end;
    out.assign(begin, end);
    return out;
}

// The leading decimal integer of a text, saturated to 32 bits; 0 when there is none.
int32_t LeadingInteger(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Matters where long has 64 bits: "3000000000" gives 2147483647. With a 32-bit long, strtol
    // itself stops at the limit.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

KXSettings::KXSettings() = default;

KXSettings::~KXSettings() {
    // The answer of Close is lost here; a caller who must know whether the write succeeded calls
    // Close first.
    if (mlOpen && mlModified)
        Close();
}

bool KXSettings::Open(const std::string& name) {
    // Changes of an earlier Open that are still unwritten are dropped here, so Close comes first
    // when they matter.
    mmapEntries.clear();
    mlOpen = 1;
    mlModified = 0;
    mstrPath = name + ".cfg";

    if (mFile.Open(mstrPath, KXFile::ModeRead) != KXFile::NoError)
        return true;
    std::string text(mFile.GetSize(), '\0');
    if (!text.empty() && mFile.Serialize(text.data(), static_cast<int32_t>(text.size())) == KXFile::NoError)
        Parse(text);
    mFile.Close();
    return true;
}

void KXSettings::Parse(const std::string& text) {
    std::string line;
    size_t start = 0;
    // A line counts once a newline ends it, as WriteFile ends each entry.
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        line.assign(text, start, end + 1 - start);
        start = end + 1;
        // Lines without '=' hold no entry.
        if (line.find('=') == std::string::npos)
            continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.c_str());
        // The two results live in separate members, so both references hold at once. emplace keeps
        // an entry already there: of two lines with the same name, the first wins.
        mmapEntries.emplace(GetDescriptor(bytes), GetValue(bytes));
    }
}

const std::string& KXSettings::GetDescriptor(const unsigned char* line) {
    while (IsBlank(*line))
        ++line;
    const unsigned char* end = line;
    while (*end != '\0' && *end != '=')
        ++end;
    return TrimmedCopy(mstrDescriptor, line, end);
}

const std::string& KXSettings::GetValue(const unsigned char* line) {
    while (*line != '\0' && *line != '=')
        ++line;
    if (*line == '\0') {
        mstrValue.clear();
        return mstrValue;
    }
    const unsigned char* begin = line + 1;
    while (IsBlank(*begin))
        ++begin;
    const unsigned char* end = begin;
    while (*end != '\0' && *end != '\n')
        ++end;
    return TrimmedCopy(mstrValue, begin, end);
}

bool KXSettings::Close() {
    if (!mlModified)
        return true;
    // A file that cannot be written keeps its settings in memory, open and modified.
    if (!WriteFile())
        return false;
    mmapEntries.clear();
    mlOpen = 0;
    mlModified = 0;
    return true;
}

bool KXSettings::Flush() {
    return !mlModified || WriteFile();
}

bool KXSettings::WriteFile() {
    size_t width = 0;
    for (const auto& entry : mmapEntries)
        width = std::max(width, entry.first.size());

    std::string text;
    for (const auto& entry : mmapEntries) {
        text += entry.first;
        // Pads to the longest name: beside "speed", the name "a" gets four extra blanks.
        // GetDescriptor strips them at the next Open.
        text.append(width - entry.first.size(), ' ');
        text += " = ";
        text += entry.second;
        text += '\n';
    }
    // The file is replaced whole or not at all.
    return KXFileReplacement::Replace(mstrPath, text.data(), text.size());
}

const std::string* KXSettings::Find(const std::string& name) const {
    if (!mlOpen)
        return nullptr;
    const auto found = mmapEntries.find(name);
    // Points into the map, so it holds only while that entry stays there; the readers copy from it
    // at once.
    return found != mmapEntries.end() ? &found->second : nullptr;
}

bool KXSettings::ReadLongValue(const std::string& name, int32_t& value) const {
    const std::string* text = Find(name);
    if (text == nullptr)
        return false;
    value = LeadingInteger(*text);
    return true;
}

bool KXSettings::ReadFloatValue(const std::string& name, float& value) const {
    const std::string* text = Find(name);
    if (text == nullptr)
        return false;
    value = std::strtof(text->c_str(), nullptr);
    return true;
}

bool KXSettings::ReadStringValue(const std::string& name, std::string& value) const {
    const std::string* text = Find(name);
    if (text == nullptr)
        return false;
    value = *text;
    return true;
}

bool KXSettings::ReadBoolValue(const std::string& name, bool& value) const {
    const std::string* text = Find(name);
    if (text == nullptr)
        return false;
    // The words must match exactly: "True" falls through to the integer test, has no digits and
    // reads as false, while "2" reads as true.
    if (*text == "true")
        value = true;
    else if (*text == "false")
        value = false;
    else
        value = LeadingInteger(*text) > 0;
    return true;
}

bool KXSettings::Store(const std::string& name, const std::string& text) {
    if (!mlOpen)
        return false;
    mmapEntries[name] = text;
    mlModified = 1;
    return true;
}

bool KXSettings::WriteLongValue(const std::string& name, int32_t value) {
    return Store(name, std::to_string(value));
}

bool KXSettings::WriteFloatValue(const std::string& name, float value) {
    char text[64];
    // The largest float needs 47 characters: sign, 39 digits, point and six decimals. Finer parts
    // are lost: 0.0000001 is stored as "0.000000".
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return Store(name, text);
}

bool KXSettings::WriteStringValue(const std::string& name, const std::string& value) {
    return Store(name, value);
}

bool KXSettings::WriteBoolValue(const std::string& name, bool value) {
    return Store(name, value ? "true" : "false");
}
