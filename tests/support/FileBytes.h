// Whole files for the tests: read at once as bytes or text, and written at once (the folders on
// the way made; a file that cannot be written fails the test).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace zrtest {

using Bytes = std::vector<uint8_t>;

// The file's bytes; none when it cannot be read.
inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // No bytes, no write: an empty vector's data may be null.
    if (!bytes.empty())
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (out.fail()) ADD_FAILURE() << "could not write " << path.string();
}

// The same as chars, for the tests that hold their bytes so.
inline std::vector<char> ReadFileBytes(const std::filesystem::path& path) {
    const Bytes bytes = ReadBytes(path);
    return std::vector<char>(bytes.begin(), bytes.end());
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<char>& bytes) {
    WriteBytes(path, Bytes(bytes.begin(), bytes.end()));
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

}  // namespace zrtest
