// Encodes short Ogg movies, Theora video and Vorbis sound, from synthesised pictures (colour
// bands that move from frame to frame, or a still picture that fades in and out) and tones, for
// the game's cinematics and the player's tests.
//
// The file is laid out as players expect it: the first page of each stream (Theora, then Vorbis),
// then the pages holding the rest of both streams' headers, then the data pages of both streams
// interleaved by time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MovieEncoder {
public:
    struct Settings {
        // The picture's size; odd sizes are allowed (the coded frame is padded to 16).
        uint16_t muWidth = 64;
        uint16_t muHeight = 48;
        uint32_t mulFpsNumerator = 25;
        uint32_t mulFpsDenominator = 1;
        uint32_t mulMilliseconds = 500;
        bool mbVideo = true;
        bool mbSound = true;
        // The mixer's format: 44.1 kHz stereo.
        uint32_t mulRate = 44100;
        uint16_t muChannels = 2;
        // The tone's pitch in Hz; each further channel plays it a fifth higher.
        float mfTone = 440.0f;
        // Each header packet after the first of its stream on a page of its own.
        bool mbSplitHeaders = false;
        // A still picture shown in place of the bands, fading in from black over the first second
        // and out over the last (over the first and last third of a shorter movie): red, green and
        // blue bytes a pixel, row after row, of the movie's size; empty for the bands.
        std::vector<uint8_t> mvecPicture;
    };

    // Where the parts of the last file end, in bytes from its start.
    struct Layout {
        uint32_t mulFirstPagesEnd = 0;  // the pages that begin the streams
        uint32_t mulHeadersEnd = 0;     // every header page
        uint32_t mulSize = 0;
        uint32_t mulFrames = 0;
    };

    explicit MovieEncoder(const Settings& settings) : mSettings(settings) {}

    // The whole file in memory; false with GetError when an encoder refuses the settings.
    bool Encode(std::vector<uint8_t>& bytes);
    // Encodes and writes the file.
    bool Write(const std::string& path);

    const Layout& GetLayout() const { return mLayout; }
    const std::string& GetError() const { return mError; }

private:
    struct Page {
        std::vector<uint8_t> mBytes;
        double mdTime = 0.0;  // when the last packet that ends on it ends, in seconds
    };
    using Pages = std::vector<Page>;

    bool EncodeVideo(Pages& headers, Pages& data);
    bool EncodeSound(Pages& headers, Pages& data);
    bool Fail(const std::string& error);

    Settings mSettings;
    Layout mLayout;
    std::string mError;
};

// The command line of the moviemake tool:
// moviemake <output.ogg> <width> <height> <milliseconds> [--fps N] [--tone HZ] [--no-sound]
//           [--no-video] [--split-headers] [--picture <manifest picture>]
// The picture (a file, "compose:<file>" ..., tools/ManifestText.h) must have the movie's size.
// Answers 0, 1 when the movie cannot be made, 2 for a wrong command line.
int MovieEncoderMain(int argc, char** argv);
