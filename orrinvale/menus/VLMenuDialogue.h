// A scripted dialogue of the level, one sentence at a time on the parchment window (147), with the
// speaker's portrait whose mouth follows the speech and the Skip (145) and Stop (146) buttons. A
// dialogue of the level description is three parallel lists: its sentences (a string table), the
// samples of their speech (a sample-name table, files of the text folder) and a speaker number
// per sentence; the speakers list's length is the number of sentences. The window is modal: every
// entry point returns once the dialogue ended or was stopped.
//
// Layout, relative to the 496 x 463 window: the text in (50, 50)-(450, 350) with its top-right
// 130 x 170 left free for the portrait in (330, 50)-(450, 210); Skip and Stop centred as a row at
// y 384, 8 apart; Return and keypad Enter skip, Escape stops, Left and Right move between them.
// With sound on, a 100 ms timer moves the mouth while the speech plays and goes on to the next
// sentence when it has ended; with sound off only Skip goes on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orrinvale/game/VLUIRendererPortrait.h"
#include "orrinvale/menus/VLMenuWindowFocus.h"
#include "orrinvale/menus/VLUIRendererPopupScrollText.h"
#include "orrinvale/menus/VLWidgetMenuButton.h"
#include "zozorev/render/levelresources/CResDescrManager.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"

class VLSequenceElement;
class VLSoundInterface;

class VLMenuDialogue : public VLMenuWindowFocus {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLMenuDialogue.cpp";

    static constexpr int32_t kBackground = 147;
    static constexpr int32_t kSkipResource = 145;
    static constexpr int32_t kStopResource = 146;
    static constexpr uint32_t kSkipTooltip = 338;
    static constexpr uint32_t kStopTooltip = 339;
    static constexpr uint32_t kAlignJustified = 4;
    static constexpr uint32_t kTimerPeriod = 100;
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    // The sequence element's property naming the dialogue.
    static constexpr uint32_t kDialogueProperty = 18;
    // The portrait resource of each speaker number; a number above 15 is 15.
    static constexpr uint32_t kLastSpeaker = 15;
    static const uint32_t ulPortraits[16];

    // The dialogue of that identifier of the current level (none: the window says so); the sound
    // engine lowers the other volumes.
    VLMenuDialogue(VLMenuScreen* screen, uint32_t id);
    // Stops the speech, restores the volumes, lets the widgets and the timer go.
    ~VLMenuDialogue() override;

    // The widgets, the timer (sound on), the first sentence; false, nothing built, when the window
    // cannot be made.
    bool Create();
    using VLMenuWindowFocus::Create;

    // Advances to the next sentence: its text (or the error texts), sample and speaker; false
    // after the last.
    bool GetNextSentence(std::wstring& text, std::string& sample, uint32_t& speaker);
    // Shows the next sentence and starts its speech, or closes the window.
    void UpdateDialogue();
    // The mouth picture from the speech's volume.
    void UpdatePortrait();

    uint32_t HandleEvent(KXUIEvent* event) override;
    bool RouteEvent(KXUIEvent* event);
    bool OnSkip(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnStop(KXUIMsg msg, KXWidget* widget, void* parameter);
    bool OnTimer(KXUIMsg msg, KXWidget* widget, void* parameter);

    VLWidgetMenuButton& GetSkipButton() { return mSkip; }
    VLWidgetMenuButton& GetStopButton() { return mStop; }
    KXWidgetLabel<VLUIRendererPopupScrollText>& GetTextLabel() { return mText; }
    KXWidgetMultiPicture<VLUIRendererPortrait>& GetPortrait() { return mPortrait; }
    uint32_t GetSentence() const { return mulSentence; }
    uint32_t GetTimer() const { return mulTimer; }

    // ---- Entry points: each returns once the dialogue has ended ----
    static void Display(uint32_t id);
    // The dialogues in order on one screen; nothing for an empty list.
    static void Display(const std::vector<uint32_t>& ids);
    // The dialogue the element's property 18 names. The element is left as it is: the engine's
    // command finishes it once this returns.
    static void Display(VLSequenceElement* command);
    // Every dialogue of the level in order; nothing for a level without description.
    static void DisplayAll();
    static void DisplaySingleDialogue(VLMenuScreen* screen, uint32_t id);
    // The record of the current level, or none after a warning.
    static const CResDescrManager::SDialogue* GetDialogue(uint32_t id);

private:
    VLWidgetMenuButton mStop;
    VLWidgetMenuButton mSkip;
    KXWidgetLabel<VLUIRendererPopupScrollText> mText;
    KXWidgetMultiPicture<VLUIRendererPortrait> mPortrait;
    const CResDescrManager::SDialogue* mpDialogue;
    uint32_t mulSentence = kNone;
    uint32_t mulTimer = kNone;
    uint32_t mulMouthRepeat = 0;
    VLSoundInterface* mpSound;
    // The sentence shown has speech playing; without one, the sentence waits for Skip.
    bool mbSpeech = false;
};
