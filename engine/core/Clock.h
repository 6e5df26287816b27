#pragma once
#include <cstdint>

namespace engine {

// Unix time (whole seconds since 1970-01-01 UTC) from an injectable source, so
// pacing rules are tested by moving a manual clock rather than by sleeping.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t unixNow() const = 0;
};

class SystemClock final : public Clock {
  public:
    int64_t unixNow() const override;
};

class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t now = 1767225600) : now_(now) {}  // 2026-01-01
    int64_t unixNow() const override { return now_; }
    void set(int64_t now) { now_ = now; }
    void advance(int64_t seconds) { now_ += seconds; }

  private:
    int64_t now_;
};

}  // namespace engine
