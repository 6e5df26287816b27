/*
 * Replaces the active scene, either at once or at the end of a frame. loadScene and its variants
 * only record a Pending request, which processPending later carries out; loadSceneNow and
 * loadSceneFromText act directly. They all meet in build(), which stages the new objects beside
 * the old ones and removes the old scene only when there were no errors. A scene that came from
 * text keeps its document in activeText_, since a reload has no file to read.
 */
#include "engine/scene/SceneManager.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

std::string SceneManager::scenePath(const std::string& name) const {
    return world_.contentDir() + "/scenes/" + name + ".json";
}

// An unfinished operation that gets replaced is marked failed and done, so whoever polls it stops
// waiting.
void SceneManager::loadScene(const std::string& name) {
    if (pending_ && pending_->op && !pending_->op->isDone) {
        world_.log().info("Scene \"" + pending_->name + "\" load replaced by \"" + name + "\"");
        pending_->op->failed = true;
        pending_->op->isDone = true;
    }
    pending_ = std::make_unique<Pending>();
    pending_->name = name;
    pending_->op = std::make_shared<AsyncOperation>();
    pending_->op->sceneName = name;
}

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    loadScene(name);
    pending_->async = true;
    return pending_->op;
}

void SceneManager::reloadActiveScene() {
    loadScene(active_.name);
    // The document is copied, because build() clears activeText_ on success. The label tells
    // processPending that the document came from text and must be stored again.
    if (activeText_) {
        pending_->doc = std::make_unique<JsonValue>(*activeText_);
        pending_->label = activeTextLabel_;
    }
}

namespace {

// A scene switch frees the old scene, the parsed file and the loader's
// scratch at once; glibc keeps freed memory inside its heap unless told to
// give it back, and the process would carry it through the whole level.
void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace

bool SceneManager::loadSceneNow(const std::string& name) {
    if (!Resources::validPath(name)) {
        world_.log().error("Scene \"" + name + "\" refused: not a valid scene name");
        return false;
    }
    // The block frees the parsed document before the memory is handed back.
    bool ok;
    {
        std::string err;
        auto doc = JsonValue::parseFile(scenePath(name), &err);
        if (!doc) {
            world_.log().error("Scene \"" + name + "\" refused: " + scenePath(name) + ": " + err);
            return false;
        }
        ok = build(name, *doc, scenePath(name));
    }
    if (ok) returnFreedMemory();
    return ok;
}

bool SceneManager::loadSceneFromText(const std::string& name, const std::string& json,
                                     const std::string& label) {
    std::string err;
    auto doc = JsonValue::parse(json, &err);
    if (!doc) {
        world_.log().error("Scene \"" + name + "\" refused: " + label + ": " + err);
        return false;
    }
    if (!build(name, *doc, label)) return false;
    // Has to follow build(), which clears activeText_ when it succeeds.
    activeText_ = std::make_unique<JsonValue>(std::move(*doc));
    activeTextLabel_ = label;
    return true;
}

// Until buildObjects reports no errors the old scene is untouched, so a refusal leaves it running.
// "name" is accepted as a key but not read: the scene's name is the caller's.
bool SceneManager::build(const std::string& name, const JsonValue& doc, const std::string& label) {
    auto refuse = [&](const std::string& why) {
        world_.log().error("Scene \"" + name + "\" refused: " + why);
        return false;
    };
    if (!doc.isObject()) return refuse(label + ": a scene file holds a JSON object");
    for (auto& k : doc.keys())
        if (k != "name" && k != "settings" && k != "objects")
            return refuse(label + ": unknown key \"" + k + "\"");
    auto objects = doc.get("objects");
    if (!objects.isArray()) return refuse(label + ": \"objects\" must be an array");

    // The serial tells new roots from old ones in the sweep below, so it is switched before
    // building. The counter starts at 1, so the first build gets 2; if that is refused the current
    // serial goes back, but the next try gets 3 and no number is reused.
    int oldSerial = world_.currentSceneSerial();
    int newSerial = ++serialCounter_;
    world_.setCurrentSceneSerial(newSerial);
    std::vector<JsonValue> list;
    for (size_t i = 0; i < objects.size(); ++i) list.push_back(objects.at(i));
    BuildResult result = buildObjects(world_, list, nullptr, label, false);
    if (!result.ok()) {
        for (auto& e : result.errors) world_.log().error(e);
        discardStaged(world_, result.roots);
        world_.setCurrentSceneSerial(oldSerial);
        return refuse(std::to_string(result.errors.size()) + " error(s) in " + label);
    }

    // The new scene is sound: the old one goes, the new one wakes.
    if (!active_.name.empty() || loadCount_ > 0) world_.notifySceneUnloading(active_);
    for (auto* r : world_.roots())
        if (!r->isPersistent() && r->sceneSerial() != newSerial) world_.destroyNow(*r);
    active_.name = name;
    active_.serial = newSerial;
    activeText_.reset();  // a text scene sets it again once built
    active_.settings = doc.get("settings");
    ++loadCount_;
    // Objects wake only after the old roots are gone and active_ is updated, so code that runs on
    // waking sees the new scene as the active one.
    for (auto* r : result.roots) world_.activate(*r);
    world_.notifySceneLoaded(active_);
    world_.log().info("Scene \"" + name + "\" loaded");
    return true;
}

// An asynchronous load from a file takes two calls: the first parses and sets progress to 0.5, the
// second builds. A plain load does both in one call, and a reload from text already has its
// document.
void SceneManager::processPending() {
    if (!pending_) return;
    Pending& p = *pending_;
    if (p.async && p.stage == 0 && !p.doc) {
        // First frame: read and parse; the scene switches at the end of the next frame.
        std::string err;
        std::optional<JsonValue> doc;
        if (!Resources::validPath(p.name))
            err = "not a valid scene name";
        else
            doc = JsonValue::parseFile(scenePath(p.name), &err);
        if (!doc) {
            world_.log().error("Scene \"" + p.name + "\" refused: " + err);
            p.op->failed = true;
            p.op->isDone = true;
            p.op->progress = 1.f;
            pending_.reset();
            return;
        }
        p.doc = std::make_unique<JsonValue>(std::move(*doc));
        p.stage = 1;
        p.op->progress = 0.5f;
        return;
    }
    // What is still needed is taken out of p, because pending_ is reset before the build and p
    // dangles from then on. Resetting first lets a load requested by waking objects become a new
    // pending request that survives this call.
    auto op = p.op;
    bool ok;
    std::string name = p.name;
    if (p.doc) {
        auto doc = std::move(p.doc);
        std::string label = p.label.empty() ? scenePath(name) : p.label;
        bool fromText = !p.label.empty();
        pending_.reset();
        ok = build(name, *doc, label);
        if (ok && fromText) {
            activeText_ = std::move(doc);
            activeTextLabel_ = label;
        }
        // Frees a file's document before the memory is returned; a text document has already moved
        // to activeText_.
        doc.reset();
        if (ok) returnFreedMemory();
    } else {
        pending_.reset();
        ok = loadSceneNow(name);
    }
    op->failed = !ok;
    op->progress = 1.f;
    op->isDone = true;
}

}  // namespace engine
