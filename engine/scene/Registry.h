#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
};

// Component types known to scene files, by name.
class ComponentRegistry {
public:
    template <class T>
    void add(const std::string& name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType t;
        t.name = name;
        t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.fields = fieldsOf<T>();
        types_[name] = std::move(t);
    }
    const ComponentType* find(const std::string& name) const {
        auto it = types_.find(name);
        return it == types_.end() ? nullptr : &it->second;
    }
    std::unique_ptr<Component> create(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, ComponentType> types_;
};

}  // namespace engine
