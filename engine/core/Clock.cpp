/*
 * Reads the wall clock as whole Unix seconds, dropping any fraction.
 */
#include "engine/core/Clock.h"

#include <chrono>

namespace engine {

int64_t SystemClock::unixNow() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
