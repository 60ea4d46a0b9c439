/*
 * Stores a command's arguments as values under numbered keys and saves them. The typed setters
 * reduce scalars and points to 32-bit words or keep a pointer beside them; the getters turn them
 * back and answer a default for a missing key. The map does not record which type was set, so
 * caller and getter must agree on it. Saving goes by the key alone: ClassOf picks the form, and
 * SerializeValue uses it in both directions.
 */
#include "orrinvale/engine/VLSequenceElementGeneric.h"

#include <cstring>

#include "orrinvale/engine/VLElementPointers.h"
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "zozorev/core/KXError.h"

namespace {

// How a key's value is saved: W three words, E an element, R twelve bytes with a boolean first,
// L a level line, G a gate.
enum class SaveClass { W, E, R, L, G };

// A key's class fixes how many bytes its value takes in the stream, so moving a key to another
// class changes the save format. Keys not listed fall to three words: key 26 does, which leaves
// room for a 2-D or 3-D point.
SaveClass ClassOf(uint32_t key) {
    switch (key) {
    case 6: case 28: case 33: case 40: case 41: case 42:
        return SaveClass::E;
    case 12: case 13: case 22: case 34: case 39:
        return SaveClass::R;
    case 23: case 24:
        return SaveClass::L;
    case 35: case 36:
        return SaveClass::G;
    default:
        return SaveClass::W;
    }
}

// Copies the bit pattern instead of converting the number: 1.0f becomes 0x3F800000, where a cast
// would give 1. BitsFloat reverses it exactly, so floats pass through the integer words without
// rounding.
uint32_t FloatBits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

VLfieldValue Word(uint32_t word) {
    VLfieldValue value;
    value.maulWords[0] = word;
    return value;
}

// The level grid of the running mission, for the line and gate forms; null after a report.
VLFastFindGrid* Grid() {
    if (VLFastFindGrid::mpFastFindGrid == nullptr) {
        KXError(false, VLSequenceElementGeneric::kSource, __LINE__, "A level line or gate is saved without a level");
    }
    return VLFastFindGrid::mpFastFindGrid;
}

// Both directions share this code. On saving, the value is the source; on loading, it arrives
// default-built and is filled in. For E, L and G only the matching pointer is handled, so the
// words of such a value are not in the stream.
bool SerializeValue(VLSaveFields& fields, uint32_t key, VLfieldValue& value) {
    KXFile& file = fields.GetFile();
    switch (ClassOf(key)) {
    case SaveClass::W:
        return fields.Value(value.maulWords[0]) && fields.Value(value.maulWords[1]) && fields.Value(value.maulWords[2]);
    case SaveClass::E:
        return SerializeElementPointerForEngine(file, &value.mpElement);
    case SaveClass::R: {
        uint8_t bytes[12] = {};
        // The low byte is reduced to 0 or 1 and the other eleven bytes start at zero. After the
        // transfer the first byte replaces the whole first word, so a saved value of 0x1FF stands
        // as 1 in the map too.
        bytes[0] = (value.maulWords[0] & 0xFF) != 0 ? 1 : 0;
        if (!fields.Bytes(bytes, 12)) {
            return false;
        }
        value.maulWords[0] = bytes[0];
        return true;
    }
    case SaveClass::L: {
        VLFastFindGrid* grid = Grid();
        return grid != nullptr && grid->SerializeLinePointer(file, value.mpLine);
    }
    case SaveClass::G: {
        VLFastFindGrid* grid = Grid();
        return grid != nullptr && grid->SerializeGatePointer(file, &value.mpGate);
    }
    }
    return false;
}

}  // namespace

VLSequenceElementGeneric::VLSequenceElementGeneric() : VLSequenceElement(KindGeneric) {}

VLSequenceElementGeneric::VLSequenceElementGeneric(uint16_t level, VLcommand command, VLElement* actor)
    : VLSequenceElement(KindGeneric, level, command, actor) {}

VLSequenceElement* VLSequenceElementGeneric::CreateCopy() {
    auto* copy = new VLSequenceElementGeneric(muwLevel, meCommand, mpActor);
    copy->Copy(this);
    // The values are copied, but the elements, lines and gates they point to are shared with the
    // original.
    copy->mmapProperties = mmapProperties;
    return copy;
}

const VLfieldValue* VLSequenceElementGeneric::Find(VLfield field) const {
    const auto entry = mmapProperties.find(field);
    return entry != mmapProperties.end() ? &entry->second : nullptr;
}

// The setters all end in Insert, whose emplace leaves an existing key alone: setting 3 and then 5
// under one key still reads as 3.
void VLSequenceElementGeneric::SetProperty(VLfield field, bool value) { Insert(field, Word(value ? 1 : 0)); }
void VLSequenceElementGeneric::SetProperty(VLfield field, uint8_t value) { Insert(field, Word(value)); }
void VLSequenceElementGeneric::SetProperty(VLfield field, uint16_t value) { Insert(field, Word(value)); }
void VLSequenceElementGeneric::SetProperty(VLfield field, uint32_t value) { Insert(field, Word(value)); }
void VLSequenceElementGeneric::SetProperty(VLfield field, int32_t value) {
    // A negative number keeps its bits: -1 is held as 0xFFFFFFFF, and GetPropertyAsInteger casts
    // it back to -1.
    Insert(field, Word(static_cast<uint32_t>(value)));
}
void VLSequenceElementGeneric::SetProperty(VLfield field, float value) { Insert(field, Word(FloatBits(value))); }

// The words stay zero here, so reading such a key as an integer gives 0. The key must be one of
// class E for the pointer to be saved, and the line and gate forms likewise need keys of class L
// and G.
void VLSequenceElementGeneric::SetProperty(VLfield field, VLElement* element) {
    VLfieldValue value;
    value.mpElement = element;
    Insert(field, value);
}

void VLSequenceElementGeneric::SetProperty(VLfield field, const KXGeoPoint2D& point) {
    VLfieldValue value;
    value.maulWords[0] = FloatBits(point.x);
    value.maulWords[1] = FloatBits(point.y);
    Insert(field, value);
}

void VLSequenceElementGeneric::SetProperty(VLfield field, const KXGeoPoint3D& point) {
    VLfieldValue value;
    value.maulWords[0] = FloatBits(point.x);
    value.maulWords[1] = FloatBits(point.y);
    value.maulWords[2] = FloatBits(point.z);
    Insert(field, value);
}

void VLSequenceElementGeneric::SetProperty(VLfield field, VLLine* line) {
    VLfieldValue value;
    value.mpLine = line;
    Insert(field, value);
}

void VLSequenceElementGeneric::SetProperty(VLfield field, VLGate* door) {
    VLfieldValue value;
    value.mpGate = door;
    Insert(field, value);
}

void VLSequenceElementGeneric::UpdateProperty(VLfield field, uint32_t value) {
    const auto entry = mmapProperties.find(field);
    if (entry != mmapProperties.end()) {
        // Only the first word changes; the y and z of a point and the three pointers stay as they
        // were.
        entry->second.maulWords[0] = value;
    }
}

void VLSequenceElementGeneric::UpdateProperty(VLfield field, bool value) {
    const auto entry = mmapProperties.find(field);
    if (entry != mmapProperties.end()) {
        // The upper three bytes are kept: 0x1234 updated with true becomes 0x1201.
        entry->second.maulWords[0] = (entry->second.maulWords[0] & ~0xFFu) | (value ? 1u : 0u);
    }
}

bool VLSequenceElementGeneric::GetPropertyAsBoolean(VLfield field) const {
    const VLfieldValue* value = Find(field);
    // Only the low byte counts, matching the boolean UpdateProperty: an integer 256 under the key
    // reads as false.
    return value != nullptr && (value->maulWords[0] & 0xFF) != 0;
}

int32_t VLSequenceElementGeneric::GetPropertyAsInteger(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return value != nullptr ? static_cast<int32_t>(value->maulWords[0]) : 0;
}

VLanimation VLSequenceElementGeneric::GetPropertyAsAnimation(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return VLanimation(value != nullptr ? value->maulWords[0] : 0);
}

float VLSequenceElementGeneric::GetPropertyAsFloat(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return value != nullptr ? BitsFloat(value->maulWords[0]) : 0.0f;
}

VLElement* VLSequenceElementGeneric::GetPropertyAsPointerToElement(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return value != nullptr ? value->mpElement : nullptr;
}

KXGeoPoint2D VLSequenceElementGeneric::GetPropertyAs2DPoint(VLfield field) const {
    const VLfieldValue* value = Find(field);
    if (value == nullptr) {
        return KXGeoPoint2D(0.0f, 0.0f);
    }
    return KXGeoPoint2D(BitsFloat(value->maulWords[0]), BitsFloat(value->maulWords[1]));
}

KXGeoPoint3D VLSequenceElementGeneric::GetPropertyAs3DPoint(VLfield field) const {
    const VLfieldValue* value = Find(field);
    if (value == nullptr) {
        return KXGeoPoint3D(0.0f, 0.0f, 0.0f);
    }
    return KXGeoPoint3D(BitsFloat(value->maulWords[0]), BitsFloat(value->maulWords[1]), BitsFloat(value->maulWords[2]));
}

VLLine* VLSequenceElementGeneric::GetPropertyAsLine(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return value != nullptr ? value->mpLine : nullptr;
}

VLGate* VLSequenceElementGeneric::GetPropertyAsDoor(VLfield field) const {
    const VLfieldValue* value = Find(field);
    return value != nullptr ? value->mpGate : nullptr;
}

bool VLSequenceElementGeneric::Serialize(KXFile& file, bool links) {
    if (!VLSequenceElement::Serialize(file, links)) {
        return false;
    }
    VLSaveFields fields(file, kSource);
    uint32_t count = static_cast<uint32_t>(mmapProperties.size());
    if (!fields.Value(count)) {
        return false;
    }
    if (fields.IsLoading()) {
        // Entries from before must go first, because emplace would keep an old value over the one
        // read. If reading fails further on, the map holds just the entries read so far.
        mmapProperties.clear();
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t key = 0;
            VLfieldValue value;
            if (!fields.Value(key) || !SerializeValue(fields, key, value)) {
                return false;
            }
            mmapProperties.emplace(key, value);
        }
        return true;
    }
    for (auto& [key, value] : mmapProperties) {
        // Map keys are const, so a copy is handed to the field writer, which takes a variable it
        // could also read into.
        uint32_t written = key;
        if (!fields.Value(written) || !SerializeValue(fields, key, value)) {
            return false;
        }
    }
    return true;
}
