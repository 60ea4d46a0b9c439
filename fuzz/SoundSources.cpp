// Fuzzes the level sound sources' readers: the first byte of an input picks the reader (0 the
// level's "LOUD" chunk, 1 a source manager's part of a save), the rest is the file. The sources
// read are then asked how much they cover around their points. A chunk the reader refuses ends in
// a fatal report, which the input frame catches.
#include <cstddef>
#include <cstdint>
#include <set>

#include "fuzz/FuzzInput.h"
#include "orrinvale/sound/VLSoundSource.h"
#include "orrinvale/sound/VLSoundSourceManager.h"

namespace {

void Read(KXFile& file) {
    uint8_t reader = 0;
    if (file.Serialize(static_cast<const void*>(&reader), 1) < 0) return;
    // The samples are not registered: no cache is needed.
    VLSoundSourceManager manager(nullptr);
    if (reader == 0) {
        std::set<uint32_t> numbers;
        manager.InitializeFromProtoStream(file, 0xFFFFFFFF, numbers);
    } else if (reader == 1) {
        manager.Serialize(file);
    } else {
        return;
    }
    for (uint16_t id = 0; id < manager.GetSlotCount(); ++id) {
        VLSoundSource* source = manager.GetSoundSource(id);
        if (source == nullptr || source->marrayPoints.GetSize() == 0) continue;
        source->mbActive = true;
        const KXGeoPoint2D& point = source->marrayPoints[0];
        for (float offset : {-40.0f, 0.0f, 25.0f})
            source->GetNoiseCoveringVolumeFor(KXGeoPoint3D(point.x + offset, point.y - offset, offset));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
