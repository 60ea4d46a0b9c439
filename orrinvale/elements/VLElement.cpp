/*
 * Builds and releases the part that all elements share, moves an element between floors, orders
 * elements for display and carries their common save data. The constructor takes the sprite and
 * the engine services from one shared links record, so that record has to be filled before an
 * element is made. Floor, layer, posture and map point live in the sprite; methods that change the
 * floor or the point end by having the sprite recompute its positions. Creation ids tie the rest
 * together: they break display ties, are checked on loading and find elements again.
 */
#include "orrinvale/elements/VLElement.h"

#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLSectorPlane.h"
#include "orrinvale/mapview/VLGraphicConfig.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"

// Setting this back to 0 while elements still live would hand out ids twice, and a search by id
// would then answer only the first match.
uint32_t gulCreationCounter = 0;

namespace {

// One field of the save part: a failed transfer is reported and ends the part.
template <typename T>
bool Transfer(KXFile& file, T* value, int32_t byteCount) {
    // A negative answer is the sign of failure; the same call reads or writes, depending on the
    // file's direction.
    if (file.Serialize(value, byteCount) < 0) {
        KXError(false, VLElement::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    return true;
}

bool TransferBool(KXFile& file, bool& value) { return Transfer(file, &value, 4); }

// Puts the sprite, in turn, on the floor of every plane sector under the point whose floor is on
// the sprite's layer (the last one found stays); whether one was found.
bool StandOnPlaneUnder(VLSpriteInterface& sprite, const VLFastFindGrid* grid, const KXGeoPoint2D& point) {
    uint32_t cell = 0;
    // Without a grid, or with a point that falls in no grid cell, there is nothing to search and
    // the sprite keeps its floor.
    if (grid == nullptr || !VLPositionInterface::GetGridCell(*grid, point, 0, cell)) {
        return false;
    }
    KXListUnique<VLSector*> sectors;
    grid->GetSectors(sectors, cell, VLsectorTypePlane);
    bool found = false;
    for (int32_t i = 0; i < sectors.GetSize(); ++i) {
        // The downcast holds because the grid was asked for plane sectors only.
        VLSightObstacle* floor = static_cast<VLSectorPlane*>(sectors[i])->mpOwner;
        // Requiring the sprite's own layer keeps it from jumping to a floor above or below at the
        // same map point. The box test comes first and spares the sector's own inside test for
        // distant points.
        if (floor != nullptr && floor->musLayer == sprite.musLayer && sectors[i]->mbox.IsInside(point) &&
            sectors[i]->IsInside(point)) {
            // Only the floor and its material change here; the caller still has to recompute the
            // positions.
            sprite.SetObstacleAndMaterial(floor);
            found = true;
        }
    }
    return found;
}

}  // namespace

// The id is the counter's value before the increment: with the counter at 5, this element gets 5
// and the next one 6.
VLElement::VLElement(uint32_t code, bool undiscovered) : mulCode(code), mulCreationId(gulCreationCounter++) {
    const VLElementLinks& links = VLElementLinks::mCurrent;
    if (links.mpSpriteFactory == nullptr) {
        KXError(true, VLElement::kSource, __LINE__, "No sprite can be made for element code %u", code);
    }
    mpSprite = links.mpSpriteFactory(code);
    mpSequenceManager = links.mpSequenceManager;
    mpDrawManager = links.mpDrawManager;
    mpGrid = links.mpGrid;
    mpFrameHolder = links.mpFrameHolder;
    muwShadowColour = links.muwShadowColour;
    mbBlip = undiscovered && !links.mbBandManForest;
}

// The script side is told first, while the sprite still exists. The surfaces can be freed only
// through the draw manager, so without one they are skipped.
VLElement::~VLElement() {
    // Scripts no longer reach it.
    if (VLScriptInterface::mpInstance != nullptr) {
        VLScriptInterface::mpInstance->ForgetElement(this);
    }
    delete mpSprite;
    if (mpDrawManager != nullptr) {
        if (mulSpriteSurface != NoSurface) {
            mpDrawManager->DeleteSurface(mulSpriteSurface);
        }
        if (mulOutlineSurface != NoSurface) {
            mpDrawManager->DeleteSurface(mulOutlineSurface);
        }
    }
}

float VLElement::GetAverageSpeed() const { return mpSprite->GetCurrentAverageSpeed(); }

void VLElement::ComputeDetectionPoint(KXGeoPoint3D& point) const { point = mpSprite->mvPosition3D; }

const KXGeoBoundingBox2D& VLElement::GetBoundingBox() const { return mpSprite->GetBoundingBox(); }

void VLElement::SetGraphicConfig(const VLGraphicConfig& config) {
    mulShadowMode = config.mbTranslucentSprites ? 1 : 0;
}

// With equal depths and ids 4 and 9, the element with id 4 is less than the other, yet neither is
// greater, so the two operators can't be swapped for each other by exchanging operands.
bool VLElement::operator<(const VLElement& other) const {
    const float depth = mpSprite->GetDisplayDepth();
    const float otherDepth = other.mpSprite->GetDisplayDepth();
    if (depth != otherDepth) {
        return depth < otherDepth;
    }
    return mulCreationId < other.mulCreationId;
}

bool VLElement::operator>(const VLElement& other) const {
    return mpSprite->GetDisplayDepth() > other.mpSprite->GetDisplayDepth();
}

void VLElement::SetPosture(VLposture posture) {
    VLSpriteInterface& sprite = *mpSprite;
    // Picking up a body in posture 12 passes this guard and leaves 12 as the previous posture.
    // From 7 on the guard no longer applies, so the next call may set any posture.
    if ((sprite.mulPosture == 12 || sprite.mulPosture == 13) && posture != 7) {
        return;
    }
    sprite.mbAuxiliaryFlagA = false;
    sprite.mulPreviousPosture = sprite.mulPosture;
    sprite.mulPosture = posture;
    // The move box of a posture is relative to the element, so it is shifted by the map point to
    // lie on the map.
    sprite.mboxMoveMap = sprite.GetMoveBox(posture) + KXGeoVector2D(sprite.mpointMap.x, sprite.mpointMap.y);
}

void VLElement::CopyPositionMapEtc(const VLElement* other, bool currentFramePoint) {
    VLSpriteInterface& sprite = *mpSprite;
    const VLSpriteInterface& source = *other->mpSprite;
    sprite.SetObstacle(source.mpObstacle);
    sprite.musLayer = source.musLayer;
    sprite.mpSector = source.mpSector;
    // Directions run from 0 to 15, so the mask wraps 17 to 1. The target direction is set to the
    // same value, which leaves no turn pending.
    sprite.musDirection = source.musDirection & 15;
    sprite.musTargetDirection = sprite.musDirection;
    sprite.mpointMap = currentFramePoint ? source.GetCurrentPointMap() : source.mpointMap;
    sprite.mboxMoveMap = sprite.GetMoveBox(sprite.mulPosture) + KXGeoVector2D(sprite.mpointMap.x, sprite.mpointMap.y);
    // Declares the map point the valid position, so that the recompute derives the others from it
    // instead of keeping values from the old place.
    sprite.mulPositionValidity = VLPositionInterface::ValidMap;
    sprite.ComputePositionAll();
}

uint16_t VLElement::GetSectorNumber() const {
    return mpSprite->mpSector != nullptr ? mpSprite->mpSector->GetId() : NoSector;
}

void VLElement::SetSector(uint16_t id) { mpSprite->mpSector = mpGrid->GetSectorById(id); }

void VLElement::CrossElevationLine(VLElevationLine* line) {
    // The colour depends on the old frame count, so it must be chosen before the count is set to
    // 10. A crossing while the highlight is still running gets the other colour.
    line->musHighlightColour = line->musHighlightFrames != 0 ? 0x0FA0 : 0xFA00;
    line->musHighlightFrames = 10;
    VLSpriteInterface& sprite = *mpSprite;
    if (sprite.mpObstacle == line->mpAreaB || sprite.mpObstacle == line->mpAreaA) {
        sprite.SetObstacleAndMaterial(sprite.mpObstacle == line->mpAreaB ? line->mpAreaA : line->mpAreaB);
        sprite.ComputePositionAll();
        return;
    }
    const KXGeoPoint2D& a = line->GetFirstPoint();
    const KXGeoPoint2D& b = line->GetSecondPoint();
    KXError(false, kSource, __LINE__, "VERBOTEN : Illegal bond crossing : (%f,%f) - (%f,%f) !\n", a.x, a.y, b.x, b.y);
    bool found = StandOnPlaneUnder(sprite, mpGrid, sprite.mpointMap);
    // The second try looks two steps ahead: from (100, 50) with an increment of (3, -1) it tests
    // (106, 48). It needs a valid increment, and it moves only the search point, not the element.
    if (!found && (sprite.mulIncrementValidity & VLPositionInterface::IncrementMapValid) != 0) {
        KXError(false, kSource, __LINE__, "STRENG VERBOTEN !: No projection area was found for this bond : (%f,%f) - (%f,%f) !\n",
                a.x, a.y, b.x, b.y);
        found = StandOnPlaneUnder(sprite, mpGrid, sprite.mpointMap + sprite.mvIncrementMap * 2.0f);
    }
    if (found) {
        sprite.ComputePositionAll();
        return;
    }
    // When both tries fail, the element keeps its old floor and positions.
    KXError(false, kSource, __LINE__,
            "ABSOLUT VERBOTEN !: No projection area was found for this bond at second try : (%f,%f) - (%f,%f) !\n", a.x,
            a.y, b.x, b.y);
}

bool VLElement::Serialize(KXFile& file) {
    const bool loading = file.IsLoading();
    // A stream cut inside the tag fails like a cut field (the tag check itself would be fatal).
    if (loading && file.GetPosition() + 16 > file.GetSize()) {
        uint8_t tag[16] = {};
        file.Serialize(tag, 16);
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    if (Toolbox::ValidateStream(file, "VLElement") < 0) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    // The stored id goes into a local, so loading never replaces the element's own id. A mismatch
    // is reported but does not stop the load; elements have to be created again in their saved
    // order for the ids to agree.
    uint32_t creationId = mulCreationId;
    if (!Transfer(file, &creationId, 4)) {
        return false;
    }
    if (loading && creationId != mulCreationId) {
        KXError(false, kSource, __LINE__, "STRENG VERBOTEN ! Creation order error !");
    }
    for (uint16_t& colour : mauwOutlineColors) {
        if (!Transfer(file, &colour, 2)) {
            return false;
        }
    }
    uint32_t outlineColor = mOutlineColor;
    if (!Transfer(file, &outlineColor, 4)) {
        return false;
    }
    mOutlineColor = OutlineColorName(outlineColor);
    // The order and widths of these fields are the save format. The chain stops at the first
    // failed transfer, and fields already loaded keep their new values.
    if (!Transfer(file, &muwOutlineWidth, 2) || !Transfer(file, &muwMinimapDot, 2) || !TransferBool(file, mbActive) ||
        !TransferBool(file, mbPendingMapPosition) || !TransferBool(file, mbPending3DPosition) ||
        !Transfer(file, &muwMasterCode, 2) || !Transfer(file, &mPendingMapPosition.x, 4) ||
        !Transfer(file, &mPendingMapPosition.y, 4) || !Transfer(file, &mPending3DPosition.x, 4) ||
        !Transfer(file, &mPending3DPosition.y, 4) || !Transfer(file, &mPending3DPosition.z, 4) ||
        !TransferBool(file, mbOffMap) || !Transfer(file, &muwScriptSlot, 2)) {
        return false;
    }
    // Streams up to version 3 carry two more bytes here, which must be read past to keep the
    // following fields aligned.
    if (loading && file.GetStreamVersion() <= 3) {
        uint16_t dropped = 0;
        if (!Transfer(file, &dropped, 2)) {
            return false;
        }
    }
    if (!TransferBool(file, mbBlip)) {
        return false;
    }
    // Streams before version 24 lack this flag, so loading one clears it.
    if (file.GetStreamVersion() >= 24) {
        if (!TransferBool(file, mbReserved)) {
            return false;
        }
    } else if (loading) {
        mbReserved = false;
    }
    return mpSprite->Serialize(file);
}

// Ids start at 0, so 0 names a real element, and only a null answer means that none was found.
VLElement* ConvertToPointer(uint32_t id, KXArray<VLElement*>& elements) {
    for (int32_t i = 0; i < elements.GetSize(); ++i) {
        VLElement* element = elements[i];
        if (element != nullptr && element->mulCreationId == id) {
            return element;
        }
    }
    return nullptr;
}
