#pragma once
#include "engine/scene/Component.h"

namespace Valtrik {

// The first-person controller. This holds the look sensitivities and walking
// speeds other parts of the game set; movement itself arrives with the player code.
class FPController : public engine::Component {
  public:
    float Device_Sensitivity = 0.55f;
    float Editor_Sensitivity = 4.f;
    float m_WalkSpeed = 5.f;
    float m_RunSpeed = 9.f;
    float wasWalkSpeed = 5.f;

    template <class F>
    static void fields(F& f) {
        f("Device_Sensitivity", &FPController::Device_Sensitivity);
        f("Editor_Sensitivity", &FPController::Editor_Sensitivity);
        f("m_WalkSpeed", &FPController::m_WalkSpeed);
        f("m_RunSpeed", &FPController::m_RunSpeed);
    }
    void start() override { wasWalkSpeed = m_WalkSpeed; }
};

}  // namespace Valtrik
