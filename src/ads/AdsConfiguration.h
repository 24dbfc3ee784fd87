#pragma once
// The ad identifiers the wrapper is built with. Only the Android entries are used; the game fills
// in the banner and interstitial unit identifiers from the settings and leaves the rest empty.
// An empty unit identifier switches that kind of ad off.
#include <string>

namespace game {

struct AdsConfiguration {
    std::string IOS_AppID;
    std::string Android_AppID;
    std::string IOS_BannerID;
    std::string Android_BannerID;
    std::string IOS_InterstitailID;
    std::string Android_InterstitialID;
    std::string IOS_VideoRewordID;
    std::string Android_VideoRewordID;
};

}  // namespace game
