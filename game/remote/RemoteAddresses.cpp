/*
 * Picks each remote address when it is asked for, from the stored settings or else from a built-in
 * value. The settings are read on every call, so a change takes effect with the next request.
 */
#include "game/remote/RemoteAddresses.h"

#include "engine/World.h"
#include "engine/net/Web.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"

namespace remote {

namespace {
std::string withBase(std::string_view builtIn, const char* file) {
    std::string base = prefs().getString(kRemoteBaseKey);
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Trailing slashes are gone by now, so the join has exactly one. A base that is not a web
    // address is ignored in favour of the built-in one.
    if (!base.empty() && engine::isWebUrl(base)) return base + "/" + file;
    return std::string(builtIn);
}
}  // namespace

std::string versionUrl() {
    return withBase(Constants::url_App_Version_Price, "version.json");
}
std::string ourAppsUrl() {
    return withBase(Constants::url_App_OurApps, "ourapps.json");
}
std::string privacyUrl() {
    return withBase(Constants::url_App_Privacypolicy, "privacy.html");
}
std::string feedbackAddress() {
    return prefs().getString(kFeedbackKey, "feedback@valtrik.example");
}

std::string applicationIdOf(const std::string& redirectUrl) {
    size_t first = redirectUrl.find('=');
    if (first == std::string::npos) return {};
    size_t next = redirectUrl.find('=', first + 1);
    // For "x=abc=d" first is 1 and next is 5, so three characters are taken: "abc".
    return redirectUrl.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

std::string ourApplicationId() {
    return applicationIdOf(std::string(Constants::url_ThisApp));
}

}  // namespace remote
