// The information display drawn at the end of each frame (version, play time, frame time, the
// music and sample-cache panel) and the pause menu run over the mission.
#include <cstdio>
#include <string>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLGameInputTranslator.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGame.h"
#include "orrinvale/game/VLGameCommon.h"
#include "orrinvale/game/VLglobalOptions.h"
#include "orrinvale/mapview/VLDrawManager.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/sound/VLSound.h"
#include "zozorev/core/KXClock.h"
#include "zozorev/input/KXThreadedInput.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/ui/KXUIMouse.h"

namespace {

// The three music bars' colours on a 5-6-5 screen and on a 5-5-5 one.
constexpr uint16_t kBarColours565[3] = {0x97CC, 0xFE40, 0xFA80};
constexpr uint16_t kBarColours555[3] = {0x4BEC, 0x7F20, 0x7540};

KXGeoBoundingBox2D Box(float x0, float y0, float x1, float y1) {
    return KXGeoBoundingBox2D(KXGeoPoint2D(x0, y0), KXGeoPoint2D(x1, y1));
}

}  // namespace

uint32_t VLGame::MusicBarWidth(uint32_t counter) { return 128 * (counter / 256); }

std::string VLGame::FormatPlayTime(uint32_t seconds) {
    seconds %= 65536;
    char text[32];
    std::snprintf(text, sizeof text, "%02u:%02u", seconds / 60, seconds % 60);
    return text;
}

std::string VLGame::FormatFrameTime(const uint32_t (&window)[10]) {
    uint32_t sum = 0;
    for (uint32_t time : window) sum += time;
    const uint32_t average = sum / 10;
    char text[48];
    std::snprintf(text, sizeof text, "Time %03u -> FPS %02u", average, average != 0 ? 1000 / average : 0);
    return text;
}

void VLGame::DisplayInfo() {
    VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    KXDrawManager* draw = mpDrawManager;
    // Frame time: the window moves on each drawn frame, shown or not.
    const uint32_t now = KXClock::GetTicks();
    for (int i = 0; i < 9; ++i) maulFrameTimes[i] = maulFrameTimes[i + 1];
    maulFrameTimes[9] = now - mulLastFrameTicks;
    if (bus == nullptr || !bus->IsShowInfo() || draw == nullptr) {
        mlMaxPendingSounds = 0;
        VLArtificialIntelligence::DisplayScreenRemarks();
        return;
    }
    const uint16_t W = draw->GetWidth(0);
    const uint16_t H = draw->GetHeight(0);
    // Play time and version.
    draw->PrintNice(static_cast<uint16_t>(W - 140), static_cast<uint16_t>(H - 32), "v%d.%d.%03d (%s)",
                    gGlobalOptions.muwMajorVersion, gGlobalOptions.muwMinorVersion, gGlobalOptions.muwBuildNumber,
                    gGlobalOptions.mstrVersionSuffix.c_str());
    draw->PrintNice(static_cast<uint16_t>(W - 200), 8, "%s", FormatPlayTime(GetCurrentPlayingTime()).c_str());
    draw->PrintNice(static_cast<uint16_t>(W - 200), 16, "%s", FormatFrameTime(maulFrameTimes).c_str());
    // The sound panel.
    auto* sound = dynamic_cast<VLSound*>(mpSound);
    if (gGlobalOptions.mbSound && sound != nullptr) {
        const float x0 = W - 160.0f;
        const float y0 = H - 200.0f;
        draw->PrintNice(static_cast<uint16_t>(x0), static_cast<uint16_t>(y0 - 12), "Music mode");
        draw->DrawBoundingBox(0, Box(x0, y0, x0 + 129, y0 + 33), 0xffff, 0);
        const uint32_t counters[3] = {sound->mulQuietCounter.load(), sound->mulAlertCounter.load(),
                                      sound->mulFightCounter.load()};
        const uint16_t* colours = draw->GetPixelMode() == 15 ? kBarColours555 : kBarColours565;
        for (int i = 0; i < 3; ++i) {
            const uint32_t width = MusicBarWidth(counters[i]);
            if (width == 0) continue;
            const KXGeoBoundingBox2D bar = Box(x0 + 1, y0 + 3 + 10.0f * i, x0 + 1 + width, y0 + 11 + 10.0f * i);
            draw->Fill(0, &bar, colours[i], 0);
        }
        draw->PrintNice(static_cast<uint16_t>(x0 + 96), static_cast<uint16_t>(y0 - 12), "%d%%",
                        static_cast<int>(sound->GetStreamRelativePosition() * 100.0f));
        uint32_t rgb = 0x00FF7F;
        switch (sound->meMusicMode.load()) {
            case MUSIC_ALERT: rgb = 0xFF7F00; break;
            case MUSIC_FIGHT: rgb = 0xFF007F; break;
            default: break;
        }
        if (sound->mbMusicStartRequest) rgb = 0x007FFF;
        const uint16_t packed = mpGameDrawManager != nullptr ? mpGameDrawManager->GetPackedColor(rgb) : 0;
        const KXGeoBoundingBox2D mode = Box(x0 + 84, y0 - 8, x0 + 96, y0 - 4);
        draw->Fill(0, &mode, packed, 0);
        VLsampleCacheStats stats;
        int32_t pending = 0;
        sound->GetCacheStats(&stats, pending);
        const KXGeoBoundingBox2D cache = Box(x0 - 24, y0 + 88, x0 + 156, y0 + 130);
        draw->Fill(0, &cache, mpGameDrawManager != nullptr ? mpGameDrawManager->GetPackedColor(0x7F7FA0) : 0, 0);
        const VLsampleCounters* rows[4] = {&stats.mFX, &stats.mSources, &stats.mExclamations, &stats.mTotal};
        const char* const names[4] = {"FX", "SR", "SP", "GL"};
        for (int i = 0; i < 4; ++i)
            draw->PrintNice(static_cast<uint16_t>(x0 - 24), static_cast<uint16_t>(y0 + 88 + 10 * i),
                            "H %06u M %06u S: %05u Kb %s", rows[i]->mulHits, rows[i]->mulLoads, rows[i]->mulBytes / 1024,
                            names[i]);
        if (pending > mlMaxPendingSounds) mlMaxPendingSounds = pending;
        const KXGeoBoundingBox2D sounds = Box(x0 - 24, y0 + 48, x0 + 156, y0 + 60);
        draw->Fill(0, &sounds, mpGameDrawManager != nullptr ? mpGameDrawManager->GetPackedColor(0x208040) : 0, 0);
        draw->PrintNice(static_cast<uint16_t>(x0 - 24), static_cast<uint16_t>(y0 + 48), "PS: %4d MAX: %4d", pending,
                        mlMaxPendingSounds);
    }
    VLArtificialIntelligence::DisplayScreenRemarks();
}

void VLGame::DisplayMenu() {
    // 1. The clock stands still under the menu.
    SuspendPlayTimeRecording();
    VLMenusInterface* menus = VLMenusInterface::mpInstance;
    if (menus != nullptr) {
        // 2. Shown again as long as the options changed the screen.
        while (menus->DisplayIngameMenu(&mui)) {
            const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
            if (profile != nullptr)
                ChangeResolution(static_cast<uint16_t>(profile->GetScreenWidth()),
                                 static_cast<uint16_t>(profile->GetScreenHeight()));
            if (mbCampaignMapShown) ReshowCampaignMap();
            mpEngine->Draw();
            mui.RefreshLoop(0);
        }
        // 3. The detail and the keys of the profile.
        mpEngine->ChangeDetailLevel();
        if (mpInputTranslator != nullptr) mpInputTranslator->ReflectActiveKeyConfig();
        // 4. A save is written at once; the loop carries out the rest in this frame.
        mgameOperation = menus->GetIngameOperation();
        if (mgameOperation.mulType == VLGameOperation::kSave) {
            if (mgameOperation.mpSaveGame != nullptr) Serialize(GetMissionId(), mgameOperation.mpSaveGame, true);
            mgameOperation.mulType = VLGameOperation::kNone;
        }
    }
    // 6. The map sees the mouse where it now is.
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance)
        bus->ForwardMessage(VLMessageMouse(MSG_MOUSE_MOVED, GetUIMousePoint()));
    // 7.
    StartPlayTimeRecording();
}
