// The natives of the campaign and the mission: the script globals, the difficulty.
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXError.h"

namespace {

constexpr char kSource[] = "orrinvale/VLScript";

// The running engine's globals, after the id check: null (reported) without a mission or for an
// id outside the table.
VLEngine* GlobalsWith(int32_t id, int32_t line) {
    VLEngine* engine = VLScript::mpEngine;
    if (engine == nullptr || !engine->IsValidScriptGlobalID(id)) {
        KXError(false, kSource, line, "Script Error: Non-valid ID for script global");
        return nullptr;
    }
    return engine;
}

}  // namespace

void VLScript::InitGlobal(int32_t id, int32_t value) {
    if (mpEngine == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Non-valid ID for script global");
        return;
    }
    mpEngine->InitScriptGlobal(id, value);
}

void VLScript::SetGlobal(int32_t id, int32_t value) {
    if (VLEngine* engine = GlobalsWith(id, __LINE__)) {
        engine->SetScriptGlobal(id, value);
    }
}

int32_t VLScript::GetGlobal(int32_t id) {
    VLEngine* engine = GlobalsWith(id, __LINE__);
    return engine != nullptr ? engine->GetScriptGlobal(id) : -1;
}

int32_t VLScript::GetDifficultyLevel() {
    VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    return profile != nullptr ? profile->GetDifficulty() : 0;
}
