// Writes a sprite bank, its index and its frame-name table: the files VLFrameHolder reads
// ("Data/orrinvale.bks", "Data/orrinvale.dic") and the table the sprite-script writer reads.
//
// Frames come in sets, each set coded alike: plain sets in the plain coding, packed row by row
// (VLFramePacking.h) over their whole width; vector sets in the vector coding with one palette
// dictionary for the set, an entry for each different run of four pixels. The marker 0x001F is
// kept as it is in both codings, so the game gives shadow pixels the level's shadow colour. Pure
// green 0x07E0 in a frame is taken as the key colour 0x07C0.
//
// The bank begins with the stamp (four bytes), and the frames follow it at even offsets, so no
// frame lies at offset 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KXFile;

class SpriteBankWriter {
public:
    enum class Coding {
        Plain,
        Vector,
        // The plain coding, the frames naming an empty dictionary record (n = 0) instead of 0xFFFF.
        PlainNamingEmptyDictionary,
    };

    static constexpr uint32_t kDefaultStamp = 0x4B4E4253;  // "SBNK"
    static constexpr uint16_t kMaxDictionaryEntries = 0xFFFF;

    explicit SpriteBankWriter(uint32_t stamp = kDefaultStamp) : mulStamp(stamp) {}

    void SetStamp(uint32_t stamp) { mulStamp = stamp; }
    uint32_t GetStamp() const { return mulStamp; }

    // Starts a set: the frames added next are coded alike. A frame added before any set starts a
    // plain one.
    void BeginSet(Coding coding);
    // Adds a frame of 5-6-5 pixels, row by row; its id is the number of frames before it. False
    // with the reason for a name that is not a single new word, a size of 0, a vector frame whose
    // width is not a multiple of 4, or a set whose dictionary would pass 65535 entries.
    bool AddFrame(const std::string& name, uint16_t width, uint16_t height, const std::vector<uint16_t>& pixels,
                  std::string& error);

    uint32_t GetFrameCount() const { return static_cast<uint32_t>(mvectorFrames.size()); }
    // The id of a frame by name; false when there is none.
    bool FindFrame(const std::string& name, uint32_t& id) const;

    // The bank and the index into open files.
    bool WriteBank(KXFile& file, std::string& error) const;
    bool WriteIndex(KXFile& file, std::string& error) const;
    // The three files; false with the reason, leaving none of them.
    bool Write(const std::string& bankPath, const std::string& indexPath, const std::string& namesPath,
               std::string& error) const;

private:
    struct Set {
        Coding meCoding = Coding::Plain;
        uint16_t muwOrdinal = 0xFFFF;  // its dictionary record, or 0xFFFF
        std::vector<uint16_t> mvectorEntries;  // four colours an entry
        std::map<uint64_t, uint16_t> mmapEntries;
    };
    struct Frame {
        std::string mstrName;
        uint16_t muWidth = 0;
        uint16_t muHeight = 0;
        size_t mulSet = 0;
        std::vector<uint16_t> mvectorWords;
    };

    // The entry of four pixels in the set's dictionary, added when new; false when it is full.
    static bool EntryOf(Set& set, const uint16_t* pixels, uint16_t& code);

    uint32_t mulStamp;
    std::vector<Set> mvectorSets;
    uint16_t muwDictionaryRecords = 0;
    std::vector<Frame> mvectorFrames;
    std::map<std::string, uint32_t> mmapIds;
};
