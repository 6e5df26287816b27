#pragma once
#include <string>

#include "engine/core/Json.h"
#include "engine/scene/Component.h"

namespace engine {
class FieldContext;
class Button;
}  // namespace engine

// A method name of the method table. Reading one from a file checks that some
// registered component has the method, so a misspelt binding is a load error.
struct MethodName {
    std::string name;
};
bool readJson(const engine::JsonValue& v, MethodName& out, engine::FieldContext& ctx);

// Binds the button on its object, in the template, to a dialog's method by name:
//     {"component": "ButtonCall", "method": "OnGunPanelClick", "arg": 2}
// The call goes to the nearest component up the tree whose type has the method.
class ButtonCall : public engine::Component {
  public:
    MethodName method;
    int arg = 0;  // passed to methods that take an int; others ignore it

    template <class F>
    static void fields(F& f) {
        f("method", &ButtonCall::method);
        f("arg", &ButtonCall::arg);
    }

    void awake() override;
    // The component the call goes to, or null when none up the tree has the method.
    engine::Component* target() const;
    void call();

  private:
    engine::Button* button_ = nullptr;
};
