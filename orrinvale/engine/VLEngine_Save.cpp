// The world's part of a save game: the engine's own state, the camera, the counters, the
// services' parts, every element (re-created by master code when made during play), the grid,
// the patrol paths, the selections, the pending path requests, the script's variables and
// globals, the sequences, the AI and the path finder. One routine serves both directions.
#include <algorithm>
#include <memory>
#include <cstdio>
#include <vector>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLShortBriefingsInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

// A read that stopped half-way (a damaged save, refused and put back) leaves the pointer slots it
// queued for the sequences behind, inside objects that the next read frees: a load starts with
// none queued.
void ForgetQueuedSequencePointers(VLSequenceManager& manager) {
    manager.mlistOrderSlots.Destroy();
    manager.mlistOrderIDs.Destroy();
    manager.mlistElementSlots.Destroy();
    manager.mlistElementSlotFlags.Destroy();
    manager.mlistElementIDs.Destroy();
    manager.mlistSequenceSlots.Destroy();
    manager.mlistSequenceIDs.Destroy();
}

// A selection list: a u32 count and an element pointer per character; reading appends each
// character once, in order.
bool SerializeSelection(VLSaveFields& fields, KXList<VLPCInterface*>& list, bool progress = false) {
    KXFile& file = fields.GetFile();
    // The list size is only a first value: writing sends it out, reading overwrites it with the
    // count from the stream, and the loops below must use whichever belongs to their direction.
    uint32_t count = static_cast<uint32_t>(list.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    if (progress) {
        std::fprintf(stderr, "Serialize %u selections for %s...Ok.\n", count, file.IsLoading() ? "reading" : "writing");
    }
    if (!file.IsLoading()) {
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            // A local copy is passed because SerializePCPointer takes its pointer by reference, so
            // writing can't disturb the list itself.
            VLPCInterface* pc = list[i];
            if (!VLEngine::SerializePCPointer(file, pc)) {
                return false;
            }
        }
        return true;
    }
    list.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        VLPCInterface* pc = nullptr;
        if (!VLEngine::SerializePCPointer(file, pc)) {
            return false;
        }
        // A pointer that resolves to no character, or to one already in the list, is dropped, so
        // the list can end up shorter than the count. A count of 3 followed by A, none, A leaves
        // just A. Every entry is still consumed, which keeps the stream in step.
        if (pc != nullptr && list.Find(pc, true) < 0) {
            list.InsertLast(pc);
        }
    }
    return true;
}

// A counted list: a u32 count, then each entry by `transfer`; reading empties the list and
// appends the entries as they are read.
template <typename Entry, typename List, typename Transfer>
bool SerializeCounted(VLSaveFields& fields, List& list, const Transfer& transfer) {
    // The writer walks the list and hands each entry over as a copy, so `transfer` has one
    // signature for both directions.
    uint32_t count = static_cast<uint32_t>(list.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    if (!fields.IsLoading()) {
        for (int32_t i = 0; i < list.GetSize(); ++i) {
            Entry entry = list[i];
            if (!transfer(entry)) {
                return false;
            }
        }
        return true;
    }
    list.Destroy();
    for (uint32_t i = 0; i < count; ++i) {
        // The entry is a local that starts as zero or null and is copied into the list afterwards.
        // `transfer` therefore has to fill it before returning; a slot address queued for later
        // would point at a dead local.
        Entry entry{};
        if (!transfer(entry)) {
            return false;
        }
        list.InsertLast(entry);
    }
    return true;
}

}  // namespace

// Script handles are not written as they are: the handle is turned into the element's creation id,
// and back into a handle on reading. An element no longer in marrayElements is written as
// 0xFFFFFFFF, which reads back as handle 0. Reading can only resolve elements that are already in
// the list, so it has to come after SerializeElements.
void VLEngine::SerializeActor(KXFile& file, uint32_t& handle) {
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    VLEngine* engine = mpEngine;
    uint32_t id = 0xFFFFFFFF;
    if (!file.IsLoading()) {
        VLElement* element = script != nullptr ? script->GetElementOfHandle(handle) : nullptr;
        if (element != nullptr && engine != nullptr && engine->marrayElements.Find(element, true) >= 0) {
            id = element->mulCreationId;
        }
    }
    if (file.Serialize(&id, 4) != KXFile::NoError) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        // A failed transfer leaves the handle unchanged, and as the method returns nothing, the
        // caller learns of it only through the file or the reported error.
        return;
    }
    if (file.IsLoading()) {
        VLElement* element = id != 0xFFFFFFFF && engine != nullptr ? engine->FindElement(id) : nullptr;
        handle = element != nullptr && script != nullptr ? script->GetElementHandle(element) : 0;
    }
}

void VLEngine::SerializeLocation(KXFile& file, uint32_t& handle) {
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    VLSaveFields fields(file, kSource);
    const bool loading = file.IsLoading();
    // Only the writer starts with a point. The reader learns from the presence byte whether one
    // follows, then makes its own.
    VLPointScript* point = !loading && script != nullptr ? script->GetLocationOfHandle(handle) : nullptr;
    uint8_t present = point != nullptr ? 1 : 0;
    if (!fields.Value(present)) {
        return;
    }
    if (present == 0) {
        if (loading) {
            // An absent location still gets its handle from the script's storage when reading, by
            // storing a null point; 0 is used only when there is no script.
            handle = script != nullptr ? script->StoreLocation(nullptr) : 0;
        }
        return;
    }
    // The new point belongs to this method until every field has been read, so each early return
    // frees it. Ownership passes to the script at the release below, and without a script the
    // release is not reached and the point is freed here.
    std::unique_ptr<VLPointScript> read;
    if (loading) {
        read = std::make_unique<VLPointScript>();
        point = read.get();
    }
    // Always written as 0 and ignored when read, but it has to be transferred because the
    // coordinates follow it.
    uint8_t reserved = 0;
    uint8_t active = point->mbActive ? 1 : 0;
    VLEngine* engine = mpEngine;
    if (!fields.Value(reserved) || !fields.Value(point->x) || !fields.Value(point->y) ||
        !fields.Value(point->musLayer) || !fields.Value(active) || engine == nullptr ||
        !engine->mFastFindGrid.SerializeSectorPointer(file, &point->mpSector)) {
        return;
    }
    if (loading) {
        point->mbActive = active != 0;
        handle = script != nullptr ? script->StoreLocation(read.release()) : 0;
    }
}

// Strictly less, as a sort's ordering must be: two elements with equal ids compare false both
// ways, and the stable sort keeps their present order.
bool VLEngine::WasCreatedBefore(const VLElement* first, const VLElement* second) {
    return first->mulCreationId < second->mulCreationId;
}

bool VLEngine::SerializePCPointer(KXFile& file, VLPCInterface*& pc) {
    // Read, the slot is replaced unseen: the character it named may be gone with the load.
    VLElement* element = !file.IsLoading() && pc != nullptr ? pc->GetElement() : nullptr;
    if (!VLElementPointers::Serialize(file, element)) {
        return false;
    }
    if (file.IsLoading()) {
        // An element that is not a playable character becomes null instead of being cast. When
        // writing, the caller's pointer is left untouched.
        pc = element != nullptr && element->IsPlayableCharacter() ? AsPC(element) : nullptr;
    }
    return true;
}

// The order of the calls is the layout of the save, so a part moved, added or left out in one
// direction shifts everything behind it. The first failure returns false at once with nothing
// rolled back: a failed load leaves a world that is half old and half read, for the caller to deal
// with.
bool VLEngine::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = file.IsLoading();
    const uint32_t version = file.GetStreamVersion();

    // A field is transferred only if the stream's version has it; reading it from an older stream
    // would eat the next field's bytes. Version 12 has the last two of these three fields, version
    // 11 only mbFrozenByScript, with mbShieldChoosingProtectee set to true, and version 2 the same
    // as 11. Cheat flags and mbFrozenByScript keep their present values when absent.
    if (version > 12 && !fields.Value(mulCheatFlags)) {
        return false;
    }
    if (version > 11) {
        if (!fields.Bool(mbShieldChoosingProtectee)) {
            return false;
        }
    } else if (loading) {
        mbShieldChoosingProtectee = true;
    }
    if ((version == 2 || version > 10) && !fields.Bool(mbFrozenByScript)) {
        return false;
    }
    if (loading) {
        // The selection is emptied before SerializeElements deletes characters made during play,
        // so that it never holds a freed one in between.
        mlistSelectedPCs.Destroy();
        ForgetQueuedSequencePointers(mSequenceManager);
    } else {
        mSequenceManager.FridayEveningCleanUp();
    }
    // A zoom transition in progress ends first.
    EndZoomTransitionForSave();

    // The camera: the view, a scripted move's destination, its speeds and ramp, the zoom the
    // zoom keys asked for (the level's; the view's record brings the level back) and the zoom
    // the script asked for; then the view's scrolling and zoom-transition record.
    float requestedZoom = kZoomFactors[muwZoomLevel < 3 ? muwZoomLevel : 1];
    if (!fields.Point(mpointViewOrigin) || !fields.Value(mfZoom) || !fields.Point(mpointCameraTarget) ||
        !fields.Value(muwCameraSpeed) || !fields.Value(mfCameraRampSpeed) || !fields.Value(muwCameraRampStep) ||
        !fields.Value(requestedZoom) || !fields.Value(mfTargetZoom)) {
        return false;
    }
    if (!SerializeViewRecord(file)) {
        return false;
    }

    // The two counters travel through locals that live until the end of the method, because they
    // are needed twice when loading: here and after everything has been read.
    uint32_t creationCounter = gulCreationCounter;
    uint32_t repulsiveCounter = VLRepulsivePoint::GetCounter();
    if (!fields.Value(mulFrameCounter) || !fields.Value(creationCounter) || !fields.Value(repulsiveCounter) ||
        !fields.Bool(mbWorldHeld) || !fields.Bool(mbMissionWon) || !fields.Bool(mbShowMissionAccomplished)) {
        return false;
    }
    if (loading) {
        // Set again once everything is read: the elements made again while reading take ids from
        // it, and every saved id lies below it.
        gulCreationCounter = creationCounter;
        VLRepulsivePoint::SetCounter(repulsiveCounter);
        // These flags are not transferred here, so a load made after the mission ended has to
        // clear them itself.
        mbEndedWon = false;
        mbEndedLost = false;
        mbQuitRequested = false;
    }
    if (!fields.Point(mpointFollowAnchor) || !fields.Bool(mbFollowOn)) {
        return false;
    }
    if (!Toolbox::SerializeString(file, mstrReserved)) {
        return fields.Fail();
    }

    // Each of these services adds its part only if it exists, and nothing in the stream marks a
    // missing one. The same services must therefore be present when loading as when the save was
    // written, or the parts behind are read from the wrong place.
    if (VLShortBriefingsInterface::mpInstance != nullptr && !VLShortBriefingsInterface::mpInstance->Serialize(file)) {
        return false;
    }
    if (mpSound != nullptr && !mpSound->Serialize(file)) {
        return false;
    }
    if (mpMessenger != nullptr && !mpMessenger->Serialize(file)) {
        return false;
    }
    if (VLGameInterface::mpInstance != nullptr && !VLGameInterface::mpInstance->Serialize(file)) {
        return false;
    }
    // This deletes and makes elements when loading, so it comes before the selections, the
    // followed actor and the path requests. An element pointer read earlier could name an object
    // that is about to be deleted.
    if (!SerializeElements(file)) {
        return false;
    }
    std::fprintf(stderr, "Serializing grid...");
    if (!mFastFindGrid.Serialize(file)) {
        return false;
    }
    std::fprintf(stderr, "Ok.\n");
    if (version > 41) {
        if (loading) {
            mlistSavedSelection.Destroy();
        }
        if (mpMessenger != nullptr && !mpMessenger->SerializeLockUser(file)) {
            return false;
        }
    }
    std::fprintf(stderr, "Serializing paths...");
    if (!mpHikingGuide->Serialize(file)) {
        KXError(true, kSource, __LINE__, "Serialization of pathes failed!");
        return false;
    }
    std::fprintf(stderr, "Ok.\n");
    // The throw preview's projectile, by its own part.
    if (!mpTrajectoryProjectile->Serialize(file)) {
        return false;
    }

    // The action selection's two reserved element pointers: none.
    for (int32_t i = 0; i < 2; ++i) {
        // Written as null, and whatever is read is thrown away; the two slots still have to be
        // passed over so that the path requests begin at the right place.
        VLElement* reserved = nullptr;
        if (!VLElementPointers::Serialize(file, reserved)) {
            return false;
        }
    }
    // The requests refer to sequence elements, but the sequences are read further down. Their
    // pointers are therefore only queued here and filled in by SetAllPreSerializedPointers.
    if (!SerializePathRequests(file)) {
        return false;
    }
    if (VLMinimapInterface::mpInstance != nullptr && !VLMinimapInterface::mpInstance->Serialize(file)) {
        return false;
    }
    if (!SerializeSelection(fields, mlistSelectedPCs)) {
        return false;
    }
    if (!SerializeSelection(fields, mlistSavedSelection, true)) {
        return false;
    }
    if (!SerializeElementPointerForEngine(file, &mpFollowedActor) ||
        !SerializeElementPointerForEngine(file, &mpViewConeActor)) {
        return false;
    }
    if (!mSequenceManager.Serialize(file)) {
        return false;
    }
    if (!mGroundMark.Serialize(file)) {
        return false;
    }
    if (VLTitbitsInterface::mpInstance != nullptr && !VLTitbitsInterface::mpInstance->Serialize(file)) {
        return false;
    }
    // Blocks of older versions.
    if (loading && version <= 26) {
        uint8_t skipped[44];
        // The two blocks lie one behind the other and the same buffer takes both, since their
        // content is dropped. Version 20 skips 16 and then 44 bytes, version 25 only 16, and
        // version 27 none. The buffer must stay as large as the larger block.
        if (!fields.Bytes(skipped, 16) || (version <= 22 && !fields.Bytes(skipped, 44))) {
            return false;
        }
    }
    if (Toolbox::AreScriptsOn() && GetClass() != nullptr) {
        if (loading && VLScriptInterface::mpInstance != nullptr) {
            // Emptied before the variables are read, not after, because SerializeLocation puts the
            // points it reads into this same storage and their handles must stay good.
            VLScriptInterface::mpInstance->EmptyLocationStorage();
        }
        if (!SerializeMemberVariable(file)) {
            return fields.Fail();
        }
    }

    // The script globals, then the delayed generic elements; no count pre-sizes a list.
    if (!SerializeCounted<int32_t>(fields, marrayScriptGlobals, [&fields](int32_t& value) { return fields.Value(value); })) {
        return false;
    }
    const auto delayed = [this, &file](VLSequenceElementGeneric*& generic) {
        // The manager works on a pointer to the base type, so the entry goes through a base
        // pointer and is cast back. The cast is unchecked: the saved entry must really have been a
        // generic element.
        VLSequenceElement* element = generic;
        const bool done = mSequenceManager.SerializeSequenceElementPointer(file, &element);
        generic = static_cast<VLSequenceElementGeneric*>(element);
        return done;
    };
    if (!SerializeCounted<VLSequenceElementGeneric*>(fields, mlistDelayedGenerics, delayed)) {
        return false;
    }

    // The running camera command.
    bool camera = !loading && mpCameraElement != nullptr && mSequenceManager.Exists(mpCameraElement);
    if (!loading && !camera) {
        mpCameraElement = nullptr;
    }
    if (!fields.Bool(camera)) {
        return false;
    }
    if (camera) {
        VLSequenceElement* element = mpCameraElement;
        if (!mSequenceManager.SerializeSequenceElementPointer(file, &element)) {
            return false;
        }
        mpCameraElement = static_cast<VLSequenceElementGeneric*>(element);
    } else if (loading) {
        mpCameraElement = nullptr;
    }

    if (VLAIInterface::mpInstance != nullptr && !VLAIInterface::mpInstance->SerializeAllAI(file)) {
        return false;
    }
    if (loading) {
        // By now both the queued slots and the sequences they name have been read, so the pointers
        // can be filled in. Code placed above this call must not follow a queued pointer, such as
        // a path request's mpSequenceElement.
        mSequenceManager.SetAllPreSerializedPointers();
        for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
            if (marrayActors[i]->IsHuman()) {
                AsHuman(marrayActors[i])->RefreshProducedNoise();
            }
        }
    }
    if (!mpPathFinder->Serialize(file)) {
        return false;
    }
    VLPCInterface* lostVIP = mpLostVIP;
    if (!SerializePCPointer(file, lostVIP)) {
        return false;
    }
    // The member changes only once the pointer has been transferred, so a failure leaves the old
    // value in place.
    mpLostVIP = lostVIP;
    if (VLMissionStatInterface::mpInstance != nullptr && !VLMissionStatInterface::mpInstance->Serialize(file)) {
        return false;
    }

    // The map view redraws its background whole in the next frame; the lightning of before a
    // load is not drawn after it.
    mbBackgroundValid = false;
    if (loading) {
        mlistThunders.clear();
        // The mouse and the drags start afresh, and no sight obstacle remembers the last views.
        ClearDrags();
        mbMapHasFocus = false;
        // Both may point at elements that SerializeElements deleted, and neither is in the stream.
        mpClickFocusElement = nullptr;
        mpLastActedElement = nullptr;
        // What the last frame drew and marked, and the lightning's last victim, may be gone: the
        // next frame draws the world read.
        marrayDisplayedElements.Destroy();
        mpHighlightElement = nullptr;
        mpHighlightSector = nullptr;
        mpLastLightningVictim = nullptr;
        mpMouseSector = nullptr;
        mpMousePatch = nullptr;
        muwMouseLayer = 0;
        mbValidTrajectory = false;
        // The camera back on the map, and what lies under the mouse there.
        PlaceCameraAfterLoad();
        KXGeoPoint2D mouse;
        GetMousePositionMap(mouse);
        UpdateMouseLocation(mouse);
        VLSightObstacle::ResetLastViewedGround();
        for (int32_t i = 0; i < mFastFindGrid.GetSightObstacles().GetSize(); ++i) {
            mFastFindGrid.GetSightObstacles()[i]->ResetLastViewed();
        }
    }

    if (loading) {
        // Making elements again moved the counters on. If the save held 500 and twenty elements
        // were made while reading, the counter stands at 520; going back to 500 gives the next new
        // element the id it would have had without the load.
        gulCreationCounter = creationCounter;
        VLRepulsivePoint::SetCounter(repulsiveCounter);
    }
    // These fields sit at the very end of the stream. A save of version 5 or older ends before
    // them, so a load sets a zero aim point and no protectee instead of keeping those of the
    // previous game.
    if (version > 5) {
        VLPCInterface* protectee = mpShieldProtectee;
        if (!fields.Vector(mShieldAimPoint) || !SerializePCPointer(file, protectee)) {
            return false;
        }
        mpShieldProtectee = protectee;
    } else if (loading) {
        mShieldAimPoint = KXGeoPoint3D(0.0f, 0.0f, 0.0f);
        mpShieldProtectee = nullptr;
    }
    return true;
}

bool VLEngine::SerializePathRequests(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = file.IsLoading();
    // The count is 16 bits wide, unlike the 32-bit counts of the other lists, so the list must not
    // hold more than 65535 requests when it is saved.
    uint16_t count = static_cast<uint16_t>(mlistPathRequests.GetSize());
    if (!fields.Value(count)) {
        return false;
    }
    std::fprintf(stderr, "Serialize %u requests for %s...", static_cast<unsigned>(count),
                 loading ? "reading" : "writing");
    if (loading) {
        for (int32_t i = 0; i < mlistPathRequests.GetSize(); ++i) {
            // The list owns its requests, so the old ones are deleted before it is emptied.
            delete mlistPathRequests[i];
        }
        mlistPathRequests.Destroy();
    }
    for (uint16_t i = 0; i < count; ++i) {
        VLpathRequest* request = loading ? new VLpathRequest() : mlistPathRequests[i];
        if (loading) {
            // Owned from the start, so that a cut stream leaves nothing behind.
            mlistPathRequests.InsertLast(request);
        }
        VLElement* actor = request->mpActor;
        VLElement* sought = request->mpTarget;
        // The two flags are integers in the request but booleans in the stream: any nonzero value
        // is written as true and comes back as 1, so a 4 would return as 1.
        bool backwards = request->mulOrderFlag != 0;
        bool moved = request->mulStartMoved != 0;
        if (!fields.Value(request->meAnimation) || !fields.Bool(backwards) || !fields.Bool(moved) ||
            !fields.Value(request->mfEndValue) || !fields.Value(request->mubPriority) ||
            !fields.Value(request->muwSector) || !fields.Value(request->muwPathFinderIndex) ||
            !fields.Value(request->muwLayer) || !fields.Value(request->muwSpare) ||
            !fields.Value(request->mulFailureFrame) || !fields.Point(request->mpointGoal) ||
            !fields.Point(request->mpointStart) || !VLElementPointers::Serialize(file, actor) ||
            !VLElementPointers::Serialize(file, sought) ||
            !VLSequenceManager::PreSerializePointer(file, &request->mpSequenceElement, false)) {
            return false;
        }
        if (loading) {
            request->mulOrderFlag = backwards ? 1 : 0;
            request->mulStartMoved = moved ? 1 : 0;
            // Only an element that is an actor is accepted here, while the target may be any
            // element.
            request->mpActor = actor != nullptr && actor->IsActor() ? AsActor(actor) : nullptr;
            request->mpTarget = sought;
        }
    }
    std::fprintf(stderr, "Ok.\n");
    return true;
}

// Both directions first put the element list into creation order, and the registry version moves
// on because positions in the list may have changed. Saving writes it in that order. Loading keeps
// the level's elements, deletes the rest, makes the saved ones again and lets each read its own
// part, so the level itself must be loaded already.
bool VLEngine::SerializeElements(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = file.IsLoading();
    std::vector<VLElement*> sorted(marrayElements.GetSize());
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        sorted[static_cast<size_t>(i)] = marrayElements[i];
    }
    std::stable_sort(sorted.begin(), sorted.end(), WasCreatedBefore);
    marrayElements.Destroy();
    for (VLElement* element : sorted) {
        marrayElements.InsertLast(element);
    }
    ++mulRegistryVersion;

    if (!loading) {
        uint32_t count = static_cast<uint32_t>(marrayElements.GetSize());
        if (!fields.Value(count)) {
            return false;
        }
        // All headers go out first, then each header again with its element's part. Elements 3, 7
        // and 9 give: count 3, headers 3, 7, 9, then header and part of 3, of 7 and of 9. The
        // reader can so make every element before any part is read, and a part may refer to an
        // element that comes later.
        for (int32_t phase = 1; phase <= 2; ++phase) {
            for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
                VLElement* element = marrayElements[i];
                if (!SerializeElementHeader(file, element->muwMasterCode, element->mulCreationId, element)) {
                    return false;
                }
                if (phase == 2 && !element->Serialize(file)) {
                    return false;
                }
            }
        }
        return true;
    }

    if (VLGameInterface::mpInstance != nullptr) {
        VLGameInterface::mpInstance->ResetPortraits();
    }
    // The team and everything made during play go; the level's elements stay. A soldier's claim
    // on a body is his brain's, which the read sets again (the soldier who made it may be gone).
    for (int32_t i = marrayElements.GetSize() - 1; i >= 0; --i) {
        VLElement* element = marrayElements[i];
        if (element->mulCreationId >= mulCreationMark) {
            RemoveElement(element, false, false);
            delete element;
        }
    }
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        marrayElements[i]->mpClaimingSoldier = nullptr;
    }
    uint32_t count = 0;
    if (!fields.Value(count)) {
        return false;
    }
    std::fprintf(stderr, "Serializing %u elements...", count);
    // Phase 1: the headers; an element made during play is made again by its master code.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t master = 0;
        uint32_t id = 0;
        VLPCDescription* description = nullptr;
        if (!SerializeElementHeader(file, master, id, nullptr, &description)) {
            return false;
        }
        // Level elements are never made here. One that the save names but the level lacks means
        // that save and level do not match, and the load is refused.
        if (id < mulCreationMark) {
            if (FindElement(id) == nullptr) {
                KXError(false, kSource, __LINE__, "Level element %u (master code 0x%x) is missing", id,
                        static_cast<unsigned>(master));
                return false;
            }
            continue;
        }
        const VLElementMakers::Master maker = VLElementMakers::GetMasterRow(master);
        VLElement* element = maker != nullptr ? maker(description) : nullptr;
        if (element == nullptr) {
            KXError(false, kSource, __LINE__, "No element can be made for master code 0x%x", static_cast<unsigned>(master));
            return false;
        }
        // The saved id replaces the one taken from the counter before the element joins the list,
        // since phase 2 and FindElement look it up by that id.
        element->mulCreationId = id;
        element->muwMasterCode = master;
        AddElement(element, false, true);
    }
    std::fprintf(stderr, "phase1...");
    // Phase 2: each element reads its own part.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t master = 0;
        uint32_t id = 0;
        VLPCDescription* description = nullptr;
        if (!SerializeElementHeader(file, master, id, nullptr, &description)) {
            return false;
        }
        VLElement* element = nullptr;
        // The header is read again only to learn which element's part follows. The search runs
        // from the end, so if an id occurred twice the later entry would be taken.
        for (int32_t e = marrayElements.GetSize() - 1; e >= 0 && element == nullptr; --e) {
            if (marrayElements[e]->mulCreationId == id) {
                element = marrayElements[e];
            }
        }
        if (element == nullptr) {
            KXError(false, kSource, __LINE__, "Element %u of the second phase was not in the first", id);
            return false;
        }
        if (!element->Serialize(file)) {
            return false;
        }
        // Only characters that belong to the level come here, as they were kept through the load;
        // those made during play went through AddElement in phase 1. The enabled state asked for
        // is the one after the character has read its part.
        if (element->IsPlayableCharacter() && id < mulCreationMark) {
            VLPCInterface* pc = AsPC(element);
            if (pc->IsEnabled()) {
                pc->SetEnabled(true);
                PostPC(11, pc);
            }
        }
    }
    std::fprintf(stderr, "phase2...");
    if (VLScriptInterface::mpInstance != nullptr) {
        for (uint32_t s = 0; s < mulBeamMeCount; ++s) {
            // Each slot is given the first character made during play that carries its index,
            // under script number base plus slot: with a base of 40, slot 2 is 42. A slot nobody
            // fills is updated with null rather than skipped, because its former character may
            // have been deleted above.
            VLElement* placed = nullptr;
            for (int32_t p = 0; p < marrayPCs.GetSize() && placed == nullptr; ++p) {
                VLElement* element = marrayPCs[p]->GetElement();
                if (element->mulCreationId >= mulCreationMark && marrayPCs[p]->GetBeamMeIndex() == s) {
                    placed = element;
                }
            }
            VLScriptInterface::mpInstance->UpdateElement(placed, mulBeamMeScriptBase + s);
        }
    }
    std::fprintf(stderr, "Ok.\n");
    if (VLGameInterface::mpInstance != nullptr) {
        VLGameInterface::mpInstance->UpdatePortraitsDelayed();
    }
    return true;
}

bool VLEngine::SerializeElementHeader(KXFile& file, uint16_t& master, uint32_t& id, VLElement* element,
                                      VLPCDescription** description) {
    VLSaveFields fields(file, kSource);
    if (!fields.Value(master) || !fields.Value(id)) {
        return false;
    }
    // Only master code 1 carries a description index behind the code and the id. The code just
    // transferred decides this, so reader and writer agree on the header's length.
    if (master != 1) {
        return true;
    }
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    int32_t index = -1;
    if (!file.IsLoading()) {
        VLPCInterface* pc = element != nullptr && element->IsPlayableCharacter() ? AsPC(element) : nullptr;
        // Without a campaign or a playable character the index is -1. It is stored unsigned as
        // 4294967295 and turns back into -1 when read.
        index = campaign != nullptr && pc != nullptr ? campaign->GetDescriptionIndex(pc->GetDescription()) : -1;
    }
    uint32_t stored = static_cast<uint32_t>(index);
    if (!fields.Value(stored)) {
        return false;
    }
    // A caller that passes no description pointer still consumes the index but doesn't look it up.
    // With one, a description the campaign can't supply fails the header and with it the load.
    if (file.IsLoading() && description != nullptr) {
        *description = campaign != nullptr ? campaign->GetDescriptionAt(static_cast<int32_t>(stored)) : nullptr;
        if (*description == nullptr) {
            KXError(false, kSource, __LINE__, "Saved character description %u is not in the campaign", stored);
            return false;
        }
    }
    return true;
}
