/*
 * Turns manifest records into frames handed to a SpriteBankWriter, then has the writer make the
 * three output files. A drawn or loaded frame stays open in the Reader while shape records paint
 * on it, and goes to the writer when another kind of record, or the end of the text, comes.
 * Figures skip that stage: one record paints and adds a whole series of frames at once. Records
 * act in their order, because the writer puts a frame into the set begun last and numbers frames
 * as they arrive. Failed checks throw inside Record or Flush, and ForEachManifestLine turns that
 * into false and a reason.
 */
#include "tools/spritebank/SpriteBankManifest.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "tools/ManifestCanvas.h"
#include "tools/ManifestText.h"
#include "tools/spritebank/FigurePainter.h"
#include "tools/spritebank/SpriteBankWriter.h"
#include "zozorev/render/KXPicture.h"

namespace {

// The frame being read: its name and its pixels, added to the writer when the next record begins.
struct Frame {
    // An empty name means that no frame is open; Flush goes back to that state by assigning a
    // fresh Frame.
    std::string mstrName;
    ManifestCanvas mCanvas;

    bool IsOpen() const { return !mstrName.empty(); }
};

// Keeps a reference to the writer, which must outlive it. One Reader serves one manifest, since
// the open frame carries over from record to record.
class Reader {
public:
    Reader(const std::string& folder, SpriteBankWriter& writer) : mstrFolder(folder), mWriter(writer) {}

    void Record(const std::vector<std::string>& words) {
        const std::string& kind = words[0];
        if (kind == "rect" || kind == "ellipse" || kind == "line") {
            // Shapes may also be painted over a frame loaded from a picture, as it is open in the
            // same way. After a stamp, set or figure record no frame is open, so a shape there is
            // refused.
            ManifestRequire(mFrame.IsOpen() && !mFrame.mCanvas.GetPixels().empty(), "a shape follows a frame");
            if (kind == "line")
                DrawLine(words);
            else
                mFrame.mCanvas.DrawShape(words);
        } else {
            // The open frame must reach the writer before the record is handled. Otherwise a frame
            // followed by "set vector" would land in the new set and be coded by its rules.
            Flush();
            if (kind == "stamp") {
                ManifestRequire(words.size() == 2, "a stamp is one number");
                // The stamp is stored and written out at the end, so this record may stand
                // anywhere and the last one counts.
                mWriter.SetStamp(static_cast<uint32_t>(ParseManifestInteger(words[1], 0, UINT32_MAX)));
            } else if (kind == "set") {
                ManifestRequire(words.size() == 2, "a set is plain, vector or plain-empty-dictionary");
                const std::string& coding = words[1];
                ManifestRequire(coding == "plain" || coding == "vector" || coding == "plain-empty-dictionary",
                                "a set is plain, vector or plain-empty-dictionary");
                // Even a set of the same coding as the one before is a new set; two vector sets in
                // a row have two separate dictionaries.
                mWriter.BeginSet(coding == "plain"    ? SpriteBankWriter::Coding::Plain
                                 : coding == "vector" ? SpriteBankWriter::Coding::Vector
                                                      : SpriteBankWriter::Coding::PlainNamingEmptyDictionary);
            } else if (kind == "frame") {
                OpenFrame(words);
            } else if (kind == "figure") {
                AddFigure(words);
            } else {
                ManifestRequire(false, "unknown record '" + kind + "'");
            }
        }
    }

    // Adds the frame being read, if any.
    void Flush() {
        if (!mFrame.IsOpen()) return;
        std::string error;
        const ManifestCanvas& canvas = mFrame.mCanvas;
        const bool bAdded = mWriter.AddFrame(mFrame.mstrName, static_cast<uint16_t>(canvas.GetWidth()),
                                             static_cast<uint16_t>(canvas.GetHeight()), canvas.GetPixels(), error);
        // Closed before the check, which may throw, so that a frame the writer refused is not
        // offered again by a later Flush.
        mFrame = Frame();
        ManifestRequire(bAdded, error);
    }

private:
    // line <x0> <y0> <x1> <y1> <width> <colour>: from pixel to pixel.
    void DrawLine(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 7, "a line is two ends, a width and a colour");
        float values[5];
        for (int i = 0; i < 5; ++i)
            values[i] = static_cast<float>(ParseManifestInteger(words[static_cast<size_t>(i) + 1], -65535, 65535));
        // The loop above parses the width with the same range as the ends, which may be negative,
        // so the width needs its own lower limit.
        ManifestRequire(values[4] >= 1, "a line is at least 1 pixel wide");
        // The ends are the pixels named: their centres.
        FigurePainter::DrawLine(mFrame.mCanvas, values[0] + 0.5f, values[1] + 0.5f, values[2] + 0.5f, values[3] + 0.5f,
                                values[4], ParseManifestColor(words[6]));
    }

    // figure <name> <width> <height> <foot x> <foot y> <key> <value> ...: every frame of the
    // figure, pose by pose and facing by facing.
    void AddFigure(const std::vector<std::string>& words) {
        // Six words are the record's kind, the name, the two sizes and the two foot coordinates;
        // the look's words start at index 6 and may be absent.
        ManifestRequire(words.size() >= 6, "a figure is a name, a frame size, the feet's place and its look");
        const std::string& name = words[1];
        const auto width = static_cast<uint32_t>(ParseManifestInteger(words[2], 1, 1024));
        const auto height = static_cast<uint32_t>(ParseManifestInteger(words[3], 1, 1024));
        // The far edge itself is allowed: in a frame 48 high, a foot y of 48 puts the feet on the
        // bottom border.
        const auto footX = static_cast<int32_t>(ParseManifestInteger(words[4], 0, width));
        const auto footY = static_cast<int32_t>(ParseManifestInteger(words[5], 0, height));
        const FigureLook look = FigurePainter::ReadLook(words, 6);
        // The nesting fixes the ids: facings run fastest, then the pose's frames, then the poses.
        // The table has 31 pose frames, so a figure adds 31 * 16 = 496 frames. Counted from the
        // figure's first id, "walk1-3" is 16 (stand) + 16 (walk0) + 3 = 35. Reordering
        // kFigurePoses therefore renumbers the frames.
        for (const FigurePose& pose : kFigurePoses) {
            for (uint32_t frame = 0; frame < pose.mulFrames; ++frame) {
                for (uint32_t facing = 0; facing < kFigureFacings; ++facing) {
                    // A new canvas for every frame, since Paint expects one filled with the key
                    // colour.
                    ManifestCanvas canvas(width, height, vlcolor::kKey565);
                    FigurePainter::Paint(look, pose.mpName, frame, facing, canvas, footX, footY);
                    std::string error;
                    const std::string frameName = name + "-" + pose.mpName + std::to_string(frame) + "-" +
                                                  std::to_string(facing);
                    ManifestRequire(mWriter.AddFrame(frameName, static_cast<uint16_t>(width),
                                                     static_cast<uint16_t>(height), canvas.GetPixels(), error),
                                    error);
                }
            }
        }
    }

    void OpenFrame(const std::vector<std::string>& words) {
        ManifestRequire(words.size() >= 3 && words.size() <= 5,
                        "a frame is a name and a picture, or a name, a size and a background");
        mFrame.mstrName = words[1];
        // The word count picks the form: three words name a picture, four or five give a size and
        // perhaps a background.
        if (words.size() == 3) {
            mFrame.mCanvas = ManifestCanvas(*LoadManifestPicture(words[2], mstrFolder));
            return;
        }
        const auto width = static_cast<uint32_t>(ParseManifestInteger(words[2], 1, 65535));
        const auto height = static_cast<uint32_t>(ParseManifestInteger(words[3], 1, 65535));
        mFrame.mCanvas = ManifestCanvas(width, height, words.size() == 5 ? ParseManifestColor(words[4]) : vlcolor::kKey565);
    }

    std::string mstrFolder;
    SpriteBankWriter& mWriter;
    Frame mFrame;
};

}  // namespace

bool SpriteBankManifest::Read(const std::string& text, const std::string& folder, SpriteBankWriter& writer,
                              std::string& error) {
    Reader reader(folder, writer);
    // The last frame has no record after it to close it, so the final callback flushes it.
    return ForEachManifestLine(
        text, [&reader](const std::vector<std::string>& words) { reader.Record(words); }, error,
        [&reader] { reader.Flush(); });
}

bool SpriteBankManifest::Build(const std::string& manifestPath, const std::string& bankPath,
                               const std::string& indexPath, const std::string& namesPath, std::string& error) {
    std::string text, folder;
    SpriteBankWriter writer;
    // The order matters: the folder comes from the first call, and nothing is written until the
    // whole manifest has been read, so a faulty manifest leaves earlier output files as they were.
    return ReadManifestFile(manifestPath, text, folder, error) && Read(text, folder, writer, error) &&
           writer.Write(bankPath, indexPath, namesPath, error);
}

int SpriteBankManifestMain(int argc, char** argv) {
    // The index and the names are given together or not at all, so four arguments are refused.
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: bankmake <bank.bks> <manifest> [<index.dic> <names>]\n";
        return 2;
    }
    const std::string bank = argv[1];
    const size_t dot = bank.find_last_of('.');
    // A dot counts as the start of an extension when no slash follows it: "out/bank.bks" gives
    // "out/bank", while "out/v1.2/bank" has its last dot in a folder name and stays whole.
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
