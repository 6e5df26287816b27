/*
 * Turns scene and template JSON into GameObject trees. buildObjects opens a LoadContext for the
 * file and runs buildOne on each object, which recurses into children and, for a "template" key,
 * goes through buildTemplate with a context of its own. References to other objects are queued
 * while the tree grows and settled by resolveAll once that file's objects exist, so a field may
 * name an object further down the file. Mistakes in the data collect in one error list shared with
 * nested templates, and the caller judges the build by that list.
 */
#include "engine/scene/SceneLoader.h"

#include <functional>
#include <set>

#include "engine/World.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

// A reference whose target may not exist yet. The owner and where of the moment of reading are
// kept, because the context has moved on to other objects by the time resolveAll needs them.
struct Deferred {
    GameObject* owner;
    std::string path;
    std::function<bool(GameObject*)> assign;
    std::string where;
};

// State for reading one file. current must be set before fields are read: owner() dereferences it,
// and deferReference stores it as the starting point of relative paths. where is the prefix of
// error messages and is overwritten as the build moves from object to object.
class LoadContext final : public FieldContext {
  public:
    LoadContext(World& w, std::string file, std::vector<std::string>& errors)
        : world_(w), file_(std::move(file)), errors_(errors) {}

    void error(const std::string& message) override {
        errors_.push_back(file_ + ": " + where + ": " + message);
    }
    void deferReference(const std::string& path, std::function<bool(GameObject*)> assign) override {
        deferred.push_back({current, path, std::move(assign), where});
    }
    GameObject& owner() override { return *current; }
    World& world() override { return world_; }
    // With where at "Gun Light" (9 characters), entering ".color" stores 9 and appends; leaveField
    // cuts back to 9. Nested fields unwind in reverse order.
    void enterField(const std::string& suffix) override {
        marks.push_back(where.size());
        where += suffix;
    }
    void leaveField() override {
        if (marks.empty()) return;
        where.resize(marks.back());
        marks.pop_back();
    }

    World& world_;
    std::string file_;
    // Owned by the caller and shared with the contexts of nested templates, so an error deep
    // inside a template fails the whole build.
    std::vector<std::string>& errors_;
    std::vector<Deferred> deferred;
    GameObject* current = nullptr;
    std::string where;
    // Counts template nesting, not child depth: children reuse their parent's context.
    int depth = 0;
    std::vector<size_t> marks;  // where's length before each entered field
};

// Other keys on an object are reported as errors, so a misspelt key fails the load instead of
// being ignored.
const std::set<std::string> kObjectKeys = {"name",     "tag",      "layer", "active",
                                           "position", "rotation", "scale", "components",
                                           "children", "template", "set"};

std::string objPath(GameObject& g) {
    return g.path();
}

// A path with a leading "/" begins at the file's roots, another at owner. In a scene "/Room/Door"
// picks a root named Room and looks for Door below it. In a template the root's own name is left
// out: "/Door" is looked up below the root, and "/" alone is the root. Null when a step finds
// nothing.
GameObject* resolvePath(const std::string& path, GameObject* owner, const std::vector<GameObject*>& fileRoots,
                        bool templateRoot) {
    if (path.empty()) return nullptr;
    if (path[0] == '/') {
        std::string rest = path.substr(1);
        if (templateRoot) {
            if (fileRoots.empty()) return nullptr;
            if (rest.empty()) return fileRoots[0];
            auto* t = fileRoots[0]->transform().find(rest);
            return t ? &t->gameObject() : nullptr;
        }
        size_t slash = rest.find('/');
        std::string first = rest.substr(0, slash);
        // Root names may repeat: a root of the right name that lacks the rest of the path is
        // passed over for the next one.
        for (auto* r : fileRoots) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (auto* t = r->transform().find(rest.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* cur = owner;
    size_t start = 0;
    // From Lamp, "../Door/Handle" climbs to the parent, then goes down to Door and Handle.
    // Climbing above a root gives null. Empty and "." segments stay put, so "Door/" means the same
    // as "Door".
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            cur = cur->transform().parent() ? &cur->transform().parent()->gameObject() : nullptr;
        } else if (!part.empty() && part != ".") {
            auto* t = cur->transform().find(part);
            cur = t ? &t->gameObject() : nullptr;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}

// Must run after the file's objects are built. An empty path is no error: it assigns null. A
// failed reference is recorded and the loop goes on, so one load reports all the bad ones.
void resolveAll(LoadContext& ctx, const std::vector<GameObject*>& roots, bool templateRoot) {
    for (auto& d : ctx.deferred) {
        if (d.path.empty()) {
            d.assign(nullptr);
            continue;
        }
        GameObject* g = resolvePath(d.path, d.owner, roots, templateRoot);
        if (!g) {
            ctx.errors_.push_back(ctx.file_ + ": " + d.where + ": reference \"" + d.path +
                                  "\" does not resolve");
            continue;
        }
        if (!d.assign(g))
            ctx.errors_.push_back(ctx.file_ + ": " + d.where + ": \"" + d.path +
                                  "\" has no component of the field's type");
    }
    ctx.deferred.clear();
}

// Both callers drop the result: what fails a load is the error list in ctx. The reserved lists
// name the keys the loader handles itself; "path" is among them only for a "set" entry.
bool applyComponentFields(LoadContext& ctx, Component& c, const ComponentType& type, const JsonValue& j,
                          const std::string& objectWhere, bool isSet = false) {
    // Errors read "<object> Type.field: ...": applyFields adds ".field" to where.
    ctx.where = objectWhere + " " + type.name;
    static const std::vector<std::string> kReserved = {"component", "enabled"};
    static const std::vector<std::string> kReservedInSet = {"component", "enabled", "path"};
    bool ok = applyFields(&c, type.fields, j, ctx, isSet ? kReservedInSet : kReserved);
    if (j.has("enabled")) {
        if (!j.get("enabled").isBool()) {
            ctx.where = objectWhere + " " + type.name + ".enabled";
            ctx.error("expected a boolean");
            ok = false;
        } else {
            c.setEnabled(j.get("enabled").asBool());
        }
    }
    return ok;
}

GameObject* buildOne(World& w, const JsonValue& j, Transform* parent, LoadContext& ctx);

// The template gets its own context, so its "/" paths start at its root and its errors carry its
// own file name. Its references are settled here, before the caller renames the instance or
// applies overrides.
GameObject* buildTemplate(World& w, const std::string& path, Transform* parent, LoadContext& outer) {
    std::string err;
    const JsonValue* doc = w.resources().load(path, &err);
    if (!doc) {
        outer.error("template \"" + path + "\": " + err);
        return nullptr;
    }
    // The outermost file has depth 0 and each template adds one, so 13 templates can nest and the
    // 14th is refused. This is what ends a template that contains itself.
    if (outer.depth > 12) {
        outer.error("template \"" + path + "\" nests too deep (a cycle?)");
        return nullptr;
    }
    LoadContext ctx(w, w.resources().filePath(path), outer.errors_);
    ctx.depth = outer.depth + 1;
    GameObject* root = buildOne(w, *doc, parent, ctx);
    if (root) resolveAll(ctx, {root}, true);
    return root;
}

// Null is returned only while nothing has been created yet, so a failed object leaves nothing
// behind to free. Later errors are recorded and the build carries on, to gather more of them in
// one pass.
GameObject* buildOne(World& w, const JsonValue& j, Transform* parent, LoadContext& ctx) {
    // The name has not been checked yet, so early errors show "?" in its place, as in "Room/?" for
    // a child of Room.
    std::string here = parent ? parent->gameObject().path() + "/?" : "?";
    if (!j.isObject()) {
        ctx.where = here;
        ctx.error("an object must be a JSON object");
        return nullptr;
    }
    if (j.has("name") && !j.get("name").isString()) {
        ctx.where = here;
        ctx.error("name must be a string");
        return nullptr;
    }
    std::string name = j.get("name").asString();
    // A template instance may omit its name and then keeps the one from the template.
    if (name.empty() && !j.has("template")) {
        ctx.where = here;
        ctx.error("object without a name");
        return nullptr;
    }
    GameObject* g = nullptr;
    if (j.has("template")) {
        ctx.where = parent ? parent->gameObject().path() + "/" + name : name;
        if (!j.get("template").isString()) {
            ctx.error("template must be a resource path string");
            return nullptr;
        }
        g = buildTemplate(w, j.get("template").asString(), parent, ctx);
        if (!g) return nullptr;
        if (!name.empty()) g->setName(name);
    } else {
        g = &w.createObject(name, parent);
    }
    // Field reading starts below and needs the new object as owner. The path is copied to a local
    // because nested builds overwrite ctx.where.
    ctx.current = g;
    std::string where = objPath(*g);
    for (auto& key : j.keys())
        if (!kObjectKeys.count(key)) {
            ctx.where = where;
            ctx.error("unknown key \"" + key + "\"");
        }
    // False for a missing key as well as for a failed read. The setter is then skipped, so an
    // instance keeps the template's value, and v can serve three keys without one leaking into the
    // next.
    auto readInto = [&](const char* key, auto& value) {
        if (!j.has(key)) return false;
        ctx.where = where + " " + key;
        return readField(j.get(key), value, ctx);
    };
    std::string tag;
    if (readInto("tag", tag)) g->setTag(tag);
    int layer = 0;
    if (readInto("layer", layer)) g->setLayer(layer);
    Vec3 v;
    if (readInto("position", v)) g->transform().setLocalPosition(v);
    if (readInto("rotation", v)) g->transform().setLocalEulerAngles(v);
    if (readInto("scale", v)) g->transform().setLocalScale(v);
    bool active = true;
    if (readInto("active", active)) g->setActive(active);

    if (j.has("components")) {
        auto comps = j.get("components");
        if (!comps.isArray()) {
            ctx.where = where;
            ctx.error("components must be an array");
            comps = JsonValue();
        }
        for (size_t i = 0; i < comps.size(); ++i) {
            auto cj = comps.at(i);
            ctx.where = where;
            ctx.current = g;
            if (!cj.isObject()) {
                ctx.error("a component entry must be an object");
                continue;
            }
            if (!cj.get("component").isString()) {
                ctx.error("a component entry needs a \"component\" type name");
                continue;
            }
            std::string type = cj.get("component").asString();
            const ComponentType* ct = w.registry().find(type);
            if (!ct) {
                ctx.error("unknown component type \"" + type + "\"");
                continue;
            }
            auto c = w.registry().create(type);
            // The component is filled before it is attached; references it queues take their owner
            // from ctx.current, not from the component.
            applyComponentFields(ctx, *c, *ct, cj, where);
            g->addComponent(std::move(c));
        }
    }
    if (j.has("children")) {
        auto ch = j.get("children");
        if (!ch.isArray()) {
            ctx.where = where;
            ctx.error("children must be an array");
        } else {
            // A child that fails is left out, but its siblings are still built and checked.
            for (size_t i = 0; i < ch.size(); ++i) buildOne(w, ch.at(i), &g->transform(), ctx);
        }
        // The recursion may have left current on a descendant.
        ctx.current = g;
    }
    // Runs after components and children, so an override can reach those as well. References in it
    // are queued in this file's context: a "/" path starts at this file's roots, not at the
    // template's.
    if (j.has("set")) {
        // Field overrides on components of a template instance: [{"path": "Child", "component": "T", field:
        // value}].
        auto sets = j.get("set");
        if (!sets.isArray()) {
            ctx.where = where;
            ctx.error("set must be an array");
            sets = JsonValue();
        }
        for (size_t i = 0; i < sets.size(); ++i) {
            auto sj = sets.at(i);
            ctx.where = where + " set[" + std::to_string(i) + "]";
            ctx.current = g;
            if (!sj.isObject() || (sj.has("path") && !sj.get("path").isString()) ||
                !sj.get("component").isString()) {
                ctx.error(
                    "an override is {\"path\": \"Child/Path\", \"component\": \"Type\", field: value, ...}");
                continue;
            }
            std::string path = sj.get("path").asString();
            GameObject* target = path.empty() ? g : g->findChild(path);
            if (!target) {
                ctx.error("no child \"" + path + "\"");
                continue;
            }
            std::string type = sj.get("component").asString();
            const ComponentType* ct = w.registry().find(type);
            Component* comp = nullptr;
            // The loop runs to the end, so among several components of the type the last one is
            // overridden.
            for (auto& c : target->components())
                if (c->typeName() == type) comp = c.get();
            if (!ct || !comp) {
                ctx.error("\"" + target->path() + "\" has no component \"" + type + "\"");
                continue;
            }
            // Relative references in the override start at the target object, not at the
            // instance's root.
            ctx.current = target;
            applyComponentFields(ctx, *comp, *ct, sj, target->path(), true);
        }
    }
    return g;
}

}  // namespace

// The roots are returned even when there are errors, so that the caller can free them.
BuildResult buildObjects(World& world, const std::vector<JsonValue>& objects, Transform* parent,
                         const std::string& fileLabel, bool templateRoot) {
    BuildResult result;
    // The earlier value is restored at the end, not plain false, so a call made during another
    // build does not end that one's building state.
    bool wasBuilding = world.building();
    world.setBuilding(true);
    LoadContext ctx(world, fileLabel, result.errors);
    for (auto& o : objects)
        if (auto* g = buildOne(world, o, parent, ctx)) result.roots.push_back(g);
    resolveAll(ctx, result.roots, templateRoot);
    world.setBuilding(wasBuilding);
    return result;
}

void discardStaged(World& world, const std::vector<GameObject*>& roots) {
    for (auto* r : roots) world.destroyNow(*r);
}

}  // namespace engine
