// Mission loading: the world of a mission built from its proto-level file and its mission file,
// the engine's readers of their chunks (header, background, level block, motion, scenery, patches,
// the mission's characters, scrolls, bonuses, targets, moving scenery, building tenants), the
// team placed in its beam-me slots, and the world prepared for its first frame.
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLElementActorCivilian.h"
#include "orrinvale/ai/VLElementActorSoldier.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLCharacterProfile.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementAle.h"
#include "orrinvale/elements/VLElementApple.h"
#include "orrinvale/elements/VLElementArrow.h"
#include "orrinvale/elements/VLElementBonus.h"
#include "orrinvale/elements/VLElementCape.h"
#include "orrinvale/elements/VLElementCoin.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementMakers.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementMobile.h"
#include "orrinvale/elements/VLElementNet.h"
#include "orrinvale/elements/VLElementPurse.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLElementStone.h"
#include "orrinvale/elements/VLElementTarget.h"
#include "orrinvale/elements/VLElementWasp.h"
#include "orrinvale/elements/VLElementWaspNest.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLbeamMe.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/game/VLSelectionMarkInterface.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorPC.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/levelmap/VLSectorBuilding.h"
#include "orrinvale/levelmap/VLSectorMotionArea.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLLoadingScreen.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/KXFile.h"
#include "zozorev/core/Toolbox.h"
#include "zozorev/render/KXDrawManager.h"
#include "zozorev/render/KXPictureSixteen.h"

namespace {

// What an ambiance gives the level: its picture folder, sight range and shadow colour. An
// ambiance outside the table has no folder, the day's sight range and the day's colours.
struct Ambiance {
    // Compared for equality, not tested as a bit. The table's values are powers of two, but a
    // combination such as 3 matches no row and falls back to kOtherAmbiance.
    uint32_t mulValue;
    // Carries its own slashes at both ends, since FindPicture sets it between the levels root and
    // the picture name without adding a separator.
    const char* mpFolder;
    uint16_t muwSightRange;
    uint8_t mRed, mGreen, mBlue;
};

// Values 2 and 4 are the fog and the night. InitializeFromMissionFiles and GetDefaultVariant test
// these same two numbers directly, so changing them here means changing them there too.
constexpr Ambiance kAmbiances[] = {
    {1, "/Day/", 400, 45, 45, 35},      {2, "/Fog/", 300, 85, 77, 90},      {4, "/Night/", 300, 0, 0, 0},
    {8, "/Attack/", 400, 45, 45, 35},   {16, "/Custom1/", 400, 45, 45, 35}, {32, "/Custom2/", 400, 45, 45, 35},
    {64, "/Custom3/", 400, 45, 45, 35}, {128, "/Custom4/", 400, 45, 45, 35},
};
constexpr Ambiance kOtherAmbiance = {0, "", 400, 45, 45, 35};

// Returns a reference into constant tables with static lifetime, so a caller may keep it for as
// long as it likes. An unlisted value is not an error here.
const Ambiance& FindAmbiance(uint32_t value) {
    for (const Ambiance& ambiance : kAmbiances) {
        if (ambiance.mulValue == value) {
            return ambiance;
        }
    }
    return kOtherAmbiance;
}

std::string LevelsPath() {
    return VLGlobalOptionsInterface::mpInstance != nullptr ? VLGlobalOptionsInterface::mpInstance->GetLevelsPath()
                                                           : std::string("Data/Levels");
}

// A 16-bit screen colour: the draw manager's, else 5-6-5.
uint16_t MakeColour(const KXDrawManager* drawManager, uint8_t red, uint8_t green, uint8_t blue) {
    if (drawManager != nullptr) {
        return drawManager->CreateColor(red, green, blue);
    }
    // Each channel loses its low bits: red and blue keep five, green keeps six. The day's shadow
    // 45, 45, 35 becomes 5, 11 and 4, which pack to 0x2800 + 0x160 + 4 = 0x2964.
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// One step of the loading screen: the units added, the caption set, the screen redrawn.
void LoadingStep(float units, uint32_t caption) {
    // The progress and caption are updated even while the screen is closed. Only the redraw
    // depends on IsOpen, so loading code can call this without checking whether a screen is shown.
    gLoadingScreen.mfProgress += units;
    gLoadingScreen.mulCaption = caption;
    if (gLoadingScreen.IsOpen()) {
        gLoadingScreen.Refresh();
    }
}

// Reads one field of a record; a record cut short is fatal.
template <typename T>
void Read(KXFile& file, T& value, const char* chunk) {
    // The number of bytes read is the size of the variable passed in. The declared type of a
    // caller's local is therefore part of the file format: widening a uint16_t count to uint32_t
    // would swallow two bytes of the next field and shift the rest of the record.
    if (file.Serialize(&value, static_cast<int32_t>(sizeof(T))) != KXFile::NoError) {
        KXError(true, VLEngine::kSource, __LINE__, "STRENG VERBOTEN : Chunk %s cut short", chunk);
    }
}

void ReadByte(KXFile& file, uint8_t& value, const char* chunk) {
    if (file.Serialize(static_cast<const void*>(&value), 1) != KXFile::NoError) {
        KXError(true, VLEngine::kSource, __LINE__, "STRENG VERBOTEN : Chunk %s cut short", chunk);
    }
}

void ReadString(KXFile& file, std::string& text, const char* chunk) {
    if (!Toolbox::SerializeString(file, text)) {
        KXError(true, VLEngine::kSource, __LINE__, "STRENG VERBOTEN : Chunk %s cut short", chunk);
    }
}

// Skips the next chunk whole; a chunk that runs past its file is fatal (never an endless loop).
void SkipWhole(KXFile& file, const std::string& tag) {
    // Moving past the chunk is what lets the calling loops advance. They only look at the next
    // tag, so a chunk left unread would come up again on the next turn.
    if (Toolbox::SkipChunk(file) != KXFile::NoError) {
        KXError(true, VLEngine::kSource, __LINE__, "STRENG VERBOTEN : Chunk %s runs past the end of its file", tag.c_str());
    }
}

// The maker of a kind of element, or the fatal report that names the chunk it lacks for.
template <typename Maker>
Maker NeedMaker(Maker maker, const char* chunk) {
    // A template because the makers differ in signature: some take nothing, some take the file,
    // and the bonus maker also returns a ransom. The check happens before the call, so a null
    // pointer is reported with its chunk instead of being called.
    if (maker == nullptr) {
        KXError(true, VLEngine::kSource, __LINE__, "STRENG VERBOTEN : No maker for the elements of chunk %s", chunk);
    }
    return maker;
}

void Print(KXDrawManager* drawManager, const char* line) {
    if (drawManager != nullptr) {
        // The line goes in as an argument to "%s", so a percent sign in it is printed and not read
        // as a format.
        drawManager->PrintConsoleEx("%s", line);
    }
}

}  // namespace

// The makers of the elements of other classes ------------------------------------------------------

namespace {

VLElement* MakeScroll() { return new VLElementScroll(); }
VLElement* MakeTarget() { return new VLElementTarget(); }
VLElement* MakeMobile() { return new VLElementMobile(); }
VLElement* ReadPCToRescue(KXFile& file) { return VLElementActorPC::CreatePCFromMissionStream(file); }
VLElement* ReadBonus(KXFile& file, uint32_t& ransom) {
    VLElementBonus* bonus = VLElementBonus::CreateBonusFromMissionStream(file);
    // Type 23 is the one kMasters gives to BONUS_GoldBagsRansom. Its quantity is reported as
    // ransom and other bonuses report 0, so InitializeBonusFromMissionStream can add the result
    // without looking at the type.
    ransom = bonus->mObjectType == 23 ? bonus->muwQuantity : 0;
    return bonus;
}
template <uint16_t Code>
VLElement* MakeBonus(VLPCDescription*) {
    // The code is a template argument because a maker row receives nothing but the description.
    // Each instance is thus a separate plain function with its own master code built in.
    return VLElementBonus::MakeForMasterCode(Code);
}
VLElement* MakeScrollForMaster(VLPCDescription*) { return new VLElementScroll(); }

// An accessory made in play (a projectile, a thrown item, the ale, the coat), made again from its
// master by its class's own Create before it reads its part; null when the master is missing.
template <typename T>
VLElement* MakeAccessory(VLPCDescription*) {
    // Owned here until Create has succeeded, so that a failed creation destroys the element on the
    // way out.
    std::unique_ptr<T> element;
    // The choice is made at compile time, from the constructors the class has. A class that can be
    // built from a human is given a null one; the others use their default constructor. The branch
    // not taken is discarded, so it need not compile for that class.
    if constexpr (std::is_constructible_v<T, VLElementActorHuman*>) {
        element = std::make_unique<T>(nullptr);  // no thrower
    } else {
        element = std::make_unique<T>();
    }
    bool created = false;
    // The ale's Create takes no argument while the other accessories' takes a flag, hence a
    // compile-time branch here as well.
    if constexpr (std::is_same_v<T, VLElementAle>) {
        created = element->Create();
    } else {
        created = element->Create(true);
    }
    return created ? element.release() : nullptr;
}

void SetRowUnlessSet(uint16_t code, VLElementMakers::Master maker) {
    // A row that is already filled is kept. This makes repeated installation harmless and lets an
    // earlier registration win over the defaults below.
    if (VLElementMakers::GetMasterRow(code) == nullptr) VLElementMakers::SetMasterRow(code, maker);
}

template <size_t... Offsets>
void SetBonusRows(std::index_sequence<Offsets...>) {
    (SetRowUnlessSet(static_cast<uint16_t>(0x4001 + Offsets), &MakeBonus<static_cast<uint16_t>(0x4001 + Offsets)>), ...);
}

}  // namespace

// Fills the maker slots used by the chunk readers and the rows keyed by master code. Each slot is
// written only while empty, so a maker set beforehand stays in force and a second call changes
// nothing. It has to run before a mission is loaded, because NeedMaker treats an empty slot as
// fatal.
void VLEngine::InstallElementMakers() {
    if (VLElementMakers::mpScroll == nullptr) VLElementMakers::mpScroll = &MakeScroll;
    if (VLElementMakers::mpTarget == nullptr) VLElementMakers::mpTarget = &MakeTarget;
    if (VLElementMakers::mpBonus == nullptr) VLElementMakers::mpBonus = &ReadBonus;
    if (VLElementMakers::mpMobile == nullptr) VLElementMakers::mpMobile = &MakeMobile;
    if (VLElementMakers::mpPCToRescue == nullptr) VLElementMakers::mpPCToRescue = &ReadPCToRescue;
    if (VLElementMakers::mpSoldier == nullptr) VLElementMakers::mpSoldier = &VLElementActorSoldier::Make;
    if (VLElementMakers::mpCivilian == nullptr) VLElementMakers::mpCivilian = &VLElementActorCivilian::Make;
    // The playable character 1, made on its gang member's description.
    SetRowUnlessSet(1, &VLElementActorPC::MakeForMasterCode);
    // The parchment 0x400c is a scroll; the bonuses and relics 0x4001 to 0x4014 (the shield 0x4005
    // too) are made by their master code.
    SetRowUnlessSet(0x400c, &MakeScrollForMaster);
    // Offsets 0 to 19 give the codes 0x4001 to 0x4014. Offset 11 is 0x400c, whose row was filled
    // just above, so the parchment stays a scroll. Swapping the two calls would turn it into an
    // ordinary bonus.
    SetBonusRows(std::make_index_sequence<20>());
    // The accessories 0x3001 to 0x300a.
    SetRowUnlessSet(0x3001, &MakeAccessory<VLElementArrow>);
    SetRowUnlessSet(0x3002, &MakeAccessory<VLElementApple>);
    SetRowUnlessSet(0x3003, &MakeAccessory<VLElementPurse>);
    SetRowUnlessSet(0x3004, &MakeAccessory<VLElementStone>);
    SetRowUnlessSet(0x3005, &MakeAccessory<VLElementWaspNest>);
    SetRowUnlessSet(0x3006, &MakeAccessory<VLElementWasp>);
    SetRowUnlessSet(0x3007, &MakeAccessory<VLElementNet>);
    SetRowUnlessSet(0x3008, &MakeAccessory<VLElementCoin>);
    SetRowUnlessSet(0x3009, &MakeAccessory<VLElementAle>);
    SetRowUnlessSet(0x300a, &MakeAccessory<VLElementCape>);
}

// The whole load ---------------------------------------------------------------------------------

bool VLEngine::InitializeFromMission(VLMission* mission) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    // The script globals of the previous mission are dropped before anything of the new one is
    // read.
    marrayScriptGlobals.Destroy();
    // Without a campaign the two names already held by the engine are used as they are, so they
    // must have been set before this call.
    if (campaign != nullptr) {
        mstrMissionName = campaign->GetMissionFileName(mission);
        mstrProtoLevelName = campaign->GetProtoLevelName(mission);
    }
    const std::string levels = LevelsPath();

    // Only bare leaf names are joined to the levels folder.
    KXFile proto;
    // The name is checked first, and the || then skips Open for a name that is not a bare leaf. No
    // path is built from such a name, and both cases end in the same report.
    if (!KXFile::IsBareLeafName(mstrProtoLevelName) ||
        proto.Open(levels + "/" + mstrProtoLevelName + ".vlp", KXFile::ModeRead) != KXFile::NoError) {
        KXError(true, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open proto-level file !");
        return false;
    }
    KXFile duty;
    if (!KXFile::IsBareLeafName(mstrMissionName) ||
        duty.Open(levels + "/" + mstrMissionName + ".vlm", KXFile::ModeRead) != KXFile::NoError) {
        KXError(true, kSource, __LINE__, "STRENGSTENS UNTERSAGT : Unable to open mission file !");
        return false;
    }
    // Both files are open for reading from here on. They are locals of this function, so the load
    // has to finish with them before it returns.
    return InitializeFromMissionFiles(proto, duty, mission);
}

// Builds the world in a fixed order: header, background, proto-level chunks, mission chunks, team,
// checks, first frame. The proto-level has to come first because the mission's records refer to
// what it defines: layers, sectors, sight obstacles and buildings are looked up in the grid while
// the mission is read.
bool VLEngine::InitializeFromMissionFiles(KXFile& proto, KXFile& duty, VLMission* mission) {
    Toolbox::ChunkStart(proto, "MEUH", 2);
    Toolbox::ChunkStart(duty, "DUTY", 2);
    // Done before either file supplies an element, so the masters take their creation ids ahead of
    // the elements loaded below.
    CreateMasters();

    std::string mapName;
    uint32_t headerStamp = 0;
    // Read first because it sets mulAmbiance, which the loading screen, the background and the
    // shadow colour below depend on, and because it yields the map name and the stamp compared
    // later.
    InitializeHeaderFromMissionStream(duty, mission, mapName, headerStamp);

    gLoadingScreen.Initialize(mission, mulAmbiance, 80.0f);
    Print(mpDrawManager, "Loading background");
    LoadingStep(0.0f, 7);
    InitializeBackgroundFromMapFile(mapName, mulAmbiance);

    const Ambiance& ambiance = FindAmbiance(mulAmbiance);
    muwShadowColour = MakeColour(mpDrawManager, ambiance.mRed, ambiance.mGreen, ambiance.mBlue);
    // Copied to the shared links before the chunks are read, so the colour is in place when the
    // loops below start making elements.
    VLElementLinks::mCurrent.muwShadowColour = muwShadowColour;

    // The proto-level's chunks.
    while (Toolbox::ChunkBytesLeft(proto) > 0) {
        // This only looks at the tag. The reader chosen below opens the same chunk again with
        // ChunkStart, and SkipWhole passes over it from its start, so a branch must do exactly one
        // of the two.
        const std::string tag = Toolbox::GetNextChunk(proto);
        if (tag == "SPOK") {
            Print(mpDrawManager, "Loading misc info from file");
            LoadingStep(1.0f, 13);
            uint32_t stamp = 0;
            InitializeMiscFromProtoStream(proto, stamp);
            // The stamp from the mission's header must equal the one in the proto-level. A
            // difference only gives a warning and the load goes on. The comparison takes place in
            // this branch, so a proto-level with no "SPOK" chunk is not compared at all.
            if (stamp != headerStamp) {
                KXError(false, kSource, __LINE__,
                        "ACHTUNG : Proto-level and mission do not match (This may cause crashes) !");
            }
        } else if (tag == "BGND") {
            // Skipped on purpose: the background was already loaded from the picture file named in
            // the mission's header.
            SkipWhole(proto, tag);
        } else if (tag == "TUPO") {
            Print(mpDrawManager, "Loading background patch");
            LoadingStep(1.0f, 8);
            InitializePatchFromProtoStream(proto, true);
        } else if (tag == "FLIM") {
            Print(mpDrawManager, "Loading elements");
            LoadingStep(1.0f, 9);
            InitializeAnimationFromProtoStream(proto);
        } else if (tag == "FACE") {
            Print(mpDrawManager, "Loading mask and sector info from file");
            LoadingStep(1.0f, 10);
            mFastFindGrid.InitializeMaskFromProtoStream(proto);
        } else if (tag == "STAT") {
            Print(mpDrawManager, "Loading motion info from file");
            LoadingStep(10.0f, 11);
            InitializeMotionFromProtoStream(proto);
        } else if (tag == "WOAW") {
            Print(mpDrawManager, "Loading sight info from file");
            LoadingStep(1.0f, 12);
            mFastFindGrid.InitializeSightObstaclesFromProtoStream(proto);
        } else if (tag == "007 ") {
            Print(mpDrawManager, "Loading bond info from file");
            LoadingStep(1.0f, 14);
            mFastFindGrid.InitializeElevationLinesFromProtoStream(proto);
        } else if (tag == "LOUD") {
            Print(mpDrawManager, "Loading sound sources data from file");
            LoadingStep(1.0f, 15);
            if (mpSound != nullptr) {
                mpSound->InitializeSoundSourcesFromProtoStream(proto, mulAmbiance);
            } else {
                // With no sound system the chunk must still be consumed, or the loop would meet
                // the same tag again and not advance.
                SkipWhole(proto, tag);
            }
        } else if (tag == "TEXT") {
            Print(mpDrawManager, "Loading material from file");
            LoadingStep(1.0f, 16);
            mFastFindGrid.InitializeMaterialSectorsFromProtoStream(proto);
        } else if (tag == " AZ ") {
            Print(mpDrawManager, "Loading lifts from file");
            LoadingStep(1.0f, 17);
            mFastFindGrid.InitializeLiftsFromProtoStream(proto);
        } else if (tag == "FARM") {
            Print(mpDrawManager, "Loading buildings from file");
            LoadingStep(1.0f, 18);
            mFastFindGrid.InitializeBuildingsFromProtoStream(proto);
        } else if (tag == "DARK") {
            LoadingStep(1.0f, 16);
            mFastFindGrid.InitializeLightSectorsFromProtoStream(proto);
        } else if (tag == "PPPP") {
            LoadingStep(1.0f, 17);
            mFastFindGrid.InitializeJumpStuffFromProtoStream(proto);
        } else {
            // Unknown chunks are tolerated at this level with a warning. Unknown sub-chunks inside
            // "BOYZ" are treated as fatal instead.
            KXError(false, kSource, __LINE__, "ACHTUNG : Unknown chunk %s skipped in proto-level file", tag.c_str());
            SkipWhole(proto, tag);
        }
    }

    // The mission's chunks, after its header.
    std::vector<VLbeamMe> slots;
    while (Toolbox::ChunkBytesLeft(duty) > 0) {
        const std::string tag = Toolbox::GetNextChunk(duty);
        if (tag == "BOYZ") {
            LoadingStep(0.0f, 9);
            // Collects the beam-me slots as well as making the characters. The slots are only
            // gathered here; the team is put into them by PopulateBeamMes once both files have
            // been read.
            InitializeActorsFromMissionStream(duty, slots);
        } else if (tag == "SKRO") {
            InitializeScrollsFromMissionStream(duty);
        } else if (tag == "RAIL") {
            LoadingStep(1.0f, 27);
            mpHikingGuide->LoadAllPathesFromMissionStream(duty);
        } else if (tag == "ZORG") {
            LoadingStep(1.0f, 28);
            InitializeBonusFromMissionStream(duty);
        } else if (tag == "HIRN") {
            LoadingStep(1.0f, 27);
            mFastFindGrid.InitializeTacticalInfosFromMissionStream(duty);
        } else if (tag == "TING") {
            LoadingStep(1.0f, 9);
            InitializeMobileElementsFromProtoStream(duty);
        } else if (tag == "GULP") {
            LoadingStep(1.0f, 20);
            mFastFindGrid.InitializeScriptStuffFromMissionStream(duty);
        } else if (tag == "POUF") {
            Print(mpDrawManager, "Loading background patch");
            LoadingStep(1.0f, 8);
            InitializePatchFromProtoStream(duty, false);
        } else if (tag == "CAVE") {
            Print(mpDrawManager, "Loading building tenants");
            LoadingStep(1.0f, 9);
            // The tenants are given as indices into marrayElements, so this chunk has to come
            // after the chunks that make the elements it names.
            InitializeBuildingTenantsFromMissionStream(duty);
        } else {
            // "TUPO" belongs to the proto-level: in a mission file it is unknown like any other.
            KXError(false, kSource, __LINE__, "ACHTUNG : Unknown chunk %s skipped in mission file", tag.c_str());
            SkipWhole(duty, tag);
        }
    }
    // Closes the outer "DUTY" and "MEUH" chunks opened at the top, the inner one of the two files
    // last opened going first.
    Toolbox::ChunkEnd(duty);
    Toolbox::ChunkEnd(proto);

    // The grid is finalized once both files have delivered their sectors, obstacles and patches,
    // and before the team is placed on it.
    mFastFindGrid.Finalize();
    PopulateBeamMes(slots);
    mpPathFinder->Initialize();

    // Bind is tried only when scripts are on, so a level without scripts loads without a startup
    // script. With scripts on, failing to bind one ends the load.
    if (Toolbox::AreScriptsOn() && !Bind("StartUp")) {
        KXError(true, kSource, __LINE__,
                "AUF WIEDERSEHEN : Structural error in VLD, a Level is missing its startup script.");
        return false;
    }

    // Every actor stands on a layer of the grid, and should not stand in an obstacle.
    for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
        // Checked after PopulateBeamMes, so characters that joined through the beam-me slots are
        // covered too.
        VLSpriteInterface* sprite = marrayActors[i]->mpSprite;
        const uint16_t layer = sprite->musLayer;
        // Layers count from 0, so with three layers the valid numbers are 0 to 2 and 3 is already
        // refused. This test comes before the obstacle test, which uses the layer to query the
        // grid.
        if (layer >= mFastFindGrid.GetLayerCount()) {
            KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Character at (%f,%f) lying on wrong layer (%d) !",
                    static_cast<double>(sprite->mpointMap.x), static_cast<double>(sprite->mpointMap.y),
                    static_cast<int32_t>(layer));
            return false;
        }
        // Standing in an obstacle only gives a warning, unlike a wrong layer, which stops the
        // load.
        if (!mFastFindGrid.IsPositionAutorized(sprite->GetMoveBoxMap(), layer)) {
            KXError(false, kSource, __LINE__, "VERBOTEN : Character at (%f,%f) lying in an obstacle !",
                    static_cast<double>(sprite->mpointMap.x), static_cast<double>(sprite->mpointMap.y));
        }
    }

    const VLActiveProfileInterface* profile = VLActiveProfileInterface::mpInstance;
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        VLElement* element = marrayElements[i];
        // The position is computed before the display order, so that the order is worked out from
        // the sprite's current place.
        element->mpSprite->ComputePositionAll();
        element->mpSprite->ComputeDisplayOrder(nullptr, false);
        if (profile != nullptr) {
            element->SetGraphicConfig(profile->GetGraphicConfig());
        }
    }
    InitializeViewField();

    if (mpFrameHolder != nullptr) {
        // Prepares one special sprite set at most: fog drops the night dictionary and generates
        // its own, night does the reverse, and other ambiances drop both. The two colour law
        // levels are set in each branch, because ApplyOstrelLaw runs on them right after.
        if (mulAmbiance == 2) {
            mpFrameHolder->DropDictionary(VLSpriteVariantNight);
            mpFrameHolder->GenerateFogDictionarySet();
            mpFrameHolder->mauwColourLawLevels[0] = 10;
            mpFrameHolder->mauwColourLawLevels[1] = 40;
        } else if (mulAmbiance == 4) {
            mpFrameHolder->DropDictionary(VLSpriteVariantFog);
            mpFrameHolder->GenerateNightDictionarySet();
            mpFrameHolder->mauwColourLawLevels[0] = 40;
            mpFrameHolder->mauwColourLawLevels[1] = 60;
        } else {
            mpFrameHolder->DropDictionary(VLSpriteVariantNight);
            mpFrameHolder->DropDictionary(VLSpriteVariantFog);
            mpFrameHolder->mauwColourLawLevels[0] = 40;
            mpFrameHolder->mauwColourLawLevels[1] = 60;
        }
        mpFrameHolder->ApplyOstrelLaw();
    }

    // Set to the same 80 that was passed to Initialize, because the steps do not add up to a fixed
    // sum. The background gives 20 and a non-empty "BOYZ" chunk 20, but the rest depends on which
    // chunks the two files contain.
    gLoadingScreen.mfProgress = 80.0f;
    if (gLoadingScreen.IsOpen()) {
        gLoadingScreen.Refresh();
        gLoadingScreen.Close();
    }

    // The enabled character listed first in the characters table leads; the first on a tie.
    VLPCInterface* leader = nullptr;
    uint16_t best = 0;
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = marrayPCs[i];
        // Characters to rescue were disabled when they were read from "TOTO", so they cannot
        // become the leader here.
        if (!pc->IsEnabled()) {
            continue;
        }
        const VLCharacterProfile* character = pc->GetCharacterProfile();
        const uint16_t precedence = character != nullptr ? character->muwPortraitPriority : 0;
        // The highest priority wins, and the strict comparison keeps the earlier one on a tie:
        // priorities 3, 7, 7 select the second character. Testing for null first lets a character
        // with priority 0, or without a profile, lead when nobody better is found.
        if (leader == nullptr || precedence > best) {
            leader = pc;
            best = precedence;
        }
    }
    // With no enabled character the view stays where it is and no message is posted, but the load
    // still counts as successful.
    if (leader != nullptr) {
        CenterOn(leader->GetElement());
        PostPC(13, leader);
    }
    // Comes last because it needs the complete character list and the money totals that the chunk
    // readers have been adding up.
    RecordLoadedMissionStatistics();
    return true;
}

void VLEngine::RecordLoadedMissionStatistics() {
    VLMissionStatInterface* statistics = VLMissionStatInterface::mpInstance;
    // The statistics are optional; without them the load carries on and nothing is recorded.
    if (statistics == nullptr) {
        return;
    }
    uint32_t soldiers = 0;
    for (int32_t i = 0; i < marrayNPCs.GetSize(); ++i) {
        VLElement* element = marrayNPCs[i]->GetElement();
        // The cast to human is made only after IsSoldier has answered yes. Civilians are in
        // marrayNPCs too, and soldiers of a camp other than 1 are not counted.
        if (element->IsSoldier() && AsHuman(element)->GetCamp() == 1) {
            ++soldiers;
        }
    }
    // These totals were built up by the readers: ransom from "ZORG", and the money of civilians
    // and soldiers from "OILE" and "BORG". Money on other elements is not part of them.
    statistics->SetMoneyInBonuses(mulMoneyInBonuses);
    statistics->SetMoneyCarried(mulMoneyOnNPCs);
    statistics->SetEnemySoldiers(soldiers);
}

void VLEngine::InitializeHeaderFromMissionStream(KXFile& file, VLMission* mission, std::string& mapName,
                                                 uint32_t& stamp) {
    // The fields are read in file order: stamp, ambiance, map name, then a reserved value that is
    // read to get past it and otherwise ignored.
    Toolbox::ChunkStart(file, "FOOT", 4);
    Read(file, stamp, "FOOT");
    Read(file, mulAmbiance, "FOOT");
    ReadString(file, mapName, "FOOT");
    uint32_t reserved = 0;
    Read(file, reserved, "FOOT");
    const Ambiance& ambiance = FindAmbiance(mulAmbiance);
    // The sight range is derived from the ambiance and not stored in the file: 300 for fog and
    // night, 400 for the others.
    muwSightRange = ambiance.muwSightRange;
    if (VLCampaignInterface::mpInstance != nullptr) {
        LoadDynRes(VLCampaignInterface::mpInstance->GetMissionProfileId(mission));
    }
    Toolbox::ChunkEnd(file);
}

bool VLEngine::LoadStaticElementFromResource() {
    mGroundMark.LoadFromResource();
    if (VLSelectionMarkInterface::mpInstance != nullptr) {
        VLSelectionMarkInterface::mpInstance->LoadFromResource();
    }
    if (VLTitbitsInterface::mpInstance != nullptr) {
        VLTitbitsInterface::mpInstance->LoadFromResource();
    }
    // The result does not depend on what the loaders above did: a missing selection mark or
    // titbits object is skipped, and the function still returns true.
    return true;
}

// Runs on a loaded world. The occupants of the script sectors are worked out before the scripts
// are initialized, and the scrolls follow the scripts. The frames of the animations are loaded
// before the animations are sorted.
void VLEngine::Initialize() {
    mFastFindGrid.InitializeScriptSectorOccupants();
    if (Toolbox::AreScriptsOn()) {
        IEngineScript::Initialize(0);
        VLElementScroll::InitializeAllScrolls();
    }
    if (mpMessenger != nullptr) {
        mpMessenger->ForwardMessage(VLMessageSimple(MSG_STATURE, 0));
    }
    PreloadAnimation();
    SortAnimations();
    if (VLAIInterface::mpInstance != nullptr) {
        VLAIInterface::mpInstance->InitAI();
    }
    if (mpSound != nullptr) {
        // The middle of the visible map. Half the view in screen units is divided by the zoom to
        // get map units: with a view 800 wide and a zoom of 2, the centre lies 200 to the right of
        // the origin. The overlay's height is taken off first, so the centre is that of the
        // uncovered part. The zoom must not be zero.
        const KXGeoPoint2D centre(mpointViewOrigin.x + mfViewWidth * 0.5f / mfZoom,
                                  mpointViewOrigin.y + (mfViewHeight - kOverlayHeight) * 0.5f / mfZoom);
        mpSound->SetListenPoint(centre, mfZoom);
    }
}

// Mission-file readers ---------------------------------------------------------------------------

void VLEngine::InitializeActorsFromMissionStream(KXFile& file, std::vector<VLbeamMe>& slots) {
    Toolbox::ChunkStart(file, "BOYZ", 3);
    // Counts sub-chunks, not characters: each sub-chunk carries its own count of records.
    uint16_t count = 0;
    Read(file, count, "BOYZ");
    for (uint16_t i = 0; i < count; ++i) {
        // The whole chunk is worth 20 units shared evenly, so four sub-chunks give 5 each. A count
        // of zero never reaches the division, since the loop does not run.
        LoadingStep(20.0f / count, 9);
        const std::string tag = Toolbox::GetNextChunk(file);
        if (tag == "OILE") {
            InitializeCiviliansFromMissionStream(file);
        } else if (tag == "BORG") {
            InitializeSoldiersFromMissionStream(file);
        } else if (tag == "SCOT") {
            InitializeBeamMeFromMissionStream(file, slots);
        } else if (tag == "BOOM") {
            InitializeTargetFromMissionStream(file);
        } else if (tag == "TOTO") {
            InitializePCToRescueFromMissionStream(file);
        } else if (tag == "MEOW") {
            KXError(false, kSource, __LINE__, "ACHTUNG : Unimplemented chunk %s skipped", tag.c_str());
            // The skipped sub-chunk still uses up one turn of the loop, because the count in the
            // file includes it.
            SkipWhole(file, tag);
        } else {
            KXError(true, kSource, __LINE__, "Unknow sub chunk %s in actor chunk", tag.c_str());
            return;
        }
    }
    Toolbox::ChunkEnd(file);
}

namespace {

// A counted chunk of elements built by a plain maker, each reading its own record; `after` runs
// for each element read.
template <typename After>
void ReadCountedElements(KXFile& file, const char* tag, uint32_t version, VLElementMakers::Plain maker, After after) {
    // The caller supplies the version this reader understands, so a change to a record's layout
    // goes together with a change of the number at the call.
    Toolbox::ChunkStart(file, tag, version);
    uint16_t count = 0;
    Read(file, count, tag);
    for (uint16_t i = 0; i < count; ++i) {
        // Owned until registered: a record that stops the load frees its element.
        std::unique_ptr<VLElement> element(NeedMaker(maker, tag)());
        element->InitializeFromMissionStream(file);
        // Ownership leaves this function here. The callback receives a bare pointer and must hand
        // the element to the engine, or nobody will free it.
        after(element.release());
    }
    Toolbox::ChunkEnd(file);
}

}  // namespace

void VLEngine::InitializeCiviliansFromMissionStream(KXFile& file) {
    ReadCountedElements(file, "OILE", 3, VLElementMakers::mpCivilian, [this](VLElement* element) {
        // Adds to the same total as the soldiers' reader. RecordLoadedMissionStatistics reports
        // the sum as money carried.
        mulMoneyOnNPCs += AsNPC(element)->GetMoney();
        AddElement(element, true, true);
    });
}

void VLEngine::InitializeSoldiersFromMissionStream(KXFile& file) {
    ReadCountedElements(file, "BORG", 4, VLElementMakers::mpSoldier, [this](VLElement* element) {
        AddElement(element, true, true);
        mulMoneyOnNPCs += AsNPC(element)->GetMoney();
    });
}

void VLEngine::InitializeTargetFromMissionStream(KXFile& file) {
    ReadCountedElements(file, "BOOM", 5, VLElementMakers::mpTarget,
                        [this](VLElement* element) { AddElement(element, true, true); });
}

void VLEngine::InitializeScrollsFromMissionStream(KXFile& file) {
    ReadCountedElements(file, "SKRO", 4, VLElementMakers::mpScroll,
                        [this](VLElement* element) { AddElement(element, true, true); });
}

// Despite its name this is called with the mission file, for its "TING" chunk.
void VLEngine::InitializeMobileElementsFromProtoStream(KXFile& file) {
    ReadCountedElements(file, "TING", 3, VLElementMakers::mpMobile,
                        [this](VLElement* element) { AddElement(element, true, true); });
}

void VLEngine::InitializePCToRescueFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "TOTO", 2);
    uint16_t count = 0;
    Read(file, count, "TOTO");
    for (uint16_t i = 0; i < count; ++i) {
        // This maker reads the record from the file itself and returns a finished element, so
        // there is no separate InitializeFromMissionStream call as in ReadCountedElements.
        VLElement* element = NeedMaker(VLElementMakers::mpPCToRescue, "TOTO")(file);
        AddElement(element, true, true);
        VLPCInterface* pc = AsPC(element);
        // Disabled after joining the world, so the character is listed but passed over when the
        // leader is chosen. The message is posted after that, when the state is already set.
        pc->SetEnabled(false);
        PostPC(12, pc);
    }
    Toolbox::ChunkEnd(file);
}

void VLEngine::InitializeBonusFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "ZORG", 2);
    uint16_t count = 0;
    Read(file, count, "ZORG");
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t ransom = 0;
        // The maker reads the record and fills in the ransom, which is 0 for bonuses of other
        // types than 23.
        VLElement* element = NeedMaker(VLElementMakers::mpBonus, "ZORG")(file, ransom);
        AddElement(element, true, true);
        mulMoneyInBonuses += ransom;
    }
    Toolbox::ChunkEnd(file);
}

// Reads the team's starting places without making any character. Each record is checked against
// the grid while it is read, so the grid must already hold the proto-level's layers, sectors and
// sight obstacles. The order of the reads is the layout of the record.
void VLEngine::InitializeBeamMeFromMissionStream(KXFile& file, std::vector<VLbeamMe>& slots) {
    Toolbox::ChunkStart(file, "SCOT", 4);
    uint16_t count = 0;
    Read(file, count, "SCOT");
    for (uint16_t i = 0; i < count; ++i) {
        VLbeamMe slot;
        // Coordinates are stored as signed 16-bit whole numbers and become floats only in
        // mPosition.
        int16_t x = 0;
        int16_t y = 0;
        uint32_t facing = 0;
        uint32_t animation = 0;
        Read(file, x, "SCOT");
        Read(file, y, "SCOT");
        Read(file, facing, "SCOT");
        Read(file, animation, "SCOT");
        Read(file, slot.muwProjectionArea, "SCOT");
        Read(file, slot.muwSectorId, "SCOT");
        Read(file, slot.muwLayer, "SCOT");
        slot.mPosition = KXGeoPoint2D(static_cast<float>(x), static_cast<float>(y));
        // A layer equal to the layer count names no layer either.
        if (slot.muwLayer >= mFastFindGrid.GetLayerCount()) {
            KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Beam-me at (%f,%f) lying on wrong layer (%d) !",
                    static_cast<double>(slot.mPosition.x), static_cast<double>(slot.mPosition.y),
                    static_cast<int32_t>(slot.muwLayer));
            return;
        }
        // 0xFFFF stands for "no sector named" and selects the default motion area. Another id that
        // the grid does not know is caught by the null test that follows.
        const VLSector* sector = slot.muwSectorId == 0xFFFF ? mFastFindGrid.GetDefaultMotionArea()
                                                             : mFastFindGrid.GetSectorById(slot.muwSectorId);
        if (sector == nullptr || !sector->IsOfType(VLsectorTypeWalkable | VLsectorTypeMotion)) {
            KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Beam-me at (%f,%f) lying on wrong sector (%d) !",
                    static_cast<double>(slot.mPosition.x), static_cast<double>(slot.mPosition.y),
                    static_cast<int32_t>(slot.muwSectorId));
            return;
        }
        // The projection area names a sight obstacle of the level, or none.
        if (slot.muwProjectionArea != 0xFFFF &&
            slot.muwProjectionArea >= mFastFindGrid.GetSightObstacles().GetSize()) {
            KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Beam-me at (%f,%f) on unknown projection area (%d) !",
                    static_cast<double>(slot.mPosition.x), static_cast<double>(slot.mPosition.y),
                    static_cast<int32_t>(slot.muwProjectionArea));
            return;
        }
        uint32_t material = 0;
        Read(file, material, "SCOT");
        // Values 0 to 8 are kept; 9 and above are replaced by the level's default material. That
        // default comes from the proto-level's "SPOK" chunk, which has been read by this time. The
        // range check is done on the full 32-bit value, before the cast could cut it down.
        slot.mMaterial = static_cast<uint8_t>(material < 9 ? material : mulDefaultMaterial);
        // Ten bytes, one per flag, are packed from the top bit downwards: flag 0 goes to bit 31
        // and flag 9 to bit 22. If just the first and third bytes are non-zero, 0x80000000 and
        // 0x20000000 are set, together 0xA0000000. A byte counts as set whatever its non-zero
        // value.
        for (uint32_t flag = 0; flag < 10; ++flag) {
            uint8_t value = 0;
            ReadByte(file, value, "SCOT");
            if (value != 0) {
                slot.mulFlags |= 1u << (31 - flag);
            }
        }
        // Stored as 32 bits in the file, of which the low 16 are kept: 0x00010003 would give 3.
        slot.muwFacing = static_cast<uint16_t>(facing & 0xFFFF);
        slot.mulInitialAnimation = VLanimation(animation);
        slot.muwSlot = i;
        uint8_t scripted = 0;
        ReadByte(file, scripted, "SCOT");
        // The script name is present in the record only when this byte is non-zero. Reading it
        // regardless would take the following bytes for a string and upset the records after it.
        if (scripted != 0) {
            ReadString(file, slot.mstrScript, "SCOT");
        }
        uint8_t required = 0;
        ReadByte(file, required, "SCOT");
        slot.mulRequiredCharacter = required;
        slots.push_back(slot);
    }
    Toolbox::ChunkEnd(file);
    // Taken from the whole vector and not from this chunk's count, so slots gathered earlier are
    // included.
    mulBeamMeCount = static_cast<uint32_t>(slots.size());
}

void VLEngine::InitializeBuildingTenantsFromMissionStream(KXFile& file) {
    Toolbox::ChunkStart(file, "CAVE", 3);
    KXArray<VLSectorBuilding*>& buildings = mFastFindGrid.GetBuildings();
    uint16_t count = 0;
    Read(file, count, "CAVE");
    // Fewer entries than buildings are accepted, and the remaining buildings are left untouched.
    // More would index past the array, so that is fatal. Entries go to the buildings by position,
    // in the grid's order.
    if (count > buildings.GetSize()) {
        KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Tenants for %d buildings in a level of %d !",
                static_cast<int32_t>(count), static_cast<int32_t>(buildings.GetSize()));
        return;
    }
    for (uint16_t b = 0; b < count; ++b) {
        VLSectorBuilding* building = buildings[b];
        uint16_t occupants = 0;
        Read(file, occupants, "CAVE");
        for (uint16_t o = 0; o < occupants; ++o) {
            uint16_t index = 0;
            Read(file, index, "CAVE");
            // The index refers to the elements present at this moment. The team is not among them
            // yet, because PopulateBeamMes runs after the files are read. A change to the order in
            // which elements join the world would make these indices point at other elements.
            if (index >= marrayElements.GetSize()) {
                KXError(true, kSource, __LINE__, "AUF WIEDERSEHEN : Building tenant %d is not an element !",
                        static_cast<int32_t>(index));
                return;
            }
            VLElement* element = marrayElements[index];
            if (element->IsHuman()) {
                building->InitOccupant(element);
            } else {
                // Only this tenant is left out. Its index has already been read, so the stream
                // stays in step and the next one follows normally.
                KXError(false, kSource, __LINE__, "VERBOTEN : A building occupant is not a human !");
            }
        }
        uint8_t flag = 0;
        ReadByte(file, flag, "CAVE");
        building->mbArrowReserve = flag != 0;
    }
    Toolbox::ChunkEnd(file);
}

// Asks the campaign to make the team for the slots, registers what it added, and then gives the
// script one entry per slot. It must follow the reading of both files, because the slots and the
// elements present before the team come from there.
void VLEngine::PopulateBeamMes(std::vector<VLbeamMe>& slots) {
    VLScriptInterface* script = VLScriptInterface::mpInstance;
    // Taken before the slots are added below, so the script element of slot s is at this base plus
    // s.
    mulBeamMeScriptBase = script != nullptr ? script->GetElementCount() : 0;
    // Elements made from here on have a creation id at or above this mark. The loop below uses it
    // to tell the team from the characters to rescue, who were made earlier.
    mulCreationMark = gulCreationCounter;
    const int32_t before = marrayElements.GetSize();
    if (VLCampaignInterface::mpInstance != nullptr) {
        VLCampaignInterface::mpInstance->AddPlayableCharactersForThisLevel(marrayElements, slots);
    }
    // The campaign appends the team straight to marrayElements, so the new members are those from
    // the old size onwards. This loop runs the engine's own registration on them, and the earlier
    // elements are not registered twice.
    for (int32_t i = before; i < marrayElements.GetSize(); ++i) {
        AddElement(marrayElements[i], false, false);
    }
    if (script == nullptr) {
        return;
    }
    for (uint32_t s = 0; s < slots.size(); ++s) {
        VLElement* placed = nullptr;
        for (int32_t i = 0; i < marrayPCs.GetSize() && placed == nullptr; ++i) {
            VLElement* element = marrayPCs[i]->GetElement();
            // Both conditions are needed: the beam-me index alone could also match a playable
            // character made before the mark. The search stops at the first match.
            if (element->mulCreationId >= mulCreationMark && marrayPCs[i]->GetBeamMeIndex() == s) {
                placed = element;
            }
        }
        // An empty slot is added as null so that later slots keep their numbers. With a base of 40
        // and three slots of which the middle one is empty, the script gets the elements at 40 and
        // 42 and null at 41.
        script->AddElement(placed);
    }
}

// Background and proto-level readers ---------------------------------------------------------------

namespace {

// The first of the ambiance folder, "/Day/" and the levels root that holds the picture; empty
// when none does.
std::string FindPicture(const std::string& levels, const char* folder, const std::string& name,
                        const char* extension) {
    // For the night and a picture named M1 the order is /Night/M1, /Day/M1, then M1 directly in
    // the levels folder. An ambiance thus needs its own picture only where it differs from the
    // day's.
    const std::string candidates[] = {levels + folder + name + extension, levels + "/Day/" + name + extension,
                                      levels + "/" + name + extension};
    for (const std::string& candidate : candidates) {
        if (KXFile::Exists(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

// A surface of the picture's size holding it in the screen's format; none without a draw manager.
uint32_t MakeSurface(KXDrawManager* drawManager, KXPictureSixteen& picture) {
    if (drawManager == nullptr) {
        return 0xFFFFFFFF;
    }
    const uint32_t surface = drawManager->CreateSurface(picture.GetWidth(), picture.GetHeight(), 0, false);
    // The pixel format is chosen before the copy, because the surface receives the pixels as they
    // are at that moment. Mode 16 means 5-6-5; any other mode is handled as 5-5-5.
    picture.SetPixelFormat(drawManager->GetPixelMode() == 16 ? KXPicturePixelRGB565 : KXPicturePixelRGB555);
    picture.SaveToSurface(drawManager, surface);
    return surface;
}

}  // namespace

void VLEngine::InitializeBackgroundFromMapFile(const std::string& mapName, uint32_t ambiance) {
    const std::string levels = LevelsPath();
    const char* folder = FindAmbiance(ambiance).mpFolder;
    // A name that is not a bare leaf gives an empty path and so ends in the same report as a
    // missing file. The mini-map below reuses the name after this check.
    const std::string map = KXFile::IsBareLeafName(mapName) ? FindPicture(levels, folder, mapName, ".map") : "";
    if (map.empty()) {
        KXError(true, kSource, __LINE__,
                "STRENG VERBOTEN : Unable to find map file %s in directory %s (ambiance %s), file error",
                mapName.c_str(), levels.c_str(), folder);
        return;
    }
    {
        // Lives in its own block so that the large picture is freed before the mini-map is loaded.
        KXPictureSixteen picture;
        if (!picture.LoadFromFile(map)) {
            KXError(true, kSource, __LINE__,
                    "STRENG VERBOTEN : Unable to find map file %s in directory %s (ambiance %s), file error",
                    mapName.c_str(), levels.c_str(), folder);
            return;
        }
        LoadingStep(10.0f, 7);
        mfMapWidth = static_cast<float>(picture.GetWidth());
        mfMapHeight = static_cast<float>(picture.GetHeight());
        // The grid is sized in cells of 64 pixels, with a partial cell at the edge dropped: a
        // width of 2000 gives 31. The mask keeps ten bits, so up to 1023 cells per side can be
        // expressed.
        mFastFindGrid.SizeMap(static_cast<uint16_t>((picture.GetWidth() / 64) & 0x3FF),
                              static_cast<uint16_t>((picture.GetHeight() / 64) & 0x3FF));
        mulMapSurface = MakeSurface(mpDrawManager, picture);
        // Two names for one surface, not a copy: what is done to the surface through one member
        // shows through the other.
        mulBackgroundPicture = mulMapSurface;
        LoadingStep(5.0f, 7);
    }
    const std::string mini = FindPicture(levels, folder, mapName, ".min");
    KXPictureSixteen picture;
    // An empty path stops the test before LoadFromFile is called. A missing mini-map is as fatal
    // as a missing map.
    if (mini.empty() || !picture.LoadFromFile(mini)) {
        KXError(true, kSource, __LINE__,
                "STRENG VERBOTEN : Unable to find mini-map file %s in directory %s (ambiance %s), file error",
                mapName.c_str(), levels.c_str(), folder);
        return;
    }
    mulMiniMapSurface = MakeSurface(mpDrawManager, picture);
    LoadingStep(5.0f, 7);
}

void VLEngine::InitializeMiscFromProtoStream(KXFile& file, uint32_t& stamp) {
    Toolbox::ChunkStart(file, "SPOK", 3);
    Read(file, stamp, "SPOK");
    uint8_t forest = 0;
    ReadByte(file, forest, "SPOK");
    // Kept in the engine as well as passed to the grid, because the beam-me reader falls back on
    // it for materials of 9 and above.
    Read(file, mulDefaultMaterial, "SPOK");
    mbBandManForest = forest != 0;
    mFastFindGrid.SetDefaultMaterial(mulDefaultMaterial);
    // The elements made from now on know the forest.
    VLElementLinks::mCurrent.mbBandManForest = mbBandManForest;
    Toolbox::ChunkEnd(file);
}

void VLEngine::InitializeMotionFromProtoStream(KXFile& file) {
    Toolbox::ChunkStart(file, "STAT", 2);
    // The cast gives null when the path finder behind the interface is not a VLPathFinder. The
    // obstacles and the graph share this one chunk, so the two calls must stay in the order in
    // which the file stores them.
    mFastFindGrid.InitializeMotionObstaclesFromProtoStream(file, dynamic_cast<VLPathFinder*>(mpPathFinder));
    mpPathFinder->InitializeGraphFromProtoStream(file);
    Toolbox::ChunkEnd(file);
}

void VLEngine::InitializeAnimationFromProtoStream(KXFile& file) {
    Toolbox::ChunkStart(file, "FLIM", 2);
    uint16_t count = 0;
    Read(file, count, "FLIM");
    std::fprintf(stderr, "Serializing %u animations:", static_cast<unsigned>(count));
    for (uint16_t i = 0; i < count; ++i) {
        // Owned here until it is handed to the world, so a record that fails while being read does
        // not leave its animation behind.
        std::unique_ptr<VLElementFX> animation = std::make_unique<VLElementFX>(1);
        animation->InitializeFromProtoStream(file);
        // Set after the record has been read, so the code written here is the one the element
        // joins the world with.
        animation->muwMasterCode = 0x1001;
        AddElement(animation.release(), true, true);
    }
    std::fprintf(stderr, "Ok\n");
    Toolbox::ChunkEnd(file);
}

void VLEngine::InitializePatchFromProtoStream(KXFile& file, bool protoLevel) {
    // The grid reads the patches into its table and layers; their scenery elements join the world,
    // also when a record fails on the way, so that the world still owns what was made.
    KXList<VLElement*> animations;
    // The destructor does the joining, so it runs on a normal return and also when an exception
    // leaves the function. It uses the list by reference, which is why the list is declared first:
    // locals are destroyed in reverse order, and the list must outlive this object.
    struct JoinTheWorld {
        VLEngine& engine;
        KXList<VLElement*>& animations;
        ~JoinTheWorld() {
            for (int32_t i = 0; i < animations.GetSize(); ++i) engine.AddElement(animations[i], true, true);
        }
    } join{*this, animations};
    mFastFindGrid.InitializePatchesFromStream(file, protoLevel, animations);
}

// World services of the level ------------------------------------------------------------------------

void VLEngine::LoadDynRes(uint32_t missionId) {
    const std::string folder = VLGlobalOptionsInterface::mpInstance != nullptr
                                   ? VLGlobalOptionsInterface::mpInstance->GetTextPath()
                                   : std::string("Data/Text");
    // A failure is only reported. The caller learns of it through GetLevel returning null, as in
    // GetDynResources.
    if (!mResDescrManager.Load(missionId, folder)) {
        KXError(false, kSource, __LINE__, "Warning: unable to load the resource description for the mission '%u'\n",
                missionId);
    }
}

CResDescrManager::SResDescLevel* VLEngine::GetDynResources(uint32_t missionId) {
    // An id of 0 means the current mission, resolved through the campaign. Without a campaign the
    // 0 is looked up as it stands.
    if (missionId == 0 && VLCampaignInterface::mpInstance != nullptr) {
        VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
        missionId = campaign->GetMissionProfileId(campaign->GetCurrentMission());
    }
    CResDescrManager::SResDescLevel* level = mResDescrManager.GetLevel(missionId);
    // Loads on first use and then looks again. The second lookup can still find nothing, so the
    // result may be null and callers have to check it.
    if (level == nullptr) {
        LoadDynRes(missionId);
        level = mResDescrManager.GetLevel(missionId);
    }
    return level;
}

void VLEngine::PreloadAnimation() {
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        // Other elements are passed over, so their frames are not loaded by this step.
        if (marrayElements[i]->IsAnimation()) {
            marrayElements[i]->mpSprite->LoadFrameForCurrentRow();
        }
    }
}

void VLEngine::InitializeElementSoundSources() {
    for (int32_t i = 0; i < marrayMobiles.GetSize(); ++i) {
        marrayMobiles[i]->InitializeSound();
    }
}

// The object masters ------------------------------------------------------------------------------

namespace {

// The object masters, each by its sprite script, profile, master code, object type and whether it
// is an accessory.
struct MasterRow {
    const char* mpScript;
    const char* mpProfile;
    // The same codes key the maker rows in InstallElementMakers. The arrow, for example, is 0x3001
    // in both places, so a new object needs an entry in each.
    uint16_t muwMasterCode;
    // Numbered independently of the master code: the arrow is 0x3001 but type 5. ReadBonus relies
    // on 23 being the ransom bags.
    uint32_t mulType;
    bool mbAccessory;
};

// In the order of creation (the masters take consecutive creation ids in it).
const MasterRow kMasters[] = {
    {"ACCESSORIES_Arrow", "ACCESSOIRES Fleche", 0x3001, 5, true},
    {"ACCESSORIES_Stone", "ACCESSOIRES Cailloux", 0x3004, 6, true},
    {"ACCESSORIES_Ale", "ACCESSOIRES Ale", 0x3009, 3, true},
    {"ACCESSORIES_Apple", "ACCESSOIRES Pomme", 0x3002, 4, true},
    {"ACCESSORIES_MoneyBag", "ACCESSOIRES Bourse d'argent", 0x3003, 7, true},
    {"ACCESSORIES_Wasp", "ACCESSOIRES Guepes", 0x3005, 11, true},
    {"ACCESSORIES_Coat", "Manteau", 0x300a, 13, true},
    {"ACCESSORIES_Net", "ACCESSOIRES Filet", 0x3007, 9, true},
    {"ACCESSORIES_Coin", "ACCESSOIRES Piece d'or", 0x3008, 8, true},
    {"ACCESSORIES_WaspSting", "Guepe", 0x3006, 10, true},
    {"BONUS_Ale", "BONUS Ale", 0x4001, 15, false},
    {"BONUS_FourLeavedClover", "BONUS Trefle", 0x4002, 14, false},
    {"BONUS_Apples", "BONUS Pommes", 0x4004, 16, false},
    {"BONUS_Arrows", "BONUS Fleches", 0x4003, 17, false},
    {"BONUS_Shield", "Shield", 0x4005, 18, false},
    {"BONUS_LegOfLamb", "BONUS Gigots", 0x4006, 19, false},
    {"BONUS_Nets", "BONUS Filets", 0x4007, 20, false},
    {"BONUS_Plants", "BONUS Plantes", 0x4008, 21, false},
    {"BONUS_MoneyBag", "BONUS Bourses d'argent", 0x4009, 22, false},
    {"BONUS_Stones", "BONUS Cailloux", 0x400a, 24, false},
    {"BONUS_WaspsNest", "BONUS Guepes", 0x400b, 25, false},
    {"BONUS_Parchment", "BONUS Parchemin", 0x400c, 12, false},
    {"BONUS_GoldBagsRansom", "BONUS Sac d'or rancon", 0x400d, 23, false},
    {"RELIC_Ampulla", "Huile", 0x400e, 26, false},
    {"RELIC_Spoon", "Cuillere", 0x400f, 27, false},
    {"RELIC_Crown", "Couronne", 0x4010, 28, false},
    {"RELIC_Stamp", "Sceau", 0x4011, 29, false},
    {"RELIC_Sceptre", "Sceptre", 0x4012, 30, false},
    {"RELIC_Book", "Registre", 0x4013, 31, false},
    {"RELIC_Sword", "Epee", 0x4014, 32, false},
};

}  // namespace

void VLEngine::CreateMasters() {
    for (const MasterRow& row : kMasters) {
        // The number is turned into the enumeration without a range check, so the table must hold
        // valid values. The type serves both as the key under which the master is added and as the
        // master's own type.
        const VLobjectType type = VLobjectType(row.mulType);
        VLElementObjectMaster::AddMasterObject(
            type, new VLElementObjectMaster(row.mpScript, row.mpProfile, row.muwMasterCode, type, row.mbAccessory));
    }
}

VLSpriteVariant VLEngine::GetDefaultVariant() const {
    // Agrees with the dictionaries prepared at the end of the load: fog and night have their own
    // variant, and other ambiances, including unlisted values, are drawn with the day's.
    switch (mulAmbiance) {
        case 2:
            return VLSpriteVariantFog;
        case 4:
            return VLSpriteVariantNight;
        default:
            return VLSpriteVariantDay;
    }
}
