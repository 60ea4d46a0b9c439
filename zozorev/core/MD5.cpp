/*
 * Computes a digest by cutting the input into 64-byte blocks and mixing each into four state
 * words. update completes the block waiting in mBuffer, hands whole blocks to transform and keeps
 * the rest; finalize pads through the same path, then copies the state to mDigest. mulCount serves
 * twice: it tells how full mBuffer is and supplies the length that ends the padding.
 */
#include "zozorev/core/MD5.h"

#include "zozorev/core/KXFile.h"

#include <cstring>

namespace {

// The sine constants of the 64 steps, and the shifts of each round.
constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
constexpr unsigned kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline uint32_t RotateLeft(uint32_t value, unsigned count) {
    // count must lie from 1 to 31, as the values of kShift do: 0 would shift right by all 32 bits,
    // which is undefined.
    return (value << count) | (value >> (32 - count));
}

}  // namespace

MD5::MD5() {
    init();
}

MD5::MD5(KXFile& file) {
    init();
    update(file);
    finalize();
}

void MD5::init() {
    mulState[0] = 0x67452301;
    mulState[1] = 0xefcdab89;
    mulState[2] = 0x98badcfe;
    mulState[3] = 0x10325476;
    mulCount[0] = mulCount[1] = 0;
    mbFinalized = false;
}

void MD5::update(const unsigned char* data, uint32_t length) {
    if (mbFinalized || length == 0)
        return;
    // The bytes waiting in mBuffer: after 100 bytes the count is 800 bits, and 100 & 63 gives 36.
    uint32_t index = (mulCount[0] >> 3) & (BlockLength - 1);
    const uint32_t bits = length << 3;
    mulCount[0] += bits;
    // A sum below its addend has wrapped, hence the carry. The top three bits of length, lost in
    // the shift by 3, join the high word through length >> 29.
    if (mulCount[0] < bits)
        ++mulCount[1];
    mulCount[1] += length >> 29;

    uint32_t done = 0;
    const uint32_t partLength = BlockLength - index;
    // With 36 bytes waiting and 100 new ones, 28 complete the buffer, 64 are taken straight from
    // data and 8 are kept.
    if (length >= partLength) {
        std::memcpy(mBuffer + index, data, partLength);
        transform(mBuffer);
        for (done = partLength; length - done >= BlockLength; done += BlockLength)
            transform(data + done);
        index = 0;
    }
    std::memcpy(mBuffer + index, data + done, length - done);
}

void MD5::update(KXFile& file) {
    if (!file.IsOpen() || !file.IsLoading())
        return;
    unsigned char block[4096];
    for (;;) {
        const uint32_t position = file.Tell();
        const uint32_t left = file.GetSize() > position ? file.GetSize() - position : 0;
        const uint32_t length = left < sizeof block ? left : sizeof block;
        if (length == 0 || file.Serialize(static_cast<const void*>(block), length) != KXFile::NoError)
            return;
        update(block, length);
    }
}

void MD5::finalize() {
    if (mbFinalized)
        return;
    static const unsigned char padding[BlockLength] = {0x80};
    unsigned char bits[8];
    // Taken before the padding, because update counts that too.
    encode(bits, mulCount, sizeof bits);
    const uint32_t index = (mulCount[0] >> 3) & (BlockLength - 1);
    // Fills up to byte 56 of a block, leaving 8 for the count: index 3 gets 53 bytes, while index
    // 60 gets 60 and runs into another block.
    update(padding, index < 56 ? 56 - index : 120 - index);
    update(bits, sizeof bits);
    encode(mDigest, mulState, DigestLength);
    // Set last, because update ignores data once this is true.
    mbFinalized = true;
}

std::string MD5::raw_digest() const {
    if (!mbFinalized)
        return std::string();
    return std::string(reinterpret_cast<const char*>(mDigest), DigestLength);
}

std::string MD5::hex_digest() const {
    if (!mbFinalized)
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string text(2 * DigestLength, '0');
    for (uint32_t i = 0; i < DigestLength; ++i) {
        text[2 * i] = digits[mDigest[i] >> 4];
        text[2 * i + 1] = digits[mDigest[i] & 0x0f];
    }
    return text;
}

bool MD5::operator==(const MD5& other) const {
    return std::memcmp(mDigest, other.mDigest, DigestLength) == 0;
}

int32_t MD5::Serialize(KXFile& file) {
    // Reading leaves mbFinalized alone: on a fresh object the bytes can be compared, but
    // raw_digest and hex_digest still answer an empty text.
    return file.Serialize(static_cast<const void*>(mDigest), DigestLength);
}

void MD5::transform(const unsigned char* block) {
    uint32_t x[16];
    decode(x, block, BlockLength);
    uint32_t a = mulState[0], b = mulState[1], c = mulState[2], d = mulState[3];
    for (unsigned step = 0; step < 64; ++step) {
        const unsigned round = step / 16;
        uint32_t f;
        unsigned word;
        // Each round takes all 16 words in an order of its own; round 1 begins with words 1, 6 and
        // 11.
        switch (round) {
        case 0: f = (b & c) | (~b & d); word = step; break;
        case 1: f = (b & d) | (c & ~d); word = (5 * step + 1) % 16; break;
        case 2: f = b ^ c ^ d; word = (3 * step + 5) % 16; break;
        default: f = c ^ (b | ~d); word = (7 * step) % 16; break;
        }
        // Needs the old four words, so it precedes the moves, which are ordered so that each word
        // is copied before it is overwritten.
        const uint32_t rotated = RotateLeft(a + f + kSine[step] + x[word], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    mulState[0] += a;
    mulState[1] += b;
    mulState[2] += c;
    mulState[3] += d;
}

void MD5::encode(unsigned char* out, const uint32_t* in, uint32_t length) {
    for (uint32_t i = 0; i < length; i += 4) {
        // Lowest byte first, whatever the machine's order: 0x67452301 becomes 01 23 45 67. length
        // counts bytes and must be a multiple of 4.
        const uint32_t word = in[i / 4];
        out[i] = static_cast<unsigned char>(word);
        out[i + 1] = static_cast<unsigned char>(word >> 8);
        out[i + 2] = static_cast<unsigned char>(word >> 16);
        out[i + 3] = static_cast<unsigned char>(word >> 24);
    }
}

void MD5::decode(uint32_t* out, const unsigned char* in, uint32_t length) {
    // The casts precede the shifts, since a byte of 0x80 or more shifted by 24 would overflow an
    // int.
    for (uint32_t i = 0; i < length; i += 4)
        out[i / 4] = uint32_t(in[i]) | uint32_t(in[i + 1]) << 8 | uint32_t(in[i + 2]) << 16 |
                     uint32_t(in[i + 3]) << 24;
}
