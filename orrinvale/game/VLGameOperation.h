// A pending game operation of the mission, carried out by the mission loop at its next chance:
// 0 none, 1 ended without result, 2 won, 3 lost, 4 leave the camp for the chosen mission,
// 5 restart, 6 leave with a "Continue" save, 7 load, 8 save; and the save game it concerns (not
// owned), none when not needed. A load may instead read a save held in memory (shared): the
// mission put back as it was after another load was refused. Copied by value.
#pragma once

#include <cstdint>
#include <memory>

class VLSaveGame;
class VLSaveSnapshot;

struct VLGameOperation {
    static constexpr uint32_t kNone = 0;
    static constexpr uint32_t kEnded = 1;
    static constexpr uint32_t kWon = 2;
    static constexpr uint32_t kLost = 3;
    static constexpr uint32_t kLeaveCamp = 4;
    static constexpr uint32_t kRestart = 5;
    static constexpr uint32_t kLeave = 6;
    static constexpr uint32_t kLoad = 7;
    static constexpr uint32_t kSave = 8;

    VLGameOperation() = default;
    VLGameOperation(uint32_t type, VLSaveGame* save) : mulType(type), mpSaveGame(save) {}

    uint32_t mulType = kNone;
    VLSaveGame* mpSaveGame = nullptr;
    std::shared_ptr<const VLSaveSnapshot> mpSnapshot;
};
