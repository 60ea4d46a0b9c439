// The campaign's saving: the campaign block of the save games, the backup file "Campaign.bck"
// written when a mission starts, and its copy into a save.
#include <cstdio>
#include <memory>
#include <vector>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLContainerToolbox.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The stream versions that brought the later fields of the block.
constexpr uint32_t kReservistFlagAfter = 27;
constexpr uint32_t kLastMissionsAfter = 29;
constexpr uint32_t kPseudoStatusFrom = 41;
constexpr uint32_t kPseudoIdAfter = 47;
constexpr uint16_t kNoMission = 0xFFFF;

// The bytes a file being read has left.
uint32_t BytesLeft(const KXFile& file) { return file.GetSize() > file.Tell() ? file.GetSize() - file.Tell() : 0; }

// A list read back names none where the campaign needs a mission or a character: reported, false.
bool RefuseNone(const char* list) {
    KXError(false, VLCampaign::kSource, __LINE__, "The saved campaign names none among its %s", list);
    return false;
}

}  // namespace

bool VLCampaign::SerializeObjectType(KXFile& file, VLobjectType& type) {
    return VLSaveFields(file, kSource).Value(type);
}

bool VLCampaign::SerializeMissionPointer(KXFile& file, VLMission*& mission) {
    uint16_t index = kNoMission;
    if (!file.IsLoading() && mission != nullptr) {
        const uint32_t id = mission->GetMissionId();
        for (size_t i = 0; i < mdequeMissions.size(); ++i) {
            if (mdequeMissions[i].GetMissionId() == id) {
                index = static_cast<uint16_t>(i);
                break;
            }
        }
    }
    if (!VLSaveFields(file, kSource).Value(index)) {
        return false;
    }
    if (!file.IsLoading()) {
        return true;
    }
    if (index == kNoMission) {
        mission = nullptr;
        return true;
    }
    if (index >= mdequeMissions.size()) {
        KXError(false, kSource, __LINE__, "The saved mission %u is not in the campaign (%u missions)", index,
                static_cast<uint32_t>(mdequeMissions.size()));
        return false;
    }
    mission = &mdequeMissions[index];
    return true;
}

bool VLCampaign::SerializeAllCharacters(KXFile& file) {
    VLSaveFields fields(file, kSource);
    uint32_t count = static_cast<uint32_t>(mvecCharacters.size());
    if (!fields.Value(count)) {
        return false;
    }
    if (!file.IsLoading()) {
        for (VLPCDescription* description : mvecCharacters) {
            if (!description->Serialize(file)) {
                return false;
            }
        }
        return true;
    }
    mvecRetiredCharacters.insert(mvecRetiredCharacters.end(), mvecCharacters.begin(), mvecCharacters.end());
    mvecCharacters.clear();
    if (count > BytesLeft(file)) {
        KXError(false, kSource, __LINE__, "The saved campaign counts %u characters with %u bytes left", count,
                BytesLeft(file));
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        auto description = std::make_unique<VLPCDescription>();
        if (!description->Serialize(file)) {
            return false;
        }
        // The character of a level is made from its record.
        if (description->mpProfile == nullptr) {
            return RefuseNone("characters' records");
        }
        mvecCharacters.push_back(description.release());
    }
    return true;
}

bool VLCampaign::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLCampaign")) {
        return false;
    }
    const bool loading = file.IsLoading();
    const uint32_t version = file.GetStreamVersion();
    if (loading) {
        // Nothing may keep pointing into the missions or the characters being replaced.
        mvecAccessibleMissions.clear();
        mvecPendingMissions.clear();
        mlistLastMissions.Destroy();
        mpPreviousMission = mpCurrentMission = mpSelectedMission = mpBlazonMission = nullptr;
        mvecGang.clear();
        mvecReservists.clear();
        mvecMissionTeam.clear();
        for (VLSectorProduction& sector : mvecProductionSectors) {
            sector.mvecOccupants.clear();
        }
    }
    if (version > kReservistFlagAfter) {
        uint8_t returned = mbReservistReturned ? 1 : 0;
        if (!fields.Value(returned)) {
            return false;
        }
        mbReservistReturned = returned != 0;
    }
    for (int32_t& value : malValues) {
        if (!fields.Value(value)) {
            return false;
        }
    }
    if (!fields.Value(mcARES)) {
        return false;
    }
    // In the bonus phase the missions hold the bonus mission, whose record, when the tables have
    // none, was made in play and is not in tables read afresh: it is made again before the
    // missions name it, so that a save of the bonus mission loads in a later run.
    if (loading && mcARES == kBonusPhase && mProfiles.FindMission(kBonusLevel, kBonusMission) == nullptr) {
        mProfiles.AddForcedMission(kBonusLevel, kBonusMission, kBonusMission);
    }
    // The offered and held-back missions and the gang, the reserves and the team are walked as
    // they stand: an entry of none read back would be followed later.
    const auto offeredMission = [this, loading](KXFile& stream, VLMission*& mission) {
        return SerializeMissionPointer(stream, mission) &&
               (!loading || mission != nullptr || RefuseNone("offered or held-back missions"));
    };
    const auto member = [this, loading](KXFile& stream, VLPCDescription*& description) {
        return SerializePCDescriptionPointer(stream, description) &&
               (!loading || description != nullptr || RefuseNone("gang, reservists or mission team"));
    };
    // A campaign mission always has its record: the selection reads it.
    const auto campaignMission = [loading](KXFile& stream, VLMission& item) {
        return SerializeMission(stream, item) &&
               (!loading || item.mpProfile != nullptr || RefuseNone("mission records"));
    };
    if (!VLContainerToolbox::SerializeContainer(file, mdequeMissions, campaignMission) ||
        !VLContainerToolbox::SerializeContainer(file, mvecAccessibleMissions, offeredMission) ||
        !VLContainerToolbox::SerializeContainer(file, mvecPendingMissions, offeredMission) ||
        !SerializeAllCharacters(file) ||
        !VLContainerToolbox::SerializeContainer(file, mvecGang, member) ||
        !VLContainerToolbox::SerializeContainer(file, mvecReservists, member) ||
        !VLContainerToolbox::SerializeContainer(file, mvecMissionTeam, member) ||
        !VLContainerToolbox::SerializeContainer(file, mvecProductionSectors, SerializeProductionSector) ||
        !VLContainerToolbox::SerializeContainer(file, mvecCollectedRelics, SerializeObjectType) ||
        !VLContainerToolbox::SerializeContainer(file, mvecRegisteredNames, Toolbox::SerializeWideString)) {
        return false;
    }
    for (VLMission** mission : {&mpPreviousMission, &mpCurrentMission, &mpSelectedMission, &mpBlazonMission}) {
        if (!SerializeMissionPointer(file, *mission)) {
            return false;
        }
    }
    if (version > kLastMissionsAfter) {
        uint32_t count = static_cast<uint32_t>(mlistLastMissions.GetSize());
        if (!fields.Value(count)) {
            return false;
        }
        if (loading && count > BytesLeft(file) / 2) {
            KXError(false, kSource, __LINE__, "The saved campaign counts %u last missions with %u bytes left", count,
                    BytesLeft(file));
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            VLMission* mission = loading ? nullptr : mlistLastMissions[static_cast<int32_t>(i)];
            if (!SerializeMissionPointer(file, mission)) {
                return false;
            }
            if (loading) {
                mlistLastMissions.InsertLast(mission);
            }
        }
    }
    if (version >= kPseudoStatusFrom) {
        if (!fields.Value(mulLastPseudoMissionStatus)) {
            return false;
        }
    } else if (loading) {
        mulLastPseudoMissionStatus = 0;
    }
    return version <= kPseudoIdAfter || fields.Value(mulLastPseudoMissionId);
}

bool VLCampaign::CreateBackup() {
    // Written into memory, then replacing the file whole.
    const bool written = KXFileReplacement::Replace(kBackupFileName, [&](KXFile& file) {
        file.SetStreamVersion(kStreamVersion);
        uint32_t version = kStreamVersion;
        if (file.Serialize(&version, 4) != KXFile::NoError) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
            return false;
        }
        return Serialize(file);
    });
    if (!written) {
        // The backup of an earlier start would stand for this one's: without it, a save holds
        // the campaign as it is.
        KXFile::Delete(kBackupFileName);
        KXError(false, kSource, __LINE__, "Unable to create the campaign backup file !");
    }
    return written;
}

bool VLCampaign::CopyBackupTo(KXFile& file) const {
    if (file.IsLoading()) {
        KXError(false, kSource, __LINE__, "The campaign backup is copied into a file being written only");
        return false;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> backup(std::fopen(kBackupFileName, "rb"), std::fclose);
    if (backup == nullptr) {
        KXError(false, kSource, __LINE__, "Unable to open the campaign backup file !");
        return false;
    }
    // The stream version, then the block as it lies.
    std::vector<char> block(64 * 1024);
    if (std::fread(block.data(), 1, 4, backup.get()) != 4) {
        return true;
    }
    for (;;) {
        const size_t read = std::fread(block.data(), 1, block.size(), backup.get());
        if (read == 0) {
            return true;
        }
        if (file.Serialize(static_cast<const void*>(block.data()), static_cast<int32_t>(read)) != KXFile::NoError) {
            KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
            return false;
        }
    }
}

bool VLCampaign::LoadFromSaveGame(const VLSaveGame* save) { return LoadFromSaveFile(save, false); }

bool VLCampaign::LoadPlayedFromSaveGame(const VLSaveGame* save) { return LoadFromSaveFile(save, true); }

bool VLCampaign::LoadFromSaveFile(const VLSaveGame* save, bool played) {
    const std::string name = save->GetFileName();
    // A save whose checksum does not hold is refused before anything of it is read; one that
    // cannot be read keeps why (VLSaveGame::GetReadError).
    VLSaveSnapshot saved;
    const VLSaveSnapshot::FileOutcome outcome = saved.ReadFrom(*save);
    if (outcome == VLSaveSnapshot::FileOutcome::kMissing) {
        KXError(false, kSource, __LINE__, "Unable to open the savegame '%s'.", name.c_str());
        return false;
    }
    if (outcome == VLSaveSnapshot::FileOutcome::kDamaged) return false;
    return saved.ReadFile([this, played](KXFile& in) { return LoadFromSave(in, played); }, name);
}

bool VLCampaign::LoadFromSaveGame(const VLSaveSnapshot& save) {
    return save.Read([this](KXFile& file) { return LoadFromSave(file, false); });
}

bool VLCampaign::LoadFromSave(KXFile& file, bool played) {
    // The campaign as it is, put back when the block is refused.
    VLSaveSnapshot before;
    const auto outcome = VLSaveSnapshot::ReadInPlace(
        file, before,
        [](KXFile& in) {
            VLSaveGame::Header header;
            return VLSaveGame::SerializeHeader(in, header);
        },
        [this, played](KXFile& in) { return Serialize(in) && (!played || Serialize(in)); },
        [this](KXFile& kept) {
            kept.SetStreamVersion(kStreamVersion);
            return Serialize(kept);
        });
    if (outcome == VLSaveSnapshot::ReadOutcome::kHalfRead)
        KXError(false, kSource, __LINE__, "The campaign could not be put back as it was after a refused save");
    return outcome == VLSaveSnapshot::ReadOutcome::kRead;
}
