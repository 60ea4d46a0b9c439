// The widget fixture with the skins of the editing and scrolling controls: an input field
// ("NPTF", pictures 0 to 4 of 60 x 14 in one colour each, picture 5 the 2 x 8 caret), a scroll
// bar and knob (six pieces: bar top, middle, bottom 6 wide; knob top, middle, bottom 4 wide),
// and the radio positions of a slider ("RDO ", 21 x 8). Fonts draw nothing on the screen: the
// fixed-width test font records where each character went.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/zozorev/render/FontFixtures.h"
#include "tests/zozorev/ui/WidgetFixture.h"

namespace uitest {

constexpr int32_t kField = 200;
constexpr int32_t kScrollbar = 201;
constexpr int32_t kScrollbarFlatMiddle = 202;  // the bar without its middle piece
constexpr int32_t kRadio = 203;
constexpr float kFieldWidth = 60, kFieldHeight = 14;
constexpr float kRadioWidth = 21;
constexpr uint16_t kCaretColor = 0x0F0F;
constexpr uint16_t kBarColors[3] = {0x2222, 0x3333, 0x4444};
constexpr uint16_t kKnobColors[3] = {0x5555, 0x6666, 0x7777};

inline uint16_t FieldColor(uint32_t state) { return static_cast<uint16_t>(0x8000 + state * 0x100); }
inline uint16_t RadioColor(uint32_t state) { return static_cast<uint16_t>(0x9000 + state * 0x100); }

// Test fonts whose lines are `height` tall.
class TallFont : public fonttest::FixedFont {
public:
    explicit TallFont(uint32_t height) { mHeader.mulHeight = height; }
};

class ControlFixture : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        WriteControls("controls.res");
        ASSERT_TRUE(mpResources->AttachResourceFile("controls.res"));
    }

    static KXPicture Solid(uint16_t width, uint16_t height, uint16_t color) {
        KXPicture picture(width, height, KXPicturePixelRGB565);
        std::fill(picture.GetPixels16(), picture.GetPixels16() + width * height, color);
        return picture;
    }

    static void WriteControls(const std::string& path) {
        std::vector<KXPicture> field, bar, radio;
        for (uint32_t state = 0; state < 5; ++state) field.push_back(Solid(60, 14, FieldColor(state)));
        field.push_back(Solid(2, 8, kCaretColor));
        const uint16_t barHeights[3] = {3, 2, 3}, knobHeights[3] = {2, 1, 2};
        for (int i = 0; i < 3; ++i) bar.push_back(Solid(6, barHeights[i], kBarColors[i]));
        for (int i = 0; i < 3; ++i) bar.push_back(Solid(4, knobHeights[i], kKnobColors[i]));
        for (uint32_t state = 0; state < 7; ++state) radio.push_back(Solid(21, 8, RadioColor(state)));
        const auto pointers = [](const std::vector<KXPicture>& pictures) {
            std::vector<const KXPicture*> list;
            for (const KXPicture& picture : pictures) list.push_back(&picture);
            return list;
        };
        KXFile file(path, KXFile::ModeWrite);
        ResourceFileWriter writer(file);
        writer.AddWidget("NPTF", kField, pointers(field));
        writer.AddWidget("SLID", kScrollbar, pointers(bar));
        std::vector<const KXPicture*> flat = pointers(bar);
        flat[1] = nullptr;
        writer.AddWidget("SLID", kScrollbarFlatMiddle, flat);
        writer.AddWidget("RDO ", kRadio, pointers(radio));
        ASSERT_TRUE(writer.Finish()) << writer.GetError();
    }

    // One loop with the wheel turned: -1 a step up (the list scrolls down), +1 a step down.
    KXUIEvent* Wheel(int16_t wheel) {
        mulNow += 40;
        KXThreadedInput::PopInput(mMouse, mKeyboard);
        mMouse.wheel = wheel;
        KXUIEvent* chain = mpUI->InputLoop(mMouse, mKeyboard, false);
        mMouse.wheel = 0;
        return chain;
    }

    // A key pressed in one loop and released in the next; the emitter's codes of both.
    CodeList Type(uint16_t key, const void* emitter) {
        PressKey(key);
        CodeList codes = StepCodes(emitter);
        ReleaseKey(key);
        const CodeList release = StepCodes(emitter);
        codes.insert(codes.end(), release.begin(), release.end());
        return codes;
    }
};

}  // namespace uitest
