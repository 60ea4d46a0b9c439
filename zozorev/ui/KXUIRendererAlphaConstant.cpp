/*
 * Draws a widget's picture at an opacity that slides towards a target, and can cross-fade from the
 * resource set before. SetSlidingAlphaLevel starts a slide and Render advances it by one step per
 * call, so its speed follows the number of renders, not the clock. SetResource remembers the old
 * resource for a cross-fade; Render then creates the mixing surface on first need, combines both
 * pictures there and draws the result like a single picture.
 */
#include "zozorev/ui/KXUIRendererAlphaConstant.h"

#include <algorithm>

#include "zozorev/core/KXError.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

void KXUIRendererAlphaConstant::MixingSurface::Delete() {
    if (mulHandle != kNoSurface && KXDrawManager::mpDrawManager != nullptr)
        KXDrawManager::mpDrawManager->DeleteSurface(mulHandle);
    // Forgetting the handle keeps a second call from deleting the surface again and lets Render
    // create a new one.
    mulHandle = kNoSurface;
}

void KXUIRendererAlphaConstant::SetSlidingAlphaLevel(uint16_t level, bool bRising, int16_t start, int16_t delay) {
    muwTargetLevel = level;
    mbRising = bRising;
    mswCurrentLevel = start;
    mswStartDelay = delay;
    mbSlideDone = false;
}

// Rising from 0 to 100 gives 9, 18 and so on to 99, then 100 on the twelfth call; falling from 100
// to 0 takes fifteen calls. During the delay the start level is returned. A level below 0 reads as
// 0, so a negative start also postpones the rise.
uint16_t KXUIRendererAlphaConstant::IncrementSliding() {
    if (mbSlideDone) return muwTargetLevel;
    if (mswStartDelay > 0) {
        --mswStartDelay;
    } else {
        const int32_t target = muwTargetLevel;
        int32_t level = mswCurrentLevel + (mbRising ? 9 : -7);
        if (mbRising ? level > target : level < target) {
            level = target;
            mbSlideDone = true;
        }
        mswCurrentLevel = static_cast<int16_t>(level);
    }
    return static_cast<uint16_t>(std::clamp<int32_t>(mswCurrentLevel, 0, 100));
}

bool KXUIRendererAlphaConstant::SetResource(int32_t id) {
    // -1 is no resource either: nothing fades in from it or out to it.
    const auto isResource = [](int32_t resource) { return resource != 0 && resource != kNoResource; };
    if (isResource(id) && id != mlResource && isResource(mlResource) && (mulFlags & kCrossFade) != 0 &&
        muwTargetLevel != 0) {
        // Must be saved before mlResource is overwritten below.
        mlPreviousResource = mlResource;
        mbMixing = true;
        muwMixLevel = 100;
    }
    mlResource = id;
    if (!isResource(id)) return true;
    if (mpResourceManager != nullptr) mpResourceManager->AddReference(id);
    // Unlike in the base class, a box that already has a width keeps it even if the resource's
    // width differs.
    if (GetBoxWidth() == 0) return SizeFromResource();
    return true;
}

// The surface takes its size from the new resource's picture for state 1. Without that picture the
// answer is false and Render draws nothing.
bool KXUIRendererAlphaConstant::CreateMixingSurface() {
    uint32_t picture = 0;
    if (mpDrawManager == nullptr || !GetStatePicture(mlResource, KXResourceWidgetID(1), picture) || picture == 0)
        return false;
    mMixing.mulHandle = mpDrawManager->CreateSurface(mpDrawManager->GetWidth(picture), mpDrawManager->GetHeight(picture),
                                                    1, false);
    if (mMixing.mulHandle == KXDrawManager::kInvalidHandle) {
        KXError(false, kSource, __LINE__, "Unable to create a surface for mixing alpha widget");
        return false;
    }
    return true;
}

bool KXUIRendererAlphaConstant::Render(KXResourceWidgetID state) {
    mLastState = state;
    // The slide advances before anything can fail, so a render that draws nothing still uses up a
    // step.
    const uint16_t level = IncrementSliding();
    if (mlPreviousResource != 0 && (mulFlags & kCrossFade) != 0 && mMixing.mulHandle == kNoSurface &&
        !CreateMixingSurface())
        return false;

    uint32_t handle = 0;
    if (!GetStatePicture(mlResource, state, handle)) {
        KXError(false, kSource, __LINE__, "Failed to get resource id = %d", static_cast<int>(mlResource));
        return false;
    }
    if (mpDrawManager == nullptr) return false;
    if (mbMixing && mMixing.mulHandle != kNoSurface) {
        uint32_t previous = 0;
        if (!GetStatePicture(mlPreviousResource, state, previous)) {
            KXError(false, kSource, __LINE__, "Failed to get resource id = %d", static_cast<int>(mlResource));
            return false;
        }
        // The previous picture is copied without keying and so replaces the last mix; the new one
        // goes over it. At a mix level of 30 the new picture is laid on at 70.
        mpDrawManager->Blit(previous, nullptr, mMixing.mulHandle, nullptr, 0);
        mpDrawManager->BlitAlphaConstant(handle, nullptr, mMixing.mulHandle, nullptr,
                                         static_cast<uint16_t>(100 - muwMixLevel), KXDrawManager::kBlitKeyed);
        handle = mMixing.mulHandle;
        // Tested after the blits, so the mix at level 0, with the new picture at 100, is still
        // drawn once.
        if (muwMixLevel == 0) mbMixing = false;
    }
    if (handle == 0) return true;
    if (level > 99) {
        mpDrawManager->Blit(handle, nullptr, mulSurface, &mboxPosition, KXDrawManager::kBlitKeyed);
        mulLastSurface[GetPage()] = handle;
    } else {
        mpDrawManager->BlitAlphaConstant(handle, nullptr, mulSurface, &mboxPosition, level, KXDrawManager::kBlitKeyed);
        // A translucent picture must not be drawn over itself: at level 50, two layers would cover
        // 75 percent. Recording kRedrawAll makes the next probe ask for an erase first, even when
        // the slide has ended.
        mulLastSurface[GetPage()] = kRedrawAll;
    }
    return true;
}

// The target counts, not the current level: a widget fading out to 0 stops taking hits at once,
// while still visible.
bool KXUIRendererAlphaConstant::IsRealPoint(const KXGeoPoint2D& point) const {
    return muwTargetLevel != 0 && KXUIRenderer::IsRealPoint(point);
}
