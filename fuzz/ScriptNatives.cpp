// Fuzzes the natives as scripts call them: the input is a proto-level file and a mission file, each
// after its u32 length (fuzz/MissionWorld.h), then native calls, each a u16 (the native's number
// modulo 265 in the low bits; bit 15 set pushes one argument too few) followed, per argument, by a
// u8 source and a u32 word (fuzz/ScriptNativeCalls.h). The natives run on the world loaded from the
// two files with the game's script side installed. A native may report; a fatal report or a crash
// is a finding. The modal natives and GetSoundSourceScript (whose sound manager ends the program on
// an id beyond its table) are not called. The input opens, fills and launches recordings like any
// script; the world is not ticked, so a launched recording carries out only what its first step
// does at once, and what is still recorded at the end goes with the world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "fuzz/MissionWorld.h"
#include "fuzz/ScriptNativeCalls.h"
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/script/VLScriptSide.h"
#include "orrinvale/script/VMCoreCustom.h"
#include "zozorev/core/KXError.h"

namespace {

bool gCalling = false;

void FailOnFatal(bool fatal, const char*, int32_t, const char*) {
    if (fatal && gCalling) std::abort();
}

bool IsLeftOut(uint32_t number) {
    for (uint32_t left : fuzzinput::kNativesLeftOut) {
        if (number == left) return true;
    }
    return false;
}

// The handle a source byte and a word name in the world.
VMHandle Argument(VLEngine& engine, uint8_t source, uint32_t word, const std::vector<VMHandle>& answered) {
    VLFastFindGrid& grid = engine.mFastFindGrid;
    const auto pick = [word](auto& table) {
        return table.GetSize() > 0 ? table[static_cast<int32_t>(word % table.GetSize())] : nullptr;
    };
    switch (source % fuzzinput::kSourceCount) {
        case fuzzinput::kSourceElement:
            return VLScript::GetScriptHandle(pick(VLScript::marrayElementsScript));
        case fuzzinput::kSourceLocation:
            return VLScript::GetScriptHandle(pick(grid.GetScriptObjects()));
        case fuzzinput::kSourceDoor:
            return VLScript::GetScriptHandle(pick(grid.GetGates()));
        case fuzzinput::kSourceBuilding:
            return VLScript::GetScriptHandle(pick(grid.GetBuildings()));
        case fuzzinput::kSourceAnswer:
            return answered.empty() ? 0 : answered[word % answered.size()];
        default:
            return word;
    }
}

void Run(VLEngine& engine, KXFile& file) {
    std::vector<VMHandle> answered;
    VMNativeStack stack;
    for (int call = 0; call < fuzzinput::kMostCalls; ++call) {
        uint16_t head = 0;
        if (file.Serialize(&head, 2) != KXFile::NoError) return;
        const uint32_t number = (head & 0x7FFFu) % VLScriptNatives::kCount;
        const VLScriptNatives::Row& row = VLScriptNatives::kRows[number];
        uint32_t count = row.mulArgumentCount;
        if ((head & 0x8000u) != 0 && count > 0) --count;
        stack.Clear();
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t source = 0;
            uint32_t word = 0;
            if (file.Serialize(&source, 1) != KXFile::NoError || file.Serialize(&word, 4) != KXFile::NoError) return;
            const uint32_t value = Argument(engine, source, word, answered);
            stack.Push(reinterpret_cast<const uint8_t*>(&value));
        }
        if (IsLeftOut(number)) continue;
        gCalling = true;
        const int32_t result = VMCoreCustom::GetNative(number)(&stack);
        gCalling = false;
        if (result != 0 && answered.size() < 64) answered.push_back(static_cast<VMHandle>(result));
    }
}

void Read(KXFile& file) {
    VLScriptSide::Install();
    // The brains' level data, which the AI natives reach.
    VLAIStatics ai;
    KXErrorTesting::SetReportListener(&FailOnFatal);
    fuzzinput::LoadMissionWorld(file, Run);
    KXErrorTesting::SetReportListener(nullptr);
    VLScript::ClearStatics();
    VLScript::pScriptThis = nullptr;
    VLScriptInterface::ResetInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzinput::ReadInput(data, size, Read);
    return 0;
}
