// The remote documents as the server sends them: any bytes read as the version
// document and as the app list, and the list's entries filtered for the panel.
#include <cstdint>
#include <string>

#include "game/remote/JSONFetcher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto v = JSONFetcher::readVersion(text)) {
        volatile size_t n = v->vCode.size();
        (void)n;
    }
    if (auto apps = JSONFetcher::readOurApps(text)) {
        auto kept = JSONFetcher::filterApps(apps->arrlstOurApps);
        volatile size_t n = kept.size() + apps->responseCode.size();
        (void)n;
    }
    return 0;
}
