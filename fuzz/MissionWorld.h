// What the fuzz targets of a mission's world share: the input holds a proto-level file and a
// mission file, each after its u32 length, and what the target reads after them. The world is a
// mission engine on no services (no campaign: no team; the engine's own element makers) and small
// soldier- and civilian-profile tables, with scripts off, the real path finder and the tests' scripted sprite for every
// element (the object masters made first need one; there are no sprite scripts to read), loaded
// from the two files with the map pictures "Map" of the working folder's "Data/Levels/Day" (made
// on first use, 512 x 384).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "orrinvale/campaign/VLCivilianProfile.h"
#include "orrinvale/campaign/VLHtHWeaponProfile.h"
#include "orrinvale/campaign/VLProfileManager.h"
#include "orrinvale/campaign/VLSoldierProfile.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/levelmap/VLGate.h"
#include "orrinvale/levelmap/VLRepulsivePoint.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "tests/support/ScriptedSprite.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace fuzzinput {

inline bool MissionScriptsOff() { return false; }

// Made in the working folder when they are not there (tests change folders between worlds).
inline void WriteMapPictures() {
    std::filesystem::create_directories("Data/Levels/Day");
    for (const char* path : {"Data/Levels/Day/Map.map", "Data/Levels/Day/Map.min"}) {
        if (std::filesystem::exists(path)) continue;
        KXPictureSixteen picture;
        picture.Clone(KXPicture(512, 384, KXPicturePixelRGB565));
        picture.SaveToFile(path);
    }
}

// A part of the input (a u32 length and that many bytes) as a file of its own.
struct Part {
    std::vector<uint8_t> mvecBytes;
    FILE* mpStream = nullptr;
    std::unique_ptr<KXFile> mpFile;

    // False when the input holds no such part.
    bool Read(KXFile& file) {
        uint32_t length = 0;
        if (file.Serialize(&length, 4) != KXFile::NoError || length == 0 ||
            length > file.GetSize() - file.GetPosition())
            return false;
        mvecBytes.resize(length);
        if (file.Serialize(static_cast<const void*>(mvecBytes.data()), static_cast<int32_t>(length)) != KXFile::NoError)
            return false;
        mpStream = fmemopen(mvecBytes.data(), mvecBytes.size(), "rb");
        if (mpStream == nullptr) return false;
        mpFile = std::make_unique<KXFile>(mpStream, true);
        return true;
    }
    ~Part() {
        mpFile.reset();
        if (mpStream != nullptr) std::fclose(mpStream);
    }
};

// The soldiers' design table of the world: a hostile footman, one of the band, a hostile VIP and a
// hostile rider (places 0 to 3), with the one sword they carry; and the civilians' table as the
// demo's lists its kinds: a man, a woman, an old man, a child, a beggar of the band's side, a
// hostile VIP and a hostile man (places 0 to 6). The profile manager is the instance while it
// lives.
struct SoldierTable {
    VLProfileManager mProfiles;
    SoldierTable() {
        const uint32_t kinds[][2] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {0, 0}};
        for (const auto& kind : kinds) {
            auto* civilian = new VLCivilianProfile();
            civilian->mstrKey = "peasant";
            civilian->mstrName = "Peasant";
            civilian->meType = VLcivilianType(kind[0]);
            civilian->meAttitude = VLcivilianAttitude(kind[1]);
            mProfiles.marrayCivilians.InsertLast(civilian);
        }
        mProfiles.marrayHtHWeapons.InsertLast(new VLHtHWeaponProfile());
        for (const uint32_t flags : {VLSoldierProfile::FlagCamp, 0u, VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagVIP,
                                     VLSoldierProfile::FlagCamp | VLSoldierProfile::FlagRider}) {
            auto* profile = new VLSoldierProfile();
            profile->mstrKey = "soldier";
            profile->mstrName = "Soldier";
            profile->muwLifePoints = 100;
            profile->muwIQ = 50;
            profile->mulHtHWeaponNumber = 1;
            profile->mulFlags = flags;
            mProfiles.marraySoldiers.InsertLast(profile);
        }
    }
};

// Builds a fresh world, loads the two files of the input into it, then runs `after(engine, file)`.
template <typename After>
void LoadMissionWorld(KXFile& file, After after) {
    WriteMapPictures();
    Toolbox::ResetChunks();
    Toolbox::SetScriptsSwitch(&MissionScriptsOff);
    VLPathFinder::FreeGraph();
    VLSector::ResetCounter();
    VLSightObstacle::ResetCounter();
    VLRepulsivePoint::ResetCounter();
    zrtest::ScriptedSprite::Install();
    Part proto;
    Part mission;
    if (!proto.Read(file) || !mission.Read(file)) return;
    struct Cleanup {
        ~Cleanup() {
            VLPathFinder::FreeGraph();
            DeleteAllGateLinks();
            VLElementLinks::Reset();
            Toolbox::ResetChunks();
        }
    } cleanup;
    SoldierTable soldiers;
    VLEngine engine(nullptr, nullptr);
    if (engine.InitializeFromMissionFiles(*proto.mpFile, *mission.mpFile, nullptr)) after(engine, file);
}

}  // namespace fuzzinput
