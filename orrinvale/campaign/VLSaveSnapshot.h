// A mission save held in memory: the running mission written by the game's own save writer just
// before a load, read back when that load is refused, so that the mission goes on as it was. The
// mission loops keep it over a load of another mission's save, whose refusal comes only once the
// running mission has been left.
//
// Save files pass through it too: a save is written into memory, then into its file with the
// checksum record after it (zozorev/core/KXChecksum.h), the file replaced whole
// (zozorev/core/KXFileReplacement.h); a save file is read into memory whole, its record checked
// and taken off, before anything of it is read into the game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KXFile;
class KXFileReplacement;
class VLSaveGame;

class VLSaveSnapshot {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSaveSnapshot.cpp";

    using Transfer = std::function<bool(KXFile&)>;
    enum class ReadOutcome { kRead, kRefused, kHalfRead };
    // What reading a save file came to: its checksum held, it was written before the checksum
    // (kept whole as it stands), its checksum does not hold (damaged), or it cannot be read.
    enum class FileOutcome { kSealed, kUnsealed, kDamaged, kMissing };

    // A save read in place that changes nothing unless it reads whole and valid. The state as
    // `whole` writes it is kept in `before` first (a `before` that holds it already is taken as
    // it is); `header` failing refuses the save unchanged;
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
    // Keeps the content of the save's file read whole (VLSaveGame::ReadFile), as FileOutcome
    // tells; nothing when it is damaged or cannot be read (kMissing: the save then tells why,
    // VLSaveGame::GetReadError).
    FileOutcome ReadFrom(const VLSaveGame& save);
    // The same of a save file's bytes already read whole.
    FileOutcome Take(const std::vector<uint8_t>& bytes, const std::string& name);
    // Runs `transfer` over the content kept by ReadFrom, as Read does. A file without its
    // checksum record cannot tell by itself whether it was written before the record or lost its
    // end: the read tells, and the log with it (naming the file `name`). Read whole to its last
    // byte, it is a save written before the record; refused after its readers ran past its end,
    // a cut one; refused before its end, a damaged one.
    bool ReadFile(const Transfer& transfer, const std::string& name) const;
    // Whether this run has read these very bytes of the file `name` whole through ReadFile: a file
    // without its checksum record that its readers took to its last byte, so written before the
    // record and not cut. The last such bytes of each file are kept for the run.
    static bool WasReadWhole(const std::string& name, const std::vector<uint8_t>& bytes);
    // Forgets every file read whole (a run's start; tests).
    static void ForgetReadWhole();
    // Writes the kept bytes, sealed by their checksum record, as the new content of a file
    // replaced whole (not committed yet); false when nothing is kept or a write fails.
    bool WriteTo(KXFileReplacement& file) const;
    // Whether a read stopped at the last byte of what it read: a save is read whole or refused.
    static bool IsReadWhole(const KXFile& file);
    // What a read found a save file to be: reported from `source` as the saves' other reports
    // are (non-fatally), and written into the logs, which a non-fatal report leaves as they are.
    static void Log(const char* source, int32_t line, const char* format, ...) __attribute__((format(printf, 3, 4)));

    bool IsEmpty() const { return mvecBytes.empty(); }
    // The mission id of the save header; 0xFFFFFFFF when nothing is kept.
    uint32_t GetMissionId() const;
    const std::vector<uint8_t>& GetBytes() const { return mvecBytes; }

private:
    // ReadFrom and Take once the bytes are read.
    FileOutcome Keep(std::vector<uint8_t> bytes, const std::string& name);

    std::vector<uint8_t> mvecBytes;
    // The kept content is a save file's that has no checksum record.
    bool mbUnsealed = false;
};
