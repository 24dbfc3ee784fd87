#pragma once
// The play scene's screens: the HUD with its dialogs, the intro overlay; and the ad wrapper's
// holder, which both scenes make when the run has none yet.
namespace engine {
class Scene;
}

namespace game::content {

void BuildHud(engine::Scene& scene);
void BuildIntro(engine::Scene& scene);
void KeepAdsControl(engine::Scene& scene);

// Adds the HUD's and the ads' fields to the final state line of headless runs.
void RegisterHudReport();

}  // namespace game::content
