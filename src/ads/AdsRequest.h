#pragma once
// Builds the one request every ad load uses.
#include "platform/ads/AdsSdk.h"

namespace game {

class AdsRequest {
public:
    // A new request each time: the test devices "SIMULATOR" and "", the keyword "game", male,
    // born 1 January 1985, not child-directed, and the extra "color_bg" = "9B30FF".
    engine::ads::AdRequest CreateAdRequest() const;
};

}  // namespace game
