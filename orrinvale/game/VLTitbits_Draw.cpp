// The markers drawn each frame: ordered by depth so that the map view draws, before each human,
// the markers that stand behind him; each decoded from its picture row into the one marker
// surface (hidden by the foreground as a character or a projectile would be) and blended by its
// kind's mode; the floating numbers as text; the dotted chains of the selected characters'
// planned actions.
#include <algorithm>
#include <cmath>
#include <string>

#include "orrinvale/ai/VLArtificialIntelligence.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLTitbits.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLDrawManagerInterface.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLspriteRenderingInfo.h"
#include "zozorev/core/KXRandom.h"
#include "zozorev/geometry/KXGeoVector2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The dash of the chains: a dot every 10 map pixels, 2 pixels wide, in colour 0.
constexpr float kDashSpacing = 10.0f;
constexpr float kDotHalfSize = 1.0f;
// Above the stars point: the stars, the production mark; above the element: a target's mark,
// a number's start; the character mark over a sitting (21) or another posture.
constexpr float kStarsRaise = 10.0f;
constexpr float kProductionRaise = 24.0f;
constexpr float kTargetRaise = 50.0f;
constexpr float kNumberRaise = 50.0f;
constexpr float kMarkRaiseSitting = 74.0f;
constexpr float kMarkRaise = 35.0f;
constexpr uint32_t kSittingPosture = 21;
// Stars get stronger with each 50 points of concussion, or 4 of life at a point.
constexpr uint16_t kStarsRows = 5;
// Blends: alpha from red with the key transparent, from blue with inverse transparency, from blue
// with the key transparent; the constant blend of the no-action cursor.
constexpr uint32_t kAlphaFromRed = 0x101;
constexpr uint32_t kAlphaFromBlueInverse = 0x1401;
constexpr uint32_t kAlphaFromBlue = 0x401;
constexpr uint16_t kKeyingAlpha = 50;
constexpr uint16_t kCursorAlpha = 70;
// A target's element is a target (code & 15 == 9): its 3-D position is its place.
constexpr uint32_t kTargetCode = 9;
constexpr uint32_t kBuildingSector = 0x2000;
// The emoticon rows by type (0 none) and how far above the stars point they hang.
struct EmoticonLook {
    // Row of the shared sprite. The 0 of the first entry is not drawn, because RefreshOne returns
    // on EMOTICON_NONE before it reads the table.
    uint16_t muwRow;
    float mfRaise;
    // A hanging row is placed by the middle of its top edge and so reaches down from the raised
    // point; the others are centred on that point.
    bool mbHanging;
};
// Indexed directly by the emoticon type, so the order of the entries must follow the enum. Type 5,
// for example, takes row 16, raised by 25 and hanging. A type above 8 has to be refused before the
// lookup, which RefreshOne does.
constexpr EmoticonLook kEmoticons[9] = {{0, 0, false},   {11, 12, false}, {12, 12, false},
                                        {13, 12, false}, {14, 12, false}, {16, 25, true},
                                        {18, 15, false}, {15, 25, true},  {17, 15, false}};
// The production rows: 26 + type for types 0 to 11 (9 only with the bow), none for 12.
constexpr uint16_t kProductionRow = 26;
constexpr uint32_t kBowProduction = 9;
constexpr uint32_t kNoProduction = 12;

// A null element counts as inactive, so callers can put this test first and read the element in
// the rest of the same condition.
bool IsElementActive(const VLElement* element) { return element != nullptr && element->mbActive; }

}  // namespace

// Height moves a point up the map, which means a smaller y: (100, 200) at height 30 becomes (100,
// 170).
KXGeoPoint2D VLTitbits::MapPoint(const KXGeoPoint3D& point) { return KXGeoPoint2D(point.x, point.y - point.z); }

// Needs an element with a sprite, as neither is checked here. Only the low four bits of the code
// tell a target, so a code of 0x29 counts as one.
KXGeoPoint2D VLTitbits::ElementMapPoint(VLElement* element) {
    if ((element->mulCode & 15) == kTargetCode) return MapPoint(element->mpSprite->mvPosition3D);
    return element->mpSprite->mpointMap;
}

// The sector type is tested as a bit mask, so other bits may be set beside the building bit. An
// element in no sector counts as outdoors.
bool VLTitbits::IsInBuilding(const VLElement* element) {
    const VLSector* sector = element->mpSprite->mpSector;
    return sector != nullptr && (sector->meType & kBuildingSector) != 0;
}

bool VLTitbits::IsSelected(const VLPCInterface* pc) const { return mpEngine != nullptr && mpEngine->IsSelected(pc); }

bool VLTitbits::AnySelected() const { return mpEngine != nullptr && mpEngine->mlistSelectedPCs.GetSize() > 0; }

// The frame sequence -----------------------------------------------------------------------------------

void VLTitbits::PrepareRefresh() {
    // Runs from 15 down to 0 and starts again, a cycle of 16 frames. RefreshOne shows a blinking
    // marker while the counter is above 4, that is for 11 frames of the 16.
    mulBlinkCounter = mulBlinkCounter == 0 ? 15 : mulBlinkCounter - 1;
    // The phase moves the dots by one pixel a frame and wraps after one dot spacing: 10 goes to 11
    // and then to 1. The limit has to match kDashSpacing, or the dots would jump at the wrap.
    mfDashPhase += 1.0f;
    if (mfDashPhase > 10.0f) mfDashPhase -= 10.0f;
    // Refresh goes on from this index through the whole frame, so it must be back at 0 before the
    // frame's first Refresh; otherwise the markers before it would not be drawn.
    mulDrawIndex = 0;
    for (size_t i = mvecTitbits.size(); i-- > 0;) {
        VLtitbitInfo& titbit = mvecTitbits[i];
        const VLElement* element = titbit.mpElement;
        // Markers at a point have no element to follow and keep the depth AddTitbit gave them.
        if (element == nullptr || element->mpSprite == nullptr) continue;
        const float depth = element->mpSprite->GetDisplayDepth();
        switch (titbit.meKind) {
        case VLtitbitStars:
        case VLtitbitWeakness:
        case VLtitbitAppleSmell:
        case VLtitbitScroll:
        case VLtitbitEmoticon:
        case VLtitbitCharacterMark:
        // A hair deeper than the element, so a Refresh up to the element's own depth leaves these
        // out and they come later, on top of him.
        case VLtitbitProduction: titbit.mfDepth = depth + 0.01f; break;
        case VLtitbitTarget:
        case VLtitbitRunning:
        // A hair less than the element's depth, so a Refresh up to that depth includes these and
        // they lie under him.
        case VLtitbitLock: titbit.mfDepth = depth - 0.01f; break;
        // Other kinds keep their depth from AddTitbit even when their element moves; a floating
        // number relies on its large margin there.
        default: break;
        }
    }
    // By depth, markers of one depth in their order: an insertion sort, stable, which needs no
    // buffer and runs through in one pass when the depths moved little since the last frame.
    for (size_t i = 1; i < mvecTitbits.size(); ++i) {
        // The strict comparison leaves equal depths where they are, which keeps the sort stable. A
        // record already in order costs just this one test.
        if (!(mvecTitbits[i].mfDepth < mvecTitbits[i - 1].mfDepth)) continue;
        VLtitbitInfo moved = std::move(mvecTitbits[i]);
        size_t j = i;
        // Shifts deeper records up by one until the gap is where the moved one belongs. With
        // depths 5, 7, 6 the 6 is taken out, the 7 moves up, and the 6 lands between them.
        for (; j > 0 && moved.mfDepth < mvecTitbits[j - 1].mfDepth; --j) mvecTitbits[j] = std::move(mvecTitbits[j - 1]);
        mvecTitbits[j] = std::move(moved);
    }
}

// Draws the markers up to and including the given depth, then stops and remembers where. Calls
// within a frame must therefore come with rising depths, after PrepareRefresh has sorted the list;
// a last call with a large enough depth draws the rest.
void VLTitbits::Refresh(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, float depth) {
    while (mulDrawIndex < mvecTitbits.size() && mvecTitbits[mulDrawIndex].mfDepth <= depth) {
        RefreshOne(surface, zoom, view, mulDrawIndex);
        ++mulDrawIndex;
    }
}

// One marker --------------------------------------------------------------------------------------------

bool VLTitbits::Place(const VLtitbitInfo& titbit, Anchor anchor, const KXGeoPoint2D& point) {
    // Sets which spot of the picture lies on the map point. It reads the sizes and offset of the
    // sprite's current row and frame, so both must be selected before the call.
    VLSprite& sprite = *mpSprite;
    const KXGeoVector2D offset = sprite.GetCurrentOffset();
    const float w = sprite.GetCurrentSpriteWidth(), h = sprite.GetCurrentSpriteHeight();
    const float rowW = sprite.GetRowMaxWidth(), rowH = sprite.GetRowMaxHeight();
    KXGeoVector2D hot = sprite.mvSpriteOffset;
    switch (anchor) {
    // The Centre and BottomCentre anchors measure the current frame, whose size can change from
    // frame to frame; the row anchors use the largest size in the row, so an animation does not
    // jitter.
    case Anchor::BottomCentre: hot = offset + KXGeoVector2D(w / 2, h); break;
    case Anchor::Centre: hot = offset + KXGeoVector2D(w / 2, h / 2); break;
    case Anchor::RowCentre: hot = KXGeoVector2D(rowW / 2, rowH / 2); break;
    case Anchor::RowHanging: hot = KXGeoVector2D(rowW / 2, 0.0f); break;
    case Anchor::FrameCentre: hot = KXGeoVector2D(w / 2, h / 2); break;
    case Anchor::FrameTopLeft:
        // Adding the raise to the height puts the spot below the picture's bottom edge: a frame 20
        // high gets its spot at 70, so it floats 50 above the point.
        hot = KXGeoVector2D(w / 2, h + kTargetRaise);
        if (titbit.meKind == VLtitbitRunning) hot.x -= 3.0f;
        break;
    case Anchor::Keep: break;
    }
    sprite.mvSpriteOffset = hot;
    sprite.mpointMap = point;
    // The 3-D point is laid flat on the map at height 0. RefreshOne replaces it afterwards for
    // markers that are masked like projectiles.
    sprite.mvPosition3D = KXGeoPoint3D(point.x, point.y, 0.0f);
    sprite.mulPositionValidity = VLPositionInterface::ValidMap | VLPositionInterface::Valid3D;
    sprite.ComputePositionSprite();
    return true;
}

// Works out the screen point of a number; muwFrame is its age in ticks and makes it climb.
KXGeoPoint2D VLTitbits::GetNumberPoint(const VLtitbitInfo& titbit, float zoom, const KXGeoBoundingBox2D& view) const {
    const KXGeoPoint2D& corner = view.GetTopLeft();
    const KXGeoPoint3D& position = titbit.mPosition;
    if (titbit.mpElement == nullptr) {
        // At a fixed point the climb is 3 map pixels a tick and is scaled with the map: at age 10
        // the number is 30 map pixels up, or 60 on the screen at zoom 2.
        const KXGeoPoint2D p(position.x, position.y - position.z - 3.0f * titbit.muwFrame);
        return KXGeoPoint2D((p.x - corner.x) * zoom, (p.y - corner.y) * zoom);
    }
    KXGeoPoint2D p = ElementMapPoint(titbit.mpElement);
    // On an element mPosition is no place: z is the climb per tick in map pixels. With z at 2 and
    // an age of 10 the number stands 70 above the element's point, 50 of it the fixed raise.
    p.y -= titbit.muwFrame * position.z + kNumberRaise;
    KXGeoPoint2D screen((p.x - corner.x) * zoom, (p.y - corner.y) * zoom);
    // The text is centred after zooming because its width is in screen pixels; the x and y of
    // mPosition are screen offsets too and do not grow with the zoom.
    screen.x -= static_cast<float>(GetTextWidth(std::to_wstring(titbit.muwPhase)) / 2);
    screen.x += position.x;
    screen.y += position.y;
    return screen;
}

// Chooses row, frame, anchor and point by kind, decodes the picture into the shared surface and
// blends it. False means the kind's own rule keeps the marker hidden; true is also returned when
// it is off screen or has no surface.
bool VLTitbits::RefreshOne(uint32_t surface, float zoom, const KXGeoBoundingBox2D& view, uint32_t index) {
    if (index >= mvecTitbits.size()) return false;
    VLtitbitInfo& titbit = mvecTitbits[index];
    VLElement* element = titbit.mpElement;
    VLSprite& sprite = *mpSprite;
    const VLtitbitKind kind = titbit.meKind;
    if (kind == VLtitbitNumber) {
        if (element != nullptr && !element->mbActive) return false;
        RenderText(std::to_wstring(titbit.muwPhase), GetNumberPoint(titbit, zoom, view));
        return true;
    }
    // Numbers are drawn as text before this test, so they still appear when the pictures were not
    // loaded.
    if (mulSurface == NoSurface) return true;
    uint16_t row = 0, frame = titbit.muwFrame;
    Anchor anchor = Anchor::BottomCentre;
    KXGeoPoint2D point = MapPoint(titbit.mPosition);
    int32_t layer = -1;
    bool projectileMasks = false, blend = true;
    VLHumanInterface* human = AsHuman(element);
    // The 3-D point the masks of a projectile are found at.
    KXGeoPoint3D place = titbit.mPosition;
    // Fills place as well as returning its map point, so production marks, which are masked as
    // projectiles, are masked at the raised position.
    const auto starsPoint = [&](float raise) {
        if (human != nullptr) {
            human->ComputeStarsPoint(place);
        } else {
            place = element->mpSprite->mvPosition3D;
        }
        place.z += raise;
        return MapPoint(place);
    };
    switch (kind) {
    case VLtitbitAnimation:
        // Age counts the phase up each tick, so for this kind the phase doubles as the frame
        // number.
        frame = titbit.muwPhase;
        projectileMasks = true;
        break;
    case VLtitbitStars:
        if (element == nullptr) {
            // A phase of 10 gives row 3, and 16 or more gives the strongest, row 5. As Age counts
            // the phase down, the stars weaken before they vanish.
            row = std::min<uint16_t>(1 + titbit.muwPhase / 4, kStarsRows);
            titbit.muwRow = row;
            const uint16_t frames = sprite.GetNumberOfFrameForSprite(row);
            // These stars flicker through random frames, so no frame state is kept; the test for 0
            // frames avoids a division by zero.
            frame = frames != 0 ? static_cast<uint16_t>(KXRandom::Draw() % frames) : 0;
            projectileMasks = true;
            break;
        }
        if (!element->mbActive || human == nullptr || !human->CanHaveUnconsciousStars()) return false;
        // A concussion of 120 gives row 3; from 200 on it stays at row 5.
        row = std::min<uint16_t>(1 + human->GetConcussion() / 50, kStarsRows);
        titbit.muwRow = row;
        anchor = Anchor::RowCentre;
        point = starsPoint(kStarsRaise);
        break;
    case VLtitbitWeakness:
    case VLtitbitAppleSmell:
    case VLtitbitScroll:
        if (!IsElementActive(element) || (human != nullptr && human->IsOutOfOrder())) return false;
        row = kind == VLtitbitWeakness ? 1 : kind == VLtitbitAppleSmell ? 22 : 23;
        titbit.muwRow = row;
        anchor = Anchor::RowCentre;
        point = starsPoint(kStarsRaise);
        // With blending off the marker still passes through decoding and its frame still advances;
        // only the final blit is left out.
        blend = kind != VLtitbitScroll || (!element->mbBlip && !IsInBuilding(element));
        break;
    case VLtitbitTarget:
    case VLtitbitRunning: {
        // Blinking overrides the selection. Otherwise a marker that belongs to a character shows
        // while he is selected, and one without an owner while anyone is.
        const bool shown = titbit.mbBlinking ? mulBlinkCounter > 4
                                             : (titbit.mpCharacter != nullptr ? IsSelected(titbit.mpCharacter)
                                                                              : AnySelected());
        if (!shown || (element != nullptr && !element->mbActive)) return false;
        row = 6;
        frame = titbit.muwPhase;
        if (element != nullptr) {
            anchor = Anchor::FrameTopLeft;
            point = ElementMapPoint(element);
        } else {
            anchor = Anchor::FrameCentre;
            layer = titbit.muwLayer;
        }
        break;
    }
    case VLtitbitSceneryPuff:
        row = 7;
        projectileMasks = true;
        break;
    case VLtitbitPuff:
        row = 8;
        layer = titbit.muwLayer;
        break;
    case VLtitbitTrail:
        row = 9;
        anchor = Anchor::Centre;
        layer = titbit.muwLayer;
        break;
    case VLtitbitLock: {
        row = 10;
        anchor = Anchor::RowCentre;
        KXGeoPoint3D feet = element->mpSprite->mvPosition3D;
        if (human != nullptr) human->ComputeFeetPoint(feet);
        point = MapPoint(feet);
        break;
    }
    case VLtitbitEmoticon: {
        auto* brain = dynamic_cast<VLArtificialIntelligence*>(element);
        if (!IsElementActive(element) || IsInBuilding(element) || element->mbBlip || brain == nullptr) return false;
        VLemoticonType type = EMOTICON_NONE;
        uint16_t size = 0;
        brain->GetCurrentEmoticonTypeAndSize(type, size);
        if (type == EMOTICON_NONE || type >= 9) return false;
        const EmoticonLook& look = kEmoticons[type];
        row = look.muwRow;
        // The brain may change its emotion at any time. The new row starts at its first frame,
        // since the old frame number might lie beyond its end. AnimateEmoticon reads the row
        // stored here.
        if (row != titbit.muwRow) {
            titbit.muwFrame = 0;
            titbit.muwFrameTimer = 0;
            titbit.muwRow = row;
        }
        // The frame runs from 0 to 7 within one size of the gauge, so frame 3 at size 2 is picture
        // 19 of the row.
        frame = type == EMOTICON_GAUGE ? static_cast<uint16_t>(titbit.muwFrame + 8 * size) : titbit.muwFrame;
        anchor = look.mbHanging ? Anchor::RowHanging : Anchor::RowCentre;
        point = starsPoint(look.mfRaise);
        break;
    }
    case VLtitbitShield: {
        const bool shown = titbit.mpCharacter != nullptr ? IsSelected(titbit.mpCharacter) : AnySelected();
        if (!shown) return false;
        row = 24;
        anchor = Anchor::FrameCentre;
        layer = titbit.muwLayer;
        break;
    }
    case VLtitbitImpact:
        row = 20;
        anchor = Anchor::Centre;
        layer = titbit.muwLayer;
        break;
    case VLtitbitNoAction:
        // Flashes in steps of ten engine frames: hidden for 0 to 9, shown for 10 to 19, and so on.
        if (mpEngine == nullptr || (mpEngine->GetFrameCounter() / 10) % 2 == 0) return false;
        row = 21;
        frame = static_cast<uint16_t>(titbit.muwFrame + 7);
        layer = titbit.muwLayer;
        break;
    case VLtitbitCharacterMark: {
        row = 25;
        frame = titbit.muwPhase;
        anchor = Anchor::RowCentre;
        place = element->mpSprite->mvPosition3D;
        place.z += element->mpSprite->mulPosture == kSittingPosture ? kMarkRaiseSitting : kMarkRaise;
        point = MapPoint(place);
        break;
    }
    case VLtitbitProduction: {
        const VLGameInterface* game = VLGameInterface::mpInstance;
        if (!IsElementActive(element) || (game != nullptr && game->IsMenToBlazonConversion())) return false;
        VLPCInterface* pc = AsPC(element);
        const uint32_t type = pc != nullptr ? pc->GetProductionZone() : kNoProduction;
        // A character without a production zone, or an element that is no playable character, ends
        // here, so pc is not null in the bow test or below.
        if (type == kNoProduction || (type == kBowProduction && !pc->HasAction(VLaction(1)))) return false;
        if (type < kNoProduction) titbit.muwRow = static_cast<uint16_t>(kProductionRow + type);
        row = titbit.muwRow;
        anchor = Anchor::Centre;
        projectileMasks = true;
        point = starsPoint(kProductionRaise);
        break;
    }
    default: return false;
    }
    // The layer: the element's for markers drawn on it, the record's where set above; kinds 0, 5
    // and stars at a point keep the sprite's.
    if (layer >= 0) {
        sprite.musLayer = static_cast<uint16_t>(layer);
    } else if (element != nullptr && element->mpSprite != nullptr && kind != VLtitbitAnimation) {
        sprite.musLayer = element->mpSprite->musLayer;
    }
    // This works on the current row, so it must come before the new row is set.
    sprite.DropFrameForCurrentRow();
    sprite.SetCurrentRow(row);
    sprite.SetCurrentFrame(frame);
    Place(titbit, anchor, point);
    // Has to follow Place, which has just flattened the 3-D point.
    if (projectileMasks) sprite.mvPosition3D = place;
    if (!sprite.IsOnScreen(view, zoom)) return true;
    VLspriteRenderingInfo request;
    request.mulTargetSurface = mulSurface;
    const VLMessengerInterface* bus = VLMessengerInterface::mpInstance;
    request.mulMaskMode = bus != nullptr && bus->IsOutlineDisplay() ? VLspriteRenderingInfo::MaskOutlined : 0;
    request.mulFlags = kind == VLtitbitNoAction ? VLspriteRenderingInfo::WipeShadow : 0;
    // The character mark is drawn without masks, so the foreground does not hide it.
    request.mulApplyMasks = kind != VLtitbitCharacterMark ? 1 : 0;
    request.mlMaskSource =
        projectileMasks ? VLspriteRenderingInfo::MasksOfProjectile : VLspriteRenderingInfo::MasksOfCharacter;
    KXGeoBoundingBox2D source, destination;
    if (!sprite.CreateTargetSprite(request) || !sprite.GenerateBlitBox(view, zoom, source, destination)) return true;
    switch (kind) {
    case VLtitbitStars:
    case VLtitbitWeakness:
    case VLtitbitAppleSmell:
    case VLtitbitScroll:
        if (element == nullptr) break;
        // One sprite serves all records, so the record's own timer is loaded, advanced and stored
        // back. This comes after the decoding, so the new frame shows at the next drawing, and off
        // screen the animation stands still.
        sprite.SetWaitCounter(titbit.muwFrameTimer);
        sprite.PerformVirginIncrement(VLframeProgression(0));
        titbit.muwRow = sprite.GetCurrentRow();
        titbit.muwFrame = sprite.GetCurrentFrame();
        titbit.muwFrameTimer = sprite.GetWaitCounter();
        break;
    default: break;
    }
    if (!blend || mpDrawManager == nullptr) return true;
    switch (kind) {
    case VLtitbitAnimation:
        mpDrawManager->BlitAlpha(mulSurface, &source, surface, &destination, mulSurface, kAlphaFromRed);
        break;
    case VLtitbitSceneryPuff:
        mpDrawManager->BlitAlpha(mulSurface, &source, surface, &destination, mulSurface, kAlphaFromBlueInverse);
        break;
    case VLtitbitPuff:
    case VLtitbitTrail:
    case VLtitbitImpact:
        mpDrawManager->BlitAlpha(mulSurface, &source, surface, &destination, mulSurface, kAlphaFromBlue);
        break;
    case VLtitbitTarget:
    case VLtitbitRunning:
        mpDrawManager->BlitAlphaKeying(mulSurface, &source, surface, &destination, muwKeyColour,
                                       mpFrameHolder != nullptr ? mpFrameHolder->muwShadowAlpha : 40, 1);
        break;
    case VLtitbitNoAction:
        mpDrawManager->BlitAlphaConstant(mulSurface, &source, surface, &destination, kCursorAlpha, kAlphaFromBlue);
        break;
    default:
        mpDrawManager->BlitAlphaKeying(mulSurface, &source, surface, &destination, muwKeyColour, kKeyingAlpha, 1);
        break;
    }
    return true;
}

// Chains -------------------------------------------------------------------------------------------------

void VLTitbits::RefreshTitbitChain(VLPCInterface* pc) {
    // Links the character to the markers of his planned actions in slot order. An empty slot is
    // skipped, and the line then runs on to the next marker found.
    VLDrawManagerInterface* draw = VLDrawManagerInterface::mpDrawManager;
    if (pc == nullptr || draw == nullptr) return;
    KXGeoPoint2D previous = pc->GetElement()->mpSprite->mpointMap;
    // A local copy, so the frame's phase stays the same for every character's chain.
    float phase = mfDashPhase;
    for (uint16_t slot = 0; slot < 3; ++slot) {
        const uint32_t id = pc->GetQuickActionMarker(slot);
        if (id == NoId) continue;
        const auto found = std::find_if(mvecTitbits.begin(), mvecTitbits.end(), [id](const VLtitbitInfo& titbit) {
            // Phase 2 marks the copies made by SetRun. They share the id of their original, and
            // skipping them leaves the original as the end of the line.
            return titbit.mulId == id && titbit.muwPhase != 2;
        });
        if (found == mvecTitbits.end()) continue;
        const KXGeoPoint2D point =
            found->mpElement == nullptr ? MapPoint(found->mPosition) : ElementMapPoint(found->mpElement);
        draw->DrawDottedLine(previous, point, phase, kDashSpacing, kDotHalfSize, 0);
        previous = point;
    }
}
