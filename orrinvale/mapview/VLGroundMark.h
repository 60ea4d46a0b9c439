// The ground marks: short animations on the ground where the player sent characters and where a
// thrown object will land. Each mark plays the six pictures of resource collection 68 once,
// centred on its point, drawn as a translucent pattern of the level's shadow colour and hidden by
// the foreground masks like a character standing there. The engine owns one for the mission; the
// group move and the throw preview add marks, the map view draws them before the elements, and
// the world's save carries the marks still playing.
//
// A mark shows one frame per refresh while it is on screen (a mark off screen waits), and is gone
// after its sixth; while the game is paused it keeps its frame. One sprite of its own renders
// every mark in turn into one surface of the frame's size.
#pragma once

#include <cstdint>
#include <memory>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoPoint2D.h"

class KXDrawManager;
class KXFile;
class VLFrameHolder;
class VLSprite;

class VLGroundMark {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLgroundmark";

    // One mark: the top-left corner of its picture on the map (the target point less half the
    // frame's size), its frame (0 to 5) and the floor layer whose masks hide it.
    struct VLGroundInfo {
        KXGeoPoint2D mPosition;
        uint16_t muwFrame = 0;
        uint16_t muwLayer = 0;
    };

    // The resource collection of the pictures, how many a mark plays and the wait of each.
    static constexpr int32_t kCollection = 68;
    static constexpr uint16_t kFrames = 6;
    static constexpr uint16_t kWaitTime = 2;
    static constexpr uint32_t NoSurface = 0xFFFFFFFF;

    // The sprite (element code 0), no surface, no mark; the draw manager and the sprite bank of
    // their instances.
    VLGroundMark();
    // Frees the surface and the sprite.
    virtual ~VLGroundMark();
    VLGroundMark(const VLGroundMark&) = delete;
    VLGroundMark& operator=(const VLGroundMark&) = delete;

    // Adds the pictures of collection 68 to the sprite bank as the sprite's one row, makes the
    // surface of the first frame's size, and sets the sprite's move box to the frame's size around
    // (0, 0). A collection of fewer than six pictures is reported (not fatal) and plays what it
    // has, its last picture standing for the missing ones; without a resource manager or any
    // picture nothing is drawn and marks still expire. Returns 0.
    uint32_t LoadFromResource();
    // A mark centred on the target, on the layer. Returns 1.
    uint32_t AddGroundMark(const KXGeoPoint2D& target, uint16_t layer);
    // Draws every mark on screen into the surface with its frame, then moves it to its next frame
    // unless the game is paused; a mark past its sixth frame is removed. Returns 1.
    uint32_t RefreshMark(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view);
    // The save part: the tag of "VLGroundMark", the u32 count, then per mark the u16 frame, the
    // u16 layer and the position (x, y as f32). Loading replaces the marks; a failed transfer is
    // reported and answers false, keeping the marks read so far.
    bool Serialize(KXFile& file);

    const KXList<VLGroundInfo>& GetMarks() const { return mlistMarks; }
    const VLSprite& GetSprite() const { return *mpSprite; }
    uint32_t GetSurface() const { return mulSurface; }

private:
    std::unique_ptr<VLSprite> mpSprite;
    uint32_t mulSurface = NoSurface;
    KXDrawManager* mpDrawManager = nullptr;
    VLFrameHolder* mpFrameHolder = nullptr;
    KXList<VLGroundInfo> mlistMarks;
};
