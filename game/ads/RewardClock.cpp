/*
 * Reads the device clock and keeps times in int settings, shortening an overlong wait when it is
 * read and clamping when it is written.
 */
#include "game/ads/RewardClock.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "engine/World.h"
#include "game/core/Prefs.h"

namespace rewardclock {

int64_t now() {
    return engine::world().clock().unixNow();
}

int64_t nextTime(const char* key, int64_t interval, int64_t nowTime) {
    if (!prefs().hasKey(key)) return 0;
    int64_t next = prefs().getInt(key);
    // With interval 180 and now 1000, a stored 5000 becomes 1180 and is saved, while 1100 is
    // returned unchanged.
    if (next - nowTime > interval) {
        next = nowTime + interval;
        store(key, next);
    }
    return next;
}

void store(const char* key, int64_t unixTime) {
    if (unixTime > INT_MAX) unixTime = INT_MAX;
    if (unixTime < INT_MIN) unixTime = INT_MIN;
    prefs().setInt(key, int(unixTime));
}

std::string dateText(int64_t unixTime) {
    std::time_t t = std::time_t(unixTime);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace rewardclock
