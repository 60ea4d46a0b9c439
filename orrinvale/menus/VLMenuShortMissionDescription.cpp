/*
 * Fills a small window with a mission's text, turns icon and blazon row, and moves it along with
 * the pointer. SetMission does the filling and rebuilds the contents only when the mission differs
 * from the one held. TrackMousePosition does the moving: it works out the wanted box, lets
 * KeepOnTheMap correct it by the boxes given to SetPlace, holds it within the screen and redraws.
 * Create must come first, since both work on the widgets it makes.
 */
#include "orrinvale/menus/VLMenuShortMissionDescription.h"


#include "orrinvale/campaign/VLMission.h"
#include "orrinvale/menus/VLBlazonSet.h"
#include "orrinvale/menus/VLMenuMissionDescription.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXResourceManager.h"

VLMenuShortMissionDescription::VLMenuShortMissionDescription(VLMenuScreen* screen)
    : VLMenuWindow(nullptr, screen, false) {}

VLMenuShortMissionDescription::~VLMenuShortMissionDescription() {
    // The blazon set was built with a pointer to this window, so it goes first; left to its
    // member's destructor it would outlast the widgets' removal below.
    DeleteBlazonSet();
    DeleteWidget(&mText);
    DeleteWidget(&mBackground);
    DeleteWidget(&mTurnsIcon);
}

bool VLMenuShortMissionDescription::Create() {
    if (!VLMenuWindow::Create(L"Short mission description", KXGeoBoundingBox2D(0, 0, 220, 100), 0)) return false;
    KXFont* font = mpMenuScreen->GetFont("PopupScroll");
    mBackground.Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 0, 0), 0, kBackground);
    AddWidget(&mBackground);
    mTurnsIcon.Create(std::wstring(), KXGeoBoundingBox2D(9, 8, 9, 8), 0, kTurnsIcon);
    AddWidget(&mTurnsIcon);
    mText.Create(std::wstring(), KXGeoBoundingBox2D(48, 5, 215, 80), 0, KXUIRenderer::kNoResource);
    mText.GetRenderer().SetFont(font, font, font, font);
    mText.GetRenderer().muwLineOverlap = 2;
    AddWidget(&mText);
    return true;
}

// The mission must not be null, as it is dereferenced on every call.
void VLMenuShortMissionDescription::SetMission(const VLMission* mission) {
    if (mission != mpMission) {
        // Set before GetDescription is called, which reads the mission from this member.
        mpMission = mission;
        mText.SetText(GetDescription());
        DeleteBlazonSet();
        if (mission->RequireBlazons()) {
            mpBlazonSet = std::make_unique<VLBlazonSet>(mission, this);
            mpBlazonSet->Create(KXGeoBoundingBox2D(5, 80, 215, 95), nullptr);
        }
        // The turn in progress is not counted: a limit of 5 at age 2 leaves 5 - 2 - 1 = 2 and
        // shows picture 2, while a limit of 10 at age 1 leaves 8 and shows picture 4.
        const uint32_t turnsLeft = uint32_t{mission->GetAgeLimit()} - uint32_t{mission->muwAge} - 1;
        mTurnsIcon.SelectPicture(turnsLeft <= 3 ? turnsLeft : kManyTurns);
    }
    if (mission->RequireBlazons() && mpBlazonSet != nullptr) mpBlazonSet->UpdateBlazonStatus(0);
}

std::wstring VLMenuShortMissionDescription::GetDescription() const {
    CResDescrManager::SResDescLevel* level = VLMenuMissionDescription::GetMissionLevel(mpMission);
    if (level == nullptr) return L"Unable to get the dynamic resouces...";
    std::wstring text;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (resources == nullptr ||
        !resources->GetStringForResource(static_cast<int32_t>(level->mMission.mulText), 1, text))
        return L"Invalid resource ID...";
    return text;
}

void VLMenuShortMissionDescription::TrackMousePosition() {
    const KXGeoPoint2D target = KXThreadedInput::mpointPosition + KXGeoVector2D(kPointerOffset, kPointerOffset);
    const KXGeoBoundingBox2D old = GetPosition();
    // Shifts the old box by the way its corner has to go, so the size is kept.
    KXGeoBoundingBox2D box = old + (target - old.GetTopLeft());
    if (mboxInside.IsSomewhere()) box = KeepOnTheMap(box);
    // An unchanged box skips the move and the restoring of the screen; the window itself is
    // redrawn below in either case.
    if (box != mboxPlaced) {
        const KXDrawManager* manager = KXDrawManager::mpDrawManager;
        const float width = static_cast<float>(manager->GetWidth(0));
        const float height = static_cast<float>(manager->GetHeight(0));
        // On a screen 640 wide, a pointer at x 500 puts the 220 wide window at 525 to 745; it is
        // moved left by 105, to 420.
        if (box.GetBottomRight().x > width) box += KXGeoVector2D(width - box.GetBottomRight().x, 0);
        if (box.GetBottomRight().y > height) box += KXGeoVector2D(0, height - box.GetBottomRight().y);
        KXFrameWnd::SetPosition(box);
        // Covers both the old and the new place. The screen is restored there before the window is
        // drawn again, or the restoring would paint over it.
        KXGeoBoundingBox2D uncovered = old;
        uncovered.Expand(box);
        mpMenuScreen->Restore(uncovered);
        mboxPlaced = box;
    }
    KXFrameWnd::Restore();
}

// Takes the first candidate that is clear of the place once it has been moved into the map. If
// none is, the window stays inside the map and overlaps the place.
KXGeoBoundingBox2D VLMenuShortMissionDescription::KeepOnTheMap(const KXGeoBoundingBox2D& wanted) const {
    const KXGeoPoint2D low = mboxInside.GetTopLeft(), high = mboxInside.GetBottomRight();
    // Moved the least into the map.
    const auto inside = [&](KXGeoBoundingBox2D box) {
        // The right edge is corrected before the left and the bottom before the top, so a box
        // larger than the map ends up aligned with the map's left or top edge.
        if (box.GetBottomRight().x > high.x) box += KXGeoVector2D(high.x - box.GetBottomRight().x, 0);
        if (box.GetTopLeft().x < low.x) box += KXGeoVector2D(low.x - box.GetTopLeft().x, 0);
        if (box.GetBottomRight().y > high.y) box += KXGeoVector2D(0, high.y - box.GetBottomRight().y);
        if (box.GetTopLeft().y < low.y) box += KXGeoVector2D(0, low.y - box.GetTopLeft().y);
        return box;
    };
    // Boxes that only touch count as clear, and without a box to keep off every position is.
    const auto clear = [&](const KXGeoBoundingBox2D& box) {
        return !mboxKeepOff.IsSomewhere() || box.GetBottomRight().x <= mboxKeepOff.GetTopLeft().x ||
               box.GetTopLeft().x >= mboxKeepOff.GetBottomRight().x || box.GetBottomRight().y <= mboxKeepOff.GetTopLeft().y ||
               box.GetTopLeft().y >= mboxKeepOff.GetBottomRight().y;
    };
    const KXGeoBoundingBox2D first = inside(wanted);
    if (clear(first)) return first;
    // Below the place and its name, else above it, else beside it, on the pointer's side first.
    const KXGeoPoint2D keepLow = mboxKeepOff.GetTopLeft(), keepHigh = mboxKeepOff.GetBottomRight();
    const KXGeoPoint2D corner = first.GetTopLeft();
    const KXGeoVector2D size = first.GetBottomRight() - corner;
    const KXGeoPoint2D places[] = {
        KXGeoPoint2D(corner.x, keepHigh.y + kClearance),
        KXGeoPoint2D(corner.x, keepLow.y - kClearance - size.y),
        KXGeoPoint2D(keepHigh.x + kClearance, corner.y),
        KXGeoPoint2D(keepLow.x - kClearance - size.x, corner.y),
    };
    for (const KXGeoPoint2D& place : places) {
        // Moving a candidate into the map can push it back over the place, so it is tested again.
        // For a place from y 200 to 240 and a window 100 high, the tops tried are 244 below and 96
        // above.
        const KXGeoBoundingBox2D box = inside(KXGeoBoundingBox2D(place, place + size));
        if (clear(box)) return box;
    }
    return first;
}

void VLMenuShortMissionDescription::SetPlace(const KXGeoBoundingBox2D& inside, const KXGeoBoundingBox2D& keepOff) {
    mboxInside = inside;
    mboxKeepOff = keepOff;
}

void VLMenuShortMissionDescription::DeleteBlazonSet() { mpBlazonSet.reset(); }
