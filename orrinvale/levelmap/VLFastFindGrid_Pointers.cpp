// The level's pointers in save streams: sectors by id, gates, raised floors and patches by their place
// in their tables, sight obstacles by number, lines by layer and place in the layer's line list. A
// read replaces the slot without a look at what it held.
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

namespace {

// One value of its own width; a failed transfer is reported.
template <typename T>
bool Transfer(KXFile& file, T& value) {
    if (file.Serialize(&value, static_cast<int32_t>(sizeof(T))) < 0) {
        KXError(false, VLFastFindGrid::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
        return false;
    }
    return true;
}

// A place read from a stream outside its table: reported; false.
bool Outside(const char* what, int32_t index) {
    KXError(false, VLFastFindGrid::kSource, __LINE__, "Serializing unknown %s (%d).", what, index);
    return false;
}

// An entry of a table as its i16 index, -1 for none: `index` is written, or one is read and
// resolved.
template <typename T>
bool SerializeIndex(KXFile& file, int16_t index, const KXArray<T*>& table, T** slot, const char* what) {
    if (!Transfer(file, index)) {
        return false;
    }
    if (file.IsLoading()) {
        if (index >= table.GetSize() || index < -1) {
            return Outside(what, index);
        }
        *slot = index == -1 ? nullptr : table[index];
    }
    return true;
}

// The place of an entry in a table, -1 for none or one the table lacks; -1 while reading.
template <typename T>
int16_t IndexOf(const KXFile& file, const KXArray<T*>& table, const T* entry) {
    if (file.IsLoading() || entry == nullptr) {
        return -1;
    }
    return static_cast<int16_t>(table.Find(const_cast<T*>(entry), true));
}

}  // namespace

bool VLFastFindGrid::SerializeSectorPointer(KXFile& file, VLSector** sector) {
    uint16_t id = !file.IsLoading() && *sector != nullptr ? (*sector)->GetId() : 0xFFFF;
    if (!file.IsLoading() && id != 0xFFFF && id >= marraySectors.GetSize()) {
        KXError(true, kSource, __LINE__, "VERBOTEN : Serializing unknown sector.");
    }
    if (!Transfer(file, id)) {
        return false;
    }
    if (file.IsLoading()) {
        if (id != 0xFFFF && id >= marraySectors.GetSize()) {
            KXError(true, kSource, __LINE__, "VERBOTEN : Serializing unknown sector.");
        }
        *sector = id == 0xFFFF ? nullptr : marraySectors[id];
    }
    return true;
}

bool VLFastFindGrid::SerializeGatePointer(KXFile& file, VLGate** gate) {
    return SerializeIndex(file, IndexOf(file, marrayGates, *gate), marrayGates, gate, "gate");
}

bool VLFastFindGrid::SerializeProjectionAreaPointer(KXFile& file, VLSightObstacle** obstacle) {
    return SerializeIndex(file, IndexOf(file, marrayProjectionAreas, *obstacle), marrayProjectionAreas, obstacle,
                          "projection area");
}

bool VLFastFindGrid::SerializeSightObstaclePointer(KXFile& file, VLSightObstacle** obstacle) {
    const int16_t number =
        !file.IsLoading() && *obstacle != nullptr ? static_cast<int16_t>((*obstacle)->mulNumber - 1) : int16_t(-1);
    return SerializeIndex(file, number, marraySightObstacles, obstacle, "sight obstacle");
}

bool VLFastFindGrid::SerializeLinePointer(KXFile& file, VLLine*& line) {
    uint16_t layer = 0xFFFF;
    int16_t index = -1;
    for (uint16_t l = 0; !file.IsLoading() && line != nullptr && index < 0 && l < musLayerCount; ++l) {
        const VLgridLayer* record = GetLayer(l);
        const uint16_t count = record != nullptr ? record->mLines.musCount : 0;
        for (uint16_t k = 0; k < count && k < 0x8000; ++k) {
            if (record->mLines.mpObjects[k] == line) {
                layer = l;
                index = static_cast<int16_t>(k);
                break;
            }
        }
    }
    if (!Transfer(file, layer) || !Transfer(file, index)) {
        return false;
    }
    if (file.IsLoading()) {
        if (index == -1) {
            line = nullptr;
            return true;
        }
        const VLgridLayer* record = layer < musLayerCount ? GetLayer(layer) : nullptr;
        if (record == nullptr || index < 0 || index >= record->mLines.musCount) {
            return Outside("line", index);
        }
        line = record->mLines.mpObjects[index];
    }
    return true;
}

bool VLFastFindGrid::SerializePatchPointer(KXFile& file, VLPatch*& patch) {
    return SerializeIndex(file, IndexOf(file, marrayPatches, patch), marrayPatches, &patch, "patch");
}
