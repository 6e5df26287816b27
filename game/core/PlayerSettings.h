#pragma once
// The player's own settings (the settings dialog writes them, play reads them).
#include <algorithm>

#include "game/core/Constants.h"
#include "game/core/Prefs.h"

// The stored look sensitivity as a factor (1 = as authored), kept to the slider's range.
inline float lookSensitivityScale() {
    int pct = prefs().getInt(Keys::lookSensitivity, Keys::lookSensitivityDefault);
    return float(std::clamp(pct, Keys::lookSensitivityMin, Keys::lookSensitivityMax)) / 100.f;
}
inline bool isLeftHanded() {
    return prefs().getInt(Keys::leftHanded, 0) == 1;
}
