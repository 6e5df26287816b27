// Scene objects and transforms: hierarchy, local and world poses, reparenting,
// finding objects, and references that empty when their target goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using scenetest::Recorder;
using ::testing::ElementsAre;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// q and -q are the same rotation with a dot product of -1, so the absolute value is held against
// 1. Both quaternions must have unit length for this to mean anything. The margin is on the cosine
// of half the angle between them: 0.9999 still lets about 1.6 degrees pass.
void expectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f) << "rotations differ";
}

class Marker : public Component {};

class GameObjectTest : public scenetest::SceneTest {};

TEST_F(GameObjectTest, WorldPoseComposesParentRotationScaleAndPosition) {
    auto& parent = world().createObject("Parent");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale(Vec3(2));
    auto& child = world().createObject("Child", &parent.transform());
    child.transform().setLocalPosition({1, 0, 0});

    // +X turned 90 degrees about Y points down -Z; the parent's scale doubles the offset.
    expectNear(child.transform().position(), {10, 0, -2});
    expectNear(child.transform().lossyScale(), Vec3(2));
    expectNear(child.transform().forward(), {1, 0, 0});
    // Step by step: the child's offset turns (0, 0, 1) into (1, 0, 1) in the parent's space, the
    // scale makes it (2, 0, 2), the turn (2, 0, -2), and the parent's position (12, 0, -2). The
    // next check runs the same steps backwards.
    expectNear(child.transform().transformPoint({0, 0, 1}), {12, 0, -2});
    expectNear(child.transform().inverseTransformPoint({12, 0, -2}), {0, 0, 1});

    // Setting a world position writes the matching local one.
    child.transform().setPosition({10, 4, 0});
    // Taking the parent's position off (10, 4, 0) leaves (0, 4, 0). Undoing a turn about Y does
    // not touch that axis, and dividing by the scale of 2 gives (0, 2, 0).
    expectNear(child.transform().localPosition(), {0, 2, 0});

    // A cached world pose follows a change two levels up.
    auto& grandchild = world().createObject("Grandchild", &child.transform());
    grandchild.transform().setLocalPosition({0, 0, 1});
    // This read fills the grandchild's cached pose before the parent moves. Without it the later
    // read would work the pose out for the first time, and a stale cache could not show.
    Vec3 before = grandchild.transform().position();
    parent.transform().setLocalPosition({0, 0, 0});
    expectNear(grandchild.transform().position(), before - Vec3(10, 0, 0));
}

TEST_F(GameObjectTest, ReparentKeepsWorldPoseOrLocalValuesOnRequest) {
    auto& a = world().createObject("A");
    a.transform().setLocalPosition({5, 0, 0});
    a.transform().setLocalEulerAngles({0, 45, 0});
    // The same scale on all three axes: with it, B's turn relative to A brings in no shear, so a
    // plain local position, rotation and scale can give B the same world pose under A.
    a.transform().setLocalScale({2, 2, 2});
    auto& b = world().createObject("B");
    b.transform().setLocalPosition({1, 2, 3});
    b.transform().setLocalEulerAngles({10, 20, 0});
    b.transform().setLocalScale({1, 3, 1});

    Vec3 wp = b.transform().position();
    Quat wr = b.transform().rotation();
    b.transform().setParent(&a.transform(), true);
    expectNear(b.transform().position(), wp);
    expectSameRotation(b.transform().rotation(), wr);
    expectNear(b.transform().localScale(), {0.5f, 1.5f, 0.5f});

    // Back to the root keeps the world pose again.
    b.transform().setParent(nullptr, true);
    expectNear(b.transform().localPosition(), wp);
    expectSameRotation(b.transform().localRotation(), wr);
    expectNear(b.transform().localScale(), {1, 3, 1});

    // keepWorld = false keeps the local values, so the world pose moves with the parent.
    b.transform().setParent(&a.transform(), false);
    expectNear(b.transform().localPosition(), wp);
    // The local (1, 2, 3) is now read in A's space: scaled to (2, 4, 6), turned 45 degrees about Y
    // and moved by 5 along X, it lands at about (10.66, 4, 2.83).
    expectNear(b.transform().position(), a.transform().transformPoint(wp));

    // A mirrored parent: the local scale takes the sign that keeps the world scale.
    auto& mirror = world().createObject("Mirror");
    mirror.transform().setLocalScale({-1, 1, 1});
    auto& c = world().createObject("C");
    c.transform().setLocalScale({2, 2, 2});
    c.transform().setParent(&mirror.transform(), true);
    // On X the parent's -1 times the local -2 gives the old world scale of 2; a local +2 would
    // have left C mirrored.
    expectNear(c.transform().localScale(), {-2, 2, 2});
    expectNear(c.transform().lossyScale(), {2, 2, 2});
}

TEST_F(GameObjectTest, HierarchyOrderPathsAndCycleRefusal) {
    auto& root = world().createObject("Root");
    auto& a = world().createObject("A", &root.transform());
    auto& b = world().createObject("B", &root.transform());
    auto& c = world().createObject("C", &root.transform());
    auto& deep = world().createObject("Deep", &b.transform());

    EXPECT_EQ(deep.path(), "Root/B/Deep");
    EXPECT_EQ(root.transform().childCount(), 3);
    EXPECT_EQ(root.transform().child(1), &b.transform());
    EXPECT_EQ(root.transform().child(3), nullptr);
    EXPECT_EQ(root.transform().child(-1), nullptr);

    c.transform().setSiblingIndex(0);
    EXPECT_EQ(c.transform().siblingIndex(), 0);
    EXPECT_EQ(a.transform().siblingIndex(), 1);
    EXPECT_EQ(b.transform().siblingIndex(), 2);

    // An object cannot become a child of its own descendant (or of itself).
    root.transform().setParent(&deep.transform());
    // A refused call leaves the old parent in place. Deep hangs under B and B under Root, so
    // accepting this one would close a loop, and a walk up the parents would never reach a root.
    EXPECT_EQ(root.transform().parent(), nullptr);
    b.transform().setParent(&b.transform());
    EXPECT_EQ(b.transform().parent(), &root.transform());
    EXPECT_TRUE(deep.transform().isChildOf(&root.transform()));
    EXPECT_EQ(deep.transform().root(), &root.transform());

    // Moving a child to the root makes it a root object; moving it back removes it.
    auto roots = world().roots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), &a), 0);
    a.transform().setParent(nullptr);
    roots = world().roots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), &a), 1);
    a.transform().setParent(&root.transform());
    roots = world().roots();
    EXPECT_EQ(std::count(roots.begin(), roots.end(), &a), 0);
}

TEST_F(GameObjectTest, FindByNamePathTagAndComponent) {
    auto& ui = world().createObject("Canvas");
    auto& panel = world().createObject("Panel", &ui.transform());
    auto& text = world().createObject("Text", &panel.transform());
    text.setTag("label");
    text.addComponent<Marker>();
    auto& other = world().createObject("Text");  // same name, a root of its own
    other.setTag("label");

    EXPECT_EQ(world().find("Canvas/Panel/Text"), &text);
    EXPECT_EQ(world().find("/Canvas/Panel/Text"), &text);
    // Two objects are named Text. With a leading slash the path starts at a root object, so this
    // matches the one without a parent; the other is reached through Canvas and Panel.
    EXPECT_EQ(world().find("/Text"), &other);
    EXPECT_EQ(world().find("Canvas/Nope"), nullptr);
    EXPECT_EQ(world().find(""), nullptr);
    EXPECT_EQ(ui.findChild("Panel/Text"), &text);
    EXPECT_EQ(ui.findDescendant("Text"), &text);
    EXPECT_EQ(ui.findChild("Text"), nullptr);  // not a direct child
    EXPECT_EQ(world().findAllWithTag("label").size(), 2u);
    EXPECT_EQ(world().findObjectOfType<Marker>(), text.getComponent<Marker>());
    EXPECT_EQ(panel.getComponentInChildren<Marker>(), text.getComponent<Marker>());
    EXPECT_EQ(text.getComponentInParent<Marker>(), text.getComponent<Marker>());

    // Inactive objects are not found, except where asked for.
    panel.setActive(false);
    // Switching Panel off does not touch Text's own flag. activeInHierarchy takes the ancestors
    // into account as well, and the searches below go by that wider state.
    EXPECT_FALSE(text.activeInHierarchy());
    EXPECT_TRUE(text.activeSelf());
    EXPECT_EQ(world().find("Canvas/Panel/Text"), nullptr);
    EXPECT_EQ(world().findWithTag("label"), &other);
    EXPECT_EQ(world().findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(world().findObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(ui.getComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(ui.getComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(ui.findChild("Panel/Text"), &text);  // children by name ignore activity

    // Objects on their way out are not found either.
    panel.setActive(true);
    // No step() follows, so the object still exists here: being marked is enough for the searches
    // to pass it over. The tag search falls back to text, which is active again along with Panel.
    world().destroy(other);
    EXPECT_EQ(world().findWithTag("label"), &text);
    EXPECT_EQ(world().find("/Text"), nullptr);
}

TEST_F(GameObjectTest, RefEmptiesAtTheEndOfTheFrameThatDestroysItsTarget) {
    auto& a = world().createObject("A");
    auto& child = world().createObject("Child", &a.transform());
    auto& m = child.addComponent<Marker>();
    Ref<GameObject> objRef(&a);
    Ref<GameObject> childRef(&child);
    Ref<Marker> compRef(&m);
    Ref<GameObject> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), nullptr);

    // destroy marks the object and its subtree at once, but removal waits for the end of the
    // frame. Until step() the plain references a, child and m may still be used; after it they
    // dangle, which is why the later checks go through the Refs.
    world().destroy(a);
    EXPECT_TRUE(a.isDestroying());
    EXPECT_TRUE(child.isDestroying());
    EXPECT_TRUE(objRef) << "still usable until the end of the frame";
    EXPECT_EQ(child.getComponent<Marker>(), nullptr) << "a dying component is not handed out";
    step();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(world().objectCount(), 0u);

    // Destroying a single component leaves its object.
    auto& b = world().createObject("B");
    Ref<Marker> bm(&b.addComponent<Marker>());
    world().destroy(*bm);
    step();
    EXPECT_FALSE(bm);
    EXPECT_TRUE(b.components().empty());
    EXPECT_EQ(world().find("B"), &b);
}

TEST_F(GameObjectTest, ReparentingUnderAnInactiveParentDisablesAndBack) {
    auto& off = world().createObject("Off");
    off.setActive(false);
    auto& item = world().createObject("Item");
    item.addComponent<Recorder>();
    // addComponent on an active object has already logged awake and enable, so the log is emptied
    // first. What remains is the effect of the two moves: no second awake, and no start, since no
    // frame runs.
    clearLog();
    item.transform().setParent(&off.transform());
    EXPECT_FALSE(item.activeInHierarchy());
    item.transform().setParent(nullptr);
    EXPECT_TRUE(item.activeInHierarchy());
    EXPECT_THAT(events(), ElementsAre("Item.disable", "Item.enable"));
}

// A small skeleton, every transform watched: R > A > B > C, A > D, B > E.
struct Rig {
    std::vector<Transform*> all;  // R A B C D E
    // The letter's place in the string is its index in `all`: 'B' gives 2. The string must keep
    // the order in which makeRig adds the bones, and callers must stay within these six letters,
    // as another one gives npos.
    Transform* operator[](char name) const { return all[size_t(std::string("RABCDE").find(name))]; }
};
Rig makeRig(World& w, const std::string& prefix) {
    Rig r;
    auto add = [&](const char* name, Transform* parent, Vec3 p) {
        auto& o = w.createObject(prefix + name, parent);
        o.transform().setLocalPosition(p);
        // The size is read before the push_back below, so it is the bone's own index: R is turned
        // by 0 degrees about X, A by 10, on to E with 50, and the watch tags run from 1 to 6.
        o.transform().setLocalEulerAngles({10.f * float(r.all.size()), 20, 0});
        o.transform().setWatchTag(uint32_t(r.all.size() + 1));
        r.all.push_back(&o.transform());
        return &o.transform();
    };
    Transform* root = add("R", nullptr, {1, 0, 2});
    Transform* a = add("A", root, {0, 1, 0});
    Transform* b = add("B", a, {0, 0.5f, 0.2f});
    add("C", b, {0.3f, 0.4f, 0});
    add("D", a, {-0.2f, 0.3f, 0});
    add("E", b, {0, 0, 0.3f});
    root->setLocalScale(Vec3(1.5f));
    return r;
}

// Reads every cached world value (so a stale cache shows), takes the watched
// queue and notes the versions.
std::vector<uint64_t> settle(World& w, const Rig& r) {
    std::vector<uint64_t> v;
    for (Transform* t : r.all) {
        (void)t->localToWorld();
        (void)t->rotation();
        (void)t->lossyScale();
        v.push_back(t->version());
    }
    // The queue belongs to the world, not to one rig. Taking it and dropping the list clears out
    // the changes made while the rigs were built, so a later take holds just the writes under
    // test.
    std::vector<Transform*> drained;
    w.takeWatchedChanges(drained);
    return v;
}

std::vector<std::string> watchedNames(World& w) {
    std::vector<Transform*> changed;
    w.takeWatchedChanges(changed);
    std::vector<std::string> out;
    // Cuts off the rig's prefix, so "1A" and "2A" both read "A" and the queues of two rigs can be
    // compared. Prefixes must therefore be one character long.
    for (Transform* t : changed) out.push_back(t->gameObject().name().substr(1));
    return out;
}

// The same writes go to two equal rigs, one by one through the setters on the first and in a
// single applyLocalWrites call on the second. The setters' result is the expected value, so no
// pose is worked out by hand.
TEST_F(GameObjectTest, BatchedLocalWritesMatchTheSettersOneByOne) {
    constexpr uint8_t P = Transform::kWritePosition, Q = Transform::kWriteRotation,
                      S = Transform::kWriteScale;
    struct Write {
        char bone;
        uint8_t mask;
    };
    const struct {
        const char* name;
        std::vector<Write> writes;
    } cases[] = {
        {"parents first", {{'A', P | Q}, {'B', Q}, {'C', P}}},
        {"a child before its parent", {{'C', P}, {'B', Q | S}, {'D', S}}},
        {"scale below a bone already moved", {{'A', P}, {'B', S}, {'A', Q}, {'B', P}}},
        {"one leaf", {{'E', Q}}},
        {"the root last", {{'D', P | Q | S}, {'R', P}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig one = makeRig(world(), "1"), batch = makeRig(world(), "2");
        const auto before1 = settle(world(), one), before2 = settle(world(), batch);
        std::vector<Transform::LocalWrite> writes;
        int k = 0;
        for (const Write& w : c.writes) {
            // Counted per write, not per bone, so a bone written twice gets different values: in
            // the third case B's scale is built with k = 2 and its position with k = 4, which puts
            // x at 0.4. Entries mixed up or taken in the wrong order would show.
            ++k;
            const Vec3 p{0.1f * float(k), 0.2f, -0.3f};
            const Quat q = eulerDegrees({5.f * float(k), -30, 12}) * 1.7f;  // not unit: both normalise
            const Vec3 s{1.f + 0.25f * float(k), 2, 0.5f};
            Transform& t = *one[w.bone];
            if ((w.mask & P) && (w.mask & Q))
                t.setLocalPositionAndRotation(p, q);
            else if (w.mask & P)
                t.setLocalPosition(p);
            else if (w.mask & Q)
                t.setLocalRotation(q);
            if (w.mask & S) t.setLocalScale(s);
            writes.push_back({batch[w.bone], p, q, s, w.mask});
        }
        // Taken before the batch runs. Taking empties the queue, so the list fetched after
        // applyLocalWrites holds the second rig's changes alone.
        const auto queued1 = watchedNames(world());
        Transform::applyLocalWrites(writes);
        EXPECT_EQ(watchedNames(world()), queued1) << "the watched queue in the same order";
        for (size_t i = 0; i < one.all.size(); ++i) {
            SCOPED_TRACE(one.all[i]->gameObject().name());
            EXPECT_EQ(batch.all[i]->localToWorld(), one.all[i]->localToWorld());
            EXPECT_EQ(batch.all[i]->rotation(), one.all[i]->rotation());
            EXPECT_EQ(batch.all[i]->lossyScale(), one.all[i]->lossyScale());
            // The version numbers themselves may differ between the rigs, as separate setters may
            // raise one more often than a batch does. What must agree is whether each moved since
            // settle.
            EXPECT_EQ(batch.all[i]->version() != before2[i], one.all[i]->version() != before1[i])
                << "a version moves when the world pose may have";
        }
        for (Transform* t : one.all) world().destroy(t->gameObject());
        for (Transform* t : batch.all) world().destroy(t->gameObject());
        // Without this frame the destroyed rigs would still be in the world when the next case
        // builds its own under the same names. The pointers in both rigs are dead after it.
        step();
    }
}

// The world scale is kept while only positions and rotations change above;
// a new scale or a new parent brings it up to date.
TEST_F(GameObjectTest, CachedWorldScaleFollowsScalesAndNewParents) {
    auto& p = world().createObject("P");
    p.transform().setLocalScale(Vec3(2));
    auto& c = world().createObject("C", &p.transform());
    auto& g = world().createObject("G", &c.transform());
    g.transform().setLocalScale({1, 3, 1});
    expectNear(g.transform().lossyScale(), {2, 6, 2});

    const uint64_t v = g.transform().version();
    p.transform().setPositionAndRotation({4, 5, 6}, eulerDegrees({0, 90, 0}));
    c.transform().setLocalPosition({1, 0, 0});
    // G was not written itself: its version moves because the poses of its ancestors did.
    EXPECT_NE(g.transform().version(), v);
    expectNear(g.transform().lossyScale(), {2, 6, 2});
    // C's local (1, 0, 0) is doubled by P's scale and turned to (0, 0, -2); adding P's (4, 5, 6)
    // gives (4, 5, 4). G has no offset, so it sits on C.
    expectNear(g.transform().position(), {4, 5, 4});

    p.transform().setLocalScale(Vec3(0.5f));
    expectNear(g.transform().lossyScale(), {0.5f, 1.5f, 0.5f});

    auto& q = world().createObject("Q");
    q.transform().setLocalScale({4, 4, 4});
    c.transform().setParent(&q.transform(), false);  // the local values kept: the world scale changes
    expectNear(g.transform().lossyScale(), {4, 12, 4});
    c.transform().setParent(&p.transform(), true);  // the world kept: the same again
    expectNear(g.transform().lossyScale(), {4, 12, 4});
    // C's world scale of 4 under P's 0.5 needs a local 4 / 0.5 = 8.
    expectNear(c.transform().localScale(), {8, 8, 8});
}

// One change of both under a turned, scaled parent lands where the two setters would.
TEST_F(GameObjectTest, SetPositionAndRotationEqualsTheTwoSetters) {
    auto& parent = world().createObject("Parent");
    parent.transform().setLocalPosition({3, 1, -2});
    parent.transform().setLocalEulerAngles({15, 70, -5});
    parent.transform().setLocalScale({2, 1, 0.5f});
    auto& a = world().createObject("A", &parent.transform());
    auto& b = world().createObject("B", &parent.transform());
    const Vec3 wp{1, 2, 3};
    const Quat wr = eulerDegrees({-20, 33, 80});
    a.transform().setPosition(wp);
    a.transform().setRotation(wr);
    b.transform().setPositionAndRotation(wp, wr);
    // Exact equality, with no tolerance: both children share one parent, so the combined setter
    // has to arrive at the very same floats as the two calls.
    EXPECT_EQ(b.transform().localPosition(), a.transform().localPosition());
    EXPECT_EQ(b.transform().localRotation(), a.transform().localRotation());
    EXPECT_EQ(b.transform().localToWorld(), a.transform().localToWorld());
}

}  // namespace
