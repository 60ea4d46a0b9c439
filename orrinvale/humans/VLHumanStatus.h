// The skills of a human: fighting and shooting, each an experience counter and a level. Every
// full hundred points of experience becomes a level, up to level 100; from there on experience
// only accumulates. Soldiers take their levels from their design record, playable characters
// carry theirs from mission to mission in their campaign status (which derives from this record).
#pragma once

#include <cstdint>

class KXFile;
class VLCharacterProfile;
class VLSoldierProfile;

class VLHumanStatus {
public:
    // 0 fighting, 1 shooting.
    enum VLSkillName : uint32_t { Fighting = 0, Shooting = 1 };
    static constexpr uint32_t MaxLevel = 100;

    struct Skill {
        uint32_t mulExperience = 0;
        uint32_t mulLevel = 0;
    };

    // Both skills {0, 0}.
    VLHumanStatus() = default;
    VLHumanStatus(const VLHumanStatus&) = default;
    VLHumanStatus& operator=(const VLHumanStatus&) = default;
    // No experience; the levels are the record's fighting and shooting levels.
    explicit VLHumanStatus(const VLCharacterProfile& profile);
    explicit VLHumanStatus(const VLSoldierProfile& profile);
    virtual ~VLHumanStatus() = default;

    // Adds experience; below level 100 every full hundred becomes a level (a level past 100 stays
    // 100 and the remainder is kept).
    void AddExperience(VLSkillName skill, uint32_t amount);
    // The experience times the factor (the fraction dropped), then converted as AddExperience does.
    void ScaleExperience(VLSkillName skill, float factor);
    // The level becomes `level`, uncapped; the experience stays.
    void SetCapacity(VLSkillName skill, uint32_t level) { mSkills[skill].mulLevel = level; }

    uint32_t GetLevel(VLSkillName skill) const { return mSkills[skill].mulLevel; }
    uint32_t GetExperience(VLSkillName skill) const { return mSkills[skill].mulExperience; }

    // The class tag of "VLHumanStatus", then experience and level of fighting, then of shooting.
    // A failed transfer reports "Serialize failed reason is %s" and answers false; what was read
    // stays.
    virtual bool Serialize(KXFile& file);

    Skill mSkills[2];

private:
    void ConvertExperience(Skill& skill);
};
