#include "tests/support/ServiceDoubles.h"

#include "orrinvale/elements/VLElement.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace zrtest {

const VLGraphicConfig& ActiveProfileDouble::GetGraphicConfig() const {
    KXError(true, "ActiveProfileDouble", __LINE__, "The profile double has no graphic options");
    __builtin_unreachable();
}

void RecordingScriptSide::AddElement(VLElement* element) {
    Record("AddElement", element);
    if (element != nullptr) {
        element->muwScriptSlot = static_cast<uint16_t>(mvecElements.size());
    }
    mvecElements.push_back(element);
}

void RecordingScriptSide::RemoveElement(VLElement* element) {
    Record("RemoveElement", element);
    for (VLElement*& entry : mvecElements) {
        if (entry == element) {
            entry = nullptr;
        }
    }
}

void RecordingScriptSide::UpdateElement(VLElement* element, uint32_t index) {
    Record("UpdateElement", element, index);
    if (index >= mvecElements.size()) {
        mvecElements.resize(index + 1, nullptr);
    }
    mvecElements[index] = element;
    if (element != nullptr) {
        element->muwScriptSlot = static_cast<uint16_t>(index);
    }
}

}  // namespace zrtest

