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

namespace {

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
        std::vector<uint8_t> bytes(page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
        const ogg_int64_t granule = ogg_page_granulepos(&page);
        const double time = granule >= 0 ? timeOf(granule) : (pages.empty() ? 0.0 : pages.back().mdTime);
        pages.push_back({std::move(bytes), time});
    }
}

double NoTime(ogg_int64_t) { return 0.0; }

// A picture of the frame's size in the 4:2:0 planes, coloured bands moving across it.
struct FramePlanes {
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
                    const uint32_t wave = plane == 0 ? x * 4 + frame * 6 : (plane == 1 ? y * 8 : x * 8) + frame * 3;
                    p.data[y * p.stride + x] = static_cast<uint8_t>(plane == 0 ? 16 + wave % 220 : 32 + wave % 192);
                }
            }
        }
    }

    std::vector<uint8_t> mY, mCb, mCr;
    th_ycbcr_buffer mBuffer;
};

}  // namespace

bool MovieEncoder::Fail(const std::string& error) {
    mError = error;
    return false;
}

bool MovieEncoder::EncodeVideo(Pages& headers, Pages& data) {
    th_info info;
    th_info_init(&info);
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
        if (index == 0 || mSettings.mbSplitHeaders) TakePages(stream, true, headers, NoTime);
    }
    th_comment_clear(&comment);
    TakePages(stream, true, headers, NoTime);

    const uint64_t frames = std::max<uint64_t>(1, static_cast<uint64_t>(mSettings.mulMilliseconds) *
                                                      mSettings.mulFpsNumerator /
                                                      (1000ull * mSettings.mulFpsDenominator));
    mLayout.mulFrames = static_cast<uint32_t>(frames);
    FramePlanes planes(frameWidth, frameHeight);
    th_enc_ctx* context = encoder.get();
    const auto timeOf = [context](ogg_int64_t granule) { return th_granule_time(context, granule); };
    for (uint64_t frame = 0; frame < frames; ++frame) {
        planes.Paint(static_cast<uint32_t>(frame));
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
    ogg_stream_packetin(&stream, &identification);
    TakePages(stream, true, headers, NoTime);
    ogg_stream_packetin(&stream, &commentPacket);
    if (mSettings.mbSplitHeaders) TakePages(stream, true, headers, NoTime);
    ogg_stream_packetin(&stream, &codebooks);
    TakePages(stream, true, headers, NoTime);

    const auto timeOf = [&dsp](ogg_int64_t granule) { return vorbis_granule_time(&dsp, granule); };
    const auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                TakePages(stream, false, data, timeOf);
            }
        }
    };

    const uint64_t total = static_cast<uint64_t>(mSettings.mulRate) * mSettings.mulMilliseconds / 1000;
    const double step = 2.0 * M_PI / mSettings.mulRate;
    for (uint64_t done = 0; done < total;) {
        const int count = static_cast<int>(std::min<uint64_t>(kSamplesPerWrite, total - done));
        float** buffer = vorbis_analysis_buffer(&dsp, count);
        for (uint16_t channel = 0; channel < mSettings.muChannels; ++channel) {
            const double pitch = mSettings.mfTone * std::pow(1.5, channel);
            for (int i = 0; i < count; ++i) {
                buffer[channel][i] = kVolume * static_cast<float>(std::sin(step * pitch * static_cast<double>(done + i)));
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        drain();
        done += static_cast<uint64_t>(count);
    }
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    TakePages(stream, true, data, timeOf);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool MovieEncoder::Encode(std::vector<uint8_t>& bytes) {
    mLayout = Layout();
    mError.clear();
    bytes.clear();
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
        const bool bVideo = s == soundData.size() || (v < videoData.size() && videoData[v].mdTime <= soundData[s].mdTime);
        append(bVideo ? videoData[v++] : soundData[s++]);
    }
    mLayout.mulSize = static_cast<uint32_t>(bytes.size());
    return true;
}

bool MovieEncoder::Write(const std::string& path) {
    std::vector<uint8_t> bytes;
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
    return end != text && *end == '\0' && value >= 1 && value <= largest ? static_cast<uint32_t>(value) : 0;
}

}  // namespace

int MovieEncoderMain(int argc, char** argv) {
    const char* const usage =
        "usage: moviemake <output.ogg> <width> <height> <milliseconds> [--fps N] [--tone HZ] [--no-sound] "
        "[--no-video] [--split-headers]\n";
    if (argc < 5) {
        std::cerr << usage;
        return 2;
    }
    MovieEncoder::Settings settings;
    settings.muWidth = static_cast<uint16_t>(ParseCount(argv[2], 4096));
    settings.muHeight = static_cast<uint16_t>(ParseCount(argv[3], 4096));
    settings.mulMilliseconds = ParseCount(argv[4], 3600000);
    bool bValid = settings.muWidth != 0 && settings.muHeight != 0 && settings.mulMilliseconds != 0;
    for (int i = 5; i < argc && bValid; ++i) {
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
