// The small floating window of the outlaws' camp that shows, next to the mouse, the two skill
// levels of the character pointed at: a row of up to five pictures for fighting, and one for
// shooting when the character can use the bow. The camp's game object owns one, switches its
// input off, and fills and moves it as the player points at characters.
#pragma once

#include <cstdint>

#include "orrinvale/menus/VLUIRendererPicture.h"
#include "orrinvale/menus/VLWidgetPicture.h"
#include "orrinvale/menus/VLWindow.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUIRendererShadow.h"
#include "zozorev/ui/KXWidgetPicture.h"

class VLPCInterface;

class VLInfoPopup : public VLWindow {
public:
    // The popup's top-left corner from the point it is shown at.
    inline static const KXGeoVector2D vPositionOffset{25.0f, 10.0f};
    // A row's pictures, and the levels each stands for.
    static constexpr uint32_t kRowLength = 5;
    static constexpr uint32_t kLevelsPerPicture = 20;

    VLInfoPopup() = default;
    ~VLInfoPopup() override;
    VLInfoPopup(const VLInfoPopup&) = delete;
    VLInfoPopup& operator=(const VLInfoPopup&) = delete;

    // Builds the window and its pictures, all hidden; false when the window cannot be made.
    bool Create();
    using VLWindow::Create;
    // The character's levels, or nothing for none.
    void Update(const VLPCInterface* pc);
    // Shown at a screen point (its top-left at the point plus the offset).
    void SetPosition(const KXGeoPoint2D& point) override;
    // Pulled back left and up where the box would leave the screen; never moved onto it.
    void SetPosition(const KXGeoBoundingBox2D& box) override;

    // The widgets, for the tests: the backgrounds and the two rows.
    VLWidgetPicture<VLUIRendererPicture> mpictureSmallBackground;
    VLWidgetPicture<VLUIRendererPicture> mpictureLargeBackground;
    KXWidgetPicture<KXUIRendererShadow> mapictureFighting[kRowLength];
    KXWidgetPicture<KXUIRendererShadow> mapictureShooting[kRowLength];

protected:
    void CreatePictures(KXWidgetPicture<KXUIRendererShadow>* row, const KXGeoPoint2D& start, int32_t resource);
    void RemovePictures(KXWidgetPicture<KXUIRendererShadow>* row);
    void UpdateBackground(bool character, bool bow);
    void UpdatePictures(KXWidgetPicture<KXUIRendererShadow>* row, uint32_t level, bool hide);
};
