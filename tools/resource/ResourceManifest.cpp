#include "tools/resource/ResourceManifest.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <vector>

#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureBitmap.h"
#include "zozorev/render/KXPictureJpeg.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

// A failure of the line being read; its text is the reason.
struct ManifestError {
    std::string mstrReason;
};

void Require(bool bCondition, const std::string& reason) {
    if (!bCondition) throw ManifestError{reason};
}

// The code points of UTF-8 text.
std::wstring DecodeUtf8(const std::string& text) {
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        Require(length != 0 && i + length <= text.size(), "the text is not UTF-8");
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            Require((next & 0xC0) == 0x80, "the text is not UTF-8");
            code = code << 6 | (next & 0x3F);
        }
        wide += static_cast<wchar_t>(code);
        i += length;
    }
    return wide;
}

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

// The words of a line, up to its comment.
std::vector<std::string> SplitWords(const std::string& line) {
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
            Require(i < line.size(), "a quoted word is not closed");
            if (line[i] == '"') break;
            if (line[i] != '\\') {
                word += line[i];
                continue;
            }
            Require(++i < line.size(), "an escape is cut short");
            switch (line[i]) {
            case 'n': word += '\n'; break;
            case 't': word += '\t'; break;
            case '\\':
            case '"': word += line[i]; break;
            case 'u': {
                Require(i + 4 < line.size(), "\\u takes four hexadecimal digits");
                const std::string digits = line.substr(i + 1, 4);
                const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
                Require(std::all_of(digits.begin(), digits.end(), isHex), "\\u takes four hexadecimal digits");
                AppendUtf8(word, static_cast<uint32_t>(std::strtoul(digits.c_str(), nullptr, 16)));
                i += 4;
                break;
            }
            default: Require(false, std::string("unknown escape \\") + line[i]);
            }
        }
        ++i;
        words.push_back(word);
    }
}

long long ParseInteger(const std::string& word, long long minimum, long long maximum) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    Require(!word.empty() && *end == '\0' && errno == 0 && value >= minimum && value <= maximum,
            "not a number in range: '" + word + "'");
    return value;
}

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
    const size_t cross = source.find('x', 5);
    const size_t colon = source.find(':', 5);
    Require(cross != std::string::npos && colon != std::string::npos && cross < colon,
            "a filled picture is fill:<width>x<height>:<RRGGBB>");
    const auto width = static_cast<uint16_t>(ParseInteger(source.substr(5, cross - 5), 1, 4096));
    const auto height = static_cast<uint16_t>(ParseInteger(source.substr(cross + 1, colon - cross - 1), 1, 4096));
    const auto rgb = static_cast<uint32_t>(ParseInteger("0x" + source.substr(colon + 1), 0, 0xFFFFFF));
    const auto color = static_cast<uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
    auto picture = std::make_unique<KXPicture>(width, height, KXPicturePixelRGB565);
    Require(picture->IsValid(), "no memory for " + source);
    std::fill_n(picture->GetPixels16(), uint32_t{width} * height, color);
    return picture;
}

std::unique_ptr<KXPicture> LoadPicture(const std::string& source, const std::string& folder) {
    Require(!source.empty(), "a picture needs a source");
    if (source.compare(0, 5, "fill:") == 0) return MakeFilledPicture(source);
    const std::string path = folder.empty() || source.front() == '/' ? source : folder + "/" + source;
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
    Require(picture->LoadFromFile(path) && picture->IsValid(), "cannot read the picture '" + path + "'");
    return picture;
}

// The pictures of the words from `first` on; "-" gives a null entry when `bGaps`.
struct Pictures {
    std::vector<std::unique_ptr<KXPicture>> mvectorOwned;
    std::vector<const KXPicture*> mvectorSlots;
};

Pictures LoadPictures(const std::vector<std::string>& words, size_t first, const std::string& folder, bool bGaps) {
    Pictures pictures;
    for (size_t i = first; i < words.size(); ++i) {
        if (bGaps && words[i] == "-") {
            pictures.mvectorSlots.push_back(nullptr);
            continue;
        }
        pictures.mvectorOwned.push_back(LoadPicture(words[i], folder));
        pictures.mvectorSlots.push_back(pictures.mvectorOwned.back().get());
    }
    return pictures;
}

// Writes the record of one line of words.
void WriteRecord(ResourceFileWriter& writer, const std::vector<std::string>& words, const std::string& folder) {
    Require(words.size() >= 2, "a record is a kind and an identifier, then its content");
    std::string tag = words[0];
    Require(tag.size() >= 3 && tag.size() <= 4, "unknown record kind '" + tag + "'");
    tag.resize(4, ' ');
    const auto id = static_cast<int32_t>(ParseInteger(words[1], INT32_MIN, INT32_MAX));
    size_t next = 2;
    uint32_t flags = 0;
    if (next < words.size() && words[next] == "ondemand") {
        flags |= 1;
        ++next;
    }

    if (tag == "PIC ") {
        Require(words.size() == next + 1, "a PIC record holds one picture");
        writer.AddPicture(id, *LoadPicture(words[next], folder), flags);
    } else if (tag == "PICC") {
        writer.AddPictureCollection(id, LoadPictures(words, next, folder, false).mvectorSlots, flags);
    } else if (ResourceFileWriter::GetStateCount(tag) != 0) {
        writer.AddWidget(tag, id, LoadPictures(words, next, folder, true).mvectorSlots, flags);
    } else if (tag == "CUR ") {
        Require(words.size() >= next + 4, "a CUR record gives its flags, hot spot and frame length");
        uint16_t fields[4];
        for (uint16_t& field : fields) field = static_cast<uint16_t>(ParseInteger(words[next++], 0, 0xFFFF));
        writer.AddCursor(id, fields[0], fields[1], fields[2], fields[3],
                         LoadPictures(words, next, folder, false).mvectorSlots, flags);
    } else if (tag == "TEXT") {
        std::vector<std::wstring> texts;
        for (size_t i = next; i < words.size(); ++i) texts.push_back(DecodeUtf8(words[i]));
        writer.AddText(id, texts, flags);
    } else if (tag == "WAVE") {
        writer.AddSamples(id, std::vector<std::string>(words.begin() + next, words.end()), flags);
    } else {
        Require(false, "unknown record kind '" + words[0] + "'");
    }
    Require(writer.IsFine(), writer.GetError());
}

}  // namespace

bool ResourceManifest::Build(const std::string& manifestPath, const std::string& outputPath, std::string& error) {
    std::ifstream in(manifestPath, std::ios::binary);
    if (!in) {
        error = "cannot read the manifest '" + manifestPath + "'";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t slash = manifestPath.find_last_of('/');
    return BuildFromText(text, slash == std::string::npos ? std::string() : manifestPath.substr(0, slash), outputPath,
                         error);
}

bool ResourceManifest::BuildFromText(const std::string& text, const std::string& folder, const std::string& outputPath,
                                     std::string& error) {
    bool bWritten = false;
    {
        KXFile file;
        if (file.Open(outputPath, KXFile::ModeWrite) != KXFile::NoError) {
            error = "cannot write '" + outputPath + "'";
            return false;
        }
        ResourceFileWriter writer(file);
        size_t lineNumber = 0;
        size_t start = 0;
        try {
            while (start < text.size()) {
                size_t end = text.find('\n', start);
                if (end == std::string::npos) end = text.size();
                ++lineNumber;
                const std::vector<std::string> words = SplitWords(text.substr(start, end - start));
                if (!words.empty()) WriteRecord(writer, words, folder);
                start = end + 1;
            }
            bWritten = writer.Finish() || (error = writer.GetError(), false);
        } catch (const ManifestError& failure) {
            error = "line " + std::to_string(lineNumber) + ": " + failure.mstrReason;
        }
    }
    if (!bWritten) KXFile::Delete(outputPath);
    return bWritten;
}

int ResourceManifestMain(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: resmake <manifest> <output>\n";
        return 2;
    }
    std::string error;
    if (!ResourceManifest::Build(argv[1], argv[2], error)) {
        std::cerr << "resmake: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
