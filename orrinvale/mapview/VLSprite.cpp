// The animated sprite: construction, scripts, the save part and the script accessors.
#include "orrinvale/mapview/VLSprite.h"

#include <algorithm>

#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "orrinvale/levelmap/VLRecordReader.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSpriteScriptor.h"
#include "zozorev/core/KXError.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

// The characters' blip: the profile a hidden character is drawn with.
const char* const kBlipScript = "blip00";
const char* const kBlipProfile = "Blip 00";
// Kind 1 is the one that makes LoadFrameInfo load the blip; the blip itself is loaded as kind 0.
constexpr VLframeKind kCharacters = VLframeKind(0);
constexpr VLframeKind kHiddenCharacters = VLframeKind(1);

}  // namespace

// The three instances are taken once, as they stand now. A sprite made before the sprite bank
// exists keeps a null one, which is why the size and paging methods test mpFrameHolder.
VLSprite::VLSprite(uint32_t elementCode)
    : VLSpriteInterface(elementCode),
      mpFrameHolder(VLFrameHolder::mpFrameHolder),
      mpFastFindGrid(VLFastFindGrid::mpFastFindGrid),
      mpDrawManager(KXDrawManager::mpDrawManager) {}

VLSprite::~VLSprite() = default;

// Answers a new object by raw pointer, so the caller takes over its deletion.
VLSpriteInterface* VLSprite::Make(uint32_t elementCode) { return new VLSprite(elementCode); }

// Scripts -----------------------------------------------------------------------------------------

void VLSprite::GrowMaxSizeToRows(const KXArray<VLSpriteScript>& rows) {
    // Sizes only grow here: a row replaced by one of smaller frames leaves the old maximum
    // standing.
    for (int32_t r = 0; r < rows.GetSize(); ++r) {
        const KXArray<uint32_t>& frames = rows[r].marrBankID;
        for (int32_t f = 0; f < frames.GetSize(); ++f) {
            if (mpFrameHolder == nullptr) return;
            muwMaxWidth = std::max(muwMaxWidth, mpFrameHolder->GetSpriteWidth(frames[f]));
            muwMaxHeight = std::max(muwMaxHeight, mpFrameHolder->GetSpriteHeight(frames[f]));
        }
    }
}

bool VLSprite::LoadFrameInfo(VLframeKind kind, const std::string& name, const std::string& profile, bool alternate) {
    const VLSpriteInfo info = VLSpriteScriptor::GetInstance()->LoadSpriteScript(kind, name, profile);
    // The rows and tables stay the cache's; only pointers to them are kept.
    mbOwnsScript = false;
    if (alternate) {
        mpAlternateScript = info.mpRows;
        mpAlternateConversion = info.mpAnimationTable;
        mstrAlternateName = profile;
    } else {
        mpScript = info.mpRows;
        mpConversion = info.mpAnimationTable;
        mstrName = profile;
        // The alternate branch leaves the sprite offset alone, so the sprite keeps the main
        // profile's offset whichever profile shows.
        mvSpriteOffset = info.mOffset;
    }
    // Raised rather than set, so after both profiles are loaded the size covers the larger of the
    // two.
    muwMaxWidth = std::max(muwMaxWidth, static_cast<uint16_t>(info.mMaxSize.x));
    muwMaxHeight = std::max(muwMaxHeight, static_cast<uint16_t>(info.mMaxSize.y));
    // The nested call passes kind 0, so it goes no deeper than one level. It fills the alternate
    // slots, and the switch must come after it, as the sprite would otherwise move to a profile
    // without rows.
    if (kind == kHiddenCharacters) {
        LoadFrameInfo(kCharacters, kBlipScript, kBlipProfile, true);
        SwitchAlternateProfile();
    }
    return true;
}

bool VLSprite::LoadSpriteFromFile(KXFile& file, VLframeKind kind) {
    VLRecordReader reader(file, kSource, "scenery sprite");
    const std::string name = reader.ReadString();
    const std::string profile = reader.ReadString();
    // Each value is read in a statement of its own because the order of the reads is the order of
    // the record; as arguments of one call they could be evaluated in any order.
    const auto x = reader.Read<int16_t>();
    const auto y = reader.Read<int16_t>();
    const auto height = reader.Read<uint16_t>();

    const VLSpriteInfo info = VLSpriteScriptor::GetInstance()->LoadSpriteScript(kind, name, profile);
    mbOwnsScript = false;
    mpScript = info.mpRows;
    mpConversion = info.mpAnimationTable;
    // Here the name is the script's, whereas LoadFrameInfo keeps the profile's.
    mstrName = name;
    muwMaxWidth = static_cast<uint16_t>(info.mMaxSize.x);
    muwMaxHeight = static_cast<uint16_t>(info.mMaxSize.y);
    mvSpriteOffset = info.mOffset;
    const float h = height;
    // The height counts twice, raising y and standing as z: y 200 with offset -10 and height 30
    // gives y 220, z 30.
    mvPosition3D = KXGeoVector3D(x + info.mOffset.x, y + info.mOffset.y + h, h);
    // Marks the 3-D point as the valid form, from which ComputePositionAll derives the others; the
    // display order comes last because it is taken from the finished position.
    mulPositionValidity = Valid3D;
    ComputePositionAll();
    ComputeDisplayOrder(nullptr, false);
    return true;
}

bool VLSprite::CloneSpriteScriptFrom(const VLSpriteInterface& other) {
    // Only another VLSprite has scripts to share; the test comes before any assignment, so a
    // refusal changes nothing.
    const auto* animated = dynamic_cast<const VLSprite*>(&other);
    if (animated == nullptr) return false;
    const VLSprite& source = *animated;
    // Rows and tables are shared by pointer, not copied, and rows the source built by hand still
    // belong to the source. The row, the frame and the choice of profile are not taken over.
    mpScript = source.mpScript;
    mpAlternateScript = source.mpAlternateScript;
    mpConversion = source.mpConversion;
    mpAlternateConversion = source.mpAlternateConversion;
    mstrName = source.mstrName;
    muwMaxWidth = source.muwMaxWidth;
    muwMaxHeight = source.muwMaxHeight;
    mvSpriteOffset = source.mvSpriteOffset;
    mboxMove = source.mboxMove;
    mbOwnsScript = false;
    return true;
}

bool VLSprite::SetNumberOfFixedRow(uint16_t rows) {
    // Assigning the new list frees the previous one, so mpScript has to be pointed at the new rows
    // straight after.
    mpOwnedRows = std::make_unique<KXArray<VLSpriteScript>>();
    for (uint16_t i = 0; i < rows; ++i) mpOwnedRows->InsertLast(VLSpriteScript());
    mpScript = mpOwnedRows.get();
    // Without a table GetEntry finds no row for any animation of the main profile: such a sprite
    // is driven by row number.
    mpConversion = nullptr;
    mbOwnsScript = true;
    // Starting from 0 lets each row filled later raise the size to its own frames.
    muwMaxWidth = 0;
    muwMaxHeight = 0;
    return true;
}

bool VLSprite::InitializeScriptRowFromLoadedFrame(uint16_t row, uint32_t firstBankID, uint16_t count,
                                                  uint16_t waitTime, uint16_t distance,
                                                  const KXArray<KXGeoVector2D>& offsets) {
    // SetNumberOfFixedRow has to come first, as it makes the rows this method fills.
    if (!mpOwnedRows || row >= mpOwnedRows->GetSize()) return false;
    VLSpriteScript script;
    // Every list gets one entry per frame, so one frame index serves them all. First bank frame
    // 100 and count 3 give 100, 101, 102; with a single offset, frames 1 and 2 get (0, 0).
    for (uint16_t i = 0; i < count; ++i) {
        script.marrBankID.InsertLast(firstBankID + i);
        script.marrWaitTime.InsertLast(waitTime);
        script.marrDistance.InsertLast(static_cast<int16_t>(distance));
        script.marrOffset.InsertLast(i < offsets.GetSize() ? offsets[i] : KXGeoVector2D(0.0f, 0.0f));
        script.marrSoundID.InsertLast(0);
    }
    (*mpOwnedRows)[row] = script;
    // A list of just this row, so that the sizes are raised without going through the other rows
    // again.
    KXArray<VLSpriteScript> filled;
    filled.InsertLast(script);
    GrowMaxSizeToRows(filled);
    return true;
}

bool VLSprite::InitializeScriptFromLoadedFrame(uint32_t firstBankID, uint16_t count, uint16_t waitTime,
                                               uint16_t distance, const KXArray<KXGeoVector2D>& offsets) {
    SetNumberOfFixedRow(1);
    return InitializeScriptRowFromLoadedFrame(0, firstBankID, count, waitTime, distance, offsets);
}

// The save part ----------------------------------------------------------------------------------

bool VLSprite::Serialize(KXFile& file) {
    VLFastFindGrid* grid = VLFastFindGrid::mpFastFindGrid;
    // The engine turns the linked element into its saved form and back, so nothing can be
    // transferred without it.
    VLLevelMapEngine* engine = grid != nullptr ? grid->GetEngine() : nullptr;
    if (engine == nullptr) {
        KXError(true, kSource, __LINE__, "A sprite is saved or loaded without a mission's level");
    }
    // The same calls read or write according to the file's direction, so their order is the
    // format: moving one breaks both sides.
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    // Kept before the load overwrites the flag, to tell afterwards whether the profile has to
    // change.
    const bool wasAlternate = mbAlternateProfile;
    if (!fields.Tag("VLSprite") || !fields.Value(muwRow) || !fields.Value(muwFrame) ||
        !fields.Value(muwWaitCounter) || !fields.Value(muwMaxHeight) || !fields.Value(muwMaxWidth)) {
        return false;
    }
    // The animation, alone of the stream, most significant byte first.
    uint8_t animation[4] = {static_cast<uint8_t>(meAnimation >> 24), static_cast<uint8_t>(meAnimation >> 16),
                            static_cast<uint8_t>(meAnimation >> 8), static_cast<uint8_t>(meAnimation)};
    if (!fields.Bytes(animation, 4)) return false;
    if (loading) {
        // Each byte is widened to an unsigned 32-bit value before its shift, which keeps the top
        // byte out of the sign bit of an int. Animation 283 is stored as 0, 0, 1, 27, and 1 x 256
        // + 27 gives it back.
        meAnimation = VLanimation(uint32_t{animation[0]} << 24 | uint32_t{animation[1]} << 16 |
                                  uint32_t{animation[2]} << 8 | animation[3]);
    }
    // Written as 0; on loading it only takes up the four bytes of its place and is then dropped.
    int32_t reserved = 0;
    if (!fields.Bool(mbTargetDrawn) || !fields.Bool(mbAlternateProfile) || !fields.Bool(mbMasked) ||
        !fields.Value(mfDisplayDepth) || !fields.Value(reserved) || !fields.Bool(mbSpareFlag) ||
        !engine->SerializeElementPointer(file, mpLinkedElement)) {
        return false;
    }
    if (!fields.Value(muwActionDoneFrame) || !fields.Value(muwActionDoneWait) || !fields.Value(mwFlightCountdown) ||
        !fields.Value(muwLastSoundID) || !fields.Value(mulOrderID) || !mBoundingBox.Serialize(file)) {
        return false;
    }
    uint32_t count = static_cast<uint32_t>(mlistReplacedAnims.GetSize());
    // Emptied before the pairs are read, or the loaded ones would be added behind those the sprite
    // already had.
    if (loading) {
        mlistReplacedAnims.Destroy();
        mlistReplacingAnims.Destroy();
    }
    if (!fields.Value(count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        VLanimation replaced = loading ? VLanimation(0) : mlistReplacedAnims[static_cast<int32_t>(i)];
        VLanimation replacing = loading ? VLanimation(0) : mlistReplacingAnims[static_cast<int32_t>(i)];
        if (!fields.Value(replaced) || !fields.Value(replacing)) return false;
        if (loading) {
            // Both lists grow together, because a replacement is found by the index it shares with
            // the replaced animation.
            mlistReplacedAnims.InsertLast(replaced);
            mlistReplacingAnims.InsertLast(replacing);
        }
    }
    // Has to be read before the profile switch below, since the facing that picks the row comes
    // with it.
    const bool result = VLPositionInterface::Serialize(file);
    // The row of the loaded animation in the loaded profile, for the loaded facing.
    if (loading && mbAlternateProfile != wasAlternate) {
        // The switch flips the flag, so it is first put back: a sprite on the main profile that
        // loads true is set to false, and the switch makes it true again while finding the row.
        mbAlternateProfile = wasAlternate;
        SwitchAlternateProfile();
    }
    return result;
}

// Accessors ---------------------------------------------------------------------------------------

const VLSpriteScript& VLSprite::Row(uint16_t row) const {
    // Static, so the reference handed out stays valid. Every accessor built on Row thus reads
    // empty lists and zeros for a missing row, with no test of its own.
    static const VLSpriteScript kEmpty;
    const KXArray<VLSpriteScript>* rows = Rows();
    return rows != nullptr && row < rows->GetSize() ? (*rows)[row] : kEmpty;
}

const KXArray<VLSpriteScript>* VLSprite::GetCurrentScript() const { return Rows(); }

const uint16_t* VLSprite::GetCurrentConversion() const {
    return mbAlternateProfile ? mpAlternateConversion : mpConversion;
}

uint16_t VLSprite::GetEntry(VLanimation animation) const {
    const uint16_t* table = GetCurrentConversion();
    // The bound is checked before the table is indexed, so a number past the known animations
    // counts as one without a row.
    return table != nullptr && animation < VLSpriteScriptor::kAnimationCount ? table[animation]
                                                                               : VLSpriteScriptor::kNoRow;
}

bool VLSprite::HasAnimation(VLanimation animation) const { return GetEntry(animation) != VLSpriteScriptor::kNoRow; }

uint16_t VLSprite::GetNumberOfFrameForSprite(uint16_t row) const {
    // The list of wait times sets the frame count, not the bank frames.
    return static_cast<uint16_t>(Row(row).marrWaitTime.GetSize());
}

uint16_t VLSprite::GetActionDone(uint16_t row) const { return Row(row).muwActionDone; }

KXGeoPoint2D VLSprite::GetPoint(uint16_t row) const { return Row(row).mPoint; }

KXGeoPoint2D VLSprite::GetCurrentPointMap() const { return mpointSprite + GetPoint(muwRow); }

float VLSprite::GetCurrentAverageSpeed() const { return Row(muwRow).mfAverageSpeed; }

int16_t VLSprite::GetDistanceForAnimation(VLanimation animation) const {
    // Reads the animation's first row, with no facing added. An animation without an entry lands
    // on the empty row and gives 0.
    return Row(GetEntry(animation)).mwTotalDistance;
}

uint32_t VLSprite::GetBankIDFor(uint16_t row, uint16_t frame) const {
    const KXArray<uint32_t>& ids = Row(row).marrBankID;
    // In a row of 4 frames, frame 6 reads index 3. The size test comes first because FrameIndex
    // would give -1 for an empty list.
    return ids.GetSize() > 0 ? ids[FrameIndex(frame, ids.GetSize())] : kNoBankID;
}

uint16_t VLSprite::GetWaitTime(uint16_t row, uint16_t frame) const {
    const KXArray<uint16_t>& waits = Row(row).marrWaitTime;
    return waits.GetSize() > 0 ? waits[FrameIndex(frame, waits.GetSize())] : 0;
}

uint16_t VLSprite::GetWaitTime(VLanimation animation, uint16_t frame) const {
    // Also the animation's first row, whatever way the element faces.
    return GetWaitTime(GetEntry(animation), frame);
}

int16_t VLSprite::GetDistance(uint16_t row, uint16_t frame) const {
    const KXArray<int16_t>& distances = Row(row).marrDistance;
    return distances.GetSize() > 0 ? distances[FrameIndex(frame, distances.GetSize())] : 0;
}

uint16_t VLSprite::GetSoundID(uint16_t row, uint16_t frame) const {
    const KXArray<uint16_t>& sounds = Row(row).marrSoundID;
    return sounds.GetSize() > 0 ? sounds[FrameIndex(frame, sounds.GetSize())] : 0;
}

KXGeoVector2D VLSprite::GetOffset(uint16_t row, uint16_t frame) const {
    const KXArray<KXGeoVector2D>& offsets = Row(row).marrOffset;
    return offsets.GetSize() > 0 ? offsets[FrameIndex(frame, offsets.GetSize())] : KXGeoVector2D(0.0f, 0.0f);
}

uint16_t VLSprite::GetSpriteWidth(uint16_t row, uint16_t frame) const {
    return mpFrameHolder != nullptr ? mpFrameHolder->GetSpriteWidth(GetBankIDFor(row, frame)) : 0;
}

uint16_t VLSprite::GetSpriteHeight(uint16_t row, uint16_t frame) const {
    return mpFrameHolder != nullptr ? mpFrameHolder->GetSpriteHeight(GetBankIDFor(row, frame)) : 0;
}

uint16_t VLSprite::GetCurrentSpriteWidth() const { return GetSpriteWidth(muwRow, muwFrame); }

uint16_t VLSprite::GetCurrentSpriteHeight() const { return GetSpriteHeight(muwRow, muwFrame); }

KXGeoVector2D VLSprite::GetCurrentOffset() const { return GetOffset(muwRow, muwFrame); }

uint16_t VLSprite::GetRowMaxWidth() const {
    // Measured over the current row alone, unlike muwMaxWidth; a row without frames gives 0.
    uint16_t width = 0;
    for (uint16_t f = 0; f < FrameCount(); ++f) width = std::max(width, GetSpriteWidth(muwRow, f));
    return width;
}

uint16_t VLSprite::GetRowMaxHeight() const {
    uint16_t height = 0;
    for (uint16_t f = 0; f < FrameCount(); ++f) height = std::max(height, GetSpriteHeight(muwRow, f));
    return height;
}

// Adding 3 and clearing the two low bits rounds up: 61 becomes 64, 64 stays 64 and 65 becomes 68.
uint16_t VLSprite::GetMaxWidth() const { return static_cast<uint16_t>((muwMaxWidth + 3) & ~3); }

// A picture of a single pixel stands for a frame with nothing to show.
bool VLSprite::IsEmptyFrame() const { return GetCurrentSpriteWidth() == 1 && GetCurrentSpriteHeight() == 1; }

const VLFrameDictionary* VLSprite::GetCurrentDictionary() const {
    return mpFrameHolder != nullptr ? mpFrameHolder->GetDictionaryForSprite(GetBankIDFor(muwRow, muwFrame)) : nullptr;
}

void VLSprite::LoadFrameForCurrentRow() {
    if (mpFrameHolder == nullptr) return;
    // Works on whatever row is current, so it belongs after a change of row.
    for (uint16_t f = 0; f < FrameCount(); ++f) mpFrameHolder->LoadPagedFrame(GetBankIDFor(muwRow, f));
}

void VLSprite::DropFrameForCurrentRow() {
    if (mpFrameHolder == nullptr) return;
    // The counterpart has to run before the row changes, or it would drop the frames of the new
    // row and leave the old ones loaded.
    for (uint16_t f = 0; f < FrameCount(); ++f) mpFrameHolder->DropPagedFrame(GetBankIDFor(muwRow, f));
}
