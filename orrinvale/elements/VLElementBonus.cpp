/*
 * Builds bonuses from an action, a kind or an object type, and handles their discovery, focus and
 * taking. One table links the three values, and all constructors end in Initialize, which copies
 * the master and then applies the quantity. Bonuses come from mission records, which are checked
 * before they are built and placed, or from a master code when a save is read. On each tick the
 * sprite advances and a bonus still hidden is tested against the playable characters, until one
 * sees it and the flag is cleared for good.
 */
#include "orrinvale/elements/VLElementBonus.h"

#include <memory>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementPlacement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXRandom.h"

namespace {

// By bonus kind: the action and the object type.
constexpr struct {
    // The conversions index the rows directly by kind, so their order must match the kinds of the
    // mission file, including the ransom and shield kinds named below. Action 0 marks a kind that
    // belongs to no action.
    uint32_t mulAction;
    uint32_t mulType;
} kKinds[VLElementBonus::kBonusTypeCount] = {
    {1, 17}, {5, 24}, {11, 16}, {12, 15}, {13, 19}, {16, 21}, {17, 20}, {19, 25}, {4, 22}, {0, 23},
    {0, 14}, {0, 18}, {0, 26}, {0, 27},  {0, 28},  {0, 29},  {0, 30},  {0, 31},  {0, 32},
};

constexpr VLobjectType kClover = VLobjectType(14);
constexpr VLobjectType kShield = VLobjectType(18);
constexpr VLobjectType kRansom = VLobjectType(23);
constexpr uint16_t kRansomAmounts[] = {100, 500, 1000, 2500, 5000};
// One below the first shield animation, so that adding a quantity of 1 to 5 gives 190 to 194.
constexpr uint16_t kShieldAnimations = 189;
constexpr uint32_t kRansomKind = 9;
constexpr uint32_t kShieldKind = 11;
constexpr VLsightObstacleType kStopsSight = 2;

bool InRange(uint16_t value) { return value >= 1 && value <= 5; }

}  // namespace

// The object keeps the action as given, and only its type is converted: action 14 stays 14 while
// the type becomes 19, as for action 13.
VLElementBonus::VLElementBonus(VLaction action, bool hidden, uint16_t quantity)
    : VLElementObject(kElementCode, hidden, action) {
    Initialize(ConvertToObjectType(action), quantity);
}

VLElementBonus::VLElementBonus(BonusType kind, bool hidden, uint16_t quantity)
    : VLElementObject(kElementCode, hidden, ConvertToAction(kind)) {
    Initialize(ConvertToObjectType(kind), quantity);
}

VLElementBonus::VLElementBonus(VLobjectType type, bool hidden, uint16_t quantity)
    : VLElementObject(kElementCode, hidden, ConvertToAction(type)) {
    Initialize(type, quantity);
}

VLaction VLElementBonus::ConvertToAction(BonusType kind) {
    return VLaction(kind < kBonusTypeCount ? kKinds[kind].mulAction : 0);
}

VLobjectType VLElementBonus::ConvertToObjectType(BonusType kind) {
    return VLobjectType(kind < kBonusTypeCount ? kKinds[kind].mulType : 0);
}

VLaction VLElementBonus::ConvertToAction(VLobjectType type) {
    // Through the kind of that type; clover, shield, ransom and the relics give none.
    for (const auto& kind : kKinds) {
        if (kind.mulType == type) {
            return VLaction(kind.mulAction);
        }
    }
    return VLaction(0);
}

VLobjectType VLElementBonus::ConvertToObjectType(VLaction action) {
    if (action == 14) {
        action = VLaction(13);  // guzzling eats the legs of lamb too
    }
    for (const auto& kind : kKinds) {
        // Action 0 has to be left out, or it would match the first row without an action and give
        // ransom gold, type 23.
        if (action != 0 && kind.mulAction == action) {
            return VLobjectType(kind.mulType);
        }
    }
    return VLobjectType(0);
}

void VLElementBonus::Initialize(VLobjectType type, uint16_t quantity) {
    mObjectType = type;
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(type);
    if (master == nullptr) {
        KXError(true, kSource, __LINE__, "A bonus of object type %u has no master", static_cast<unsigned>(type));
        return;
    }
    Create(true, *master);
    // The quantity goes before the frame count, since it can switch a shield to another animation,
    // and the random frame must lie within the row finally shown.
    SetQuantity(quantity);
    const uint16_t frames = mpSprite->GetNumberOfFrameForSprite(mpSprite->GetCurrentRow());
    if (frames > 0) {
        mpSprite->SetCurrentFrame(static_cast<uint16_t>(KXRandom::Below(frames)));
    }
}

void VLElementBonus::SetQuantity(uint16_t quantity) {
    // A ransom quantity is an index here: 3 is stored as 1000, while 7 lies outside the range and
    // is stored as 7.
    if (mObjectType == kRansom && InRange(quantity)) {
        muwQuantity = kRansomAmounts[quantity - 1];
        return;
    }
    muwQuantity = quantity;
    if (mObjectType == kShield && InRange(quantity)) {
        mpSprite->ForceAnimation(VLanimation(kShieldAnimations + quantity), mpSprite->musDirection);
    }
}

bool VLElementBonus::Hourglass() {
    mpSprite->PerformVirginIncrement(VLframeProgression(0));
    RefreshDiscovered();
    return true;
}

void VLElementBonus::RefreshDiscovered() {
    const VLEngine* engine = VLEngine::mpEngine;
    // The flag is set while the bonus is undiscovered, so once it is cleared the search costs
    // nothing more. A bonus without a grid cannot be tested for sight and stays hidden.
    if (!mbBlip || !mbActive || engine == nullptr || mpGrid == nullptr) {
        return;
    }
    const float range = engine->muwSightRange;
    const KXGeoPoint3D& at = mpSprite->mvPosition3D;
    for (int32_t i = 0; i < engine->marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = engine->marrayPCs[i];
        VLElement* character = pc != nullptr ? pc->GetElement() : nullptr;
        const VLHumanInterface* human = AsHuman(character);
        if (human == nullptr || character->IsDead() || human->IsConcussed() || !character->mbActive) {
            continue;
        }
        KXGeoPoint3D eyes;
        human->ComputeEyesPoint(eyes, VLposture(0));
        KXGeoVector3D d = eyes - at;
        // The y difference is scaled before the lengths are compared, and both sides are squares,
        // which saves a root. With a range of 100 the limit is 10000, or 13000 for a character on
        // shoulders, which is a reach of about 114. The sight line is traced only for characters
        // within that limit.
        d.y *= GroundYScale;
        const float reach = character->mpSprite->mulPosture == VLpostures::kOnShoulders ? 1.3f * range * range : range * range;
        if (d.x * d.x + d.y * d.y + d.z * d.z < reach && mpGrid->IsReachable(at, eyes, kStopsSight)) {
            mbBlip = false;
            return;
        }
    }
}

bool VLElementBonus::IsTakable(VLPCInterface* pc) const {
    const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // Without a campaign there is no count to compare, and the object's rule alone decides.
    if (mObjectType == kClover && campaign != nullptr && campaign->GetValue(VLCampaignInterface::kAmulets) > 9) {
        return false;
    }
    return VLElementObject::IsTakable(pc);
}

bool VLElementBonus::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    const VLEngine* engine = VLEngine::mpEngine;
    if (!mbActive || pc == nullptr || (engine != nullptr && engine->mlistSelectedPCs.GetSize() > 1)) {
        return false;
    }
    const VLHumanInterface* human = AsHuman(pc->GetElement());
    // A character without a human interface counts as not fighting, so the exclusions below apply
    // to it as well.
    if (focus == 3 && (human == nullptr || !human->IsSwordfighting())) {
        const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
        if ((IsRelic() && campaign != nullptr && campaign->IsCurrentMissionFirst()) || mObjectType == kShield) {
            return false;
        }
    }
    return VLElementObject::IsFocusable(point, pc, focus);
}

VLElementBonus* VLElementBonus::CreateBonusFromMissionStream(KXFile& file) {
    VLRecordReader reader(file, kSource, "bonus");
    // The reads follow the layout of the record: kind, quantity, then place. Reordering them would
    // shift every later value.
    const uint16_t kind = reader.Read<uint16_t>();
    const uint16_t quantity = reader.Read<uint16_t>();
    // Checked before the cast to BonusType, because the kind then indexes the table: 18 is the
    // last row.
    if (kind >= kBonusTypeCount) {
        KXError(true, kSource, __LINE__, "A bonus record has the kind %u (at most %u)", static_cast<unsigned>(kind),
                kBonusTypeCount - 1);
    }
    // Only these two kinds use the quantity as an index from 1 to 5; for the others it is a plain
    // count.
    if ((kind == kRansomKind || kind == kShieldKind) && !InRange(quantity)) {
        KXError(true, kSource, __LINE__, "A bonus record of kind %u has the quantity %u (1 to 5)",
                static_cast<unsigned>(kind), static_cast<unsigned>(quantity));
    }
    const VLRecordPlace place = ReadRecordPlace(reader);
    // Hidden, unless the level is the outlaws' forest (the element's links know).
    std::unique_ptr<VLElementBonus> bonus(new VLElementBonus(BonusType(kind), true, quantity));
    // The unique pointer holds the bonus during placing, so an exception there would free it;
    // release then passes ownership to the caller.
    PlaceFromRecord(*bonus, reader, place, "Bonus");
    return bonus.release();
}

VLElementBonus* VLElementBonus::MakeForMasterCode(uint16_t masterCode) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMasterByCode(masterCode);
    if (master == nullptr) {
        return nullptr;
    }
    // A master alone is not enough: its type must also be in the table. The ale put down, type 3,
    // has no row and gives null.
    for (const auto& kind : kKinds) {
        if (kind.mulType == master->mObjectType) {
            // The quantity 1 is a starting value, which for ransom gold is stored as 100.
            return new VLElementBonus(master->mObjectType, false, 1);
        }
    }
    return nullptr;
}
