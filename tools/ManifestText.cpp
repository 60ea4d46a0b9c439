/*
 * Reads manifests: text is cut into lines, each line into words, and the words are handed to a
 * caller's record function. Helpers for those functions parse bounded integers, decode UTF-8 and
 * make pictures, either generated from a "fill:", "ring:", "profile:" or "compose:" source or
 * loaded from a file. Failures are thrown as ManifestError, mostly through ManifestRequire, and
 * ForEachNumberedManifestLine catches them and puts the line number before the reason. Helpers
 * called outside that loop therefore need a catch of their own.
 */
#include "tools/ManifestText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "tools/picture/PictureComposer.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureBitmap.h"
#include "zozorev/render/KXPictureJpeg.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

void AppendUtf8(std::string& text, uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | code >> 6);
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The extension in lower case with its dot, so ".TGA" compares equal to ".tga". A dot before the
// last slash belongs to a folder: "pics.old/logo" has no extension.
std::string Extension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::string();
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// "fill:<width>x<height>:<RRGGBB>".
std::unique_ptr<KXPicture> MakeFilledPicture(const std::string& source) {
    // 5 is the length of "fill:", which the caller has already matched.
    const size_t cross = source.find('x', 5);
    const size_t colon = source.find(':', 5);
    ManifestRequire(cross != std::string::npos && colon != std::string::npos && cross < colon,
                    "a filled picture is fill:<width>x<height>:<RRGGBB>");
    const auto width = static_cast<uint16_t>(ParseManifestInteger(source.substr(5, cross - 5), 1, 4096));
    const auto height =
        static_cast<uint16_t>(ParseManifestInteger(source.substr(cross + 1, colon - cross - 1), 1, 4096));
    // With the prefix added here the digits are read as hexadecimal. An empty colour leaves a bare
    // "0x", which the parser refuses.
    const auto rgb = static_cast<uint32_t>(ParseManifestInteger("0x" + source.substr(colon + 1), 0, 0xFFFFFF));
    // Keeps the top 5, 6 and 5 bits of red, green and blue: FF8000 gives 31, 32 and 0, packed as
    // 0xFC00.
    const auto color = static_cast<uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
    auto picture = std::make_unique<KXPicture>(width, height, KXPicturePixelRGB565);
    ManifestRequire(picture->IsValid(), "no memory for " + source);
    std::fill_n(picture->GetPixels16(), uint32_t{width} * height, color);
    return picture;
}

// The size "<width>x<height>" at the start of `text` (within the bounds), the rest after it.
std::pair<long long, long long> ParseSize(const std::string& text, long long minimum, long long maximum) {
    const size_t cross = text.find('x');
    ManifestRequire(cross != std::string::npos, "a size is <width>x<height>: '" + text + "'");
    return {ParseManifestInteger(text.substr(0, cross), minimum, maximum),
            ParseManifestInteger(text.substr(cross + 1), minimum, maximum)};
}

// "ring:<width>x<height>:<RRGGBB>:<outer width>x<outer height>:<inner width>x<inner height>".
std::unique_ptr<KXPicture> MakeRingPicture(const std::string& source) {
    std::vector<std::string> parts;
    // Splits at the colons after "ring:". On the last part colon is npos, and substr cuts the huge
    // length down to the end of the text. Empty parts are kept, so they count towards the four and
    // then fail to parse.
    for (size_t start = 5;;) {
        const size_t colon = source.find(':', start);
        parts.push_back(source.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    ManifestRequire(parts.size() == 4, "a ring picture is ring:<width>x<height>:<RRGGBB>:<outer size>:<inner size>");
    const std::pair<long long, long long> size = ParseSize(parts[0], 1, 4096);
    const long long width = size.first, height = size.second;
    const auto rgb = static_cast<uint32_t>(ParseManifestInteger("0x" + parts[1], 0, 0xFFFFFF));
    // Unlike the picture, both ellipses may have size 0, which covers no pixel: an inner size of
    // 0x0 gives a filled ellipse.
    const auto [outerWidth, outerHeight] = ParseSize(parts[2], 0, 4096);
    const auto [innerWidth, innerHeight] = ParseSize(parts[3], 0, 4096);
    const auto color = static_cast<uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
    auto picture = std::make_unique<KXPicture>(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                               KXPicturePixelRGB565);
    ManifestRequire(picture->IsValid(), "no memory for " + source);
    // Inside the centred ellipse of that size.
    const auto within = [&](long long x, long long y, long long w, long long h) {
        // Moves the pixel into the ellipse's own box, centred in the picture. In a width of 64 a
        // 40 wide ellipse starts at column 12; an 80 wide one starts at -8 and is cut off by the
        // picture's edges.
        const long long i = x - (width - w) / 2, j = y - (height - h) / 2;
        return i >= 0 && j >= 0 && i < w && j < h && ManifestEllipseCovers(i, j, w, h);
    };
    uint16_t* pixels = picture->GetPixels16();
    for (long long y = 0; y < height; ++y)
        for (long long x = 0; x < width; ++x)
            pixels[y * width + x] = within(x, y, outerWidth, outerHeight) && !within(x, y, innerWidth, innerHeight)
                                        ? color
                                        : kManifestKeyColor;
    return picture;
}

// "profile:<width>:<v0>,<v1>,...": one row per value, every pixel of row i blue 31 - v_i (red and
// green 0), the form of a brush whose first column the game reads as a profile of strengths.
std::unique_ptr<KXPicture> MakeProfilePicture(const std::string& source) {
    const size_t colon = source.find(':', 8);
    ManifestRequire(colon != std::string::npos && colon + 1 < source.size(),
                    "a profile picture is profile:<width>:<value>,<value>,...");
    const auto width = static_cast<uint16_t>(ParseManifestInteger(source.substr(8, colon - 8), 1, 4096));
    std::vector<uint16_t> values;
    // The <= matters for a trailing comma: start then equals the size, and the empty last value is
    // refused instead of being dropped. After a proper last value start is one past the size and
    // the loop ends.
    for (size_t start = colon + 1; start <= source.size();) {
        size_t comma = source.find(',', start);
        if (comma == std::string::npos) comma = source.size();
        values.push_back(static_cast<uint16_t>(ParseManifestInteger(source.substr(start, comma - start), 0, 31)));
        start = comma + 1;
    }
    // Checked before the count is narrowed to 16 bits below.
    ManifestRequire(values.size() <= 4096, "a profile picture has at most 4096 rows");
    const auto height = static_cast<uint16_t>(values.size());
    auto picture = std::make_unique<KXPicture>(width, height, KXPicturePixelRGB565);
    ManifestRequire(picture->IsValid(), "no memory for " + source);
    for (uint16_t row = 0; row < height; ++row) {
        // Blue fills the low five bits, so the difference is already the pixel: value 0 gives full
        // blue 31, value 31 gives black.
        std::fill_n(picture->GetPixels16() + uint32_t{row} * width, width, static_cast<uint16_t>(31 - values[row]));
    }
    return picture;
}

}  // namespace

// Tests the pixel's centre against the ellipse equation, with everything doubled and multiplied
// out so that integers suffice. dx and dy are twice the centre's distance from the middle. In a 4
// x 4 box, pixel (0, 0) has dx = dy = -3 and 288 > 256, so it is outside; pixel (1, 0) has dx = -1
// and 160 <= 256, so it is inside.
bool ManifestEllipseCovers(long long i, long long j, long long width, long long height) {
    const long long dx = 2 * i + 1 - width, dy = 2 * j + 1 - height;
    return dx * dx * height * height + dy * dy * width * width <= width * width * height * height;
}

std::wstring DecodeManifestUtf8(const std::string& text) {
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        // Checking the whole sequence against the end here lets the loop below read its bytes
        // without a further test.
        ManifestRequire(length != 0 && i + length <= text.size(), "the text is not UTF-8");
        // The mask strips the length bits: 0x1F, 0x0F and 0x07 remain for two, three and four
        // bytes.
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ManifestRequire((next & 0xC0) == 0x80, "the text is not UTF-8");
            code = code << 6 | (next & 0x3F);
        }
        wide += static_cast<wchar_t>(code);
        i += length;
    }
    return wide;
}

// Callers build the reason before the call, even when the condition holds, so its expression must
// be valid in both cases.
void ManifestRequire(bool bCondition, const std::string& reason) {
    if (!bCondition) throw ManifestError{reason};
}

// Splits at white space. A # starts a comment only where a word would begin, so "a#b" stays one
// word. Quotes likewise count only at the start of a word; a quoted word may contain spaces or #,
// or be empty, and is kept even then.
std::vector<std::string> SplitManifestWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (true) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i == line.size() || line[i] == '#') return words;
        std::string word;
        if (line[i] != '"') {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
            words.push_back(word);
            continue;
        }
        for (++i;; ++i) {
            ManifestRequire(i < line.size(), "a quoted word is not closed");
            if (line[i] == '"') break;
            if (line[i] != '\\') {
                word += line[i];
                continue;
            }
            // The increment inside the condition is needed: it moves from the backslash to the
            // escape letter.
            ManifestRequire(++i < line.size(), "an escape is cut short");
            switch (line[i]) {
            case 'n': word += '\n'; break;
            case 't': word += '\t'; break;
            case '\\':
            case '"': word += line[i]; break;
            case 'u': {
                // i stands on the u, so the digits are at i + 1 to i + 4.
                ManifestRequire(i + 4 < line.size(), "\\u takes four hexadecimal digits");
                const std::string digits = line.substr(i + 1, 4);
                // Every digit is tested because strtoul alone would accept a sign, leading blanks
                // or fewer digits.
                const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
                ManifestRequire(std::all_of(digits.begin(), digits.end(), isHex),
                                "\\u takes four hexadecimal digits");
                AppendUtf8(word, static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
                // Stops on the last digit; the loop's own ++i then steps past it.
                i += 4;
                break;
            }
            default: ManifestRequire(false, std::string("unknown escape \\") + line[i]);
            }
        }
        // Steps over the closing quote, which would otherwise open a new word.
        ++i;
        words.push_back(word);
    }
}

// Base 0 lets the word choose its notation: "0x10" is 16, "16" is 16 and "010" is octal 8. Both
// bounds are included.
long long ParseManifestInteger(const std::string& word, long long minimum, long long maximum) {
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    // The empty word needs its own test, as its end pointer also stands on a terminating zero.
    // Otherwise the end must be reached, which refuses "12px".
    ManifestRequire(!word.empty() && *end == '\0' && errno == 0 && value >= minimum && value <= maximum,
                    "not a number in range: '" + word + "'");
    return value;
}

// The prefixes are tested before anything is treated as a path. Relative files, composed ones
// included, are looked up in the given folder; an empty folder leaves the path as it is.
std::unique_ptr<KXPicture> LoadManifestPicture(const std::string& source, const std::string& folder) {
    ManifestRequire(!source.empty(), "a picture needs a source");
    if (source.compare(0, 5, "fill:") == 0) return MakeFilledPicture(source);
    if (source.compare(0, 5, "ring:") == 0) return MakeRingPicture(source);
    if (source.compare(0, 8, "profile:") == 0) return MakeProfilePicture(source);
    if (source.compare(0, 8, "compose:") == 0) {
        const std::string file = source.substr(8);
        ManifestRequire(!file.empty(), "a composed picture is compose:<file>");
        return PictureComposer::ComposeFile(folder.empty() || file.front() == '/' ? file : folder + "/" + file);
    }
    const std::string path = folder.empty() || source.front() == '/' ? source : folder + "/" + source;
    // Only the extension picks the reader, not the content; an unknown or absent one falls to
    // KXPictureSixteen.
    const std::string extension = Extension(path);
    std::unique_ptr<KXPicture> picture;
    if (extension == ".tga")
        picture = std::make_unique<KXPictureTarga>();
    else if (extension == ".bmp")
        picture = std::make_unique<KXPictureBitmap>();
    else if (extension == ".jpg" || extension == ".jpeg")
        picture = std::make_unique<KXPictureJpeg>();
    else
        picture = std::make_unique<KXPictureSixteen>();
    ManifestRequire(picture->LoadFromFile(path) && picture->IsValid(), "cannot read the picture '" + path + "'");
    return picture;
}

// On failure only the error is set; text and folder keep their old values. Binary mode keeps
// carriage returns, which SplitManifestWords later skips as white space.
bool ReadManifestFile(const std::string& path, std::string& text, std::string& folder, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the manifest '" + path + "'";
        return false;
    }
    text.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t slash = path.find_last_of('/');
    // "data/ui/skins.txt" gives "data/ui"; a bare file name gives an empty folder.
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return true;
}

bool ForEachManifestLine(const std::string& text, const std::function<void(const std::vector<std::string>&)>& record,
                         std::string& error, const std::function<void()>& finish) {
    // Drops the line number for callers that don't need it; errors still carry it.
    return ForEachNumberedManifestLine(
        text, [&record](size_t, const std::vector<std::string>& words) { record(words); }, error, finish);
}

// Stops at the first ManifestError and returns false, but records already handled keep their
// effect. Other exceptions pass through to the caller. On success the error string is left
// untouched.
bool ForEachNumberedManifestLine(const std::string& text,
                                 const std::function<void(size_t, const std::vector<std::string>&)>& record,
                                 std::string& error, const std::function<void()>& finish) {
    size_t lineNumber = 0;
    try {
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            // Counted before splitting and for blank or comment lines too, so numbers start at 1
            // and match a text editor's.
            ++lineNumber;
            const std::vector<std::string> words = SplitManifestWords(text.substr(start, end - start));
            if (!words.empty()) record(lineNumber, words);
            // Skips the newline; a text ending in one makes no extra empty line.
            start = end + 1;
        }
    } catch (const ManifestError& failure) {
        error = "line " + std::to_string(lineNumber) + ": " + failure.mstrReason;
        return false;
    }
    // A try of its own, so that a failed closing check is reported as "at the end" and not blamed
    // on the last line. It runs only when all lines succeeded, and finish may be empty.
    try {
        if (finish) finish();
    } catch (const ManifestError& failure) {
        error = "at the end: " + failure.mstrReason;
        return false;
    }
    return true;
}
