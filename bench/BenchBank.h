// A sprite bank of one bench figure for the drawing benchmarks: written into the Data folder of
// the working folder and loaded into the holder, with the engine and the colour law of a day.
// Aborts when the bank cannot be written.
#pragma once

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
