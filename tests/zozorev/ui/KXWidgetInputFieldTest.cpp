/*
 * Drives an input field with simulated mouse and keys, one loop at a time, and checks the messages
 * it reports, its state, its text and the pixels it draws. Make places a field and joins its text
 * to its renderer; Edit then clicks it into edit mode, which most tests start from. While it
 * edits, the field is the UI's exclusive widget, and Return, Escape or a press elsewhere ends
 * that. Fields linked into a ring also share one selection.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/zozorev/ui/ControlFixture.h"
#include "zozorev/ui/KXWidgetInputField.h"

namespace {

using namespace uitest;

using Field = KXWidgetInputField<KXUIRendererInputField>;

// SDL's key symbols.
constexpr uint16_t kA = 97, kB = 98, kBackspace = 8, kReturn = 13, kEscape = 27, kLeft = 276, kShift = 304, kF1 = 282;

class KXWidgetInputFieldTest : public ControlFixture {
protected:
    // A field at (x, y), 60 x 14, its text box (5, 2)-(45, 12) relative to it.
    Field& Make(Field& field, float x = 20, float y = 20) {
        Add(field, kField, x, y);
        field.GetInputFieldText().mpTextFont = &mFont;
        field.GetInputFieldText().mpAlternateFont = &mFont;
        field.GetRenderer().AttachToInputFieldText(&field.GetInputFieldText());
        // Relative to the field: at the default (20, 20) the text box covers (25, 22) to (65, 32)
        // on screen, the corner where the redraw test looks for the caret.
        EXPECT_TRUE(field.SetTextFieldBox(KXGeoBoundingBox2D(5, 2, 45, 12)));
        return field;
    }
    // Moves onto the field and clicks it into edit mode, once no earlier click can make it a
    // double click.
    void Edit(Field& field) {
        const KXGeoPoint2D corner = field.GetPosition().GetTopLeft();
        MoveTo(corner.x + 10, corner.y + 5);
        // One step more than the double-click window. The focus message also falls into these
        // steps, so the click below reports the edit alone.
        for (int i = 0; i <= KXUIMouse::kDoubleClickLoops; ++i) Step();
        EXPECT_EQ(Click(&field), CodeList{KXUIMsgEdit});
        // ASSERT leaves only this helper; the calling test goes on after a failure here.
        ASSERT_EQ(field.GetInputState(), Field::kEditing);
    }
    // The key pressed and released, and the loop after, where a released key reads up again.
    CodeList TypeAndSettle(uint16_t key, const void* emitter) {
        CodeList codes = Type(key, emitter);
        // The extra loop's codes go behind those of the key, so the list keeps the order in which
        // they were reported.
        const CodeList settle = StepCodes(emitter);
        codes.insert(codes.end(), settle.begin(), settle.end());
        return codes;
    }

    // Belongs to the fixture, so it outlives the fields declared in the test bodies, which are
    // given only its address.
    fonttest::FixedFont mFont;
};

TEST_F(KXWidgetInputFieldTest, ClickEditsTypingChangesReturnValidates) {
    Field field;
    Make(field);
    MoveTo(30, 25);
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgFocus});
    Press();
    // The press changes the state but reports nothing; edit mode begins with the release.
    EXPECT_EQ(StepCodes(&field), CodeList{});
    EXPECT_EQ(field.GetInputState(), Field::kPressed);
    Release();
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgEdit});
    EXPECT_EQ(mpUI->mpExclusiveWidget, &field);
    EXPECT_TRUE(field.GetInputFieldText().IsCaretShown());

    EXPECT_EQ(Type(kA, &field), CodeList{KXUIMsgTextChanged});
    EXPECT_EQ(Type(kB, &field), CodeList{KXUIMsgTextChanged});
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"ab");
    // After two characters the position reads 1, the index of the b, and not the length 2.
    EXPECT_EQ(field.GetInputFieldText().GetCaretCharacterPosition(), 1u);

    EXPECT_EQ(TypeAndSettle(kReturn, &field), (CodeList{KXUIMsgEditEnd, KXUIMsgSelect}));
    // Both codes come from one chain: the field's event carries the end of the edit and links to
    // its second event, the selection.
    EXPECT_EQ(field.GetEvent().mpNext, &field.GetSecondEvent());
    EXPECT_EQ(field.GetInputState(), Field::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    EXPECT_FALSE(field.GetInputFieldText().IsCaretShown());
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"ab");
}

TEST_F(KXWidgetInputFieldTest, EscapeRestoresAndReturnNeedsText) {
    Field field;
    Make(field);
    field.SetText(L"old");
    Edit(field);
    Type(kA, &field);
    // Left puts the caret between d and a in "olda", so the backspace removes the d and leaves
    // "ola".
    Type(kLeft, &field);
    Type(kBackspace, &field);
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"ola");
    // Escape ends the edit without a selection message and brings back the text from before the
    // edit.
    EXPECT_EQ(TypeAndSettle(kEscape, &field), CodeList{KXUIMsgEditEnd});
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"old");
    EXPECT_EQ(field.GetInputState(), Field::kIdle);

    field.SetText(L"");
    Edit(field);
    EXPECT_EQ(TypeAndSettle(kReturn, &field), CodeList{});  // nothing to validate: still editing
    EXPECT_EQ(field.GetInputState(), Field::kEditing);

    // Keys without a one-character text change nothing.
    EXPECT_EQ(Type(kShift, &field), CodeList{});
    EXPECT_EQ(Type(kF1, &field), CodeList{});
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"");
}

TEST_F(KXWidgetInputFieldTest, PressElsewhereValidatesAndTheLimitIsSilent) {
    Field field;
    Make(field);
    // A limit of 2 lets in one character: the a is kept and the b is already refused.
    field.GetInputFieldText().mulCharacterLimit = 2;
    Edit(field);
    EXPECT_EQ(Type(kA, &field), CodeList{KXUIMsgTextChanged});
    EXPECT_EQ(Type(kB, &field), CodeList{KXUIMsgTextChanged});  // refused at the limit, reported all the same
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"a");
    MoveTo(150, 110);
    Press();
    // The press alone ends the edit, before any release. Unlike Return it reports no selection,
    // and unlike Escape it keeps the typed text.
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgEditEnd});
    EXPECT_EQ(field.GetInputState(), Field::kIdle);
    EXPECT_EQ(field.GetInputFieldText().GetText(), L"a");
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
}

TEST_F(KXWidgetInputFieldTest, HeldBackspaceRepeatsAfter400ThenEvery50Milliseconds) {
    Field field;
    Make(field);
    field.SetText(L"abcdef");
    Edit(field);
    const auto count = [&] { return field.GetInputFieldText().GetNumberOfChar(); };
    // The key stays down until ReleaseKey; Type would release it at once and no repeat could
    // start.
    PressKey(kBackspace);
    Step();  // the press
    EXPECT_EQ(count(), 5);
    // A loop lasts 40 ms, so ten of them end at exactly 400 ms. The first repeat needs more than
    // that and comes with the eleventh.
    for (int i = 0; i < 10; ++i) Step();  // 400 ms after the press: not yet
    EXPECT_EQ(count(), 5);
    Step();  // 440 ms
    EXPECT_EQ(count(), 4);
    Step();  // 40 ms after that tick
    EXPECT_EQ(count(), 4);
    // Repeats can only fall on a loop: 40 ms is short of the 50, so the next one comes at 80.
    Step();  // 80 ms
    EXPECT_EQ(count(), 3);
    ReleaseKey(kBackspace);
    Step();
    EXPECT_EQ(count(), 3);
}

TEST_F(KXWidgetInputFieldTest, ArrivingWithTheButtonHeldDoesNotFocus) {
    Field field;
    Make(field);
    // The button goes down before the mouse is moved onto the field. The field then waits for the
    // release to report focus, and does not take that release as a click.
    Press();
    Step();
    MoveTo(30, 25);
    EXPECT_EQ(StepCodes(&field), CodeList{});
    Release();
    EXPECT_EQ(StepCodes(&field), CodeList{KXUIMsgFocus});
}

TEST_F(KXWidgetInputFieldTest, LinkedFieldsSelectOneAtATime) {
    Field fields[3];
    for (int i = 0; i < 3; ++i) Make(fields[i], 20, 10 + 20 * i);
    // Closes the ring: 0 to 1, 1 to 2, 2 back to 0.
    for (int i = 0; i < 3; ++i) fields[i].SetLinkedInputField(&fields[(i + 1) % 3]);

    fields[0].SetSelected();
    MoveTo(30, 35);  // over the second
    Step();
    EXPECT_EQ(Click(&fields[1]), CodeList{});  // a linked field selects, without event
    EXPECT_EQ(fields[1].GetInputState(), Field::kSelected);
    EXPECT_EQ(fields[0].GetInputState(), Field::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, nullptr);
    // No steps are waited here, so this click falls into the double-click window of the one
    // before.
    EXPECT_EQ(Click(&fields[1]), CodeList{KXUIMsgDoubleSelect});

    fields[2].SetEditMode(mpUI.get());  // without a click: the selection moves too
    EXPECT_EQ(fields[2].GetInputState(), Field::kEditing);
    EXPECT_EQ(fields[1].GetInputState(), Field::kIdle);
    EXPECT_EQ(mpUI->mpExclusiveWidget, &fields[2]);
    fields[2].LeaveEditMode(true, mpUI.get());
    EXPECT_EQ(fields[2].GetInputState(), Field::kSelected);  // linked fields go back to selected

    // A field that is not in its own ring stops after one turn.
    Field loner;
    Make(loner, 90, 90);
    fields[0].SetSelected();
    // The loner is never met on the way round the ring, so the walk has to end by itself, after
    // unselecting all three.
    fields[1].SpreadSelected(&loner);
    for (const Field& field : fields) EXPECT_EQ(field.GetInputState(), Field::kIdle);
}

TEST_F(KXWidgetInputFieldTest, DisabledFieldShowsPictureZeroAndIgnoresClicks) {
    Field field;
    Make(field);
    field.SetText(L"abc");
    field.mbEnabled = false;
    MoveTo(30, 25);
    EXPECT_EQ(StepCodes(&field), CodeList{});
    EXPECT_EQ(Click(&field), CodeList{});
    EXPECT_EQ(field.TransformStateIntoID(), KXResourceWidgetID(0));
    // A known colour first, so that the pixel checked below must come from the field's own
    // drawing.
    FillScreen(kBackground);
    mpUI->RefreshLoop(1);
    EXPECT_EQ(Pixel(50, 25), FieldColor(0));
    EXPECT_TRUE(mFont.mPlaced.empty());
}

TEST_F(KXWidgetInputFieldTest, RedrawsWhenTheCaretOrTheTextChanges) {
    Field field;
    Make(field);
    field.mbIdleVisible = false;
    EXPECT_EQ(field.TransformStateIntoID(), KXResourceWidgetNone);
    FillScreen(kBackground);
    mpUI->RefreshLoop(1);
    EXPECT_EQ(Pixel(50, 25), kBackground);
    Edit(field);
    mpUI->RefreshLoop(1);
    EXPECT_EQ(Pixel(50, 25), FieldColor(3));
    EXPECT_EQ(Pixel(25, 22), kCaretColor);  // after no text
    EXPECT_EQ(field.ProbeRefresh(1)->mulCode, KXUIRefresh::kUnchanged);

    Type(kA, &field);
    EXPECT_EQ(field.ProbeRefresh(1)->mulCode, KXUIRefresh::kRedraw);  // the caret moved
    // Refresh takes no frame number; it counts for the page probed last, here 1, so the probe has
    // to come first.
    field.Refresh();
    EXPECT_EQ(Pixel(30, 22), kCaretColor);
    // Takes the last word drawn. Without a space rfind gives npos, and npos + 1 wraps to 0, which
    // compares the whole string.
    EXPECT_EQ(mFont.Words().substr(mFont.Words().rfind(' ') + 1), "a@27,23");
    EXPECT_EQ(field.ProbeRefresh(1)->mulCode, KXUIRefresh::kUnchanged);
    EXPECT_EQ(field.ProbeRefresh(0)->mulCode, KXUIRefresh::kRedraw);  // the other page has not seen it
}

}  // namespace
