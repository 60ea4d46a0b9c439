/*
 * Saves and loads an element pointer as its four-byte index in marrayElements, so a saved
 * reference finds its element again only if the array has the same order.
 */
#include "tests/support/VLLevelMapEngineDouble.h"

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

bool VLLevelMapEngineDouble::SerializeElementPointer(KXFile& file, VLElement*& element) {
    uint32_t id = 0xFFFFFFFF;
    if (!file.IsLoading() && element != nullptr) {
        const int32_t index = marrayElements.Find(element, true);
        if (index >= 0) id = static_cast<uint32_t>(index);
    }
    if (file.Serialize(&id, 4) < 0) {
        KXError(false, "VLLevelMapEngineDouble", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    if (file.IsLoading()) {
        // Compared unsigned, so 0xFFFFFFFF is beyond any size.
        element = id < static_cast<uint32_t>(marrayElements.GetSize()) ? marrayElements[static_cast<int32_t>(id)] : nullptr;
    }
    return true;
}
