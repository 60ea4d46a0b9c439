// The statistics of one mission: money gained and found, soldiers spared and killed, recruits and
// characters that joined, characters lost, score gained. The loader, the characters, the campaign
// and the mission's end keep them through VLMissionStatInterface; the debriefing window shows
// GetText; they are part of the mission's save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLDebriefingStat.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"

class VLMissionStat : public VLDebriefingStat, public VLMissionStatInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMissionStat.cpp";

    VLMissionStat() = default;

    // The debriefing text: money, soldiers spared, recruits and new characters, losses, score and
    // play time, each line a menu text.
    std::wstring GetText() const override;
    void GetMoneyText(std::wstring& text) const;
    void GetSoldierText(std::wstring& text) const;
    void GetPeasantText(std::wstring& text) const;
    void GetNewPCText(std::wstring& text) const;
    void GetKilledText(std::wstring& text) const;
    void GetScoreText(std::wstring& text) const;
    void GetLengthText(std::wstring& text) const;

    // The character's generated name joins the new characters; RemoveNewPC drops the first equal
    // name.
    void AddNewPC(const VLPCDescription* description) override;
    void RemoveNewPC(VLPCDescription* description) override;
    void SetMoneyInBonuses(uint32_t money) override { mulMoneyInBonuses = money; }
    void SetMoneyCarried(uint32_t money) override { mulMoneyCarried = money; }
    void SetEnemySoldiers(uint32_t soldiers) override { mulEnemySoldiers = soldiers; }
    void SetSoldiersSpared(uint32_t soldiers) override { mulSoldiersSpared = soldiers; }
    void SetRecruits(uint32_t recruits) override { mulRecruits = recruits; }
    void AddKilledSoldier() override { ++mulSoldiersKilled; }
    void AddLostCharacter() override { ++mulCharactersLost; }
    uint16_t GetLostCharacters() const override { return static_cast<uint16_t>(mulCharactersLost); }
    // Counted modulo 2^32, as stored.
    void AddMoneyGained(int32_t amount) override { mulMoneyGained += static_cast<uint32_t>(amount); }
    void AddScoreGained(int32_t amount) override { mulScoreGained += static_cast<uint32_t>(amount); }

    // The class tag, the nine counters in field order, then the names as a container of wide
    // strings. Every transfer is checked: a failure is reported and answers false.
    bool Serialize(KXFile& file) override;

    uint32_t mulMoneyGained = 0;
    uint32_t mulMoneyInBonuses = 0;
    uint32_t mulMoneyCarried = 0;
    uint32_t mulSoldiersSpared = 0;
    uint32_t mulEnemySoldiers = 0;
    uint32_t mulRecruits = 0;
    uint32_t mulCharactersLost = 0;
    uint32_t mulSoldiersKilled = 0;
    uint32_t mulScoreGained = 0;
    std::vector<std::wstring> mvecNewCharacters;
};
