#pragma once
#include <string>

#include "engine/net/WebView.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"

// The privacy dialog ("PrivacyPolicyDialog"): the maker's privacy page in the
// web view, or a no-connection panel when the device is offline.
class PrivacyPolicyWebView : public engine::Component {
  public:
    static constexpr const char* kWebViewObjectName = "PrivacyWebView";
    std::string Url;
    engine::Ref<engine::GameObject> connectionPanel;
    engine::Ref<engine::WebViewObject> webViewObject;

    template <class F>
    static void fields(F& f) {
        f("connectionPanel", &PrivacyPolicyWebView::connectionPanel);
    }
    template <class M>
    static void methods(M& m) {
        m("close", &PrivacyPolicyWebView::close);
        m("back", &PrivacyPolicyWebView::back);
    }

    void start() override;
    engine::Sequence loadPravicyPolicy();
    engine::Sequence closeConnectionPanel(bool show);
    void close();
    void back();
};

// The feedback mail: a mailto: link handed to the system's mail client.
class Mail {
  public:
    // False, with the reason in the log, when the address is unsafe or nothing could be opened.
    static bool SendMail(const std::string& email, const std::string& subject, const std::string& body);
    static void OnMailFinished(const std::string&) {}
    // mailto:email?subject=...&body=... with subject and body percent-encoded; empty when the address is
    // refused.
    static std::string mailtoLink(const std::string& email, const std::string& subject,
                                  const std::string& body);
};
