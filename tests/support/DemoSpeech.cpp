/*
 * Builds the speech and description files of the demo by calling the project's own writers in this
 * process, the sound writer through its command-line entry point.
 */
#include "tests/support/DemoSpeech.h"

#include <filesystem>

#include "tests/support/SeedCorpus.h"
#include "tools/description/LevelDescriptionSource.h"
#include "tools/sound/SoundDescription.h"

namespace zrtest {

bool WriteDemoSpeech(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string source = SourceTreePath("demo/sounds/speech.txt").string();
    // The entry point takes a mutable argument vector, so the arguments live in local strings that
    // outlast the call.
    std::string program = "soundmake", output = folder, description = source;
    char* arguments[] = {program.data(), output.data(), description.data()};
    return SoundMakeMain(3, arguments) == 0;
}

bool WriteDemoTexts(const std::string& folder, std::string& error) {
    // The sound writer hands back only an exit code, so the message is made here.
    if (!WriteDemoSpeech(folder)) {
        error = "the demo's speech could not be written into " + folder;
        return false;
    }
    return leveldescription::Build({SourceTreePath("demo/levels/thornbury.description").string()}, folder, error);
}

}  // namespace zrtest
