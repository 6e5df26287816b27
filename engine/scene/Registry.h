#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

// The argument a scene-bound call passes: none, or one plain value.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const MessageArg&)> call;
};

// Collects the methods that scene files (button bindings) and messages may call:
//     template <class M> static void methods(M& m) { m("OnClose", &GunDialog::OnClose); }
template <class T>
class Methods {
  public:
    template <class C>
    Methods& operator()(const char* name, void (C::*fn)()) {
        list.push_back({name, [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C, class A>
    Methods& operator()(const char* name, void (C::*fn)(A)) {
        using D = std::decay_t<A>;
        list.push_back({name, [fn](Component& c, const MessageArg& arg) {
                            D value{};
                            if (auto* v = std::get_if<D>(&arg)) value = *v;
                            (static_cast<T&>(c).*fn)(value);
                        }});
        return *this;
    }
    std::vector<MethodInfo> list;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const MethodInfo* method(const std::string& n) const {
        for (auto& m : methods)
            if (m.name == n) return &m;
        return nullptr;
    }
};

// Component types known to scene files, by name.
class ComponentRegistry {
  public:
    template <class T>
    void add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType t;
        t.name = name;
        t.create = [] {
            std::unique_ptr<Component> c(new T());
            c->phases_ = phasesOf<T>();
            c->hearsTriggers_ = hearsTriggersOf<T>();
            return c;
        };
        t.fields = fieldsOf<T>();
        Methods<T> m;
        if constexpr (requires { T::methods(m); }) T::methods(m);
        t.methods = std::move(m.list);
        types_[name] = std::move(t);
        byType_[std::type_index(typeid(T))] = name;
    }
    // The registered name of a component's dynamic type ("" when unregistered).
    const std::string& nameOf(const Component& c) const;
    const ComponentType* typeOf(const Component& c) const;
    const ComponentType* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    std::unique_ptr<Component> create(const std::string& name) const;
    std::vector<std::string> names() const;
    // True the first time a key is seen: messages nobody answers are reported once.
    bool firstMiss(const std::string& key) { return missed_.insert(key).second; }

  private:
    std::set<std::string> missed_;
    std::map<std::string, ComponentType> types_;
    std::map<std::type_index, std::string> byType_;
};

// Calls the named method on the first component of the object that has it
// (Unity-style SendMessage). False when no component answers; that is a
// misspelt or missing method, logged once per method and object name.
bool sendMessage(GameObject& object, const std::string& method, const MessageArg& arg = {});

}  // namespace engine
