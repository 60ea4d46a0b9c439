// The speech of the demo's dialogues (demo/sounds/speech.txt), synthesised by the sound writer
// into a text folder, as the demo's data has it beside the level descriptions that name it.
#pragma once

#include <string>

namespace zrtest {

// Writes the speech files into the folder (made when missing); false when the writer fails.
bool WriteDemoSpeech(const std::string& folder);

// The demo's speech and Thornbury's level description ("Level.res" and its archives) written into the
// text folder, as the game finds them for the demo mission; false with the writer's message on failure.
bool WriteDemoTexts(const std::string& folder, std::string& error);

}  // namespace zrtest
