// The mark under every selected playable character: nine pictures stepped forwards and back, one
// step every three world ticks, shared by all the marks on the screen (they all show the same
// frame). A character with sword-fight opponents shows the second row of pictures. One sprite of
// its own decodes the frame, hidden by the foreground masks as the character would be, into one
// surface of the frame's size, which is blended onto the map with alpha read from its own pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "orrinvale/game/VLSelectionMarkInterface.h"

class KXDrawManager;
class VLFrameHolder;
class VLLevelMapEngine;
class VLSprite;

class VLSelectionMark : public VLSelectionMarkInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLSelectionMark.cpp";

    static constexpr uint32_t NoSurface = 0xFFFFFFFF;
    // The rows' picture collections (0 the plain mark, 1 the sword-fight one), their frames and
    // the blend flags of each (alpha from the green, or the red channel; the key transparent).
    static constexpr int32_t kCollections[2] = {6, 69};
    static constexpr uint16_t kFrames = 9;
    static constexpr uint32_t kBlitFlags[2] = {0x201, 0x101};
    // World ticks per animation step.
    static constexpr uint32_t kTicksPerStep = 3;

    // The sprite (element code 0); the draw manager and the frame holder of their instances; the
    // engine whose world ticks step the animation (none: the mark stands still).
    explicit VLSelectionMark(const VLLevelMapEngine* engine);
    ~VLSelectionMark() override;
    VLSelectionMark(const VLSelectionMark&) = delete;
    VLSelectionMark& operator=(const VLSelectionMark&) = delete;

    // Both rows from their collections, the surface of the first frame's size, the sprite centred.
    // Without resources or a frame holder the mark stays without pictures (reported, not fatal)
    // and draws nothing.
    void LoadFromResource() override;
    // Steps the shared animation when the world's step changed, then draws the mark centred on
    // the point when its frame meets the view. The masked-display switch is not used: the mark is
    // always decoded plainly.
    void DrawAt(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, const KXGeoPoint2D& point,
                uint16_t layer, bool masked, bool fighting) override;

    uint16_t GetFrame() const { return muwFrame; }
    bool IsRising() const { return mbRising; }
    uint32_t GetSurface() const { return mulSurface; }
    const VLSprite& GetSprite() const { return *mpSprite; }

private:
    void Step();

    std::unique_ptr<VLSprite> mpSprite;
    const VLLevelMapEngine* mpEngine = nullptr;
    KXDrawManager* mpDrawManager = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    uint32_t mulSurface = NoSurface;
    uint32_t mulLastStep = 0;
    bool mbRising = true;
    uint16_t muwFrame = 0;
};
