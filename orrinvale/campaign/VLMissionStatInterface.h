// The statistics of the mission being played, as the mission loader, the characters, the campaign
// and the mission's end keep them (VLMissionStat).
#pragma once

#include <cstdint>

class KXFile;
class VLPCDescription;

class VLMissionStatInterface {
public:
    virtual ~VLMissionStatInterface() = default;

    // A character joins during the mission; one that joined in this mission leaves the list again.
    virtual void AddNewPC(const VLPCDescription* description) = 0;
    virtual void RemoveNewPC(VLPCDescription* description) = 0;
    // The loader: money lying as pick-ups, money carried by the level's people, enemy soldiers.
    virtual void SetMoneyInBonuses(uint32_t money) = 0;
    virtual void SetMoneyCarried(uint32_t money) = 0;
    virtual void SetEnemySoldiers(uint32_t soldiers) = 0;
    // The mission's end: enemy soldiers still alive, peasants recruited.
    virtual void SetSoldiersSpared(uint32_t soldiers) = 0;
    virtual void SetRecruits(uint32_t recruits) = 0;
    // A soldier's death.
    virtual void AddKilledSoldier() = 0;
    // One more character lost; how many are lost.
    virtual void AddLostCharacter() = 0;
    virtual uint16_t GetLostCharacters() const = 0;
    // The campaign's money and score changed by this much during the mission (either sign).
    virtual void AddMoneyGained(int32_t amount) = 0;
    virtual void AddScoreGained(int32_t amount) = 0;
    // The statistics' part of the world's save stream.
    virtual bool Serialize(KXFile& file) = 0;

    // The statistics of the mission in play (null outside a mission).
    inline static VLMissionStatInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
