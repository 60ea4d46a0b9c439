/*
 * Bursts a landed purse into coins and later turns the coins still lying there into money.
 * HitObstacle settles a centre near the purse, throws kCoins coins from the purse's position,
 * hands each to the engine and keeps a plain pointer to it in mlistCoins. HasBeenTaken walks that
 * same list, takes the active coins out of the world and empties it. The list therefore has to
 * outlive the burst, although the purse itself is inactive by then.
 */
#include "orrinvale/elements/VLElementPurse.h"

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementsCommon.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXRandom.h"

namespace {

// Upper bound on the random draws for one coin; a coin with no luck in seven draws is thrown at
// the spill centre itself.
constexpr int kTries = 7;

}  // namespace

void VLElementPurse::AddChild(VLElementCoin* coin) {
    // A negative index means not found, so a coin handed in twice is still counted once by
    // HasBeenTaken.
    if (mlistCoins.Find(coin, true) < 0) {
        mlistCoins.InsertLast(coin);
    }
}

uint16_t VLElementPurse::HasBeenTaken() {
    uint16_t money = 0;
    for (int32_t i = 0; i < mlistCoins.GetSize(); ++i) {
        VLElementCoin* coin = mlistCoins[i];
        // Inactive coins pay nothing: with five spilled and two already gone, the result is 3 * 10
        // = 30.
        if (coin->mbActive) {
            money = static_cast<uint16_t>(money + 10);
            if (VLEngine::mpEngine != nullptr) {
                VLEngine::mpEngine->RemoveElement(coin, false, true);
            } else {
                coin->mbActive = false;
            }
        }
    }
    // With the list empty, a second call returns 0.
    mlistCoins.Destroy();
    return money;
}

void VLElementPurse::PlayCoinFx() const {
    VLSoundInterface* sound = VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->mpSound : nullptr;
    if (sound == nullptr) {
        return;
    }
    // Stays in force for a ground material without a case of its own.
    uint32_t fx = 474;
    switch (mpSprite->mulMaterial) {
    case 0: fx = 481; break;
    case 1: fx = 500; break;
    case 2: fx = 493; break;
    case 7: fx = 487; break;
    default: break;
    }
    sound->PlayFx(fx, mpSprite->mpointMap, kNoMaterial);
}

void VLElementPurse::HitObstacle() {
    VLSpriteInterface& sprite = *mpSprite;
    // Every coin starts from this point, height included.
    const KXGeoPoint3D start = sprite.mvPosition3D;
    const KXGeoPoint2D map = sprite.mpointMap;
    VLposition spot;
    sprite.GetPosition(spot);
    const uint16_t layer = sprite.musLayer;
    // The spill centre: the thrower's box set down where the purse lies.
    const VLSpriteInterface& boxOwner = mpThrower != nullptr ? *mpThrower->mpSprite : sprite;
    const KXGeoBoundingBox2D moveBox = boxOwner.GetMoveBox(boxOwner.mulPosture);
    // The move box is relative to its owner, so it is shifted to the map point before the grid
    // tests it.
    KXGeoBoundingBox2D placed = moveBox + KXGeoVector2D(map.x, map.y);
    KXGeoPoint2D centre = map;
    // Only a successful search moves the centre; otherwise the coins spread around the purse's own
    // point.
    if (layer != kNoLayer && mpGrid != nullptr && mpGrid->FindAutorizedPosition(placed, layer)) {
        centre = placed.GetCenter();
        spot.mfX = centre.x;
        spot.mfY = centre.y;
    }
    if (VLAIInterface* ai = VLAIInterface::mpInstance) {
        ai->Noise(VLnoiseType(9), spot, start.z, nullptr);
    }
    for (uint16_t i = 0; i < kCoins; ++i) {
        auto* coin = new VLElementCoin(nullptr);
        coin->Create(true);
        coin->SetQuantity(1);
        VLposition q = spot;
        if (layer != kNoLayer && mpGrid != nullptr) {
            for (int attempt = 0; attempt < kTries; ++attempt) {
                // The direction is one of 16 sectors and the length factor runs from 10 to 41: a
                // draw of 40 gives 10 + 40 % 32 = 18.
                KXGeoVector2D offset;
                offset.SetSector0to15(static_cast<uint8_t>(KXRandom::Draw() % 16), MapYScale);
                offset *= static_cast<float>(10 + KXRandom::Draw() % 32);
                const KXGeoPoint2D to(map.x + offset.x, map.y + offset.y);
                // The first offset that passes ends the draws; if none does, q keeps the spot it
                // was copied from.
                if (mpGrid->IsStraightMovementAutorized(centre, to, layer, moveBox)) {
                    q.mfX = spot.mfX + offset.x;
                    q.mfY = spot.mfY + offset.y;
                    break;
                }
            }
        }
        const KXGeoPoint3D target = mpGrid != nullptr ? mpGrid->PositionToPoint3D(q) : KXGeoPoint3D(q.mfX, q.mfY, 0.0f);
        const KXGeoVector3D velocity =
            ComputeInitialThrowVelocity(KXGeoVector3D(start, target), 3.0f, 0.1f, 0, nullptr);
        coin->ComputeTrajectory(start, velocity);
        // The offset changed only x and y, so sector and layer are still those of the spot.
        coin->mpSprite->mpLandingSector = q.mpSector;
        coin->mpSprite->musLandingLayer = q.muwLayer;
        coin->Hourglass();
        coin->mposThrow = spot;
        coin->mpSourcePurse = this;
        if (VLEngine::mpEngine != nullptr) {
            VLEngine::mpEngine->AddElement(coin, false, true);
        }
        mlistCoins.InsertFirst(coin);
    }
    muwCoins = static_cast<uint16_t>(muwCoins - kCoins);
    PlayCoinFx();
    mbActive = false;
}

bool VLElementPurse::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    // The chain is the order of the save data, and && stops at the first part that fails.
    return fields.Tag("VLElementPurse") && fields.Value(muwCoins) && VLElementProjectile::Serialize(file);
}
