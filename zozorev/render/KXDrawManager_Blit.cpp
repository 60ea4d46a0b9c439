// Fills and copies: plain one-to-one copies through SDL's blitter, keyed ones, halved, doubled and
// stretched copies through the draw manager's own loops. Every copy is clipped to both
// surfaces before a pixel is touched; a copy that lies inside them draws exactly what the
// unclipped copy would.
#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDisBox2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPixelFormat.h"
#include "zozorev/render/KXPixelKernels.h"
#include "zozorev/render/KXVectorBlend.h"

namespace {

int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The box-to-rectangle rule: the top-left corner truncated, the size truncated from the
// difference of the float corners, at most 65535. False for a box less than one pixel wide or
// high.
bool RectFromBox(const KXGeoBoundingBox2D& box, KXDisBox2D& rect) {
    const KXGeoPoint2D& a = box.GetTopLeft();
    const KXGeoPoint2D& b = box.GetBottomRight();
    const int32_t x = KXFloatToInt<int32_t>(a.x);
    const int32_t y = KXFloatToInt<int32_t>(a.y);
    const int32_t width = std::min(KXFloatToInt<int32_t>(b.x - a.x), 0xFFFF);
    const int32_t height = std::min(KXFloatToInt<int32_t>(b.y - a.y), 0xFFFF);
    if (width <= 0 || height <= 0) return false;
    rect = KXDisBox2D(x, y, Saturate(int64_t{x} + width), Saturate(int64_t{y} + height));
    return true;
}

KXDisBox2D SurfaceBox(const SDL_Surface* surface) { return KXDisBox2D(0, 0, surface->w, surface->h); }

SDL_Rect ToSDLRect(const KXDisBox2D& rect) {
    return SDL_Rect{static_cast<Sint16>(rect.left), static_cast<Sint16>(rect.top), static_cast<Uint16>(rect.GetWidth()),
                    static_cast<Uint16>(rect.GetHeight())};
}

// Locks a surface for direct pixel access, where SDL requires it, for a scope.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface)
        : mpSurface(SDL_MUSTLOCK(surface) ? surface : nullptr),
          mbLocked(mpSurface == nullptr || SDL_LockSurface(mpSurface) == 0) {}
    ~SurfaceLock() {
        if (mpSurface != nullptr && mbLocked) SDL_UnlockSurface(mpSurface);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;
    bool IsLocked() const { return mbLocked; }

private:
    SDL_Surface* mpSurface;
    bool mbLocked;
};

// Keeps the destination positions [first, last) of an axis whose pixel lands inside the
// destination (origin `to`, size `toLimit`) and whose source pixel, origin `from` plus the map
// entry, lies inside the source (size `fromLimit`); their map entries become absolute. Every map
// is non-decreasing, so the positions kept are one run.
void ClipAxis(std::vector<int32_t>& map, int32_t from, int32_t fromLimit, int32_t to, int32_t toLimit, int32_t& first,
              int32_t& last) {
    int64_t low = std::max<int64_t>(0, -int64_t{to});
    int64_t high = std::min<int64_t>(static_cast<int64_t>(map.size()), int64_t{toLimit} - to);
    while (low < high && int64_t{from} + map[low] < 0) ++low;
    while (high > low && int64_t{from} + map[high - 1] >= fromLimit) --high;
    first = static_cast<int32_t>(low);
    last = static_cast<int32_t>(std::max(low, high));
    for (int32_t i = first; i < last; ++i) map[i] += from;
}

// The same run for the axis of a halved or doubled copy, whose map is a rule: destination position i
// takes source pixel 2i of the `sourceSize` (halved) or i / 2 (doubled). Returns the source pixel,
// absolute, that position `first` takes.
int32_t ClipRuledAxis(KXScale scale, int32_t sourceSize, int32_t from, int32_t fromLimit, int32_t to, int32_t toLimit,
                      int32_t& first, int32_t& last) {
    const bool bHalf = scale == KXScale::Half;
    const int64_t size = std::max<int64_t>(0, bHalf ? sourceSize / 2 : 2 * int64_t{sourceSize});
    int64_t low = std::max<int64_t>(0, -int64_t{to});
    int64_t high = std::min<int64_t>(size, int64_t{toLimit} - to);
    // The positions whose source pixel lies in [0, fromLimit): 2i or i / 2 at least -from and
    // below fromLimit - from (halving rounds up: ceil(n / 2) is -(-n >> 1)).
    const int64_t before = -int64_t{from}, room = int64_t{fromLimit} - from;
    if (bHalf) {
        low = std::max(low, -(-before >> 1));
        high = std::min(high, -(-room >> 1));
    } else {
        low = std::max(low, 2 * before);
        high = std::min(high, 2 * room);
    }
    first = static_cast<int32_t>(low);
    last = static_cast<int32_t>(std::max(low, high));
    return static_cast<int32_t>(from + (bHalf ? 2 * low : low >> 1));
}

// Whether the draw manager's keyed copy draws what SDL's blitter would for this pair: a keyed
// source without surface alpha, another surface of the same 16-bit format as the destination,
// and a destination rectangle inside the destination's clipping rectangle.
bool OwnKeyedCopy(const SDL_Surface* source, const SDL_Surface* destination, const SDL_Rect& to) {
    const SDL_PixelFormat* from = source->format;
    const SDL_PixelFormat* onto = destination->format;
    const SDL_Rect& clip = destination->clip_rect;
    return source != destination && (source->flags & SDL_SRCCOLORKEY) && !(source->flags & SDL_SRCALPHA) &&
           from->BitsPerPixel == 16 && onto->BitsPerPixel == 16 && from->Rmask == onto->Rmask &&
           from->Gmask == onto->Gmask && from->Bmask == onto->Bmask && from->Amask == onto->Amask &&
           to.x >= clip.x && to.y >= clip.y && to.x + to.w <= clip.x + clip.w && to.y + to.h <= clip.y + clip.h;
}

}  // namespace

bool KXDrawManager::ClipForBlit(KXGeoBoundingBox2D& screenBox, KXGeoBoundingBox2D& otherBox) {
    KXGeoPoint2D screenTopLeft = screenBox.GetTopLeft(), screenBottomRight = screenBox.GetBottomRight();
    KXGeoPoint2D otherTopLeft = otherBox.GetTopLeft(), otherBottomRight = otherBox.GetBottomRight();
    const float width = muScreenWidth, height = muScreenHeight;

    const KXGeoVector2D lead(screenTopLeft.x < 0 ? -screenTopLeft.x : 0.0f,
                             screenTopLeft.y < 0 ? -screenTopLeft.y : 0.0f);
    screenTopLeft += lead;
    otherTopLeft += lead;
    const KXGeoVector2D trail(screenBottomRight.x > width ? width - screenBottomRight.x : 0.0f,
                              screenBottomRight.y > height ? height - screenBottomRight.y : 0.0f);
    screenBottomRight += trail;
    otherBottomRight += trail;
    screenBox.Set(screenTopLeft, screenBottomRight);
    otherBox.Set(otherTopLeft, otherBottomRight);
    return true;
}

bool KXDrawManager::Fill(uint32_t handle, const KXGeoBoundingBox2D* box, uint16_t color, uint32_t flags) {
    const KXDrawSurfaceInfo* info = Find(handle);
    if (info == nullptr) {
        KXError(false, kSource, __LINE__, "Invalid surface for the fill");
        return false;
    }
    SDL_Surface* surface = info->mpSurface;
    KXDisBox2D rect = SurfaceBox(surface);
    if (box != nullptr && !RectFromBox(*box, rect)) return false;

    KXDisBox2D inside;
    rect.Clip(inside, SurfaceBox(surface));
    if (!inside.IsEmpty()) {
        SDL_Rect area = ToSDLRect(inside);
        SDL_FillRect(surface, &area, color);
    }
    if (flags & kUpdateNow) {
        if (box != nullptr)
            UpdateScreen(rect.left, rect.top, rect.GetWidth(), rect.GetHeight());
        else
            UpdateScreen(0, 0, 0, 0);
    }
    return true;
}

bool KXDrawManager::Blit(uint32_t source, KXGeoBoundingBox2D* sourceBox, uint32_t destination,
                         KXGeoBoundingBox2D* destinationBox, uint32_t flags) {
    const KXDrawSurfaceInfo* from = Find(source);
    if (from == nullptr) {
        KXError(false, kSource, __LINE__, "Invalid surface for the blit (Source)");
        return false;
    }
    const KXDrawSurfaceInfo* to = Find(destination);
    if (to == nullptr) {
        KXError(false, kSource, __LINE__, "Invalid surface for the blit (Destination)");
        return false;
    }
    SDL_Surface* sourceSurface = from->mpSurface;
    SDL_Surface* destinationSurface = to->mpSurface;

    // A keyed copy gives the source its key once; SDL keeps it for every later copy from that
    // surface until the surface is itself drawn into.
    if ((flags & kBlitKeyed) && !(sourceSurface->flags & SDL_SRCCOLORKEY))
        SDL_SetColorKey(sourceSurface, SDL_SRCCOLORKEY | SDL_RLEACCEL, from->mulColorKey);
    if (destinationSurface->flags & SDL_SRCCOLORKEY) SDL_SetColorKey(destinationSurface, 0, 0);

    KXDisBox2D destinationRect, sourceRect = SurfaceBox(sourceSurface);
    if (destinationBox != nullptr && !RectFromBox(*destinationBox, destinationRect)) return false;
    if (sourceBox != nullptr && !RectFromBox(*sourceBox, sourceRect)) return false;
    const int64_t sourceWidth = sourceRect.GetWidth(), sourceHeight = sourceRect.GetHeight();
    if (destinationBox == nullptr) destinationRect = KXDisBox2D(0, 0, sourceRect.GetWidth(), sourceRect.GetHeight());
    const int64_t width = destinationRect.GetWidth(), height = destinationRect.GetHeight();

    if (destinationBox == nullptr || (sourceWidth == width && sourceHeight == height))
        CopyOneToOne(sourceSurface, sourceRect, destinationSurface, destinationRect);
    else if (sourceWidth == 2 * width && sourceHeight == 2 * height)
        ScaledCopy(KXScale::Half, sourceSurface, sourceRect, destinationSurface, destinationRect);
    else if (sourceWidth == width / 2 && sourceHeight == height / 2)
        ScaledCopy(KXScale::Double, sourceSurface, sourceRect, destinationSurface, destinationRect);
    else
        ScaledCopy(KXScale::Stretch, sourceSurface, sourceRect, destinationSurface, destinationRect);

    if (flags & kUpdateNow)
        UpdateScreen(destinationRect.left, destinationRect.top, sourceRect.GetWidth(), sourceRect.GetHeight());
    return true;
}

bool KXDrawManager::IsPlainCopy(uint32_t source, uint32_t destination) const {
    const KXDrawSurfaceInfo* from = Find(source);
    const KXDrawSurfaceInfo* to = Find(destination);
    if (from == nullptr || to == nullptr || from->mpSurface == to->mpSurface) return false;
    const auto plain = [](const SDL_Surface* surface) {
        return (surface->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA)) == 0 && surface->format->BytesPerPixel == 2;
    };
    const SDL_PixelFormat* a = from->mpSurface->format;
    const SDL_PixelFormat* b = to->mpSurface->format;
    const SDL_Rect& clip = to->mpSurface->clip_rect;
    return plain(from->mpSurface) && plain(to->mpSurface) && a->Rmask == b->Rmask && a->Gmask == b->Gmask &&
           a->Bmask == b->Bmask && a->Amask == b->Amask && clip.x == 0 && clip.y == 0 &&
           clip.w == to->mpSurface->w && clip.h == to->mpSurface->h;
}

void KXDrawManager::CopyOneToOne(SDL_Surface* source, const KXDisBox2D& sourceRect, SDL_Surface* destination,
                                 KXDisBox2D& destinationRect) {
    int64_t sx = sourceRect.left, sy = sourceRect.top;
    int64_t dx = destinationRect.left, dy = destinationRect.top;
    int64_t width = sourceRect.GetWidth(), height = sourceRect.GetHeight();
    // Cut the near edges off where either rectangle starts outside its surface, then the far ones.
    const int64_t cutX = std::max({int64_t{0}, -sx, -dx});
    const int64_t cutY = std::max({int64_t{0}, -sy, -dy});
    sx += cutX;
    dx += cutX;
    sy += cutY;
    dy += cutY;
    width = std::min({width - cutX, source->w - sx, destination->w - dx});
    height = std::min({height - cutY, source->h - sy, destination->h - dy});
    if (width <= 0 || height <= 0) return;

    destinationRect = KXDisBox2D(static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dx + width),
                                 static_cast<int32_t>(dy + height));
    SDL_Rect from{static_cast<Sint16>(sx), static_cast<Sint16>(sy), static_cast<Uint16>(width),
                  static_cast<Uint16>(height)};
    SDL_Rect to = ToSDLRect(destinationRect);
    if (!OwnKeyedCopy(source, destination, to)) {
        SDL_UpperBlit(source, &from, destination, &to);
        return;
    }
    SurfaceLock sourceLock(source);
    SurfaceLock destinationLock(destination);
    if (!sourceLock.IsLocked() || !destinationLock.IsLocked()) return;
    // SDL compares the pixels under every bit but the alpha channel's with the key.
    const uint16_t colorBits = static_cast<uint16_t>(~source->format->Amask);
    const KXKeyedCopyRule rule{static_cast<uint16_t>(source->format->colorkey & colorBits), colorBits};
    const KXPixelBlock<const uint16_t> pixels{
        static_cast<const uint16_t*>(source->pixels) + sx + sy * (source->pitch / 2), source->pitch / 2};
    const ptrdiff_t stride = destination->pitch / 2;
    const KXPixelBlock<uint16_t> onto{static_cast<uint16_t*>(destination->pixels) + dx + dy * stride, stride};
    const int64_t room = std::min(source->w - sx, destination->w - dx) - width;
    KXVectorBlendBlock(pixels, pixels, onto, static_cast<int32_t>(width), static_cast<int32_t>(height), rule, room);
}

void KXDrawManager::BuildAxis(int32_t sourceSize, int32_t destinationSize, Reference& reference,
                              std::vector<int32_t>& map) {
    map.clear();
    if (!reference.build_ref(sourceSize, destinationSize)) throw std::runtime_error("No memory for reference");
    // The table is read from its last entry: the last source pixel takes the first count.
    const size_t limit = static_cast<size_t>(destinationSize);
    for (int32_t i = 0; i < sourceSize; ++i)
        for (int count = reference[sourceSize - 1 - i]; count > 0 && map.size() < limit; --count) map.push_back(i);
}

void KXDrawManager::ScaledCopy(KXScale scale, SDL_Surface* source, const KXDisBox2D& sourceRect,
                               SDL_Surface* destination, const KXDisBox2D& destinationRect) {
    int32_t firstColumn, lastColumn, firstRow, lastRow, firstSourceColumn, firstSourceRow = 0;
    if (scale == KXScale::Stretch) {
        BuildAxis(sourceRect.GetWidth(), destinationRect.GetWidth(), mReferenceX, mvectorColumns);
        BuildAxis(sourceRect.GetHeight(), destinationRect.GetHeight(), mReferenceY, mvectorRows);
        ClipAxis(mvectorColumns, sourceRect.left, source->w, destinationRect.left, destination->w, firstColumn,
                 lastColumn);
        ClipAxis(mvectorRows, sourceRect.top, source->h, destinationRect.top, destination->h, firstRow, lastRow);
        if (firstColumn >= lastColumn || firstRow >= lastRow) return;
        firstSourceColumn = mvectorColumns[firstColumn];
    } else {
        // Halved and doubled axes follow a rule from their first source pixel: no map is built.
        firstSourceColumn = ClipRuledAxis(scale, sourceRect.GetWidth(), sourceRect.left, source->w,
                                          destinationRect.left, destination->w, firstColumn, lastColumn);
        firstSourceRow = ClipRuledAxis(scale, sourceRect.GetHeight(), sourceRect.top, source->h, destinationRect.top,
                                       destination->h, firstRow, lastRow);
        if (firstColumn >= lastColumn || firstRow >= lastRow) return;
    }

    SurfaceLock sourceLock(source);
    SurfaceLock destinationLock(destination);
    if (!sourceLock.IsLocked() || !destinationLock.IsLocked()) return;

    const KXPixelBlock<const uint16_t> from{static_cast<const uint16_t*>(source->pixels), source->pitch / 2};
    const ptrdiff_t stride = destination->pitch / 2;
    const KXPixelBlock<uint16_t> to{static_cast<uint16_t*>(destination->pixels) + (destinationRect.left + firstColumn) +
                                        (destinationRect.top + firstRow) * stride,
                                    stride};
    const int32_t width = lastColumn - firstColumn, height = lastRow - firstRow;
    // Rows halved, doubled or spread by vector shuffles, unless the copy stays within one surface,
    // where the scalar loop's order decides what it reads. A doubled copy's clipped columns and rows
    // may start on the second pixel of a pair.
    const bool bApart = source != destination;
    const auto copy = [&](auto key) {
        switch (scale) {
        case KXScale::Half: {
            const KXColumnHalf rows{firstSourceRow};
            if (bApart)
                KXVectorHalvedCopy(from, to, firstSourceColumn, width, rows, height, key);
            else
                KXMappedCopy(from, to, KXColumnHalf{firstSourceColumn}, width, rows, height, key);
            break;
        }
        case KXScale::Double: {
            const KXColumnDouble columns{firstSourceColumn, firstColumn & 1}, rows{firstSourceRow, firstRow & 1};
            if (bApart)
                KXVectorDoubledCopy(from, to, columns, width, rows, height, key);
            else
                KXMappedCopy(from, to, columns, width, rows, height, key);
            break;
        }
        case KXScale::Stretch: {
            const int32_t* rows = mvectorRows.data() + firstRow;
            if (bApart)
                KXVectorMappedCopy(from, to, mvectorColumns.data() + firstColumn, width, rows, height, key,
                                   mvectorSpreadPlan, mvectorSpreadRow);
            else
                KXMappedCopy(from, to, KXColumnMap{mvectorColumns.data() + firstColumn}, width, rows, height, key);
            break;
        }
        }
    };
    // A keyed source leaves out the mode's default green, whatever key SDL holds for it.
    if (source->flags & SDL_SRCCOLORKEY)
        copy(KXKeyColor{source->format->Gmask == KXPixel555::kGreenMask ? uint16_t{0x03E0} : uint16_t{0x07C0}});
    else
        copy(KXKeyNone{});
}
