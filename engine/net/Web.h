#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/services/Service.h"

namespace engine {

struct WebResponse {
    int status = 0;  // HTTP status; 0 when the request never got an answer
    std::string body;
    std::string error;  // transport error text, empty on an answer
    bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using WebCallback = std::function<void(const WebResponse&)>;

// Web requests and network reachability. Completions are delivered on the main
// loop (in frameUpdate), never from another thread.
class WebService : public Service {
  public:
    const char* name() const override { return "web"; }
    virtual bool reachable() const = 0;
    virtual void get(const std::string& url, WebCallback done,
                     const std::map<std::string, std::string>& headers = {}) = 0;
};

// No network: reachability as set (false by default); every request fails on the next frame.
class NullWeb final : public WebService {
  public:
    bool reachable() const override { return reachable_; }
    void setReachable(bool r) { reachable_ = r; }
    void get(const std::string& url, WebCallback done,
             const std::map<std::string, std::string>& headers) override;
    void frameUpdate(float) override;
    const std::vector<std::string>& requested() const { return requested_; }

  private:
    bool reachable_ = false;
    std::vector<std::pair<std::string, WebCallback>> pending_;
    std::vector<std::string> requested_;
};

WebService* web(World& world);

}  // namespace engine
