// The level-wide data of the brains (VLArtificialIntelligence's statics) in one object: the open
// thinks, the counts of soldiers at each alert level (which set the music), the overall alert
// levels, the mission's tactical tables (ambush points, seek points, archery zones), the houses
// of the level's set-up, the forbidden and screen remarks, the universal frame counter, the random
// seed of save games and the debug switches. It is the AI the world reaches (VLAIInterface): made
// once, it installs itself as VLAIInterface::mpInstance and as the brains' statics, and forgets
// itself when it goes. Everything starts at zero.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLAIVocabulary.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/levelmap/VLAmbushPoint.h"
#include "orrinvale/levelmap/VLSectorArchery.h"
#include "orrinvale/levelmap/VLSeekPoint.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/core/KXListAutoDelete.h"
#include "zozorev/core/KXListUnique.h"

class VLSectorBuilding;

// A forbidding of a remark: whom it binds (1 the same voice, 2 every non-soldier, 4 every soldier,
// 8 the forbidding NPC itself), the forbidding NPC's speech id, creation id and kind, and the
// universal frame when it ends.
struct VLforbiddenRemark {
    VLremark meRemark = REMARK_NONE;
    uint16_t muwMode = 0;
    uint32_t mulSpeechId = 0;
    uint32_t mulCreationId = 0;
    bool mbSoldier = false;
    uint32_t mulEndFrame = 0;
};

// A line of the speech display: frames left, the speaker's sprite-script name and the remark.
struct VLscreenRemark {
    uint16_t muwFramesLeft = 100;
    std::string mstrSpeaker;
    VLremark meRemark = REMARK_NONE;
};

class VLAIStatics : public VLAIInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLartificialintelligence";

    // Installs itself.
    VLAIStatics();
    // Forgets itself where it is installed.
    ~VLAIStatics() override;
    VLAIStatics(const VLAIStatics&) = delete;
    VLAIStatics& operator=(const VLAIStatics&) = delete;

    // The installed one, or null.
    static VLAIStatics* GetInstalled() { return mpInstalled; }

    // The level's set-up, once the mission's world is loaded: the view colours of the NPCs, the
    // switches from the global options, the houses' door waypoints, every NPC's InitOneAI in the
    // engine's order, the ambush points' numbers and eye points, the houses' tenants numbered, and
    // the seek points at a house door moved inside.
    void InitAI() override;
    void ResetAlertCounters() override;
    void SetUniversalFrameCounter(uint32_t& counter) override { mpUniversalFrameCounter = &counter; }
    bool SerializeAllAI(KXFile& file) override;

    void Noise(VLnoiseType type, VLposition& position, float height, VLElementActor* emitter) override;
    void AddDetectableForAllNPC(VLElement* element, VLdetectableType type) override;
    void DeleteDetectableForAllNPC(VLElement* element, VLdetectableType type) override;
    void AddBeggarForAllIntelligentSeekingSoldiers(VLElementActorHuman* beggar) override;
    bool AreThereRoyalistSoldiers() const override { return mbThereAreRoyalistSoldiers; }
    bool AreThereMorvanistSoldiers() const override { return mbThereAreMorvanistSoldiers; }
    bool IsGoldenEyeMode() const override { return mbGoldenEyeMode; }

    void EmptyAmbushPoints() override { marrayAmbushPoints.Destroy(); }
    void AddAmbushPoint(VLAmbushPoint* point) override { marrayAmbushPoints.InsertLast(point); }
    void EmptySeekPoints() override { marraySeekPoints.Destroy(); }
    // Offered to the seek points from the last to the first; a new point when none takes it.
    void AddSeekPointDirection(VLSeekPointDirection* record) override;
    void EmptyArcherySectors() override { marrayArcherySectors.Destroy(); }
    void AddArcherySector(VLSectorArchery* sector) override { marrayArcherySectors.InsertLast(sector); }
    const KXArray<VLSeekPoint*>& GetSeekPoints() const override { return marraySeekPoints; }

    // The overall level of the soldiers: red when one is red, else yellow when one is yellow,
    // else green. The counts may be read from any thread.
    VLalert GetOverallSoldierAlert() const;

    // Thinks open across all brains.
    uint8_t mubThinkMethodRecursionDepth = 0;
    std::atomic<uint16_t> muwGreenAlertSoldiers{0};
    std::atomic<uint16_t> muwYellowAlertSoldiers{0};
    std::atomic<uint16_t> muwRedAlertSoldiers{0};
    VLalert mCurrentOverallAlertStatus = ALERT_GREEN;
    VLalert mCurrentOverallVillainAlertStatus = ALERT_GREEN;
    bool mbThereAreRoyalistSoldiers = false;
    bool mbThereAreMorvanistSoldiers = false;
    KXArrayAutoDelete<VLAmbushPoint*> marrayAmbushPoints;
    KXArrayAutoDelete<VLSeekPoint*> marraySeekPoints;
    KXArrayAutoDelete<VLSectorArchery*> marrayArcherySectors;
    // Filled by the NPCs' InitState, emptied by InitAI.
    KXListUnique<VLSectorBuilding*> mlistHouses;
    KXListAutoDelete<VLscreenRemark*> mlistScreenRemarks;
    KXListAutoDelete<VLforbiddenRemark*> mlistForbiddenRemarks;
    // The engine's frame counter; null before an engine gave it.
    uint32_t* mpUniversalFrameCounter = nullptr;
    int32_t mtimeSavedRandomSeedValue = 0;
    // The console's switches: every stimulus is dropped; soldiers play stupid; the speech display.
    bool mbFreeze = false;
    bool mbStupidSoldiersCheat = false;
    // Every playable character is invisible to NPCs (from the global options at level start).
    bool mbGoldenEyeMode = false;
    bool mbSpeechDisplay = false;
    uint16_t muwCurrentSpeechVariant = 0;

private:
    inline static VLAIStatics* mpInstalled = nullptr;
};
