/*
 * Reads the sources into one Builder, which turns each record into editing calls on a description
 * manager and on the static resource archive, then checks the levels and saves both. Sources are
 * read from the caller's working folder; only the check and the saves run inside the text folder.
 * A record that cannot be used throws a ManifestError, which ends up as the text in `error`. The
 * Builder must outlive the saves, since it owns the manager and the temporary folder with the
 * pictures.
 */
#include "tools/description/LevelDescriptionSource.h"

#include <stdlib.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <system_error>

#include "tools/ManifestText.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/render/levelresources/CResDataBase.h"
#include "zozorev/render/levelresources/CResDataPicture.h"
#include "zozorev/render/levelresources/CResDataText.h"
#include "zozorev/render/levelresources/CResDescrManager.h"

namespace leveldescription {
namespace {

namespace fs = std::filesystem;

// A level identifier from its characters, the first the lowest byte.
uint32_t ParseLevel(const std::string& word) {
    ManifestRequire(!word.empty() && word.size() <= 4, "a level identifier is 1 to 4 characters: '" + word + "'");
    uint32_t level = 0;
    // Runs from the last character to the first: "T1" gives 0x31, then 0x31 << 8 | 0x54 = 0x3154.
    // The cast keeps a byte above 0x7F from being sign-extended over the others.
    for (size_t i = word.size(); i-- > 0;) level = level << 8 | static_cast<unsigned char>(word[i]);
    std::string name;
    // The identifier becomes part of a file name, so one that would make a path, with a slash for
    // instance, is refused before any record uses it.
    CResDescrManager().GenerateFilename(name, level);
    ManifestRequire(KXFile::IsBareLeafName(name), "the level '" + word + "' names no file");
    return level;
}

// The first character alone decides, so the name of a picture file must not start with a digit.
bool IsNumberWord(const std::string& word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0]));
}

// Keeps ASCII and puts '?' for the rest, which loses text: fit for messages, not for data.
std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// The working folder for the life of the object.
class WorkingFolder {
public:
    // mHome is taken in the initialiser, before the body moves away. A folder that cannot be
    // entered throws a filesystem_error, which Build catches.
    explicit WorkingFolder(const fs::path& folder) : mHome(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() {
        // The overload with an error code is used because a destructor must not throw.
        std::error_code error;
        fs::current_path(mHome, error);
    }
    // A copy would go back to the old folder a second time, at the end of its own life.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path mHome;
};

// The sources' records made on the description manager and the level resource archive. Pictures
// are written as TGA files in a folder of their own, which the archive's pictures read.
class Builder {
public:
    Builder() {
        std::error_code error;
        std::string folder = (fs::temp_directory_path(error) / "descmake-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string. A throw here skips the
        // destructor, which is harmless as neither the folder nor the base identifier has been set
        // up yet.
        if (error || mkdtemp(folder.data()) == nullptr) throw ManifestError{"cannot make a folder for the pictures"};
        mPictureFolder = folder;
        // The base is static and outlives this object, so the destructor puts it back to 0.
        CResDataBase::SetBaseIdentifier(kArchiveBase);
    }
    ~Builder() {
        CResDataBase::SetBaseIdentifier(0);
        std::error_code error;
        fs::remove_all(mPictureFolder, error);
    }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;

    CResDescrManager& Manager() { return mManager; }

    // Expects at least one word. A record applies to the level of the latest "level" line, and its
    // position in a table is the number of entries already there, so the order of the lines is the
    // order in the game's tables.
    void Record(const std::vector<std::string>& words, const std::string& folder) {
        const std::string& kind = words[0];
        if (kind == "level") {
            ManifestRequire(words.size() == 2, "level <identifier>");
            mulLevel = ParseLevel(words[1]);
            mbLevel = true;
            mManager.ResizeLevels(mulLevel);
            return;
        }
        ManifestRequire(mbLevel, "'" + kind + "' before any level");
        CResDescrManager::SResDescLevel& level = *mManager.ResizeLevels(mulLevel);
        if (kind == "mission") {
            ManifestRequire(words.size() == 5, "mission <picture> <text> <short text> <third text>");
            const std::wstring texts[3] = {Text(words[2]), Text(words[3]), Text(words[4])};
            Require(mManager.SetMissionDescription(mulLevel, texts, PicturePath(words[1], folder)));
        } else if (kind == "briefing") {
            ManifestRequire(words.size() == 2, "briefing <text>");
            // The current count is the next free index: the first briefing goes to 0, the second
            // to 1.
            Require(mManager.AddShortBriefing(mulLevel, level.mShortBriefing.mulCount, Text(words[1])));
        } else if (kind == "won" || kind == "lost") {
            ManifestRequire(words.size() == 2, kind + " <text>");
            const bool bWon = kind == "won";
            // Won and lost texts are counted apart: the lines won, lost, won get the indices 0, 0
            // and 1.
            const uint32_t index = bWon ? level.mDebriefing.mulWonCount : level.mDebriefing.mulLostCount;
            Require(mManager.AddDebriefing(mulLevel, index, bWon, Text(words[1])));
        } else if (kind == "popup") {
            ManifestRequire(words.size() == 3, "popup <picture or number> <text>");
            AddPopup(level, words[1], Text(words[2]), folder);
        } else if (kind == "dialogue") {
            ManifestRequire(words.size() == 5, "dialogue <number> <sample> <portrait> <text>");
            const auto dialogue = static_cast<uint32_t>(ParseManifestInteger(words[1], 0, CResDescrManager::kMaxEntries - 1));
            // A dialogue has one portrait per sentence, so the number of portraits is the index of
            // the next sentence. A dialogue number beyond the table has none yet and starts at 0.
            const uint32_t sentence = dialogue < level.mvectorDialogues.size()
                                          ? static_cast<uint32_t>(level.mvectorDialogues[dialogue].mvectorPortraits.size())
                                          : 0;
            ManifestRequire(KXFile::IsBareLeafName(words[2]), "a sample is a file name: '" + words[2] + "'");
            Require(mManager.AddDialogue(mulLevel, dialogue, sentence, Text(words[4]), words[2], Picture(words[3], folder)));
        } else {
            throw ManifestError{"unknown record '" + kind + "'"};
        }
    }

private:
    static std::wstring Text(const std::string& word) { return DecodeManifestUtf8(word); }
    // Turns the false of an editing call into the same exception as a malformed line.
    static void Require(bool bDone) { ManifestRequire(bDone, "the archive cannot hold the record"); }

    // The TGA file of a picture word, written on first use.
    std::wstring PicturePath(const std::string& word, const std::string& folder) {
        // The same word names different files in different source folders, so the folder is part
        // of the key.
        const std::string key = folder + '\n' + word;
        const auto found = mmapPictures.find(key);
        if (found != mmapPictures.end()) return found->second;
        const std::unique_ptr<KXPicture> picture = LoadManifestPicture(word, folder);
        ManifestRequire(picture != nullptr && picture->IsValid(), "cannot read the picture '" + word + "'");
        KXPictureTarga targa;
        // Assigns only the KXPicture part, which moves the loaded image into a type that can be
        // saved as TGA.
        static_cast<KXPicture&>(targa) = *picture;
        // Entries are never removed from the map, so its size gives a new name each time:
        // picture0.tga, picture1.tga and so on.
        const std::string path = (mPictureFolder / ("picture" + std::to_string(mmapPictures.size()) + ".tga")).string();
        ManifestRequire(targa.SaveToFile(path), "cannot write the picture '" + word + "'");
        return mmapPictures.emplace(key, DecodeManifestUtf8(path)).first->second;
    }

    // A picture word's record, or a number kept as it is.
    uint32_t Picture(const std::string& word, const std::string& folder) {
        if (IsNumberWord(word)) return static_cast<uint32_t>(ParseManifestInteger(word, 0, 0xFFFFFFFFLL));
        uint32_t identifier = CResDescrManager::kNone;
        Require(mManager.GeneratePicture(PicturePath(word, folder), identifier));
        // Looks the new record up again and checks it now, while the failure can still be tied to
        // the word that caused it.
        const CResDataBase* record = CResDataBase::GetResource(identifier);
        ManifestRequire(record != nullptr && record->CheckIntegrity(), "cannot read the picture '" + word + "'");
        return identifier;
    }

    void AddPopup(CResDescrManager::SResDescLevel& level, const std::string& pictureWord, const std::wstring& text,
                  const std::string& folder) {
        CResDescrManager::SResDescrPopupText& popup = level.mPopup;
        // Texts and pictures of pop-ups are matched by index, so both are stored at this one.
        const auto index = static_cast<uint32_t>(popup.mvectorPictures.size());
        if (!IsNumberWord(pictureWord)) {
            // Called for its checks; the identifier is dropped because AddPopupText takes the path
            // instead.
            Picture(pictureWord, folder);
            Require(mManager.AddPopupText(mulLevel, index, text, PicturePath(pictureWord, folder)));
            return;
        }
        // A picture given by its identifier: the text joins the table the editing call would fill.
        if (popup.mvectorPictures.empty()) new CResDataText(popup.mulText);  // the archive owns it
        // The first pop-up has to make the table before this lookup. The cast gives null when the
        // identifier belongs to a record of another kind, and the next test refuses that.
        auto* table = dynamic_cast<CResDataText*>(CResDataBase::GetResource(popup.mulText));
        Require(table != nullptr && table->AddString(index, text) &&
                CResDescrManager::ResizeTableIDs(popup.mvectorPictures, index));
        // The index is valid only after the ResizeTableIDs above.
        popup.mvectorPictures[index] = Picture(pictureWord, folder);
    }

    CResDescrManager mManager;
    fs::path mPictureFolder;
    std::map<std::string, std::wstring> mmapPictures;
    uint32_t mulLevel = 0;
    bool mbLevel = false;
};

// Feeds one source to the builder. A failure to read the file is passed on as it is, while one in
// a line gets the path put before it.
bool ReadSource(Builder& builder, const std::string& path, std::string& error) {
    std::string text, folder;
    if (!ReadManifestFile(path, text, folder, error)) return false;
    // Counted per source, because the builder's own flag stays set from an earlier source.
    bool bLevel = false;
    const auto record = [&](const std::vector<std::string>& words) {
        bLevel = bLevel || words[0] == "level";
        builder.Record(words, folder);
    };
    const auto finish = [&] { ManifestRequire(bLevel, "the source describes no level"); };
    if (ForEachManifestLine(text, record, error, finish)) return true;
    error = path + ": " + error;
    return false;
}

// Checks all levels before saving, so a level that fails leaves no description or archive written.
// The descriptions are saved first and stay on disk if the archive then fails.
bool WriteFiles(Builder& builder, const fs::path& textFolder, std::string& error) {
    std::error_code failure;
    fs::create_directories(textFolder, failure);
    if (failure) {
        error = "cannot make the folder '" + textFolder.string() + "'";
        return false;
    }
    // The archive is saved under a bare file name, which this folder change places in the text
    // folder. It must exist by now.
    WorkingFolder working(textFolder);
    std::wstring report;
    if (!builder.Manager().CheckDataIntegrity(report)) {
        error = Narrow(report);
        return false;
    }
    if (!builder.Manager().Save()) {
        error = "cannot write the level descriptions in '" + textFolder.string() + "'";
        return false;
    }
    bool bSaved = false;
    // The archive reports failure either by false or by an exception; both end in the same
    // message.
    try {
        bSaved = CResDataBase::Save(kArchiveName);
    } catch (const CResDataBase::SSerializeError&) {
        bSaved = false;
    }
    if (!bSaved) error = "cannot write '" + (textFolder / kArchiveName).string() + "'";
    return bSaved;
}

}  // namespace

bool Build(const std::vector<std::string>& sources, const std::string& textFolder, std::string& error) {
    try {
        Builder builder;
        for (const std::string& source : sources)
            if (!ReadSource(builder, source, error)) return false;
        // Made absolute while the caller's folder is still current, so the paths in messages hold
        // after the change of folder.
        return WriteFiles(builder, fs::absolute(textFolder), error);
    } catch (const ManifestError& failure) {
        error = failure.mstrReason;
    } catch (const fs::filesystem_error& failure) {
        error = failure.what();
    }
    return false;
}

int DescMakeMain(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: descmake <text folder> <source>...\n";
        return 2;
    }
    std::string error;
    // The folder comes first and everything after it is a source.
    if (!Build(std::vector<std::string>(argv + 2, argv + argc), argv[1], error)) {
        std::cerr << "descmake: " << error << "\n";
        return 1;
    }
    return 0;
}

}  // namespace leveldescription
