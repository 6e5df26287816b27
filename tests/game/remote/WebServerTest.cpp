// The remote documents over a real HTTP stack: our libcurl backend against a
// small server on 127.0.0.1 (tests/game/remote/serve.py) that serves good and
// broken documents and pictures.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "backends/curl/CurlWeb.h"
#include "engine/render/Platform.h"
#include "game/dialogs/DialogManager.h"
#include "game/remote/JSONFetcher.h"
#include "game/remote/RemoteAddresses.h"
#include "game/remote/UpdateAppScreen.h"
#include "tests/game/GameTestUtil.h"

extern char** environ;

using namespace test;

namespace {

// The Python server, started once for the file's tests; closing its stdin ends it.
class TestServer {
  public:
    TestServer() {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        const char* argv[] = {"python3", BRIM_REMOTE_SERVER, nullptr};
        if (posix_spawnp(&pid_, "python3", &fa, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        stdin_ = in[1];
        FILE* f = fdopen(out[0], "r");
        if (f && std::fscanf(f, "%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
    }
    ~TestServer() {
        if (stdin_ >= 0) close(stdin_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    std::string base(const std::string& dir) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + dir;
    }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

TestServer& server() {
    static TestServer s;
    return s;
}

// A map scene on the real web with short timeouts, the documents under `dir`.
struct Online {
    Scenario s;
    GameController* gc = nullptr;
    JSONFetcher* fetcher = nullptr;

    explicit Online(const std::string& dir) {
        backends::CurlWebOptions o;
        o.connectTimeoutMs = 1000;
        o.totalTimeoutMs = 1500;
        auto web = backends::makeCurlWeb(o);
        web->forceReachable(true);
        s.world().setService(engine::ServiceId::Web, std::move(web));
        s.settings().setString(remote::kRemoteBaseKey, server().base(dir));
        gc = loadMap(s);
        fetcher = JSONFetcher::_instance;
    }
    // Frames until the condition holds or `realSeconds` of wall time pass (answers take real time).
    bool pump(const std::function<bool()>& done, double realSeconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            s.step();
            usleep(2000);  // let the server's threads run; game time is counted in frames, not here
        }
        return done();
    }
    bool prompted() { return s.get<UpdateAppScreen>() != nullptr; }
};

}  // namespace

TEST(WebServer, VersionDocumentsGoodAndBroken) {
    ASSERT_GT(server().port(), 0) << "the test server did not start";
    struct Case {
        const char* dir;
        bool prompt;
        bool processed;
    };
    const Case cases[] = {
        {"good", true, true},        {"same", false, true},     {"missing", false, true},
        {"badvcode", false, true},   {"numvcode", false, true}, {"malformed", false, false},
        {"nonobject", false, false}, {"huge", false, false},    {"notfound", false, false},
        {"broken", false, false},    {"loop/0", false, false},  {"foreign", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        Online o(c.dir);
        ASSERT_NE(o.fetcher, nullptr);
        if (c.processed) {
            ASSERT_TRUE(o.pump([&] { return o.fetcher->isVersionCodeJsonDone; }));
            o.s.step(200);  // the trailing request and its answer
            o.pump([&] { return !o.fetcher->versionInFlight(); });
        } else {
            // Answered and retried at least twice, and never taken.
            ASSERT_TRUE(
                o.pump([&] { return o.fetcher->requestsStarted() >= 6 && !o.fetcher->versionInFlight(); }));
            EXPECT_FALSE(o.fetcher->isVersionCodeJsonDone);
        }
        EXPECT_EQ(o.prompted(), c.prompt);
        EXPECT_EQ(o.s.world().findObjectsOfType<UpdateAppScreen>(true).size(), c.prompt ? 1u : 0u)
            << "the trailing request never prompts a second time";
    }
}

TEST(WebServer, ASlowServerGetsOneRequestOfEachKindAtATime) {
    Online o("slow");
    auto* web = engine::web(o.s.world());
    o.s.step(300);  // five seconds of game time: five rounds of the one-second requests
    EXPECT_TRUE(o.fetcher->versionInFlight());
    EXPECT_EQ(o.fetcher->requestsStarted(), 2) << "one version document and one app list";
    EXPECT_EQ(web->inFlight(), 2u);
    // Past the total timeout the requests fail and the next round asks again.
    ASSERT_TRUE(o.pump([&] { return !o.fetcher->versionInFlight(); }, 4));
    EXPECT_FALSE(o.fetcher->isVersionCodeJsonDone);
    EXPECT_FALSE(o.prompted());
}

TEST(WebServer, AppListAndItsPicturesFillTheRightSlots) {
    Online o("good");
    ASSERT_TRUE(o.pump([&] { return o.fetcher->isOurAppJsonDone; }));
    ASSERT_EQ(o.gc->ourAppFinalArray.size(), 2u) << "our own entry is left out";
    EXPECT_EQ(o.gc->ourAppFinalArray[0].title, "Rally_One");
    EXPECT_EQ(o.gc->ourAppFinalArray[0].desc, "Dirtroads");
    EXPECT_EQ(o.gc->ourAppFinalArray[1].title, "Keep") << "an id followed by & is another app";
    // Pictures one second after the list: a good one, and a truncated one left empty.
    ASSERT_TRUE(o.pump([&] { return o.gc->ourAppSpriteArray.size() == 2 && o.gc->ourAppSpriteArray[0]; }));
    EXPECT_EQ(o.gc->ourAppSpriteArray[0]->width, 4);
    EXPECT_EQ(o.gc->ourAppSpriteArray[0]->height, 3);
    ASSERT_TRUE(o.pump([&] { return o.s.logged("Picture 1 not taken"); }));
    EXPECT_EQ(o.gc->ourAppSpriteArray[1], nullptr);

    // A page, a picture too wide for the cap and a body over the picture limit: slots stay empty.
    int i = 0;
    for (const char* name : {"text.png", "wide.png", "huge.png"}) {
        o.fetcher->requestOurAppImage(server().base("img/") + name, i % 2);
        ++i;
    }
    ASSERT_TRUE(o.pump([&] { return o.s.loggedCount("not taken") >= 4; }));
    EXPECT_TRUE(o.s.logged("larger than allowed"));
    EXPECT_TRUE(o.s.logged("body larger than"));
    EXPECT_EQ(o.gc->ourAppSpriteArray[1], nullptr);
    EXPECT_NE(o.gc->ourAppSpriteArray[0], nullptr) << "a failed picture leaves the slot as it was";
    EXPECT_EQ(o.gc->ourAppSpriteArray.size(), 2u);
}

TEST(WebServer, AppListWithoutResponseCodeIsNotTaken) {
    Online o("nocode");
    ASSERT_TRUE(o.pump([&] { return o.fetcher->requestsStarted() >= 5; }));
    EXPECT_FALSE(o.fetcher->isOurAppJsonDone);
    EXPECT_TRUE(o.gc->ourAppFinalArray.empty());
}

TEST(WebServer, PrivacyPageArrivesWithItsHeaderAndOpensInTheBrowser) {
    Online o("good");
    auto* dm = DialogManager::_instance;
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(dm->dialog_PrivacyPolicy(), nullptr);
    ASSERT_TRUE(o.pump([&] { return o.s.logged("CallOnLoaded[") || o.s.logged("CallOnError["); }));
    EXPECT_TRUE(o.s.logged("Go Here"));
    EXPECT_TRUE(o.s.logged("CallOnStarted[" + server().base("good/privacy.html") + "]"));
    EXPECT_TRUE(o.s.logged("CallOnLoaded[")) << "the server answers only requests with the header";
    EXPECT_TRUE(o.s.logged("CallFromJS[ua=" + engine::WebService::userAgent() + "]"));
    auto* platform = static_cast<engine::NullPlatform*>(engine::platform(o.s.world()));
    ASSERT_FALSE(platform->openedUrls().empty());
    EXPECT_EQ(platform->openedUrls().back(), server().base("good/privacy.html"));
}
