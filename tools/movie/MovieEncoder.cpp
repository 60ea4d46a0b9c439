/*
 * Builds an Ogg movie from its settings: Theora frames of moving colour bands or of a still
 * picture that fades in and out, and Vorbis sound made of one sine tone per channel. Encode runs
 * EncodeVideo and then EncodeSound; each sorts its stream's pages into headers and data through
 * TakePages, which stamps the data pages with their end times. Encode then joins the lists,
 * headers first and data by time, and notes the byte offsets in mLayout. Write puts the result in
 * a file, and MovieEncoderMain fills the settings from the command line.
 */
#include "tools/movie/MovieEncoder.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "tools/ManifestText.h"
#include "zozorev/render/KXPicture.h"

namespace {

// Ogg tells the pages of streams in one file apart by serial number, so these two must differ.
constexpr int kVideoSerial = 1;
constexpr int kSoundSerial = 2;
constexpr int kSamplesPerWrite = 1024;
constexpr float kVolume = 0.25f;

// Takes the pages the stream has ready (all of them, a partial one too, when flushing), each
// with the time its last finished packet ends; a page that finishes no packet is as late as the
// one before it.
template <typename PageList, typename TimeOf>
void TakePages(ogg_stream_state& stream, bool bFlush, PageList& pages, TimeOf timeOf) {
    ogg_page page;
    while (bFlush ? ogg_stream_flush(&stream, &page) > 0 : ogg_stream_pageout(&stream, &page) > 0) {
        // The page points into memory that the stream reuses, so its bytes are copied before the
        // next call.
        std::vector<uint8_t> bytes(page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        // Ogg gives the position -1 to a page on which no packet ends.
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        const double time = granule >= 0 ? timeOf(granule) : (pages.empty() ? 0.0 : pages.back().mdTime);
        pages.push_back({std::move(bytes), time});
    }
}

double NoTime(ogg_int64_t) { return 0.0; }

// A picture of the frame's size in the 4:2:0 planes, coloured bands moving across it.
struct FramePlanes {
    // The frame sizes passed in are multiples of 16, so halving them loses nothing and a quarter
    // of the luma size is exactly one chroma plane. mBuffer points into this object's vectors; a
    // copy of the object would still paint into the original's.
    FramePlanes(uint32_t width, uint32_t height)
        : mY(static_cast<size_t>(width) * height), mCb(mY.size() / 4), mCr(mY.size() / 4) {
        const uint32_t widths[3] = {width, width / 2, width / 2};
        const uint32_t heights[3] = {height, height / 2, height / 2};
        uint8_t* data[3] = {mY.data(), mCb.data(), mCr.data()};
        for (int plane = 0; plane < 3; ++plane) {
            mBuffer[plane].width = static_cast<int>(widths[plane]);
            mBuffer[plane].height = static_cast<int>(heights[plane]);
            mBuffer[plane].stride = static_cast<int>(widths[plane]);
            mBuffer[plane].data = data[plane];
        }
    }

    void Paint(uint32_t frame) {
        for (int plane = 0; plane < 3; ++plane) {
            th_img_plane& p = mBuffer[plane];
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    // Luma repeats every 55 columns (220 / 4), and the 6 added per frame move it
                    // left by 1.5 pixels. Cb changes down the picture and Cr across it.
                    const uint32_t wave = plane == 0 ? x * 4 + frame * 6 : (plane == 1 ? y * 8 : x * 8) + frame * 3;
                    // The remainders keep luma within 16 to 235 and chroma within 32 to 223.
                    p.data[y * p.stride + x] = static_cast<uint8_t>(plane == 0 ? 16 + wave % 220 : 32 + wave % 192);
                }
            }
        }
    }

    // The still picture (RGB bytes, width x height, at the planes' top left; the padding black) at
    // a brightness from 0 (black) to 256 (as drawn), in the studio range of BT.601.
    void PaintStill(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height, uint32_t level) {
        const auto sample = [&](uint32_t x, uint32_t y, int channel) -> int32_t {
            if (x >= width || y >= height) return 0;
            return static_cast<int32_t>(rgb[(static_cast<size_t>(y) * width + x) * 3 + channel] * level / 256);
        };
        th_img_plane& luma = mBuffer[0];
        for (int y = 0; y < luma.height; ++y) {
            for (int x = 0; x < luma.width; ++x) {
                const int32_t r = sample(x, y, 0), g = sample(x, y, 1), b = sample(x, y, 2);
                // The weights add up to 220, so white gives 16 + 56228 / 256 = 235 and black gives
                // 16.
                luma.data[y * luma.stride + x] = static_cast<uint8_t>(16 + (66 * r + 129 * g + 25 * b + 128) / 256);
            }
        }
        for (int y = 0; y < mBuffer[1].height; ++y) {
            for (int x = 0; x < mBuffer[1].width; ++x) {
                // A chroma sample takes the top left pixel of its 2 x 2 block, without averaging.
                // Both sets of weights add up to 0, so any grey comes out as 128; the sums can be
                // negative, hence the signed samples.
                const int32_t r = sample(2 * x, 2 * y, 0), g = sample(2 * x, 2 * y, 1), b = sample(2 * x, 2 * y, 2);
                mBuffer[1].data[y * mBuffer[1].stride + x] =
                    static_cast<uint8_t>(128 + (-38 * r - 74 * g + 112 * b + 128) / 256);
                mBuffer[2].data[y * mBuffer[2].stride + x] =
                    static_cast<uint8_t>(128 + (112 * r - 94 * g - 18 * b + 128) / 256);
            }
        }
    }

    std::vector<uint8_t> mY, mCb, mCr;
    th_ycbcr_buffer mBuffer;
};

// The brightness of a still picture's frame, 0 to 256: rising over the first `fade` frames and
// falling over the last ones.
uint32_t FadeLevel(uint64_t frame, uint64_t frames, uint64_t fade) {
    if (fade == 0) return 256;
    // Counting from the nearer end makes the first and last frames equally bright: with 100 frames
    // and a fade of 25, frames 0 and 99 get 256 / 25 = 10, and frame 24 is the first at 256. The
    // frame must be below frames, or the subtraction wraps.
    const uint64_t distance = std::min(frame + 1, frames - frame);
    return static_cast<uint32_t>(std::min<uint64_t>(256, distance * 256 / fade));
}

}  // namespace

// Returns false so that a caller can record the reason and leave in one statement.
bool MovieEncoder::Fail(const std::string& error) {
    mError = error;
    return false;
}

bool MovieEncoder::EncodeVideo(Pages& headers, Pages& data) {
    th_info info;
    th_info_init(&info);
    // Theora codes blocks of 16 x 16 pixels, so the frame is rounded up, and pic_width and
    // pic_height mark the part to show: a width of 100 gives a frame of 112.
    info.frame_width = (mSettings.muWidth + 15u) & ~15u;
    info.frame_height = (mSettings.muHeight + 15u) & ~15u;
    info.pic_width = mSettings.muWidth;
    info.pic_height = mSettings.muHeight;
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = mSettings.mulFpsNumerator;
    info.fps_denominator = mSettings.mulFpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = 40;
    std::unique_ptr<th_enc_ctx, void (*)(th_enc_ctx*)> encoder(th_encode_alloc(&info), th_encode_free);
    // Read out before th_info_clear resets info; the planes must match the coded frame, not the
    // smaller picture.
    const uint32_t frameWidth = info.frame_width, frameHeight = info.frame_height;
    th_info_clear(&info);
    if (!encoder) return Fail("The Theora encoder refused the picture settings");

    ogg_stream_state stream;
    ogg_stream_init(&stream, kVideoSerial);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    for (int index = 0; th_encode_flushheader(encoder.get(), &comment, &packet) > 0; ++index) {
        ogg_stream_packetin(&stream, &packet);
        // The first header packet gets a page to itself, as Ogg asks of the page that begins a
        // stream. The others share pages unless mbSplitHeaders is set.
        if (index == 0 || mSettings.mbSplitHeaders) TakePages(stream, true, headers, NoTime);
    }
    th_comment_clear(&comment);
    // Flushed so that no frame data lands on a header page; with split headers nothing is left to
    // take here.
    TakePages(stream, true, headers, NoTime);

    // Multiplied in 64 bits before dividing: 1500 ms at 30000/1001 frames a second give 44 frames.
    // The count is rounded down, but a very short movie still gets one frame.
    const uint64_t frames = std::max<uint64_t>(1, static_cast<uint64_t>(mSettings.mulMilliseconds) *
                                                      mSettings.mulFpsNumerator /
                                                      (1000ull * mSettings.mulFpsDenominator));
    mLayout.mulFrames = static_cast<uint32_t>(frames);
    FramePlanes planes(frameWidth, frameHeight);
    th_enc_ctx* context = encoder.get();
    const auto timeOf = [context](ogg_int64_t granule) { return th_granule_time(context, granule); };
    const bool still = !mSettings.mvecPicture.empty();
    // PaintStill indexes the bytes by the movie's width and height, so a shorter picture would be
    // read past its end.
    if (still && mSettings.mvecPicture.size() != static_cast<size_t>(mSettings.muWidth) * mSettings.muHeight * 3) {
        ogg_stream_clear(&stream);
        return Fail("The still picture is not of the movie's size");
    }
    // A second of fading at each end, or a third of a shorter movie.
    const uint64_t second = std::max<uint64_t>(1, mSettings.mulFpsNumerator / std::max<uint32_t>(1, mSettings.mulFpsDenominator));
    // At 25 frames a second, 50 frames give min(25, 16) = 16, so the two fades cannot overlap.
    // Below 3 frames the fade is 0 and FadeLevel keeps full brightness.
    const uint64_t fade = std::min(second, frames / 3);
    for (uint64_t frame = 0; frame < frames; ++frame) {
        if (still) {
            planes.PaintStill(mSettings.mvecPicture, mSettings.muWidth, mSettings.muHeight, FadeLevel(frame, frames, fade));
        } else {
            planes.Paint(static_cast<uint32_t>(frame));
        }
        // The packets of a frame are taken out before the next frame goes in; the flag passed with
        // the last frame marks the end of the stream.
        if (th_encode_ycbcr_in(context, planes.mBuffer) != 0) {
            ogg_stream_clear(&stream);
            return Fail("The Theora encoder refused a frame");
        }
        while (th_encode_packetout(context, frame + 1 == frames, &packet) > 0) ogg_stream_packetin(&stream, &packet);
        TakePages(stream, false, data, timeOf);
    }
    TakePages(stream, true, data, timeOf);
    ogg_stream_clear(&stream);
    return true;
}

bool MovieEncoder::EncodeSound(Pages& headers, Pages& data) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, mSettings.muChannels, static_cast<long>(mSettings.mulRate), 0.1f) != 0) {
        vorbis_info_clear(&info);
        return Fail("The Vorbis encoder refused the sound settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSoundSerial);

    ogg_packet identification, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &identification, &commentPacket, &codebooks);
    // The page rule is the same as for the video: the identification packet stands alone, and the
    // flush after the codebooks makes the sound data begin on a fresh page.
    ogg_stream_packetin(&stream, &identification);
    TakePages(stream, true, headers, NoTime);
    ogg_stream_packetin(&stream, &commentPacket);
    if (mSettings.mbSplitHeaders) TakePages(stream, true, headers, NoTime);
    ogg_stream_packetin(&stream, &codebooks);
    TakePages(stream, true, headers, NoTime);

    // A sound page's position counts samples, so its time is that count over the rate. The call
    // reads dsp, so all pages must be taken before dsp is cleared.
    const auto timeOf = [&dsp](ogg_int64_t granule) { return vorbis_granule_time(&dsp, granule); };
    const auto drain = [&] {
        ogg_packet packet;
        // A block comes out only once enough samples are waiting, so one write may yield none or
        // several. The packets come from the bitrate calls, which is why vorbis_analysis is given
        // no packet.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                TakePages(stream, false, data, timeOf);
            }
        }
    };

    // At 22050 samples a second, 1500 ms make 33075 samples: 32 writes of 1024 and a last one of
    // 307.
    const uint64_t total = static_cast<uint64_t>(mSettings.mulRate) * mSettings.mulMilliseconds / 1000;
    const double step = 2.0 * M_PI / mSettings.mulRate;
    for (uint64_t done = 0; done < total;) {
        const int count = static_cast<int>(std::min<uint64_t>(kSamplesPerWrite, total - done));
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (uint16_t channel = 0; channel < mSettings.muChannels; ++channel) {
            // Each channel sounds 1.5 times as high as the one before: with a tone of 440 Hz the
            // second plays 660 Hz.
            const double pitch = mSettings.mfTone * std::pow(1.5, channel);
            for (int i = 0; i < count; ++i) {
                // The phase comes from the sample's place in the whole movie, so the wave runs on
                // without a jump between writes.
                buffer[channel][i] = kVolume * static_cast<float>(std::sin(step * pitch * static_cast<double>(done + i)));
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
        done += static_cast<uint64_t>(count);
    }
    // Writing 0 samples tells Vorbis that the sound is over; without it the last blocks would stay
    // inside and no packet would be marked as the end of the stream.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    TakePages(stream, true, data, timeOf);

    // The block and the dsp state refer to info, so info is cleared after them.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool MovieEncoder::Encode(std::vector<uint8_t>& bytes) {
    // Clears what an earlier run left. After a failure bytes stays empty, since nothing is
    // appended until both streams are done.
    mLayout = Layout();
    mError.clear();
    bytes.clear();
    // The frame count divides by the rate's denominator. The check applies even when the video is
    // turned off.
    if (mSettings.mulFpsNumerator == 0 || mSettings.mulFpsDenominator == 0 || mSettings.muWidth == 0 ||
        mSettings.muHeight == 0) {
        return Fail("The frame rate and the picture size must not be 0");
    }
    Pages videoHeaders, videoData, soundHeaders, soundData;
    if (mSettings.mbVideo && !EncodeVideo(videoHeaders, videoData)) return false;
    if (mSettings.mbSound && !EncodeSound(soundHeaders, soundData)) return false;

    const auto append = [&bytes](const Page& page) { bytes.insert(bytes.end(), page.mBytes.begin(), page.mBytes.end()); };
    // The pages that begin the streams come first, then the other header pages.
    for (const Pages* headers : {&videoHeaders, &soundHeaders}) {
        if (!headers->empty()) append(headers->front());
    }
    mLayout.mulFirstPagesEnd = static_cast<uint32_t>(bytes.size());
    for (const Pages* headers : {&videoHeaders, &soundHeaders}) {
        for (size_t i = 1; i < headers->size(); ++i) append((*headers)[i]);
    }
    mLayout.mulHeadersEnd = static_cast<uint32_t>(bytes.size());
    size_t v = 0, s = 0;
    while (v < videoData.size() || s < soundData.size()) {
        // Takes the page that ends first, the video's on a tie, and keeps the order within each
        // stream; once one list is used up, the other supplies the rest. Video pages at 0.5 and
        // 1.0 and a sound page at 0.7 come out as video, sound, video.
        const bool bVideo = s == soundData.size() || (v < videoData.size() && videoData[v].mdTime <= soundData[s].mdTime);
        append(bVideo ? videoData[v++] : soundData[s++]);
    }
    mLayout.mulSize = static_cast<uint32_t>(bytes.size());
    return true;
}

bool MovieEncoder::Write(const std::string& path) {
    std::vector<uint8_t> bytes;
    // Encoding comes before the file is opened, so settings that fail leave an existing file
    // untouched.
    if (!Encode(bytes)) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) return Fail("Unable to create " + path);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return Fail("Unable to write " + path);
    return true;
}

namespace {

// A whole decimal number from 1 to `largest`, or 0.
uint32_t ParseCount(const char* text, uint32_t largest) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Empty text and trailing characters, as in 12x, give 0. A text of -1 wraps to the largest
    // unsigned long, and an overflowing number gives that same value, so both fail the upper
    // limit.
    return end != text && *end == '\0' && value >= 1 && value <= largest ? static_cast<uint32_t>(value) : 0;
}

// The still picture of the movie from a manifest picture of the movie's size; false with the
// reason.
bool ReadStill(const std::string& source, MovieEncoder::Settings& settings, std::string& error) {
    std::unique_ptr<KXPicture> picture;
    try {
        picture = LoadManifestPicture(source, "");
    } catch (const ManifestError& failure) {
        error = failure.mstrReason;
        return false;
    }
    // The conversion to 24-bit RGB is tried only when the size fits, and its failure gives the
    // same message.
    if (picture->GetWidth() != settings.muWidth || picture->GetHeight() != settings.muHeight ||
        !picture->SetPixelFormat(KXPicturePixelRGB24)) {
        error = source + " is not a " + std::to_string(settings.muWidth) + " x " + std::to_string(settings.muHeight) +
                " picture";
        return false;
    }
    const size_t row = static_cast<size_t>(settings.muWidth) * 3;
    settings.mvecPicture.clear();
    // Copied row by row, because the pitch can exceed the 3 bytes per pixel that mvecPicture holds
    // without gaps.
    for (uint32_t y = 0; y < settings.muHeight; ++y) {
        const uint8_t* line = picture->GetDataPointer() + static_cast<size_t>(y) * picture->GetPitch();
        settings.mvecPicture.insert(settings.mvecPicture.end(), line, line + row);
    }
    return true;
}

}  // namespace

// Returns 0 on success, 1 when the picture cannot be used or the movie cannot be made, and 2 with
// the usage text for bad arguments.
int MovieEncoderMain(int argc, char** argv) {
    const char* const usage =
        "usage: moviemake <output.ogg> <width> <height> <milliseconds> [--fps N] [--tone HZ] [--no-sound] "
        "[--no-video] [--split-headers] [--picture <manifest picture>]\n";
    if (argc < 5) {
        std::cerr << usage;
        return 2;
    }
    MovieEncoder::Settings settings;
    // The limit of 4096 keeps the value within 16 bits; a 0 from ParseCount is caught by bValid
    // below.
    settings.muWidth = static_cast<uint16_t>(ParseCount(argv[2], 4096));
    settings.muHeight = static_cast<uint16_t>(ParseCount(argv[3], 4096));
    settings.mulMilliseconds = ParseCount(argv[4], 3600000);
    bool bValid = settings.muWidth != 0 && settings.muHeight != 0 && settings.mulMilliseconds != 0;
    for (int i = 5; i < argc && bValid; ++i) {
        // An option that lacks its value matches no branch but the last and counts as invalid.
        const bool bHasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--fps") == 0 && bHasValue) {
            settings.mulFpsNumerator = ParseCount(argv[++i], 1000);
            bValid = settings.mulFpsNumerator != 0;
        } else if (std::strcmp(argv[i], "--tone") == 0 && bHasValue) {
            settings.mfTone = static_cast<float>(ParseCount(argv[++i], 20000));
            bValid = settings.mfTone != 0.0f;
        } else if (std::strcmp(argv[i], "--no-sound") == 0) {
            settings.mbSound = false;
        } else if (std::strcmp(argv[i], "--no-video") == 0) {
            settings.mbVideo = false;
        } else if (std::strcmp(argv[i], "--split-headers") == 0) {
            settings.mbSplitHeaders = true;
        } else if (std::strcmp(argv[i], "--picture") == 0 && bHasValue) {
            std::string error;
            // The picture is checked against the width and height, which are already set because
            // they come before the options.
            if (!ReadStill(argv[++i], settings, error)) {
                std::cerr << "moviemake: " << error << "\n";
                return 1;
            }
        } else {
            bValid = false;
        }
    }
    if (!bValid) {
        std::cerr << usage;
        return 2;
    }
    MovieEncoder encoder(settings);
    if (!encoder.Write(argv[1])) {
        std::cerr << "moviemake: " << encoder.GetError() << "\n";
        return 1;
    }
    return 0;
}
