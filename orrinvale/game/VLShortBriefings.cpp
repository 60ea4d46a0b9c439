/*
 * Keeps a mission's objectives in two lists, turns them into widgets in a menu window, and reads
 * or writes them through a file. Adding, marking done and asking for an id all go through one
 * search, which covers both lists, so an id added here is held once. The widgets are a snapshot:
 * later changes to the lists show only after the widgets are created again. The window must still
 * exist when the widgets are destroyed, because they are taken out of it first.
 */
#include "orrinvale/game/VLShortBriefings.h"

#include <algorithm>

#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/menus/VLMenuWindow.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXResourceManager.h"
#include "zozorev/render/text/KXSimpleTextRenderer.h"
#include "zozorev/ui/KXUIRendererText.h"
#include "zozorev/ui/KXWidgetLabel.h"
#include "zozorev/ui/KXWidgetMultiPicture.h"

namespace {

// An entry on disk: its text id and its done byte.
constexpr uint32_t kEntryBytes = 5;

// The comparison keeps the unsigned subtraction from wrapping: position 12 in a file of size 10
// gives 0, not a huge count.
uint32_t BytesLeft(const KXFile& file) {
    return file.GetPosition() < file.GetSize() ? file.GetSize() - file.GetPosition() : 0;
}

// Returns false in every case, so a caller can report and leave with one return statement.
bool Fail(KXFile& file) {
    KXError(false, VLShortBriefings::kSource, __LINE__, "Serialize failed reason is %s", file.TranslateLastError());
    return false;
}

}  // namespace

uint32_t VLShortBriefings::ulCurID = 0;

// Ids run from 0 to the level's count less one, so a count of 3 gives 0, 1 and 2. They are pushed
// without a search since they cannot repeat.
VLShortBriefings::VLShortBriefings(bool all) {
    if (!all || VLEngine::mpEngine == nullptr) return;
    if (const CResDescrManager::SResDescLevel* level = VLEngine::mpEngine->GetDynResources(0)) {
        for (uint32_t id = 0; id < level->mShortBriefing.mulCount; ++id) mlistPrimary.push_back({id, false});
    }
}

VLShortBriefings::~VLShortBriefings() { DestroyWidgets(); }

// The predicate takes only an entry, so the wanted id travels through the static ulCurID, which
// must be set before the search. The pointer returned points into a vector and holds only until
// that list next changes.
VLShortBriefings::ShortBriefing* VLShortBriefings::Find(uint32_t id) {
    ulCurID = id;
    for (std::vector<ShortBriefing>* list : {&mlistPrimary, &mlistSecondary}) {
        const auto found = std::find_if(list->begin(), list->end(), &IsSearchedShortBriefing);
        if (found != list->end()) return &*found;
    }
    return nullptr;
}

// An id already in either list is left as it is: it neither changes list nor loses its done state.
void VLShortBriefings::AddShortBriefing(uint32_t id, bool primary) {
    if (Find(id) != nullptr) return;
    (primary ? mlistPrimary : mlistSecondary).push_back({id, false});
}

void VLShortBriefings::DoneShortBriefing(uint32_t id) {
    if (ShortBriefing* entry = Find(id)) entry->mbDone = true;
}

// The cast is needed because Find is not const; Find changes no member of the object, only the
// static id.
bool VLShortBriefings::HasShortBriefing(uint32_t id) const {
    return const_cast<VLShortBriefings*>(this)->Find(id) != nullptr;
}

uint32_t VLShortBriefings::GetShortBriefingNumber(bool primary) const {
    return static_cast<uint32_t>(GetList(primary).size());
}

std::wstring VLShortBriefings::GetShortBriefingText(const ShortBriefing& entry) const {
    std::wstring text;
    const CResDescrManager::SResDescLevel* level =
        VLEngine::mpEngine != nullptr ? VLEngine::mpEngine->GetDynResources(0) : nullptr;
    KXResourceManager* resources = KXResourceManager::mpResourceManager;
    // The null tests come first because the later conditions use both pointers. Whichever one
    // fails, the caller gets a visible placeholder instead of an empty label.
    if (level == nullptr || resources == nullptr || level->mShortBriefing.mulText == CResDescrManager::kNone ||
        !resources->GetStringForResource(static_cast<int32_t>(level->mShortBriefing.mulText), entry.mulTextId, text)) {
        return kInvalidText;
    }
    return text;
}

// Widgets -----------------------------------------------------------------------------------------

void VLShortBriefings::CreateWidgets(VLMenuWindow* window, const KXGeoBoundingBox2D& box) {
    // Runs before the null test, so a call without a window still clears the earlier widgets, and
    // a repeated call does not double them.
    DestroyWidgets();
    if (window == nullptr) return;
    mpWindow = window;
    KXGeoBoundingBox2D area = box;
    for (const ShortBriefing& entry : mlistPrimary) AddEntryWidgets(entry, area);
    if (!mlistPrimary.empty() && !mlistSecondary.empty()) {
        const KXGeoPoint2D corner = area.GetTopLeft();
        mSeparator.Create(L"", KXGeoBoundingBox2D(corner), 0, kSeparatorPicture);
        window->AddWidget(&mSeparator);
        mbSeparatorShown = true;
        // The picture's size is read back from the created separator, since it was given only a
        // corner point. It then sits 10 below the primary entries and centred: a picture 100 wide
        // in a box 200 wide moves right by 50. With a height of 4, the secondary entries start 24
        // lower.
        const KXGeoBoundingBox2D& picture = mSeparator.GetPosition();
        const float width = picture.GetBottomRight().x - picture.GetTopLeft().x;
        const float height = picture.GetBottomRight().y - picture.GetTopLeft().y;
        const float boxWidth = area.GetBottomRight().x - area.GetTopLeft().x;
        mSeparator.SetPosition(KXGeoPoint2D(corner.x + (boxWidth - width) / 2.0f, corner.y + 10.0f));
        area = KXGeoBoundingBox2D(KXGeoPoint2D(corner.x, corner.y + height + 20.0f), area.GetBottomRight());
    }
    for (const ShortBriefing& entry : mlistSecondary) AddEntryWidgets(entry, area);
}

// Takes the free area by reference and moves its top down past the new entry, which is how
// successive calls stack the entries.
void VLShortBriefings::AddEntryWidgets(const ShortBriefing& entry, KXGeoBoundingBox2D& box) {
    KXFont* font = mpWindow->GetFont(entry.mbDone ? "InactiveShortBriefing" : "ActiveShortBriefing");
    const KXGeoPoint2D& topLeft = box.GetTopLeft();
    const KXGeoPoint2D& bottomRight = box.GetBottomRight();
    auto label = std::make_unique<KXWidgetLabel<KXUIRendererText>>();
    // Created with all the remaining height, because the height the text needs is not known yet.
    // The font and layout flags must be set before GetNeededHeight measures it; the label is then
    // cut to that height.
    label->Create(GetShortBriefingText(entry),
                  KXGeoBoundingBox2D(KXGeoPoint2D(topLeft.x + kTextIndent, topLeft.y), bottomRight), 0,
                  KXUIRenderer::kNoResource);
    KXUIRendererText& renderer = label->GetRenderer();
    renderer.SetFont(font, font, font, font);
    renderer.mulLayoutFlags = KXSimpleTextRenderer::kJustify;
    const auto height = static_cast<float>(renderer.GetNeededHeight());
    label->SetPosition(KXGeoBoundingBox2D(KXGeoPoint2D(topLeft.x + kTextIndent, topLeft.y),
                                          KXGeoPoint2D(bottomRight.x, topLeft.y + height)));
    mpWindow->AddWidget(label.get());
    // The window got a plain pointer while ownership stays in this vector. Moving the unique_ptr
    // does not move the widget, so that pointer stays good as the vector grows.
    mvectorWidgets.push_back(std::move(label));
    if (entry.mbDone) {
        auto done = std::make_unique<KXWidgetMultiPicture<KXUIRendererBitmap>>();
        // Placed at the box's own left edge, in the strip the label's indent leaves free.
        done->Create(L"", KXGeoBoundingBox2D(topLeft), 0, kDonePicture);
        done->SelectPicture(0);
        mpWindow->AddWidget(done.get());
        mvectorWidgets.push_back(std::move(done));
    }
    // A top of 100 and a text 20 high put the next entry at 123. This assignment comes last
    // because topLeft and bottomRight may refer into box.
    box = KXGeoBoundingBox2D(KXGeoPoint2D(topLeft.x, topLeft.y + height + kEntrySpacing), bottomRight);
}

void VLShortBriefings::DestroyWidgets() {
    if (mpWindow != nullptr) {
        // Each widget leaves the window before clear() frees it, or the window would be left with
        // dangling pointers. The separator is a member, so it is only taken out, and only if it
        // was added.
        for (const std::unique_ptr<KXWidget>& widget : mvectorWidgets) mpWindow->DeleteWidget(widget.get());
        if (mbSeparatorShown) mpWindow->DeleteWidget(&mSeparator);
    }
    mvectorWidgets.clear();
    mbSeparatorShown = false;
    mpWindow = nullptr;
}

// Saving ------------------------------------------------------------------------------------------

bool VLShortBriefings::SerializeShortBriefing(KXFile& file, ShortBriefing& entry) {
    if (file.Serialize(&entry.mulTextId, 4) != KXFile::NoError || file.Serialize(&entry.mbDone, 4) != KXFile::NoError) {
        return Fail(file);
    }
    return true;
}

// Serves both directions: when saving, count is the list's size; when loading, the transfer
// overwrites it.
bool VLShortBriefings::SerializeList(KXFile& file, std::vector<ShortBriefing>& list) {
    uint32_t count = static_cast<uint32_t>(list.size());
    if (file.Serialize(&count, 4) != KXFile::NoError) return Fail(file);
    if (!file.IsLoading()) {
        for (ShortBriefing& entry : list)
            if (!SerializeShortBriefing(file, entry)) return false;
        return true;
    }
    list.clear();
    // Checked before any entry is read, so a damaged count cannot drive a long loop. The list is
    // already cleared here, so a refused count leaves it empty.
    if (count > BytesLeft(file) / kEntryBytes) {
        KXError(false, kSource, __LINE__, "Serialize failed reason is %s", "more short briefings than bytes left");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        ShortBriefing entry;
        // A failure partway keeps the entries read so far in the list.
        if (!SerializeShortBriefing(file, entry)) return false;
        list.push_back(entry);
    }
    return true;
}

bool VLShortBriefings::Serialize(KXFile& file) {
    // Both early returns come before either list is touched, so the lists keep their former
    // entries.
    if (file.IsLoading() && file.GetPosition() + 16 > file.GetSize()) return Fail(file);
    if (Toolbox::ValidateStream(file, "VLShortBriefings") < 0) return Fail(file);
    // Two separate statements, because joining the calls with && would skip the secondary list
    // once the primary one failed.
    const bool primary = SerializeList(file, mlistPrimary);
    const bool secondary = SerializeList(file, mlistSecondary);
    return primary && secondary;
}
