#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The our-apps dialog ("OurApps"): one panel per entry of the app list, added
// one after another; a notice when there is no list yet.
class OurApps : public engine::Component {
  public:
    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::Text> message;

    template <class F>
    static void fields(F& f) {
        f("content", &OurApps::content);
        f("message", &OurApps::message);
    }
    template <class M>
    static void methods(M& m) {
        m("Close", &OurApps::Close);
    }

    void start() override;
    void Close();

  private:
    engine::Sequence lodingApps();
    engine::Sequence closeSequence();
    bool closing_ = false;
};

// One panel of the our-apps dialog, named index + "_" + title: the index picks
// its entry of the game controller's app list.
class OurAppPanel : public engine::Component {
  public:
    std::string imgUrl;
    std::string appUrl;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::UiImage> appImage;

    template <class F>
    static void fields(F& f) {
        f("title", &OurAppPanel::title);
        f("appImage", &OurAppPanel::appImage);
    }
    template <class M>
    static void methods(M& m) {
        m("openApp", &OurAppPanel::openApp);
    }

    void start() override;
    // The entry's index from a panel name: the text before the first "_"; -1 when it is no index.
    static int indexOf(const std::string& panelName);
    void openApp();

  private:
    engine::Sequence fetchPicture();
};
