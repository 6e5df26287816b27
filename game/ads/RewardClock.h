#pragma once
// The device-clock arithmetic shared by the reward panel, the interstitial
// pacing and the update prompt. Times are Unix seconds kept in int settings;
// sums are done in 64 bits and stored clamped.
#include <cstdint>
#include <string>

namespace rewardclock {

int64_t now();
// The stored "next time" of a key (absent = 0). A stored time further ahead of
// now than one interval can only come from a clock set back: it counts as
// now + interval, so the wait never grows past its interval.
int64_t nextTime(const char* key, int64_t interval, int64_t now);
void store(const char* key, int64_t unixTime);
// "yyyy-mm-dd hh:mm:ss" in local time, for the log lines.
std::string dateText(int64_t unixTime);

}  // namespace rewardclock
