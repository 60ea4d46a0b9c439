// Line crossing: once a frame, after its order, an actor that moved applies the lines its step
// crossed: elevation lines change the floor under it, patch lines switch patches as playable
// characters walk in and out, script lines tell zones who entered and left, material lines change
// the ground material under its feet.
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLOrder.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLElevationLine.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineCrossing.h"
#include "orrinvale/levelmap/VLLinePatch.h"
#include "orrinvale/levelmap/VLLineScript.h"
#include "orrinvale/levelmap/VLPatch.h"
#include "orrinvale/levelmap/VLSectorMaterial.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/levelmap/VLSectorScript.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"

namespace {

// The lines of one check; only the main thread checks, one actor at a time.
VLScratchList<VLLine*> gCrossedLines;


}  // namespace

// Works on the step from mpointAuxiliaryB to mpointMap and never writes either point itself.
// Elevation lines are applied before the others because the material fallback further down reads
// sprite.mpObstacle, the floor the actor now stands on.
void VLElementActor::CheckForLineCrossing() {
    VLSpriteInterface& sprite = *mpSprite;
    const KXGeoPoint2D previous = sprite.mpointAuxiliaryB;
    const KXGeoPoint2D here = sprite.mpointMap;
    if (here == previous || sprite.mulPosture == 9 || mpGrid == nullptr) {
        return;
    }
    // A human carried by a playable character applies no lines of its own; one with any other
    // carrier still goes through the check.
    if (IsHuman()) {
        const VLHumanInterface* human = AsHuman(this);
        if (human != nullptr && human->GetCarrier() != nullptr && AsPC(human->GetCarrier()) != nullptr) {
            return;
        }
    }
    // Only the end of the step has to lie inside the map; the start is not tested.
    if (!mpGrid->GetMapBounds().IsInside(here)) {
        return;
    }

    // The loops below index this shared list directly, so nothing they call may start another
    // check before they finish.
    VLScratchList<VLLine*>& lines = gCrossedLines;
    lines.Delete(0, lines.GetSize() - 1);
    const KXGeoSegment2D step(previous, here);
    mpGrid->GetLines(lines, sprite.musLayer, step, VLlineTypeCrossing);
    // Both filters run before the size is read, so the choice between the single-line path and the
    // general one depends on what they leave.
    VLLineCrossing::DropTwins(lines, kSource);
    VLLineCrossing::DropGrazing(lines, previous);

    // Must follow the elevation crossings. In the single-line path it runs only for an elevation
    // line; in the other branch it runs even when no line is left.
    auto settle = [&] {
        if (IsHuman()) {
            if (VLHumanInterface* human = AsHuman(this)) {
                human->UpdateRoll();
            }
        }
        if (mpCurrentOrder != nullptr) {
            sprite.ComputeIncrementAll(mpCurrentOrder->mbParam3);
        }
    };
    // Index of the first line the last loop handles. It stays 0 for a single line, so an elevation
    // line that also has another type gets that effect too.
    int32_t others = 0;
    if (lines.GetSize() == 1) {
        if (lines[0]->IsOfType(VLlineTypeElevation)) {
            CrossElevationLine(static_cast<VLElevationLine*>(lines[0]));
            settle();
        }
    } else {
        others = VLLineCrossing::ChainElevationLines(lines, sprite.mpObstacle);
        for (int32_t k = 0; k < others; ++k) {
            CrossElevationLine(static_cast<VLElevationLine*>(lines[k]));
        }
        settle();
        VLLineCrossing::SortAlongStep(lines, others, step);
    }

    // The type tests are separate ifs, not alternatives, so one line can act as patch, script and
    // material line in the same pass.
    for (int32_t k = others; k < lines.GetSize(); ++k) {
        VLLine* line = lines[k];
        if (line->IsOfType(VLlineTypePatch) && AsPC(this) != nullptr) {
            const auto* patchLine = dynamic_cast<const VLLinePatch*>(line);
            VLPatch* patch = patchLine != nullptr ? patchLine->mpPatch : nullptr;
            if (patch != nullptr && patch->mbUsable) {
                const VLSectorPatch* area = patch->GetTriggerArea();
                // The end position decides, not the crossing direction: a step that goes in and
                // out again counts as leaving, and so does a patch without a trigger area.
                if (area != nullptr && area->IsInside(here)) {
                    patch->Enter(this);
                    if (!patch->mbOn) {
                        patch->Apply();
                    }
                } else {
                    patch->Leave(this);
                    // Leave comes first so that this actor no longer counts; the patch is applied
                    // only when it is on and nobody else remains in it.
                    if (patch->mbOn && patch->mlistOccupants.GetSize() == 0) {
                        patch->Apply();
                    }
                }
            }
        }
        if (line->IsOfType(VLlineTypeScript)) {
            if (auto* scriptLine = dynamic_cast<VLLineScript*>(line)) {
                if (scriptLine->mpZone == nullptr) {
                    scriptLine->Cross(this);
                } else if (scriptLine->mpZone->IsInside(here)) {
                    scriptLine->mpZone->Enter(this);
                } else {
                    scriptLine->mpZone->Leave(this);
                }
            }
        }
        if (line->IsOfType(VLlineTypeMaterial)) {
            const auto* sector = dynamic_cast<const VLSectorMaterial*>(line->mpOwner);
            // The material comes from the line's sector if the step ended inside it, otherwise
            // from the obstacle underfoot, otherwise from the grid's default.
            if (sector != nullptr && sector->IsInside(here)) {
                sprite.mulMaterial = sector->mulMaterial;
            } else if (sprite.mpObstacle != nullptr) {
                sprite.mulMaterial = sprite.mpObstacle->mulMaterial;
            } else {
                sprite.mulMaterial = mpGrid->GetDefaultMaterial();
            }
        }
    }
}
