/*
 * Writes pictures, widgets, cursors, texts and sample names as the records of an SRES file, one
 * Add call per record. The constructor puts the header with a blank record count, PutRecordHeader
 * raises mulRecords, and Finish patches that number into the blank, so the file is complete only
 * after Finish. Writes are chained with &&, so the first failure ends a record. Pictures go out
 * through a 16-bit copy, which leaves the caller's picture as it was.
 */
#include "tools/resource/ResourceFileWriter.h"

#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

constexpr uint32_t kVersion = 256;
// TEXT and WAVE tables store their count in 16 bits: 65535 entries still fit, while 65536 would be
// cut to 0.
constexpr uint32_t kMaxCount16 = 0xFFFF;

}  // namespace

ResourceFileWriter::ResourceFileWriter(KXFile& file)
    : DataWriter(file), mulCompression(KXPictureSixteen::kCompressionBzip2) {
    PutBytes("SRES", 4);
    Put(kVersion);
    // The number of records is not known yet, so the position of this field is kept for Finish.
    mulCountField = PutPlaceholder();
}

// The 0 doubles as "not a widget", which AddWidget and the manifest's choice of record kind rely
// on. Tags are compared with their padding: "RDO " gives 7, "RDO" gives 0.
uint32_t ResourceFileWriter::GetStateCount(const std::string& tag) {
    if (tag == "BTTN") return 4;
    if (tag == "TOGL") return 5;
    if (tag == "NPTF" || tag == "SLID") return 6;
    if (tag == "RDO ") return 7;
    return 0;
}

bool ResourceFileWriter::PutRecordHeader(const std::string& tag, int32_t id, uint32_t flags) {
    if (tag.size() != 4) return Fail("a record tag has four characters: '" + tag + "'");
    // Counted after the tag check, so a refused tag does not raise the count that Finish writes.
    ++mulRecords;
    return PutBytes(tag.data(), 4) && Put(id) && Put(flags);
}

bool ResourceFileWriter::PutPicture(const KXPicture& picture) {
    KXPictureSixteen sixteen;
    sixteen.Clone(picture);
    sixteen.SetCompression(mulCompression);
    return IsFine() && (sixteen.SaveToStream(File()) || Fail("a picture cannot be written as 16-bit pixels"));
}

bool ResourceFileWriter::PutPictures(const std::vector<const KXPicture*>& pictures) {
    // Null slots are passed over without a byte. A reader can tell which ones are missing only
    // from the mask that AddWidget puts before the pictures.
    for (const KXPicture* picture : pictures)
        if (picture != nullptr && !PutPicture(*picture)) return false;
    return IsFine();
}

bool ResourceFileWriter::AddPicture(int32_t id, const KXPicture& picture, uint32_t flags) {
    return PutRecordHeader("PIC ", id, flags) && PutPicture(picture);
}

bool ResourceFileWriter::AddPictureCollection(int32_t id, const std::vector<const KXPicture*>& pictures,
                                              uint32_t flags) {
    // This record has a count but no mask, so a skipped null would leave fewer pictures than the
    // count promises. The check comes before the header, so a refusal writes nothing.
    for (const KXPicture* picture : pictures)
        if (picture == nullptr) return Fail("a picture collection has a picture in every slot");
    return PutRecordHeader("PICC", id, flags) && Put(static_cast<uint32_t>(pictures.size())) && PutPictures(pictures);
}

bool ResourceFileWriter::AddWidget(const std::string& tag, int32_t id, const std::vector<const KXPicture*>& states,
                                   uint32_t flags) {
    const uint32_t stateCount = GetStateCount(tag);
    if (stateCount == 0) return Fail("not a widget tag: '" + tag + "'");
    if (states.size() > stateCount) return Fail("too many states for a '" + tag + "' widget");
    // Bit n is set when state n has a picture: a picture, null, a picture gives 1 + 4 = 5,
    // followed by two pictures. States left off the end simply have their bits clear.
    uint32_t mask = 0;
    for (size_t state = 0; state < states.size(); ++state)
        if (states[state] != nullptr) mask |= 1u << state;
    return PutRecordHeader(tag, id, flags) && Put(mask) && PutPictures(states);
}

bool ResourceFileWriter::AddCursor(int32_t id, uint16_t cursorFlags, uint16_t hotSpotX, uint16_t hotSpotY,
                                   uint16_t frameLength, const std::vector<const KXPicture*>& frames, uint32_t flags) {
    for (const KXPicture* frame : frames)
        if (frame == nullptr) return Fail("a cursor has a picture in every frame");
    return PutRecordHeader("CUR ", id, flags) && Put(cursorFlags) && Put(hotSpotX) && Put(hotSpotY) &&
           Put(frameLength) && Put(static_cast<uint32_t>(frames.size())) && PutPictures(frames);
}

bool ResourceFileWriter::AddText(int32_t id, const std::vector<std::wstring>& texts, uint32_t flags) {
    if (texts.size() > kMaxCount16) return Fail("too many strings in a string table");
    if (!PutRecordHeader("TEXT", id, flags) || !Put(static_cast<uint16_t>(texts.size()))) return false;
    for (std::wstring text : texts) {
        // Checked string by string, with the header and the count already out, so a failure here
        // leaves part of a record in the file. BuildFromText deletes such a file.
        if (text.size() > kMaxCount16) return Fail("a string is longer than 65535 characters");
        if (!Toolbox::SerializeWideString(File(), text)) return Fail(File().TranslateLastError());
    }
    return true;
}

bool ResourceFileWriter::AddSamples(int32_t id, const std::vector<std::string>& names, uint32_t flags) {
    if (names.size() > kMaxCount16) return Fail("too many names in a sample table");
    if (!PutRecordHeader("WAVE", id, flags) || !Put(static_cast<uint16_t>(names.size()))) return false;
    for (std::string name : names) {
        if (name.size() > kMaxCount16) return Fail("a sample name is longer than 65535 bytes");
        if (!Toolbox::SerializeString(File(), name)) return Fail(File().TranslateLastError());
    }
    return true;
}

// Call it after the last record, since records added later would not be in the count.
bool ResourceFileWriter::Finish() { return Patch(mulCountField, mulRecords) && IsFine(); }
