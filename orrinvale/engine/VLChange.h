// A change record: how an element tells the engine, without calling the sound engine or the
// mouse cursor itself, that something is to change on the screen or in the sound. An element's
// MouseFocus and Refresh answer a record (or null); records chain through mpNext so that one
// answer carries several changes, and the engine's drawing side walks the chain.
//
// A record owns nothing: the next record and the sound source belong to whoever set them.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElementTypes.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class VLSoundSource;

class VLChange {
public:
    // The kinds of change. The drawing side also skips kind 3, which nothing sets.
    static constexpr uint32_t KindEmpty = 0;
    static constexpr uint32_t KindMouse = 1;
    static constexpr uint32_t KindSound = 4;
    static constexpr uint32_t KindSoundStop = 5;

    // An empty record: no next record, kind 0, not positioned.
    VLChange() = default;

    // No next record and kind 0; every other field keeps its value.
    void Clear();

    // Each SetAs and AddLinkedElement answers whether the record was empty before (kind 0; for
    // AddLinkedElement: no next record); the record is changed in both cases.

    // Kind 1: show the cursor with its parameter while the element has the focus.
    bool SetAsMouseChange(uint16_t cursor, uint32_t parameter, const VLChange* next);
    // Stores the box and the next record; the kind stays as it was.
    bool SetAsRectangle(const KXGeoBoundingBox2D& box, const VLChange* next);
    // Kind 4, positioned: play the effect at the point on the ground material.
    bool SetAsSound(uint16_t sound, const KXGeoPoint2D& point, VLmaterial material, const VLChange* next);
    // Kind 4, not positioned: create and activate the level sound source.
    bool SetAsSound(VLSoundSource* source, const VLChange* next);
    // Kind 5, not positioned: delete the level sound source.
    bool SetAsSoundStop(VLSoundSource* source, const VLChange* next);
    bool AddLinkedElement(const VLChange* next);
    const VLChange* GetNextElement() const { return mpNext; }

    const VLChange* mpNext = nullptr;
    uint32_t mulKind = KindEmpty;
    uint16_t muwCursor = 0;
    uint32_t mulCursorParameter = 0;
    KXGeoBoundingBox2D mBox;
    bool mbPositionedSound = false;
    VLSoundSource* mpSoundSource = nullptr;
    uint16_t muwSoundId = 0;
    VLmaterial mMaterial = 0;
    KXGeoPoint2D mpointSound;

private:
    // A level sound source's change of that kind, not positioned.
    bool SetAsSource(uint32_t kind, VLSoundSource* source, const VLChange* next);
};
