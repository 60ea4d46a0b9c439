// Fuzzes the readers of the geometry records: a map point (8 bytes), a 2-D box (17), a 3-D vector
// (12), a plane (88) and a 3-D box (24), read in this order until the first failure. Whatever
// was read must write back to the same bytes, the box's flag byte normalised to 0 or 1.
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoBoundingBox3D.h"
#include "zozorev/geometry/KXGeoPlane3D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t BoxFlagOffset = 8 + 16;

struct Records {
    KXGeoPoint2D point;
    KXGeoBoundingBox2D box;
    KXGeoVector3D vector;
    KXGeoPlane3D plane;
    KXGeoBoundingBox3D box3D;

    // The number of records moved before the first failure.
    int Serialize(KXFile& file) {
        int count = 0;
        if (!point.Serialize(file)) return count;
        ++count;
        if (!box.Serialize(file)) return count;
        ++count;
        if (!vector.Serialize(file)) return count;
        ++count;
        if (!plane.Serialize(file)) return count;
        ++count;
        return box3D.Serialize(file) ? count + 1 : count;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    FILE* input = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (input == nullptr) return 0;
    KXErrorTesting::Reset();
    Records records;
    int count = 0;
    uint32_t consumed = 0;
    {
        KXFile file(input, true);
        count = records.Serialize(file);
        consumed = file.GetPosition();
    }
    std::fclose(input);
    if (consumed > size) std::abort();

    static const size_t Sizes[] = {8, 17, 12, 88, 24};
    size_t expected = 0;
    for (int i = 0; i < count; ++i) expected += Sizes[i];

    char* written = nullptr;
    size_t writtenSize = 0;
    FILE* output = open_memstream(&written, &writtenSize);
    if (output == nullptr) return 0;
    {
        KXFile file(output, false);
        if (records.Serialize(file) != 5) std::abort();
    }
    std::fclose(output);
    if (writtenSize != 149 || expected > size) std::abort();
    for (size_t i = 0; i < expected; ++i) {
        const uint8_t read = i == BoxFlagOffset ? (data[i] != 0) : data[i];
        if (static_cast<uint8_t>(written[i]) != read) std::abort();
    }
    std::free(written);
    return 0;
}
