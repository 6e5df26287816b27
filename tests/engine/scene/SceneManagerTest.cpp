// Scene loading by name: at the end of the frame or at once, asynchronously
// with progress, reloads, objects that survive loads and the single-instance
// manager whose later copies destroy themselves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using scenetest::Recorder;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// The persistent manager pattern: the first copy keeps itself in _instance and
// survives loads; a later copy finds the field taken and destroys its object.
class Keeper : public Component {
  public:
    static inline Keeper* _instance = nullptr;
    void start() override {
        if (_instance && _instance != this) {
            world().destroy(gameObject());
            return;
        }
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    }
    void onDestroy() override {
        if (_instance == this) _instance = nullptr;
    }
};

class SceneManagerTest : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        Keeper::_instance = nullptr;
        SceneTest::SetUp();
        world().registry().add<Keeper>("Keeper");
    }
    void TearDown() override {
        SceneTest::TearDown();
        EXPECT_EQ(Keeper::_instance, nullptr);
    }
    SceneManager& scenes() { return world().scenes(); }
};

TEST_F(SceneManagerTest, LoadByNameSwitchesAtTheEndOfTheFrame) {
    ASSERT_TRUE(scenes().loadSceneNow("Yard"));
    EXPECT_EQ(scenes().activeSceneName(), "Yard");
    EXPECT_EQ(scenes().activeScene().settings.get("fog").asDouble(), 0.25);
    step();
    Ref<GameObject> gate(world().find("Gate"));
    clearLog();

    scenes().loadScene("Menu");
    scenes().loadScene("Empty");  // the last request of a frame wins
    EXPECT_TRUE(scenes().hasPending());
    EXPECT_EQ(scenes().activeSceneName(), "Yard");
    EXPECT_TRUE(gate);
    int loads = scenes().loadCount();
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Empty");
    EXPECT_EQ(scenes().loadCount(), loads + 1);
    EXPECT_FALSE(gate);
    EXPECT_THAT(events(), ElementsAre("Gate.disable", "Gate.destroy", "Fresh.awake", "Fresh.enable"));
    EXPECT_TRUE(world().log().contains("Scene \"Empty\" loaded"));

    // A refused load leaves the scene as it was.
    step();
    clearLog();
    scenes().loadScene("Broken");
    step();
    EXPECT_EQ(scenes().activeSceneName(), "Empty");
    EXPECT_NE(world().find("Fresh"), nullptr);
    EXPECT_EQ(world().find("Fine"), nullptr);
    EXPECT_THAT(events(), IsEmpty());
    EXPECT_TRUE(world().log().contains("Broken.json: Wrong: unknown component type \"NoSuchType\""));
}

TEST_F(SceneManagerTest, AsyncLoadReportsProgressAndSwitchesOnlyWhenDone) {
    ASSERT_TRUE(scenes().loadSceneNow("Empty"));
    auto op = scenes().loadSceneAsync("Yard");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->sceneName, "Yard");
    EXPECT_FLOAT_EQ(op->progress, 0.f);
    EXPECT_FALSE(op->isDone);
    float last = op->progress;
    int frames = 0;
    while (!op->isDone && frames < 100) {
        step();
        ++frames;
        EXPECT_GE(op->progress, last);
        EXPECT_LE(op->progress, 1.f);
        last = op->progress;
        if (!op->isDone) {
            EXPECT_LT(op->progress, 1.f);
            EXPECT_EQ(scenes().activeSceneName(), "Empty") << "the old scene runs while the new one loads";
        }
    }
    EXPECT_GT(frames, 1) << "an asynchronous load spans frames";
    EXPECT_TRUE(op->isDone);
    EXPECT_FALSE(op->failed);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_EQ(scenes().activeSceneName(), "Yard");

    // Failures: a missing scene, a broken one, a name that leaves the scenes folder.
    for (const char* name : {"Nowhere", "Broken", "../resources/Props/Crate"}) {
        clearLog();
        auto bad = scenes().loadSceneAsync(name);
        for (int i = 0; i < 10 && !bad->isDone; ++i) step();
        EXPECT_TRUE(bad->isDone) << name;
        EXPECT_TRUE(bad->failed) << name;
        EXPECT_EQ(scenes().activeSceneName(), "Yard") << name;
        EXPECT_NE(world().find("Gate"), nullptr) << name;
        EXPECT_TRUE(world().log().contains(std::string("Scene \"") + name + "\" refused")) << name;
    }
    EXPECT_TRUE(world().log().contains("not a valid scene name"));

    // A request that replaces a pending one: the replaced operation still ends.
    auto first = scenes().loadSceneAsync("Menu");
    step();
    scenes().loadScene("Empty");
    step();
    EXPECT_TRUE(first->isDone);
    EXPECT_TRUE(first->failed);
    EXPECT_EQ(scenes().activeSceneName(), "Empty");
}

TEST_F(SceneManagerTest, ReloadGivesFreshObjectsAndTheManagerStaysSingle) {
    ASSERT_TRUE(scenes().loadSceneNow("Menu"));
    step();
    Keeper* original = Keeper::_instance;
    ASSERT_NE(original, nullptr);
    Ref<Keeper> originalRef(original);
    EXPECT_TRUE(original->gameObject().isPersistent());
    EXPECT_TRUE(original->gameObject().findChild("Helper")->isPersistent());
    size_t settled = world().objectCount();

    for (int round = 0; round < 3; ++round) {
        Ref<GameObject> prop(world().find("Prop"));
        clearLog();
        scenes().reloadActiveScene();
        step(3);
        EXPECT_FALSE(prop) << "the scene's own objects are rebuilt";
        EXPECT_NE(world().find("Prop"), nullptr);
        EXPECT_EQ(Keeper::_instance, original);
        EXPECT_TRUE(originalRef);
        EXPECT_EQ(world().findObjectsOfType<Keeper>(true).size(), 1u);
        EXPECT_EQ(world().objectCount(), settled) << "nothing leaks across reloads";
        // The copy woke, found the place taken at start and went at the end of that frame, with its child.
        EXPECT_THAT(events(), Contains("mgr.awake"));
        EXPECT_THAT(events(), Not(Contains("mgr.start"))) << "what is on its way out does not start";
        EXPECT_THAT(events(), Contains("mgr-helper.destroy"));
        EXPECT_EQ(scenes().activeSceneName(), "Menu");
    }

    // Loading another scene keeps the manager and drops the rest.
    scenes().loadScene("Yard");
    step();
    EXPECT_EQ(Keeper::_instance, original);
    EXPECT_EQ(world().find("Prop"), nullptr);
    EXPECT_NE(world().find("Manager/Helper"), nullptr);
    EXPECT_NE(world().find("Gate"), nullptr);
}

TEST_F(SceneManagerTest, ObjectsMarkedToSurviveLoadsKeepTheirChildrenAndAdoptees) {
    ASSERT_TRUE(scenes().loadSceneNow("Yard"));
    auto& keep = world().createObject("Keep");
    auto& inner = world().createObject("Inner", &keep.transform());
    world().dontDestroyOnLoad(inner);  // marks the whole hierarchy from its root
    EXPECT_TRUE(keep.isPersistent());
    EXPECT_TRUE(inner.isPersistent());
    // A scene object moved under a surviving one survives with it; one moved under
    // a scene object belongs to the scene; one moved out to the top stays where it was.
    auto* hinge = world().find("Gate/Hinge");
    hinge->transform().setParent(&keep.transform());
    EXPECT_TRUE(hinge->isPersistent());
    auto& visitor = world().createObject("Visitor", &keep.transform());
    EXPECT_TRUE(visitor.isPersistent());
    visitor.transform().setParent(nullptr);
    EXPECT_TRUE(visitor.isPersistent());
    auto& local = world().createObject("Local");
    inner.transform().setParent(&local.transform());
    EXPECT_FALSE(inner.isPersistent());

    ASSERT_TRUE(scenes().loadSceneNow("Empty"));
    EXPECT_NE(world().find("Keep"), nullptr);
    EXPECT_NE(world().find("Keep/Hinge"), nullptr);
    EXPECT_EQ(world().find("Gate"), nullptr);
    EXPECT_EQ(world().find("Local"), nullptr);
    EXPECT_EQ(world().find("Inner"), nullptr);
    EXPECT_NE(world().find("Visitor"), nullptr);
}

TEST_F(SceneManagerTest, ATextSceneCanBeReloaded) {
    ASSERT_TRUE(
        load(R"({"objects": [{"name": "Only", "components": [{"component": "Recorder"}]}]})", "Inline"));
    Ref<GameObject> only(world().find("Only"));
    scenes().reloadActiveScene();
    step();
    EXPECT_FALSE(only);
    EXPECT_NE(world().find("Only"), nullptr);
    EXPECT_EQ(scenes().activeSceneName(), "Inline");
}

}  // namespace
