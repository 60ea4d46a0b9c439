// The main of every benchmark program: runs headless, in a fresh temporary working folder that is
// removed at the end, since the benchmarks write their levels and banks (and the logs) into the
// working folder, as the tests do. ORRIN_SIMD caps the vector unit the kernels run on, as it does
// the game's (zozorev/render/KXVectorUnit.h; a value that names no unit is told in one line, exit
// code 2), and the unit in use is in every program's context as `simd`.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "zozorev/render/KXVectorUnit.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string error;
    if (KXVectorUnit::CapFromEnvironment(error) == KXVectorUnit::Setting::kBad) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    benchmark::AddCustomContext("simd", KXVectorUnit::InUse());
    const std::filesystem::path home = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zrbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::current_path(pattern);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::current_path(home, ignored);
    std::filesystem::remove_all(pattern, ignored);
    return 0;
}
