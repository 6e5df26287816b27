#pragma once
#include <string>

#include "engine/scene/Component.h"

// Fetches the remote documents: the version document and the app list, and
// the app list's pictures. It marks each document done once one was accepted.
class JSONFetcher : public engine::Component {
  public:
    static JSONFetcher* _instance;
    bool isOurAppJsonDone = false;
    bool isVersionCodeJsonDone = false;

    void awake() override;
    void onDestroy() override;

    void requestVersionCodeJson();
    void requestOurAppJson();
    void requestOurAppImage(const std::string& url, int index);

    int requestsStarted() const { return requestsStarted_; }

  private:
    int requestsStarted_ = 0;
};
