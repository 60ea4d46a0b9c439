// The two keyed alpha blits the software cursor draws its shadow with: every source pixel equal to
// the key colour shades the destination by alpha percent (in the tint, for the coloured form);
// other pixels are copied. The draw manager answers these; KXCursorBlendsOf forwards to any type
// with the same operations.
#pragma once

#include <cstdint>

class KXGeoBoundingBox2D;

class KXCursorBlends {
public:
    virtual ~KXCursorBlends() = default;

    virtual bool BlitAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                 KXGeoBoundingBox2D* destinationBox, uint16_t key, uint16_t alpha, uint32_t flags) = 0;
    virtual bool BlitColoredAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                        KXGeoBoundingBox2D* destinationBox, uint16_t key, uint16_t alpha, uint16_t tint,
                                        uint32_t flags) = 0;
};

template <class Manager>
class KXCursorBlendsOf final : public KXCursorBlends {
public:
    explicit KXCursorBlendsOf(Manager& manager) : mManager(manager) {}

    bool BlitAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                         KXGeoBoundingBox2D* destinationBox, uint16_t key, uint16_t alpha, uint32_t flags) override {
        return mManager.BlitAlphaKeying(source, sourceBox, destination, destinationBox, key, alpha, flags);
    }
    bool BlitColoredAlphaKeying(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                                KXGeoBoundingBox2D* destinationBox, uint16_t key, uint16_t alpha, uint16_t tint,
                                uint32_t flags) override {
        return mManager.BlitColoredAlphaKeying(source, sourceBox, destination, destinationBox, key, alpha, tint, flags);
    }

private:
    Manager& mManager;
};
