#pragma once
// The two generic single-instance holders. Most managers use a plain static
// _instance instead; these serve a few classes that are reached lazily.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/World.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneManager.h"

namespace singleton_detail {
template <class T>
std::string typeName() {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : typeid(T).name();
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

template <class T, bool kWarnOnQuit>
class Holder : public engine::Component {
  public:
    static inline T* _instance = nullptr;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
    static inline int quitMarkLoad = 0;  // scene load count when the mark was set

    static T* Instance() {
        registerReset();
        // A scene load since the mark means the application went on after all.
        if (applicationIsQuitting && quitMarkLoad != engine::world().scenes().loadCount())
            applicationIsQuitting = false;
        if (applicationIsQuitting) {
            if constexpr (kWarnOnQuit)
                engine::world().log().warning("[Singleton] Instance '" + singleton_detail::typeName<T>() +
                                              "' already destroyed on application quit. Won't create again - "
                                              "returning null.");
            return nullptr;
        }
        std::lock_guard<std::mutex> guard(_lock);
        if (!_instance) {
            auto& w = engine::world();
            auto found = w.findObjectsOfType<T>(false);
            if (!found.empty()) {
                _instance = found[0];
                if (found.size() > 1)
                    w.log().error(
                        "[Singleton] Something went really wrong  - there should never be more than 1 "
                        "singleton! "
                        "Reopening the scene might fix it.");
            } else {
                auto& obj = w.createObject("(singleton) " + singleton_detail::typeName<T>());
                _instance = &obj.template addComponent<T>();
                w.dontDestroyOnLoad(obj);
            }
        }
        return _instance;
    }

    // Per-level holders (the HUD, the camera shake) are destroyed at every scene
    // change; only the end of the application may stop a later level from finding
    // its own, so the mark is set on quit alone.
    void onDestroy() override {
        registerReset();
        if (world().quitRequested()) {
            applicationIsQuitting = true;
            quitMarkLoad = world().scenes().loadCount();
        }
        if (_instance == static_cast<T*>(this)) _instance = nullptr;
    }

  private:
    static void registerReset() {
        static bool registered = [] {
            engine::World::addResetHook([] {
                _instance = nullptr;
                applicationIsQuitting = false;
            });
            return true;
        }();
        (void)registered;
    }
};
}  // namespace singleton_detail

template <class T>
class Singleton : public singleton_detail::Holder<T, false> {};

namespace Valtrik::Utility {
template <class T>
class Singleton : public singleton_detail::Holder<T, true> {};
}  // namespace Valtrik::Utility
