// Fuzzes the picture readers: every input is read by each of them, as a file of its format.
// A reader either refuses the input or gives a picture whose buffer matches its size and format.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "zozorev/core/KXFile.h"
#include "zozorev/render/KXPictureBitmap.h"
#include "zozorev/render/KXPictureJpeg.h"
#include "zozorev/render/KXPictureSixteen.h"
#include "zozorev/render/KXPictureTarga.h"

namespace {

template <class Picture>
void Read(const uint8_t* data, size_t size) {
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (stream == nullptr) return;
    {
        KXFile file(stream, true);
        Picture picture;
        if (picture.LoadFromStream(file)) {
            const uint32_t pitch = KXPicture::RowBytes(picture.GetPixelFormat(), picture.GetWidth());
            if (!picture.IsValid() || picture.GetPitch() != pitch || picture.GetSize() != pitch * picture.GetHeight())
                std::abort();
            // Every byte of the buffer is there to be read.
            volatile uint8_t sum = 0;
            for (uint32_t i = 0; i < picture.GetSize(); ++i)
                sum = static_cast<uint8_t>(sum + picture.GetDataPointer()[i]);
        }
    }
    std::fclose(stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Read<KXPictureSixteen>(data, size);
    Read<KXPictureTarga>(data, size);
    Read<KXPictureBitmap>(data, size);
    Read<KXPictureJpeg>(data, size);
    return 0;
}
