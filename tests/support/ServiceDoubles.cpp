/*
 * Carries out the calls of the script side, sound and AI doubles that search or change their
 * tables. On the script side an element's slot follows its index, and removal empties an entry
 * instead of erasing it, so the slots of the other elements stay right. The AI double logs the
 * emptying of a table, while additions go straight into it unlogged.
 */
#include "tests/support/ServiceDoubles.h"

#include "orrinvale/elements/VLElement.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

void RecordingScriptSide::AddElement(VLElement* element) {
    Record("AddElement", element);
    if (element != nullptr) {
        // The size before the push is the new entry's index: with three entries in the table the
        // slot becomes 3.
        element->muwScriptSlot = static_cast<uint16_t>(mvecElements.size());
    }
    mvecElements.push_back(element);
}

void RecordingScriptSide::RemoveElement(VLElement* element) {
    Record("RemoveElement", element);
    // The loop has no early exit, so an element added twice loses both entries.
    for (VLElement*& entry : mvecElements) {
        if (entry == element) {
            entry = nullptr;
        }
    }
}

void RecordingScriptSide::UpdateElement(VLElement* element, uint32_t index) {
    Record("UpdateElement", element, index);
    if (index >= mvecElements.size()) {
        // Growing from 2 entries for index 5 leaves null at 2, 3 and 4.
        mvecElements.resize(index + 1, nullptr);
    }
    mvecElements[index] = element;
    if (element != nullptr) {
        element->muwScriptSlot = static_cast<uint16_t>(index);
    }
}

VMHandle RecordingScriptSide::GetElementHandle(VLElement* element) {
    // Null must be answered before the search, since ForgetElement leaves null entries in
    // mvecHandled.
    if (element == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < mvecHandled.size(); ++i) {
        if (mvecHandled[i] == element) {
            return static_cast<VMHandle>(i + 1);
        }
    }
    mvecHandled.push_back(element);
    return static_cast<VMHandle>(mvecHandled.size());
}

VLSoundSource* RecordingSound::GetSoundSource(uint16_t id) {
    if (id >= mvecSources.size()) {
        KXError(true, "VLSoundSourceManager", __LINE__, "Invalid sound source ID !");
        return nullptr;
    }
    return mvecSources[id];
}

void RecordingAI::EmptyAmbushPoints() {
    Record("EmptyAmbushPoints");
    marrayAmbushPoints.Destroy();
}

void RecordingAI::AddAmbushPoint(VLAmbushPoint* point) { marrayAmbushPoints.InsertLast(point); }

void RecordingAI::EmptySeekPoints() {
    Record("EmptySeekPoints");
    marraySeekPoints.Destroy();
}

void RecordingAI::AddSeekPointDirection(VLSeekPointDirection* record) { VLSeekPoint::AddToTable(marraySeekPoints, record); }

void RecordingAI::EmptyArcherySectors() {
    Record("EmptyArcherySectors");
    marrayArcherySectors.Destroy();
}

void RecordingAI::AddArcherySector(VLSectorArchery* sector) { marrayArcherySectors.InsertLast(sector); }

}  // namespace zrtest

