#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Images.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

Vec4 intersectClip(const Vec4& a, const Rect& r) {
    Vec4 c{std::max(a.x, r.min.x), std::max(a.y, r.min.y), std::min(a.z, r.max.x), std::min(a.w, r.max.y)};
    c.z = std::max(c.z, c.x);
    c.w = std::max(c.w, c.y);
    return c;
}

Rect screenBounds(const UiPlacement& p) {
    return p.screenBounds();
}

// What the walk needs from one object's components, found in one pass.
struct NodeInfo {
    float alpha = 1.f;
    bool blocks = true;
    bool clips = false;                       // clips its children to its rect
    const RectTransform* viewport = nullptr;  // its scroll view's viewport, when that is a child
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

NodeInfo scan(GameObject& g, const RectTransform* parentViewport) {
    NodeInfo n;
    const RectTransform* rt = nullptr;
    for (auto& c : g.components()) {
        Component* comp = c.get();
        if (auto* gr = dynamic_cast<Graphic*>(comp)) {
            if (gr->isActiveAndEnabled() && n.graphicCount < 4) n.graphics[n.graphicCount++] = gr;
        } else if (auto* r = dynamic_cast<RectTransform*>(comp)) {
            rt = r;
        } else if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) {
            if (cg->enabled()) {
                n.alpha *= cg->alpha;
                n.blocks = n.blocks && cg->blocksRaycasts;
            }
        } else if (dynamic_cast<RectMask*>(comp)) {
            n.clips = n.clips || comp->enabled();
        } else if (auto* sr = dynamic_cast<ScrollRect*>(comp)) {
            if (sr->enabled()) {
                if (!sr->viewport) n.clips = true;
                n.viewport = sr->viewport;
            }
        }
    }
    // A scroll view's viewport (itself or a child) clips the content.
    if (rt && (rt == parentViewport || rt == n.viewport)) n.clips = true;
    return n;
}

// A nested canvas with its own sort order is left out of its parent's tree.
bool drawnOnItsOwn(const GameObject& g) {
    auto* c = g.getComponent<Canvas>();
    return c && c->overrideSorting && c->drawsOnItsOwn();
}

void visit(GameObject& g, const UiPlacement& placement, Vec4 clip, float alpha, bool blocks,
           const RectTransform* parentViewport, std::vector<UiElementHit>& out) {
    if (!g.activeInHierarchy() || g.isDestroying()) return;
    NodeInfo n = scan(g, parentViewport);
    alpha *= n.alpha;
    blocks = blocks && n.blocks;
    for (int i = 0; i < n.graphicCount; ++i)
        out.push_back({n.graphics[i], &g, placement, clip, alpha, blocks});
    if (n.clips) clip = intersectClip(clip, screenBounds(placement));
    for (auto* child : g.transform().children()) {
        GameObject& cg = child->gameObject();
        if (!cg.activeInHierarchy() || drawnOnItsOwn(cg)) continue;
        visit(cg, uiChildPlacement(placement, cg), clip, alpha, blocks, n.viewport, out);
    }
}

bool insideClip(const Vec4& c, Vec2 p);

// Front to back: children (last first) before their parent, so the first hit is the topmost.
GameObject* pick(GameObject& g, const UiPlacement& placement, Vec4 clip, bool blocks,
                 const RectTransform* parentViewport, Vec2 p) {
    if (!g.activeInHierarchy() || g.isDestroying()) return nullptr;
    NodeInfo n = scan(g, parentViewport);
    blocks = blocks && n.blocks;
    Vec4 childClip = n.clips ? intersectClip(clip, screenBounds(placement)) : clip;
    const auto& children = g.transform().children();
    if (insideClip(childClip, p))
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject& cg = (*it)->gameObject();
            if (!cg.activeInHierarchy() || drawnOnItsOwn(cg)) continue;
            if (GameObject* hit = pick(cg, uiChildPlacement(placement, cg), childClip, blocks, n.viewport, p))
                return hit;
        }
    if (!blocks || !insideClip(clip, p)) return nullptr;
    bool target = false;
    for (int i = 0; i < n.graphicCount; ++i) target = target || n.graphics[i]->raycastTarget;
    if (target && placement.local.contains(placement.toLocal(placement.fromScreen(p)))) return &g;
    return nullptr;
}

bool insideClip(const Vec4& c, Vec2 p) {
    return p.x >= c.x && p.x <= c.z && p.y >= c.y && p.y <= c.w;
}

}  // namespace

UiSystem::UiSystem()
    : events_(std::make_unique<EventSystem>(*this)),
      fonts_(std::make_unique<FontLibrary>()),
      images_(std::make_unique<ImageLibrary>()) {}

UiSystem::~UiSystem() {
    // Freed without onDestroy (never woken, or with its world): the world's slot must not dangle.
    if (hasGameObject() && world().ui() == this) world().setUi(nullptr);
}

UiSystem* UiSystem::find(const World& world) {
    return world.ui();
}

void UiSystem::awake() {
    world().setUi(this);
    images_->setContentDir(world().contentDir());
    images_->setLog(&world().log());
    fonts_->setLog(&world().log());
    // Canvases enabled before the UI system existed.
    for (auto* c : world().findObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled()) addCanvas(c);
}

void UiSystem::onDestroy() {
    if (world().ui() == this) world().setUi(nullptr);
}

void UiSystem::addCanvas(Canvas* c) {
    if (std::find(registered_.begin(), registered_.end(), c) == registered_.end()) registered_.push_back(c);
}

void UiSystem::removeCanvas(Canvas* c) {
    std::erase(registered_, c);
}

const std::vector<Canvas*>& UiSystem::canvases() {
    // Canvases register while enabled; nesting can change at any time, so the
    // roots are picked and sorted on each call (there are only a few).
    canvases_.clear();
    for (Canvas* c : registered_)
        if (c->drawsOnItsOwn()) canvases_.push_back(c);
    // Sort order first, then the order of their root objects in the scene.
    auto rootIdx = [](Canvas* c) { return c->transform().root()->gameObject().rootIndex(); };
    std::stable_sort(canvases_.begin(), canvases_.end(), [&](Canvas* a, Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return rootIdx(a) < rootIdx(b);
    });
    return canvases_;
}

std::vector<UiElementHit> UiSystem::collectElements() {
    std::vector<UiElementHit> out;
    for (Canvas* c : canvases()) {
        if (!c->isActiveAndEnabled()) continue;
        GameObject& g = c->gameObject();
        visit(g, uiPlacement(g), Vec4(-1e9f, -1e9f, 1e9f, 1e9f), 1.f, true, nullptr, out);
    }
    return out;
}

void UiSystem::collectElements(Canvas& canvas, std::vector<UiElementHit>& out) {
    GameObject& g = canvas.gameObject();
    visit(g, uiPlacement(g), Vec4(-1e9f, -1e9f, 1e9f, 1e9f), 1.f, true, nullptr, out);
}

std::vector<GameObject*> UiSystem::raycastAll(Vec2 p) {
    std::vector<GameObject*> hits;
    auto elements = collectElements();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        if (!insideClip(it->clip, p)) continue;
        const UiPlacement& pl = it->placement;
        Vec2 local = pl.toLocal(pl.fromScreen(p));
        if (pl.local.contains(local)) hits.push_back(it->object);
    }
    return hits;
}

GameObject* UiSystem::raycast(Vec2 p) {
    const auto& list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Canvas* c = *it;
        if (!c->isActiveAndEnabled()) continue;
        GameObject& g = c->gameObject();
        if (GameObject* hit = pick(g, uiPlacement(g), Vec4(-1e9f, -1e9f, 1e9f, 1e9f), true, nullptr, p))
            return hit;
    }
    return nullptr;
}

void UiSystem::buildDrawList(UiDrawList& out) {
    int resets = fonts_->atlas().resets();
    for (int attempt = 0; attempt < 3; ++attempt) {
        out.clear();
        for (auto& e : collectElements()) {
            UiDrawContext ctx;
            ctx.placement = e.placement;
            ctx.clip = e.clip;
            ctx.alpha = e.alpha;
            ctx.fonts = fonts_.get();
            if (e.clip.z <= e.clip.x || e.clip.w <= e.clip.y) continue;
            e.graphic->draw(out, ctx);
        }
        // The glyph atlas filled up and restarted mid-build: earlier glyphs are gone, build again
        // (a third time when it started over at its size and then had to grow).
        if (fonts_->atlas().resets() == resets) break;
        resets = fonts_->atlas().resets();
    }
}

const UiDrawList& UiSystem::drawList() {
    int64_t frame = world().time().frameCount;
    if (frame != drawListFrame_) {
        drawListFrame_ = frame;
        buildDrawList(drawList_);
    }
    return drawList_;
}

void UiSystem::processInput() {
    int64_t frame = world().time().frameCount;
    if (frame == inputFrame_) return;
    inputFrame_ = frame;
    events_->process(world().input());
}

void UiSystem::fixedUpdate() {
    processInput();
}
void UiSystem::update() {
    processInput();
}

UiSystem& installUi(World& world) {
    if (auto* ui = UiSystem::find(world)) return *ui;
    // Not part of any scene being built: it is the world's, and survives loads.
    bool building = world.building();
    world.setBuilding(false);
    GameObject& g = world.createObject("[UiSystem]");
    world.dontDestroyOnLoad(g);
    UiSystem& ui = g.addComponent<UiSystem>();
    world.setBuilding(building);
    return ui;
}

UiSystem& uiSystem(World& world) {
    return installUi(world);
}

GameObject* uiElementAt(Vec2 screenPoint) {
    World* w = World::currentOrNull();
    return w ? uiSystem(*w).raycast(screenPoint) : nullptr;
}

}  // namespace engine

namespace engine {
const UiDrawList& uiDrawList(World& world) {
    return uiSystem(world).drawList();
}
}  // namespace engine
