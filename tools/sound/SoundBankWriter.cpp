/*
 * Writes effect banks and exclamation files, both through WriteFile, which opens the path, runs
 * the layout's writes on a DataWriter and deletes the file if they failed. The layouts are lambdas
 * without a result: a failure stays in the writer until Finish is asked. Counts stand before the
 * data they count, so they are worked out from the contents beforehand and nothing is patched
 * later.
 */
#include "tools/sound/SoundBankWriter.h"

#include "tools/DataWriter.h"
#include "zozorev/core/KXFile.h"

namespace {

// Groups are the kinds with a list of samples. CountOf and WriteBank both ask here, which keeps
// the header's count in step with the records written.
bool IsGroup(uint32_t kind) { return kind == 0 || kind == 1; }

// A name is a 16-bit length and its bytes, with no terminator; an empty name is just the length 0.
void PutName(DataWriter& writer, const std::string& name) {
    if (name.size() > 0xFFFF) {
        writer.Fail("the sample name " + name.substr(0, 32) + "... is longer than 65535 bytes");
        return;
    }
    writer.Put<uint16_t>(static_cast<uint16_t>(name.size()));
    if (!name.empty()) writer.PutBytes(name.data(), static_cast<uint32_t>(name.size()));
}

// Opens the file, runs the writes and removes a file that failed.
template <typename Writes>
bool WriteFile(const std::string& path, std::string& error, Writes writes) {
    KXFile file;
    if (file.Open(path, KXFile::ModeWrite) != 0) {
        error = "cannot write " + path;
        return false;
    }
    DataWriter writer(file);
    writes(writer);
    if (writer.Finish()) return true;
    error = path + ": " + writer.GetError();
    // Closed first, as an open file may not be deletable on Windows. The reason was taken from the
    // writer before this.
    file.Close();
    KXFile::Delete(path);
    return false;
}

}  // namespace

uint32_t SoundBankWriter::CountOf(const SoundBankContents& bank) {
    uint32_t count = 0;
    // A group counts itself and its samples, other kinds count 1 whatever samples they hold: a
    // group of three and a single sample make 4 + 1 = 5.
    for (const SoundBankRecord& record : bank.mvecRecords)
        count += 1 + (IsGroup(record.mulKind) ? static_cast<uint32_t>(record.mvecSamples.size()) : 0);
    return count;
}

bool SoundBankWriter::WriteBank(const std::string& path, const SoundBankContents& bank, std::string& error) {
    return WriteFile(path, error, [&](DataWriter& writer) {
        writer.PutBytes("FXBK", 4);
        writer.Put<uint32_t>(0);
        writer.Put<uint32_t>(0);
        writer.Put<uint32_t>(CountOf(bank));
        for (const SoundBankRecord& record : bank.mvecRecords) {
            writer.Put<uint32_t>(record.mulKind);
            writer.Put<uint32_t>(record.mulId);
            writer.Put<uint16_t>(0);
            if (IsGroup(record.mulKind)) {
                writer.Put<uint16_t>(record.muwSilentSlots);
                writer.Put<uint32_t>(static_cast<uint32_t>(record.mvecSamples.size()));
                for (const std::string& sample : record.mvecSamples) {
                    writer.Put<uint32_t>(0);
                    writer.Put<uint32_t>(0);
                    writer.Put<uint16_t>(0);
                    PutName(writer, sample);
                }
            } else if (record.mulKind == 2) {
                // A single sample always has its name field, empty when no sample is given;
                // samples after the first are not written. Kinds above 2 end after the 16-bit
                // zero.
                PutName(writer, record.mvecSamples.empty() ? std::string() : record.mvecSamples.front());
            }
        }
    });
}

bool SoundBankWriter::WriteExclamations(const std::string& path, const ExclamationFileContents& exclamations,
                                        std::string& error) {
    return WriteFile(path, error, [&](DataWriter& writer) {
        writer.PutBytes("NEUF", 4);
        writer.Put<uint32_t>(1);
        writer.Put<uint32_t>(exclamations.mulCollection);
        writer.Put<uint32_t>(static_cast<uint32_t>(exclamations.mvecExclamations.size()));
        // An exclamation without variants still writes its count of 0, so the ones after it keep
        // their positions.
        for (const std::vector<uint32_t>& variants : exclamations.mvecExclamations) {
            writer.Put<uint32_t>(static_cast<uint32_t>(variants.size()));
            for (const uint32_t index : variants) writer.Put<uint32_t>(index);
        }
    });
}
