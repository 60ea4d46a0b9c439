// The frame-name table that the bank writer makes beside a sprite bank, so that the sprite-script
// writer names frames instead of ids. A text file, one frame a line, in id order:
//
//   # name id width height
//   hero-walk-0 0 32 48
//
// Names are single words without "#".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FrameName {
    std::string mstrName;
    uint32_t mulId = 0;
    uint16_t muWidth = 0;
    uint16_t muHeight = 0;
};

class FrameNameTable {
public:
    // Whether a name can stand in the table: not empty, no blank, no "#".
    static bool IsValidName(const std::string& name);

    // False with the reason when the file cannot be written.
    static bool Write(const std::string& path, const std::vector<FrameName>& frames, std::string& error);
    // False with the reason (naming the line) when the file cannot be read or a line is not a
    // frame, or a name is there twice.
    bool Read(const std::string& path, std::string& error);

    const std::vector<FrameName>& GetFrames() const { return mvectorFrames; }
    // The frame of that name; null when there is none.
    const FrameName* Find(const std::string& name) const;

private:
    std::vector<FrameName> mvectorFrames;
    std::map<std::string, size_t> mmapByName;
};
