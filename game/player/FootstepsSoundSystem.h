#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
class AudioSource;
class Collider;
class GameObject;
}  // namespace engine

namespace Valtrik {

// The step sounds of one surface. Our levels have no painted terrain layers, so
// a surface is a collider's physics material name; texture matches the same name.
struct FootstepParam {
    std::string name;
    std::string physicMaterial;
    std::string texture;
    std::vector<engine::AudioClipPtr> FootStepsSound;

    template <class F>
    static void fields(F& f) {
        f("name", &FootstepParam::name);
        f("physicMaterial", &FootstepParam::physicMaterial);
        f("texture", &FootstepParam::texture);
        f("FootStepsSound", &FootstepParam::FootStepsSound);
    }
};

class FootstepsSoundSystem {
  public:
    // The surface under the object (a ray straight down); returns the clips played.
    static int Play(const std::vector<FootstepParam>& list, engine::GameObject& object,
                    engine::AudioSource* source);
    // The surface of a given collider (a ladder).
    static int Play(const std::vector<FootstepParam>& list, engine::Collider* collider,
                    engine::AudioSource* source);
    static int playSurface(const std::vector<FootstepParam>& list, const std::string& surface,
                           engine::AudioSource* source);
};

}  // namespace Valtrik
