// A generic element (kind 2): a command with a small ordered map of typed values under numbered
// keys (VLfield, 0 to 42), for every command whose arguments fit no other kind (camera moves,
// dialogues, script messages, facing, timers, sword-fight engagement, throws). Setting a key
// that is already in the map keeps the old value; UpdateProperty changes one.
//
// Each key has one save class, fixed by the table in the source: three 32-bit words (integers,
// animations, floats and points), an element, twelve raw bytes holding a boolean in the first, a
// level line, or a gate (doors are gates).
#pragma once

#include <cstdint>
#include <map>

#include "orrinvale/engine/VLSequenceElement.h"
#include "zozorev/geometry/KXGeoPoint2D.h"
#include "zozorev/geometry/KXGeoVector3D.h"

class VLGate;
class VLLine;

// A key of a generic element's map (0 to 42).
enum VLfield : uint32_t {};

// The fields the code names: the direction of a turn or a gesture; the point a shield is raised
// towards.
namespace VLfields {
constexpr VLfield kDirection = VLfield(0);
constexpr VLfield kDangerPoint = VLfield(26);
}  // namespace VLfields

// One value: three 32-bit words, a boolean in the low byte of the first, an integer
// (zero-extended), an animation or a float in the first, a 2-D point in the first two, a 3-D
// point in all three. A pointer (element, line, gate) is held beside the words and saved by its
// own form, never by its bits.
struct VLfieldValue {
    uint32_t maulWords[3] = {0, 0, 0};
    VLElement* mpElement = nullptr;
    VLLine* mpLine = nullptr;
    VLGate* mpGate = nullptr;
};

class VLSequenceElementGeneric : public VLSequenceElement {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSequenceElementGeneric";

    // Only before reading from a save stream.
    VLSequenceElementGeneric();
    VLSequenceElementGeneric(uint16_t level, VLcommand command, VLElement* actor);

    VLSequenceElement* CreateCopy() override;
    bool Serialize(KXFile& file, bool links) override;

    // Insert the key with the value unless the key is there already. A null line or element is
    // set through the integer form with 0.
    void SetProperty(VLfield field, bool value);
    void SetProperty(VLfield field, uint8_t value);
    void SetProperty(VLfield field, uint16_t value);
    void SetProperty(VLfield field, uint32_t value);
    void SetProperty(VLfield field, int32_t value);
    void SetProperty(VLfield field, float value);
    void SetProperty(VLfield field, VLElement* element);
    void SetProperty(VLfield field, const KXGeoPoint2D& point);
    void SetProperty(VLfield field, const KXGeoPoint3D& point);
    void SetProperty(VLfield field, VLLine* line);
    // A door, as the gate it is.
    void SetProperty(VLfield field, VLGate* door);
    // Overwrite the first word, or the first byte, of a key in the map; nothing for a key that
    // is not.
    void UpdateProperty(VLfield field, uint32_t value);
    void UpdateProperty(VLfield field, bool value);

    // The getters read keys that the command's creator set; a key that is not in the map gives
    // zero, false, null or (0, 0[, 0]).
    bool HasProperty(VLfield field) const { return mmapProperties.count(field) != 0; }
    bool GetPropertyAsBoolean(VLfield field) const;
    int32_t GetPropertyAsInteger(VLfield field) const;
    VLanimation GetPropertyAsAnimation(VLfield field) const;
    float GetPropertyAsFloat(VLfield field) const;
    VLElement* GetPropertyAsPointerToElement(VLfield field) const;
    KXGeoPoint2D GetPropertyAs2DPoint(VLfield field) const;
    KXGeoPoint3D GetPropertyAs3DPoint(VLfield field) const;
    VLLine* GetPropertyAsLine(VLfield field) const;
    VLGate* GetPropertyAsDoor(VLfield field) const;

    std::map<uint32_t, VLfieldValue> mmapProperties;

private:
    void Insert(VLfield field, const VLfieldValue& value) { mmapProperties.emplace(field, value); }
    // The value of a key, or null.
    const VLfieldValue* Find(VLfield field) const;
};
