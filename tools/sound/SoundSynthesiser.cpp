/*
 * Renders a recipe into interleaved float samples. Render makes a silent buffer of the sound's
 * full length, and AddVoice adds the voices into it one after another, with a fresh oscillator
 * phase and noise generator for each. Clipping waits until the sum is complete, so loud voices of
 * opposite sign can still cancel out.
 */
#include "tools/sound/SoundSynthesiser.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The noise generator (xorshift), the same on every machine.
class NoiseSource {
public:
    // A xorshift state of 0 would stay 0 for good, so a zero seed is replaced.
    explicit NoiseSource(uint32_t seed) : mulState(seed != 0 ? seed : 0x9E3779B9u) {}
    // In [-1, 1].
    float Next() {
        mulState ^= mulState << 13;
        mulState ^= mulState >> 17;
        mulState ^= mulState << 5;
        // The divisor is half of 0xFFFFFFFF, so the largest state gives 2 - 1 = 1.
        return static_cast<float>(mulState / 2147483647.5 - 1.0);
    }

private:
    uint32_t mulState;
};

// Multiplies in 64 bits, as an hour at 192000 Hz passes the 32-bit range. The division truncates:
// 1 ms at 22050 Hz is 22 frames.
uint64_t FrameAt(uint32_t milliseconds, uint32_t rate) { return uint64_t(milliseconds) * rate / 1000; }

// Adds one voice into the frames.
void AddVoice(const SoundVoice& voice, const WaveFormat& format, std::vector<float>& frames) {
    const uint16_t channels = format.muwChannels;
    const uint64_t total = frames.size() / channels;
    const uint64_t first = std::min(FrameAt(voice.mulAt, format.mulRate), total);
    const uint64_t last = voice.mulFor == 0 ? total : std::min(first + FrameAt(voice.mulFor, format.mulRate), total);
    if (last <= first) return;
    const uint64_t span = last - first;
    const double attack = static_cast<double>(FrameAt(voice.mulAttack, format.mulRate));
    const double release = static_cast<double>(FrameAt(voice.mulRelease, format.mulRate));
    const float pan = std::clamp(voice.mfPan, -1.0f, 1.0f);
    // Panning lowers the far side and leaves the near one at full gain: 0.5 gives 0.5 left and 1
    // right. The array limits the format to two channels.
    const float gains[2] = {channels == 2 ? std::min(1.0f, 1.0f - pan) : 1.0f, std::min(1.0f, 1.0f + pan)};
    NoiseSource noise(voice.mulSeed);
    double phase = 0.0;
    float smoothed = 0.0f;
    for (uint64_t i = 0; i < span; ++i) {
        const double progress = static_cast<double>(i) / static_cast<double>(span);
        const double frequency = voice.mfFrequency + (voice.mfEndFrequency - voice.mfFrequency) * progress;
        float value = 0.0f;
        switch (voice.meKind) {
        case SoundVoice::Tone:
            value = static_cast<float>(std::sin(kTwoPi * phase));
            break;
        case SoundVoice::Square:
            value = phase < 0.5 ? 1.0f : -1.0f;
            break;
        case SoundVoice::Saw:
            value = static_cast<float>(2.0 * phase - 1.0);
            break;
        case SoundVoice::Noise:
            // With a smoothing of 0.9, a frame keeps 0.9 of the last value and takes 0.1 of the
            // new noise.
            smoothed = voice.mfSmooth * smoothed + (1.0f - voice.mfSmooth) * noise.Next();
            value = smoothed;
            break;
        case SoundVoice::Level:
            value = 1.0f;
            break;
        }
        // The phase counts cycles and is summed frame by frame, so a glide changes pitch without a
        // jump in the wave.
        phase += frequency / format.mulRate;
        phase -= std::floor(phase);
        double envelope = 1.0;
        if (attack > 0.0 && static_cast<double>(i) < attack) envelope = static_cast<double>(i) / attack;
        const double left = static_cast<double>(span - i);
        // Taking the smaller value lets an attack and a release overlap in a short voice.
        if (release > 0.0 && left < release) envelope = std::min(envelope, left / release);
        const float sample = value * voice.mfAmplitude * static_cast<float>(envelope);
        for (uint16_t c = 0; c < channels; ++c) frames[(first + i) * channels + c] += sample * gains[c];
    }
}

}  // namespace

std::vector<float> SoundSynthesiser::Render(const SoundRecipe& recipe) {
    // AddVoice divides by the channel count, so 0 is treated as mono.
    const uint16_t channels = recipe.mFormat.muwChannels != 0 ? recipe.mFormat.muwChannels : 1;
    std::vector<float> frames(FrameAt(recipe.mulMilliseconds, recipe.mFormat.mulRate) * channels, 0.0f);
    WaveFormat format = recipe.mFormat;
    format.muwChannels = channels;
    for (const SoundVoice& voice : recipe.mvecVoices) AddVoice(voice, format, frames);
    for (float& sample : frames) sample = std::clamp(sample, -1.0f, 1.0f);
    return frames;
}
