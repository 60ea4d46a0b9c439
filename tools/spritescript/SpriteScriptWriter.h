// Writes ".vls" sprite scripts, the files VLSpriteScriptor reads: the stamp of the sprite bank
// they are made for, then profiles of rows of bank frames, each record as VLSpriteScriptor.h
// describes it. The profiles are written as given (rows, animation numbers, sizes); the text
// form in SpriteScriptManifest.h makes them from frame names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class KXFile;

struct SpriteScriptFrame {
    uint32_t mulBankId = 0;
    uint16_t muwWait = 1;
    int16_t mwDistance = 0;
    int16_t mwOffsetX = 0;
    int16_t mwOffsetY = 0;
    uint16_t muwSound = 0;
};

struct SpriteScriptRow {
    uint16_t muwAnimation = 0;
    uint16_t muwActionDone = 0;
    int32_t mlPointX = 0;
    int32_t mlPointY = 0;
    std::vector<SpriteScriptFrame> mvectorFrames;
};

struct SpriteScriptProfile {
    std::string mstrName;
    uint16_t muwMaxWidth = 0;
    uint16_t muwMaxHeight = 0;
    int32_t mlOffsetX = 0;
    int32_t mlOffsetY = 0;
    std::vector<SpriteScriptRow> mvectorRows;
};

class SpriteScriptWriter {
public:
    // What AddProfile holds a profile to: the file's limits and the game's rules for its rows
    // (every tool's scripts), or the file's limits only (the game's tests, writing the scripts
    // the game must still read and play as it always has).
    enum class Rules { Game, FileLimitsOnly };

    explicit SpriteScriptWriter(uint32_t stamp, Rules rules = Rules::Game) : mulStamp(stamp), meRules(rules) {}

    // The stamp of a sprite bank: the first four bytes of its index. False with the reason.
    static bool ReadStamp(const std::string& indexPath, uint32_t& stamp, std::string& error);

    // Adds a profile after the others. False with the reason for a name that is empty, longer
    // than the header's 32 bytes (a name of exactly 32 is written without its NUL) or already
    // given, for more than 65535 profiles, rows or frames of a row, or, under the game's rules,
    // for a row the game would never play to its effect (ReachesEffect).
    bool AddProfile(const SpriteScriptProfile& profile, std::string& error);
    // Whether the profile's row, played once from its first frame in the ordinary mode, reaches
    // its effect (the blow, the shot, the grip) before it ends, by the game's own rule
    // (VLSprite::ActionDonePointOf, VLSprite::ReachesActionDone): a row of an animation takes
    // the action-done point of the animation's first row, as the game plays its facings. A row
    // the game gives no effect by design (one frame shown for one or two ticks) and a row of a
    // number past the game's animations pass. False with the reason, naming the profile, the
    // animation and the row.
    static bool ReachesEffect(const SpriteScriptProfile& profile, size_t row, std::string& error);

    uint32_t GetStamp() const { return mulStamp; }
    const std::vector<SpriteScriptProfile>& GetProfiles() const { return mvectorProfiles; }

    // The script into an open file, or into a new file (none is left when it fails).
    bool Write(KXFile& file, std::string& error) const;
    bool Write(const std::string& path, std::string& error) const;

private:
    static std::vector<uint16_t> WaitsOf(const SpriteScriptRow& row);

    uint32_t mulStamp;
    Rules meRules;
    std::vector<SpriteScriptProfile> mvectorProfiles;
};
