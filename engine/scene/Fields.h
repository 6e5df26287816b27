#pragma once
// Serialised fields: each component (and each plain record) declares its
// configuration once, as
//
//     template <class F> static void fields(F& f) {
//         f("speed", &Zombie::speed);
//         f("target", &Zombie::target);      // object reference by path
//     }
//
// Scene and template files then set those fields by name; an unknown field, a
// value of the wrong type or a reference that does not resolve is an error that
// names the file, the object path and the field. Constructors give the defaults.
//
// Supported field types: bool, integers, float, double, std::string, enums
// (number, or name when the enum provides enumNames()), Vec2/Vec3/Vec4, Quat
// (Euler degrees [x,y,z]), Color ([r,g,b(,a)] or "#rrggbb(aa)"), std::vector of
// any of these, plain records with their own fields(), object references
// (GameObject*, Transform*, a component pointer T*, or Ref<> of those) written as
// paths, and any type with an ADL overload
//     bool readJson(const engine::JsonValue&, X&, engine::FieldContext&).
#include <concepts>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

// What a field converter may ask of the loader.
class FieldContext {
  public:
    virtual ~FieldContext() = default;
    virtual void error(const std::string& message) = 0;
    // Object references resolve after the whole tree exists. A path starting
    // with "/" is taken from the root of the file being loaded ("/Player/FPCamera"),
    // any other path from the object that owns the field; "" or null is no reference.
    virtual void deferReference(const std::string& path, std::function<bool(GameObject*)> assign) = 0;
    virtual GameObject& owner() = 0;
    virtual World& world() = 0;
    // Nested values name themselves in messages: a record's field (".hp") or a
    // list's item ("[2]") is entered before it is read and left after.
    virtual void enterField(const std::string& /*suffix*/) {}
    virtual void leaveField() {}
};

template <class X>
bool readField(const JsonValue& v, X& out, FieldContext& ctx);

namespace detail {
template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T t) {
    { enumNames(t) } -> std::convertible_to<const std::vector<std::string>&>;
};
template <class T>
concept HasReadJson = requires(const JsonValue& v, T& t, FieldContext& c) {
    { readJson(v, t, c) } -> std::same_as<bool>;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};
}  // namespace detail

struct FieldInfo {
    std::string name;
    std::function<bool(void* object, const JsonValue& value, FieldContext& ctx)> apply;
    // Copies the value from one object of the type to another (object pools reset
    // a copy from a pristine one). Empty for object references: a reference copied
    // from another tree would point into that tree, so references keep what the
    // load resolved.
    std::function<void(void* to, const void* from)> copy;
};

namespace detail {
template <class T>
constexpr bool isReferenceField() {
    if constexpr (std::is_same_v<T, GameObject*> || std::is_same_v<T, Transform*>)
        return true;
    else if constexpr (std::is_pointer_v<T>)
        return std::is_base_of_v<Component, std::remove_pointer_t<T>>;
    else if constexpr (IsRef<T>::value)
        return true;
    else if constexpr (IsVector<T>::value)
        return isReferenceField<typename T::value_type>();
    else
        return false;
}
}  // namespace detail

// Collects the field list of T from T::fields(f).
template <class T>
class Fields {
  public:
    template <class C, class M>
    Fields& operator()(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        list.push_back({name,
                        [member](void* obj, const JsonValue& v, FieldContext& ctx) {
                            return readField(v, static_cast<T*>(obj)->*member, ctx);
                        },
                        nullptr});
        if constexpr (!detail::isReferenceField<M>() && std::is_copy_assignable_v<M>)
            list.back().copy = [member](void* to, const void* from) {
                static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
            };
        return *this;
    }
    std::vector<FieldInfo> list;
};

template <class T>
std::vector<FieldInfo> fieldsOf() {
    Fields<T> f;
    if constexpr (requires { T::fields(f); }) T::fields(f);
    return f.list;
}

// Applies a JSON object to a record or component through its field list; reports
// unknown keys. Returns false when anything was wrong.
bool applyFields(void* object, const std::vector<FieldInfo>& fields, const JsonValue& obj, FieldContext& ctx,
                 const std::vector<std::string>& reservedKeys = {});

bool readVec(const JsonValue& v, float* out, int n, FieldContext& ctx);
bool readColor(const JsonValue& v, Color& out, FieldContext& ctx);
bool resolveComponentPath(const JsonValue& v, FieldContext& ctx, std::function<bool(GameObject*)> assign);

template <class X>
bool readField(const JsonValue& v, X& out, FieldContext& ctx) {
    using D = X;
    if constexpr (std::is_same_v<D, bool>) {
        if (!v.isBool()) return ctx.error(std::string("expected a boolean, got ") + v.typeName()), false;
        out = v.asBool();
        return true;
    } else if constexpr (std::is_enum_v<D>) {
        if (v.isInteger()) {
            out = D(v.asInt());
            return true;
        }
        if constexpr (detail::HasEnumNames<D>) {
            if (v.isString()) {
                const auto& names = enumNames(D{});
                for (size_t i = 0; i < names.size(); ++i)
                    if (names[i] == v.asString()) {
                        out = D(i);
                        return true;
                    }
                return ctx.error("unknown enum value \"" + v.asString() + "\""), false;
            }
        }
        return ctx.error(std::string("expected an enum value, got ") + v.typeName()), false;
    } else if constexpr (std::is_integral_v<D>) {
        if (!v.isInteger()) return ctx.error(std::string("expected an integer, got ") + v.typeName()), false;
        out = D(v.asInt());
        return true;
    } else if constexpr (std::is_floating_point_v<D>) {
        if (!v.isNumber()) return ctx.error(std::string("expected a number, got ") + v.typeName()), false;
        out = D(v.asDouble());
        return true;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (!v.isString()) return ctx.error(std::string("expected a string, got ") + v.typeName()), false;
        out = v.asString();
        return true;
    } else if constexpr (std::is_same_v<D, Vec2>) {
        return readVec(v, &out.x, 2, ctx);
    } else if constexpr (std::is_same_v<D, Vec3>) {
        return readVec(v, &out.x, 3, ctx);
    } else if constexpr (std::is_same_v<D, Vec4>) {
        return readVec(v, &out.x, 4, ctx);
    } else if constexpr (std::is_same_v<D, Quat>) {
        Vec3 e;
        if (!readVec(v, &e.x, 3, ctx)) return false;
        out = eulerDegrees(e);
        return true;
    } else if constexpr (std::is_same_v<D, Color>) {
        return readColor(v, out, ctx);
    } else if constexpr (detail::HasReadJson<D>) {
        return readJson(v, out, ctx);
    } else if constexpr (detail::IsVector<D>::value) {
        if (!v.isArray()) return ctx.error(std::string("expected an array, got ") + v.typeName()), false;
        out.clear();
        out.resize(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.enterField("[" + std::to_string(i) + "]");
            ok = readField(v.at(i), out[i], ctx) && ok;
            ctx.leaveField();
        }
        return ok;
    } else if constexpr (std::is_same_v<D, GameObject*>) {
        return resolveComponentPath(v, ctx, [&out](GameObject* g) {
            out = g;
            return true;
        });
    } else if constexpr (std::is_same_v<D, Transform*>) {
        return resolveComponentPath(v, ctx, [&out](GameObject* g) {
            out = g ? &g->transform() : nullptr;
            return true;
        });
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_pointer_t<D>>) {
        using C = std::remove_pointer_t<D>;
        return resolveComponentPath(v, ctx, [&out](GameObject* g) {
            out = g ? g->getComponent<C>() : nullptr;
            return !g || out != nullptr;
        });
    } else if constexpr (detail::IsRef<D>::value) {
        using C = typename detail::IsRef<D>::type;
        if constexpr (std::is_same_v<C, GameObject>) {
            return resolveComponentPath(v, ctx, [&out](GameObject* g) {
                out = g;
                return true;
            });
        } else {
            return resolveComponentPath(v, ctx, [&out](GameObject* g) {
                C* c = g ? g->getComponent<C>() : nullptr;
                out = c;
                return !g || c != nullptr;
            });
        }
    } else if constexpr (std::is_class_v<D>) {
        // A plain record with its own fields().
        static_assert(
            requires(Fields<D> & f) { D::fields(f); }, "field type has no reader");
        if (!v.isObject()) return ctx.error(std::string("expected an object, got ") + v.typeName()), false;
        static const std::vector<FieldInfo> fl = fieldsOf<D>();
        return applyFields(&out, fl, v, ctx);
    }
}

}  // namespace engine
