// The level descriptions: for each level (mission), the identifiers, in the level resource file,
// of its mission text and picture, dialogues with their samples and portraits, pop-up texts and
// pictures, debriefings and short briefings. Kept sorted by level identifier; read from and
// written to one ".red" file per level, and edited by the description tools, which make the
// records on the level resource archive (CResDataBase).
//
// A ".red" file is little-endian u32 values without a header:
//   mission text table, mission picture,
//   dialogue count D, then per dialogue: text table, sample table, portrait count P, P portraits,
//   pop-up count N, pop-up text table, N pop-up pictures,
//   won debriefing count and text table, lost debriefing count and text table,
//   short briefing count and text table.
// Its name is "VLLevel", one character per byte of the level identifier (least significant
// first, while the remaining value is not 0), then ".red", relative to the working folder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CResDescrManager {
public:
    // No resource.
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // The editing operations refuse dialogue, sentence and entry indices from this on: the
    // tables they fill hold at most this many texts.
    static constexpr uint32_t kMaxEntries = 0xFFFF;

    struct SResDescrMission {
        uint32_t mulText = kNone;
        uint32_t mulPicture = kNone;
    };
    struct SDialogue {
        uint32_t mulText = kNone;
        uint32_t mulSamples = kNone;
        std::vector<uint32_t> mvectorPortraits;
    };
    struct SResDescrPopupText {
        uint32_t mulText = kNone;
        std::vector<uint32_t> mvectorPictures;
    };
    struct SResDescrDebriefing {
        uint32_t mulWonCount = 0;
        uint32_t mulWonText = kNone;
        uint32_t mulLostCount = 0;
        uint32_t mulLostText = kNone;
    };
    struct SResDescrShortBriefing {
        uint32_t mulCount = 0;
        uint32_t mulText = kNone;
    };
    struct SResDescLevel {
        SResDescrMission mMission;
        std::vector<SDialogue> mvectorDialogues;
        SResDescrPopupText mPopup;
        SResDescrDebriefing mDebriefing;
        SResDescrShortBriefing mShortBriefing;
        uint32_t mulLevel = 0;
    };

    CResDescrManager() = default;
    virtual ~CResDescrManager() = default;
    CResDescrManager(const CResDescrManager&) = delete;
    CResDescrManager& operator=(const CResDescrManager&) = delete;

    // The description of a level, or the level at a position; null when not held. Descriptions
    // stay where they are until removed.
    SResDescLevel* GetLevel(uint32_t level);
    SResDescLevel* GetLevelAt(uint32_t index);
    uint32_t GetLevelCount() const { return static_cast<uint32_t>(mvectorLevels.size()); }

    // Reads the level's file. False, with no description of the level left, when it is missing,
    // cannot be read whole or names no file that can be opened (an identifier whose bytes are
    // not a bare file name).
    bool Load(uint32_t level);
    // The same from a folder (empty: the working folder), without changing the working folder.
    bool Load(uint32_t level, const std::string& folder);
    // Empties the manager and reads every description file of the working folder; true when at
    // least one level was read.
    bool Load();
    // Writes one level, or every level in order, stopping at the first failure; a partly
    // written file is removed.
    bool Save(uint32_t level);
    bool Save();

    // The description of the level, made empty when not held.
    SResDescLevel* ResizeLevels(uint32_t level);
    void RemoveLevel(uint32_t level);

    // Editing. Each makes the level's description when needed and the archive records it lacks;
    // false when the archive cannot give or make them or an index is kMaxEntries or more.
    bool SetMissionDescription(uint32_t level, const std::wstring* texts, const std::wstring& picturePath);
    bool AddPopupText(uint32_t level, uint32_t index, const std::wstring& text, const std::wstring& picturePath);
    bool AddShortBriefing(uint32_t level, uint32_t index, const std::wstring& text);
    bool AddDebriefing(uint32_t level, uint32_t index, bool won, const std::wstring& text);
    bool AddDialogue(uint32_t level, uint32_t dialogue, uint32_t sentence, const std::wstring& text,
                     const std::string& sample, uint32_t portrait);
    // The picture record made from this TGA file, made now when there is none.
    bool GeneratePicture(const std::wstring& path, uint32_t& identifier);
    // Grows the table to index + 1 entries when it is not longer, the new entries none.
    static bool ResizeTableIDs(std::vector<uint32_t>& table, uint32_t index);

    // Checks every level's records in the archive. On the first failure the report names the
    // level and the failure and the answer is false.
    bool CheckDataIntegrity(std::wstring& report) const;

    void GenerateFilename(std::string& name, uint32_t level) const;

private:
    using Levels = std::vector<std::unique_ptr<SResDescLevel>>;

    // The first level whose identifier is not below `level`.
    Levels::iterator LowerBound(uint32_t level);

    Levels mvectorLevels;  // by level identifier
};
