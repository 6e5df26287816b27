#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The debug log. Every line is kept (tests read them back) and, when echo is
// on, printed to stderr as it arrives.
class Log {
  public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    void clear() { lines_.clear(); }
    void setEcho(bool echo) { echo_ = echo; }
    // Keeps memory bounded in long runs (bot, benchmarks); 0 keeps everything.
    void setCapacity(size_t lines) { capacity_ = lines; }
    void setSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }

  private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
    size_t capacity_ = 0;
    std::function<void(const LogLine&)> sink_;
};

const char* toString(LogLevel level);

}  // namespace engine
