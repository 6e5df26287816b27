/*
 * Runs web requests through curl's multi interface without a thread of its own. start sets up a
 * transfer, and frameUpdate moves all of them forward, so nothing is sent or received unless it
 * keeps being called. Arriving bytes collect in the Transfer through onData; finish turns the
 * result into a response, frees the curl handles and runs the callback. Refused addresses are
 * answered from frameUpdate too, so a callback never runs inside start. Reachability is a separate
 * check that looks only at the device's network interfaces.
 */
#include "backends/curl/CurlWeb.h"

#include <curl/curl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <chrono>
#include <list>
#include <string>

#include "engine/World.h"
#include "engine/net/Web.h"

namespace backends {

namespace {

// curl_global_init is not thread-safe and must run once before any handle.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// True once one running interface has an address usable beyond this device. It shows that a
// network is attached, not that a server answers. A failed listing counts as no network.
bool interfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // Some interfaces carry no address at all, so the null test must come before the family is
        // read.
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        if (a->ifa_flags & IFF_LOOPBACK) continue;
        int family = a->ifa_addr->sa_family;
        if (family == AF_INET) {
            auto* in = reinterpret_cast<sockaddr_in*>(a->ifa_addr);
            // The top byte in host order is the first number of the address; 127 is the loopback
            // range.
            up = (ntohl(in->sin_addr.s_addr) >> 24) != 127;
        } else if (family == AF_INET6) {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(a->ifa_addr);
            // A device gives itself link-local addresses without any router, so they prove no
            // connection.
            up = !IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) && !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
        }
    }
    freeifaddrs(list);
    return up;
}

class CurlWeb final : public engine::WebService {
  public:
    explicit CurlWeb(CurlWebOptions o) : options_(o) {
        // A function-local static is built exactly once, by the first CurlWeb, and later ones
        // share it.
        static CurlGlobal global;
        multi_ = curl_multi_init();
    }
    // Unfinished transfers are dropped without running their callbacks. Each handle leaves the
    // multi handle before it is freed, and the multi handle goes last.
    ~CurlWeb() override {
        for (auto& t : transfers_) {
            curl_multi_remove_handle(multi_, t.easy);
            curl_easy_cleanup(t.easy);
            curl_slist_free_all(t.headers);
        }
        curl_multi_cleanup(multi_);
    }
    const char* name() const override { return "curl web"; }
    void attach(engine::World& world) override { world_ = &world; }
    // Refused requests count as well, since their callbacks are still owed.
    size_t inFlight() const override { return transfers_.size() + refused_.size(); }

    void frameUpdate(float) override {
        // Taken out first because a callback may call start and add to refused_ during the loop;
        // such a refusal is answered next frame.
        auto refused = std::move(refused_);
        refused_.clear();
        for (auto& done : refused) {
            engine::WebResponse r;
            r.error = "refused address";
            if (done) done(r);
        }
        if (transfers_.empty()) return;
        int running = 0;
        curl_multi_perform(multi_, &running);
        int left = 0;
        // finish removes the handle, which ends the life of msg. The result is therefore passed by
        // value and msg isn't read again before the next call.
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
                if (it->easy != msg->easy_handle) continue;
                finish(*it, msg->data.result);
                // The callback in finish may have added transfers; a list keeps this iterator
                // valid through that.
                transfers_.erase(it);
                break;
            }
        }
    }

  protected:
    bool deviceReachable() const override {
        // getifaddrs is cheap but not free; the game asks every second at most, tests every frame.
        auto now = std::chrono::steady_clock::now();
        // The first call always looks. With calls at 0, 300 and 600 ms, the middle one reuses the
        // cached answer.
        if (now - checkedAt_ > std::chrono::milliseconds(500) || !checked_) {
            cachedUp_ = interfaceUp();
            checkedAt_ = now;
            checked_ = true;
        }
        return cachedUp_;
    }

    void start(engine::WebRequest req, engine::WebCallback done) override {
        if (!engine::isWebUrl(req.url)) {
            refused_.push_back(std::move(done));
            return;
        }
        // The Transfer goes into the list before setup, because curl is given its address below.
        transfers_.emplace_back();
        Transfer& t = transfers_.back();
        t.done = std::move(done);
        t.maxBytes = req.maxBytes;
        t.url = req.url;
        t.postBody = std::move(req.body);
        CURL* e = t.easy = curl_easy_init();
        // curl copies string options such as this one, so they needn't outlive the call.
        curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects get the same limit, so a web address can't lead on to another scheme such as
        // file.
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(options_.maxRedirects));
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options_.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options_.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // No signals: timeouts must not touch the process's signal handlers.
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent().c_str());
        // A declared length over the cap is refused before any byte arrives.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(req.maxBytes));
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlWeb::onData);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
        for (auto& [k, v] : req.headers) {
            // A header name or value with a line break would forge further headers.
            if ((k + v).find_first_of("\r\n") != std::string::npos || k.empty()) continue;
            t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
        }
        // curl doesn't copy this list; it stays in the Transfer until finish or the destructor
        // frees it.
        if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        // A method other than POST goes out as curl's default, GET.
        if (req.method == "POST") {
            // With an explicit size the body may contain zero bytes. curl reads POSTFIELDS in
            // place, which is why the body was moved into the Transfer.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.postBody.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postBody.c_str());
        }
        curl_multi_add_handle(multi_, e);
    }

  private:
    struct Transfer {
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        std::string url;
        std::string body;
        std::string postBody;
        size_t maxBytes = engine::kMaxDocumentBytes;
        // Tells our own abort in onData apart from other write errors.
        bool overCap = false;
        engine::WebCallback done;
    };

    // Receives the body piece by piece during curl_multi_perform. With a cap of 100 and 80 bytes
    // held, 20 more are accepted, but 30 abort the transfer and none of them are stored.
    static size_t onData(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        if (t->body.size() + n > t->maxBytes) {
            t->overCap = true;
            return 0;  // aborts the transfer (CURLE_WRITE_ERROR)
        }
        t->body.append(data, n);
        return n;
    }

    // An HTTP status such as 404 is not an error here: the response carries the status and the
    // body, with error empty. Status 0 means no response arrived.
    void finish(Transfer& t, CURLcode code) {
        engine::WebResponse r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = int(status);
        // The cap is tested first, since an abort from onData would otherwise be reported as a
        // plain write error.
        if (t.overCap || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "body larger than " + std::to_string(t.maxBytes) + " bytes";
        else if (code != CURLE_OK)
            r.error = curl_easy_strerror(code);
        // A partly received body is not passed on when there is an error.
        if (r.error.empty()) r.body = std::move(t.body);
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        curl_slist_free_all(t.headers);
        t.easy = nullptr;
        t.headers = nullptr;
        if (!r.error.empty() && world_) world_->log().info("Web: " + t.url + ": " + r.error);
        // The callback may start new requests: it runs after this transfer left the list's use.
        auto done = std::move(t.done);
        if (done) done(r);
    }

    CurlWebOptions options_;
    CURLM* multi_ = nullptr;
    std::list<Transfer> transfers_;  // a list: WRITEDATA points into it
    std::vector<engine::WebCallback> refused_;
    engine::World* world_ = nullptr;
    mutable bool checked_ = false;
    mutable bool cachedUp_ = false;
    mutable std::chrono::steady_clock::time_point checkedAt_{};
};

}  // namespace

std::unique_ptr<engine::WebService> makeCurlWeb(CurlWebOptions options) {
    return std::make_unique<CurlWeb>(options);
}

}  // namespace backends
