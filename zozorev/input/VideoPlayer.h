// Plays one Ogg movie: Theora video through a YV12 overlay of the frame's own size, centred on the
// screen and never scaled, and Vorbis sound as 16-bit samples handed to the mixer through its
// music hook. The sound is the clock: no frame is shown before the sound has started, a frame
// already late when decoded is dropped, and an early one waits for the sound. A movie without
// sound follows the engine's clock from its first step; one played while the mixer is closed,
// from the moment its sound would have started.
//
// A movie opened while the engine's clock is driven (an input script's run, KXClock::IsDriven)
// keeps time by its steps instead: from the moment its sound starts (its first step, without
// sound) each step is one frame's time, in which that much of its sound is taken from the buffer
// unheard (the mixer's hook is kept quiet) and the next frame is shown, none dropped and none
// waited for. So it reads its file at the same steps and ends at the same step on every machine,
// however busy, and the engine's clock stands still.
//
// Calling order: construct (which throws the text of a failure as a std::string), call do_frame
// from one thread until IsAtEnd or the caller stops, destroy. The samples are handed over as
// they are, so a movie must have the mixer's rate and channel count to play at the right speed.
#pragma once

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <vorbis/codec.h>

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class VideoPlayer {
public:
    static constexpr int32_t kBlockSize = 16384;
    static constexpr int32_t kSoundBufferSize = 131072;
    // Sound is decoded in bursts: only at or below the low mark, until above the high mark.
    static constexpr int32_t kSoundLowMark = 32767;
    static constexpr int32_t kSoundHighMark = 0x17FFF;
    // The largest coded frame side the player accepts, and the longest frame it waits for.
    static constexpr uint32_t kMaxFrameSide = 4096;
    static constexpr uint32_t kMaxFrameDuration = 1000;

    // The music hook's record: the buffered sound and its two counters, shared with the mixer's
    // thread. The main thread appends under the audio lock; the hook takes from the front.
    struct SoundRecord {
        std::unique_ptr<uint8_t[]> mpBuffer;
        std::atomic<int32_t> mlBytesBuffered{0};
        std::atomic<int32_t> mlBytesPlayed{0};  // the sound clock
        // The mixer calls a music hook even while its music is paused, so the hook keeps its own
        // pause: set until enough sound is buffered.
        std::atomic<bool> mbPaused{true};
    };

    struct Statistics {
        uint32_t mulSteps = 0;
        uint32_t mulFramesShown = 0;
        uint32_t mulFramesDropped = 0;
    };

    explicit VideoPlayer(const std::string& name);
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // One step: tops up the sound, decodes video until a frame is ready, and shows it when its
    // time has come.
    void do_frame();
    // Whether reading has reached the end of the movie file.
    bool IsAtEnd() const { return std::feof(mpFile) != 0; }

    static void AudioHook(void* record, uint8_t* stream, int length);

    const Statistics& GetStatistics() const { return mStatistics; }
    uint32_t GetFrameDuration() const { return mulFrameDuration; }
    const SDL_Rect& GetDestination() const { return mDestination; }
    const SDL_Overlay* GetOverlay() const { return mpOverlay; }
    const SoundRecord& GetSound() const { return mSound; }
    bool HasVideo() const { return mlVideoHeaders != 0; }
    bool HasSound() const { return mlSoundHeaders != 0; }
    // Test seam: what the last player destroyed did, and forgetting it.
    static const Statistics& GetLastPlayback() { return msLastPlayback; }
    static void ResetLastPlayback() { msLastPlayback = Statistics(); }

private:
    // Reads up to one block of the file into the synchroniser; answers the bytes read.
    int32_t buffer_data();
    void open_video();
    void open_audio();
    void video_write();

    void Open(const std::string& name);
    void FindStreams();
    void ReadHeaders();
    // Gives the page to the streams that exist; each takes only its own.
    void QueuePage();
    // Gives the streams the pages already synchronised, or else those of a new block; false when
    // there are none and the file has ended.
    bool QueuePages();
    void DecodeSound();
    // Converts the decoded samples into the buffer; answers the frames taken.
    int32_t TakeSamples(float** pcm, int32_t frames);
    void DecodeVideo();
    // Milliseconds of sound played, of the steps since sound started in a driven run, or of the
    // engine's clock since sound started without a mixer.
    uint32_t SoundClock() const;
    void StartSound();
    // A driven run's step once sound has started: a frame's time goes by, and its sound is taken
    // from the front of the buffer.
    void StepClock();
    // Frees everything set up, in whatever state the opening stopped.
    void Release();

    SDL_Overlay* mpOverlay = nullptr;
    SDL_Rect mDestination = {0, 0, 0, 0};
    FILE* mpFile = nullptr;
    int32_t mlVideoHeaders = 0;
    int32_t mlSoundHeaders = 0;
    int32_t mlHeadersFound = 0;
    uint32_t mulVideoClock = 0;
    uint32_t mulFrameDuration = 40;
    int32_t mlFramesReady = 0;
    int32_t mlSoundStarted = 0;
    SoundRecord mSound;
    int32_t mlBytesPerMillisecond = 0;
    // Bytes per 2 ms: dividing the buffered bytes by it gives the milliseconds buffered.
    int32_t mlBytesPerTwoMilliseconds = 0;

    ogg_packet mPacket;
    ogg_sync_state mSync;
    ogg_page mPage;
    ogg_stream_state mSoundStream;
    ogg_stream_state mVideoStream;
    theora_info mVideoInfo;
    theora_comment mVideoComment;
    theora_state mVideoDecoder;
    vorbis_info mSoundInfo;
    vorbis_dsp_state mSoundDecoder;
    vorbis_block mSoundBlock;
    vorbis_comment mSoundComment;

    // What is set up, for Release.
    bool mbCodecsReady = false;
    bool mbVideoDecoderReady = false;
    bool mbSoundDecoderReady = false;
    bool mbHooked = false;
    bool mbShown = false;
    // Whether the mixer consumes the sound, and the engine's clock when the sound started.
    bool mbMixerClock = false;
    uint32_t mulStartTicks = 0;
    // Opened on a driven clock: the steps keep the time (mulStepClock, in milliseconds).
    bool mbStepped = false;
    uint32_t mulStepClock = 0;
    Statistics mStatistics;

    static Statistics msLastPlayback;
};
