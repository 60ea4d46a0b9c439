// Fuzzes the sprite-script reader: the search for a profile, its header and its rows. An input is
// a byte n, a profile name of n bytes, then a ".vls" file. The file becomes
// "Data/Characters/fuzz.vls" in a working folder of this process (entered for the input only),
// beside an empty sprite bank whose stamp is 0x53564C46 ("FLVS"), and a fresh sprite-script cache
// loads the named profile from it as a character's, then once more as an object's (from the
// cache). Every row's five frame arrays must be as long as each other, every table entry must name
// a row, and the second request must hand out the same rows; else the target aborts. A fatal
// report of the reader throws back to the input frame.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/FuzzGameOptions.h"
#include "fuzz/FuzzInput.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "tools/spritebank/SpriteBankWriter.h"

namespace {

constexpr uint32_t kStamp = 0x53564C46;

// The working folder of the inputs with its empty bank, made on first use.
const std::filesystem::path& WorkingFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("zrfuzz-SpriteScript-" + std::to_string(getpid()));
        std::filesystem::create_directories(path / "Data/Characters");
        const std::filesystem::path home = std::filesystem::current_path();
        std::filesystem::current_path(path);
        std::string error;
        if (!SpriteBankWriter(kStamp).Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "orrinvale.frames",
                                            error))
            std::abort();
        std::filesystem::current_path(home);
        return path;
    }();
    return folder;
}

void Check(const VLSpriteInfo& info) {
    const KXArray<VLSpriteScript>& rows = *info.mpRows;
    for (int32_t i = 0; i < rows.GetSize(); ++i) {
        const VLSpriteScript& row = rows[i];
        const int32_t frames = row.marrWaitTime.GetSize();
        if (row.marrBankID.GetSize() != frames || row.marrDistance.GetSize() != frames ||
            row.marrOffset.GetSize() != frames || row.marrSoundID.GetSize() != frames)
            std::abort();
    }
    for (uint16_t animation = 0; animation < VLSpriteScriptor::kAnimationCount; ++animation) {
        const uint16_t row = info.mpAnimationTable[animation];
        if (row != VLSpriteScriptor::kNoRow && row >= rows.GetSize()) std::abort();
    }
}

bool WriteFile(const char* path, const uint8_t* data, size_t size) {
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || data[0] > size - 1) return 0;
    const std::string profile(reinterpret_cast<const char*>(data + 1), data[0]);
    const std::filesystem::path home = std::filesystem::current_path();
    std::filesystem::current_path(WorkingFolder());
    if (WriteFile("Data/Characters/fuzz.vls", data + 1 + data[0], size - 1 - data[0])) {
        KXErrorTesting::Reset();
        SetTerminationCallback(fuzzinput::ThrowFatalReport);
        fuzzinput::GameOptions options;
        VLGlobalOptionsInterface::mpInstance = &options;
        {
            VLFrameHolder bank;
            try {
                bank.InitializeSpriteBank();
                VLSpriteScriptor* scriptor = VLSpriteScriptor::GetInstance();
                const VLSpriteInfo info = scriptor->LoadSpriteScript(VLframeKind(0), "fuzz", profile);
                Check(info);
                const VLSpriteInfo again = scriptor->LoadSpriteScript(VLframeKind(3), "fuzz", profile);
                if (again.mpRows != info.mpRows || again.mpAnimationTable != info.mpAnimationTable) std::abort();
            } catch (const fuzzinput::FatalReport&) {
            }
            VLSpriteScriptor::ResetInstance();
        }
        VLFrameHolder::ResetInstance();
        VLGlobalOptionsInterface::ResetInstance();
    }
    std::filesystem::current_path(home);
    return 0;
}
