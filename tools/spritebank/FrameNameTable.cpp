/*
 * Saves frames as text rows and loads them back into a vector, with a map from name to position in
 * it for lookup. Read empties both before it opens the file, so a failed read loses the earlier
 * table. Write does not check names: its caller does so with IsValidName, since a blank inside a
 * name would give a row of five words, which Read refuses.
 */
#include "tools/spritebank/FrameNameTable.h"

#include <fstream>
#include <iterator>

#include "tools/ManifestText.h"

bool FrameNameTable::IsValidName(const std::string& name) {
    return !name.empty() && name.find_first_of(" \t\r\n\v\f#\"") == std::string::npos;
}

bool FrameNameTable::Write(const std::string& path, const std::vector<FrameName>& frames, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "# name id width height\n";
    for (const FrameName& frame : frames)
        out << frame.mstrName << ' ' << frame.mulId << ' ' << frame.muWidth << ' ' << frame.muHeight << '\n';
    // Closing first pushes out the buffered rows, so the test below also sees a disk that fills up
    // at the end.
    out.close();
    if (!out) error = "cannot write '" + path + "'";
    return static_cast<bool>(out);
}

bool FrameNameTable::Read(const std::string& path, std::string& error) {
    mvectorFrames.clear();
    mmapByName.clear();
    std::string text, folder;
    if (!ReadManifestFile(path, text, folder, error)) return false;
    return ForEachManifestLine(
        text,
        [this](const std::vector<std::string>& words) {
            ManifestRequire(words.size() == 4, "a frame is a name, an id, a width and a height");
            ManifestRequire(IsValidName(words[0]), "not a frame name: '" + words[0] + "'");
            FrameName frame;
            frame.mstrName = words[0];
            frame.mulId = static_cast<uint32_t>(ParseManifestInteger(words[1], 0, UINT32_MAX));
            frame.muWidth = static_cast<uint16_t>(ParseManifestInteger(words[2], 0, UINT16_MAX));
            frame.muHeight = static_cast<uint16_t>(ParseManifestInteger(words[3], 0, UINT16_MAX));
            // The size before push_back is the position the frame is about to take, so this must
            // come first.
            ManifestRequire(mmapByName.emplace(frame.mstrName, mvectorFrames.size()).second,
                            "the frame '" + frame.mstrName + "' is named twice");
            mvectorFrames.push_back(frame);
        },
        error);
}

const FrameName* FrameNameTable::Find(const std::string& name) const {
    const auto found = mmapByName.find(name);
    // The pointer goes into the vector and is good until the next Read.
    return found == mmapByName.end() ? nullptr : &mvectorFrames[found->second];
}
