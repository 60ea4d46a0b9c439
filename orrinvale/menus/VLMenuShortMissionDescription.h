// The small window the campaign map shows while the pointer rests on a place with a mission: the
// mission's short text, an icon of the turns it stays on offer (resource 279: picture k for k more
// turns after this one, 4 for four or more) and, for a mission that requires blazons, its blazon
// row. It follows the pointer 25 pixels below and to the right, and never leaves the screen on the
// right or at the bottom. Given the map's inside and the place pointed at with its name (SetPlace),
// it also stays inside the map and off the place and its name: moved below them, else above,
// else beside them. The map holds one, made once, and shows and closes it as the pointer enters
// and leaves the places; the mission and its row stay between two showings.
//
// Layout, relative to the 220 x 100 window: the background picture 133 at its corner, the turns
// icon at (9, 8), the text centred in (48, 5)-(215, 80) in "PopupScroll", the blazon row in
// (5, 80)-(215, 95).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orrinvale/menus/VLMenuWindow.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"
#include "zozorev/ui/KXWidgetPicture.h"

class VLBlazonSet;
class VLMission;

class VLMenuShortMissionDescription : public VLMenuWindow {
public:
    static constexpr int32_t kBackground = 133;
    static constexpr int32_t kTurnsIcon = 279;
    // The icon's picture for four turns or more.
    static constexpr uint32_t kManyTurns = 4;
    // The window's corner from the pointer.
    static constexpr float kPointerOffset = 25;
    // The gap kept between the window and the place it keeps off.
    static constexpr float kClearance = 4;

    explicit VLMenuShortMissionDescription(VLMenuScreen* screen);
    // The row, then the widgets, leave the window.
    ~VLMenuShortMissionDescription() override;

    bool Create();
    using VLMenuWindow::Create;
    // Shows a mission (never none): a new one rebuilds the text, the row and the icon; every call
    // brings the row up to the held blazons.
    void SetMission(const VLMission* mission);
    // The mission's short text, or a fixed text when its description or the string is missing.
    std::wstring GetDescription() const;
    // The box the window stays inside and the box it keeps off (the place and its name); unset
    // boxes leave only the screen's bounds.
    void SetPlace(const KXGeoBoundingBox2D& inside, const KXGeoBoundingBox2D& keepOff);
    // Places the window after the pointer and redraws it; what it uncovered is restored.
    void TrackMousePosition();
    void DeleteBlazonSet();

    const VLMission* GetMission() const { return mpMission; }
    VLBlazonSet* GetBlazonSet() const { return mpBlazonSet.get(); }
    KXWidgetMultiPicture<KXUIRendererBitmap>& GetTurnsIcon() { return mTurnsIcon; }
    KXWidgetLabel<KXUIRendererText>& GetText() { return mText; }

private:
    KXWidgetLabel<KXUIRendererText> mText;
    KXWidgetPicture<KXUIRendererBitmap> mBackground;
    KXWidgetMultiPicture<KXUIRendererBitmap> mTurnsIcon;
    // The box moved onto the map and off the place: below it, else above, else beside it.
    KXGeoBoundingBox2D KeepOnTheMap(const KXGeoBoundingBox2D& wanted) const;

    KXGeoBoundingBox2D mboxPlaced;
    KXGeoBoundingBox2D mboxInside;
    KXGeoBoundingBox2D mboxKeepOff;
    std::unique_ptr<VLBlazonSet> mpBlazonSet;
    const VLMission* mpMission = nullptr;
};
