/*
 * Connects a button to a method by name: loading checks that the name exists in the registry,
 * awake hooks the click, and the click looks up the receiver. The lookup is repeated on each call,
 * so it follows the tree as it is then.
 */
#include "game/dialogs/ButtonCall.h"

#include "engine/World.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"

bool readJson(const engine::JsonValue& v, MethodName& out, engine::FieldContext& ctx) {
    if (!v.isString()) return ctx.error(std::string("expected a method name, got ") + v.typeName()), false;
    out.name = v.asString();
    auto& registry = ctx.world().registry();
    for (auto& type : registry.names())
        if (const auto* t = registry.find(type); t && t->method(out.name)) return true;
    ctx.error("unknown method \"" + out.name + "\"");
    return false;
}

void ButtonCall::awake() {
    button_ = gameObject().getComponent<engine::Button>();
    if (button_) button_->onClick.addListener([this] { call(); });
}

// Starts at the button's own object, so a match there wins over one on a parent.
engine::Component* ButtonCall::target() const {
    auto& registry = world().registry();
    for (engine::Transform* t = &transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components()) {
            if (c->isDestroying()) continue;
            const engine::ComponentType* type = registry.typeOf(*c);
            if (type && type->method(method.name)) return c.get();
        }
    return nullptr;
}

void ButtonCall::call() {
    engine::Component* c = target();
    if (!c) {
        world().log().warning("[ButtonCall] no component answers \"" + method.name + "\" on " +
                              gameObject().path());
        return;
    }
    // Neither lookup can give null here: target() returned this component because both succeeded.
    world().registry().typeOf(*c)->method(method.name)->call(*c, engine::MessageArg(arg));
}
