/*
 * Runs the dialog that lists other games and the panels that show them. The dialog slides in and,
 * when the controller already holds a list, asks for one panel per entry, passing title and index.
 * A panel reads its index back from its object name, takes its texts and links from the
 * controller's list, and downloads its picture if it has no sprite yet. The order of that list
 * therefore ties the panels to their entries.
 */
#include "game/remote/OurApps.h"

#include <charconv>
#include <memory>

#include "engine/World.h"
#include "engine/net/Web.h"
#include "engine/render/Platform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "game/ads/DialogCalls.h"
#include "game/ads/Slide.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"
#include "game/remote/JSONFetcher.h"

void OurApps::start() {
    if (auto* panel = slide::firstChild(gameObject())) {
        panel->transform().setLocalPosition({-650.f, -18.f, panel->transform().localPosition().z});
        // The panel runs past its place to 20 in half a second, then settles back to 0 in a tenth.
        engine::tween::moveLocalX(*panel, 20.f, 0.5f).then(engine::tween::moveLocalX(*panel, 0.f, 0.1f));
    }
    startSequence(lodingApps());
}

engine::Sequence OurApps::lodingApps() {
    GameController* gc = need<GameController>();
    if (!gc || gc->ourAppFinalArray.empty()) {
        if (auto* m = message.get()) m->gameObject().setActive(true);
        // Asks for the list but does not wait for it: this sequence ends with the notice and adds
        // no panels.
        if (gc) gc->InvokeForOurAppJsonRequest();
        auto* web = engine::web(world());
        setText(message.get(), web && web->reachable() ? "App not available now."
                                                       : "Network Error\ncheck your internet connection");
        co_return;
    }
    if (auto* m = message.get()) m->gameObject().setActive(false);
    co_await engine::seconds(0.4f);
    gc = need<GameController>();
    if (!gc) co_return;
    world().log().info("Our App List Size : " + std::to_string(gc->ourAppFinalArray.size()));
    size_t n = gc->ourAppFinalArray.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) co_await engine::seconds(0.05f);
        gc = need<GameController>();
        // The list can be replaced during the waits, so the controller is fetched anew and the
        // index is checked against the current size, not against n.
        if (!gc || i >= gc->ourAppFinalArray.size()) co_return;
        dialogs::appPanel(gc->ourAppFinalArray[i].title, int(i));
    }
}

void OurApps::Close() {
    if (auto* gc = need<GameController>()) gc->playButtonTapSound();
    // A second tap still makes the sound but must not start another sequence, which would destroy
    // the same object again.
    if (closing_) return;
    closing_ = true;
    startSequence(closeSequence());
}

engine::Sequence OurApps::closeSequence() {
    slide::out(slide::firstChild(gameObject()), -20.f, 650.f, 0.1f, 0.5f);
    co_await engine::seconds(0.4f);
    world().destroy(gameObject());
}

int OurAppPanel::indexOf(const std::string& panelName) {
    size_t cut = panelName.find('_');
    // "12_Some_Title" is cut at the first "_" and gives 12. Without "_" the cut is npos and the
    // whole name is read, so "7" gives 7.
    std::string head = panelName.substr(0, cut);
    int v = -1;
    auto [p, ec] = std::from_chars(head.data(), head.data() + head.size(), v);
    if (ec != std::errc() || p != head.data() + head.size() || head.empty() || v < 0) return -1;
    return v;
}

void OurAppPanel::start() {
    GameController* gc = need<GameController>();
    int index = indexOf(gameObject().name());
    if (gc && index >= 0 && index < int(gc->ourAppFinalArray.size())) {
        const AppInfo& app = gc->ourAppFinalArray[size_t(index)];
        appUrl = app.redirect_url;
        imgUrl = app.img_url;
        setText(title.get(), app.title);
    }
    // A panel without a matching entry has an empty imgUrl and so starts no download.
    if (auto* img = appImage.get(); img && !img->sprite && !imgUrl.empty()) {
        world().log().info("Null For : " + gameObject().name());
        startSequence(fetchPicture());
    }
}

void OurAppPanel::openApp() {
    // Only http, https and mailto are ever opened; a store link of any other scheme is refused.
    if (!engine::isOpenableUrl(appUrl)) {
        world().log().warning("Our app link refused: \"" + appUrl + "\"");
        return;
    }
    if (auto* p = engine::platform(world())) p->openUrl(appUrl);
}

engine::Sequence OurAppPanel::fetchPicture() {
    auto* web = engine::web(world());
    if (!web) co_return;
    engine::WebRequest req{imgUrl};
    req.maxBytes = engine::kMaxPictureBytes;
    // A panel closed before the answer hears nothing.
    engine::WebAnswer answer = web->fetch(std::move(req), this);
    co_await answer;
    const engine::WebResponse& r = answer.response();
    std::string why = r.error;
    engine::ImagePtr picture;
    if (r.ok())
        picture = JSONFetcher::decodePicture(r.body, &why);
    else if (why.empty())
        why = "HTTP " + std::to_string(r.status);
    if (!picture) {
        world().log().info("Picture not taken for " + gameObject().name() + ": " + why);
        co_return;
    }
    // The image is looked up only after the download, and a failed one has already returned,
    // leaving sprite and colour untouched.
    if (auto* img = appImage.get()) {
        img->sprite = picture;
        img->setColor(engine::Color(1, 1, 1, 1));
    }
}
