#include "tests/support/DemoSpeech.h"

#include <filesystem>

#include "tests/support/SeedCorpus.h"
#include "tools/sound/SoundDescription.h"

namespace zrtest {

bool WriteDemoSpeech(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string source = SourceTreePath("demo/sounds/speech.txt").string();
    std::string program = "soundmake", output = folder, description = source;
    char* arguments[] = {program.data(), output.data(), description.data()};
    return SoundMakeMain(3, arguments) == 0;
}

}  // namespace zrtest
