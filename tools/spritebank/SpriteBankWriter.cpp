/*
 * Collects frames in memory, already coded as 16-bit words, and writes them out as a bank, an
 * index and a name table. AddFrame codes a frame by the rules of the set begun last and gives it
 * the next id. The three outputs list the frames in that same order, which is what ties an id, an
 * index row and a place in the bank together. WriteIndex works out the offsets from the word
 * counts alone, so it must follow exactly what WriteBank puts down.
 */
#include "tools/spritebank/SpriteBankWriter.h"

#include <algorithm>

#include "orrinvale/mapview/VLFrameColorRules.h"
#include "orrinvale/mapview/VLFramePacking.h"
#include "tools/DataWriter.h"
#include "tools/spritebank/FrameNameTable.h"
#include "zozorev/core/KXFile.h"

void SpriteBankWriter::BeginSet(Coding coding) {
    Set set;
    set.meCoding = coding;
    // The ordinal is the place of the set's record in the index, counted over the sets that have
    // one. Sets begun as plain, vector, empty-dictionary, vector get 0xFFFF, 0, 1, 2. A set
    // without frames still uses up its number, and WriteIndex still writes its record.
    if (coding != Coding::Plain) set.muwOrdinal = muwDictionaryRecords++;
    mvectorSets.push_back(set);
}

bool SpriteBankWriter::EntryOf(Set& set, const uint16_t* pixels, uint16_t& code) {
    uint64_t key = 0;
    // Four 16-bit pixels fill the 64-bit key exactly, the first one highest, so different runs
    // cannot share a key: 1, 2, 3, 4 gives 0x0001000200030004.
    for (int i = 0; i < 4; ++i) key = key << 16 | pixels[i];
    const auto found = set.mmapEntries.find(key);
    if (found != set.mmapEntries.end()) {
        code = found->second;
        return true;
    }
    // Tested after the lookup, so a full dictionary still serves the runs it knows. The limit
    // keeps codes at 0xFFFE or below and lets the entry count fit the index's 16-bit field.
    if (set.mmapEntries.size() >= kMaxDictionaryEntries) return false;
    code = static_cast<uint16_t>(set.mmapEntries.size());
    set.mmapEntries.emplace(key, code);
    set.mvectorEntries.insert(set.mvectorEntries.end(), pixels, pixels + 4);
    return true;
}

bool SpriteBankWriter::AddFrame(const std::string& name, uint16_t width, uint16_t height,
                                const std::vector<uint16_t>& source, std::string& error) {
    if (!FrameNameTable::IsValidName(name)) {
        error = "'" + name + "' is not a frame name (one word without \"#\")";
        return false;
    }
    if (mmapIds.count(name) != 0) {
        error = "the frame '" + name + "' is there twice";
        return false;
    }
    if (width == 0 || height == 0 || source.size() != size_t{width} * height) {
        error = "the frame '" + name + "' has no pixels or not as many as its size";
        return false;
    }
    // The name and size checks come before this, so a frame they refuse does not start a set.
    if (mvectorSets.empty()) BeginSet(Coding::Plain);
    Set& set = mvectorSets.back();
    std::vector<uint16_t> pixels(source);
    // Done on a copy and before coding, so that runs differing only in the two greens share one
    // dictionary entry.
    std::replace(pixels.begin(), pixels.end(), vlcolor::kPureGreen, vlcolor::kKey565);

    Frame frame;
    frame.mstrName = name;
    frame.muWidth = width;
    frame.muHeight = height;
    frame.mulSet = mvectorSets.size() - 1;
    if (set.meCoding == Coding::Vector) {
        // With whole runs in a row, the loop below can walk the pixels as one array without a run
        // crossing into the next row.
        if (width % 4 != 0) {
            error = "the vector frame '" + name + "' is not a multiple of 4 pixels wide";
            return false;
        }
        // This counts colours, four to an entry. With 12 colours before the frame there were 3
        // entries, so the rollback drops the codes from 3 up.
        const size_t entriesBefore = set.mvectorEntries.size();
        for (size_t at = 0; at < pixels.size(); at += 4) {
            uint16_t code = 0;
            if (!EntryOf(set, &pixels[at], code)) {
                // Leave the dictionary as it was before this frame.
                set.mvectorEntries.resize(entriesBefore);
                for (auto it = set.mmapEntries.begin(); it != set.mmapEntries.end();)
                    it = it->second >= entriesBefore / 4 ? set.mmapEntries.erase(it) : std::next(it);
                error = "the dictionary of the set of '" + name + "' would pass 65535 entries";
                return false;
            }
            frame.mvectorWords.push_back(code);
        }
    } else {
        // Both plain codings come here; they differ in the ordinal that the index gives for their
        // frames.
        VLPackPlainRows(pixels.data(), width, VLPixelRectangle{0, 0, width, height}, vlcolor::kKey565,
                        frame.mvectorWords);
    }
    // The count before push_back is the new frame's id, so the name must be entered first. A
    // refused frame never gets here and uses up neither a name nor an id.
    mmapIds.emplace(name, GetFrameCount());
    mvectorFrames.push_back(std::move(frame));
    return true;
}

bool SpriteBankWriter::FindFrame(const std::string& name, uint32_t& id) const {
    const auto found = mmapIds.find(name);
    if (found == mmapIds.end()) return false;
    id = found->second;
    return true;
}

bool SpriteBankWriter::WriteBank(KXFile& file, std::string& error) const {
    DataWriter writer(file);
    writer.Put(mulStamp);
    // No padding between frames: WriteIndex relies on each one starting where the last one ended.
    for (const Frame& frame : mvectorFrames)
        for (const uint16_t word : frame.mvectorWords) writer.Put(word);
    if (!writer.Finish()) error = writer.GetError();
    return writer.IsFine();
}

bool SpriteBankWriter::WriteIndex(KXFile& file, std::string& error) const {
    DataWriter writer(file);
    writer.Put(mulStamp);
    writer.Put(muwDictionaryRecords);
    for (const Set& set : mvectorSets) {
        // Sets without a record are skipped, which leaves as many records as the count written
        // above. An empty-dictionary set writes a count of 0 and no colours.
        if (set.muwOrdinal == 0xFFFF) continue;
        writer.Put(static_cast<uint16_t>(set.mvectorEntries.size() / 4));
        for (const uint16_t color : set.mvectorEntries) writer.Put(color);
    }
    writer.Put(GetFrameCount());
    uint32_t offset = 4;  // after the stamp
    for (const Frame& frame : mvectorFrames) {
        // Sizes and offsets are in bytes, two to a word. Frames of 10 and 6 words get offsets 4
        // and 24, with sizes 20 and 12.
        const auto size = static_cast<uint32_t>(frame.mvectorWords.size() * 2);
        writer.Put(frame.muWidth);
        writer.Put(frame.muHeight);
        writer.Put(offset);
        writer.Put(size);
        writer.Put(mvectorSets[frame.mulSet].muwOrdinal);
        offset += size;
    }
    if (!writer.Finish()) error = writer.GetError();
    return writer.IsFine();
}

bool SpriteBankWriter::Write(const std::string& bankPath, const std::string& indexPath, const std::string& namesPath,
                             std::string& error) const {
    std::vector<FrameName> names;
    // The number of names gathered so far equals the frame's id, as AddFrame gave it.
    for (const Frame& frame : mvectorFrames)
        names.push_back(FrameName{frame.mstrName, static_cast<uint32_t>(names.size()), frame.muWidth, frame.muHeight});
    const auto written = [&error](const std::string& path, auto write) {
        KXFile file;
        if (file.Open(path, KXFile::ModeWrite) != KXFile::NoError) {
            error = "cannot write '" + path + "'";
            return false;
        }
        const bool bWritten = write(file);
        // Keeps a reason that the write has already given, and fills in a general one if there is
        // none.
        if (!bWritten && error.empty()) error = "cannot write '" + path + "'";
        return bWritten;
    };
    const bool bWritten =
        written(bankPath, [&](KXFile& file) { return WriteBank(file, error); }) &&
        written(indexPath, [&](KXFile& file) { return WriteIndex(file, error); }) &&
        FrameNameTable::Write(namesPath, names, error);
    // The files belong together, so one failure removes all three, including older files at those
    // paths that this run had not reached.
    if (!bWritten)
        for (const std::string& path : {bankPath, indexPath, namesPath}) KXFile::Delete(path);
    return bWritten;
}
