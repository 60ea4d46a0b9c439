// Drawing the portrait panel: its widgets, then the name over the face, the ammunition counts of
// an open scroll and the sword of a fight; a comatose character's amulet and guard trade places
// as a soldier comes to guard him and goes.
#include <cstdio>

#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/text/KXFont.h"

namespace {

constexpr uint32_t kCentredLines = KXSimpleTextRenderer::kCenter;
// The name's box on the face.
const KXGeoVector2D kNameBox(60.0f, 40.0f);
// The sword blinks every 10 frames while its fighter is off the screen.
constexpr uint32_t kSwordPeriod = 10;

}  // namespace

void VLWidgetPortrait::DrawText(const std::wstring& text, const KXGeoBoundingBox2D& box, uint16_t spacing) {
    if (mpShadowFont != nullptr) {
        mTextRenderer.Render(mpShadowFont.get(), text, box + KXGeoVector2D(1.0f, 1.0f), kCentredLines, spacing, false);
    }
    mTextRenderer.Render(mpFont.get(), text, box, kCentredLines, spacing, false);
}

void VLWidgetPortrait::Refresh() {
    KXFrameWnd::Refresh();
    if (!IsEnabled()) return;
    if (!mbBurnt) {
        const bool bitmap = mpFont->IsNativeFont();
        GetPCName(mstrText);
        DrawText(mstrText, KXGeoBoundingBox2D(mpointName, mpointName + kNameBox), bitmap ? 5 : 0);
        if (mbOpen) {
            const KXGeoBoundingBox2D& bottom = maboxOpen[BottomRoll];
            const float top = bottom.GetTopLeft().y + (bitmap ? 2.0f : 7.0f);
            const float lower = bottom.GetBottomRight().y + (bitmap ? 0.0f : 4.0f);
            for (uint16_t i = 0; i < ActionCount(); ++i) {
                if (mauwAmmo[i] == kNoCount) continue;
                const KXGeoBoundingBox2D& button = maboxOpen[FirstAction + i];
                float left = button.GetTopLeft().x, right = button.GetBottomRight().x;
                if (i == 0) left += 8.0f;
                if ((i == 1 && mbTwoButtons) || i == 2) right -= 8.0f;
                wchar_t count[8];
                std::swprintf(count, 8, L"%d", static_cast<int>(mauwAmmo[i]));
                mstrText.assign(count);
                DrawText(mstrText, KXGeoBoundingBox2D(left, top, right, lower), 0);
            }
        }
        const VLHumanInterface* human = AsHuman(mpPC->GetElement());
        if (human != nullptr && human->IsSwordfighting()) {
            const KXResourceWidgetID off = mpPC->WasDrawnOnScreen() ? KXResourceWidgetID(0) : KXResourceWidgetNone;
            mpictureSword.GetRenderer().SetBlinking(KXResourceWidgetID(0), KXResourceWidgetID(0), off, kSwordPeriod);
            mpictureSword.Refresh();
        }
        return;
    }
    if (!mpPC->IsInComa()) return;
    const bool guarded = mpPC->GetGuard() != nullptr;
    if (guarded && !mbuttonGuard.mbEnabled) {
        mbuttonAmulet.SetEnable(false);
        ExcludeWidget(&mbuttonAmulet);
        mbuttonGuard.SetEnable(true);
        mbuttonGuard.GetRenderer().RemoveBlinking(KXResourceWidgetID(1));
        IncludeWidget(&mbuttonGuard);
    } else if (!guarded && mbuttonGuard.mbEnabled) {
        mbuttonAmulet.SetEnable(true);
        IncludeWidget(&mbuttonAmulet);
        mbuttonGuard.SetEnable(false);
        ExcludeWidget(&mbuttonGuard);
    }
}
