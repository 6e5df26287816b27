#pragma once
// The advertising stand-in: what the phone's ad SDK does, with a real local
// behaviour. Loads take a configurable latency and succeed at a configurable
// fill rate, drawn from the stand-in's own generator (the world's random is
// the game's; an advert must never move a replay). One load of each advert
// at a time. Shown adverts run on a viewer: headless, a scripted twin plays
// them to the end or skips; with a window, an overlay over every canvas.
// Notifications are delivered on the main loop, in frameUpdate.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/services/Service.h"

namespace engine {

struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    std::string gender;
    int birthYear = 0, birthMonth = 0, birthDay = 0;
    bool childDirected = false;
    std::map<std::string, std::string> extras;
};

class AdRequestBuilder {
  public:
    AdRequestBuilder& AddKeyword(const std::string& k) { return r_.keywords.push_back(k), *this; }
    AdRequestBuilder& AddTestDevice(const std::string& d) { return r_.testDevices.push_back(d), *this; }
    AdRequestBuilder& SetGender(const std::string& g) { return r_.gender = g, *this; }
    AdRequestBuilder& SetBirthday(int y, int m, int d) {
        r_.birthYear = y, r_.birthMonth = m, r_.birthDay = d;
        return *this;
    }
    AdRequestBuilder& TagForChildDirectedTreatment(bool on) { return r_.childDirected = on, *this; }
    AdRequestBuilder& AddExtra(const std::string& k, const std::string& v) { return r_.extras[k] = v, *this; }
    AdRequest Build() const { return r_; }

  private:
    AdRequest r_;
};

class AdsService;

// One interstitial advert. Replaced by every request; a destroyed one sends nothing.
class InterstitialAd {
  public:
    std::function<void()> OnAdLoaded, OnAdOpening, OnAdClosed, OnAdLeavingApplication;
    std::function<void(const std::string&)> OnAdFailedToLoad;

    const std::string& adUnitId() const { return unit_; }
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();
    void Destroy();
    bool destroyed() const { return state_ == State::Destroyed; }

  private:
    friend class AdsService;
    enum class State { Empty, Loading, Loaded, Showing, Used, Destroyed };
    AdsService* service_ = nullptr;
    std::string unit_;
    State state_ = State::Empty;
    double loadLeft_ = 0;
};

// The SDK's one shared rewarded-video object.
class RewardBasedVideoAd {
  public:
    std::function<void()> OnAdLoaded, OnAdOpening, OnAdStarted, OnAdClosed, OnAdLeavingApplication;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void(const std::string& type, double amount)> OnAdRewarded;

    void LoadAd(const AdRequest& request, const std::string& adUnitId);
    bool IsLoaded() const { return state_ == State::Loaded; }
    void Show();
    bool loading() const { return state_ == State::Loading; }
    int loadsStarted() const { return loadsStarted_; }

  private:
    friend class AdsService;
    enum class State { Empty, Loading, Loaded, Showing };
    AdsService* service_ = nullptr;
    State state_ = State::Empty;
    double loadLeft_ = 0;
    int loadsStarted_ = 0;
};

struct AdsConfig {
    float loadLatency = 1.f;   // seconds from a load to its answer
    float fillRate = 1.f;      // share of loads that get an advert, 0..1
    uint64_t seed = 0x5eed;    // the stand-in's own generator
    float videoSeconds = 5.f;  // length of a rewarded video
    // Where the install's random identifier is kept; empty: one from the seed, for this run only.
    std::string deviceIdFile;
};

// What the viewer does with a shown advert, headless.
struct AdScript {
    float interstitialCloseAfter = 1.f;  // seconds until the close button is tapped
    bool watchVideoToEnd = true;         // false: skip (no reward) after skipAfter
    float skipAfter = 1.f;
};

// Draws a shown advert (the windowed overlay) and reports the viewer's taps.
class AdOverlay {
  public:
    virtual ~AdOverlay() = default;
    // kind "interstitial" or "video"; secondsLeft of the video's countdown (0 for interstitials).
    virtual void show(const std::string& kind) = 0;
    virtual void update(float secondsLeft, bool rewardEarned) = 0;
    virtual void hide() = 0;
    // The close (interstitial, finished video) or skip (running video) button, or Escape.
    virtual bool closeTapped() = 0;
};

class AdsService : public Service {
  public:
    explicit AdsService(AdsConfig config = {});
    ~AdsService() override;
    const char* name() const override { return "ads stand-in"; }
    void attach(World& world) override { world_ = &world; }
    void frameUpdate(float dt) override;

    // SDK surface.
    void Initialize(const std::string& appId);
    void SetiOSAppPauseOnBackground(bool on) { pauseOnBackground_ = on; }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId);
    RewardBasedVideoAd& Instance() { return video_; }
    // A random identifier of this install (never the hardware's, the host's or the user's).
    const std::string& deviceUniqueIdentifier();

    // Stand-in controls.
    AdsConfig& config() { return config_; }
    AdScript& script() { return script_; }
    void setOverlay(std::unique_ptr<AdOverlay> overlay) { overlay_ = std::move(overlay); }
    bool showing() const { return show_.active; }
    const std::string& appId() const { return appId_; }
    int loadsStarted() const { return loads_; }
    const std::vector<AdRequest>& requests() const { return requests_; }

  private:
    friend class InterstitialAd;
    friend class RewardBasedVideoAd;
    bool drawFill();
    void startShow(InterstitialAd* inter);
    void endShow();

    AdsConfig config_;
    AdScript script_;
    World* world_ = nullptr;
    std::string appId_;
    std::string deviceId_;
    bool pauseOnBackground_ = false;
    std::mt19937_64 rng_;
    std::vector<std::weak_ptr<InterstitialAd>> interstitials_;
    RewardBasedVideoAd video_;
    std::unique_ptr<AdOverlay> overlay_;
    std::vector<AdRequest> requests_;
    int loads_ = 0;
    struct Show {
        bool active = false;
        bool video = false;
        std::weak_ptr<InterstitialAd> inter;
        double elapsed = 0;
        bool rewarded = false;
    } show_;
};

AdsService* ads(World& world);

}  // namespace engine
