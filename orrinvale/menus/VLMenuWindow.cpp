/*
 * Keeps a menu window's visible life in step with the background surface of its screen, and places
 * widgets in columns and rows. A constructor may save that background before painting over it;
 * Dispose, which the destructor also runs, copies it back and frees the copy. Show and Close work
 * through the screen, with a flag covering a Close that comes before Show. The layout methods only
 * move widgets, using the boxes these have at the time, so widgets need their final sizes first.
 */
#include "orrinvale/menus/VLMenuWindow.h"

#include <algorithm>

#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/ui/KXWidget.h"

namespace {

// The fraction is dropped: from x 10 to 42.7 gives 32. The right edge must not lie left of the
// left one, since a negative float has no defined conversion to unsigned.
uint32_t Width(const KXGeoBoundingBox2D& box) {
    return static_cast<uint32_t>(box.GetBottomRight().x - box.GetTopLeft().x);
}
uint32_t Height(const KXGeoBoundingBox2D& box) {
    return static_cast<uint32_t>(box.GetBottomRight().y - box.GetTopLeft().y);
}

}  // namespace

VLMenuWindow::VLMenuWindow(VLMenuWindow* parent, VLMenuScreen* screen, bool bSaveBackground)
    : mpMenuScreen(screen), mpParent(parent) {
    mpDrawManager = KXDrawManager::mpDrawManager;
    if (!bSaveBackground) return;
    // The save must come before the blit, which overwrites the background with the screen (surface
    // 0).
    mulSavedBackground = SaveBackground();
    mpDrawManager->Blit(0, nullptr, mpMenuScreen->GetBackgroundSurface(), nullptr, 0);
}

VLMenuWindow::VLMenuWindow(VLMenuWindow* parent, VLMenuScreen* screen, int32_t picture, bool bSnapshot)
    : mpMenuScreen(screen), mpParent(parent), mlPicture(picture), mbPictureShown(true) {
    mpDrawManager = KXDrawManager::mpDrawManager;
    KXGeoVector2D size;
    uint32_t handle = 0;
    if (mpResourceManager != nullptr) {
        mpResourceManager->GetDimension(picture, size);
        mpResourceManager->GetSurfaceForResource(picture, uint32_t{0}, handle);
    }
    // Half the leftover space on each side: a 400 by 200 picture on a 640 by 480 screen starts at
    // (120, 140).
    const KXGeoPoint2D corner((mpDrawManager->GetScreenWidth() - size.x) * 0.5f,
                              (mpDrawManager->GetScreenHeight() - size.y) * 0.5f);
    KXGeoBoundingBox2D pictureBox(corner, corner + size);
    // Saved even without a snapshot, because the picture is painted into the background either
    // way. The order is save, snapshot, picture: a later snapshot would cover the picture.
    mulSavedBackground = SaveBackground();
    const uint32_t background = mpMenuScreen->GetBackgroundSurface();
    if (bSnapshot) mpDrawManager->Blit(0, nullptr, background, nullptr, 0);
    // Without its picture (handle 0 is the screen) the window paints nothing.
    if (handle != 0) mpDrawManager->Blit(handle, nullptr, background, &pictureBox, KXDrawManager::kBlitKeyed);
}

VLMenuWindow::~VLMenuWindow() { Dispose(); }

// The caller owns the new surface; ForgetSaveSurface is what deletes it.
uint32_t VLMenuWindow::SaveBackground() const {
    const uint32_t surface =
        mpDrawManager->CreateSurface(mpDrawManager->GetScreenWidth(), mpDrawManager->GetScreenHeight(), 0, false);
    mpDrawManager->Blit(mpMenuScreen->GetBackgroundSurface(), nullptr, surface, nullptr, 0);
    return surface;
}

bool VLMenuWindow::Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags) {
    return KXFrameWnd::Create(name, box, flags);
}

void VLMenuWindow::Show(bool bModal, bool bCentre) {
    // The mark is used up here, so it cancels one Show and a later one displays the window.
    if (mbClosedEarly) {
        mbClosedEarly = false;
        return;
    }
    mpMenuScreen->DisplayWindow(this, bModal, bCentre);
}

void VLMenuWindow::Close() {
    if (mpMenuScreen->IsWindowInLayers(this))
        mpMenuScreen->CloseWindow(this);
    else
        mbClosedEarly = true;
}

// The picture and the saved surface have separate guards. After ForgetSaveSurface, only the
// picture is let go and the screen is not touched.
void VLMenuWindow::Dispose() {
    if (mbPictureShown) {
        if (mpResourceManager != nullptr) mpResourceManager->DismissResource(mlPicture);
        mbPictureShown = false;
    }
    if (mulSavedBackground == kNoSurface) return;
    mpDrawManager->Blit(mulSavedBackground, nullptr, mpMenuScreen->GetBackgroundSurface(), nullptr, 0);
    ForgetSaveSurface();
}

void VLMenuWindow::ForgetSaveSurface() {
    if (mulSavedBackground == kNoSurface) return;
    mpDrawManager->DeleteSurface(mulSavedBackground);
    // Resetting the handle keeps a later Dispose or second call from using the deleted surface.
    mulSavedBackground = kNoSurface;
}

KXFont* VLMenuWindow::GetFont(const std::string& name) { return mpMenuScreen->GetFont(name); }

uint32_t VLMenuWindow::HandleEvent(KXUIEvent*) { return 0; }

void VLMenuWindow::AlignColumnRight(const std::vector<KXWidget*>& widgets, uint32_t spacing, float top) {
    const float right = GetPosition().GetBottomRight().x;
    float y = top;
    for (KXWidget* widget : widgets) {
        const KXGeoBoundingBox2D& box = widget->GetPosition();
        widget->SetPosition(KXGeoPoint2D(right - static_cast<float>(Width(box)), y));
        y += static_cast<float>(Height(box) + spacing);
    }
}

void VLMenuWindow::AlignBottomRight(const std::vector<KXWidget*>& widgets, uint32_t spacing) {
    // With no widgets, size() - 1 would wrap round to a huge count.
    if (widgets.empty()) return;
    uint32_t height = spacing * static_cast<uint32_t>(widgets.size() - 1);
    for (const KXWidget* widget : widgets) height += Height(widget->GetPosition());
    // Two widgets 20 high with spacing 2 need 42 pixels, so in a window ending at y 480 the column
    // starts at 438.
    AlignColumnRight(widgets, spacing, GetPosition().GetBottomRight().y - static_cast<float>(height));
}

void VLMenuWindow::AlignTopRight(const std::vector<KXWidget*>& widgets, uint32_t spacing) {
    if (widgets.empty()) return;
    AlignColumnRight(widgets, spacing, GetPosition().GetTopLeft().y);
}

void VLMenuWindow::AlignOnFirstWidget(const std::vector<KXWidget*>& widgets, uint32_t spacing) {
    if (widgets.empty()) return;
    KXGeoPoint2D point = widgets.front()->GetPosition().GetTopLeft();
    const float firstWidth = static_cast<float>(Width(widgets.front()->GetPosition()));
    for (KXWidget* widget : widgets) {
        const KXGeoBoundingBox2D box = widget->GetPosition();
        // Beside a first widget 100 wide at x 30, one 60 wide goes to x 50 and one 140 wide to x
        // 10. Subtracting as floats allows the negative offset of a wider widget.
        widget->SetPosition(point + KXGeoVector2D((firstWidth - static_cast<float>(Width(box))) * 0.5f, 0.0f));
        point.y += static_cast<float>(Height(box) + spacing);
    }
}

void VLMenuWindow::CenterHorizontally(const std::vector<KXWidget*>& widgets, uint32_t spacing) {
    if (widgets.empty()) return;
    uint32_t total = spacing * static_cast<uint32_t>(widgets.size() - 1);
    for (const KXWidget* widget : widgets) total += Width(widget->GetPosition());
    const KXGeoBoundingBox2D window = GetPosition();
    const float windowWidth = window.GetBottomRight().x - window.GetTopLeft().x;
    // In a window 400 wide, two widgets of 100 with spacing 18 take 218, so they start at x 91 and
    // 209. A row wider than the window starts at a negative x.
    KXGeoPoint2D point((windowWidth - static_cast<float>(total)) * 0.5f, widgets.front()->GetPosition().GetTopLeft().y);
    for (KXWidget* widget : widgets) {
        const uint32_t width = Width(widget->GetPosition());
        widget->SetPosition(point);
        point.x += static_cast<float>(width + spacing);
    }
}
