// MD5 digests as RFC 1321 defines them.
//
// A digest goes through three states: initialized, updated any number of times, finalized once.
// Afterwards it is only read: its bytes, its hexadecimal text, comparison and serialization.
// Save streams tag each object's data with the 16 digest bytes of a key text
// (Toolbox::ValidateStream).
#pragma once

#include <cstdint>
#include <string>

class KXFile;

class MD5 {
public:
    static constexpr uint32_t DigestLength = 16;

    MD5();
    // The digest of the file's remaining bytes, finalized.
    explicit MD5(KXFile& file);

    // Starts a new digest. The digest bytes of an earlier one are kept until finalize.
    void init();
    // Adds bytes; does nothing once finalized.
    void update(const unsigned char* data, uint32_t length);
    // Adds the remaining bytes of a file open for reading; does nothing on a file being written.
    void update(KXFile& file);
    // Appends the padding and the bit count and produces the digest.
    void finalize();

    // The 16 digest bytes; an empty text before finalization.
    std::string raw_digest() const;
    // The digest as 32 lowercase hexadecimal digits, first byte first; an empty text before
    // finalization.
    std::string hex_digest() const;

    // Compare the digest bytes only, whether or not the objects were finalized.
    bool operator==(const MD5& other) const;
    bool operator!=(const MD5& other) const { return !(*this == other); }

    // Moves the 16 digest bytes raw in the file's direction and returns the transfer's result.
    // Reading fills the digest bytes only.
    int32_t Serialize(KXFile& file);

private:
    static constexpr uint32_t BlockLength = 64;

    void transform(const unsigned char* block);
    static void encode(unsigned char* out, const uint32_t* in, uint32_t length);
    static void decode(uint32_t* out, const unsigned char* in, uint32_t length);

    uint32_t mulState[4];
    uint32_t mulCount[2];  // bits processed, low word first
    unsigned char mBuffer[BlockLength];
    unsigned char mDigest[DigestLength] = {};
    bool mbFinalized;
};
