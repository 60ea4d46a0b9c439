// Contact damage from moving scenery: who is hit, how hard, every frame, and in the order of the
// pairs of the element array.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/orrinvale/engine/TickFixture.h"
#include "tests/orrinvale/levelmap/LevelMapFixture.h"
#include "tests/support/CollisionSquare.h"
#include "tests/support/SequenceDoubles.h"

namespace {

using ticktest::LaunchedDamage;
using ticktest::TickTest;

// A civilian that notes the commands it is handed.
struct Walker : zrtest::CommandRecorder<zrtest::AnsweringElement<VLElementActor>>, zrtest::HumanQueries,
                zrtest::NPCQueries {
    Walker() : CommandRecorder(4, false) {}
};

// The hitting side of a pair. Its footprint says where it hits, mbStopped whether it hits at all,
// and the distance between its present and its earlier point how hard.
struct Cart : zrtest::TestElement, zrtest::MobileQueries {
    Cart() : TestElement(2) {}
};

// Places people and carts and reads back the damage. Whole frames also deliver the damage to the
// people hit, whereas a lone CheckForCollision leaves it with the sequence manager, where
// LaunchedDamage finds it in order.
class CollisionTest : public TickTest {
protected:
    // Present and earlier point are set alike, so a new element counts as standing still until a
    // test pulls the two apart.
    template <typename T, typename... Args>
    T* At(const KXGeoPoint2D& point, Args... args) {
        T* element = Make<T>(args...);
        element->mpSprite->mpointMap = point;
        element->mpSprite->mpointAuxiliaryB = point;
        return element;
    }
    // A cart whose footprint is the square of side 100 from the point.
    Cart* CartAt(const KXGeoPoint2D& corner) {
        Cart* cart = At<Cart>(corner);
        // The footprint is given in map coordinates: corner (0, 0) covers up to (100, 100). It is
        // shaped here once and is not tied to the sprite's point.
        levelmaptest::Shape(*cart->mpFootprint, {corner, {corner.x + 100, corner.y}, {corner.x + 100, corner.y + 100},
                                                 {corner.x, corner.y + 100}});
        return cart;
    }
    // Spells a hit as LaunchedDamage does: command 43, the human's id, the cart's id, then damage
    // and concussion, which are equal. Human 2 hit by cart 1 for 10 reads "43 2 1 10/10".
    static std::string Hit(const VLElement& human, const VLElement& cart, int points) {
        return "43 " + std::to_string(human.mulCreationId) + " " + std::to_string(cart.mulCreationId) + " " +
               std::to_string(points) + "/" + std::to_string(points);
    }
};

TEST_F(CollisionTest, AHumanInACartsAreaIsHitEveryFrameHarderWhenTheCartMoves) {
    Cart* cart = CartAt(KXGeoPoint2D(0.0f, 0.0f));
    Walker* inside = At<Walker>(KXGeoPoint2D(50.0f, 50.0f));
    At<Walker>(KXGeoPoint2D(150.0f, 50.0f));  // outside the footprint
    At<Walker>(KXGeoPoint2D(50.0f, 150.0f));

    // A whole frame is run so that the damage reaches the human and is noted in mvecInstructed.
    Frames();
    ASSERT_EQ(inside->mvecInstructed.size(), 1u);
    Frames();
    ASSERT_EQ(inside->mvecInstructed.size(), 2u) << "again every frame";
    for (const VLSequenceElement* hit : inside->mvecInstructed) {
        // Must stop the test when it fails, since the static_cast below is valid for damage
        // elements alone.
        ASSERT_EQ(hit->mucKind, VLSequenceElement::KindDamage);
        const auto* damage = static_cast<const VLSequenceElementDamage*>(hit);
        EXPECT_EQ(damage->meCommand, 43u);
        EXPECT_EQ(damage->GetOrigin(), cart);
        EXPECT_EQ(damage->muwDamage, 10u) << "a cart standing still";
        EXPECT_EQ(damage->muwConcussionDamage, 10u);
    }

    cart->mpSprite->mpointAuxiliaryB = KXGeoPoint2D(0.0f, -2.0f);  // it moved this frame
    Engine().CheckForCollision();
    // Exactly one hit, so the two walkers outside were spared again. The earlier point two units
    // off raises the points from 10 to 50.
    EXPECT_EQ(LaunchedDamage(Manager()), std::vector<std::string>{Hit(*inside, *cart, 50)});
}

TEST_F(CollisionTest, AStoppedCartHitsNobodyWhetherActiveOrNot) {
    Cart* cart = CartAt(KXGeoPoint2D(0.0f, 0.0f));
    Walker* human = At<Walker>(KXGeoPoint2D(50.0f, 50.0f));
    cart->mbStopped = true;
    Engine().CheckForCollision();
    EXPECT_TRUE(LaunchedDamage(Manager()).empty());
    cart->mbStopped = false;
    // Both sides are made inactive together, so a check of the flag on either one would lose the
    // hit.
    cart->mbActive = false;
    human->mbActive = false;
    Engine().CheckForCollision();
    EXPECT_EQ(LaunchedDamage(Manager()), std::vector<std::string>{Hit(*human, *cart, 10)})
        << "active flags are not consulted";
}

// The damage in the order the whole square of pairs gives it, against registries of humans, carts
// (some stopped, some moving) and other elements in every order.
TEST_F(CollisionTest, HitsComeInThePairOrderOfTheElementArray) {
    // The seed is fixed and the raw numbers are reduced by modulo. The standard fixes the output
    // of mt19937 but not that of its distributions, so this draws the same worlds with every
    // library.
    std::mt19937 draw(28);
    auto below = [&draw](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
    size_t hits = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // A fresh world per round, so that neither elements nor launched damage carry over.
        NewWorld();
        // Between 10 and 49 elements. On average a quarter are carts, a quarter plain elements
        // that must not be hit, and half are walkers.
        const int count = 10 + below(40);
        for (int i = 0; i < count; ++i) {
            const KXGeoPoint2D point(static_cast<float>(below(300)), static_cast<float>(below(300)));
            switch (below(4)) {
            case 0: {
                Cart* cart = CartAt(point);
                // About one cart in four is stopped, and half of all carts get an earlier point
                // one unit away, so hits of 10 and of 50 are mixed.
                cart->mbStopped = below(4) == 0;
                if (below(2) == 0) {
                    cart->mpSprite->mpointAuxiliaryB = KXGeoPoint2D(point.x + 1.0f, point.y);
                }
                break;
            }
            case 1:
                At<zrtest::TestElement>(point, 3u);
                break;
            default:
                At<Walker>(point);
                break;
            }
        }
        std::vector<std::string> expected;
        // The reference walks over the pairs of the same array on its own. Lists are compared, not
        // sets, so a search that finds the right hits in another order still fails.
        zrtest::ForEachCollisionBySquare(Engine().marrayElements, [&](VLElement* human, VLElement* cart, int points) {
            expected.push_back(Hit(*human, *cart, points));
        });
        Engine().CheckForCollision();
        EXPECT_EQ(LaunchedDamage(Manager()), expected);
        hits += expected.size();
    }
    // Guards against a test that passes on empty lists.
    EXPECT_GT(hits, 100u) << "the registries make many pairs";
}

}  // namespace
