// The jump zones (and a reinforcement door) of three test levels whose proto-level files hold no
// jump data, built in code.
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "orrinvale/levelmap/VLDoor.h"
#include "orrinvale/levelmap/VLFastFindGrid.h"
#include "orrinvale/levelmap/VLLineJump.h"
#include "orrinvale/levelmap/VLSectorJump.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"

namespace {

// One side of a jump pair: its line (two ends), the line's jump height, motion area (by id) and
// layer, and the zone that holds the line (three or four vertices; the fourth unused when it
// repeats none).
struct JumpSide {
    KXGeoPoint2D mStart;
    KXGeoPoint2D mEnd;
    float mfHeight;
    uint16_t muwArea;
    uint16_t muwLayer;
    KXGeoPoint2D maZone[4];
    uint32_t mulZoneCorners;
};

struct JumpPairSpec {
    JumpSide mA;
    JumpSide mB;
};

struct TestLevel {
    const char* mpName;
    uint16_t maAreas[3];
    std::vector<JumpPairSpec> mPairs;
    bool mbReinforcementDoor;
};

// A side whose zone is the line and the line moved by `across`.
JumpSide Side(const KXGeoPoint2D& start, const KXGeoPoint2D& end, float height, uint16_t area, uint16_t layer,
              const KXGeoVector2D& across) {
    return {start, end, height, area, layer, {start, end, end + across, start + across}, 4};
}

// The four pairs of "TABLEDANCE": each a step (17, 10) further than the last; line a runs from
// the first base point to the second, line b from the third to the fourth; the zone of a reaches
// (10, -17) beyond it, the zone of b (0, 35).
std::vector<JumpPairSpec> TableDancePairs() {
    const KXGeoPoint2D base[4] = {KXGeoPoint2D(591, 565), KXGeoPoint2D(683, 584), KXGeoPoint2D(527, 655),
                                  KXGeoPoint2D(621, 672)};
    std::vector<JumpPairSpec> pairs;
    for (int32_t k = 0; k < 4; ++k) {
        const KXGeoVector2D step(17.0f * static_cast<float>(k), 10.0f * static_cast<float>(k));
        const uint16_t area = k < 2 ? 40 : 41;
        pairs.push_back({Side(base[0] + step, base[1] + step, 35.0f, area, 1, KXGeoVector2D(10, -17)),
                         Side(base[2] + step, base[3] + step, 0.0f, 0, 0, KXGeoVector2D(0, 35))});
    }
    return pairs;
}

const std::vector<TestLevel>& TestLevels() {
    static const std::vector<TestLevel> levels = {
        {"DEMOLEVEL",
         {0, 36, 37},
         {{{KXGeoPoint2D(307, 623), KXGeoPoint2D(379, 570), 62.0f, 36, 1,
            {KXGeoPoint2D(307, 695), KXGeoPoint2D(402, 638), KXGeoPoint2D(422, 648), KXGeoPoint2D(337, 707)}, 4},
           {KXGeoPoint2D(398, 646), KXGeoPoint2D(322, 693), 0.0f, 0, 0,
            {KXGeoPoint2D(283, 619), KXGeoPoint2D(367, 558), KXGeoPoint2D(392, 568), KXGeoPoint2D(306, 630)}, 4}},
          {Side(KXGeoPoint2D(512, 430), KXGeoPoint2D(584, 377), 0.0f, 0, 0, KXGeoVector2D(-24, -11)),
           Side(KXGeoPoint2D(603, 453), KXGeoPoint2D(527, 500), 100.0f, 37, 1, KXGeoVector2D(20, 10))}},
         true},
        {"TABLEDANCE", {0, 40, 41}, TableDancePairs(), false},
        {"TESTLEVEL",
         {0, 6, 7},
         {{Side(KXGeoPoint2D(200, 300), KXGeoPoint2D(260, 300), 127.0f, 6, 1, KXGeoVector2D(0, -20)),
           Side(KXGeoPoint2D(200, 340), KXGeoPoint2D(260, 340), 0.0f, 0, 0, KXGeoVector2D(0, 20))},
          {Side(KXGeoPoint2D(400, 300), KXGeoPoint2D(460, 300), 127.0f, 6, 1, KXGeoVector2D(0, -20)),
           Side(KXGeoPoint2D(400, 340), KXGeoPoint2D(460, 340), 142.0f, 7, 1, KXGeoVector2D(0, 20))}},
         false},
    };
    return levels;
}

bool SameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

void VLFastFindGrid::CreateHardcodedObjects(const std::string& level) {
    const TestLevel* found = nullptr;
    for (const TestLevel& candidate : TestLevels()) {
        if (SameName(level, candidate.mpName)) {
            found = &candidate;
            break;
        }
    }
    if (found == nullptr) return;
    for (const uint16_t id : found->maAreas) {
        const VLSector* area = GetSectorById(id);
        if (dynamic_cast<const VLSectorMotionArea*>(area) == nullptr ||
            !area->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion))
            return;
    }

    for (const JumpPairSpec& pair : found->mPairs) {
        // Line a and the zone holding it (zone B), then line b and zone A.
        std::unique_ptr<VLLineJump> lines[2];
        std::unique_ptr<VLSectorJump> zones[2];
        const JumpSide* sides[2] = {&pair.mA, &pair.mB};
        for (int32_t s = 0; s < 2; ++s) {
            const JumpSide& side = *sides[s];
            auto* area = static_cast<VLSectorMotionArea*>(GetSectorById(side.muwArea));
            lines[s] = std::make_unique<VLLineJump>(side.mStart, side.mEnd);
            lines[s]->mfStartHeight = side.mfHeight;
            lines[s]->mfEndHeight = side.mfHeight;
            lines[s]->musLayer = side.muwLayer;
            lines[s]->mpOwner = area;
            zones[s] = std::make_unique<VLSectorJump>();
            for (uint32_t c = 0; c < side.mulZoneCorners; ++c) {
                zones[s]->AddLast(side.maZone[c]);
                zones[s]->mbox.Expand(side.maZone[c]);
            }
            zones[s]->musLayer = side.muwLayer;
            zones[s]->mpTarget = area;
            zones[s]->marrayLines.InsertLast(lines[s].get());
            lines[s]->mpZone = zones[s].get();
        }
        lines[0]->mpOpposite = lines[1].get();
        lines[1]->mpOpposite = lines[0].get();
        for (int32_t s = 0; s < 2; ++s) {
            zones[s]->InitializeJumpHeights();
            static_cast<VLSectorMotionArea*>(lines[s]->mpOwner)->mlistJumpLines.InsertLast(lines[s].get());
        }
        for (int32_t s = 0; s < 2; ++s) {
            AddSector(zones[s].get(), zones[s]->musLayer, true);
            zones[s].release();
        }
        for (int32_t s = 0; s < 2; ++s) {
            AddLine(lines[s].get(), lines[s]->musLayer, true);
            lines[s].release();
        }
    }

    if (found->mbReinforcementDoor) {
        const float middleX = 32.0f * musWidth;
        const float bottom = 64.0f * musRows;
        auto door = std::make_unique<VLDoor>();
        door->SetAsReinforcement(GetDefaultMotionArea(), musLayerCount, KXGeoPoint2D(middleX, bottom + 70.0f),
                                 KXGeoPoint2D(middleX, bottom), GetSectorById(0), 0,
                                 KXGeoPoint2D(middleX, bottom - 100.0f));
        AddReinforcementDoor(door.release());
    }
}
