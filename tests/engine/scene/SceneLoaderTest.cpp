// Scene and template files: serialised fields of every kind, object references
// by path, templates by resource path, and a loader that names what is wrong
// and refuses the whole scene instead of half-loading it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>

#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;
using scenetest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The order matters: a file may give a mood by index, and 1 must mean Angry.
enum class Mood { Calm, Angry, Furious };
// The argument is unused and serves to pick the overload for this enum type. The names stand in
// the order of the enumerators, since a value and its name are matched by position. The list is
// static, so the returned reference stays valid.
const std::vector<std::string>& enumNames(Mood) {
    static const std::vector<std::string> names{"Calm", "Angry", "Furious"};
    return names;
}

// A plain record without a component base, read through its own fields function. It is used both
// as a single field and as a list item, and it holds a reference to show that paths inside records
// are resolved too.
struct Stats {
    int hp = 0;
    float speed = 0;
    GameObject* home = nullptr;
    template <class F>
    static void fields(F& f) {
        f("hp", &Stats::hp);
        f("speed", &Stats::speed);
        f("home", &Stats::home);
    }
};

// One field of every supported kind; the constructor gives the defaults.
class Configured : public Component {
  public:
    // The strings are the keys a scene file may use for this component. A key that is not listed
    // here is refused as an unknown field, so a new member needs a line here before a file can set
    // it.
    template <class F>
    static void fields(F& f) {
        f("flag", &Configured::flag);
        f("count", &Configured::count);
        f("big", &Configured::big);
        f("ratio", &Configured::ratio);
        f("precise", &Configured::precise);
        f("title", &Configured::title);
        f("mood", &Configured::mood);
        f("mood2", &Configured::mood2);
        f("offset", &Configured::offset);
        f("flat", &Configured::flat);
        f("turn", &Configured::turn);
        f("tint", &Configured::tint);
        f("tint2", &Configured::tint2);
        f("list", &Configured::list);
        f("stats", &Configured::stats);
        f("team", &Configured::team);
        f("other", &Configured::other);
        f("otherT", &Configured::otherT);
        f("rec", &Configured::rec);
        f("recRef", &Configured::recRef);
        f("objRef", &Configured::objRef);
        f("up", &Configured::up);
        f("self", &Configured::self);
        f("none", &Configured::none);
        f("route", &Configured::route);
    }
    bool flag = false;
    // Defaults such as -1, "untitled" and {9} differ from what an empty value would be, so the
    // test can tell a field that was left alone from one that was zeroed or cleared.
    int count = -1;
    int64_t big = 0;
    float ratio = 0.25f;
    double precise = 0;
    std::string title = "untitled";
    Mood mood = Mood::Calm;
    Mood mood2 = Mood::Calm;
    Vec3 offset{0};
    Vec2 flat{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Color tint2;
    std::vector<int> list{9};
    Stats stats;
    std::vector<Stats> team;
    // The references come in several forms: plain pointers to an object, its transform or a
    // component, Ref handles to a component or an object, and a list of transforms. In the file
    // each one is written as an object path.
    GameObject* other = nullptr;
    Transform* otherT = nullptr;
    Recorder* rec = nullptr;
    Ref<Recorder> recRef;
    Ref<GameObject> objRef;
    GameObject* up = nullptr;
    GameObject* self = nullptr;
    GameObject* none = reinterpret_cast<GameObject*>(1);  // proves null is written
    std::vector<Transform*> route;
};

class SceneLoaderTest : public scenetest::SceneTest {
  protected:
    void SetUp() override {
        // The base sets up first, then the type is registered, so that "Configured" is known
        // before a test loads a scene that names it.
        SceneTest::SetUp();
        world().registry().add<Configured>("Configured");
    }
};

TEST_F(SceneLoaderTest, FieldsOfEveryKindAndReferencesByPath) {
    // Holder refers to Far and to its own Kid, both of which come later in the text, so references
    // can be resolved only once the objects they name have been built. The values also mix
    // accepted spellings: a mood by name and by index, a whole number for a float, a colour as an
    // array and as a hex string.
    ASSERT_TRUE(load(R"({"name": "Test", "settings": {"fog": 0.5}, "objects": [
        {"name": "Holder", "tag": "holder", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"component": "Configured",
            "flag": true, "count": 7, "big": 5000000000, "ratio": 2, "precise": 0.125, "title": "héllo \"q\"",
            "mood": "Furious", "mood2": 1, "offset": [1, -2, 3.5], "flat": [4, 5], "turn": [0, 0, 90],
            "tint": [0.5, 0.25, 1], "tint2": "#ff000080", "list": [1, 2, 3],
            "stats": {"hp": 5, "speed": 1.5, "home": "/Far"},
            "team": [{"hp": 1}, {"hp": 2, "home": "Kid"}],
            "other": "/Far/Spot", "otherT": "Kid/Grand", "rec": "Kid", "recRef": "/Holder/Kid", "objRef": "/Far",
            "up": "Kid/..", "self": ".", "none": null, "route": ["/Far", "/Far/Spot", "Kid/Grand"]}],
         "children": [{"name": "Kid", "components": [{"component": "Recorder", "label": "kid"}],
                       "children": [{"name": "Grand"}]}]},
        {"name": "Far", "children": [{"name": "Spot"}]}
    ]})"));
    GameObject* holder = world().find("Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->tag(), "holder");
    EXPECT_EQ(holder->layer(), 5);
    EXPECT_EQ(holder->transform().localPosition(), Vec3(1, 2, 3));
    // The file gives degrees. The angle is compared with a tolerance because it is stored as a
    // rotation and converted back.
    EXPECT_NEAR(holder->transform().localEulerAngles().y, 90.f, 1e-3f);
    EXPECT_EQ(holder->transform().localScale(), Vec3(2));
    EXPECT_EQ(world().scenes().activeScene().settings.get("fog").asDouble(), 0.5);

    auto* c = holder->getComponent<Configured>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->typeName(), "Configured");
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 7);
    // 5000000000 is above the 32-bit limit of 4294967295, so reading it through a 32-bit integer
    // would change the value.
    EXPECT_EQ(c->big, 5000000000LL);
    // A whole number is accepted for a float field. The other way round, 1.5 for an integer field,
    // is one of the refused cases further down.
    EXPECT_FLOAT_EQ(c->ratio, 2.f);
    EXPECT_DOUBLE_EQ(c->precise, 0.125);
    EXPECT_EQ(c->title, "héllo \"q\"");
    EXPECT_EQ(c->mood, Mood::Furious);
    // Written as 1 in the file, the index of Angry.
    EXPECT_EQ(c->mood2, Mood::Angry);
    EXPECT_EQ(c->offset, Vec3(1, -2, 3.5f));
    EXPECT_EQ(c->flat, Vec2(4, 5));
    EXPECT_NEAR(toEulerDegrees(c->turn).z, 90.f, 1e-3f);
    // The array gives three channels, so alpha is filled in as 1.
    EXPECT_EQ(c->tint, Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(c->tint2.r, 1.f);
    // The last two hex digits are alpha: 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(c->tint2.a, 128 / 255.f, 1e-6f);
    EXPECT_THAT(c->list, ElementsAre(1, 2, 3));
    EXPECT_EQ(c->stats.hp, 5);
    EXPECT_FLOAT_EQ(c->stats.speed, 1.5f);

    GameObject* far = world().find("Far");
    GameObject* spot = world().find("Far/Spot");
    GameObject* kid = world().find("Holder/Kid");
    // A path that starts with "/" is looked up from the top of the scene, here from inside a
    // record.
    EXPECT_EQ(c->stats.home, far);
    ASSERT_EQ(c->team.size(), 2u);
    EXPECT_EQ(c->team[0].hp, 1);
    // This entry has no "home" key, so the record keeps its default null.
    EXPECT_EQ(c->team[0].home, nullptr);
    // A relative path in a list item starts at the object that carries the component, so "Kid" is
    // Holder's child.
    EXPECT_EQ(c->team[1].home, kid);
    EXPECT_EQ(c->other, spot);
    EXPECT_EQ(c->otherT, &kid->findChild("Grand")->transform());
    // The path names an object, and the loader stores that object's component of the field's type.
    // An object without such a component is an error.
    EXPECT_EQ(c->rec, kid->getComponent<Recorder>());
    EXPECT_EQ(c->recRef.get(), kid->getComponent<Recorder>());
    EXPECT_EQ(c->objRef.get(), far);
    // "Kid/.." steps down to the child and back up, which ends at Holder itself.
    EXPECT_EQ(c->up, holder);
    EXPECT_EQ(c->self, holder);
    // The default is a non-null marker, so null here means that the explicit null in the file was
    // written. The marker is compared and never dereferenced.
    EXPECT_EQ(c->none, nullptr);
    ASSERT_EQ(c->route.size(), 3u);
    EXPECT_EQ(c->route[0], &far->transform());
    EXPECT_EQ(c->route[1], &spot->transform());
    EXPECT_EQ(c->route[2]->gameObject().name(), "Grand");

    // Fields left out keep the constructor's defaults.
    ASSERT_TRUE(load(R"({"objects": [{"name": "Plain", "components": [{"component": "Configured"}]}]})"));
    auto* d = world().find("Plain")->getComponent<Configured>();
    EXPECT_EQ(d->count, -1);
    EXPECT_EQ(d->title, "untitled");
    EXPECT_THAT(d->list, ElementsAre(9));
    // With no key in the file the marker stays, which sets a missing field apart from one given as
    // null.
    EXPECT_EQ(d->none, reinterpret_cast<GameObject*>(1));
}

TEST_F(SceneLoaderTest, TemplatesByResourcePathWithOverridesAndTheirOwnRootPaths) {
    // An override names its target by a path from the instance's root, and the empty path is the
    // root itself. Crate1 changes one field on the root and one on its Lid. Crate2 has no
    // overrides and shows what the template holds.
    ASSERT_TRUE(load(R"({"objects": [
        {"name": "Crate1", "template": "Props/Crate", "position": [5, 0, 0],
         "set": [{"path": "", "component": "Configured", "count": 9},
                 {"path": "Lid", "component": "Recorder", "label": "lid1"}]},
        {"name": "Crate2", "template": "Props/Crate"},
        {"name": "Pile", "template": "Props/Stack"}
    ]})"));
    auto* c1 = world().find("Crate1");
    auto* c2 = world().find("Crate2");
    ASSERT_TRUE(c1 && c2);
    // The tag comes from the template, the position from the scene's own entry for this instance.
    EXPECT_EQ(c1->tag(), "prop");
    EXPECT_EQ(c1->transform().position(), Vec3(5, 0, 0));
    auto* k1 = c1->getComponent<Configured>();
    auto* k2 = c2->getComponent<Configured>();
    EXPECT_EQ(k1->count, 9);
    // Still the template's 3: the override on Crate1 changed that instance and not the shared
    // template.
    EXPECT_EQ(k2->count, 3);
    // "/" in a template is the instance's own root: each copy points into itself.
    EXPECT_EQ(k1->other, c1->findChild("Lid"));
    EXPECT_EQ(k2->other, c2->findChild("Lid"));
    EXPECT_EQ(k1->self, c1);
    EXPECT_EQ(k1->rec->label, "lid1");
    EXPECT_EQ(k2->rec->label, "lid");
    // Nested templates.
    auto* top = world().find("Pile/Top");
    ASSERT_NE(top, nullptr);
    // In a nested template too, the copy refers to its own Lid and not to the one under its
    // sibling Bottom.
    EXPECT_EQ(top->getComponent<Configured>()->other, top->findChild("Lid"));
    // World positions include the parents' offsets: the two lids end up at 0.5 and 1.5, one unit
    // apart.
    EXPECT_EQ(world().find("Pile/Bottom/Lid")->transform().position(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(world().find("Pile/Top/Lid")->transform().position(), Vec3(0, 1.5f, 0));
}

TEST_F(SceneLoaderTest, InstantiateAtRunTimeWakesTheCopyUnderItsParent) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Shelf"}]})"));
    // The step lets the scene settle before the log is cleared, so the events below come from the
    // two copies alone.
    step();
    clearLog();
    EXPECT_TRUE(world().resources().exists("Props/Crate"));
    EXPECT_FALSE(world().resources().exists("Props/Nothing"));
    EXPECT_FALSE(world().resources().exists("../data/resources/Props/Crate"));

    auto* shelf = world().find("Shelf");
    GameObject* a = world().resources().instantiate("Props/Crate", &shelf->transform());
    GameObject* b = world().resources().instantiate("Props/Crate");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->transform().parent(), &shelf->transform());
    // A copy made under a parent belongs to the same scene load as that parent.
    EXPECT_EQ(a->sceneSerial(), shelf->sceneSerial());
    EXPECT_EQ(a->getComponent<Configured>()->other, a->findChild("Lid"));
    // Awake and enable run inside instantiate, the first copy's before the second is made. Start
    // waits for the next step and then runs for both.
    EXPECT_THAT(events(), ElementsAre("lid.awake", "lid.enable", "lid.awake", "lid.enable"));
    step();
    EXPECT_THAT(events(),
                ElementsAre("lid.awake", "lid.enable", "lid.awake", "lid.enable", "lid.start", "lid.start"));

    // A broken or missing template gives nothing at all, and says why.
    size_t before = world().objectCount();
    // Cleared so that the errors gathered below come from the four refused calls.
    clearLog();
    EXPECT_EQ(world().resources().instantiate("Props/Broken"), nullptr);
    EXPECT_EQ(world().resources().instantiate("Props/Missing"), nullptr);
    EXPECT_EQ(world().resources().instantiate("../../etc/passwd"), nullptr);
    EXPECT_EQ(world().resources().instantiate("Props/Loop"), nullptr);
    // The same count as before means that no partly built objects are left in the world after a
    // refusal.
    EXPECT_EQ(world().objectCount(), before);
    EXPECT_THAT(events(), IsEmpty()) << "nothing of a refused copy wakes";
    // All errors are joined into one text, so a fragment is found whichever line it is on and in
    // whatever order the lines were logged.
    std::string all;
    for (auto& e : scenetest::errors(world())) all += e + "\n";
    EXPECT_THAT(all, HasSubstr("Broken.json: Broken Configured.count: expected an integer"));
    EXPECT_THAT(all, HasSubstr("Resource \"Props/Broken\" refused"));
    EXPECT_THAT(all, HasSubstr("Resource \"Props/Missing\" cannot be loaded"));
    // A path that leaves the resources folder gets a reason of its own, distinct from that for a
    // file that is missing.
    EXPECT_THAT(all, HasSubstr("Resource \"../../etc/passwd\" cannot be loaded: not a valid resource path"));
    EXPECT_THAT(all, HasSubstr("nests too deep"));
}

// One broken scene. The what text labels failures and is also turned into the name of the test.
struct BadCase {
    const char* what;
    const char* object;               // the broken object, put into an otherwise good scene
    std::vector<const char*> expect;  // every fragment the log must name
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class BrokenScene : public SceneLoaderTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BrokenScene, IsRefusedWithFileObjectAndFieldAndTheOldSceneStays) {
    ASSERT_TRUE(
        load(R"({"objects": [{"name": "Keeper", "components": [{"component": "Recorder"}]}]})", "Old"));
    // The old scene's Recorder gets its start over with here. Otherwise that event would turn up
    // after clearLog and break the check for no events.
    step();
    size_t before = world().objectCount();
    clearLog();

    // The broken object comes last, after good ones whose Recorders would log if they woke, so a
    // loader that kept what it had read so far would be caught. Far is there for the reference
    // cases: it resolves but has no Recorder.
    std::string scene = std::string(R"({"objects": [
        {"name": "Newcomer", "components": [{"component": "Recorder"}],
         "children": [{"name": "Kid", "components": [{"component": "Recorder", "label": "kid"}]}]},
        {"name": "Far", "children": [{"name": "Spot"}]},
        )") + GetParam().object +
                        "]}";
    // The name "Bad" is what the messages show as "Bad.json".
    EXPECT_FALSE(load(scene, "Bad"));

    std::string all;
    for (auto& e : scenetest::errors(world())) all += e + "\n";
    for (auto* fragment : GetParam().expect) EXPECT_THAT(all, HasSubstr(fragment)) << GetParam().what;
    EXPECT_THAT(all, HasSubstr("Scene \"Bad\" refused"));
    EXPECT_THAT(events(), IsEmpty()) << "nothing of the refused scene wakes, nothing of the old one goes";
    EXPECT_EQ(world().scenes().activeSceneName(), "Old");
    EXPECT_EQ(world().objectCount(), before);
    EXPECT_NE(world().find("Keeper"), nullptr);
    // Newcomer is valid by itself, so its absence shows that the whole scene was dropped and not
    // just the broken object.
    EXPECT_EQ(world().find("Newcomer"), nullptr);
    // One more frame, to catch anything left waiting for the next step, such as a start or a
    // delayed destroy.
    step();
    EXPECT_THAT(events(), IsEmpty());
}

// The messages follow one pattern: file, object path, component and field, then the reason. A
// nested object gives "H/In/Deeper Configured.ratio", and a list item adds its index, "list[1]".
// An error inside a template names the template's file, "Broken.json", and not the scene's.
// "../Far" fails although Far exists, because H stands at the top and has no parent to step up to.
// A case may expect several fragments, and all of them must appear.
const BadCase kBadCases[] = {
    {"unknown field",
     R"({"name": "H", "components": [{"component": "Configured", "nope": 1}]})",
     {"Bad.json: H Configured.nope: unknown field"}},
    {"string for an int",
     R"({"name": "H", "components": [{"component": "Configured", "count": "seven"}]})",
     {"Bad.json: H Configured.count: expected an integer, got string"}},
    {"fraction for an int",
     R"({"name": "H", "components": [{"component": "Configured", "count": 1.5}]})",
     {"H Configured.count: expected an integer"}},
    {"number for a bool",
     R"({"name": "H", "components": [{"component": "Configured", "flag": 1}]})",
     {"H Configured.flag: expected a boolean"}},
    {"short vector",
     R"({"name": "H", "components": [{"component": "Configured", "offset": [1, 2]}]})",
     {"H Configured.offset: expected an array of 3 numbers"}},
    {"bad colour",
     R"({"name": "H", "components": [{"component": "Configured", "tint": "#zzzzzz"}]})",
     {"H Configured.tint: expected a colour"}},
    {"unknown enum name",
     R"({"name": "H", "components": [{"component": "Configured", "mood": "Sleepy"}]})",
     {"H Configured.mood: unknown enum value \"Sleepy\""}},
    {"record field",
     R"({"name": "H", "components": [{"component": "Configured", "stats": {"hp": "x"}}]})",
     {"H Configured.stats.hp: expected an integer"}},
    {"record unknown field",
     R"({"name": "H", "components": [{"component": "Configured", "stats": {"mp": 1}}]})",
     {"H Configured.stats.mp: unknown field"}},
    {"list item",
     R"({"name": "H", "components": [{"component": "Configured", "list": [1, "two"]}]})",
     {"H Configured.list[1]: expected an integer"}},
    {"unknown component type",
     R"({"name": "H", "components": [{"component": "Ghost"}]})",
     {"Bad.json: H: unknown component type \"Ghost\""}},
    {"component entry not an object",
     R"({"name": "H", "components": [7]})",
     {"Bad.json: H: a component entry must be an object"}},
    {"components not an array",
     R"({"name": "H", "components": {"component": "Configured"}})",
     {"Bad.json: H: components must be an array"}},
    {"children not an array",
     R"({"name": "H", "children": {"name": "X"}})",
     {"Bad.json: H: children must be an array"}},
    {"unknown object key", R"({"name": "H", "colour": [1, 0, 0]})", {"Bad.json: H: unknown key \"colour\""}},
    {"object without a name", R"({"components": []})", {"object without a name"}},
    {"absolute reference",
     R"({"name": "H", "components": [{"component": "Configured", "other": "/Nowhere/X"}]})",
     {"Bad.json: H Configured.other: reference \"/Nowhere/X\" does not resolve"}},
    {"relative reference",
     R"({"name": "H", "components": [{"component": "Configured", "other": "../Far"}]})",
     {"H Configured.other: reference \"../Far\" does not resolve"}},
    {"reference in a record",
     R"({"name": "H", "components": [{"component": "Configured", "stats": {"home": "/No"}}]})",
     {"H Configured.stats.home: reference \"/No\" does not resolve"}},
    {"reference of the wrong type",
     R"({"name": "H", "components": [{"component": "Configured", "rec": "/Far"}]})",
     {"H Configured.rec: \"/Far\" has no component of the field's type"}},
    {"reference not a path",
     R"({"name": "H", "components": [{"component": "Configured", "other": 3}]})",
     {"H Configured.other: expected an object path"}},
    {"deep child",
     R"({"name": "H", "children": [{"name": "In", "children": [
        {"name": "Deeper", "components": [{"component": "Configured", "ratio": "x"}]}]}]})",
     {"Bad.json: H/In/Deeper Configured.ratio: expected a number"}},
    {"missing template",
     R"({"name": "T", "template": "Props/Missing"})",
     {"Bad.json: T: template \"Props/Missing\""}},
    {"template outside resources",
     R"({"name": "T", "template": "../scenes/Empty"})",
     {"template \"../scenes/Empty\": not a valid resource path"}},
    {"broken template",
     R"({"name": "T", "template": "Props/Broken"})",
     {"Broken.json: Broken Configured.count: expected an integer"}},
    {"template override of a missing child",
     R"({"name": "T", "template": "Props/Crate",
        "set": [{"path": "Nope", "component": "Recorder", "label": "x"}]})",
     {"T set[0]: no child \"Nope\""}},
    {"template override bad field",
     R"({"name": "T", "template": "Props/Crate",
        "set": [{"path": "Lid", "component": "Recorder", "label": 3}]})",
     {"T/Lid Recorder.label: expected a string"}},
    {"template cycle", R"({"name": "T", "template": "Props/Loop"})", {"nests too deep"}},
};

// GoogleTest accepts letters, digits and underscores in a case name, so "string for an int"
// becomes "string_for_an_int". Two cases may not end up with the same name.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenScene, ::testing::ValuesIn(kBadCases), [](const auto& info) {
    std::string n = info.param.what;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (auto& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

TEST_F(SceneLoaderTest, MalformedOrMisshapenSceneFilesAreRefused) {
    ASSERT_TRUE(load(R"({"objects": [{"name": "Keeper"}]})", "Old"));
    // For the cut-off JSON the expected text stops after "Bad.json: ", so the parser's own wording
    // is left open. The other rows are valid JSON of the wrong shape and name the exact complaint.
    struct Case {
        const char* text;
        const char* expect;
    } cases[] = {
        {R"({"objects": [)", "Scene \"Bad\" refused: Bad.json: "},
        {R"([1, 2])", "a scene file holds a JSON object"},
        {R"({"objects": {}})", "\"objects\" must be an array"},
        {R"({"objects": [], "extra": 1})", "unknown key \"extra\""},
    };
    for (auto& c : cases) {
        // Cleared on each round, so a message from an earlier case cannot satisfy this one.
        clearLog();
        EXPECT_FALSE(load(c.text, "Bad")) << c.text;
        EXPECT_TRUE(world().log().contains(c.expect)) << c.text;
        EXPECT_NE(world().find("Keeper"), nullptr);
        EXPECT_EQ(world().scenes().activeSceneName(), "Old");
    }
    clearLog();
    // These two go by scene name instead of inline text. The first is refused for the form of the
    // name, the second has a valid name but no scene behind it.
    EXPECT_FALSE(world().scenes().loadSceneNow("../../etc/passwd"));
    EXPECT_TRUE(world().log().contains("not a valid scene name"));
    EXPECT_FALSE(world().scenes().loadSceneNow("NoSuchScene"));
    EXPECT_TRUE(world().log().contains("Scene \"NoSuchScene\" refused"));
    // Keeper is still there after all six refusals, the four texts and the two names.
    EXPECT_NE(world().find("Keeper"), nullptr);
}

}  // namespace
