// Moving scenery: the save part. A save is loaded into a cart that its mission record has just
// built at its start waypoint; the geometry that does not follow the sprite (bounds, footprint,
// obstacles, repulsive lines and points) is moved by the saved displacement from that waypoint.
#include "orrinvale/elements/VLElementActorAnimal.h"
#include "orrinvale/elements/VLElementFXMasked.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPath.h"
#include "orrinvale/pathfinding/VLWaypoint.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"

namespace {

// Whether what is left of the file can hold `count` entries of `size` bytes; reported when not.
bool FitsInFile(const KXFile& file, uint32_t count, uint32_t size, const char* what) {
    // Dividing what is left avoids the product of count and size, which can wrap: 0x20000000
    // entries of 8 bytes would come to 0 in 32 bits and pass. With 100 bytes left, at most 12 such
    // entries fit.
    if (count <= (file.GetSize() - file.Tell()) / size) {
        return true;
    }
    KXError(false, VLElementMobile::kSource, __LINE__, "Serialize failed reason is %s", what);
    return false;
}

}  // namespace

// One routine both writes and reads, so the order of the calls is the save format. The number of
// parts is not stored: loading relies on the mission record having built the same parts. The base
// class comes last, so SerializeState still sees the position the cart was built at.
bool VLElementMobile::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    if (!fields.Tag("VLElementMobile")) {
        return false;
    }
    for (int32_t i = 0; i < marrayParts.GetSize(); ++i) {
        if (!marrayParts[i]->Serialize(file)) {
            return false;
        }
    }
    return SerializeState(file) && VLElement::Serialize(file);
}

bool VLElementMobile::SerializeState(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    if (!fields.Bool(mbStopped)) {
        return false;
    }
    uint32_t offsets = static_cast<uint32_t>(marrayPartOffsets.GetSize());
    if (!fields.Value(offsets)) {
        return false;
    }
    if (loading) {
        // Checked before the list grows, so that a damaged count cannot ask for a huge amount of
        // memory.
        if (!FitsInFile(file, offsets, 8, "a part offset count past the file")) {
            return false;
        }
        marrayPartOffsets.Delete(0, marrayPartOffsets.GetSize() - 1);
        for (uint32_t i = 0; i < offsets; ++i) {
            marrayPartOffsets.InsertLast(KXGeoVector2D(0.0f, 0.0f));
        }
    }
    for (uint32_t i = 0; i < offsets; ++i) {
        if (!fields.Vector(marrayPartOffsets[static_cast<int32_t>(i)])) {
            return false;
        }
    }
    uint32_t animation = mulAnimation;
    VLElement* hooked = mpHookedActor;
    if (!fields.Value(animation) || !fields.Point(mptAnchor) || !VLElementPointers::Serialize(file, hooked) ||
        !fields.Value(mulTimer) || !fields.Value(mulTimerPeriod)) {
        return false;
    }
    mulAnimation = VLanimation(animation);
    // The pointer travels as a plain VLElement; the cast gives null when the loaded element is not
    // an actor.
    mpHookedActor = dynamic_cast<VLElementActor*>(hooked);

    // The displacement from the start waypoint.
    const VLWaypoint* start = GetWaypoint(muwStartWaypoint);
    const KXGeoPoint2D startPoint = start != nullptr ? KXGeoPoint2D(start->msX, start->msY) : KXGeoPoint2D(0.0f, 0.0f);
    const KXGeoPoint2D here = Position().mpointMap;
    KXGeoVector2D displacement = here - startPoint;
    if (!fields.Vector(displacement)) {
        return false;
    }
    if (loading) {
        // Moves the geometry only by what is missing. A cart built at its start has no
        // displacement yet, so a saved (120,-40) is applied whole; had it already stood (20,0)
        // away, the shift would be (100,-40).
        TranslateGeometry(displacement - (here - startPoint));
    }

    // The path's state has to come first: the reached waypoint is not stored as such but looked up
    // below from the path's current index.
    if (mpPath != nullptr && !mpPath->SerializeStatus(file)) {
        return false;
    }
    bool reached = mpReachedWaypoint != nullptr;
    if (!fields.Bool(reached)) {
        return false;
    }
    if (reached) {
        uint32_t cursor = mulMacroCursor;
        if (!fields.Value(cursor) || !fields.Value(muwMacroBytesLeft)) {
            return false;
        }
        if (loading) {
            mpReachedWaypoint = mpPath != nullptr ? GetWaypoint(mpPath->GetCurrentWaypointIndex()) : nullptr;
            mulMacroCursor = cursor;
            const uint32_t size = mpReachedWaypoint != nullptr ? mpReachedWaypoint->mpucCommands.size() : 0;
            // The cursor is compared first, so that size - cursor cannot wrap. With 20 command
            // bytes and the cursor at 12, up to 8 bytes may be left; 9 is refused.
            if (cursor != kNoMacro && (mpReachedWaypoint == nullptr || cursor > size ||
                                       muwMacroBytesLeft > size - cursor)) {
                // The cart departs at its next update: an exhausted macro.
                KXError(false, kSource, __LINE__, "VERBOTEN : Mobile element macro cursor %u past its %u bytes !",
                        cursor, size);
                mulMacroCursor = size;
                muwMacroBytesLeft = 0;
            }
        }
    } else if (loading) {
        // Building the cart ran its start waypoint and may have left a paused macro there. The
        // saved cart was travelling, so that state is dropped; the byte count is set anew with the
        // next macro.
        mpReachedWaypoint = nullptr;
        mulMacroCursor = kNoMacro;
    }

    if (!fields.Value(mulPauseOperand) || !fields.Value(mfSpeed) || !fields.Value(mfTargetSpeed) ||
        !fields.Value(mfAcceleration) || !fields.Bool(mbModulatedParts) || !fields.Point(mptTrackA) ||
        !fields.Point(mptTrackB)) {
        return false;
    }

    uint32_t animals = static_cast<uint32_t>(mlistAnimals.GetSize());
    if (!fields.Value(animals)) {
        return false;
    }
    if (loading) {
        if (!FitsInFile(file, animals, 4, "an animal count past the file")) {
            return false;
        }
        // Emptied before loading, since the loop below appends what it reads.
        mlistAnimals.Delete(0, mlistAnimals.GetSize() - 1);
    }
    for (uint32_t i = 0; i < animals; ++i) {
        VLElement* animal = loading ? nullptr : mlistAnimals[static_cast<int32_t>(i)];
        if (!VLElementPointers::Serialize(file, animal)) {
            return false;
        }
        if (loading) {
            mlistAnimals.InsertLast(dynamic_cast<VLElementActorAnimal*>(animal));
        }
    }
    // Kept from before the read, because the sound source is switched only when the loaded flag
    // differs from the present one.
    const bool bWasSounding = mbSoundFlagB;
    if (!fields.Value(mawSoundSources[0]) || !fields.Value(mawSoundSources[1]) || !fields.Bool(mbSoundFlagA) ||
        !fields.Value(mawSoundSources[2]) || !fields.Bool(mbSoundFlagB)) {
        return false;
    }
    // The third source sounds as the saved game left it.
    if (loading && mbSoundFlagB != bWasSounding && mawSoundSources[2] >= 0) {
        VLSoundInterface* sound = VLSoundInterface::mpInstance;
        VLSoundSource* source = sound != nullptr && sound->HasLevelSoundSources()
                                    ? sound->GetSoundSource(static_cast<uint16_t>(mawSoundSources[2]))
                                    : nullptr;
        if (source != nullptr && mbSoundFlagB) {
            sound->ActivateSoundSource(source);
        } else if (source != nullptr) {
            sound->DeactivateSoundSource(source);
        }
    }
    return true;
}
