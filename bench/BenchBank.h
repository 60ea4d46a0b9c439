// A sprite bank of one bench figure for the drawing benchmarks: written into the Data folder of
// the working folder and loaded into the holder, with the engine and the colour law of a day.
// Aborts when the bank cannot be written.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/BenchFigure.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteBankEngine.h"
#include "tools/spritebank/SpriteBankWriter.h"

inline void LoadFigureBank(VLFrameHolder& holder, KXDrawManager* drawManager, VLSpriteBankEngine& engine,
                           const char* name, int width, int height) {
    SpriteBankWriter writer;
    std::string error;
    writer.AddFrame(name, width, height, BenchFigure(width, height), error);
    if (!writer.Write(VLFrameHolder::kBankPath, VLFrameHolder::kIndexPath, "Data/orrinvale.frames", error))
        std::abort();
    holder.mpDrawManager = drawManager;
    holder.InitializeSpriteBank();
    holder.SetEngine(&engine);
    holder.ApplyOstrelLaw();
}

// The same bank written and loaded in a temporary working folder named by the tag, which is
// removed afterwards (the working folder becomes the temporary one).
inline void LoadFigureBankInTemporaryFolder(VLFrameHolder& holder, KXDrawManager* drawManager,
                                            VLSpriteBankEngine& engine, const char* name, int width, int height,
                                            const std::string& tag) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("zrbench-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "Data");
    std::filesystem::current_path(folder);
    LoadFigureBank(holder, drawManager, engine, name, width, height);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
}
