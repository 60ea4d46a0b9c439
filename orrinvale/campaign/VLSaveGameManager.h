// The save games of one player (a player profile derives from it and gives the folder): the
// records, in creation or reading order until sorted, and the counter that names new ones
// "Savegame_%03u"; and his Start file, which names the save Start takes up. The list is stored in
// the profiles file; the folder is never scanned.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zozorev/core/KXReplacementSet.h"

class KXFile;
class VLSaveGame;

class VLSaveGameManager {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSaveGameManager.cpp";

    // The file name of the save a mission restarts from.
    static constexpr const char* sSaveGameFileRestart = "Restart";
    // The file name of the player's own word on the save Start takes up: the leaf name of that
    // save ("Continue" or "Restart"), sealed by its checksum record (zozorev/core/KXChecksum.h).
    // It is written only in the set of the save it names, so that a stop anywhere leaves the two
    // in step.
    static constexpr const char* sSaveGameFileStart = "Start";
    // The most bytes a Start file may hold, its record included: more is no file the game wrote.
    static constexpr size_t kLargestStartFile = 64;

    VLSaveGameManager() = default;
    // Deletes the records, never the files.
    virtual ~VLSaveGameManager();
    VLSaveGameManager(const VLSaveGameManager&) = delete;
    VLSaveGameManager& operator=(const VLSaveGameManager&) = delete;

    // The folder of the save-game files, without a trailing "/".
    virtual std::string GetSaveGameDirectory() const = 0;

    // "Savegame_%03u" of the counter, which then grows past it: the first such name that no save
    // of the list and nothing on the disk bears, nor the thumbnail's name beside it (a save of
    // another copy of the folder, a file or a folder of the player's), as the game reaches the
    // player's folder.
    std::string GetNextSaveGameFileName();
    // A new save of the next name and the text; its index.
    uint32_t CreateSaveGame(const std::wstring& text);
    // The save of that file name (made when missing), now with the text.
    VLSaveGame* CreateSaveGame(const std::wstring& text, const std::string& fileName);
    VLSaveGame* GetSaveGame(uint32_t index) const { return mvecSaveGames[index]; }
    VLSaveGame* GetSaveGame(const std::string& fileName) const;
    // The first save of the text; with `create`, a new one of the next name when none.
    VLSaveGame* GetSaveGame(const std::wstring& text, bool create);
    uint32_t GetSaveGameCount() const { return static_cast<uint32_t>(mvecSaveGames.size()); }
    // Deletes the save's files and the record; false after a report when its files cannot be
    // removed (a player's folder the game may not act in), the record kept with them. A save that
    // is not listed is nothing to delete.
    bool RemoveSaveGame(uint32_t index);
    bool RemoveSaveGame(const std::string& fileName);
    bool RemoveSaveGame(const std::wstring& text);
    // Deletes the save's thumbnail, then its file (a missing file is no error); the record stays.
    // False after a report when one cannot be removed.
    bool RemoveSaveGameFile(const VLSaveGame* save) const;
    // The record at that index taken out of the list, its files untouched (null past the list);
    // put back at its index when the deletion it was taken out for is refused.
    std::unique_ptr<VLSaveGame> TakeSaveGame(uint32_t index);
    void PutBackSaveGame(uint32_t index, std::unique_ptr<VLSaveGame> save);
    // The source's files copied onto the target's with what `more` adds (the Start file), whole
    // or not at all, and the target's text; false when the copy could not be written
    // (VLSaveGame::CopyFiles, which tells why in `refusal` when given).
    bool CreateCopy(const VLSaveGame* source, VLSaveGame* target, const std::wstring& text,
                    const std::function<bool(KXReplacementSet&)>& more = {}, KXReplacementSet::Refusal* refusal = nullptr);
    // The path of the Start file in the folder.
    std::string GetStartFileName() const;
    // The Start file naming the save of that leaf name added to the set, unless it names it
    // already (a file a set has yet to put in place is written anyway: the set tries it first). What
    // the game never writes over in its place (a folder, a link, a FIFO, another user's file:
    // KXReplacementSet::JudgeName) is left as it lies with a warning: the save is written without
    // it. False when it cannot be written.
    bool NameStartSave(KXReplacementSet& set, const std::string& leaf) const;
    // What the Start file says: the leaf name it holds, read whole (its checksum holds); none
    // there (an earlier version's folder, a player's folder the game does not use now: nothing is
    // read there); or, after a warning, something else bears its name (a damaged or cut file, one
    // too large, a folder, a link, a FIFO: no plain file is read but through the folder reached
    // and checked, never waited on, no link followed), whose word is lost.
    enum class StartWord { kNamed, kNone, kLost };
    StartWord ReadStartSave(std::string& leaf) const;
    // Oldest file first; equal dates keep their order.
    void SortSaveGames();
    static bool IsYoungerThan(const VLSaveGame* first, const VLSaveGame* second);

    // The list in the profiles file: the class tag, the counter, the count, then each entry. A
    // failed transfer is reported and answers false; an entry that fails is reported and dropped,
    // and the list reads on when its bytes were whole.
    bool Serialize(KXFile& file);

    uint32_t GetNextSaveNumber() const { return mulNextSaveNumber; }

private:
    bool RemoveAt(size_t index);

    uint32_t mulNextSaveNumber = 0;
    std::vector<VLSaveGame*> mvecSaveGames;
};
