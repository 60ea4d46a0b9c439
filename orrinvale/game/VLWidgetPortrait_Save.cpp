// The portrait panel's record inside its character's save: the counts, the flags, the life shown,
// the trumpet, and the marker of each quick-action slot. Read back, the panel takes the display
// state the flags name.
#include "orrinvale/engine/VLSaveFields.h"
#include "orrinvale/game/VLWidgetPortrait.h"
#include "zozorev/core/KXFile.h"

namespace {

// The stream versions that brought the displayed flag and the markers' doubled flags.
constexpr uint32_t kDisplayedVersion = 15;
constexpr uint32_t kDoubledVersion = 43;

}  // namespace

bool VLWidgetPortrait::Serialize(KXFile& file) {
    VLSaveFields fields(file, kSource);
    const bool loading = fields.IsLoading();
    const uint32_t version = file.GetStreamVersion();
    if (!fields.Tag("VLWidgetPortrait")) return false;
    for (uint16_t& count : mauwAmmo)
        if (!fields.Value(count)) return false;
    if (!fields.Bool(mbTwoButtons)) return false;
    if (version >= kDisplayedVersion && !fields.Bool(mbDisplayed)) return false;
    bool burnt = mbBurnt, open = mbOpen, trumpet = mbuttonTrumpet.mbEnabled;
    float life = mbuttonTopRoll.GetRenderer().mfValue;
    if (!fields.Bool(burnt) || !fields.Bool(open) || !fields.Value(life) || !fields.Bool(trumpet)) return false;
    if (loading) {
        // A hurry asked of the character who healed or shielded this one does not outlive the load.
        mpPerformer = nullptr;
        muwHurry = 0;
        mbuttonTopRoll.GetRenderer().mfValue = life;
        mbuttonTrumpet.SetEnable(trumpet);
        if (!burnt) {
            BackToNormal();
            Close();
        } else {
            Burn();
        }
        if (open) {
            Open();
        } else {
            Close();
        }
    }
    for (auto& button : mabuttonQuickAction) {
        VLUIRendererShiftingTitbit& marker = button.GetRenderer();
        uint32_t picture = static_cast<uint32_t>(marker.mlTitbit);
        bool doubled = marker.mbDoubled;
        if (!fields.Value(picture)) return false;
        if (version >= kDoubledVersion) {
            if (!fields.Bool(doubled)) return false;
        } else {
            doubled = false;
        }
        if (loading) {
            marker.mlTitbit = static_cast<int32_t>(picture);
            marker.mbDoubled = doubled;
        }
    }
    return true;
}
