#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"

class GameController;

// What every dialog does alike: its first child is the panel that slides in from
// the left, settles, and slides out to the right before the dialog goes away.
//
// A dialog acts once: the first closing tap renames it (so lookups by its fixed
// name no longer find it, and the back key and the manager's refusals pass it by)
// and every later tap or back key on it is ignored.
class DialogBehaviour : public engine::Component {
  public:
    static constexpr const char* kClosingSuffix = " (closing)";

    engine::GameObject* panel() const;
    // In: from x = fromX to `over`, then to 0.
    void slideIn(float fromX, float over = 10.f, float first = 0.3f, float second = 0.2f);
    // Out: to `back`, then to x = toX; `done` runs when the second move completes.
    void slideOut(float toX, std::function<void()> done = {}, float back = -10.f, float first = 0.2f,
                  float second = 0.3f);
    // False when the dialog is already closing; otherwise marks it closing.
    bool beginClose();
    bool closing() const { return closing_; }
    // The dialog stays after all (a refused step): it answers taps and lookups again.
    void cancelClose();
    void destroySelf(float delay = 0.f);

    // The game controller's tap sound, when the controller is there.
    static void tap();
    // The state the dialog interrupted, when the game is still in Dialog.
    static void restoreLastState();

  private:
    bool closing_ = false;
};

// Shows a sprite by its content path ("Sprites/Guns/Pistol" or with ".png");
// leaves the image as it is when the picture is missing.
namespace engine {
class UiImage;
}
void showSprite(engine::UiImage* image, const std::string& path);
