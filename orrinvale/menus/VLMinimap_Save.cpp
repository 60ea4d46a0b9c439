// The minimap's part of a save game: the tag of "VLMinimap", the animation, the reveal delay, the
// centring (from version 25 on) and the reveal list, elements as creation ids.
#include <algorithm>

#include "orrinvale/campaign/VLContainerToolbox.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/menus/VLMinimap.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The first save-game version with the centring fields.
constexpr uint32_t kCentringVersion = 24;

bool Fail(KXFile& file) {
    KXError(false, VLMinimap::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

}  // namespace

bool VLMinimap::SerializeHighlightedElement(KXFile& file, HighlightedElement& entry) {
    if (!VLElementPointers::Serialize(file, entry.mpElement)) return false;
    if (file.Serialize(&entry.mbVisible, 4) != KXFile::NoError) return Fail(file);
    return true;
}

bool VLMinimap::Serialize(KXFile& file) {
    if (file.IsLoading() && file.GetPosition() + 16 > file.GetSize()) return Fail(file);
    if (Toolbox::ValidateStream(file, "VLMinimap") < 0) return Fail(file);
    bool ok = file.Serialize(&mbMapOpening, 4) == KXFile::NoError && file.Serialize(&mbDisplayed, 4) == KXFile::NoError &&
              file.Serialize(&mfMapProgress, 4) == KXFile::NoError &&
              file.Serialize(&mulHighlightDelay, 4) == KXFile::NoError &&
              file.Serialize(&mbOpenedForHighlights, 4) == KXFile::NoError;
    if (ok && file.GetStreamVersion() > kCentringVersion) {
        ok = file.Serialize(&mbCentred, 4) == KXFile::NoError && mSavedMapBox.Serialize(file);
        // The place kept was that of the screen the save was made on: held on this one.
        if (ok && file.IsLoading() && mbCentred) PlaceCentred();
    }
    if (!ok) return Fail(file);
    ok = VLContainerToolbox::SerializeContainer(file, mHighlighted, &SerializeHighlightedElement);
    if (file.IsLoading()) {
        // An id that names no element of this world is dropped: nothing could draw it.
        mHighlighted.erase(std::remove_if(mHighlighted.begin(), mHighlighted.end(),
                                          [](const HighlightedElement& entry) { return entry.mpElement == nullptr; }),
                           mHighlighted.end());
        mbDragging = false;
    }
    return ok;
}
