// A mission save held in memory: the running mission written by the game's own save writer just
// before a load, read back when that load is refused, so that the mission goes on as it was. The
// mission loops keep it over a load of another mission's save, whose refusal comes only once the
// running mission has been left.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class KXFile;

class VLSaveSnapshot {
public:
    using Transfer = std::function<bool(KXFile&)>;
    enum class ReadOutcome { kRead, kRefused, kHalfRead };

    // A save read in place that changes nothing unless it reads whole and valid. The state as
    // `whole` writes it is kept in `before` first; `header` failing refuses the save unchanged;
    // `parts` failing (a fatal report of a reader included, refused for the read) has the kept
    // state read back through `whole`. kHalfRead when that could not be done.
    static ReadOutcome ReadInPlace(KXFile& file, VLSaveSnapshot& before, const Transfer& header, const Transfer& parts,
                                   const Transfer& whole);

    // Runs `transfer` over an empty memory file in the writing direction and keeps what it wrote;
    // false, keeping nothing, when it fails.
    bool Write(const Transfer& transfer);
    // Runs `transfer` over the kept bytes in the reading direction; false when nothing is kept,
    // or as `transfer` answers.
    bool Read(const Transfer& transfer) const;
    bool IsEmpty() const { return mvecBytes.empty(); }
    // The mission id of the save header; 0xFFFFFFFF when nothing is kept.
    uint32_t GetMissionId() const;
    const std::vector<uint8_t>& GetBytes() const { return mvecBytes; }

private:
    std::vector<uint8_t> mvecBytes;
};
