// Sprite scripts and their cache. A sprite script tells how the bank's frames make up the
// animations of one kind of sprite: rows of frames with their wait times, the distance each frame
// moves the sprite, the drawing offsets and the sounds, and a table from animation numbers to
// rows. One ".vls" file holds several named profiles. One instance (mpInstance) loads a profile
// the first time a sprite asks for it and hands the same rows to every later sprite of that name
// and profile; the game object of a mission deletes it, so every mission reads its scripts anew.
//
// The ".vls" file, all integers little-endian: u32 stamp (the sprite bank index's), u16 profile
// count P, then P profiles back to back. A profile is a 46-byte header (32-byte name, NUL-ended
// unless it fills the 32 bytes; u16 row count; u16 largest frame width and height; i32 offset x
// and y), then its rows, each a 14-byte record (u16 frame count F; u16 action-done frame; i32
// point x and y; u16 animation) followed by its F frame records of 14 bytes (u32 bank frame id;
// u16 wait; i16 signed distance; i16 offset x and y; u16 sound id).
//
// Characters (kinds 0 and 1) and objects (3), and any other kind, take their scripts from the
// characters folder; level animations (2) from the animations folder, in the folder of the
// mission's ambiance, else in "/Day/", else in the animations folder itself. Every failure is fatal, from "VLSpriteScriptor":
// a missing or unreadable file, one made for another bank, a missing profile, a file that ends
// before its counts do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "zozorev/core/KXArray.h"
#include "zozorev/geometry/KXGeoVector2D.h"

class KXFile;

// The kind of sprite asking for a script: 0 characters, 1 characters that start hidden as a
// blip, 2 level animations, 3 objects.
enum VLframeKind : uint32_t;

// One row of a sprite script: its frames in order, and what the row adds up to.
struct VLSpriteScript {
    // The frame index at which the row's action counts as done.
    uint16_t muwActionDone = 0;
    // The sum of the frames' signed distances over the sum of their waits (a wait of 0 counting
    // 1); 0 for a row without frames or whose 16-bit wait total wraps to 0.
    float mfAverageSpeed = 0.0f;
    // A reference point of the pose (a hand, the bow, the stars).
    KXGeoPoint2D mPoint;
    // The sum of the frames' signed distances.
    int16_t mwTotalDistance = 0;
    // Per frame: the bank frame, its wait, the distance it moves the sprite (without sign), the
    // drawing offset and the sound. The frame count is the length of marrWaitTime.
    KXArray<uint32_t> marrBankID;
    KXArray<uint16_t> marrWaitTime;
    KXArray<int16_t> marrDistance;
    KXArray<KXGeoVector2D> marrOffset;
    KXArray<uint16_t> marrSoundID;
};

// What the cache hands out for one profile; the rows and the table are the cache's and stay
// valid until it is deleted.
struct VLSpriteInfo {
    const KXArray<VLSpriteScript>* mpRows = nullptr;
    // 283 entries, one per animation: its first row, 0xFFFF when no row plays it.
    const uint16_t* mpAnimationTable = nullptr;
    // The largest frame of the profile (width, height), and its offset.
    KXGeoVector2D mMaxSize;
    KXGeoVector2D mOffset;
};

class VLSpriteScriptor {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSpriteScriptor";

    // Animations are numbered 0 to 282; 283 stands for none.
    static constexpr uint16_t kAnimationCount = 283;
    static constexpr uint16_t kNoRow = 0xFFFF;
    static constexpr uint32_t kNameSize = 32;
    static constexpr uint32_t kHeaderSize = 46;
    static constexpr uint32_t kRowRecordSize = 14;
    static constexpr uint32_t kFrameRecordSize = 14;

    // The cache, made empty when there is none.
    static VLSpriteScriptor* GetInstance();
    // Deletes the cache (the game object does at the end of a mission; tests between cases).
    static void ResetInstance() { delete mpInstance; }
    inline static VLSpriteScriptor* mpInstance = nullptr;

    // Deletes every cached row list and table; mpInstance becomes null.
    virtual ~VLSpriteScriptor();
    VLSpriteScriptor(const VLSpriteScriptor&) = delete;
    VLSpriteScriptor& operator=(const VLSpriteScriptor&) = delete;

    // The profile of the script file `name`, loaded on the first request for that name and
    // profile (the key is the two texts run together). The name must be a bare file name.
    VLSpriteInfo LoadSpriteScript(VLframeKind kind, const std::string& name, const std::string& profile);

    // Reads the `count` rows of a profile whose header was just read into `rows`, and enters the
    // first row of each animation below 283 into the table (whose entries start at 0xFFFF).
    static void LoadRows(KXFile& file, uint16_t count, KXArray<VLSpriteScript>& rows, uint16_t* table);
    // From just after the stamp, leaves the file at the header of the profile of that name
    // (compared exactly, on at most 32 bytes), skipping the profiles before it; false when no
    // header carries the name.
    static bool FindProfile(KXFile& file, const std::string& name);

    // The number of profiles held.
    size_t GetProfileCount() const { return mmapScripts.size(); }

private:
    VLSpriteScriptor() = default;

    struct Entry {
        std::unique_ptr<KXArray<VLSpriteScript>> mpRows;
        std::unique_ptr<uint16_t[]> mpTable;
        VLSpriteInfo mInfo;
    };

    // Opens the script file of a sprite of that kind; answers the folder it was looked for in.
    static std::string OpenScript(KXFile& file, VLframeKind kind, const std::string& name);

    std::map<std::string, Entry> mmapScripts;
};
