// The soldier's reports and the officers: every brain carries what it knows of an incident in its
// reconnaissance report; soldiers merge them, an officer takes a report from a soldier or a
// civilian who came to him when it is more serious than what he knows, looks for a plain soldier
// to send, and plain soldiers look for an officer who already knows. The conversations around
// them are the expected events' (_Conversations).
#include <cmath>

#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/soldiers/VLArtificialMalignity.h"
#include "orrinvale/soldiers/VLSoldierValues.h"
#include "orrinvale/soldiers/VLSoldiersCommon.h"
#include "zozorev/core/KXFloatToInt.h"

namespace {


constexpr uint32_t kTakeReportTimer = 30;
constexpr uint32_t kLookForSoldierTimer = 20;
// An officer sends a plain soldier on duty (or reacting to a body) this near.
constexpr uint16_t kSendReach = 200;
// GetNearestFighter's conditions, and the rank that means any.
constexpr uint16_t kOnDuty = 1;
constexpr uint16_t kOnDutyOrBody = 2;
constexpr uint16_t kAnyRank = 3;

// The NPC behind an element of a stimulus, or null.
VLElementActorNPC* NPCOf(VLElement* element) { return dynamic_cast<VLElementActorNPC*>(element); }

}  // namespace

// Merging ------------------------------------------------------------------------------------------------

void VLArtificialMalignity::ConsiderReport(VLReconnaissanceReport* other, uint16_t bits) {
    // The bits choose what is taken over: 1 the reported humans, 2 the missing soldier, 4 the type
    // together with its place. A null report, or the brain's own, changes nothing.
    if (other == nullptr || other == &mReconnaissanceReport) return;
    VLElementActorSoldier& soldier = Soldier();
    VLReconnaissanceReport& own = mReconnaissanceReport;
    const KXList<VLElementActorHuman*>& theirs = other->mlistReportedHumans;
    for (int32_t i = 0; i < theirs.GetSize(); ++i) {
        VLElementActorHuman* human = theirs[i];
        if (own.mlistReportedHumans.Find(human, true) >= 0) continue;
        if ((bits & 1) != 0) own.mlistReportedHumans.InsertLast(human);
        // This runs even with bits 0: once another's report names the human, the soldier no longer
        // has that body to detect. NearOfficerWhoIsInformedAboutThisBody reads the missing entry
        // as knowledge.
        soldier.DeleteDetectable(human, DETECTABLE_BODY);
    }
    // Only an empty slot is filled, so a missing soldier already known is kept. The newcomer
    // starts as not found and becomes something to detect.
    if ((bits & 2) != 0 && other->mpMissingSoldier != nullptr && own.mpMissingSoldier == nullptr) {
        own.mpMissingSoldier = other->mpMissingSoldier;
        own.mbMissingSoldierFound = false;
        soldier.AddDetectable(own.mpMissingSoldier, DETECTABLE_WENDLE);
    }
    // Equal types pass as well: own 3 against 3 keeps the type but takes the other's place, while
    // own 4 against 3 keeps both.
    if ((bits & 4) != 0 && own.mReportType <= other->mReportType) {
        own.mReportType = other->mReportType;
        own.mPosition = other->mPosition;
    }
}

// Taking a report ----------------------------------------------------------------------------------------

bool VLArtificialMalignity::GetReportFromSoldier(VLStimulus& stimulus, bool onlyAfterMissingComrade) {
    VLElementActorNPC* reporter = NPCOf(stimulus.mInfo.mpElement);
    if (reporter == nullptr || reporter == &Soldier()) return false;
    // The own type has to be read before merging, because bit 4 raises it. With own 2 and a
    // reporter at 4, the merge makes the own type 4, and a later comparison would find nothing
    // more serious.
    const int32_t before = mReconnaissanceReport.mReportType;
    ConsiderReport(&reporter->mReconnaissanceReport, 7);
    // Bits 0 add nothing to the comrade's report; they only delete his body detectables for humans
    // in this list that his own report lacks. His type stays as it was for the test below.
    if (auto* comrade = dynamic_cast<VLElementActorSoldier*>(reporter)) comrade->ConsiderReport(&mReconnaissanceReport, 0);
    const int32_t theirs = reporter->mReconnaissanceReport.mReportType;
    // The reporter must exceed both the type known before and 2: own 1 against 2 is refused, own 1
    // against 3 accepted, own 4 against 4 refused. A refusal does not undo the merge.
    if (!(theirs > before && theirs > 2)) return false;
    // With the flag set, the report is taken only when the own type was 3, so the reporter must
    // bring at least 4.
    if (onlyAfterMissingComrade && before != 3) return false;
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_GET_ALERTING_REPORT_FROM_SOLDIER);
    mpContact = reporter;
    FaceElement(reporter);
    mEventPosition = reporter->mReconnaissanceReport.mPosition;
    RaiseReport(reporter->mReconnaissanceReport.mReportType, reporter->mReconnaissanceReport.mPosition);
    LaunchTimer(kTakeReportTimer);
    return true;
}

// Works like GetReportFromSoldier, but the type need only exceed 1, there is no missing-comrade
// condition, and the reporter's detectables are left alone. Own 0 against 2 is taken here, though
// not from a soldier.
bool VLArtificialMalignity::GetReportFromCivilian(VLStimulus& stimulus) {
    VLElementActorNPC* reporter = NPCOf(stimulus.mInfo.mpElement);
    if (reporter == nullptr || reporter == &Soldier()) return false;
    const int32_t before = mReconnaissanceReport.mReportType;
    ConsiderReport(&reporter->mReconnaissanceReport, 7);
    const int32_t theirs = reporter->mReconnaissanceReport.mReportType;
    if (!(theirs > before && theirs > 1)) return false;
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_GET_ALERTING_REPORT_FROM_CIVILIAN);
    mpContact = reporter;
    FaceElement(reporter);
    mEventPosition = reporter->mReconnaissanceReport.mPosition;
    RaiseReport(reporter->mReconnaissanceReport.mReportType, reporter->mReconnaissanceReport.mPosition);
    LaunchTimer(kTakeReportTimer);
    return true;
}

// The officer looks for a soldier to send ----------------------------------------------------------------

void VLArtificialMalignity::OfficerLookForSoldier(uint16_t reason) {
    VLElementActorSoldier& officer = Soldier();
    VLElementActorHuman* chosen = nullptr;
    // Only the first subordinate is considered, and he must be a plain soldier; neither his
    // distance nor his state is tested here. Failing him, the nearest suitable fighter is sought.
    if (mlistSubordinates.GetSize() > 0) {
        auto* first = dynamic_cast<VLElementActorSoldier*>(mlistSubordinates[0]);
        if (first != nullptr && first->GetRank() == vlsoldier::kPlain) chosen = first;
    }
    if (chosen == nullptr) chosen = GetNearestFighter(Camp(), kSendReach, kOnDutyOrBody, vlsoldier::kPlain);
    // The list is made whether or not a soldier was chosen. The choice itself is not stored: it
    // only decides which way the officer looks.
    CreateListOfSoldiersYouCanAlert(mEventPosition, VLreportType(reason));
    SetState(AISTATE_SEEKING, SUBSTATE_SEEKING_OFFICER_LOOKING_FOR_SOLDIERS_1);
    if (chosen != nullptr) {
        FaceElement(chosen);
    } else {
        FaceTo(static_cast<uint16_t>((officer.mpSprite->musDirection + vlsoldier::kLookTurn) % 16), false);
    }
    LaunchTimer(kLookForSoldierTimer);
}

// Officers who already know --------------------------------------------------------------------------------

namespace {

// The first officer of the camp's fighters who is able, seen by the soldier all around, not
// scripted, and passes the test.
template <typename Test>
VLElementActorNPC* FirstOfficerSeen(VLElementActorSoldier& soldier, uint32_t camp, Test test) {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return nullptr;
    const KXArray<VLHumanInterface*>& fighters = engine->marrayHumansByCamp[camp & 1];
    for (int32_t i = 0; i < fighters.GetSize(); ++i) {
        auto* officer = dynamic_cast<VLElementActorSoldier*>(fighters[i]->GetElement());
        if (officer == nullptr || officer == &soldier || officer->GetRank() != vlsoldier::kOfficer) continue;
        if (!officer->IsAbleToFight() || !soldier.IsDetecting360Degrees(officer) || officer->IsScriptLockedAI()) continue;
        // The test comes last, so it sees only officers who met the other conditions. The first
        // match in list order wins, even if another stands nearer.
        if (test(*officer)) return officer;
    }
    return nullptr;
}

}  // namespace

// An officer counts as informed when the body is not among his detectables, which is how
// ConsiderReport leaves him after merging a report that names it. One who never had the entry
// passes too.
VLElementActorNPC* VLArtificialMalignity::NearOfficerWhoIsInformedAboutThisBody(VLElementActorHuman* body) {
    return FirstOfficerSeen(Soldier(), Camp(), [body](VLElementActorSoldier& officer) {
        return !officer.FindDetectable(body, DETECTABLE_BODY);
    });
}

// The match is exact in x, y and sector, without tolerance: 100.0 and 100.5 are different places.
// The layer is not compared.
VLElementActorNPC* VLArtificialMalignity::NearOfficerWhoIsWonderningAboutTheSameNoise(const VLposition& position) {
    return FirstOfficerSeen(Soldier(), Camp(), [&position](VLElementActorSoldier& officer) {
        const VLposition& his = officer.mEventPosition;
        return his.mfX == position.mfX && his.mfY == position.mfY && his.mpSector == position.mpSector;
    });
}

// The nearest fighter --------------------------------------------------------------------------------------

VLElementActorHuman* VLArtificialMalignity::GetNearestFighter(uint32_t camp, uint16_t maxDistance, uint16_t conditions,
                                                              uint16_t rank) {
    const VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) return nullptr;
    VLElementActorSoldier& soldier = Soldier();
    VLElementActorHuman* best = nullptr;
    // Distances are compared squared, so 200 becomes 40000. The cast precedes the product, which
    // lets even 65535 squared fit in 32 unsigned bits.
    uint32_t bestDistance = static_cast<uint32_t>(maxDistance) * maxDistance;
    const KXArray<VLHumanInterface*>& fighters = engine->marrayHumansByCamp[camp & 1];
    for (int32_t i = 0; i < fighters.GetSize(); ++i) {
        auto* human = dynamic_cast<VLElementActorHuman*>(fighters[i]->GetElement());
        if (human == nullptr || human == &soldier || human->IsDead() || human->mbBodyDetectable || !human->mbActive) continue;
        if (rank != kAnyRank) {
            auto* other = dynamic_cast<VLElementActorSoldier*>(human);
            if (other == nullptr || other->GetRank() != rank) continue;
        }
        // The conditions are bits: 0 asks nothing about the state, 2 also admits the reaction to a
        // body, and with both set the stricter on-duty test decides.
        if ((conditions & (kOnDuty | kOnDutyOrBody)) != 0) {
            const VLElementActorNPC* npc = NPCOf(human);
            if (npc == nullptr) continue;
            const bool onDuty = npc->mState == AISTATE_DEFAULT;
            const bool atBody = npc->mState == AISTATE_SEEKING && npc->mSubstate == SUBSTATE_SEEKING_BODY_REACTIONTIME;
            if ((conditions & kOnDuty) != 0 && !onDuty) continue;
            if ((conditions & kOnDutyOrBody) != 0 && !onDuty && !atBody) continue;
        }
        const uint32_t distance = KXFloatToInt<uint32_t>(std::trunc(SquareDistance(human)));
        // The limit itself still counts, and each hit tightens the bound. Of two fighters equally
        // far, the later in the list is kept.
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = human;
        }
    }
    return best;
}
