// What the mission save fuzz target and its seeds share: a mission save transferred in place as
// the game object does it (header, the campaign at the mission's start, the campaign now, the
// world with the game object's block), over a campaign and a world the caller gives, with a stand
// in for the game object that holds only its block's flags.
#pragma once

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/game/VLGame.h"
#include "tests/support/ServiceDoubles.h"

namespace fuzzinput {

class BlockGame : public zrtest::RecordingGame {
public:
    bool Serialize(KXFile& file) override { return VLGame::SerializeBlock(file, mabFlags); }
    bool mabFlags[VLGame::kBlockFlags] = {};
};

// The game object's stand-in installed while it lives.
struct InstalledBlockGame {
    BlockGame mGame;
    InstalledBlockGame() { VLGameInterface::mpInstance = &mGame; }
    ~InstalledBlockGame() { VLGameInterface::mpInstance = nullptr; }
    InstalledBlockGame(const InstalledBlockGame&) = delete;
    InstalledBlockGame& operator=(const InstalledBlockGame&) = delete;
};

// The parts after the header in the file's direction: the campaign at the mission's start, the
// campaign now, the world with the game object's block (installed by the caller).
inline bool TransferMissionParts(KXFile& file, VLCampaign& campaign, VLEngine& engine) {
    return campaign.Serialize(file) && campaign.Serialize(file) && engine.Serialize(file);
}

// The save in the file's direction; false at the first part refused.
inline bool TransferMissionSave(KXFile& file, uint32_t missionId, VLCampaign& campaign, VLEngine& engine) {
    InstalledBlockGame game;
    VLSaveGame::Header header(missionId);
    return VLSaveGame::SerializeHeader(file, header) && TransferMissionParts(file, campaign, engine);
}

}  // namespace fuzzinput
