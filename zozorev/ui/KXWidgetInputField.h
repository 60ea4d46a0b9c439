// A one-line text field over the input field renderer R: it owns the text model and turns the
// loop's input into edits, edit-mode changes and events. A click enters edit mode (8); while in
// it the field is the window manager's exclusive widget, typed keys edit the text (10), Return
// validates (9 chained to 2), Escape restores the text of entry (9), and a press elsewhere
// validates (9). Fields can be linked in a ring (the last to the first), of which one at a time
// is selected (state 2): a click then selects instead of editing, and a double click on the
// selected field reports 3.
//
// States and their pictures: 0 idle (1, or none without mbIdleVisible), 1 focused (2), 2 selected
// (3), 4 pressed (4), 13 edit mode (3); a disabled field shows 0 and takes no input. The owner
// sets the model's fonts and limit, attaches the renderer to the model and sets the text box.
#pragma once

#include <cstdint>
#include <string>

#include "zozorev/core/KXError.h"
#include "zozorev/input/KXInput.h"
#include "zozorev/ui/KXUI.h"
#include "zozorev/ui/KXUIInput.h"
#include "zozorev/ui/KXUIInputFieldText.h"
#include "zozorev/ui/KXUIKeyboard.h"
#include "zozorev/ui/KXUIRendererInputField.h"
#include "zozorev/ui/KXWidgetRendered.h"

template <typename R>
class KXWidgetInputField : public KXWidgetRendered<R> {
public:
    enum State : uint32_t { kIdle = 0, kFocused = 1, kSelected = 2, kPressed = 4, kEditing = 13 };
    static constexpr const char* kSource = "zozorev/KXWidgetInputField";

    KXUIEvent* ProcessInput(const KXUIInput& input) override {
        if (!this->mbEnabled) return nullptr;
        switch (this->mulInputState) {
            case kIdle: return ProcessInputDefault(input);
            case kFocused: return ProcessInputFocused(input);
            case kSelected: return ProcessInputSelected(input);
            case kPressed: return ProcessInputClicked(input);
            case kEditing: return ProcessInputSelectedEditable(input);
            default: return nullptr;
        }
    }

    // The widget's box holds the point, on a drawn pixel of the current picture.
    bool IsMouseOverWidget(const KXGeoPoint2D& point) const { return this->IsOverPicture(point); }

    // Enters edit mode without a click and without event; the caret goes after the text.
    void SetEditMode(KXUI* ui) {
        if (this->mulInputState == kEditing) return;
        if (ui != nullptr) ui->mpExclusiveWidget = this;
        this->mulInputState = kEditing;
        mtext.SaveChanges();
        mtext.ShowCaret(true);
        if (mpLinked != nullptr) mpLinked->SpreadSelected(this);
    }
    // Leaves edit mode without event, keeping the edited text or restoring the saved one.
    void LeaveEditMode(bool bKeep, KXUI* ui) {
        this->mulInputState = mpLinked != nullptr ? kSelected : kIdle;
        if (!bKeep) mtext.UndoChanges();
        mtext.ShowCaret(false);
        this->mrenderer.ForgetDrawn();
        ReleaseInput(ui);
    }

    void SetLinkedInputField(KXWidgetInputField* field) { mpLinked = field; }
    KXWidgetInputField* GetLinkedInputField() const { return mpLinked; }
    // A linked field becomes the selected one of its ring.
    void SetSelected() {
        if (mpLinked == nullptr) return;
        this->mulInputState = kSelected;
        mpLinked->SpreadSelected(this);
    }
    // Along the ring from this field up to `selected`: every field selected or being edited goes
    // back to idle, caret hidden, text as it stands. A ring without `selected` is walked once.
    void SpreadSelected(KXWidgetInputField* selected) {
        KXWidgetInputField* field = this;
        do {
            if (field == selected) return;
            if (field->mulInputState == kSelected || field->mulInputState == kEditing) {
                field->mtext.ShowCaret(false);
                field->mulInputState = kIdle;
            }
            field = field->mpLinked;
        } while (field != nullptr && field != this);
    }

    // The name and the model's text; the caret goes to the start and both pages redraw.
    void SetText(const std::wstring& text) override {
        this->mrenderer.ForgetDrawn();
        this->mstrName = text;
        mtext.SetText(text);
    }
    // Relative to the widget's top-left corner.
    bool SetTextFieldBox(const KXGeoBoundingBox2D& box) { return this->mrenderer.SetTextFieldBox(box); }
    KXUIInputFieldText& GetInputFieldText() { return mtext; }
    const KXUIInputFieldText& GetInputFieldText() const { return mtext; }
    // The record chained after the validation by Return.
    const KXUIEvent& GetSecondEvent() const { return meventSecond; }

    KXResourceWidgetID TransformStateIntoID() override {
        if (!this->mbEnabled) return KXResourceWidgetID(0);
        switch (this->mulInputState) {
            case kIdle: return this->mbIdleVisible ? KXResourceWidgetID(1) : KXResourceWidgetNone;
            case kFocused: return KXResourceWidgetID(2);
            case kSelected:
            case kEditing: return KXResourceWidgetID(3);
            case kPressed: return KXResourceWidgetID(4);
            default: return KXResourceWidgetNone;
        }
    }

    bool Refresh() override {
        const KXResourceWidgetID state = TransformStateIntoID();
        if (state == KXResourceWidgetNone) return false;
        this->mrenderer.mulEnabled = this->mbEnabled ? 1 : 0;
        return this->mrenderer.Render(state);
    }

    // A change of the caret or of the text asks the page for a redraw; else the state picture
    // decides.
    KXUIRefresh* ProbeRefresh(uint32_t frame) override {
        this->mrenderer.SetFrame(frame);
        KXUIRefresh& record = this->mrefreshRecord;
        record.mboxArea = this->mrenderer.GetPosition();
        record.mpWidget = this;
        record.mpNext = nullptr;
        const uint32_t page = frame & 1;
        const uint32_t caret = mtext.GetCaretPosition();
        const uint32_t count = mtext.GetNumberOfChar();
        const bool bShown = mtext.IsCaretShown();
        if (bShown == mbLastCaretShown[page] && caret == mulLastCaretPosition[page] && count == mulLastCharacterCount[page]) {
            record.mulCode = this->GenerateCode(TransformStateIntoID());
        } else {
            record.mulCode = KXUIRefresh::kRedraw;
            mbLastCaretShown[page] = bShown;
            mulLastCaretPosition[page] = caret;
            mulLastCharacterCount[page] = count;
        }
        return &record;
    }

    // The widget moves, then the renderer to a box of no size at the point, which the renderer
    // sizes from the resource and which carries the text box along.
    void SetPosition(const KXGeoPoint2D& point) override {
        KXWidget::SetPosition(point);
        this->mrenderer.SetPosition(KXGeoBoundingBox2D(point));
    }
    using KXWidgetRendered<R>::SetPosition;

protected:
    virtual KXUIEvent* ProcessInputDefault(const KXUIInput& input) {
        if (!IsMouseOverWidget(input.mpointPosition) || input.Has(KXUIMouseLeftHeld)) return nullptr;
        this->mulInputState = kFocused;
        return this->Report(KXUIMsgFocus);
    }

    virtual KXUIEvent* ProcessInputFocused(const KXUIInput& input) {
        const bool bOver = IsMouseOverWidget(input.mpointPosition);
        const bool bHeld = input.Has(KXUIMouseLeftHeld);
        if (!bOver && !bHeld) {
            this->mulInputState = kIdle;
            ReleaseInput(input.mpUI);
        } else if (bOver && bHeld) {
            this->mulInputState = kPressed;
            if (input.mpUI != nullptr) input.mpUI->mpExclusiveWidget = this;
        }
        return nullptr;
    }

    virtual KXUIEvent* ProcessInputClicked(const KXUIInput& input) {
        const bool bClick = input.Has(KXUIMouseLeftClick);
        if (!IsMouseOverWidget(input.mpointPosition)) {
            this->mulInputState = kFocused;
            if (bClick) ReleaseInput(input.mpUI);
            return nullptr;
        }
        if (!bClick) return nullptr;
        if (mpLinked != nullptr) {
            this->mulInputState = kSelected;
            ReleaseInput(input.mpUI);
            mpLinked->SpreadSelected(this);
            return nullptr;
        }
        this->mulInputState = kEditing;
        mtext.SaveChanges();
        mtext.ShowCaret(true);
        return this->Report(KXUIMsgEdit);
    }

    virtual KXUIEvent* ProcessInputSelected(const KXUIInput& input) {
        if (IsMouseOverWidget(input.mpointPosition) && input.Has(KXUIMouseLeftDouble))
            return this->Report(KXUIMsgDoubleSelect);
        return nullptr;
    }

    virtual KXUIEvent* ProcessInputSelectedEditable(const KXUIInput& input) {
        if (!IsMouseOverWidget(input.mpointPosition) && input.Has(KXUIMouseLeftHeld)) {
            KXUIEvent* event = this->Report(KXUIMsgEditEnd);
            LeaveEditMode(true, input.mpUI);
            return event;
        }
        if (input.mpKeyboard == nullptr) return nullptr;
        const KXUIKeyboard& keyboard = *input.mpKeyboard;
        KXUIEvent* event = nullptr;
        for (uint16_t key = 0; key < KXUIKeyboard::kKeyCount; ++key) {
            if (keyboard.IsKeyTyped(key)) {
                if (KXUIEvent* typed = Type(key, keyboard)) event = typed;
            } else if (keyboard.GetStateOfKey(key) == KXUIKeyboard::kUp && keyboard.HasKeyChanged(key)) {
                if (key == kReturn && mtext.GetNumberOfChar() != 0) {
                    LeaveEditMode(true, input.mpUI);
                    meventSecond.Set(KXUIMsgSelect, this);
                    event = this->Report(KXUIMsgEditEnd);
                    event->mpNext = &meventSecond;
                } else if (key == kEscape) {
                    LeaveEditMode(false, input.mpUI);
                    event = this->Report(KXUIMsgEditEnd);
                }
            }
        }
        return event;
    }

private:
    // SDL's key symbols of the editing keys.
    enum Key : uint16_t {
        kBackspace = 8, kTab = 9, kReturn = 13, kEscape = 27, kDelete = 127,
        kUp = 273, kDown = 274, kRight = 275, kLeft = 276, kHome = 278, kEnd = 279,
    };

    // A key pressed or repeating in edit mode; the text-changed event, or null.
    KXUIEvent* Type(uint16_t key, const KXUIKeyboard& keyboard) {
        switch (key) {
            case kBackspace: mtext.RemoveCharacter(KXUIInputFieldText::kBeforeCaret); break;
            case kDelete: mtext.RemoveCharacter(mtext.GetCaretCharacterPosition() + 1); break;
            case kRight: mtext.MoveCaret(KXUIInputFieldText::kNext); break;
            case kLeft: mtext.MoveCaret(KXUIInputFieldText::kPrevious); break;
            case kHome: mtext.MoveCaret(KXUIInputFieldText::kStart); break;
            case kEnd: mtext.MoveCaret(KXUIInputFieldText::kEnd); break;
            case kTab:
            case kReturn:
            case kEscape:
            case kUp:
            case kDown: return nullptr;
            default: {
                uint16_t character[2] = {0, 0};
                KXInput* devices = KXInput::mpInput;
                if (devices == nullptr || !devices->Scan2Unicode(key, character, keyboard.mucKeys.data(), 2)) {
                    KXError(false, kSource, __LINE__, "No conversion for the scan code %i\n", key);
                    return nullptr;
                }
                if (character[0] == 0) return nullptr;
                mtext.InsertCharacter(static_cast<wchar_t>(character[0]));  // silent at the limit
                this->mrenderer.ForgetDrawn();
                break;
            }
        }
        return this->Report(KXUIMsgTextChanged);
    }

    static void ReleaseInput(KXUI* ui) {
        if (ui == nullptr) return;
        ui->mpExclusiveWidget = nullptr;
        ui->mpExclusiveWindow = nullptr;
    }

    KXUIInputFieldText mtext;
    KXWidgetInputField* mpLinked = nullptr;
    KXUIEvent meventSecond;
    uint32_t mulLastCaretPosition[2] = {0, 0};
    bool mbLastCaretShown[2] = {false, false};
    uint32_t mulLastCharacterCount[2] = {0, 0};
};

extern template class KXWidgetInputField<KXUIRendererInputField>;
