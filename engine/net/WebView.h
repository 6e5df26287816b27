#pragma once
// The in-game web view stand-in. It loads the page itself (custom headers
// included) to report started, loaded and error as a phone's web view does,
// answers a page script asking for the user agent, and then shows the page in
// the system browser: a desktop has no view to lay over the dialog.
#include <functional>
#include <map>
#include <string>

#include "engine/scene/Component.h"

namespace engine {

class WebViewObject : public Component {
  public:
    using Callback = std::function<void(const std::string&)>;
    struct Callbacks {
        Callback cb, err, started, ld;  // message from the page, error, page started, page loaded
    };

    void Init(Callbacks callbacks, bool transparent = false, const std::string& ua = "",
              bool enableWKWebView = true);
    void AddCustomHeader(const std::string& name, const std::string& value) { headers_[name] = value; }
    void SetMargins(int left, int top, int right, int bottom);
    void SetVisibility(bool visible) { visible_ = visible; }
    void LoadURL(const std::string& url);
    // Scripts the stand-in understands: asking for navigator.userAgent, answered as "ua=" + the agent.
    void EvaluateJS(const std::string& script);

    bool visible() const { return visible_; }
    const std::map<std::string, std::string>& headers() const { return headers_; }
    const std::string& url() const { return url_; }

  private:
    Callbacks cb_;
    std::map<std::string, std::string> headers_;
    std::string url_;
    bool visible_ = false;
    int margins_[4] = {0, 0, 0, 0};
};

}  // namespace engine
