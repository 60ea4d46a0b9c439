// The commands the engine carries out itself (those of elements without actor and the
// immediate ones), and the world services: contact damage from moving scenery, bodies lying on
// top of each other.
#include "orrinvale/elements/VLElement.h"
#include "orrinvale/elements/VLElementActor.h"
#include "orrinvale/elements/VLElementScroll.h"
#include "orrinvale/elements/VLMobileInterface.h"
#include "orrinvale/engine/VLEngine.h"
#include "orrinvale/engine/VLMessage.h"
#include "orrinvale/engine/VLMessengerInterface.h"
#include "orrinvale/engine/VLSequenceElementDamage.h"
#include "orrinvale/engine/VLSequenceElementGeneric.h"
#include "orrinvale/engine/VLSequenceElementInteraction.h"
#include "orrinvale/game/VLTitbitsInterface.h"
#include "orrinvale/humans/VLElementActorHuman.h"
#include "orrinvale/humans/VLPCInterface.h"
#include "orrinvale/levelmap/VLSector.h"
#include "orrinvale/mapview/VLSpriteInterface.h"
#include "orrinvale/menus/VLMenusInterface.h"
#include "orrinvale/menus/VLMinimapInterface.h"
#include "orrinvale/script/VLScript.h"
#include "zozorev/core/KXError.h"
#include "zozorev/core/Toolbox.h"

namespace {

// The generic element of a command that carries values, null after a report for another kind.
VLSequenceElementGeneric* Generic(VLSequenceElement* element) {
    if (element->mucKind != VLSequenceElement::KindGeneric) {
        KXError(false, VLEngine::kSource, __LINE__, "Engine command %u needs a generic sequence element",
                static_cast<uint32_t>(element->meCommand));
        return nullptr;
    }
    return static_cast<VLSequenceElementGeneric*>(element);
}

void End(VLSequenceElement* element) {
    element->SetState(VLSequenceElement::StateFinished, VLSequenceElement::LaterLevels);
}

// Contact damage: a human in a cart's footprint, more when the cart moved this frame.
constexpr VLcommand kContactCommand = VLcommand(43);
constexpr uint16_t kMovingCartPoints = 50;
constexpr uint16_t kStandingCartPoints = 10;

}  // namespace

void VLEngine::PerformExecuteCommand(VLSequenceElement* element) {
    switch (element->meCommand) {
    case 4:
    case 5:
        if (mpMessenger != nullptr) {
            mpMessenger->ForwardMessage(
                VLMessageSimple(element->meCommand == 4 ? MSG_LOCK_USER : MSG_UNLOCK_USER));
        }
        End(element);
        return;
    case 6:
    case 8: {
        // A camera travel or a zoom: the director ends the element, on arrival or once the zoom
        // is reached.
        VLSequenceElementGeneric* generic = Generic(element);
        ReleaseCameraCommand();
        if (generic == nullptr) {
            End(element);
            return;
        }
        mpCameraElement = generic;
        if (element->meCommand == 6) {
            SelectFollowElement(nullptr);
            StartCameraMove(generic->GetPropertyAs2DPoint(VLfield(8)),
                            static_cast<uint16_t>(generic->GetPropertyAsInteger(VLfield(10))));
        } else {
            mfTargetZoom = generic->GetPropertyAsFloat(VLfield(9));
        }
        return;
    }
    case 7: {
        // A camera jump.
        VLSequenceElementGeneric* generic = Generic(element);
        ReleaseCameraCommand();
        SelectFollowElement(nullptr);
        if (generic != nullptr) {
            mpointViewOrigin = VLScript::CheckLocationIsValidForCamera(generic->GetPropertyAs2DPoint(VLfield(8)));
            mbCachedViewValid = false;
        }
        End(element);
        return;
    }
    case 13: {
        // The camera follows the element's target; the lock markers go.
        ReleaseCameraCommand();
        VLElement* target = element->mucKind == VLSequenceElement::KindInteraction
                                ? static_cast<VLSequenceElementInteraction*>(element)->mpTarget
                                : nullptr;
        VLElementActor* actor = AsActor(target);
        if (actor != nullptr) {
            SelectFollowElement(actor);
        } else {
            KXError(false, kSource, __LINE__, "The camera cannot follow an element that is no actor");
        }
        if (VLTitbitsInterface::mpInstance != nullptr) {
            VLTitbitsInterface::mpInstance->RemoveLock();
        }
        End(element);
        return;
    }
    case 14:
        // The camera stops.
        ReleaseCameraCommand();
        SelectFollowElement(nullptr);
        End(element);
        return;
    case 9: {
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr && VLMinimapInterface::mpInstance != nullptr) {
            VLMinimapInterface::mpInstance->DisplayMap(generic->GetPropertyAsBoolean(VLfield(22)), false);
        }
        End(element);
        return;
    }
    case 12:
    case 16: {
        // The dialogue or the pop-up scroll shows the element's texts; the element ends before
        // the input is reset.
        VLMenusInterface* menus = VLMenusInterface::mpInstance;
        if (menus != nullptr) {
            if (element->meCommand == 12) {
                menus->DisplayDialogue(element);
            } else {
                menus->DisplayPopupScroll(element);
            }
        }
        End(element);
        if (mpMessenger != nullptr) {
            mpMessenger->ForwardMessage(VLMessageSimple(MSG_RESET_INPUT));
        }
        return;
    }
    case 11: {
        // The tick counts its field 2 down and ends it.
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr) {
            mlistDelayedGenerics.InsertFirst(generic);
        } else {
            End(element);
        }
        return;
    }
    case 15: {
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr && Toolbox::AreScriptsOn()) {
            ProcessMessage(generic->GetPropertyAsInteger(VLfield(3)), generic->GetPropertyAsInteger(VLfield(4)),
                           generic->GetPropertyAsInteger(VLfield(5)));
        }
        End(element);
        return;
    }
    case 17:
    case 18: {
        VLSequenceElementGeneric* generic = Generic(element);
        End(element);
        if (generic != nullptr) {
            mbFrozenByScript = generic->GetPropertyAsBoolean(VLfield(39));
        }
        return;
    }
    case 79: {
        VLSequenceElementGeneric* generic = Generic(element);
        VLPCInterface* pc = AsPC(element->mpActor);
        if (generic != nullptr && mpMessenger != nullptr) {
            const bool enable = generic->GetPropertyAsBoolean(VLfield(12));
            mpMessenger->ForwardMessage(VLMessagePC(enable ? MSG_ENABLE_ACTION : MSG_DISABLE_ACTION, pc,
                                                    static_cast<uint32_t>(generic->GetPropertyAsInteger(VLfield(11)))));
        }
        End(element);
        return;
    }
    case 80: {
        VLSequenceElementGeneric* generic = Generic(element);
        VLPCInterface* pc = AsPC(element->mpActor);
        if (generic != nullptr && pc != nullptr) {
            const bool active = generic->GetPropertyAsBoolean(VLfield(13));
            pc->SetCharacterActive(active);
            if (mpMessenger != nullptr) {
                mpMessenger->ForwardMessage(VLMessagePC(active ? MSG_ENABLE_CHARACTER : MSG_DISABLE_CHARACTER, pc));
            }
        }
        End(element);
        return;
    }
    case 175: {
        // A character takes a scroll.
        VLSequenceElementGeneric* generic = Generic(element);
        if (generic != nullptr) {
            auto* scroll = dynamic_cast<VLElementScroll*>(generic->GetPropertyAsPointerToElement(VLfield(40)));
            VLPCInterface* pc = AsPC(generic->GetPropertyAsPointerToElement(VLfield(41)));
            if (scroll != nullptr) {
                scroll->IsTaken(pc);
            } else {
                KXError(false, kSource, __LINE__, "Command 175 names no scroll");
            }
        }
        End(element);
        return;
    }
    default:
        // Any other command is left as it is.
        return;
    }
}

// The pairs of marrayElements are visited as the whole square would be (the later element of a
// pair from the last down, its partner from the one before it down), but only humans and carts
// that are not stopped can make a pair: they are gathered with their places first, and the pairs
// are walked by merging the two lists from their ends.
void VLEngine::CheckForCollision() {
    mvecCollisionHumans.clear();
    mvecCollisionCarts.clear();
    const size_t count = static_cast<size_t>(marrayElements.GetSize());
    for (size_t i = 0; i < count; ++i) {
        VLElement* element = marrayElements[static_cast<int32_t>(i)];
        const uint32_t code = element->mulCode;
        if ((code & 7) == 4) {
            mvecCollisionHumans.push_back({i, element, nullptr});
        } else if ((code & 3) == 2) {
            const VLMobileInterface* cart = AsMobile(element);
            if (!cart->IsStopped()) {
                mvecCollisionCarts.push_back({i, element, cart});
            }
        }
    }
    if (mvecCollisionCarts.empty() || mvecCollisionHumans.empty()) {
        return;
    }
    auto touch = [](VLElement* human, const CollisionCandidate& cart) {
        const KXGeoPoint2D& point = human->mpSprite->mpointMap;
        const VLSector& footprint = cart.mpCart->GetFootprint();
        if (!footprint.mbox.IsInside(point) || !footprint.IsInside(point)) {
            return;
        }
        const VLSpriteInterface& sprite = *cart.mpElement->mpSprite;
        const uint16_t points = sprite.mpointMap != sprite.mpointAuxiliaryB ? kMovingCartPoints : kStandingCartPoints;
        VLSequenceManager::mpInstance->LaunchSequenceElement(
            "", 0, new VLSequenceElementDamage(1, kContactCommand, human, cart.mpElement, points, points));
    };
    size_t humans = mvecCollisionHumans.size();
    size_t carts = mvecCollisionCarts.size();
    while (humans > 0 || carts > 0) {
        if (carts == 0 || (humans > 0 && mvecCollisionHumans[humans - 1].mIndex > mvecCollisionCarts[carts - 1].mIndex)) {
            // A human is the later element: every cart before it, from the later down.
            VLElement* human = mvecCollisionHumans[--humans].mpElement;
            for (size_t k = carts; k-- > 0;) {
                touch(human, mvecCollisionCarts[k]);
            }
        } else {
            const CollisionCandidate& cart = mvecCollisionCarts[--carts];
            for (size_t k = humans; k-- > 0;) {
                touch(mvecCollisionHumans[k].mpElement, cart);
            }
        }
    }
}

void VLEngine::UpdateIntersectingCorpses(VLElementActorHuman* human, bool bLyingDown) {
    const VLSpriteInterface& sprite = *human->mpSprite;
    if (sprite.mpSector != nullptr && sprite.mpSector->IsOfType(VLsectorTypeBuilding)) {
        return;
    }
    // The other humans lying within 50 on the human's layer and sector.
    const auto forEachNeighbour = [&](auto visit) {
        for (int32_t i = 0; i < marrayActors.GetSize(); ++i) {
            VLElementActorHuman* other = AsHumanActor(marrayActors[i]);
            if (other == nullptr || other == human) {
                continue;
            }
            const VLSpriteInterface& body = *other->mpSprite;
            const uint32_t posture = body.mulPosture;
            const bool lying = posture == 3 || posture == 12 || posture == 13 || posture == 17 || posture == 18;
            const KXGeoVector2D apart = body.mpointMap - sprite.mpointMap;
            if (lying && body.musLayer == sprite.musLayer && body.mpSector == sprite.mpSector &&
                apart.SquareNorm(1.0f) < 2500.0f) {
                visit(other);
            }
        }
    };
    if (bLyingDown) {
        human->DisableAnticollisionIffBlockingDoor();
        human->mbIntersectingCorpse = false;
        forEachNeighbour([human](VLElementActorHuman* other) {
            other->mbIntersectingCorpse = true;
            human->mbIntersectingCorpse = true;
        });
    } else {
        forEachNeighbour([this](VLElementActorHuman* other) {
            if (other->mbIntersectingCorpse) {
                UpdateIntersectingCorpses(other, true);
            }
        });
        human->mbAnticollisionDisabled = false;
        human->mbIntersectingCorpse = false;
    }
}
