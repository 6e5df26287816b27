/*
 * Downloads two JSON documents and the app list's pictures, checks them, and passes the results to
 * the game controller and the update rule. Each request runs as a coroutine that starts a fetch,
 * suspends until the answer is there, and then parses it with the static functions. A document's
 * done flag is set only after its answer was accepted, so a failed request leaves it as it was.
 */
#include "game/remote/JSONFetcher.h"

#include <charconv>
#include <memory>

#include "engine/World.h"
#include "engine/core/Json.h"
#include "engine/net/Web.h"
#include "engine/ui/Images.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/remote/RemoteAddresses.h"
#include "game/remote/UpdateAppScreen.h"

JSONFetcher* JSONFetcher::_instance = nullptr;

namespace {
// The hook is registered once, at static initialisation. Because awake only fills a null
// _instance, a pointer kept past a world reset would stop the next fetcher from registering
// itself.
const bool kResetHook = [] {
    engine::World::addResetHook([] { JSONFetcher::_instance = nullptr; });
    return true;
}();

// A decimal integer and nothing else (an optional sign, no blanks, in int range).
std::optional<int> decimal(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use: "12a" yields 12 but leaves p short of
    // the end, so it is refused. A value outside int is reported through ec.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}
}  // namespace

void JSONFetcher::awake() {
    if (!_instance) _instance = this;
}

void JSONFetcher::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

std::optional<Version_PriceJSONData> JSONFetcher::readVersion(const std::string& text) {
    auto doc = engine::JsonValue::parse(text);
    if (!doc || !doc->isObject()) return std::nullopt;
    Version_PriceJSONData d;
    // A missing or non-text vCode leaves the string empty and is no failure; only text that does
    // not parse to an object gives nullopt.
    if (auto v = doc->get("vCode"); v.isString()) d.vCode = v.asString();
    return d;
}

std::optional<OurAppJSON> JSONFetcher::readOurApps(const std::string& text) {
    auto doc = engine::JsonValue::parse(text);
    if (!doc || !doc->isObject()) return std::nullopt;
    OurAppJSON d;
    if (auto rc = doc->get("responseCode"); rc.isString()) {
        d.hasResponseCode = true;
        d.responseCode = rc.asString();
    }
    if (auto list = doc->get("arrlstOurApps"); list.isArray()) {
        // Set even for an empty list, so the caller can tell an empty list from an absent one.
        d.hasApps = true;
        for (size_t i = 0; i < list.size(); ++i) {
            auto e = list.at(i);
            if (!e.isObject()) continue;  // an entry that is not an object carries nothing to show
            AppInfo a;
            auto str = [&](const char* key, std::string& out) {
                // A member of another type counts as absent: the field stays empty and the entry
                // is still kept.
                if (auto v = e.get(key); v.isString()) out = v.asString();
            };
            str("title", a.title);
            str("desc", a.desc);
            str("img_url", a.img_url);
            str("redirect_url", a.redirect_url);
            d.arrlstOurApps.push_back(std::move(a));
        }
    }
    return d;
}

std::vector<AppInfo> JSONFetcher::filterApps(std::vector<AppInfo> apps) {
    const std::string ours = remote::ourApplicationId();
    std::vector<AppInfo> out;
    for (auto& a : apps) {
        // The search restarts from the beginning because a removal can join a new tag:
        // "<br<br/>/>" becomes "<br/>", which the next pass takes out.
        for (size_t p; (p = a.desc.find("<br/>")) != std::string::npos;) a.desc.erase(p, 5);
        if (remote::applicationIdOf(a.redirect_url) == ours) continue;
        out.push_back(std::move(a));
    }
    return out;
}

engine::ImagePtr JSONFetcher::decodePicture(const std::string& bytes, std::string* why) {
    auto* w = engine::World::currentOrNull();
    if (!w) return nullptr;
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    return engine::uiSystem(*w).images().decode(data, why, kMaxPictureSide);
}

bool JSONFetcher::requestVersionCodeJson() {
    if (versionInFlight_) return false;
    startSequence(versionCodeJsonRequest());
    return true;
}

bool JSONFetcher::requestOurAppJson() {
    if (appsInFlight_) return false;
    startSequence(OurAppJsonRequest());
    return true;
}

void JSONFetcher::requestOurAppImage(const std::string& url, int index) {
    startSequence(getImage(url, index));
}

engine::Sequence JSONFetcher::versionCodeJsonRequest() {
    auto* web = engine::web(world());
    if (!web) co_return;
    ++requestsStarted_;
    // Raised only after the web service was found; before that check, the early exit would leave
    // the flag set and block later requests.
    versionInFlight_ = true;
    engine::WebAnswer answer = web->fetch({remote::versionUrl()}, this);
    co_await answer;
    // Dropped before the answer is judged, so each exit below leaves the way open for another
    // request.
    versionInFlight_ = false;
    if (!answer.response().ok()) co_return;
    auto data = readVersion(answer.response().body);
    if (!data) co_return;
    jsonVersionCode = data->vCode;
    auto code = decimal(data->vCode);
    if (code) {
        world().log().info("Prefs Version : " + std::to_string(prefs().getInt(Keys::versioncode)) +
                           "  From json version : " + std::to_string(*code));
        // The done flag is passed as it stood before this answer and set only afterwards. Setting
        // it first would make the rule return at once, and no prompt would ever show.
        UpdateAppScreen::applyUpdateRule(*code, isVersionCodeJsonDone);
    } else {
        // Every document should carry a decimal there; one that does not is taken as read, with no prompt.
        world().log().info("Version document without a decimal \"vCode\"");
    }
    isVersionCodeJsonDone = true;
}

engine::Sequence JSONFetcher::OurAppJsonRequest() {
    auto* web = engine::web(world());
    if (!web) co_return;
    ++requestsStarted_;
    appsInFlight_ = true;
    engine::WebAnswer answer = web->fetch({remote::ourAppsUrl()}, this);
    co_await answer;
    appsInFlight_ = false;
    if (!answer.response().ok()) co_return;
    const std::string& text = answer.response().body;
    // The whole document can be long; the log keeps its start.
    world().log().info("JSON : " + text.substr(0, 2000));
    auto data = readOurApps(text);
    if (!data) {
        world().log().info("DATA null");
        co_return;
    }
    if (!data->hasApps || !data->hasResponseCode) co_return;
    // The controller receives the filtered list, so indexes into it count the entries that remain:
    // if our own entry came first, the document's second entry has index 0.
    arrlstOurApps = filterApps(std::move(data->arrlstOurApps));
    responseCode = data->responseCode;
    if (auto* gc = need<GameController>()) gc->ourAppFinalArray = arrlstOurApps;
    isOurAppJsonDone = true;
}

// The address is taken by value because a coroutine keeps its own copy of such a parameter; a
// reference could dangle once the caller has returned and the download is still running.
engine::Sequence JSONFetcher::getImage(std::string imgUrl, int index) {
    auto* web = engine::web(world());
    if (!web) co_return;
    ++requestsStarted_;
    engine::WebRequest req{imgUrl};
    req.maxBytes = engine::kMaxPictureBytes;
    engine::WebAnswer answer = web->fetch(std::move(req), this);
    co_await answer;
    const engine::WebResponse& r = answer.response();
    // Starts as the transport's error; the HTTP status is used only when that is empty, and a
    // failed decode can put its own reason here.
    std::string why = r.error;
    engine::ImagePtr picture;
    if (r.ok())
        picture = decodePicture(r.body, &why);
    else if (why.empty())
        why = "HTTP " + std::to_string(r.status);
    if (!picture) {
        // The slot stays empty: the panel shows no picture rather than a white block.
        world().log().info("Picture " + std::to_string(index) + " not taken (" + imgUrl + "): " + why);
        co_return;
    }
    // The controller and the index are checked after the wait, since the array may have changed
    // meanwhile; a picture without a slot is dropped.
    GameController* gc = need<GameController>();
    if (!gc || index < 0 || index >= int(gc->ourAppSpriteArray.size())) co_return;
    picture->name = imgUrl;
    gc->ourAppSpriteArray[size_t(index)] = picture;
}
