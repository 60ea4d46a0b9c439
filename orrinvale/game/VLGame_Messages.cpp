// The game object's share of the input bus's messages: it hears every message after the engine
// and keeps the overlay in step with the world (zoom and stature buttons, quick-action icons,
// portraits), and carries the quick save and load, the screenshot, the pause menu and the user
// lock. Simple and PC messages go through a table each; every other message is not its own.
//
// The bus is re-entrant: a handler that posts a message is called back before the post returns.
// Walks over the selection go over a copy, and walks over the characters re-read the count.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLPlayerProfile.h"
#include "orrinvale/campaign/VLPlayerProfileManager.h"
#include "orrinvale/campaign/VLSaveGame.h"
#include "orrinvale/campaign/VLSaveSnapshot.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/menus/VLPortraitBar.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "orrinvale/sound/VLSoundTypes.h"
#include "zozorev/core/KXChecksum.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/KXFileReplacement.h"
#include "zozorev/core/KXReplacementSet.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/input/ApplicationState.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureTarga.h"
#include "zozorev/ui/KXUIMouse.h"

namespace {

// Menu texts: the quick saves' shown names, the question before loading another mission.
constexpr uint32_t kQuickSaveText = 248;
constexpr uint32_t kExQuickSaveText = 249;
// The message of a quick save written beside the one before it, which could not be read and is
// kept under the name put for "%s".
constexpr uint32_t kQuickSaveKeptText = 360;
// The same when the copy kept beside takes that name only once the disk takes its rename, refused
// now (the set is tried again at each save and each start).
constexpr uint32_t kQuickSaveKeptLaterText = 363;
// The same of one before it that is damaged (its checksum broken, or too short to be a save), and
// of one without a checksum that could not be checked over a previous quick save whose checksum
// holds.
constexpr uint32_t kDamagedKeptText = 390, kDamagedKeptLaterText = 391;
constexpr uint32_t kUncheckedKeptText = 392, kUncheckedKeptLaterText = 393;
// The same over a previous quick save that cannot be read, which stays as it lies: its path put
// for the first "%s", why it cannot be read for the second, the name of the copy for the third.
constexpr uint32_t kUncheckedOverUnreadText = 405, kUncheckedOverUnreadLaterText = 406;
// F12 with no quick save, Left Shift+F12 with no previous quick save.
constexpr uint32_t kNoQuickSaveText = 394, kNoPreviousQuickSaveText = 395;
// The message of a quick save in place whose rotation (the one before it becoming the previous
// one) could not be put in place yet: the set's record does it once the disk takes the rename.
constexpr uint32_t kRotationLeftText = 361;
// The question before a load of another mission's save, which names it ("%s" its shown name, then
// its mission's) and what is left: the camp as it stands, a won mission, a mission.
constexpr uint32_t kLeaveCampQuestion = 444, kLeaveWonQuestion = 445, kLeaveMissionQuestion = 446;
// The jingles of a quick action started: the slot emptied, or still held by someone.
constexpr VLjingle kQuickActionDone = VLjingle(4);
constexpr VLjingle kQuickActionKept = VLjingle(5);
// The stature values of the selection.
constexpr uint32_t kStatureStanding = 1;
constexpr uint32_t kStatureCrouched = 2;
constexpr uint32_t kStatureBoth = 3;
constexpr uint32_t kStatureNobody = 0;
// The zoom end's parameter: bit 16 zoom in possible, bit 0 zoom out possible.
constexpr uint32_t kZoomInPossible = 0x10000;
constexpr uint32_t kZoomOutPossible = 0x1;

// The character of a PC message (the tables only hand PC messages to PC handlers).
VLPCInterface* PCOf(const VLMessage* message) { return static_cast<const VLMessagePC*>(message)->mpPC; }

// The character's panel in the bar; none for no character.
VLWidgetPortrait* PortraitOf(const VLPortraitBar* bar, const VLPCInterface* pc) {
    return pc != nullptr && bar != nullptr ? bar->FindPortrait(pc) : nullptr;
}

// What becomes of the quick save before a new one at F11.
enum class Fate {
    kRotates,              // it becomes the previous quick save, its bytes as they lie
    kDamaged,              // its checksum broken, or too short to be a save: kept beside
    kUnchecked,            // without a checksum record, over a previous quick save whose record holds: kept beside
    kUncheckedOverUnread,  // the same over a previous quick save that cannot be read: kept beside
};

// The previous quick save as a quick save without a checksum record finds it: one whose record
// holds; one the game has not checked (there is none, it was read whole without a record, or its
// record does not match); or one that cannot be read, and why (the system's error). Its file's
// path, for the player.
struct Previous {
    enum class Kind { kChecked, kUnchecked, kUnread };
    Kind meKind = Kind::kUnchecked;
    int miError = 0;
    std::string mstrFile;
};

// The fate of the quick save before a new one (the file `name`, whose bytes are `bytes`), told by
// its bytes alone: F11 reads nothing over the running game, which a read would change (the sound
// built again draws from the random stream, the keys held are let go, the pointer stays as it was
// until the mouse moves). Its checksum holding, it rotates. One without the record was written by
// an older version or lost its end, which only a read can tell; it rotates when this run has read
// those very bytes whole (an older version's that a load took), or when it replaces no save the
// game has checked (`previousOf`, asked only then: the previous quick save is missing, or read
// whole without a record or with a broken one). Otherwise the previous quick save stays as it
// lies and this one is kept beside, so that a cut one never takes its place: one whose record
// holds, and one that cannot be read, which may well be whole (a mode that forbids it, a disk
// that fails). One whose checksum is broken, or too short to name its mission, is damaged.
Fate FateOf(const std::vector<uint8_t>& bytes, const std::string& name, const std::function<Previous()>& previousOf) {
    VLSaveSnapshot previous;
    switch (previous.Take(bytes, name)) {
        case VLSaveSnapshot::FileOutcome::kSealed:
            return Fate::kRotates;
        case VLSaveSnapshot::FileOutcome::kUnsealed: {
            if (previous.GetMissionId() == VLSaveGame::kNoMission) return Fate::kDamaged;
            if (VLSaveSnapshot::WasReadWhole(name, bytes)) {
                VLSaveSnapshot::Log(VLGame::kSource, __LINE__,
                                    "The save '%s' has no checksum record and this run has read it whole (an older "
                                    "version's): it becomes the previous quick save as it lies.",
                                    name.c_str());
                return Fate::kRotates;
            }
            // Without a record, what the previous quick save is decides, and the log says which.
            const Previous found = previousOf();
            Fate fate = Fate::kUnchecked;
            std::string why = "the previous quick save's holds: that one stays, and this one is kept beside, unread.";
            if (found.meKind == Previous::Kind::kUnchecked) {
                fate = Fate::kRotates;
                why = "no previous quick save's holds: it becomes the previous quick save as it lies, unread.";
            } else if (found.meKind == Previous::Kind::kUnread) {
                fate = Fate::kUncheckedOverUnread;
                why = std::string("the previous quick save cannot be read (") + std::strerror(found.miError) +
                      "): that one stays as it lies, and this one is kept beside, unread.";
            }
            VLSaveSnapshot::Log(VLGame::kSource, __LINE__,
                                "The save '%s' has no checksum record (an older version's, or cut), and %s", name.c_str(),
                                why.c_str());
            return fate;
        }
        case VLSaveSnapshot::FileOutcome::kDamaged:
        case VLSaveSnapshot::FileOutcome::kMissing:
            break;
    }
    return Fate::kDamaged;
}

// The previous quick save of the player (the file of the save `leaf`) as the game finds it: checked
// when its checksum record holds, unchecked when it is missing or read whole without a record that
// holds, and unread when it cannot be read, with why. One that a set of this run has yet to put in
// place is taken for checked, as this version wrote it.
Previous PreviousOf(VLPlayerProfile* profile, const std::string& leaf) {
    const std::string file = VLSaveGame(profile, leaf, std::wstring()).GetFileName();
    if (!KXReplacementSet::IsPlaceFree(file)) return {Previous::Kind::kChecked, 0, file};
    std::vector<uint8_t> bytes;
    const int error = KXFile::ReadBytes(file, bytes);
    if (error == ENOENT) return {Previous::Kind::kUnchecked, 0, file};
    if (error != 0) return {Previous::Kind::kUnread, error, file};
    size_t content = 0;
    const bool bChecked = KXChecksum::Check(bytes, content) == KXChecksum::Seal::kWhole;
    return {bChecked ? Previous::Kind::kChecked : Previous::Kind::kUnchecked, 0, file};
}

// A toggle enabled or not, and active (its pictures for the mouse over it) or not.
void SetToggle(KXWidgetToggleButton<KXUIRendererBitmap>& toggle, bool enabled, bool active) {
    toggle.SetEnable(enabled);
    toggle.mbFocusOnHover = active;
}

}  // namespace

// Dispatch ----------------------------------------------------------------------------------------

VLGame::Handler VLGame::GetSimpleHandler(uint32_t subType) {
    static constexpr Handler kTable[kSimpleRows] = {
        &VLGame::Process_MSG_ZOOM_UP_START,       // 7
        &VLGame::Process_MSG_ZOOM_DOWN_START,     // 8
        &VLGame::Process_MSG_ZOOM_UP_END,         // 9
        &VLGame::Process_MSG_ZOOM_DOWN_END,       // 10
        &VLGame::Process_MSG_QUICK_SAVE,          // 11
        &VLGame::Process_MSG_QUICK_LOAD,          // 12
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 13 to 20
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,           // 21 to 27
        &VLGame::Process_MSG_LOCK_USER,           // 28
        &VLGame::Process_MSG_UNLOCK_USER,         // 29
        nullptr, nullptr, nullptr,                // 30 to 32
        &VLGame::Process_MSG_STATURE,             // 33
        &VLGame::Process_MSG_STATURE_CHANGE_END,  // 34
        &VLGame::Process_MSG_PRINT_SCREEN,        // 35
        nullptr,                                  // 36 the console (its own handlers)
        nullptr,                                  // 37 the console (its own handlers)
        &VLGame::Process_MSG_DISPLAY_MENU,        // 38
        nullptr,                                  // 39 the engine switches the display
        &VLGame::Process_MSG_SWITCH_TASK,         // 40
        nullptr,                                  // 41 the camp's start
        nullptr, nullptr,                         // 42, 43
        nullptr,                                  // 44 the campaign map
        nullptr,                                  // 45
        &VLGame::Process_MSG_RESET_INPUT,         // 46
    };
    if (subType < kFirstSimpleRow || subType >= kFirstSimpleRow + kSimpleRows) return nullptr;
    return kTable[subType - kFirstSimpleRow];
}

VLGame::Handler VLGame::GetPCHandler(uint32_t subType) {
    static constexpr Handler kTable[kPCRows] = {
        nullptr,                                         // 0
        &VLGame::Process_MSG_START_MACRO,                // 1
        &VLGame::Process_MSG_FIZZLE_MACRO,               // 2
        &VLGame::Process_MSG_DELETE_MACRO,               // 3
        &VLGame::Process_MSG_DELETE_MACRO,               // 4
        &VLGame::Process_MSG_START_RECORDING_MACRO,      // 5
        &VLGame::Process_MSG_STOP_RECORDING_MACRO,       // 6
        &VLGame::Process_MSG_UPDATE_RECORDING_MACRO,     // 7
        &VLGame::Process_MSG_DO_TETRIS_ON_MACRO,         // 8
        &VLGame::Process_MSG_CHANGE_QA_MEMORY,           // 9
        nullptr,                                         // 10
        &VLGame::Process_MSG_ENABLE_CHARACTER,           // 11
        &VLGame::Process_MSG_DISABLE_CHARACTER,          // 12
        &VLGame::Process_MSG_SELECT_CHARACTER,           // 13
        &VLGame::Process_MSG_SELECT_CHARACTER_WITH_ECHO, // 14
        &VLGame::Process_MSG_SELECT_CHARACTER,           // 15
        &VLGame::Process_MSG_SELECT_CHARACTER_WITH_ECHO, // 16
        nullptr,                                         // 17
        &VLGame::Process_MSG_UNSELECT_CHARACTER,         // 18
        nullptr, nullptr, nullptr,                       // 19 to 21
        nullptr, nullptr, nullptr, nullptr,              // 22 to 25: choosing and focusing actions
        &VLGame::Process_MSG_DISABLE_ACTION,             // 26
        &VLGame::Process_MSG_ENABLE_ACTION,              // 27
        nullptr, nullptr,                                // 28, 29
        &VLGame::Process_MSG_DISABLE_ALL_ACTIONS,        // 30
        &VLGame::Process_MSG_ENABLE_ALL_ACTIONS,         // 31
        nullptr, nullptr, nullptr, nullptr, nullptr,     // 32 to 36
        &VLGame::Process_MSG_STATURE_CHANGE,             // 37
        nullptr, nullptr, nullptr,                       // 38 to 40
        &VLGame::Process_MSG_SHOW_PC_INFORMATION,        // 41
        &VLGame::Process_MSG_HIDE_PC_INFORMATION,        // 42
    };
    return subType < kPCRows ? kTable[subType] : nullptr;
}

void VLGame::ReceiveMessage(const VLMessage& message) {
    Handler handler = nullptr;
    if (message.meType == VLtypeMessageSimple) {
        const uint32_t subType = static_cast<const VLMessageSimple&>(message).meSubType;
        // The console's rows and the camp's are answered by their own work.
        switch (subType) {
            case MSG_DISPLAY_CONSOLE:
                DisplayConsole();
                return;
            case MSG_HIDE_CONSOLE:
                HideConsole();
                return;
            case MSG_CAMP_START:
                CampStart();
                return;
            case MSG_SHOW_CAMPAIGN_MAP:
                DisplayCampaignMap();
                return;
            default:
                break;
        }
        handler = GetSimpleHandler(subType);
    } else if (message.meType == VLtypeMessagePC) {
        handler = GetPCHandler(static_cast<const VLMessagePC&>(message).meSubType);
    }
    if (handler != nullptr) (this->*handler)(&message);
}

uint32_t VLGame::CopySelection(VLPCInterface* (&copy)[kMaxCharacters]) const {
    if (mpEngine == nullptr) return 0;
    const int32_t size = mpEngine->mlistSelectedPCs.GetSize();
    const uint32_t count = size < 0 ? 0 : size > static_cast<int32_t>(kMaxCharacters) ? kMaxCharacters : static_cast<uint32_t>(size);
    for (uint32_t i = 0; i < count; ++i) copy[i] = mpEngine->mlistSelectedPCs[static_cast<int32_t>(i)];
    return count;
}

// Zoom and stature --------------------------------------------------------------------------------

void VLGame::Process_MSG_ZOOM_UP_START(const VLMessage*) { mbZoomingIn = true; }
void VLGame::Process_MSG_ZOOM_DOWN_START(const VLMessage*) { mbZoomingOut = true; }

void VLGame::Process_MSG_ZOOM_UP_END(const VLMessage* message) {
    mbZoomingIn = false;
    mbuttonZoomUp.SetEnable((message->mulParameter & kZoomInPossible) != 0);
    mbuttonZoomDown.SetEnable((message->mulParameter & kZoomOutPossible) != 0);
}

void VLGame::Process_MSG_ZOOM_DOWN_END(const VLMessage* message) {
    mbZoomingOut = false;
    mbuttonZoomUp.SetEnable((message->mulParameter & kZoomInPossible) != 0);
    mbuttonZoomDown.SetEnable((message->mulParameter & kZoomOutPossible) != 0);
}

void VLGame::Process_MSG_STATURE(const VLMessage*) { ApplyStature(mpEngine->RetrieveStature(nullptr)); }

void VLGame::ApplyStature(uint32_t stature) {
    bool downEnabled = false;
    bool upEnabled = false;
    switch (stature) {
        case kStatureStanding:
            downEnabled = true;
            break;
        case kStatureCrouched:
            upEnabled = true;
            break;
        case kStatureBoth:
            downEnabled = upEnabled = true;
            break;
        case kStatureNobody:
            break;
        default:
            return;
    }
    SetToggle(mtoggleDownArrow, downEnabled, downEnabled);
    SetToggle(mtoggleUpArrow, upEnabled, upEnabled);
    // An arrow a stature change held out of the frame is shown again once it may be used.
    if (downEnabled) mframeCharacterSelection.IncludeWidget(&mtoggleDownArrow);
    if (upEnabled) mframeCharacterSelection.IncludeWidget(&mtoggleUpArrow);
    mtoggleDownArrow.SetSelected(false);
    mtoggleUpArrow.SetSelected(false);
}

void VLGame::Process_MSG_STATURE_CHANGE_END(const VLMessage*) { mbStandingUp = mbCrouching = false; }

void VLGame::Process_MSG_STATURE_CHANGE(const VLMessage* message) {
    if (message->mulParameter != 0) {
        mbCrouching = true;
    } else {
        mbStandingUp = true;
    }
}

// Quick save and quick load -----------------------------------------------------------------------

void VLGame::Process_MSG_QUICK_SAVE(const VLMessage*) {
    // 1. The loop posts the message again once a zoom could start.
    if (!mpEngine->IsZoomPossible()) {
        mbQuickSavePending = true;
        return;
    }
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile != nullptr) {
        VLSaveGame* quick = profile->GetSaveGame(std::string(kQuickSave));
        if (quick == nullptr) quick = profile->CreateSaveGame(Toolbox::GetMenuText(kQuickSaveText), kQuickSave);
        const std::string file = quick->GetFileName();
        // 2. What is read is what lies in place: a set of this run that has yet to put the quick
        // save or its thumbnail in place is tried again first. One that still waits would refuse
        // the new quick save's set: the quick save is refused now.
        const bool bFree = KXReplacementSet::IsPlaceFree(file) &&
                           KXReplacementSet::IsPlaceFree(quick->GetThumbFileName());
        // 3. The previous quick save, read whole before anything is written, becomes
        // "ExQuickSave" in the same set as the new one, its bytes as they are, the profiles that
        // name both written before: a quick save that cannot be written leaves both as they were.
        // Its bytes alone tell whether it does (FateOf): its checksum holds; or it has none (as an
        // older version wrote it, or cut) and either this run has read it whole or the previous
        // quick save is missing or was read whole without a checksum that holds (not one that
        // cannot be read, which may be whole). Any other is kept beside with its thumbnail, so
        // that it leaves its place only as the new one takes it: one whose checksum is broken, or
        // too short to be a save, and one without a checksum over a previous quick save that is
        // checked or cannot be read (which stays as it lies, with its thumbnail and entry), by
        // copies in that same set; one that cannot be read at all (a folder, a file the game may
        // not read), which F12 cannot load either, is renamed beside just before the set and put
        // back when the set is refused. Either way it blocks nothing, the one before it left as it
        // is, and a refused quick save changes nothing.
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> thumbnail;
        bool bThumbnail = false;
        const bool bFound = bFree && KXFile::Exists(file);
        const bool bRead = bFound && quick->ReadFiles(bytes, thumbnail, bThumbnail);
        Previous previousFound;
        const Fate fate = bRead ? FateOf(bytes, file, [&] { return previousFound = PreviousOf(profile, kExQuickSave); })
                                : Fate::kDamaged;
        const bool bRotate = bRead && fate == Fate::kRotates;
        const std::string kept = bFound && !bRotate ? quick->FindKeptName() : std::string();
        const std::string keptThumbnail = kept.empty() ? std::string() : VLSaveGame::ThumbNameOf(kept);
        VLSaveGame* previous = nullptr;
        if (bRotate) {
            previous = profile->GetSaveGame(std::string(kExQuickSave));
            if (previous == nullptr) previous = profile->CreateSaveGame(Toolbox::GetMenuText(kExQuickSaveText), kExQuickSave);
            previous->SetText(Toolbox::GetMenuText(kExQuickSaveText));
        }
        const VLSaveGame::Companions companions = [&](KXReplacementSet& set) {
            if (previous != nullptr)
                return previous->AddFiles(set, VLSaveGame::BytesWriter(bytes),
                                          bThumbnail ? VLSaveGame::BytesWriter(thumbnail) : VLSaveGame::Writer());
            if (kept.empty()) return true;
            if (bRead && !set.Add(kept).Write(bytes)) return false;
            return !bThumbnail || set.Add(keptThumbnail).Write(thumbnail);
        };
        // 4. The thumbnail, the mission, the profiles. A quick save that waits for a set, and a
        // file that could be neither read nor kept beside, are not written over.
        mpEngine->PerformSnapshot();
        bool bSaved = false;
        const bool bAside = bFound && !bRead && !kept.empty() && quick->SetAside(kept);
        if (!bFree || (bFound && !bRotate && kept.empty()) || (bFound && !bRead && !bAside)) {
            RefuseSave(quick);
        } else {
            bSaved = WriteSave(GetMissionId(), quick, companions, [&] {
                if (bAside) quick->PutBack(kept);
            });
        }
        if (previous != nullptr) {
            previous->SynchronizeWithFile();
            // No entry is left without its file, but one that a set has yet to put in place.
            if (!bSaved && !KXFile::Exists(previous->GetFileName()) && KXReplacementSet::IsPlaceFree(previous->GetFileName()))
                profile->RemoveSaveGame(std::string(kExQuickSave));
        }
        if (bSaved && !kept.empty()) {
            // The copy kept beside takes its place with its thumbnail, or once the disk lets it when a
            // rename of theirs is refused. The player is told why it is kept: it could not be read,
            // it is damaged, or it could not be checked; over a previous quick save that cannot be
            // read, that one too, why, and that it stays for Left Shift+F12.
            const bool bInPlace = KXReplacementSet::IsPlaceFree(kept) && KXReplacementSet::IsPlaceFree(keptThumbnail);
            const char* why = !bRead ? "cannot be read" : fate == Fate::kDamaged ? "is damaged" : "cannot be checked";
            KXError(false, kSource, __LINE__, bInPlace ? "The save '%s' %s; it is kept as '%s'."
                                                       : "The save '%s' %s; it will be kept as '%s' once the disk takes its rename.",
                    file.c_str(), why, kept.c_str());
            if (bRead && fate == Fate::kUncheckedOverUnread) {
                const uint32_t text = bInPlace ? kUncheckedOverUnreadText : kUncheckedOverUnreadLaterText;
                DisplayMessage(Toolbox::FillWords(Toolbox::GetMenuText(text),
                                                  {previousFound.mstrFile, std::strerror(previousFound.miError), kept}),
                               kMessageFrames);
            } else {
                const uint32_t text = !bRead                   ? (bInPlace ? kQuickSaveKeptText : kQuickSaveKeptLaterText)
                                      : fate == Fate::kDamaged ? (bInPlace ? kDamagedKeptText : kDamagedKeptLaterText)
                                                               : (bInPlace ? kUncheckedKeptText : kUncheckedKeptLaterText);
                DisplayMessage(Toolbox::FillWords(Toolbox::GetMenuText(text), {kept}), kMessageFrames);
            }
        }
        // Until then Left Shift+F12 loads the one before, and the player is told.
        if (bSaved && previous != nullptr &&
            (!KXReplacementSet::IsPlaceFree(previous->GetFileName()) ||
             !KXReplacementSet::IsPlaceFree(previous->GetThumbFileName())))
            DisplayMessage(Toolbox::GetMenuText(kRotationLeftText), kMessageFrames);
        VLPlayerProfileManager::mInstance.Save();
    }
    // 5. Input again from where the cursor is.
    if (mui.mpMouse != nullptr) mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    KXThreadedInput::CleanUpInputs();
}

void VLGame::Process_MSG_QUICK_LOAD(const VLMessage*) {
    if (!mpEngine->IsZoomPossible()) {
        mbQuickLoadPending = true;
        return;
    }
    VLPlayerProfile* profile = VLPlayerProfileManager::mInstance.GetActiveProfile();
    if (profile == nullptr) return;
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    const bool previous = bus != nullptr && bus->IsModifierAdd();
    VLSaveGame* save = profile->GetSaveGame(std::string(previous ? kExQuickSave : kQuickSave));
    // None there (no entry, or no file that a set of this run has yet to put in place, in a
    // player's folder the game acts in): the player is told so.
    if (save == nullptr ||
        (!KXFile::Exists(save->GetFileName()) && KXReplacementSet::IsPlaceFree(save->GetFileName()))) {
        DisplayMessage(Toolbox::GetMenuText(previous ? kNoPreviousQuickSaveText : kNoQuickSaveText), kMessageFrames);
        return;
    }
    // A quick save whose file tells no mission is none to load: the player is told why (its file
    // cannot be read, its folder cannot be reached, or else it is damaged) rather than asked
    // about another mission. A file or a folder that could not be read at the start may be by now.
    if (save->GetMissionID() == VLSaveGame::kNoMission) save->SynchronizeWithFile();
    if (save->GetMissionID() == VLSaveGame::kNoMission) {
        DisplayMessage(RefusedLoadText(save), kMessageFrames);
        return;
    }
    if (save->GetMissionID() != GetMissionId()) {
        // The player is told which save he loads, and what he leaves for it: after the load
        // "Continue" holds that save, and of the camp or the mission (won or not) only what he saved
        // of it is left.
        const VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
        const uint32_t question =
            mbInElmswold ? kLeaveCampQuestion : mpEngine->mbMissionWon ? kLeaveWonQuestion : kLeaveMissionQuestion;
        const std::string mission =
            campaign != nullptr ? campaign->GetMissionShownName(save->GetMissionID()) : std::string();
        const std::wstring asked =
            Toolbox::FillWords(Toolbox::GetMenuText(question), {Toolbox::Convert(save->GetText()), mission});
        VLMenusInterface* menus = VLMenusInterface::mpInstance;
        if (menus == nullptr || !menus->AskForConfirmation(&mui, asked)) return;
    }
    mgameOperation.mulType = VLGameOperation::kLoad;
    mgameOperation.mpSaveGame = save;
}

// User lock, screenshot, pause menu, task switch, input reset -------------------------------------

void VLGame::Process_MSG_LOCK_USER(const VLMessage*) {
    KXThreadedInput::SetMouseEnabled(false);
    mui.SetInputOnWindow(&mframeCharacterSelection, false);
    mui.SetInputOnWindow(&mframeMissionButtons, false);
    if (!mbInElmswold) {
        if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) {
            if (KXFrameWnd* window = minimap->GetWindow()) mui.SetInputOnWindow(window, false);
        }
    }
}

void VLGame::Process_MSG_UNLOCK_USER(const VLMessage*) {
    KXThreadedInput::SetMouseEnabled(true);
    if (mui.mpMouse != nullptr) {
        mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
        mui.mpMouse->mvectorHotSpot = KXThreadedInput::GetHotSpot();
    }
    KXThreadedInput::CleanUpInputs();
    mui.SetInputOnWindow(&mframeCharacterSelection, true);
    mui.SetInputOnWindow(&mframeMissionButtons, true);
    if (!mbInElmswold) {
        if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) {
            if (KXFrameWnd* window = minimap->GetWindow()) mui.SetInputOnWindow(window, true);
        }
    }
}

std::string VLGame::GetScreenshotFileName() {
    char name[32];
    for (uint32_t number = 0;; ++number) {
        std::snprintf(name, sizeof name, "screen%03u.tga", number);
        if (number == kLastScreenshot || !KXFile::Exists(name)) return name;
    }
}

void VLGame::Process_MSG_PRINT_SCREEN(const VLMessage*) {
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    KXPictureTarga picture;
    if (bus != nullptr && bus->IsActionSuspended()) {
        mpEngine->PerformWideSnapshot(picture);
    } else if (mpDrawManager != nullptr) {
        picture.LoadFromSurface(mpDrawManager, 0);
        if (bus != nullptr && bus->IsModifierAdd()) picture.FilterMedian(3, 3);
    }
    picture.SaveToFile(GetScreenshotFileName());
}

void VLGame::Process_MSG_DISPLAY_MENU(const VLMessage*) {
    mpEngine->PerformSnapshot();
    if (mpSound != nullptr) mpSound->SetMode(SOUND_MODE_MENU);
    mbResumeAfterMenu = true;
    DisplayMenu();
}

void VLGame::Process_MSG_SWITCH_TASK(const VLMessage*) { active = 0; }

void VLGame::Process_MSG_RESET_INPUT(const VLMessage*) {
    mmouseState = KXInputMouseState();
    mkeyboardState = KXInputKeyboardState();
    mui.Reset();
    if (mui.mpMouse != nullptr) mui.mpMouse->mpointPosition = KXThreadedInput::mpointPosition;
    KXThreadedInput::CleanUpInputs();
}

// Quick actions -----------------------------------------------------------------------------------

void VLGame::RefreshQAStartIcons() {
    bool any = false;
    for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize() && !any; ++i) {
        for (uint16_t slot = 0; slot < vlgame::kQuickActionSlots && !any; ++slot)
            any = mpEngine->HasQuickAction(mpEngine->marrayPCs[i], slot);
    }
    mbuttonQuickStart.SetEnable(any);
}

uint16_t VLGame::ChooseRecordingPlace() {
    VLPCInterface* selection[kMaxCharacters];
    const uint32_t count = CopySelection(selection);
    if (mpEngine->marrayPCs.GetSize() == 0) return 0;
    for (uint16_t slot = 0; slot < vlgame::kQuickActionSlots; ++slot) {
        bool taken = false;
        for (uint32_t i = 0; i < count && !taken; ++i) taken = mpEngine->HasQuickAction(selection[i], slot);
        if (!taken) return slot;
    }
    return 0;
}

void VLGame::Process_MSG_START_MACRO(const VLMessage* message) {
    const uint32_t slot = message->mulParameter;
    VLPCInterface* pc = PCOf(message);
    bool emptied = true;
    if (pc != nullptr) {
        if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc)) panel->RemoveQA(slot);
        emptied = !mpEngine->HasQuickAction(pc, slot);
    } else {
        for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize(); ++i) {
            VLPCInterface* each = mpEngine->marrayPCs[i];
            if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), each)) panel->RemoveQA(slot);
            if (mpEngine->HasQuickAction(each, slot)) emptied = false;
        }
        // Somebody still holds the slot: neither the close-up nor a jingle.
        if (mpEngine->marrayPCs.GetSize() != 0 && !emptied) {
            RefreshQAStartIcons();
            return;
        }
        vlgame::PostPC(MSG_DO_TETRIS_ON_MACRO, slot);
    }
    if (mpEngine->mbQuickActionStarted && mpSound != nullptr)
        mpSound->PlayJingle(emptied ? kQuickActionDone : kQuickActionKept);
    RefreshQAStartIcons();
}

void VLGame::Process_MSG_FIZZLE_MACRO(const VLMessage* message) {
    if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), PCOf(message))) panel->BlinkQA(message->mulParameter);
}

void VLGame::Process_MSG_DELETE_MACRO(const VLMessage* message) {
    const uint32_t slot = message->mulParameter;
    if (VLPCInterface* pc = PCOf(message)) {
        if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc)) panel->RemoveQA(slot);
    } else {
        for (int32_t i = 0; i < mpEngine->marrayPCs.GetSize(); ++i) {
            if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), mpEngine->marrayPCs[i])) panel->RemoveQA(slot);
        }
        vlgame::PostPC(MSG_DO_TETRIS_ON_MACRO, slot);
    }
    RefreshQAStartIcons();
}

void VLGame::Process_MSG_START_RECORDING_MACRO(const VLMessage* message) {
    mbRecordingMacro = true;
    KXThreadedInput::mbPulseMode = true;
    if (VLPCInterface* pc = PCOf(message)) {
        if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc)) panel->StartRecordingQA(muwRecordingSlot);
    } else {
        StartRecordMacroForSelectedPeople(muwRecordingSlot);
    }
}

void VLGame::Process_MSG_STOP_RECORDING_MACRO(const VLMessage* message) {
    mbRecordingMacro = false;
    KXThreadedInput::mbPulseMode = false;
    if (VLPCInterface* pc = PCOf(message)) {
        if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc))
            panel->StopRecordingQA(muwRecordingSlot, mpEngine->HasQuickAction(pc, muwRecordingSlot));
    } else {
        EndRecordMacroForSelectedPeople(muwRecordingSlot);
    }
    RefreshQAStartIcons();
}

void VLGame::Process_MSG_UPDATE_RECORDING_MACRO(const VLMessage*) {
    if (mbRecordingMacro) {
        EndRecordMacroForUnSelectedPeople(muwRecordingSlot);
        StartRecordMacroForSelectedPeople(muwRecordingSlot);
    }
    RefreshQAStartIcons();
}

void VLGame::Process_MSG_DO_TETRIS_ON_MACRO(const VLMessage* message) {
    for (uint32_t slot = message->mulParameter; slot < vlgame::kQuickActionSlots; ++slot) mpPortraitBar->DoTetrisQA(slot);
}

void VLGame::Process_MSG_CHANGE_QA_MEMORY(const VLMessage* message) {
    const auto slot = static_cast<uint16_t>(message->mulParameter & 0xFFFF);
    EndRecordMacroForSelectedPeople(muwRecordingSlot);
    StartRecordMacroForSelectedPeople(slot);
    muwRecordingSlot = slot;
}

void VLGame::StartRecordingMacroFromOutside() {
    if (mbRecordingMacro) {
        vlgame::PostPC(MSG_CHANGE_QA_MEMORY, (muwRecordingSlot + 1u) % vlgame::kQuickActionSlots);
        return;
    }
    muwRecordingSlot = ChooseRecordingPlace();
    vlgame::PostPC(MSG_START_RECORDING_MACRO, muwRecordingSlot);
}

// Characters and their portraits ------------------------------------------------------------------

void VLGame::Process_MSG_ENABLE_CHARACTER(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (!mbInElmswold && pc != nullptr) pc->DisplayInterface(false);
}

void VLGame::Process_MSG_DISABLE_CHARACTER(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (!mbInElmswold && pc != nullptr) pc->HideInterface(false);
}

void VLGame::Process_MSG_SELECT_CHARACTER(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (!mbInElmswold) {
        if (pc == nullptr) {
            mpPortraitBar->SetAllPortraitOpened(true);
        } else if (pc->IsSelectable()) {
            mpPortraitBar->SetPortraitOpened(pc, true);
        }
        return;
    }
    if (pc != nullptr) {
        if (pc->IsSelectable()) {
            pc->DisplayInterface(true);
            mpPortraitBar->SetPortraitOpened(pc, true);
        }
    } else {
        for (int32_t i = mpEngine->marrayPCs.GetSize() - 1; i >= 0; --i) {
            if (i >= mpEngine->marrayPCs.GetSize()) continue;
            VLPCInterface* each = mpEngine->marrayPCs[i];
            if (!each->IsSelectable()) continue;
            each->DisplayInterface(true);
            mpPortraitBar->SetPortraitOpened(each, true);
        }
    }
    UpdateSelectedTeam();
}

void VLGame::Process_MSG_SELECT_CHARACTER_WITH_ECHO(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (pc == nullptr) return;
    if (mbInElmswold) {
        pc->DisplayInterface(true);
        mpPortraitBar->SetPortraitOpened(pc, true);
        UpdateSelectedTeam();
    } else if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc)) {
        panel->Open();
    }
}

void VLGame::Process_MSG_UNSELECT_CHARACTER(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (!mbInElmswold) {
        if (pc != nullptr) {
            mpPortraitBar->SetPortraitOpened(pc, false);
        } else {
            mpPortraitBar->SetAllPortraitOpened(false);
        }
        return;
    }
    if (pc != nullptr) {
        pc->HideInterface(true);
    } else {
        mpPortraitBar->RemoveAllPortraits();
    }
    UpdateSelectedTeam();
}

void VLGame::Process_MSG_UNSELECT_ALL_CHARACTER(const VLMessage*) {
    mpPortraitBar->RemoveAllPortraits();
    UpdateSelectedTeam();
}

void VLGame::Process_MSG_DISABLE_ACTION(const VLMessage* message) {
    if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), PCOf(message)))
        panel->DisableActionWidget(static_cast<uint16_t>(message->mulParameter));
}

void VLGame::Process_MSG_ENABLE_ACTION(const VLMessage* message) {
    VLPCInterface* pc = PCOf(message);
    if (pc == nullptr) return;
    const auto slot = static_cast<uint16_t>(message->mulParameter);
    if (pc->IsActionSlotDisabled(slot)) return;
    if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), pc)) panel->EnableActionWidget(slot);
}

void VLGame::Process_MSG_DISABLE_ALL_ACTIONS(const VLMessage* message) {
    if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), PCOf(message))) panel->DisableAllActionWidgets();
}

void VLGame::Process_MSG_ENABLE_ALL_ACTIONS(const VLMessage* message) {
    if (VLWidgetPortrait* panel = PortraitOf(mpPortraitBar.get(), PCOf(message))) {
        for (uint16_t slot = 0; slot < 3; ++slot) panel->EnableActionWidget(slot);
    }
}

void VLGame::Process_MSG_SHOW_PC_INFORMATION(const VLMessage* message) {
    if (!mbInElmswold) return;
    minfoPopup.SetPosition(GetUIMousePoint());
    minfoPopup.Update(PCOf(message));
}

void VLGame::Process_MSG_HIDE_PC_INFORMATION(const VLMessage*) {
    if (mbInElmswold) minfoPopup.Update(nullptr);
}
