// The natives of the camera and the interface: the camera's place, scrolls and zoom, the dialogues,
// pop-ups, console and short briefings, the outline display, view cones and minimap dots, the fade
// of the screen, the global freeze, the forced victory check, and what the script language lacks
// (random numbers, bitwise operations).
#include <cstdint>
#include <algorithm>
#include <cstring>

#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLElmswoldStat.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLShortBriefingsInterface.h"
#include "orrinvale/levelmap/VLPointScript.h"
#include "orrinvale/menus/VLMenuDialogue.h"
#include "orrinvale/menus/VLMenuPopupScroll.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/script/VLScript.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFloatToInt.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXDrawViewport.h"

namespace {

// The simple messages the natives forward: the console shown, the outline display toggled, the
// input reset after a modal window.
// The trap jingle.
constexpr VLjingle kTrapJingle = VLjingle(6);
// The screen's surface handle.
constexpr uint32_t kScreen = 0;

// With no messenger instance the message is simply dropped, so natives can call this without
// testing for the bus themselves.
void ForwardSimple(VLsubTypeSimpleMessage message) {
    if (VLMessengerInterface* bus = VLMessengerInterface::mpInstance) {
        bus->ForwardMessage(VLMessageSimple(message));
    }
}

// The map point of a camera native's location; null (reported) for none or a location that is
// no point.
const VLPointScript* CameraPoint(VMHandle location, int32_t line) {
    // The point is looked up before the engine test, and one report covers both failures: a handle
    // that names no point, and a point given while no engine exists.
    const VLPointScript* point = VLScript::GetScriptPoint(location);
    if (point == nullptr || VLScript::mpEngine == nullptr) {
        KXError(false, VLScript::kSource, line, "JETZT GEHT'S LOS ! Script error : Trying to move the camera to NULL !");
    }
    // A non-null answer also means that VLScript::mpEngine exists. The camera natives rely on this
    // and use mpEngine without a test of their own.
    return VLScript::mpEngine != nullptr ? point : nullptr;
}

// The minimap dot codes scripts may give, and the colour each sets (none: the colours stay).
struct DotCode {
    uint16_t muwCode;
    // The code is refused for an element whose IsHuman() is false.
    bool mbHumansOnly;
    bool mbColoured;
    // Read only when mbColoured is set; the zeros in the uncoloured rows are never turned into a
    // colour.
    uint8_t mucRed, mucGreen, mucBlue;
};
// Codes must stay distinct, because CustomizeMinimapDisplay walks the whole table and keeps the
// last match. The three colours go by hundreds: the 100s share one, the 200s another and the 300s
// a third, while 0, 1, 500 and 666 carry none.
constexpr DotCode kDotCodes[] = {
    {0, false, false, 0, 0, 0},       {1, false, false, 0, 0, 0},       {100, false, true, 165, 255, 82},
    {101, false, true, 165, 255, 82}, {102, false, true, 165, 255, 82}, {111, true, true, 165, 255, 82},
    {200, false, true, 255, 0, 0},    {201, false, true, 255, 0, 0},    {202, false, true, 255, 0, 0},
    {222, true, true, 255, 0, 0},     {300, false, true, 0, 190, 255},  {301, false, true, 0, 190, 255},
    {302, false, true, 0, 190, 255},  {333, true, true, 0, 190, 255},   {500, false, false, 0, 0, 0},
    {666, false, false, 0, 0, 0},
};

}  // namespace

// Turns the point to be centred into the view's top-left origin, then pulls that origin inside the
// map. It can also change the engine's zoom, so calling it is not a pure test. It reads
// VLEngine::mpEngine, not the script class's own mpEngine.
KXGeoPoint2D VLScript::CheckLocationIsValidForCamera(const KXGeoPoint2D& point) {
    VLEngine* engine = VLEngine::mpEngine;
    if (engine == nullptr) {
        return KXGeoPoint2D(0.0f, 0.0f);
    }
    const float zoom = engine->mfZoom;
    const float width = engine->mfViewWidth;
    const float height = engine->mfViewHeight;
    // Half the view is width / (2 * zoom) map units. With a view 800 wide and the point at x =
    // 1000, zoom 2 gives 1000 - 200 = 800, and zoom 0.5 gives 1000 - 800 = 200.
    float x = static_cast<float>(KXFloatToInt<int32_t>(point.x - width / (2.0f * zoom)));
    float y = static_cast<float>(KXFloatToInt<int32_t>(point.y - height / (2.0f * zoom)));
    // Remembered because the far-edge tests below need to know whether the near edge had already
    // pushed the origin to 0.
    const bool clampedX = x < 0.0f;
    const bool clampedY = y < 0.0f;
    if (clampedX) {
        x = 0.0f;
    }
    if (clampedY) {
        y = 0.0f;
    }
    // A map smaller than the view on that axis: the view goes back to zoom 1 at the map's corner
    // (the zoom level follows the factor).
    const auto unzoomed = [engine] {
        engine->mfZoom = 1.0f;
        engine->muwZoomLevel = 1;
        return KXGeoPoint2D(0.0f, 0.0f);
    };
    if (x + width / zoom > engine->mfMapWidth) {
        // The origin is already at 0 and the view still passes the far edge, so the map is too
        // small on this axis. For example, at zoom 0.5 a view 800 wide covers 1600 units; on a map
        // 1200 wide, a point at x = 500 is clamped from -300 to 0, and 0 + 1600 exceeds 1200.
        if (clampedX) {
            return unzoomed();
        }
        x = engine->mfMapWidth - width / zoom;
    }
    // The overlay's strip shows no map, so it is taken off the height before the division. This
    // lets the origin go further down than the full view height would, until the map's last row
    // meets the strip.
    const float mapRows = (height - VLEngine::kOverlayHeight) / zoom;
    if (y + mapRows > engine->mfMapHeight) {
        if (clampedY) {
            return unzoomed();
        }
        y = engine->mfMapHeight - mapRows;
    }
    // At half zoom one screen pixel spans two map units, so the origin is kept even. An odd value
    // steps down, as from 201 to 200, never up, which keeps the far edge within the limit just
    // applied.
    if (zoom == 0.5f) {
        if ((KXFloatToInt<int32_t>(x) & 1) != 0) {
            x -= 1.0f;
        }
        if ((KXFloatToInt<int32_t>(y) & 1) != 0) {
            y -= 1.0f;
        }
    }
    return KXGeoPoint2D(x, y);
}

// Only the engine's flag is written, so the same native freezes and, with false, releases.
void VLScript::FreezeAll(bool frozen) {
    if (mpEngine != nullptr) {
        mpEngine->mbFrozenByScript = frozen;
    }
}

void VLScript::ForceCheckVictory() {
    if (mpEngine != nullptr) {
        // This only raises a request on the engine; the check itself does not run inside the
        // native, so a script cannot expect its outcome on return.
        mpEngine->mbForceVictoryCheck = true;
    }
}

// A draw is never negative, so the remainder is not either, whatever the sign of n; n = 0 gives 0.
int32_t VLScript::Rand(int32_t n) { return n != 0 ? KXRandom::Draw() % n : 0; }

int32_t VLScript::BitwiseAnd(int32_t first, int32_t second) { return first & second; }

int32_t VLScript::BitwiseOr(int32_t first, int32_t second) { return first | second; }

int32_t VLScript::BitwiseXor(int32_t first, int32_t second) { return first ^ second; }

// Camera -----------------------------------------------------------------------------------------

bool VLScript::SetZoomLevel(float zoom) {
    // Exact float comparison works here because 0.5, 1 and 2 have exact binary forms. A value such
    // as 1.5 is refused and leaves the target zoom as it was.
    if (zoom != 0.5f && zoom != 1.0f && zoom != 2.0f) {
        KXError(false, kSource, __LINE__, "Script Error: Wanted zoom level is incorrect");
        return false;
    }
    if (mpEngine != nullptr) {
        // The target is set, not mfZoom, so code that reads mfZoom right after this call still
        // sees the former factor. The answer is true for a legal level even when there is no
        // engine to take it.
        mpEngine->mfTargetZoom = zoom;
    }
    return true;
}

// Along the camera's ramp, which starts at speed 2.
bool VLScript::ScrollCameraTo(VMHandle location) {
    const VLPointScript* point = CameraPoint(location, __LINE__);
    if (point == nullptr) {
        return false;
    }
    // The raw point is handed over, without the clamping that JumpCameraTo applies first.
    mpEngine->StartCameraMove(static_cast<const KXGeoPoint2D&>(*point), 0);
    return true;
}

bool VLScript::ScrollCameraSlowlyTo(VMHandle location, float speed) {
    const VLPointScript* point = CameraPoint(location, __LINE__);
    if (point == nullptr) {
        return false;
    }
    // The speed goes through a whole number, so its fraction has no effect. A speed that converts
    // to 0 makes the very call ScrollCameraTo makes.
    mpEngine->StartCameraMove(static_cast<const KXGeoPoint2D&>(*point), static_cast<uint16_t>(KXFloatToInt<int32_t>(speed)));
    return true;
}

bool VLScript::JumpCameraTo(VMHandle location) {
    const VLPointScript* point = CameraPoint(location, __LINE__);
    if (point == nullptr) {
        return false;
    }
    // The origin is written at once, with no move started. The clamping may reset the zoom to 1,
    // so it has to come before the redraw request, which then covers both changes.
    mpEngine->mpointViewOrigin = CheckLocationIsValidForCamera(static_cast<const KXGeoPoint2D&>(*point));
    mpEngine->RequestFullRedraw();
    return true;
}

// Screens, texts and sounds ----------------------------------------------------------------------

void VLScript::StartDialog(int32_t dialogue) { VLMenuDialogue::Display(static_cast<uint32_t>(dialogue)); }

void VLScript::DisplayPopupText(int32_t text) {
    VLMenuPopupScroll::Display(static_cast<uint32_t>(text));
    // The reset follows Display because the pop-up is modal; sent earlier, it would not cover
    // input that arrived while the window was up.
    ForwardSimple(MSG_RESET_INPUT);
}

void VLScript::DisplayElmswoldReport() {
    // The temporary statistics object lives until the end of the whole statement, so its text
    // stays valid for as long as Display runs.
    VLMenuPopupScroll::Display(VLElmswoldStat().GetText(), "Debrief", 4);
    ForwardSimple(MSG_RESET_INPUT);
}

bool VLScript::DisplayMap(bool shown) {
    if (VLMinimapInterface* minimap = VLMinimapInterface::mpInstance) {
        minimap->DisplayMap(shown, false);
    }
    // True even without a minimap, so the answer does not tell a script whether anything was
    // shown.
    return true;
}

void VLScript::DisplayConsole() {
    if (KXDrawManager* drawManager = KXDrawManager::mpDrawManager) {
        drawManager->DisplayConsole(true);
        // The flip brings the console to the screen at once. The message below is forwarded even
        // when there is no draw manager.
        drawManager->Flip();
    }
    ForwardSimple(MSG_DISPLAY_CONSOLE);
}

void VLScript::PrintConsole(int32_t value) {
    if (KXDrawManager* drawManager = KXDrawManager::mpDrawManager) {
        drawManager->PrintConsole("%d\n", value);
    }
}

void VLScript::AddShortBriefing(int32_t text, bool primary) {
    if (VLShortBriefingsInterface* briefings = VLShortBriefingsInterface::mpInstance) {
        briefings->AddShortBriefing(static_cast<uint32_t>(text), primary);
    }
}

void VLScript::DoneShortBriefing(int32_t text) {
    if (VLShortBriefingsInterface* briefings = VLShortBriefingsInterface::mpInstance) {
        // Only the text number is passed on, so a script has to give the same number here as it
        // gave to AddShortBriefing.
        briefings->DoneShortBriefing(static_cast<uint32_t>(text));
    }
}

void VLScript::PlayTrapJingle() {
    if (mpEngine != nullptr && mpEngine->mpSound != nullptr) {
        // The sound pointer is tested as well as the engine, since an engine may exist without a
        // sound interface.
        mpEngine->mpSound->PlayJingle(kTrapJingle);
    }
}

void VLScript::ChooseVictoryDefeatText(int32_t text) {
    if (mpEngine != nullptr) {
        // The number is only stored on the engine; nothing is displayed by this call.
        mpEngine->mlVictoryDefeatText = text;
    }
}

// Interface state --------------------------------------------------------------------------------

bool VLScript::GetOutlineDisplay() {
    // Answers false without a messenger, the same as for a display that is off.
    return VLMessengerInterface::mpInstance != nullptr && VLMessengerInterface::mpInstance->IsOutlineDisplay();
}

void VLScript::SetOutlineDisplay(bool shown) {
    // The message is a toggle and carries no wanted state, so it may go out only when the state
    // differs. Sent without this test, asking for "shown" twice would hide the outlines again.
    if (shown != GetOutlineDisplay()) {
        ForwardSimple(MSG_SWITCH_MASKED_DISPLAY);
    }
}

void VLScript::EnableViewCone(VMHandle handle) {
    VLElement* element = GetScriptObject<VLElement>(handle);
    // IsNPC() is asked before the cast, and both must agree. A handle naming nothing, an element
    // of another kind and an absent engine all end in the one report below.
    auto* npc = element != nullptr && element->IsNPC() ? dynamic_cast<VLElementActor*>(element) : nullptr;
    if (npc == nullptr || mpEngine == nullptr) {
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to enable the view cone of an element which is not a NPC.");
        return;
    }
    mpEngine->SelectViewElement(npc, false);
}

// All checks come before the first write, so a refused code leaves the element's dot and colours
// as they were.
void VLScript::CustomizeMinimapDisplay(VMHandle handle, int32_t code) {
    VLElement* element = GetScriptElement(handle);
    if (element == nullptr) {
        KXError(false, kSource, __LINE__, "Script Error: Trying to customize minimap display of invalid actor.");
        return;
    }
    const DotCode* dot = nullptr;
    for (const DotCode& known : kDotCodes) {
        // The table's code is widened rather than the script's narrowed. Cutting the script's
        // value to 16 bits would let 65636 pass as 100.
        if (static_cast<int32_t>(known.muwCode) == code) {
            dot = &known;
        }
    }
    if (dot == nullptr) {
        // The code is printed in hexadecimal: an illegal 400 appears in the report as 190.
        KXError(false, kSource, __LINE__,
                "Script Error: Trying to customize minimap display with illegal dot ID (%x).", code);
        return;
    }
    // Humans: playable characters, soldiers and civilians.
    if (dot->mbHumansOnly && !element->IsHuman()) {
        KXError(false, kSource, __LINE__, "Script Error: Minimap display codes 111, 222, 333 only valid for humans.");
        return;
    }
    // The code is set even when no colour can be made, so without a draw manager the dot changes
    // while its colours stay.
    element->muwMinimapDot = dot->muwCode;
    // The screen colour of the engine's draw manager.
    if (dot->mbColoured && mpEngine != nullptr && mpEngine->mpDrawManager != nullptr) {
        // Colours are made through the draw manager, not stored ready-made, because the 16-bit
        // value depends on the screen's format.
        const uint16_t colour = mpEngine->mpDrawManager->CreateColor(dot->mucRed, dot->mucGreen, dot->mucBlue);
        for (uint16_t& dotColour : element->mauwMinimapDotColors) {
            dotColour = colour;
        }
    }
}

// The fade -----------------------------------------------------------------------------------------

void VLScript::ScaleScreen(const KXDrawViewport& picture, KXDrawViewport& screen, uint32_t step, uint32_t steps) {
    // The scaled value of every field value, truncated: one table lookup per field.
    uint16_t scaled[64];
    for (uint32_t value = 0; value < 64; ++value) {
        // With step 1 of 4 a field of 31 becomes 31 * 1 / 4 = 7. Callers must keep step no greater
        // than steps, or a scaled value could outgrow its field and spill into the next one. With
        // steps at 0 the values stay as they are, which also avoids the division.
        scaled[value] = static_cast<uint16_t>(steps != 0 ? value * step / steps : value);
    }
    // The screen's mode decides the layout for both sides, so the picture must hold pixels in the
    // screen's own format. Anything other than 15 is treated as 5-6-5.
    const bool mode555 = screen.muPixelMode == 15;
    const uint32_t redShift = mode555 ? 10 : 11;
    // In 5-6-5 the green field loses its lowest bit first.
    const uint32_t greenMask = mode555 ? 0x1F : 0x3E;
    // The smaller of the two sizes is taken, so neither buffer is read or written beyond its rows.
    const uint16_t width = std::min(picture.muWidth, screen.muWidth);
    const uint16_t height = std::min(picture.muHeight, screen.muHeight);
    // The pitch is in bytes with its lowest bit masked off; halving it gives the row's length in
    // 16-bit pixels, which can exceed the width.
    const uint32_t sourcePitch = (picture.mulPitch & ~1u) / 2;
    const uint32_t targetPitch = (screen.mulPitch & ~1u) / 2;
    for (uint16_t y = 0; y < height; ++y) {
        const uint16_t* from = picture.mpPixels + y * sourcePitch;
        uint16_t* to = screen.mpPixels + y * targetPitch;
        for (uint16_t x = 0; x < width; ++x) {
            const uint32_t pixel = from[x];
            // Halving white in 5-6-5 (step 1 of 2): red 31 gives 15, green is masked to 62 and
            // gives 31, blue 31 gives 15, and the pixel 0xFFFF becomes 0x7BEF.
            to[x] = static_cast<uint16_t>((scaled[(pixel >> redShift) & 0x1F] << redShift) |
                                          (scaled[(pixel >> 5) & greenMask] << 5) | scaled[pixel & 0x1F]);
        }
    }
}

namespace {

// Copies one viewport's rows onto the other's.
void CopyRows(const KXDrawViewport& from, KXDrawViewport& to) {
    const uint16_t width = std::min(from.muWidth, to.muWidth);
    const uint16_t height = std::min(from.muHeight, to.muHeight);
    for (uint16_t y = 0; y < height; ++y) {
        // Rows are copied one by one because the two pitches may differ. Pixels are taken as two
        // bytes and are not converted, so both viewports need the same format.
        std::memcpy(reinterpret_cast<uint8_t*>(to.mpPixels) + y * (to.mulPitch & ~1u),
                    reinterpret_cast<const uint8_t*>(from.mpPixels) + y * (from.mulPitch & ~1u), width * 2u);
    }
}

// One step of the fade onto the screen, then a flip.
void FadeStep(KXDrawManager& drawManager, const KXDrawViewport& picture, uint32_t step, uint32_t steps) {
    KXDrawViewport screen;
    // The viewport is released before the flip. If it cannot be had, the flip still takes place,
    // so the number of flips stays the same.
    if (drawManager.GetSurfaceViewport(kScreen, screen, 0)) {
        // Zero steps means an exact copy. Scaling at full strength would not do, since it drops
        // the lowest green bit in 5-6-5.
        if (steps == 0) {
            CopyRows(picture, screen);
        } else {
            VLScript::ScaleScreen(picture, screen, step, steps);
        }
        drawManager.ReleaseSurfaceViewport(screen);
    }
    drawManager.Flip();
}

}  // namespace

// The screen is captured, faded out and in (one flip a step), then put back in both buffers. A
// negative count acts as 0.
void VLScript::FadeToBlack(int32_t frames) {
    KXDrawManager* drawManager = KXDrawManager::mpDrawManager;
    VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    if (drawManager == nullptr || !drawManager->IsScreenOpen()) {
        return;
    }
    const uint16_t width = profile != nullptr ? static_cast<uint16_t>(KXFloatToInt<int32_t>(profile->GetScreenWidth()))
                                              : drawManager->GetScreenWidth();
    const uint16_t height = profile != nullptr
                                ? static_cast<uint16_t>(KXFloatToInt<int32_t>(profile->GetScreenHeight()))
                                : drawManager->GetScreenHeight();
    // The capture surface keeps the untouched picture. Every step scales from it, not from the
    // screen, so truncation does not build up from one step to the next.
    const uint32_t capture = drawManager->CreateSurface(width, height, 0, false);
    KXDrawViewport picture;
    if (capture == KXDrawManager::kInvalidHandle || !drawManager->GetSurfaceViewport(capture, picture, 0)) {
        return;
    }
    KXDrawViewport screen;
    if (drawManager->GetSurfaceViewport(kScreen, screen, 0)) {
        CopyRows(screen, picture);
        // The screen has to be given back here, because FadeStep takes the same surface again for
        // each step.
        drawManager->ReleaseSurfaceViewport(screen);
    }
    const uint32_t steps = frames > 0 ? static_cast<uint32_t>(frames) : 0;
    // With 4 frames the strengths are 4/4, 3/4, 2/4, 1/4, then 1/4 up to 4/4 in the next loop:
    // eight flips, all before the native returns. The counter is unsigned, so the test for k >= 1
    // is what stops it at 0.
    for (uint32_t k = steps; k >= 1; --k) {
        FadeStep(*drawManager, picture, k, steps);
    }
    for (uint32_t k = 1; k <= steps; ++k) {
        FadeStep(*drawManager, picture, k, steps);
    }
    // Each call copies the capture and flips, so two calls in a row reach both buffers. With no
    // frames asked for, these are the only two flips.
    FadeStep(*drawManager, picture, 0, 0);
    FadeStep(*drawManager, picture, 0, 0);
    // The picture's viewport was held through the whole fade and is released before its surface is
    // deleted.
    drawManager->ReleaseSurfaceViewport(picture);
    drawManager->DeleteSurface(capture);
}
