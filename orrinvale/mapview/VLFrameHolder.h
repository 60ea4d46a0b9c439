// The sprite bank: every frame of every animated sprite on the map, stored packed in the bank
// file "Data/orrinvale.bks" and listed by the index "Data/orrinvale.dic" with the palette
// dictionaries that some of them are coded with. One instance (mpFrameHolder) opens the bank at
// start-up, mapped into memory or else read frame by frame on demand, hands out each frame's
// packed data on first use and keeps it until it is dropped, and decodes frames into viewports in
// the level's day, night or fog look. Frames made at run time from resource pictures are added to
// the same table after the bank's and are never dropped.
//
// The index, all integers little-endian: u32 bank stamp, u16 D, D dictionary records (u16 n, then
// n entries of four 5-6-5 colours; n = 0 stands for no dictionary), u32 S, then S frame records of
// 14 bytes: u16 width, u16 height, u32 offset in the bank (bit 0 ignored), u32 packed size in
// bytes, u16 dictionary ordinal (the position of a dictionary record, or 0xFFFF for the plain
// coding). A frame's id is its position in the index.
//
// The index is checked as it is read: counts, offsets and sizes must lie within the index and the
// bank, and a frame may name a dictionary only when the index has one; anything else is a fatal
// report. A frame is checked when it is paged in; a damaged one is reported once and decodes as
// the key colour.
//
// The decoding of plain frames, the colour law and AddRowFromResource read the level's shadow
// colour from the mission engine (SetEngine), so they run only while a mission's engine exists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "orrinvale/mapview/VLFrameDictionary.h"
#include "orrinvale/mapview/VLFrameMemoryManager.h"
#include "orrinvale/mapview/VLSpriteVariant.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXFile.h"

class KXDrawManager;
class KXDrawViewport;
class KXGeoVector2D;
class KXResourceManager;
class VLSpriteBankEngine;
struct VLFrameTarget;

// One entry of the frame table.
struct VLpackedSprite {
    uint16_t muwWidth = 0;
    uint16_t muwHeight = 0;
    uint32_t mulPackedSize = 0;  // bytes
    // The packed words in the machine's order; null while the frame is not in memory.
    std::unique_ptr<uint16_t[]> mpData;
    // The byte offset of the packed data in the bank (a mapped bank is read beside the mapping's
    // base); 0 for frames made from resource pictures.
    uint32_t mulBankAddress = 0;
    bool mbPageable = false;  // bank frames: loaded on demand and droppable
    uint16_t muwDictionary = 0xFFFF;  // index in the dictionary sets, 0xFFFF for a plain frame

    // How many words mpData holds, and whether they were found damaged (then reported once).
    uint32_t mulDataWords = 0;
    bool mbDamaged = false;
    bool mbReported = false;
};

// The frame-cache statistics.
struct VLframeCacheInfo {
    uint32_t mulResourceFrames = 0;  // loaded frames without a bank position
    uint32_t mulFramesOut = 0;       // frames not in memory
    uint32_t mulFramesIn = 0;        // frames in memory
    uint32_t mulBytesOut = 0;        // packed bytes of the frames not in memory
    uint32_t mulBytesIn = 0;         // packed bytes of the frames in memory
};

class VLFrameHolder {
public:
    // The source the sprite bank's reports name (the frame memory's too).
    static constexpr const char* kSource = "VLframeholder";

    static constexpr uint16_t kNoDictionary = 0xFFFF;
    static constexpr const char* kBankPath = "Data/orrinvale.bks";
    static constexpr const char* kIndexPath = "Data/orrinvale.dic";

    static VLFrameHolder* mpFrameHolder;

    // Empty tables, counters 0, shadow alpha 40, the memory manager built (its first 2 MB taken);
    // becomes mpFrameHolder.
    VLFrameHolder();
    virtual ~VLFrameHolder();
    VLFrameHolder(const VLFrameHolder&) = delete;
    VLFrameHolder& operator=(const VLFrameHolder&) = delete;

    // Test seams: forgetting the instance, and reading the bank on demand even where it could be
    // mapped (set before InitializeSpriteBank).
    static void ResetInstance() { mpFrameHolder = nullptr; }
    void SetForcedReadOnDemand(bool bForced) { mbForcedReadOnDemand = bForced; }

    // The mission engine whose shadow colour the decoding reads; null when the mission ends.
    void SetEngine(VLSpriteBankEngine* engine) { mpEngine = engine; }
    VLSpriteBankEngine* GetEngine() const { return mpEngine; }

    // --- The bank and its index -----------------------------------------------------------------
    // Opens the bank and reads the index; every failure is fatal. Returns 1.
    uint32_t InitializeSpriteBank();
    // The frame's packed words, paging a bank frame in on first use (a cache miss; anything else
    // is a hit). Null for an id beyond the table or a frame without data.
    const uint16_t* GetPackedData(uint32_t id);
    bool IsPagedFrame(uint32_t id) const;
    uint16_t GetDictionnary(uint32_t id) const;
    uint16_t GetSpriteWidth(uint32_t id) const;
    uint16_t GetSpriteHeight(uint32_t id) const;
    // Brings a bank frame's data into memory if it is not there, counting nothing. Returns 1.
    uint32_t LoadPagedFrame(uint32_t id);
    // Loads the frame and keeps it for good. Returns 1.
    uint32_t SetNonPageable(uint32_t id);
    // Frees the data of a pageable frame in memory. Returns 1.
    uint32_t DropPagedFrame(uint32_t id);
    uint32_t RefreshCache() { return 1; }
    // Drops every pageable frame: a mission starts with no bank frame in memory.
    void GoToNewMission();
    // Reads a u32 from the file: whether it is the bank's stamp.
    bool CheckFileValidity(KXFile& file) const;
    uint32_t GetFrameCacheInformation(VLframeCacheInfo& info) const;
    // Appends "frames out;their bytes;frames in;their bytes\n" to a file open for writing.
    uint32_t RecordFrameCacheInformation(KXFile& file) const;
    // Writes the first dictionary of each set to "dump.txt".
    void DumpOneDictionary() const;

    uint32_t GetNumberOfFrames() const { return static_cast<uint32_t>(marrPackedSprites.size()); }
    uint32_t GetStamp() const { return mulStamp; }
    bool IsReadOnDemand() const { return mbReadOnDemand; }
    // The frame is in memory and was found damaged.
    bool IsDamagedFrame(uint32_t id) const;
    const VLpackedSprite* GetPackedSprite(uint32_t id) const;
    // The day (0), night (1) or fog (2) set; any other variant gives the day set.
    const std::vector<VLFrameDictionary>& GetDictionarySet(VLSpriteVariant variant) const;

    // --- Decoding (at the top left of the viewport, clipped to it) -----------------------------
    // The frame in the variant's look. Vector frames take the variant's copy of their dictionary
    // (the day one while the variant's set is empty); plain frames get the colour law (bank
    // frames), the night or fog blend and the 15-bit conversion as they are written. Returns 0.
    uint32_t UnCompressFrame(KXDrawViewport& viewport, uint32_t id, VLSpriteVariant variant);
    // Plain frames with their shadow pixels black (converted to 5-5-5 on a 15-bit viewport); the
    // transparent pixels are the viewport's key; nothing for a vector frame. Returns 0.
    uint32_t UnCompressFrameWipeShadow(KXDrawViewport& viewport, uint32_t id, VLSpriteVariant variant);
    // Plain frames as a silhouette of `fill` keeping the shadow-coloured pixels, the fill in the
    // night or fog blend; the transparent pixels are the viewport's key; nothing for a vector
    // frame. Returns 0.
    uint32_t UnCompressFrameIntoTheShadow(KXDrawViewport& viewport, uint32_t id, uint16_t fill,
                                          VLSpriteVariant variant);
    // The vector decoder over trusted data with dictionary `dictionary` of the variant's set.
    void UncompressVectorFrame(const uint16_t* src, uint16_t* dst, uint32_t skip, uint16_t width, uint16_t height,
                               uint16_t dictionary, VLSpriteVariant variant) const;

    // --- Colour operations -------------------------------------------------------------------
    // 5-6-5 blend of `count` pixels towards a tint, skipping 0x07C0 and the engine's shadow colour.
    void ApplyFogEffect(uint16_t* pixels, uint32_t count, uint16_t strength, uint16_t tint) const;
    // Darkening to `strength` percent in the draw manager's mode, skipping its key and 0x001F.
    void ApplyNightEffect(uint16_t* pixels, uint32_t count, uint16_t strength) const;
    // The colour law on the spans of a packed plain frame of `size` bytes: a pixel of the shadow
    // colour becomes shadow + 1, then the marker becomes the shadow colour.
    static void ApplyOstrelLaw(uint16_t* packed, uint32_t size, uint16_t shadow);
    // 5-6-5 to 5-5-5 (and back) over a rectangle whose rows lie `pitch` bytes apart (rounded down
    // to even), leaving pixels of `keep` as they are.
    static void ConvertToFifteen(uint16_t* pixels, uint16_t width, uint16_t height, uint32_t pitch, uint16_t keep);
    static void ConvertToSixteen(uint16_t* pixels, uint16_t width, uint16_t height, uint32_t pitch, uint16_t keep);
    // 5-6-5 to 5-5-5 on the spans of a packed plain frame.
    static void ConvertToFifteen(uint16_t* packed, uint32_t size);

    // --- Dictionary sets ---------------------------------------------------------------------
    // Append a night or fog copy of every day dictionary to the night or fog set.
    void GenerateNightDictionarySet();
    void GenerateFogDictionarySet();
    // Empties the night (1) or fog (2) set.
    void DropDictionary(VLSpriteVariant variant);
    // The colour law with the engine's shadow colour on every day, fog and night dictionary.
    void ApplyOstrelLaw();
    // The day dictionary of a vector frame; null for a plain frame.
    const VLFrameDictionary* GetDictionaryForSprite(uint32_t id) const;
    // Reads one dictionary record of n entries and merges it into the day set by CRC-32; the index
    // it has there.
    uint16_t AddDictionary(uint16_t count, KXFile& file);

    // --- Frames from pictures ----------------------------------------------------------------
    // Packs the picture of a surface in the plain coding, trimmed to the smallest rectangle
    // holding every pixel other than the key colour (whose left and top go to the offsets); null
    // when the surface cannot be locked. A picture of nothing but the key colour packs to 0 x 0.
    std::unique_ptr<uint16_t[]> CreatePackedSpriteFromSurface(uint32_t surface, uint32_t& size, uint16_t& width,
                                                              uint16_t& height, int32_t& offsetX, int32_t& offsetY);
    // Adds the pictures of a resource collection as frames, once: later calls refresh their sizes
    // and offsets. Returns the first frame's id; `count` receives the number of frames.
    uint32_t AddRowFromResource(KXResourceManager* resources, int32_t collection, uint16_t& count,
                                KXArray<KXGeoVector2D>& offsets);

    // Read directly by the debug console and the ground marks.
    KXDrawManager* mpDrawManager = nullptr;
    uint16_t muwShadowAlpha = 40;
    // The two colour-law levels the mission loading sets for its ambiance (10 and 40 in fog).
    uint16_t mauwColourLawLevels[2] = {40, 60};
    uint32_t mulCacheMiss = 0;
    uint32_t mulCacheHit = 0;
    VLFrameMemoryManager mMemoryManager;

private:
    // The frames of a resource collection.
    struct Collection {
        uint32_t mulFirst = 0;
        uint32_t mulCount = 0;
    };

    bool IsFrame(uint32_t id) const { return id < marrPackedSprites.size(); }
    // Checks a frame in memory against its coding, reporting a damaged one once.
    void CheckFrame(uint32_t id);
    // The shadow colour of the engine; a fatal report without an engine.
    uint16_t ShadowColor() const;
    uint16_t PixelMode() const;
    uint16_t NightTint() const;
    // The frame's data ready to decode: null, after writing nothing, for a frame without data, or
    // after filling the rectangle with `damagedColor` for a damaged one.
    const uint16_t* DataToDecode(uint32_t id, const VLFrameTarget& target, uint16_t damagedColor);
    const std::vector<VLFrameDictionary>& SetToDecode(VLSpriteVariant variant) const;
    // What each 16-bit span pixel of a plain frame becomes in a look (with the colour law or
    // without), worked out on first use and kept: a blended or 15-bit frame then costs one table
    // read a pixel.
    const uint16_t* LookTable(bool bLaw, VLSpriteVariant variant, bool bFifteen, uint16_t shadow);

    struct LookTableEntry {
        bool mbLaw;
        VLSpriteVariant meVariant;
        bool mbFifteen;
        uint16_t muwShadow;
        uint16_t muwTint;
        std::vector<uint16_t> mvectorPixels;
    };
    static constexpr size_t kMaxLookTables = 8;

    std::vector<VLpackedSprite> marrPackedSprites;
    std::vector<VLFrameDictionary> marrDictionaries[3];
    std::map<int32_t, Collection> mmapCollections;
    KXFile mBankFile;
    uint32_t mulStamp = 0;
    bool mbReadOnDemand = false;
    bool mbForcedReadOnDemand = false;
    const uint8_t* mpBankBase = nullptr;  // the mapping, when the bank is mapped
    uint32_t mulBankSize = 0;
    uint32_t mulBankFrames = 0;  // the frames of the index, before those made from pictures
    VLSpriteBankEngine* mpEngine = nullptr;
    std::vector<LookTableEntry> mvectorLookTables;  // the most recent last
};
