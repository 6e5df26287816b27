/*
 * Folds the world into one 64-bit number by walking each root's tree depth first and then the
 * settings. The order of roots, children and components affects the result, as does the order in
 * which settings keys are listed.
 */
#include "engine/scene/StateHash.h"

#include <cmath>
#include <string>

#include "engine/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Running state: each byte is xored in and then multiplied through, so the same bytes in another
// order give another hash.
struct Hasher {
    uint64_t h = 1469598103934665603ull;
    void mix(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    void str(const std::string& s) { mix(s.data(), s.size()); }
    // Rounding hides tiny differences: 1.2341 and 1.2344 both become 1234, while 1.2346 becomes
    // 1235.
    void f(float v) {
        int64_t q = int64_t(std::llround(double(v) * 1000.0));
        mix(&q, sizeof q);
    }
    void visit(const GameObject& g) {
        str(g.name());
        bool a = g.activeSelf();
        mix(&a, 1);
        auto p = g.transform().localPosition();
        auto r = g.transform().localRotation();
        auto sc = g.transform().localScale();
        f(p.x), f(p.y), f(p.z), f(r.w), f(r.x), f(r.y), f(r.z);
        f(sc.x), f(sc.y), f(sc.z);
        str(g.tag());
        for (auto& c : g.components()) {
            str(c->typeName());
            bool e = c->enabled();
            mix(&e, 1);
        }
        for (auto* ch : g.transform().children()) visit(ch->gameObject());
    }
};
}  // namespace

uint64_t stateHash(const World& world) {
    Hasher hs;
    auto& w = const_cast<World&>(world);
    for (auto* r : w.roots()) hs.visit(*r);
    for (auto& k : w.settings().keys()) {
        hs.str(k);
        hs.str(w.settings().describe(k));
    }
    return hs.h;
}

}  // namespace engine
