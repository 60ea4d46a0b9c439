// Fuzzes the input script of driven runs: any text is read into steps or stopped at a bad line,
// and what is read stays in the bounds the player relies on.
#include "launcher/InputScript.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    const bool bRead = script.Parse(text);
    if (!bRead && (script.GetErrorLine() == 0 || script.GetError().empty())) __builtin_trap();
    uint32_t line = 0;
    for (const InputScriptStep& step : script.GetSteps()) {
        // Steps come in the order of their lines, each before the bad line.
        if (step.mulLine <= line || (!bRead && step.mulLine >= script.GetErrorLine())) __builtin_trap();
        line = step.mulLine;
        switch (step.meKind) {
        case InputScriptStep::kCheckpoint:
            if (!InputScript::IsCheckpoint(step.mstrCheckpoint)) __builtin_trap();
            break;
        case InputScriptStep::kWait:
            if (step.mulPumps == 0 || step.mulPumps > InputScript::kMostPumps) __builtin_trap();
            break;
        case InputScriptStep::kKeyDown:
        case InputScriptStep::kKeyUp:
        case InputScriptStep::kKey:
            if (step.muwKey == 0 || step.muwKey >= SDLK_LAST) __builtin_trap();
            break;
        case InputScriptStep::kPress:
        case InputScriptStep::kRelease:
        case InputScriptStep::kClick:
            if (step.mucButton < SDL_BUTTON_LEFT || step.mucButton > SDL_BUTTON_RIGHT) __builtin_trap();
            break;
        case InputScriptStep::kScreenshot:
        case InputScriptStep::kState:
            // A plain file name of the working folder.
            if (step.mstrFile.empty() || step.mstrFile == "." || step.mstrFile == ".." ||
                step.mstrFile.find_first_of("/\\") != std::string::npos)
                __builtin_trap();
            break;
        case InputScriptStep::kMove:
        case InputScriptStep::kDisk: break;
        }
    }
    return 0;
}
