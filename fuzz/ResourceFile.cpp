// Fuzzes the resource file reader: each input is attached to a new resource manager as an "SRES"
// file, then every resource it registered is asked for as every kind, referenced, dismissed and
// read again. A handle given out must name a live surface. One draw manager serves every input;
// the surfaces an input made are deleted after it, since the resource manager leaves them.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

std::string InputPath() {
    return (std::filesystem::temp_directory_path() / ("zrfuzz-ResourceFile-" + std::to_string(getpid()))).string();
}

void CheckPictures(KXDrawManager& draw, KXResourceManager& resources, int32_t id) {
    const uint32_t count = resources.GetNumberOfPictureOfCollection(id);
    for (uint32_t index = 0; index <= std::min<uint32_t>(count, 16); ++index) {
        uint32_t handle = 0xDEAD;
        const bool bFound = resources.GetSurfaceForResource(id, index, handle);
        if (bFound != (index < count) || (!bFound && handle != 0) || (handle != 0 && draw.GetWidth(handle) == 0))
            std::abort();
    }
}

void Exercise(KXDrawManager& draw, KXResourceManager& resources, int32_t id) {
    CheckPictures(draw, resources, id);
    KXGeoVector2D size;
    resources.GetDimension(id, size);
    resources.GetHotSpotForMouse(id);
    resources.GetFlagsForMouse(id);
    resources.GetFrameLengthForMouse(id);
    std::wstring text;
    const uint32_t strings = resources.GetNumberOfStringOfCollection(id);
    if (resources.GetStringForResource(id, strings, text)) std::abort();
    if (strings > 0 && !resources.GetStringForResource(id, strings - 1, text)) std::abort();
    std::string name;
    const uint32_t samples = resources.GetNumberOfSampleOfCollection(id);
    if (resources.GetSampleForResource(id, samples, name)) std::abort();

    resources.AddReference(id);
    resources.ReleaseReference(id);  // dismisses
    CheckPictures(draw, resources, id);
    resources.DismissResource(id);
    resources.RecoverResource(id);
    CheckPictures(draw, resources, id);
}

KXDrawManager& DrawManager() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    static KXDrawManager draw(false);
    static const bool bOpen = draw.OpenScreen(32, 32, 0);
    if (!bOpen) std::abort();
    return draw;
}

// The handle the draw manager gives next: handles only grow.
uint32_t NextHandle(KXDrawManager& draw) {
    const uint32_t handle = draw.CreateSurface(1, 1, 0, false);
    draw.DeleteSurface(handle);
    return handle + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = InputPath();
    KXDrawManager& draw = DrawManager();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 0;
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return 0;
    const uint32_t first = NextHandle(draw);
    {
        KXResourceManager resources;
        resources.AttachResourceFile(path);
        for (const int32_t id : resources.GetResourceIdentifiers()) Exercise(draw, resources, id);
    }
    KXResourceManager::ResetInstance();
    // Handles deleted already are refused.
    for (uint32_t handle = first, last = NextHandle(draw); handle < last; ++handle) draw.DeleteSurface(handle);
    std::remove(path.c_str());
    return 0;
}
