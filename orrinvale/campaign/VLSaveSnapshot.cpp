/*
 * Holds one save as plain bytes and moves it between the game's own readers and writers, a save
 * file and the running state. Bytes come in through Write, or through ReadFrom and Take, which
 * both end in Keep, where the checksum record is judged and removed. They go out through Read,
 * ReadFile or WriteTo. Content without a record is marked, and ReadFile judges it by how far its
 * readers get, remembering in a map shared by the whole run the bytes that read whole.
 */
#include "orrinvale/campaign/VLSaveSnapshot.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "orrinvale/campaign/VLSaveGame.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXMemoryFile.h"

namespace {

// The mission id's place in the save header ("VLSG", the header version, the mission id).
constexpr size_t kMissionIdOffset = 8;

// The bytes of the files without their checksum record that this run read whole, by file.
std::map<std::string, std::vector<uint8_t>>& ReadWholeFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

}  // namespace

bool VLSaveSnapshot::Write(const Transfer& transfer) {
    std::vector<uint8_t> bytes;
    const bool written = KXMemoryFile::Write(transfer, bytes) && !bytes.empty();
    // The transfer fills a local vector first, so a failed or empty one leaves nothing kept, not
    // half a save.
    mvecBytes = written ? std::move(bytes) : std::vector<uint8_t>();
    return written;
}

VLSaveSnapshot::FileOutcome VLSaveSnapshot::ReadFrom(const VLSaveGame& save) {
    mvecBytes.clear();
    mbUnsealed = false;
    const std::string name = save.GetFileName();
    std::vector<uint8_t> bytes;
    if (const int error = save.ReadFile(bytes); error != 0) {
        KXError(false, kSource, __LINE__, "The save '%s' cannot be read: %s", name.c_str(), std::strerror(error));
        return FileOutcome::kMissing;
    }
    return Keep(std::move(bytes), name);
}

VLSaveSnapshot::FileOutcome VLSaveSnapshot::Take(const std::vector<uint8_t>& bytes, const std::string& name) {
    // Keep takes its vector by value and may shorten it, so it is given a copy and the caller's
    // bytes stay as they are.
    return Keep(std::vector<uint8_t>(bytes), name);
}

VLSaveSnapshot::FileOutcome VLSaveSnapshot::Keep(std::vector<uint8_t> bytes, const std::string& name) {
    mvecBytes.clear();
    mbUnsealed = false;
    size_t content = 0;
    switch (KXChecksum::Check(bytes, content)) {
        case KXChecksum::Seal::kBroken:
            Log(kSource, __LINE__, "The save '%s' does not match its checksum: it is damaged.", name.c_str());
            return FileOutcome::kDamaged;
        case KXChecksum::Seal::kUnsealed:
            // Written before the record, or cut: its read tells (ReadFile).
            mvecBytes = std::move(bytes);
            mbUnsealed = true;
            return FileOutcome::kUnsealed;
        case KXChecksum::Seal::kWhole:
            // Cuts off the record, so that the readers reach the end of the bytes exactly where
            // the save ends.
            bytes.resize(content);
            mvecBytes = std::move(bytes);
            return FileOutcome::kSealed;
    }
    return FileOutcome::kDamaged;
}

bool VLSaveSnapshot::ReadFile(const Transfer& transfer, const std::string& name) const {
    if (!mbUnsealed) return Read(transfer);
    bool ranOut = false;
    uint32_t stop = 0;
    const bool read = Read([&](KXFile& file) {
        // The stream has to be asked inside the transfer, while the memory file is still open.
        const bool answer = transfer(file);
        // Where the read stopped, and whether a reader asked for bytes past the end.
        ranOut = std::feof(file.GetStream()) != 0;
        stop = file.GetPosition();
        return answer;
    });
    const size_t size = mvecBytes.size();
    if (read && stop == size) {
        Log(kSource, __LINE__,
            "The save '%s' has no checksum record and reads whole: it was written before the record and is read as it stands.",
            name.c_str());
        // One entry per name: a later whole read of the same file replaces the earlier bytes. A
        // read that succeeds but stops short of the end adds nothing here.
        ReadWholeFiles()[name] = mvecBytes;
    } else if (!read && (ranOut || KXChecksum::IsCutRecord(mvecBytes, stop))) {
        // Its readers ran past its end, or read it whole up to the beginning of its record.
        Log(kSource, __LINE__, "The save '%s' is cut: it ends at byte %zu, before its end.", name.c_str(), size);
    } else if (!read) {
        Log(kSource, __LINE__, "The save '%s' has no checksum record and its readers refuse it before its end: it is damaged.",
            name.c_str());
    }
    return read;
}

bool VLSaveSnapshot::WasReadWhole(const std::string& name, const std::vector<uint8_t>& bytes) {
    const auto found = ReadWholeFiles().find(name);
    return found != ReadWholeFiles().end() && found->second == bytes;
}

void VLSaveSnapshot::ForgetReadWhole() { ReadWholeFiles().clear(); }

void VLSaveSnapshot::Log(const char* source, int32_t line, const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // The text is already formatted and may hold a file name with a percent sign, so it is passed
    // as an argument and not as a format. Text past 1023 characters is cut.
    KXError(false, source, line, "%s", text);
    HDU::HercPrintf("%s", text);
}

bool VLSaveSnapshot::WriteTo(KXFileReplacement& file) const { return !mvecBytes.empty() && KXChecksum::WriteSealed(file, mvecBytes); }

bool VLSaveSnapshot::IsReadWhole(const KXFile& file) {
    if (file.GetPosition() == file.GetSize()) return true;
    KXError(false, kSource, __LINE__, "The save was read to byte %u of %u: it is not one whole save.", file.GetPosition(),
            file.GetSize());
    return false;
}

bool VLSaveSnapshot::Read(const Transfer& transfer) const {
    // A transfer that throws (a refused report of a reader) leaves nothing open behind it.
    return KXMemoryFile::Read(mvecBytes, mvecBytes.size(), transfer);
}

uint32_t VLSaveSnapshot::GetMissionId() const {
    if (mvecBytes.size() < kMissionIdOffset + 4) return 0xFFFFFFFF;
    uint32_t id = 0;
    // Puts the id together from its lowest byte up, whatever the machine's byte order: 2A 01 00 00
    // at offset 8 gives 0x12A, which is 298.
    for (size_t i = 0; i < 4; ++i) id |= static_cast<uint32_t>(mvecBytes[kMissionIdOffset + i]) << (8 * i);
    return id;
}

VLSaveSnapshot::ReadOutcome VLSaveSnapshot::ReadInPlace(KXFile& file, VLSaveSnapshot& before, const Transfer& header,
                                                        const Transfer& parts, const Transfer& whole) {
    // This has to come before any reading, since the parts overwrite the state it keeps. A failed
    // keep does not stop the load, but then a failure in the parts can only end as kHalfRead.
    const bool kept = !before.IsEmpty() || before.Write(whole);
    if (!KXRefusedReports::Run([&] { return header(file); })) return ReadOutcome::kRefused;
    if (KXRefusedReports::Run([&] { return parts(file); })) return ReadOutcome::kRead;
    // The refusal counts as clean only once the kept state has been read back in full.
    if (kept && KXRefusedReports::Run([&] { return before.Read(whole); })) return ReadOutcome::kRefused;
    return ReadOutcome::kHalfRead;
}
