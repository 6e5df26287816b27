#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"

// The loading dialog, up while a rewarded video is fetched: an animated
// "loading" caption and Cancel; when the fetch fails, a message and OK.
class Loading : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> lodingtxt;
    engine::Ref<engine::GameObject> infotxt;
    engine::Ref<engine::GameObject> btn_OK;
    engine::Ref<engine::GameObject> btn_Cancel;

    template <class F>
    static void fields(F& f) {
        f("lodingtxt", &Loading::lodingtxt);
        f("infotxt", &Loading::infotxt);
        f("btn_OK", &Loading::btn_OK);
        f("btn_Cancel", &Loading::btn_Cancel);
    }
    template <class M>
    static void methods(M& m) {
        m("Ok_Cancel_Both", &Loading::Ok_Cancel_Both);
    }

    void start() override;
    void update() override;
    void Ok_Cancel_Both();
    engine::Sequence videoNotAvailable();
    engine::Sequence videoLoaded();
    bool animating() const { return animating_; }

  private:
    engine::Sequence closeBoth();
    engine::GameObject* panel();
    bool animating_ = false;
    bool closing_ = false;
    float animTime_ = 0;
};
