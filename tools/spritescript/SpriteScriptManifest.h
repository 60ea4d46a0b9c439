// Builds a ".vls" sprite script (SpriteScriptWriter) from a text description (ManifestText.h)
// whose frames name the frames of a sprite bank through the bank writer's frame-name table. The
// stamp comes from the bank's index; each profile's largest frame size is worked out from the
// frames it names. One record a line:
//
//   profile <name> [offset <x> <y>] [figure <figure>] [shift <x> <y>]
//                                       starts a profile (a name with blanks in double quotes);
//                                       its frames' names may stand for the figure's frames, and
//                                       the shift is added to every frame's drawing offset (a
//                                       picture drawn about its own point)
//   include <file>                      the records of another description (relative to this
//                                       one's folder), as if they stood here
//   anim <number> [directional] [done <frame>] [point <x> <y>]
//                                       starts an animation (0 to 282): one row, or with
//                                       "directional" sixteen consecutive rows, one per facing
//                                       (a sprite plays the animation's first row + its facing);
//                                       "done" is the frame at which its action is done (its
//                                       effect, which each row must reach before it ends when
//                                       played once: SpriteScriptWriter::ReachesEffect), "point"
//                                       the reference point of the pose. A range of numbers
//                                       "<first>-<last>" gives each animation of it the same rows
//   facing <0..15>                      in a directional animation, the frames that follow are
//                                       those of that facing; the frames before the first facing
//                                       line are facing 0's, and a facing not given shows the
//                                       frames of the nearest facing given before it
//   frame <bank-frame> [wait <n>] [distance <d>] [offset <x> <y>] [sound <id>]
//                                       a frame of the animation (wait 1, distance 0, offset
//                                       (0, 0) and sound 0 unless given). In the bank frame's name
//                                       "%" stands for the profile's figure, and "@" makes the
//                                       line a frame of every facing of a directional animation,
//                                       "@" standing for the facing's number (0 to 15); such an
//                                       animation has no facing lines
#pragma once

#include <string>

class FrameNameTable;
class SpriteScriptWriter;

class SpriteScriptManifest {
public:
    SpriteScriptManifest() = delete;

    // Adds the text's profiles to the writer, naming frames through the table. False with the
    // reason, which names the line. With a profile name, the text holds one profile, written under
    // that name (one character's animations under the names of several characters).
    // Includes are relative to `folder`; a figure given stands for every profile's own.
    static bool Read(const std::string& text, const FrameNameTable& frames, SpriteScriptWriter& writer,
                     std::string& error, const std::string& profileName = std::string(),
                     const std::string& folder = std::string(), const std::string& figure = std::string());
    // Writes the sprite script that the text file describes, for the bank of that index and
    // frame-name table.
    static bool Build(const std::string& scriptPath, const std::string& indexPath, const std::string& namesPath,
                      const std::string& outputPath, std::string& error,
                      const std::string& profileName = std::string(), const std::string& figure = std::string());
};

// vlsmake <script.vls> <description> <index.dic> <names> [--profile <name>] [--figure <name>]:
// the command line of Build. 0 when
// written, 1 when the description fails (the reason goes to the error stream), 2 for a wrong
// command line.
int SpriteScriptManifestMain(int argc, char** argv);
