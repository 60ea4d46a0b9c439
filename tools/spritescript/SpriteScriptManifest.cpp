/*
 * Turns the records of a text description into sprite script profiles and hands them to a
 * SpriteScriptWriter. A Reader takes one record at a time and holds at most one open profile and
 * one open animation. Frames collect per facing in the open animation; closing it turns them into
 * rows of the open profile, and closing the profile adds it to the writer. A following record of
 * the same kind or the end of the text does the closing, so the order of the lines carries the
 * structure. Build reads its three inputs first and opens the output only once the whole
 * description has been accepted.
 */
#include "tools/spritescript/SpriteScriptManifest.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <optional>
#include <vector>

#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tools/ManifestText.h"
#include "tools/spritebank/FrameNameTable.h"
#include "tools/spritescript/SpriteScriptWriter.h"

namespace {

// The size of Animation::mFrames and the number of rows a directional animation gets for each
// number; facings run from 0 to 15.
constexpr uint32_t kFacings = 16;

// The animation being read, made into rows when the next one begins.
struct Animation {
    SpriteScriptRow mRow;  // the number, the action-done frame and the point; frames per facing below
    // Inclusive, and equal to mRow.muwAnimation when the record gives a single number.
    uint16_t muwLast = 0;  // the last animation of a range of animations that look alike
    bool mbDirectional = false;
    bool mbEveryFacing = false;  // frames named with "@", one per facing
    // The facing that frames without "@" are added to. It stays 0 until a facing line raises it,
    // and it does not go down again.
    int32_t mlFacing = 0;
    // Indexed by facing. Without "directional" just entry 0 is filled; an empty later entry
    // borrows the frames of an earlier one in FlushAnimation.
    std::array<std::vector<SpriteScriptFrame>, kFacings> mFrames;
};

// Keeps references to the name table, the writer and the rename string, so these must outlive it;
// the folder and the figure are copied. After the last record Flush must be called, since nothing
// else closes the last profile. Code behind a ManifestRequire relies on its condition holding.
class Reader {
public:
    Reader(const FrameNameTable& frames, SpriteScriptWriter& writer, const std::string& rename,
           const std::string& folder, const std::string& figure)
        : mFrames(frames), mWriter(writer), mRename(rename), mstrFolder(folder), mstrFigureOverride(figure) {}

    // Expects at least one word, as words[0] is read unchecked. Include calls back into this
    // method, so a record from an included description acts on the same open profile and
    // animation.
    void Record(const std::vector<std::string>& words) {
        const std::string& kind = words[0];
        if (kind == "profile") {
            // Must come before OpenProfile, which replaces mProfile and would drop the rows
            // gathered so far.
            Flush();
            OpenProfile(words);
        } else if (kind == "anim") {
            // OpenAnimation replaces mAnimation, so the frames of the previous one have to become
            // rows first.
            FlushAnimation();
            OpenAnimation(words);
        } else if (kind == "facing") {
            ManifestRequire(mAnimation && mAnimation->mbDirectional, "a facing belongs to a directional animation");
            ManifestRequire(!mAnimation->mbEveryFacing, "an animation of frames named for every facing has no facing line");
            ManifestRequire(words.size() == 2, "a facing is one number");
            const auto facing = static_cast<int32_t>(ParseManifestInteger(words[1], 0, kFacings - 1));
            // Lets a description write "facing 0" itself: 0 is not greater than the starting
            // mlFacing, so it is accepted just while facing 0 has no frame.
            const bool first = mAnimation->mlFacing == 0 && mAnimation->mFrames[0].empty();
            // After "facing 4", a 4 or a 2 is refused and a 6 is accepted, which leaves facing 5
            // empty to show the frames of 4.
            ManifestRequire(facing > mAnimation->mlFacing || (first && facing == 0),
                            "the facings of an animation come in increasing order");
            // Facing 0 has no earlier facing to borrow frames from, so its own must be there
            // before a higher one begins.
            ManifestRequire(!mAnimation->mFrames[0].empty() || facing == 0, "an animation starts with facing 0");
            mAnimation->mlFacing = facing;
        } else if (kind == "frame") {
            AddFrame(words);
        } else if (kind == "include") {
            Include(words);
        } else {
            ManifestRequire(false, "unknown record '" + kind + "'");
        }
    }

    // Adds the profile being read, if any.
    void Flush() {
        // The open animation goes first because it adds its rows to mProfile, and the check below
        // counts them.
        FlushAnimation();
        if (!mProfile) return;
        ManifestRequire(!mProfile->mvectorRows.empty(), "the profile '" + mProfile->mstrName + "' has no animation");
        std::string error;
        const bool added = mWriter.AddProfile(*mProfile, error);
        // Dropped before the result is checked, so a later Flush finds nothing to add again,
        // whether or not the writer took the profile.
        mProfile.reset();
        ManifestRequire(added, error);
    }

private:
    // The words after the record's fixed ones, as keyword and values.
    class Options {
    public:
        // A cursor over the words, held by reference; both Next and Number move it on by one word,
        // so values must be asked for in the order they are written.
        Options(const std::vector<std::string>& words, size_t first) : mWords(words), mIndex(first) {}
        bool Next(std::string& keyword) {
            if (mIndex >= mWords.size()) return false;
            keyword = mWords[mIndex++];
            return true;
        }
        // The keyword serves the error message; the range is handed to ParseManifestInteger, which
        // lets callers narrow the result to a smaller type.
        long long Number(const std::string& keyword, long long minimum, long long maximum) {
            ManifestRequire(mIndex < mWords.size(), "'" + keyword + "' wants a number");
            return ParseManifestInteger(mWords[mIndex++], minimum, maximum);
        }

    private:
        const std::vector<std::string>& mWords;
        size_t mIndex;
    };

    void OpenProfile(const std::vector<std::string>& words) {
        ManifestRequire(words.size() >= 2, "a profile has a name");
        // A second profile would get the same name again. The count takes in profiles from
        // includes too.
        ManifestRequire(mRename.empty() || mlProfiles == 0, "a description written under another name has one profile");
        ++mlProfiles;
        mProfile.emplace();
        mProfile->mstrName = mRename.empty() ? words[1] : mRename;
        // Figure and shift belong to one profile; without the reset they would carry over from the
        // profile before.
        mstrFigure.clear();
        mwShiftX = mwShiftY = 0;
        Options options(words, 2);
        for (std::string keyword; options.Next(keyword);) {
            if (keyword == "figure") {
                // Next takes the following word as a plain value here, so a figure may be spelled
                // like an option keyword.
                ManifestRequire(options.Next(mstrFigure), "'figure' wants a name");
                continue;
            }
            if (keyword == "shift") {
                mwShiftX = static_cast<int16_t>(options.Number(keyword, INT16_MIN, INT16_MAX));
                mwShiftY = static_cast<int16_t>(options.Number(keyword, INT16_MIN, INT16_MAX));
                continue;
            }
            ManifestRequire(keyword == "offset", "unknown profile option '" + keyword + "'");
            mProfile->mlOffsetX = static_cast<int32_t>(options.Number(keyword, INT32_MIN, INT32_MAX));
            mProfile->mlOffsetY = static_cast<int32_t>(options.Number(keyword, INT32_MIN, INT32_MAX));
        }
        // Applied after the options so that it wins over a "figure" option and also serves a
        // profile that has none.
        if (!mstrFigureOverride.empty()) mstrFigure = mstrFigureOverride;
    }

    // include <file>: the records of another description (relative to this one), read here.
    void Include(const std::vector<std::string>& words) {
        ManifestRequire(words.size() == 2, "an include names one file");
        // Counts the includes now open, so a description that includes itself ends here: eight
        // nested levels pass and the ninth fails.
        ManifestRequire(++mlIncludeDepth <= 8, "includes go deeper than 8");
        std::string text, folder, error;
        const std::string path = mstrFolder.empty() ? words[1] : mstrFolder + "/" + words[1];
        ManifestRequire(ReadManifestFile(path, text, folder, error), error);
        // Unlike Read, this passes no closing action, so the profile and animation left open by
        // the included text go on with the lines after the include.
        const bool read = ForEachManifestLine(
            text, [this](const std::vector<std::string>& inner) { Record(inner); }, error);
        --mlIncludeDepth;
        ManifestRequire(read, "in '" + words[1] + "', " + error);
    }

    // The bank frame's name: "%" stands for the profile's figure, "@" for the facing.
    std::string FrameNameOf(const std::string& word, uint32_t facing) const {
        // With the figure "guard", the word "%_@" gives "guard_3" for facing 3. A word without
        // either sign comes back unchanged.
        std::string name;
        for (const char c : word) {
            if (c == '%') {
                // Checked where "%" is met, so a profile without a figure can still name its
                // frames in full.
                ManifestRequire(!mstrFigure.empty(), "a frame names the figure of a profile without one");
                name += mstrFigure;
            } else if (c == '@') {
                name += std::to_string(facing);
            } else {
                name += c;
            }
        }
        return name;
    }

    void OpenAnimation(const std::vector<std::string>& words) {
        ManifestRequire(mProfile.has_value(), "an animation belongs to a profile");
        ManifestRequire(words.size() >= 2, "an animation has a number");
        mAnimation.emplace();
        SpriteScriptRow& row = mAnimation->mRow;
        // A number, or a range "<first>-<last>".
        const std::string& number = words[1];
        // The search starts at the second character so that a leading minus stays part of the
        // number and fails the range check. For "12-15" the dash is at 2, giving "12" and "15";
        // without a dash, substr takes the whole word.
        const size_t dash = number.find('-', 1);
        const long long last = VLSpriteScriptor::kAnimationCount - 1;
        row.muwAnimation = static_cast<uint16_t>(ParseManifestInteger(number.substr(0, dash), 0, last));
        mAnimation->muwLast = dash == std::string::npos
                                  ? row.muwAnimation
                                  : static_cast<uint16_t>(ParseManifestInteger(number.substr(dash + 1), 0, last));
        ManifestRequire(mAnimation->muwLast >= row.muwAnimation, "a range of animations runs upwards");
        Options options(words, 2);
        for (std::string keyword; options.Next(keyword);) {
            if (keyword == "directional") {
                mAnimation->mbDirectional = true;
            } else if (keyword == "done") {
                // The frames are not known yet, so FlushAnimation checks this number against them.
                row.muwActionDone = static_cast<uint16_t>(options.Number(keyword, 0, UINT16_MAX));
            } else if (keyword == "point") {
                row.mlPointX = static_cast<int32_t>(options.Number(keyword, INT32_MIN, INT32_MAX));
                row.mlPointY = static_cast<int32_t>(options.Number(keyword, INT32_MIN, INT32_MAX));
            } else {
                ManifestRequire(false, "unknown animation option '" + keyword + "'");
            }
        }
    }

    void AddFrame(const std::vector<std::string>& words) {
        ManifestRequire(mAnimation.has_value(), "a frame belongs to an animation");
        ManifestRequire(words.size() >= 2, "a frame names a frame of the bank");
        const bool everyFacing = words[1].find('@') != std::string::npos;
        if (everyFacing) {
            ManifestRequire(mAnimation->mbDirectional, "a frame for every facing belongs to a directional animation");
            // Together with the flag set below, which makes Record refuse facing lines, this keeps
            // "@" frames and facing lines out of the same animation.
            ManifestRequire(mAnimation->mlFacing == 0, "a frame for every facing comes before any facing line");
            mAnimation->mbEveryFacing = true;
        }
        SpriteScriptFrame frame;
        Options options(words, 2);
        for (std::string keyword; options.Next(keyword);) {
            if (keyword == "wait") {
                frame.muwWait = static_cast<uint16_t>(options.Number(keyword, 0, UINT16_MAX));
            } else if (keyword == "distance") {
                frame.mwDistance = static_cast<int16_t>(options.Number(keyword, INT16_MIN, INT16_MAX));
            } else if (keyword == "offset") {
                frame.mwOffsetX = static_cast<int16_t>(options.Number(keyword, INT16_MIN, INT16_MAX));
                frame.mwOffsetY = static_cast<int16_t>(options.Number(keyword, INT16_MIN, INT16_MAX));
            } else if (keyword == "sound") {
                frame.muwSound = static_cast<uint16_t>(options.Number(keyword, 0, UINT16_MAX));
            } else {
                ManifestRequire(false, "unknown frame option '" + keyword + "'");
            }
        }
        // Added after the options are read, so it also moves frames without an offset of their
        // own: offset 3 with shift -10 gives -7.
        frame.mwOffsetX = static_cast<int16_t>(frame.mwOffsetX + mwShiftX);
        frame.mwOffsetY = static_cast<int16_t>(frame.mwOffsetY + mwShiftY);
        // A name with "@" is looked up sixteen times and adds one frame to each facing; another
        // name adds one frame to the current facing alone.
        const uint32_t facings = everyFacing ? kFacings : 1;
        for (uint32_t facing = 0; facing < facings; ++facing) {
            const std::string name = FrameNameOf(words[1], facing);
            const FrameName* named = mFrames.Find(name);
            ManifestRequire(named != nullptr, "the bank has no frame '" + name + "'");
            // The bank id is what differs between the facings; wait, distance, offsets and sound
            // are shared.
            frame.mulBankId = named->mulId;
            std::vector<SpriteScriptFrame>& frames =
                mAnimation->mFrames[everyFacing ? facing : static_cast<size_t>(mAnimation->mlFacing)];
            ManifestRequire(frames.size() < UINT16_MAX, "a row has at most 65535 frames");
            frames.push_back(frame);
            // Widened by each frame named in the profile, so the size covers its largest frame in
            // either direction separately.
            mProfile->muwMaxWidth = std::max(mProfile->muwMaxWidth, named->muWidth);
            mProfile->muwMaxHeight = std::max(mProfile->muwMaxHeight, named->muHeight);
        }
    }

    // Makes the animation being read into its rows: one, or one per facing.
    void FlushAnimation() {
        if (!mAnimation) return;
        // Moved out and reset before the checks, so the same animation cannot be turned into rows
        // twice.
        Animation animation = std::move(*mAnimation);
        mAnimation.reset();
        const std::string name = "the animation " + std::to_string(animation.mRow.muwAnimation);
        ManifestRequire(!animation.mFrames[0].empty(), name + " has no frame");
        const uint32_t facings = animation.mbDirectional ? kFacings : 1;
        // Rows are laid out number by number, with the facings of a number next to each other,
        // because a sprite adds its facing to the animation's first row. A directional "5-6" gives
        // 32 rows: sixteen for 5, then sixteen for 6.
        for (uint32_t number = animation.mRow.muwAnimation; number <= animation.muwLast; ++number) {
            const std::vector<SpriteScriptFrame>* shown = &animation.mFrames[0];
            for (uint32_t facing = 0; facing < facings; ++facing) {
                // With frames given for facings 0 and 4, rows 0 to 3 show those of 0 and rows 4 to
                // 15 those of 4.
                if (!animation.mFrames[facing].empty()) shown = &animation.mFrames[facing];
                // The action-done frame counts from 0, so six frames allow 0 to 5. It is tested
                // for each facing, as their frame lists may differ in length.
                ManifestRequire(animation.mRow.muwActionDone < shown->size(),
                                name + " is done at a frame it does not have");
                SpriteScriptRow row = animation.mRow;
                row.muwAnimation = static_cast<uint16_t>(number);
                // Copied, not moved, because the same list may serve several facings and several
                // numbers of a range.
                row.mvectorFrames = *shown;
                mProfile->mvectorRows.push_back(std::move(row));
            }
        }
        ManifestRequire(mProfile->mvectorRows.size() <= UINT16_MAX, "a profile has at most 65535 rows");
    }

    const FrameNameTable& mFrames;
    SpriteScriptWriter& mWriter;
    // The name the description's one profile is written under; empty: its own.
    const std::string& mRename;
    std::string mstrFolder;
    // The figure the profile's frames name with "%": the profile's own, or the one given for all.
    std::string mstrFigureOverride;
    std::string mstrFigure;
    // What every frame of the profile adds to its drawing offset.
    int16_t mwShiftX = 0;
    int16_t mwShiftY = 0;
    int32_t mlIncludeDepth = 0;
    int32_t mlProfiles = 0;
    std::optional<SpriteScriptProfile> mProfile;
    // Open only while mProfile is set: OpenAnimation requires a profile, and Flush closes the
    // animation before it drops the profile. AddFrame and FlushAnimation use mProfile unchecked on
    // the strength of this.
    std::optional<Animation> mAnimation;
};

}  // namespace

bool SpriteScriptManifest::Read(const std::string& text, const FrameNameTable& frames, SpriteScriptWriter& writer,
                                std::string& error, const std::string& profileName, const std::string& folder,
                                const std::string& figure) {
    // Profiles go to the writer as they close, so after a failure it still holds those completed
    // before the failing line.
    Reader reader(frames, writer, profileName, folder, figure);
    return ForEachManifestLine(
        text, [&reader](const std::vector<std::string>& words) { reader.Record(words); }, error,
        [&reader] { reader.Flush(); });
}

bool SpriteScriptManifest::Build(const std::string& scriptPath, const std::string& indexPath,
                                 const std::string& namesPath, const std::string& outputPath, std::string& error,
                                 const std::string& profileName, const std::string& figure) {
    uint32_t stamp = 0;
    FrameNameTable frames;
    std::string text, folder;
    // The tests run left to right and stop at the first failure, so the error keeps that failure's
    // reason.
    if (!SpriteScriptWriter::ReadStamp(indexPath, stamp, error) || !frames.Read(namesPath, error) ||
        !ReadManifestFile(scriptPath, text, folder, error))
        return false;
    SpriteScriptWriter writer(stamp);
    return Read(text, frames, writer, error, profileName, folder, figure) && writer.Write(outputPath, error);
}

int SpriteScriptManifestMain(int argc, char** argv) {
    std::string profile, figure;
    // The program name and four paths make 5, and each option adds a pair, so valid counts are 5,
    // 7 and 9. An option without its value makes the count even.
    bool good = argc >= 5 && argc % 2 == 1;
    for (int i = 5; good && i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        std::string& value = option == "--profile" ? profile : figure;
        // An empty argument is refused, so a value that is no longer empty means the option was
        // given before. An unknown option picks `figure` on the line above but is refused here.
        good = (option == "--profile" || option == "--figure") && value.empty() && argv[i + 1][0] != '\0';
        value = argv[i + 1];
    }
    if (!good) {
        std::cerr << "usage: vlsmake <script.vls> <description> <index.dic> <names> [--profile <name>] "
                     "[--figure <name>]\n";
        return 2;
    }
    std::string error;
    // The output path comes first on the command line but fourth in Build.
    if (!SpriteScriptManifest::Build(argv[2], argv[3], argv[4], argv[1], error, profile, figure)) {
        std::cerr << "vlsmake: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
