/*
 * Finds the world's platform service, decides which links may be opened, and implements the
 * windowless platform. That one records links and shared texts in lists; until attach() supplies a
 * world it still records them, but logs nothing and drops focus changes.
 */
#include "engine/render/Platform.h"

#include "engine/World.h"

namespace engine {

Platform* platform(World& world) {
    // Null when the registered service is not a Platform.
    return dynamic_cast<Platform*>(world.service(ServiceId::Platform));
}

bool isOpenableUrl(const std::string& url) {
    if (url.size() > 2048) return false;
    std::string lower;
    for (char c : url.substr(0, 8)) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    size_t rest = 0;
    if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else if (lower.rfind("mailto:", 0) == 0)
        rest = 7;
    else
        return false;
    if (url.size() <= rest) return false;
    // Reading bytes as unsigned keeps those above 0x7f from turning negative and failing the
    // control character test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
            return false;
    // A web link needs a host.
    if (rest != 7 || lower.rfind("mailto:", 0) != 0) {
        char first = url[rest];
        if (first == '/' || first == '?' || first == '#' || first == ':' || first == '@') return false;
    }
    return true;
}

void NullPlatform::attach(World& world) {
    world_ = &world;
    world.input().setScreenSize(size_);
}

void NullPlatform::setFocus(bool focused) {
    if (world_) world_->input().queueFocus(focused);
}

bool NullPlatform::share(const std::string& text, const std::string& title, const std::string& subject) {
    shared_.push_back({text, title, subject});
    if (world_) world_->log().info("share \"" + title + "\"");
    return true;
}

bool NullPlatform::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        if (world_) world_->log().error("refused to open link \"" + url + "\"");
        return false;
    }
    opened_.push_back(url);
    if (world_) world_->log().info("open link " + url);
    return true;
}

}  // namespace engine
