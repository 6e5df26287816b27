#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners, the "On Click ()" box of a button. Listeners added or
// removed while the event runs take effect from the next invoke.
template <class... Args>
class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    Id addListener(Listener fn) {
        Id id = nextId_++;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void removeListener(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void removeAllListeners() { listeners_.clear(); }
    void removeAll() { removeAllListeners(); }
    size_t listenerCount() const { return listeners_.size(); }

    void invoke(Args... args) const {
        auto copy = listeners_;  // a listener may change the list or destroy the owner
        for (auto& e : copy)
            if (e.fn) e.fn(args...);
    }

  private:
    struct Entry {
        Id id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    Id nextId_ = 1;
};

}  // namespace engine
