#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/sequence/Sequence.h"
#include "engine/services/Service.h"

namespace engine {

class Object;

struct WebResponse {
    int status = 0;  // HTTP status; 0 when the request never got an answer
    std::string body;
    std::string error;  // transport error text, empty on an answer
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using WebCallback = std::function<void(const WebResponse&)>;

// Remote documents are small; pictures a little larger. A body over its cap is
// cut off while it arrives and reported as an error.
inline constexpr size_t kMaxDocumentBytes = 256 * 1024;
inline constexpr size_t kMaxPictureBytes = 2 * 1024 * 1024;

struct WebRequest {
    WebRequest() = default;
    WebRequest(std::string address) : url(std::move(address)) {}
    std::string url;
    std::string method = "GET";  // GET or POST
    std::string body;            // POST only
    std::map<std::string, std::string> headers;
    size_t maxBytes = kMaxDocumentBytes;
};

// An answer a timed sequence waits for. Keep it in a local and await the local:
//
//     engine::WebAnswer answer = web->fetch({url}, this);
//     co_await answer;
//     if (answer.response().ok()) read(answer.response().body);
//
// The answer's state is shared with the request's callback, so it stays whole
// whether the sequence or the request ends first; the wait sees it through a
// plain pointer (see SafeWaitCondition in engine/sequence/Sequence.h).
class WebAnswer {
  public:
    WebAnswer() = default;
    bool done() const { return !state_ || state_->done; }
    // The answer once done(); an error "not requested" for an empty one.
    const WebResponse& response() const;

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}

  private:
    friend class WebService;
    struct State {
        bool done = false;
        WebResponse response;
    };
    std::shared_ptr<State> state_;
};

// http:// or https:// followed by a host, with no blanks, control characters or
// quotes, at most 2048 characters. Nothing else is ever requested.
bool isWebUrl(const std::string& url);

// Web requests and network reachability. Completions are delivered on the main
// loop (in frameUpdate), never from another thread. A request made for an owner
// is dropped unanswered once that owner is destroyed (a closed panel, a duplicate
// manager), so no answer reaches freed state.
class WebService : public Service {
  public:
    const char* name() const override { return "web"; }

    bool reachable() const { return forced_ ? *forced_ : deviceReachable(); }
    // --offline forces it off, tests force it on; nullopt asks the device again.
    void forceReachable(std::optional<bool> r) { forced_ = r; }

    void request(WebRequest req, const Object* owner, WebCallback done);
    // The same request as an answer for a sequence to await (see WebAnswer).
    WebAnswer fetch(WebRequest req, const Object* owner);
    void get(const std::string& url, WebCallback done,
             const std::map<std::string, std::string>& headers = {});

    // Requests started and not yet answered or dropped.
    virtual size_t inFlight() const = 0;
    // The user agent every request sends.
    static const std::string& userAgent();

  protected:
    virtual bool deviceReachable() const = 0;
    // A request that passed the address check; deliver `done` later on the main loop.
    virtual void start(WebRequest req, WebCallback done) = 0;
    // Drops a completion whose owner died; call it from the backend at delivery.
    static void deliver(const WebCallback& done, const WebResponse& r) {
        if (done) done(r);
    }

  private:
    std::optional<bool> forced_;
};

// No network by default: every request fails on the next frame. Tests may set
// answers by address; a set answer is delivered on the next frame instead.
class NullWeb final : public WebService {
  public:
    void setReachable(bool r) { reachable_ = r; }
    void setAnswer(const std::string& url, WebResponse r) { answers_[url] = std::move(r); }
    void frameUpdate(float) override;
    size_t inFlight() const override { return pending_.size(); }
    const std::vector<std::string>& requested() const { return requested_; }
    const std::vector<WebRequest>& requests() const { return requests_; }

  protected:
    bool deviceReachable() const override { return reachable_; }
    void start(WebRequest req, WebCallback done) override;

  private:
    bool reachable_ = false;
    std::map<std::string, WebResponse> answers_;
    std::vector<std::pair<std::string, WebCallback>> pending_;
    std::vector<std::string> requested_;
    std::vector<WebRequest> requests_;
};

WebService* web(World& world);

}  // namespace engine
