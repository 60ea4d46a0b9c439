/*
 * Moves single values and strings between memory and a file, with the file's mode deciding the
 * direction. The typed overloads build on Transfer, which keeps the failure flag, and add to the
 * item count only after success.
 */
#include "virtualmachine/SCStream.h"

#include <algorithm>
#include <cstring>

#include "zozorev/core/KXFile.h"

SCStream::SCStream(KXFile& file) : mFile(file), mbReading(file.IsLoading()) {}

bool SCStream::Transfer(void* bytes, int32_t count) {
    if (mbFailed) return false;
    // The file object reads into or writes from the same pointer, by its own mode. A count of 0
    // succeeds without touching the file.
    if (count > 0 && mFile.Serialize(static_cast<const void*>(bytes), count) < 0) {
        mbFailed = true;
        return false;
    }
    return true;
}

void SCStream::Serialize(uint8_t& value) {
    if (Transfer(&value, 1)) ++mlCount;
}

void SCStream::Serialize(uint32_t& value) {
    uint8_t bytes[4];
    // Shifts fix the byte order whatever the machine's own: 0x01020304 is stored as 04 03 02 01.
    // When reading, these bytes are overwritten, and a failed read leaves `value` unchanged.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    if (!Transfer(bytes, 4)) return;
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    ++mlCount;
}

void SCStream::Serialize(int32_t& value) {
    uint32_t word = static_cast<uint32_t>(value);
    Serialize(word);
    value = static_cast<int32_t>(word);
}

void SCStream::Serialize(float& value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    Serialize(word);
    std::memcpy(&value, &word, sizeof word);
}

void SCStream::Serialize(uint8_t* bytes, int32_t count) {
    if (Transfer(bytes, count)) mlCount += count;
}

void SCStream::Serialize(std::string& text, bool shortLength, uint32_t maxLength) {
    uint32_t length = static_cast<uint32_t>(text.size());
    // Fails before the length goes out, so an overlong string writes nothing. With a limit of 255,
    // this also keeps the one-byte length from being cut.
    if (!mbReading && length > maxLength) mbFailed = true;
    if (shortLength) {
        uint8_t byte = static_cast<uint8_t>(length);
        Serialize(byte);
        length = byte;
    } else {
        Serialize(length);
    }
    if (mbFailed) return;
    if (!mbReading) {
        Serialize(reinterpret_cast<uint8_t*>(text.data()), static_cast<int32_t>(length));
        return;
    }
    // Checked before the text grows.
    if (length > maxLength) {
        mbFailed = true;
        return;
    }
    // Grow in steps, so a length that the file cannot hold fails before it costs memory.
    constexpr uint32_t kStep = 4096;
    text.clear();
    // A length of 10000 is read as 4096, 4096 and 1808 bytes.
    while (text.size() < length && !mbFailed) {
        const size_t start = text.size();
        text.resize(start + std::min<uint32_t>(kStep, length - static_cast<uint32_t>(start)));
        Serialize(reinterpret_cast<uint8_t*>(text.data()) + start, static_cast<int32_t>(text.size() - start));
    }
    // A caller gets an empty string, not a partial one.
    if (mbFailed) text.clear();
}
