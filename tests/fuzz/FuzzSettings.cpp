// Settings values of any bytes (keys and strings with NULs, quotes, invalid UTF-8;
// any int) written through the SQLite store and read back after a reopen, each
// input on a fresh file. The input is a list of writes: a kind byte (odd: int),
// then key and value, each write ended by 0xFE, key and value split by 0xFF.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "backends/sqlite/SqliteSettingsStore.h"

namespace {
std::string folder() {
    static std::string dir = [] {
        std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string tmpl = base + "/brim-fuzz-settings-XXXXXX";
        return std::string(mkdtemp(tmpl.data()));
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = folder() + "/settings.db";
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
    std::map<std::string, std::variant<int, std::string>> expected;
    engine::Log log;
    {
        auto store = backends::openSqliteSettings(path, log, 1);
        std::string in(reinterpret_cast<const char*>(data), size);
        size_t pos = 0;
        while (pos < in.size()) {
            size_t end = in.find('\xfe', pos);
            if (end == std::string::npos) end = in.size();
            std::string rec = in.substr(pos, end - pos);
            pos = end + 1;
            if (rec.empty()) continue;
            bool isInt = rec[0] & 1;
            rec.erase(0, 1);
            auto cut = rec.find('\xff');
            std::string key = rec.substr(0, cut), value = cut == std::string::npos ? "" : rec.substr(cut + 1);
            if (isInt) {
                int v = 0;
                std::memcpy(&v, value.data(), std::min(value.size(), sizeof v));
                store->setInt(key, v);
                expected[key] = v;
            } else {
                store->setString(key, value);
                expected[key] = value;
            }
        }
    }
    auto store = backends::openSqliteSettings(path, log, 1);
    if (!store->durable()) std::abort();
    for (auto& [k, v] : expected) {
        if (!store->hasKey(k)) std::abort();
        if (auto* i = std::get_if<int>(&v)) {
            if (store->getInt(k, *i ^ 1) != *i) std::abort();
        } else if (store->getString(k, "\x01") != std::get<std::string>(v)) {
            std::abort();
        }
    }
    if (store->keys().size() != expected.size()) std::abort();
    return 0;
}
