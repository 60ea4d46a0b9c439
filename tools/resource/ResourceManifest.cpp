/*
 * Builds a resource file from manifest text. Build reads the manifest and hands its text to
 * BuildFromText, which opens the output and has WriteRecord turn the words of each line into one
 * Add call on a shared ResourceFileWriter. Problems in a line are raised as ManifestError, the
 * writer's own failures among them, and come back to the caller as the error text. The writer's
 * Finish runs only when all lines went through; otherwise the output is deleted.
 */
#include "tools/resource/ResourceManifest.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <vector>

#include "tools/ManifestText.h"
#include "tools/resource/ResourceFileWriter.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPicture.h"

namespace {

// The pictures of the words from `first` on; "-" gives a null entry when `bGaps`.
struct Pictures {
    // Owns the pictures that were loaded; mvectorSlots points into them and has one entry per
    // word, gaps included, so the two may differ in length. The pictures sit behind unique_ptr, so
    // the slots stay valid while this vector grows or the struct is moved.
    std::vector<std::unique_ptr<KXPicture>> mvectorOwned;
    std::vector<const KXPicture*> mvectorSlots;
};

Pictures LoadPictures(const std::vector<std::string>& words, size_t first, const std::string& folder, bool bGaps) {
    Pictures pictures;
    for (size_t i = first; i < words.size(); ++i) {
        // Where gaps are not allowed, "-" goes on to LoadManifestPicture like any other picture
        // word.
        if (bGaps && words[i] == "-") {
            pictures.mvectorSlots.push_back(nullptr);
            continue;
        }
        pictures.mvectorOwned.push_back(LoadManifestPicture(words[i], folder));
        pictures.mvectorSlots.push_back(pictures.mvectorOwned.back().get());
    }
    return pictures;
}

// The texts of a numbered text file, string n being the line numbered n: the number, blanks,
// then the text to the end of the line with the escapes \n, \t and \\. Blank lines and lines
// starting with "#" are skipped; a number without a line gives an empty string.
std::vector<std::wstring> ReadNumberedTexts(const std::string& path) {
    std::string text, folder, error;
    ManifestRequire(ReadManifestFile(path, text, folder, error), error);
    std::vector<std::wstring> texts;
    std::vector<size_t> lines;  // the line of each number given, 0 for none
    size_t lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        // A last line without a line break ends at the end of the text; start then lies past it
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Files with CR LF line ends would otherwise carry the CR into the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        const size_t blank = line.find_first_of(" \t", first);
        long long number = 0;
        try {
            // For a line of a number alone, blank is npos and the length becomes huge; substr cuts
            // it at the end of the line, so the whole number is still read.
            number = ParseManifestInteger(line.substr(first, blank - first), 0, 65535);
        } catch (const ManifestError& failure) {
            throw ManifestError{where + "a line is a number from 0 to 65535 and a text: " + failure.mstrReason};
        }
        const auto index = static_cast<size_t>(number);
        // The table grows to the highest number seen: a first line numbered 5 makes six entries,
        // and 0 to 4 stay empty strings unless later lines fill them. Lines may therefore come in
        // any order.
        if (index >= texts.size()) {
            texts.resize(index + 1);
            lines.resize(index + 1, 0);
        }
        // Line numbers start at 1, which leaves 0 free to mean "not given yet".
        ManifestRequire(lines[index] == 0, where + "text " + std::to_string(number) + " is given twice (first on line " +
                                               std::to_string(lines[index]) + ")");
        lines[index] = lineNumber;
        std::string body;
        // A number with nothing or only blanks after it gives an empty text. Blanks at the end of
        // a text are kept.
        const size_t from = blank == std::string::npos ? line.size() : line.find_first_not_of(" \t", blank);
        for (size_t i = from == std::string::npos ? line.size() : from; i < line.size(); ++i) {
            // A backslash that ends the line has nothing to escape and is kept as it is.
            if (line[i] != '\\' || i + 1 == line.size()) {
                body += line[i];
                continue;
            }
            const char escaped = line[++i];
            ManifestRequire(escaped == 'n' || escaped == 't' || escaped == '\\',
                            where + "unknown escape \\" + std::string(1, escaped));
            body += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : '\\';
        }
        // Decoded line by line, after the escapes are replaced, so that bad UTF-8 is reported with
        // its file and line.
        try {
            texts[index] = DecodeManifestUtf8(body);
        } catch (const ManifestError& failure) {
            throw ManifestError{where + failure.mstrReason};
        }
    }
    return texts;
}

// Writes the record of one line of words.
void WriteRecord(ResourceFileWriter& writer, const std::vector<std::string>& words, const std::string& folder) {
    ManifestRequire(words.size() >= 2, "a record is a kind and an identifier, then its content");
    // Handled before the tag check, which would refuse its five letters. The record is written
    // with the tag TEXT and flags 0, as the three-word form has no room for "ondemand".
    if (words[0] == "TEXTS") {
        ManifestRequire(words.size() == 3, "a TEXTS record is an identifier and a file of numbered lines");
        const auto id = static_cast<int32_t>(ParseManifestInteger(words[1], INT32_MIN, INT32_MAX));
        const std::string& file = words[2];
        writer.AddText(id, ReadNumberedTexts(folder.empty() || file.front() == '/' ? file : folder + "/" + file));
        ManifestRequire(writer.IsFine(), writer.GetError());
        return;
    }
    std::string tag = words[0];
    ManifestRequire(tag.size() >= 3 && tag.size() <= 4, "unknown record kind '" + tag + "'");
    // Tags in the file have four characters, so "PIC" becomes "PIC " and "RDO" becomes "RDO ", the
    // forms compared below and in GetStateCount.
    tag.resize(4, ' ');
    const auto id = static_cast<int32_t>(ParseManifestInteger(words[1], INT32_MIN, INT32_MAX));
    size_t next = 2;
    uint32_t flags = 0;
    // The optional word sets bit 0 of the record's flags; next then stands on the first word of
    // the content either way.
    if (next < words.size() && words[next] == "ondemand") {
        flags |= 1;
        ++next;
    }

    if (tag == "PIC ") {
        ManifestRequire(words.size() == next + 1, "a PIC record holds one picture");
        writer.AddPicture(id, *LoadManifestPicture(words[next], folder), flags);
    } else if (tag == "PICC") {
        // The temporary Pictures lives until the end of this statement, so the slots' pointers
        // hold for the whole Add call. Keeping the slots alone for later would leave them
        // dangling.
        writer.AddPictureCollection(id, LoadPictures(words, next, folder, false).mvectorSlots, flags);
    } else if (ResourceFileWriter::GetStateCount(tag) != 0) {
        writer.AddWidget(tag, id, LoadPictures(words, next, folder, true).mvectorSlots, flags);
    } else if (tag == "CUR ") {
        ManifestRequire(words.size() >= next + 4, "a CUR record gives its flags, hot spot and frame length");
        uint16_t fields[4];
        // Read in a loop to fix the order: next++ in four arguments of one call would be evaluated
        // in no set order. Each value must fit 16 bits.
        for (uint16_t& field : fields) field = static_cast<uint16_t>(ParseManifestInteger(words[next++], 0, 0xFFFF));
        writer.AddCursor(id, fields[0], fields[1], fields[2], fields[3],
                         LoadPictures(words, next, folder, false).mvectorSlots, flags);
    } else if (tag == "TEXT") {
        std::vector<std::wstring> texts;
        for (size_t i = next; i < words.size(); ++i) texts.push_back(DecodeManifestUtf8(words[i]));
        writer.AddText(id, texts, flags);
    } else if (tag == "WAVE") {
        writer.AddSamples(id, std::vector<std::string>(words.begin() + next, words.end()), flags);
    } else {
        ManifestRequire(false, "unknown record kind '" + words[0] + "'");
    }
    // The results of the Add calls above are not looked at; the writer holds the failure, and here
    // it becomes a ManifestError like those of the words themselves.
    ManifestRequire(writer.IsFine(), writer.GetError());
}

}  // namespace

bool ResourceManifest::Build(const std::string& manifestPath, const std::string& outputPath, std::string& error) {
    std::string text, folder;
    return ReadManifestFile(manifestPath, text, folder, error) && BuildFromText(text, folder, outputPath, error);
}

bool ResourceManifest::BuildFromText(const std::string& text, const std::string& folder, const std::string& outputPath,
                                     std::string& error) {
    // The inner block ends the lives of the writer and the file before the delete, which on
    // Windows can fail for a file that is still open. If the output cannot be opened, the function
    // returns without reaching the delete.
    bool bWritten = false;
    {
        KXFile file;
        if (file.Open(outputPath, KXFile::ModeWrite) != KXFile::NoError) {
            error = "cannot write '" + outputPath + "'";
            return false;
        }
        ResourceFileWriter writer(file);
        const auto record = [&](const std::vector<std::string>& words) { WriteRecord(writer, words, folder); };
        // The comma expression stores the writer's reason and then yields false, so a failed
        // Finish also leads to the delete.
        bWritten = ForEachManifestLine(text, record, error) && (writer.Finish() || (error = writer.GetError(), false));
    }
    if (!bWritten) KXFile::Delete(outputPath);
    return bWritten;
}

int ResourceManifestMain(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: resmake <manifest> <output>\n";
        return 2;
    }
    std::string error;
    if (!ResourceManifest::Build(argv[1], argv[2], error)) {
        std::cerr << "resmake: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
