// The beam-me data of a mission: its mission file's placement slots ("SCOT" inside "BOYZ" inside
// "DUTY") and the actions their skill flags ask of the characters placed there.
#include <string>

#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

const char* const kOutOfDate = "Warning: A mission in the missions list is not up to date.";

// The action each of a slot's ten skill flags asks for, in file order: climb, jump, lockpick,
// bow, tall piers carry, tie, hit, lever, eat, search.
constexpr uint32_t kSkillActions[] = {21, 22, 28, 1, 25, 27, 2, 9, 13, 23};
// A slot record: position, facing, animation, the level's indices and the material (skipped in
// one step), the skill flags, the script-name flag (the name follows when set) and the kind.
constexpr int32_t kSkippedBytes = 22;
constexpr uint32_t kSmallestSlot = kSkippedBytes + std::size(kSkillActions) + 2;
// A chunk header: tag, size and version.
constexpr uint32_t kChunkHeader = 12;

std::string LevelsPath() {
    return VLGlobalOptionsInterface::mpInstance != nullptr ? VLGlobalOptionsInterface::mpInstance->GetLevelsPath()
                                                           : std::string("Data/Levels");
}

// Reads one byte of a slot record; a record cut short is fatal, as the chunk functions are.
uint8_t ReadByte(KXFile& file) {
    uint8_t value = 0;
    if (file.Serialize(static_cast<const void*>(&value), 1) != KXFile::NoError) {
        KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : Chunk SCOT cut short in a mission file");
    }
    return value;
}

// Skips the next chunk whole; one that runs past its file is fatal (never an endless walk).
void SkipWhole(KXFile& file) {
    if (Toolbox::SkipChunk(file) != KXFile::NoError) {
        KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : A chunk runs past the end of its mission file");
    }
}

// The slots of one "SCOT" chunk: their count, and each true skill flag's action appended.
void ReadSlots(KXFile& file, VLMissionProfile& mission) {
    Toolbox::ChunkStart(file, "SCOT", 4);
    uint16_t count = 0;
    if (file.Serialize(&count, 2) != KXFile::NoError || count * kSmallestSlot > Toolbox::ChunkBytesLeft(file)) {
        KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : Chunk SCOT holds no room for its %u slots",
                static_cast<uint32_t>(count));
    }
    mission.muwBeamMeSlots = count;
    for (uint16_t slot = 0; slot < count; ++slot) {
        if (file.Skip(kSkippedBytes, KXFile::FromCurrent) != KXFile::NoError) {
            KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : Chunk SCOT cut short in a mission file");
        }
        for (const uint32_t action : kSkillActions) {
            if (ReadByte(file) != 0) mission.mvecRequiredActions.push_back(VLaction(action));
        }
        if (ReadByte(file) != 0) {
            std::string script;
            if (!Toolbox::SerializeString(file, script)) {
                KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : Chunk SCOT cut short in a mission file");
            }
        }
        ReadByte(file);  // the slot's kind
    }
    Toolbox::ChunkEnd(file);
}

// The chunks of "BOYZ": the slots of each "SCOT" of the right version; the rest skipped.
void ReadActors(KXFile& file, VLMissionProfile& mission) {
    Toolbox::ChunkStart(file, "BOYZ", 3);
    uint16_t count = 0;
    if (file.Serialize(&count, 2) != KXFile::NoError || count * kChunkHeader > Toolbox::ChunkBytesLeft(file)) {
        KXError(true, VLProfileManager::kSource, __LINE__, "STRENGSTENS UNTERSAGT : Chunk BOYZ holds no room for its %u chunks",
                static_cast<uint32_t>(count));
    }
    for (uint16_t chunk = 0; chunk < count; ++chunk) {
        if (Toolbox::GetNextChunk(file) != "SCOT") {
            SkipWhole(file);
        } else if (!Toolbox::ChunkIsFine(file, "SCOT", 4)) {
            KXError(false, VLProfileManager::kSource, __LINE__, "%s", kOutOfDate);
            mission.muwBeamMeSlots = 5;
            SkipWhole(file);
        } else {
            ReadSlots(file, mission);
        }
    }
    Toolbox::ChunkEnd(file);
}

}  // namespace

void VLProfileManager::ImportBeamMes(VLMissionProfile* mission) {
    KXFile file;
    // The name comes from the tables: only a bare file name is joined to the levels folder.
    if (!KXFile::IsBareLeafName(mission->mstrMissionName) ||
        file.Open(LevelsPath() + "/" + mission->mstrMissionName + ".vlm", KXFile::ModeRead) != 0) {
        KXError(false, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open mission file !");
        return;
    }
    Toolbox::ChunkStart(file, "DUTY", 2);
    while (Toolbox::ChunkBytesLeft(file) > 0) {
        if (Toolbox::GetNextChunk(file) != "BOYZ") {
            SkipWhole(file);
        } else if (!Toolbox::ChunkIsFine(file, "BOYZ", 3)) {
            KXError(false, kSource, __LINE__, "%s", kOutOfDate);
            mission->muwBeamMeSlots = 5;
            SkipWhole(file);
        } else {
            ReadActors(file, *mission);
        }
    }
    Toolbox::ChunkEnd(file);
}
