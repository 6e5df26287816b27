#pragma once
// One way to reach the game's long-lived managers. The statics stay where the
// managers set them (GameController::_instance, PlayerButtonController::cust_instance,
// ...); game code reads them through need<T>(), which writes one warning per run
// the first time a manager is missing, instead of skipping the step in silence.
//
//     if (auto* gc = need<GameController>()) gc->addCoin(1);
//
// Hot paths may call it every frame: after the first warning a missing manager
// costs a set lookup, and a present one nothing but the pointer read.
#include <string>
#include <string_view>
#include <typeinfo>

namespace managers {
// Logs "[Managers] NAME is missing" once per NAME for the current world.
void reportMissing(std::string_view name);
std::string demangledName(const char* mangled);
}  // namespace managers

template <class T>
T* need() {
    T* p;
    if constexpr (requires { T::cust_instance; })
        p = T::cust_instance;
    else
        p = T::_instance;
    if (!p) [[unlikely]] {
        static const std::string name = managers::demangledName(typeid(T).name());
        managers::reportMissing(name);
    }
    return p;
}
