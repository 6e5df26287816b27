/*
 * Keeps log lines in memory, oldest first, optionally echoing them to stderr and passing them to a
 * sink, and searches them by substring.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view text) {
    if (capacity_ && lines_.size() >= capacity_) {
        // Drop the older half at once (at least one line) so trimming stays rare.
        size_t drop =
            std::min(lines_.size(), std::max<size_t>(1, capacity_ / 2) + (lines_.size() - capacity_));
        // With capacity 100 and 100 lines held, 50 go, so the next trim is 50 writes away. A
        // capacity of 0 means no limit.
        lines_.erase(lines_.begin(), lines_.begin() + std::ptrdiff_t(drop));
    }
    lines_.push_back({level, std::string(text)});
    if (echo_) std::fprintf(stderr, "[%s] %.*s\n", toString(level), int(text.size()), text.data());
    if (sink_) sink_(lines_.back());
}

bool Log::contains(std::string_view text) const {
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) return true;
    return false;
}

// Counts lines, not occurrences: a line holding the text twice counts once, and an empty text
// matches every line.
int Log::count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
