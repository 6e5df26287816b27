/*
 * Shows the privacy page in a web view when the network is reachable and slides in a connection
 * panel when it is not; it also builds and opens mail links. One reachability test in start picks
 * the path. The web view sits on an object of its own, so back has to destroy both that object and
 * the dialog, while close only puts the connection panel away. The Mail functions use none of the
 * dialog's state.
 */
#include "game/remote/PrivacyPolicyWebView.h"

#include "engine/World.h"
#include "engine/net/Web.h"
#include "engine/render/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/ads/Slide.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/remote/RemoteAddresses.h"

namespace {
// Changes blanks alone, so escapes and separators already in the address keep their meaning: "a
// b%20c" becomes "a%20b%20c".
std::string blanksEncoded(const std::string& url) {
    std::string out;
    for (char c : url) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string percentEncoded(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned because a negative char would give a negative index into hex
    // below. "&" is 0x26, so it becomes "%26"; a character of several UTF-8 bytes becomes several
    // such groups.
    for (unsigned char c : s) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
}  // namespace

void PrivacyPolicyWebView::start() {
    if (auto* p = connectionPanel.get()) p->setActive(false);
    Url = remote::privacyUrl();
    auto* web = engine::web(world());
    if (web && web->reachable())
        startSequence(loadPravicyPolicy());
    else
        startSequence(closeConnectionPanel(true));
}

engine::Sequence PrivacyPolicyWebView::loadPravicyPolicy() {
    auto& holder = world().createObject(kWebViewObjectName);
    auto& view = holder.addComponent<engine::WebViewObject>();
    webViewObject = &view;
    view.AddCustomHeader("privacy", "Custom Header");
    engine::Ref<engine::WebViewObject> ref(&view);
    auto& log = world().log();
    // The callbacks are handed over before LoadURL so they are in place when loading begins. They
    // hold the world's log by reference, and the last one checks its Ref because back may have
    // destroyed the view by then.
    view.Init({[&log](const std::string& s) { log.info("CallFromJS[" + s + "]"); },
               [&log](const std::string& s) { log.info("CallOnError[" + s + "]"); },
               [&log](const std::string& s) { log.info("CallOnStarted[" + s + "]"); },
               [&log, ref](const std::string& s) {
                   log.info("CallOnLoaded[" + s + "]");
                   if (auto* v = ref.get()) v->EvaluateJS("Unity.call('ua=' + navigator.userAgent)");
               }},
              false, "", true);
    view.SetMargins(10, 100, 10, 0);
    view.SetVisibility(true);
    log.info("Go Here");
    view.LoadURL(blanksEncoded(Url));
    co_return;
}

engine::Sequence PrivacyPolicyWebView::closeConnectionPanel(bool show) {
    engine::GameObject* panel = connectionPanel.get();
    if (!panel) co_return;
    if (show) {
        panel->setActive(true);
        slide::in(slide::firstChild(*panel), -600.f, 10.f, 0.5f, 0.1f);
        co_return;
    }
    slide::out(slide::firstChild(*panel), -10.f, 650.f, 0.1f, 0.5f);
    co_await engine::seconds(0.5f);
    // Looked up again because the panel may have been destroyed during the half second.
    if (auto* p = connectionPanel.get()) p->setActive(false);
}

void PrivacyPolicyWebView::close() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    startSequence(closeConnectionPanel(false));
}

void PrivacyPolicyWebView::back() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    // The holder exists only if the online path was taken, hence the test.
    if (auto* holder = world().find(kWebViewObjectName)) world().destroy(*holder);
    world().destroy(gameObject());
}

// The address goes into the link unencoded, which is why "%" is refused too: "%3F" would stand for
// "?". The subject "Hi there" ends up as "Hi%20there".
std::string Mail::mailtoLink(const std::string& email, const std::string& subject, const std::string& body) {
    // An address carrying "?" or "&" (or blanks, quotes, controls) would add fields of its own to the link.
    if (email.empty() || email.find_first_of("?&%\"'<> \t\r\n") != std::string::npos) return {};
    // Catches the control characters the list above does not name; bytes from 0x80 up pass.
    for (unsigned char c : email)
        if (c < 0x20 || c == 0x7f) return {};
    return "mailto:" + email + "?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(body);
}

bool Mail::SendMail(const std::string& email, const std::string& subject, const std::string& body) {
    auto* w = engine::World::currentOrNull();
    std::string link = mailtoLink(email, subject, body);
    // Empty can only mean a refused address, since an accepted one yields at least "mailto:".
    if (link.empty()) {
        if (w) w->log().warning("Mail: refused address \"" + email + "\"");
        return false;
    }
    auto* p = w ? engine::platform(*w) : nullptr;
    if (!p) return false;
    return p->openUrl(link);
}
