#include "orrinvale/campaign/VLSaveSnapshot.h"

#include <cstdio>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

// The mission id's place in the save header ("VLSG", the header version, the mission id).
constexpr size_t kMissionIdOffset = 8;

}  // namespace

bool VLSaveSnapshot::Write(const Transfer& transfer) {
    mvecBytes.clear();
    FILE* stream = std::tmpfile();
    if (stream == nullptr) return false;
    bool written = false;
    {
        KXFile file(stream, false);
        written = transfer(file);
    }
    std::vector<uint8_t> bytes;
    if (written && std::fflush(stream) == 0 && std::fseek(stream, 0, SEEK_END) == 0) {
        const long size = std::ftell(stream);
        bytes.resize(size > 0 ? static_cast<size_t>(size) : 0);
        std::rewind(stream);
        written = size > 0 && std::fread(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    } else {
        written = false;
    }
    std::fclose(stream);
    if (written) mvecBytes = std::move(bytes);
    return written;
}

bool VLSaveSnapshot::Read(const Transfer& transfer) const {
    if (mvecBytes.empty()) return false;
    FILE* stream = fmemopen(const_cast<uint8_t*>(mvecBytes.data()), mvecBytes.size(), "rb");
    if (stream == nullptr) return false;
    bool read = false;
    {
        KXFile file(stream, true);
        read = transfer(file);
    }
    std::fclose(stream);
    return read;
}

uint32_t VLSaveSnapshot::GetMissionId() const {
    if (mvecBytes.size() < kMissionIdOffset + 4) return 0xFFFFFFFF;
    uint32_t id = 0;
    for (size_t i = 0; i < 4; ++i) id |= static_cast<uint32_t>(mvecBytes[kMissionIdOffset + i]) << (8 * i);
    return id;
}

VLSaveSnapshot::ReadOutcome VLSaveSnapshot::ReadInPlace(KXFile& file, VLSaveSnapshot& before, const Transfer& header,
                                                        const Transfer& parts, const Transfer& whole) {
    const bool kept = before.Write(whole);
    if (!KXRefusedReports::Run([&] { return header(file); })) return ReadOutcome::kRefused;
    if (KXRefusedReports::Run([&] { return parts(file); })) return ReadOutcome::kRead;
    if (kept && KXRefusedReports::Run([&] { return before.Read(whole); })) return ReadOutcome::kRefused;
    return ReadOutcome::kHalfRead;
}
