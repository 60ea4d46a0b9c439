// A bonus lying in the level for a playable character to pick up: a supply of ammunition for one
// of the characters' actions, ransom gold, a four-leaved clover (an amulet), a shield, or one of
// the seven relics the campaign collects. The mission file places bonuses (most of them hidden
// until a character sees them); the camp, scrolls and the characters' actions make others.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementObject.h"

class VLElementBonus : public VLElementObject {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLElementBonus";

    static constexpr uint32_t kElementCode = 3;

    // The kind of bonus in the mission file: 0 arrows, 1 stones, 2 apples, 3 ale, 4 legs of
    // lamb, 5 plants, 6 nets, 7 wasp nests, 8 money bags, 9 ransom gold, 10 clover, 11 shield,
    // 12 to 18 the relics.
    enum BonusType : uint32_t {};
    static constexpr uint32_t kBonusTypeCount = 19;

    // Each makes the bonus a copy of its master with the quantity.
    VLElementBonus(VLaction action, bool hidden, uint16_t quantity);
    VLElementBonus(BonusType kind, bool hidden, uint16_t quantity);
    VLElementBonus(VLobjectType type, bool hidden, uint16_t quantity);

    // Between kinds, actions and object types (eat and guzzle both give the legs of lamb).
    // Defined for the values of the tables; any other value gives 0.
    static VLaction ConvertToAction(BonusType kind);
    static VLaction ConvertToAction(VLobjectType type);
    static VLobjectType ConvertToObjectType(BonusType kind);
    static VLobjectType ConvertToObjectType(VLaction action);

    // A copy of the master of the type (a missing master is fatal) with the quantity, its row
    // started at a random frame.
    void Initialize(VLobjectType type, uint16_t quantity);
    // Ransom gold stores 1 to 5 as 100, 500, 1000, 2500 or 5000; a shield shows 1 to 5 as its
    // animations 190 to 194; other values are stored as they are.
    void SetQuantity(uint16_t quantity) override;
    bool IsRelic() const { return mObjectType >= 26 && mObjectType <= 32; }

    float GetRadius() const override { return 0.0f; }
    // One frame further, then the discovery; always true.
    bool Hourglass() override;
    // A hidden active bonus is discovered by the first playable character that is alive,
    // conscious and active, within the view radius (1.3 times its square when carried in posture
    // 16) and sees it along a line free of sight obstacles of kind 2.
    void RefreshDiscovered();
    // A clover cannot be taken while the campaign holds more than 9 amulets; else the object's
    // rule.
    bool IsTakable(VLPCInterface* pc) const override;
    // Not with no character or several selected; for the take focus, out of a fight, no relic in
    // the campaign's first mission and never a shield; else the object's rule.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;

    // One bonus record of the mission file, placed (the loader registers it). A kind above 18, a
    // ransom or shield quantity outside 1 to 5, and a sector or obstacle the level does not have
    // are fatal, as is a truncated record.
    static VLElementBonus* CreateBonusFromMissionStream(KXFile& file);
    // A bonus of the master code's kind, to be read from a save game (its save part follows).
    static VLElementBonus* MakeForMasterCode(uint16_t masterCode);
};
