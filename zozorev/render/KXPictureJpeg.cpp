#include "zozorev/render/KXPictureJpeg.h"

#include <csetjmp>
#include <cstdio>
// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

#include "zozorev/core/KXFile.h"

namespace {

// The library's errors come back here instead of ending the process. The functions that set the
// jump point hold only plain locals, so leaving them by the jump skips no destructor.
struct JpegErrorManager {
    jpeg_error_mgr mStandard;
    std::jmp_buf mJump;
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->mJump, 1);
}
void IgnoreMessage(j_common_ptr) {}

jpeg_error_mgr* InstallErrorManager(JpegErrorManager& error) {
    jpeg_error_mgr* standard = jpeg_std_error(&error.mStandard);
    standard->error_exit = JumpOnError;
    standard->output_message = IgnoreMessage;
    return standard;
}

}  // namespace

const KXPictureInfo& KXPictureJpeg::GetInfoFromFile(const std::string&) { return mInfo; }

bool KXPictureJpeg::LoadFromStream(KXFile& file) {
    Erase();
    FILE* stream = file.GetStream();
    if (stream == nullptr || !file.IsLoading()) return false;
    // A file inside an archive shares the archive's stream: bring the stream to the file's
    // position before the library reads from it.
    if (file.Skip(0, KXFile::FromCurrent) != 0) return false;
    const uint32_t start = file.GetPosition();
    const long streamStart = std::ftell(stream);
    if (streamStart < 0) return false;

    jpeg_decompress_struct info;
    JpegErrorManager error;
    info.err = InstallErrorManager(error);
    if (setjmp(error.mJump) != 0) {
        jpeg_destroy_decompress(&info);
        Erase();
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, stream);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    const uint64_t size = uint64_t{info.image_width} * info.image_height * 3;
    if (info.image_width > 0xFFFF || info.image_height > 0xFFFF || size > kMaxByteSize) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || !Allocate(KXPicturePixelRGB24, static_cast<uint16_t>(info.output_width),
                                                 static_cast<uint16_t>(info.output_height))) {
        jpeg_destroy_decompress(&info);
        Erase();
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = GetDataPointer() + info.output_scanline * GetPitch();
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    // Give back what the library read ahead, so that the file stands right after the picture.
    const long consumed = std::ftell(stream) - streamStart - static_cast<long>(info.src->bytes_in_buffer);
    jpeg_destroy_decompress(&info);
    return consumed >= 0 && file.Skip(static_cast<int32_t>(start + consumed), KXFile::FromStart) == 0;
}

bool KXPictureJpeg::SaveToStream(KXFile& file) {
    FILE* stream = file.GetStream();
    if (stream == nullptr || file.IsLoading()) return false;
    if (mePixelFormat != KXPicturePixelRGB24 && !SetPixelFormat(KXPicturePixelRGB24)) return false;
    if (!IsValid()) return false;

    jpeg_compress_struct info;
    JpegErrorManager error;
    info.err = InstallErrorManager(error);
    if (setjmp(error.mJump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, stream);
    info.image_width = GetWidth();
    info.image_height = GetHeight();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, static_cast<int>(mulQuality), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = GetDataPointer() + info.next_scanline * GetPitch();
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library wrote past the file object: bring its position up to date.
    return std::ferror(stream) == 0 && file.Skip(0, KXFile::FromCurrent) == 0;
}
