// The mission engine as the level map reads it, answering from fields the test sets and
// recording the calls that change the world (mCalls).
#pragma once

#include <cstdint>
#include <vector>

#include "orrinvale/levelmap/VLLevelMapEngine.h"
#include "tests/support/CallLog.h"
#include "zozorev/core/KXArray.h"
#include "zozorev/core/KXArrayAutoDelete.h"
#include "zozorev/geometry/KXGeoBoundingBox2D.h"

class VLLevelMapEngineDouble : public VLLevelMapEngine, public zrtest::CallLog {
public:
    uint32_t GetAmbiance() const override { return mulAmbiance; }
    uint32_t GetFrameCounter() const override { return mulFrameCounter; }
    const KXArray<VLMobileInterface*>& GetMobiles() const override { return marrayMobiles; }
    // Elements by their place in marrayElements as the creation id: u32, 0xFFFFFFFF for none or
    // an element the array lacks; an id outside the array reads as none.
    bool SerializeElementPointer(KXFile& file, VLElement*& element) override;
    const KXArray<VLElementActor*>& GetActors() const override { return marrayActors; }
    // Recorded as "PerformPathFinderStateChange(layer, state, sector, crush)".
    void PerformPathFinderStateChange(uint16_t layer, uint16_t state, uint32_t sector, bool bCrush) override {
        Record("PerformPathFinderStateChange", layer, state, sector, bCrush);
    }
    void RequestFullRedraw() override { Record("RequestFullRedraw"); }
    // Recorded as "AddBadPathToDisplay(waypoint count, index)"; the paths in mvecBadPaths.
    void AddBadPathToDisplay(KXArrayAutoDelete<VLWaypoint*>& path, uint16_t index) override {
        Record("AddBadPathToDisplay", path.GetSize(), index);
        mvecBadPaths.push_back(&path);
    }
    // The box the test gives the first playable character, when it gives one.
    bool GetFirstPCMoveBox(KXGeoBoundingBox2D& box) const override {
        if (!mbHasPC) return false;
        box = mboxPCMove;
        return true;
    }

    uint32_t mulAmbiance = 1;
    uint32_t mulFrameCounter = 0;
    KXArray<VLMobileInterface*> marrayMobiles;
    KXArray<VLElement*> marrayElements;
    KXArray<VLElementActor*> marrayActors;
    std::vector<const void*> mvecBadPaths;
    bool mbHasPC = false;
    KXGeoBoundingBox2D mboxPCMove;
};
