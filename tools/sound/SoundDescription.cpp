/*
 * Turns manifest text into lists of sounds, banks and exclamation files, then makes those files
 * below an output folder. Read handles one line at a time: a top-level record appends an entry and
 * notes what it opened, and the lines under it fill in that entry, so their order in the text
 * matters. The helpers report bad input by throwing from inside the line callback, which comes
 * back to the caller as the error text. SoundMakeMain gathers the given descriptions in one object
 * before it calls Write, so a description that fails leaves no file made.
 */
#include "tools/sound/SoundDescription.h"

#include <cstdio>
#include <filesystem>

#include "tools/ManifestText.h"

namespace {

namespace fs = std::filesystem;

// What the lines under a top-level record add to.
enum class Open { None, Sound, Bank, Exclamations };

// Callers pass a maximum of at most 0xFFFFFFFF, so the value fits the cast. Those that narrow
// further to 16 bits pass 0xFFFF for the same reason.
uint32_t Unsigned(const std::string& word, long long maximum) {
    return static_cast<uint32_t>(ParseManifestInteger(word, 0, maximum));
}

// Reads a number that has to fill the whole word. std::stof stops at the first character it cannot
// use, so "440hz" gives 440 with used at 3, and the comparison with the length of 5 refuses it.
float Number(const std::string& word, float minimum, float maximum, const char* what) {
    size_t used = 0;
    float value = 0.0f;
    try {
        value = std::stof(word, &used);
    } catch (...) {
        used = 0;
    }
    // A "nan" that std::stof accepts fails here too, since both comparisons are false for it.
    ManifestRequire(used == word.size() && value >= minimum && value <= maximum,
                    std::string(what) + " must be a number from " + std::to_string(minimum) + " to " +
                        std::to_string(maximum) + ", not " + word);
    return value;
}

std::string Path(const std::string& word) {
    // A leading "/" has to go because joining an absolute path to the output folder would drop the
    // folder. The search for ".." looks at the plain text, so a name such as "a..b" is refused as
    // well.
    ManifestRequire(!word.empty() && word.front() != '/' && word.find('\\') == std::string::npos &&
                        word.find("..") == std::string::npos,
                    "a path below the output folder without \"..\", not " + word);
    return word;
}

// Reads the kind, its own value if it has one, the amplitude, and then pairs of option and value.
// For "tone 440 0.5 to 880", next is 1 at the pitch, 2 at the amplitude and 3 at the first option.
SoundVoice ReadVoice(const std::vector<std::string>& words) {
    SoundVoice voice;
    const std::string& kind = words[0];
    size_t next = 1;
    // Counts from the current value of next, so it must be called before the words it covers are
    // taken.
    const auto need = [&](size_t count) { ManifestRequire(words.size() >= next + count, kind + " needs more values"); };
    if (kind == "tone" || kind == "square" || kind == "saw") {
        voice.meKind = kind == "tone" ? SoundVoice::Tone : kind == "square" ? SoundVoice::Square : SoundVoice::Saw;
        need(2);
        // Both ends get the same pitch, so the voice holds it unless a "to" option changes the
        // end.
        voice.mfFrequency = voice.mfEndFrequency = Number(words[next++], 1.0f, 96000.0f, "a pitch");
    } else if (kind == "noise") {
        voice.meKind = SoundVoice::Noise;
        need(2);
        voice.mulSeed = Unsigned(words[next++], 0xFFFFFFFF);
    } else {
        voice.meKind = SoundVoice::Level;
        need(1);
    }
    // A negative amplitude is accepted: it turns a wave upside down and puts a level below the
    // middle.
    voice.mfAmplitude = Number(words[next++], -1.0f, 1.0f, "an amplitude");
    while (next < words.size()) {
        const std::string& option = words[next++];
        // The option's name has been taken already, so this asks for its value; a lone option at
        // the end of the line is refused.
        need(1);
        const std::string& value = words[next++];
        if (option == "to") {
            voice.mfEndFrequency = Number(value, 1.0f, 96000.0f, "a pitch");
        } else if (option == "at") {
            voice.mulAt = Unsigned(value, 3600000);
        } else if (option == "for") {
            voice.mulFor = Unsigned(value, 3600000);
        } else if (option == "attack") {
            voice.mulAttack = Unsigned(value, 3600000);
        } else if (option == "release") {
            voice.mulRelease = Unsigned(value, 3600000);
        } else if (option == "pan") {
            voice.mfPan = Number(value, -1.0f, 1.0f, "a pan");
        } else if (option == "smooth" && voice.meKind == SoundVoice::Noise) {
            // The limit stays below 1 because the synthesiser weights new noise by 1 minus this
            // value, and at 1 the voice would be silent.
            voice.mfSmooth = Number(value, 0.0f, 0.999f, "a smoothing");
        } else {
            throw ManifestError{"unknown option " + option + " of " + kind};
        }
    }
    return voice;
}

SoundBankRecord ReadBankRecord(const std::vector<std::string>& words) {
    const std::string& kind = words[0];
    SoundBankRecord record;
    ManifestRequire(words.size() >= 2, kind + " needs an id");
    // Handled apart from the rest because its id is the third word, where the other records have
    // it second.
    if (kind == "other") {
        ManifestRequire(words.size() == 3, "other takes a kind and an id");
        record.mulKind = Unsigned(words[1], 0xFFFFFFFF);
        // Kinds 0 to 2 have their own keywords, whose checks on the samples would otherwise be
        // passed by.
        ManifestRequire(record.mulKind > 2, "other is for kinds above 2");
        record.mulId = Unsigned(words[2], 0xFFFFFFFF);
        return record;
    }
    record.mulId = Unsigned(words[1], 0xFFFFFFFF);
    size_t first = 2;
    if (kind == "material") {
        record.mulKind = 0;
    } else if (kind == "random") {
        record.mulKind = 1;
        ManifestRequire(words.size() >= 3, "random needs its silent slots");
        record.muwSilentSlots = static_cast<uint16_t>(Unsigned(words[2], 0xFFFF));
        // The samples begin one word later here: "random 7 2 a b" has id 7, 2 silent slots and the
        // samples a and b.
        first = 3;
    } else {
        record.mulKind = 2;
        ManifestRequire(words.size() == 3, "single takes an id and one sample");
    }
    record.mvecSamples.assign(words.begin() + static_cast<long>(first), words.end());
    // A random record may have no samples, and a single has been held to one above, so this check
    // concerns material.
    ManifestRequire(record.mulKind != 0 || !record.mvecSamples.empty(), "material needs its samples");
    return record;
}

// Gives a run of exclamations the same variants in each file from firstFile on. The lists are
// replaced, not extended, so a later line for the same exclamation wins.
void ReadVariants(const std::vector<std::string>& words, std::vector<ExclamationFileContents>& files, size_t firstFile) {
    ManifestRequire(words.size() >= 3, "variants takes exclamations and at least one index");
    const std::string& range = words[1];
    const size_t dash = range.find('-');
    // The last file can speak for the others, since one exclamations record makes them with the
    // same count, and it needs at least one path.
    const size_t count = files.back().mvecExclamations.size();
    // "3-7" gives first 3 and last 7. Without a dash, substr takes the whole word and last equals
    // first.
    const uint32_t first = Unsigned(range.substr(0, dash), 0xFFFFFFFF);
    const uint32_t last = dash == std::string::npos ? first : Unsigned(range.substr(dash + 1), 0xFFFFFFFF);
    ManifestRequire(first <= last && last < count,
                    "exclamations " + range + " are not among the " + std::to_string(count));
    std::vector<uint32_t> variants;
    for (size_t i = 2; i < words.size(); ++i) variants.push_back(Unsigned(words[i], 0xFFFFFFFF));
    for (size_t f = firstFile; f < files.size(); ++f) {
        for (uint32_t e = first; e <= last; ++e) files[f].mvecExclamations[e] = variants;
    }
}

bool MakeFolderOf(const fs::path& file, std::string& error) {
    std::error_code failure;
    fs::create_directories(file.parent_path(), failure);
    // The error code is tested, not the return value, because create_directories also returns
    // false when the folder exists already.
    if (!failure) return true;
    error = "cannot make the folder of " + file.string() + ": " + failure.message();
    return false;
}

}  // namespace

// Appends to what earlier calls have read. When a line fails, the records before it stay in the
// vectors.
bool SoundDescription::Read(const std::string& text, std::string& error) {
    Open open = Open::None;
    size_t firstFile = 0;
    return ForEachManifestLine(
        text,
        [&](const std::vector<std::string>& words) {
            const std::string& kind = words[0];
            if (kind == "sound") {
                ManifestRequire(words.size() == 6, "sound takes a path, a rate, bits, channels and milliseconds");
                SoundRecipe sound;
                sound.mstrPath = Path(words[1]);
                sound.mFormat.mulRate = Unsigned(words[2], 0xFFFFFFFF);
                sound.mFormat.muwBits = static_cast<uint16_t>(Unsigned(words[3], 0xFFFF));
                sound.mFormat.muwChannels = static_cast<uint16_t>(Unsigned(words[4], 0xFFFF));
                sound.mulMilliseconds = Unsigned(words[5], 3600000);
                std::string reason;
                // WaveFile checks the format again when writing; checking here refuses it before
                // any file is made.
                ManifestRequire(WaveFile::IsWritable(sound.mFormat, reason), reason);
                mvecSounds.push_back(sound);
                open = Open::Sound;
            } else if (kind == "bank") {
                ManifestRequire(words.size() == 2, "bank takes a path");
                mvecBanks.push_back({Path(words[1]), {}});
                open = Open::Bank;
            } else if (kind == "exclamations") {
                ManifestRequire(words.size() >= 4, "exclamations takes a collection, a count and paths");
                const uint32_t collection = Unsigned(words[1], 0xFFFFFFFF);
                const uint32_t count = Unsigned(words[2], 0xFFFF);
                // Marks where this record's files begin, so that the variants lines under it leave
                // the files of earlier records alone.
                firstFile = mvecExclamations.size();
                for (size_t i = 3; i < words.size(); ++i)
                    mvecExclamations.push_back({Path(words[i]), collection, std::vector<std::vector<uint32_t>>(count)});
                open = Open::Exclamations;
            } else if (kind == "tone" || kind == "square" || kind == "saw" || kind == "noise" || kind == "level") {
                ManifestRequire(open == Open::Sound, kind + " belongs under a sound");
                mvecSounds.back().mvecVoices.push_back(ReadVoice(words));
            } else if (kind == "material" || kind == "random" || kind == "single" || kind == "other") {
                ManifestRequire(open == Open::Bank, kind + " belongs under a bank");
                mvecBanks.back().mvecRecords.push_back(ReadBankRecord(words));
            } else if (kind == "variants") {
                ManifestRequire(open == Open::Exclamations, "variants belongs under exclamations");
                ReadVariants(words, mvecExclamations, firstFile);
            } else {
                throw ManifestError{"unknown record " + kind};
            }
        },
        error);
}

bool SoundDescription::ReadFile(const std::string& path, std::string& error) {
    std::string text;
    std::string folder;
    if (!ReadManifestFile(path, text, folder, error)) return false;
    if (Read(text, error)) return true;
    // Puts the file's name before the line number, which tells several descriptions apart.
    error = path + ": " + error;
    return false;
}

// Stops at the first failure; the files written before it stay on the disk.
bool SoundDescription::Write(const std::string& folder, std::string& error) const {
    const fs::path root(folder);
    for (const SoundRecipe& sound : mvecSounds) {
        const fs::path path = root / sound.mstrPath;
        // The folder has to exist before the file is opened, and the sound is not rendered when
        // making the folder fails.
        if (!MakeFolderOf(path, error) ||
            !WaveFile::Write(path.string(), sound.mFormat, SoundSynthesiser::Render(sound), error))
            return false;
    }
    for (const SoundBankContents& bank : mvecBanks) {
        const fs::path path = root / bank.mstrPath;
        if (!MakeFolderOf(path, error) || !SoundBankWriter::WriteBank(path.string(), bank, error)) return false;
    }
    for (const ExclamationFileContents& file : mvecExclamations) {
        const fs::path path = root / file.mstrPath;
        if (!MakeFolderOf(path, error) || !SoundBankWriter::WriteExclamations(path.string(), file, error)) return false;
    }
    return true;
}

int SoundMakeMain(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: soundmake <output folder> <description>...\n");
        return 2;
    }
    SoundDescription description;
    std::string error;
    for (int i = 2; i < argc; ++i) {
        if (!description.ReadFile(argv[i], error)) {
            std::fprintf(stderr, "soundmake: %s\n", error.c_str());
            return 1;
        }
    }
    if (!description.Write(argv[1], error)) {
        std::fprintf(stderr, "soundmake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
