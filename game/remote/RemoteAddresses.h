#pragma once
// Where the remote documents, the privacy page and the feedback mail go. The
// built-in addresses point at the local development server; a base address
// from the stored setting "remoteBase" (written by --remote-base) replaces
// their common part, and "feedbackAddress" the mail address.
#include <string>

namespace remote {

inline constexpr const char* kRemoteBaseKey = "remoteBase";
inline constexpr const char* kFeedbackKey = "feedbackAddress";

std::string versionUrl();
std::string ourAppsUrl();
std::string privacyUrl();
std::string feedbackAddress();
// This game's application identifier, by the app list's "=" rule on its store link.
std::string ourApplicationId();
// The text between the first "=" and the next "=" (or the end); empty without "=".
std::string applicationIdOf(const std::string& redirectUrl);

}  // namespace remote
