// Every dialog template loads with its bindings and sprites, every tappable part is
// big enough for a finger, no authored or filled-in text overflows its box, and the
// back key's route names only dialogs and methods that exist.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/dialogs/BackKeyRoute.h"
#include "game/dialogs/ButtonCall.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/GunDialog.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "tests/content/TextFit.h"
#include "tests/game/GameTestUtil.h"

using namespace test;

namespace {
// Used both as a prefix of resource paths and as a folder under content/resources, so the slash at
// the end is needed: template names are appended directly.
const std::string kDialogs = "MyPrefab/Dialogs/";

// Template names without folder or extension, from this one folder and not its subfolders. They
// are sorted because directory order is unspecified, which keeps failures in a steady order.
std::vector<std::string> dialogTemplates() {
    std::vector<std::string> names;
    for (auto& e :
         std::filesystem::directory_iterator(std::string(BRIM_CONTENT_DIR) + "/resources/" + kDialogs))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string logText(Scenario& s) {
    std::string all;
    for (auto& l : s.log().lines()) all += l.text + "\n";
    return all;
}

// Texts whose laid-out lines do not fit their rect (lines are never cut off here).
std::vector<std::string> overflowingTexts(engine::GameObject& root) {
    std::vector<std::string> out;
    for (auto* t : root.getComponentsInChildren<engine::Text>(true)) {
        // An empty string from textOverflow counts as a fit; anything else is kept as the
        // description of the problem.
        if (std::string why = textOverflow(*t); !why.empty()) out.push_back(why);
    }
    return out;
}

// What is wrong with a back-key route: a dialog with no template, a type that is not
// registered, a method outside its type's table, a type missing from the template.
std::vector<std::string> routeProblems(engine::World& world, const std::vector<BackKeyStep>& route) {
    // Looks at the cheap facts first (template, type, method) and builds the template only when
    // both it and the type exist. One step can therefore add several lines, and an empty result
    // means the whole route holds.
    std::vector<std::string> out;
    for (const auto& step : route) {
        std::string where = std::string(step.dialog) + "." + step.method;
        // With a holder, the dialog is not a template of its own: the holder's template is loaded,
        // and the step's dialog name must be found as an object inside it.
        std::string templ = step.holder ? step.holder : step.dialog;
        const engine::JsonValue* doc = world.resources().load(kDialogs + templ);
        const engine::ComponentType* type = world.registry().find(step.component);
        if (!doc) out.push_back(where + ": no template " + templ);
        if (!type) out.push_back(where + ": no component type " + step.component);
        if (type && !type->method(step.method))
            out.push_back(where + ": " + step.component + " has no such method");
        // The checks below need both an instance and a known type; going on would only repeat the
        // fault already reported.
        if (!doc || !type) continue;
        auto* g = world.resources().instantiate(kDialogs + templ);
        if (!g) {
            out.push_back(where + ": template does not load");
            continue;
        }
        bool has = false;
        // Only components on the template's root object count; one on a child does not satisfy the
        // step.
        for (auto& c : g->components()) has = has || c->typeName() == step.component;
        if (!has) out.push_back(where + ": " + templ + " has no " + step.component);
        if (step.holder && !g->findDescendant(step.dialog)) out.push_back(where + ": no marker in " + templ);
        if (step.shownChild && !g->findDescendant(step.shownChild))
            out.push_back(where + ": no " + step.shownChild + " in " + templ);
        // Removed at once so that the instances do not pile up in the world while the route is
        // walked.
        world.destroyNow(*g);
    }
    return out;
}
}  // namespace

TEST(DialogContent, EveryTemplateLoadsWithBoundButtonsSpritesAndFingerSizedTargets) {
    auto names = dialogTemplates();
    // The loop further down tests whatever is in the folder and would not notice a missing
    // template, so these names are asked for one by one.
    for (const char* required : {"GunDialog", "GunInFoDialog", "BulletShopDialog", "ShopDialog", "inFoDialog",
                                 "inFoActionDialog", "MissionInfoDialog", "PreWinPanel",
                                 "MissionCompleteDialog", "MissionFailed", "PauseDialog", "BlackScreen"})
        EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
    for (auto& name : names) {
        // Each template gets its own world, so the log printed on a failure holds only that
        // template's messages.
        Scenario s;
        auto* g = s.world().resources().instantiate(kDialogs + name);
        ASSERT_NE(g, nullptr) << name << ":\n" << logText(s);
        ASSERT_GE(g->transform().childCount(), 1) << name << " needs its panel as first child";
        for (auto* call : g->getComponentsInChildren<ButtonCall>(true))
            EXPECT_NE(call->target(), nullptr) << name << ": " << call->gameObject().path() << " calls "
                                               << call->method.name << " that nothing above it answers";
        for (auto* b : g->getComponentsInChildren<engine::Button>(true)) {
            auto* rt = b->gameObject().getComponent<engine::RectTransform>();
            ASSERT_NE(rt, nullptr);
            // The shorter side decides: a button of 200 by 90 fails although it is wide enough.
            EXPECT_GE(std::min(rt->rect().width(), rt->rect().height()), 96.f)
                << name << ": " << b->gameObject().path() << " is too small to tap";
            // The loop over ButtonCall components above cannot see a button that has none, so that
            // case is caught from the button's side.
            EXPECT_NE(b->gameObject().getComponent<ButtonCall>(), nullptr)
                << name << ": " << b->gameObject().path() << " is bound to nothing";
        }
        // A missing sprite is an error only for sliced images; the other types may go without one
        // here.
        for (auto* img : g->getComponentsInChildren<engine::UiImage>(true))
            if (img->type == engine::UiImage::Type::Sliced) {
                EXPECT_NE(img->sprite, nullptr) << name;
            }
        for (auto& problem : overflowingTexts(*g)) ADD_FAILURE() << name << ": " << problem;
    }
}

TEST(DialogContent, AMisspeltMethodIsALoadError) {
    Scenario s;
    const char* scene = R"({"name": "T", "objects": [{"name": "B", "components": [
        {"component": "RectTransform"}, {"component": "Button"}, {"component": "ButtonCall", "method": "OnCloze"}]}]})";
    EXPECT_FALSE(s.loadSceneText("T", scene));
    EXPECT_TRUE(s.logged("unknown method \"OnCloze\""));
    // The same scene with only the method's name changed. That it loads shows the first one was
    // refused for the name and not for some other part of the text.
    const char* good = R"({"name": "T", "objects": [{"name": "B", "components": [
        {"component": "RectTransform"}, {"component": "Button"}, {"component": "ButtonCall", "method": "OnClose"}]}]})";
    EXPECT_TRUE(s.loadSceneText("T", good));
}

TEST(DialogContent, FilledInTextsFitTheirBoxes) {
    Scenario s;
    s.settings().setInt("launch", 0);
    GameController* gc = loadMap(s);
    ASSERT_NE(gc, nullptr);
    auto* dm = DialogManager::_instance;
    ASSERT_NE(dm, nullptr);
    // Every level's briefing and pre-play wording, in the briefing's box.
    for (int i = 0; i < int(gc->levelsData.size()); ++i) {
        // The briefing takes no argument, so the level is chosen through the controller before the
        // dialog is opened. The index counts from 0, hence the i + 1 in the messages.
        gc->currentLevelNumber = i;
        auto* g = dm->dialog_MissionInfoDialog();
        ASSERT_NE(g, nullptr);
        s.step();
        for (auto& p : overflowingTexts(*g)) ADD_FAILURE() << "level " << i + 1 << ": " << p;
        auto* d = g->getComponent<MissionInfoDialog>();
        // Puts the second wording into the box already on screen, so both are measured against the
        // same rect. The result of missionText is dereferenced unchecked, so each level needs a
        // wording.
        d->txtmissiotnInfo->setText(*missionText(gc->levelsData[size_t(i)], true));
        for (auto& p : overflowingTexts(*g)) ADD_FAILURE() << "level " << i + 1 << " pre-play: " << p;
        s.world().destroyNow(*g);
    }
    // Every gun's figures and unlock question.
    auto* gun = dm->dialog_Gun();
    // One gun dialog serves the whole loop and has its panel refilled for each gun, while the info
    // dialog is requested anew for each number.
    ASSERT_NE(gun, nullptr);
    for (int n = 0; n < int(gc->gunInfo.size()); ++n) {
        auto* info = dm->dialog_GunInfo(n);
        ASSERT_NE(info, nullptr);
        for (auto& p : overflowingTexts(*info)) ADD_FAILURE() << "gun " << n << ": " << p;
        gun->getComponent<GunDialog>()->showGunInFoPanel(n);
        for (auto& p : overflowingTexts(*gun)) ADD_FAILURE() << "gun " << n << ": " << p;
        s.step();
    }
    for (const char* msg : {"You don't have enough coins.\nPlease purchase coins first.",
                            "Congratulation..\nyou got 1480 Bullets", "Next level underconstruction!",
                            "Network Error\ncheck your internet connection"}) {
        // Both dialogs are opened before the loop body runs, since the list is built first; each
        // message is thus checked in two layouts.
        for (auto* g : {dm->dialog_Info(msg), dm->dialog_InfoAction(msg)}) {
            ASSERT_NE(g, nullptr);
            for (auto& p : overflowingTexts(*g)) ADD_FAILURE() << p;
            auto* text = g->findDescendant("Message")->getComponent<engine::Text>();
            // The line count must equal the lines the author wrote, so a message that wraps fails
            // even if it still fits its box. With a line break 2 + 0 gives 2; without one, 2u + -1
            // wraps round in unsigned arithmetic to 1.
            EXPECT_EQ(text->layout().lines.size(),
                      2u + (std::string(msg).find('\n') == std::string::npos ? -1 : 0))
                << msg;
        }
    }
}

TEST(DialogContent, TheBackKeyRouteNamesOnlyTemplatesAndMethodsThatExist) {
    Scenario s;
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // problems themselves.
    EXPECT_EQ(routeProblems(s.world(), BackKeyRoute::mapScreen()), std::vector<std::string>{});
    EXPECT_EQ(routeProblems(s.world(), BackKeyRoute::gameplay()), std::vector<std::string>{});
    // A broken entry of each kind is caught.
    std::vector<BackKeyStep> broken = {
        {"NoSuchDialog", "InfoDialog", "OnOkClicked"},
        {"PauseDialog", "PauseDialog", "OnPlay"},
        {"PauseDialog", "InfoDialog", "OnOkClicked"},
        {"GoBackConforDialog", "GunDialog", "OnClose", nullptr, "GunDialog"},
        {"inFoDialog", "NoSuchType", "OnOkClicked"},
    };
    // Totals are compared, so each of the five entries is built to break exactly one rule. The
    // first, for example, names a missing template but a real type and method, and the second a
    // method its type lacks. An entry with two faults would upset the count.
    EXPECT_EQ(routeProblems(s.world(), broken).size(), broken.size());
}
