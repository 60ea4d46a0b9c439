// Runs a fuzz target over files and folders of inputs, without libFuzzer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Stands in for the fuzzer's driver: main hands each input in turn to the linked target within one
// process, so the target's static state carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void Replay(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file gives no bytes, so the target still runs, with size 0.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            // Directory iteration order is unspecified.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg))
                if (entry.is_regular_file()) { Replay(entry.path()); ++count; }
        } else if (std::filesystem::exists(arg)) {
            Replay(arg);
            ++count;
        }
    }
    // Missing paths add nothing here.
    std::printf("replayed %d inputs\n", count);
    return 0;
}
