#pragma once
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

// The update prompt ("UpdateAvailbleDialog"): update opens the store page,
// later just closes. Once shown it waits a day before it may show again.
class UpdateAppScreen : public engine::Component {
  public:
    int nextNextDayDialogTime = 86400;

    template <class F>
    static void fields(F& f) {
        f("nextNextDayDialogTime", &UpdateAppScreen::nextNextDayDialogTime);
    }
    template <class M>
    static void methods(M& m) {
        m("OnUpdatebtnUpdateDialog", &UpdateAppScreen::OnUpdatebtnUpdateDialog);
        m("OnlaterbtnUpdateDialog", &UpdateAppScreen::OnlaterbtnUpdateDialog);
    }

    void awake() override;
    void start() override;
    void OnUpdatebtnUpdateDialog();
    void OnlaterbtnUpdateDialog();

    // After a version document: prompt when its code is newer than ours, the
    // first time in this run, and not within a day of the last prompt.
    static void applyUpdateRule(int vCode, bool versionDocumentDone);

  private:
    engine::Sequence closeSequence();
    bool closing_ = false;
};
