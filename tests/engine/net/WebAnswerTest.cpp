// Web answers waited for by timed sequences: the answer arrives whole, its
// state outlives whichever side ends first, and conditions that g++ 12 would
// release twice inside a co_await are refused when the game is compiled.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/net/Web.h"
#include "engine/sequence/Sequence.h"
#include "tests/engine/scene/SceneTestUtil.h"

using namespace engine;

namespace {

// A condition written in place with a capture that owns something: the kind
// the compiler releases twice when it is a temporary of a co_await.
auto owningCondition = [keep = std::make_shared<int>(1)] { return *keep > 0; };
auto plainCondition = [p = static_cast<int*>(nullptr)] { return p == nullptr; };
static_assert(!SafeWaitCondition<decltype(owningCondition)>);
static_assert(!SafeWaitCondition<std::function<bool()>>);
static_assert(SafeWaitCondition<decltype(owningCondition)&>,
              "a named condition is copied outside the co_await");
static_assert(SafeWaitCondition<decltype(plainCondition)>);

class Fetcher : public Component {
  public:
    std::string url;
    int answers = 0;
    std::string body;
    std::string error;
    std::weak_ptr<int> probe;  // lives in the sequence's frame: tells when the frame is gone

    Sequence fetchOnce() {
        auto keep = std::make_shared<int>(7);
        probe = keep;
        WebAnswer answer = web(world())->fetch({url}, this);
        co_await answer;
        ++answers;
        // Read after the wait, twice over, as the game's readers do.
        body = answer.response().body + answer.response().body;
        error = answer.response().error;
    }
};

struct WebWorld {
    std::unique_ptr<World> world = std::make_unique<World>();
    NullWeb* web = nullptr;
    WebWorld() {
        auto w = std::make_unique<NullWeb>();
        web = w.get();
        world->setService(ServiceId::Web, std::move(w));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(scenetest::kFrame);
    }
};

}  // namespace

TEST(WebAnswer, ASequenceGetsTheWholeAnswerAndLetsItsStateGo) {
    WebWorld w;
    WebResponse doc;
    doc.status = 200;
    doc.body = std::string(4000, 'x') + "end";
    w.web->setAnswer("http://127.0.0.1:1/doc", doc);
    auto& g = w.world->createObject("Fetcher");
    auto& f = g.addComponent<Fetcher>();
    f.url = "http://127.0.0.1:1/doc";
    w.step();
    f.startSequence(f.fetchOnce());
    EXPECT_FALSE(f.probe.expired()) << "waiting";
    EXPECT_EQ(f.answers, 0);
    w.step(3);
    EXPECT_EQ(f.answers, 1);
    EXPECT_EQ(f.body, doc.body + doc.body);
    EXPECT_TRUE(f.error.empty());
    EXPECT_TRUE(f.probe.expired()) << "the finished sequence's frame is gone";
    EXPECT_EQ(w.web->inFlight(), 0u);

    // A refused address is answered like any failure, on a later frame.
    f.url = "file:///etc/passwd";
    f.startSequence(f.fetchOnce());
    w.step(2);
    EXPECT_EQ(f.answers, 2);
    EXPECT_EQ(f.error, "refused address");
}

TEST(WebAnswer, AnOwnerGoneBeforeItsAnswerEndsTheWaitQuietly) {
    WebWorld w;
    WebResponse doc;
    doc.status = 200;
    doc.body = "late";
    w.web->setAnswer("http://127.0.0.1:1/doc", doc);
    auto& g = w.world->createObject("Fetcher");
    auto& f = g.addComponent<Fetcher>();
    f.url = "http://127.0.0.1:1/doc";
    w.step();
    f.startSequence(f.fetchOnce());
    std::weak_ptr<int> probe = f.probe;
    w.world->destroy(g);
    w.step(3);  // the answer arrives for a destroyed owner: dropped, and nothing reads freed state
    EXPECT_TRUE(probe.expired());
    EXPECT_EQ(w.web->inFlight(), 0u);

    // An answer nobody asked for reads as an error, not as an empty document.
    WebAnswer none;
    EXPECT_TRUE(none.done());
    EXPECT_FALSE(none.response().ok());
}
