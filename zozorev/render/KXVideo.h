// Captures a draw-manager surface frame by frame into a frame buffer, for a capture stream: one
// 15-bit (5-5-5) sample every `factor` pixels across and down, bottom row first, either picked
// or averaged over 2 x 2 pixels. The stream itself is not written on this system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KXDrawViewport;

enum KXVideoCompressionMode : uint32_t {
    KXVideoCompressionNone = 0,
};

class KXVideo {
public:
    KXVideo();
    virtual ~KXVideo();
    KXVideo(const KXVideo&) = delete;
    KXVideo& operator=(const KXVideo&) = delete;

    // Records the surface to capture and the step (0 counts as 1), and makes the frame buffer for
    // the surface's present size. False, with no buffer, when the surface has no pixels.
    bool InitializeVideoStream(const std::string& name, KXVideoCompressionMode mode, uint32_t surface, uint16_t factor);
    // Releases the frame buffer. Always true.
    bool EndVideoStream();

    // Captures one frame by picking one pixel per sample. False, capturing nothing, without a
    // frame buffer, without a viewport of the surface, or when the surface has outgrown the buffer.
    bool CompressFrame();
    // The same, each sample averaging its pixel, the right neighbour and the two above them
    // (the frame's edge pixels stand in for neighbours outside it). In 5-5-5 the pixels are copied.
    bool FilterAndCompressFrame();

    // The captured frame: rows of width / factor samples, bottom row first.
    const uint16_t* GetFrame() const { return mpFrame.get(); }
    uint32_t GetFrameCapacity() const { return mulFrameCapacity; }
    uint16_t GetFactor() const { return muFactor; }
    uint32_t GetSurface() const { return mulSurface; }

    // The samples a frame of that size needs: the last captured row ends (width - 1) / factor
    // samples after its start.
    static uint32_t SamplesFor(uint32_t width, uint32_t height, uint32_t factor);

private:
    bool Capture(bool bFiltered);
    template <typename Sampler>
    void Walk(const KXDrawViewport& view, Sampler sample);

    uint32_t mulSurface = 0;
    std::unique_ptr<uint16_t[]> mpFrame;
    uint32_t mulFrameCapacity = 0;
    uint16_t muFactor = 1;
};
