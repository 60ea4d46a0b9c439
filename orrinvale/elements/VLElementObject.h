// Everything that lies on the mission map and can be picked up, thrown or shot: accessories that
// the playable characters carry and throw, bonuses and relics, scrolls, and the projectiles built
// on them. An object is made inactive, then becomes a copy of its kind's master (Create), is
// placed by its creator and added to the engine.
//
// The object answers whether a character can take it, focuses under the mouse, walks a clicked
// character to it and has it taken (or records that as a quick action), draws itself, steers
// walkers around it by its radius, and has its save part.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLObjectInterface.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"

class VLPCInterface;
class VLElementObjectMaster;

class VLElementObject : public VLElement, public VLObjectInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLelementobject";
    // A click on an object the character cannot take is refused (the crossed hand) and says why
    // over the map: the menu texts of a character who carries all he can of it and of one who
    // has no use for it, and the frames they stay.
    static constexpr uint32_t kCarriesAllText = 348, kNoUseText = 349;
    static constexpr uint32_t kRefusedTakeFrames = 75;

    // Inactive, quantity 1, type 0, animation 3, no master; outline colours 1 and 2 a pale gold.
    VLElementObject(uint32_t code, bool undiscovered, VLaction action);

    // Element slots.
    bool IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const override;
    VLChange* MouseFocus(VLPCInterface* pc) override;
    // Walks the character to the object and takes it; refused (false) when he cannot take it,
    // and the player is told why.
    bool MouseClicked(const KXGeoPoint2D& point, uint16_t clickFlags, VLPCInterface* pc) override;
    // Nothing while inactive; else the frame's sound into mChange, and the frame drawn with the
    // shadow rule for accessories. Answers null.
    VLChange* Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t flags) override;
    void InitializeFromProtoStream(KXFile&) override {}
    void InitializeFromMissionStream(KXFile&) override {}
    // Tag "VLElementObject", the reserved flag and word, quantity, animation, type, action, the
    // repulsive point, the beggar and picked-up flags, then the element's part.
    bool Serialize(KXFile& file) override;
    // Objects take no commands: the element is dropped (state 5); false.
    bool Instruct(VLSequenceElement* element) override;
    // The repulsive point at the object (inner radius GetRadius(), outer 10 further) when the
    // radius is not 0.
    void GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>& lines,
                             VLElementActor* actor) override;

    // Object slots.
    float GetRadius() const override = 0;
    virtual bool IsTakable(VLPCInterface* pc) const;
    virtual void SetQuantity(uint16_t quantity) { muwQuantity = quantity; }

    // VLObjectInterface.
    VLElement* GetElement() override { return this; }

    // Makes this object a copy of the master: its code, type and accessory flag, surfaces of the
    // master's sizes, its sprite script; the sprite at the map origin with its map position
    // valid. Always true.
    bool Create(bool active, const VLElementObject& master);
    void SetObjectType(VLobjectType type) { mObjectType = type; }
    // Every object but the countable bonuses (types 14 to 25) is unique.
    bool IsUnique() const;
    // The 20 x 20 box standing on the object's ground point.
    bool IsPointOverObject(const KXGeoPoint2D& point) const;

    VLaction mAction;
    bool mbReservedFlag = false;
    uint16_t muwQuantity = 1;
    VLobjectType mObjectType = VLobjectType(0);
    VLanimation mAnimation = VLanimation(3);
    // Not owned; null until Create.
    const VLElementObject* mpMaster = nullptr;
    VLRepulsivePoint mRepulsivePoint;
    // Drawn with the shadow rule: in a shadow sector by night or fog it keeps the day look.
    bool mbAccessory = false;
    // A begging character's coins: not perceived by the non-player characters.
    bool mbBeggarFlag = false;
    bool mbPickedUp = false;
    uint16_t muwReserved = 0;

protected:
    // Create(active, the master of the type); then the sprite plays `animation` from its start,
    // unless it already is the object's animation. False without a master of the type.
    bool CreatePlaying(VLobjectType type, bool active, VLanimation animation);
    // Draws the current frame; with `shadowRule` an accessory in a shadow sector keeps the day
    // look by night and fog.
    void Draw(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, bool shadowRule);

private:
    // While a quick action is recorded, an object of one of the character's actions counts as
    // takable.
    bool IsRecordedTake(VLPCInterface* pc) const;
    // Walks the character to the object and has it taken, or records it; false when the
    // character's box finds no room there.
    bool WalkAndTake(VLPCInterface* pc, VLanimation animation, bool recording);
};
