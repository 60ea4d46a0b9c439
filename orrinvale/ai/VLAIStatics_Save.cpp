// The AI's level-wide part of a save game.
#include "orrinvale/ai/VLAIStatics.h"
#include "orrinvale/ai/VLAIStreams.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/core/KXRandom.h"

namespace {

// An atomic alert count as a u16 field.
bool Count(VLSaveFields& fields, std::atomic<uint16_t>& count) {
    uint16_t value = count.load();
    if (!fields.Value(value)) return false;
    count = value;
    return true;
}

}  // namespace

bool VLAIStatics::SerializeAllAI(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLArtificialIntelligence") || !fields.Bool(mbStupidSoldiersCheat)) return false;
    // The level gives the counts of seek points and archery zones.
    for (int32_t i = 0; i < marraySeekPoints.GetSize(); ++i) {
        if (!marraySeekPoints[i]->SerializeStatus(file)) return VLAIStreams::Fatal(kSource, __LINE__);
    }
    for (int32_t i = 0; i < marrayArcherySectors.GetSize(); ++i) {
        if (!marrayArcherySectors[i]->Serialize(file)) return VLAIStreams::Fatal(kSource, __LINE__);
    }
    if (!Count(fields, muwGreenAlertSoldiers) || !Count(fields, muwYellowAlertSoldiers) ||
        !Count(fields, muwRedAlertSoldiers) || !fields.Value(mCurrentOverallAlertStatus) ||
        !fields.Value(mCurrentOverallVillainAlertStatus)) {
        return false;
    }
    // A fresh seed when saving (the one clock stands in for the calendar); the saved one when
    // loading. Either way the draws go on from it, so a loaded game draws what the saved one drew.
    if (!file.IsLoading()) mtimeSavedRandomSeedValue = static_cast<int32_t>(KXClock::GetTicks());
    if (!fields.Value(mtimeSavedRandomSeedValue)) return false;
    KXRandom::Seed(static_cast<uint32_t>(mtimeSavedRandomSeedValue));
    // Forbidden remarks are not saved.
    if (file.IsLoading()) mlistForbiddenRemarks.Destroy();
    return true;
}
