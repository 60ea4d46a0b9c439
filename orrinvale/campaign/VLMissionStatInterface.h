// The statistics of the mission being played, as the characters keep them: a character that
// joined during the mission and is lost again, and the count of characters lost.
#pragma once

#include <cstdint>

class KXFile;
class VLPCDescription;

class VLMissionStatInterface {
public:
    virtual ~VLMissionStatInterface() = default;

    // A character that joined in this mission leaves its list of new characters.
    virtual void RemoveNewPC(VLPCDescription* description) = 0;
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
