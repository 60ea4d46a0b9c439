/*
 * Fills change records and links them through mpNext. Each setter overwrites that link with its
 * next argument, so a chain already attached is lost unless the caller passes it on. Fields of
 * other kinds keep their old values, so a reader must go by mulKind and, for KindSound, by
 * mbPositionedSound.
 */
#include "orrinvale/engine/VLChange.h"

void VLChange::Clear() {
    mpNext = nullptr;
    mulKind = KindEmpty;
}

bool VLChange::SetAsMouseChange(uint16_t cursor, uint32_t parameter, const VLChange* next) {
    // Must be read before the kind is overwritten, or the answer would be false every time.
    const bool wasEmpty = mulKind == KindEmpty;
    mulKind = KindMouse;
    muwCursor = cursor;
    mulCursorParameter = parameter;
    mpNext = next;
    return wasEmpty;
}

bool VLChange::SetAsRectangle(const KXGeoBoundingBox2D& box, const VLChange* next) {
    mBox = box;
    mpNext = next;
    return mulKind == KindEmpty;
}

bool VLChange::SetAsSound(uint16_t sound, const KXGeoPoint2D& point, VLmaterial material, const VLChange* next) {
    const bool wasEmpty = mulKind == KindEmpty;
    mulKind = KindSound;
    mbPositionedSound = true;
    muwSoundId = sound;
    mpointSound = point;
    mMaterial = material;
    mpNext = next;
    return wasEmpty;
}

bool VLChange::SetAsSound(VLSoundSource* source, const VLChange* next) { return SetAsSource(KindSound, source, next); }

bool VLChange::SetAsSoundStop(VLSoundSource* source, const VLChange* next) {
    return SetAsSource(KindSoundStop, source, next);
}

bool VLChange::SetAsSource(uint32_t kind, VLSoundSource* source, const VLChange* next) {
    const bool wasEmpty = mulKind == KindEmpty;
    mulKind = kind;
    mbPositionedSound = false;
    mpSoundSource = source;
    mpNext = next;
    return wasEmpty;
}

bool VLChange::AddLinkedElement(const VLChange* next) {
    const bool hadNone = mpNext == nullptr;
    // Replaces the link instead of walking to the chain's end: if A links to B, adding C leaves A
    // linked to C.
    mpNext = next;
    return hadNone;
}
