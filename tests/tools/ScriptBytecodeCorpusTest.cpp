// The seed corpora of the bytecode fuzz targets (fuzz/ScriptBytecode.cpp, fuzz/ScriptRun.cpp):
// the script sources kept in fuzz/corpus/ScriptBytecode, assembled by the script assembler. The
// test checks that the committed bytecode is what the assembler makes of them; run it with
// ZR_WRITE_CORPUS=1 to write the bytecode again into both corpora.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "tests/support/SeedCorpus.h"
#include "tools/ScriptAssembler.h"

TEST(ScriptBytecodeCorpus, SeedsAreWhatTheAssemblerMakes) {
    zrtest::SeedCorpus loading("ScriptBytecode");
    zrtest::SeedCorpus running("ScriptRun");
    std::ofstream("empty.sasm") << "; a file of no class\n";
    const std::pair<std::string, std::filesystem::path> seeds[] = {
        {"empty.scb", "empty.sasm"},
        {"maths.scb", loading.Source("maths.sasm")},
        {"mission.scb", loading.Source("mission.sasm")},
    };
    for (const auto& [seed, source] : seeds) {
        SCOPED_TRACE(seed);
        ScriptAssembler assembler;
        ASSERT_TRUE(assembler.AssembleFile(source.string(), seed)) << assembler.FormatErrors(source.string());
        loading.Check(seed);
        running.Check(seed);
    }
    loading.ExpectNothingElse();
    running.ExpectNothingElse();
}
