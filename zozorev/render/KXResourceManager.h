// The resource manager: every interface picture, widget skin, mouse cursor, string table and list
// of sample names, reached by a signed 32-bit identifier, from the "SRES" resource files attached
// to it. One instance, kept in mpResourceManager by its constructor.
//
// An "SRES" file is the magic "SRES", the u32 version 256 and the u32 record count, then the
// records: a four-character tag, the i32 identifier and a body that starts with a u32 flags word.
// All numbers are little-endian. Bit 0 of the flags asks that a picture-kind record ("PIC ",
// "PICC" and the widget kinds) be read only when first asked for.
//
//   "PIC "  one picture                        "PICC"  u32 count n, n pictures
//   "BTTN" "TOGL" "NPTF" "SLID" "RDO "          u32 state mask, one picture per set bit among the
//                                               kind's 4, 5, 6, 6 or 7 states, in bit order
//   "CUR "  u16 flags, u16 hot spot x and y, u16 frame length, u32 count n, n pictures
//   "TEXT"  u16 count n, n strings: u16 length in characters and that many UTF-16 units
//   "WAVE"  u16 count n, n names: u16 length in bytes and the bytes
//
// A picture is the 16-bit picture stream of KXPictureSixteen. Pictures become surfaces of the
// draw manager as they are read; the manager owns the surfaces and hands out their handles.
// The attached files stay open for the manager's life: resources read on demand, and those
// dismissed, are read again from them.
//
// Queries name resources of their own kind. A resource that is not loaded is read again first;
// an identifier no attached file holds, a resource of another kind or an index out of range
// gives a non-fatal report and the query's failure value.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "zozorev/core/KXStringTableSource.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/render/KXResourceFileEntry.h"
#include "zozorev/render/KXResourceMouseEntry.h"
#include "zozorev/render/KXResourceWidgetID.h"

class KXDrawManager;
class KXFile;
class KXGeoVector2D;
class KXPicture;

class KXResourceManager : public KXStringTableSource {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "zozorev/KXResourceManager";

    static constexpr uint32_t kVersion = 256;
    // Longer strings and sample names are cut to this many characters or bytes.
    static constexpr uint32_t kMaxStringLength = 4096;
    // Flags bit: read the record's pictures when first asked for.
    static constexpr uint32_t kLoadOnDemand = 0x1;

    static KXResourceManager* mpResourceManager;

    // Takes the draw manager from its static, stores itself in mpResourceManager and serves the
    // engine core's string tables.
    KXResourceManager();
    // Closes the attached files. Surfaces are left to the draw manager, which frees them all.
    ~KXResourceManager() override;
    KXResourceManager(const KXResourceManager&) = delete;
    KXResourceManager& operator=(const KXResourceManager&) = delete;

    // Test seam: forgets the instance.
    static void ResetInstance() { mpResourceManager = nullptr; }

    // Registers every record of the file. False when it cannot be opened, is not an "SRES" file
    // of version 256 (nothing is registered), or holds a record that cannot be read (the records
    // before it stay registered, read from the file).
    bool AttachResourceFile(const std::string& path);

    // Frees the surfaces of a "PIC ", "PICC", "BTTN", "TOGL" or "NPTF" resource; the next query
    // reads it again. Other kinds stay loaded.
    void DismissResource(int32_t id);
    // Reads a record again from its file. False for an unknown identifier, a "WAVE" record, or a
    // record that cannot be read.
    bool RecoverResource(int32_t id);
    bool AddReference(int32_t id);
    // A count that reaches 0 dismisses the resource.
    bool ReleaseReference(int32_t id);
    // The reference count; 0 for an unknown identifier.
    uint32_t GetReferenceCount(int32_t id) const;

    // The identifier of every record registered, ascending.
    std::vector<int32_t> GetResourceIdentifiers() const;

    // Whether the identifier has surfaces (or a text table), or is known from a file at all.
    bool HasPictureResource(int32_t id) const;
    bool HasTextResource(int32_t id) const;

    // The surface of a picture of a picture, collection, widget or cursor resource: 0 for a
    // widget state without picture. False with handle 0 when the state or index is beyond the
    // resource's pictures; the state KXResourceWidgetNone always fails.
    bool GetSurfaceForResource(int32_t id, KXResourceWidgetID state, uint32_t& handle);
    bool GetSurfaceForResource(int32_t id, uint32_t index, uint32_t& handle);
    // The number of surface slots: every state of a widget resource, every frame of a cursor.
    uint32_t GetNumberOfPictureOfCollection(int32_t id);
    uint32_t GetNumberOfStringOfCollection(int32_t id);
    uint32_t GetNumberOfSampleOfCollection(int32_t id);
    // False, leaving the text or name as it was, when the index is not below the count.
    bool GetStringForResource(int32_t id, uint32_t index, std::wstring& text) override;
    bool GetSampleForResource(int32_t id, uint32_t index, std::string& name);
    // The largest width and height over the resource's surfaces; (0, 0) and false without any.
    bool GetDimension(int32_t id, KXGeoVector2D& size);
    // The cursor entry's fields; (0, 0) and 0 for anything but a cursor resource.
    const KXGeoPoint2D& GetHotSpotForMouse(int32_t id);
    uint16_t GetFlagsForMouse(int32_t id);
    uint16_t GetFrameLengthForMouse(int32_t id);

private:
    // Loaders read a record's body from the file's position: the one just reached while
    // attaching, or the one the directory keeps when a record is read again.
    enum class ReadMode {
        First,   // attaching: the record is registered in the directory
        Reload,  // RecoverResource
    };
    using Loader = bool (KXResourceManager::*)(KXFile& file, int32_t id, ReadMode mode);
    struct Kind;
    using Handles = std::vector<uint32_t>;
    static constexpr uint32_t kPendingPicture = 0xFFFFFFFF;

    // The record kind of a tag; null for an unknown tag.
    static const Kind* FindKind(const std::array<char, 4>& tag);
    // The kind of a known identifier's record, from its directory entry; null when unknown.
    const Kind* KindOf(int32_t id) const;

    bool LoadFileResourceVersion100(KXFile& file);

    // One loader per kind.
    bool LoadPictureResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadPictureCollectionResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadButtonResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadToggleButtonResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadInputFieldResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadSliderResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadRadioResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadMouseResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadStringTableResource(KXFile& file, int32_t id, ReadMode mode);
    bool LoadWaveTableResource(KXFile& file, int32_t id, ReadMode mode);

    // The steps every loader shares: registers the record on a first read and reads the flags.
    bool StartRecord(KXFile& file, int32_t id, ReadMode mode, const char* tag, uint32_t& flags);
    // A record of the picture kinds: `readSlots(file, handles)` reads what comes before the
    // pictures and sizes the handles, kPendingPicture in every slot that has a picture. The
    // on-demand bit counts only when `bDemandable`.
    template <typename Slots>
    bool LoadPictureRecord(KXFile& file, int32_t id, ReadMode mode, const char* tag, bool bDemandable, Slots readSlots);
    // A widget record of that many states.
    bool LoadWidgetResource(KXFile& file, int32_t id, ReadMode mode, const char* tag, uint32_t states);
    // Reads one picture for every slot of `handles` that holds kPendingPicture, in slot order,
    // into a new surface whose handle replaces it; with `bOnDemand`, only reads past them. On
    // failure the surfaces it made are deleted.
    bool ReadPictures(KXFile& file, bool bOnDemand, Handles& handles);
    // A surface of the picture's size holding it; `handle` is set once the surface exists.
    bool MakeSurface(KXPicture& picture, uint32_t& handle);
    // Reads a u16 count and that many strings through `read`.
    template <typename Text, typename Read>
    bool ReadStrings(KXFile& file, std::vector<Text>& texts, Read read);
    void DeleteSurfaceOfPictureResource(const Handles& handles);
    // Deletes the surfaces of the identifier and forgets them.
    void DropSurfaces(int32_t id);

    // The table's entry for the identifier, reading a resource of the query's kinds again when
    // it is not loaded; null, after a report, when it cannot be had.
    template <typename Table>
    const typename Table::mapped_type* Fetch(Table& table, int32_t id, uint32_t families);
    const Handles* FetchSurfaces(int32_t id);

    KXDrawManager* mpDrawManager;
    std::deque<std::unique_ptr<KXFile>> mdequeFiles;  // newest first
    std::map<int32_t, uint32_t> mmapReferences;        // every record ever registered
    std::map<int32_t, Handles> mmapSurfaces;           // only while the surfaces exist
    std::map<int32_t, KXResourceFileEntry> mmapDirectory;
    std::map<int32_t, KXResourceMouseEntry> mmapMice;
    std::map<int32_t, std::vector<std::wstring>> mmapTexts;
    std::map<int32_t, std::vector<std::string>> mmapSamples;
};
