/*
 * Decodes a PNG held in memory into plain RGB bytes, or gives the first reason it cannot. ReadPng
 * walks the chunks and gathers palette and compressed data, inflates that data into filtered
 * lines, undoes the filters from the top row down and, for a palette picture, looks up each index.
 * ReadPngFile only loads the bytes for it. After a failure past the signature the picture may be
 * partly filled, so the result must be checked first.
 */
#include "tests/support/PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zrtest {

namespace {

// PNG numbers have the high byte first: 00 00 01 00 is 256. The caller makes sure that four bytes
// are there.
uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

bool Fail(std::string& error, const std::string& reason) {
    error = reason;
    return false;
}

// Picks the neighbour nearest to a + b - c, where a is left, b above and c above left; a tie goes
// to a, then b. With a = 10, b = 20, c = 15 the estimate is 15, so c is taken.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

}  // namespace

bool ReadPng(const std::vector<uint8_t>& bytes, PngPicture& picture, std::string& error) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin()))
        return Fail(error, "no PNG signature");
    picture = PngPicture();
    std::vector<uint8_t> palette, compressed;
    bool header = false, end = false;
    size_t at = 8;
    while (!end) {
        // A chunk has 12 bytes besides its data: length, type and CRC, 4 each. `at` never passes
        // the end, so the subtraction cannot wrap.
        if (bytes.size() - at < 12) return Fail(error, "a chunk cut short");
        const uint32_t length = Get32(&bytes[at]);
        if (length > bytes.size() - at - 12) return Fail(error, "a chunk longer than the file");
        const std::string type(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        const uint8_t* data = &bytes[at + 8];
        // The CRC covers the type and the data but not the length field, hence the start at `at +
        // 4` and the 4 extra bytes.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &bytes[at + 4], length + 4);
        if (crc != Get32(data + length)) return Fail(error, "a bad CRC in chunk " + type);
        if (!header && type != "IHDR") return Fail(error, "IHDR is not the first chunk");
        if (type == "IHDR") {
            if (header || length != 13) return Fail(error, "a bad IHDR");
            header = true;
            picture.mulWidth = Get32(data);
            picture.mulHeight = Get32(data + 4);
            picture.mucColourType = data[9];
            // Depth must be 8 bits a sample; the last three bytes are compression, filter method
            // and interlacing, where 0 means not interlaced.
            if (picture.mulWidth == 0 || picture.mulHeight == 0 || data[8] != 8 ||
                (data[9] != 2 && data[9] != 3) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return Fail(error, "a picture of another kind");
        } else if (type == "PLTE") {
            // At most 256 colours of 3 bytes, 768 in all.
            if (length == 0 || length % 3 != 0 || length > 768) return Fail(error, "a bad palette");
            palette.assign(data, data + length);
        } else if (type == "IDAT") {
            // One zlib stream may be split between IDAT chunks at any byte, so the pieces are
            // joined before inflating.
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == "IEND") {
            end = true;
        }
        at += 12 + length;
    }
    if (at != bytes.size()) return Fail(error, "bytes after IEND");
    if (picture.mucColourType == 3 && palette.empty()) return Fail(error, "a palette picture without a palette");

    // Bytes in a pixel, which is also how far back the filters look for the left neighbour.
    const size_t step = picture.mucColourType == 2 ? 3 : 1;
    const size_t length = picture.mulWidth * step;
    // Each line starts with its filter byte: an RGB row 2 pixels wide takes 7 bytes.
    std::vector<uint8_t> lines((length + 1) * picture.mulHeight);
    uLongf size = static_cast<uLongf>(lines.size());
    // `size` goes in as the room and comes back as the bytes written, so data that is too short is
    // caught by the comparison.
    if (uncompress(lines.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())) != Z_OK ||
        size != lines.size())
        return Fail(error, "the image data does not inflate to the picture's rows");
    std::vector<uint8_t> rows(length * picture.mulHeight);
    for (uint32_t y = 0; y < picture.mulHeight; ++y) {
        const uint8_t filter = lines[y * (length + 1)];
        const uint8_t* in = &lines[y * (length + 1) + 1];
        uint8_t* row = &rows[y * length];
        // Points into the rows already unfiltered, since the filters predict from final values;
        // the first row has none above and uses 0.
        const uint8_t* above = y > 0 ? row - length : nullptr;
        if (filter > 4) return Fail(error, "a row with an unknown filter");
        for (size_t i = 0; i < length; ++i) {
            const int a = i >= step ? row[i - step] : 0;
            const int b = above != nullptr ? above[i] : 0;
            const int c = above != nullptr && i >= step ? above[i - step] : 0;
            const int predicted = filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : filter == 4 ? Paeth(a, b, c) : 0;
            // The sum wraps at 256, as the filters require: 200 + 100 gives 44.
            row[i] = static_cast<uint8_t>(in[i] + predicted);
        }
    }
    if (picture.mucColourType == 2) {
        picture.mvecRGB = std::move(rows);
    } else {
        picture.mvecRGB.resize(rows.size() * 3);
        for (size_t i = 0; i < rows.size(); ++i) {
            // The palette's size is a multiple of 3, so checking the first byte covers all three:
            // 6 bytes allow indices 0 and 1.
            if (rows[i] * 3u >= palette.size()) return Fail(error, "an index past the palette");
            std::copy(&palette[rows[i] * 3u], &palette[rows[i] * 3u] + 3, &picture.mvecRGB[i * 3]);
        }
    }
    return true;
}

bool ReadPngFile(const std::string& path, PngPicture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot read " + path);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadPng(bytes, picture, error);
}

}  // namespace zrtest
