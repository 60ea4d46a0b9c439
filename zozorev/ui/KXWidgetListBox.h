// A scrolling list of one-line items over a list box renderer R (KXUIRendererListbox or a
// subclass that draws its rows otherwise), each item a text, a value of type T and row flags. It
// keeps the selected item, the item under the pointer and the first visible item, and reports
// their changes: 0 the pointer entered the rows or the bar, 2 a double click on the rows, 12 and
// 13 a scroll by one item down or up (argument: the new first visible item while the knob is
// dragged, else 0), 14 the item under the pointer (65535 for none), 15 the selection (65535 for
// none). A press held over the rows or the knob makes it the window manager's exclusive widget
// until the release.
//
// States: 0 the pointer is elsewhere, 1 over the rows, 2 pressed over the rows, 3 pressed and
// moved off the rows, 4 over the bar, 5 dragging the knob.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/core/KXList.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIRendererListbox.h"
#include "zozorev/ui/KXWidgetRendered.h"

template <typename R, typename T>
class KXWidgetListBox : public KXWidgetRendered<R> {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    enum State : uint32_t {
        kDefault = 0, kItemsFocused = 1, kItemsPushed = 2, kItemsSelected = 3, kScrollFocused = 4, kScrollPushed = 5,
    };

    // The renderer takes the box as it is and the resource unchanged; a widget box without width
    // takes the renderer's.
    bool Create(const std::wstring& name, const KXGeoBoundingBox2D& box, uint32_t flags, int32_t resource) override {
        KXWidget::Create(name, box, flags);
        this->mrenderer.SetPosition(box);
        this->mrenderer.SetResource(resource);
        this->mrenderer.SetFlags(flags);
        this->mrenderer.SetText(name);
        if (this->mboxPosition.GetBottomRight().x - this->mboxPosition.GetTopLeft().x == 0)
            this->mboxPosition = this->mrenderer.GetPosition();
        return true;
    }

    bool SetFont(KXFont* normal, KXFont* focused, KXFont* selected, bool bAlternate) {
        return this->mrenderer.SetFont(normal, focused, selected, bAlternate);
    }

    // Appends an item; its index. Nothing asks for a redraw.
    uint16_t AddItem(const std::wstring& text, const T& value, uint32_t flags) {
        mlistTexts.InsertLast(text);
        mlistValues.InsertLast(value);
        mlistFlags.InsertLast(flags);
        return static_cast<uint16_t>(mlistTexts.GetSize() - 1);
    }
    // Empties the list, forgets selection and focus, scrolls to the top and redraws both pages.
    void DeleteAllItems() {
        mlistTexts.Destroy();
        mlistValues.Destroy();
        mlistFlags.Destroy();
        muwSelected = muwFocused = kNone;
        muwFirstVisible = 0;
        mbListChanged[0] = mbListChanged[1] = true;
    }
    // The caller checks the index first (GetIndexOfSelectedItem, GetItemCount).
    T& GetSelectedItem() { return mlistValues[muwSelected]; }
    T& GetItem(uint16_t index) { return mlistValues[index]; }
    uint16_t GetIndexOfSelectedItem() const { return muwSelected; }
    uint16_t GetIndexOfFocusedItem() const { return muwFocused; }
    uint16_t GetFirstVisibleItem() const { return muwFirstVisible; }
    uint16_t GetItemCount() const { return static_cast<uint16_t>(mlistTexts.GetSize()); }
    const std::wstring& GetItemText(uint16_t index) const { return mlistTexts[index]; }
    // False for an index beyond the items.
    bool SetItemText(uint16_t index, const std::wstring& text) {
        if (index >= GetItemCount()) return false;
        mlistTexts[index] = text;
        mbListChanged[0] = mbListChanged[1] = true;
        return true;
    }
    // The first item whose row box holds the point; kNone for none.
    uint16_t GetItemAt(const KXGeoPoint2D& point) const {
        const uint16_t count = GetItemCount();
        for (uint16_t i = 0; i < count; ++i)
            if (this->mrenderer.CalculateTextBox(static_cast<uint16_t>(i - muwFirstVisible), mlistFlags[i]).IsInside(point))
                return i;
        return kNone;
    }

    KXUIEvent* ProcessMouseWheel(const KXUIInput& input) {
        if (input.mswWheel < 0 && CanScrollDown()) return Scroll(+1, KXUIMsgScrollForward, false);
        if (input.mswWheel > 0 && muwFirstVisible > 0) return Scroll(-1, KXUIMsgScrollBack, false);
        return nullptr;
    }

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (this->mulInputState != kItemsSelected && this->mulInputState != kScrollPushed) UpdateKnob();
        switch (this->mulInputState) {
            case kDefault: return ProcessInputDefault(input);
            case kItemsFocused: return ProcessInputItemsFocused(input);
            case kItemsPushed: return ProcessInputItemsPushed(input);
            case kItemsSelected: return ProcessInputItemsSelected(input);
            case kScrollFocused: return ProcessInputScrollFocused(input);
            case kScrollPushed: return ProcessInputScrollPushed(input);
            default: return nullptr;
        }
    }

    // The bar and the knob, then the visible rows with the selected and focused ones marked.
    bool Refresh() override {
        const uint16_t count = GetItemCount();
        this->mrenderer.SetKnobParameters(muwFirstVisible, count);
        this->mrenderer.Render(TransformStateIntoID());
        if (muwFirstVisible < count) {
            this->mrenderer.StartListRefresh();
            for (uint16_t i = muwFirstVisible; i < count; ++i) {
                uint32_t flags = mlistFlags[i];
                if (i == muwSelected)
                    flags |= KXUIRendererListbox::kSelectedRow;
                else if (i == muwFocused)
                    flags |= KXUIRendererListbox::kFocusedRow;
                if (!this->mrenderer.RefreshItem(mlistTexts[i], flags)) break;
            }
        }
        this->mrenderer.EndListRefresh();
        return true;
    }

    void Restore() override { muwLastFirstVisible[0] = muwLastFirstVisible[1] = kNone; }

    // Erase and redraw when the page last saw another first visible item, focus or selection,
    // or the list changed since; else nothing.
    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        const uint32_t page = frame & 1;
        if (muwFirstVisible == muwLastFirstVisible[page] && muwFocused == muwLastFocused[page] &&
            muwSelected == muwLastSelected[page] && !mbListChanged[page])
            return nullptr;
        mbListChanged[page] = false;
        KXUIRefresh& record = this->mrefreshRecord;
        record.mboxArea = this->mrenderer.GetPosition();
        record.mpWidget = this;
        record.mpNext = nullptr;
        record.mulCode = KXUIRefresh::kEraseRedraw;
        this->mrenderer.SetFrame(frame);
        muwLastFirstVisible[page] = muwFirstVisible;
        muwLastFocused[page] = muwFocused;
        muwLastSelected[page] = muwSelected;
        return &record;
    }

    KXResourceWidgetID TransformStateIntoID() override { return KXResourceWidgetID(1); }

protected:
    enum Place { kOverRows, kOverBar, kOutside };

    Place Where(const KXGeoPoint2D& point) const {
        if (this->mrenderer.GetScrollbarPosition().IsInside(point)) return kOverBar;
        return this->mboxPosition.IsBoxed(point) ? kOverRows : kOutside;
    }
    bool CanScrollDown() const {
        return GetItemCount() >= muwFirstVisible + this->mrenderer.CalculateNumberOfDisplayableItem() + 1;
    }
    void UpdateKnob() { this->mrenderer.SetKnobParameters(muwFirstVisible, GetItemCount()); }
    // Moves the first visible item by one and reports it, with the new first item as argument
    // when the knob is dragged.
    KXUIEvent* Scroll(int step, KXUIMsg msg, bool bDragged) {
        muwFirstVisible = static_cast<uint16_t>(muwFirstVisible + step);
        UpdateKnob();
        return this->Report(msg, bDragged ? muwFirstVisible : 0);
    }
    KXUIEvent* Focus(uint16_t item) {
        muwFocused = item;
        return this->Report(KXUIMsgRowFocus, item);
    }
    KXUIEvent* Unfocus() { return muwFocused != kNone ? Focus(kNone) : nullptr; }
    void Capture(const KXUIInput& input) {
        if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
    }
    static void ReleaseInput(const KXUIInput& input) {
        if (input.mpUI == nullptr) return;
        input.mpUI->mpExclusiveWidget = nullptr;
        input.mpUI->mpExclusiveWindow = nullptr;
    }

    virtual KXUIEvent* ProcessInputDefault(const KXUIInput& input) {
        switch (Where(input.mpointPosition)) {
            case kOverRows: this->mulInputState = kItemsFocused; break;
            case kOverBar: this->mulInputState = kScrollFocused; break;
            case kOutside: return nullptr;
        }
        return this->Report(KXUIMsgFocus);
    }

    virtual KXUIEvent* ProcessInputItemsFocused(const KXUIInput& input) {
        const KXGeoPoint2D& point = input.mpointPosition;
        switch (Where(point)) {
            case kOverBar:
                if (!input.Has(KXUIMouseLeftHeld)) this->mulInputState = kScrollFocused;
                return Unfocus();
            case kOutside: this->mulInputState = kDefault; return Unfocus();
            case kOverRows: break;
        }
        if (input.mswWheel != 0) return ProcessMouseWheel(input);
        if (input.Has(KXUIMouseLeftDouble)) return this->Report(KXUIMsgSelect);
        if (input.Has(KXUIMouseRightClick)) {
            if (muwSelected == kNone) return nullptr;
            muwSelected = kNone;
            return this->Report(KXUIMsgSelectionChanged, kNone);
        }
        const uint16_t item = GetItemAt(point);
        if (input.Has(KXUIMouseLeftHeld)) {
            this->mulInputState = kItemsPushed;
            Capture(input);
        }
        if (item == muwFocused || point == mpointLast) return nullptr;
        mpointLast = point;
        return Focus(item);
    }

    virtual KXUIEvent* ProcessInputItemsPushed(const KXUIInput& input) {
        if (input.mswWheel != 0) return ProcessMouseWheel(input);
        const uint16_t item = GetItemAt(input.mpointPosition);
        KXUIEvent* event = item != muwFocused ? Focus(item) : nullptr;
        if (Where(input.mpointPosition) != kOverRows) {
            this->mulInputState = kItemsSelected;
            return event;
        }
        if (input.Has(KXUIMouseLeftClick)) {
            muwSelected = muwFocused;
            ReleaseInput(input);
            this->mulInputState = kItemsFocused;
            return this->Report(KXUIMsgSelectionChanged, muwSelected);
        }
        if (input.Has(KXUIMouseLeftDouble)) {
            ReleaseInput(input);
            this->mulInputState = kItemsFocused;
            return this->Report(KXUIMsgSelect);
        }
        return event;
    }

    virtual KXUIEvent* ProcessInputItemsSelected(const KXUIInput& input) {
        if (!this->mboxPosition.IsInside(input.mpointPosition)) {
            if (input.Has(KXUIMouseLeftClick)) {
                this->mulInputState = kDefault;
                ReleaseInput(input);
            }
            return nullptr;
        }
        KXUIEvent* event = ProcessMouseWheel(input);
        if (Where(input.mpointPosition) == kOverRows) {
            this->mulInputState = kItemsPushed;
        } else if (input.Has(KXUIMouseLeftClick)) {
            this->mulInputState = kScrollFocused;
            ReleaseInput(input);
        }
        return event;
    }

    virtual KXUIEvent* ProcessInputScrollFocused(const KXUIInput& input) {
        const KXGeoPoint2D& point = input.mpointPosition;
        switch (Where(point)) {
            case kOverRows:
                if (!input.Has(KXUIMouseLeftHeld)) this->mulInputState = kItemsFocused;
                return nullptr;
            case kOutside: this->mulInputState = kDefault; return nullptr;
            case kOverBar: break;
        }
        if (input.mswWheel != 0) return ProcessMouseWheel(input);
        const KXGeoBoundingBox2D knob = this->mrenderer.GetKnobPosition();
        if (input.Has(KXUIMouseLeftClick)) {
            if (point.y < knob.GetTopLeft().y && muwFirstVisible > 0) {
                mpointLast = point;
                return Scroll(-1, KXUIMsgScrollBack, false);
            }
            if (point.y > knob.GetBottomRight().y && CanScrollDown()) {
                mpointLast = point;
                return Scroll(+1, KXUIMsgScrollForward, false);
            }
        } else if (input.Has(KXUIMouseLeftHeld) && knob.IsBoxed(point)) {
            mpointLast = point;
            this->mulInputState = kScrollPushed;
            Capture(input);
        }
        return nullptr;
    }

    // One item per loop at most, each time the pointer has moved more than the knob's step for
    // one item since the last step.
    virtual KXUIEvent* ProcessInputScrollPushed(const KXUIInput& input) {
        const KXGeoPoint2D& point = input.mpointPosition;
        if (!input.Has(KXUIMouseLeftHeld)) {
            ReleaseInput(input);
            switch (Where(point)) {
                case kOverRows: this->mulInputState = kItemsFocused; break;
                case kOverBar: this->mulInputState = kScrollFocused; break;
                case kOutside: this->mulInputState = kDefault; break;
            }
            return nullptr;
        }
        const float distance = KXGeoVector2D(mpointLast, point).Norm(1.0f);
        if (distance <= static_cast<float>(this->mrenderer.GetKnobHeightForOneItem())) return nullptr;
        if (point.y >= mpointLast.y) {
            if (!CanScrollDown()) return nullptr;
            mpointLast = point;
            return Scroll(+1, KXUIMsgScrollForward, true);
        }
        if (muwFirstVisible == 0) return nullptr;
        mpointLast = point;
        return Scroll(-1, KXUIMsgScrollBack, true);
    }

    KXList<T> mlistValues;
    KXList<std::wstring> mlistTexts;
    KXList<uint32_t> mlistFlags;
    uint16_t muwSelected = kNone;
    uint16_t muwFocused = kNone;
    uint16_t muwFirstVisible = 0;
    uint16_t muwLastSelected[2] = {kNone, kNone};
    uint16_t muwLastFocused[2] = {kNone, kNone};
    uint16_t muwLastFirstVisible[2] = {kNone, kNone};
    bool mbListChanged[2] = {false, false};
    KXGeoPoint2D mpointLast{-1, -1};
};

extern template class KXWidgetListBox<KXUIRendererListbox, uint32_t>;
