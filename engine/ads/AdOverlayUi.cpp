/*
 * Puts an advert over the whole game and reports when the player wants it closed. The owner calls
 * show(), then update() and closeTapped() as frames pass, and hide() at the end; the object tree
 * is built on the first show() and afterwards switched on and off. While it is up, an input sink
 * feeds take(), which turns Escape, or a left click or touch on the visible button, into one flag.
 * The overlay does not close itself: the caller reads that flag and decides.
 */
#include "engine/ads/AdOverlayUi.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Above every canvas a scene can carry.
constexpr int kOverlaySortOrder = 1 << 20;

const Color kBackdrop{0.02f, 0.02f, 0.04f, 0.96f};
const Color kCard{0.12f, 0.13f, 0.17f, 1.f};
const Color kButton{0.85f, 0.55f, 0.2f, 1.f};
const Color kText{0.95f, 0.93f, 0.88f, 1.f};
const Color kDim{0.65f, 0.65f, 0.7f, 1.f};
const Color kTrack{0.25f, 0.26f, 0.3f, 1.f};

class UiAdOverlay final : public AdOverlay {
  public:
    explicit UiAdOverlay(World& world) : world_(world) {}
    // The sink's lambda captures this, so it must not stay installed once the overlay is gone.
    ~UiAdOverlay() override {
        if (showing_) world_.input().setSink(nullptr);
    }

    void show(const std::string& kind) override {
        // Builds on first use, and again whenever root_ no longer resolves to an object.
        if (!root_) build();
        GameObject* root = root_.get();
        if (!root) return;
        video_ = kind == "video";
        earned_ = false;
        tapped_ = false;
        showing_ = true;
        root->setActive(true);
        setText(label_, video_ ? "REWARDED VIDEO" : "ADVERTISEMENT");
        setText(headline_,
                video_ ? "Watch to the end for your reward" : "Brimhollow\nHold the town. Free the living.");
        setText(countdown_, "");
        totalSeconds_ = 0;
        setProgress(0);
        // An interstitial can be closed at once; a video starts with skip only, and update() swaps
        // in close when the reward is earned.
        setActive(track_, video_);
        setActive(close_, !video_);
        setActive(skip_, video_);
        world_.input().setSink([this](const InputEvent& e) { take(e); });
    }

    void update(float secondsLeft, bool rewardEarned) override {
        if (!video_) return;
        // The first report after show() becomes the full length, so progress starts at 0. With 20
        // s first and 15 s now, the bar stands at 1 - 15/20 = 0.25; a first report of 0 gives a
        // full bar instead of a division by zero.
        if (totalSeconds_ <= 0) totalSeconds_ = secondsLeft;
        setProgress(totalSeconds_ > 0 ? 1.f - secondsLeft / totalSeconds_ : 1.f);
        if (rewardEarned) {
            if (!earned_) {
                earned_ = true;
                setText(countdown_, "Reward earned - close to collect");
                setActive(skip_, false);
                setActive(close_, true);
            }
            return;
        }
        // Rounded up, so 4.2 s left reads 5 s and the text does not reach 0 while time remains.
        setText(countdown_, "Reward in " + std::to_string(int(std::ceil(secondsLeft))) + " s");
    }

    // Also drops an unread tap, so it cannot close the next advert.
    void hide() override {
        showing_ = false;
        tapped_ = false;
        if (GameObject* root = root_.get()) root->setActive(false);
        world_.input().setSink(nullptr);
    }

    // Reading the flag clears it, so one tap is reported once.
    bool closeTapped() override { return std::exchange(tapped_, false); }

  private:
    void take(const InputEvent& e) {
        switch (e.kind) {
            case InputEvent::KeyE:
                if (e.down && Key(e.code) == Key::Escape) tapped_ = true;
                break;
            case InputEvent::MoveE:
                // Mouse button events are tested against the last move, so the position has to be
                // stored here; touches carry their own.
                mouse_ = e.pos;
                break;
            case InputEvent::MouseE:
                if (e.down && MouseButton(e.code) == MouseButton::Left && onButton(mouse_)) tapped_ = true;
                break;
            case InputEvent::TouchE:
                if (e.phase == TouchPhase::Began && onButton(e.pos)) tapped_ = true;
                break;
            default:
                break;
        }
    }

    // The button on show (close, or skip while a video runs) is the topmost target under the point.
    bool onButton(Vec2 p) {
        GameObject* hit = uiSystem(world_).raycast(p);
        if (!hit) return false;
        // The hit must be the button object itself, which works because captions are not raycast
        // targets. The active check rules out whichever of the two is hidden.
        for (const Ref<GameObject>* b : {&close_, &skip_})
            if (GameObject* g = b->get(); g && g == hit && g->activeInHierarchy()) return true;
        return false;
    }

    // Makes a box with a centred pivot, so pos places its middle relative to the anchors. Equal
    // anchors give a box of the given size; anchors 0 to 1 with zero size stretch it over the
    // parent.
    GameObject& rect(const std::string& name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 size,
                     Vec2 pos) {
        GameObject& g = world_.createObject(name, parent ? &parent->transform() : nullptr);
        auto& rt = g.addComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = Vec2(0.5f);
        rt.sizeDelta = size;
        rt.setAnchoredPosition(pos);
        return g;
    }

    Text& text(GameObject& parent, const std::string& name, float size, const Color& colour) {
        GameObject& g = rect(name, &parent, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
        auto& t = g.addComponent<Text>();
        t.fontSize = size;
        t.alignment = TextAnchor::MiddleCenter;
        t.setColor(colour);
        // Lets the ray pass to the button behind the caption, which is what onButton() compares
        // with.
        t.raycastTarget = false;
        return t;
    }

    GameObject& button(GameObject& parent, const std::string& name, const std::string& caption, Vec2 anchor,
                       Vec2 size, Vec2 pos) {
        GameObject& g = rect(name, &parent, anchor, anchor, size, pos);
        auto& img = g.addComponent<UiImage>();
        img.setColor(kButton);
        img.raycastTarget = true;
        text(g, "Caption", 30, kText).text = "<b>" + caption + "</b>";
        return g;
    }

    void build() {
        // The world's, not a scene's: it survives loads and is not saved with any scene.
        bool building = world_.building();
        // Cleared for the duration and restored below, so an advert first shown during a build
        // leaves that state as it was found.
        world_.setBuilding(false);
        GameObject& root = world_.createObject("[AdOverlay]");
        world_.dontDestroyOnLoad(root);
        root.addComponent<RectTransform>();
        root.addComponent<Canvas>().sortOrder = kOverlaySortOrder;
        GameObject& backdrop = rect("Backdrop", &root, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
        auto& shade = backdrop.addComponent<UiImage>();
        shade.setColor(kBackdrop);
        shade.raycastTarget = true;  // nothing under the advert can be touched
        GameObject& card = rect("Card", &root, Vec2(0.5f), Vec2(0.5f), Vec2(820, 440), Vec2(0, 10));
        card.addComponent<UiImage>().setColor(kCard);
        card.getComponent<UiImage>()->raycastTarget = false;
        GameObject& labelBox =
            rect("Label", &card, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(760, 50), Vec2(0, -45));
        label_ = &text(labelBox, "Text", 24, kDim);
        GameObject& headBox = rect("Headline", &card, Vec2(0.5f), Vec2(0.5f), Vec2(760, 200), Vec2(0, 20));
        headline_ = &text(headBox, "Text", 44, kText);
        GameObject& countBox =
            rect("Countdown", &card, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(760, 60), Vec2(0, 60));
        countdown_ = &text(countBox, "Text", 30, kText);
        GameObject& track =
            rect("Progress", &card, Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(700, 10), Vec2(0, 110));
        auto& trackImage = track.addComponent<UiImage>();
        trackImage.setColor(kTrack);
        trackImage.raycastTarget = false;
        GameObject& fill = rect("Fill", &track, Vec2(0), Vec2(0, 1), Vec2(0), Vec2(0));
        fill.getComponent<RectTransform>()->pivot = Vec2(0, 0.5f);
        auto& fillImage = fill.addComponent<UiImage>();
        fillImage.setColor(kButton);
        fillImage.raycastTarget = false;
        track_ = &track;
        fill_ = &fill;
        // Both buttons hang from the root's corners, not the card. The close button's centre is 70
        // in from the right and top; at 88 wide it leaves a gap of 70 - 44 = 26.
        close_ = &button(root, "Close", "X", Vec2(1, 1), Vec2(88, 88), Vec2(-70, -70));
        skip_ = &button(root, "Skip", "SKIP", Vec2(1, 0), Vec2(200, 80), Vec2(-130, 70));
        root.setActive(false);
        world_.setBuilding(building);
        root_ = &root;
    }

    // The video's progress: the fill grows from the left of its track.
    void setProgress(float f) {
        auto* fill = fill_.get();
        auto* rt = fill ? fill->getComponent<RectTransform>() : nullptr;
        if (!rt) return;
        // Clamped so the fill cannot run past its track; at 0.25 it covers 175 of the track's 700
        // units.
        f = f < 0 ? 0 : (f > 1 ? 1 : f);
        rt->anchorMax = Vec2(f, 1);
    }

    static void setText(const Ref<Text>& t, const std::string& s) {
        if (Text* p = t.get()) p->text = s;
    }
    static void setActive(const Ref<GameObject>& g, bool on) {
        if (GameObject* p = g.get()) p->setActive(on);
    }

    World& world_;
    Ref<GameObject> root_, close_, skip_, track_, fill_;
    float totalSeconds_ = 0;
    Ref<Text> label_, headline_, countdown_;
    Vec2 mouse_{-1, -1};
    bool video_ = false, earned_ = false, tapped_ = false, showing_ = false;
};

}  // namespace

// The overlay keeps a reference to world, so the world must outlive it.
std::unique_ptr<AdOverlay> makeUiAdOverlay(World& world) {
    return std::make_unique<UiAdOverlay>(world);
}

}  // namespace engine
