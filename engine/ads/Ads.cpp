/*
 * Simulates an advert network within the process: a seeded draw decides whether a load is filled.
 * LoadAd() starts a countdown that frameUpdate() finishes, Show() opens one advert at a time in
 * the shared show_ record, and frameUpdate() then carries it to its reward and close. With an
 * overlay the player's tap ends the show; without one the script's settings do. Callbacks fire
 * from Show() and frameUpdate(), after the state they report is set.
 */
#include "engine/ads/Ads.h"

#include <fstream>
#include <random>

#include "engine/World.h"

namespace engine {

namespace {
std::string hex32(std::mt19937_64& g) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) s += digits[g() & 15];
    return s;
}
bool isHex32(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}
}  // namespace

AdsService::AdsService(AdsConfig config) : config_(std::move(config)), rng_(config_.seed) {
    video_.service_ = this;
}

AdsService::~AdsService() {
    if (overlay_ && show_.active) overlay_->hide();
}

// Null when no ads service is set. The cast is unchecked, so the slot must hold an AdsService.
AdsService* ads(World& world) {
    return static_cast<AdsService*>(world.service(ServiceId::Ads));
}

void AdsService::Initialize(const std::string& appId) {
    appId_ = appId;
}

const std::string& AdsService::deviceUniqueIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    if (config_.deviceIdFile.empty()) {
        // The same seed gives the same id. A separate generator keeps the fill draws of rng_
        // independent of whether the id was asked for.
        std::mt19937_64 g(config_.seed ^ 0x9e3779b97f4a7c15ull);
        deviceId_ = hex32(g);
        return deviceId_;
    }
    std::ifstream in(config_.deviceIdFile);
    std::string line;
    // A missing, empty or malformed line falls through to a new id, which replaces the file's
    // content.
    if (in && std::getline(in, line) && isHex32(line)) return deviceId_ = line;
    // A fresh install: a random id that says nothing about the machine or its user.
    std::random_device rd;
    std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd());
    deviceId_ = hex32(g);
    std::ofstream out(config_.deviceIdFile, std::ios::trunc);
    out << deviceId_ << "\n";
    return deviceId_;
}

// The caller owns the advert; the service keeps a weak pointer and prunes dead ones here, so the
// list does not grow with every advert ever made.
std::shared_ptr<InterstitialAd> AdsService::CreateInterstitial(const std::string& adUnitId) {
    auto ad = std::make_shared<InterstitialAd>();
    ad->service_ = this;
    ad->unit_ = adUnitId;
    std::erase_if(interstitials_, [](const std::weak_ptr<InterstitialAd>& w) { return w.expired(); });
    interstitials_.push_back(ad);
    return ad;
}

// The draw lies in [0, 1), so a rate of 1 fills each load, 0 fills none and 0.25 about one in
// four.
bool AdsService::drawFill() {
    std::uniform_real_distribution<double> d(0.0, 1.0);
    return d(rng_) < double(config_.fillRate);
}

// Even with zero latency the result arrives in a later frameUpdate(), not inside this call.
void InterstitialAd::LoadAd(const AdRequest& request) {
    if (!service_ || state_ == State::Destroyed) return;
    if (state_ == State::Loading) return;  // one load at a time
    service_->requests_.push_back(request);
    ++service_->loads_;
    state_ = State::Loading;
    loadLeft_ = service_->config_.loadLatency;
}

void InterstitialAd::Show() {
    if (!service_ || state_ != State::Loaded || service_->show_.active) return;
    service_->startShow(this);
}

// Ends the show only if it is this advert's own, and sends no OnAdClosed. The state is final:
// LoadAd() and Show() refuse it afterwards.
void InterstitialAd::Destroy() {
    if (service_ && service_->show_.active && !service_->show_.video) {
        auto s = service_->show_.inter.lock();
        if (s.get() == this) service_->endShow();
    }
    state_ = State::Destroyed;
}

void RewardBasedVideoAd::LoadAd(const AdRequest& request, const std::string&) {
    if (!service_ || state_ == State::Loading || state_ == State::Showing) return;
    service_->requests_.push_back(request);
    ++service_->loads_;
    ++loadsStarted_;
    state_ = State::Loading;
    loadLeft_ = service_->config_.loadLatency;
}

void RewardBasedVideoAd::Show() {
    if (!service_ || state_ != State::Loaded || service_->show_.active) return;
    service_->startShow(nullptr);
}

void AdsService::startShow(InterstitialAd* inter) {
    show_ = Show{};
    show_.active = true;
    show_.video = inter == nullptr;
    if (inter) {
        for (auto& w : interstitials_)
            if (auto s = w.lock(); s.get() == inter) show_.inter = s;
        inter->state_ = InterstitialAd::State::Showing;
        if (overlay_) overlay_->show("interstitial");
        if (inter->OnAdOpening) inter->OnAdOpening();
    } else {
        video_.state_ = RewardBasedVideoAd::State::Showing;
        if (overlay_) overlay_->show("video");
        if (video_.OnAdOpening) video_.OnAdOpening();
        if (video_.OnAdStarted) video_.OnAdStarted();
    }
}

void AdsService::endShow() {
    if (overlay_) overlay_->hide();
    show_.active = false;
}

void AdsService::frameUpdate(float dt) {
    // Loads finishing this frame. Callbacks may create or destroy adverts, so walk a copy.
    auto inters = interstitials_;
    for (auto& w : inters) {
        auto ad = w.lock();
        if (!ad || ad->state_ != InterstitialAd::State::Loading) continue;
        // A latency of 0.5 at 0.2 per frame leaves 0.3, 0.1, then -0.1, so the third frame
        // completes the load.
        ad->loadLeft_ -= dt;
        if (ad->loadLeft_ > 0) continue;
        if (drawFill()) {
            ad->state_ = InterstitialAd::State::Loaded;
            if (ad->OnAdLoaded) ad->OnAdLoaded();
        } else {
            ad->state_ = InterstitialAd::State::Empty;
            if (ad->OnAdFailedToLoad) ad->OnAdFailedToLoad("No fill");
        }
    }
    if (video_.state_ == RewardBasedVideoAd::State::Loading) {
        video_.loadLeft_ -= dt;
        if (video_.loadLeft_ <= 0) {
            if (drawFill()) {
                video_.state_ = RewardBasedVideoAd::State::Loaded;
                if (video_.OnAdLoaded) video_.OnAdLoaded();
            } else {
                video_.state_ = RewardBasedVideoAd::State::Empty;
                if (video_.OnAdFailedToLoad) video_.OnAdFailedToLoad("No fill");
            }
        }
    }

    if (!show_.active) return;
    show_.elapsed += dt;
    bool tapped = overlay_ ? overlay_->closeTapped() : false;
    if (!show_.video) {
        auto ad = show_.inter.lock();
        // Covers an advert whose last owner let go mid-show as well as one destroyed by call.
        if (!ad || ad->state_ == InterstitialAd::State::Destroyed) {
            endShow();  // a destroyed interstitial sends nothing
            return;
        }
        bool close = overlay_ ? tapped : show_.elapsed >= script_.interstitialCloseAfter;
        if (!close) return;
        // The show ends and the state settles before the callback, so OnAdClosed can load or show
        // another advert.
        endShow();
        ad->state_ = InterstitialAd::State::Used;
        if (ad->OnAdClosed) ad->OnAdClosed();
        return;
    }
    double left = double(config_.videoSeconds) - show_.elapsed;
    // Paid once per show, and ahead of the close check, so a tap on the frame the video ends still
    // earns the reward. Skipping a 15 s video at 5 s closes it without one.
    if (!show_.rewarded && left <= 0) {
        show_.rewarded = true;
        if (video_.OnAdRewarded) video_.OnAdRewarded("coins", 1.0);
    }
    if (overlay_) overlay_->update(float(left > 0 ? left : 0), show_.rewarded);
    bool close;
    if (overlay_)
        close = tapped;
    else if (script_.watchVideoToEnd)
        close = show_.rewarded;
    else
        close = show_.elapsed >= script_.skipAfter;
    if (!close) return;
    endShow();
    // The video is spent; Show() is ignored until another load fills it.
    video_.state_ = RewardBasedVideoAd::State::Empty;
    if (video_.OnAdClosed) video_.OnAdClosed();
}

}  // namespace engine
