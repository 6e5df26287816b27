// Purchases and wins survive a kill at any moment. A forked copy of this test
// runs the game headless on a real settings file: it unlocks guns, buys bullet
// packs, takes video rewards and wins levels in a loop, and is killed with
// SIGKILL at a random moment. After every kill the file must pass SQLite's own
// check and hold exactly what the completed steps wrote (the one step under way
// either wholly or not at all): coins never below zero, every coin spent paid
// for something granted, stars never lowered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/dialogs/BulletShop.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/GunDialog.h"
#include "game/dialogs/InfoDialogs.h"
#include "game/dialogs/MissionResult.h"
#include "game/levels/EnterLevel.h"
#include "game/levels/LevelController.h"

namespace {

constexpr int kGuns = 5;
constexpr int kLevels = 15;
constexpr int kFirstLaunchCoins = 10;

// A life costs a few times more under the sanitizers: fewer kills fit in the time there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kFewestKills = 40;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kFewestKills = 40;
#else
constexpr int kFewestKills = 200;
#endif
#else
constexpr int kFewestKills = 200;
#endif

// The journal the player keeps beside the store: "B id kind a b" before a step,
// "E id" after it. The checker appends "A id" or "N id" once it has seen whether
// a step cut short by the kill was applied.
class Journal {
  public:
    explicit Journal(const std::string& path)
        : fd_(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644)) {}
    ~Journal() {
        if (fd_ >= 0) ::close(fd_);
    }
    void line(const std::string& s) {
        std::string l = s + "\n";
        // One write per line: a kill lands before or after it, never inside.
        if (fd_ >= 0 && ::write(fd_, l.data(), l.size()) != ssize_t(l.size())) _exit(3);
    }

  private:
    int fd_;
};

void step(engine::World& w, float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) w.step(0.1f);
}

// The player, in the forked copy: never returns.
[[noreturn]] void play(const std::string& dir, uint64_t seed, int readyFd) {
    runtime::Options o;
    o.headless = true;
    o.dataDir = dir;
    o.seed = seed;
    // A clock of its own that only moves on, life after life, so every reward's time is new.
    auto clock = std::make_unique<engine::ManualClock>(1767225600 + int64_t(seed) * 100000);
    engine::ManualClock* now = clock.get();
    o.clock = std::move(clock);
    auto world = runtime::createWorld(std::move(o));
    engine::World& w = *world;
    // The map's start makes the first-launch gifts: the checker may cut it there.
    char mark = 'm';
    if (::write(readyFd, &mark, 1) != 1) _exit(3);
    if (!w.scenes().loadSceneNow("LevelMap")) _exit(2);
    w.step(1.f / 60.f);
    std::mt19937 rng{uint32_t(seed)};
    auto pick = [&](int n) { return int(rng() % uint32_t(n)); };
    if (!enterLevel(w, 1 + pick(kLevels))) _exit(2);
    w.step(1.f / 60.f);
    Journal journal(dir + "/journal");
    // The id of a step is unique over every life of the player.
    uint64_t id = (seed << 20);
    char ready = 'r';
    if (::write(readyFd, &ready, 1) != 1) _exit(3);
    ::close(readyFd);

    DialogManager* dm = DialogManager::_instance;
    GameController* gc = GameController::_instance;
    if (!dm || !gc) _exit(2);
    for (;;) {
        ++id;
        int kind = pick(10);
        if (kind < 3) {  // unlock a gun it can pay for
            auto* g = dm->dialog_Gun();
            w.step(1.f / 60.f);
            GunDialog* gd = g ? g->getComponent<GunDialog>() : openGunDialog();
            if (!gd) _exit(2);
            int n = 1 + pick(kGuns - 1);
            int price = gd->gunPanels[size_t(n)].price;
            if (!GunDialog::owned(n) && GameController::coins >= price) {
                journal.line("B " + std::to_string(id) + " U " + std::to_string(n) + " " +
                             std::to_string(price));
                gd->showGunInFoPanel(n);
                gd->Gun_InFoYes();
                journal.line("E " + std::to_string(id));
            }
            step(w, 0.5f);
        } else if (kind < 5) {  // a bullet pack for the gun in hand
            auto* s = dm->dialog_BulletShop();
            w.step(1.f / 60.f);
            auto* shop = s ? s->getComponent<BulletShop>() : nullptr;
            const gunInfo* gun = gc->currentGun();
            if (shop && gun && !gun->bulletPrice.empty()) {
                int i = pick(int(gun->bulletPrice.size()));
                int price = gun->bulletPrice[size_t(i)];
                if (GameController::coins >= price) {
                    journal.line("B " + std::to_string(id) + " P " + std::to_string(price) + " 0");
                    shop->onPanelClicked(i);
                    journal.line("E " + std::to_string(id));
                }
            }
            if (shop) shop->OnCloseBtnClocked();
            step(w, 0.6f);
        } else if (kind < 7) {  // a rewarded video watched to its end
            auto* s = dm->dialog_Shop();
            w.step(1.f / 60.f);
            auto* panel = s ? s->getComponentInChildren<WatchVideoTimer>(true) : nullptr;
            if (panel) {
                now->advance(1000);
                journal.line("B " + std::to_string(id) + " R " + std::to_string(Constants::coinOnWatchVideo) +
                             " " + std::to_string(now->unixNow()));
                panel->giveRewardCoin();
                journal.line("E " + std::to_string(id));
            }
            if (auto* shopDialog = s ? s->getComponent<Dialog_Shop>() : nullptr) shopDialog->OnClose();
            step(w, 0.5f);
        } else if (kind < 9) {  // a won level, with fewer or more head shots
            auto* lc = LevelController::_instance;
            if (!lc) _exit(2);
            lc->AIShootCount = 4 + pick(6);
            lc->headShotCount = pick(lc->AIShootCount + 1);
            int stars = missionStars(lc->AIShootCount, lc->headShotCount);
            gc->_gamestate = GameState::GameComplete;
            journal.line("B " + std::to_string(id) + " W " + std::to_string(gc->currentLevelNumber + 1) +
                         " " + std::to_string(stars));
            auto* d = dm->dialog_MissionComplete();
            w.step(1.f / 60.f);
            journal.line("E " + std::to_string(id));
            if (d) w.destroy(*d);
            w.step(1.f / 60.f);
        } else {  // every gun but the first locked again, so there is more to buy
            journal.line("B " + std::to_string(id) + " L 0 0");
            {
                engine::SettingsTransaction tx(w.settings());
                for (int n = 1; n < kGuns; ++n) w.settings().setInt(gunLockedKey(n), 0);
                w.settings().setInt(Keys::gunNumber, 0);
            }
            journal.line("E " + std::to_string(id));
        }
        // The messages the purchases opened are read and closed.
        while (auto* info = w.find("inFoDialog")) {
            if (auto* d = info->getComponent<InfoDialog>()) d->OnOkClicked();
            w.step(1.f / 60.f);
        }
    }
}

struct Stored {
    std::map<std::string, long long> ints;
    bool has(const std::string& k) const { return ints.count(k) != 0; }
    long long get(const std::string& k) const {
        auto it = ints.find(k);
        return it == ints.end() ? 0 : it->second;
    }
};

// Opens the store as the next run would (replaying its log), checks it, reads it.
std::optional<Stored> readStore(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = std::string("open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return std::nullopt;
    }
    Stored s;
    sqlite3_stmt* q = nullptr;
    std::string check;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            check += reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    if (check != "ok") {
        why = "integrity_check: " + check;
        sqlite3_close(db);
        return std::nullopt;
    }
    if (sqlite3_prepare_v2(db, "SELECT key, ival FROM settings WHERE ival IS NOT NULL", -1, &q, nullptr) ==
        SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            s.ints[reinterpret_cast<const char*>(sqlite3_column_text(q, 0))] = sqlite3_column_int64(q, 1);
    sqlite3_finalize(q);
    sqlite3_close(db);
    return s;
}

// What the store must hold: the first-launch gifts and every applied step.
struct Ledger {
    long long coins = kFirstLaunchCoins;
    int owned[kGuns] = {1, 0, 0, 0, 0};
    int stars[kLevels + 1] = {};
    long long rewardTime = -1;  // the time of the last reward, -1 before the first

    void apply(char kind, long long a, long long b) {
        switch (kind) {
            case 'U':
                coins -= b;  // the gun's price, and the gun
                owned[a] = 1;
                break;
            case 'P':
                coins -= a;  // the bullets themselves live in the level, not in the store
                break;
            case 'R':
                coins += a;
                rewardTime = b;  // and the wait for the next video starts then
                break;
            case 'W':
                stars[a] = std::max(stars[a], int(b));
                break;
            case 'L':
                for (int n = 1; n < kGuns; ++n) owned[n] = 0;
                break;
        }
    }
    // The keys a step may touch, as the store holds them.
    bool matches(const Stored& s, std::string& diff) const {
        std::ostringstream d;
        if (s.get("coin") != coins) d << " coin " << s.get("coin") << " != " << coins;
        for (int n = 0; n < kGuns; ++n)
            if (s.get(gunLockedKey(n)) != owned[n]) d << " gun" << n << " " << s.get(gunLockedKey(n));
        for (int l = 1; l <= kLevels; ++l)
            if (s.get(starsKey(l)) != stars[l])
                d << " stars" << l << " " << s.get(starsKey(l)) << " != " << stars[l];
        if (rewardTime >= 0 && (s.get("enableSpin") != 2 || s.get("ServerDateTime") != rewardTime ||
                                s.get("nextadsin") != rewardTime + 300))
            d << " reward wait " << s.get("enableSpin") << " " << s.get("ServerDateTime") << " "
              << s.get("nextadsin") << " for " << rewardTime;
        diff = d.str();
        return diff.empty();
    }
};

struct Step {
    uint64_t id;
    char kind;
    long long a, b;
};

// One player's store and journal, checked after each of its kills.
struct Player {
    std::string dir, journal, db;
    Stored last;
    int killed = 0, inStartUp = 0, cutSteps = 0, appliedCut = 0, freshInstalls = 0;
    // The life now running.
    pid_t pid = -1;
    int readyFd = -1;
    bool early = false;
    std::chrono::steady_clock::time_point killAt;
};

// The store after a kill: whole, and exactly what the journal's steps wrote.
void checkAfterKill(Player& p, int life) {
    namespace fs = std::filesystem;
    if (!fs::exists(p.db)) return;  // killed before the store was made
    std::string why;
    auto stored = readStore(p.db, why);
    ASSERT_TRUE(stored) << why << " in life " << life;

    // Replay the journal: finished steps, the settled ones, and at most one cut short.
    std::vector<Step> steps;
    std::map<uint64_t, char> settled;  // E, A or N
    std::ifstream in(p.journal);
    for (std::string line; std::getline(in, line);) {
        std::istringstream l(line);
        char tag;
        Step s{};
        l >> tag >> s.id;
        if (tag == 'B') {
            l >> s.kind >> s.a >> s.b;
            steps.push_back(s);
        } else {
            settled[s.id] = tag;
        }
    }
    Ledger ledger;
    std::optional<Step> open;
    for (auto& s : steps) {
        auto it = settled.find(s.id);
        if (it == settled.end()) {
            ASSERT_FALSE(open) << "two unsettled steps";
            open = s;
            continue;
        }
        if (it->second != 'N') ledger.apply(s.kind, s.a, s.b);
    }

    if (!stored->has("launch")) {
        // The first launch never finished: no gift, no coin, nothing owned.
        EXPECT_FALSE(stored->has("coin")) << "life " << life;
        EXPECT_FALSE(stored->has(gunLockedKey(0))) << "life " << life;
        EXPECT_TRUE(steps.empty());
        return;
    }
    std::string diffWithout, diffWith;
    bool without = ledger.matches(*stored, diffWithout);
    bool with = false;
    if (open) {
        Ledger applied = ledger;
        applied.apply(open->kind, open->a, open->b);
        with = applied.matches(*stored, diffWith);
        ++p.cutSteps;
        if (with) ++p.appliedCut;
        std::ofstream(p.journal, std::ios::app) << (with ? "A " : "N ") << open->id << "\n";
    }
    ASSERT_TRUE(without || with) << "a half-written step (" << (open ? open->kind : '-') << ") in life "
                                 << life << ":" << diffWithout
                                 << (open ? " | applied:" + diffWith : std::string());
    EXPECT_GE(stored->get("coin"), 0);
    for (int l = 1; l <= kLevels; ++l)
        ASSERT_GE(stored->get(starsKey(l)), p.last.get(starsKey(l))) << "stars lowered on level " << l;
    p.last = *stored;
}

}  // namespace

TEST(PurchaseKill, EveryKillLeavesAWholeStore) {
    namespace fs = std::filesystem;
    using clock = std::chrono::steady_clock;
    fs::path root = fs::temp_directory_path() / ("brim-kill-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Four players at once, each on its own store: the start-up of a life is what costs.
    std::vector<Player> players(4);
    for (size_t i = 0; i < players.size(); ++i) {
        auto& p = players[i];
        p.dir = (root / std::to_string(i)).string();
        fs::create_directories(p.dir);
        p.journal = p.dir + "/journal";
        p.db = p.dir + "/settings.db";
    }
    std::mt19937 rng(20261223);
    const int kills = 300;
    const auto deadline = clock::now() + std::chrono::seconds(45);
    int lives = 0, killed = 0;
    auto spawn = [&](Player& p) {
        // One life in eight is cut while the map starts (half of them on a fresh
        // install, to cut into the first-launch gifts), the others a few
        // milliseconds into the play.
        p.early = rng() % 8 == 0;
        if (p.early && rng() % 2 == 0) {
            for (const char* f : {"/settings.db", "/settings.db-wal", "/settings.db-shm", "/journal"})
                fs::remove(p.dir + f);
            p.last = Stored{};
            ++p.freshInstalls;
        }
        int ready[2];
        if (::pipe(ready) != 0) return false;
        pid_t pid = ::fork();
        if (pid < 0) return false;
        if (pid == 0) {
            ::close(ready[0]);
            play(p.dir, uint64_t(++lives), ready[1]);
        }
        ++lives;
        ::close(ready[1]);
        p.pid = pid;
        p.readyFd = ready[0];
        p.killAt = clock::time_point::max();
        return true;
    };
    for (auto& p : players) ASSERT_TRUE(spawn(p));
    while (killed < kills) {
        bool stopping = clock::now() >= deadline;
        // Wait for a player to be ready or for the next kill, whichever comes first.
        std::vector<pollfd> fds;
        auto next = clock::time_point::max();
        for (auto& p : players) {
            if (p.pid < 0) continue;
            if (p.killAt == clock::time_point::max()) fds.push_back({p.readyFd, POLLIN, 0});
            next = std::min(next, p.killAt);
        }
        if (fds.empty() && next == clock::time_point::max()) break;
        int wait =
            next == clock::time_point::max()
                ? 5000
                : int(std::max<long long>(
                      0, std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count()));
        ::poll(fds.data(), fds.size(), wait);
        for (auto& p : players) {
            if (p.pid < 0) continue;
            if (p.killAt == clock::time_point::max()) {
                pollfd f{p.readyFd, POLLIN, 0};
                if (::poll(&f, 1, 0) == 1) {
                    char c;
                    if (::read(p.readyFd, &c, 1) != 1) {
                        int status = 0;
                        ::waitpid(p.pid, &status, 0);
                        FAIL() << "a player died before it was ready (status " << status << ")";
                    }
                    if (c == (p.early ? 'm' : 'r'))
                        p.killAt = clock::now() + std::chrono::milliseconds(rng() % (p.early ? 40 : 60));
                }
                continue;
            }
            if (clock::now() < p.killAt) continue;
            ::kill(p.pid, SIGKILL);
            int status = 0;
            ::waitpid(p.pid, &status, 0);
            ::close(p.readyFd);
            p.pid = -1;
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "a player ended on its own (status " << status << ")";
            ++killed;
            ++p.killed;
            if (p.early) ++p.inStartUp;
            checkAfterKill(p, p.killed);
            if (::testing::Test::HasFatalFailure()) break;
            int running = 0;
            for (auto& q : players) running += q.pid > 0;
            if (!stopping && killed + running < kills) {
                ASSERT_TRUE(spawn(p));
            }
        }
        if (::testing::Test::HasFatalFailure()) break;
    }
    // Nothing is left running, whatever happened above.
    for (auto& p : players)
        if (p.pid > 0) {
            ::kill(p.pid, SIGKILL);
            ::waitpid(p.pid, nullptr, 0);
        }
    int inStartUp = 0, cut = 0, kept = 0, fresh = 0;
    for (auto& p : players) {
        inStartUp += p.inStartUp;
        fresh += p.freshInstalls;
        cut += p.cutSteps;
        kept += p.appliedCut;
    }
    EXPECT_GE(killed, kFewestKills) << "too few kills in the time";
    std::printf(
        "[ kills ] %d lives killed (%d in start-up, %d of them fresh installs), %d cut inside a step (%d "
        "of them kept)\n",
        killed, inStartUp, fresh, cut, kept);
    if (!::testing::Test::HasFailure()) fs::remove_all(root);
}
