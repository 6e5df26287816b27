#include "game/remote/JSONFetcher.h"

#include "engine/World.h"
#include "engine/net/Web.h"
#include "game/core/Constants.h"

JSONFetcher* JSONFetcher::_instance = nullptr;

void JSONFetcher::awake() {
    if (!_instance) _instance = this;
}

void JSONFetcher::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

// Requests go out through the engine's web service; answers arrive on the main
// loop. Reading the documents is the remote-configuration code's job.
void JSONFetcher::requestVersionCodeJson() {
    ++requestsStarted_;
    if (auto* w = engine::web(world())) w->get(std::string(Constants::url_App_Version_Price), nullptr);
}

void JSONFetcher::requestOurAppJson() {
    ++requestsStarted_;
    if (auto* w = engine::web(world())) w->get(std::string(Constants::url_App_OurApps), nullptr);
}

void JSONFetcher::requestOurAppImage(const std::string& url, int) {
    ++requestsStarted_;
    if (auto* w = engine::web(world())) w->get(url, nullptr);
}
