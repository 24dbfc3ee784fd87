/*
 * Chains the SDK builder's calls into one fixed request, so that all three kinds of ad load with
 * the same data.
 */
#include "ads/AdsRequest.h"

namespace game {

engine::ads::AdRequest AdsRequest::CreateAdRequest() const {
    return engine::ads::AdRequest::Builder()
        .AddTestDevice("SIMULATOR")
        .AddTestDevice("")
        .AddKeyword("game")
        .SetGender(engine::ads::Gender::Male)
        .SetBirthday({1985, 1, 1})
        .TagForChildDirectedTreatment(false)
        .AddExtra("color_bg", "9B30FF")
        .Build();
}

}  // namespace game
