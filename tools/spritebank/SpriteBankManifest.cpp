#include "tools/spritebank/SpriteBankManifest.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "tools/ManifestText.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPixelFormat.h"

namespace {

uint16_t ParseColor(const std::string& word) {
    if (word == "key") return vlcolor::kKey565;
    if (word == "shadow") return vlcolor::kMarker;
    if (word.size() == 6 && word.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos) {
        const auto rgb = static_cast<uint32_t>(ParseManifestInteger("0x" + word, 0, 0xFFFFFF));
        return KXPixel565::Pack(rgb >> 16, rgb >> 8, rgb);
    }
    ManifestRequire(word.compare(0, 2, "0x") == 0, "a colour is key, shadow, RRGGBB or 0xHHHH: '" + word + "'");
    return static_cast<uint16_t>(ParseManifestInteger(word, 0, 0xFFFF));
}

// The frame being read: its pixels, added to the writer when the next record begins.
struct Canvas {
    std::string mstrName;
    uint32_t mulWidth = 0;
    uint32_t mulHeight = 0;
    std::vector<uint16_t> mvectorPixels;

    bool IsOpen() const { return !mstrName.empty(); }

    // Sets the pixels of the box (clipped to the frame) for which inside(i, j) holds, (i, j)
    // counted from the box's corner.
    template <typename Inside>
    void Draw(const std::vector<std::string>& words, Inside inside) {
        ManifestRequire(IsOpen() && mvectorPixels.size() == size_t{mulWidth} * mulHeight,
                        "a shape follows a frame");
        ManifestRequire(words.size() == 6, "a shape is a box (x, y, width, height) and a colour");
        const long long x = ParseManifestInteger(words[1], -65535, 65535);
        const long long y = ParseManifestInteger(words[2], -65535, 65535);
        const long long width = ParseManifestInteger(words[3], 1, 65535);
        const long long height = ParseManifestInteger(words[4], 1, 65535);
        const uint16_t color = ParseColor(words[5]);
        for (long long j = 0; j < height; ++j)
            for (long long i = 0; i < width; ++i) {
                const long long px = x + i, py = y + j;
                if (px < 0 || py < 0 || px >= mulWidth || py >= mulHeight || !inside(i, j, width, height)) continue;
                mvectorPixels[static_cast<size_t>(py * mulWidth + px)] = color;
            }
    }
};

class Reader {
public:
    Reader(const std::string& folder, SpriteBankWriter& writer) : mstrFolder(folder), mWriter(writer) {}

    void Record(const std::vector<std::string>& words) {
        const std::string& kind = words[0];
        if (kind == "rect") {
            mCanvas.Draw(words, [](long long, long long, long long, long long) { return true; });
        } else if (kind == "ellipse") {
            mCanvas.Draw(words, ManifestEllipseCovers);
        } else {
            Flush();
            if (kind == "stamp") {
                ManifestRequire(words.size() == 2, "a stamp is one number");
                mWriter.SetStamp(static_cast<uint32_t>(ParseManifestInteger(words[1], 0, UINT32_MAX)));
            } else if (kind == "set") {
                ManifestRequire(words.size() == 2, "a set is plain, vector or plain-empty-dictionary");
                const std::string& coding = words[1];
                ManifestRequire(coding == "plain" || coding == "vector" || coding == "plain-empty-dictionary",
                                "a set is plain, vector or plain-empty-dictionary");
                mWriter.BeginSet(coding == "plain"    ? SpriteBankWriter::Coding::Plain
                                 : coding == "vector" ? SpriteBankWriter::Coding::Vector
                                                      : SpriteBankWriter::Coding::PlainNamingEmptyDictionary);
            } else if (kind == "frame") {
                OpenFrame(words);
            } else {
                ManifestRequire(false, "unknown record '" + kind + "'");
            }
        }
    }

    // Adds the frame being read, if any.
    void Flush() {
        if (!mCanvas.IsOpen()) return;
        std::string error;
        const bool bAdded = mWriter.AddFrame(mCanvas.mstrName, static_cast<uint16_t>(mCanvas.mulWidth),
                                             static_cast<uint16_t>(mCanvas.mulHeight), mCanvas.mvectorPixels, error);
        mCanvas = Canvas();
        ManifestRequire(bAdded, error);
    }

private:
    void OpenFrame(const std::vector<std::string>& words) {
        ManifestRequire(words.size() >= 3 && words.size() <= 5,
                        "a frame is a name and a picture, or a name, a size and a background");
        mCanvas.mstrName = words[1];
        if (words.size() == 3) {
            std::unique_ptr<KXPicture> picture = LoadManifestPicture(words[2], mstrFolder);
            ManifestRequire(picture->GetPixelFormat() == KXPicturePixelRGB565 ||
                                picture->SetPixelFormat(KXPicturePixelRGB565),
                            "the picture '" + words[2] + "' has no 5-6-5 form");
            mCanvas.mulWidth = picture->GetWidth();
            mCanvas.mulHeight = picture->GetHeight();
            for (uint32_t y = 0; y < mCanvas.mulHeight; ++y) {
                const uint16_t* row = picture->GetPixels16() + y * (picture->GetPitch() / 2);
                mCanvas.mvectorPixels.insert(mCanvas.mvectorPixels.end(), row, row + mCanvas.mulWidth);
            }
            return;
        }
        mCanvas.mulWidth = static_cast<uint32_t>(ParseManifestInteger(words[2], 1, 65535));
        mCanvas.mulHeight = static_cast<uint32_t>(ParseManifestInteger(words[3], 1, 65535));
        const uint16_t background = words.size() == 5 ? ParseColor(words[4]) : vlcolor::kKey565;
        mCanvas.mvectorPixels.assign(size_t{mCanvas.mulWidth} * mCanvas.mulHeight, background);
    }

    std::string mstrFolder;
    SpriteBankWriter& mWriter;
    Canvas mCanvas;
};

}  // namespace

bool SpriteBankManifest::Read(const std::string& text, const std::string& folder, SpriteBankWriter& writer,
                              std::string& error) {
    Reader reader(folder, writer);
    return ForEachManifestLine(
        text, [&reader](const std::vector<std::string>& words) { reader.Record(words); }, error,
        [&reader] { reader.Flush(); });
}

bool SpriteBankManifest::Build(const std::string& manifestPath, const std::string& bankPath,
                               const std::string& indexPath, const std::string& namesPath, std::string& error) {
    std::string text, folder;
    SpriteBankWriter writer;
    return ReadManifestFile(manifestPath, text, folder, error) && Read(text, folder, writer, error) &&
           writer.Write(bankPath, indexPath, namesPath, error);
}

int SpriteBankManifestMain(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: bankmake <bank.bks> <manifest> [<index.dic> <names>]\n";
        return 2;
    }
    const std::string bank = argv[1];
    const size_t dot = bank.find_last_of('.');
    const std::string stem =
        dot == std::string::npos || bank.find('/', dot) != std::string::npos ? bank : bank.substr(0, dot);
    const std::string index = argc == 5 ? argv[3] : stem + ".dic";
    const std::string names = argc == 5 ? argv[4] : stem + ".frames";
    std::string error;
    if (!SpriteBankManifest::Build(argv[2], bank, index, names, error)) {
        std::cerr << "bankmake: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
