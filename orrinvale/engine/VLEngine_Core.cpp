// The mission engine's construction and teardown, its element registry, the end of a mission,
// a few registry services and the script globals.
#include <algorithm>
#include <cmath>

#include "orrinvale/ai/VLAIInterface.h"
#include "orrinvale/ai/VLNPCInterface.h"
#include "orrinvale/campaign/VLActiveProfileInterface.h"
#include "orrinvale/campaign/VLCampaignInterface.h"
#include "orrinvale/campaign/VLMissionStatInterface.h"
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementActorAnimal.h"
#include "orrinvale/elements/VLElementFX.h"
#include "orrinvale/elements/VLElementLinks.h"
#include "orrinvale/elements/VLElementObjectMaster.h"
#include "orrinvale/elements/VLElementProjectile.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/game/VLGameInterface.h"
#include "orrinvale/game/VLGlobalOptionsInterface.h"
#include "orrinvale/humans/VLHumanInterface.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLFrameHolder.h"
#include "orrinvale/mapview/VLSprite.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/pathfinding/VLPathFinder.h"
#include "orrinvale/pathfinding/VLPathFinderInterface.h"
#include "orrinvale/pathfinding/VLSightObstacle.h"
#include "orrinvale/pathfinding/VLpathRequest.h"
#include "orrinvale/script/VLScriptInterface.h"
#include "orrinvale/sound/VLSoundInterface.h"
#include "zozorev/core/KXError.h"
#include "zozorev/geometry/KXGeoPolyLine2D.h"
#include "zozorev/render/KXDrawManager.h"

namespace {

const char* const kCacheStatistics = "cache.csv";

// A missing options instance counts as statistics switched off, so the constructor can ask before
// any options exist.
bool CacheStatisticsOn() {
    return VLGlobalOptionsInterface::mpInstance != nullptr &&
           VLGlobalOptionsInterface::mpInstance->IsFrameCacheStatisticsOn();
}

// Takes out the first match only and leaves the array alone when the value is absent.
// RemoveElement depends on this, because an element added with bUpdated false was not entered in
// marrayElements by AddElement.
template <typename T>
void RemoveFirst(KXArray<T>& array, T value) {
    const int32_t index = array.Find(value, true);
    if (index >= 0) {
        array.Delete(index);
    }
}

}  // namespace

// Besides filling its own members, the constructor publishes this engine to shared places: the
// frame holder, the script interface, mpEngine, the animals' frame counter and
// VLElementLinks::mCurrent. The destructor has to take back what points into this object, so a new
// registration here needs its counterpart there.
VLEngine::VLEngine(KXDrawManager* drawManager, VLSoundInterface* sound)
    : IEngineScript(static_cast<VMCoreCustom*>(this)), mFastFindGrid(this) {
    mpSound = sound;
    mpFrameHolder = VLFrameHolder::mpFrameHolder;
    if (mpFrameHolder != nullptr) {
        mpFrameHolder->mpDrawManager = drawManager;
        mpFrameHolder->SetEngine(this);
    }
    // These counters are shared rather than held per engine, so they restart with each new one.
    // The creation counter is set back once more further down, just before the preview projectile
    // is made.
    gswTotalNumberOfSectors = 0;
    gulTotalNumberOfSightObstacles = 0;
    gulCreationCounter = 0;
    if (VLScriptInterface::mpInstance != nullptr) {
        VLScriptInterface::mpInstance->SetEngine(this);
    }

    mpDrawManager = drawManager;
    BuildScrollSpeedTable(mafScrollSpeedH);
    BuildScrollSpeedTable(mafScrollSpeedV);
    if (VLActiveProfileInterface::mpInstance != nullptr) {
        // Without an active profile the view keeps the size its members already have, and the
        // listening point below is worked out from that.
        mfViewWidth = VLActiveProfileInterface::mpInstance->GetScreenWidth();
        mfViewHeight = VLActiveProfileInterface::mpInstance->GetScreenHeight();
    }
    if (mpSound != nullptr) {
        // The listening point is the middle of the visible map, leaving out the overlay strip.
        // With the origin at 0,0, a view of 800 by 600 and an overlay of 100, it would lie at
        // 400,250.
        mpSound->SetListenPoint(KXGeoPoint2D(mpointViewOrigin.x + mfViewWidth / 2.0f,
                                             mpointViewOrigin.y + (mfViewHeight - kOverlayHeight) / 2.0f),
                                1.0f);
    }

    mlistSelectedPCs.Destroy();
    mpEngine = this;
    if (VLAIInterface::mpInstance != nullptr) {
        VLAIInterface::mpInstance->SetUniversalFrameCounter(mulFrameCounter);
    }
    // The animals think on frames spread by their register numbers.
    VLElementActorAnimal::mpUniversalFrameCounter = &mulFrameCounter;

    // The level's path finder, unless another maker is in force (tests install their double).
    mpPathFinder = VLPathFinderInterface::mpFactory != nullptr ? VLPathFinderInterface::mpFactory() : VLPathFinder::Make();
    mpHikingGuide = std::make_unique<VLHikingGuide>();
    mpShadowPolygon = std::make_unique<VLShadowPolygon>(this);

    if (CacheStatisticsOn()) {
        // The old file is removed first so that the statistics hold this run only. Open gives 0 on
        // success; on any other result the engine carries on without the header.
        KXFile::Delete(kCacheStatistics);
        if (mfileCacheStatistics.Open(kCacheStatistics, KXFile::ModeWrite) == 0) {
            static const char kHeader[] = "# Paged frames;Paged Memory;# Non Paged frames;Non Paged Memory\n";
            // One byte less than sizeof, so the string's closing zero does not end up in the text
            // file.
            mfileCacheStatistics.Serialize(static_cast<const void*>(kHeader), static_cast<int32_t>(sizeof kHeader - 1));
        }
    }

    InstallElementMakers();
    // The script's native types that name elements and places are saved by the engine.
    VMCore::RegisterSerializerForType("Actor", &VLEngine::SerializeActor);
    // Two script types share one serializer, so a change to SerializeActor alters how both are
    // saved.
    VMCore::RegisterSerializerForType("Scroll", &VLEngine::SerializeActor);
    VMCore::RegisterSerializerForType("Location", &VLEngine::SerializeLocation);

    mpMessenger = VLMessengerInterface::mpInstance;
    if (mpMessenger != nullptr) {
        // The destructor unsubscribes through the same stored mpMessenger, so the pair still
        // matches if VLMessengerInterface::mpInstance is changed in between.
        mpMessenger->Subscribe(this);
    }
    if (VLAIInterface::mpInstance != nullptr) {
        VLAIInterface::mpInstance->ResetAlertCounters();
    }

    // What every element made from now on takes.
    VLElementLinks& links = VLElementLinks::mCurrent;
    // The sequence manager and the grid are members of this engine and are linked by address, so
    // these links must not outlive it. The shadow colour and the forest flag are taken as they
    // stand now; a later change to the engine's members has to be carried over separately.
    links.mpSequenceManager = &mSequenceManager;
    links.mpDrawManager = mpDrawManager;
    links.mpGrid = &mFastFindGrid;
    links.mpFrameHolder = mpFrameHolder;
    links.mpPathFinder = mpPathFinder;
    links.muwShadowColour = muwShadowColour;
    links.mbBandManForest = mbBandManForest;
    // Elements get animated sprites, unless another maker is already in force (tests install
    // their doubles before the engine).
    if (links.mpSpriteFactory == nullptr) {
        // The destructor leaves this factory installed, so the next engine finds it set and keeps
        // it.
        links.mpSpriteFactory = &VLSprite::Make;
    }
    // Patches make their switching animations as scenery animations, unless a test installed
    // its double.
    if (VLPatchElementInterface::mpFactory == nullptr) {
        VLPatchElementInterface::mpFactory = &VLElementFX::MakeForPatch;
    }
    // The throw preview's projectile takes creation id 0, so that the mission's elements start
    // at 1; it is in no array and never ticked.
    gulCreationCounter = 0;
    // The links record is filled by now, which is why the projectile is made last. The engine owns
    // it through this pointer alone, and the destructor deletes it apart from the registered
    // elements.
    mpTrajectoryProjectile = new VLElementProjectile(VLaction(0), nullptr);
}

// The order matters: messages are stopped first, the elements go while the sequence manager, grid
// and path finder still exist, and the path finder goes before the requests its worker may hold.
// Shared pointers are cleared only while they still name this engine, so that a newer engine's
// registration survives the teardown of an older one.
VLEngine::~VLEngine() {
    if (mpMessenger != nullptr) {
        mpMessenger->Unsubscribe(this);
    }
    mfileCacheStatistics.Close();
    DeleteViewSurfaces();
    // marrayElements is the owning array; the other registry arrays hold the same pointers and
    // must not delete them. An element taken out by RemoveElement is no longer deleted here, so
    // whoever removed it has to see to that.
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        delete marrayElements[i];
    }
    marrayElements.Destroy();
    delete mpTrajectoryProjectile;
    mpTrajectoryProjectile = nullptr;
    VLElementObjectMaster::DeleteMasters();
    if (mpEngine == this) {
        mpEngine = nullptr;
    }
    // The animals hold the address of a member of this engine, which would dangle once the object
    // is gone.
    if (VLElementActorAnimal::mpUniversalFrameCounter == &mulFrameCounter) {
        VLElementActorAnimal::mpUniversalFrameCounter = nullptr;
    }
    if (mpFrameHolder != nullptr && mpFrameHolder->GetEngine() == this) {
        mpFrameHolder->SetEngine(nullptr);
    }
    delete mpPathFinder;
    mpPathFinder = nullptr;
    // The failed requests are the engine's; their worker has stopped with the path finder.
    for (int32_t i = 0; i < mlistPathRequests.GetSize(); ++i) {
        delete mlistPathRequests[i];
    }
    mlistPathRequests.Destroy();
    if (VLScriptInterface::mpInstance != nullptr) {
        VLScriptInterface::mpInstance->ClearStatics();
    }
    // The natives no longer reach this world.
    if (VLScript::mpEngine == this) {
        VLScript::mpEngine = nullptr;
    }
    // The links record no longer names this world.
    VLElementLinks& links = VLElementLinks::mCurrent;
    // The constructor sets these links together, so the sequence manager's address is enough to
    // tell whose they are. The draw manager and the frame holder stay linked because the engine
    // was given them and does not destroy them.
    if (links.mpSequenceManager == &mSequenceManager) {
        links.mpSequenceManager = nullptr;
        links.mpGrid = nullptr;
        links.mpPathFinder = nullptr;
    }
}

// Sorts an element into the typed arrays by the low bits of mulCode. AddElement and RemoveElement
// both go through here, with different callbacks, so they cannot disagree about which arrays a
// kind belongs to. Code 20, binary 10100, passes the tests for 0 in two bits, 4 in four bits and
// 20 in five: it is an actor, an NPC and a soldier. Code 4 stops at NPC.
template <typename Visit, typename Parts>
void VLEngine::ForEachRegistryArray(VLElement* element, Visit visit, Parts parts) {
    const uint32_t code = element->mulCode;
    if ((code & 3) == 1) {
        VLSceneryInterface* scenery = AsScenery(element);
        // Height and mask are read at the moment of the call, as is the camp further down. They
        // must be the same at removal as they were at adding, or the removal searches other arrays
        // and leaves the pointer behind.
        if ((code & 15) == 1 && element->mpSprite->mvPosition3D.z == 0.0f) {
            visit(marrayFlatFX, scenery);
        } else if (scenery->GetMask().Size() == 0) {
            visit(marrayDisplayCandidates, element);
        } else {
            visit(marrayMaskedFX, scenery);
        }
        // Scenery ends up in exactly one of the three arrays above; without the return it would
        // also be entered as a general display candidate.
        return;
    }
    visit(marrayDisplayCandidates, element);
    if ((code & 3) == 0) {
        visit(marrayActors, AsActor(element));
        if ((code & 15) == 12) {
            visit(marrayPCs, AsPC(element));
            // A PC is filed under camp 0 without asking GetCamp; only soldiers are sorted by their
            // camp.
            visit(marrayHumansByCamp[0], AsHuman(element));
        } else if ((code & 15) == 4) {
            visit(marrayNPCs, AsNPC(element));
            if ((code & 31) == 20) {
                VLHumanInterface* human = AsHuman(element);
                // Every camp number other than 0 becomes 1, which keeps the index inside the two
                // camp arrays.
                const uint32_t camp = human->GetCamp() != 0 ? 1 : 0;
                visit(marraySoldiers, AsSoldier(element));
                visit(marrayHumansByCamp[camp], human);
                visit(marraySoldiersByCamp[camp], AsSoldier(element));
            }
        }
    } else if ((code & 3) == 2) {
        VLMobileInterface* mobile = AsMobile(element);
        visit(marrayMobiles, mobile);
        // The parts do not go through the sorting above. The caller's second callback treats them,
        // and it puts them in, or takes them out of, the element array and the display candidates
        // alone.
        for (uint32_t i = 0; i < mobile->GetPartCount(); ++i) {
            parts(mobile->GetPart(i));
        }
    }
}

// With bUpdated false the element itself stays out of marrayElements: FindElement does not find it
// and the destructor does not delete it. The parts of a mobile are entered there whatever the flag
// says.
void VLEngine::AddElement(VLElement* element, bool bScript, bool bUpdated) {
    // Raising the version makes the next FindElement rebuild its index, even when one adding and
    // one removal leave the count unchanged.
    ++mulRegistryVersion;
    if (bUpdated) {
        marrayElements.InsertLast(element);
    }
    if (bScript && VLScriptInterface::mpInstance != nullptr) {
        VLScriptInterface::mpInstance->AddElement(element);
    }
    ForEachRegistryArray(
        element, [](auto& array, auto* value) { array.InsertLast(value); },
        [this](VLElement* part) {
            marrayElements.InsertLast(part);
            marrayDisplayCandidates.InsertLast(part);
        });
}

// Never deletes the element. With bDeactivateOnly it is merely marked inactive and stays in every
// array, so lookups still find it and the index remains valid. The result is true in both cases.
bool VLEngine::RemoveElement(VLElement* element, bool bScript, bool bDeactivateOnly) {
    element->mbActive = false;
    if (bDeactivateOnly) {
        return true;
    }
    ++mulRegistryVersion;
    RemoveFirst(marrayElements, element);
    if (bScript && VLScriptInterface::mpInstance != nullptr) {
        VLScriptInterface::mpInstance->RemoveElement(element);
    }
    ForEachRegistryArray(
        element, [](auto& array, auto* value) { RemoveFirst(array, value); },
        [this](VLElement* part) {
            RemoveFirst(marrayDisplayCandidates, part);
            RemoveFirst(marrayElements, part);
        });
    return true;
}

// Looks the id up in an index that is rebuilt only when needed. After a burst of additions the
// first call walks the whole array once, and later calls use the map until the registry changes
// again. Gives null for an unknown id.
VLElement* VLEngine::FindElement(uint32_t creationId) {
    // The size is compared as well as the version, so a change made to the array directly, without
    // AddElement or RemoveElement, is noticed as long as it alters the count.
    if (mlIndexedCount != marrayElements.GetSize() || mulIndexedVersion != mulRegistryVersion) {
        mmapElementIndex.clear();
        for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
            VLElement* element = marrayElements[i];
            if (element != nullptr) {
                mmapElementIndex.emplace(element->mulCreationId, element);
            }
        }
        mlIndexedCount = marrayElements.GetSize();
        mulIndexedVersion = mulRegistryVersion;
    }
    const auto found = mmapElementIndex.find(creationId);
    return found != mmapElementIndex.end() ? found->second : nullptr;
}

// Compares description pointers, not contents, and includes inactive characters, since RemovePC
// leaves them in the array. A miss is reported as an error as well as returning null, so this is
// not meant for merely asking whether a character is there.
VLPCInterface* VLEngine::GetPC(VLPCDescription* description) const {
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        if (marrayPCs[i]->GetDescription() == description) {
            return marrayPCs[i];
        }
    }
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const VLCharacterProfile* profile = campaign != nullptr ? campaign->GetProfile(description) : nullptr;
    // Without a campaign the message is still written, only with an empty name.
    const std::string key = campaign != nullptr ? campaign->GetProfileKey(profile) : std::string();
    KXError(false, kSource, __LINE__, "ACHTUNG : PC for profile \"%s\" was not found !", key.c_str());
    return nullptr;
}

VLPCInterface* VLEngine::GetPC(const VLCharacterProfile* profile) const {
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        if (marrayPCs[i]->GetCharacterProfile() == profile) {
            return marrayPCs[i];
        }
    }
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    const std::string key = campaign != nullptr ? campaign->GetProfileKey(profile) : std::string();
    KXError(false, kSource, __LINE__, "ACHTUNG : PC for profile \"%s\" was not found !", key.c_str());
    return nullptr;
}

// Takes a character out of play without unregistering it. The unselect message goes out before the
// character is made inactive and the disable message after it, so each listener sees the state its
// message speaks of.
void VLEngine::RemovePC(VLPCDescription* description) {
    VLPCInterface* pc = GetPC(description);
    if (pc == nullptr) {
        return;
    }
    if (mpMessenger != nullptr) {
        mpMessenger->ForwardMessage(VLMessagePC(MSG_UNSELECT_CHARACTER, pc));
    }
    pc->SetCharacterActive(false);
    if (mpMessenger != nullptr) {
        mpMessenger->ForwardMessage(VLMessagePC(MSG_DISABLE_CHARACTER, pc));
    }
    // Deactivation only: the element stays in the arrays, so the index loops that go over
    // marrayPCs are not disturbed and GetPC still finds the character.
    RemoveElement(pc->GetElement(), false, true);
}

uint16_t VLEngine::GetNumberOfPathFinderIndices() const {
    return mpPathFinder != nullptr ? mpPathFinder->GetNumberOfHalfDiagonals() : 0;
}

bool VLEngine::IsPCGarded() const {
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        if (marrayPCs[i]->GetGuard() != nullptr) {
            return true;
        }
    }
    return false;
}

// Holds only for a selection of exactly one character; with two selected the answer is false even
// if both have the action.
bool VLEngine::IsLockpickSelected() const {
    return mlistSelectedPCs.GetSize() == 1 && mlistSelectedPCs[0]->HasContextualAction(VLaction(28));
}

// Requests an outline for the active characters that have the action, ordinary or contextual. It
// does nothing unless the campaign's current mission location is 8.
void VLEngine::MarkPCWithAction(VLaction action) {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign == nullptr || campaign->GetCurrentMissionLocation() != 8) {
        return;
    }
    auto has = [](const VLPCInterface* pc, VLaction wanted) {
        return pc->HasAction(wanted) || pc->HasContextualAction(wanted);
    };
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        VLPCInterface* pc = marrayPCs[i];
        VLElement* element = pc->GetElement();
        // Asking for 25 also accepts holders of 26, but asking for 26 does not accept holders of
        // 25.
        if (!element->mbActive || !(has(pc, action) || (action == 25 && has(pc, VLaction(26))))) {
            continue;
        }
        element->mbOutlineRequested = true;
        element->mOutlineColor = VLElement::OutlineColorName(0);
        element->muwOutlineWidth = 2;
    }
}

// Works only with the option switched on. Each NPC gets its own damage element through the
// sequence manager, so the harm takes the way of ordinary damage and is not written into the
// characters here.
void VLEngine::NukeAllNPCs() {
    if (VLGlobalOptionsInterface::mpInstance == nullptr || !VLGlobalOptionsInterface::mpInstance->IsNukeOn()) {
        return;
    }
    if (mpDrawManager != nullptr) {
        mpDrawManager->PrintConsole("Nuking ...");
    }
    for (int32_t i = 0; i < marrayElements.GetSize(); ++i) {
        VLElement* element = marrayElements[i];
        // Four bits are compared, so codes 4 and 20 both match. The five-bit test below only
        // chooses the wording of the console line.
        if ((element->mulCode & 15) != 4) {
            continue;
        }
        mSequenceManager.LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, VLcommand(38), element, uint16_t(1000), uint16_t(1000)));
        if (mpDrawManager != nullptr) {
            const KXGeoPoint2D& point = element->mpSprite->mpointMap;
            mpDrawManager->PrintConsole((element->mulCode & 31) == 20 ? "Nuking pistolero at %f,%f"
                                                                       : "Nuking civilisto at %f,%f",
                                        static_cast<double>(point.x), static_cast<double>(point.y));
        }
    }
}

// States that are not listed give 0, which a caller cannot tell from a listed state that is
// switched off.
uint32_t VLEngine::GetState(VLstate state) const {
    switch (state) {
    case 11:
        return mbZoomUpRunning ? 1 : 0;
    case 12:
        return mbZoomDownRunning ? 1 : 0;
    case 14:
        return 50;
    case 15:
        return muwShadowColour;
    default:
        return 0;
    }
}

// Records the victory but does not end the mission; QuitMission reads mbMissionWon later to decide
// between the two endings. When no announcement is wanted, the start and quit widgets are switched
// here at once.
void VLEngine::Win(bool bShowAccomplished) {
    mbMissionWon = true;
    mbShowMissionAccomplished = bShowAccomplished;
    if (!bShowAccomplished && VLGameInterface::mpInstance != nullptr) {
        VLGameInterface::mpInstance->EnableWidgetStartMission(true);
        VLGameInterface::mpInstance->EnableWidgetQuitMission(false);
    }
}

// Books the end of a mission in two stages. The result, the soldier counts and the coma resets
// apply to every ending; bonus, recruits and blazons follow only after a victory. Each call sets
// one of mbEndedLost and mbEndedWon, as its last step, when the booking is complete.
void VLEngine::QuitMission() {
    VLCampaignInterface* campaign = VLCampaignInterface::mpInstance;
    if (campaign != nullptr) {
        campaign->SetMissionDone(mbMissionWon, nullptr);
    }
    int32_t alive = 0;
    int32_t killed = 0;
    int32_t bonus = 0;
    for (int32_t i = 0; i < marrayNPCs.GetSize(); ++i) {
        VLElement* element = marrayNPCs[i]->GetElement();
        VLHumanInterface* human = AsHuman(element);
        // Only soldiers whose camp is exactly 1 are counted. This is narrower than the registry,
        // which files every camp other than 0 under index 1.
        if ((element->mulCode & 31) != 20 || human->GetCamp() != 1) {
            continue;
        }
        if (human->GetLifePoints() < 1) {
            ++killed;
            continue;
        }
        ++alive;
        // Counts once per living soldier, even if both conditions hold. Three alive, two of them
        // concussed or in posture 18, give 2 times 70, that is 140.
        if (element->mpSprite->mulPosture == 18 || human->IsConcussed()) {
            bonus += 70;
        }
    }
    VLMissionStatInterface* const statistics = VLMissionStatInterface::mpInstance;
    if (statistics != nullptr) {
        statistics->SetSoldiersSpared(static_cast<uint32_t>(alive));
    }
    for (int32_t i = 0; i < marrayPCs.GetSize(); ++i) {
        if (marrayPCs[i]->IsInComa()) {
            marrayPCs[i]->ResetComa();
        }
    }
    // The player's share of soldiers spared counts every mission that ended, lost or won, as its
    // debriefing does.
    if (campaign != nullptr) {
        campaign->AddValue(VLCampaignValue(4), alive);
        campaign->AddValue(VLCampaignValue(5), killed);
    }
    if (!mbMissionWon) {
        mbEndedLost = true;
        return;
    }
    if (campaign != nullptr) {
        campaign->AddValue(VLCampaignValue(2), bonus);
        // Type 3 missions earn the soldiers' bonus alone. For the others a bonus of 140 makes 1140
        // in all.
        if (campaign->GetCurrentMissionType() != 3) {
            campaign->AddValue(VLCampaignValue(2), 1000);
        }
        // With no soldiers counted the share is 0, which avoids dividing by zero. The difficulty
        // step below still applies to it, so on difficulty 0 it becomes 0.5.
        float share = alive + killed > 0 ? static_cast<float>(alive) / static_cast<float>(alive + killed) : 0.0f;
        const uint16_t difficulty =
            VLActiveProfileInterface::mpInstance != nullptr ? VLActiveProfileInterface::mpInstance->GetDifficulty() : 1;
        // Difficulty 0 halves the distance to a full share and difficulty 2 doubles it. A share of
        // 0.6 becomes 0.8 or 0.2, and on difficulty 2 anything up to 0.5 gives 0. Other values,
        // and a missing profile, leave the share alone.
        if (difficulty == 0) {
            share = (1.0f + share) / 2.0f;
        } else if (difficulty == 2) {
            share = std::fmax(0.0f, 1.0f - 2.0f * (1.0f - share));
        }
        const int32_t minimum = campaign->GetCurrentMissionNewPeasantsMin();
        const int32_t range = campaign->GetCurrentMissionNewPeasantsMax() - minimum;
        // The cast drops the fraction: with a minimum of 2, a maximum of 7 and a share of 0.5 the
        // range adds 2.5, cut to 2, so 4 recruits come. Only a full share reaches the maximum.
        const int32_t count = minimum + static_cast<int32_t>(share * static_cast<float>(range));
        campaign->SetReservistReturned(false);
        for (int32_t i = 0; i < count; ++i) {
            campaign->AddNewPeasantToGang(0xFFFF);
        }
        if (statistics != nullptr) {
            // A negative count adds nobody in the loop above; it is raised to 0 here because the
            // conversion to unsigned would turn it into a huge number.
            statistics->SetRecruits(static_cast<uint32_t>(std::max(count, 0)));
        }
        if (campaign->IsBlazonBookkeepingOn() && VLGameInterface::mpInstance != nullptr) {
            VLGameInterface::mpInstance->UpdateBlazons(nullptr, nullptr, nullptr, true);
        }
    }
    mbEndedWon = true;
}

// Sets one global and enlarges the table when needed. An index outside 0 to 65535 is reported and
// ignored, which also bounds how far a script can make the table grow.
void VLEngine::InitScriptGlobal(int32_t index, int32_t value) {
    if (index < 0 || index > 65535) {
        KXError(false, kSource, __LINE__, "Script global %d is outside the table's range", index);
        return;
    }
    if (index >= marrayScriptGlobals.GetSize()) {
        // Grows to 16 entries past the index, so that rising indices do not enlarge the table each
        // time. Index 0 on an empty table gives 16 entries, and index 20 then gives 36. The new
        // ones start at 0.
        while (marrayScriptGlobals.GetSize() < index + 16) {
            marrayScriptGlobals.InsertLast(0);
        }
    }
    marrayScriptGlobals[index] = value;
}
