/*
 * Answers script requests from a map and fills it from disk on a miss. A miss opens the file,
 * checks its stamp against the current bank, finds the wanted profile, then reads its header and
 * rows into a new entry. These steps share one file position, so each must leave the file exactly
 * where the next starts. Failed checks end in a fatal report that does not return, so an entry
 * reaches the map only when it is complete. Level animations also depend on the running mission,
 * whose ambiance decides which folder is tried first.
 */
#include "orrinvale/mapview/VLSpriteScriptor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

const char* const kRecord = "sprite script";

// Level animations: the kind whose scripts lie in the animations folder.
constexpr uint32_t kLevelAnimation = 2;

// The folder of an ambiance's level animations; none for a value that names no ambiance.
const char* AmbianceFolder(uint32_t ambiance) {
    // The value is compared whole, not tested bit by bit, so a combination such as 3 matches no
    // case. Each folder carries both slashes because OpenScript puts it directly between the
    // animations folder and the name.
    switch (ambiance) {
        case 1: return "/Day/";
        case 2: return "/Fog/";
        case 4: return "/Night/";
        case 8: return "/Attack/";
        case 16: return "/Custom1/";
        case 32: return "/Custom2/";
        case 64: return "/Custom3/";
        case 128: return "/Custom4/";
        default: return "";
    }
}

// Callers rely on this not returning: after a failed null check they use the pointer without
// testing it again.
[[noreturn]] void Fatal(int32_t line, const char* format, const char* a, const char* b = "", const char* c = "") {
    KXError(true, VLSpriteScriptor::kSource, line, format, a, b, c);
    std::abort();  // a fatal report does not return
}

// A profile header as the file holds it.
struct ProfileHeader {
    std::string mstrName;
    uint16_t muwRows = 0;
    uint16_t muwMaxWidth = 0;
    uint16_t muwMaxHeight = 0;
    int32_t mlOffsetX = 0;
    int32_t mlOffsetY = 0;
};

// Consumes 32 + 3 * 2 + 2 * 4 = 46 bytes, which must stay equal to kHeaderSize because FindProfile
// steps back by that amount to let the header be read again.
ProfileHeader ReadHeader(VLRecordReader& reader) {
    char name[VLSpriteScriptor::kNameSize];
    for (char& byte : name) byte = static_cast<char>(reader.Read<uint8_t>());
    ProfileHeader header;
    // A name that fills the 32 bytes has no NUL.
    header.mstrName.assign(name, strnlen(name, sizeof name));
    header.muwRows = reader.Read<uint16_t>();
    header.muwMaxWidth = reader.Read<uint16_t>();
    header.muwMaxHeight = reader.Read<uint16_t>();
    header.mlOffsetX = reader.Read<int32_t>();
    header.mlOffsetY = reader.Read<int32_t>();
    return header;
}

// The mission's ambiance, which only a running mission knows.
uint32_t MissionAmbiance(const std::string& name) {
    const VLFrameHolder* bank = VLFrameHolder::mpFrameHolder;
    const VLSpriteBankEngine* engine = bank != nullptr ? bank->GetEngine() : nullptr;
    if (engine == nullptr)
        Fatal(__LINE__, "The level animation %s needs the ambiance of a mission, but no mission runs", name.c_str());
    return engine->GetAmbiance();
}

}  // namespace

VLSpriteScriptor* VLSpriteScriptor::GetInstance() {
    if (mpInstance == nullptr) mpInstance = new VLSpriteScriptor();
    return mpInstance;
}

VLSpriteScriptor::~VLSpriteScriptor() {
    // ResetInstance only deletes, so the pointer is cleared here; the next GetInstance then builds
    // an empty cache instead of returning a dangling pointer.
    if (mpInstance == this) mpInstance = nullptr;
}

std::string VLSpriteScriptor::OpenScript(KXFile& file, VLframeKind kind, const std::string& name) {
    const VLGlobalOptionsInterface* options = VLGlobalOptionsInterface::mpInstance;
    if (options == nullptr) Fatal(__LINE__, "No data folders to look for the VLS file %s in", name.c_str());
    // A name from a level or a profile never leads out of the folder.
    const bool bare = KXFile::IsBareLeafName(name);
    if (kind != kLevelAnimation) {
        const std::string folder = options->GetCharactersPath();
        // The name is tested before Open is called, so a name with a path in it never reaches the
        // file system and ends in the same report as a file that cannot be opened.
        if (!bare || file.Open(folder + "/" + name + ".vls", KXFile::ModeRead) != KXFile::NoError)
            Fatal(__LINE__, "Unable to read VLS file %s in directory %s, file error", name.c_str(), folder.c_str());
        return folder;
    }
    const std::string folder = options->GetAnimationsPath();
    // The ambiance is fetched before any folder is tried, so a level animation without a mission
    // is fatal even if its file lies in the day folder.
    const char* ambiance = AmbianceFolder(MissionAmbiance(name));
    std::string path;
    // The first existing file wins. With ambiance 4 the night folder is tried, then the day
    // folder, then the animations folder itself.
    for (const std::string& candidate :
         {folder + ambiance + name + ".vls", folder + "/Day/" + name + ".vls", folder + "/" + name + ".vls"}) {
        if (bare && KXFile::Exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.empty())
        Fatal(__LINE__, "STRENG VERBOTEN : Unable to find VLS file %s in directory %s (ambiance %s), file error",
              name.c_str(), folder.c_str(), ambiance);
    if (file.Open(path, KXFile::ModeRead) != KXFile::NoError)
        Fatal(__LINE__, "VERBOTEN : Unable to read VLS file %s in directory %s (ambiance %s), file error",
              name.c_str(), folder.c_str(), ambiance);
    return folder;
}

VLSpriteInfo VLSpriteScriptor::LoadSpriteScript(VLframeKind kind, const std::string& name,
                                                const std::string& profile) {
    const std::string key = name + profile;
    const auto cached = mmapScripts.find(key);
    if (cached != mmapScripts.end()) return cached->second.mInfo;

    KXFile file;
    const std::string folder = OpenScript(file, kind, name);
    const VLFrameHolder* bank = VLFrameHolder::mpFrameHolder;
    // The check must come first and leave the file just past the stamp, since FindProfile reads
    // the profile count as its next two bytes.
    if (bank == nullptr || !bank->CheckFileValidity(file))
        Fatal(__LINE__, "VLS file %s/%s was not generated with the current bank", folder.c_str(), name.c_str());
    if (!FindProfile(file, profile))
        Fatal(__LINE__, "Unable to read profile named %s from the vls file", profile.c_str());
    VLRecordReader reader(file, kSource, kRecord);
    const ProfileHeader header = ReadHeader(reader);

    Entry entry;
    entry.mpRows = std::make_unique<KXArray<VLSpriteScript>>();
    entry.mpTable = std::make_unique<uint16_t[]>(kAnimationCount);
    // LoadRows takes kNoRow to mean that an animation has no entry yet, so the table must be
    // filled before it runs.
    std::fill_n(entry.mpTable.get(), kAnimationCount, kNoRow);
    LoadRows(file, header.muwRows, *entry.mpRows, entry.mpTable.get());
    file.Close();
    // The raw pointers stay valid when the entry is moved into the map below: the move hands over
    // the unique_ptrs, while the array and table stay at their heap addresses.
    entry.mInfo.mpRows = entry.mpRows.get();
    entry.mInfo.mpAnimationTable = entry.mpTable.get();
    entry.mInfo.mMaxSize = KXGeoVector2D(header.muwMaxWidth, header.muwMaxHeight);
    entry.mInfo.mOffset = KXGeoVector2D(static_cast<float>(header.mlOffsetX), static_cast<float>(header.mlOffsetY));
    return mmapScripts.emplace(key, std::move(entry)).first->second.mInfo;
}

bool VLSpriteScriptor::FindProfile(KXFile& file, const std::string& name) {
    VLRecordReader reader(file, kSource, kRecord);
    const uint16_t count = reader.Read<uint16_t>();
    if (count == 0) return false;
    ProfileHeader header = ReadHeader(reader);
    // Stops at the first matching name, so a later duplicate is never reached. The test on passed
    // + 1 keeps the loop from reading a header after the last profile.
    for (uint16_t passed = 0; header.mstrName != name && passed + 1 < count; ++passed) {
        for (uint16_t row = 0; row < header.muwRows; ++row) {
            const uint16_t frames = reader.Read<uint16_t>();
            // The frame count has already taken 2 of the row's 14 bytes. A row of 5 frames
            // therefore skips 12 + 5 * 14 = 82 bytes.
            reader.Skip(kRowRecordSize - 2 + uint32_t{frames} * kFrameRecordSize);
        }
        header = ReadHeader(reader);
    }
    if (header.mstrName != name) return false;
    file.Skip(-static_cast<int32_t>(kHeaderSize), KXFile::FromCurrent);
    return true;
}

void VLSpriteScriptor::LoadRows(KXFile& file, uint16_t count, KXArray<VLSpriteScript>& rows, uint16_t* table) {
    VLRecordReader reader(file, kSource, kRecord);
    rows.Destroy();
    for (uint32_t index = 0; index < count; ++index) {
        VLSpriteScript row;
        const uint16_t frames = reader.Read<uint16_t>();
        row.muwActionDone = reader.Read<uint16_t>();
        const int32_t x = reader.Read<int32_t>();
        const int32_t y = reader.Read<int32_t>();
        row.mPoint = KXGeoPoint2D(static_cast<float>(x), static_cast<float>(y));
        const uint16_t animation = reader.Read<uint16_t>();
        // The first row of an animation is its entry; a number past the table has none.
        if (animation < kAnimationCount && table[animation] == kNoRow) table[animation] = static_cast<uint16_t>(index);

        float distanceSum = 0.0f;
        uint16_t waitTotal = 0;
        uint16_t totalDistance = 0;
        for (uint16_t frame = 0; frame < frames; ++frame) {
            // The reads must keep the order of the file's fields; the sound id comes last in the
            // record, after both offsets.
            row.marrBankID.InsertLast(reader.Read<uint32_t>());
            const uint16_t wait = reader.Read<uint16_t>();
            const int16_t distance = reader.Read<int16_t>();
            const int16_t offsetX = reader.Read<int16_t>();
            const int16_t offsetY = reader.Read<int16_t>();
            row.marrSoundID.InsertLast(reader.Read<uint16_t>());
            row.marrWaitTime.InsertLast(wait);
            row.marrDistance.InsertLast(static_cast<int16_t>(distance < 0 ? -distance : distance));
            row.marrOffset.InsertLast(KXGeoVector2D(offsetX, offsetY));
            distanceSum += distance;
            totalDistance = static_cast<uint16_t>(totalDistance + distance);
            // Distances 4 and -2 with waits 0 and 3 give a distance sum of 2 and a wait total of 1
            // + 3 = 4, so an average speed of 0.5. The stored lists keep the wait of 0 and the
            // distances 4 and 2.
            waitTotal = static_cast<uint16_t>(waitTotal + (wait == 0 ? 1 : wait));
        }
        row.mfAverageSpeed = waitTotal != 0 ? distanceSum / waitTotal : 0.0f;
        row.mwTotalDistance = static_cast<int16_t>(totalDistance);
        rows.InsertLast(row);
    }
}
