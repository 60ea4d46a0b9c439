// Where the parts of a human's body are (eyes, detection point, feet, belt, hand, bow, the stars
// over an unconscious head, the carrier's hold), the outline highlight, the posture setter that
// keeps the bodies lying about current, and the small relays of the human's state.
#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLHumansCommon.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

const char* const kBodyPointsSource = "VLElementActorHuman";

// Half the length of a lying body, by its facing.
const float gpCrawlingOffsetsX[16] = {0.0f,  6.1f,   11.3f,  14.8f, 16.0f,  14.8f,  11.3f,  6.1f,
                                      0.0f,  -6.1f,  -11.3f, -14.8f, -16.0f, -14.8f, -11.3f, -6.1f};
// The Y table is flatter than the X table, 9.18 at most against 16, so a body lying along the
// map's Y axis gets a shorter offset. Facing 0 gives (0, -9.18) and facing 4 gives (16, 0).
// Entries eight apart are negatives of each other, which is what lets a half turn swap the two
// ends of a body.
const float gpCrawlingOffsetsY[16] = {-9.18f, -8.49f, -6.48f, -3.5f, 0.0f, 3.5f,  6.48f,  8.49f,
                                      9.18f,  8.49f,  6.48f,  3.5f,  0.0f, -3.5f, -6.48f, -8.49f};

// The posture groups of the body points.
enum class Group { Upright, Lying, Crouched, Carried, High, Shooting, Undefined };

// Every height and offset below that goes by group depends on this mapping, so moving a number
// here shifts several points at once, and moving it in or out of Lying also changes when
// SetPosture tells the engine. Numbers not listed, such as 0 and 2, come out as Undefined.
Group GroupOf(uint32_t posture) {
    switch (posture) {
    case 1: case 4: case 5: case 6: case 9: case 11: case 14: case 15: case 21: case 23: case 24:
        return Group::Upright;
    case 3: case 12: case 13: case 17: case 18:
        return Group::Lying;
    case 8: case 10: case 20: case 22:
        return Group::Crouched;
    case 7:
        return Group::Carried;
    case 16:
        return Group::High;
    case 19:
        return Group::Shooting;
    default:
        return Group::Undefined;
    }
}

bool IsLying(uint32_t posture) { return GroupOf(posture) == Group::Lying; }

KXGeoVector2D FacingVector(uint32_t facing) {
    KXGeoVector2D vector;
    vector.SetSector0to15(static_cast<uint8_t>(facing), MapYScale);
    return vector;
}

// The crawl offset of a facing, halved for a folded body.
KXGeoVector2D CrawlOffset(uint32_t facing, bool folded) {
    const float scale = folded ? 0.5f : 1.0f;
    // The mask lets a caller pass a direction past 15, as ComputeStarsPoint does when it adds 8:
    // facing 12 becomes 20, which reads entry 4.
    return KXGeoVector2D(gpCrawlingOffsetsX[facing & 15] * scale, gpCrawlingOffsetsY[facing & 15] * scale);
}

// The hand's height above the feet in a posture's group, when the posture has one.
bool HandHeight(Group group, bool rider, float riderHeight, float& height) {
    // When the group has no entry, height is left untouched, so callers set it to 0 beforehand and
    // may ignore the result. The rider's height is a parameter because the two hand points use
    // different values, 45 and 40; it counts only in the Upright group.
    switch (group) {
    case Group::Upright: height = rider ? riderHeight : 25.0f; return true;
    case Group::Lying: height = 5.0f; return true;
    case Group::Crouched: height = 10.0f; return true;
    case Group::Carried: height = 55.0f; return true;
    case Group::High: height = 65.0f; return true;
    case Group::Shooting: height = 25.0f; return true;
    default: return false;
    }
}

}  // namespace

// Body points --------------------------------------------------------------------------------------

void VLElementActorHuman::ComputeEyesPoint(KXGeoPoint3D& point, VLposture posture) const {
    const VLSpriteInterface& sprite = *mpSprite;
    // Posture 0 stands for the sprite's current one. With another posture only the group changes:
    // position, facing and the folded flag are still read from the sprite as it is now.
    const uint32_t looked = posture != 0 ? posture : sprite.mulPosture;
    point = sprite.mvPosition3D;
    switch (GroupOf(looked)) {
    case Group::Upright:
        point.z += IsRider() ? 60.0f : 45.0f;
        break;
    case Group::Lying: {
        // The eyes lie half a body ahead of the centre, and ComputeFeetPoint subtracts the same
        // offset for the other end. At facing 4 this adds 16 to x, or 8 when the body is folded.
        const KXGeoVector2D crawl = CrawlOffset(sprite.musDirection, sprite.mbAuxiliaryFlagA);
        point.x += crawl.x;
        point.y += crawl.y;
        point.z += 5.0f;
        break;
    }
    case Group::Crouched:
        point.z += 25.0f;
        break;
    case Group::High:
        point.z += 85.0f;
        break;
    case Group::Shooting: {
        const KXGeoVector2D ahead = FacingVector(sprite.musDirection) * 40.0f;
        point.x += ahead.x;
        point.y += ahead.y;
        point.z += 45.0f;
        break;
    }
    // Carried bodies arrive here too, not just unknown postures. The point then keeps the sprite's
    // position with no height added.
    default:
        KXError(false, kBodyPointsSource, __LINE__, "Undefined posture for actor: %d", static_cast<int>(looked));
        break;
    }
}

// Unlike the eyes, this point stays over the centre of a lying body, gives a carried body a height
// of 25, and accepts an undefined posture without an error, returning the bare position.
void VLElementActorHuman::ComputeDetectionPoint(KXGeoPoint3D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    switch (GroupOf(sprite.mulPosture)) {
    case Group::Upright: point = sprite.mvPosition3D, point.z += IsRider() ? 60.0f : 45.0f; break;
    case Group::Lying: point = sprite.mvPosition3D, point.z += 2.0f; break;
    case Group::Crouched:
    case Group::Carried: point = sprite.mvPosition3D, point.z += 25.0f; break;
    case Group::High: point = sprite.mvPosition3D, point.z += 85.0f; break;
    // Borrowed from the eyes so that the shift of 40 along the facing is kept the same in both.
    case Group::Shooting: ComputeEyesPoint(point, sprite.mulPosture); break;
    default: point = sprite.mvPosition3D; break;
    }
}

void VLElementActorHuman::ComputeFeetPoint(KXGeoPoint3D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    point = sprite.mvPosition3D;
    switch (GroupOf(sprite.mulPosture)) {
    case Group::Lying: {
        const KXGeoVector2D crawl = CrawlOffset(sprite.musDirection, sprite.mbAuxiliaryFlagA);
        point.x -= crawl.x;
        point.y -= crawl.y;
        point.z += 5.0f;
        break;
    }
    case Group::Carried:
    case Group::High: point.z += 45.0f; break;
    case Group::Undefined: break;
    // Upright, crouched and shooting bodies share this small lift; a rider gets no height of its
    // own here.
    default: point.z += 5.0f; break;
    }
}

// The belt has no sideways shift, so for a lying body it is the centre. On foot, the heights equal
// those in HandHeight; only a rider's differ.
void VLElementActorHuman::ComputeBeltPoint(KXGeoPoint3D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    point = sprite.mvPosition3D;
    switch (GroupOf(sprite.mulPosture)) {
    case Group::Upright:
    case Group::Shooting: point.z += IsRider() ? 30.0f : 25.0f; break;
    case Group::Lying: point.z += 5.0f; break;
    case Group::Crouched: point.z += 10.0f; break;
    case Group::Carried: point.z += 55.0f; break;
    case Group::High: point.z += 65.0f; break;
    default: break;
    }
}

void VLElementActorHuman::ComputeHandPoint(KXGeoPoint3D& point, float height) const {
    const VLSpriteInterface& sprite = *mpSprite;
    const KXGeoPoint2D reference = sprite.GetCurrentPointMap();
    const float z = sprite.mvPosition3D.z;
    float above = 0.0f;
    // Zero is a real height and puts the hand at the feet's level; only a negative value asks for
    // the posture's own.
    if (height >= 0.0f) {
        above = height;
    } else {
        // A posture without a hand height of its own keeps the feet's height.
        HandHeight(GroupOf(sprite.mulPosture), IsRider(), 45.0f, above);
    }
    // The reference is a flat map point, so the ground height z is added back to its y; the hand's
    // own height goes into z alone. Reference (100, 200) with z 30 and a height of 25 gives (100,
    // 230, 55).
    point = KXGeoPoint3D(reference.x, reference.y + z, z + above);
}

void VLElementActorHuman::ComputeHandPoint(KXGeoPoint3D& point, int16_t direction, VLanimation animation,
                                           VLposture posture) const {
    const VLSpriteInterface& sprite = *mpSprite;
    const uint16_t* rows = sprite.GetCurrentConversion();
    KXGeoPoint2D reference = sprite.GetCurrentPointMap();
    // The point of another animation can be found without playing it: its row plus the direction
    // is the index, so row 320 with direction 5 reads point 325. Without a table, with an
    // animation number of 283 or more, or with a row of 0xFFFF, the current animation's point
    // stands.
    if (rows != nullptr && animation < 283 && rows[animation] != 0xFFFF) {
        reference = sprite.mpointSprite + sprite.GetPoint(static_cast<uint16_t>(rows[animation] + direction));
    }
    const float z = sprite.mvPosition3D.z;
    float above = 0.0f;
    // The height follows the posture passed in, not the sprite's current one, to match the
    // animation asked for.
    HandHeight(GroupOf(posture), IsRider(), 40.0f, above);
    point = KXGeoPoint3D(reference.x, reference.y + z, z + above);
}

void VLElementActorHuman::ComputeBowPoint(KXGeoPoint3D& point, VLBow::ShootType type, int16_t direction) const {
    const VLSpriteInterface& sprite = *mpSprite;
    // A negative direction means the sprite's own facing.
    const uint16_t facing = direction < 0 ? sprite.musDirection : static_cast<uint16_t>(direction);
    const VLanimation animation = VLanimation(type == VLBow::ShootNormal ? 93 : type == VLBow::ShootLong ? 94 : 237);
    const uint16_t* rows = sprite.GetCurrentConversion();
    KXGeoPoint2D reference = sprite.mpointSprite;
    // No bound check on the animation is needed, since it can only be 93, 94 or 237. Without a
    // row, the reference stays at mpointSprite alone.
    if (rows != nullptr && rows[animation] != 0xFFFF) {
        reference = reference + sprite.GetPoint(static_cast<uint16_t>(rows[animation] + facing));
    }
    const float z = sprite.mvPosition3D.z;
    point = KXGeoPoint3D(reference.x, reference.y + z, z);
    if (type == VLBow::ShootNormal) {
        point.z += 40.0f;
    } else if (type == VLBow::ShootLong) {
        point.z += 50.0f;
    } else {
        // Shots other than normal and long also move the bow 20 along the facing; the first two
        // only raise it.
        const KXGeoVector2D ahead = FacingVector(facing) * 20.0f;
        point.x += ahead.x;
        point.y += ahead.y;
        point.z += 40.0f;
    }
}

KXGeoVector2D VLElementActorHuman::GetFacingVector() const { return FacingVector(mpSprite->musDirection & 15); }

void VLElementActorHuman::ComputeStarsPoint(KXGeoPoint3D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    const KXGeoPoint3D& body = sprite.mvPosition3D;
    const KXGeoVector2D facing = FacingVector(sprite.musDirection);
    // Riders are settled before the posture is looked at: the stars sit 10 behind the facing and
    // 65 up.
    if (IsRider()) {
        point = KXGeoPoint3D(body.x - 10.0f * facing.x, body.y - 10.0f * facing.y, body.z + 65.0f);
        return;
    }
    const uint32_t posture = sprite.mulPosture;
    KXGeoPoint2D over;
    // The posture number is used instead of its group because lying postures differ: 12 puts the
    // stars 30 ahead along the facing and 13 puts them 30 behind.
    switch (posture) {
    case 3:
    case 17:
    case 18: over = sprite.GetCurrentPointMap(); break;
    case 12: over = sprite.mpointMap + facing * 30.0f; break;
    case 13: over = sprite.mpointMap - facing * 30.0f; break;
    case 7: {
        // Carried over a shoulder; turned round while the carrier lifts or lays it.
        const bool turned =
            mpCurrentOrder != nullptr && (mpCurrentOrder->meAnimation == 119 || mpCurrentOrder->meAnimation == 121);
        // Adding 8 is half a turn of the sixteen facings. At facing 4 the shift is (8, 0), and
        // when turned it is (-8, 0). The folded flag is not consulted.
        const KXGeoVector2D half = CrawlOffset(sprite.musDirection + (turned ? 8 : 0), false) * 0.5f;
        point = KXGeoPoint3D(body.x + half.x, body.y + half.y, body.z + 32.0f);
        return;
    }
    case 19: {
        const KXGeoPoint2D ahead = sprite.mpointMap + facing * 10.0f;
        point = KXGeoPoint3D(ahead.x, ahead.y + body.z, body.z + 45.0f);
        return;
    }
    default: ComputeEyesPoint(point, VLposture(0)); return;
    }
    // The 5 goes into y as well as z, so y minus z is still over.y: over (100, 200) with body.z 30
    // gives (100, 235, 35).
    point = KXGeoPoint3D(over.x, over.y + body.z + 5.0f, body.z + 5.0f);
}

void VLElementActorHuman::ComputeTakeCorpsePoint(KXGeoPoint2D& point) const {
    const VLSpriteInterface& sprite = *mpSprite;
    KXGeoVector2D hold = FacingVector(sprite.musDirection);
    // Normal changes hold in place, so it has to run before the addition. Postures 13 and 17 pass
    // it the opposite flag from the rest.
    hold.Normal(sprite.mulPosture != 13 && sprite.mulPosture != 17, MapYScale);
    point = sprite.mpointMap + hold;
}

// The outline highlight ---------------------------------------------------------------------------

void VLElementActorHuman::StartHulk(VLElement::OutlineColorName colour, uint16_t width, bool fadeOut, float seconds) {
    mbHulkFadeOut = fadeOut;
    mfHulkParameter = seconds;
    // The countdown runs at twenty steps a second, so 1.5 seconds gives 30. Both fields must start
    // equal, because RefreshHulk works out its progress from the two together.
    mulHulkCountdown = mulHulkDuration = KXFloatToInt<uint32_t>(seconds * 20.0f);
    muwOutlineWidth = width;
    mOutlineColor = colour;
}

void VLElementActorHuman::RefreshHulk() {
    if (mulHulkCountdown == 0) return;
    // The last step puts the parameter and fade direction back to their defaults and leaves the
    // alpha as it was.
    if (--mulHulkCountdown == 0) {
        mfHulkParameter = 1.0f;
        mbHulkFadeOut = true;
        return;
    }
    const float duration = static_cast<float>(mulHulkDuration);
    // The alpha runs between 40 and 100. With a duration of 20, the first refresh gives 97 when
    // fading out and 43 when fading in, and both meet at 70 halfway. The duration cannot be zero
    // here, since StartHulk sets it together with the countdown.
    const float shown = static_cast<float>(mbHulkFadeOut ? mulHulkCountdown : mulHulkDuration - mulHulkCountdown);
    muwHulkAlpha = static_cast<uint16_t>(KXFloatToInt<int32_t>(40.0f + shown * 60.0f / duration));
}

void VLElementActorHuman::ShowHulk(const KXGeoBoundingBox2D& viewBox, float zoom, bool full) {
    // With full set, the outline is drawn at alpha 100 even when no highlight is running.
    if (mulHulkCountdown == 0 && !full) return;
    if (mpDrawManager == nullptr || mulSpriteSurface == NoSurface || mulOutlineSurface == NoSurface) return;
    VLSpriteInterface& sprite = *mpSprite;
    VLspriteRenderingInfo info;
    info.mulTargetSurface = mulSpriteSurface;
    info.mulFlags = VLspriteRenderingInfo::EdgeMap;
    // The edge map has to be rendered before DrawOutlineOnScreen, which builds the outline from
    // it.
    sprite.CreateTargetSprite(info);
    DrawOutlineOnScreen(viewBox, zoom, full ? 100 : muwHulkAlpha);
}

void VLElementActorHuman::DrawOutlineOnScreen(const KXGeoBoundingBox2D& viewBox, float zoom, uint16_t alpha) {
    if (mpDrawManager == nullptr || mulOutlineSurface == NoSurface) return;
    VLSpriteInterface& sprite = *mpSprite;
    // Filling with the surface's own key colour makes the keyed blit below skip whatever the
    // outline does not cover.
    mpDrawManager->Fill(mulOutlineSurface, nullptr, mpDrawManager->GetColorKeyingForSurface(mulOutlineSurface), 0);
    const uint16_t colour = mOutlineColor < 5 ? mauwOutlineColors[mOutlineColor] : 0;
    KXGeoVector2D shift(0.0f, 0.0f);
    sprite.ApplyEdgeMapToCreateOutline(mulOutlineSurface, colour, muwOutlineWidth, shift, 1);
    KXGeoBoundingBox2D source, destination;
    if (sprite.GenerateBlitBox(viewBox, zoom, source, destination, shift)) {
        mpDrawManager->BlitAlphaConstant(mulOutlineSurface, &source, vlhumans::kScreen, &destination, alpha,
                                         KXDrawManager::kBlitKeyed);
    }
}

// Posture, place and carrier ------------------------------------------------------------------------

void VLElementActorHuman::SetPosture(VLposture posture) {
    // Read before the base call, which changes the posture. The new state is then read back from
    // the sprite, and the engine is told only when the body enters or leaves the lying group;
    // going from 12 to 13 tells it nothing.
    const bool wasLying = IsLying(mpSprite->mulPosture);
    VLElementActor::SetPosture(posture);
    const bool lying = IsLying(mpSprite->mulPosture);
    if (wasLying != lying && VLEngine::mpEngine != nullptr) VLEngine::mpEngine->UpdateIntersectingCorpses(this, lying);
}

bool VLElementActorHuman::IsInsideBuilding() const {
    const VLSpriteInterface& sprite = *mpSprite;
    // A gate counts as inside whatever the sector's type.
    return sprite.mpGate != nullptr || (sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding));
}

void VLElementActorHuman::SetCarrier(VLPCInterface* carrier) {
    if (carrier != nullptr) {
        mbAnticollisionDisabled = false;
        mpCarrier = carrier;
    } else if (mpCarrier != nullptr) {
        // On release the body is to turn to the carrier's facing, so this must be read before
        // mpCarrier is cleared. Passing null with no carrier set does nothing.
        mpSprite->musTargetDirection = mpCarrier->GetElement()->mpSprite->musDirection;
        mpCarrier = nullptr;
    }
}
