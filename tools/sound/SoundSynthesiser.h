// Renders a sound from voices, deterministically: tones, square and saw waves (each may glide to
// another pitch), seeded white noise (which may be smoothed into a rumble) and a constant level,
// each with its start, span, linear attack and release and, in stereo, its pan; the voices are
// summed and clipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sound/WaveFile.h"

struct SoundVoice {
    enum Kind { Tone, Square, Saw, Noise, Level };

    Kind meKind = Tone;
    // Hz, at the start and at the end of the voice's span (a glide when they differ).
    float mfFrequency = 440.0f;
    float mfEndFrequency = 440.0f;
    // The peak, 0 to 1.
    float mfAmplitude = 0.5f;
    // Noise: the generator's seed, and the smoothing of a one-pole low pass (0 none, towards 1 a
    // deep rumble).
    uint32_t mulSeed = 1;
    float mfSmooth = 0.0f;
    // Milliseconds: where the voice starts, how long it lasts (0: to the end of the sound), its
    // rise and its fall.
    uint32_t mulAt = 0;
    uint32_t mulFor = 0;
    uint32_t mulAttack = 0;
    uint32_t mulRelease = 0;
    // -1 left, 0 centre, 1 right (stereo only).
    float mfPan = 0.0f;
};

struct SoundRecipe {
    // The file, relative to the output folder.
    std::string mstrPath;
    WaveFormat mFormat;
    uint32_t mulMilliseconds = 0;
    std::vector<SoundVoice> mvecVoices;
};

class SoundSynthesiser {
public:
    SoundSynthesiser() = delete;

    // The sound's frames (rate x milliseconds / 1000 of them, truncated), interleaved by channel,
    // in [-1, 1].
    static std::vector<float> Render(const SoundRecipe& recipe);
};
