/*
 * Builds the widgets of a small skill window once, then shows a character by switching them in and
 * out. Update reads the character's levels and whether it has the bow action, and from these picks
 * one background and the number of pictures visible in each row. Create has to run first, since
 * Update only includes or excludes widgets already handed to the window. Placing the window is
 * independent of filling it.
 */
#include "orrinvale/game/VLInfoPopup.h"

#include "orrinvale/campaign/VLPCDescription.h"
#include "orrinvale/humans/VLHumanStatus.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

constexpr int32_t kSmallBackground = 218;
constexpr int32_t kLargeBackground = 219;
constexpr int32_t kFightingPicture = 217;
constexpr int32_t kShootingPicture = 216;
// The small height serves the fighting row alone, which starts at y 5; the shooting row starts at
// y 22 and needs the large one.
constexpr float kWidth = 91.0f, kSmallHeight = 24.0f, kLargeHeight = 42.0f;
constexpr float kPictureStep = 16.0f;
constexpr VLaction kBow = VLaction(1);

}  // namespace

VLInfoPopup::~VLInfoPopup() {
    // The window was given the addresses of these members, so they leave it here: members are
    // destroyed after this body but before the base class.
    DeleteWidget(&mpictureSmallBackground);
    DeleteWidget(&mpictureLargeBackground);
    RemovePictures(mapictureFighting);
    RemovePictures(mapictureShooting);
}

bool VLInfoPopup::Create() {
    if (!KXFrameWnd::Create(L"", KXGeoBoundingBox2D(0.0f, 0.0f, kWidth, kLargeHeight), 0)) return false;
    mpictureSmallBackground.Create(L"", KXGeoBoundingBox2D(0.0f, 0.0f, kWidth, kSmallHeight), 0, kSmallBackground);
    mpictureLargeBackground.Create(L"", KXGeoBoundingBox2D(0.0f, 0.0f, kWidth, kLargeHeight), 0, kLargeBackground);
    AddWidget(&mpictureSmallBackground);
    AddWidget(&mpictureLargeBackground);
    CreatePictures(mapictureFighting, KXGeoPoint2D(5.0f, 5.0f), kFightingPicture);
    CreatePictures(mapictureShooting, KXGeoPoint2D(5.0f, 22.0f), kShootingPicture);
    return true;
}

void VLInfoPopup::CreatePictures(KXWidgetPicture<KXUIRendererShadow>* row, const KXGeoPoint2D& start,
                                 int32_t resource) {
    KXGeoBoundingBox2D box(start);
    for (uint32_t i = 0; i < kRowLength; ++i) {
        row[i].Create(L"", box, 0, resource);
        AddWidget(&row[i]);
        ExcludeWidget(&row[i]);
        // From x 5, the five pictures land at x 5, 21, 37, 53 and 69.
        box += KXGeoVector2D(kPictureStep, 0.0f);
    }
}

void VLInfoPopup::RemovePictures(KXWidgetPicture<KXUIRendererShadow>* row) {
    for (uint32_t i = 0; i < kRowLength; ++i) DeleteWidget(&row[i]);
}

void VLInfoPopup::Update(const VLPCInterface* pc) {
    uint32_t fighting = 0, shooting = 0;
    bool bow = false;
    if (pc != nullptr) {
        const VLPCDescription* description = pc->GetDescription();
        if (description != nullptr) fighting = description->mStatus.GetLevel(VLHumanStatus::Fighting);
        if (pc->HasAction(kBow)) {
            bow = true;
            if (description != nullptr) shooting = description->mStatus.GetLevel(VLHumanStatus::Shooting);
        }
    }
    UpdateBackground(pc != nullptr, bow);
    UpdatePictures(mapictureFighting, fighting, pc == nullptr);
    UpdatePictures(mapictureShooting, shooting, !bow);
}

void VLInfoPopup::UpdateBackground(bool character, bool bow) {
    if (character && !bow) {
        IncludeWidget(&mpictureSmallBackground);
    } else {
        ExcludeWidget(&mpictureSmallBackground);
    }
    if (character && bow) {
        IncludeWidget(&mpictureLargeBackground);
    } else {
        ExcludeWidget(&mpictureLargeBackground);
    }
}

void VLInfoPopup::UpdatePictures(KXWidgetPicture<KXUIRendererShadow>* row, uint32_t level, bool hide) {
    // A visible row has at least one picture, even at level 0 or without a description: level 45
    // gives 45 / 20 + 1 = 3. Level 100 gives 6, which the loop limits to the five that exist.
    const uint16_t shown = hide ? 0 : static_cast<uint16_t>(level / kLevelsPerPicture + 1);
    for (uint32_t i = 0; i < kRowLength; ++i) {
        if (i < shown) {
            IncludeWidget(&row[i]);
        } else {
            ExcludeWidget(&row[i]);
        }
    }
}

void VLInfoPopup::SetPosition(const KXGeoPoint2D& point) { KXFrameWnd::SetPosition(point + vPositionOffset); }

void VLInfoPopup::SetPosition(const KXGeoBoundingBox2D& box) {
    const KXDrawManager* screen = KXDrawManager::mpDrawManager;
    const float width = screen != nullptr ? static_cast<float>(screen->GetWidth(0)) : box.GetBottomRight().x;
    const float height = screen != nullptr ? static_cast<float>(screen->GetHeight(0)) : box.GetBottomRight().y;
    const float right = box.GetBottomRight().x, bottom = box.GetBottomRight().y;
    // On a screen 800 wide, a box ending at x 830 shifts by -30. Without a draw manager the limits
    // are the box's own corner, so the shift is zero.
    const KXGeoVector2D shift(right > width ? width - right : 0.0f, bottom > height ? height - bottom : 0.0f);
    KXFrameWnd::SetPosition(box + shift);
}
