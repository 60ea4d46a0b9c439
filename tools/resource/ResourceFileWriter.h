// Writes "SRES" resource files, the files KXResourceManager attaches: the magic "SRES", the
// version 256 and the record count, then the records, each a four-character tag, the 32-bit
// identifier, the 32-bit flags word and the body of its kind. Pictures are written as 16-bit
// picture streams (KXPictureSixteen). Every number is little-endian.
//
// The Add calls write whole records; PutRecordHeader and PutPicture let a caller build a record
// of its own, odd ones included. Finish fills the record count in.
#pragma once

#include "tools/DataWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class KXPicture;

class ResourceFileWriter : public DataWriter {
public:
    // `file` is open for writing, at its start; the header is written at once.
    explicit ResourceFileWriter(KXFile& file);

    // The compression of the pictures written from now on (KXPictureSixteen's).
    void SetCompression(uint32_t compression) { mulCompression = compression; }

    bool AddPicture(int32_t id, const KXPicture& picture, uint32_t flags = 0);
    bool AddPictureCollection(int32_t id, const std::vector<const KXPicture*>& pictures, uint32_t flags = 0);
    // A widget record of "BTTN", "TOGL", "NPTF", "SLID" or "RDO ": one entry per state, at most
    // the kind's number of states, null for a state without picture.
    bool AddWidget(const std::string& tag, int32_t id, const std::vector<const KXPicture*>& states,
                   uint32_t flags = 0);
    bool AddCursor(int32_t id, uint16_t cursorFlags, uint16_t hotSpotX, uint16_t hotSpotY, uint16_t frameLength,
                   const std::vector<const KXPicture*>& frames, uint32_t flags = 0);
    bool AddText(int32_t id, const std::vector<std::wstring>& texts, uint32_t flags = 0);
    bool AddSamples(int32_t id, const std::vector<std::string>& names, uint32_t flags = 0);

    // The number of states of a widget tag; 0 for any other tag.
    static uint32_t GetStateCount(const std::string& tag);

    // A record's tag, identifier and flags word; counts as one record.
    bool PutRecordHeader(const std::string& tag, int32_t id, uint32_t flags);
    bool PutPicture(const KXPicture& picture);

    bool Finish() override;
    uint32_t GetRecordCount() const { return mulRecords; }

private:
    bool PutPictures(const std::vector<const KXPicture*>& pictures);

    uint32_t mulCountField = 0;
    uint32_t mulRecords = 0;
    uint32_t mulCompression;
};
