// The stored form of a vector: an unsigned 32-bit count, then each item through its serializer (a
// function of the file and the item answering bool). Reading empties the vector first, then makes,
// reads and appends one item at a time, so a count that the stream cannot hold fails at the
// stream's end without a large allocation; a count above the bytes left fails at once. The
// campaign block, the mission statistics, the minimap and the short briefings store their vectors
// this way.
#pragma once

#include <cstdint>
#include <vector>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"

class VLContainerToolbox {
public:
    // Any sequence with clear and push_back (vector, deque).
    template <typename Container, typename Serializer>
    static bool SerializeContainer(KXFile& file, Container& items, Serializer serializeItem) {
        using Item = typename Container::value_type;
        uint32_t count = static_cast<uint32_t>(items.size());
        if (file.Serialize(&count, 4) != KXFile::NoError) {
            KXError(false, "VLContainerToolbox.h", __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
            return false;
        }
        if (!file.IsLoading()) {
            for (Item& item : items) {
                if (!serializeItem(file, item)) {
                    return false;
                }
            }
            return true;
        }
        items.clear();
        const uint32_t left = file.GetSize() > file.Tell() ? file.GetSize() - file.Tell() : 0;
        if (count > left) {
            KXError(false, "VLContainerToolbox.h", __LINE__, "A stored list counts %u items with %u bytes left", count, left);
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) {
            Item item{};
            if (!serializeItem(file, item)) {
                return false;
            }
            items.push_back(std::move(item));
        }
        return true;
    }

    // Deletes every item that is not null, then empties the vector.
    template <typename Item>
    static void DeleteContainerItems(std::vector<Item*>& items) {
        for (Item* item : items) {
            delete item;
        }
        items.clear();
    }
};
