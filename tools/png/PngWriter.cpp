/*
 * Encodes 24-bit pixels as a PNG held in memory, and converts Targa files to PNG files with it.
 * EncodePng picks a palette or plain RGB, has Compress filter and deflate the rows in two ways,
 * and wraps the smaller result in chunks. An empty vector is the sign of failure all the way from
 * Deflate up to ConvertTargaToPng, which turns it into a message for PngWriterMain to print.
 */
#include "tools/png/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unordered_map>

#include "zozorev/render/KXPictureTarga.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourRGB = 2;
constexpr uint8_t kColourPalette = 3;

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    // The highest byte goes first, as PNG stores its numbers: 258 becomes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the checksum leaves the length out. With no data,
    // as for IEND, it still covers the four type bytes.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The address is formed after the insertions, which may have moved the buffer.
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), out.data() + start, static_cast<uInt>(out.size() - start));
    Put32(out, static_cast<uint32_t>(crc));
}

uint8_t Paeth(int a, int b, int c) {
    // Picks the neighbour nearest to a + b - c. With left 50, above 60 and corner 52 the estimate
    // is 58, the distances are 8, 2 and 6, and 60 is chosen. Ties go to left, then above, then the
    // corner; a decoder breaks them in this order too, so it must not change.
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The row filtered by `filter` (0 to 4) against the row above (`above` null for the first row),
// with `step` bytes a pixel.
void FilterRow(const uint8_t* row, const uint8_t* above, size_t length, size_t step, uint8_t filter, uint8_t* out) {
    for (size_t i = 0; i < length; ++i) {
        // The neighbours are taken one pixel back, not one byte, so that red is predicted from
        // red. Those outside the picture count as 0.
        const int a = i >= step ? row[i - step] : 0;
        const int b = above != nullptr ? above[i] : 0;
        const int c = above != nullptr && i >= step ? above[i - step] : 0;
        int predicted = 0;
        switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: break;
        }
        // The difference is kept modulo 256: 5 predicted as 10 is stored as 251, and a decoder
        // gets 5 back by adding 10 in the same way. `out` must not be the row itself, whose
        // unfiltered bytes are still needed as neighbours.
        out[i] = static_cast<uint8_t>(row[i] - predicted);
    }
}

// The scan lines, each led by its filter byte: with `adaptive`, the filter whose bytes are
// smallest as signed values; otherwise none.
std::vector<uint8_t> ScanLines(const std::vector<uint8_t>& rows, size_t length, uint32_t height, size_t step,
                               bool adaptive) {
    std::vector<uint8_t> lines;
    lines.reserve((length + 1) * height);
    std::vector<uint8_t> best(length), trial(length);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = rows.data() + y * length;
        // Points into the unfiltered rows, since a decoder predicts from the restored row above.
        const uint8_t* above = y > 0 ? row - length : nullptr;
        uint8_t chosen = 0;
        FilterRow(row, above, length, step, 0, best.data());
        if (adaptive) {
            const auto cost = [](const std::vector<uint8_t>& bytes) {
                uint64_t sum = 0;
                // A byte counts by its distance from 0 in either direction, so 251, which stands
                // for -5, costs 5.
                for (uint8_t b : bytes) sum += b < 128 ? b : 256 - b;
                return sum;
            };
            uint64_t bestCost = cost(best);
            for (uint8_t filter = 1; filter <= 4; ++filter) {
                FilterRow(row, above, length, step, filter, trial.data());
                const uint64_t trialCost = cost(trial);
                // A tie keeps the lower filter number. The swap keeps the winning bytes without a
                // copy; what it leaves in `trial` is overwritten by the next filter.
                if (trialCost < bestCost) {
                    bestCost = trialCost;
                    chosen = filter;
                    best.swap(trial);
                }
            }
        }
        lines.push_back(chosen);
        lines.insert(lines.end(), best.begin(), best.end());
    }
    return lines;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    z_stream stream{};
    // A window of 15 bits also selects the zlib header and checksum around the stream, which PNG
    // requires.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // Sized for the worst case, so that a single call with Z_FINISH can complete the stream. The
    // bound has to be asked for after the settings are made, as it depends on them.
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // A finished stream has at least its header and checksum, so an empty answer can only mean
    // failure.
    return result == Z_STREAM_END ? out : std::vector<uint8_t>();
}

// The smaller compressed stream of the two ways of filtering the rows.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& rows, size_t length, uint32_t height, size_t step) {
    // Filtering helps smooth pictures but can hurt flat or indexed ones, and the byte cost is just
    // an estimate, so both results are measured. If one attempt fails the other is used.
    std::vector<uint8_t> plain = Deflate(ScanLines(rows, length, height, step, false));
    std::vector<uint8_t> adaptive = Deflate(ScanLines(rows, length, height, step, true));
    if (plain.empty()) return adaptive;
    if (adaptive.empty()) return plain;
    return adaptive.size() < plain.size() ? adaptive : plain;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgb, size_t bytes, uint32_t width, uint32_t height) {
    const size_t pixels = static_cast<size_t>(width) * height;
    // Dividing the byte count, instead of multiplying the pixels by 3, keeps the comparison from
    // overflowing. PNG limits both sides to 31 bits.
    if (rgb == nullptr || width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        bytes / 3 < pixels) {
        return {};
    }
    // The picture's colours in their order of first appearance, while there are at most 256.
    std::unordered_map<uint32_t, uint8_t> index;
    std::vector<uint8_t> palette;
    std::vector<uint8_t> indices(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = rgb + 3 * i;
        const uint32_t colour = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        auto found = index.find(colour);
        if (found == index.end()) {
            // A 257th colour does not fit a one-byte index. The emptied palette then marks the
            // picture as RGB for the rest of the function; a picture has at least one pixel, so
            // the palette is not empty otherwise.
            if (index.size() == 256) {
                palette.clear();
                break;
            }
            // The new index is the count before the insertion, 0 for the first colour, and so
            // matches the colour's place in the palette.
            found = index.emplace(colour, static_cast<uint8_t>(index.size())).first;
            palette.insert(palette.end(), p, p + 3);
        }
        indices[i] = found->second;
    }

    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    header.push_back(8);
    header.push_back(palette.empty() ? kColourRGB : kColourPalette);
    // The compression, filter and interlace methods; 0 for the last means that the rows are stored
    // in plain order.
    header.insert(header.end(), {0, 0, 0});
    const std::vector<uint8_t> data = palette.empty()
                                          ? Compress(std::vector<uint8_t>(rgb, rgb + 3 * pixels), 3 * size_t{width},
                                                     height, 3)
                                          : Compress(indices, width, height, 1);
    if (data.empty()) return {};

    std::vector<uint8_t> file(kSignature, kSignature + sizeof kSignature);
    PutChunk(file, "IHDR", header);
    // A decoder needs the palette before the pixels, so this chunk must precede IDAT.
    if (!palette.empty()) PutChunk(file, "PLTE", palette);
    PutChunk(file, "IDAT", data);
    PutChunk(file, "IEND", {});
    return file;
}

bool ConvertTargaToPng(const std::string& targa, const std::string& png, std::string& error) {
    KXPictureTarga picture;
    if (!picture.LoadFromFile(targa)) {
        error = "cannot read the picture " + targa;
        return false;
    }
    const KXPicturePixel format = picture.GetPixelFormat();
    if (format == KXPicturePixelRGB555 || format == KXPicturePixelRGB565) {
        picture.SetPixelFormat(KXPicturePixelRGB24);
    } else if (format != KXPicturePixelRGB24) {
        error = "the picture " + targa + " is neither a 16- nor a 24-bit one";
        return false;
    }
    const uint32_t width = picture.GetWidth(), height = picture.GetHeight();
    std::vector<uint8_t> rows(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        // The rows are copied one at a time because the pitch may be longer than the pixels, while
        // EncodePng expects them packed without gaps.
        const uint8_t* row = picture.GetDataPointer() + size_t{y} * picture.GetPitch();
        std::copy(row, row + size_t{width} * 3, rows.begin() + size_t{y} * width * 3);
    }
    const std::vector<uint8_t> bytes = EncodePng(rows.data(), rows.size(), width, height);
    if (bytes.empty()) {
        error = "cannot encode the picture " + targa;
        return false;
    }
    // Opened after the encoding has succeeded, so that an earlier failure leaves an existing file
    // as it was.
    std::ofstream out(png, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Closing flushes the last bytes, and the stream remembers its errors, so this one test covers
    // opening, writing and closing.
    if (!out) {
        error = "cannot write " + png;
        return false;
    }
    return true;
}

int PngWriterMain(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pngmake <picture.tga> <output.png>\n");
        // Wrong usage exits with 2 and a failed conversion with 1, so that a calling script can
        // tell them apart.
        return 2;
    }
    std::string error;
    if (!ConvertTargaToPng(argv[1], argv[2], error)) {
        std::fprintf(stderr, "pngmake: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
