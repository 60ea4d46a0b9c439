// The short briefings of a mission (VLShortBriefings: the texts the mission script shows during
// play) as the world uses them: their part of the world's save stream.
#pragma once

class KXFile;

class VLShortBriefingsInterface {
public:
    virtual ~VLShortBriefingsInterface() = default;

    virtual bool Serialize(KXFile& file) = 0;

    // The short briefings of the mission (null outside a mission).
    inline static VLShortBriefingsInterface* mpInstance = nullptr;
    static void ResetInstance() { mpInstance = nullptr; }
};
