#pragma once
#include <string>

// One entry of the remote list of the maker's other games.
struct AppInfo {
    std::string title;
    std::string desc;
    std::string img_url;
    std::string redirect_url;
};
