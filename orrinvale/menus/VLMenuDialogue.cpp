/*
 * Plays scripted dialogues in a modal window, sentence by sentence. The static entry points lead
 * to a window that looks up its record when built, shows the first sentence in Create and then
 * runs on events. Skip, or the timer once the speech has ended, calls UpdateDialogue, which closes
 * the window when GetNextSentence finds nothing more; while speech plays, the timer moves the
 * portrait's mouth instead. mulSentence holds the position in the dialogue, and mbSpeech tells the
 * timer whether there is speech to follow.
 */
#include "orrinvale/menus/VLMenuDialogue.h"

#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/menus/VLLevelTexts.h"
#include "orrinvale/menus/VLMenuScreen.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"

namespace {

constexpr const char* kFont = "PopupScroll";

// Without an options object sound counts as off, so Create makes no timer and the sentences
// advance by Skip alone.
bool IsSoundOn() {
    return VLGlobalOptionsInterface::mpInstance != nullptr && VLGlobalOptionsInterface::mpInstance->IsSoundOn();
}

std::string TextPath() {
    return VLGlobalOptionsInterface::mpInstance != nullptr ? VLGlobalOptionsInterface::mpInstance->GetTextPath()
                                                           : std::string("Data/Text");
}

// Runs the action on a screen over the mission's frame, tinted, the game redrawn first.
template <typename Action>
void OnDialogueScreen(Action action) {
    KXUI* ui = VLGameInterface::mpInstance != nullptr ? VLGameInterface::mpInstance->GetUI() : nullptr;
    // The screen lives on this stack frame and goes when the action returns, so the action must
    // not keep the pointer.
    VLMenuScreen screen(0, 0, true, true, ui);
    action(&screen);
}

}  // namespace

// Indexed by speaker number, so the order matters: speaker 2 shows resource 262.
const uint32_t VLMenuDialogue::ulPortraits[16] = {258, 253, 262, 259, 255, 256, 257, 264,
                                                  263, 266, 265, 254, 252, 260, 261, 267};

// mpDialogue may be null; the window still opens and GetNextSentence supplies an error text.
// mulSentence starts at kNone, one step before sentence 0.
VLMenuDialogue::VLMenuDialogue(VLMenuScreen* screen, uint32_t id)
    : VLMenuWindowFocus(nullptr, screen, kBackground, VLFocusManager::Horizontal, false),
      mpDialogue(GetDialogue(id)),
      mpSound(VLSoundInterface::mpInstance) {
    if (mpSound != nullptr) mpSound->EnterDialogue();
}

// The speech is closed before LeaveDialogue, which answers the constructor's EnterDialogue; the
// two calls must stay paired for each window in a row of dialogues.
VLMenuDialogue::~VLMenuDialogue() {
    if (mpSound != nullptr) {
        mpSound->CloseDialog();
        mpSound->LeaveDialogue();
    }
    // The widgets are members and are destroyed before the base window, so they are taken out of
    // it while both still exist.
    DeleteWidget(&mSkip);
    DeleteWidget(&mStop);
    DeleteWidget(&mText);
    DeleteWidget(&mPortrait);
    // The timer is made on the screen, which outlives this window when several dialogues share it,
    // so it has to be removed here. It is kNone when sound was off.
    if (mulTimer != kNone) mpMenuScreen->DeleteTimer(mulTimer);
}

bool VLMenuDialogue::Create() {
    if (!VLMenuWindow::Create(std::wstring(), KXGeoBoundingBox2D(0, 0, 496, 463), 0)) return false;
    KXFont* font = mpMenuScreen->GetFont(kFont);
    mSkip.Create(mpMenuScreen, std::wstring(), kSkipResource);
    mStop.Create(mpMenuScreen, std::wstring(), kStopResource);
    mSkip.mbTooltip = true;
    mSkip.mstrTooltipText = Toolbox::GetMenuText(kSkipTooltip);
    mStop.mbTooltip = true;
    mStop.mstrTooltipText = Toolbox::GetMenuText(kStopTooltip);
    mText.Create(std::wstring(), KXGeoBoundingBox2D(50, 50, 450, 350), 0, KXUIRenderer::kNoResource);
    VLUIRendererPopupScrollText& renderer = mText.GetRenderer();
    renderer.SetFont(font, font, font, font);
    renderer.mulLayoutFlags = kAlignJustified;
    // The portrait box measures 120 x 160 (330 to 450 by 50 to 210), so 130 x 170 leaves a gap of
    // 10 between it and the text.
    renderer.SetDroppedInitialDimensions(130, 170);
    mPortrait.Create(std::wstring(), KXGeoBoundingBox2D(330, 50, 450, 210), 0, static_cast<int32_t>(ulPortraits[0]));
    mPortrait.SelectPicture(0);
    AddWidget(&mSkip);
    AddWidget(&mStop);
    AddWidget(&mText);
    AddWidget(&mPortrait);
    mSkip.SetPosition(KXGeoPoint2D(0, 384));
    CenterHorizontally({&mSkip, &mStop}, 8);
    mFocusManager.AddGroupable(&mSkip, true);
    mFocusManager.AddGroupable(&mStop, true);
    mFocusManager.AddShortcut(&mSkip, VLFocusManager::kKeyReturn);
    mFocusManager.AddShortcut(&mSkip, VLFocusManager::kKeyKeypadEnter);
    mFocusManager.AddShortcut(&mStop, VLFocusManager::kKeyEscape);
    mFocusManager.AddWidgetToIgnore(&mPortrait);
    if (IsSoundOn()) mulTimer = mpMenuScreen->CreateTimer(kTimerPeriod);
    // This comes last because UpdateDialogue writes to the text label and the portrait, which must
    // exist by then.
    UpdateDialogue();
    return true;
}

// The index is advanced first: the initial kNone is the largest uint32_t, so the first increment
// wraps to 0. Without a record, sample and speaker keep the values the caller gave them.
bool VLMenuDialogue::GetNextSentence(std::wstring& text, std::string& sample, uint32_t& speaker) {
    ++mulSentence;
    if (mpDialogue == nullptr) {
        text = L"Invalid dialogue ID...";
        return true;
    }
    // The speaker list sets the length: with three speakers, indices 0, 1 and 2 give sentences and
    // index 3 ends the dialogue with the outputs untouched.
    if (mulSentence >= mpDialogue->mvectorPortraits.size()) return false;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    if (resources == nullptr ||
        !resources->GetStringForResource(static_cast<int32_t>(mpDialogue->mulText), mulSentence, text))
        text = L"Unable to retrieve the sentence text : invalide resource !";
    if (resources == nullptr ||
        !resources->GetSampleForResource(static_cast<int32_t>(mpDialogue->mulSamples), mulSentence, sample)) {
        // The error is appended, so a text that was found still shows. The emptied sample keeps
        // UpdateDialogue from starting speech.
        sample.clear();
        text += L"Unable to retreive the sentence sound : invalide resource !";
    }
    speaker = mpDialogue->mvectorPortraits[mulSentence];
    return true;
}

void VLMenuDialogue::UpdateDialogue() {
    std::wstring text;
    std::string sample;
    uint32_t speaker = 0;
    if (!GetNextSentence(text, sample, speaker)) {
        Close();
        return;
    }
    mText.SetText(text);
    // The clamp keeps the lookup inside the table of 16: speaker 20 is shown as 15, resource 267.
    if (speaker > kLastSpeaker) speaker = kLastSpeaker;
    mPortrait.GetRenderer().SetResource(static_cast<int32_t>(ulPortraits[speaker]));
    mPortrait.SelectPicture(0);
    // After a Skip the old sentence may still be speaking, so it is cut off before the next one
    // starts.
    if (mpSound != nullptr && !mpSound->IsDialogFinished()) mpSound->CloseDialog();
    mpMenuScreen->GetUI().Restore(nullptr);
    // A sentence whose sample is missing, or is no plain file name of the text folder, has no
    // speech: it waits for Skip.
    mbSpeech = false;
    if (mpSound != nullptr && !sample.empty() && KXFile::IsBareLeafName(sample)) {
        mpSound->PlayDialog(TextPath() + "/" + sample);
        mbSpeech = true;
    }
}

// Maps the volume to pictures 0 to 4 by rising thresholds; 0.2, for example, fails the 0.15 test,
// passes the 0.3 test and gives picture 3. Without a sound engine the volume counts as 0.
void VLMenuDialogue::UpdatePortrait() {
    const float volume = mpSound != nullptr ? mpSound->GetDialogVolume() : 0.0f;
    uint32_t picture = 4;
    if (volume < 0.01f) {
        picture = 0;
    } else if (volume < 0.02f) {
        picture = 1;
    } else if (volume < 0.15f) {
        picture = 2;
    } else if (volume < 0.3f) {
        picture = 3;
    }
    if (picture == mPortrait.GetPicture()) {
        ++mulMouthRepeat;
    } else {
        mulMouthRepeat = 0;
    }
    // The third tick in a row that would repeat the shown picture draws a random one instead, so a
    // steady volume does not freeze the mouth. The count then starts again.
    if (mulMouthRepeat == 3) {
        picture = static_cast<uint32_t>(KXRandom::Below(2));
        mulMouthRepeat = 0;
    }
    mPortrait.SelectPicture(picture);
}

uint32_t VLMenuDialogue::HandleEvent(KXUIEvent* event) {
    if (!RouteEvent(event)) return 0;
    return VLMenuWindow::HandleEvent(event);
}

// The result decides whether HandleEvent passes the event on to the base window: true from OnStop
// does, false from OnSkip and OnTimer ends the handling there.
bool VLMenuDialogue::RouteEvent(KXUIEvent* event) {
    if (event->mMsg == KXUIMsgSelect && event->mpWidget == static_cast<KXWidget*>(&mSkip))
        return OnSkip(event->mMsg, &mSkip, nullptr);
    if (event->mMsg == KXUIMsgSelect && event->mpWidget == static_cast<KXWidget*>(&mStop))
        return OnStop(event->mMsg, &mStop, nullptr);
    if (mulTimer != kNone && VLMenuScreen::IsTimerEvent(event, mulTimer)) return OnTimer(event->mMsg, nullptr, nullptr);
    return false;
}

bool VLMenuDialogue::OnSkip(KXUIMsg, KXWidget*, void*) {
    UpdateDialogue();
    return false;
}

bool VLMenuDialogue::OnStop(KXUIMsg, KXWidget*, void*) {
    Close();
    return true;
}

bool VLMenuDialogue::OnTimer(KXUIMsg, KXWidget*, void*) {
    // A sentence without speech must wait for Skip, so the finished test below is not asked about
    // speech that was never started.
    if (!mbSpeech || mpSound == nullptr) return false;
    // The window's frame: the mission's, which would hear of the speech's end, waits behind it.
    mpSound->SettleMixer();
    if (mpSound->IsDialogFinished()) {
        UpdateDialogue();
    } else {
        UpdatePortrait();
    }
    return false;
}

// ---- Entry points ----

void VLMenuDialogue::DisplaySingleDialogue(VLMenuScreen* screen, uint32_t id) {
    VLMenuDialogue dialogue(screen, id);
    dialogue.Create();
    dialogue.Show(true, true);
}

void VLMenuDialogue::Display(uint32_t id) {
    OnDialogueScreen([&](VLMenuScreen* screen) { DisplaySingleDialogue(screen, id); });
}

void VLMenuDialogue::Display(const std::vector<uint32_t>& ids) {
    if (ids.empty()) return;
    OnDialogueScreen([&](VLMenuScreen* screen) {
        for (const uint32_t id : ids) DisplaySingleDialogue(screen, id);
    });
}

void VLMenuDialogue::Display(VLSequenceElement* command) {
    if (command == nullptr) return;
    // The kind is checked first because the static_cast below does no checking of its own.
    if (command->mucKind != VLSequenceElement::KindGeneric) {
        KXError(false, kSource, __LINE__, "The dialogue needs a generic sequence element");
        return;
    }
    const auto* generic = static_cast<const VLSequenceElementGeneric*>(command);
    // A negative property turns into a huge unsigned number, -1 into 0xFFFFFFFF, which the range
    // check in GetDialogue then rejects.
    Display(static_cast<uint32_t>(generic->GetPropertyAsInteger(VLfield(kDialogueProperty))));
}

void VLMenuDialogue::DisplayAll() {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr) return;
    std::vector<uint32_t> ids(level->mvectorDialogues.size());
    for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
    Display(ids);
}

// The pointer leads into the current level's own vector, so the caller does not own it and may use
// it only while that vector stays unchanged.
const CResDescrManager::SDialogue* VLMenuDialogue::GetDialogue(uint32_t id) {
    const CResDescrManager::SResDescLevel* level = VLLevelTexts::CurrentLevel();
    if (level == nullptr) {
        KXError(false, kSource, __LINE__, "Warning : Unable to get a dialogue.");
        return nullptr;
    }
    if (id >= level->mvectorDialogues.size()) {
        KXError(false, kSource, __LINE__,
                "Warning : Trying to play an invalid dialogue. The current level has no dialogue withe ID %i.",
                static_cast<int32_t>(id));
        return nullptr;
    }
    return &level->mvectorDialogues[id];
}
