#include "orrinvale/campaign/VLSaveGame.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "orrinvale/campaign/VLSaveGameManager.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kThumbSuffix = "_t";

bool Fail(KXFile& file) {
    KXError(false, VLSaveGame::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

// A whole file's bytes; false when it is missing or cannot be read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    KXFile file;
    return KXFile::Exists(path) && file.Open(path, KXFile::ModeRead) == KXFile::NoError &&
           KXChecksum::ReadRest(file, bytes);
}

std::time_t CalendarTime(const KXFileDate& date) {
    std::tm time = {};
    time.tm_year = date.muYear - 1900;
    time.tm_mon = date.muMonth - 1;
    time.tm_mday = date.muDay;
    time.tm_hour = date.muHour;
    time.tm_min = date.muMinute;
    time.tm_sec = date.muSecond;
    time.tm_isdst = -1;
    return std::mktime(&time);
}

}  // namespace

VLSaveGame::VLSaveGame(VLSaveGameManager* owner, const std::string& fileName, const std::wstring& text)
    : mpOwner(owner), mstrFileName(fileName), mstrThumbName(fileName + kThumbSuffix), mstrText(text) {}

VLSaveGame& VLSaveGame::operator=(const VLSaveGame& other) {
    mulMissionId = other.mulMissionId;
    mstrFileName = other.mstrFileName;
    mstrThumbName = other.mstrThumbName;
    mstrText = other.mstrText;
    mFileDate = other.mFileDate;
    return *this;
}

std::string VLSaveGame::GetFileName() const { return mpOwner->GetSaveGameDirectory() + "/" + mstrFileName; }

std::string VLSaveGame::GetThumbFileName() const { return mpOwner->GetSaveGameDirectory() + "/" + mstrThumbName; }

bool VLSaveGame::IsContinue() const { return mstrFileName == "Continue"; }
bool VLSaveGame::IsRestart() const { return mstrFileName == "Restart"; }
bool VLSaveGame::IsElmswold() const { return mstrFileName == "Elmswold"; }

bool VLSaveGame::IsSpecial() const {
    return IsContinue() || IsRestart() || IsElmswold() || mstrFileName == "ExQuickSave" || mstrFileName == "QuickSave";
}

bool VLSaveGame::SerializeHeader(KXFile& file, Header& header) {
    file.SetStreamVersion(KXFile::CurrentStreamVersion);
    if (file.Serialize(static_cast<const void*>(header.macMagic), 4) != KXFile::NoError ||
        file.Serialize(&header.mulVersion, 4) != KXFile::NoError) {
        return Fail(file);
    }
    if (file.Serialize(&header.mulMissionId, 4) != KXFile::NoError) {
        return Fail(file);
    }
    uint32_t streamVersion = file.GetStreamVersion();
    if (file.Serialize(&streamVersion, 4) != KXFile::NoError) {
        return Fail(file);
    }
    file.SetStreamVersion(streamVersion);
    std::fprintf(stderr, "Serializing savegame for mission id %u", header.mulMissionId);
    if (!file.IsLoading()) {
        std::fprintf(stderr, "...WRITE\n");
        return true;
    }
    std::fprintf(stderr, "...READ\n");
    bool result = true;
    if (std::memcmp(header.macMagic, "VLSG", 4) != 0) {
        KXError(false, kSource, __LINE__, "Warning: trying to load an invalid savegame file (%.4s).", header.macMagic);
        result = false;
    }
    if (header.mulVersion != KXFile::CurrentStreamVersion || streamVersion != KXFile::CurrentStreamVersion) {
        KXError(false, kSource, __LINE__, "Warning: trying to load an invalid savegame version.");
        result = false;
    }
    return result;
}

bool VLSaveGame::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLSaveGame") || !Toolbox::SerializeString(file, mstrFileName) ||
        !Toolbox::SerializeString(file, mstrThumbName) || !Toolbox::SerializeWideString(file, mstrText)) {
        return false;
    }
    if (file.IsLoading() && (!KXFile::IsBareLeafName(mstrFileName) || mstrThumbName != mstrFileName + kThumbSuffix)) {
        KXError(false, kSource, __LINE__, "The save game \"%s\" (thumbnail \"%s\") is not a file of the profile's folder",
                mstrFileName.c_str(), mstrThumbName.c_str());
        return false;
    }
    // The mission id and the date come from the file itself; writing the entry reads nothing, each
    // save being synchronised as the game writes or copies it.
    if (file.IsLoading()) SynchronizeWithFile();
    return true;
}

void VLSaveGame::SynchronizeWithFile() {
    const std::string name = GetFileName();
    if (!KXFile::Exists(name)) {
        return;
    }
    KXFile file;
    if (file.Open(name, KXFile::ModeRead) != 0) {
        KXError(false, kSource, __LINE__, "Unable to access a savegame file.");
        return;
    }
    file.GetLastWriteDate(mFileDate);
    Header header;
    SerializeHeader(file, header);
    mulMissionId = header.mulMissionId;
    file.Close();
}

bool VLSaveGame::ReplaceFiles(const Writer& file, const Writer& thumbnail, const std::function<bool()>& before) {
    KXFileReplacement saved(GetFileName());
    KXFileReplacement picture(GetThumbFileName());
    // Both whole on the disk before either takes its place.
    const bool written = file(saved) && saved.Flush() && (!thumbnail || (thumbnail(picture) && picture.Flush())) &&
                         (!before || before()) && saved.Commit();
    if (!written) return false;
    // The thumbnail follows its save; a save without one, or whose one could not take its place,
    // loses the old one's.
    if (!thumbnail || !picture.Commit()) KXFile::Delete(GetThumbFileName());
    return true;
}

bool VLSaveGame::CopyFiles(const VLSaveGame* source) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> thumbnail;
    if (!ReadWhole(source->GetFileName(), bytes)) {
        KXError(false, kSource, __LINE__, "The save '%s' cannot be read to be copied.", source->GetFileName().c_str());
        return false;
    }
    const bool bThumbnail = ReadWhole(source->GetThumbFileName(), thumbnail);
    // What holds the source's bytes already is not written again, only dated now as a copy would
    // be: "Continue" copied anew from the save it was last copied from costs a read, not a
    // rewrite, and a thumbnail alike stays as it is while its save is replaced.
    const bool thumbnailHeld = bThumbnail ? KXFile::HoldsBytes(GetThumbFileName(), thumbnail.data(), thumbnail.size())
                                          : !KXFile::Exists(GetThumbFileName());
    bool copied = false;
    if (thumbnailHeld) {
        copied = KXFile::HoldsBytes(GetFileName(), bytes.data(), bytes.size())
                     ? utimensat(AT_FDCWD, GetFileName().c_str(), nullptr, 0) == 0
                     : KXFileReplacement::Replace(GetFileName(), bytes);
        if (copied && bThumbnail) utimensat(AT_FDCWD, GetThumbFileName().c_str(), nullptr, 0);
    } else {
        const Writer thumbnailWriter = [&](KXFileReplacement& out) { return out.Write(thumbnail); };
        copied = ReplaceFiles([&](KXFileReplacement& out) { return out.Write(bytes); },
                              bThumbnail ? thumbnailWriter : Writer());
    }
    if (!copied)
        KXError(false, kSource, __LINE__, "The save '%s' could not be copied onto '%s', which is as it was.",
                source->GetFileName().c_str(), GetFileName().c_str());
    SynchronizeWithFile();
    return copied;
}

bool VLSaveGame::operator<(const VLSaveGame& other) const {
    return CalendarTime(mFileDate) < CalendarTime(other.mFileDate);
}
