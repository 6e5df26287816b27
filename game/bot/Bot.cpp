#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/Hands.h"
#include "game/bot/LevelPlay.h"
#include "game/core/GameController.h"
#include "game/core/Ui.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/dialogs/MissionResult.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"

namespace bot {

using engine::GameObject;
using engine::Vec2;

Skill skillFor(int level) {
    level = std::clamp(level, kLowestSkill, kHighestSkill);
    // reaction s, aim error deg, turn deg/s, settle s
    static const Skill table[] = {
        {1, 1.10f, 7.0f, 70.f, 0.45f},   {2, 0.50f, 2.0f, 250.f, 0.15f},  {3, 0.08f, 0.1f, 900.f, 0.0f},
        {4, 0.06f, 0.08f, 1100.f, 0.0f}, {5, 0.04f, 0.05f, 1300.f, 0.0f},
    };
    return table[level - 1];
}

std::string resultLine(const LevelResult& r) {
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "result level=%d outcome=%s stars=%d kills=%d headshots=%d coins=%d seconds=%.1f", r.level,
                  r.won ? "won" : "lost", r.stars, r.kills, r.headshots, r.coins, r.seconds);
    return buf;
}

int64_t FrameClock::unixNow() const {
    return start_ + (world_ ? int64_t(std::floor(world_->time().unscaledTime)) : 0);
}

struct Bot::Impl {
    engine::World& w;
    BotOptions o;
    Skill skill;
    Hands hands;
    std::unique_ptr<LevelPlay> play;
    std::vector<LevelResult> results;
    int level = 1;     // the level it is playing or going to
    int attempts = 0;  // plays of that level so far
    bool done = false, failed = false;
    std::string error;
    std::string scene;
    int sceneSerial = -1;
    // BRIM_BOT_TRACE=1: the screens and dialogs it sees and, each half second of play, what it does.
    const bool trace = std::getenv("BRIM_BOT_TRACE") != nullptr;
    std::string traced;
    double sceneSince = 0, playStart = -1, progressAt = 0, lastTap = -100;
    bool resultTaken = false;
    double nextTappedAt = -1;  // when Next was tapped on this scene's result, -1 not yet
    int packsBought = 0;
    int spentInLevel = 0;
    int shopBalance = -1;  // the balance last seen while the bullet shop is open
    std::map<std::string, double> firstSeen;

    Impl(engine::World& world, BotOptions options)
        : w(world), o(options), skill(skillFor(options.skill)), hands(world) {
        level = o.level > 0 ? o.level : o.firstLevel;
    }

    double now() const { return w.time().unscaledTime; }

    void fail(const std::string& why) {
        failed = done = true;
        error = why;
        hands.liftAll();
    }

    // The dialogs on screen now, by their component's type (names alone are not
    // enough: the map has a button called like the our-apps dialog).
    std::map<std::string, GameObject*> open;
    void lookAtDialogs() {
        static const std::set<std::string> kinds = {
            "PauseDialog",   "GunInfoDialog",   "GunDialog",         "InfoDialog",
            "Dialog_Shop",   "UpdateAppScreen", "OurApps",           "PrivacyPolicyWebView",
            "Loading",       "BulletShop",      "MissionInfoDialog", "MissionCompeletDialog",
            "MissionFailed", "PreWinPanel",     "SceneLoadingBar"};
        open.clear();
        for (auto& obj : w.objects()) {
            if (obj->isDestroying() || !obj->activeInHierarchy()) continue;
            for (auto& c : obj->components())
                if (!c->isDestroying() && kinds.count(c->typeName())) {
                    // Two info dialogs share a type: the one with a No button asks a question.
                    std::string key = c->typeName();
                    if (key == "InfoDialog" && obj->findDescendant("No")) key = "InfoActionDialog";
                    open.emplace(key, obj.get());
                }
            if (obj->name() == "BlackScreen") open.emplace("BlackScreen", obj.get());
        }
        for (auto it = firstSeen.begin(); it != firstSeen.end();)
            it = open.count(it->first) ? std::next(it) : firstSeen.erase(it);
    }
    bool present(const std::string& kind) const { return open.count(kind) > 0; }
    // An open dialog that has been on screen long enough to have settled.
    GameObject* settled(const std::string& kind, double wait = 0.7) {
        auto found = open.find(kind);
        if (found == open.end()) return nullptr;
        auto [it, fresh] = firstSeen.emplace(kind, now());
        (void)fresh;
        return now() - it->second >= wait ? found->second : nullptr;
    }

    // A tap on a dialog's button, at most one every few frames so each lands on its own.
    bool tapButton(GameObject* dialog, const char* button) {
        if (!dialog || now() - lastTap < 0.3) return false;
        GameObject* b = dialog->findDescendant(button);
        if (!b || !b->activeInHierarchy()) return false;
        if (auto* btn = b->getComponent<engine::Button>(); btn && !btn->interactable) return false;
        if (!hands.tap(b)) return false;
        lastTap = now();
        return true;
    }

    void takeResult(bool won) {
        if (resultTaken) return;
        resultTaken = true;
        LevelResult r;
        r.level = level;
        r.won = won;
        if (auto* lc = LevelController::_instance) {
            r.kills = lc->AIShootCount;
            r.headshots = lc->headShotCount;
            r.coins = lc->earnGoldInLevel;
        }
        if (won)
            if (auto* d = w.findObjectOfType<MissionCompeletDialog>()) r.stars = d->starCount;
        r.seconds = playStart >= 0 ? now() - playStart : 0.0;
        r.spent = spentInLevel;
        results.push_back(r);
        ++attempts;
        progressAt = now();
        if (onResult) onResult(r);
    }
    std::function<void(const LevelResult&)> onResult;

    // The dialogs any screen may show; true when one of them took this frame.
    bool dialogs() {
        if (GameObject* d = settled("MissionCompeletDialog", 1.0)) {
            hands.liftAll();
            takeResult(true);
            // The result is of the level just played: after the first tap on Next the
            // dialog may stay up a while (an advert first), and `level` is already the next.
            if (o.level > 0 || results.back().level >= o.lastLevel) {
                done = true;
                return true;
            }
            // A tap that did not take is tried again, but the level moves on once.
            if ((nextTappedAt < 0 || now() - nextTappedAt > 3.0) && tapButton(d, "Next")) {
                if (nextTappedAt < 0) {
                    ++level;
                    attempts = 0;
                }
                nextTappedAt = now();
            }
            return true;
        }
        if (GameObject* d = settled("MissionFailed", 1.0)) {
            hands.liftAll();
            takeResult(false);
            if (o.level > 0 || attempts > o.retries) {
                done = true;
                return true;
            }
            tapButton(d, "Restart");
            return true;
        }
        if (present("PreWinPanel") || present("SceneLoadingBar") || present("BlackScreen")) {
            if (play) play->rest();
            return true;
        }
        struct Dismiss {
            const char* dialog;
            const char* button;
        };
        // Popups the bot has no use for are closed the way a person closes them.
        static const Dismiss dismiss[] = {
            {"PauseDialog", "Play"},
            {"GunInfoDialog", "NotNow"},
            {"GunDialog", "Close"},
            {"InfoActionDialog", "No"},
            {"InfoDialog", "Ok"},
            {"Dialog_Shop", "Close"},
            {"UpdateAppScreen", "LaterButton"},
            {"OurApps", "Close"},
            {"PrivacyPolicyWebView", "BackButton"},
            {"Loading", "btn_Cancel"},
        };
        for (auto& d : dismiss)
            if (present(d.dialog)) {
                if (play) play->rest();
                tapButton(settled(d.dialog), d.button);
                return true;
            }
        if (present("BulletShop")) {
            if (play) play->rest();
            // What a pack cost is what left the balance: a tap that lands on a
            // closing message instead of the pack buys nothing.
            if (shopBalance >= 0 && GameController::coins < shopBalance)
                spentInLevel += shopBalance - GameController::coins;
            shopBalance = GameController::coins;
            GameObject* d = settled("BulletShop");
            if (!d || present("InfoDialog") || present("InfoActionDialog")) return true;
            // Two of the smallest pack while the coins last, then back to the fight.
            // The price is on the pack; the balance is what the shop and the map show.
            int price = 0;
            if (GameObject* p = d->findDescendant("Pack1"))
                if (GameObject* c = p->findDescendant("Coins"))
                    if (auto* t = c->getComponent<engine::Text>()) price = std::atoi(getText(t).c_str());
            if (packsBought < 2 && price > 0 && GameController::coins >= price) {
                if (tapButton(d, "Pack1")) ++packsBought;
            } else {
                tapButton(d, "Close");
            }
            return true;
        }
        packsBought = 0;
        shopBalance = -1;
        if (GameObject* d = settled("MissionInfoDialog", 0.8)) {
            if (o.level == 0) tapButton(d, "Continue");
            return true;
        }
        if (present("MissionInfoDialog")) return true;
        return false;
    }

    void mapFrame() {
        if (o.level > 0) return;
        if (now() - sceneSince < 0.8 || hands.swiping() || now() - lastTap < 1.0) return;
        if (level > o.lastLevel) {
            done = true;
            return;
        }
        GameObject* vp = w.find("MapCanvas/MapScreen/MapScroll/Viewport");
        GameObject* b =
            w.find("MapCanvas/MapScreen/MapScroll/Viewport/Content/Level" + std::to_string(level));
        if (!vp || !b) return fail("the map has no button for level " + std::to_string(level));
        auto* btn = b->getComponent<engine::Button>();
        if (btn && !btn->interactable)
            return fail("level " + std::to_string(level) + " is locked on the map");
        auto view = vp->getComponent<engine::RectTransform>()->screenRect();
        Vec2 at;
        if (!screenCentre(b, at)) return;
        if (at.x < view.min.x + 90.f || at.x > view.max.x - 90.f) {
            float dx = std::clamp(view.center().x - at.x, -450.f, 450.f);
            hands.swipe(view.center(), Vec2(dx, 0), 15);
            lastTap = now();  // let the scroll come to rest
            return;
        }
        if (hands.tap(at)) lastTap = now();
    }

    void levelFrame() {
        auto* gc = GameController::_instance;
        if (!gc) return;
        // The level's own briefing panel: its OK starts play.
        for (auto* p : w.findObjectsOfType<PrePlayPanel>()) {
            if (!p->gameObject().activeInHierarchy()) continue;
            if (now() - sceneSince > 0.8 && now() - lastTap > 0.4)
                if (GameObject* ok = p->gameObject().findDescendant("Ok"); ok && hands.tap(ok))
                    lastTap = now();
            return;
        }
        if (gc->_gamestate == GameState::Tutorial) {
            tutorialFrame();
            return;
        }
        if (gc->_gamestate == GameState::Gameplay) {
            if (!play) {
                play = std::make_unique<LevelPlay>(w, hands, skill,
                                                   o.seed * 1000003ull + uint64_t(level * 31 + attempts));
                playStart = now();
                resultTaken = false;
            }
            play->frame();
            if (!play->problem().empty()) return fail(scene + " cannot be won: " + play->problem());
        } else if (play) {
            play->rest();
        }
    }

    void tutorialFrame() {
        auto* ui = w.findObjectOfType<LevelSceneUImanager>();
        if (!ui || now() - lastTap < 0.9) return;
        // A page's own button: skip when it offers one, else next.
        for (auto* page : ui->tutorialPnel) {
            if (!page || !page->activeInHierarchy()) continue;
            GameObject* pick = nullptr;
            for (auto* b : page->getComponentsInChildren<engine::Button>()) {
                if (!b->interactable) continue;
                if (!pick || b->gameObject().name() == "Skip") pick = &b->gameObject();
            }
            if (pick && hands.tap(pick)) lastTap = now();
            return;
        }
    }

    void frame() {
        hands.beginFrame();
        if (done) return;
        // A restart loads the same scene again: it is a new level all the same.
        std::string s = w.scenes().activeSceneName();
        if (s != scene || w.currentSceneSerial() != sceneSerial) {
            scene = s;
            sceneSerial = w.currentSceneSerial();
            sceneSince = now();
            play.reset();
            playStart = -1;
            resultTaken = false;
            nextTappedAt = -1;
            spentInLevel = 0;
            progressAt = now();
            hands.liftAll();
        }
        if (now() - progressAt > o.levelLimit)
            return fail("no result after " + std::to_string(int(o.levelLimit)) + " s in " + scene);
        lookAtDialogs();
        const bool busy = dialogs();
        if (trace) {  // what it is looking at, each time that changes
            std::string seen = scene;
            for (auto& [k, g] : open) seen += " " + k;
            if (seen != traced) std::fprintf(stderr, "bot %.1f: %s\n", now(), seen.c_str());
            traced = seen;
        }
        if (busy) return;
        if (scene == "LevelMap")
            mapFrame();
        else if (scene.rfind("Level_", 0) == 0)
            levelFrame();
        else if (now() - sceneSince > 60.0)
            fail("nothing to do on " + scene);
    }
};

Bot::Bot(engine::World& world, BotOptions options) : impl_(std::make_unique<Impl>(world, options)) {
    impl_->onResult = [this](const LevelResult& r) {
        if (onResult) onResult(r);
    };
}
Bot::~Bot() = default;

void Bot::beforeFrame() {
    impl_->frame();
}
bool Bot::finished() const {
    return impl_->done;
}
bool Bot::failed() const {
    return impl_->failed;
}
const std::string& Bot::error() const {
    return impl_->error;
}
const std::vector<LevelResult>& Bot::results() const {
    return impl_->results;
}
int Bot::levelsWon() const {
    std::set<int> won;
    for (auto& r : impl_->results)
        if (r.won) won.insert(r.level);
    return int(won.size());
}
int Bot::totalStars() const {
    std::map<int, int> best;
    for (auto& r : impl_->results)
        if (r.won) best[r.level] = std::max(best[r.level], r.stars);
    int total = 0;
    for (auto& [lv, s] : best) total += s;
    return total;
}
int Bot::coinBalance() const {
    return GameController::coins;
}

}  // namespace bot
