/*
 * Fills a human's two skills from a profile and turns gathered experience into levels. Adding and
 * scaling both end in ConvertExperience, while construction, SetCapacity and Serialize leave the
 * pair as given.
 */
#include "orrinvale/humans/VLHumanStatus.h"

#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "zozorev/core/KXFloatToInt.h"

VLHumanStatus::VLHumanStatus(const VLCharacterProfile& profile) {
    mSkills[Fighting].mulLevel = profile.muwFightingLevel;
    mSkills[Shooting].mulLevel = profile.muwShootingLevel;
}

VLHumanStatus::VLHumanStatus(const VLSoldierProfile& profile) {
    mSkills[Fighting].mulLevel = profile.muwFightingLevel;
    mSkills[Shooting].mulLevel = profile.muwShootingLevel;
}

// Level 98 with 350 points becomes 101 with 50 left, then is cut to 100 and the 50 stay. At the
// top level nothing is converted, so the points pile up.
void VLHumanStatus::ConvertExperience(Skill& skill) {
    if (skill.mulLevel >= MaxLevel || skill.mulExperience < 100) return;
    skill.mulLevel += skill.mulExperience / 100;
    skill.mulExperience %= 100;
    if (skill.mulLevel > MaxLevel) skill.mulLevel = MaxLevel;
}

void VLHumanStatus::AddExperience(VLSkillName skill, uint32_t amount) {
    mSkills[skill].mulExperience += amount;
    ConvertExperience(mSkills[skill]);
}

void VLHumanStatus::ScaleExperience(VLSkillName skill, float factor) {
    Skill& scaled = mSkills[skill];
    // A factor above 1 can push the counter past 100, hence the conversion afterwards.
    scaled.mulExperience = KXFloatToInt<uint32_t>(static_cast<float>(scaled.mulExperience) * factor);
    ConvertExperience(scaled);
}

bool VLHumanStatus::Serialize(KXFile& file) {
    VLSaveFields fields(file, "VLHumanStatus");
    if (!fields.Tag("VLHumanStatus")) return false;
    for (Skill& skill : mSkills) {
        if (!fields.Value(skill.mulExperience) || !fields.Value(skill.mulLevel)) return false;
    }
    return true;
}
