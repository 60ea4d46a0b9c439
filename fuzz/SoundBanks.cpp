// Fuzzes the sound engine's readers: the first byte of an input picks the reader (0 the effect
// bank, 1 the menu bank, 2 an exclamation file, 3 a WAV file's header), the rest is the file. The
// exclamations index the sample-name tables 30001 to 30003 of a resource file made once. A bank the
// cache refuses ends in a fatal report, which the input frame catches.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "orrinvale/sound/VLSDLMixer.h"
#include "orrinvale/sound/VLSoundCache.h"
#include "orrinvale/sound/VLWaveHeader.h"
#include "tools/resource/ResourceManifest.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

// The tables of sample names, attached once.
void AttachNames() {
    static std::unique_ptr<KXResourceManager> resources;
    if (resources) return;
    const char* const path = "SoundBanks.res";
    std::string error;
    if (!ResourceManifest::BuildFromText("WAVE 30001 a.wav b.wav c.wav d.wav e.wav f.wav\n"
                                         "WAVE 30002 a.wav b.wav c.wav d.wav e.wav f.wav g.wav h.wav\n"
                                         "WAVE 30003 a.wav b.wav c.wav d.wav e.wav f.wav g.wav h.wav\n",
                                         ".", path, error))
        __builtin_trap();
    resources = std::make_unique<KXResourceManager>();
    if (!resources->AttachResourceFile(path)) __builtin_trap();
}

void Read(KXFile& file) {
    uint8_t reader = 0;
    if (file.Serialize(static_cast<const void*>(&reader), 1) < 0) return;
    if (reader == 3) {
        VLWaveHeader header;
        if (header.Read(file)) header.GetLengthMs();
        return;
    }
    // Lookups would load samples; the registers and their groups are what a bank makes.
    VLSoundCache cache(VLSDLMixer::Instance());
    switch (reader) {
    case 0:
        cache.ReadFXBank(file);
        cache.IsMaterialFX(100);
        break;
    case 1:
        cache.ReadMenuBank(file, "menu.fxg");
        break;
    case 2:
        cache.ReadExclamations(file, "actorFUZZ.dat", 0x5A5A0000);
        break;
    default:
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AttachNames();
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
