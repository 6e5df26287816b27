/*
 * Records a game as a journal and plays one back. Recorder takes the build, content digest, seed,
 * settings and screen size at the start, then collects input events through a callback until
 * finish() adds the end hash and writes the file. loadJournal() refuses a journal of another build
 * or other content. For a replay, journalSettings() supplies the store the new world is created
 * with, and Player then queues the events due before each step.
 */
#include "app/Replay.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/StateHash.h"

namespace runtime {

std::string buildId() {
#ifdef BRIM_VERSION
    return BRIM_VERSION;
#else
    return "dev";
#endif
}

// Files are hashed in sorted order, because directory iteration has no fixed order and the hash
// depends on it. Names are taken relative to contentDir, so the same tree gives the same digest
// wherever it lies.
std::string contentDigest(const std::string& contentDir) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const char* sub : {"scenes", "resources"}) {
        fs::path root = fs::path(contentDir) / sub;
        if (!fs::is_directory(root, ec)) continue;
        for (auto& e : fs::recursive_directory_iterator(root, ec))
            if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(p[i])) * 1099511628211ull;
    };
    for (auto& f : files) {
        std::string rel = fs::relative(f, contentDir, ec).generic_string();
        // The extra byte is the terminating zero, which divides the name from the file's bytes:
        // "a.json" mixes seven.
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string bytes = ss.str();
        mix(bytes.data(), bytes.size());
    }
    char hex[20];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
    return hex;
}

Recorder::Recorder(engine::World& world, std::string scene, uint64_t seed) : world_(world) {
    journal_.build = buildId();
    journal_.content = contentDigest(world.contentDir());
    journal_.seed = seed;
    journal_.scene = std::move(scene);
    // The store as the game begins, so the replay starts from the same progress.
    auto& store = world.settings();
    for (auto& k : store.keys()) {
        engine::InputJournal::Setting st;
        st.key = k;
        // Two different defaults tell an integer from text. A stored INT32_MIN looks missing to
        // the first probe, but the second returns INT32_MIN instead of INT32_MAX and so marks it
        // an integer.
        const int probe = store.getInt(k, INT32_MIN);
        if (probe != INT32_MIN || store.getInt(k, INT32_MAX) != INT32_MAX) {
            st.isInt = true;
            st.intValue = store.getInt(k, 0);
        } else {
            st.text = store.getString(k);
        }
        journal_.settings.push_back(std::move(st));
    }
    auto size = world.input().screenSize();
    journal_.screenWidth = int(size.x);
    journal_.screenHeight = int(size.y);
    // The callback captures this, so the recorder must stay at one address until finish() removes
    // it.
    world.input().setRecorder([this](const engine::InputEvent& e) {
        journal_.entries.push_back({frame_, e});
    });
}

bool Recorder::finish(const std::string& path, int64_t frames, std::string* error) {
    world_.input().setRecorder(nullptr);
    journal_.frames = frames;
    journal_.endHash = engine::stateHash(world_);
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << journal_.serialize();
        // Closing first flushes the buffer, so a full disk shows up in the test below.
        out.close();
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    // Renaming a finished file leaves path with its old content or the whole journal, not half of
    // one.
    std::filesystem::rename(tmp, path, ec);
    if (ec && error) *error = ec.message();
    return !ec;
}

std::optional<engine::InputJournal> loadJournal(const std::string& path, const std::string& contentDir,
                                                std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open it";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto j = engine::InputJournal::parse(ss.str(), error);
    if (!j) return j;
    if (j->build != buildId()) {
        if (error) *error = "it was recorded by build " + j->build + "; this is build " + buildId();
        return std::nullopt;
    }
    if (j->content != contentDigest(contentDir)) {
        if (error) *error = "it was recorded with other content (a different version of the levels)";
        return std::nullopt;
    }
    return j;
}

Player::Player(engine::World& world, const engine::InputJournal& journal) : world_(world), journal_(journal) {
    world.input().setReplaying(true);
    world.input().setScreenSize({float(journal.screenWidth), float(journal.screenHeight)});
}

void Player::beforeFrame(int64_t frame) {
    // Entries must be in frame order, since next_ only moves forward. With entries at frames 0, 0
    // and 3, frame 0 queues two, frames 1 and 2 none, frame 3 the last.
    while (next_ < journal_.entries.size() && journal_.entries[next_].frame <= frame)
        world_.input().queueFromJournal(journal_.entries[next_++].event);
}

std::unique_ptr<engine::SettingsStore> journalSettings(const engine::InputJournal& journal) {
    auto store = std::make_unique<engine::MemorySettingsStore>();
    for (auto& st : journal.settings) {
        if (st.isInt)
            store->setInt(st.key, st.intValue);
        else
            store->setString(st.key, st.text);
    }
    return store;
}

}  // namespace runtime
