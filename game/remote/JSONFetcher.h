#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/remote/AppInfo.h"

// The version document, read untrusted: "vCode" is a decimal text.
struct Version_PriceJSONData {
    std::string vCode;
};

// The app list, read untrusted. A member absent from the document stays unset.
struct OurAppJSON {
    bool hasResponseCode = false;
    std::string responseCode;
    bool hasApps = false;
    std::vector<AppInfo> arrlstOurApps;
};

// Fetches the remote documents (the version document and the app list) and
// the app list's pictures. The game controller decides when; the fetcher lives
// on the controller's object, so for the whole run. At most one request of
// each document is in flight: a slow server never gets a pile of them.
class JSONFetcher : public engine::Component {
  public:
    static JSONFetcher* _instance;
    std::string responseCode;
    std::vector<AppInfo> arrlstOurApps;
    bool isOurAppJsonDone = false;
    std::string jsonVersionCode;
    bool isVersionCodeJsonDone = false;

    // Largest picture side taken from the app list (a bigger header is refused before decoding).
    static constexpr int kMaxPictureSide = 1024;

    void awake() override;
    void onDestroy() override;

    engine::Sequence versionCodeJsonRequest();
    engine::Sequence OurAppJsonRequest();
    engine::Sequence getImage(std::string imgUrl, int index);

    // Each returns false when it parks the request because one is in flight.
    bool requestVersionCodeJson();
    bool requestOurAppJson();
    void requestOurAppImage(const std::string& url, int index);

    static std::optional<Version_PriceJSONData> readVersion(const std::string& text);
    static std::optional<OurAppJSON> readOurApps(const std::string& text);
    // Our own entry left out, "<br/>" taken out of the descriptions.
    static std::vector<AppInfo> filterApps(std::vector<AppInfo> apps);
    // A picture from the answer's bytes, or null (with the reason) when it is no usable picture.
    static engine::ImagePtr decodePicture(const std::string& bytes, std::string* why);

    int requestsStarted() const { return requestsStarted_; }
    bool versionInFlight() const { return versionInFlight_; }
    bool appsInFlight() const { return appsInFlight_; }

  private:
    int requestsStarted_ = 0;
    bool versionInFlight_ = false;
    bool appsInFlight_ = false;
};
