#pragma once
#include <memory>

namespace engine {
class WebService;
}

namespace backends {

struct CurlWebOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    int maxRedirects = 5;
};

// The real web: libcurl's multi interface, advanced without blocking once a
// frame. http and https only (redirects included), TLS verified, bodies capped
// while they arrive, answers delivered on the main loop. Reachability is an
// interface that is up and carries a non-loopback address.
std::unique_ptr<engine::WebService> makeCurlWeb(CurlWebOptions options = {});

}  // namespace backends
