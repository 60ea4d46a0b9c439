// The movies window of the main menu: the title (menu text 2), a button for the intro and, once
// the active profile has completed the campaign (a progression above 99 %), one for the outro,
// and OK (also Escape, Return and keypad Enter) to leave. A movie plays full screen at 640 x 480
// while the options' sound switch is on; the menu comes back at the profile's resolution.
#pragma once

#include <cstdint>
#include <string>

#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"

class KXUI;

class VLMenuMovies : public VLMenuWindowFocus {
public:
    static constexpr int32_t kBackground = 188;
    static constexpr int32_t kIntroResource = 297;
    static constexpr int32_t kOutroResource = 298;
    // The progression above which the outro is offered.
    static constexpr uint32_t kOutroProgression = 99;
    static constexpr const char* kIntroMovie = "Data/Cinematics/Intro.ogg";
    static constexpr const char* kOutroMovie = "Data/Cinematics/Outro.ogg";

    explicit VLMenuMovies(VLMenuScreen* screen);
    ~VLMenuMovies() override;

    // The window and its layout; false when the window cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;
    // Runs the window modally on a screen of its own over the caller's UI.
    static void Display(KXUI* ui);
    // Plays the movie at 640 x 480 with the mouse off, then puts the profile's resolution, the
    // mouse and the menu back; nothing while the sound switch is off.
    void PlayVideo(const std::string& path);

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnIntro(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnOutro(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnOK(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetOKButton() { return mOK; }
    VLWidgetMenuButton& GetIntroButton() { return mIntro; }
    VLWidgetMenuButton& GetOutroButton() { return mOutro; }

private:
    KXWidgetLabel<KXUIRendererText> mTitle;
    VLWidgetMenuButton mOK;
    VLWidgetMenuButton mIntro;
    VLWidgetMenuButton mOutro;
};
