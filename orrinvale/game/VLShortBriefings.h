// The short briefings of a mission: the objectives as short texts, in a primary list (the main
// objectives) and a secondary one, each entry a text id of the level's short-briefing string table
// and whether it is done. The mission script adds entries and marks them done, the pause menu shows
// them through widgets made in one of its windows, and the world's save carries both lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/game/VLShortBriefingsInterface.h"
#include "zozorev/ui/KXUIRendererBitmap.h"
#include "zozorev/ui/KXWidgetPicture.h"

class KXWidget;

class VLShortBriefings : public VLShortBriefingsInterface {
public:
    // The source this class's reports name.
    static constexpr const char* kSource = "VLShortBriefings.cpp";

    struct ShortBriefing {
        uint32_t mulTextId = 0;
        bool mbDone = false;

        bool operator==(const ShortBriefing& other) const {
            return mulTextId == other.mulTextId && mbDone == other.mbDone;
        }
    };

    // The separator drawn between the lists, and the picture beside a done entry.
    static constexpr int32_t kSeparatorPicture = 283;
    static constexpr int32_t kDonePicture = 142;
    // The labels stand this far right of the box's left edge, this far apart.
    static constexpr float kTextIndent = 15.0f;
    static constexpr float kEntrySpacing = 3.0f;
    // The text of an id without string.
    static constexpr const wchar_t* kInvalidText = L"Invalid short briefing ID...";

    // Both lists empty; with `all`, every short briefing of the current level joins the primary
    // list in order (none without the level's description).
    explicit VLShortBriefings(bool all);
    ~VLShortBriefings() override;
    VLShortBriefings(const VLShortBriefings&) = delete;
    VLShortBriefings& operator=(const VLShortBriefings&) = delete;

    void AddShortBriefing(uint32_t id, bool primary) override;
    void DoneShortBriefing(uint32_t id) override;
    bool HasShortBriefing(uint32_t id) const override;
    uint32_t GetShortBriefingNumber(bool primary) const override;
    // The entry's string in the level's short-briefing table, or kInvalidText.
    std::wstring GetShortBriefingText(const ShortBriefing& entry) const;
    static bool IsSearchedShortBriefing(const ShortBriefing& entry) { return entry.mulTextId == ulCurID; }

    // Lays both lists out from the box's top: the primary entries, the separator when both lists
    // have entries, the secondary entries.
    void CreateWidgets(VLMenuWindow* window, const KXGeoBoundingBox2D& box) override;
    void DestroyWidgets() override;

    // Both lists, each a 32-bit count and its entries (32-bit text id, one done byte), after the
    // tag. A failed transfer is reported; the other list is still transferred and the answer is
    // false. A count is bounded by the bytes left.
    bool Serialize(KXFile& file) override;
    static bool SerializeShortBriefing(KXFile& file, ShortBriefing& entry);

    const std::vector<ShortBriefing>& GetList(bool primary) const { return primary ? mlistPrimary : mlistSecondary; }
    const std::vector<std::unique_ptr<KXWidget>>& GetWidgets() const { return mvectorWidgets; }
    const KXWidgetPicture<KXUIRendererBitmap>& GetSeparator() const { return mSeparator; }

    // The text id IsSearchedShortBriefing compares with.
    static uint32_t ulCurID;

private:
    ShortBriefing* Find(uint32_t id);
    bool SerializeList(KXFile& file, std::vector<ShortBriefing>& list);
    void AddEntryWidgets(const ShortBriefing& entry, KXGeoBoundingBox2D& box);

    std::vector<ShortBriefing> mlistPrimary;
    std::vector<ShortBriefing> mlistSecondary;
    std::vector<std::unique_ptr<KXWidget>> mvectorWidgets;
    KXWidgetPicture<KXUIRendererBitmap> mSeparator;
    VLMenuWindow* mpWindow = nullptr;
    bool mbSeparatorShown = false;
};
