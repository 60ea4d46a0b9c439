/*
 * Loads, switches, resets and saves patches. InitializeFromProtoStream collects two parallel sets
 * of objects, off and on, and a switch then mostly flips their active flags. Apply starts a switch
 * and ApplyFinal makes it take effect, at once or, with a switch animation, later, once
 * mbSwitching has been cleared. Until ApplyFinal runs, mbOn and the objects keep the old state.
 * SwapObjects is told which state to set, but SwapDoors is a plain exchange, so it has to run
 * exactly once for each change of state.
 */
#include "orrinvale/levelmap/VLPatch.h"

#include <memory>

#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLPatchElementInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLOccupants.h"
#include "orrinvale/levelmap/VLMask.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/levelmap/VLSectorPatch.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/geometry/KXGeoRecord.h"

namespace {


// The kinds of the patch's sectors.
constexpr VLsectorType kHighlightType = VLsectorTypePatch | VLsectorTypeLayerGeometry;          // 0x44
constexpr VLsectorType kObstacleType = VLsectorTypeMotion | VLsectorTypeLayerGeometry;          // 0x42
constexpr VLsectorType kTriggerType = VLsectorTypePatch | VLsectorTypeEdgeLines | VLsectorTypePatchArea;  // 0x184
constexpr VLsectorType kSecondAreaType = VLsectorTypePatch | VLsectorTypeEdgeLines;             // 0x84

// The saved streams that hold the locked flag.
constexpr uint32_t kLockedVersion = 18;

template <typename T>
void SetActive(KXList<T*>& objects, bool active) {
    for (int32_t i = 0; i < objects.GetSize(); ++i) objects[i]->mbActive = active;
}


}  // namespace

// The highlight pointers are not deleted here because they point at sectors that are already in
// the two sector lists. The second area is deleted whoever owns the other sectors.
VLPatch::~VLPatch() {
    VLScriptInterface::Forget(this);
    delete mpSecondArea;
    if (!mbOwnsSectors) return;
    for (KXList<VLSector*>* sectors : {&mlistSectorsOff, &mlistSectorsOn})
        for (int32_t i = 0; i < sectors->GetSize(); ++i) delete (*sectors)[i];
    delete mpTriggerArea;
}

// A patch that was never given a grid falls back to the level's current one, which can itself be
// null, so callers test the result.
VLFastFindGrid* VLPatch::Grid() const { return mpGrid != nullptr ? mpGrid : VLFastFindGrid::mpFastFindGrid; }

// The record is read in full before its size is tested, so an empty one still moves the stream on
// to the next record. The sector leaves the unique_ptr only on success, and from then on the
// caller must store it.
VLSectorPatch* VLPatch::ReadSector(KXFile& file, uint32_t type, bool active) {
    auto sector = std::make_unique<VLSectorPatch>(this);
    sector->InitializeFromProtoStream(file, false);
    if (sector->Size() == 0) return nullptr;
    sector->meType = type;
    sector->mbActive = active;
    return sector.release();
}

// Called once for each state, off first, as the record is laid out. Every object gets mbActive =
// !on, which matches a patch that starts off: off objects true, on objects false.
void VLPatch::ReadState(KXFile& file, VLFastFindGrid& grid, bool on) {
    VLRecordReader reader(file, kSource, "patch");
    KXList<VLMask*>& masks = on ? mlistMasksOn : mlistMasksOff;
    const uint16_t maskCount = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < maskCount; ++i) {
        const uint16_t layer = reader.Layer(reader.Read<uint16_t>());
        const uint16_t index = reader.Read<uint16_t>();
        // The layer is checked before it is used to ask for the mask count, and the index is
        // checked against that count before the mask is fetched.
        VLMask* mask = grid.GetLayerMask(layer, reader.Index(index, static_cast<int32_t>(grid.GetLayerMaskCount(layer)), "mask"));
        mask->mbActive = !on;
        masks.InsertLast(mask);
    }
    KXList<VLSightObstacle*>& obstacles = on ? mlistObstaclesOn : mlistObstaclesOff;
    const uint16_t obstacleCount = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < obstacleCount; ++i) {
        const uint16_t index = reader.Read<uint16_t>();
        VLSightObstacle* obstacle =
            grid.GetLayerObstacle(0, reader.Index(index, static_cast<int32_t>(grid.GetLayerObstacleCount(0)), "obstacle"));
        obstacle->mbActive = !on;
        obstacles.InsertLast(obstacle);
    }
    KXList<VLSector*>& sectors = on ? mlistSectorsOn : mlistSectorsOff;
    // The order of the kinds is the order in the stream. An empty sector is skipped without ending
    // the loop, so the second one is still read, and an empty highlight sector leaves its pointer
    // null.
    for (const VLsectorType type : {kHighlightType, kObstacleType}) {
        VLSectorPatch* sector = ReadSector(file, type, !on);
        if (sector == nullptr) continue;
        sectors.InsertLast(sector);
        if (type == kHighlightType) (on ? mpOnHighlight : mpOffHighlight) = sector;
    }
}

// The reads follow the record field by field, so none can be moved or left out without shifting
// all that come after it. The grid must not be null, since its masks, obstacles and gates are
// looked up here.
uint32_t VLPatch::InitializeFromProtoStream(KXFile& file, VLFastFindGrid* grid) {
    mpGrid = grid;
    VLRecordReader reader(file, kSource, "patch");
    if (VLPatchElementInterface::mpFactory == nullptr)
        KXError(true, kSource, __LINE__, "A patch is read without a factory of scenery elements");
    mpElement = VLPatchElementInterface::mpFactory();
    mpElement->SetPatch(this);
    mpElement->GetElement()->InitializeFromProtoStream(file);

    mbUsable = reader.Read<bool>();
    mbInitialUsable = true;
    // Zero means no path switch, and then the sector and layer words are absent from the record.
    // Other values drop one and halve: 1 and 2 give state 0, 3 and 4 give state 1.
    const uint32_t pathSwitch = reader.Read<uint32_t>();
    mbPathSwitch = pathSwitch != 0;
    if (mbPathSwitch) {
        mulPathState = (pathSwitch - 1) >> 1;
        musPathSector = reader.Read<uint16_t>();
        musPathLayer = reader.Read<uint16_t>();
    }
    mbElementWhenOff = reader.Read<bool>();
    mbSwitchAnimation = reader.Read<bool>();
    mbElementWhenOn = reader.Read<bool>();
    if (mbElementWhenOff) {
        if (VLSpriteInterface* sprite = mpElement->GetElement()->mpSprite) {
            sprite->ForceAnimation(kAnimationOff, 0);
            sprite->ResetSpriteFrame(false);
        }
    } else {
        HideElement();
    }
    mpointPosition = reader.ReadPoint();
    // These two words are read and dropped only to bring the stream to the flag that follows.
    reader.Read<uint16_t>();
    reader.Read<uint16_t>();
    // The record stores whether the patch can be reversed, so a stored true gives mbOneWay false.
    mbOneWay = !reader.Read<bool>();
    mbBackgroundRestoration = reader.Read<bool>();
    if (mbBackgroundRestoration) mpElement->InitializeBackgroundRestoration();

    ReadState(file, *grid, false);
    ReadState(file, *grid, true);
    mpTriggerArea = ReadSector(file, kTriggerType, true);
    mpSecondArea = ReadSector(file, kSecondAreaType, true);
    mbDoorsTrigger = reader.Read<bool>();
    mbUnused = reader.Read<bool>();
    const uint16_t doors = reader.Read<uint16_t>();
    for (uint16_t i = 0; i < doors; ++i) {
        const uint16_t index = reader.Index(reader.Read<uint16_t>(), grid->GetGates().GetSize(), "gate");
        // The gate table can hold gates of other kinds; the cast gives null for those, and the
        // record is refused.
        auto* door = dynamic_cast<VLDoor*>(grid->GetGates()[index]);
        if (door == nullptr)
            KXError(true, kSource, __LINE__, "A patch record names gate %u, which is no door", static_cast<unsigned>(index));
        // A door goes one way or the other: it is linked to this patch, or it joins marrayDoors.
        // Linked doors are therefore not touched by SwapDoors.
        if (mbDoorsTrigger) {
            door->mpPatch = this;
        } else {
            marrayDoors.InsertLast(door);
        }
    }
    musLayer = reader.Read<uint16_t>();
    // The layer is the last field of the record, so the sectors read earlier can only receive it
    // now.
    for (KXList<VLSector*>* sectors : {&mlistSectorsOff, &mlistSectorsOn})
        for (int32_t i = 0; i < sectors->GetSize(); ++i) (*sectors)[i]->musLayer = musLayer;
    for (VLSectorPatch* area : {mpTriggerArea, mpSecondArea})
        if (area != nullptr) area->musLayer = musLayer;
    return reader.GetBytesRead();
}

// An element without a sprite still becomes active; only the animation is skipped.
void VLPatch::ShowElement(VLanimation animation, bool atEnd) {
    if (mpElement == nullptr) return;
    VLElement* element = mpElement->GetElement();
    element->mbActive = true;
    if (element->mpSprite != nullptr) {
        element->mpSprite->ForceAnimation(animation, 0);
        element->mpSprite->ResetSpriteFrame(atEnd);
    }
}

void VLPatch::HideElement() {
    if (mpElement != nullptr) mpElement->GetElement()->mbActive = false;
}

// A call during a switch finishes that switch and then falls through to start the opposite one.
// For example, from off and switching on, ApplyFinal sets mbOn to true, and the code below then
// starts switching off, ending with mbOn and mbSwitching both true.
void VLPatch::Apply() {
    if (mbSwitching) {
        // The switch completes as when the element's animation ends.
        mbSwitching = false;
        HideElement();
        ApplyFinal(false);
    }
    if (mbOn) {
        if (mbOneWay) return;
        // The saved background goes back before the animation starts, because the map picture
        // still holds the last switching frame that ApplyFinal drew into it.
        SwapBackground(false);
        if (!mbSwitchAnimation) {
            HideElement();
            ApplyFinal(false);
            return;
        }
        ShowElement(kAnimationSwitch, true);
        // mbOn stays true while the animation runs, so masks, obstacles and sectors remain those
        // of the on state until ApplyFinal.
        mbSwitching = true;
        return;
    }
    if (!mbSwitchAnimation) {
        HideElement();
        ApplyFinal(false);
        return;
    }
    ShowElement(kAnimationSwitch, false);
    mbSwitching = true;
}

// The direction comes from mbOn alone: false turns the patch on, true turns it off. Switching off
// makes no call to SwapBackground, since Apply did that when the switch began.
void VLPatch::ApplyFinal(bool keepActors) {
    // A one-way patch is used up by its switch; ForceReset makes it usable again.
    if (mbOneWay) mbUsable = false;
    SwapDoors();
    if (!mbOn) {
        mbOn = true;
        SwapBackground(true);
        SwapObjects(true, keepActors);
        if (mbElementWhenOn) {
            ShowElement(kAnimationOn, false);
        } else {
            HideElement();
        }
    } else if (!mbOneWay) {
        mbOn = false;
        if (mbElementWhenOff) {
            ShowElement(kAnimationOff, false);
        } else {
            HideElement();
        }
        SwapObjects(false, keepActors);
    }
}

// Only mbOn decides whether the doors are swapped back. A patch still switching on has mbOn false
// and its doors have not been swapped yet, so a swap there would give them the wrong rights.
void VLPatch::ForceReset() {
    if (mbOn) {
        // A patch switching off still has the doors' rights of the on state: they go back too.
        SwapBackground(false);
        SwapDoors();
    }
    mbOn = false;
    mbUsable = mbInitialUsable;
    if (mpElement != nullptr) mpElement->RestoreBackground();
    if (mbElementWhenOff) {
        ShowElement(kAnimationOff, false);
    } else {
        HideElement();
    }
    mbSwitching = false;
    // Passing true for keepActors spares actors standing in the switched path area during a reset.
    SwapObjects(false, true);
}

void VLPatch::SwapBackground(bool on) {
    if (!mbBackgroundRestoration || mpElement == nullptr) return;
    if (!on) {
        mpElement->RestoreBackground();
        const VLFastFindGrid* grid = Grid();
        if (VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr) engine->RequestFullRedraw();
        return;
    }
    VLSpriteInterface* sprite = mpElement->GetElement()->mpSprite;
    if (sprite == nullptr) return;
    // The sprite's state is pushed first because forcing the switch animation would otherwise lose
    // what the element is showing.
    sprite->PushState();
    sprite->ForceAnimation(kAnimationSwitch, 0);
    sprite->ResetSpriteFrame(true);
    mpElement->BlitToMap();
    sprite->DropFrameForCurrentRow();
    sprite->PopState();
}

// Two calls cancel out: the first brings in the second set of rights, the next brings the first
// set back.
void VLPatch::SwapDoors() {
    for (int32_t i = 0; i < marrayDoors.GetSize(); ++i) marrayDoors[i]->SwapRightsPatch();
}

void VLPatch::SwapObjects(bool on, bool keepActors) {
    SetActive(mlistMasksOff, !on);
    SetActive(mlistMasksOn, on);
    SetActive(mlistObstaclesOff, !on);
    SetActive(mlistObstaclesOn, on);
    SetActive(mlistSectorsOff, !on);
    SetActive(mlistSectorsOn, on);
    SetActive(mlistLinesOff, !on);
    SetActive(mlistLinesOn, on);
    // The flags above can be set again without harm. The engine call below gets the same area and
    // state in both directions, and its last argument is the opposite of keepActors.
    if (!mbPathSwitch) return;
    const VLFastFindGrid* grid = Grid();
    if (VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr)
        engine->PerformPathFinderStateChange(musPathLayer, static_cast<uint16_t>(mulPathState), musPathSector,
                                             !keepActors);
}

void VLPatch::Enter(VLElementActor* actor) { Walk(actor, true); }

void VLPatch::Leave(VLElementActor* actor) { Walk(actor, false); }

// The report is not fatal, so the carried body is handled even when its carrier was out of step.
// The recursion ends at an actor that carries nobody.
void VLPatch::Walk(VLElementActor* actor, bool entering) {
    if (!ChangeOccupants(mlistOccupants, actor, entering)) {
        KXError(false, kSource, __LINE__,
                entering ? "VERBOTEN : Actor entering a patch sector twice !"
                         : "VERBOTEN : Actor leaving a patch sector he hadn't entered !");
    }
    if (VLElementActor* body = GetCarriedActor(actor)) Walk(body, entering);
}

bool VLPatch::Serialize(KXFile& file) {
    const bool loading = file.IsLoading();
    // Loading reads into local copies because the replay below changes the members; saving writes
    // the same copies.
    bool usable = mbUsable;
    if (Toolbox::ValidateStream(file, "VLPatch") < 0 || file.Serialize(&usable, 4) < 0 ||
        file.Skip(16, KXFile::FromCurrent) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    // A version 18 stream has no such field and leaves mbLocked as it was; version 19 has it.
    if (file.GetStreamVersion() > kLockedVersion && file.Serialize(&mbLocked, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    if (!SerializeOccupants(file, mlistOccupants)) return false;
    bool usableAgain = mbUsable;
    bool on = mbOn;
    bool switching = mbSwitching;
    if (file.Serialize(&usableAgain, 4) < 0 || file.Serialize(&on, 4) < 0 || file.Serialize(&switching, 4) < 0)
        return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    if (loading) {
        // The grid reset the patch: its saved state is played again from off.
        mbOn = false;
        mbSwitching = false;
        mbUsable = true;
        // ApplyFinal comes first so that Apply starts from the saved side. Saved on and switching
        // both true gives on, then switching off; switching alone gives switching on.
        if (on) ApplyFinal(true);
        if (switching) Apply();
        // Set last, because ApplyFinal clears the flag of a one-way patch.
        mbUsable = usable;
    }
    // The element's part is loaded after the replay, which has already forced an animation on it,
    // so the saved values have the last word.
    if (mpElement != nullptr && !mpElement->GetElement()->Serialize(file)) return false;
    if (file.Serialize(&mbHighlighted, 4) < 0) return KXGeoRecord::ReportFailure(file, kSource, __LINE__);
    return true;
}
