/*
 * Checks web addresses, ties each request to the life of its owner, and provides the backend that
 * has no network. Callback requests and awaitable ones both pass through request(), which wraps
 * the callback and hands it to the backend's start(). The answer comes back through that wrapper
 * on a later frame. An awaitable answer is a shared record that the callback fills in and the
 * sequence polls.
 */
#include "engine/net/Web.h"

#include "engine/World.h"
#include "engine/scene/Object.h"

namespace engine {

bool isWebUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    size_t rest = 0;
    if (url.rfind("http://", 0) == 0)
        rest = 7;
    else if (url.rfind("https://", 0) == 0)
        rest = 8;
    else
        return false;
    if (url.size() <= rest || url[rest] == '/') return false;
    // The unsigned type matters: as a signed char, bytes above 0x7f would be negative and fail the
    // blank test.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>') return false;
    return true;
}

const std::string& WebService::userAgent() {
    static const std::string ua = "Brimhollow/4 (desktop)";
    return ua;
}

void WebService::request(WebRequest req, const Object* owner, WebCallback done) {
    // The owner's token goes with the request; a dead owner hears nothing.
    std::weak_ptr<Object*> token;
    if (owner) token = owner->token();
    // The owner pointer is only compared with null here, since it may dangle by the time the
    // answer comes. The object itself is reached through the token, after the lock has shown it is
    // still there.
    WebCallback guarded = [owner, token, done = std::move(done)](const WebResponse& r) {
        if (owner) {
            auto t = token.lock();
            if (!t || !*t || (*t)->isDestroying()) return;
        }
        if (done) done(r);
    };
    if (!isWebUrl(req.url)) {
        if (auto* w = World::currentOrNull()) w->log().warning("Web: refused address \"" + req.url + "\"");
        WebResponse r;
        r.error = "refused address";
        // Answered like any failure, on the next frame: through the backend with an address it rejects too.
        start(std::move(req), [guarded, r](const WebResponse&) { guarded(r); });
        return;
    }
    start(std::move(req), std::move(guarded));
}

const WebResponse& WebAnswer::response() const {
    static const WebResponse none = [] {
        WebResponse r;
        r.error = "not requested";
        return r;
    }();
    // An empty answer and one still pending both give the shared error response, so the reference
    // is valid at any time.
    return state_ && state_->done ? state_->response : none;
}

void WebAnswer::await_suspend(Sequence::Handle h) {
    State* s = state_.get();
    // state_ is not null when this is reached through co_await, because an empty answer counts as
    // done and never suspends.
    until([s] { return s->done; }).await_suspend(h);
}

WebAnswer WebService::fetch(WebRequest req, const Object* owner) {
    WebAnswer answer;
    answer.state_ = std::make_shared<WebAnswer::State>();
    request(std::move(req), owner, [state = answer.state_](const WebResponse& r) {
        // Stored before done is set, since done is what tells the waiting sequence that the
        // response can be read.
        state->response = r;
        state->done = true;
    });
    return answer;
}

void WebService::get(const std::string& url, WebCallback done,
                     const std::map<std::string, std::string>& headers) {
    WebRequest req;
    req.url = url;
    req.headers = headers;
    // No owner is passed, so the callback runs whatever has been destroyed meanwhile; what it
    // captures must live until then.
    request(std::move(req), nullptr, std::move(done));
}

void NullWeb::start(WebRequest req, WebCallback done) {
    requested_.push_back(req.url);
    requests_.push_back(req);
    pending_.emplace_back(req.url, std::move(done));
}

void NullWeb::frameUpdate(float) {
    // The list is taken out first because a callback may start another request. That one goes into
    // the fresh pending_ and waits for the next frame, and this loop's vector is left alone.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [url, done] : pending) {
        WebResponse r;
        // A prepared answer is used only for an address that passes the check; otherwise the
        // status stays 0 and the request fails.
        if (auto it = answers_.find(url); it != answers_.end() && isWebUrl(url))
            r = it->second;
        else
            r.error = "no network";
        deliver(done, r);
    }
}

WebService* web(World& world) {
    // The cast is unchecked, so whatever is set under ServiceId::Web must derive from WebService.
    // Null stays null.
    return static_cast<WebService*>(world.service(ServiceId::Web));
}

}  // namespace engine
