// Weapon and ammunition zones, walked into with the player's capsule and taken
// with the pickup button: which gun an ammunition zone serves, its message, one
// take per zone however many physics steps a frame has, and the pickup sound.
#include <gtest/gtest.h>

#include <set>

#include "game/hud/GameUIManager.h"
#include "game/levels/PickUpItem.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/levels/MissionFixture.h"

using namespace test;

namespace {

// Null both when no object has that name and when it carries no PickUpItem.
Valtrik::PickUpItem* zone(Mission& m, const std::string& name) {
    auto* g = m.s.find("Pickups/" + name);
    return g ? g->getComponent<Valtrik::PickUpItem>() : nullptr;
}

// A missing HUD, a missing window and a hidden window all read as an empty string, so callers
// compare one value for "nothing shown".
std::string shownMessage() {
    auto* hud = Valtrik::UI::GameUIManager::_cust_instance;
    if (!hud || !hud->_HUDComponents.runtimeMessage.messageWindow ||
        !hud->_HUDComponents.runtimeMessage.messageWindow->activeSelf())
        return "";
    return hud->_HUDComponents.runtimeMessage.message->text;
}

// The true also takes in inactive objects. It is needed because a carried gun that is not in hand
// is inactive, and the tests ask for the rifle while another gun is out.
Valtrik::WeaponReloadSystem* ammoOf(Mission& m, const std::string& gun) {
    for (auto* ammo : m.inv->FPSCamera()->getComponentsInChildren<Valtrik::WeaponReloadSystem>(true))
        if (ammo->gameObject().name() == gun) return ammo;
    return nullptr;
}

// Walks from 4 m out into the zone.
void walkInto(Mission& m, engine::GameObject& z) {
    engine::Vec3 c = z.transform().position();
    m.standAt(c + engine::Vec3(0, 0, -4.f), c);
    m.s.step(2);
    m.walkForward(
        [&] {
            // Heights are zeroed because the player's origin and the zone's need not be level. The
            // walk ends within 0.6 m of the centre or after 4 s, and the callers judge by what the
            // zone did.
            return glm::distance(m.player->transform().position() * engine::Vec3(1, 0, 1),
                                 c * engine::Vec3(1, 0, 1)) < 0.6f;
        },
        4.f);
}

}  // namespace

TEST(Pickups, AmmunitionServesTheGunInHandOrACarriedOneOnlyWhenAllowed) {
    struct Case {
        int gun;        // the gun in hand
        bool inactive;  // includingInactiveWeapon
        bool served;
    };
    // Level 2's box is for the assault rifle (gun 1).
    for (const Case& c : {Case{1, false, true}, Case{0, true, true}, Case{0, false, false}}) {
        Mission m(2, c.gun);
        ASSERT_TRUE(m.ok());
        m.toughen();
        auto* z = zone(m, "Ammo0");
        ASSERT_NE(z, nullptr);
        z->includingInactiveWeapon = c.inactive;
        auto* rifle = ammoOf(m, "Assault Rifle");
        ASSERT_NE(rifle, nullptr);
        // Here clipCount holds the spare rounds and bulletCount those in the magazine. Both start
        // at known values, with room left in the magazine, so adding spares and refilling can be
        // told apart.
        rifle->clipCount = 10;
        rifle->bulletCount = 5;
        // Turns null when the zone is destroyed, after which z must not be read.
        engine::Ref<engine::GameObject> obj = &z->gameObject();
        walkInto(m, z->gameObject());
        EXPECT_EQ(shownMessage(), c.served ? "Ammo for the Assault Rifle" : "") << c.gun << c.inactive;
        m.pbc->OnPickUpButtonPressed();
        // Held for two frames: a frame of about 16 ms can pass without a 20 ms physics step, but
        // two in a row cannot.
        m.s.step(2);
        m.pbc->OnPickUpButtonReleased();
        m.s.step();
        if (c.served) {
            // 60 spares added, then the magazine filled from them: 5 + 25 in it, 70 - 25 spare.
            EXPECT_EQ(rifle->bulletCount, rifle->maxBulletCount);
            EXPECT_EQ(rifle->clipCount, 10 + 60 - (rifle->maxBulletCount - 5));
            EXPECT_FALSE(obj) << "taken, the zone goes";
            EXPECT_EQ(shownMessage(), "");
            EXPECT_TRUE(m.pbc->DropButton == nullptr || m.pbc->DropButton->activeSelf());
        } else {
            // Both counts must be untouched, so pressing the button away from a usable gun costs
            // and gives nothing.
            EXPECT_EQ(rifle->clipCount, 10);
            EXPECT_EQ(rifle->bulletCount, 5);
            EXPECT_TRUE(obj) << "nothing to serve: the zone stays";
        }
    }
}

TEST(Pickups, AZoneIsTakenOnceWhenAFrameHasSeveralPhysicsSteps) {
    Mission m(2, 1);
    ASSERT_TRUE(m.ok());
    m.toughen();
    auto* z = zone(m, "Ammo0");
    ASSERT_NE(z, nullptr);
    engine::Ref<engine::GameObject> obj = &z->gameObject();
    auto* rifle = ammoOf(m, "Assault Rifle");
    // No spares and a full magazine: the refill then takes nothing, and the spares show the takes
    // directly. One take gives 60, two would give 120.
    rifle->clipCount = 0;
    rifle->bulletCount = rifle->maxBulletCount;
    walkInto(m, z->gameObject());
    // Changed after the walk, so the player arrives at the usual step length and the short steps
    // apply to the take.
    m.s.world().time().fixedDeltaTime = 0.004f;  // four steps a frame
    m.pbc->OnPickUpButtonPressed();
    m.s.step();
    m.pbc->OnPickUpButtonReleased();
    // Still on short steps, so that a second take in the following frames would show in the count
    // too.
    m.s.step(3);
    m.s.world().time().fixedDeltaTime = 0.02f;
    EXPECT_EQ(rifle->clipCount, 60);
    EXPECT_FALSE(obj);
}

TEST(Pickups, AWeaponZoneHandsTheGunOver) {
    Mission m(11, 0);
    ASSERT_TRUE(m.ok());
    m.toughen();
    auto* z = zone(m, "Weapon0");
    ASSERT_NE(z, nullptr);
    engine::Ref<engine::GameObject> obj = &z->gameObject();
    walkInto(m, z->gameObject());
    EXPECT_EQ(shownMessage(), "Pick up Heavy Machine Gun");
    // Set by hand so that the check below can see the pickup clear it.
    m.pbc->isZoomButtonPressed = true;
    m.pbc->OnPickUpButtonPressed();
    m.s.step(2);
    m.pbc->OnPickUpButtonReleased();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(m.pbc->isZoomButtonPressed);
    // Leaves time for the change of guns to finish before the active one is read.
    m.s.seconds(2.f);
    ASSERT_NE(m.inv->GetActiveWeapon(), nullptr);
    EXPECT_EQ(m.inv->GetActiveWeapon()->name(), "Heavy Machine Gun");
    for (auto& l : m.s.log().lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

// For 5 clips the draws must cover 0 to 3, four values. For 1 and 2 clips only 0 is left: max(0, n
// - 2) is 0 and max(1, n - 1) is 1.
TEST(Pickups, TheSoundIsAnyClipButTheLast) {
    Scenario s;
    for (int n : {1, 2, 3, 5}) {
        std::set<int> drawn;
        // The set is sorted and free of duplicates, so its first and last entries are the lowest
        // and highest index drawn and its size is the number of different ones.
        for (int i = 0; i < 200; ++i) drawn.insert(Valtrik::PickUpItem::soundIndex(n, s.world()));
        EXPECT_EQ(*drawn.begin(), 0) << n;
        EXPECT_EQ(*drawn.rbegin(), std::max(0, n - 2)) << n;
        EXPECT_EQ(int(drawn.size()), std::max(1, n - 1)) << n;
    }
}
