// Writing a geometry record to a file, reading its bytes, and reading it back.
#pragma once

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace geotest {

using Bytes = std::vector<uint8_t>;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The little-endian bytes of the floats, as a record holds them.
inline Bytes FloatBytes(std::initializer_list<float> values) {
    Bytes bytes;
    for (float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes that `value.Serialize` writes (the value itself, not a copy).
template <typename T>
Bytes RecordOf(T&& value) {
    {
        KXFile file("record.bin", KXFile::ModeWrite);
        EXPECT_TRUE(value.Serialize(file));
    }
    return ReadBytes("record.bin");
}

// Reads a record from the bytes into `value`; answers what Serialize answered.
template <typename T>
bool ReadRecord(const Bytes& bytes, T& value) {
    WriteBytes("record.bin", bytes);
    KXFile file("record.bin", KXFile::ModeRead);
    return value.Serialize(file);
}

// Reports write into logs in the test's own folder.
class RecordTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("Data/Configuration");
        KXErrorTesting::ReopenLogs();
    }
    void TearDown() override { KXErrorTesting::Reset(); }
};

}  // namespace geotest
