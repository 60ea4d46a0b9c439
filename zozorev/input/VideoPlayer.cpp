/*
 * Plays an Ogg movie with Theora pictures and Vorbis sound, advanced by one do_frame call at a
 * time. The constructor opens the file, finds the streams, reads their headers and sets up
 * decoders, mixer hook and overlay. File blocks become pages, then packets, then either samples in
 * a shared buffer or a frame for the overlay and the screen. The mixer's hook empties that buffer
 * on the audio side, so the player moves samples under the SDL audio lock. Pictures follow the
 * sound clock, which is replaced by a stepped clock when KXClock is driven.
 */
#include "zozorev/input/VideoPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXFloatToInt.h"

// Outlives the players: each one leaves its figures here when it is destroyed.
VideoPlayer::Statistics VideoPlayer::msLastPlayback;

namespace {

const char* const kTheoraHeaderError = "Error parsing Theora stream headers; corrupt stream?\n";
const char* const kVorbisHeaderError = "Error parsing Vorbis stream headers; corrupt stream?\n";

// Theora and Vorbis each open with three header packets. A count of 0 means no such stream, 1 or 2
// means headers are still due, and 3 means they are complete.
bool IsReadingHeaders(int32_t headers) { return headers >= 1 && headers <= 2; }

int32_t ClampToPositive(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 1, std::numeric_limits<int32_t>::max()));
}

// One block copy when the rows lie the same distance apart in both planes, else row by row.
void CopyPlane(uint8_t* destination, int32_t pitch, const uint8_t* source, int32_t stride, int32_t width,
               int32_t rows) {
    // Also keeps (rows - 1) below from going negative.
    if (rows <= 0 || width <= 0) return;
    if (stride == pitch) {
        // The last row is copied without its padding, which may lie beyond the end of the plane.
        // Three rows of 640 at a pitch of 704 take 2 * 704 + 640 = 2048 bytes.
        std::memcpy(destination, source, static_cast<size_t>(rows - 1) * pitch + width);
        return;
    }
    for (int32_t row = 0; row < rows; ++row, destination += pitch, source += stride) {
        std::memcpy(destination, source, width);
    }
}

// The frame, of `width` x `height` from (x, y) of the decoded picture, into the screen surface at
// the destination's corner.
void CopyFrameToScreen(const yuv_buffer& yuv, uint32_t x, uint32_t y, int32_t width, int32_t height,
                       const SDL_Rect& destination) {
    // The overlay may be drawn apart from the screen surface (over it, as the display is shown):
    // the frame goes into the surface too, so that what the screen holds (a screenshot, a menu's
    // copy of the screen) is the picture shown. A 5-6-5 screen only, the game's.
    SDL_Surface* screen = SDL_GetVideoSurface();
    // The green mask tells 5-6-5 from 5-5-5, which SDL may also store in 16 bits.
    if (screen == nullptr || screen->format->BitsPerPixel != 16 || screen->format->Gmask != 0x07e0) return;
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) return;
    for (int32_t row = 0; row < height; ++row) {
        const int32_t line = destination.y + row;
        // The destination corner is negative when the frame is larger than the screen, so lines
        // and pixels outside are skipped one by one.
        if (line < 0 || line >= screen->h) continue;
        auto* out = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(screen->pixels) + static_cast<ptrdiff_t>(line) * screen->pitch);
        const uint8_t* luma = yuv.y + static_cast<ptrdiff_t>(y + row) * yuv.y_stride + x;
        const ptrdiff_t chroma = static_cast<ptrdiff_t>((y + row) / 2) * yuv.uv_stride + x / 2;
        for (int32_t column = 0; column < width; ++column) {
            const int32_t at = destination.x + column;
            if (at < 0 || at >= screen->w) continue;
            // BT.601, studio range.
            const int32_t c = 298 * (luma[column] - 16);
            const int32_t d = yuv.u[chroma + column / 2] - 128, e = yuv.v[chroma + column / 2] - 128;
            // The factors are scaled by 256, and 128 rounds the shift. White, luma 235 with
            // neutral colour, gives 298 * 219 + 128 = 65390, which shifts down to 255.
            const int32_t r = std::clamp((c + 409 * e + 128) >> 8, 0, 255);
            const int32_t g = std::clamp((c - 100 * d - 208 * e + 128) >> 8, 0, 255);
            const int32_t b = std::clamp((c + 516 * d + 128) >> 8, 0, 255);
            out[at] = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
        }
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

}  // namespace

VideoPlayer::VideoPlayer(const std::string& name) {
    try {
        Open(name);
    } catch (...) {
        // A destructor does not run for an object whose constructor threw, so whatever Open had
        // set up is given back here.
        Release();
        throw;
    }
}

VideoPlayer::~VideoPlayer() {
    Release();
    msLastPlayback = mStatistics;
}

void VideoPlayer::Open(const std::string& name) {
    // Read once, so a playback keeps the same kind of clock from start to end.
    mbStepped = KXClock::IsDriven();
    mpFile = std::fopen(name.c_str(), "rb");
    if (mpFile == nullptr) throw "Unable to open " + name + " for reading.";

    std::memset(&mVideoDecoder, 0, sizeof mVideoDecoder);
    ogg_sync_init(&mSync);
    vorbis_info_init(&mSoundInfo);
    vorbis_comment_init(&mSoundComment);
    theora_comment_init(&mVideoComment);
    theora_info_init(&mVideoInfo);
    // Tells Release that the Ogg, Vorbis and Theora structures are initialised. If the file does
    // not open they are not, and must not be cleared.
    mbCodecsReady = true;

    FindStreams();
    ReadHeaders();

    if (mlVideoHeaders != 0) {
        // Checked before the decoder is initialised, because that is where memory for frames of
        // this size is taken.
        if (mVideoInfo.width > kMaxFrameSide || mVideoInfo.height > kMaxFrameSide) {
            throw "Theora frame too large: " + std::to_string(mVideoInfo.width) + "x" +
                std::to_string(mVideoInfo.height);
        }
        if (theora_decode_init(&mVideoDecoder, &mVideoInfo) != 0) throw std::string(kTheoraHeaderError);
        mbVideoDecoderReady = true;
        // Without a usable rate the frame duration keeps its initial value. 25 frames per second
        // give 40 ms, and 30000/1001 gives 33.
        if (mVideoInfo.fps_numerator != 0 && mVideoInfo.fps_denominator != 0) {
            const double duration = 1000.0 / (static_cast<double>(mVideoInfo.fps_numerator) / mVideoInfo.fps_denominator);
            mulFrameDuration = std::min(KXFloatToInt<uint32_t>(duration), kMaxFrameDuration);
        }
    }
    if (mlSoundHeaders != 0) {
        if (vorbis_synthesis_init(&mSoundDecoder, &mSoundInfo) != 0) throw std::string(kVorbisHeaderError);
        vorbis_block_init(&mSoundDecoder, &mSoundBlock);
        mbSoundDecoderReady = true;
        open_audio();
    }
    if (mlVideoHeaders != 0) open_video();
}

void VideoPlayer::FindStreams() {
    while (mlHeadersFound == 0 && buffer_data() != 0) {
        while (ogg_sync_pageout(&mSync, &mPage) > 0) {
            // In Ogg the opening pages of all streams come before any other page. The first
            // different page therefore ends the search, and is queued because it already carries
            // data the streams need.
            if (!ogg_page_bos(&mPage)) {
                QueuePage();
                mlHeadersFound = 1;
                break;
            }
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&mPage));
            ogg_stream_pagein(&trial, &mPage);
            const bool bPacket = ogg_stream_packetout(&trial, &mPacket) == 1;
            if (bPacket && mlVideoHeaders == 0 && theora_decode_header(&mVideoInfo, &mVideoComment, &mPacket) >= 0) {
                // The plain copy hands the trial's buffers over to the member, so the trial is not
                // cleared here. The count starts at 1 because this packet was the first header.
                mVideoStream = trial;
                mlVideoHeaders = 1;
            } else if (bPacket && mlSoundHeaders == 0 &&
                       vorbis_synthesis_headerin(&mSoundInfo, &mSoundComment, &mPacket) >= 0) {
                mSoundStream = trial;
                mlSoundHeaders = 1;
            } else {
                // Streams of other kinds, and further streams of a kind already found, are
                // dropped.
                ogg_stream_clear(&trial);
            }
        }
    }
}

void VideoPlayer::ReadHeaders() {
    while (IsReadingHeaders(mlVideoHeaders) || IsReadingHeaders(mlSoundHeaders)) {
        int result;
        // Zero means that the stream needs another page, and a negative result means a gap in the
        // data. The loop stops at the third header, leaving later packets queued for the decoders.
        while (IsReadingHeaders(mlVideoHeaders) && (result = ogg_stream_packetout(&mVideoStream, &mPacket)) != 0) {
            if (result < 0 || theora_decode_header(&mVideoInfo, &mVideoComment, &mPacket) != 0) {
                throw std::string(kTheoraHeaderError);
            }
            ++mlVideoHeaders;
        }
        while (IsReadingHeaders(mlSoundHeaders) && (result = ogg_stream_packetout(&mSoundStream, &mPacket)) != 0) {
            if (result < 0 || vorbis_synthesis_headerin(&mSoundInfo, &mSoundComment, &mPacket) != 0) {
                throw std::string(kVorbisHeaderError);
            }
            ++mlSoundHeaders;
        }
        if (ogg_sync_pageout(&mSync, &mPage) > 0) {
            QueuePage();
        } else if (buffer_data() == 0) {
            // The file ended with headers still missing, so no decoder can be set up.
            throw std::string("End of file while searching for codec headers.\n");
        }
    }
}

// Returns 0 at the end of the file, and equally when no buffer is given or nothing can be read.
// The callers take all of these as the end.
int32_t VideoPlayer::buffer_data() {
    char* buffer = ogg_sync_buffer(&mSync, kBlockSize);
    if (buffer == nullptr) return 0;
    const size_t bytes = std::fread(buffer, 1, kBlockSize, mpFile);
    ogg_sync_wrote(&mSync, static_cast<long>(bytes));
    return static_cast<int32_t>(bytes);
}

void VideoPlayer::QueuePage() {
    // The page is offered to both streams, as libogg refuses a page whose serial number is not the
    // stream's own.
    if (mlVideoHeaders != 0) ogg_stream_pagein(&mVideoStream, &mPage);
    if (mlSoundHeaders != 0) ogg_stream_pagein(&mSoundStream, &mPage);
}

bool VideoPlayer::QueuePages() {
    // Pages left in the synchroniser by the header search come first: in a short movie they may
    // be all there is, the file having ended during the search.
    bool bQueued = false;
    for (; ogg_sync_pageout(&mSync, &mPage) > 0; bQueued = true) QueuePage();
    if (bQueued) return true;
    // A read that completes no page still returns true: the result says that the file moved on,
    // not that a packet is ready. The callers therefore ask for a packet again.
    if (buffer_data() == 0) return false;
    while (ogg_sync_pageout(&mSync, &mPage) > 0) QueuePage();
    return true;
}

void VideoPlayer::open_audio() {
    mSound.mlBytesBuffered = 0;
    mSound.mlBytesPlayed = 0;
    mSound.mbPaused = true;
    // Rates too low to give a whole byte per millisecond are held at one, so the clock divides.
    const int64_t samplesPerSecond = static_cast<int64_t>(mSoundInfo.channels) * mSoundInfo.rate;
    // Two bytes per sample: 44100 Hz stereo gives 88200 * 2 / 1000 = 176 bytes. The next line's
    // 88200 / 500 comes to 176 as well.
    mlBytesPerMillisecond = ClampToPositive(samplesPerSecond * 2 / 1000);
    mlBytesPerTwoMilliseconds = ClampToPositive(samplesPerSecond / 500);
    mSound.mpBuffer.reset(new uint8_t[kSoundBufferSize]);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Zero means that the mixer is not open. The hook would then play nothing, so SoundClock falls
    // back on the engine's ticks.
    mbMixerClock = Mix_QuerySpec(&frequency, &format, &channels) != 0;
    // From here on the mixer can call AudioHook at any time, so the record and its buffer have to
    // be ready first and must last until Release unhooks.
    Mix_HookMusic(AudioHook, &mSound);
    mbHooked = true;
}

void VideoPlayer::open_video() {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) throw std::string("SDL: Couldn't create SDL_yuv_overlay: no video mode is set");
    mpOverlay = SDL_CreateYUVOverlay(static_cast<int>(mVideoInfo.frame_width), static_cast<int>(mVideoInfo.frame_height),
                                     SDL_YV12_OVERLAY, screen);
    if (mpOverlay == nullptr) throw std::string("SDL: Couldn't create SDL_yuv_overlay: ") + SDL_GetError();
    // Worked out on unsigned values: a frame larger than the screen lands at minus half the
    // difference, the odd pixel on the left or top.
    mDestination.x = static_cast<Sint16>((static_cast<uint32_t>(screen->w) - mVideoInfo.frame_width) >> 1);
    // For a 576-line frame on a 480-line screen the difference wraps, and its half cut to 16 bits
    // reads as -48.
    mDestination.y = static_cast<Sint16>((static_cast<uint32_t>(screen->h) - mVideoInfo.frame_height) >> 1);
    mDestination.w = static_cast<Uint16>(mVideoInfo.frame_width);
    mDestination.h = static_cast<Uint16>(mVideoInfo.frame_height);
}

void VideoPlayer::do_frame() {
    ++mStatistics.mulSteps;
    // Nothing to decode: the file is read on all the same, so that it ends.
    if (mlSoundHeaders == 0 && mlVideoHeaders == 0) QueuePages();
    // Refilling starts at the low mark and runs past the high mark, so sound is decoded in batches
    // and not at every step.
    if (mlSoundHeaders != 0 && mSound.mlBytesBuffered <= kSoundLowMark) DecodeSound();
    // Without sound, the engine's clock runs from the first step.
    if (mlSoundHeaders == 0 && mlSoundStarted == 0) StartSound();
    if (mlVideoHeaders != 0 && mlFramesReady == 0) DecodeVideo();
    if (mlFramesReady > 0 && mlSoundStarted != 0) {
        // Never in a driven run: its clock stands one frame behind the frame decoded.
        const uint32_t limit = SoundClock() + mulFrameDuration + 5;
        // A frame may run ahead of the sound by its own duration and 5 ms. With 40 ms frames and
        // the sound at 1000, a frame due at 1100 waits 55 ms.
        if (mulVideoClock > limit) SDL_Delay(mulVideoClock - limit);
        video_write();
        --mlFramesReady;
    }
    // The clock moves last, so this step's frame was judged against the time before it.
    if (mbStepped && mlSoundStarted != 0) StepClock();
}

void VideoPlayer::StepClock() {
    mulStepClock += mulFrameDuration;
    if (mlSoundHeaders == 0) return;
    // Whole sample frames, as the mixer takes them.
    const int32_t sampleFrame = std::max(1, mSoundInfo.channels) * 2;
    const int64_t wanted = static_cast<int64_t>(mulFrameDuration) * mlBytesPerMillisecond / sampleFrame * sampleFrame;
    // Takes one frame's worth of sound off the front, as the hook would. The hook is paused in a
    // driven run, and without this the buffer would stay full.
    SDL_LockAudio();
    const int32_t buffered = mSound.mlBytesBuffered;
    const int32_t count = static_cast<int32_t>(std::min<int64_t>(buffered, wanted));
    std::memmove(mSound.mpBuffer.get(), mSound.mpBuffer.get() + count, buffered - count);
    mSound.mlBytesBuffered = buffered - count;
    SDL_UnlockAudio();
}

void VideoPlayer::DecodeSound() {
    while (mSound.mlBytesBuffered <= kSoundHighMark) {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&mSoundDecoder, &pcm);
        if (frames > 0) {
            const int32_t taken = TakeSamples(pcm, frames);
            // No room for even one sample frame. The samples stay in the decoder and are offered
            // again next time.
            if (taken == 0) break;
            // Reports just what was stored, so the decoder keeps the rest.
            vorbis_synthesis_read(&mSoundDecoder, taken);
        } else if (ogg_stream_packetout(&mSoundStream, &mPacket) > 0) {
            if (vorbis_synthesis(&mSoundBlock, &mPacket) == 0) vorbis_synthesis_blockin(&mSoundDecoder, &mSoundBlock);
        } else if (!QueuePages()) {
            break;
        }
    }
}

int32_t VideoPlayer::TakeSamples(float** pcm, int32_t frames) {
    const int32_t channels = mSoundInfo.channels;
    // Locked from reading the fill level to writing it back, because the hook moves the samples to
    // the front and would leave `out` pointing at the wrong place.
    SDL_LockAudio();
    const int32_t buffered = mSound.mlBytesBuffered;
    // Counts whole sample frames that still fit, so the channels never fall out of step.
    const int32_t count = std::min(frames, ((kSoundBufferSize - buffered) / 2) / channels);
    int16_t* out = reinterpret_cast<int16_t*>(mSound.mpBuffer.get() + buffered);
    for (int32_t frame = 0; frame < count; ++frame) {
        for (int32_t channel = 0; channel < channels; ++channel) {
            const int32_t sample = KXFloatToInt<int32_t>(pcm[channel][frame] * 32767.0f);
            *out++ = static_cast<int16_t>(std::clamp<int32_t>(sample, -32768, 32767));
        }
    }
    mSound.mlBytesBuffered = buffered + count * channels * 2;
    SDL_UnlockAudio();
    // Sound starts once more than one frame's duration is buffered. With 40 ms frames and 176
    // bytes per millisecond that takes 41 * 176 = 7216 bytes.
    if (mlSoundStarted == 0 &&
        static_cast<uint32_t>(mSound.mlBytesBuffered / mlBytesPerTwoMilliseconds) > mulFrameDuration) {
        StartSound();
    }
    return count;
}

void VideoPlayer::StartSound() {
    mlSoundStarted = 1;
    mulStartTicks = KXClock::GetTicks();
    // A driven run's movie is heard nowhere: its steps take its sound.
    mSound.mbPaused = mbStepped;
}

uint32_t VideoPlayer::SoundClock() const {
    if (mbStepped) return mulStepClock;
    // The bytes handed to the mixer measure the time: 17600 at 176 per millisecond stand for 100
    // ms.
    if (mbMixerClock) return static_cast<uint32_t>(mSound.mlBytesPlayed) / static_cast<uint32_t>(mlBytesPerMillisecond);
    return mlSoundStarted != 0 ? KXClock::GetTicks() - mulStartTicks : 0;
}

void VideoPlayer::DecodeVideo() {
    while (mlFramesReady == 0) {
        if (ogg_stream_packetout(&mVideoStream, &mPacket) > 0) {
            // Decoded even when too late to be shown, because later frames are built on earlier
            // ones.
            theora_decode_packetin(&mVideoDecoder, &mPacket);
            mulVideoClock += mulFrameDuration;
            // A frame behind the sound is counted as dropped and the next is tried at once, until
            // the picture has caught up or the file ends.
            if (mulVideoClock >= SoundClock()) {
                ++mlFramesReady;
            } else {
                ++mStatistics.mulFramesDropped;
            }
        } else if (!QueuePages()) {
            break;
        }
    }
}

void VideoPlayer::video_write() {
    yuv_buffer yuv;
    if (theora_decode_YUVout(&mVideoDecoder, &yuv) != 0) return;
    const int32_t width = mpOverlay->w, height = mpOverlay->h;
    const uint32_t x = mVideoInfo.offset_x, y = mVideoInfo.offset_y;
    // The visible part must lie inside the decoded picture, or the copies below would read past
    // its planes.
    if (x + width > static_cast<uint32_t>(yuv.y_width) || y + height > static_cast<uint32_t>(yuv.y_height)) return;
    if (SDL_LockYUVOverlay(mpOverlay) < 0) return;
    // YV12: the Y plane, then V, then U.
    CopyPlane(mpOverlay->pixels[0], mpOverlay->pitches[0], yuv.y + static_cast<ptrdiff_t>(y) * yuv.y_stride + x,
              yuv.y_stride, width, height);
    const ptrdiff_t chroma = static_cast<ptrdiff_t>(y / 2) * yuv.uv_stride + x / 2;
    CopyPlane(mpOverlay->pixels[1], mpOverlay->pitches[1], yuv.v + chroma, yuv.uv_stride, width / 2, height / 2);
    CopyPlane(mpOverlay->pixels[2], mpOverlay->pitches[2], yuv.u + chroma, yuv.uv_stride, width / 2, height / 2);
    SDL_UnlockYUVOverlay(mpOverlay);
    SDL_DisplayYUVOverlay(mpOverlay, &mDestination);
    CopyFrameToScreen(yuv, x, y, width, height, mDestination);
    mbShown = true;
    ++mStatistics.mulFramesShown;
}

// SDL calls this with its audio lock held, so it takes none itself and must stay short.
void VideoPlayer::AudioHook(void* record, uint8_t* stream, int length) {
    SoundRecord& sound = *static_cast<SoundRecord*>(record);
    const int32_t buffered = sound.mlBytesBuffered;
    if (sound.mbPaused || buffered == 0 || length <= 0) return;
    const int32_t count = std::min(buffered, length);
    // This count drives SoundClock, so pictures advance with the sound really delivered.
    sound.mlBytesPlayed += count;
    std::memcpy(stream, sound.mpBuffer.get(), count);
    sound.mlBytesBuffered = buffered - count;
    // The next byte to play always sits at the start of the buffer.
    std::memmove(sound.mpBuffer.get(), sound.mpBuffer.get() + count, buffered - count);
}

// Each part is guarded by its own flag or pointer, so this works after an Open that failed half
// way and finds nothing left on a second call.
void VideoPlayer::Release() {
    // The mixer takes the audio lock to unhook, so the hook is not running once this returns.
    if (mbHooked) Mix_HookMusic(nullptr, nullptr);
    mbHooked = false;
    mSound.mpBuffer.reset();
    if (mpOverlay != nullptr) {
        // Freeing an overlay whose display is still pending can hang: present the screen first.
        if (mbShown) SDL_Flip(SDL_GetVideoSurface());
        SDL_FreeYUVOverlay(mpOverlay);
        mpOverlay = nullptr;
    }
    if (mbCodecsReady) {
        if (mlSoundHeaders != 0) ogg_stream_clear(&mSoundStream);
        // The decoders go before the info structures they were set up from, which they still refer
        // to.
        if (mbSoundDecoderReady) {
            vorbis_block_clear(&mSoundBlock);
            vorbis_dsp_clear(&mSoundDecoder);
        }
        vorbis_comment_clear(&mSoundComment);
        vorbis_info_clear(&mSoundInfo);
        if (mlVideoHeaders != 0) ogg_stream_clear(&mVideoStream);
        if (mbVideoDecoderReady) theora_clear(&mVideoDecoder);
        theora_comment_clear(&mVideoComment);
        theora_info_clear(&mVideoInfo);
        ogg_sync_clear(&mSync);
        mbCodecsReady = false;
    }
    if (mpFile != nullptr) std::fclose(mpFile);
    mpFile = nullptr;
}
