// A slider made of a row of position widgets W, laid out left to right, of which one is
// selected. It forwards input, drawing and refresh to the positions, follows the mouse along the
// row while the left button is held (holding the window manager's input meanwhile), and reports
// 0 when the mouse enters, 16 when the position under the mouse changes, and 2 when a drag ends
// with the release, which the position under the (held) mouse takes as its selection. A release
// counted as the second of a double click ends the drag as any other does.
//
// What the slider needs of W (the menus' radio button of a self-managed ring): a default
// constructor; the rendered widget's Create(name, box, flags, resource), sizing itself from the
// resource, and its virtual operations; GetPosition() giving its box; `W* mpNext`, the ring,
// which the slider links; `bool mbSelected`; SetSelected(bool), selecting it and unselecting the
// rest of its ring. Its ProcessInput shows the pushed picture under a held left button and takes
// the release over it (a click, or a double click's second) as its selection.
//
// States: 0 the mouse is elsewhere, 1 over the slider, 2 dragging.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXWidget.h"

class KXResourceManager;

template <typename W>
class KXWidgetPseudoSlider : public KXWidget {
public:
    static constexpr uint16_t kNoPosition = 65535;
    enum State : uint32_t { kDefault = 0, kFocused = 1, kDragging = 2 };

    KXWidgetPseudoSlider() { mrefreshSlider.mboxArea = KXGeoBoundingBox2D(0, 0, 0, 0); }

    // `count` positions from the box's top-left corner, each sized from the resource (all share
    // it, so they are equally wide). A slider needs a position: a count of 0 is refused and
    // creates nothing. When a position fails, the rest stay unmade and the answer is false.
    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags, int32_t resource,
                KXResourceManager*, uint32_t count) {
        if (count == 0 || mulCount != 0) return false;
        bool bOk = KXWidget::Create(name, box, flags);
        mpPositions = std::make_unique<W[]>(count);
        mpProbes = std::make_unique<KXUIRefresh*[]>(count);  // all null
        mulCount = count;
        uint32_t x = 0;
        for (uint32_t i = 0; i < count && bOk; ++i) {
            W& position = mpPositions[i];
            bOk = position.Create(name, KXGeoBoundingBox2D(box.GetTopLeft() + KXGeoVector2D(static_cast<float>(x), 0)),
                                  flags, resource);
            const KXGeoBoundingBox2D& placed = position.GetPosition();
            x += static_cast<uint32_t>(KXFloatToInt<int32_t>(placed.GetBottomRight().x - placed.GetTopLeft().x));
            position.mpNext = &mpPositions[(i + 1) % count];
        }
        mboxPosition.Set(mboxPosition.GetTopLeft(), mpPositions[count - 1].GetPosition().GetBottomRight());
        return bOk;
    }

    // The first selected position; kNoPosition for none.
    uint16_t GetPosition() const {
        for (uint32_t i = 0; i < mulCount; ++i)
            if (mpPositions[i].mbSelected) return static_cast<uint16_t>(i);
        return kNoPosition;
    }
    // Selects that position without event; an index beyond the positions is ignored.
    void SetPosition(uint16_t index) {
        if (index < mulCount) mpPositions[index].SetSelected(true);
    }
    uint32_t GetCount() const { return mulCount; }
    uint32_t GetTrackedPosition() const { return mulTracked; }
    W& GetPositionWidget(uint32_t index) { return mpPositions[index]; }

    void AttachToDisplay(uint32_t surface) override {
        ForEach([surface](W& position) { position.AttachToDisplay(surface); });
    }
    void DismissResource() override {
        ForEach([](W& position) { position.DismissResource(); });
    }
    void Restore() override {
        ForEach([](W& position) { position.Restore(); });
    }
    // Redraws the positions whose last probe asked for something, or gave nothing.
    bool Refresh() override {
        for (uint32_t i = 0; i < mulCount; ++i)
            if (mpProbes[i] == nullptr || mpProbes[i]->mulCode != KXUIRefresh::kUnchanged) mpPositions[i].Refresh();
        return true;
    }
    // One record for the whole slider, with the strongest code of its positions and an empty
    // area: the slider's Refresh then redraws the positions that asked.
    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        uint32_t code = KXUIRefresh::kRedraw;
        bool bAny = false;
        for (uint32_t i = 0; i < mulCount; ++i) {
            mpProbes[i] = mpPositions[i].ProbeRefresh(frame);
            if (mpProbes[i] == nullptr) continue;
            bAny = true;
            code = std::max(code, mpProbes[i]->mulCode);
        }
        if (!bAny) return nullptr;
        mrefreshSlider.mulCode = code;
        mrefreshSlider.mboxArea = KXGeoBoundingBox2D(0, 0, 0, 0);
        mrefreshSlider.mpNext = nullptr;
        mrefreshSlider.mpWidget = this;
        return &mrefreshSlider;
    }

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        switch (mulInputState) {
            case kDefault: return ProcessInputDefault(input);
            case kFocused: return ProcessInputFocused(input);
            case kDragging: return ProcessInputSelected(input);
            default: return nullptr;
        }
    }

    // The slider's box moved to the point.
    void SetPosition(const KXGeoPoint2D& point) override {
        SetPosition(mboxPosition + KXGeoVector2D(mboxPosition.GetTopLeft(), point));
    }
    // Moves the positions and the box by the move of the top-left corner; the size stays.
    void SetPosition(const KXGeoBoundingBox2D& box) override {
        const KXGeoVector2D offset(mboxPosition.GetTopLeft(), box.GetTopLeft());
        ForEach([&offset](W& position) { position.SetPosition(position.GetPosition().GetTopLeft() + offset); });
        mboxPosition += offset;
    }

protected:
    template <typename Visit>
    void ForEach(Visit visit) {
        for (uint32_t i = 0; i < mulCount; ++i) visit(mpPositions[i]);
    }
    // The positions see the input without the right button: the slider reports for them.
    void HandToPositions(const KXUIInput& input) {
        KXUIInput copy = input;
        copy.muwButtonState &= static_cast<uint16_t>(~(KXUIMouseRightClick | KXUIMouseRightHeld));
        ForEach([&copy](W& position) { position.ProcessInput(copy); });
    }
    // The position under the point, by the first position's width.
    void UpdateTracking(const KXUIInput& input) {
        if (mulCount == 0) return;
        const KXGeoBoundingBox2D& first = mpPositions[0].GetPosition();
        const uint32_t width = static_cast<uint32_t>(KXFloatToInt<int32_t>(first.GetBottomRight().x - first.GetTopLeft().x));
        if (width == 0) return;  // positions without size track nothing
        const float offset = input.mpointPosition.x - mboxPosition.GetTopLeft().x;
        mulTracked = static_cast<uint32_t>(KXFloatToInt<int32_t>(offset / static_cast<float>(width)));
    }
    static void ReleaseInput(const KXUIInput& input) {
        if (input.mpUI == nullptr) return;
        input.mpUI->mpExclusiveWidget = nullptr;
        input.mpUI->mpExclusiveWindow = nullptr;
    }

    virtual KXUIEvent* ProcessInputDefault(const KXUIInput& input) {
        // A drag that starts outside the slider does not catch it.
        if (!mboxPosition.IsInside(input.mpointPosition) || input.Has(KXUIMouseLeftHeld)) return nullptr;
        HandToPositions(input);
        mulInputState = kFocused;
        UpdateTracking(input);
        return Report(KXUIMsgFocus);
    }

    virtual KXUIEvent* ProcessInputFocused(const KXUIInput& input) {
        const uint32_t previous = mulTracked;
        if (!mboxPosition.IsInside(input.mpointPosition)) {
            mulInputState = kDefault;
        } else if (input.Has(KXUIMouseLeftHeld)) {
            mulInputState = kDragging;
            if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
        }
        HandToPositions(input);
        UpdateTracking(input);
        return mulTracked != previous ? Report(KXUIMsgSliderPosition) : nullptr;
    }

    // The drag: the point is held inside the slider, so that the release lands on a position
    // even when the mouse has left it. A quick second click's release comes as a double click:
    // it ends the drag too, or the slider would keep the input and take the next click anywhere.
    virtual KXUIEvent* ProcessInputSelected(const KXUIInput& input) {
        KXUIEvent* event = nullptr;
        const KXGeoPoint2D& point = input.mpointPosition;
        if (input.Has(KXUIMouseLeftClick | KXUIMouseLeftDouble)) {
            mulInputState = mboxPosition.IsInside(point) ? kFocused : kDefault;
            ReleaseInput(input);
            event = Report(KXUIMsgSelect);
        }
        KXUIInput held = input;
        if (mulCount != 0) {
            const KXGeoBoundingBox2D& first = mpPositions[0].GetPosition();
            const float half = (first.GetBottomRight().x - first.GetTopLeft().x) / 2;
            const KXGeoPoint2D& topLeft = mboxPosition.GetTopLeft();
            const KXGeoPoint2D& bottomRight = mboxPosition.GetBottomRight();
            if (point.x >= bottomRight.x)
                held.mpointPosition.x = bottomRight.x - half;
            else if (point.x <= topLeft.x)
                held.mpointPosition.x = topLeft.x + half;
            if (point.y >= bottomRight.y || point.y <= topLeft.y) held.mpointPosition.y = (topLeft.y + bottomRight.y) / 2;
        }
        HandToPositions(held);
        const uint32_t previous = mulTracked;
        UpdateTracking(held);
        if (mulTracked != previous) event = Report(KXUIMsgSliderPosition);
        return event;
    }

    std::unique_ptr<W[]> mpPositions;
    uint32_t mulCount = 0;
    uint32_t mulTracked = 0;
    std::unique_ptr<KXUIRefresh*[]> mpProbes;
    KXUIRefresh mrefreshSlider;
};
