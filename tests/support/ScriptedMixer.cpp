/*
 * Stands in for the sound device: it keeps channels, volumes and loaded sounds as plain data and
 * plays nothing. Loading hands out pointers that are entered in the live maps, which give the path
 * for the log and decide what may be deleted. Time does not pass here, so a sound goes on until it
 * is halted, freed, replaced, the device is closed, or the test ends it with EndChannel or
 * EndMusic. Those two run the finished callbacks.
 */
#include "tests/support/ScriptedMixer.h"

#include "orrinvale/sound/VLWaveHeader.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

namespace {

// What the double hands out as a music: a token of its own.
struct FakeMusic {
    std::string mstrPath;
};

// A WAV file's length and data bytes, refused as the game's mixer refuses it (VLSDLMixer): when
// it cannot be read or its header gives no length.
bool ReadWave(const std::string& path, uint32_t& lengthMs, uint32_t& dataBytes, std::string& error) {
    // The length check comes first and supplies the error text; the header is then read again for
    // the data size.
    if (!VLWaveHeader::ReadLengthMs(path, lengthMs, error)) return false;
    KXFile file;
    VLWaveHeader header;
    if (file.Open(path, KXFile::ModeRead) != 0 || !header.Read(file)) return false;
    dataBytes = header.mulDataBytes;
    return true;
}

}  // namespace

ScriptedMixer::~ScriptedMixer() {
    // Deletes what was loaded and not freed. The map's keys are const pointers, hence the cast.
    for (auto& [sample, path] : mmapLiveSamples) delete const_cast<Mix_Chunk*>(sample);
    for (auto& [music, path] : mmapLiveMusics) delete reinterpret_cast<const FakeMusic*>(music);
}

bool ScriptedMixer::InitAudio(std::string& error) {
    Note("InitAudio");
    if (mbFailInit) error = "no audio subsystem";
    return !mbFailInit;
}

bool ScriptedMixer::OpenAudio(int frequency, uint16_t format, int channels, int chunkSize, std::string& error) {
    Note("OpenAudio", frequency, format, channels, chunkSize);
    if (mbFailOpen) {
        error = "no audio device";
        return false;
    }
    mbOpen = true;
    return true;
}

int ScriptedMixer::AllocateChannels(int count) {
    Note("AllocateChannels", count);
    // Every channel starts afresh, volume included, and earlier playback is dropped without a
    // callback.
    mvecChannels.assign(static_cast<size_t>(count), Channel());
    return count;
}

void ScriptedMixer::CloseAudio() {
    Note("CloseAudio");
    // As SDL_mixer's close halts every channel first.
    for (size_t i = 0; i < mvecChannels.size(); ++i) Stop(static_cast<int>(i));
    mbOpen = false;
    mvecChannels.clear();
    mpMusic = nullptr;
}

Mix_Chunk* ScriptedMixer::LoadSample(const std::string& path, uint32_t& lengthMs, std::string& error) {
    if (mbRecording) Record("LoadSample", path);
    uint32_t size = 0;
    lengthMs = 0;
    // A path the test has scripted needs no file on disk; other paths must name a readable WAV.
    if (const auto scripted = mmapSamples.find(path); scripted != mmapSamples.end()) {
        lengthMs = scripted->second.mulLength;
        size = scripted->second.mulSize;
    } else if (!ReadWave(path, lengthMs, size, error)) {
        return nullptr;
    }
    ++mmapLoads[path];
    // The chunk carries a size but no audio buffer, so its data must not be read. 128 is
    // SDL_mixer's full volume.
    Mix_Chunk* sample = new Mix_Chunk{1, nullptr, size, 128};
    mmapLiveSamples[sample] = path;
    return sample;
}

void ScriptedMixer::FreeSample(Mix_Chunk* sample) {
    // The path has to be looked up before the erase below forgets it.
    if (mbRecording) Record("FreeSample", PathOf(sample));
    for (Channel& channel : mvecChannels) {
        // Channels playing the sample go idle without the finished callback, and keep their
        // volume.
        if (channel.mpSample == sample) channel = Channel{false, false, nullptr, 0, channel.mlVolume};
    }
    // A pointer not in the map, such as one freed already, is not deleted.
    if (mmapLiveSamples.erase(sample) != 0) delete sample;
}

int ScriptedMixer::PlayChannel(int channel, Mix_Chunk* sample, int loops) {
    int chosen = channel;
    // A negative channel asks for the first idle one: with 0 and 1 playing and 2 idle, 2 is
    // chosen. With all busy, -1 is logged and returned.
    if (channel < 0) {
        chosen = -1;
        for (size_t i = 0; i < mvecChannels.size() && chosen < 0; ++i) {
            if (!mvecChannels[i].mbPlaying) chosen = static_cast<int>(i);
        }
    }
    if (mbRecording) Record("PlayChannel", PathOf(sample), loops, chosen);
    if (chosen < 0 || static_cast<size_t>(chosen) >= mvecChannels.size()) return -1;
    // A channel named outright is taken over even while playing, with no callback for the sound it
    // replaces.
    Channel& played = mvecChannels[chosen];
    played.mbPlaying = true;
    played.mbPaused = false;
    played.mpSample = sample;
    played.mlLoops = loops;
    return chosen;
}

// The index must be in range. An idle channel returns early, so one sound gives at most one
// callback from here. The state is cleared before the callback, which therefore finds the channel
// free and may start a new sound on it.
void ScriptedMixer::Stop(int channel) {
    Channel& stopped = mvecChannels[channel];
    if (!stopped.mbPlaying) return;
    stopped.mbPlaying = false;
    stopped.mbPaused = false;
    stopped.mpSample = nullptr;
    if (mpChannelFinished != nullptr) mpChannelFinished(channel);
}

void ScriptedMixer::HaltChannel(int channel) {
    Note("HaltChannel", channel);
    for (size_t i = 0; i < mvecChannels.size(); ++i) {
        if (channel < 0 || static_cast<size_t>(channel) == i) Stop(static_cast<int>(i));
    }
}

void ScriptedMixer::Pause(int channel) {
    Note("Pause", channel);
    for (size_t i = 0; i < mvecChannels.size(); ++i) {
        // Idle channels are not marked paused. A paused one still counts as playing, so it is not
        // picked as free.
        if ((channel < 0 || static_cast<size_t>(channel) == i) && mvecChannels[i].mbPlaying)
            mvecChannels[i].mbPaused = true;
    }
}

void ScriptedMixer::Resume(int channel) {
    Note("Resume", channel);
    for (size_t i = 0; i < mvecChannels.size(); ++i) {
        if (channel < 0 || static_cast<size_t>(channel) == i) mvecChannels[i].mbPaused = false;
    }
}

int ScriptedMixer::Playing(int channel) {
    if (channel < 0) return PlayingChannels();
    return static_cast<size_t>(channel) < mvecChannels.size() && mvecChannels[channel].mbPlaying ? 1 : 0;
}

int ScriptedMixer::Volume(int channel, int volume) {
    Note("Volume", channel, volume);
    if (channel < 0 || static_cast<size_t>(channel) >= mvecChannels.size()) return 0;
    const int previous = mvecChannels[channel].mlVolume;
    // A negative volume is a query that changes nothing; 200 is stored as 128. Either way the
    // volume from before the call is returned.
    if (volume >= 0) mvecChannels[channel].mlVolume = volume > 128 ? 128 : volume;
    return previous;
}

Mix_Music* ScriptedMixer::LoadMusic(const std::string& path, uint32_t& lengthMs, std::string& error) {
    if (mbRecording) Record("LoadMusic", path);
    lengthMs = 0;
    // As SDL_mixer: a WAV stream needs the device's format.
    if (!mbOpen) {
        error = "WAV music output not started";
        return nullptr;
    }
    uint32_t dataBytes = 0;
    if (!ReadWave(path, lengthMs, dataBytes, error)) return nullptr;
    ++mmapLoads[path];
    // The token is a FakeMusic behind SDL_mixer's opaque type: good as an identity, not to be
    // passed to the real library.
    Mix_Music* music = reinterpret_cast<Mix_Music*>(new FakeMusic{path});
    mmapLiveMusics[music] = path;
    return music;
}

void ScriptedMixer::FreeMusic(Mix_Music* music) {
    if (mbRecording) Record("FreeMusic", PathOf(music));
    // Freeing the current music ends it without the finished callback.
    if (music == mpMusic) mpMusic = nullptr;
    if (mmapLiveMusics.erase(music) != 0) delete reinterpret_cast<FakeMusic*>(music);
}

int ScriptedMixer::PlayMusic(Mix_Music* music, int loops) {
    if (mbRecording) Record("PlayMusic", PathOf(music), loops);
    mpMusic = music;
    mlMusicLoops = loops;
    mbMusicPaused = false;
    return 0;
}

void ScriptedMixer::HaltMusic() {
    Note("HaltMusic");
    // Unlike EndMusic, a halt does not run the finished callback.
    mpMusic = nullptr;
}

void ScriptedMixer::PauseMusic() {
    Note("PauseMusic");
    mbMusicPaused = true;
}

void ScriptedMixer::ResumeMusic() {
    Note("ResumeMusic");
    mbMusicPaused = false;
}

int ScriptedMixer::VolumeMusic(int volume) {
    Note("VolumeMusic", volume);
    const int previous = mlMusicVolume;
    if (volume >= 0) mlMusicVolume = volume > 128 ? 128 : volume;
    return previous;
}

// The sound running out by itself, as the test decides it; the callback runs as for a halt, but no
// HaltChannel is logged.
void ScriptedMixer::EndChannel(int channel) { Stop(channel); }

void ScriptedMixer::EndMusic() {
    // Cleared before the callback, so that a music started from inside it is not wiped afterwards.
    mpMusic = nullptr;
    if (mpMusicFinished != nullptr) mpMusicFinished();
}

std::string ScriptedMixer::PathOf(const Mix_Chunk* sample) const {
    const auto found = mmapLiveSamples.find(sample);
    // Null or already freed samples give an empty path.
    return found != mmapLiveSamples.end() ? found->second : std::string();
}

std::string ScriptedMixer::PathOf(const Mix_Music* music) const {
    const auto found = mmapLiveMusics.find(music);
    return found != mmapLiveMusics.end() ? found->second : std::string();
}

int ScriptedMixer::PlayingChannels() const {
    int count = 0;
    for (const Channel& channel : mvecChannels) count += channel.mbPlaying ? 1 : 0;
    return count;
}

}  // namespace zrtest
