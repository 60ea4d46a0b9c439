/*
 * Gives map objects their shared behaviour: being set up from a master, pointed at, picked up,
 * drawn and saved. Create clones the master's sprite and makes surfaces of the same size, which
 * Draw later renders into. On the mouse side IsFocusable tests the pointer position, MouseFocus
 * picks pointer and outline, and MouseClicked repeats the take test before WalkAndTake builds a
 * walk followed by a take. That sequence is launched at once, or stored while recording. mAction
 * names the action whose ammunition limit decides whether the object can be taken.
 */
#include "orrinvale/elements/VLElementObject.h"

#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementApproach.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequence.h"
#include "orrinvale/engine/VLSequenceElement.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/engine/VLSequenceElementMovement.h"
#include "orrinvale/engine/VLSequenceManager.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLReachabilityInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXList.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr VLaction kNoAction = VLaction(0);
constexpr VLaction kEat = VLaction(13);
// An object for kEat may also be taken by a character who has only kGuzzle; the kGuzzle ammunition
// is then the one that needs room.
constexpr VLaction kGuzzle = VLaction(14);
constexpr VLcommand kTake = VLcommand(84);
constexpr uint16_t kTakeMarker = 39;
// Mouse pointers: take, cannot take, take one to five of a countable bonus.
constexpr uint16_t kPointerTake = 91;
constexpr uint16_t kPointerRefused = 92;
// First of five pointers in a row, 202 to 206, for quantities one to five.
constexpr uint16_t kPointerQuantityOne = 202;
// The ground material of an object's frame sounds: none in particular.
constexpr VLmaterial kNoMaterial = 9;

VLMessengerInterface* Bus() { return VLMessengerInterface::mpInstance; }

bool Recording() { return VLElementApproach::IsRecording(); }

bool Swordfighting(VLPCInterface* pc) {
    // A null character, or one whose element is no human, counts as not fighting, so IsFocusable
    // can ask without checking pc first.
    const VLHumanInterface* human = pc != nullptr ? AsHuman(pc->GetElement()) : nullptr;
    return human != nullptr && human->IsSwordfighting();
}

// The character's ammunition of the action is below its maximum.
bool HasRoomFor(const VLPCInterface& pc, VLaction action) {
    return pc.GetAmmoAmount(action) != pc.GetMaximalAmmoAmount(action);
}

// Why the character cannot take the object, told over the map where the crossed hand showed it:
// he carries all he can of it (an object any character takes, as an amulet, when the band holds
// all it can), or he has no use for it.
void TellRefusedTake(VLaction action, const VLPCInterface& pc) {
    VLGameInterface* game = VLGameInterface::mpInstance;
    if (game == nullptr) {
        return;
    }
    // Follows the branches of IsTakable: whoever has a fitting action can only have been refused
    // for being full. IsTakable in this class accepts any kNoAction object, so the first test
    // matters only where a derived class refuses one.
    const bool carries = action == kNoAction || pc.HasAction(action) || (action == kEat && pc.HasAction(kGuzzle));
    game->DisplayMessage(Toolbox::GetMenuText(carries ? VLElementObject::kCarriesAllText : VLElementObject::kNoUseText),
                         VLElementObject::kRefusedTakeFrames);
}

}  // namespace

VLElementObject::VLElementObject(uint32_t code, bool undiscovered, VLaction action)
    : VLElement(code, undiscovered), mAction(action) {
    // Until Create sets the flag, Refresh does not draw the object and IsFocusable rejects it.
    mbActive = false;
    const uint16_t gold = mpDrawManager != nullptr ? mpDrawManager->CreateColor(255, 247, 90) : 0;
    mauwOutlineColors[1] = gold;
    mauwOutlineColors[2] = gold;
}

bool VLElementObject::Create(bool active, const VLElementObject& master) {
    // The master is kept by address, so it must outlive this object.
    mpMaster = &master;
    mbActive = active;
    muwMasterCode = master.muwMasterCode;
    mObjectType = master.mObjectType;
    mbAccessory = master.mbAccessory;
    if (mpDrawManager != nullptr) {
        // Makes a new surface of the master's size without copying pixels. The old surface is
        // deleted first, so that calling Create again does not leak it; where the master has none,
        // the present one is left alone.
        const auto copySurface = [this](uint32_t from, uint32_t& to) {
            if (from == NoSurface) {
                return;
            }
            if (to != NoSurface) {
                mpDrawManager->DeleteSurface(to);
            }
            to = mpDrawManager->CreateSurface(mpDrawManager->GetWidth(from), mpDrawManager->GetHeight(from), 0, false);
        };
        copySurface(master.mulSpriteSurface, mulSpriteSurface);
        copySurface(master.mulOutlineSurface, mulOutlineSurface);
    }
    VLSpriteInterface& sprite = *mpSprite;
    // The clone comes first, because the move box below is read from the sprite it fills in. The
    // map point then starts at (0, 0) and is marked as the valid position.
    sprite.CloneSpriteScriptFrom(*master.mpSprite);
    sprite.mpointMap = KXGeoPoint2D(0.0f, 0.0f);
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    return true;
}

bool VLElementObject::CreatePlaying(VLobjectType type, bool active, VLanimation animation) {
    const VLElementObjectMaster* master = VLElementObjectMaster::GetMaster(type);
    if (master == nullptr || !Create(active, *master)) {
        return false;
    }
    if (mAnimation != animation) {
        mAnimation = animation;
        mpSprite->DropFrameForCurrentRow();
        mpSprite->ForceAnimation(animation, 0);
    }
    return true;
}

// Types 14 to 25, both included, are the countable ones, for which MouseFocus shows the quantity.
bool VLElementObject::IsUnique() const { return mObjectType < 14 || mObjectType > 25; }

bool VLElementObject::IsPointOverObject(const KXGeoPoint2D& point) const {
    const KXGeoPoint2D& at = mpSprite->mpointMap;
    // The box stands on the object's map point, 20 wide and 20 high: an object at (100, 200)
    // answers for x from 90 to 110 and y from 180 to 200.
    return KXGeoBoundingBox2D(at.x - 10.0f, at.y - 20.0f, at.x + 10.0f, at.y).IsInside(point);
}

bool VLElementObject::IsTakable(VLPCInterface* pc) const {
    if (mAction == kNoAction) {
        return true;
    }
    if (pc == nullptr) {
        return false;
    }
    // Having the object's own action settles the matter: a character full of kEat is refused here
    // even if he has room for kGuzzle.
    if (pc->HasAction(mAction)) {
        return HasRoomFor(*pc, mAction);
    }
    return mAction == kEat && pc->HasAction(kGuzzle) && HasRoomFor(*pc, kGuzzle);
}

bool VLElementObject::IsRecordedTake(VLPCInterface* pc) const {
    // While recording, having the action is enough and full ammunition does not matter, which is
    // why MouseFocus and MouseClicked ask this before IsTakable.
    return Recording() && pc != nullptr && pc->HasAction(mAction);
}

bool VLElementObject::IsFocusable(const KXGeoPoint2D& point, VLPCInterface* pc, VLfocus focus) const {
    if (!mbActive || Swordfighting(pc) || VLEngine::SeveralSelected() || focus != kFocusClick ||
        mpSprite->musLayer == vlelements::kNoLayer) {
        return false;
    }
    return IsPointOverObject(point);
}

VLChange* VLElementObject::MouseFocus(VLPCInterface* pc) {
    // One static change serves all objects, so what the returned pointer shows lasts only until
    // the next call.
    static VLChange change;
    uint16_t pointer = kPointerTake;
    if (IsRecordedTake(pc)) {
        pointer = kPointerTake;
    } else if (!IsTakable(pc)) {
        pointer = kPointerRefused;
    } else if (!IsUnique()) {
        // A quantity of 3 gives 202 + 3 - 1 = 204. Zero, or more than 5, has no pointer of its own
        // and gets the plain one.
        pointer = muwQuantity >= 1 && muwQuantity <= 5 ? kPointerQuantityOne + muwQuantity - 1 : kPointerTake;
    }
    // A refused object gets no outline, only the refusing pointer.
    if (pointer != kPointerRefused) {
        mbOutlineRequested = true;
        mOutlineColor = OutlineColorName(0);
        muwOutlineWidth = 2;
    }
    change.SetAsMouseChange(pointer, 0, nullptr);
    return &change;
}

bool VLElementObject::MouseClicked(const KXGeoPoint2D&, uint16_t clickFlags, VLPCInterface* pc) {
    if (pc == nullptr) {
        return false;
    }
    const bool recording = Recording();
    if (!IsRecordedTake(pc) && !IsTakable(pc)) {
        TellRefusedTake(mAction, *pc);
        return false;
    }
    VLanimation animation = VLanimation(0);
    // When no animation is chosen the method still returns true, but no walk is built.
    if (!VLElementApproach::ChooseAnimation(*pc, clickFlags, recording, animation)) {
        return true;
    }
    return WalkAndTake(pc, animation, recording);
}

bool VLElementObject::WalkAndTake(VLPCInterface* pc, VLanimation animation, bool recording) {
    VLElement* character = pc->GetElement();
    const VLSpriteInterface& walker = *character->mpSprite;
    const KXGeoPoint2D& at = mpSprite->mpointMap;
    KXGeoBoundingBox2D box = walker.GetMoveBox(walker.mulPosture) + KXGeoVector2D(at.x, at.y);
    VLReachabilityInterface* level = VLReachabilityInterface::mpInstance;
    // Checks that the walker's move box, placed on the object, finds an allowed position on the
    // object's layer. The box is used for nothing else: the walk below aims at the object itself.
    if (level == nullptr || !level->FindAutorizedPosition(box, mpSprite->musLayer)) {
        return false;
    }
    auto* walk = new VLSequence();
    // The walk may stop short of the object, at its radius plus 15; a radius of 10 gives 25.
    auto* seek = new VLSequenceElementMovement(1, VLcommands::kSeek, character, animation, this, GetRadius() + 15.0f, 0);
    seek->AppendToSequence(walk);
    auto* take = new VLSequence();
    (new VLSequenceElementInteraction(1, kTake, character, this))->AppendToSequence(take);
    // The take hangs on the seek as its follow-up instead of standing next to it in the walk, so
    // that it belongs to the arrival.
    seek->mpPostSeekSequence = take;
    if (!recording) {
        mpSequenceManager->LaunchSequence("", 0, walk);
        return true;
    }
    // While recording nothing is launched: the walk, with the take attached, is handed over for
    // storing along with whether the character runs.
    VLElementApproach::StoreRecorded(*pc, walk, *this, kTakeMarker, animation == VLanimations::kRun);
    return true;
}

bool VLElementObject::Instruct(VLSequenceElement* element) {
    // The object carries out no sequence element itself; whatever it is given goes straight to
    // state 5.
    element->SetState(VLsequenceState(5), 1);
    return false;
}

void VLElementObject::GetRepulsiveObjects(KXArray<VLRepulsivePoint*>& points, KXArray<VLRepulsiveLine*>&,
                                          VLElementActor*) {
    const float radius = GetRadius();
    // A radius of zero means the object pushes nobody away, so no point is added.
    if (radius == 0.0f) {
        return;
    }
    mRepulsivePoint.x = mpSprite->mpointMap.x;
    mRepulsivePoint.y = mpSprite->mpointMap.y;
    mRepulsivePoint.SetForce(radius, 10.0f);
    // The list receives the address of a member, so the entry is good only while this object
    // exists.
    points.InsertLast(&mRepulsivePoint);
}

VLChange* VLElementObject::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t) {
    if (mbActive) {
        Draw(surface, zoom, view, true);
    }
    return nullptr;
}

void VLElementObject::Draw(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, bool shadowRule) {
    VLSpriteInterface& sprite = *mpSprite;
    // Comes before the screen test, so an object out of view still reports the sound of its frame.
    // An ID of 0 means no sound.
    if (const uint16_t sound = sprite.GetCurrentSoundID()) {
        mChange.SetAsSound(sound, sprite.mpointMap, kNoMaterial, nullptr);
    }
    if (!sprite.IsOnScreen(view, zoom)) {
        return;
    }
    VLspriteRenderingInfo info;
    info.mulTargetSurface = mulSpriteSurface;
    info.muwOutlineColor = mauwOutlineColors[2];
    info.mulMaskMode = Bus() != nullptr && Bus()->IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
    info.meVariant = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetDefaultVariant() : VLSpriteVariantDay;
    // An accessory lying in a shadow sector is drawn in its day variant even when the engine's
    // default is another one.
    if (shadowRule && mbAccessory && info.meVariant != VLSpriteVariantDay && mpGrid != nullptr &&
        mpGrid->IsInShadowSector(sprite.mpointMap, sprite.musLayer)) {
        info.meVariant = VLSpriteVariantDay;
    }
    // Drawing takes two steps: the frame is rendered into the object's own surface, then the
    // visible part of that surface is blitted to the target.
    sprite.CreateTargetSprite(info);
    KXGeoBoundingBox2D source, destination;
    if (mpDrawManager != nullptr && sprite.GenerateBlitBox(view, zoom, source, destination)) {
        // 40 is the shadow alpha used when there is no frame holder to ask.
        const uint16_t alpha = mpFrameHolder != nullptr ? mpFrameHolder->muwShadowAlpha : 40;
        mpDrawManager->BlitAlphaKeying(mulSpriteSurface, &source, surface, &destination, muwShadowColour, alpha, vlelements::kKeyed);
    }
}

bool VLElementObject::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // Saving and loading run through the same calls, so their order is the save layout and must
    // stay as it is. The first failure ends the method, and a failed load leaves the fields read
    // so far changed.
    if (!fields.Tag("VLElementObject") || !fields.Bool(mbReservedFlag)) {
        return false;
    }
    uint16_t reserved = 0;
    if (!fields.Value(reserved) || !fields.Value(muwQuantity) || !fields.Value(mAnimation) ||
        !fields.Value(mObjectType) || !fields.Value(mAction) || !mRepulsivePoint.Serialize(file) ||
        !fields.Bool(mbBeggarFlag) || !fields.Bool(mbPickedUp)) {
        return false;
    }
    if (fields.IsLoading()) {
        muwReserved = reserved;
    }
    // The base part is stored last, after the object's own fields.
    return VLElement::Serialize(file);
}
