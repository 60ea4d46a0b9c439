/*
 * Turns the mission's counters into the debriefing text and carries them through a save. GetText
 * calls the part writers in reading order, and each appends its lines to the same string; some
 * lines are left out when their figures are 0. The play time is the exception among the figures:
 * it is read from the campaign when the text is made and is not part of this class's save.
 */
#include "orrinvale/campaign/VLMissionStat.h"

#include <algorithm>

#include "orrinvale/campaign/VLCampaign.h"
#include "orrinvale/campaign/VLContainerToolbox.h"
#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

void VLMissionStat::AddNewPC(const VLPCDescription* description) {
    if (description != nullptr) {
        // Keeps a copy of the name, not the description, so the entry does not depend on the
        // description's lifetime.
        mvecNewCharacters.push_back(description->mStatus.mstrName);
    }
}

void VLMissionStat::RemoveNewPC(VLPCDescription* description) {
    if (description == nullptr) {
        return;
    }
    // Matching is by name alone. Among characters of the same name it makes no difference which
    // entry goes, and a name not in the list changes nothing.
    const auto found = std::find(mvecNewCharacters.begin(), mvecNewCharacters.end(), description->mStatus.mstrName);
    if (found != mvecNewCharacters.end()) {
        mvecNewCharacters.erase(found);
    }
}

std::wstring VLMissionStat::GetText() const {
    std::wstring text;
    GetMoneyText(text);
    text += L'\n';
    GetSoldierText(text);
    GetPeasantText(text);
    GetNewPCText(text);
    GetKilledText(text);
    text += L'\n';
    GetScoreText(text);
    GetLengthText(text);
    return text;
}

void VLMissionStat::GetMoneyText(std::wstring& text) const {
    // What the band's money changed by in the mission, spending counted (a purse thrown, alms): a
    // change below 0 reads as such.
    if (mulMoneyGained != 0) {
        // The counter wraps below 0, and the cast brings the sign back: a loss of 50 is stored as
        // 4294967246 and shown as -50.
        AppendLine(text, 73, kLineLimit, static_cast<int32_t>(mulMoneyGained));
    }
    if (mulMoneyInBonuses != 0 || mulMoneyCarried != 0) {
        // The total comes first, then its parts: 30 lying about and 20 carried give 50, 30, 20.
        AppendLine(text, 85, kLineLimit, mulMoneyInBonuses + mulMoneyCarried, mulMoneyInBonuses, mulMoneyCarried);
    }
}

void VLMissionStat::GetSoldierText(std::wstring& text) const {
    AppendLine(text, 74, kLineLimit, mulSoldiersSpared, mulEnemySoldiers);
}

void VLMissionStat::GetPeasantText(std::wstring& text) const {
    // New characters count as recruits here and are named again by GetNewPCText: 3 recruits and 2
    // characters give 5.
    AppendLine(text, 75, kLineLimit, mulRecruits + static_cast<uint32_t>(mvecNewCharacters.size()));
}

void VLMissionStat::GetNewPCText(std::wstring& text) const {
    const std::wstring joined = Toolbox::GetMenuText(76);
    for (const std::wstring& name : mvecNewCharacters) {
        text += name + L" " + joined + L"\n";
    }
}

void VLMissionStat::GetKilledText(std::wstring& text) const {
    AppendLine(text, 77, kLineLimit, mulCharactersLost);
    if (mulSoldiersKilled != 0) {
        AppendLine(text, 84, kLineLimit, mulSoldiersKilled);
    }
}

void VLMissionStat::GetScoreText(std::wstring& text) const {
    // Signed for the same reason as the money gained.
    AppendLine(text, 78, kShortLineLimit, static_cast<int32_t>(mulScoreGained));
}

void VLMissionStat::GetLengthText(std::wstring& text) const {
    const VLCampaign* campaign = VLCampaign::GetInstance();
    const int32_t seconds = campaign != nullptr ? campaign->GetValue(VLCampaign::kPlayTime) : 0;
    // A negative time is raised to 0 before the cast, since -1 would otherwise become 4294967295
    // seconds.
    const std::wstring time = FormatDuration(static_cast<uint32_t>(std::max(seconds, 0)));
    AppendLine(text, 80, kShortLineLimit, time.c_str());
}

bool VLMissionStat::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLMissionStat")) {
        return false;
    }
    // The list holds pointers so that loading fills the members themselves; its order is the
    // save's layout and must stay as it is.
    for (uint32_t* counter : {&mulMoneyGained, &mulMoneyInBonuses, &mulMoneyCarried, &mulSoldiersSpared,
                              &mulEnemySoldiers, &mulRecruits, &mulCharactersLost, &mulSoldiersKilled, &mulScoreGained}) {
        if (!fields.Value(*counter)) {
            return false;
        }
    }
    return VLContainerToolbox::SerializeContainer(file, mvecNewCharacters, Toolbox::SerializeWideString);
}
