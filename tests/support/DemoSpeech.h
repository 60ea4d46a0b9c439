// The speech of the demo's dialogues (demo/sounds/speech.txt), synthesised by the sound writer
// into a text folder, as the demo's data has it beside the level descriptions that name it.
#pragma once

#include <string>

namespace zrtest {

// Writes the speech files into the folder (made when missing); false when the writer fails.
bool WriteDemoSpeech(const std::string& folder);

}  // namespace zrtest
