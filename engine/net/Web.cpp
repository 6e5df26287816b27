#include "engine/net/Web.h"

#include "engine/World.h"

namespace engine {

void NullWeb::get(const std::string& url, WebCallback done, const std::map<std::string, std::string>&) {
    requested_.push_back(url);
    pending_.emplace_back(url, std::move(done));
}

void NullWeb::frameUpdate(float) {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [url, done] : pending) {
        WebResponse r;
        r.error = "no network";
        if (done) done(r);
    }
}

WebService* web(World& world) {
    return static_cast<WebService*>(world.service(ServiceId::Web));
}

}  // namespace engine
