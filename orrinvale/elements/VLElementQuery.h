// The checked cast from an element to the queries of its kind. The element code says the kind
// ((code & mask) == value); an element of another kind has none (null). An element whose code
// says the kind but that does not answer its queries is a fault of the program: fatal.
#pragma once

#include <cstdint>

#include "orrinvale/elements/VLElement.h"
#include "zozorev/core/KXError.h"

template <typename Query>
Query* QueryElement(VLElement* element, uint32_t mask, uint32_t value, const char* kind) {
    if (element == nullptr || (element->mulCode & mask) != value) {
        return nullptr;
    }
    Query* query = dynamic_cast<Query*>(element);
    if (query == nullptr) {
        KXError(true, "VLelement", __LINE__, "Element %u of code %u does not answer as a %s", element->mulCreationId,
                element->mulCode, kind);
    }
    return query;
}
