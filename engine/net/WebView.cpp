/*
 * Loads a page as an ordinary web request and reports it through the callbacks stored by Init:
 * started at once, then err or ld according to the response. Empty callbacks are skipped, so Init
 * has to come first for a load to be heard.
 */
#include "engine/net/WebView.h"

#include "engine/World.h"
#include "engine/net/Web.h"
#include "engine/render/Platform.h"

namespace engine {

void WebViewObject::Init(Callbacks callbacks, bool, const std::string&, bool) {
    cb_ = std::move(callbacks);
}

void WebViewObject::SetMargins(int left, int top, int right, int bottom) {
    margins_[0] = left, margins_[1] = top, margins_[2] = right, margins_[3] = bottom;
}

void WebViewObject::LoadURL(const std::string& url) {
    url_ = url;
    if (cb_.started) cb_.started(url);
    auto* w = web(world());
    if (!w) {
        if (cb_.err) cb_.err("no web service");
        return;
    }
    WebRequest req{url};
    req.headers = headers_;
    // url is captured by value because another LoadURL may have replaced url_ before this response
    // arrives.
    w->request(std::move(req), this, [this, url](const WebResponse& r) {
        if (!r.ok()) {
            if (cb_.err) cb_.err(r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
            return;
        }
        if (cb_.ld) cb_.ld(url);
        // Visibility is read when the response arrives, so a page shown during its load still
        // opens.
        if (!visible_) return;
        if (auto* p = platform(world())) p->openUrl(url);
    });
}

void WebViewObject::EvaluateJS(const std::string& script) {
    if (script.find("navigator.userAgent") != std::string::npos && cb_.cb)
        cb_.cb("ua=" + WebService::userAgent());
}

}  // namespace engine
